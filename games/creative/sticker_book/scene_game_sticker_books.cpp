// Sections: closing table, creation, strips, opening and closing, touches, tools, saving.
#include "games/creative/sticker_book/scene_game_sticker_books.hpp"

#include "engine/actions.hpp"
#include "framework/choreography.hpp"
#include "framework/kelvo_audio.hpp"
#include "framework/kelvo_res.hpp"
#include "games/creative/creative_buttons.hpp"
#include "games/creative/creative_palette.hpp"
#include "games/creative/creative_strip.hpp"
#include "games/creative/dot_stroke.hpp"
#include "games/creative/sticker_book/sticker_book_layout.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace creative::sticker;
using creative::paletteColour;

namespace {

// Runs a play page where one touch stream either paints or drags stickers, depending on which
// strip is visible. resetState, createPictures and createButtons must have run before playOpening,
// which uses their nodes unchecked; afterOpening then lifts m_freeze and shows the brush strip.
// Choosing a brush cell sets the colour that the touch methods stamp into m_canvas, while choosing
// a sticker cell adds a sprite to m_stickers, which the same touch methods search and move. Saving
// is handed to m_capture, which is given this scene's panel moves as callbacks.
const ClosingRow kClosing[] = {
    {.target = SceneGameStickerBooks::kTargetMenu, .next = "SceneMenu", .fadeSeconds = kFadeToMenuSeconds},
    {.target = SceneGameStickerBooks::kTargetDialogGame, .next = "SceneDialogGame", .fadeSeconds = kFadeSeconds},
    {.target = SceneGameStickerBooks::kTargetFreshPage, .next = "SceneGameStickerBooks", .fadeSeconds = kFadeSeconds},
};

// The pattern must hold exactly one int conversion: "gfx/SceneGameStickerBooks/BG%d.png" with 3
// gives the path ending in BG3.png. snprintf cuts a result longer than 95 characters instead of
// overrunning the buffer.
std::string numbered(const char* pattern, int n) {
    char path[96];
    std::snprintf(path, sizeof path, pattern, n);
    return path;
}

} // namespace

std::span<const ClosingRow> SceneGameStickerBooks::closingTable() const {
    return kClosing;
}

// ----- creation -----

void SceneGameStickerBooks::resetState() {
    // The colour and the brush index describe the same choice and must change together: strokes
    // read the colour, while cellAt reads the index to raise the chosen brush.
    m_currentColour = paletteColour(creative::kStartPaletteIndex);
    m_brushIndex = creative::kStartPaletteIndex;
    m_backgroundIndex = kBackgroundFirst;
    m_backgroundFirst = kBackgroundFirst;
    m_backgroundLast = kBackgroundLast;
    // This only forgets the pointers. The sprites belong to the layer, so emptying a page that is
    // in use has to go through clear(), which removes them from it too.
    m_stickers.clear();
    m_pickedSticker = -1;
    m_drawSoundId = eng::kNoSound;
}

void SceneGameStickerBooks::createPictures() {
    m_background = addPicture("SceneGameStickerBooks/BG1.png", kCentre, kZPage);
    // The canvas shares kZPage with the background and is added after it, so the drawing lies on
    // top; stickers join the same z later and cover both. It starts fully transparent to let the
    // background show through.
    auto canvas = eng::Canvas::create(1024, 768);
    canvas->setPosition(kCentre);
    canvas->clear({0, 0, 0, 0});
    m_canvas = eng::addTo(*this, std::move(canvas), kZPage);
    // The dot stays hidden as a node of the scene; it is passed to stampDot and stampSegment for
    // the painting.
    m_brushDot = addPicture(kDotPicture, kCentre, kZDot);
    m_brushDot->setVisible(false);
    m_brushPanel = addPicture("SceneGameStickerBooks/PanelBrush.png", kBrushPanel, kZPanels);
    m_buttonPanel = addPicture("SceneGameStickerBooks/PanelButton.png", kButtonPanel, kZPanels);

    // The flash is made grey and half transparent; the save sets its opacity, which replaces that alpha.
    auto flash = eng::ColorLayer::create({225, 225, 225, 150});
    flash->setOpacity(0);
    m_flashLayer = eng::addTo(*this, std::move(flash), kZFlash);

    m_brushStrip = creative::addStrip(*this, kBrushStrip.viewSize, kBrushStrip.pos, kZPanels);
    m_stickerStrip = creative::addStrip(*this, kStickerStrip.viewSize, kStickerStrip.pos, kZPanels);
    m_brushStrip->setOffset({kBrushStrip.startOffsetX, 0});
    m_stickerStrip->setOffset({kStickerStrip.startOffsetX, 0});
}

