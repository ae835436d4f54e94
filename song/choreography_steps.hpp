// Builders for the sing-along's chains, one bracket of the choreography notation each, so that a section reads
// like its design:
//
//   moveAndBack(t, d)        move by d in t; move by -d in t
//   rockBy(t, a)             rotate by a in t; rotate by -a in t
//   rotatePair(t, a, b)      rotate to a in t; rotate to b in t
//   scalePair(t, a, b)       scale to a in t; scale to b in t
//   swingAndBack(t, d, a)    ( move by d ∥ rotate by a ) in t; ( move by -d ∥ rotate by -a ) in t
//   driftPulse(t, d, s)      ( move by d ∥ scale to s ) in t; ( move by -d ∥ scale to 1 ) in t
//   hopThenWait(t, h)        jump by (0, 0) in t, height h, 1 jump; wait t
//   rotateEach(t, {a, b…})   rotate by a in t; rotate by b in t; …
//   twice(c)                 c; the same again
//   setOpacity(o)            the opacity set at once (a fade of no length)
//
// Relative pairs (moves and turns by) end where they began, so an element that runs them beside a flight or a rise
// swings about its path without drifting; the increments of every relative step on one node add up.
//
// Limb tables: a LimbSwing row is an element's step and its mirror image; stages() repeats the pair in stages of
// [ step; mirror ] ×n, each stage with its own step time.
#pragma once

#include "engine/actions.hpp"
#include "framework/choreography.hpp"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace chain {

inline eng::Act moveAndBack(double seconds, eng::Vec2 delta) {
    return eng::seq(eng::moveBy(seconds, delta), eng::moveBy(seconds, -delta));
}

inline eng::Act rockBy(double seconds, float degreesClockwise) {
    return eng::seq(eng::rotateBy(seconds, degreesClockwise), eng::rotateBy(seconds, -degreesClockwise));
}

inline eng::Act rotatePair(double seconds, float firstDegrees, float thenDegrees) {
    return eng::seq(eng::rotateTo(seconds, firstDegrees), eng::rotateTo(seconds, thenDegrees));
}

inline eng::Act scalePair(double seconds, float first, float then) {
    return eng::seq(eng::scaleTo(seconds, first), eng::scaleTo(seconds, then));
}

inline eng::Act swingAndBack(double seconds, eng::Vec2 delta, float degreesClockwise) {
    return eng::seq(eng::together(eng::moveBy(seconds, delta), eng::rotateBy(seconds, degreesClockwise)),
                    eng::together(eng::moveBy(seconds, -delta), eng::rotateBy(seconds, -degreesClockwise)));
}

inline eng::Act driftPulse(double seconds, eng::Vec2 delta, float scale) {
    return eng::seq(eng::together(eng::moveBy(seconds, delta), eng::scaleTo(seconds, scale)),
                    eng::together(eng::moveBy(seconds, -delta), eng::scaleTo(seconds, 1)));
}

inline eng::Act hopThenWait(double seconds, float height) {
    return eng::seq(hop(seconds, height), eng::wait(seconds));
}

inline eng::Act rotateEach(double seconds, std::initializer_list<float> degreesClockwise) {
    std::vector<eng::Act> steps;
    for (float a : degreesClockwise) {
        steps.push_back(eng::rotateBy(seconds, a));
    }
    return eng::seq(std::move(steps));
}

inline eng::Act twice(const eng::Act& chain) {
    return eng::seq(chain, chain);
}

inline eng::Act setOpacity(std::uint8_t opacity) {
    return eng::fadeTo(0, opacity);
}

// One element of a limb table. The step is ( move by `move` ∥ rotate by `degrees` ) and the mirror step its
// opposite; a row with `pulseScale` > 0 scales to it and back to 1 instead. A zero move or turn is left out.
struct LimbSwing {
    const char* label = "";
    eng::Vec2 move;       // design units
    float degrees = 0;    // clockwise
    float pulseScale = 0; // > 0: a pulse instead of a swing
};

// One stage: [ step; mirror ] ×times with steps of `seconds`.
struct SwingStage {
    double seconds = 0;
    int times = 0;
};

inline eng::Act swingStep(const LimbSwing& row, double seconds, float sign) {
    if (row.pulseScale > 0) {
        return eng::scaleTo(seconds, sign > 0 ? row.pulseScale : 1.0f);
    }
    std::vector<eng::Act> parts;
    if (row.move.x != 0 || row.move.y != 0) {
        parts.push_back(eng::moveBy(seconds, row.move * sign));
    }
    if (row.degrees != 0) {
        parts.push_back(eng::rotateBy(seconds, row.degrees * sign));
    }
    if (parts.empty()) {
        return eng::wait(seconds);
    }
    return eng::together(std::move(parts));
}

inline eng::Act stages(const LimbSwing& row, std::initializer_list<SwingStage> list) {
    std::vector<eng::Act> steps;
    for (const SwingStage& s : list) {
        steps.push_back(eng::repeat(s.times, eng::seq(swingStep(row, s.seconds, 1), swingStep(row, s.seconds, -1))));
    }
    return eng::seq(std::move(steps));
}

} // namespace chain
