// The monkey: N seeded random events, each 100-300 ms of simulated time after the one before, sent to whatever
// screen runs. Events: taps and drags anywhere on the design area, the Back key, pause/resume pairs through the
// host's entry points, and now and then what a grown-up or a web page would do: on the parents' gate, the right
// answer (random taps almost never pass it, and the panel behind it would go untested); while a scripted web page
// is open, the page finishing or failing its load or asking to go to one of a set of addresses (web, mail, the
// exit address and kinds of address that must never leave the app). When the app ends itself it is started again from
// its entry hook and the restart counted. A screen that keeps the monkey for kEventsBeforeMoveOn events in a row (a
// frozen screen whose closing leads to a screen that does not exist yet, or one that random input rarely leaves) is
// left the same way, by starting the app again, so that one stubborn screen cannot eat the whole run; those restarts
// are counted apart.
//
// The monkey draws from its own generator, seeded with the seed it is given, so that it never disturbs the draws
// the app makes from the engine's shared generator: a run repeats exactly with the same seed.
//
// Fair runs (the soak) share the events out evenly instead: the run is cut into stints of kStintEvents, and each
// stint starts, directly through the screen registry, the screen that has had the fewest events so far. When
// random input leaves that screen, a few events go to wherever the app went (so closings and the screens they
// open are shaken too) before the stint's screen is started again. The Back key, which leaves nearly every
// screen, is sent a third as often.
//
// Besides the counts the monkey reports, per screen, the longest frame of logic (wall-clock time of one engine
// step, drawing excluded in headless runs) and, for the whole process, the resident memory after the first tenth
// of the events and at the end. Those figures vary from run to run; everything the app sees does not.
//
// Failure: a crash, an assert or a sanitizer report ends the process with a non-zero status by itself; beside
// those the monkey fails when no screen is running after a start, or when the app ends and cannot be restarted.
#include "desktop/monkey.hpp"

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/node_dump.hpp"
#include "engine/sprite.hpp"
#include "engine/web_view.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using Phase = eng::Director::TouchPhase;

// About a minute and a half of random input on one screen.
constexpr long kEventsBeforeMoveOn = 400;
// Events of one stint of a fair run, and how many of them may go to the screens the stint's screen led to before
// the stint's screen is started again.
constexpr long kStintEvents = 100;
constexpr long kEventsAwayFromStint = 3;