void SceneGameStickerBooks::createButtons() {
    using S = SceneGameStickerBooks;
    using creative::addButtonTo;
    // The six tools sit in one menu and Home, Ok and Back in another, so that the two groups can
    // have their own z.
    m_toolMenu = eng::addTo(*this, eng::Menu::create(), kZToolMenu);
    m_buttonCamera =
        addButtonTo(*m_toolMenu, "SceneGameStickerBooks/ButtonCamera1.png", "SceneGameStickerBooks/ButtonCamera2.png",
                    kCameraButton, bind(&S::ButtonCameraCallback));
    m_buttonPilihan = creative::addToggleTo(
        *m_toolMenu,
        {{"SceneGameStickerBooks/ButtonPilihan1.png", "SceneGameStickerBooks/ButtonPilihan1.png"},
         {"SceneGameStickerBooks/ButtonPilihan2.png", "SceneGameStickerBooks/ButtonPilihan2.png"}},
        kModeButton, bind(&S::ButtonPilihanCallback));
    m_buttonBG = addButtonTo(*m_toolMenu, "SceneGameStickerBooks/ButtonBG1.png", "SceneGameStickerBooks/ButtonBG2.png",
                             kBackgroundButton, bind(&S::ButtonBGCallback));
    m_buttonDelete =
        addButtonTo(*m_toolMenu, "SceneGameStickerBooks/ButtonDelete1.png", "SceneGameStickerBooks/ButtonDelete2.png",
                    kDeleteButton, bind(&S::ButtonDeleteCallback));
    m_arahKanan =
        addButtonTo(*m_toolMenu, "SceneGameStickerBooks/ArahKanan1.png", "SceneGameStickerBooks/ArahKanan2.png",
                    kRightArrow, bind(&S::PanelBrushArahKananCallback));
    m_arahKiri = addButtonTo(*m_toolMenu, "SceneGameStickerBooks/ArahKiri1.png", "SceneGameStickerBooks/ArahKiri2.png",
                             kLeftArrow, bind(&S::PanelBrushArahKiriCallback));

    m_topMenu = eng::addTo(*this, eng::Menu::create(), kZTopMenu);
    m_buttonHome =
        addButtonTo(*m_topMenu, "ButtonHome1.png", "ButtonHome2.png", kHomeButton, bind(&S::ButtonHomeCallback));
    m_buttonOk = addButtonTo(*m_topMenu, "ButtonOk1.png", "ButtonOk2.png", kOkButton, bind(&S::ButtonOkCallback));
    // Ok starts at scale 0 and is left out of the opening pops, so it stays unseen until the save
    // flow, which receives it in attach below, brings it up.
    m_buttonOk->setScale(0);
    m_buttonBack =
        addButtonTo(*m_topMenu, "ButtonBack1.png", "ButtonBack2.png", kBackButton, bind(&S::ButtonBackCallback));

    // attach takes references to the flash layer and to Ok, so it has to come after createPictures
    // and after Ok has been made.
    m_capture.attach(*this, *m_flashLayer, PictureCapture::addNotice(*this), *m_buttonOk);

    // Index 0 is brush mode. Both strips are hidden all the same, because the brush strip may
    // appear only when its panel has slid in.
    m_buttonPilihan->setSelectedIndex(0);
    m_brushStrip->setVisible(false);
    m_stickerStrip->setVisible(false);
}

