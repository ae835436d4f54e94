// Internal to the engine core: the base of every timed leaf, and the cancellation check composites use.
//
// A timed leaf (IntervalAction) maps its elapsed time to a progress u in [0, 1] and applies it in update(u).
// Easing wraps a leaf by feeding it f(u) instead of u; that is why easing needs a leaf (or a group of leaves),
// not an arbitrary chain: a sequence decides when each step starts by stepping, and has no single u.
#pragma once

#include "engine/actions.hpp"

namespace eng::internal {

class IntervalAction : public Action {
public:
    explicit IntervalAction(double seconds) : m_duration(seconds > 0 ? seconds : 0) {}
    void start(Node& target) override {
        m_elapsed = 0;
        onStart(target);
    }
    double step(Node& target, double dt) override;
    double duration() const override { return m_duration; }
    // Applies progress u (0 at the start, 1 at the end; eased values may leave [0, 1]).
    virtual void update(Node& target, float u) = 0;

protected:
    virtual void onStart(Node& /*target*/) {}
    double m_duration;
    double m_elapsed = 0;
};

// Tolerance for "the step has reached its end": sums of 1/60 s frames land a hair short of round durations.
inline constexpr double kTimeEpsilon = 1e-9;

// True when the action that the frame loop is stepping right now has been stopped from inside one of its own
// callbacks (stopAllActions, removeFromParent). Composites stop at once instead of starting further steps.
bool currentActionCancelled();

// Clones an action that is known to be a timed leaf.
std::unique_ptr<IntervalAction> cloneInterval(const IntervalAction& a);

} // namespace eng::internal
