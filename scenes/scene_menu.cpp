// SceneMenu: layout tables, the opening, the title show, the buttons and the closing.
#include "scenes/scene_menu.hpp"

#include "engine/actions.hpp"
#include "engine/particles.hpp"
#include "framework/choreography.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"
#include "framework/kelvo_res.hpp"

#include <string>

using eng::Vec2;

namespace {
const ClosingRow kClosing[] = {
    {.target = SceneMenu::kExitDialog, .next = "SceneDialogExit"},
    {.target = SceneMenu::kMoreApps, .next = "SceneMore"},
    {.target = SceneMenu::kForParents, .next = "SceneForParents"},
    {.target = SceneMenu::kGameChooser, .next = "SceneDialogGame"},
    {.target = SceneMenu::kSong, .next = "Lagu2Velora"},
};

// The button is created at the middle position, but playOpening moves it to the start, beyond the
// right edge at 1024, and slides it to the end: 200 units left and 120 down.
constexpr Vec2 kMoreAppsStart{1150, 192}, kMoreAppsAtCreation{950, 192}, kMoreAppsEnd{950, 72};
// The music switch comes in from the left in the same way, from x = -125 to 75.
constexpr Vec2 kMusicStart{-125, 192}, kMusicAtCreation{75, 192}, kMusicEnd{75, 72};

// The fireworks over the title, as offsets from the title's position when they start.
struct FireworkRow {
    const char* texture;
    Vec2 offset;
};
constexpr FireworkRow kFireworks[3] = {
    {"gfx/SceneSplash/Partikel1.png", {0, 150}},
    {"gfx/SceneSplash/Partikel2.png", {-150, 150}},
    {"gfx/SceneSplash/Partikel3.png", {150, 150}},
};

// Seconds each spoken subtitle lasts, by its number 1..3.
constexpr double kSubtitleSeconds[4] = {0, 1.57, 3.5, 3.4};
} // namespace

std::span<const ClosingRow> SceneMenu::closingTable() const {
    return kClosing;
}

// Stage 1 makes the next title show the long one, which also starts the idle loops. titleReady is
// cleared again as soon as playOpening starts that show.
void SceneMenu::resetState() {
    titleReady = true;
    titleStage = 1;
}

void SceneMenu::createPictures() {
    m_background = addPicture("SceneMenu/BackgroundMenu.png", {512, 384});
    m_moon = addPicture("SceneMenu/Bulan.png", {100, 575});
    m_balloon = addPicture("SceneMenu/BalonUdara.png", {121, 299});
    m_rocket = addPicture("SceneMenu/Roket.png", {922, 384});
    m_foreground = addPicture("SceneMenu/ForegroundMenu.png", {512, 183});
    m_title = addPicture("Title.png", {555, 673});
    m_logo = addPicture("LogoKelvo.png", {959, 704});
}

void SceneMenu::createButtons() {
    m_buttonForParents = addButton({"SceneMenu/ButtonForParents1.png",
                                    "SceneMenu/ButtonForParents2.png",
                                    {127, 698},
                                    &SceneMenu::ButtonForParentsCallback});
    m_buttonMoreApps = addButton({"SceneMenu/ButtonMoreApps1.png", "SceneMenu/ButtonMoreApps2.png", kMoreAppsAtCreation,
                                  &SceneMenu::ButtonMoreAppsCallback});
    // As a child of the button the badge slides in with it, and its position is counted in the
    // button's own coordinates.
    auto badge = KelvoRes::createSprite("SceneMenu/AdColor.png");
    badge->setPosition(75, 23);
    m_buttonMoreApps->addChild(std::move(badge), 2);

    // State 0 = music on, state 1 = music off; each state shows one picture, pressed or not.
    auto state = [](const char* image) {
        return eng::Button::create(KelvoRes::createSprite(image), KelvoRes::createSprite(image));
    };
    // The order of the two states matters: ButtonMusicCallback takes index 0 to mean that music is
    // wanted.
    auto music = eng::Toggle::create({state("SceneMenu/ButtonMusic1.png"), state("SceneMenu/ButtonMusic2.png")},
                                     bind(&SceneMenu::ButtonMusicCallback));
    // The picture must start out matching the setting. If music were off but index 0 shown, the
    // first tap would move to index 1 and switch music off again.
    music->setSelectedIndex(KelvoAudio::isMusicEnabled() ? 0 : 1);
    music->setPosition(kMusicAtCreation);
    // The menu takes ownership, and m_buttonMusic is only a pointer for later use.
    m_buttonMusic = eng::addTo(*m_menu, std::move(music));

    m_buttonSong = addButton(
        {"SceneMenu/ButtonSong1.png", "SceneMenu/ButtonSong2.png", {355, 259}, &SceneMenu::ButtonSongCallback});
    m_buttonGame = addButton(
        {"SceneMenu/ButtonGame1.png", "SceneMenu/ButtonGame2.png", {670, 259}, &SceneMenu::ButtonGameCallback});
}

