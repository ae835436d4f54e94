// SceneGameGuessTheNumber: number recognition by ear. The numerals 1..9 stand on stars and clouds; a voice says
// one number (never the same twice in a row), the child touches a numeral and the character flies to it. Right
// earns praise and a burst of stars, wrong a "wrong" sound; either way the character jumps home mirrored and the
// next question follows, with the numerals shuffled onto new spots. Ten questions make a game; the right answers
// become 0..4 stars (never 5) for the results scene.
//
// The numeral shuffle seeds the C library generator from the clock (the engine fixes the clock in seeded runs)
// and draws with rand(); the asked number comes from the shared generator (GlobalVar::getRandom).
//
// The repeat button says the asked number again, cutting every other effect; before the first question it does
// nothing. It, Home and Back work even while frozen.
//
// Closing targets (0.5 s fade): 0 main menu (Home), 1 game chooser (Back, Back key), 2 results (after question
// 10; resultsStar from the right answers, resultsGame 3 written first).
#pragma once

#include "engine/sprite.hpp"
#include "framework/scene_base.hpp"
#include "games/quiz/guess_the_number/guess_the_number_layout.hpp"

#include <array>

class SceneGameGuessTheNumber final : public KelvoScene<SceneGameGuessTheNumber> {
public:
    static constexpr const char* kSceneName = "SceneGameGuessTheNumber";
    // Its sound switch is the menu's picture.
    static constexpr const char* kPictureFolders[] = {"SceneGameGuessTheNumber", "SceneMenu"};
    static constexpr int kTargetMenu = 0;
    static constexpr int kTargetChooser = 1;
    static constexpr int kTargetResults = 2;
    static constexpr int kResultsGameCode = 3;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonBackCallback(eng::Node* sender);
    virtual void ButtonMusicCallback(eng::Node* sender);

    void playOpening() override;
    void afterClosing() override;

    // Starts the next question, or closes to the results after the tenth.
    void generateSoal();
    // Shuffles n ints in place: seeds rand() from the clock, then swaps from the back.
    void randomize(int* values, int n);
    static void swap(int& a, int& b);
    // Picks the number to find (never the previous one) and says it.
    void sAngka();
    // Judges the touched numeral and sends the character home.
    void cekJawaban();
    void addParticle(eng::Vec2 position);
    // The character's flying pose.
    void GantiFrame();
    void sBurung();
    void sWrong();

    int questionNumber() const { return m_questionNumber; }
    int correctCount() const { return m_correctCount; }

protected:
    void resetState() override;
    void createPictures() override;
    void createButtons() override;
    bool onTouchBegan(const eng::Touch& touch) override;
    void onBackKey() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    void startIdle();
    eng::Animation idleAnimation() const;

    int m_numberCount = quiz::guess::kNumberCount;
    std::array<eng::Sprite*, quiz::guess::kNumberCount> m_numberSprites{};
    std::array<int, quiz::guess::kNumberCount> m_numberSlots{};
    int m_questionNumber = 0;
    int m_targetNumber = 0;
    int m_previousTarget = -1;
    int m_chosenNumber = 0;
    int m_correctCount = 0;
    bool m_numberAsked = false;
    eng::Vec2 m_characterHome = quiz::guess::kCharacterHome;

    eng::Sprite* m_character = nullptr;
    std::array<eng::SpriteFrame, 3> m_frames{};
    eng::Button* m_home = nullptr;
    eng::Button* m_back = nullptr;
    eng::Button* m_repeat = nullptr;
};
