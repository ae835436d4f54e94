// Sections: closing table, creation, strips, opening and closing, touches, tools, saving.
#include "games/creative/coloring_book/scene_game_coloring_book.hpp"

#include "engine/actions.hpp"
#include "engine/log.hpp"
#include "framework/choreography.hpp"
#include "framework/custom_var.hpp"
#include "framework/kelvo_audio.hpp"
#include "framework/kelvo_res.hpp"
#include "games/creative/coloring_book/coloring_book_layout.hpp"
#include "games/creative/creative_buttons.hpp"
#include "games/creative/creative_palette.hpp"
#include "games/creative/creative_strip.hpp"
#include "games/creative/dot_stroke.hpp"

#include <algorithm>
#include <cstdio>

using namespace creative::coloring;
using creative::paletteColour;

namespace {

// Each row is found by the target that a button callback passes to pressButtonUnguarded, so a new
// way out of the scene needs a row here as well as a callback. The fresh-page row names this very
// scene, which starts the page anew.
const ClosingRow kClosing[] = {
    {.target = SceneGameColoringBook::kTargetMenu, .next = "SceneMenu", .fadeSeconds = kFadeSeconds},
    {.target = SceneGameColoringBook::kTargetPilihGambar,
     .next = "SceneGameColoringBookPilihGambar",
     .fadeSeconds = kFadeSeconds},
    {.target = SceneGameColoringBook::kTargetFreshPage, .next = "SceneGameColoringBook", .fadeSeconds = kFadeSeconds},
};

// schedule and unschedule must use the same key, or the mask timer would never stop.
constexpr const char* kRegionMaskTimer = "regionMasks";

// Cells count from 0 and picture files from 1, so crayon cell 20 gives
// "gfx/SceneGameColoringBooks/Crayon21.png". snprintf cuts a path longer than 95 characters, so a
// longer pattern needs a larger buffer.
std::string cellPicture(const StripRule& rule, int index) {
    char path[96];
    std::snprintf(path, sizeof path, rule.picture, index + 1);
    return path;
}

} // namespace

std::span<const ClosingRow> SceneGameColoringBook::closingTable() const {
    return kClosing;
}

SceneGameColoringBook::~SceneGameColoringBook() = default;

// ----- creation -----

void SceneGameColoringBook::daftarGambar() {
    // The files keep the order of the picture's region table. That index is shared by the sprites,
    // the tap masks and the positions, and it also decides which region wins a tap where two
    // overlap.
    m_regionFiles.clear();
    const int picture = CustomVar::indeksGambar;
    for (const RegionRow& row : pictureRegions(picture)) {
        m_regionFiles.push_back(regionPath(picture, row.name));
    }
    m_regionCount = int(m_regionFiles.size());
}

void SceneGameColoringBook::setPosisi() {
    const auto rows = pictureRegions(CustomVar::indeksGambar);
    // The count was taken in daftarGambar while the rows are read again here, so both bounds are
    // checked. The sprites must already exist.
    for (int i = 0; i < m_regionCount && i < int(rows.size()); ++i) {
        m_regionSprites[std::size_t(i)]->setPosition(rows[std::size_t(i)].pos);
    }
}

// Has to run before createPictures, which makes one sprite for each region counted here. Both
// strips start on the same palette cell, and fill mode 0 means free drawing on the canvas.
void SceneGameColoringBook::resetState() {
    daftarGambar();
    m_currentColour = paletteColour(creative::kStartPaletteIndex);
    m_crayonIndex = creative::kStartPaletteIndex;
    m_brushIndex = creative::kStartPaletteIndex;
    m_fillMode = 0;
}

