// Touches and keys as nodes see them.
//
// Touch listeners are attached to a node and live and die with it. The running scene asks its listeners in
// front-to-back drawing order (the node drawn on top first). A listener whose node, or an ancestor, is hidden is
// skipped. `began` returns whether it claims the touch; a claimed touch's moves and end go to that listener only.
// With `swallow` on, a claimed touch is not offered to the listeners below.
//
// Key listeners all hear every key, in the same front-to-back order; keys are never swallowed.
// A listener (touch or key) that starts a fade ends that event's dispatch: no input reaches a scene during a fade.
#pragma once

#include "engine/math.hpp"
#include "engine/platform.hpp"

#include <functional>

namespace eng {

struct Touch {
    int id = 0;
    Vec2 location;         // design units, world space
    Vec2 previousLocation; // design units; equals location on the first event
    Vec2 startLocation;    // where the touch began
};

struct TouchListener {
    std::function<bool(const Touch&)> began;
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    std::function<void(const Touch&)> cancelled; // the touch was taken away (scene replaced, listener removed)
    bool swallow = true;
};

struct KeyListener {
    std::function<void(KeyCode)> pressed;
    std::function<void(KeyCode)> released;
};

using ListenerId = int;

} // namespace eng
