// SceneGameColoringBook: the colouring page. One of six line drawings (CustomVar::indeksGambar, 1..6) is shown,
// and the child colours it in one of two modes, switched by a button:
// - draw mode (crayon): a tinted dot of three sizes is stamped along the finger into a white canvas that lies
//   over the region pictures and under the outline; a strip of 36 crayons gives the colour;
// - fill mode (brush): a tap tints the region picture under the finger (or the page background, where no
//   region is) with the colour chosen from a strip of 36 brushes.
// The two modes keep separate work: the canvas keeps the drawing, the regions keep their tints, and switching
// shows one or the other. The eraser paints or fills white; delete empties both; the camera saves the page
// (PictureCapture), after which the tool buttons and strips stay off for the rest of the scene's life.
//
// The tap test follows the region rule of RegionHitTest, in region index order (the lowest index wins where
// regions overlap). The region pictures are decoded for it one per frame from the page's creation on, so a tap
// never waits for a file; the page is frozen for its first second anyway.
//
// Touch order: the top and tool menus, then the strips, then the page. A touch inside either panel's box is
// not claimed by the page; one with x or y at or below 150 is claimed and does nothing. Strokes have no freeze
// check: a stroke begun on the page goes on wherever the finger goes, except over the panels.
//
// Closing targets (0.2 s fade; Home, PilihGambar, Ok and the Back key act even while frozen): 1 main menu
// (Home), 2 picture chooser (PilihGambar, Back key), 4 a fresh page of the same picture (Ok after a save).
#pragma once

#include "engine/canvas.hpp"
#include "engine/table_view.hpp"
#include "framework/scene_base.hpp"
#include "games/creative/coloring_book/coloring_book_catalogue.hpp"
#include "games/creative/coloring_book/region_hit_test.hpp"
#include "games/creative/picture_capture.hpp"

#include <array>
#include <string>
#include <vector>

class SceneGameColoringBook final : public KelvoScene<SceneGameColoringBook>,
                                    public eng::TableViewSource,
                                    public eng::TableViewDelegate {
public:
    static constexpr const char* kSceneName = "SceneGameColoringBook";
    // Its pictures, and the brushes it shares with the sticker book.
    static constexpr const char* kPictureFolders[] = {"SceneGameColoringBooks", "SceneGameStickerBooks"};
    static constexpr int kTargetMenu = 1;
    static constexpr int kTargetPilihGambar = 2;
    static constexpr int kTargetFreshPage = 4;

    ~SceneGameColoringBook() override;

    virtual void ButtonHomeCallback(eng::Node* sender);
    virtual void ButtonCameraCallback(eng::Node* sender);
    virtual void ButtonEraserCallback(eng::Node* sender);
    virtual void ButtonDotCallback(eng::Node* sender);
    virtual void ButtonDeleteCallback(eng::Node* sender);
    virtual void ButtonPilihGambarCallback(eng::Node* sender);
    virtual void ButtonSwitchCallback(eng::Node* sender);
    virtual void ArahKananCallback(eng::Node* sender);
    virtual void ArahKiriCallback(eng::Node* sender);
    virtual void ButtonOkCallback(eng::Node* sender);

    // ----- strips: the scene is the source and delegate of both -----
    int cellCount(eng::TableView& table) override;
    eng::Size cellSize(eng::TableView& table) override;
    eng::TableViewCellPtr cellAt(eng::TableView& table, int index) override;
    void cellTouched(eng::TableView& table, eng::TableViewCell& cell) override;

    // Hit test of region `index` at `point`, given in the region picture's own coordinates.
    bool tapOnNonTransparent(int index, eng::Vec2 point);
    static bool isZeroPixel(const std::uint8_t* bytes) { return creative::coloring::isZeroPixel(bytes); }

    // Fills regionFiles and regionCount from CustomVar::indeksGambar; places the region sprites.
    void daftarGambar();
    void setPosisi();

    // The save flow's steps.
    void panelHide();
    void panelBack();
    void capturing();
    void closeAds();

    void playOpening() override;
    void afterOpening() override;

    // ----- what the page holds, for tests -----
    int regionCount() const { return m_regionCount; }
    eng::Sprite* regionSprite(int index) const;
    eng::Sprite* pageBackground() const { return m_background; }
    eng::Canvas* canvas() const { return m_canvas; }
    eng::Sprite* brushDot() const { return m_brushDot; }
    eng::TableView* crayonStrip() const { return m_crayonStrip; }
    eng::TableView* brushStrip() const { return m_brushStrip; }
    eng::Color3B currentColour() const { return m_currentColour; }
    int crayonIndex() const { return m_crayonIndex; }
    int brushIndex() const { return m_brushIndex; }
    int fillMode() const { return m_fillMode; }
    const PictureCapture& capture() const { return m_capture; }
    // Memory held for the tap test.
    std::size_t hitTestBytes() const { return m_hitTest.byteSize(); }
    bool isHitTestReady() const { return m_hitTest.isReady(); }

protected:
    void resetState() override;
    void createPictures() override;
    void createButtons() override;
    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onBackKey() override;
    void closingAudio() override;
    std::span<const ClosingRow> closingTable() const override;

private:
    void scrollStrip(bool right);
    void loadDot(int item);
    bool isOnPanel(eng::Vec2 p) const;
    void fillAt(eng::Vec2 p);
    // The save flow's moves; out: the strip that is shown, back: the strip of the mode now chosen.
    std::vector<PictureCapture::PanelMove> panelMoves(bool back) const;
    // The tool buttons that the save flow switches off.
    std::array<eng::MenuItem*, 7> toolButtons() const;

    // ----- state -----
    int m_regionCount = 0;
    std::vector<std::string> m_regionFiles;
    std::array<eng::Sprite*, creative::coloring::kMaxRegions> m_regionSprites{};
    eng::Color3B m_currentColour;
    int m_crayonIndex = 0;
    int m_brushIndex = 0;
    int m_fillMode = 0;
    creative::coloring::RegionHitTest m_hitTest;
    PictureCapture m_capture;

    // ----- nodes -----
    eng::Sprite* m_background = nullptr;
    eng::Sprite* m_buttonPanel = nullptr;
    eng::Sprite* m_crayonPanel = nullptr;
    eng::Canvas* m_canvas = nullptr;
    eng::Sprite* m_brushDot = nullptr;
    eng::Sprite* m_outlineSprite = nullptr;
    eng::ColorLayer* m_flashLayer = nullptr;
    eng::TableView* m_crayonStrip = nullptr;
    eng::TableView* m_brushStrip = nullptr;
    eng::Menu* m_toolMenu = nullptr;
    eng::Menu* m_topMenu = nullptr;
    PictureCapture::Notice m_notice;

    eng::Button* m_buttonHome = nullptr;
    eng::Button* m_buttonCamera = nullptr;
    eng::Button* m_buttonEraser = nullptr;
    eng::Toggle* m_buttonDot = nullptr;
    eng::Button* m_buttonDelete = nullptr;
    eng::Button* m_buttonPilihGambar = nullptr;
    eng::Toggle* m_buttonSwitch = nullptr;
    eng::Button* m_arahKanan = nullptr;
    eng::Button* m_arahKiri = nullptr;
    eng::Button* m_buttonOk = nullptr;
};