// Builds the two works that share the page: the tintable regions with the background, and above
// them a canvas for free drawing. createButtons relies on the flash layer and the strips made
// here.
void SceneGameColoringBook::createPictures() {
    m_background = addPicture("SceneGameColoringBooks/Background.png", kCentre, kZBackground);
    m_buttonPanel = addPicture("SceneGameColoringBooks/PanelButton.png", kButtonPanel, kZPanels);
    m_crayonPanel = addPicture("SceneGameColoringBooks/PanelCrayon.png", kCrayonPanel, kZPanels);

    auto canvas = eng::Canvas::create(1024, 768);
    canvas->setPosition(kCentre);
    // The canvas starts opaque white and lies above the regions, so it covers them while drawing.
    // That is why fill mode has to hide it.
    canvas->clear({255, 255, 255, 255});
    m_canvas = eng::addTo(*this, std::move(canvas), kZCanvas);

    // This sprite is a stamp and not part of the page: stampDot and stampSegment take it as the
    // brush, and loadDot swaps its picture. It stays hidden so that it doesn't show at the centre.
    m_brushDot = addPicture("SceneGameColoringBooks/dot10.png", kCentre, kZCanvas);
    m_brushDot->setVisible(false);

    // The outline's picture comes with the opening.
    auto outline = eng::Sprite::createEmpty();
    outline->setPosition(kOutline);
    m_outlineSprite = eng::addTo(*this, std::move(outline), kZCanvas);

    for (int i = 0; i < m_regionCount; ++i) {
        m_regionSprites[std::size_t(i)] = addPictureFromFile(m_regionFiles[std::size_t(i)], {}, kZRegions);
    }
    setPosisi();
    // The tap test's masks, one region picture per frame from now on.
    m_hitTest.begin(m_regionFiles);
    // With interval 0 this runs every frame and handles at most one picture each time. If a tap
    // has already had the remaining masks built, or the list is empty, the next call returns false
    // and the timer ends at once.
    schedule(
        [this](double) {
            if (!m_hitTest.buildNext()) {
                unschedule(kRegionMaskTimer);
            }
        },
        0, kRegionMaskTimer);

    auto flash = eng::ColorLayer::create({255, 255, 255, 255});
    flash->setOpacity(0);
    m_flashLayer = eng::addTo(*this, std::move(flash), kZPanels);

    m_crayonStrip = creative::addStrip(*this, kCrayonStrip.viewSize, kCrayonStrip.pos, kZPanels);
    m_brushStrip = creative::addStrip(*this, kBrushStrip.viewSize, kBrushStrip.pos, kZPanels);
    // The start offsets are 20 cells wide: 20 x 75 = 1500 for the crayons and 20 x 120 = 2400 for
    // the brushes. A change of cell width needs a new start offset too.
    m_crayonStrip->setOffset({kCrayonStrip.startOffsetX, 0});
    m_brushStrip->setOffset({kBrushStrip.startOffsetX, 0});
}

