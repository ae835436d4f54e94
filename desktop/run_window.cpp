// The real-time loop of the desktop window.
#include "desktop/frame_pacer.hpp"
#include "desktop/run_modes.hpp"
#include "engine/application.hpp"
#include "engine/automation.hpp"
#include "engine/input_relay.hpp"
#include "engine/log.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string_view>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The largest lead of the picture over its music that the frame clock corrects.
constexpr double kFollowedLeadSeconds = 1.0;

// The longest a `settle` waits for its screen to be ready before it goes on regardless: the start-up's screens
// take 10.4 s to reach the menu, and a fade is held at its darkest for at most 1 s while pictures arrive.
constexpr double kSettleGiveUpSeconds = 20.0;
// Frames a `settle` lets pass before it looks: a tap queued after one frame reaches the scene in the next, and a
// screen it replaces is swapped in at the start of the one after.
constexpr long kSettleFirstFrames = 2;

// A script in a window: waits pass real time while the app runs and draws; other commands run at once. Every
// command is answered with one JSON line on standard output, a wait when it has passed. With "-" the commands
// come from standard input as a driver writes them; the end of the input ends the run, as it does headless.
//
// Beside the automation's commands, a window's script has three of its own:
//   stall S    holds the frame loop for S seconds (at most 10), as a dragged window or a slow disk does;
//   settle S [SCENE]  waits until the screen is ready for a child (the running scene is SCENE when one is named,
//              no change of screen is under way, every picture handed out is on the device, no button is still
//              sliding or popping in), then S more
//              seconds (at most 10); the reply's "ready" is false when it gave up waiting after
//              kSettleGiveUpSeconds;
//   msgbox ok  taps the OK of the message box on the screen, as a person does (an error when none is up).
class WindowScript {
public:
    WindowScript(eng::Engine& engine, const std::string& path, const std::string& shotsDir, const RunHooks& hooks)
        : m_engine(engine), m_runner(engine, shotsDir), m_fromInput(path == "-") {
        m_runner.setPauseHandlers(hooks.pause, hooks.resume);
        if (m_fromInput) {
            return;
        }
        std::ifstream in(path);
        if (!in) {
            ENG_LOG(Error, "main", "cannot read the script %s", path.c_str());
            m_failed = true;
            return;
        }
        for (std::string line; std::getline(in, line);) {
            m_lines.push_back(line);
        }
    }

    // Runs the commands that are due after this frame; `now` is the window clock in seconds.
    void afterFrame(double now) {
        if (m_fromInput) {
            readInput();
        }
        if (m_framesLeft > 0) {
            --m_framesLeft;
            return;
        }
        if (m_settling) {
            if (m_settleFramesLeft > 0) {
                --m_settleFramesLeft;
                return;
            }
            const bool ready = screenReady();
            if (!ready && now < m_settleGiveUp) {
                return;
            }
            m_settling = false;
            m_settleReady = ready;
            m_waitUntil = now + m_settleSeconds;
        }
        if (now < m_waitUntil) {
            return;
        }
        if (m_waiting) {
            m_waiting = false;
            reply(m_settleReady ? eng::ScriptRunner::okReply() : eng::ScriptRunner::okReply({{"ready", false}}));
            m_settleReady = true;
        }
        while (m_next < m_lines.size() && !m_runner.quitRequested()) {
            const std::string& line = m_lines[m_next++];
            std::istringstream words(line);
            std::string command;
            words >> command;
            double amount = 0;
            if ((command == "wait" || command == "frames") && (words >> amount) && amount >= 0) {
                if (command == "wait") {
                    m_waitUntil = now + amount;
                } else {
                    m_framesLeft = long(amount);
                }
                m_waiting = true;
                return;
            }
            if (command == "settle") {
                if ((words >> amount) && amount >= 0 && amount <= 10) {
                    m_settleScene.clear();
                    words >> m_settleScene;
                    m_settling = true;
                    m_settleFramesLeft = kSettleFirstFrames;
                    m_settleSeconds = amount;
                    m_settleGiveUp = now + kSettleGiveUpSeconds;
                    m_waiting = true;
                    return;
                }
                reply(eng::ScriptRunner::errorReply("settle takes seconds from 0 to 10"));
                m_failed = true;
                continue;
            }
            if (command == "msgbox") {
                std::string what;
                const auto ok = m_engine.messageBox().okButtonCentre();
                if (!(words >> what) || what != "ok" || !ok) {
                    reply(eng::ScriptRunner::errorReply(ok ? "msgbox takes: ok" : "no message box is up"));
                    m_failed = true;
                    continue;
                }
                char tap[64];
                std::snprintf(tap, sizeof tap, "tap %.1f %.1f", double(ok->x), double(ok->y));
                reply(m_runner.execute(tap));
                continue;
            }
            // The sound plays on through a stall.
            if (command == "stall") {
                if ((words >> amount) && amount >= 0 && amount <= 10) {
                    std::this_thread::sleep_for(std::chrono::duration<double>(amount));
                    reply(eng::ScriptRunner::okReply());
                } else {
                    reply(eng::ScriptRunner::errorReply("stall takes seconds from 0 to 10"));
                    m_failed = true;
                }
                continue;
            }
            const std::string answer = m_runner.execute(line);
            if (!answer.empty()) {
                reply(answer);
                m_failed = m_failed || !eng::ScriptRunner::isOkReply(answer);
            }
        }
    }
    bool quitRequested() const {
        return m_runner.quitRequested() || (m_inputEnded && m_next >= m_lines.size() && !m_waiting);
    }
    bool failed() const { return m_failed; }

private:
    // Ready for a child: the screen the settle names is running, no change of screen is under way, every
    // picture handed out is on the device, and no button is still sliding or popping in.
    bool screenReady() {
        eng::Director& director = m_engine.director();
        const eng::Scene* scene = director.runningScene();
        return scene && (m_settleScene.empty() || scene->name() == m_settleScene) && !director.isInTransition() &&
               !m_engine.textures().picturesPending() && !buttonOnItsWay(*scene);
    }
    static bool buttonOnItsWay(const eng::Node& node) {
        const std::string_view kind = node.kind();
        if ((kind == "Menu" || kind == "Button" || kind == "Toggle") && node.hasTimedActionRunning()) {
            return true;
        }
        return std::any_of(node.children().begin(), node.children().end(),
                           [](const eng::NodePtr& child) { return buttonOnItsWay(*child); });
    }

