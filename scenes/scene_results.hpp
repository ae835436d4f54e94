// SceneResults: shown after a quiz game. A star panel and a randomly chosen character expression drop in under
// rotating rays of light; an opening sound, then applause (or the losing sound when no star was earned) and the
// spoken praise that goes with the expression. Home fades to the main menu; Replay (and Back) fades to the game
// named by GlobalVar::resultsGame. Neither button checks the freeze flag.
#pragma once

#include "framework/scene_base.hpp"

class SceneResults final : public KelvoScene<SceneResults> {
public:
    static constexpr const char* kSceneName = "SceneResults";
    // Its pictures live in folders of other names.
    static constexpr const char* kPictureFolders[] = {"DialogResults", "SceneResult"};

    // Closing targets: 0 the main menu, 1..4 the quiz games (GlobalVar::resultsGame's codes).
    enum Target { kMenu = 0, kMemory = 1, kCounting = 2, kGuessTheNumber = 3, kCountObject = 4 };

    // Seconds from the opening to the applause and the praise.
    static constexpr double kPraiseDelay = 0.5;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonReplayCallback(eng::Node* sender);

    void playOpening() override;
    // Applause, or the losing sound when GlobalVar::resultsStar is below 1.
    void sApplause();
    // "sfx/result<expressionNumber>".
    void sTag();

    // 1..5, drawn once at creation: picks the expression picture and the praise.
    int expressionNumber = 1;

protected:
    void resetState() override;
    void createPictures() override;
    void createButtons() override;
    void onBackKey() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    eng::Sprite* m_background = nullptr;
    eng::Sprite* m_rays = nullptr;
    eng::Sprite* m_panel = nullptr;
    eng::Sprite* m_expression = nullptr;
    eng::Button* m_buttonHome = nullptr;
    eng::Button* m_buttonReplay = nullptr;
};
