// The timed leaves: wait, move, jump, Bézier, rotate, scale, fade, tint, progress and frame animation.
//
// Relative leaves (moveBy, jumpBy, bezierBy, rotateBy) remember the offset they have applied so far and add
// only the difference each frame, so several of them on one node add up and a direct setPosition is kept.
// Absolute leaves read their start value in onStart() and write start + (end - start) * u.
#include "action_internal.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/progress.hpp"
#include "engine/sprite.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace internal {

// Drives timed actions by turning elapsed time into a progress value and letting each leaf apply
// it to the node. step calls the virtual update with elapsed / duration and returns kNotDone until
// the end, when it returns the unused time. Leaf supplies cloning, and RelativeMove holds the
// bookkeeping for leaves that describe an offset. onStart must run before the first update,
// because it reads the start values or clears the offset already applied. The factories at the
// bottom only build objects; no node is touched until the action runs.
double IntervalAction::step(Node& target, double dt) {
    if (dt < 0) {
        dt = 0;
    }
    // Without a duration there is nothing to divide by, so the end state is applied at once and
    // the whole frame time is passed on.
    if (m_duration <= 0) {
        update(target, 1);
        return dt;
    }
    m_elapsed += dt;
    // Summed frame times can end a hair below the duration; the tolerance avoids an extra frame
    // for that, and max keeps the remainder from going negative. With a duration of 1 and 0.95
    // elapsed, a frame of 0.1 returns 0.05.
    if (m_elapsed >= m_duration - kTimeEpsilon) {
        update(target, 1);
        return std::max(0.0, m_elapsed - m_duration);
    }
    update(target, float(m_elapsed / m_duration));
    return kNotDone;
}

std::unique_ptr<IntervalAction> cloneInterval(const IntervalAction& a) {
    // clone() is declared to return an Action, so the cast holds only while each IntervalAction's
    // clone returns an IntervalAction too.
    return std::unique_ptr<IntervalAction>(static_cast<IntervalAction*>(a.clone().release()));
}

} // namespace internal

