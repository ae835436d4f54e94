// The sing-along's frame: opening, results overlay, the way out in every state, the sparkle trail and the
// lyric wipes.
#include "tests/song/song_fixture.hpp"

using songtest::kFrame;
using songtest::seen;
using songtest::SongHarness;

namespace {

constexpr double kResultsAt = 103.75;

// Presses a button at the centre of its box within the current frame, before any change of screen.
void pressWithinFrame(SongHarness& s, const eng::Node& button) {
    const eng::Rect box = button.worldBoundingBox();
    s.h().director().dispatchTouch(eng::Director::TouchPhase::Began, {box.midX(), box.midY()});
    s.h().director().dispatchTouch(eng::Director::TouchPhase::Ended, {box.midX(), box.midY()});
}

// ----- opening -----

TEST(SongOpening, TitleSoundAtCreationAndHomeSlidesIn) {
    SongHarness s;
    const auto titles = s.sounds("effect", "sfx/title.ogg");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_NEAR(titles[0].t, 0, kFrame);
    EXPECT_FALSE(titles[0].loop);
    // The menu's theme is stopped at once.
    ASSERT_FALSE(s.sounds("music-stop", "").empty());
    EXPECT_NEAR(s.sounds("music-stop", "")[0].t, 0, kFrame);

    eng::Button* home = s.song()->homeButton();
    EXPECT_EQ(home->position(), (eng::Vec2{-80, 850}));
    s.advanceTo(0.5);
    EXPECT_EQ(home->position(), (eng::Vec2{-80, 850}));
    s.advanceTo(1.0);
    EXPECT_NEAR(home->position().x, 70, 1e-3);
    EXPECT_NEAR(home->position().y, 700, 1e-3);
}

// The title is wiped in by 2.5 s, fully shown until 3.5 s and gone at 3.75 s, when the song starts.
TEST(SongOpening, TitleWipesInAndIsGoneWhenTheSongStarts) {
    SongHarness s;
    auto* title = dynamic_cast<eng::ProgressIndicator*>(s.song()->childByName("titleBar"));
    ASSERT_NE(title, nullptr);
    const struct {
        double t;
        float percent;
        int opacity;
    } rows[] = {{1.25, 50, 255}, {2.5 + kFrame, 100, 255}, {3.5, 100, 255}, {3.75 + kFrame, 100, 0}};
    // The title's chain starts in the scene's first frame, so each moment is checked within one frame.
    for (const auto& row : rows) {
        s.advanceTo(row.t);
        EXPECT_NEAR(title->percentage(), row.percent, 0.7) << row.t;
        EXPECT_EQ(int(title->opacity()), row.opacity) << row.t;
    }
    EXPECT_NEAR(title->position().x, 512, 0.01);
}

// ----- results -----

TEST(SongResults, OverlayComesAt103_75AndReplayIsEnabled1_1SecondsLater) {
    SongHarness s;
    Lagu2Velora* song = s.song();
    eng::Button* replay = song->replayButton();
    s.advanceTo(kResultsAt - 0.1);
    EXPECT_FALSE(replay->isEnabled());
    EXPECT_TRUE(s.sounds("music", "sfx/theme.ogg").empty());

    s.advanceTo(kResultsAt + 2 * kFrame);
    const auto theme = s.sounds("music", "sfx/theme.ogg");
    ASSERT_EQ(theme.size(), 1u);
    EXPECT_NEAR(theme[0].t, kResultsAt, kFrame);

    double enabledAt = -1;
    while (s.now() < kResultsAt + 2) {
        s.h().step();
        if (replay->isEnabled() && enabledAt < 0) {
            enabledAt = s.now();
        }
    }
    EXPECT_NEAR(enabledAt, kResultsAt + 1.1, kFrame);
}

TEST(SongResults, OverlayEndsWhereItSettles) {
    SongHarness s;
    Lagu2Velora* song = s.song();
    s.advanceTo(kResultsAt + 1.1);
    const struct {
        const char* label;
        eng::Vec2 end;
    } rows[] = {{"resultsPanel", {512, 384}}, {"resultsTitle", {512, 464}}};
    for (const auto& row : rows) {
        const eng::Vec2 p = s.stage(row.label).position();
        EXPECT_NEAR(p.x, row.end.x, 0.5) << row.label;
        EXPECT_NEAR(p.y, row.end.y, 0.5) << row.label;
        EXPECT_EQ(int(s.stage(row.label).opacity()), 255) << row.label;
    }
    EXPECT_NEAR(song->homeButton()->position().x, 422, 0.5);
    EXPECT_NEAR(song->replayButton()->position().x, 602, 0.5);
    EXPECT_EQ(int(song->replayButton()->opacity()), 255);
    // The idle loop: the glows turn, the buttons sway.
    EXPECT_EQ(int(s.stage("resultsGlow1").opacity()), 255);
    s.advanceTo(kResultsAt + 2.1);
    EXPECT_NEAR(s.stage("resultsGlow1").rotation(), 90, 1);
    EXPECT_NEAR(s.stage("resultsGlow2").rotation(), -90, 1);
    EXPECT_NEAR(song->homeButton()->position().x, 407, 0.5);
    EXPECT_NEAR(song->replayButton()->position().x, 617, 0.5);
}

TEST(SongResults, TwinklesFreezeWhereTheyAre) {
    SongHarness s;
    s.advanceTo(kResultsAt + kFrame);
    eng::Sprite* twinkle = s.song()->stageTable().twinkles()[0];
    const float scale = twinkle->scale(), rotation = twinkle->rotation();
    s.advanceTo(kResultsAt + 1);
    EXPECT_EQ(twinkle->scale(), scale);
    EXPECT_EQ(twinkle->rotation(), rotation);
}

// ----- the way out: Home, Back and Replay in each state -----

struct ExitCase {
    const char* label;
    double at;       // scene time of the press
    bool useBackKey; // the Back key instead of Home
    bool replay;     // Replay instead of Home
    const char* leadsTo;
};

class SongWayOut : public ::testing::TestWithParam<ExitCase> {};

TEST_P(SongWayOut, LeadsToItsScreenWithTheRightSound) {
    const ExitCase& c = GetParam();
    SongHarness s;
    s.advanceTo(c.at);
    Lagu2Velora* song = s.song();
    if (c.useBackKey) {
        s.h().back();
    } else {
        const eng::Rect box = (c.replay ? song->replayButton() : song->homeButton())->worldBoundingBox();
        s.h().tap({box.midX(), box.midY()});
    }
    s.h().advance(1.0);
    EXPECT_EQ(s.h().sceneName(), c.leadsTo) << c.label;
    // The song and the effects stop first; the click follows the closing.
    EXPECT_FALSE(s.sounds("effects-stop-all", "").empty()) << c.label;
    EXPECT_EQ(s.sounds("effect", "sfx/touch.ogg").size(), 1u) << c.label;
    // The next screen's own title tune: the menu's, or the new song's.
    EXPECT_EQ(s.sounds("effect", "sfx/title.ogg").size(), 2u) << c.label;
    if (!c.replay) {
        // Home starts the main theme (over the results it already plays).
        EXPECT_FALSE(s.sounds("music", "sfx/theme.ogg").empty()) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllStates, SongWayOut,
    ::testing::Values(ExitCase{"home in the opening", 1.5, false, false, "SceneMenu"},
                      ExitCase{"back in the opening", 1.5, true, false, "SceneMenu"},
                      ExitCase{"home in the song", 40, false, false, "SceneMenu"},
                      ExitCase{"back in the song", 40, true, false, "SceneMenu"},
                      ExitCase{"home over the results", kResultsAt + 1.5, false, false, "SceneMenu"},
                      ExitCase{"back over the results", kResultsAt + 1.5, true, false, "SceneMenu"},
                      ExitCase{"replay over the results", kResultsAt + 1.5, false, true, "Lagu2Velora"}),
    [](const ::testing::TestParamInfo<ExitCase>& param) {
        std::string name = param.param.label;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

// Before the results Replay is invisible and disabled: a touch there starts the trail and changes nothing else.
TEST(SongWayOut, ReplayBeforeTheResultsOnlyStartsTheTrail) {
    SongHarness s;
    s.advanceTo(20);
    Lagu2Velora* song = s.song();
    EXPECT_EQ(int(song->replayButton()->opacity()), 0);
    s.h().down({512, 275});
    EXPECT_EQ(song->touchTrail()->settings().emissionRate, 15);
    s.h().up({512, 275});
    s.h().advance(1.0);
    EXPECT_EQ(s.h().sceneName(), "Lagu2Velora");
    EXPECT_EQ(s.song(), song);
    EXPECT_TRUE(s.sounds("effect", "sfx/touch.ogg").empty());
}

// Two presses in one frame, or Back right after Home: one closing, one new scene, one click.
TEST(SongWayOut, APressAfterTheFirstDoesNothing) {
    struct Case {
        const char* label;
        double at;
        void (*second)(SongHarness&);
    };
    const Case cases[] = {
        {"home twice", 30, [](SongHarness& s) { pressWithinFrame(s, *s.song()->homeButton()); }},
        {"home then back", 30, [](SongHarness& s) { s.h().director().dispatchKey(eng::KeyCode::Back, true); }},
        {"replay twice", kResultsAt + 1.5, [](SongHarness& s) { pressWithinFrame(s, *s.song()->replayButton()); }},
        {"replay then home", kResultsAt + 1.5, [](SongHarness& s) { pressWithinFrame(s, *s.song()->homeButton()); }},
    };
    for (const Case& c : cases) {
        SongHarness s;
        s.advanceTo(c.at);
        const bool replay = std::string(c.label).starts_with("replay");
        Lagu2Velora* song = s.song();
        pressWithinFrame(s, replay ? *song->replayButton() : *song->homeButton());
        c.second(s);
        s.h().advance(1.0);
        EXPECT_EQ(s.h().sceneName(), replay ? "Lagu2Velora" : "SceneMenu") << c.label;
        const auto scenes = s.scenes();
        EXPECT_EQ(scenes.size(), 2u) << c.label << ": the song and exactly one next screen";
        EXPECT_EQ(s.sounds("effect", "sfx/touch.ogg").size(), 1u) << c.label;
        // The song's title tune and the one of the single next screen (the menu's or the new song's).
        EXPECT_EQ(s.sounds("effect", "sfx/title.ogg").size(), 2u) << c.label;
    }
}

// ----- sparkle trail -----

TEST(SongTrail, FollowsTheFingerAndStopsOnLiftOrCancel) {
    SongHarness s;
    eng::ParticleSystem* trail = s.song()->touchTrail();
    EXPECT_EQ(trail->settings().emissionRate, 0);
    EXPECT_EQ(trail->localZOrder(), 10);

    s.h().down({300, 200});
    EXPECT_EQ(trail->settings().emissionRate, 15);
    EXPECT_EQ(trail->position(), (eng::Vec2{300, 200}));
    s.h().move({350, 260});
    EXPECT_EQ(trail->position(), (eng::Vec2{350, 260}));
    s.h().advance(1.0);
    EXPECT_GT(trail->particleCount(), 0);
    s.h().up({350, 260});
    EXPECT_EQ(trail->settings().emissionRate, 0);
    // Sparkles already in the air live out their life (4 s +- 1 s), then the trail is empty.
    EXPECT_GT(trail->particleCount(), 0);
    s.h().advance(5.5);
    EXPECT_EQ(trail->particleCount(), 0);

    // A touch taken away by the engine ends like a lift.
    s.h().down({600, 300});
    EXPECT_EQ(trail->settings().emissionRate, 15);
    s.h().director().dispatchTouch(eng::Director::TouchPhase::Cancelled, {600, 300});
    EXPECT_EQ(trail->settings().emissionRate, 0);

    // The frame loop stopping with a finger down (the host pausing) cancels it too.
    s.h().down({620, 320});
    EXPECT_EQ(trail->settings().emissionRate, 15);
    s.h().director().stopAnimation();
    s.h().director().startAnimation();
    EXPECT_EQ(trail->settings().emissionRate, 0);
    s.h().advance(6);
    EXPECT_EQ(trail->particleCount(), 0);
}

TEST(SongTrail, WorksOverTheResults) {
    SongHarness s;
    s.advanceTo(kResultsAt + 1.5);
    s.h().down({800, 600});
    EXPECT_EQ(s.song()->touchTrail()->settings().emissionRate, 15);
    s.h().up({800, 600});
    EXPECT_EQ(s.song()->touchTrail()->settings().emissionRate, 0);
}

// ----- lyric wipes -----

// Bar percentages and plain-line opacities at moments of a verse section, per set (times from the section's start).
TEST(SongLyrics, BarsWipeTheHighlightOverThePlainLine) {
    struct Probe {
        int set;
        double t;
        float barA, barB;
        bool lineA, lineB; // plain line seen
    };
    const Probe probes[] = {
        {1, 2.05, 50, 0, true, false},     {1, 4.1, 100, 0, true, false},    {1, 4.6, 100, 0, false, false},
        {1, 6.15, 100, 27.5, false, true}, {1, 8.3, 100, 77.5, false, true}, {1, 9.75, 100, 100, false, false},
        {2, 2.25, 50, 0, true, false},     {2, 6.9, 100, 50, false, true},   {2, 9.95, 100, 100, false, false},
        {3, 2.25, 50, 0, true, false},     {3, 4.8, 100, 0, true, false},    {3, 7.25, 100, 50, false, true},
    };
    for (int set = 1; set <= 3; ++set) {
        SongHarness s;
        s.advanceTo(5);
        Lagu2Velora* song = s.song();
        const double start = s.now();
        song->startLyricLines(set);
        const auto& lines = song->stageTable().lyricLines(set);
        for (const Probe& p : probes) {
            if (p.set != set) {
                continue;
            }
            s.advanceTo(start + p.t);
            EXPECT_NEAR(lines[0].bar->percentage(), p.barA, 0.7) << "set " << set << " at " << p.t;
            EXPECT_NEAR(lines[1].bar->percentage(), p.barB, 0.7) << "set " << set << " at " << p.t;
            EXPECT_EQ(seen(*lines[0].plain), p.lineA) << "set " << set << " at " << p.t;
            EXPECT_EQ(seen(*lines[1].plain), p.lineB) << "set " << set << " at " << p.t;
            // The highlight is drawn only through its bar, whose opacity follows the plain line's.
            EXPECT_EQ(lines[0].bar->opacity(), lines[0].plain->opacity()) << "set " << set << " at " << p.t;
            EXPECT_EQ(lines[0].highlight->opacity(), lines[0].plain->opacity()) << "set " << set << " at " << p.t;
            EXPECT_LT(lines[0].highlight->worldBoundingBox().maxY(), 0) << "the highlight's own copy is out of sight";
        }
    }
}

// A section starts its lines from nothing, even when the last wipe of that set ended at 100 %.
TEST(SongLyrics, ASectionResetsItsBarsToZero) {
    SongHarness s;
    Lagu2Velora* song = s.song();
    song->startLyricLines(2);
    s.advanceTo(12);
    const auto& lines = song->stageTable().lyricLines(2);
    EXPECT_NEAR(lines[1].bar->percentage(), 100, 1e-3);
    song->startLyricLines(2);
    EXPECT_EQ(lines[0].bar->percentage(), 0);
    EXPECT_EQ(lines[1].bar->percentage(), 0);
}

} // namespace

// ----- the master timeline, over the whole song -----

// Each mark is read off what the section's call itself does, in the frame it falls in: the song's music record,
// the first chain a section starts on an element (its lyric line, its set's background), an effect added.
TEST(SongTimeline, EverySectionFallsOnItsMarkWithinAFrame) {
    SongHarness s;
    struct Watch {
        const char* what;
        const char* label; // element whose actions start when the section is called
        std::vector<double> expected;
        std::vector<double> seen = {};
        bool busy = false;
    };
    std::vector<Watch> watches = {
        {"Scene 1 verse", "Scene1LirikA1", {18.75, 58.25}},
        {"Scene 2 verse", "Scene2LirikA1", {28.47, 67.97}},
        {"Scene 3 verse", "Scene3LirikA1", {38.25, 77.75}},
        // The switches fade the backgrounds: Scene 2's in by opacity1 and out by opacity2, Scene 3's in by
        // opacity2 and out by opacity3, Scene 1's out by opacity1 and in by opacity3.
        {"Scene 2 background", "Scene2Background", {28.47, 38.25, 67.97, 77.75}},
        {"Scene 3 background", "Scene3Background", {38.25, 58.25, 77.75}},
        {"Scene 1 background", "Scene1Background", {28.47, 58.25, 67.97}},
    };
    // Effects are counted without the trail, which lives for the whole scene.
    auto effects = [&] {
        int n = 0;
        for (const eng::NodePtr& child : s.song()->children()) {
            n += dynamic_cast<eng::ParticleSystem*>(child.get()) && child.get() != s.song()->touchTrail();
        }
        return n;
    };
    std::vector<double> effectTimes;
    int lastEffects = effects();
    if (lastEffects > 0) {
        effectTimes.push_back(s.now());
    }
    while (s.now() < 103.75 - 1e-9) {
        s.h().step();
        for (Watch& w : watches) {
            const bool busy = s.stage(w.label).numberOfRunningActions() > 0;
            if (busy && !w.busy) {
                w.seen.push_back(s.now());
            }
            w.busy = busy;
        }
        const int n = effects();
        if (n > lastEffects) {
            effectTimes.push_back(s.now());
        }
        lastEffects = n;
    }
    auto expectMarks = [](const std::vector<double>& seen, const std::vector<double>& expected, const char* what) {
        std::string list;
        for (double t : seen) {
            list += std::to_string(t) + " ";
        }
        ASSERT_EQ(seen.size(), expected.size()) << what << ": " << list;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            // The call falls in the frame that reaches its mark: seen at that frame's end.
            EXPECT_GE(seen[i], expected[i] - 1e-6) << what << " #" << i;
            EXPECT_LT(seen[i], expected[i] + kFrame) << what << " #" << i;
        }
    };
    for (const Watch& w : watches) {
        expectMarks(w.seen, w.expected, w.what);
    }
    // The title's sparkles, then frameIntro, frame1, frameTengah, frame1_add, the fireworks 2.43 s into
    // frame2_add (two effects in one frame), frame3_add and frameEnd.
    expectMarks(effectTimes, {1.0 / 60, 3.75, 18.75, 48.25, 58.25, 70.40, 77.75, 87.75}, "particle effects");

    // The song, once and not looped, at 3.75 s.
    const auto songs = s.sounds("music", "sfx/song2_tavit_velora.ogg");
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_FALSE(songs[0].loop);
    EXPECT_GE(songs[0].t, 3.75 - 1e-6);
    EXPECT_LT(songs[0].t, 3.75 + kFrame);
    const auto theme = s.sounds("music", "sfx/theme.ogg");
    ASSERT_EQ(theme.size(), 1u) << "the results come with the main theme";
    EXPECT_NEAR(theme[0].t, 103.75, kFrame);
    EXPECT_EQ(s.song()->stageTable().unknownLabels(), 0) << "every label the sections use is on the stage";
}

// Probes of what is seen inside each section: only the set of the section, one Tuvi where Scene 2 has one.
TEST(SongTimeline, OnlyTheSectionsSetIsSeen) {
    struct Probe {
        double t;
        const char* shown; // the set's background
        const char* notShown[2];
    };
    const Probe probes[] = {
        {2, "Scene1Background", {"Scene2Background", "Scene3Background"}},
        {20, "Scene1Background", {"Scene2Background", "Scene3Background"}},
        {33, "Scene2Background", {"Scene1Background", "Scene3Background"}},
        {45, "Scene3Background", {"Scene1Background", "Scene2Background"}},
        {55, "Scene3Background", {"Scene1Background", "Scene2Background"}},
        {63, "Scene1Background", {"Scene2Background", "Scene3Background"}},
        {72, "Scene2Background", {"Scene1Background", "Scene3Background"}},
        {85, "Scene3Background", {"Scene1Background", "Scene2Background"}},
        {100, "Scene3Background", {"Scene1Background", "Scene2Background"}},
        {106, "Scene3Background", {"Scene1Background", "Scene2Background"}},
    };
    SongHarness s;
    for (const Probe& p : probes) {
        s.advanceTo(p.t);
        EXPECT_TRUE(seen(s.stage(p.shown))) << p.t;
        EXPECT_EQ(int(s.stage(p.shown).displayedOpacity()), 255) << p.t;
        for (const char* hidden : p.notShown) {
            EXPECT_FALSE(seen(s.stage(hidden))) << p.t << " " << hidden;
        }
        const auto twinkles = s.song()->stageTable().twinkles();
        const bool twinklesSeen = std::any_of(twinkles.begin(), twinkles.end(), [](auto* t) { return seen(*t); });
        EXPECT_EQ(twinklesSeen, std::string(p.shown) == "Scene3Background") << p.t;
    }
}
