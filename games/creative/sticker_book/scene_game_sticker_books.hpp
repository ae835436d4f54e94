// SceneGameStickerBooks: a free play page. The child picks one of five backgrounds, paints on it with brushes
// of 36 colours (a fixed dot stamped along the finger into a transparent canvas over the background) and drops
// any of ten stickers onto it, which can then be dragged about. A toggle switches the bottom strip between the
// brushes (brush mode: touches paint, the drawing sound loops while a touch paints) and the stickers (sticker
// mode: a touch picks the topmost sticker under it, and the finger drags it by its centre). The camera saves the
// page (PictureCapture); the tool buttons and strips then stay off for the rest of the scene's life.
//
// Placed stickers are children of the layer at z 0, each above the background, the drawing and the stickers
// placed before it. Picking one does not change the stacking. Emptying the page (delete) removes every sticker
// and the drawing and also ends a drag that is under way, so a finger still down never holds a removed sticker.
//
// Closing targets: 0 main menu (Home, Back key; 0.5 s fade; any time), 2 game chooser (on-screen Back; 0.2 s
// fade; not while frozen), 3 a fresh page (Ok after a save; 0.2 s fade).
#pragma once

#include "engine/canvas.hpp"
#include "engine/platform.hpp"
#include "engine/table_view.hpp"
#include "framework/scene_base.hpp"
#include "games/creative/picture_capture.hpp"

#include <array>
#include <vector>

class SceneGameStickerBooks final : public KelvoScene<SceneGameStickerBooks>,
                                    public eng::TableViewSource,
                                    public eng::TableViewDelegate {
public:
    static constexpr const char* kSceneName = "SceneGameStickerBooks";
    // Its pictures, and the dot it shares with the colouring book.
    static constexpr const char* kPictureFolders[] = {"SceneGameStickerBooks", "SceneGameColoringBooks"};
    static constexpr int kTargetMenu = 0;
    static constexpr int kTargetDialogGame = 2;
    static constexpr int kTargetFreshPage = 3;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonCameraCallback(eng::Node* sender);
    virtual void ButtonBackCallback(eng::Node* sender);
    virtual void ButtonPilihanCallback(eng::Node* sender);
    virtual void ButtonBGCallback(eng::Node* sender);
    virtual void ButtonDeleteCallback(eng::Node* sender);
    virtual void PanelBrushArahKananCallback(eng::Node* sender);
    virtual void PanelBrushArahKiriCallback(eng::Node* sender);
    virtual void ButtonOkCallback(eng::Node* sender);

    int cellCount(eng::TableView& table) override;
    eng::Size cellSize(eng::TableView& table) override;
    eng::TableViewCellPtr cellAt(eng::TableView& table, int index) override;
    void cellTouched(eng::TableView& table, eng::TableViewCell& cell) override;

    // Empties the page: stickers, drawing, and any drag under way.
    void clear();
    void panelHide();
    void panelBack();
    void capturing();
    void closeAds();

    void playOpening() override;
    void afterOpening() override;

    // ----- what the page holds, for tests -----
    eng::Sprite* background() const { return m_background; }
    eng::Canvas* canvas() const { return m_canvas; }
    eng::TableView* brushStrip() const { return m_brushStrip; }
    eng::TableView* stickerStrip() const { return m_stickerStrip; }
    const std::vector<eng::Sprite*>& stickers() const { return m_stickers; }
    int pickedSticker() const { return m_pickedSticker; }
    int backgroundIndex() const { return m_backgroundIndex; }
    int brushIndex() const { return m_brushIndex; }
    eng::Color3B currentColour() const { return m_currentColour; }
    const PictureCapture& capture() const { return m_capture; }

protected:
    void resetState() override;
    void createPictures() override;
    void createButtons() override;
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;
    void onTouchCancelled(const eng::Touch& touch) override;
    void onBackKey() override;
    void closingAudio() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    void scrollStrip(bool right);
    bool isOnPage(eng::Vec2 p) const;
    // The save flow's moves; out: the strip that is shown, back: the strip of the mode now chosen.
    std::vector<PictureCapture::PanelMove> panelMoves(bool back) const;

    // ----- state -----
    eng::Color3B m_currentColour;
    int m_brushIndex = 0;
    int m_backgroundIndex = 1;
    int m_backgroundFirst = 1;
    int m_backgroundLast = 5;
    std::vector<eng::Sprite*> m_stickers; // oldest first; the layer owns them
    int m_pickedSticker = -1;
    eng::SoundId m_drawSoundId = eng::kNoSound;
    PictureCapture m_capture;

    // ----- nodes -----
    eng::Sprite* m_background = nullptr;
    eng::Canvas* m_canvas = nullptr;
    eng::Sprite* m_brushDot = nullptr;
    eng::Sprite* m_brushPanel = nullptr;
    eng::Sprite* m_buttonPanel = nullptr;
    eng::ColorLayer* m_flashLayer = nullptr;
    eng::TableView* m_brushStrip = nullptr;
    eng::TableView* m_stickerStrip = nullptr;
    eng::Menu* m_toolMenu = nullptr;
    eng::Menu* m_topMenu = nullptr;

    eng::Button* m_buttonHome = nullptr;
    eng::Button* m_buttonBack = nullptr;
    eng::Button* m_buttonCamera = nullptr;
    eng::Button* m_buttonBG = nullptr;
    eng::Toggle* m_buttonPilihan = nullptr;
    eng::Button* m_buttonDelete = nullptr;
    eng::Button* m_arahKanan = nullptr;
    eng::Button* m_arahKiri = nullptr;
    eng::Button* m_buttonOk = nullptr;
};