// ----- strips -----

int SceneGameStickerBooks::cellCount(eng::TableView& table) {
    // The strips are told apart by address. A table that is neither of them, or whose pointer has
    // not been stored yet, gets 0 cells here and an empty size in cellSize.
    return &table == m_brushStrip ? kBrushStrip.cells : &table == m_stickerStrip ? kStickerStrip.cells : 0;
}

eng::Size SceneGameStickerBooks::cellSize(eng::TableView& table) {
    return &table == m_brushStrip     ? kBrushStrip.cellSize
           : &table == m_stickerStrip ? kStickerStrip.cellSize
                                      : eng::Size{0, 0};
}

eng::TableViewCellPtr SceneGameStickerBooks::cellAt(eng::TableView& table, int index) {
    const bool brush = &table == m_brushStrip;
    if (!brush && &table != m_stickerStrip) {
        return nullptr;
    }
    const StripRule& rule = brush ? kBrushStrip : kStickerStrip;
    // A cell that has scrolled out is reused when there is one. Only a new cell gets its picture
    // child, under tag 1, which is how the lookup below finds it in new and reused cells alike.
    eng::TableViewCellPtr cell = table.dequeueCell();
    if (!cell) {
        cell = eng::TableViewCell::create();
        auto picture = eng::Sprite::createEmpty();
        picture->setPosition(rule.picturePos);
        picture->setScale(rule.pictureScale);
        cell->addChild(std::move(picture), 0, 1);
    }
    auto* picture = static_cast<eng::Sprite*>(cell->childByTag(1));
    // Set on each call, because a reused cell still shows the picture of its former index. File
    // numbers start at 1, so cell 0 loads picture 1.
    picture->setTexture(numbered(rule.picture, index + 1));
    // The position is written for unchosen brushes too, since a reused cell may still be raised.
    // With m_brushIndex 3, cell 3 stands kBrushRaised higher and the others get an offset of 0.
    // Sticker cells are never raised and keep the position they were made with.
    if (brush) {
        picture->setPosition(rule.picturePos + eng::Vec2{0, index == m_brushIndex ? kBrushRaised : 0});
    }
    return cell;
}

void SceneGameStickerBooks::cellTouched(eng::TableView& table, eng::TableViewCell& cell) {
    const int index = cell.index();
    if (&table == m_brushStrip) {
        KelvoAudio::playEffect(kTouchSound);
        m_currentColour = paletteColour(index);
        // The index must be set before the reload, because cellAt reads it to decide which brush
        // to raise; the reload also lowers the former one.
        m_brushIndex = index;
        creative::reloadKeepingOffset(table);
    } else if (&table == m_stickerStrip) {
        KelvoAudio::playEffect(kTouchSound);
        auto sticker = eng::Sprite::create(numbered(kStickerStrip.picture, index + 1));
        sticker->setPosition(kCentre);
        sticker->setScale(0);
        eng::Sprite* placed = eng::addTo(*this, std::move(sticker), kZPage);
        // Appending keeps the list in stacking order, oldest at the bottom. The search in
        // onTouchBegan relies on this to find the topmost sticker first.
        m_stickers.push_back(placed);
        placed->runAction(eng::backOut(eng::scaleTo(kStickerGrowSeconds, kStickerScale)));
    }
}

// ----- opening and closing -----

