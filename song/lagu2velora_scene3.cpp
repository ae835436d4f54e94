// Scene 3: the third verse, the middle part, the repeat of the verse and the ending; Tuvi and her star rise from
// below the screen among clouds and planets.
//
// Sections: frame3 (38.25 s), frameTengah (48.25 s), frame3_add (77.75 s), frameEnd (87.75 s); the operations
// AnimasiTuviTerbang2 / 3 (swaying limbs), AnimasiTuviNaik / 2 / 3 (rising chains) and AnimasiGlowPlanet. Each row
// starts a chain on the element named; all the chains of a section start when the section starts and run side by
// side. The Tuvi group (six body parts, the star and its glow) runs every rising chain on each of its eight
// elements, and the limb swings add to the rise, so the figure keeps its arrangement: +500 after frame3, +1150
// (off the top) after frameTengah, +500 after frame3_add, +1050 (off the top) when the results come.
#include "song/choreography_steps.hpp"
#include "song/lagu2velora.hpp"

using namespace eng;
using namespace chain;

namespace {

constexpr const char* kTuviGroup[] = {
    "Scene3TuviBadan",       "Scene3TuviKepala",     "Scene3TuviKakiKanan", "Scene3TuviKakiKiri",
    "Scene3TuviTanganKanan", "Scene3TuviTanganKiri", "Scene3Bintang",       "Scene3BintangGlow",
};

// ----- swaying limbs -----

struct AnchorChange {
    const char* label;
    Vec2 anchor;
};
// Scene3TuviKakiKiri keeps its anchor (1, 1).
constexpr AnchorChange kLimbAnchors[] = {
    {"Scene3TuviBadan", {0.8f, 0.8f}},        {"Scene3TuviKakiKanan", {0.9f, 0.5f}},
    {"Scene3TuviTanganKanan", {0.2f, 0.2f}},  {"Scene3TuviKepala", {0.5f, 0}},
    {"Scene3TuviTanganKiri", {0.75f, 0.75f}}, {"Scene3Bintang", {0.1f, 0.5f}},
};
const LimbSwing kLimbs[] = {
    {.label = "Scene3TuviBadan", .move = {10, -10}, .degrees = -10},
    {.label = "Scene3TuviKakiKanan", .move = {15, -15}, .degrees = -10},
    {.label = "Scene3TuviKakiKiri", .move = {15, -15}, .degrees = -10},
    {.label = "Scene3TuviTanganKanan", .move = {18, -18}, .degrees = 12},
    {.label = "Scene3TuviKepala", .move = {15, -12}, .degrees = 5},
    {.label = "Scene3TuviTanganKiri", .degrees = -15},
    {.label = "Scene3Bintang", .degrees = 5},
    {.label = "Scene3BintangGlow", .pulseScale = 1.4f},
};

void swayLimbs(Lagu2Velora& s, std::initializer_list<SwingStage> list) {
    for (const AnchorChange& a : kLimbAnchors) {
        s.setAnchor(s.stage(a.label), a.anchor);
    }
    for (const LimbSwing& limb : kLimbs) {
        s.run(limb.label, stages(limb, list));
    }
}

// ----- cloud sway: stages of [ Mv(±10, 0) in t; Mv(∓10, 0) in t ] ×5, the sign of each stage's first move -----

struct CloudSway {
    const char* label;
    const char* verseSigns; // frame3, frameTengah, frame3_add: t = 0.5, two stages
    const char* endSigns;   // frameEnd: t = 0.5, 0.55, 0.55
};
constexpr CloudSway kClouds[] = {
    {"Scene3AwanBelakang1", "+-", "+--"}, {"Scene3AwanBelakang2", "-+", "-++"},  {"Scene3AwanTengah", "+-", "+--"},
    {"AwanDepan", "-+", "-++"},           {"Scene3AwanPojokKanan", "--", "---"}, {"Scene3AwanPojokKiri", "++", "+++"},
};

Act cloudSway(const char* signs, std::initializer_list<double> stageSeconds) {
    std::vector<Act> steps;
    const double* t = stageSeconds.begin();
    for (const char* sign = signs; *sign && t != stageSeconds.end(); ++sign, ++t) {
        steps.push_back(repeat(5, moveAndBack(*t, {*sign == '+' ? 10.0f : -10.0f, 0})));
    }
    return seq(std::move(steps));
}

void swayCloudsInVerse(Lagu2Velora& s) {
    for (const CloudSway& c : kClouds) {
        s.run(c.label, cloudSway(c.verseSigns, {0.5, 0.5}));
    }
}

// ----- planets -----

Act jupiterVerse() {
    return repeat(5, seq(together(hop(1, 30), rotateBy(1, -40)), together(hop(1, 30), rotateBy(1, 40))));
}
Act saturnVerse() {
    return repeat(5, seq(together(jumpBy(1, {-60, 0}, -30, 1), rotateBy(1, 30)),
                         together(jumpBy(1, {60, 0}, -30, 1), rotateBy(1, -30))));
}
// Uranus bobs up first, then down first, turning with it; its ring moves with it but never turns.
Act uranusBob(double t, int upTimes, int downTimes) {
    return seq(repeat(upTimes, swingAndBack(t, {0, 20}, 10)), repeat(downTimes, swingAndBack(t, {0, -20}, -10)));
}
Act uranusRingBob(double t, int upTimes, int downTimes) {
    return seq(repeat(upTimes, moveAndBack(t, {0, 20})), repeat(downTimes, moveAndBack(t, {0, -20})));
}

// The middle part: each planet pulses and drifts in two stages, each pair back to its start.
struct PlanetDrift {
    const char* label;
    double seconds;
    Vec2 first;
    int firstTimes;
    Vec2 second;
    int secondTimes;
};
constexpr PlanetDrift kMiddleDrift[] = {
    {"Scene3PlanetMars", 0.625, {30, -15}, 4, {-30, -15}, 4},
    {"Scene3PlanetJupiter", 0.5, {30, 15}, 5, {-30, 15}, 5},
    {"Scene3PlanetSaturnus", 0.555, {-30, -15}, 4, {30, -15}, 5},
    {"Scene3PlanetUranus", 0.4545, {-30, -15}, 6, {30, 15}, 5},
    {"Scene3PlanetUranusCincin", 0.4545, {-30, -15}, 6, {30, 15}, 5},
};

// The ending: each planet (and each glow, with the same d) hops five times, then sways sideways in two stages.
struct EndSway {
    const char* label;
    float d;
};
constexpr EndSway kEndPlanets[] = {
    {"Scene3PlanetMars", -20},  {"Scene3PlanetJupiter", -20},     {"Scene3PlanetSaturnus", 20},
    {"Scene3PlanetUranus", 20}, {"Scene3PlanetUranusCincin", 20},
};
constexpr EndSway kEndGlows[] = {
    {"Scene3PlanetMarsGlow", -20},
    {"Scene3PlanetJupiterGlow", -20},
    {"Scene3PlanetSaturnusGlow", 20},
    {"Scene3PlanetUranusGlow", 20},
};

} // namespace

