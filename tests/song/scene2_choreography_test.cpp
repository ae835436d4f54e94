// Scene 2 of the sing-along: what is seen in its two sections, one Tuvi at a time, the flight that carries every
// part by the same total, the spider's pivot, the squirrels and the ambient loops.
#include "tests/song/choreography_probe.hpp"

#include <algorithm>
#include <cmath>
#include <map>

using choreotest::centreOf;
using choreotest::expectNear;
using songtest::seen;
using songtest::SongHarness;

namespace {

constexpr double kFirst = 28.47, kRepeat = 67.97;
constexpr double kFrame = 1.0 / 60;

const char* const kFlyingParts[] = {"Scene2TuviBadan",  "Scene2TuviKakiKanan",   "Scene2TuviKakiKiri",
                                    "Scene2TuviKepala", "Scene2TuviTanganKanan", "Scene2TuviTanganKiri"};
const char* const kSquirrels[] = {"Scene2Tupai #1", "Scene2Tupai #2", "Scene2Tupai #3", "Scene2Tupai #4"};

struct Visit {
    const char* name;
    double start;
};
const Visit kVisits[] = {{"frame2", kFirst}, {"frame2_add", kRepeat}};

TEST(Scene2Choreography, EachVisitShowsScene2OnlyWithOneSquirrelThenFour) {
    SongHarness song;
    // The second firefly is not faded by the switch; it stays below the Scene 2 background, which covers it.
    const std::set<std::string> covered = {"Scene1KunangKunang #2"};
    song.advanceTo(kFirst + 4.89);
    choreotest::expectOnlySet(song, StageSet::Scene2,
                              {"Scene2TuviIdle", "Scene2Tupai #2", "Scene2Tupai #3", "Scene2Tupai #4"}, covered,
                              "middle of frame2");
    song.advanceTo(kRepeat + 4.89);
    choreotest::expectOnlySet(song, StageSet::Scene2, {"Scene2TuviIdle"}, covered, "middle of frame2_add");

    int order = 0, firefly = -1, background = -1;
    song.h().scene()->visitInDrawOrder([&](eng::Node& n) {
        if (&n == &song.stage("Scene1KunangKunang #2")) {
            firefly = order;
        }
        if (&n == &song.stage("Scene2Background")) {
            background = order;
        }
        ++order;
    });
    EXPECT_LT(firefly, background) << "the firefly is drawn before the background that covers it";
}

// The idle Tuvi vanishes during 0.71-0.81 s as the flying parts appear over the same 0.1 s; before and after, one
// of the two is fully there and the other not at all.
TEST(Scene2Choreography, OnlyOneTuviIsSeenAtAnyTime) {
    SongHarness song;
    for (const Visit& v : kVisits) {
        song.advanceTo(v.start + 0.1 + kFrame);
        int crossFadeFrames = 0;
        while (song.now() < v.start + 9.78 - kFrame) {
            song.h().step();
            const int idle = song.stage("Scene2TuviIdle").opacity();
            const int part = song.stage("Scene2TuviBadan").opacity();
            for (const char* p : kFlyingParts) {
                EXPECT_EQ(song.stage(p).opacity(), part) << v.name << " " << p << " at " << song.now();
            }
            EXPECT_NEAR(idle + part, 255, 2) << v.name << " at " << song.now();
            if (idle != 0 && part != 0) {
                ++crossFadeFrames;
                const double into = song.now() - v.start;
                EXPECT_TRUE(into > 0.71 - kFrame && into < 0.81 + kFrame) << v.name << " both at " << into;
            }
        }
        EXPECT_GE(crossFadeFrames, 4) << v.name;
        EXPECT_LE(crossFadeFrames, 7) << v.name;
    }
}

// Six parts and the star pair run one flight path beside the limbs' relative swings: every part ends displaced by
// the flight's (890, 290) and its turn undone, the star pair by (860, 260); and the return between the visits puts
// them back so that the repeat flies from the same places.
TEST(Scene2Choreography, TheFlightCarriesEveryPartByTheSameTotalInBothVisits) {
    SongHarness song;
    struct Flyer {
        const char* label;
        eng::Vec2 total;
    };
    std::vector<Flyer> flyers;
    for (const char* p : kFlyingParts) {
        flyers.push_back({p, {890, 290}});
    }
    flyers.push_back({"Scene2Bintang", {860, 260}});
    flyers.push_back({"Scene2BintangGlow", {860, 260}});

    std::map<std::string, eng::Vec2> firstStart;
    for (const Visit& v : kVisits) {
        song.advanceTo(v.start - kFrame);
        std::map<std::string, eng::Vec2> start;
        std::map<std::string, float> turn;
        for (const Flyer& f : flyers) {
            start[f.label] = centreOf(song.stage(f.label));
            turn[f.label] = song.stage(f.label).rotation();
            if (v.start == kFirst) {
                firstStart[f.label] = start[f.label];
            } else {
                expectNear(start[f.label], firstStart[f.label], 0.02f,
                           std::string("repeat starts where the first did: ") + f.label);
            }
        }
        // Half-way the parts are spread along the path, not yet at its end.
        song.advanceTo(v.start + 5);
        for (const Flyer& f : flyers) {
            EXPECT_LT(centreOf(song.stage(f.label)).x - start[f.label].x, f.total.x - 100) << v.name << " " << f.label;
        }
        song.advanceTo(v.start + 10.53 + 2 * kFrame);
        for (const Flyer& f : flyers) {
            const std::string what = std::string(v.name) + ": " + f.label;
            expectNear(centreOf(song.stage(f.label)), start[f.label] + f.total, 0.02f, what);
            EXPECT_NEAR(song.stage(f.label).rotation(), turn[f.label], 1e-3) << what;
        }
        EXPECT_NEAR(song.stage("Scene2BintangGlow").scaleX(), 1, 1e-4) << v.name;
    }
}

// The spider swings about the top of its picture, so that point stays where it is until the drop takes it 400
// lower; the repeat's last swing reaches 10 degrees instead of 5.
TEST(Scene2Choreography, TheSpiderSwingsAboutItsTopAndDrops) {
    SongHarness song;
    auto top = [&] {
        eng::Sprite& spider = song.stage("Scene2LabaLaba");
        return spider.toWorldSpace({spider.contentSize().width / 2, spider.contentSize().height});
    };
    for (const Visit& v : kVisits) {
        song.advanceTo(v.start + kFrame);
        const eng::Vec2 pivot = top();
        float widest = 0, lastSwing = 0;
        while (song.now() < v.start + 8.1) {
            song.h().step();
            expectNear(top(), pivot, 0.02f, std::string(v.name) + " at " + std::to_string(song.now()));
            widest = std::max(widest, std::abs(song.stage("Scene2LabaLaba").rotation()));
            if (song.now() > v.start + 7.29) {
                lastSwing = std::max(lastSwing, song.stage("Scene2LabaLaba").rotation());
            }
        }
        // Frames fall between the turns' ends: up to one frame's turn (15 degrees in 0.405 s) short of the peak.
        EXPECT_NEAR(widest, v.start == kFirst ? 5 : 10, 0.65) << v.name;
        EXPECT_NEAR(lastSwing, v.start == kFirst ? 5 : 10, 0.65) << v.name;
        song.advanceTo(v.start + 9.72 + kFrame);
        expectNear(top(), pivot + eng::Vec2{0, -400}, 0.02f, std::string(v.name) + " after the drop");
        EXPECT_NEAR(song.stage("Scene2LabaLaba").rotation(), 0, 1e-3) << v.name;
    }
}

// In the repeat the four squirrels hop one after another in cycles of 1.63332 s: at any moment of a hop only
// that squirrel is off the ground.
TEST(Scene2Choreography, TheFourSquirrelsHopInTurnInTheRepeat) {
    SongHarness song;
    song.advanceTo(kRepeat);
    std::map<std::string, float> ground;
    for (const char* s : kSquirrels) {
        ground[s] = song.stage(s).position().y;
    }
    constexpr double kCycle = 1.63332, kHop = 0.40833;
    for (int cycle = 0; cycle < 6; ++cycle) {
        for (int turn = 0; turn < 4; ++turn) {
            song.advanceTo(kRepeat + cycle * kCycle + turn * kHop + kHop / 2);
            for (int i = 0; i < 4; ++i) {
                const float up = song.stage(kSquirrels[i]).position().y - ground[kSquirrels[i]];
                if (i == turn) {
                    EXPECT_GT(up, 20) << "cycle " << cycle << ": " << kSquirrels[i] << " hops";
                } else {
                    EXPECT_NEAR(up, 0, 0.01) << "cycle " << cycle << ": " << kSquirrels[i] << " waits";
                }
            }
        }
    }
    song.advanceTo(kRepeat + 9.8);
    for (const char* s : kSquirrels) {
        EXPECT_NEAR(song.stage(s).position().y, ground[s], 0.01) << s;
    }
}

// The clouds drift 750 to the right, jump back 1500 while hidden and drift home, each in its own time, from
// creation on and without drift over the whole song.
TEST(Scene2Choreography, CloudsLoopFromCreationOnAndComeHomeEveryRound) {
    SongHarness song;
    struct Cloud {
        const char* label;
        double seconds;
        eng::Vec2 home;
    };
    const Cloud clouds[] = {
        {"Scene2Awan #1", 9, {439, 480}}, {"Scene2Awan #2", 7.5, {925, 322}}, {"Scene2Awan #3", 8.2, {759, 590}}};
    struct Moment {
        double periods; // in units of the cloud's own time t
        float dx;
    };
    const Moment moments[] = {{0.5, 375}, {1.5, -375}, {2, 0}, {10.5, 375}};
    struct Probe {
        double t;
        const Cloud* cloud;
        float dx;
    };
    std::vector<Probe> probes;
    for (const Cloud& c : clouds) {
        for (const Moment& m : moments) {
            probes.push_back({c.seconds * m.periods, &c, m.dx});
        }
    }
    std::sort(probes.begin(), probes.end(), [](const Probe& a, const Probe& b) { return a.t < b.t; });
    for (const Probe& p : probes) {
        song.advanceTo(p.t);
        const Cloud& c = *p.cloud;
        // Whole frames: the cloud may be up to one frame's drift past the moment; the float position gathers a few
        // hundredths of rounding over the song.
        const float perFrame = float(750 / c.seconds / 60);
        const float dx = song.stage(c.label).position().x - c.home.x;
        EXPECT_GE(dx, p.dx - 0.1f) << c.label << " at " << song.now();
        EXPECT_LE(dx, p.dx + perFrame + 0.1f) << c.label << " at " << song.now();
        EXPECT_NEAR(song.stage(c.label).position().y, c.home.y, 1e-3) << c.label;
        EXPECT_TRUE(song.stage(c.label).isVisible()) << c.label;
    }
}

TEST(Scene2Choreography, TwinklesPulseAndTurnInTheirOwnTimes) {
    SongHarness song;
    // Scene2Kelip #6 (0.5 s, -180 degrees): twice its size after one half, back to 1 and turned by -360 after two.
    song.advanceTo(20.5);
    EXPECT_NEAR(song.stage("Scene2Kelip #6").scaleX(), 2, 0.07);
    song.advanceTo(21);
    EXPECT_NEAR(song.stage("Scene2Kelip #6").scaleX(), 1, 0.07);
    EXPECT_NEAR(std::remainder(song.stage("Scene2Kelip #6").rotation(), 360.0), 0, 6.5);
    EXPECT_NE(song.stage("Scene2Kelip #3").scaleX(), song.stage("Scene2Kelip #5").scaleX()) << "own times";
}

} // namespace