void SceneGameStickerBooks::playOpening() {
    KelvoAudio::playGameTheme();
    KelvoAudio::playEffect("sfx/title_bermain2");
    m_freeze = true;
    // The panel starts kLeft away from its place and moves by kRight, so it comes to rest at
    // kButtonPanel only as long as the two are exact opposites.
    m_buttonPanel->setPosition(kButtonPanel + kLeft);
    m_buttonPanel->runAction(eng::moveBy(kSlideSeconds, kRight));
    m_brushPanel->setPosition(kBrushPanel + kDown);
    // The brush panel waits until the button panel has arrived, then rises. Its sequence also ends
    // the opening, so touches are refused for two slide times.
    m_brushPanel->runAction(
        eng::seq(eng::wait(kSlideSeconds), eng::moveBy(kSlideSeconds, -kDown), eng::call([this] { afterOpening(); })));
    // The arrows use the same wait and slide as the brush panel, so they rise with it as one
    // piece. They start from the position given at creation, which must therefore still be
    // unchanged here.
    for (eng::Node* arrow : {static_cast<eng::Node*>(m_arahKanan), static_cast<eng::Node*>(m_arahKiri)}) {
        arrow->setPosition(arrow->position() + kDown);
        arrow->runAction(eng::seq(eng::wait(kSlideSeconds), eng::moveBy(kSlideSeconds, -kDown)));
    }
    const std::pair<eng::Node*, double> pops[] = {
        {m_buttonHome, kPopHome},    {m_buttonBack, kPopBack},     {m_buttonCamera, kPopCamera},
        {m_buttonPilihan, kPopMode}, {m_buttonBG, kPopBackground}, {m_buttonDelete, kPopDelete},
    };
    for (const auto& [node, waitSeconds] : pops) {
        node->setScale(0);
        node->runAction(popIn(waitSeconds, kPopSeconds));
    }
}

void SceneGameStickerBooks::afterOpening() {
    m_freeze = false;
    // The strip has no slide of its own in the opening, so showing it any earlier would leave it
    // standing without its panel.
    m_brushStrip->setVisible(true);
}

void SceneGameStickerBooks::closingAudio() {
    KelvoAudio::stopBackgroundMusic();
    KelvoAudio::playMainTheme();
}

void SceneGameStickerBooks::ButtonHomeCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetMenu);
}

void SceneGameStickerBooks::ButtonBackCallback(eng::Node* /*sender*/) {
    // Back takes the guarded press, so unlike Home it does nothing while the scene is frozen.
    pressButton(kTargetDialogGame);
}

void SceneGameStickerBooks::ButtonOkCallback(eng::Node* /*sender*/) {
    // The row for this target names this same scene, so a new page comes from a newly opened scene
    // and not from clear().
    pressButtonUnguarded(kTargetFreshPage);
}

void SceneGameStickerBooks::onBackKey() {
    ButtonHomeCallback(m_buttonHome);
}

// ----- touches -----

bool SceneGameStickerBooks::isOnPage(eng::Vec2 p) const {
    // Only the left and bottom margins are tested, and a point exactly on kPageMargin is already
    // off the page.
    return p.x > kPageMargin && p.y > kPageMargin;
}

bool SceneGameStickerBooks::onTouchBegan(const eng::Touch& touch) {
    const eng::Vec2 p = touch.location;
    if (m_freeze) {
        return false;
    }
    // Stamping on the first contact lets a tap without movement leave a dot. The drawing sound
    // waits for the first move, so a tap stays silent.
    if (m_brushStrip->isVisible() && isOnPage(p)) {
        creative::stampDot(*m_canvas, *m_brushDot, p, m_currentColour);
    }
    if (m_stickerStrip->isVisible()) {
        // The search runs from newest to oldest and stops at the first hit: where stickers 0 and 2
        // overlap, 2 is picked. The count is cast to int so that i can reach -1 and end the loop,
        // also when the list is empty. The whole bounding box counts, including transparent
        // corners.
        for (int i = int(m_stickers.size()) - 1; i >= 0; --i) {
            if (m_stickers[std::size_t(i)]->boundingBox().containsPoint(p)) {
                m_pickedSticker = i;
                break;
            }
        }
    }
    return true;
}

