// SceneDialogSettings: the grown-ups' panel behind the parents' gate. Five links out of the app (rate the app,
// the maker's other apps, a mail to the maker, the maker's social-network page and microblog page), each
// reported to analytics as a "Button" action before the click and the host call; the panel stays open after a
// link, so a grown-up coming back from the store or the browser finds it as it was. Close, or the Back key,
// returns to the main menu without a transition.
//
// The opening pops the elements in over 0.65 s + 0.5 s, but the freeze flag is cleared at once: a link pressed
// while the buttons still grow works.
#pragma once

#include "framework/scene_base.hpp"

class SceneDialogSettings final : public KelvoScene<SceneDialogSettings> {
public:
    static constexpr const char* kSceneName = "SceneDialogSettings";
    static constexpr int kTargetMenu = 0;

    virtual void ButtonCloseCallback(eng::Node* sender);
    virtual void ButtonRateCallback(eng::Node* sender);
    virtual void ButtonMoreAppsCallback(eng::Node* sender);
    virtual void ButtonEmailCallback(eng::Node* sender);
    virtual void ButtonFacebookCallback(eng::Node* sender);
    virtual void ButtonTwitterCallback(eng::Node* sender);

    void playOpening() override;

protected:
    void createPictures() override;
    void createButtons() override;
    void onBackKey() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    // The link form: nothing while frozen; otherwise the analytics action, the click, then the host operation.
    void pressLink(const char* action, void (*hostOperation)());

    eng::Sprite* m_box = nullptr;
    eng::Sprite* m_infoPanel = nullptr;
    eng::Sprite* m_title = nullptr;
    eng::Button* m_buttonClose = nullptr;
    eng::Button* m_buttonRate = nullptr;
    eng::Button* m_buttonMoreApps = nullptr;
    eng::Button* m_buttonEmail = nullptr;
    eng::Button* m_buttonFacebook = nullptr;
    eng::Button* m_buttonTwitter = nullptr;
};
