/*
 * Puts up a panel with a message and three ways to answer. The creation methods make the pictures
 * and buttons and keep plain pointers to them, which playOpening needs to shrink and pop them in,
 * so creation must come first. Only the close button goes through pressButton and the closing
 * table. The other two check m_freeze themselves, play the click and call the host through
 * GlobalVar, setting no closing target.
 */
#include "scenes/scene_dialog_exit.hpp"

#include "framework/choreography.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"

namespace {
const ClosingRow kClosing[] = {
    {.target = SceneDialogExit::kMenu, .next = "SceneMenu"},
};
} // namespace

std::span<const ClosingRow> SceneDialogExit::closingTable() const {
    return kClosing;
}

void SceneDialogExit::createPictures() {
    m_backdrop = addPicture("BackgroundBox.png", {512, 384});
    m_panel = addPicture("Box.png", {512, 384});
    m_message = addPicture("SceneDialogExit/Text.png", {512, 326});
    m_title = addPicture("Title.png", {513, 548});
}

void SceneDialogExit::createButtons() {
    m_buttonClose =
        addButton({"ButtonClose1.png", "ButtonClose2.png", {891, 633}, &SceneDialogExit::ButtonCloseCallback});
    m_buttonLater = addButton({"SceneDialogExit/ButtonLater1.png",
                               "SceneDialogExit/ButtonLater2.png",
                               {376, 206},
                               &SceneDialogExit::ButtonLaterCallback});
    m_buttonReview = addButton({"SceneDialogExit/ButtonReview1.png",
                                "SceneDialogExit/ButtonReview2.png",
                                {650, 206},
                                &SceneDialogExit::ButtonReviewCallback});
}

void SceneDialogExit::playOpening() {
    m_freeze = true;
    struct PopRow {
        eng::Node* node;
        double wait;
        double seconds;
    };
    // The backdrop has no row, so it stands at full size from the start. The review button is the
    // last to settle, at 0.6 + 0.25 = 0.85 s.
    const PopRow pops[] = {
        {m_panel, 0, 0.5},       {m_buttonClose, 0.25, 0.25}, {m_title, 0.36, 0.25},
        {m_message, 0.47, 0.25}, {m_buttonLater, 0.5, 0.25},  {m_buttonReview, 0.6, 0.25},
    };
    for (const PopRow& row : pops) {
        // Zero first, so that an element with a wait is not seen at full size before its turn.
        row.node->setScale(0);
        row.node->runAction(popIn(row.wait, row.seconds));
    }
    afterOpening();
}

void SceneDialogExit::ButtonCloseCallback(eng::Node* /*sender*/) {
    pressButton(kMenu);
}

void SceneDialogExit::ButtonLaterCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    GlobalVar::jniExitApp();
}

void SceneDialogExit::ButtonReviewCallback(eng::Node* /*sender*/) {
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    GlobalVar::jniShowRate();
}

// Back takes the same path as a press on the close button, so both end with the same target.
void SceneDialogExit::onBackKey() {
    ButtonCloseCallback(m_buttonClose);
}
