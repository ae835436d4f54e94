// SceneForParents: the gate in front of the grown-ups' settings. Three pictures each stand for a number 1..5;
// the buttons A..E enter 1..5, and the gate opens only for the three numbers in the shown order. After three
// entries A..E stay on screen but do not react until Undo takes the last entry back; three right entries
// replace A..E by the Open button. Every visit draws a new question (the first two numbers always differ; the
// third may repeat either), and passing is not remembered.
//
// Closing targets (direct, no fade): 0 main menu (Close, Back key), 1 settings dialog (Open). Every button does
// nothing while frozen and clicks first; the closing clicks once more after stopping all effects.
#pragma once

#include "framework/scene_base.hpp"
#include "games/quiz/for_parents/for_parents_layout.hpp"

#include <array>

class SceneForParents final : public KelvoScene<SceneForParents> {
public:
    static constexpr const char* kSceneName = "SceneForParents";
    static constexpr int kTargetMenu = 0;
    static constexpr int kTargetSettings = 1;

    virtual void ButtonCloseCallback(eng::Node* sender);
    virtual void ButtonAnswerACallback(eng::Node* sender);
    virtual void ButtonAnswerBCallback(eng::Node* sender);
    virtual void ButtonAnswerCCallback(eng::Node* sender);
    virtual void ButtonAnswerDCallback(eng::Node* sender);
    virtual void ButtonAnswerECallback(eng::Node* sender);
    virtual void ButtonOpenCallback(eng::Node* sender);
    virtual void ButtonUndoCallback(eng::Node* sender);

    void playOpening() override;

    // Shows and enables the buttons for the entries made so far.
    void check();

    const std::array<int, quiz::parents::kEntryCount>& questionValues() const { return m_questionValues; }
    int entryCount() const { return m_entryCount; }

protected:
    void resetState() override;
    void createPictures() override;
    void createButtons() override;
    void onBackKey() override;
    void closingAudio() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    // A..E: the click, then the entry (nothing while frozen).
    void pressAnswer(int value);
    void enterValue(int value);
    bool isPassed() const;

    std::array<int, quiz::parents::kEntryCount> m_questionValues{};
    std::array<int, quiz::parents::kEntryCount> m_enteredValues{};
    int m_entryCount = 0;

    eng::Sprite* m_box = nullptr;
    eng::Sprite* m_panel = nullptr;
    eng::Sprite* m_title = nullptr;
    std::array<eng::Sprite*, quiz::parents::kEntryCount> m_questionPictures{};
    std::array<eng::Sprite*, quiz::parents::kEntryCount> m_entrySlots{};
    eng::Button* m_close = nullptr;
    std::array<eng::Button*, 5> m_answers{};
    eng::Button* m_open = nullptr;
    eng::Button* m_undo = nullptr;
};
