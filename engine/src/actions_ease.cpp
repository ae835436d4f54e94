// Easing wrappers: the inner timed leaf (or group of leaves) gets f(u) instead of u.
#include "action_internal.hpp"
#include "engine/log.hpp"

namespace eng {
namespace {

using internal::IntervalAction;

// Feeds a timed action a reshaped progress value, so that its motion speeds up, slows down or
// overshoots. The wrapper owns the inner action and takes over its duration; the inherited step
// keeps the time, and the inner action receives only start and update. ease() checks and unwraps
// the action before building the wrapper, and the named helpers below it only choose the curve.
class Ease final : public IntervalAction {
public:
    Ease(std::unique_ptr<IntervalAction> inner, EasingFn fn)
        : IntervalAction(inner->duration()), m_inner(std::move(inner)), m_fn(std::move(fn)) {}
    Ease(const Ease& o) : IntervalAction(o), m_inner(internal::cloneInterval(*o.m_inner)), m_fn(o.m_fn) {}
    // Only the input is capped at 1. The curve's result goes on as it is, so inner actions must
    // cope with progress below 0 or above 1.
    void update(Node& target, float u) override { m_inner->update(target, u >= 1 ? m_fn(1) : m_fn(u)); }
    std::unique_ptr<Action> clone() const override { return std::make_unique<Ease>(*this); }

protected:
    void onStart(Node& target) override { m_inner->start(target); }

private:
    std::unique_ptr<IntervalAction> m_inner;
    EasingFn m_fn;
};

} // namespace

Act ease(Act inner, EasingFn fn) {
    auto* leaf = dynamic_cast<IntervalAction*>(inner.get());
    // Sequences and repeats decide by stepping when each part starts, so they have no single progress to ease.
    ENG_ASSERT(leaf && "easing needs a timed step or together() of timed steps, not a sequence or instant step");
    if (!fn) {
        return inner;
    }
    // The first release empties the Act, the second the pointer it held, which leaves one owner.
    // The static_cast relies on the dynamic_cast above.
    auto owned = std::unique_ptr<IntervalAction>(static_cast<IntervalAction*>(inner.release().release()));
    return Act(std::make_unique<Ease>(std::move(owned), std::move(fn)));
}

Act sineIn(Act inner) {
    return ease(std::move(inner), easing::sineIn);
}
Act sineOut(Act inner) {
    return ease(std::move(inner), easing::sineOut);
}
Act sineInOut(Act inner) {
    return ease(std::move(inner), easing::sineInOut);
}
Act backOut(Act inner) {
    return ease(std::move(inner), easing::backOut);
}
Act backIn(Act inner) {
    return ease(std::move(inner), easing::backIn);
}
Act bounceOut(Act inner) {
    return ease(std::move(inner), easing::bounceOut);
}
Act easeOut(Act inner, float rate) {
    // The rate is captured by value because the curve is called long after this function returns.
    return ease(std::move(inner), [rate](float u) { return easing::easeOut(u, rate); });
}
Act easeIn(Act inner, float rate) {
    return ease(std::move(inner), [rate](float u) { return easing::easeIn(u, rate); });
}

} // namespace eng
