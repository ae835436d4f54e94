// Instant steps: they act in the frame they fall in and hand the whole frame time on to the next step.
#include "engine/actions.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/sprite.hpp"

namespace eng {
namespace {

// Turns a callable into an Action whose effect happens in step, so starting it changes nothing
// yet. The factories below build it through instant(), which deduces the lambda's type, and their
// lambdas hold arguments by value because the action outlives the factory call. No record is kept
// of having run, so a second step runs the callable again.
template <typename F> class Instant final : public Action {
public:
    explicit Instant(F fn) : m_fn(std::move(fn)) {}
    void start(Node&) override {}
    double step(Node& target, double dt) override {
        m_fn(target);
        // A negative frame time is handed on as 0: -0.1 gives 0, while 0.1 gives 0.1.
        return dt < 0 ? 0 : dt;
    }
    double duration() const override { return 0; }
    std::unique_ptr<Action> clone() const override { return std::make_unique<Instant>(*this); }

private:
    F m_fn;
};

template <typename F> Act instant(F fn) {
    return Act(std::make_unique<Instant<F>>(std::move(fn)));
}

} // namespace

Act flipX(bool flipped) {
    return instant([flipped](Node& n) {
        // The node's type is known only when the step runs, so a mismatch is logged there.
        if (auto* s = dynamic_cast<Sprite*>(&n)) {
            s->setFlippedX(flipped);
        } else {
            ENG_LOG(Warning, "ACTION", "flipX on a %s node that is not a sprite: ignored", n.kind());
        }
    });
}

Act show() {
    return instant([](Node& n) { n.setVisible(true); });
}

Act hide() {
    return instant([](Node& n) { n.setVisible(false); });
}

Act toggleVisibility() {
    return instant([](Node& n) { n.setVisible(!n.isVisible()); });
}

Act call(std::function<void()> fn) {
    return instant([fn = std::move(fn)](Node&) {
        // Calling an empty std::function would throw, so an empty one makes the step do nothing.
        if (fn) {
            fn();
        }
    });
}

Act callWithNode(std::function<void(Node&)> fn) {
    return instant([fn = std::move(fn)](Node& n) {
        if (fn) {
            fn(n);
        }
    });
}

Act removeSelf() {
    return instant([](Node& n) { n.removeFromParent(); });
}

Act place(Vec2 position) {
    return instant([position](Node& n) { n.setPosition(position); });
}

} // namespace eng
