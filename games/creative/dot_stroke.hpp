// Free drawing, shared by the colouring book and the sticker book: a tinted dot picture stamped into a canvas.
//
// A stroke segment is a row of stamps one design unit apart, from the current point back towards the previous
// one: stamp i (i = 0, 1, 2, ... while i < d, d = the segment's length) lies at current + (previous - current)
// * i / d. The previous point itself is not stamped (the segment before ended there), and a segment of length 0
// stamps nothing. All stamps of a segment go into the canvas in one begin/end.
#pragma once

#include "engine/actions.hpp"
#include "engine/canvas.hpp"
#include "engine/sprite.hpp"

namespace creative {

// One stamp of `dot` at `at`, tinted `colour`: shown, drawn into the canvas and hidden again. False when the
// canvas cannot draw (no graphics device).
bool stampDot(eng::Canvas& canvas, eng::Sprite& dot, eng::Vec2 at, eng::Color3B colour);

// The segment from `current` back towards `previous` as described above. Returns the number of stamps.
int stampSegment(eng::Canvas& canvas, eng::Sprite& dot, eng::Vec2 current, eng::Vec2 previous, eng::Color3B colour);

// A tool button's pulse while its tool is active: scale 0.9, 1.0, 0.9, 1.0 over 0.5 s each, forever.
eng::Act pulse();

// A button counts as pulsing while it has running actions.
inline bool isPulsing(const eng::Node& node) {
    return node.numberOfRunningActions() > 0;
}

// Stops a button's actions and puts it back at scale 1.
inline void stopPulse(eng::Node& node) {
    node.stopAllActions();
    node.setScale(1);
}

} // namespace creative