// Spreads the buttons over two menus: the tools, which the camera button disables, and the top
// menu with the ways out of the page. Needs createPictures to have run.
void SceneGameColoringBook::createButtons() {
    using S = SceneGameColoringBook;
    m_toolMenu = eng::addTo(*this, eng::Menu::create(), kZToolMenu);
    m_buttonCamera = creative::addButtonTo(*m_toolMenu, "SceneGameColoringBooks/ButtonCamera1.png",
                                           "SceneGameColoringBooks/ButtonCamera2.png", kCameraButton,
                                           bind(&S::ButtonCameraCallback));
    m_buttonEraser = creative::addButtonTo(*m_toolMenu, "SceneGameColoringBooks/ButtonEraser1.png",
                                           "SceneGameColoringBooks/ButtonEraser2.png", kEraserButton,
                                           bind(&S::ButtonEraserCallback));
    // The order of the items matters: the selected index picks the dot picture in kDotPictures,
    // from dot10 to dot30.
    m_buttonDot = creative::addToggleTo(*m_toolMenu,
                                        {{"SceneGameColoringBooks/Button0.png", "SceneGameColoringBooks/Button0.png"},
                                         {"SceneGameColoringBooks/Button1.png", "SceneGameColoringBooks/Button1.png"},
                                         {"SceneGameColoringBooks/Button2.png", "SceneGameColoringBooks/Button2.png"}},
                                        kDotButton, bind(&S::ButtonDotCallback));
    m_buttonDelete = creative::addButtonTo(*m_toolMenu, "SceneGameColoringBooks/ButtonDelete1.png",
                                           "SceneGameColoringBooks/ButtonDelete2.png", kDeleteButton,
                                           bind(&S::ButtonDeleteCallback));
    m_buttonSwitch = creative::addToggleTo(
        *m_toolMenu,
        {{"SceneGameColoringBooks/ButtonBrush1.png", "SceneGameColoringBooks/ButtonBrush2.png"},
         {"SceneGameColoringBooks/ButtonCrayon1.png", "SceneGameColoringBooks/ButtonCrayon2.png"}},
        kSwitchButton, bind(&S::ButtonSwitchCallback));
    m_arahKanan =
        creative::addButtonTo(*m_toolMenu, "SceneGameColoringBooks/ArahKanan1.png",
                              "SceneGameColoringBooks/ArahKanan2.png", kRightArrow, bind(&S::ArahKananCallback));
    m_arahKiri = creative::addButtonTo(*m_toolMenu, "SceneGameColoringBooks/ArahKiri1.png",
                                       "SceneGameColoringBooks/ArahKiri2.png", kLeftArrow, bind(&S::ArahKiriCallback));

    m_topMenu = eng::addTo(*this, eng::Menu::create(), kZTopMenu);
    m_buttonHome = creative::addButtonTo(*m_topMenu, "ButtonHome1.png", "ButtonHome2.png", kHomeButton,
                                         bind(&S::ButtonHomeCallback));
    m_buttonOk =
        creative::addButtonTo(*m_topMenu, "ButtonOk1.png", "ButtonOk2.png", kOkButton, bind(&S::ButtonOkCallback));
    // At scale 0 the button can't be seen on the page; it belongs to the saved notice and is
    // handed to m_capture below.
    m_buttonOk->setScale(0);
    m_buttonPilihGambar = creative::addButtonTo(*m_topMenu, "SceneGameColoringBooks/ButtonPilihGambar1.png",
                                                "SceneGameColoringBooks/ButtonPilihGambar2.png", kPilihGambarButton,
                                                bind(&S::ButtonPilihGambarCallback));

    m_notice = PictureCapture::addNotice(*this);
    // Comes after the flash layer, the notice and the OK button are made, since it takes
    // references to them.
    m_capture.attach(*this, *m_flashLayer, m_notice, *m_buttonOk);

    // These indexes agree with the dot10 stamp and with fill mode 0 set earlier. Both strips stay
    // hidden until afterOpening shows the crayons.
    m_buttonDot->setSelectedIndex(0);
    m_buttonSwitch->setSelectedIndex(0);
    m_crayonStrip->setVisible(false);
    m_brushStrip->setVisible(false);
}

eng::Sprite* SceneGameColoringBook::regionSprite(int index) const {
    return index >= 0 && index < m_regionCount ? m_regionSprites[std::size_t(index)] : nullptr;
}

// The buttons that the camera callback switches off for the save. A new tool button must be added
// here, and the array size raised, or it would stay active meanwhile.
std::array<eng::MenuItem*, 7> SceneGameColoringBook::toolButtons() const {
    return {m_buttonCamera, m_buttonEraser, m_buttonDot, m_buttonDelete, m_buttonSwitch, m_arahKanan, m_arahKiri};
}

// ----- strips -----

int SceneGameColoringBook::cellCount(eng::TableView& table) {
    return &table == m_crayonStrip || &table == m_brushStrip ? kStripCells : 0;
}

eng::Size SceneGameColoringBook::cellSize(eng::TableView& table) {
    if (&table == m_crayonStrip) {
        return kCrayonStrip.cellSize;
    }
    if (&table == m_brushStrip) {
        return kBrushStrip.cellSize;
    }
    return {0, 0};
}

// Fills a recycled cell or a new one. The picture sits under tag 1, so a reused cell needs just a
// new texture and position. The position is set for unselected cells too, because a reused cell
// may still be raised: a selected crayon stands at y = 25 + 30 = 55, the others at 25.
eng::TableViewCellPtr SceneGameColoringBook::cellAt(eng::TableView& table, int index) {
    const bool crayon = &table == m_crayonStrip;
    if (!crayon && &table != m_brushStrip) {
        return nullptr;
    }
    const StripRule& rule = crayon ? kCrayonStrip : kBrushStrip;
    const int selected = crayon ? m_crayonIndex : m_brushIndex;
    eng::TableViewCellPtr cell = table.dequeueCell();
    if (!cell) {
        cell = eng::TableViewCell::create();
        cell->addChild(eng::Sprite::createEmpty(), 0, 1);
    }
    auto* picture = static_cast<eng::Sprite*>(cell->childByTag(1));
    picture->setTexture(cellPicture(rule, index));
    picture->setPosition(rule.picturePos + eng::Vec2{0, index == selected ? rule.raised : 0});
    return cell;
}

