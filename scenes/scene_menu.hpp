// SceneMenu: the home screen. A night sky with a moon, a hot-air balloon and a rocket, the app's title and the
// maker's logo, and five buttons: for parents, more apps, the music switch, the song and the games.
//
// The title swoops in with a tune and fireworks, then one of three spoken subtitles plays and the main theme
// starts (2.7 s after the show began, unless music is off or already playing). Touching the title once the
// subtitle has finished repeats a shorter show. Every way out replaces the menu directly; the main theme keeps
// running into the next screen.
#pragma once

#include "framework/scene_base.hpp"

class SceneMenu final : public KelvoScene<SceneMenu> {
public:
    static constexpr const char* kSceneName = "SceneMenu";

    // Closing targets.
    enum Target { kExitDialog = 0, kMoreApps = 1, kForParents = 2, kGameChooser = 3, kSong = 4 };

    // Seconds from the start of a title show to its subtitle.
    static constexpr double kSubtitleDelay = 2.7;

    virtual void ButtonForParentsCallback(eng::Node* sender);
    virtual void ButtonMoreAppsCallback(eng::Node* sender);
    virtual void ButtonMusicCallback(eng::Node* sender);
    virtual void ButtonSongCallback(eng::Node* sender);
    virtual void ButtonGameCallback(eng::Node* sender);

    void playOpening() override;
    // The title show: the swoop on the first show, a short bounce afterwards; fireworks, the title tune, and the
    // subtitle after 2.7 s.
    void playAnimTitle();
    // Fireworks over the title; on the first show also the idle loops of the title and the two big buttons.
    void Partikel();
    // A random spoken subtitle and the main theme; the title becomes touchable again when the subtitle ends.
    void sTitleSub();
    void playFinishTitle();

    // A touch on the title may start a title show.
    bool titleReady = true;
    // 1 until the first show has reached its fireworks, then 2.
    int titleStage = 1;

protected:
    void resetState() override;
    void createPictures() override;
    void createButtons() override;
    bool onTouchBegan(const eng::Touch& touch) override;
    void onBackKey() override;
    void closingAudio() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    eng::Sprite* m_background = nullptr;
    eng::Sprite* m_moon = nullptr;
    eng::Sprite* m_balloon = nullptr;
    eng::Sprite* m_rocket = nullptr;
    eng::Sprite* m_foreground = nullptr;
    eng::Sprite* m_title = nullptr;
    eng::Sprite* m_logo = nullptr;
    eng::Button* m_buttonForParents = nullptr;
    eng::Button* m_buttonMoreApps = nullptr;
    eng::Toggle* m_buttonMusic = nullptr;
    eng::Button* m_buttonSong = nullptr;
    eng::Button* m_buttonGame = nullptr;
};
