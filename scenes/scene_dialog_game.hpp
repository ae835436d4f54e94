// SceneDialogGame: the game chooser. A dimmed backdrop, a panel with its spoken title, six picture buttons (one
// per game) and a close button. Every way out replaces the chooser directly and leaves its button code in
// GlobalVar::resultsGame. Back is the close button.
#pragma once

#include "framework/scene_base.hpp"

#include <array>

class SceneDialogGame final : public KelvoScene<SceneDialogGame> {
public:
    static constexpr const char* kSceneName = "SceneDialogGame";

    // Closing targets: 0 the main menu, 1..6 the games in button order.
    enum Target {
        kMenu = 0,
        kColoringBook = 1,
        kStickerBook = 2,
        kMemory = 3,
        kCounting = 4,
        kGuessTheNumber = 5,
        kCountObject = 6
    };

    virtual void ButtonCloseCallback(eng::Node* sender);
    virtual void ButtonGame1Callback(eng::Node* sender);
    virtual void ButtonGame2Callback(eng::Node* sender);
    virtual void ButtonGame3Callback(eng::Node* sender);
    virtual void ButtonGame4Callback(eng::Node* sender);
    virtual void ButtonGame5Callback(eng::Node* sender);
    virtual void ButtonGame6Callback(eng::Node* sender);

    void playOpening() override;
    // Keeps the closing target in GlobalVar::resultsGame, then the common closing steps.
    void afterClosing() override;
    void sTitleChooseGame();

protected:
    void createPictures() override;
    void createButtons() override;
    void onBackKey() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    eng::Sprite* m_backdrop = nullptr;
    eng::Sprite* m_panel = nullptr;
    eng::Sprite* m_title = nullptr;
    eng::Button* m_buttonClose = nullptr;
    std::array<eng::Button*, 6> m_buttonGames{};
};
