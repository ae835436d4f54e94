// Paths that several elements of the sing-along run from the same moment, so that what flies together keeps its
// arrangement: written once here, run by each element that follows them.
//
//   starCurves(dy)         the Scene 1 star's beat pair: a curve to the left that ends dy higher (lower when dy < 0),
//                          then one back to the right that ends where the pair began, 0.81 s each. The star tilts
//                          and its glow pulses beside the curves; its sparkles run starLoops(dy)
//   starLoops(dy)          [ there; back ] ×6, the verse's 9.72 s
//   flightRise()           move by (150, 100) in 1.62
//   flightLoopsAndGlide()  [ bezier by end (80, 60), control (50, 0), (50, 50) in 0.81;
//                            bezier by end (-20, -30), control (-30, 0), (-30, -30) in 0.81 ] ×4;
//                          move by (500, 70) in 1.62, sine in-out
//   flightPath()           Tuvi's flight in Scene 2: the rise, then the loops and the glide; 9.72 s, by (890, 290)
//
// Tuvi's parts and the Scene 2 star pair run the whole flight; in the repeat the body calls PartikelFrame2_add after
// the rise, and its fireworks run the rest of the path beside Tuvi.
#pragma once

#include "engine/actions.hpp"

namespace chain {

struct StarCurves {
    eng::Act there, back;
};

inline StarCurves starCurves(float firstDy) {
    return {eng::bezierBy(0.81, {0, firstDy}, {-50, 0}, {-50, 20}),
            eng::bezierBy(0.81, {0, -firstDy}, {50, 0}, {50, 20})};
}

inline eng::Act starLoops(float firstDy) {
    StarCurves c = starCurves(firstDy);
    return eng::repeat(6, eng::seq(std::move(c.there), std::move(c.back)));
}

inline eng::Act flightRise() {
    return eng::moveBy(1.62, {150, 100});
}

inline eng::Act flightLoopsAndGlide() {
    using namespace eng;
    return seq(
        repeat(4, seq(bezierBy(0.81, {80, 60}, {50, 0}, {50, 50}), bezierBy(0.81, {-20, -30}, {-30, 0}, {-30, -30}))),
        sineInOut(moveBy(1.62, {500, 70})));
}

inline eng::Act flightPath() {
    return eng::seq(flightRise(), flightLoopsAndGlide());
}

} // namespace chain
