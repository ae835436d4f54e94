// The monkey: N seeded random events, each 100-300 ms of simulated time after the one before, sent to whatever
// screen runs. Events: taps and drags anywhere on the design area, the Back key, pause/resume pairs through the
// host's entry points. When the app ends itself it is started again from its entry hook and the restart counted.
// A screen that keeps the monkey for kEventsBeforeMoveOn events in a row (a frozen screen whose closing leads to a
// screen that does not exist yet, or one that random input rarely leaves) is left the same way, by starting the app
// again, so that one stubborn screen cannot eat the whole run; those restarts are counted apart.
//
// The monkey draws from its own generator, seeded with the seed it is given, so that it never disturbs the draws
// the app makes from the engine's shared generator: a run repeats exactly with the same seed.
//
// Failure: a crash, an assert or a sanitizer report ends the process with a non-zero status by itself; beside
// those the monkey fails when no screen is running after a start, or when the app ends and cannot be restarted.
#include "desktop/monkey.hpp"

#include "engine/director.hpp"
#include "engine/log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

using Phase = eng::Director::TouchPhase;

// About a minute and a half of random input on one screen.
constexpr long kEventsBeforeMoveOn = 400;

class Monkey {
public:
    Monkey(eng::Engine& engine, const MonkeyOptions& options)
        : m_engine(engine), m_director(engine.director()), m_options(options), m_rng(options.seed) {}

    int run() {
        noteScene();
        if (!m_director.runningScene()) {
            return fail("no screen is running at the start");
        }
        for (long i = 0; i < m_options.events && !m_failed; ++i) {
            sendOne();
            if (++m_eventsOnScreen >= kEventsBeforeMoveOn && !m_failed) {
                ++m_moveOns;
                restart();
            }
        }
        std::printf("monkey: %ld events (%ld taps, %ld drags, %ld back, %ld pause/resume), %ld restarts, %ld "
                    "restarts after %ld events on one screen, %.1f s simulated, screens:",
                    m_sent, m_taps, m_drags, m_backs, m_pauses, m_restarts - m_moveOns, m_moveOns, kEventsBeforeMoveOn,
                    m_simulated);
        for (const auto& [name, count] : m_visits) {
            std::printf(" %s=%ld", name.c_str(), count);
        }
        std::printf("%s\n", m_failed ? " FAILED" : "");
        std::fflush(stdout);
        return m_failed ? 1 : 0;
    }

private:
    eng::Vec2 anywhere() {
        std::uniform_real_distribution<float> x(0.0f, 1024.0f), y(0.0f, 768.0f);
        return {x(m_rng), y(m_rng)};
    }

    // Whole frames of the gap to the next event: 100-300 ms.
    int gapFrames() {
        std::uniform_int_distribution<int> ms(100, 300);
        return std::max(1, static_cast<int>(std::lround(ms(m_rng) / 1000.0 / eng::kFixedFrameStep)));
    }

    void sendOne() {
        std::uniform_int_distribution<int> pick(0, 99);
        const int roll = pick(m_rng);
        int frames = gapFrames();
        if (roll < 55) {
            const eng::Vec2 at = anywhere();
            m_director.queueTouch(Phase::Began, at);
            frame();
            m_director.queueTouch(Phase::Ended, at);
            ++m_taps;
        } else if (roll < 75) {
            const eng::Vec2 from = anywhere(), to = anywhere();
            m_director.queueTouch(Phase::Began, from);
            frame();
            const int steps = std::max(1, frames - 2);
            for (int s = 1; s <= steps; ++s) {
                const float u = static_cast<float>(s) / static_cast<float>(steps);
                m_director.queueTouch(Phase::Moved, from + (to - from) * u);
                frame();
            }
            m_director.queueTouch(Phase::Ended, to);
            frames = 1;
            ++m_drags;
        } else if (roll < 90) {
            m_director.queueKey(eng::KeyCode::Back, true);
            frame();
            m_director.queueKey(eng::KeyCode::Back, false);
            ++m_backs;
        } else {
            if (m_options.pause && m_options.resume) {
                m_options.pause();
                // A paused app does not advance; this frame only shows that it stays still.
                frame();
                m_options.resume();
            }
            ++m_pauses;
        }
        ++m_sent;
        for (int f = 0; f < frames && !m_failed; ++f) {
            frame();
        }
    }

    void frame() {
        m_engine.stepFrame(eng::kFixedFrameStep);
        if (m_director.isAnimating()) {
            m_simulated += eng::kFixedFrameStep;
        }
        if (m_director.hasEnded()) {
            restart();
        }
        noteScene();
    }

    void restart() {
        ++m_restarts;
        if (!m_options.startApp) {
            fail("the app ended and there is no way to start it again");
            return;
        }
        m_director.reset();
        m_current.clear();
        m_options.startApp();
        if (!m_director.runningScene()) {
            fail("no screen is running after a restart");
        }
    }

    void noteScene() {
        const eng::Scene* scene = m_director.runningScene();
        const std::string name = scene ? scene->name() : "";
        if (name != m_current) {
            m_current = name;
            m_eventsOnScreen = 0;
            if (!name.empty()) {
                ++m_visits[name];
            }
        }
    }

    int fail(const char* why) {
        ENG_LOG(Error, "MONKEY", "%s", why);
        m_failed = true;
        return 1;
    }

    eng::Engine& m_engine;
    eng::Director& m_director;
    const MonkeyOptions& m_options;
    std::mt19937 m_rng;
    std::map<std::string, long> m_visits;
    std::string m_current;
    long m_sent = 0, m_taps = 0, m_drags = 0, m_backs = 0, m_pauses = 0, m_restarts = 0, m_moveOns = 0;
    long m_eventsOnScreen = 0;
    double m_simulated = 0;
    bool m_failed = false;
};

} // namespace

int runMonkey(eng::Engine& engine, const MonkeyOptions& options) {
    Monkey monkey(engine, options);
    return monkey.run();
}
