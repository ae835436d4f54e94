#include "framework/scene_base.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "framework/kelvo_analytics.hpp"
#include "framework/kelvo_audio.hpp"
#include "framework/kelvo_res.hpp"
#include "framework/screen_registry.hpp"

eng::ScenePtr SceneBase::wrapInScene(const std::shared_ptr<SceneBase>& layer, const char* sceneName,
                                     const char* screenName) {
    if (!layer) {
        ENG_LOG(Error, "SCENE", "%s: no layer to build", sceneName);
        return nullptr;
    }
    // Must precede init, which reports this name to analytics.
    layer->m_screenName = screenName;
    if (!layer->init()) {
        ENG_LOG(Error, "SCENE", "%s: creation failed", sceneName);
        return nullptr;
    }
    auto scene = eng::Scene::create(sceneName);
    scene->addChild(layer, 0, kSceneLayerTag);
    return scene;
}

bool SceneBase::init() {
    KelvoAnalytics::logScreen(m_screenName);

    m_freeze = false;
    m_closingTarget = 0;
    resetState();

    // The menu exists before the pictures so that a screen may build everything in one place, but it joins the
    // layer only after its buttons, above every picture.
    auto menu = eng::Menu::create();
    menu->setPosition(0, 0);
    m_menu = menu.get();

    createPictures();
    createButtons();
    addChild(std::move(menu), menuZOrder());
    createOverlays();

    eng::TouchListener touch;
    touch.began = [this](const eng::Touch& t) { return onTouchBegan(t); };
    touch.moved = [this](const eng::Touch& t) { onTouchMoved(t); };
    touch.ended = [this](const eng::Touch& t) { onTouchEnded(t); };
    touch.cancelled = [this](const eng::Touch& t) { onTouchCancelled(t); };
    touch.swallow = true;
    addTouchListener(std::move(touch));

    eng::KeyListener keys;
    keys.pressed = [this](eng::KeyCode key) { onKeyPressed(key); };
    addKeyListener(std::move(keys));

    playOpening();
    // The screens this one can lead to: their files are fetched (where they arrive while the app runs) and their
    // pictures decoded while this one runs. Pictures still on their way are decoded when their screen is built.
    for (const ClosingRow& row : closingTable()) {
        KelvoRes::fetchScreenFiles(row.next);
    }
    for (const ClosingRow& row : closingTable()) {
        if (KelvoRes::screenFilesReady(row.next)) {
            KelvoRes::preloadScreenPictures(row.next);
        }
    }
    return true;
}

void SceneBase::playOpening() {
    // In the default opening the flag is set and cleared within this one call; it stays set for
    // longer only if an override delays afterOpening.
    m_freeze = true;
    afterOpening();
}

void SceneBase::afterOpening() {
    m_freeze = false;
}

void SceneBase::playClosing() {
    m_freeze = true;
    afterClosing();
}

void SceneBase::afterClosing() {
    // This also ends a volume fade timed by this layer. An override of playClosing that runs
    // actions here must call afterClosing once they are done, or they are cut off.
    stopAllActions();
    KelvoAudio::stopAllEffects();
    closingAudio();
    replaceByClosingTarget();
}

bool SceneBase::replaceByClosingTarget() {
    if (m_replaced) {
        // This screen has already handed over; a second closing (two presses in one frame, a Back storm) must not
        // build a second next screen.
        return false;
    }
    for (const ClosingRow& row : closingTable()) {
        if (row.target != m_closingTarget) {
            continue;
        }
        const ScreenFactory factory = findScreen(row.next);
        if (!factory) {
            ENG_LOG(Warning, "SCENE", "%s: closing target %d leads to %s, which is %s; staying here",
                    m_screenName.c_str(), m_closingTarget, row.next,
                    isScreenNotBuilt(row.next) ? "not part of this build" : "not a known screen");
            return false;
        }
        if (!KelvoRes::screenFilesReady(row.next)) {
            // The next screen's files have not all arrived: this screen stays, drawn and frozen, and hands over
            // on the first frame after they have.
            if (!m_waitingForFiles) {
                ENG_LOG(Info, "SCENE", "%s: waiting for the files of %s", m_screenName.c_str(), row.next);
                m_waitingForFiles = true;
            }
            m_freeze = true;
            scheduleOnce([this] { replaceByClosingTarget(); }, 0, "SceneBase.waitForFiles");
            return true;
        }
        m_waitingForFiles = false;
        eng::ScenePtr next = factory();
        if (!next) {
            ENG_LOG(Warning, "SCENE", "%s: %s could not be built; staying here", m_screenName.c_str(), row.next);
            return false;
        }
        auto& director = eng::engine().director();
        if (row.fadeSeconds > 0) {
            director.replaceSceneWithFade(std::move(next), row.fadeSeconds, eng::kBlack3B);
        } else {
            director.replaceScene(std::move(next));
        }
        m_replaced = true;
        return true;
    }
    ENG_LOG(Warning, "SCENE", "%s: no screen for closing target %d; staying here", m_screenName.c_str(),
            m_closingTarget);
    return false;
}

bool SceneBase::onTouchBegan(const eng::Touch& /*touch*/) {
    // While frozen the touch is not claimed, so this listener gets no moved or ended calls for it
    // either.
    return !m_freeze;
}

void SceneBase::onKeyPressed(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) {
        onBackKey();
    }
}

void SceneBase::pressButton(int target) {
    if (m_freeze) {
        return;
    }
    pressButtonUnguarded(target);
}

void SceneBase::pressButtonUnguarded(int target) {
    if (m_replaced) {
        return;
    }
    // The target has to be stored first: the default playClosing runs straight through to the
    // table lookup before it returns.
    m_closingTarget = target;
    playClosing();
    // Played after the closing because afterClosing stops all effects and would silence a click
    // started earlier.
    KelvoAudio::playEffect(kTouchSound);
}

eng::Sprite* SceneBase::addPicture(const std::string& name, eng::Vec2 pos, int z) {
    auto sprite = KelvoRes::createSprite(name);
    sprite->setPosition(pos);
    return eng::addTo(*this, std::move(sprite), z);
}

eng::Sprite* SceneBase::addPictureFromFile(const std::string& path, eng::Vec2 pos, int z) {
    auto sprite = eng::Sprite::create(path);
    if (!sprite) {
        // Keeps the calls below from dereferencing null; the picture is then simply blank.
        sprite = eng::Sprite::createEmpty();
    }
    sprite->setPosition(pos);
    return eng::addTo(*this, std::move(sprite), z);
}

eng::Button* SceneBase::addTwoImageButton(const std::string& normal, const std::string& pressed, eng::Vec2 pos,
                                          eng::MenuCallback callback) {
    // m_menu is null until init creates it, just before createPictures.
    ENG_ASSERT(m_menu && "buttons are made while the screen is being created");
    auto button = eng::Button::create(KelvoRes::createSprite(normal), KelvoRes::createSprite(pressed), nullptr,
                                      std::move(callback));
    button->setPosition(pos);
    return eng::addTo(*m_menu, std::move(button));
}
