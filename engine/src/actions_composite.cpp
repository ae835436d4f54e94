// Composition: sequences, parallel groups, repetition.
//
// Leftover time flows on: when a step finishes in the middle of a frame, the next one starts and gets the rest of
// that frame, so a chain ends within one frame of the sum of its durations however it is stepped.
// A group made only of timed leaves is itself a timed leaf (GroupInterval), which lets easing wrap
// together(a, b); a group with instant or composite parts steps them side by side (Parallel).
#include "action_internal.hpp"
#include "engine/log.hpp"

#include <algorithm>
#include <limits>

namespace eng {
namespace {

using internal::currentActionCancelled;
using internal::IntervalAction;

std::vector<std::unique_ptr<Action>> cloneAll(const std::vector<std::unique_ptr<Action>>& v) {
    std::vector<std::unique_ptr<Action>> out;
    out.reserve(v.size());
    for (const auto& a : v) {
        out.push_back(a->clone());
    }
    return out;
}

class Sequence final : public Action {
public:
    explicit Sequence(std::vector<std::unique_ptr<Action>> steps) : m_steps(std::move(steps)) {}
    Sequence(const Sequence& o) : Action(o), m_steps(cloneAll(o.m_steps)) {}

    void start(Node& target) override {
        m_index = 0;
        if (!m_steps.empty()) {
            m_steps[0]->start(target);
        }
    }
    double step(Node& target, double dt) override {
        while (m_index < m_steps.size()) {
            const double left = m_steps[m_index]->step(target, dt);
            if (left == kNotDone) {
                return kNotDone;
            }
            if (currentActionCancelled()) {
                return kNotDone;
            }
            dt = left;
            ++m_index;
            if (m_index < m_steps.size()) {
                m_steps[m_index]->start(target);
            }
        }
        return dt < 0 ? 0 : dt;
    }
    double duration() const override {
        double d = 0;
        for (const auto& s : m_steps) {
            d += s->duration();
        }
        return d;
    }
    std::unique_ptr<Action> clone() const override { return std::make_unique<Sequence>(*this); }

private:
    std::vector<std::unique_ptr<Action>> m_steps;
    std::size_t m_index = 0;
};

class Parallel final : public Action {
public:
    explicit Parallel(std::vector<std::unique_ptr<Action>> parts) : m_parts(std::move(parts)) {}
    Parallel(const Parallel& o) : Action(o), m_parts(cloneAll(o.m_parts)) {}

    void start(Node& target) override {
        m_left.assign(m_parts.size(), kNotDone);
        for (auto& p : m_parts) {
            p->start(target);
        }
    }
    double step(Node& target, double dt) override {
        bool all = true;
        // The group's leftover is what the part finishing last left; parts that ended in earlier frames do not
        // count, so the least leftover among the parts that end in this frame is the answer.
        double least = dt < 0 ? 0 : dt;
        for (std::size_t i = 0; i < m_parts.size(); ++i) {
            if (m_left[i] != kNotDone) {
                continue;
            }
            m_left[i] = m_parts[i]->step(target, dt);
            if (currentActionCancelled()) {
                return kNotDone;
            }
            if (m_left[i] == kNotDone) {
                all = false;
            } else {
                least = std::min(least, m_left[i]);
            }
        }
        return all ? least : kNotDone;
    }
    double duration() const override {
        double d = 0;
        for (const auto& p : m_parts) {
            d = std::max(d, p->duration());
        }
        return d;
    }
    std::unique_ptr<Action> clone() const override { return std::make_unique<Parallel>(*this); }

private:
    std::vector<std::unique_ptr<Action>> m_parts;
    std::vector<double> m_left;
};

// Leaves side by side under one clock: each part gets u scaled to its own length, so the group can be eased.
class GroupInterval final : public IntervalAction {
public:
    explicit GroupInterval(std::vector<std::unique_ptr<IntervalAction>> parts)
        : IntervalAction(longest(parts)), m_parts(std::move(parts)) {}
    GroupInterval(const GroupInterval& o) : IntervalAction(o) {
        for (const auto& p : o.m_parts) {
            m_parts.push_back(internal::cloneInterval(*p));
        }
    }
    void update(Node& target, float u) override {
        for (std::size_t i = 0; i < m_parts.size(); ++i) {
            const double d = m_parts[i]->duration();
            float partU = u;
            if (d < m_duration) {
                partU = d <= 0 ? 1.0f : std::min(1.0f, float(double(u) * m_duration / d));
            }
            // A part that has reached its end is left alone, so that it does not overwrite later changes.
            if (partU >= 1 && m_finished[i]) {
                continue;
            }
            m_parts[i]->update(target, partU);
            m_finished[i] = partU >= 1;
        }
    }
    std::unique_ptr<Action> clone() const override { return std::make_unique<GroupInterval>(*this); }

protected:
    void onStart(Node& target) override {
        m_finished.assign(m_parts.size(), false);
        for (auto& p : m_parts) {
            p->start(target);
        }
    }

private:
    static double longest(const std::vector<std::unique_ptr<IntervalAction>>& parts) {
        double d = 0;
        for (const auto& p : parts) {
            d = std::max(d, p->duration());
        }
        return d;
    }
    std::vector<std::unique_ptr<IntervalAction>> m_parts;
    std::vector<bool> m_finished;
};

class Repeat final : public Action {
public:
    Repeat(int times, std::unique_ptr<Action> body) : m_times(std::max(times, 0)), m_body(std::move(body)) {}
    Repeat(const Repeat& o) : Action(o), m_times(o.m_times), m_body(o.m_body->clone()) {}

