// The app's start: design resolution by window shape, the first screens, background and foreground.
#include "app/tavit_application.hpp"
#include "engine/application.hpp"
#include "tests/scenes/app_fixture.hpp"

using apptest::AppHarness;
using apptest::kFrame;

namespace {

// One window size in pixels, with the policy and the visible width it must lead to. The visible
// height has no field because 768 units are expected for each shape.
struct ShapeCase {
    const char* label;
    int width, height;
    eng::ResolutionPolicy policy;
    float visibleWidth; // design units
};

class Resolution : public ::testing::TestWithParam<ShapeCase> {};

// FixedHeight keeps 768 units of height and lets the width follow the window: 1280 x 1024 gives
// 1280 * 768 / 1024 = 960 units, fewer than the 1024 of the design. ShowAll keeps 1024 x 768
// whatever the window shape.
TEST_P(Resolution, WideScreensShowExactlyTheDesignAreaNarrowOnesCutTheSides) {
    AppHarness app({.width = GetParam().width, .height = GetParam().height});
    ASSERT_TRUE(app.launch());
    const eng::Director& d = app.h().director();
    EXPECT_EQ(d.policy(), GetParam().policy) << GetParam().label;
    EXPECT_FLOAT_EQ(d.winSize().width, GetParam().visibleWidth) << GetParam().label;
    EXPECT_FLOAT_EQ(d.winSize().height, 768) << GetParam().label;
    EXPECT_FALSE(d.displayStats());
    EXPECT_DOUBLE_EQ(d.animationInterval(), 1.0 / 60.0);
}

// 1026 x 768 sits two pixels past 4:3 and must already switch to ShowAll, so a tolerance in the
// shape comparison would fail here.
INSTANTIATE_TEST_SUITE_P(
    App, Resolution,
    ::testing::Values(ShapeCase{"4:3", 1024, 768, eng::ResolutionPolicy::FixedHeight, 1024},
                      ShapeCase{"4:3 doubled", 2048, 1536, eng::ResolutionPolicy::FixedHeight, 1024},
                      ShapeCase{"16:9", 1920, 1080, eng::ResolutionPolicy::ShowAll, 1024},
                      ShapeCase{"just wider than 4:3", 1026, 768, eng::ResolutionPolicy::ShowAll, 1024},
                      ShapeCase{"5:4", 1280, 1024, eng::ResolutionPolicy::FixedHeight, 960}));

TEST(App, StartsWithTheSplashThenLoadingThenTheMenu) {
    AppHarness app;
    ASSERT_TRUE(app.launch());
    const auto surface = eng::Application::instance()->surfaceAttributes();
    EXPECT_EQ(surface.depth, 24);
    EXPECT_EQ(surface.stencil, 8);
    EXPECT_EQ(surface.alpha, 8);

    // Splash and loading end after about 9.2 + 1.15 = 10.35 s; the rest of the 12 s would show a
    // fourth scene if one followed the menu.
    app.h().advance(12.0);
    std::vector<std::string> scenes;
    for (const auto& e : app.events("scene")) {
        scenes.push_back(e.name);
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"SceneSplash", "SceneLoading", "SceneMenu"}));
    // Loading is created when the splash ends at 9.2 s; the menu follows 1.15 s later.
    EXPECT_NEAR(app.firstTime("scene", "SceneMenu") - app.firstTime("scene", "SceneLoading"), 1.15, kFrame);

    // Each screen reported itself to analytics once, with the screen category.
    std::vector<std::string> screens;
    // Host events hold other calls too, so they are filtered by method; the first argument of
    // logEvent is the screen name.
    for (const auto& v : app.h().events("host")) {
        if (v.get("method")->string() == "logEvent") {
            screens.push_back(v.get("args")->array()->at(0).string());
        }
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"SceneSplash", "SceneLoading", "SceneMenu"}));
}

TEST(App, BackgroundFreezesTheAnimationAndForegroundContinuesIt) {
    AppHarness app;
    ASSERT_TRUE(app.launch());
    app.h().advance(2.0);
    auto* app_ = eng::Application::instance();
    app_->didEnterBackground();
    const double frozenAt = app.h().time();
    // 30 s is far longer than the splash lasts, so a clock that still ran would show both in the
    // time and in the scene.
    app.h().advance(30.0);
    EXPECT_DOUBLE_EQ(app.h().time(), frozenAt);
    EXPECT_EQ(app.h().sceneName(), "SceneSplash");
    EXPECT_EQ(app.count("sound", "", "effects-pause-all"), 1);

    app_->willEnterForeground();
    EXPECT_EQ(app.count("sound", "", "effects-resume-all"), 1);
    // 2.0 s before the pause and 7.3 s after make 9.3 s, just past the splash's end. The 30 s in
    // the background must not count.
    app.h().advance(7.3);
    EXPECT_EQ(app.h().sceneName(), "SceneLoading") << "the splash ends 9.2 s of running time after it began";
}

} // namespace