void SceneMenu::playOpening() {
    m_freeze = true;

    // The start is set before the action, because moveTo runs from wherever the button stands.
    m_buttonMoreApps->setPosition(kMoreAppsStart);
    m_buttonMoreApps->runAction(eng::backOut(eng::moveTo(0.5, kMoreAppsEnd)));
    m_buttonMusic->setPosition(kMusicStart);
    // Waits 0.25 s and so arrives at 0.75 s, a quarter of a second after the other button.
    m_buttonMusic->runAction(eng::seq(eng::wait(0.25), eng::backOut(eng::moveTo(0.5, kMusicEnd))));

    struct PopRow {
        eng::Node* node;
        double wait;
        double seconds;
    };
    const PopRow pops[] = {
        {m_buttonForParents, 0, 0.4},
        {m_title, 0.2, 0.4},
        {m_buttonSong, 0.4, 0.4},
        {m_buttonGame, 0.4, 0.4},
    };
    for (const PopRow& row : pops) {
        row.node->setScale(0);
        row.node->runAction(popIn(row.wait, row.seconds));
    }

    playAnimTitle();
    afterOpening();
}

void SceneMenu::playAnimTitle() {
    // Stays false until playFinishTitle, so touches cannot start a second show over a running one.
    // With subtitle 2 that takes 2.7 + 3.5 = 6.2 s.
    titleReady = false;
    // The stage is only read here; Partikel raises it when the first swoop ends. No other show can
    // begin in between, because titleReady is false.
    if (titleStage == 1) {
        // Runs beside the opening's own scale-up of the title; both end at scale 1.
        m_title->runAction(
            eng::seq(eng::together(eng::sineInOut(eng::bezierBy(1.3, {0, -100}, {-170, -50}, {170, -50})),
                                   eng::sineInOut(eng::scaleTo(1.3, 1.0f))),
                     eng::call([this] { Partikel(); })));
    } else {
        // The repeat show changes only the scale, so it can run beside the idle loop, which
        // changes only the position. It takes 1.0 + 0.75 = 1.75 s and is over before the subtitle
        // at 2.7 s.
        m_title->runAction(eng::seq(eng::scaleTo(1.0, 1.2f), eng::call([this] { Partikel(); }),
                                    eng::bounceOut(eng::scaleTo(0.75, 1.0f))));
    }
    KelvoAudio::playEffect("sfx/title");
    runAction(eng::seq(eng::wait(kSubtitleDelay), eng::call([this] { sTitleSub(); })));
}