// Picking a colour also picks the tool: a crayon means drawing and a brush means filling. It ends
// erasing as well, because the eraser's pulse is the erasing state itself and fillAt would go on
// painting white while it runs.
void SceneGameColoringBook::cellTouched(eng::TableView& table, eng::TableViewCell& cell) {
    const bool crayon = &table == m_crayonStrip;
    if (!crayon && &table != m_brushStrip) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    const int index = cell.index();
    m_currentColour = paletteColour(index);
    if (crayon) {
        if (creative::isPulsing(*m_buttonEraser)) {
            creative::stopPulse(*m_buttonEraser);
            // Clearing the old actions first keeps a second pulse from running on top of one
            // already there.
            m_buttonDot->stopAllActions();
            m_buttonDot->runAction(creative::pulse());
        }
        m_fillMode = 0;
        m_crayonIndex = index;
    } else {
        if (creative::isPulsing(*m_buttonEraser)) {
            creative::stopPulse(*m_buttonEraser);
        }
        if (creative::isPulsing(*m_buttonDot)) {
            creative::stopPulse(*m_buttonDot);
        }
        m_fillMode = 1;
        m_brushIndex = index;
    }
    // The reload comes after the index is stored, since cellAt reads that index to decide which
    // picture to raise.
    creative::reloadKeepingOffset(table);
}

// ----- opening and closing -----

void SceneGameColoringBook::playOpening() {
    // Moves everything out of place and lets actions bring it back. m_freeze holds off the tools
    // and the page until the crayon panel's sequence ends, after 0.5 s of waiting and 0.5 s of
    // sliding, when afterOpening lifts it.
    KelvoAudio::playGameTheme();
    KelvoAudio::playEffect("sfx/title_bermain1");
    m_freeze = true;
    m_outlineSprite->setTexture(outlinePath(CustomVar::indeksGambar));

    // The panel starts at x = 74 - 200 = -126 and slides back to 74; kLeft and kRight must stay
    // opposite for it to land in its place.
    m_buttonPanel->setPosition(kButtonPanel + kLeft);
    m_buttonPanel->runAction(eng::moveBy(kSlideSeconds, kRight));
    m_crayonPanel->setPosition(kCrayonPanel + kDown);
    // The call at the end of this sequence is what unfreezes the page, so stopping the panel's
    // actions early would leave the tools dead.
    m_crayonPanel->runAction(
        eng::seq(eng::wait(kSlideSeconds), eng::moveBy(kSlideSeconds, -kDown), eng::call([this] { afterOpening(); })));
    for (eng::Node* arrow : {static_cast<eng::Node*>(m_arahKanan), static_cast<eng::Node*>(m_arahKiri)}) {
        arrow->setPosition(arrow->position() + kDown);
        arrow->runAction(eng::seq(eng::wait(kSlideSeconds), eng::moveBy(kSlideSeconds, -kDown)));
    }
    const std::pair<eng::Node*, double> pops[] = {
        {m_buttonHome, kPopHome},     {m_buttonCamera, kPopCamera}, {m_buttonPilihGambar, kPopPilihGambar},
        {m_buttonDot, kPopDot},       {m_buttonDelete, kPopDelete}, {m_buttonEraser, kPopEraser},
        {m_buttonSwitch, kPopSwitch},
    };
    for (const auto& [node, waitSeconds] : pops) {
        node->setScale(0);
        node->runAction(popIn(waitSeconds, kPopSeconds));
    }
}

// The dot button's pulse marks free drawing as the current tool, matching the fill mode set in
// resetState.
void SceneGameColoringBook::afterOpening() {
    m_freeze = false;
    m_crayonStrip->setVisible(true);
    m_buttonDot->runAction(creative::pulse());
}