    void start(Node& target) override {
        m_count = 0;
        if (m_times > 0) {
            m_body->start(target);
        }
    }
    double step(Node& target, double dt) override {
        if (m_count >= m_times) {
            return dt < 0 ? 0 : dt;
        }
        while (true) {
            const double left = m_body->step(target, dt);
            if (left == kNotDone || currentActionCancelled()) {
                return kNotDone;
            }
            if (++m_count >= m_times) {
                return left;
            }
            m_body->start(target);
            dt = left;
        }
    }
    double duration() const override { return m_body->duration() * m_times; }
    std::unique_ptr<Action> clone() const override { return std::make_unique<Repeat>(*this); }

private:
    int m_times;
    std::unique_ptr<Action> m_body;
    int m_count = 0;
};

class Forever final : public Action {
public:
    explicit Forever(std::unique_ptr<Action> body) : m_body(std::move(body)) {}
    Forever(const Forever& o) : Action(o), m_body(o.m_body->clone()) {}

    void start(Node& target) override { m_body->start(target); }
    double step(Node& target, double dt) override {
        while (true) {
            const double left = m_body->step(target, dt);
            if (left == kNotDone || currentActionCancelled()) {
                return kNotDone;
            }
            const bool usedNoTime = dt - left <= 0;
            m_body->start(target);
            if (usedNoTime) {
                // A body that ends without using time would spin here for ever; it runs once a frame instead.
#ifndef NDEBUG
                ENG_ASSERT(m_body->duration() > 0 && "forever() of a body that takes no time");
#endif
                return kNotDone;
            }
            dt = left;
        }
    }
    double duration() const override {
        return std::numeric_limits<double>::infinity();
    }
    std::unique_ptr<Action> clone() const override {
        return std::make_unique<Forever>(*this);
    }

private:
    std::unique_ptr<Action> m_body;
};

std::vector<std::unique_ptr<Action>> releaseAll(std::vector<Act>& acts) {
    std::vector<std::unique_ptr<Action>> out;
    out.reserve(acts.size());
    for (auto& a : acts) {
        if (auto p = a.release()) {
            out.push_back(std::move(p));
        }
    }
    return out;
}

} // namespace

Act seq(std::vector<Act> steps) {
    return Act(std::make_unique<Sequence>(releaseAll(steps)));
}

Act together(std::vector<Act> parts) {
    const bool allLeaves = std::all_of(parts.begin(), parts.end(), [](const Act& a) {
        return a.get() && dynamic_cast<const IntervalAction*>(a.get()) != nullptr;
    });
    if (allLeaves && !parts.empty()) {
        std::vector<std::unique_ptr<IntervalAction>> leaves;
        for (auto& a : parts) {
            leaves.emplace_back(static_cast<IntervalAction*>(a.release().release()));
        }
        return Act(std::make_unique<GroupInterval>(std::move(leaves)));
    }
    return Act(std::make_unique<Parallel>(releaseAll(parts)));
}

Act repeat(int times, Act body) {
    auto b = body.release();
    if (!b) {
        return wait(0);
    }
    return Act(std::make_unique<Repeat>(times, std::move(b)));
}

Act forever(Act body) {
    auto b = body.release();
    if (!b) {
        ENG_LOG(Error, "ACTION", "forever() of an empty action: ignored");
        return wait(0);
    }
    return Act(std::make_unique<Forever>(std::move(b)));
}

} // namespace eng
