// Small builders for the chains the screens share, on top of engine/actions.hpp.
#pragma once

#include "engine/actions.hpp"

// A jump in place: one arc of `height` design units (negative arcs downwards).
inline eng::Act hop(double seconds, float height) {
    return eng::jumpBy(seconds, {0, 0}, height, 1);
}

// A sideways jump by dx with one arc.
inline eng::Act jumpSideways(double seconds, float dx, float height) {
    return eng::jumpBy(seconds, {dx, 0}, height, 1);
}

// `count` sideways jumps alternating between +dx and -dx, starting with `firstDx`.
inline eng::Act driftJumps(int count, double seconds, float firstDx, float height) {
    std::vector<eng::Act> steps;
    for (int i = 0; i < count; ++i) {
        steps.push_back(jumpSideways(seconds, i % 2 == 0 ? firstDx : -firstDx, height));
    }
    return eng::seq(std::move(steps));
}

// Pop-in from scale 0: (the caller sets scale 0) wait, then scale to 1 with back-out easing.
inline eng::Act popIn(double waitSeconds, double scaleSeconds) {
    return eng::seq(eng::wait(waitSeconds), eng::backOut(eng::scaleTo(scaleSeconds, 1.0f)));
}