void SceneGameColoringBook::closingAudio() {
    KelvoAudio::stopBackgroundMusic();
    KelvoAudio::playMainTheme();
}

void SceneGameColoringBook::ButtonHomeCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetMenu);
}

void SceneGameColoringBook::ButtonPilihGambarCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetPilihGambar);
}

// The OK button of the saved notice leads to the same scene again, so the player gets an empty
// page and not the picture just saved.
void SceneGameColoringBook::ButtonOkCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetFreshPage);
}

// The back key goes to the choice of pictures, as the Pilih Gambar button does, and not to the
// menu.
void SceneGameColoringBook::onBackKey() {
    pressButtonUnguarded(kTargetPilihGambar);
}

// ----- touches -----

bool SceneGameColoringBook::isOnPanel(eng::Vec2 p) const {
    return m_buttonPanel->boundingBox().containsPoint(p) || m_crayonPanel->boundingBox().containsPoint(p);
}

// The point must already be in the region's own coordinates. A tap that comes before the timer has
// reached this index builds the masks up to it first, which can make that one frame longer.
bool SceneGameColoringBook::tapOnNonTransparent(int index, eng::Vec2 point) {
    return m_hitTest.isSolidAt(index, point);
}

// The tests run from general to special: frozen page, panels, margin, then the mode. Touches on
// the panels are refused, while those in the margin are claimed without a mark: x = 150 does
// nothing, x = 151 draws or fills if y is above 150 too.
bool SceneGameColoringBook::onTouchBegan(const eng::Touch& touch) {
    const eng::Vec2 p = touch.location;
    if (m_freeze) {
        return false;
    }
    if (isOnPanel(p)) {
        return false;
    }
    if (!(p.x > kPageMargin && p.y > kPageMargin)) {
        return true;
    }
    if (m_fillMode != 0) {
        fillAt(p);
        return true;
    }
    // Stamps one dot at once, so that a tap without any movement leaves a mark.
    creative::stampDot(*m_canvas, *m_brushDot, p, m_currentColour);
    return true;
}

// Tints the first region in index order that has a solid pixel under the point, then stops, so one
// tap colours one region. A tap that meets no region falls through to the background.
void SceneGameColoringBook::fillAt(eng::Vec2 p) {
    for (int i = 0; i < m_regionCount; ++i) {
        eng::Sprite* region = m_regionSprites[std::size_t(i)];
        if (tapOnNonTransparent(i, region->toNodeSpace(p))) {
            KelvoAudio::playEffect("sfx/cat");
            region->setColor(creative::isPulsing(*m_buttonEraser) ? eng::kWhite3B : m_currentColour);
            return;
        }
    }
    // No eraser test is needed here, since ButtonEraserCallback has already put white into
    // m_currentColour.
    if (m_background->boundingBox().containsPoint(p)) {
        KelvoAudio::playEffect("sfx/cat");
        m_background->setColor(m_currentColour);
    }
}

// Filling happens once, when the touch begins, so a drag matters just for drawing. Both ends of
// the move are passed on, which joins the stroke from one touch event to the next.
void SceneGameColoringBook::onTouchMoved(const eng::Touch& touch) {
    if (isOnPanel(touch.location) || m_fillMode != 0) {
        return;
    }
    creative::stampSegment(*m_canvas, *m_brushDot, touch.location, touch.previousLocation, m_currentColour);
}

// ----- tools -----

void SceneGameColoringBook::loadDot(int item) {
    // The clamp keeps the index inside the array: item -1 would give dot10 and item 7 dot30.
    m_brushDot->setTexture(kDotPictures[std::size_t(std::clamp(item, 0, int(kDotPictures.size()) - 1))]);
}

