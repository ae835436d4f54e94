// SceneLoading: a background and a loading bar that fills from the left in 1 s; 0.15 s later the main menu
// replaces it directly. It loads nothing: the bar is a fixed animation. Touches are claimed while not frozen and
// do nothing; every key, Back included, is ignored.
#pragma once

#include "engine/progress.hpp"
#include "framework/scene_base.hpp"

class SceneLoading final : public KelvoScene<SceneLoading> {
public:
    static constexpr const char* kSceneName = "SceneLoading";
    static constexpr double kFillSeconds = 1.0;
    static constexpr double kHoldSeconds = 0.15;

    // Clears the freeze flag and starts the bar; its end calls afterClosing directly, so the flag stays clear.
    void afterOpening() override;

protected:
    void createPictures() override;
    void onKeyPressed(eng::KeyCode /*key*/) override {}
    std::span<const ClosingRow> closingTable() const override;

private:
    eng::Sprite* m_background = nullptr;
    eng::Sprite* m_barFrame = nullptr;
    eng::ProgressIndicator* m_bar = nullptr;
};