// ----- rising chains and the glow pulse, each started on the node it is given -----

void Lagu2Velora::AnimasiTuviNaik(Node& node) {
    node.runAction(seq(sineInOut(moveBy(2.5, {0, 500})), repeat(6, moveAndBack(0.625, {0, -10}))));
}

void Lagu2Velora::AnimasiTuviNaik2(Node& node) {
    node.runAction(seq(
        repeat(3, seq(bezierBy(1.25, {0, 30}, {20, 15}, {20, 15}), bezierBy(1.25, {0, -30}, {-20, -15}, {-20, -15}))),
        wait(0.5), sineInOut(moveBy(2, {0, 650}))));
}

// Lasts 16 s, so that from 87.75 s the group leaves the screen as the results come (103.75 s).
void Lagu2Velora::AnimasiTuviNaik3(Node& node) {
    node.runAction(seq(
        repeat(5, hopThenWait(0.5, 15)), repeat(4, seq(jumpBy(0.625, {20, 0}, 15, 1), jumpBy(0.625, {-20, 0}, 15, 1))),
        repeat(4, seq(jumpBy(0.625, {-20, 0}, 15, 1), jumpBy(0.625, {20, 0}, 15, 1))), sineInOut(moveBy(1, {0, 550}))));
}

void Lagu2Velora::AnimasiGlowPlanet(Node& node) {
    node.runAction(twice(repeat(5, scalePair(0.5, 1.3, 1))));
}

void Lagu2Velora::AnimasiTuviTerbang2() {
    swayLimbs(*this, {{0.625, 4}, {0.625, 4}});
}