namespace {

using internal::IntervalAction;

// Derived must be the concrete class itself, since clone casts to it and uses its copy
// constructor. The copy includes the running state, which start values and onStart then renew.
template <typename Derived> class Leaf : public IntervalAction {
public:
    using IntervalAction::IntervalAction;
    std::unique_ptr<Action> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class Wait final : public Leaf<Wait> {
public:
    using Leaf::Leaf;
    void update(Node&, float) override {}
};

// Shared by the relative position leaves: offset(u) is the displacement from the start at progress u.
template <typename Derived> class RelativeMove : public Leaf<Derived> {
public:
    using Leaf<Derived>::Leaf;
    void update(Node& target, float u) override {
        const Vec2 now = static_cast<Derived*>(this)->offset(u);
        // With a delta of 100, progress 0.25 adds 25 and progress 0.5 adds another 25. If
        // something else moved the node by 10 in between, those 10 remain.
        target.setPosition(target.position() + (now - m_applied));
        m_applied = now;
    }

protected:
    // A second run must begin from zero. With the old total still here, its first update would
    // pull the node back by nearly the whole delta.
    void onStart(Node&) override { m_applied = {}; }
    Vec2 m_applied;
};

class MoveBy final : public RelativeMove<MoveBy> {
public:
    MoveBy(double s, Vec2 d) : RelativeMove(s), m_delta(d) {}
    Vec2 offset(float u) const { return m_delta * u; }

private:
    Vec2 m_delta;
};

class MoveTo final : public Leaf<MoveTo> {
public:
    MoveTo(double s, Vec2 t) : Leaf(s), m_target(t) {}
    void onStart(Node& n) override { m_start = n.position(); }
    void update(Node& n, float u) override { n.setPosition(m_start + (m_target - m_start) * u); }

private:
    Vec2 m_target, m_start;
};

// Height of `jumps` parabolic arcs at progress u: 4h * f * (1 - f) over each arc's fraction f.
float jumpHeightAt(float u, float height, int jumps) {
    // At least one arc is made, even for a count of 0. With two jumps, progress 0.25 gives x =
    // 0.5, the middle of the first arc, where the result is the full height.
    const float x = u * float(std::max(jumps, 1));
    float frac = x - std::floor(x);
    // Past the end the fraction would start another arc, so an eased progress of 1.05 would lift
    // the node again. Forcing 0 keeps it at the end of the last arc.
    if (u >= 1) {
        frac = 0;
    }
    return height * 4 * frac * (1 - frac);
}

class JumpBy final : public RelativeMove<JumpBy> {
public:
    JumpBy(double s, Vec2 d, float h, int n) : RelativeMove(s), m_delta(d), m_height(h), m_jumps(n) {}
    // The arc is added to y on top of the straight-line part, and is 0 at the end, so the total
    // offset is then exactly the delta.
    Vec2 offset(float u) const { return {m_delta.x * u, m_delta.y * u + jumpHeightAt(u, m_height, m_jumps)}; }

private:
    Vec2 m_delta;
    float m_height;
    int m_jumps;
};

class JumpTo final : public Leaf<JumpTo> {
public:
    JumpTo(double s, Vec2 t, float h, int n) : Leaf(s), m_target(t), m_height(h), m_jumps(n) {}
    void onStart(Node& n) override { m_start = n.position(); }
    void update(Node& n, float u) override {
        const Vec2 d = m_target - m_start;
        n.setPosition({m_start.x + d.x * u, m_start.y + d.y * u + jumpHeightAt(u, m_height, m_jumps)});
    }

private:
    Vec2 m_target, m_start;
    float m_height;
    int m_jumps;
};

class BezierBy final : public RelativeMove<BezierBy> {
public:
    BezierBy(double s, Vec2 e, Vec2 c1, Vec2 c2) : RelativeMove(s), m_end(e), m_c1(c1), m_c2(c2) {}
    Vec2 offset(float u) const {
        const float v = 1 - u;
        // This is the cubic Bézier formula with its start at (0, 0), which is why the v * v * v
        // term is absent. The control and end points are therefore offsets from the node's start.
        // At u = 0.5 the weights are 0.375, 0.375 and 0.125.
        return m_c1 * (3 * v * v * u) + m_c2 * (3 * v * u * u) + m_end * (u * u * u);
    }

private:
    Vec2 m_end, m_c1, m_c2;
};

class RotateBy final : public Leaf<RotateBy> {
public:
    RotateBy(double s, float deg) : Leaf(s), m_degrees(deg) {}
    void onStart(Node&) override { m_applied = 0; }
    void update(Node& n, float u) override {
        const float now = m_degrees * u;
        // Only the change since the last update is added, as in RelativeMove, so other rotations
        // of the same node are kept.
        n.setRotation(n.rotation() + (now - m_applied));
        m_applied = now;
    }

private:
    float m_degrees;
    float m_applied = 0;
};

class RotateTo final : public Leaf<RotateTo> {
public:
    RotateTo(double s, float deg) : Leaf(s), m_target(deg) {}
    void onStart(Node& n) override {
        // The turn is the shortest signed difference, in [-180, 180]; writing target - turn * (1 - u) lands
        // exactly on the target value at the end (the start value may differ from the node's by whole turns).
        m_turn = float(std::remainder(double(m_target) - double(n.rotation()), 360.0));
    }
    void update(Node& n, float u) override { n.setRotation(m_target - m_turn * (1 - u)); }

private:
    float m_target;
    float m_turn = 0;
};

class ScaleTo final : public Leaf<ScaleTo> {
public:
    ScaleTo(double s, float sx, float sy, bool byFactor) : Leaf(s), m_endX(sx), m_endY(sy), m_byFactor(byFactor) {}
    void onStart(Node& n) override {
        m_startX = n.scaleX();
        m_startY = n.scaleY();
        // A factor is applied to the scale found at the start: factor 2 on a scale of 1.5 ends at
        // 3, and a second run ends at 6.
        m_toX = m_byFactor ? m_startX * m_endX : m_endX;
        m_toY = m_byFactor ? m_startY * m_endY : m_endY;
    }
    void update(Node& n, float u) override {
        n.setScaleX(m_startX + (m_toX - m_startX) * u);
        n.setScaleY(m_startY + (m_toY - m_startY) * u);
    }

private:
    float m_endX, m_endY;
    bool m_byFactor;
    float m_startX = 1, m_startY = 1, m_toX = 1, m_toY = 1;
};

std::uint8_t toByte(float v) {
    // Eased progress can overshoot the byte range, for example to 260 or -5. Clamping before the
    // narrowing cast gives 255 and 0.
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

class FadeTo final : public Leaf<FadeTo> {
public:
    FadeTo(double s, std::uint8_t o) : Leaf(s), m_target(o) {}
    void onStart(Node& n) override { m_start = n.opacity(); }
    void update(Node& n, float u) override {
        // Fading from 255 to 0, progress 0.5 gives 127.5, which is rounded to 128.
        n.setOpacity(toByte(float(m_start) + (float(m_target) - float(m_start)) * u));
    }

private:
    std::uint8_t m_target;
    std::uint8_t m_start = 255;
};

class TintTo final : public Leaf<TintTo> {
public:
    TintTo(double s, Color3B c) : Leaf(s), m_target(c) {}
    void onStart(Node& n) override { m_start = n.color(); }
    void update(Node& n, float u) override {
        // Each channel is mixed separately: 200 to 100 at progress 0.25 gives 175.
        auto mix = [u](std::uint8_t a, std::uint8_t b) { return toByte(float(a) + (float(b) - float(a)) * u); };
        n.setColor({mix(m_start.r, m_target.r), mix(m_start.g, m_target.g), mix(m_start.b, m_target.b)});
    }

private:
    Color3B m_target;
    Color3B m_start;
};

class ProgressTo final : public Leaf<ProgressTo> {
public:
    ProgressTo(double s, std::optional<float> from, float to) : Leaf(s), m_from(from), m_to(to) {}
    void onStart(Node& n) override {
        // This non-owning pointer is looked up again at each start, so a run on another node does
        // not keep the old one. When it is null, the updates do nothing but the action still takes
        // its full time.
        m_bar = dynamic_cast<ProgressIndicator*>(&n);
        if (!m_bar) {
            ENG_LOG(Warning, "ACTION", "progressTo on a %s node (\"%s\") that is not a progress indicator: ignored",
                    n.kind(), n.name().c_str());
            return;
        }
        // Without an explicit start value the bar continues from what it shows now.
        m_start = m_from ? *m_from : m_bar->percentage();
    }
    void update(Node&, float u) override {
        if (m_bar) {
            m_bar->setPercentage(m_start + (m_to - m_start) * u);
        }
    }

private:
    std::optional<float> m_from;
    float m_to;
    float m_start = 0;
    ProgressIndicator* m_bar = nullptr;
};

class Animate final : public Leaf<Animate> {
public:
    explicit Animate(Animation a)
        : Leaf(double(a.frames.size()) * a.secondsPerFrame * std::max(a.loops, 1)), m_anim(std::move(a)) {}
    void onStart(Node& n) override {
        m_sprite = dynamic_cast<Sprite*>(&n);
        // No frame has index -1, so the first update always sets one.
        m_shown = -1;
        if (!m_sprite) {
            ENG_LOG(Warning, "ACTION", "animate on a %s node that is not a sprite: ignored", n.kind());
            return;
        }
        // The frame is saved here, before the first update replaces it, for restoreOriginalFrame.
        m_original = m_sprite->frame();
    }
    void update(Node&, float u) override {
        if (!m_sprite || m_anim.frames.empty()) {
            return;
        }
        const int count = int(m_anim.frames.size());
        const int total = count * std::max(m_anim.loops, 1);
        if (u >= 1) {
            if (m_anim.restoreOriginalFrame) {
                m_sprite->setFrame(m_original);
            } else {
                m_sprite->setFrame(m_anim.frames.back());
            }
            // Eased progress can reach 1 and then fall below it again. Forgetting the shown index
            // makes the next update set its frame anew.
            m_shown = -1;
            return;
        }
        // The position is found across all loops and then reduced to one loop: with 4 frames and 2
        // loops, progress 0.7 gives 5.6, so step 5 and frame 1. The clamp keeps negative eased
        // progress from giving a negative index.
        const int index = std::clamp(int(std::floor(u * float(total))), 0, total - 1) % count;
        // At most updates the frame is unchanged, so the sprite is touched only when the index
        // differs.
        if (index != m_shown) {
            m_sprite->setFrame(m_anim.frames[std::size_t(index)]);
            m_shown = index;
        }
    }

private:
    Animation m_anim;
    Sprite* m_sprite = nullptr;
    SpriteFrame m_original;
    int m_shown = -1;
};

} // namespace

Act wait(double seconds) {
    return Act(std::make_unique<Wait>(seconds));
}
Act moveBy(double seconds, Vec2 delta) {
    return Act(std::make_unique<MoveBy>(seconds, delta));
}
Act moveTo(double seconds, Vec2 target) {
    return Act(std::make_unique<MoveTo>(seconds, target));
}
Act jumpBy(double seconds, Vec2 delta, float height, int jumps) {
    return Act(std::make_unique<JumpBy>(seconds, delta, height, jumps));
}
Act jumpTo(double seconds, Vec2 target, float height, int jumps) {
    return Act(std::make_unique<JumpTo>(seconds, target, height, jumps));
}
Act bezierBy(double seconds, Vec2 end, Vec2 control1, Vec2 control2) {
    return Act(std::make_unique<BezierBy>(seconds, end, control1, control2));
}
Act rotateBy(double seconds, float degreesClockwise) {
    return Act(std::make_unique<RotateBy>(seconds, degreesClockwise));
}
Act rotateTo(double seconds, float degreesClockwise) {
    return Act(std::make_unique<RotateTo>(seconds, degreesClockwise));
}
Act scaleTo(double seconds, float scale) {
    return Act(std::make_unique<ScaleTo>(seconds, scale, scale, false));
}
Act scaleTo(double seconds, float scaleX, float scaleY) {
    return Act(std::make_unique<ScaleTo>(seconds, scaleX, scaleY, false));
}
Act scaleBy(double seconds, float factor) {
    // The last argument makes the number a factor of the start scale instead of the final scale.
    return Act(std::make_unique<ScaleTo>(seconds, factor, factor, true));
}
Act fadeIn(double seconds) {
    // The fade begins at the node's current opacity, so a node already at 255 shows no change;
    // hide it or set its opacity to 0 first.
    return Act(std::make_unique<FadeTo>(seconds, 255));
}
Act fadeOut(double seconds) {
    return Act(std::make_unique<FadeTo>(seconds, 0));
}
Act fadeTo(double seconds, std::uint8_t opacity) {
    return Act(std::make_unique<FadeTo>(seconds, opacity));
}
Act progressTo(double seconds, float percent) {
    // nullopt makes the leaf read the bar's own percentage when it starts.
    return Act(std::make_unique<ProgressTo>(seconds, std::nullopt, percent));
}
Act progressFromTo(double seconds, float fromPercent, float toPercent) {
    return Act(std::make_unique<ProgressTo>(seconds, fromPercent, toPercent));
}
Act tintTo(double seconds, Color3B colour) {
    return Act(std::make_unique<TintTo>(seconds, colour));
}
Act animate(Animation animation) {
    return Act(std::make_unique<Animate>(std::move(animation)));
}

} // namespace eng
