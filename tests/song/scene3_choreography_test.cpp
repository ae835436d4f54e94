// Scene 3 of the sing-along: what is seen in its four sections, the Tuvi group's rises (each part by the same
// total, the limb swings added), the planet glows that follow their planets, the ring that never turns, and the
// clouds' sway.
#include "tests/song/choreography_probe.hpp"

#include <cmath>
#include <map>

using choreotest::centreOf;
using choreotest::expectNear;
using choreotest::onScreen;
using songtest::seen;
using songtest::SongHarness;

namespace {

constexpr double kVerse = 38.25, kMiddle = 48.25, kBack = 58.25, kRepeat = 77.75, kEnd = 87.75, kResults = 103.75;
constexpr double kFrame = 1.0 / 60;

const char* const kTuviGroup[] = {"Scene3TuviBadan",    "Scene3TuviKepala",      "Scene3TuviKakiKanan",
                                  "Scene3TuviKakiKiri", "Scene3TuviTanganKanan", "Scene3TuviTanganKiri",
                                  "Scene3Bintang",      "Scene3BintangGlow"};
const char* const kGlows[] = {"Scene3PlanetMarsGlow", "Scene3PlanetJupiterGlow", "Scene3PlanetSaturnusGlow",
                              "Scene3PlanetUranusGlow"};

TEST(Scene3Choreography, EachSectionShowsScene3OnlyWithTheGlowsFromTheRepeatOn) {
    SongHarness song;
    const std::set<std::string> glows(std::begin(kGlows), std::end(kGlows));
    // The second firefly is not faded by the switches; the Scene 3 background covers it.
    const std::set<std::string> covered = {"Scene1KunangKunang #2"};
    struct Probe {
        double t;
        const char* moment;
        std::set<std::string> hidden;
    };
    const Probe probes[] = {
        {kVerse + 5, "middle of frame3", glows},
        {kMiddle + 5, "middle of frameTengah", glows},
        {kRepeat + 5, "middle of frame3_add", {}},
        {kEnd + 8, "middle of frameEnd", {}},
    };
    for (const Probe& p : probes) {
        song.advanceTo(p.t);
        choreotest::expectOnlySet(song, StageSet::Scene3, p.hidden, covered, p.moment);
        for (const char* part : kTuviGroup) {
            EXPECT_TRUE(onScreen(song.stage(part))) << p.moment << ": " << part;
        }
    }
}

// The group's eight elements run each rise, and the limb swings beside it return, so every element is displaced
// by the same total at the section marks: +500, +1150, back to 0, +500, +1050 from where it was made.
TEST(Scene3Choreography, TheTuviGroupRisesAsOneByEachRisesTotal) {
    SongHarness song;
    std::map<std::string, eng::Vec2> made;
    std::map<std::string, float> madeTurn;
    for (const char* part : kTuviGroup) {
        made[part] = centreOf(song.stage(part));
        madeTurn[part] = song.stage(part).rotation();
    }
    struct Mark {
        double t;
        float lift;
        const char* after;
    };
    const Mark marks[] = {
        {kVerse, 0, "before frame3"},
        {kMiddle, 500, "frame3"},
        {kBack, 1150, "frameTengah"},
        {kRepeat, 0, "the return in opacity3"},
        {kEnd, 500, "frame3_add"},
        // The limbs of frameEnd swing 0.25 s longer than the rise, which ends as the results come.
        {kResults + 0.25 + 2 * kFrame, 1050, "frameEnd"},
    };
    for (const Mark& m : marks) {
        song.advanceTo(m.t);
        for (const char* part : kTuviGroup) {
            const std::string what = std::string(m.after) + ": " + part;
            expectNear(centreOf(song.stage(part)), made[part] + eng::Vec2{0, m.lift}, 0.05f, what);
            EXPECT_NEAR(song.stage(part).rotation(), madeTurn[part], 1e-3) << what;
        }
    }
    EXPECT_NEAR(song.stage("Scene3BintangGlow").scaleX(), 1, 1e-4) << "its last pulse ends at 1";
}

// Nothing of the group is seen before it crosses the bottom edge, it is off the top at the return and when the
// results come.
TEST(Scene3Choreography, TheGroupComesFromBelowAndLeavesOffTheTop) {
    SongHarness song;
    auto allBelow = [&] {
        for (const char* part : kTuviGroup) {
            if (song.stage(part).worldBoundingBox().maxY() >= 0) {
                return false;
            }
        }
        return true;
    };
    auto allAbove = [&] {
        for (const char* part : kTuviGroup) {
            if (song.stage(part).worldBoundingBox().minY() <= 768) {
                return false;
            }
        }
        return true;
    };
    auto risesIntoView = [&](double start) {
        song.advanceTo(start + kFrame);
        EXPECT_TRUE(allBelow()) << start;
        song.advanceTo(start + 2.5);
        for (const char* part : kTuviGroup) {
            EXPECT_TRUE(onScreen(song.stage(part)) && seen(song.stage(part))) << start << ": " << part;
        }
    };
    risesIntoView(kVerse);
    song.advanceTo(kBack);
    EXPECT_TRUE(allAbove()) << "off the top when Scene 1 comes back";
    risesIntoView(kRepeat);
    song.advanceTo(kResults);
    EXPECT_TRUE(allAbove()) << "off the top when the results come";
}

// The glows stay transparent until frame3_add, then at full opacity to the end, and pulse while they move with
// their planets frame by frame.
TEST(Scene3Choreography, PlanetGlowsAppearInTheRepeatAndMoveWithTheirPlanets) {
    SongHarness song;
    const std::pair<const char*, const char*> pairs[] = {
        {"Scene3PlanetMarsGlow", "Scene3PlanetMars"},
        {"Scene3PlanetJupiterGlow", "Scene3PlanetJupiter"},
        {"Scene3PlanetSaturnusGlow", "Scene3PlanetSaturnus"},
        {"Scene3PlanetUranusGlow", "Scene3PlanetUranus"},
    };
    for (double t : {kVerse + 1, kMiddle + 5, kRepeat - kFrame}) {
        song.advanceTo(t);
        for (const char* g : kGlows) {
            EXPECT_EQ(song.stage(g).opacity(), 0) << g << " at " << t;
        }
    }
    song.advanceTo(kRepeat + 0.2 + 2 * kFrame);
    std::map<std::string, float> largest;
    while (song.now() < kResults + 1) {
        song.h().step();
        for (const auto& [glow, planet] : pairs) {
            EXPECT_EQ(song.stage(glow).opacity(), 255) << glow << " at " << song.now();
            const float apart = centreOf(song.stage(glow)).distance(centreOf(song.stage(planet)));
            EXPECT_LT(apart, 0.05f) << glow << " at " << song.now();
            largest[glow] = std::max(largest[glow], song.stage(glow).scaleX());
        }
    }
    for (const char* g : kGlows) {
        EXPECT_NEAR(largest[g], 1.4, 0.01) << g << " pulses (1.3 in frame3_add, 1.4 in frameEnd)";
    }
}

// Uranus bobs and sways turning; its ring, 3 units to the left, follows every move and never turns.
TEST(Scene3Choreography, TheUranusRingFollowsThePlanetButNeverTurns) {
    SongHarness song;
    eng::Sprite& uranus = song.stage("Scene3PlanetUranus");
    eng::Sprite& ring = song.stage("Scene3PlanetUranusCincin");
    const eng::Vec2 gap = ring.position() - uranus.position();
    float uranusTurned = 0;
    song.advanceTo(kVerse);
    while (song.now() < kResults + 0.5) {
        song.h().step();
        EXPECT_EQ(ring.rotation(), 0) << song.now();
        expectNear(ring.position() - uranus.position(), gap, 0.05f, "at " + std::to_string(song.now()));
        uranusTurned = std::max(uranusTurned, std::abs(uranus.rotation()));
    }
    EXPECT_NEAR(uranusTurned, 10, 0.01);
}

// Every cloud's stages bring it back where it began, in each section; in between it sways by 10.
TEST(Scene3Choreography, CloudsSwayAndComeBackInEverySection) {
    SongHarness song;
    const char* clouds[] = {"Scene3AwanBelakang1", "Scene3AwanBelakang2",  "Scene3AwanTengah",
                            "AwanDepan",           "Scene3AwanPojokKanan", "Scene3AwanPojokKiri"};
    std::map<std::string, eng::Vec2> home;
    for (const char* c : clouds) {
        home[c] = song.stage(c).position();
    }
    struct Section {
        double start, length;
    };
    for (const Section& s : {Section{kVerse, 10}, Section{kMiddle, 10}, Section{kRepeat, 10}, Section{kEnd, 16}}) {
        song.advanceTo(s.start + 0.5 + kFrame);
        for (const char* c : clouds) {
            EXPECT_NEAR(std::abs(song.stage(c).position().x - home[c].x), 10, 0.4) << c << " at " << song.now();
        }
        song.advanceTo(s.start + s.length);
        for (const char* c : clouds) {
            expectNear(song.stage(c).position(), home[c], 0.02f, std::string(c) + " after " + std::to_string(s.start));
        }
    }
}

} // namespace