void Lagu2Velora::AnimasiTuviTerbang3() {
    swayLimbs(*this, {{0.5, 5}, {0.625, 4}, {0.625, 5}});
}

// ----- sections -----
//
// "On each element of the Tuvi group: call AnimasiTuviNaik with the node" is a chain whose only step is the call;
// the sections make the call at once, which is the same moment, so the rise starts on the frame of the limb swings.

void Lagu2Velora::frame3() {
    startLyricLines(3);
    opacity2();
    AnimasiTuviTerbang2();
    for (const char* label : kTuviGroup) {
        AnimasiTuviNaik(stage(label));
    }
    swayCloudsInVerse(*this);

    run("Scene3PlanetMars", twice(repeat(5, driftPulse(0.5, {20, 10}, 1.15))));
    run("Scene3PlanetJupiter", jupiterVerse());
    run("Scene3PlanetSaturnus", saturnVerse());
    run("Scene3PlanetUranus", uranusBob(0.5, 5, 5));
    run("Scene3PlanetUranusCincin", uranusRingBob(0.5, 5, 5));
}

void Lagu2Velora::frameTengah() {
    for (const PlanetDrift& p : kMiddleDrift) {
        run(p.label, seq(repeat(p.firstTimes, driftPulse(p.seconds, p.first, 1.1f)),
                         repeat(p.secondTimes, driftPulse(p.seconds, p.second, 1.1f))));
    }
    AnimasiTuviTerbang2();
    PartikelFrameTengah();
    // Three slow arcs, then the group leaves upwards by 650 in the last 2 s.
    for (const char* label : kTuviGroup) {
        AnimasiTuviNaik2(stage(label));
    }
    swayCloudsInVerse(*this);
}

void Lagu2Velora::frame3_add() {
    startLyricLines(3);
    opacity2();
    AnimasiTuviTerbang2();
    for (const char* label : kTuviGroup) {
        AnimasiTuviNaik(stage(label));
    }
    swayCloudsInVerse(*this);

    const Act mars = twice(repeat(4, driftPulse(0.625, {20, 10}, 1.15)));
    run("Scene3PlanetMars", mars);
    run("Scene3PlanetJupiter", jupiterVerse());
    run("Scene3PlanetSaturnus", saturnVerse());
    run("Scene3PlanetUranus", uranusBob(0.555, 4, 5));
    run("Scene3PlanetUranusCincin", uranusRingBob(0.555, 4, 5));

    // The glows pulse and move like their planets, without the planets' scaling, and stay visible to the end.
    // Their first step, "call AnimasiGlowPlanet with the node", is made at once, the same moment.
    struct GlowRow {
        const char* label;
        Act moves;
    };
    const GlowRow glows[] = {
        {"Scene3PlanetMarsGlow", twice(repeat(4, moveAndBack(0.625, {20, 10})))},
        {"Scene3PlanetJupiterGlow", jupiterVerse()},
        {"Scene3PlanetSaturnusGlow", saturnVerse()},
        {"Scene3PlanetUranusGlow", uranusBob(0.555, 4, 5)},
    };
    for (const GlowRow& g : glows) {
        AnimasiGlowPlanet(stage(g.label));
        run(g.label, g.moves);
    }
    run({"Scene3PlanetJupiterGlow", "Scene3PlanetMarsGlow", "Scene3PlanetUranusGlow", "Scene3PlanetSaturnusGlow"},
        fadeIn(0.2));

    PartikelFrame3_add();
}

void Lagu2Velora::frameEnd() {
    AnimasiTuviTerbang3();
    // The group hops in place, hops left and right, and leaves upwards by 550 in the last second.
    for (const char* label : kTuviGroup) {
        AnimasiTuviNaik3(stage(label));
    }
    for (const CloudSway& c : kClouds) {
        run(c.label, cloudSway(c.endSigns, {0.5, 0.55, 0.55}));
    }
    for (const EndSway& p : kEndPlanets) {
        run(p.label, seq(repeat(5, hopThenWait(0.5, 30)), twice(repeat(5, moveAndBack(0.55, {p.d, 0})))));
    }
    for (const EndSway& g : kEndGlows) {
        run(g.label,
            seq(repeat(5, seq(together(hop(0.5, 30), scaleTo(0.5, 1.4)), together(wait(0.5), scaleTo(0.5, 1)))),
                twice(repeat(5, driftPulse(0.55, {g.d, 0}, 1.4)))));
    }
    PartikelFrameClosing();
}