// Resident memory of this process in bytes; 0 where the system does not say.
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) {
        return 0;
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

struct ScreenStats {
    long events = 0;
    long visits = 0;
    double longestFrameMs = 0;
};

class Monkey {
public:
    Monkey(eng::Engine& engine, const MonkeyOptions& options)
        : m_engine(engine), m_director(engine.director()), m_options(options), m_rng(options.seed) {}

    int run() {
        noteScene();
        if (!m_director.runningScene()) {
            return fail("no screen is running at the start");
        }
        if (m_options.fair && (m_options.screens.empty() || !m_options.startScreen)) {
            return fail("a fair run needs the list of screens and a way to start one");
        }
        const long tenth = std::max(1L, m_options.events / 10);
        for (long i = 0; i < m_options.events && !m_failed; ++i) {
            if (m_options.fair) {
                if (i % kStintEvents == 0) {
                    startNeediestScreen();
                } else if (m_current == m_stintScreen) {
                    m_eventsAway = 0;
                } else if (++m_eventsAway > kEventsAwayFromStint) {
                    startScreen(m_stintScreen);
                }
            }
            ++m_stats[m_current].events;
            sendOne();
            if (!m_options.fair && ++m_eventsOnScreen >= kEventsBeforeMoveOn && !m_failed) {
                ++m_moveOns;
                restart();
            }
            if (i + 1 == tenth) {
                m_residentAfterTenth = residentBytes();
            }
        }
        const long residentAtEnd = residentBytes();
        std::printf("monkey: %ld events (%ld taps, %ld drags, %ld back, %ld pause/resume, %ld gate answers or page "
                    "events), %ld restarts, %ld restarts after %ld events on one screen, %.1f s simulated, screens:",
                    m_sent, m_taps, m_drags, m_backs, m_pauses, m_grownUp, m_restarts - m_moveOns, m_moveOns,
                    kEventsBeforeMoveOn, m_simulated);
        for (const auto& [name, stats] : m_stats) {
            if (stats.visits > 0) {
                std::printf(" %s=%ld", name.c_str(), stats.visits);
            }
        }
        std::printf("%s\n", m_failed ? " FAILED" : "");
        if (m_options.fair) {
            printScreens(residentAtEnd);
        }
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
        // Fair runs: taps 60 %, drags 25 %, Back 5 %, pause/resume 10 %.
        const int tapsBelow = m_options.fair ? 60 : 55, dragsBelow = m_options.fair ? 85 : 75, backsBelow = 90;
        if (roll < 15 && grownUpOrPage()) {
            ++m_grownUp;
        } else if (roll < tapsBelow) {
            const eng::Vec2 at = anywhere();
            m_director.queueTouch(Phase::Began, at);
            frame();
            m_director.queueTouch(Phase::Ended, at);
            ++m_taps;
        } else if (roll < dragsBelow) {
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
        } else if (roll < backsBelow) {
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

    // What the page of an open scripted web view does, or the gate's right answer; false when neither applies (the
    // roll then goes to a tap as usual).
    bool grownUpOrPage() {
        if (eng::ScriptedWebView* page = m_engine.webViews().scripted()) {
            static const char* const kAddresses[] = {
                "https://store.kelvo.example/app/countingstars",
                "mailto:hello@kelvo.example",
                "tavitvelora://catalogue/exit",
                "javascript:alert(1)",
                "file:///etc/passwd",
                "intent://scan/#Intent;end",
                "data:text/html,hi",
            };
            std::uniform_int_distribution<int> pick(0, 9);
            const int what = pick(m_rng);
            if (what < 5) {
                page->finishLoading();
            } else if (what < 6) {
                page->failLoading();
            } else {
                std::uniform_int_distribution<std::size_t> address(0, std::size(kAddresses) - 1);
                page->requestNavigation(kAddresses[address(m_rng)]);
            }
            frame();
            return true;
        }
        return answerGate();
    }

    // On the parents' gate: taps the answer buttons for the three numbers shown, left to right, then Open.
    bool answerGate() {
        eng::Scene* scene = m_director.runningScene();
        if (!scene || scene->name() != "SceneForParents" || m_director.isInTransition()) {
            return false;
        }
        static const std::string kQuestion = "gfx/SceneForParents/Quest"; // + the number + ".png"
        std::vector<std::pair<float, int>> asked;                         // (x, value) of each question picture
        for (eng::Node* n : eng::findNodes(*scene, [](const eng::Node& node) {
                 const auto* s = dynamic_cast<const eng::Sprite*>(&node);
                 return s && s->imagePath().rfind(kQuestion, 0) == 0;
             })) {
            const std::string& path = static_cast<eng::Sprite*>(n)->imagePath();
            const int value = path.size() > kQuestion.size() ? path[kQuestion.size()] - '0' : 0;
            asked.emplace_back(n->worldBoundingBox().midX(), value);
        }
        if (asked.size() != 3) {
            return false;
        }
        std::sort(asked.begin(), asked.end());
        auto tapImage = [this, scene](const std::string& image) {
            eng::Node* button = eng::findByImage(*scene, image);
            if (!button || !button->isVisibleInTree()) {
                return;
            }
            const eng::Rect box = button->worldBoundingBox();
            m_director.queueTouch(Phase::Began, {box.midX(), box.midY()});
            frame();
            m_director.queueTouch(Phase::Ended, {box.midX(), box.midY()});
            frame();
        };
        for (const auto& [x, value] : asked) {
            if (value >= 1 && value <= 5) {
                tapImage(std::string("gfx/SceneForParents/ButtonAnswer") + char('A' + value - 1) + "1.png");
            }
        }
        tapImage("gfx/SceneForParents/ButtonOpen1.png");
        return true;
    }

    void frame() {
        const auto start = std::chrono::steady_clock::now();
        m_engine.stepFrame(eng::kFixedFrameStep);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ScreenStats& stats = m_stats[m_current];
        stats.longestFrameMs = std::max(stats.longestFrameMs, ms);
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
                ++m_stats[name].visits;
            }
        }
    }

    // Starts, in place of whatever runs, the screen with the fewest events so far (the first of those in the list).
    void startNeediestScreen() {
        const std::string* neediest = &m_options.screens.front();
        for (const std::string& name : m_options.screens) {
            if (m_stats[name].events < m_stats[*neediest].events) {
                neediest = &name;
            }
        }
        m_stintScreen = *neediest;
        startScreen(m_stintScreen);
    }

    void startScreen(const std::string& name) {
        m_eventsAway = 0;
        if (!m_options.startScreen(name, static_cast<std::uint32_t>(m_rng()))) {
            fail(("cannot start the screen " + name).c_str());
            return;
        }
        // The screen change happens at the start of the next frame.
        frame();
        if (m_current != name) {
            fail(("the screen " + name + " did not start").c_str());
        }
    }

    void printScreens(long residentAtEnd) const {
        double smallestShare = 100;
        for (const std::string& name : m_options.screens) {
            const auto it = m_stats.find(name);
            const ScreenStats stats = it == m_stats.end() ? ScreenStats{} : it->second;
            const double share =
                m_sent > 0 ? 100.0 * static_cast<double>(stats.events) / static_cast<double>(m_sent) : 0;
            smallestShare = std::min(smallestShare, share);
            std::printf("monkey: screen %-34s events %9ld (%5.2f %%)  visits %7ld  longest logic frame %8.3f ms\n",
                        name.c_str(), stats.events, share, stats.visits, stats.longestFrameMs);
        }
        std::printf("monkey: smallest share %.2f %%; resident memory %.1f MB after the first tenth, %.1f MB at the "
                    "end (%+.1f %%)\n",
                    smallestShare, static_cast<double>(m_residentAfterTenth) / 1e6,
                    static_cast<double>(residentAtEnd) / 1e6,
                    m_residentAfterTenth > 0 ? 100.0 * static_cast<double>(residentAtEnd - m_residentAfterTenth) /
                                                   static_cast<double>(m_residentAfterTenth)
                                             : 0.0);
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
    std::map<std::string, ScreenStats> m_stats;
    std::string m_current;
    long m_sent = 0, m_taps = 0, m_drags = 0, m_backs = 0, m_pauses = 0, m_grownUp = 0, m_restarts = 0, m_moveOns = 0;
    long m_eventsOnScreen = 0;
    double m_simulated = 0;
    long m_residentAfterTenth = 0;
    std::string m_stintScreen;
    long m_eventsAway = 0;
    bool m_failed = false;
};

} // namespace

int runMonkey(eng::Engine& engine, const MonkeyOptions& options) {
    Monkey monkey(engine, options);
    return monkey.run();
}