    static void reply(const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    // Takes whatever standard input holds now, without waiting, and queues its complete lines.
    void readInput() {
        while (!m_inputEnded) {
            pollfd in{STDIN_FILENO, POLLIN, 0};
            if (poll(&in, 1, 0) <= 0) {
                return;
            }
            char buffer[4096];
            const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                m_inputEnded = true;
                if (!m_partial.empty()) {
                    m_lines.push_back(std::exchange(m_partial, {}));
                }
                return;
            }
            m_partial.append(buffer, std::size_t(n));
            for (auto newline = m_partial.find('\n'); newline != std::string::npos; newline = m_partial.find('\n')) {
                m_lines.push_back(m_partial.substr(0, newline));
                m_partial.erase(0, newline + 1);
            }
        }
    }

    eng::Engine& m_engine;
    eng::ScriptRunner m_runner;
    bool m_fromInput = false;
    std::vector<std::string> m_lines;
    std::string m_partial;
    bool m_inputEnded = false;
    std::size_t m_next = 0;
    double m_waitUntil = 0;
    long m_framesLeft = 0;
    bool m_waiting = false;  // a wait, frames or settle command whose reply is still due
    bool m_settling = false; // a settle that waits for its screen to be ready
    bool m_settleReady = true;
    long m_settleFramesLeft = 0;
    double m_settleSeconds = 0;
    double m_settleGiveUp = 0;
    std::string m_settleScene; // the screen a settle waits for; empty: the one running
    bool m_failed = false;
};

} // namespace

