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

// Where each picture of the brand scene has come to rest 4.7 s into it, once every chain but the clouds' drift and
// the glow's turn has ended.
struct RestCase {
    const char* image; // under gfx/SceneSplash/
    bool visible;
    float scale;
    int opacity;
    eng::Vec2 anchor;
    eng::Vec2 pos; // before the anchor moved; the test adds the anchor's shift over the picture's size
};

TEST(Splash, BrandScenePicturesComeToRestWhereTheirChainsEnd) {
    AppHarness app;
    ASSERT_TRUE(app.launch());
    app.h().advance(SceneSplash::kLogoSeconds + 4.7);
    ASSERT_EQ(app.h().sceneName(), "SceneSplash");

    const RestCase rows[] = {
        // The first poses hide at 3.2 s; every rock, sway and wave returns to where it began.
        {"Tavit1.png", false, 1, 255, {0.5f, 0.5f}, {149, 196}},
        {"Tavit2.png", true, 1, 255, {0.5f, 0.5f}, {148, 195}},
        {"TavitKakiKanan.png", true, 1, 255, {0.5f, 0.5f}, {194, 101}},
        {"TavitKakiKiri.png", true, 1, 255, {0.5f, 0.5f}, {107, 98}},
        {"Nyanyi1.png", false, 1, 255, {0.5f, 0.5f}, {833, 185}},
        {"Nyanyi2.png", true, 1, 255, {0.5f, 0.5f}, {833, 185}},
        {"NyanyiTanganKanan.png", true, 1, 255, {0.9f, 0.6f}, {726, 163}},
        {"NyanyiTanganKiri.png", true, 1, 255, {0.15f, 0.15f}, {892, 155}},
        // Faded in and grown at 4.5 s; the trademark sign's bounces end at 4.6 s.
        {"GlowTavit.png", true, 1, 255, {0.5f, 0.5f}, {512, 420}},
        {"TM.png", true, 1, 255, {0.5f, 0.5f}, {747, 552}},
    };
    for (const RestCase& row : rows) {
        const std::string path = std::string("gfx/SceneSplash/") + row.image;
        eng::Node* node = app.h().findByImage(path);
        ASSERT_NE(node, nullptr) << path;
        EXPECT_EQ(node->isVisible(), row.visible) << path;
        EXPECT_FLOAT_EQ(node->scale(), row.scale) << path;
        EXPECT_EQ(node->opacity(), row.opacity) << path;
        EXPECT_FLOAT_EQ(node->anchor().x, row.anchor.x) << path;
        EXPECT_FLOAT_EQ(node->anchor().y, row.anchor.y) << path;
        if (std::string(row.image) != "GlowTavit.png") {
            EXPECT_NEAR(node->rotation(), 0, 1e-3) << path;
        }
        // The left hand starts with its anchor at (0, 0); every other picture at its centre.
        const eng::Vec2 start =
            std::string(row.image) == "NyanyiTanganKiri.png" ? eng::Vec2{0, 0} : eng::Vec2{0.5f, 0.5f};
        const eng::Size size = node->contentSize();
        EXPECT_NEAR(node->position().x, row.pos.x + (row.anchor.x - start.x) * size.width, 0.01) << path;
        EXPECT_NEAR(node->position().y, row.pos.y + (row.anchor.y - start.y) * size.height, 0.01) << path;
    }

    // The caption has filled; cloud 5 has flown off to (-50, -35) of where its drift left it and vanished, while
    // the other four clouds are full size and still drifting.
    auto* caption = static_cast<eng::ProgressIndicator*>(
        app.h().find([](const eng::Node& n) { return std::string(n.kind()) == "Progress"; }));
    ASSERT_NE(caption, nullptr);
    EXPECT_FLOAT_EQ(caption->percentage(), 100.0f);
    const auto clouds = eng::findNodes(*app.h().scene(), [](const eng::Node& n) {
        const auto* sprite = dynamic_cast<const eng::Sprite*>(&n);
        return sprite && sprite->imagePath() == "gfx/SceneSplash/Awan.png";
    });
    ASSERT_EQ(clouds.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(clouds[i]->scale(), 1.0f) << "cloud " << i + 1;
    }
    EXPECT_FLOAT_EQ(clouds[4]->scale(), 0.0f);
    EXPECT_NEAR(clouds[4]->position().x, 512 + 25 - 25 + 25 - 50, 0.01);
    EXPECT_NEAR(clouds[4]->position().y, 480 - 35, 0.01);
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
