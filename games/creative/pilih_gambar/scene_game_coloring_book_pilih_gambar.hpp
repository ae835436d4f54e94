// SceneGameColoringBookPilihGambar: the child picks one of the six colouring pictures before the colouring book
// opens. Six thumbnails in two rows of three on a dialog box; touching one stores its number (1..6) in
// CustomVar::indeksGambar, presses the thumbnail for 0.2 s and opens the colouring book on that picture.
//
// Touches are refused for the first 0.6 s of the opening; a touch outside every thumbnail is claimed and does
// nothing. Close and the Back key return to the game chooser at any time. Both ways out fade for 0.2 s and stop
// no sounds, so the click of a pick is heard over the change of screen.
//
// Closing targets: 0 the game chooser (Close, Back key), 1 the colouring book (a thumbnail).
#pragma once

#include "framework/scene_base.hpp"
#include "games/creative/pilih_gambar/pilih_gambar_layout.hpp"

#include <array>

class SceneGameColoringBookPilihGambar final : public KelvoScene<SceneGameColoringBookPilihGambar> {
public:
    static constexpr const char* kSceneName = "SceneGameColoringBookPilihGambar";
    static constexpr int kTargetDialogGame = 0;
    static constexpr int kTargetColoringBook = 1;

    virtual void ButtonCloseCallback(eng::Node* sender);

    void playOpening() override;
    void afterClosing() override;

    // The thumbnail showing picture index + 1.
    eng::Sprite* thumbnail(int index) const;

protected:
    void createPictures() override;
    void createButtons() override;
    bool onTouchBegan(const eng::Touch& touch) override;
    void onBackKey() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    void choose(int index);

    eng::Sprite* m_box = nullptr;
    eng::Sprite* m_title = nullptr;
    std::array<eng::Sprite*, creative::pilih::kThumbnailCount> m_thumbnails{};
    eng::Button* m_close = nullptr;
};
