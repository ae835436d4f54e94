// The main menu: the title show and its fireworks, the main theme, the music switch, the ways out.
#include "engine/particles.hpp"
#include "scenes/scene_menu.hpp"
#include "tests/scenes/app_fixture.hpp"

#include <algorithm>

using apptest::AppHarness;
using apptest::kFrame;
using apptest::LogCapture;
using apptest::Target;

namespace {

std::vector<eng::Node*> fireworks(AppHarness& app) {
    return eng::findNodes(*app.h().scene(), [](const eng::Node& n) { return std::string(n.kind()) == "Particles"; });
}

eng::Node* button(AppHarness& app, const std::string& image) {
    return app.h().findByImage("gfx/" + image);
}

TEST(Menu, FirstShowSwoopsTheTitleDownAndFiresThreeFireworksAboveIt) {
    AppHarness app;
    auto* menu = app.show<SceneMenu>();
    ASSERT_NE(menu, nullptr);
    app.h().advance(1.2);
    EXPECT_TRUE(fireworks(app).empty());
    app.h().advance(0.15);
    auto found = fireworks(app);
    ASSERT_EQ(found.size(), 3u);
    const eng::Vec2 expected[3] = {{555, 723}, {405, 723}, {705, 723}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(found[i]->position().x, expected[i].x, 0.5) << i;
        EXPECT_NEAR(found[i]->position().y, expected[i].y, 0.5) << i;
        EXPECT_FLOAT_EQ(found[i]->scale(), 1.5f);
    }
    eng::Node* title = app.h().findByImage("gfx/Title.png");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->localZOrder(), 1) << "the title is drawn above the fireworks";
    EXPECT_EQ(menu->titleStage, 2);
    EXPECT_NEAR(app.firstTime("sound", "sfx/title.ogg", "effect"), 0.0, kFrame);
}

// The opening and the idle loops, as positions and scales at moments after the menu's creation.
struct MenuMoment {
    double t;          // seconds after creation
    const char* image; // under gfx/; nullptr = the music switch
    eng::Vec2 pos;
    float scale;
};

TEST(Menu, ButtonsSlideAndPopInThenTheTitleAndTheBigButtonsIdle) {
    AppHarness app;
    const double created = app.h().time();
    app.h().run(SceneMenu::createScene());
    const MenuMoment moments[] = {
        // Where the opening puts them before anything moves.
        {0, "SceneMenu/ButtonMoreApps1.png", {1150, 192}, 1},
        {0, nullptr, {-125, 192}, 1},
        {0, "SceneMenu/ButtonForParents1.png", {127, 698}, 0},
        {0, "SceneMenu/ButtonSong1.png", {355, 259}, 0},
        {0, "SceneMenu/ButtonGame1.png", {670, 259}, 0},
        // Slid in and popped in.
        {1.0, "SceneMenu/ButtonMoreApps1.png", {950, 72}, 1},
        {1.0, nullptr, {75, 72}, 1},
        {1.0, "SceneMenu/ButtonForParents1.png", {127, 698}, 1},
        {1.0, "SceneMenu/ButtonSong1.png", {355, 259}, 1},
        {1.0, "SceneMenu/ButtonGame1.png", {670, 259}, 1},
        // From the first fireworks at 1.3 s: the title's small triangle, one side a second; the song button hops
        // (top of its arc) 1.5 s in, the games button 2.5 s in.
        {1.3, "Title.png", {555, 573}, 1},
        {2.3, "Title.png", {565, 583}, 1},
        {2.8, "SceneMenu/ButtonSong1.png", {355, 279}, 1},
        {2.8, "SceneMenu/ButtonGame1.png", {670, 259}, 1},
        {3.3, "Title.png", {545, 583}, 1},
        {3.8, "SceneMenu/ButtonSong1.png", {355, 259}, 1},
        {3.8, "SceneMenu/ButtonGame1.png", {670, 279}, 1},
        {4.3, "Title.png", {555, 573}, 1},
    };
    for (const MenuMoment& m : moments) {
        app.h().advance(created + m.t - app.h().time());
        eng::Node* node = m.image ? app.h().findByImage(std::string("gfx/") + m.image)
                                  : app.h().find([](const eng::Node& n) { return std::string(n.kind()) == "Toggle"; });
        const std::string label = std::string(m.image ? m.image : "music switch") + " at " + std::to_string(m.t);
        ASSERT_NE(node, nullptr) << label;
        EXPECT_NEAR(node->position().x, m.pos.x, 0.5) << label;
        EXPECT_NEAR(node->position().y, m.pos.y, 0.5) << label;
        EXPECT_FLOAT_EQ(node->scale(), m.scale) << label;
    }

    // The more-apps button carries its badge above its picture.
    eng::Node* badge = app.h().findByImage("gfx/SceneMenu/AdColor.png");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->parent(), app.h().findByImage("gfx/SceneMenu/ButtonMoreApps1.png"));
    EXPECT_EQ(badge->localZOrder(), 2);
    EXPECT_FLOAT_EQ(badge->position().x, 75);
    EXPECT_FLOAT_EQ(badge->position().y, 23);
}

