// SceneDialogExit: opened by Back on the main menu. A dimmed backdrop and a panel that asks for a rating, with a
// close button (back to the menu), Later (ends the app) and Review (opens the store's rating page; the dialog
// stays open and can be used again). Back is the close button: it never quits.
#pragma once

#include "framework/scene_base.hpp"

class SceneDialogExit final : public KelvoScene<SceneDialogExit> {
public:
    static constexpr const char* kSceneName = "SceneDialogExit";

    enum Target { kMenu = 0 };

    virtual void ButtonCloseCallback(eng::Node* sender);
    virtual void ButtonLaterCallback(eng::Node* sender);
    virtual void ButtonReviewCallback(eng::Node* sender);

    void playOpening() override;

protected:
    void createPictures() override;
    void createButtons() override;
    void onBackKey() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    eng::Sprite* m_backdrop = nullptr;
    eng::Sprite* m_panel = nullptr;
    eng::Sprite* m_message = nullptr;
    eng::Sprite* m_title = nullptr;
    eng::Button* m_buttonClose = nullptr;
    eng::Button* m_buttonLater = nullptr;
    eng::Button* m_buttonReview = nullptr;
};