// Changes between drawing and filling. Also called directly by ButtonDotCallback, so it works from
// the toggle's index alone and not from the sender.
void SceneGameColoringBook::ButtonSwitchCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    // The toggle shows the mode it leads to: item 1 fills, item 0 draws. Each mode shows its own work and strip.
    const bool fill = m_buttonSwitch->selectedIndex() == 1;
    // Each mode remembers its own cell, so the colour comes back from the strip about to be shown.
    // This also replaces the white left by the eraser.
    m_currentColour = paletteColour(fill ? m_brushIndex : m_crayonIndex);
    m_fillMode = fill ? 1 : 0;
    creative::stopPulse(*m_buttonEraser);
    m_brushStrip->setVisible(fill);
    m_crayonStrip->setVisible(!fill);
    // The works are hidden, not cleared: strokes stay on the canvas and tints on the regions until
    // the mode comes back.
    m_canvas->setVisible(!fill);
    for (int i = 0; i < m_regionCount; ++i) {
        m_regionSprites[std::size_t(i)]->setVisible(fill);
    }
    if (fill) {
        creative::stopPulse(*m_buttonDot);
    } else {
        loadDot(m_buttonDot->selectedIndex());
        m_buttonDot->stopAllActions();
        m_buttonDot->runAction(creative::pulse());
    }
}

// Takes up drawing with the new dot size from whatever tool was active: erasing ends, the crayon's
// colour returns and fill mode is left.
void SceneGameColoringBook::ButtonDotCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    m_currentColour = paletteColour(m_crayonIndex);
    m_fillMode = 0;
    loadDot(m_buttonDot->selectedIndex());
    if (creative::isPulsing(*m_buttonEraser)) {
        creative::stopPulse(*m_buttonEraser);
    }
    if (!creative::isPulsing(*m_buttonDot)) {
        m_buttonDot->runAction(creative::pulse());
    }
    if (m_buttonSwitch->selectedIndex() != 0) {
        // The index has to be set before the call, because the switch handler reads it to decide
        // which strip and which work to show.
        m_buttonSwitch->setSelectedIndex(0);
        ButtonSwitchCallback(m_buttonSwitch);
    }
}

// The running pulse doubles as the erasing flag, which fillAt and cellTouched read. Pressing again
// doesn't turn it off; a colour cell, the dot button or the switch does. The mode stays as it is,
// so erasing means white strokes on the canvas or white tints on the regions.
void SceneGameColoringBook::ButtonEraserCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    if (!creative::isPulsing(*m_buttonEraser)) {
        creative::stopPulse(*m_buttonDot);
        m_buttonEraser->runAction(creative::pulse());
    }
    m_currentColour = eng::kWhite3B;
}

// Empties both works whichever mode is shown, so nothing old turns up after a switch.
void SceneGameColoringBook::ButtonDeleteCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect("sfx/sobek");
    m_canvas->clear({255, 255, 255, 255});
    for (int i = 0; i < m_regionCount; ++i) {
        m_regionSprites[std::size_t(i)]->setColor(eng::kWhite3B);
    }
    m_background->setColor(eng::kWhite3B);

    auto bin = KelvoRes::createSprite("SceneGameColoringBooks/Sampah.png");
    bin->setPosition(kCentre);
    bin->setVisible(false);
    bin->setScale(0);
    eng::Sprite* paper = eng::addTo(*this, std::move(bin), kZBin);
    paper->setVisible(true);
    // The ball grows from 0 to twice its size in 0.3 s, then jumps to the delete button in 0.5 s
    // while shrinking to half. It removes itself after those 0.8 s, and no member points to it, so
    // a second press in the meantime simply adds another ball.
    paper->runAction(
        eng::seq(eng::backOut(eng::scaleTo(kBinGrowSeconds, kBinGrowScale)),
                 eng::together(eng::bounceOut(eng::jumpTo(kBinFlySeconds, kDeleteButton, kBinJumpHeight, 1)),
                               eng::scaleTo(kBinFlySeconds, kBinEndScale)),
                 eng::removeSelf()));
}

void SceneGameColoringBook::ArahKananCallback(eng::Node* /*sender*/) {
    scrollStrip(true);
}

void SceneGameColoringBook::ArahKiriCallback(eng::Node* /*sender*/) {
    scrollStrip(false);
}