namespace {

// Waits until `deadline` on the window's clock by sleeping to it; a wake-up comes 60-100 us late here, about the
// same every frame, so it shifts the presents without making their periods uneven. Sleeping to 400 us before the
// deadline and yielding the rest away, as the loop once did, fails on a busy machine: Linux's fair scheduler answers a
// yield on a processor that another thread wants by running that thread for its whole slice (3 ms on this machine), so
// on a busy machine such a loop presented 3-5 ms late, and a frame took 20 ms or more. Spinning instead of yielding is
// no better when every core is busy: a spinning thread can be preempted as well. The sleep is measured on the steady
// clock, so a window clock that does not move (the tests' scripted one) cannot hold the loop.
void waitUntil(eng::Window& window, double deadline) {
    const double wait = deadline - window.nowSeconds();
    if (wait <= 0) {
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

// Processor time of the calling thread, in milliseconds.
double threadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// One line a presented frame: the window clock in seconds, the milliseconds since the frame before, the scene,
// the engine thread's processor milliseconds for the whole frame and for its step (logic, screens built), and
// the wall milliseconds of drawing (until drawn in full, and read back where a save asks for it), of the wait's
// overshoot (how late the present began after its deadline; 0 when the display paces) and of presenting.
struct FrameRecord {
    double now = 0;
    const eng::Scene* scene = nullptr;
    bool pacedByDisplay = false;
    // Processor time the engine thread spent on the frame, which unlike the wall clock does not grow when other
    // programs keep the machine busy; the wait before presenting is left out.
    double cpuMilliseconds = 0;
    double stepCpuMilliseconds = 0;
    double drawMilliseconds = 0;
    double lateMilliseconds = 0;
    double presentMilliseconds = 0;
};

class FrameTimesLog {
public:
    explicit FrameTimesLog(const std::string& path) {
        if (path.empty()) {
            return;
        }
        m_file = std::fopen(path.c_str(), "w");
        if (!m_file) {
            ENG_LOG(Warning, "main", "cannot write the frame times to %s", path.c_str());
        }
    }
    ~FrameTimesLog() {
        if (m_file) {
            std::fclose(m_file);
        }
    }
    FrameTimesLog(const FrameTimesLog&) = delete;
    FrameTimesLog& operator=(const FrameTimesLog&) = delete;

    void presented(const FrameRecord& frame) {
        if (!m_file) {
            return;
        }
        if (m_last < 0) {
            // The wall clock of the first frame on screen, for measuring the start-up from outside.
            const double epoch =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            std::fprintf(m_file, "# first_present_epoch %.6f\n", epoch);
            // And the processor time the whole process had used by then, every thread counted.
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::fprintf(m_file, "# first_present_process_cpu_ms %.3f\n",
                         double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) * 1e-6);
        }
        if (frame.pacedByDisplay != m_pacedByDisplay) {
            m_pacedByDisplay = frame.pacedByDisplay;
            std::fprintf(m_file, "# paced_by %s\n", frame.pacedByDisplay ? "display" : "deadline");
        }
        std::fprintf(m_file, "%.6f %.3f %s %.3f %.3f %.3f %.3f %.3f\n", frame.now,
                     m_last < 0 ? 0.0 : 1000 * (frame.now - m_last), frame.scene ? frame.scene->name().c_str() : "-",
                     frame.cpuMilliseconds, frame.stepCpuMilliseconds, frame.drawMilliseconds, frame.lateMilliseconds,
                     frame.presentMilliseconds);
        m_last = frame.now;
    }

private:
    std::FILE* m_file = nullptr;
    double m_last = -1;
    bool m_pacedByDisplay = false;
};

} // namespace

int runWindow(eng::Engine& engine, const std::string& script, const std::string& shotsDir, const RunHooks& hooks,
              const std::string& frameTimesPath) {
    eng::Window* window = engine.platform().window();
    eng::GraphicsDevice* graphics = engine.platform().graphics();
    if (!window || !graphics) {
        ENG_LOG(Error, "main", "the window is not open");
        return 1;
    }
    std::optional<WindowScript> automation;
    if (!script.empty()) {
        // The shots folder is made by the first `shot`.
        automation.emplace(engine, script, shotsDir, hooks);
    }
    FrameTimesLog frameTimes(frameTimesPath);
    FramePacer pacer(window->vsyncAccepted());
    eng::Director& director = engine.director();
    eng::InputRelay input(director);
    // Reading back what a frame drew waits for its drawing to be finished (below), and runs before the frame's
    // wait; whatever still waits when the loop ends runs then.
    struct AfterDrawing {
        explicit AfterDrawing(eng::Director& d) : director(d) { director.setRunsAfterDrawing(true); }
        ~AfterDrawing() { director.setRunsAfterDrawing(false); }
        AfterDrawing(const AfterDrawing&) = delete;
        AfterDrawing& operator=(const AfterDrawing&) = delete;
        eng::Director& director;
    } afterDrawing(director);
    bool background = false, closed = false, vsyncTurnedOff = false;
    double last = window->nowSeconds();
    double due = 0; // when the next present is due while deadlines pace; 0: at once
    while (!closed && !director.hasEnded() && !(automation && automation->quitRequested())) {
        const double frameStart = window->nowSeconds();
        const double frameCpuStart = threadCpuMilliseconds();
        eng::PlatformEvent event;
        while (window->pollEvent(event)) {
            if (input.forward(event)) {
                continue; // a pointer or a key, queued for the scene
            }
            using Kind = eng::PlatformEvent::Kind;
            switch (event.kind) {
            case Kind::Quit:
                closed = true;
                break;
            case Kind::Minimized:
                if (!background) {
                    background = true;
                    if (auto* app = eng::Application::instance()) {
                        app->didEnterBackground();
                    }
                }
                break;
            case Kind::Restored:
                if (background) {
                    background = false;
                    if (auto* app = eng::Application::instance()) {
                        app->willEnterForeground();
                    }
                }
                break;
            case Kind::Resized:
                director.setFrameSize(event.width, event.height);
                if (auto* app = eng::Application::instance()) {
                    app->didChangeFrameSize();
                }
                break;
            case Kind::ToggleFullscreen:
                if (const bool on = !window->isFullscreen(); window->setFullscreen(on)) {
                    engine.settings().setBool(kFullscreenKey, on);
                }
                break;
            default: // pointers and keys: the relay has them
                break;
            }
        }
        if (closed) {
            break;
        }
        const double stepTime = window->nowSeconds();
        // The scene's clock keeps to the wall clock, as the music does, which plays on through a stall (a dragged
        // window, a slow disk): a long gap is caught up within this frame in steps of at most kMaxFrameStep, so
        // that pictures stay in step with their sound and no single step jumps an animation across seconds. A
        // clock read earlier than the last gives one step of 0. While the frame loop is stopped (paused) the
        // steps do nothing, so a pause is not caught up.
        double elapsed = std::max(0.0, stepTime - last);
        last = stepTime;
        // While a song plays once through, the music as the child hears it (the decoder's position less the sound
        // the device still holds) is the master: each frame takes back a tenth of the picture's lead over it (or
        // makes up a tenth of its lag), never more than 5 % of the step, so the change of pace cannot be seen. A
        // lead of a second or more is not the drift of two clocks (the device has stopped consuming sound) and is
        // left alone.
        if (const auto lead = engine.sound().musicLeadSeconds(); lead && std::abs(*lead) < kFollowedLeadSeconds) {
            // The lead the frame about to be drawn would have: it shows the frame clock after this step, while
            // the music is heard where the device is now.
            const double ahead = *lead + elapsed;
            elapsed -= std::clamp(0.1 * ahead, -0.05 * elapsed, 0.05 * elapsed);
        }
        const double stepCpuStart = threadCpuMilliseconds();
        do {
            const double dt = std::min(elapsed, eng::kMaxFrameStep);
            engine.stepFrame(dt);
            elapsed -= dt;
        } while (elapsed > 1e-9);
        if (automation) {
            automation->afterFrame(stepTime);
        }
        // A scripted tap's work (a screen built when it lands) belongs to the frame's step, as a finger's would.
        const double stepCpu = threadCpuMilliseconds() - stepCpuStart;
        if (background) {
            // Minimised: nothing drawn, a few polls a second.
            director.drawingFinished();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pacer.restart();
            due = 0;
            continue;
        }
        const double drawStart = window->nowSeconds();
        director.render();
        double waitCpu = 0, drawn = -1, late = 0;
        if (!pacer.leavesWaitingToDisplay()) {
            // The frame is drawn in full before the wait, so that presenting at the deadline only shows it.
            graphics->finishDrawing();
            director.drawingFinished();
            drawn = window->nowSeconds();
            const double waitCpuStart = threadCpuMilliseconds();
            waitUntil(*window, due);
            waitCpu = threadCpuMilliseconds() - waitCpuStart;
        }
        const double presentStart = window->nowSeconds();
        if (drawn < 0) {
            drawn = presentStart;
        } else if (due > 0) {
            late = std::max(0.0, presentStart - due);
        }
        graphics->present();
        const double presentEnd = window->nowSeconds();
        director.drawingFinished(); // presented in step with the display: the frame is drawn by now
        frameTimes.presented({.now = presentEnd,
                              .scene = director.runningScene(),
                              .pacedByDisplay = pacer.pacedByDisplay(),
                              .cpuMilliseconds = threadCpuMilliseconds() - frameCpuStart - waitCpu,
                              .stepCpuMilliseconds = stepCpu,
                              .drawMilliseconds = 1000 * (drawn - drawStart),
                              .lateMilliseconds = 1000 * late,
                              .presentMilliseconds = 1000 * (presentEnd - presentStart)});
        const double interval = std::max(0.001, director.animationInterval());
        due = pacer.framePresented(frameStart, presentStart, presentEnd, interval);
        if (pacer.wantsVsyncOff() && !vsyncTurnedOff) {
            // Presents wait for a display of another rate; the deadlines pace from now on.
            vsyncTurnedOff = true;
            if (!window->setVsync(false)) {
                ENG_LOG(Info, "RENDER", "vsync runs at another rate than the app and cannot be turned off");
            }
        }
    }
    return automation && automation->failed() ? 1 : 0;
}
