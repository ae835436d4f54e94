// SceneGameCountObject: counting space objects. Nine frames in a 3 x 3 grid show two kinds of object; a voice
// and the caption ask how many of one kind there are, and three answer panels offer three different numbers,
// exactly one of them right. A right answer brings a cheering banner and, 1.5 s later, the next question; a wrong
// answer plays "wrong", freezes the scene for 0.6 s and keeps the same question and choices. Ten right answers
// make a game, which always gives five stars.
//
// The spoken question: "how many" at once, the kind's name 1.25 s later, "are there" after the name's length.
// Numbers, kinds and the right panel come from the shared generator (GlobalVar::getRandom); the grid's order is
// shuffled with the C library's rand(), which is not reseeded here.
//
// Closing targets (0.5 s fade): 0 main menu (Home), 1 game chooser (Back, Back key), 2 results (after question
// 10; resultsGame 4, resultsStar 5 written first). Home and Back work even while frozen.
#pragma once

#include "engine/label.hpp"
#include "framework/scene_base.hpp"
#include "games/quiz/count_object/count_object_layout.hpp"

#include <array>
#include <string>

class SceneGameCountObject final : public KelvoScene<SceneGameCountObject> {
public:
    static constexpr const char* kSceneName = "SceneGameCountObject";
    static constexpr int kTargetMenu = 0;
    static constexpr int kTargetChooser = 1;
    static constexpr int kTargetResults = 2;
    static constexpr int kResultsGameCode = 4;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonBackCallback(eng::Node* sender);

    void playOpening() override;
    // Stops everything of the screen, then the closing of the scene pattern (with the closing audio below).
    void afterClosing() override;

    // The next question, or the results after the tenth.
    void generateSoal();
    // Shuffles n ints in place with rand(), swapping from the back.
    static void randomize(int* values, int n);
    static void swap(int& a, int& b);
    // Says the asked kind's name, then "are there" after the name's length.
    void playNama(double dt);
    void sAreThere();
    // Reactions on answer panel 1, 2 or 3.
    void showBenar(int panel);
    void showSalah(int panel);

    int questionNumber() const { return m_questionNumber; }
    int answer() const { return m_answer; }
    int askedKind() const { return m_askedKind; }

protected:
    void resetState() override;
    void createPictures() override;
    void createButtons() override;
    bool onTouchBegan(const eng::Touch& touch) override;
    void onBackKey() override;
    void closingAudio() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    // Ends the panels' and numerals' running pop-in or reaction before the next reaction starts.
    void stopPanelActions();

    struct AnswerPanel {
        eng::Sprite* panel = nullptr;
        eng::Sprite* numeral = nullptr; // its tag is the number it shows
    };

    int m_kindCount = int(quiz::countobject::kKinds.size());
    int m_maxAnswer = quiz::countobject::kMaxAnswer;
    int m_questionNumber = 0;
    int m_answer = 0;
    int m_askedKind = 0;
    std::array<std::string, quiz::countobject::kMaxAnswer> m_numeralPaths;
    std::array<AnswerPanel, 3> m_answerPanels{};
    std::array<eng::Sprite*, quiz::countobject::kMaxAnswer> m_objects{};
    eng::Label* m_caption = nullptr;

    eng::Button* m_home = nullptr;
    eng::Button* m_back = nullptr;
};
