#include "app/tavit_application.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "framework/design_size.hpp"
#include "framework/kelvo_audio.hpp"
#include "framework/kelvo_res.hpp"
#include "scenes/scene_splash.hpp"

TavitApplication::~TavitApplication() {
    // The application may outlive the engine at the very end of the program.
    if (eng::Engine::exists()) {
        eng::engine().sound().end();
    }
}

eng::SurfaceAttributes TavitApplication::surfaceAttributes() {
    return {.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8};
}

void TavitApplication::applyDesignResolution() {
    auto& director = eng::engine().director();
    director.setDesignResolution(kDesignSize, eng::ResolutionPolicy::FixedHeight);
    // With the full height shown, a screen wider than 4:3 would show more than the design area; show-all instead
    // shows exactly the design area with bars at the sides. Exactly 1024 keeps fixed height (the two coincide).
    if (director.winSize().width > kDesignSize.width) {
        director.setDesignResolution(kDesignSize, eng::ResolutionPolicy::ShowAll);
    }
}

bool TavitApplication::didFinishLaunching() {
    // The platform has made the drawing surface by the time launching finishes; there is no view to create here.
    auto& director = eng::engine().director();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);
    applyDesignResolution();

    // The first screen's pictures are decoded by the loading-ahead workers beside the engine thread, which takes
    // its share as it builds the screen: the first frame comes sooner than with one decoder.
    KelvoRes::preloadScreenPictures(SceneSplash::kSceneName);
    eng::ScenePtr first = SceneSplash::createScene();
    if (!first) {
        ENG_LOG(Error, "main", "the splash screen could not be built; starting with an empty screen");
        first = eng::Scene::create("SceneSplash");
    }
    director.runWithScene(std::move(first));
    return true;
}

void TavitApplication::didEnterBackground() {
    eng::engine().director().stopAnimation();
    KelvoAudio::pauseAllEffects();
    KelvoAudio::pauseBackgroundMusic();
}

void TavitApplication::willEnterForeground() {
    eng::engine().director().startAnimation();
    KelvoAudio::resumeAllEffects();
    KelvoAudio::resumeBackgroundMusic();
}