void SceneGameStickerBooks::onTouchMoved(const eng::Touch& touch) {
    const eng::Vec2 p = touch.location;
    // The check covers -1, when no sticker is held. The sticker's position becomes the touch point
    // itself, so one grabbed at its edge jumps to be centred under the finger.
    if (m_pickedSticker >= 0 && m_pickedSticker < int(m_stickers.size())) {
        m_stickers[std::size_t(m_pickedSticker)]->setPosition(p);
    }
    if (m_brushStrip->isVisible() && isOnPage(p)) {
        // The stored id lets one loop serve the whole touch; without this test each move would
        // start another one.
        if (m_drawSoundId == eng::kNoSound) {
            m_drawSoundId = KelvoAudio::playEffect("sfx/draw", true);
        }
        // Painting from the previous point to this one closes the gaps that a fast finger would
        // leave between single dots.
        creative::stampSegment(*m_canvas, *m_brushDot, p, touch.previousLocation, m_currentColour);
    }
}

void SceneGameStickerBooks::onTouchEnded(const eng::Touch& /*touch*/) {
    m_pickedSticker = -1;
    KelvoAudio::stop(m_drawSoundId);
    // Forgetting the id matters as much as stopping the loop: with an old id left here,
    // onTouchMoved would take the sound as running and the next stroke would be silent.
    m_drawSoundId = eng::kNoSound;
}

// A touch taken away (the host pausing with a finger down) ends what the lift ends: the drag and the drawing
// sound, which would otherwise loop on after the app comes back. The lift commits nothing of its own, so the two
// are the same; the sticker stays where the last move put it and the stroke keeps what it painted.
void SceneGameStickerBooks::onTouchCancelled(const eng::Touch& touch) {
    onTouchEnded(touch);
}

// ----- tools -----

void SceneGameStickerBooks::ButtonPilihanCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    // The index is read as the mode just chosen: 1 shows the stickers, anything else the brushes.
    // One strip is hidden whenever the other is shown, which keeps a touch from painting and
    // picking at once.
    if (m_buttonPilihan->selectedIndex() == 1) {
        m_stickerStrip->setVisible(true);
        m_brushStrip->setVisible(false);
    } else {
        // Coming back to the brushes drops the earlier choice and returns to the start colour. The
        // index is set before the reload so that the right brush is raised, and the offset after
        // it so that the strip ends at its start position. The sticker strip keeps its scroll
        // position.
        m_currentColour = paletteColour(creative::kStartPaletteIndex);
        m_brushIndex = creative::kStartPaletteIndex;
        m_brushStrip->reload();
        m_brushStrip->setOffset({kBrushStrip.startOffsetX, 0});
        m_stickerStrip->setVisible(false);
        m_brushStrip->setVisible(true);
    }
}

void SceneGameStickerBooks::ButtonBGCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect("sfx/buttonbg");
    // The index goes up first and wraps after: with backgrounds 1 to 5, 4 becomes 5, while 5
    // becomes 6 and then 1.
    ++m_backgroundIndex;
    if (m_backgroundIndex > m_backgroundLast) {
        m_backgroundIndex = m_backgroundFirst;
    }
    m_background->setTexture(numbered("gfx/SceneGameStickerBooks/BG%d.png", m_backgroundIndex));
}

void SceneGameStickerBooks::ButtonDeleteCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect("sfx/sobek");
    clear();
}

void SceneGameStickerBooks::clear() {
    // The sprites are taken off the layer while the list still names them; clearing the list first
    // would leave them on the page with nothing to find them by.
    for (eng::Sprite* sticker : m_stickers) {
        sticker->removeFromParent();
    }
    m_stickers.clear();
    // A finger still dragging would otherwise hold an index into the emptied list.
    m_pickedSticker = -1;
    m_canvas->clear({0, 0, 0, 0});
}

void SceneGameStickerBooks::PanelBrushArahKananCallback(eng::Node* /*sender*/) {
    scrollStrip(true);
}

void SceneGameStickerBooks::PanelBrushArahKiriCallback(eng::Node* /*sender*/) {
    scrollStrip(false);
}

