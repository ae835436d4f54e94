// Scene 2: the second verse and its repeat; Tuvi flies across the sky with the star.
//
// Sections: the ambient loops (from creation on), frame2 (28.47 s), frame2_add (67.97 s) and AnimasiTuviTerbang.
// Each row starts a chain on the element named; all the chains of a section start when the section starts and run
// side by side. Tuvi stands as one idle picture until 0.81 s into the section, then flies as six parts; the parts
// and the star pair run one flight path (song_paths.hpp), and the limbs swing by relative steps beside it, so every
// part keeps its place in the figure.
#include "song/choreography_steps.hpp"
#include "song/lagu2velora.hpp"
#include "song/song_paths.hpp"

using namespace eng;
using namespace chain;

namespace {

// ----- ambient loops -----

// Each cloud drifts 750 to the right in its own time, jumps back 1500 while hidden and drifts back, for ever.
struct CloudDrift {
    const char* label;
    double seconds;
};
constexpr CloudDrift kClouds[] = {
    {"Scene2Awan #1", 9},
    {"Scene2Awan #2", 7.5},
    {"Scene2Awan #3", 8.2},
};

// Each twinkle grows and shrinks in its own time, turning by its own angle on both halves, for ever.
struct TwinkleSpin {
    const char* label;
    double seconds;
    float degrees;
};
constexpr TwinkleSpin kTwinkles[] = {
    {"Scene2Kelip #1", 0.5, 180},  {"Scene2Kelip #2", 0.6, 180}, {"Scene2Kelip #3", 0.7, 180},
    {"Scene2Kelip #4", 0.7, 180},  {"Scene2Kelip #5", 0.8, 180}, {"Scene2Kelip #6", 0.5, -180},
    {"Scene2Kelip #7", 0.6, -180},
};

// ----- the flight -----

const std::initializer_list<std::string_view> kFlyingParts = {
    "Scene2TuviBadan",  "Scene2TuviKakiKanan",   "Scene2TuviKakiKiri",
    "Scene2TuviKepala", "Scene2TuviTanganKanan", "Scene2TuviTanganKiri",
};

// The limbs during the flight (AnimasiTuviTerbang), ten beats: [ step; mirror ] ×5, twice.
struct AnchorChange {
    const char* label;
    Vec2 anchor;
};
constexpr AnchorChange kFlightAnchors[] = {
    {"Scene2TuviBadan", {0.8f, 0.8f}},
    {"Scene2TuviKakiKanan", {0.9f, 0.5f}},
    {"Scene2TuviTanganKiri", {0.75f, 0.75f}},
};
const LimbSwing kFlightLimbs[] = {
    {.label = "Scene2TuviBadan", .move = {10, -10}, .degrees = -10},
    {.label = "Scene2TuviKakiKanan", .move = {15, -15}, .degrees = -10},
    {.label = "Scene2TuviKakiKiri", .move = {15, -15}, .degrees = -10},
    {.label = "Scene2TuviTanganKanan", .move = {10, -9}, .degrees = 12},
    {.label = "Scene2TuviKepala", .move = {10, -5}, .degrees = 5},
    {.label = "Scene2TuviTanganKiri", .degrees = -15},
    {.label = "Scene2BintangGlow", .pulseScale = 1.4f},
};

// ----- the squirrels of the repeat: a relay in cycles of 1.63332 s, from the left one to the right one -----

struct SquirrelRelay {
    const char* label;
    double before, after; // waits around the hop within the cycle
};
constexpr SquirrelRelay kSquirrelRelay[] = {
    {"Scene2Tupai #1", 0, 1.22499},
    {"Scene2Tupai #2", 0.40833, 0.81666},
    {"Scene2Tupai #3", 0.81666, 0.40833},
    {"Scene2Tupai #4", 1.22499, 0},
};

enum class Visit { First, Repeat };

// The body of both sections; the repeat differs in the body's fireworks call, the spider's last swing and the
// squirrels.
void playVerse(Lagu2Velora& s, Visit visit) {
    s.startLyricLines(2);
    s.opacity1();

    // Tuvi hops once and vanishes at 0.81 s, exactly as the flying parts appear.
    s.run("Scene2TuviIdle", seq(hop(0.405, 30), wait(0.305), fadeOut(0.1), s.callOp(&Lagu2Velora::AnimasiTuviTerbang)));
    for (std::string_view part : kFlyingParts) {
        if (visit == Visit::Repeat && part == "Scene2TuviBadan") {
            s.run(part, seq(wait(0.71), fadeIn(0.1), flightRise(), s.callOp(&Lagu2Velora::PartikelFrame2_add),
                            flightLoopsAndGlide()));
        } else {
            s.run(part, seq(wait(0.71), fadeIn(0.1), flightPath()));
        }
    }

    // The star dips once and then flies with Tuvi: (860, 260) in all.
    s.run({"Scene2Bintang", "Scene2BintangGlow"}, seq(jumpBy(0.81, {-30, -30}, -50, 1), flightPath()));

    // The spider hangs from the top of its picture, swings for 8.1 s and drops 400 in the last two beats.
    s.setAnchor(s.stage("Scene2LabaLaba"), {0.5f, 1});
    const float lastSwing = visit == Visit::First ? 5 : 10;
    s.run("Scene2LabaLaba", seq(repeat(5, rotatePair(0.405, 5, -5)), repeat(4, rotatePair(0.405, 5, -5)),
                                rotatePair(0.405, lastSwing, 0), easeOut(moveBy(1.62, {0, -400}), 0.4f)));

    if (visit == Visit::First) {
        // The squirrel ducks and leaps back up on every second beat.
        s.run("Scene2Tupai #1",
              repeat(6, seq(sineInOut(moveBy(0.51, {0, -80})), wait(0.1), jumpBy(1.01, {0, 80}, 80, 1))));
        return;
    }
    for (const SquirrelRelay& row : kSquirrelRelay) {
        s.run(row.label, repeat(6, seq(wait(row.before), hop(0.40833, 25), wait(row.after))));
    }
}

} // namespace

void Lagu2Velora::startScene2AmbientLoops() {
    for (const CloudDrift& c : kClouds) {
        run(c.label, forever(seq(moveBy(c.seconds, {750, 0}), hide(), moveBy(0, {-1500, 0}), show(),
                                 moveBy(c.seconds, {750, 0}))));
    }
    for (const TwinkleSpin& k : kTwinkles) {
        run(k.label, forever(seq(together(scaleTo(k.seconds, 2), rotateBy(k.seconds, k.degrees)),
                                 together(scaleTo(k.seconds, 1), rotateBy(k.seconds, k.degrees)))));
    }
}

void Lagu2Velora::frame2() {
    playVerse(*this, Visit::First);
}

void Lagu2Velora::frame2_add() {
    playVerse(*this, Visit::Repeat);
}

// The limbs swing about their new pivots beside the flight path; every pair returns to where it began. The anchor
// changes stay for the rest of the scene, so the repeat finds them set and moves nothing.
void Lagu2Velora::AnimasiTuviTerbang() {
    for (const AnchorChange& a : kFlightAnchors) {
        setAnchor(stage(a.label), a.anchor);
    }
    for (const LimbSwing& limb : kFlightLimbs) {
        run(limb.label, stages(limb, {{0.405, 5}, {0.405, 5}}));
    }
}