void SceneMenu::Partikel() {
    if (titleStage == 1) {
        // Raised at once so that the endless loops are started a single time; a second set would
        // add its movements to the first. The title's three moves sum to (0, 0), so it comes back
        // to its place every 3 s and does not drift.
        titleStage = 2;
        // Idle loops for as long as the menu lives: a small triangle for the title, a hop now and then for the
        // two big buttons (one every 5 s, a second apart).
        m_title->runAction(eng::forever(
            eng::seq(eng::moveBy(1.0, {10, 10}), eng::moveBy(1.0, {-20, 0}), eng::moveBy(1.0, {10, -10}))));
        m_buttonSong->runAction(eng::forever(eng::seq(eng::wait(1.0), hop(1.0, 20), eng::wait(3.0))));
        // Waits of 2 + 2 against 1 + 3 for the song give both loops the same length. Change one
        // total alone and the hops drift out of step.
        m_buttonGame->runAction(eng::forever(eng::seq(eng::wait(2.0), hop(1.0, 20), eng::wait(2.0))));
    }
    for (const FireworkRow& row : kFireworks) {
        eng::ParticleSettings fireworks = eng::fireworksPreset();
        fireworks.duration = 3;
        fireworks.angle = 90;
        // A spread of 360 around the base angle sends the sparks in every direction.
        fireworks.angleVar = 360;
        fireworks.speed = 100;
        fireworks.speedVar = 20;
        fireworks.radialAccel = -120;
        fireworks.radialAccelVar = 0;
        fireworks.texturePath = row.texture;
        fireworks.blend = eng::BlendMode::Additive;
        // Each show adds three systems to the scene; without this they would pile up with every
        // touch on the title.
        fireworks.autoRemoveOnFinish = true;
        auto system = eng::ParticleSystem::create(fireworks);
        system->setScale(1.5f);
        // The title's position is read now, since it has moved from where it was created. The
        // fireworks belong to the scene, so they do not follow the title afterwards.
        system->setPosition(m_title->position() + row.offset);
        addChild(std::move(system));
    }
    // Above the fireworks.
    m_title->setLocalZOrder(1);
}

void SceneMenu::sTitleSub() {
    // The number picks both the sound and its length: 2 plays "sfx/title_sub2" and waits 3.5 s. A
    // larger upper bound needs another entry in kSubtitleSeconds, or the read goes past its end.
    const int k = GlobalVar::getRandom(1, 3);
    KelvoAudio::playEffect("sfx/title_sub" + std::to_string(k));
    KelvoAudio::playMainTheme();
    runAction(eng::seq(eng::wait(kSubtitleSeconds[k]), eng::call([this] { playFinishTitle(); })));
}

void SceneMenu::playFinishTitle() {
    titleReady = true;
}

bool SceneMenu::onTouchBegan(const eng::Touch& touch) {
    if (m_freeze) {
        return false;
    }
    // The box is asked for at the time of the touch, so the test follows the title through its
    // idle movement.
    if (titleReady && m_title->boundingBox().containsPoint(touch.location)) {
        playAnimTitle();
    }
    // The touch is claimed even when it missed the title or came during a show.
    return true;
}

void SceneMenu::ButtonForParentsCallback(eng::Node* /*sender*/) {
    pressButton(kForParents);
}
void SceneMenu::ButtonMoreAppsCallback(eng::Node* /*sender*/) {
    pressButton(kMoreApps);
}
void SceneMenu::ButtonGameCallback(eng::Node* /*sender*/) {
    pressButton(kGameChooser);
}
// The song stays reachable while another closing is under way.
void SceneMenu::ButtonSongCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kSong);
}
// Uses the same unguarded form as the song button, so Back is not held up by a closing already
// under way.
void SceneMenu::onBackKey() {
    pressButtonUnguarded(kExitDialog);
}

void SceneMenu::ButtonMusicCallback(eng::Node* /*sender*/) {
    // The switch has already changed its picture when this runs; while frozen only the picture changes.
    if (m_freeze) {
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    // This is the index after the tap, so 0 means that music has just been switched on.
    if (m_buttonMusic->selectedIndex() == 0) {
        KelvoAudio::setMusicEnabled(true);
        // Started only when nothing plays, so that music already running is not begun again from
        // the top.
        if (!KelvoAudio::isBackgroundMusicPlaying()) {
            KelvoAudio::playBackgroundMusic("sfx/theme", true);
        }
    } else {
        KelvoAudio::setMusicEnabled(false);
        if (KelvoAudio::isBackgroundMusicPlaying()) {
            KelvoAudio::stopBackgroundMusic();
        }
    }
}

// The theme continues, or starts, in the next screen.
void SceneMenu::closingAudio() {
    KelvoAudio::playMainTheme();
}