struct ThemeCase {
    const char* label;
    bool musicOn;
    bool gameTunePlaying;
    int themeStarts; // "sfx/theme" starts expected within the first 3 s
};

class MenuTheme : public ::testing::TestWithParam<ThemeCase> {};

TEST_P(MenuTheme, MainThemeStartsWithTheSubtitleUnlessMusicIsOffOrAlreadyPlaying) {
    AppHarness app;
    KelvoAudio::setMusicEnabled(GetParam().musicOn);
    if (GetParam().gameTunePlaying) {
        KelvoAudio::playBackgroundMusic("sfx/gameplay", true);
    }
    app.h().clearEvents();
    app.show<SceneMenu>();
    const double opened = app.h().time() - 1.0 / 60.0;
    app.h().advance(3.0);
    EXPECT_EQ(app.count("sound", "sfx/theme.ogg", "music"), GetParam().themeStarts) << GetParam().label;
    if (GetParam().themeStarts > 0) {
        EXPECT_NEAR(app.firstTime("sound", "sfx/theme.ogg", "music") - opened, SceneMenu::kSubtitleDelay, 2 * kFrame);
    }
    // The subtitle plays in every case, one of the three.
    int subtitles = 0;
    for (const std::string& e : app.effects()) {
        subtitles += e.rfind("sfx/title_sub", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(subtitles, 1);
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuTheme,
                         ::testing::Values(ThemeCase{"music on, silence", true, false, 1},
                                           ThemeCase{"music off", false, false, 0},
                                           ThemeCase{"game tune already playing", true, true, 0}));

TEST(Menu, TitleTouchesWaitForTheSubtitleThenGiveTheShortShow) {
    AppHarness app;
    auto* menu = app.show<SceneMenu>();
    eng::Node* title = app.h().findByImage("gfx/Title.png");
    ASSERT_NE(title, nullptr);
    app.h().advance(2.0);
    app.tapNode(title);
    EXPECT_EQ(app.count("sound", "sfx/title.ogg", "effect"), 1) << "a touch during the show does nothing";

    // The longest subtitle lasts 3.5 s after 2.7 s.
    app.h().advance(4.5);
    EXPECT_TRUE(menu->titleReady);
    // The first show's fireworks still burn now (they emit for 3 s and their sparks live up to 4.5 s), so the short
    // show's are told apart from them as the ones that were not there before the touch.
    const std::vector<eng::Node*> before = fireworks(app);
    ASSERT_FALSE(before.empty());
    app.h().clearEvents();
    app.tapNode(title);
    const double touched = app.h().time();
    EXPECT_EQ(app.count("sound", "sfx/title.ogg", "effect"), 1);
    EXPECT_FALSE(menu->titleReady);

    // The title scales up for 1 s, then three new fireworks start above wherever its idle loop has taken it.
    std::vector<eng::Node*> added;
    while (added.empty() && app.h().time() - touched < 2.0) {
        app.h().step();
        for (eng::Node* n : fireworks(app)) {
            if (std::find(before.begin(), before.end(), n) == before.end()) {
                added.push_back(n);
            }
        }
    }
    EXPECT_NEAR(app.h().time() - touched, 1.0, kFrame) << "the short show's fireworks follow its 1 s scale-up";
    ASSERT_EQ(added.size(), 3u);
    EXPECT_NEAR(title->scale(), 1.2f, 0.01) << "the fireworks start at the top of the scale-up";
    struct FireworkRow {
        const char* texture;
        eng::Vec2 offset;
    };
    const FireworkRow rows[3] = {{"gfx/SceneSplash/Partikel1.png", {0, 150}},
                                 {"gfx/SceneSplash/Partikel2.png", {-150, 150}},
                                 {"gfx/SceneSplash/Partikel3.png", {150, 150}}};
    for (int i = 0; i < 3; ++i) {
        const auto* system = dynamic_cast<const eng::ParticleSystem*>(added[i]);
        ASSERT_NE(system, nullptr) << i;
        EXPECT_EQ(system->settings().texturePath, rows[i].texture) << i;
        // The title moves at most 20 units a second in its loop: within half a unit of where it is this frame.
        EXPECT_NEAR(system->position().x, title->position().x + rows[i].offset.x, 0.5) << i;
        EXPECT_NEAR(system->position().y, title->position().y + rows[i].offset.y, 0.5) << i;
        EXPECT_FLOAT_EQ(system->scale(), 1.5f) << i;
    }
}

TEST(Menu, MusicSwitchWritesTheSettingAndStartsTheThemeItself) {
    AppHarness app;
    app.show<SceneMenu>();
    app.h().advance(1.0); // the switch has slid in
    eng::Node* music = button(app, "SceneMenu/ButtonMusic1.png");
    ASSERT_NE(music, nullptr);
    app.tapNode(music);
    EXPECT_FALSE(KelvoAudio::isMusicEnabled());
    EXPECT_FALSE(KelvoAudio::isBackgroundMusicPlaying());

    app.h().clearEvents();
    app.tapNode(music);
    EXPECT_TRUE(KelvoAudio::isMusicEnabled());
    EXPECT_EQ(app.count("sound", "sfx/theme.ogg", "music"), 1) << "the switch starts the theme, not the menu";
    EXPECT_EQ(app.count("sound", "sfx/touch.ogg", "effect"), 1);
}

TEST(Menu, WhileClosingTheMusicSwitchFlipsItsPictureButNotTheSetting) {
    AppHarness app;
    auto* menu = app.show<SceneMenu>();
    app.h().advance(1.0);
    // Between a button's closing and the change of screen at the next frame.
    const eng::Vec2 games = button(app, "SceneMenu/ButtonGame1.png")->position();
    app.h().director().dispatchTouch(eng::Director::TouchPhase::Began, games);
    app.h().director().dispatchTouch(eng::Director::TouchPhase::Ended, games);
    ASSERT_TRUE(menu->isFrozen());

    auto* toggle =
        static_cast<eng::Toggle*>(app.h().find([](const eng::Node& n) { return std::string(n.kind()) == "Toggle"; }));
    ASSERT_NE(toggle, nullptr);
    const eng::Vec2 at = toggle->position();
    app.h().director().dispatchTouch(eng::Director::TouchPhase::Began, at);
    app.h().director().dispatchTouch(eng::Director::TouchPhase::Ended, at);
    EXPECT_EQ(toggle->selectedIndex(), 1);
    EXPECT_TRUE(KelvoAudio::isMusicEnabled());
}

// Where each way out of the menu leads.
struct ExitCase {
    const char* label;
    const char* buttonImage; // nullptr = the Back key
    const char* expectedScene;
    Target target;
    // The main theme runs on into the next screen; the song stops it as it is created.
    bool themeRunsOn = true;
};

// Names the case in the test's output.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.label;
}

class MenuExits : public ::testing::TestWithParam<ExitCase> {};

TEST_P(MenuExits, EachWayOutLeadsToItsScreen) {
    AppHarness app;
    LogCapture log;
    app.show<SceneMenu>();
    app.h().advance(1.0);
    if (GetParam().buttonImage) {
        app.tapNode(button(app, GetParam().buttonImage));
    } else {
        app.h().back();
    }
    EXPECT_EQ(app.count("sound", "sfx/touch.ogg", "effect"), 1);
    EXPECT_EQ(KelvoAudio::isBackgroundMusicPlaying(), GetParam().themeRunsOn) << "the theme and the next screen";
    apptest::expectLeadsTo(app, log, "SceneMenu", GetParam().expectedScene, GetParam().target, GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuExits,
    ::testing::Values(ExitCase{"Back", nullptr, "SceneDialogExit", Target::Built},
                      ExitCase{"games", "SceneMenu/ButtonGame1.png", "SceneDialogGame", Target::Built},
                      ExitCase{"song", "SceneMenu/ButtonSong1.png", "Lagu2Velora", Target::Built, false},
                      ExitCase{"more apps", "SceneMenu/ButtonMoreApps1.png", "SceneMore", Target::Built},
                      ExitCase{"for parents", "SceneMenu/ButtonForParents1.png", "SceneForParents", Target::Built}));

// Back and Song may take over a closing still under way, but only while it has not handed over: once More apps
// has replaced the menu (its screen is built), no later press or key in the same frame counts.
TEST(Menu, OnceMoreAppsHasHandedOverNoLaterPressOrBackCounts) {
    for (const bool songFirst : {false, true}) {
        AppHarness app;
        auto* menu = app.show<SceneMenu>();
        app.h().advance(1.0);
        auto press = [&](const char* image) {
            const eng::Vec2 at = button(app, image)->position();
            app.h().director().dispatchTouch(eng::Director::TouchPhase::Began, at);
            app.h().director().dispatchTouch(eng::Director::TouchPhase::Ended, at);
        };
        press("SceneMenu/ButtonMoreApps1.png");
        ASSERT_TRUE(menu->isFrozen());
        press("SceneMenu/ButtonGame1.png");
        if (songFirst) {
            press("SceneMenu/ButtonSong1.png");
        }
        app.h().director().dispatchKey(eng::KeyCode::Back, true);
        EXPECT_EQ(menu->closingTarget(), SceneMenu::kMoreApps);
        app.h().step();
        EXPECT_EQ(app.h().sceneName(), "SceneMore");
        EXPECT_EQ(app.count("scene", "SceneMore"), 1);
        EXPECT_EQ(app.count("scene", "SceneDialogExit") + app.count("scene", "Lagu2Velora"), 0);
    }
}

} // namespace
