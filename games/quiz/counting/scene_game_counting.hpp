// SceneGameCounting: counting from 1 to 10 by touch. Question n shows n copies of one object; each touched copy
// turns into the numeral of the running count (touch order, not slot order) while a voice says the number.
// When all n are counted a star lights on the panel and the next question follows 1 s later; after question 10
// the game fades to the results scene with five stars. There is no wrong answer.
//
// The ten object slots are sprites made empty at creation; slot i is used from question i + 1 on. A slot's tag
// is its index while it waits to be counted and 100 once counted. Where objects overlap, the lowest uncounted
// slot takes the touch.
//
// Closing targets (0.5 s fade): 0 main menu (Home), 1 game chooser (Back, Back key), 2 results (after question
// 10; resultsStar 5, resultsGame 2 written first). Home and Back work even while frozen.
#pragma once

#include "framework/scene_base.hpp"
#include "games/quiz/counting/counting_layout.hpp"

#include <array>

class SceneGameCounting final : public KelvoScene<SceneGameCounting> {
public:
    static constexpr const char* kSceneName = "SceneGameCounting";
    static constexpr int kTargetMenu = 0;
    static constexpr int kTargetChooser = 1;
    static constexpr int kTargetResults = 2;
    static constexpr int kResultsGameCode = 2;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonBackCallback(eng::Node* sender);

    void playOpening() override;
    // Clears the freeze flag and asks the first question at once.
    void afterOpening() override;
    void playClosing() override;
    void afterClosing() override;

    // Prepares the next question, or closes to the results after the tenth.
    void getSoal();
    // Where object `index` stands when `row` + 1 objects are shown.
    static eng::Vec2 posisi(int row, int index);
    // Rewards a complete question.
    void cekCounter();

    int questionNumber() const { return m_questionNumber; }
    int tapCount() const { return m_tapCount; }

protected:
    void resetState() override;
    void createPictures() override;
    void createButtons() override;
    bool onTouchBegan(const eng::Touch& touch) override;
    void onBackKey() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    void countObject(eng::Sprite& object);

    int m_objectCount = 1;
    int m_questionNumber = 0;
    int m_tapCount = 0;
    std::array<eng::Sprite*, quiz::counting::kQuestionCount> m_objects{};
    std::array<eng::Sprite*, quiz::counting::kQuestionCount> m_starItems{};

    eng::Button* m_home = nullptr;
    eng::Button* m_back = nullptr;
};
