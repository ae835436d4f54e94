// Scene 1 of the sing-along: what is seen in its three sections, the star's entry, chains that end where they
// began, the flowers' turns, the pictures of the repeat and the Bungklon steps.
#include "tests/song/choreography_probe.hpp"

#include <cmath>
#include <map>

using choreotest::centreOf;
using choreotest::expectNear;
using choreotest::poseOf;
using songtest::seen;
using songtest::SongHarness;

namespace {

constexpr double kIntro = 3.75, kVerse = 18.75, kRepeat = 58.25;
constexpr double kFrame = 1.0 / 60;

std::string imageOf(eng::Sprite& s) {
    return s.texture() ? s.texture()->path() : "";
}

TEST(Scene1Choreography, EachSectionShowsScene1OnlyWithItsGlowsAndSecondBungklonWhenTheyAreDue) {
    SongHarness song;
    struct Probe {
        double t;
        const char* moment;
        std::set<std::string> hidden; // Scene 1 elements not seen at that moment
    };
    const Probe probes[] = {
        {kIntro + 7.48,
         "middle of frameIntro",
         {"Scene1KunangKunangGlow", "Scene1KunangKunangGlow3", "Scene1Bungklon #2"}},
        {kVerse + 4.86, "middle of frame1", {"Scene1Bungklon #2"}},
        // The first Bungklon picture change (2.43 s) cross-faded to the second element.
        {kRepeat + 4.95, "middle of frame1_add", {"Scene1Bungklon #1"}},
    };
    for (const Probe& p : probes) {
        song.advanceTo(p.t);
        choreotest::expectOnlySet(song, StageSet::Scene1, p.hidden, {}, p.moment);
    }
}

TEST(Scene1Choreography, TheStarWaitsBeyondTheRightEdgeThenFliesInAndSwaysBackToItsFirstAngle) {
    SongHarness song;
    struct Moment {
        double t;
        eng::Vec2 star;
    };
    const Moment moments[] = {
        {kIntro, {1213, 415}},
        {kIntro + 1, {1213, 415}},
        {kIntro + 3, {1013, 415}},
        {kIntro + 5, {813, 415}},
        {kIntro + 14.96 + 2 * kFrame, {813, 415}},
    };
    for (const Moment& m : moments) {
        song.advanceTo(m.t);
        for (const char* label : {"Scene1Bintang", "Scene1BintangGlow"}) {
            const std::string what = std::string(label) + " at " + std::to_string(m.t);
            expectNear(song.stage(label).position(), m.star, 0.05f, what);
            // Centred at x = 1213, the star and its glow are wholly right of the screen until they fly.
            EXPECT_EQ(choreotest::onScreen(song.stage(label)), m.t > kIntro + 1.5) << what;
        }
    }
    EXPECT_NEAR(song.stage("Scene1Bintang").rotation(), 0, 1e-3);
}

// Every chain of a section is built of pairs that return, so each element ends the section as it began it; the
// star's flight in and the glows' last pulse (to 1.4) are the only changes the sections leave behind.
TEST(Scene1Choreography, EveryElementEndsEachSectionWhereItBegan) {
    SongHarness song;
    struct Section {
        const char* name;
        double start, end; // end: after the longest chain, the star glow's 0.83 s beats included
        std::map<std::string, eng::Vec2> moved;
        std::map<std::string, float> endScale;
    };
    const Section sections[] = {
        // The introduction's chains end 0.04 s before frame1 starts moving the same elements.
        {"frameIntro",
         kIntro,
         kIntro + 14.96 - kFrame,
         {{"Scene1Bintang", {-400, 0}}, {"Scene1BintangGlow", {-400, 0}}},
         {}},
        {"frame1", kVerse, kVerse + 9.96, {}, {{"Scene1KunangKunangGlow", 1.4f}, {"Scene1KunangKunangGlow3", 1.4f}}},
        {"frame1_add",
         kRepeat,
         kRepeat + 9.96,
         {},
         {{"Scene1KunangKunangGlow", 1.4f},
          {"Scene1KunangKunangGlow3", 1.4f},
          {"Scene1Bunga #1", 0.5f},
          {"Scene1Bunga #2", 0.5f},
          {"Scene1Bunga #3", 0.5f},
          {"Scene1Bunga #4", 0.5f},
          {"Scene1Bunga #5", 0.5f}}},
    };
    const std::vector<std::string> labels = choreotest::labelsOf(StageSet::Scene1);
    for (const Section& s : sections) {
        song.advanceTo(s.start - kFrame);
        std::map<std::string, choreotest::Pose> before;
        for (const std::string& l : labels) {
            before[l] = poseOf(song.stage(l));
        }
        song.advanceTo(s.end + 3 * kFrame);
        for (const std::string& l : labels) {
            const choreotest::Pose after = poseOf(song.stage(l));
            const std::string what = std::string(s.name) + ": " + l;
            const eng::Vec2 moved = s.moved.contains(l) ? s.moved.at(l) : eng::Vec2{};
            expectNear(after.centre, before[l].centre + moved, 0.02f, what);
            EXPECT_NEAR(after.rotation, before[l].rotation, 1e-3) << what;
            const float scale = s.endScale.contains(l) ? s.endScale.at(l) : before[l].scaleX;
            EXPECT_NEAR(after.scaleX, scale, 1e-4) << what;
            EXPECT_NEAR(after.scaleY, scale, 1e-4) << what;
        }
    }
}

// Whether the frame that ended `into` seconds into a section holds the end of a half-beat (0.405 s).
bool holdsHalfBeatEnd(double into) {
    return std::floor(into / 0.405 + 1e-9) != std::floor((into - kFrame) / 0.405 + 1e-9);
}

// Odd flowers (#1, #3, #5) and even ones (#2, #4) take turns on the half-beats: in frame1 they are never off the
// ground together, in frame1_add never opening together.
TEST(Scene1Choreography, OddAndEvenFlowersNeverMoveAtTheSameMoment) {
    SongHarness song;
    const char* odd[] = {"Scene1Bunga #1", "Scene1Bunga #3", "Scene1Bunga #5"};
    const char* even[] = {"Scene1Bunga #2", "Scene1Bunga #4"};
    std::map<std::string, float> groundY;
    song.advanceTo(kVerse);
    for (const char* l : odd) {
        groundY[l] = song.stage(l).position().y;
    }
    for (const char* l : even) {
        groundY[l] = song.stage(l).position().y;
    }
    auto anyUp = [&](auto& labels) {
        bool up = false;
        for (const char* l : labels) {
            up = up || song.stage(l).position().y > groundY[l] + 0.5f;
        }
        return up;
    };
    int oddUp = 0, evenUp = 0;
    while (song.now() < kVerse + 9.72) {
        song.h().step();
        const bool o = anyUp(odd), e = anyUp(even);
        EXPECT_FALSE(o && e) << "both hop at " << song.now();
        oddUp += o;
        evenUp += e;
    }
    EXPECT_GT(oddUp, 200);
    EXPECT_GT(evenUp, 200);

    song.advanceTo(kRepeat + kFrame);
    auto scales = [&](auto& labels) {
        std::vector<float> v;
        for (const char* l : labels) {
            v.push_back(song.stage(l).scaleX());
        }
        return v;
    };
    auto opening = [](const std::vector<float>& was, const std::vector<float>& now) {
        for (std::size_t i = 0; i < was.size(); ++i) {
            if (now[i] > was[i] + 1e-4f) {
                return true;
            }
        }
        return false;
    };
    std::vector<float> oddWas = scales(odd), evenWas = scales(even);
    int oddOpening = 0, evenOpening = 0;
    while (song.now() < kRepeat + 9.72) {
        song.h().step();
        const std::vector<float> oddNow = scales(odd), evenNow = scales(even);
        const bool o = opening(oddWas, oddNow), e = opening(evenWas, evenNow);
        // In the one frame that holds a half-beat's end, one group finishes opening as the other starts.
        EXPECT_FALSE(o && e && !holdsHalfBeatEnd(song.now() - kRepeat)) << "both open at " << song.now();
        oddOpening += o;
        evenOpening += e;
        oddWas = oddNow;
        evenWas = evenNow;
    }
    EXPECT_GT(oddOpening, 100);
    EXPECT_GT(evenOpening, 100);
}

TEST(Scene1Choreography, TheRepeatShowsItsNewFlowersAndGlowsToTheEnd) {
    SongHarness song;
    song.advanceTo(kRepeat - kFrame);
    EXPECT_EQ(imageOf(song.stage("Scene1Bunga #3")), "gfx/Lagu2Velora/Scene1Bunga.png");
    song.advanceTo(kRepeat + kFrame);
    for (const char* l : {"Scene1Bunga #1", "Scene1Bunga #2", "Scene1Bunga #3", "Scene1Bunga #4", "Scene1Bunga #5"}) {
        EXPECT_EQ(imageOf(song.stage(l)), "gfx/Lagu2Velora/Scene1Bunga2.png") << l;
        EXPECT_NEAR(song.stage(l).scaleX(), 0.5, 0.02) << l;
    }
    song.advanceTo(100);
    EXPECT_EQ(imageOf(song.stage("Scene1Bunga #5")), "gfx/Lagu2Velora/Scene1Bunga2.png");
    EXPECT_EQ(imageOf(song.stage("Scene1KunangKunangGlow")), "gfx/Lagu2Velora/Scene1KunangKunangGlow2.png");
    EXPECT_EQ(imageOf(song.stage("Scene1KunangKunangGlow3")), "gfx/Lagu2Velora/Scene1KunangKunangGlow4.png");
}

// bungklonStep counts the calls; the first call cross-fades to the second element, which then shows pictures 4,
// 3 and 2; a call after the third changes nothing.
TEST(Scene1Choreography, BungklonStepsThroughPicturesFourThreeTwoInTheRepeat) {
    SongHarness song;
    struct Step {
        double t; // into frame1_add
        int step;
        const char* secondPicture;
        std::uint8_t firstOpacity, secondOpacity;
    };
    const Step steps[] = {
        {2.43 - 2 * kFrame, 1, "gfx/Lagu2Velora/Scene1Bungklon.png", 255, 0},
        {2.43 + 0.2 + 2 * kFrame, 2, "gfx/Lagu2Velora/Scene1Bungklon4.png", 0, 255},
        {4.86 - 2 * kFrame, 2, "gfx/Lagu2Velora/Scene1Bungklon4.png", 0, 255},
        {4.86 + 2 * kFrame, 3, "gfx/Lagu2Velora/Scene1Bungklon3.png", 0, 255},
        {7.29 + 2 * kFrame, 4, "gfx/Lagu2Velora/Scene1Bungklon2.png", 0, 255},
        {9.6, 4, "gfx/Lagu2Velora/Scene1Bungklon2.png", 0, 255},
    };
    song.advanceTo(kRepeat - kFrame);
    EXPECT_EQ(song.song()->bungklonStep, 1) << "no call before the repeat";
    for (const Step& s : steps) {
        song.advanceTo(kRepeat + s.t);
        const std::string at = "at " + std::to_string(s.t) + " s into frame1_add";
        EXPECT_EQ(song.song()->bungklonStep, s.step) << at;
        EXPECT_EQ(imageOf(song.stage("Scene1Bungklon #2")), s.secondPicture) << at;
        EXPECT_EQ(song.stage("Scene1Bungklon #1").opacity(), s.firstOpacity) << at;
        EXPECT_EQ(song.stage("Scene1Bungklon #2").opacity(), s.secondOpacity) << at;
    }
    song.song()->AnimasiBungklonChange();
    song.advanceTo(kRepeat + 9.7);
    EXPECT_EQ(imageOf(song.stage("Scene1Bungklon #2")), "gfx/Lagu2Velora/Scene1Bungklon2.png");
    EXPECT_EQ(song.stage("Scene1Bungklon #2").opacity(), 255);
    EXPECT_EQ(song.stage("Scene1Bungklon #1").opacity(), 0);
}

// The bird's three parts hop together in the introduction, so the bird stays in one piece.
TEST(Scene1Choreography, TheBirdsPartsHopTogetherInTheIntroduction) {
    SongHarness song;
    const char* parts[] = {"Scene1BurungBadan", "Scene1BurungEkor", "Scene1BurungSayap"};
    song.advanceTo(kIntro - kFrame);
    std::map<std::string, eng::Vec2> start;
    for (const char* p : parts) {
        start[p] = song.stage(p).position();
    }
    float highest = 0;
    while (song.now() < kIntro + 5) {
        song.h().step();
        const eng::Vec2 body = song.stage("Scene1BurungBadan").position() - start["Scene1BurungBadan"];
        highest = std::max(highest, body.y);
        for (const char* p : parts) {
            expectNear(song.stage(p).position() - start[p], body, 1e-3f,
                       std::string(p) + " at " + std::to_string(song.now()));
        }
    }
    EXPECT_NEAR(highest, 25, 0.5) << "ten hops of height 25";
}

} // namespace
