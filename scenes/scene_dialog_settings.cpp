// Sections: closing table, creation, opening, buttons.
#include "scenes/scene_dialog_settings.hpp"

#include "engine/actions.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_analytics.hpp"
#include "framework/kelvo_audio.hpp"
#include "scenes/dialog_settings_layout.hpp"

using namespace settings_dialog;

namespace {

// One row is enough: the link buttons set no closing target, so only Close and Back lead through
// this table.
const ClosingRow kClosing[] = {
    {.target = SceneDialogSettings::kTargetMenu, .next = "SceneMenu"},
};

// Sent with the name of each link, so a press on the first one is logged as "Button" with "Rate".
constexpr const char* kActionCategory = "Button";

} // namespace

std::span<const ClosingRow> SceneDialogSettings::closingTable() const {
    return kClosing;
}

// ----- creation -----

void SceneDialogSettings::createPictures() {
    // The pointer is not kept, because the backdrop takes no part in the opening and stays at full
    // size.
    addPicture("BackgroundBox.png", kBackground);
    m_box = addPicture("Box.png", kBox);
    m_infoPanel = addPicture("SceneDialogSettings/PanelText.png", kInfoPanel);
    m_title = addPicture("Title.png", kTitle);
    // playOpening sets this scale to 0 and grows it back to the same constant, so both places must
    // use kTitleScale.
    m_title->setScale(kTitleScale);
}

void SceneDialogSettings::createButtons() {
    using S = SceneDialogSettings;
    m_buttonClose = addButton({"ButtonClose1.png", "ButtonClose2.png", kCloseButton, &S::ButtonCloseCallback});
    m_buttonRate = addButton({"SceneDialogSettings/ButtonRate1.png", "SceneDialogSettings/ButtonRate2.png",
                              linkButton(0), &S::ButtonRateCallback});
    m_buttonMoreApps = addButton({"SceneDialogSettings/ButtonMoreApps1.png", "SceneDialogSettings/ButtonMoreApps2.png",
                                  linkButton(1), &S::ButtonMoreAppsCallback});
    m_buttonEmail = addButton({"SceneDialogSettings/ButtonEmail1.png", "SceneDialogSettings/ButtonEmail2.png",
                               linkButton(2), &S::ButtonEmailCallback});
    m_buttonFacebook = addButton({"SceneDialogSettings/ButtonFacebook1.png", "SceneDialogSettings/ButtonFacebook2.png",
                                  linkButton(3), &S::ButtonFacebookCallback});
    // Row 4 lies at y = 523 - 4 x 86 = 179, the lowest of the column.
    m_buttonTwitter = addButton({"SceneDialogSettings/ButtonTwitter1.png", "SceneDialogSettings/ButtonTwitter2.png",
                                 linkButton(4), &S::ButtonTwitterCallback});
}

// ----- opening -----

void SceneDialogSettings::playOpening() {
    m_freeze = true;
    // Each row carries its end scale because the title must stop at 0.5 while the others reach 1.
    // With a common end of 1 the title would come out twice its size.
    struct PopRow {
        eng::Node* node;
        double delaySeconds;
        float scale; // the element's own scale, reached at the end of the pop
    };
    const PopRow pops[] = {
        {m_box, kPopBox, 1},
        {m_buttonClose, kPopClose, 1},
        {m_buttonRate, kPopRate, 1},
        {m_title, kPopTitle, kTitleScale},
        {m_buttonMoreApps, kPopMoreApps, 1},
        {m_buttonEmail, kPopEmail, 1},
        {m_infoPanel, kPopInfoPanel, 1},
        {m_buttonFacebook, kPopFacebook, 1},
        {m_buttonTwitter, kPopTwitter, 1},
    };
    for (const PopRow& row : pops) {
        row.node->setScale(0);
        // Back-out easing runs a little past the end scale and then settles on it.
        eng::Act grow = eng::backOut(eng::scaleTo(kPopSeconds, row.scale));
        // Only the box has no delay and starts growing at once. The mail button waits 0.45 s and
        // is done at 0.95 s. Just one branch is evaluated, so grow is moved from once.
        row.node->runAction(row.delaySeconds > 0 ? eng::seq(eng::wait(row.delaySeconds), std::move(grow))
                                                 : std::move(grow));
    }
    // Cleared at once, not when the pops end: the panel can be used while it still grows.
    afterOpening();
}

// ----- buttons -----

void SceneDialogSettings::pressLink(const char* action, void (*hostOperation)()) {
    // Tested before the logging, so that a press ignored while frozen is not counted either.
    if (m_freeze) {
        return;
    }
    KelvoAnalytics::logAction(kActionCategory, action);
    KelvoAudio::playEffect(kTouchSound);
    // Called without a null check, so each caller must pass a real function. Neither m_freeze nor
    // the closing target is touched here, which is why the panel stays usable afterwards.
    hostOperation();
}

// The link callbacks differ only in the pair they pass: the name that goes to analytics and the
// host function that is run. Keep the two matched when adding a link.
void SceneDialogSettings::ButtonRateCallback(eng::Node* /*sender*/) {
    pressLink("Rate", &GlobalVar::jniShowRate);
}

void SceneDialogSettings::ButtonMoreAppsCallback(eng::Node* /*sender*/) {
    pressLink("MoreApps", &GlobalVar::jniShowMore);
}

void SceneDialogSettings::ButtonEmailCallback(eng::Node* /*sender*/) {
    pressLink("Email", &GlobalVar::jniShowMail);
}

void SceneDialogSettings::ButtonFacebookCallback(eng::Node* /*sender*/) {
    pressLink("Facebook", &GlobalVar::jniShowFB);
}

void SceneDialogSettings::ButtonTwitterCallback(eng::Node* /*sender*/) {
    pressLink("Twitter", &GlobalVar::jniShowTwitter);
}

// Close logs no action here and goes through pressButton, since it leaves the scene.
void SceneDialogSettings::ButtonCloseCallback(eng::Node* /*sender*/) {
    pressButton(kTargetMenu);
}

void SceneDialogSettings::onBackKey() {
    ButtonCloseCallback(m_buttonClose);
}
