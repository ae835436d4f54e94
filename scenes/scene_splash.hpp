// SceneSplash: the first screen of every run. The maker's logo with its jingle for 4 s, then a 5.2 s brand scene
// (the mascot and the singer rocking and jumping under hopping clouds while the five letters of the brand word
// drop in with sparkles, a glow, a trademark sign and a caption), then a 0.5 s fade to the loading screen.
//
// The whole timeline is one chain started on the logo when the screen is created; nothing the child does changes
// it. Touches are claimed and ignored; keys do nothing.
#pragma once

#include "engine/particles.hpp"
#include "engine/progress.hpp"
#include "framework/scene_base.hpp"

#include <array>

class SceneSplash final : public KelvoScene<SceneSplash> {
public:
    static constexpr const char* kSceneName = "SceneSplash";

    // Seconds the maker's logo is shown, and the length of the brand scene after it.
    static constexpr double kLogoSeconds = 4.0;
    static constexpr double kBrandSeconds = 5.2;

    void playOpening() override;

    // The maker's jingle.
    void playSplashKelvo();
    // The brand scene: its tune and every picture's chain.
    void playSplashTavit();
    // Three sparkle bursts over the letters.
    void Partikel();
    // Stops everything and fades to the loading screen.
    void finish();

protected:
    void createPictures() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    eng::Sprite* addCloud(eng::Vec2 pos);

    std::array<eng::Sprite*, 5> m_clouds{};
    eng::Sprite* m_tavit1 = nullptr;
    eng::Sprite* m_tavit2 = nullptr;
    eng::Sprite* m_footRight = nullptr;
    eng::Sprite* m_footLeft = nullptr;
    eng::Sprite* m_handRight = nullptr;
    eng::Sprite* m_handLeft = nullptr;
    eng::Sprite* m_nyanyi1 = nullptr;
    eng::Sprite* m_nyanyi2 = nullptr;
    eng::Sprite* m_glow = nullptr;
    std::array<eng::Sprite*, 5> m_letters{};
    eng::Sprite* m_tm = nullptr;
    eng::ProgressIndicator* m_caption = nullptr;
    eng::Sprite* m_logo = nullptr;
};
