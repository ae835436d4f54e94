// The first two screens: the splash timeline and the loading bar, driven from the app's own start.
#include "scenes/scene_loading.hpp"
#include "scenes/scene_splash.hpp"
#include "tests/scenes/app_fixture.hpp"

using apptest::AppHarness;
using apptest::kFrame;

namespace {

constexpr double kSplashEnd = SceneSplash::kLogoSeconds + SceneSplash::kBrandSeconds; // 9.2 s

// How the child interferes while the splash runs.
enum class Meddle { None, Touches, BackKeys };

struct SplashCase {
    const char* label;
    Meddle meddle;
    bool effectsOn;
};

class SplashTimeline : public ::testing::TestWithParam<SplashCase> {};

TEST_P(SplashTimeline, LoadingFollowsNinePointTwoSecondsAfterStartWhateverTheChildDoes) {
    AppHarness app;
    KelvoAudio::setEffectEnabled(GetParam().effectsOn);
    ASSERT_TRUE(app.launch());
    EXPECT_EQ(app.h().sceneName(), "SceneSplash");

    while (app.h().time() < kSplashEnd - 0.5) {
        switch (GetParam().meddle) {
        case Meddle::Touches:
            app.h().tap({512, 384});
            break;
        case Meddle::BackKeys:
            app.h().back();
            break;
        case Meddle::None:
            app.h().step();
            break;
        }
    }
    app.h().advance(1.0);
    const double loading = app.firstTime("scene", "SceneLoading");
    EXPECT_NEAR(loading, kSplashEnd, kFrame) << GetParam().label;

    const auto effects = app.effects();
    if (GetParam().effectsOn) {
        EXPECT_NEAR(app.firstTime("sound", "sfx/kelvo.ogg", "effect"), 0.0, kFrame);
        EXPECT_NEAR(app.firstTime("sound", "sfx/SplashTavit.ogg", "effect"), SceneSplash::kLogoSeconds, kFrame);
    } else {
        EXPECT_TRUE(effects.empty()) << "silent splash played " << effects.front();
    }
    // The splash ends by stopping the music (there is none) and every effect.
    bool stoppedMusic = false;
    for (const auto& e : app.events("sound")) {
        stoppedMusic |= e.op == "music-stop" && std::abs(e.t - kSplashEnd) <= kFrame;
    }
    EXPECT_TRUE(stoppedMusic);
}

INSTANTIATE_TEST_SUITE_P(Splash, SplashTimeline,
                         ::testing::Values(SplashCase{"left alone", Meddle::None, true},
                                           SplashCase{"touched all the time", Meddle::Touches, true},
                                           SplashCase{"Back all the time", Meddle::BackKeys, true},
                                           SplashCase{"effects off", Meddle::None, false}));

TEST(Splash, LogoCoversTheBrandSceneForFourSecondsThenTheLettersAreInPlace) {
    AppHarness app;
    ASSERT_TRUE(app.launch());
    app.h().step();
    eng::Node* logo = app.h().findByImage("gfx/SceneSplash/SplashKelvo.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->isVisibleInTree());
    app.h().advance(SceneSplash::kLogoSeconds - 0.1);
    EXPECT_TRUE(logo->isVisibleInTree());
    app.h().advance(0.2);
    EXPECT_FALSE(logo->isVisibleInTree());

    // By 4.3 s into the brand scene every letter has risen and dropped back, fully shown.
    app.h().advance(4.6);
    const char* letters[] = {"HurufT1", "HurufA", "HurufV", "HurufI", "HurufT2"};
    const eng::Vec2 places[] = {{292, 449}, {411, 435}, {506, 459}, {609, 437}, {730, 457}};
    for (int i = 0; i < 5; ++i) {
        eng::Node* letter = app.h().findByImage(std::string("gfx/SceneSplash/") + letters[i] + ".png");
        ASSERT_NE(letter, nullptr) << letters[i];
        EXPECT_NEAR(letter->position().x, places[i].x, 0.01) << letters[i];
        EXPECT_NEAR(letter->position().y, places[i].y, 0.01) << letters[i];
        EXPECT_EQ(letter->opacity(), 255) << letters[i];
    }
    // Sparkles burst over the letters at 3.6 s into the brand scene.
    auto bursts =
        eng::findNodes(*app.h().scene(), [](const eng::Node& n) { return std::string(n.kind()) == "Particles"; });
    EXPECT_EQ(bursts.size(), 3u);
}

TEST(Loading, MenuReplacesItOnePointOneFiveSecondsAfterItIsCreatedAndBackIsIgnored) {
    AppHarness app;
    app.h().run(SceneLoading::createScene());
    const double created = app.h().time();
    // Back and touches all through the bar change nothing.
    while (app.h().time() < 1.1) {
        app.h().back();
        app.h().tap({512, 219});
    }
    app.h().advance(0.2);
    EXPECT_EQ(app.h().sceneName(), "SceneMenu");
    EXPECT_EQ(app.count("scene", "SceneDialogExit"), 0);
    EXPECT_NEAR(app.firstTime("scene", "SceneMenu") - created, SceneLoading::kFillSeconds + SceneLoading::kHoldSeconds,
                kFrame);
}

TEST(Loading, BarIsFullWhenTheMenuArrives) {
    AppHarness app;
    auto* loading = app.show<SceneLoading>();
    ASSERT_NE(loading, nullptr);
    auto* bar = app.h().find([](const eng::Node& n) { return std::string(n.kind()) == "Progress"; });
    ASSERT_NE(bar, nullptr);
    app.h().advance(0.5);
    const float half = static_cast<eng::ProgressIndicator*>(bar)->percentage();
    EXPECT_GT(half, 40.0f);
    EXPECT_LT(half, 60.0f);
    app.h().advance(0.55);
    EXPECT_FLOAT_EQ(static_cast<eng::ProgressIndicator*>(bar)->percentage(), 100.0f);
}

} // namespace