void SceneGameStickerBooks::scrollStrip(bool right) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    // The arrows serve whichever strip is visible. When both are hidden the touch sound has
    // already played, but nothing scrolls.
    eng::TableView* strip = m_brushStrip->isVisible()     ? m_brushStrip
                            : m_stickerStrip->isVisible() ? m_stickerStrip
                                                          : nullptr;
    if (!strip) {
        return;
    }
    // The offset is read before the reload and set again at the end, so the result does not depend
    // on where the reload leaves the strip.
    const float x = strip->offset().x;
    strip->reload();
    float next = 0;
    // Offsets run from 0 at the left end down to negative values, so the right arrow subtracts.
    // Going left stops at 0: with a step of 100, an offset of -30 gives min(70, 0) = 0. A brush
    // offset below kBrushArrowLast snaps to the strip's end, while the stickers are simply held at
    // kStickerStripEnd.
    if (strip == m_brushStrip) {
        next = right ? x - kBrushArrowStep : std::min(x + kBrushArrowStep, 0.0f);
        if (next < kBrushArrowLast) {
            next = kBrushStripEnd;
        }
    } else {
        next = right ? std::max(x - kStickerArrowStep, kStickerStripEnd) : std::min(x + kStickerArrowStep, 0.0f);
    }
    strip->setOffset({next, 0});
}

// ----- saving -----

void SceneGameStickerBooks::ButtonCameraCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    // Disabling the camera with the other tools keeps a second save from starting over the first.
    // Home, Back and Ok are not in the list, so the child can still leave the page.
    for (eng::MenuItem* button : std::initializer_list<eng::MenuItem*>{m_buttonCamera, m_buttonPilihan, m_buttonBG,
                                                                       m_buttonDelete, m_arahKanan, m_arahKiri}) {
        button->setEnabled(false);
    }
    m_brushStrip->setTouchEnabled(false);
    m_stickerStrip->setTouchEnabled(false);
    // m_capture decides when each step runs, and the scene only supplies the steps. The callbacks
    // hold this, so they may be called only while the scene exists.
    m_capture.start({.panelHide = [this] { panelHide(); },
                     .capturing = [this] { capturing(); },
                     .panelBack = [this] { panelBack(); },
                     .closeAdsAfterSeconds = kNoticeAfterSeconds,
                     .closeAds = [this] { closeAds(); }});
}

std::vector<PictureCapture::PanelMove> SceneGameStickerBooks::panelMoves(bool back) const {
    // Each entry pairs a node with its way off the screen. Ok and the flash are absent because the
    // save flow holds them itself. A control added to the page needs an entry here, or it will
    // stay in the saved picture.
    std::vector<PictureCapture::PanelMove> moves = {
        {m_brushPanel, kDown},    {m_buttonPanel, kLeft},  {m_buttonBG, kLeft},     {m_buttonHome, kLeft},
        {m_buttonPilihan, kLeft}, {m_buttonDelete, kLeft}, {m_buttonCamera, kLeft}, {m_buttonBack, kRight},
        {m_arahKanan, kDown},     {m_arahKiri, kDown},
    };
    // Out: the strip that is shown; back: the strip of the mode the toggle shows.
    if (back ? m_buttonPilihan->selectedIndex() == 0 : m_brushStrip->isVisible()) {
        moves.push_back({m_brushStrip, kDown});
    }
    if (back ? m_buttonPilihan->selectedIndex() == 1 : m_stickerStrip->isVisible()) {
        moves.push_back({m_stickerStrip, kDown});
    }
    return moves;
}

void SceneGameStickerBooks::panelHide() {
    PictureCapture::movePanels(panelMoves(false), kPanelMoveSeconds, false);
}

void SceneGameStickerBooks::panelBack() {
    // The list holds the same outward directions as for hiding; the last argument tells movePanels
    // that this is the way back.
    PictureCapture::movePanels(panelMoves(true), kPanelMoveSeconds, true);
}

void SceneGameStickerBooks::capturing() {
    m_capture.capture();
}

void SceneGameStickerBooks::closeAds() {
    m_capture.showNotice();
}
