// Sections: closing table, creation, opening and closing, touches and buttons.
#include "games/creative/pilih_gambar/scene_game_coloring_book_pilih_gambar.hpp"

#include "engine/actions.hpp"
#include "framework/choreography.hpp"
#include "framework/custom_var.hpp"
#include "framework/kelvo_audio.hpp"

#include <string>

using namespace creative::pilih;

namespace {

// Both ways out of the chooser fade for the same 0.2 s. The targets match those set in this file:
// choose() sets kTargetColoringBook, the close button and the Back key pass kTargetDialogGame.
const ClosingRow kClosing[] = {
    {.target = SceneGameColoringBookPilihGambar::kTargetDialogGame,
     .next = "SceneDialogGame",
     .fadeSeconds = kFadeSeconds},
    {.target = SceneGameColoringBookPilihGambar::kTargetColoringBook,
     .next = "SceneGameColoringBook",
     .fadeSeconds = kFadeSeconds},
};

// Takes the zero-based thumbnail index, while the picture files count from 1: index 0 gives
// Gambar1.png, index 5 gives Gambar6.png.
std::string thumbnailPath(int index) {
    return "gfx/SceneGameColoringBookPilihGambar/Gambar" + std::to_string(index + 1) + ".png";
}

} // namespace

std::span<const ClosingRow> SceneGameColoringBookPilihGambar::closingTable() const {
    return kClosing;
}

// ----- creation -----

void SceneGameColoringBookPilihGambar::createPictures() {
    addPicture("BackgroundBox.png", kCentre);
    m_box = addPicture("Box.png", kCentre);
    m_title = addPicture("SceneGameColoringBookPilihGambar/TitleSelectImage.png", kTitle);
    for (int i = 0; i < kThumbnailCount; ++i) {
        // The array slot, the row in kThumbnails and the index given to choose() are the same
        // number, so a hit on slot i picks picture i + 1.
        m_thumbnails[std::size_t(i)] = addPictureFromFile(thumbnailPath(i), kThumbnails[std::size_t(i)].pos);
    }
}

void SceneGameColoringBookPilihGambar::createButtons() {
    m_close = addButton(
        {"ButtonClose1.png", "ButtonClose2.png", kCloseButton, &SceneGameColoringBookPilihGambar::ButtonCloseCallback});
}

// Indexes outside 0..5 give null.
eng::Sprite* SceneGameColoringBookPilihGambar::thumbnail(int index) const {
    return index >= 0 && index < kThumbnailCount ? m_thumbnails[std::size_t(index)] : nullptr;
}

// ----- opening and closing -----

void SceneGameColoringBookPilihGambar::playOpening() {
    KelvoAudio::playMainTheme();
    KelvoAudio::playEffect("sfx/title_pilih_gambar");
    m_freeze = true;

    const auto pop = [](eng::Node* node, double waitSeconds, double seconds) {
        node->setScale(0);
        node->runAction(popIn(waitSeconds, seconds));
    };
    pop(m_box, 0, kBoxPopSeconds);
    pop(m_title, 0, kTitlePopSeconds);
    pop(m_close, kClosePopWait, kPopSeconds);
    for (int i = 0; i < kThumbnailCount; ++i) {
        pop(m_thumbnails[std::size_t(i)], kThumbnails[std::size_t(i)].popWait, kPopSeconds);
    }
    // This wait runs beside the pop-ins, not after them. It ends at 0.6 s, while thumbnail 4 waits
    // 0.6 s and then grows for 0.5 s, until 1.1 s.
    runAction(eng::seq(eng::wait(kOpeningSeconds), eng::call([this] { afterOpening(); })));
}

// Unlike the common closing, no sound is stopped: the click of the pick plays on into the next screen.
void SceneGameColoringBookPilihGambar::afterClosing() {
    stopAllActions();
    replaceByClosingTarget();
}

// ----- touches and buttons -----

bool SceneGameColoringBookPilihGambar::onTouchBegan(const eng::Touch& touch) {
    if (m_freeze) {
        return false;
    }
    for (int i = 0; i < kThumbnailCount; ++i) {
        // The box follows the thumbnail's current scale.
        if (m_thumbnails[std::size_t(i)]->boundingBox().containsPoint(touch.location)) {
            choose(i);
            return true;
        }
    }
    // A touch that misses all thumbnails is still claimed, but changes nothing.
    return true;
}

// Freezing first makes onTouchBegan refuse further touches during the press, so a second tap
// cannot change the pick. The closing starts only after the press has played, 0.1 s down and 0.1 s
// back.
void SceneGameColoringBookPilihGambar::choose(int index) {
    m_freeze = true;
    m_closingTarget = kTargetColoringBook;
    // Stored counting from 1, as the colouring page reads it: thumbnail 2 gives 3.
    CustomVar::indeksGambar = index + 1;
    m_thumbnails[std::size_t(index)]->runAction(eng::seq(eng::scaleTo(kPressHalfSeconds, kPressScale),
                                                         eng::scaleTo(kPressHalfSeconds, 1.0f),
                                                         eng::call([this] { playClosing(); })));
    KelvoAudio::playEffect(kTouchSound);
}

void SceneGameColoringBookPilihGambar::ButtonCloseCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kTargetDialogGame);
}

// Takes the same path as the close button, so both leave for the same target.
void SceneGameColoringBookPilihGambar::onBackKey() {
    ButtonCloseCallback(m_close);
}
