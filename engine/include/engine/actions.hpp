// Timed actions, composed as the choreography notation reads.
//
//   seq(a, b, c)        a; b; c            one after the other
//   together(a, b)      ( a || b )         side by side; ends when the longest ends
//   repeat(n, a)        [ a ] x n
//   forever(a)          [ a ] forever      until the node's actions are stopped
//   sineInOut(a), backOut(a), bounceOut(a), easeOut(a, rate) ...   easing written after a step
//
// Relative and absolute:
// - Relative actions (moveBy, jumpBy, bezierBy, rotateBy) apply increments each frame:
//   position += delta * (f(u_now) - f(u_prev)). Several running on one node add up, and a position set directly
//   while they run is kept.
// - Absolute actions (moveTo, jumpTo, rotateTo, scaleTo, fadeTo/In/Out, progressTo) write their value. Their start
//   value is read when the step begins, not when the chain is built: a moveTo that starts late moves from
//   wherever the node is then.
//
// Time: step(dt) returns the time the action did not use; a sequence hands that leftover to its next step in the
// same frame, so chains never drift, and instant steps run in order within the frame they fall in. Stepping a
// chain with dt = 1/60, with dt = 1/7 or in one single step ends in the same state.
//
// Acts are values: copying one copies the whole chain, so a chain built once can be started on several nodes.
#pragma once

#include "engine/easing.hpp"
#include "engine/math.hpp"
#include "engine/sprite.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Node;

// Returned by Action::step while the action has not finished.
inline constexpr double kNotDone = -1.0;

class Action {
public:
    virtual ~Action() = default;
    // Called when the action begins (again, for each repetition). Reads start values from the target.
    virtual void start(Node& target) = 0;
    // Advances by dt seconds (dt >= 0). Returns kNotDone, or the leftover time (>= 0) once finished.
    virtual double step(Node& target, double dt) = 0;
    // Total length in seconds; forever reports infinity.
    virtual double duration() const = 0;
    virtual std::unique_ptr<Action> clone() const = 0;
    int tag = -1;
};

// A copyable handle around an action tree.
class Act {
public:
    Act() = default;
    explicit Act(std::unique_ptr<Action> action) : m_action(std::move(action)) {}
    Act(const Act& other) : m_action(other.m_action ? other.m_action->clone() : nullptr) {}
    Act& operator=(const Act& other) {
        m_action = other.m_action ? other.m_action->clone() : nullptr;
        return *this;
    }
    Act(Act&&) noexcept = default;
    Act& operator=(Act&&) noexcept = default;

    Action* get() const { return m_action.get(); }
    std::unique_ptr<Action> release() { return std::move(m_action); }
    double duration() const { return m_action ? m_action->duration() : 0.0; }
    Act&& withTag(int tag) && {
        if (m_action) {
            m_action->tag = tag;
        }
        return std::move(*this);
    }

private:
    std::unique_ptr<Action> m_action;
};

// ----- timed leaves (seconds first) -----
Act wait(double seconds);
Act moveBy(double seconds, Vec2 delta);
Act moveTo(double seconds, Vec2 target);
// `height` > 0 arcs upwards, < 0 downwards; `jumps` arcs over the whole displacement.
Act jumpBy(double seconds, Vec2 delta, float height, int jumps);
Act jumpTo(double seconds, Vec2 target, float height, int jumps);
// Cubic curve from the start through the two control points to `end`, all relative to the start.
Act bezierBy(double seconds, Vec2 end, Vec2 control1, Vec2 control2);
Act rotateBy(double seconds, float degreesClockwise);
// Turns the shorter way to the target angle.
Act rotateTo(double seconds, float degreesClockwise);
Act scaleTo(double seconds, float scale);
Act scaleTo(double seconds, float scaleX, float scaleY);
Act scaleBy(double seconds, float factor);
Act fadeIn(double seconds);  // to opacity 255
Act fadeOut(double seconds); // to 0
Act fadeTo(double seconds, std::uint8_t opacity);
// For progress indicators: from the current percentage to `percent`.
Act progressTo(double seconds, float percent);
Act progressFromTo(double seconds, float fromPercent, float toPercent);
Act tintTo(double seconds, Color3B colour);
// Frame animation on a Sprite.
Act animate(Animation animation);

// ----- instant steps -----
Act flipX(bool flipped);
Act show();
Act hide();
Act toggleVisibility();
Act call(std::function<void()> fn);
Act callWithNode(std::function<void(Node&)> fn);
Act removeSelf();
Act place(Vec2 position);

// ----- composition -----
Act seq(std::vector<Act> steps);
template <typename... A> Act seq(A&&... steps) {
    std::vector<Act> v;
    (v.push_back(std::forward<A>(steps)), ...);
    return seq(std::move(v));
}
Act together(std::vector<Act> parts);
template <typename... A> Act together(A&&... parts) {
    std::vector<Act> v;
    (v.push_back(std::forward<A>(parts)), ...);
    return together(std::move(v));
}
Act repeat(int times, Act body);
Act forever(Act body);

// ----- easing: wraps a timed leaf (or any action with a duration) -----
Act ease(Act inner, EasingFn fn);
Act sineIn(Act inner);
Act sineOut(Act inner);
Act sineInOut(Act inner);
Act backOut(Act inner);
Act backIn(Act inner);
Act bounceOut(Act inner);
Act easeOut(Act inner, float rate);
Act easeIn(Act inner, float rate);

} // namespace eng