// Scrolls whichever strip is visible and keeps the offset between the last cells and 0. For the
// crayons the lower end is 600 - 36 x 75 = -2100, so from -1500 the right arrow gives -1900 and
// then -2100, not -2300.
void SceneGameColoringBook::scrollStrip(bool right) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    eng::TableView* strip = m_crayonStrip->isVisible()  ? m_crayonStrip
                            : m_brushStrip->isVisible() ? m_brushStrip
                                                        : nullptr;
    if (!strip) {
        return;
    }
    const StripRule& rule = strip == m_crayonStrip ? kCrayonStrip : kBrushStrip;
    // Read before the reload and set again after it, so the result doesn't depend on where the
    // reload leaves the strip.
    const float x = strip->offset().x;
    strip->reload();
    const float next = right ? std::max(x - rule.arrowStep, stripMinOffsetX(rule)) : std::min(x + rule.arrowStep, 0.0f);
    strip->setOffset({next, 0});
}

// ----- saving -----

void SceneGameColoringBook::ButtonCameraCallback(eng::Node* /*sender*/) {
    // Locks the tools and both strips, then hands the save to m_capture with three hooks for
    // clearing the page, taking the picture and bringing the panels back. Nothing in this scene
    // enables the tools again; the OK button opens a fresh page instead.
    if (m_freeze) {
        return;
    }
    for (eng::MenuItem* button : toolButtons()) {
        button->setEnabled(false);
    }
    m_crayonStrip->setTouchEnabled(false);
    m_brushStrip->setTouchEnabled(false);
    m_capture.start({.panelHide = [this] { panelHide(); },
                     .capturing = [this] { capturing(); },
                     .panelBack = [this] { panelBack(); }});
}

// Lists every node that moves for the save, with its outward step. Both directions use this one
// list and movePanels turns the steps round for the way back, so a node added here returns to its
// place too.
std::vector<PictureCapture::PanelMove> SceneGameColoringBook::panelMoves(bool back) const {
    std::vector<PictureCapture::PanelMove> moves = {
        {m_crayonPanel, kDown},  {m_buttonPanel, kLeft},  {m_buttonPilihGambar, kRight}, {m_buttonHome, kLeft},
        {m_buttonDelete, kLeft}, {m_buttonEraser, kLeft}, {m_buttonDot, kLeft},          {m_buttonCamera, kLeft},
        {m_buttonSwitch, kDown}, {m_arahKanan, kDown},    {m_arahKiri, kDown},
    };
    // Out: the strip that is shown; back: the strip of the mode the switch shows.
    if (back ? m_buttonSwitch->selectedIndex() == 0 : m_crayonStrip->isVisible()) {
        moves.push_back({m_crayonStrip, kDown});
    }
    if (back ? m_buttonSwitch->selectedIndex() == 1 : m_brushStrip->isVisible()) {
        moves.push_back({m_brushStrip, kDown});
    }
    // Regions, outline and canvas share one step so that colours and lines stay aligned: the
    // outline goes from (580, 400) to (512, 384). Hidden layers move along as well.
    for (int i = 0; i < m_regionCount; ++i) {
        moves.push_back({m_regionSprites[std::size_t(i)], kPageSlide});
    }
    moves.push_back({m_outlineSprite, kPageSlide});
    moves.push_back({m_notice.savedText, kPageSlide});
    moves.push_back({m_canvas, kPageSlide});
    return moves;
}

void SceneGameColoringBook::panelHide() {
    // The pulses are stopped before the moves begin; done afterwards, stopAllActions would also
    // end any move started on these two buttons.
    m_buttonEraser->stopAllActions();
    m_buttonDot->stopAllActions();
    PictureCapture::movePanels(panelMoves(false), kPanelMoveSeconds, false);
}

void SceneGameColoringBook::panelBack() {
    PictureCapture::movePanels(panelMoves(true), kPanelMoveSeconds, true);
    // The wait equals kPanelMoveSeconds, both 0.5 s, so the notice appears once the panels are
    // back. Lengthening the moves means lengthening the wait.
    runAction(eng::seq(eng::wait(kNoticeWait), eng::call([this] { closeAds(); })));
}

void SceneGameColoringBook::capturing() {
    m_capture.capture();
}

// Last step of the save in this scene: it does no more than show the notice, whose OK button leads
// on.
void SceneGameColoringBook::closeAds() {
    m_capture.showNotice();
}
