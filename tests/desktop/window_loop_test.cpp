// The window loop on a scripted window: a stall caught up in short steps, minimise and restore reaching the
// application once each, no drawing while minimised, the finger and keys reaching the scene, and the end of the
// loop when the window closes.
#include "desktop/frame_pacer.hpp"
#include "desktop/run_modes.hpp"
#include "engine/actions.hpp"
#include "engine/application.hpp"
#include "engine/json.hpp"
#include "engine/menu.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kind = eng::PlatformEvent::Kind;

// One event a window delivers: a kind alone, or a whole event (a pointer with its position).
struct WindowEvent {
    WindowEvent(Kind kind) { event.kind = kind; }
    WindowEvent(const eng::PlatformEvent& whole) : event(whole) {}
    eng::PlatformEvent event;
};

// One pass of the loop as the window sees it: the events it delivers, then the clock reading of that frame.
struct WindowFrame {
    std::vector<WindowEvent> events;
    double clockSeconds;
};

// Delivers each frame's events, then moves its clock to that frame's reading once they have all been taken.
class ScriptedWindow final : public eng::Window {
public:
    explicit ScriptedWindow(std::vector<WindowFrame> frames) : m_frames(frames.begin(), frames.end()) {}
    bool pollEvent(eng::PlatformEvent& event) override {
        if (m_frames.empty()) {
            event = {};
            event.kind = Kind::Quit; // a script that runs out closes the window
            return true;
        }
        WindowFrame& frame = m_frames.front();
        if (!frame.events.empty()) {
            event = frame.events.front().event;
            frame.events.erase(frame.events.begin());
            return true;
        }
        m_now = frame.clockSeconds;
        m_frames.pop_front();
        return false;
    }
    double nowSeconds() override { return m_now; }
    void sizeInPixels(int& width, int& height) override {
        width = 1024;
        height = 768;
    }

private:
    std::deque<WindowFrame> m_frames;
    double m_now = 0;
};

// Draws nothing; counts the frames shown.
class CountingGraphics final : public eng::GraphicsDevice {
public:
    eng::TextureHandle createTexture(const eng::Image&) override { return 1; }
    eng::TextureHandle createRenderTarget(int, int) override { return 1; }
    void updateTexture(eng::TextureHandle, const eng::Image&) override {}
    void destroyTexture(eng::TextureHandle) override {}
    void setRenderTarget(eng::TextureHandle) override {}
    void targetSize(int& width, int& height) override {
        width = 1024;
        height = 768;
    }
    void clear(eng::Color4B) override {}
    void setClip(const eng::PixelRect*) override {}
    void drawGeometry(eng::TextureHandle, const eng::Vertex*, int, const int*, int, eng::BlendMode) override {}
    eng::Image readPixels() override { return {}; }
    void finishDrawing() override { ++finished; }
    void present() override { ++presented; }
    int finished = 0;
    int presented = 0;
};

class WindowPlatform final : public eng::PlatformBackend {
public:
    explicit WindowPlatform(std::vector<WindowFrame> frames) : scriptedWindow(std::move(frames)) {}
    const char* name() const override { return "scripted window"; }
    eng::GraphicsDevice* graphics() override { return &graphicsDevice; }
    eng::ImageCodec& images() override { return imageCodec; }
    eng::FontRasterizer& fonts() override { return fontRasterizer; }
    eng::AudioBackend& audio() override { return audioBackend; }
    eng::SystemShell& shell() override { return systemShell; }
    eng::Window* window() override { return &scriptedWindow; }

    ScriptedWindow scriptedWindow;
    CountingGraphics graphicsDevice;
    eng::test::FakeImages imageCodec;
    eng::test::FakeFonts fontRasterizer;
    eng::test::FakeAudio audioBackend;
    eng::test::FakeShell systemShell;
};

// Writes what the window loop tells it into `calls`.
class RecordingApp final : public eng::Application {
public:
    explicit RecordingApp(std::string& calls) : m_calls(calls) {}
    bool didFinishLaunching() override { return true; }
    void didEnterBackground() override { m_calls += "background "; }
    void willEnterForeground() override { m_calls += "foreground "; }

private:
    std::string& m_calls;
};

TEST(WindowLoop, StallsAreCaughtUpInShortStepsAndMinimiseAndRestoreReachTheApplicationOnce) {
    constexpr double kFrame = 1.0 / 60;
    const double back = kFrame + 4.0;
    const std::vector<WindowFrame> frames = {
        {{}, kFrame},                                          // an ordinary frame
        {{}, kFrame + 5.0},                                    // a five-second stall: caught up in 0.1 s steps
        {{}, back},                                            // a clock read earlier than the last: no step back
        {{Kind::Minimized, Kind::Minimized}, back + kFrame},   // minimised: the app hears it once, nothing drawn
        {{}, back + 2 * kFrame},                               // still minimised
        {{Kind::Restored, Kind::Restored}, back + 3 * kFrame}, // restored: heard once, drawn again
        {{Kind::Quit}, back + 4 * kFrame},
    };
    auto platform = std::make_unique<WindowPlatform>(frames);
    WindowPlatform& p = *platform;
    eng::test::TempDir assets, data;
    eng::Engine engine({.assetRoot = assets.path() + "/", .writableDir = data.path() + "/", .headless = false},
                       std::move(platform));
    engine.director().setAnimationInterval(0.001); // the loop sleeps out each frame's spare time: keep it short
    std::string calls;
    eng::Application::install(std::make_unique<RecordingApp>(calls));

    const int status = runWindow(engine, "", "", {});
    eng::Application::install(nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(calls, "background foreground ");
    // Steps: 1/60, fifty of 0.1 for the stall (the scene keeps to the clock, as the music does), 0 (the clock
    // went back), then three ordinary frames; none for the closing one.
    EXPECT_NEAR(engine.director().time(), kFrame + 5.0 + 3 * kFrame, 1e-9);
    EXPECT_EQ(engine.director().frameCount(), 1u + 50u + 1u + 3u);
    // Drawn and shown on every frame but the two while minimised.
    EXPECT_EQ(p.graphicsDevice.presented, 4);
}

// Work that reads back what a frame drew runs once that frame's drawing is finished and before its present, not
// in the step; a minimised frame, which draws nothing, runs it too.
TEST(WindowLoop, WorkAfterDrawingRunsBetweenTheFramesDrawingAndItsPresent) {
    constexpr double kFrame = 1.0 / 60;
    const std::vector<WindowFrame> frames = {
        {{}, kFrame},
        {{Kind::Minimized}, 2 * kFrame},
        {{Kind::Restored}, 3 * kFrame},
        {{Kind::Quit}, 4 * kFrame},
    };
    auto platform = std::make_unique<WindowPlatform>(frames);
    WindowPlatform& p = *platform;
    eng::test::TempDir assets, data;
    eng::Engine engine({.assetRoot = assets.path() + "/", .writableDir = data.path() + "/", .headless = false},
                       std::move(platform));
    engine.director().setAnimationInterval(0.001);
    auto scene = eng::Scene::create("first");
    std::vector<std::string> seen; // at each run: the frame, and the drawings finished and presents made by then
    scene->schedule(
        [&](double) {
            const std::uint64_t frame = engine.director().frameCount();
            engine.director().afterDrawing([&seen, &p, frame] {
                seen.push_back(std::to_string(frame) + ": " + std::to_string(p.graphicsDevice.finished) +
                               " finished, " + std::to_string(p.graphicsDevice.presented) + " presented");
            });
        },
        0, "queue");
    engine.director().runWithScene(scene);

    EXPECT_EQ(runWindow(engine, "", "", {}), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"1: 1 finished, 0 presented", "2: 1 finished, 1 presented",
                                              "3: 2 finished, 1 presented"}));
}

// The window's finger reaches the running scene in design units: a mouse moving with no button held and a lift
// with no press before it reach nobody; a press, its moves and its lift do, and so do keys.
TEST(WindowLoop, TheWindowsFingerAndKeysReachTheScene) {
    constexpr double kFrame = 1.0 / 60;
    const auto finger = [](Kind kind, float x, float y) {
        eng::PlatformEvent e;
        e.kind = kind;
        e.pixel = {x, y};
        return WindowEvent(e);
    };
    eng::PlatformEvent back;
    back.kind = Kind::KeyDown;
    back.key = eng::KeyCode::Back;
    const std::vector<WindowFrame> frames = {
        {{finger(Kind::PointerMove, 10, 10), finger(Kind::PointerUp, 10, 10)}, kFrame},
        {{finger(Kind::PointerDown, 100, 668)}, 2 * kFrame},
        {{finger(Kind::PointerMove, 200, 668), back}, 3 * kFrame},
        {{finger(Kind::PointerUp, 200, 568), finger(Kind::PointerMove, 300, 568)}, 4 * kFrame},
        {{Kind::Quit}, 5 * kFrame},
    };
    eng::test::TempDir assets, data;
    eng::Engine engine({.assetRoot = assets.path() + "/", .writableDir = data.path() + "/", .headless = false},
                       std::make_unique<WindowPlatform>(frames));
    engine.director().setAnimationInterval(0.001);
    auto scene = eng::Scene::create("first");
    std::string heard;
    const auto log = [&heard](const char* phase, const eng::Touch& t) {
        heard += std::string(phase) + " " + std::to_string(t.id) + " (" + std::to_string(int(t.location.x)) + "," +
                 std::to_string(int(t.location.y)) + ") ";
    };
    eng::TouchListener touches;
    touches.began = [log](const eng::Touch& t) {
        log("began", t);
        return true;
    };
    touches.moved = [log](const eng::Touch& t) { log("moved", t); };
    touches.ended = [log](const eng::Touch& t) { log("ended", t); };
    scene->addTouchListener(std::move(touches));
    scene->addKeyListener({.pressed = [&heard](eng::KeyCode) { heard += "back "; }});
    engine.director().runWithScene(scene);

    EXPECT_EQ(runWindow(engine, "", "", {}), 0);
    EXPECT_EQ(heard, "began 0 (100,100) moved 0 (200,100) back ended 0 (200,200) ");
}

// A song that plays once is the master clock: a sound device running 1 % slow or fast drags the frame clock
// along, so that after 20 s the picture is still within a frame of its sound as heard (a device holding a
// buffer keeps the picture that much behind its decoder); looped music (whose position wraps) and a device
// without a clock leave the frame clock on the wall clock.
TEST(WindowLoop, TheFrameClockFollowsASongPlayedOnce) {
    constexpr double kFrame = 1.0 / 60;
    constexpr int kFrames = 20 * 60;
    const struct {
        const char* label;
        double deviceRate; // music seconds per wall second
        bool loop;
        bool deviceHasClock;
        bool followed;
        double held = 0; // seconds of sound the device holds unheard
    } cases[] = {
        {"slow device", 0.99, false, true, true},
        {"fast device", 1.01, false, true, true},
        {"device holding 40 ms", 1.0, false, true, true, 0.040},
        {"looped music", 0.99, true, true, false},
        {"no device clock", 0.99, false, false, false},
    };
    for (const auto& c : cases) {
        std::vector<WindowFrame> frames;
        for (int i = 1; i <= kFrames; ++i) {
            frames.push_back({{}, i * kFrame});
        }
        frames.push_back({{Kind::Quit}, (kFrames + 1) * kFrame});
        auto platform = std::make_unique<WindowPlatform>(frames);
        WindowPlatform& p = *platform;
        if (c.deviceHasClock) {
            p.audioBackend.musicClock = [&p, rate = c.deviceRate] { return rate * p.scriptedWindow.nowSeconds(); };
        }
        p.audioBackend.heldSeconds = c.held;
        eng::test::TempDir assets, data;
        std::ofstream(assets.path() + "/song.ogg") << "stand-in";
        eng::Engine engine({.assetRoot = assets.path() + "/", .writableDir = data.path() + "/", .headless = false},
                           std::move(platform));
        engine.director().setAnimationInterval(0.001);
        engine.sound().playMusic("song.ogg", c.loop);

        ASSERT_EQ(runWindow(engine, "", "", {}), 0) << c.label;

        const double wall = kFrames * kFrame;
        const double music = c.deviceRate * wall - c.held;
        if (c.followed) {
            EXPECT_NEAR(engine.director().time(), music, kFrame) << c.label;
        } else {
            EXPECT_NEAR(engine.director().time(), wall, 1e-6) << c.label;
        }
    }
}

// A window script's `settle` answers once its screen is ready for a child, then its dwell later: not while a
// button (or the menu holding it) is still on its way in, nor during a fade, nor before the screen it names runs;
// a screen that never comes is given up on and said so. Each case returns the clock at the start and the reply
// of the `state` that follows the settle.
TEST(WindowLoop, SettleWaitsForTheScreenToBeReadyThenDwells) {
    constexpr double kFrame = 1.0 / 60;
    const struct {
        const char* label;
        const char* settle;
        double menuSlideSeconds; // the menu moves in for this long (0: stays; < 0: moves forever)
        double fadeSeconds;      // the screen named "next" fades in at the start for this long (0: none)
        double readyAt;          // when the screen is ready, in seconds from the start of the run
        bool ready = true;
    } cases[] = {
        {"a menu sliding in", "settle 0.3", 0.5, 0, 0.5},
        {"only a forever action", "settle 0.3", -1, 0, 2 * kFrame},
        {"a fade to the named screen", "settle 0.3 next", 0, 0.5, 0.5},
        {"a screen that never comes", "settle 0.3 nowhere", 0, 0, 20.0, false},
    };
    for (const auto& c : cases) {
        std::vector<WindowFrame> frames;
        for (double t = kFrame; t < 25; t += t < 1 ? kFrame : 0.1) {
            frames.push_back({{}, t});
        }
        auto platform = std::make_unique<WindowPlatform>(frames);
        eng::test::TempDir assets, data;
        std::ofstream(data.path() + "/script.txt") << c.settle << "\nstate\nquit\n";
        eng::Engine engine({.assetRoot = assets.path() + "/", .writableDir = data.path() + "/", .headless = false},
                           std::move(platform));
        engine.director().setAnimationInterval(0.001);
        auto first = eng::Scene::create("first");
        auto menu = eng::Menu::create();
        if (c.menuSlideSeconds > 0) {
            menu->runAction(eng::moveBy(c.menuSlideSeconds, {100, 0}));
        } else if (c.menuSlideSeconds < 0) {
            menu->runAction(eng::forever(eng::moveBy(1, {1, 0})));
        }
        first->addChild(menu);
        engine.director().runWithScene(first);
        if (c.fadeSeconds > 0) {
            engine.director().replaceSceneWithFade(eng::Scene::create("next"), c.fadeSeconds);
        }

        testing::internal::CaptureStdout();
        const int status = runWindow(engine, data.path() + "/script.txt", "", {});
        const std::string out = testing::internal::GetCapturedStdout();

        EXPECT_EQ(status, 0) << c.label;
        std::istringstream lines(out);
        std::string settleReply, stateReply;
        std::getline(lines, settleReply);
        std::getline(lines, stateReply);
        const auto settled = eng::parseJson(settleReply);
        const auto state = eng::parseJson(stateReply);
        ASSERT_TRUE(settled && state && state->get("t")) << c.label << ": " << out;
        EXPECT_EQ(settled->get("ready") ? settled->get("ready")->boolean(true) : true, c.ready)
            << c.label << ": " << out;
        // Answered at the first frame after the dwell that follows readiness (a 0.1 s frame past the first
        // second).
        const double t = state->get("t")->number();
        EXPECT_GE(t, c.readyAt + 0.3 - 1e-9) << c.label;
        EXPECT_LE(t, c.readyAt + 0.3 + (c.readyAt > 1 ? 0.2 : 3 * kFrame) + 1e-9) << c.label;
    }
}

// ----- frame pacing -----

constexpr double kInterval = 1.0 / 60;

// Frames whose work takes `workSeconds` (plus a wobble) and whose present takes `presentSeconds`, run as the window
// loop runs them: each frame is drawn right after the previous present, then presented when the pacer said (once
// the drawing is done, and `lateWakeSeconds` late after a wait); returns the start times of the presents.
std::vector<double> paceFrames(FramePacer& pacer, int frames, double workSeconds, double presentSeconds,
                               double lateWakeSeconds = 0) {
    std::vector<double> presents;
    double now = 0, due = 0;
    for (int i = 0; i < frames; ++i) {
        const double frameStart = now;
        const double drawn = frameStart + workSeconds * (1 + 0.3 * ((i * 7) % 5) / 4.0);
        const double presentStart = drawn < due ? due + lateWakeSeconds : drawn;
        const double presentEnd = presentStart + presentSeconds;
        presents.push_back(presentStart);
        due = pacer.framePresented(frameStart, presentStart, presentEnd, kInterval);
        now = presentEnd;
    }
    return presents;
}

// Without a display to wait for, frames are presented on a grid of whole intervals, however uneven each one's
// work and however late each wake-up: no drift accumulates, and the work's wobble does not reach the screen.
TEST(FramePacer, DeadlinesDoNotDrift) {
    struct Case {
        const char* name;
        bool vsyncAccepted;
        double work, present, lateWake;
    };
    const Case cases[] = {
        {"short frames", false, 0.002, 0.0005, 0},
        {"long frames", false, 0.010, 0.002, 0},
        {"late wake-ups", false, 0.004, 0.001, 0.0009},
        {"vsync accepted but presenting does not wait", true, 0.003, 0.0005, 0.0002},
    };
    for (const Case& c : cases) {
        FramePacer pacer(c.vsyncAccepted);
        const auto presents = paceFrames(pacer, 600, c.work, c.present, c.lateWake);
        EXPECT_FALSE(pacer.pacedByDisplay()) << c.name;
        // Past the probe (if any): the k-th present starts within one late wake-up of its place on the grid.
        const std::size_t from = FramePacer::kWarmUpFrames + FramePacer::kProbeFrames + 5;
        for (std::size_t i = from; i < presents.size(); ++i) {
            const double onGrid = presents[from] + double(i - from) * kInterval;
            EXPECT_NEAR(presents[i], onGrid, c.lateWake + 1e-9) << c.name << ", frame " << i;
        }
    }
}

// A present far behind (a stall) restarts the grid from it instead of a burst of catch-up frames; one a little
// behind is followed by the next on the grid, so the average stays one interval.
TEST(FramePacer, StallsRestartTheClockSmallDelaysAreMadeUp) {
    FramePacer pacer(false);
    EXPECT_NEAR(pacer.framePresented(0, 0.002, 0.003, kInterval), 0.002 + kInterval, 1e-12);
    // Due at 0.002 + 1/60, presented at 0.49: the next is due one interval after that.
    EXPECT_NEAR(pacer.framePresented(0.003, 0.49, 0.491, kInterval), 0.49 + kInterval, 1e-12);
    // Due at 0.49 + 1/60 and presented a little after it (within one interval): the next is still on the grid.
    EXPECT_NEAR(pacer.framePresented(0.491, 0.49 + 1.5 * kInterval, 0.49 + 1.6 * kInterval, kInterval),
                0.49 + 2 * kInterval, 1e-12);
}

// A present that waits for the display (the period is the interval, the work a fraction of it) is trusted and
// the pacer adds no wait; when presents stop waiting (a hidden window), deadlines take over again.
TEST(FramePacer, TrustsADisplayThatWaitsAndLetsGoWhenItStops) {
    FramePacer pacer(true);
    double now = 0;
    for (int i = 0; i < FramePacer::kWarmUpFrames + FramePacer::kProbeFrames + 10; ++i) {
        const double presentStart = now + 0.004, presentEnd = now + kInterval;
        const double due = pacer.framePresented(now, presentStart, presentEnd, kInterval);
        EXPECT_LE(due, presentEnd + 1e-12) << "frame " << i;
        now = presentEnd;
    }
    EXPECT_TRUE(pacer.pacedByDisplay());
    EXPECT_TRUE(pacer.leavesWaitingToDisplay());
    double due = now;
    for (int i = 0; i < 20; ++i) {
        due = pacer.framePresented(now, now + 0.002, now + 0.0025, kInterval);
        now = std::max(now + 0.0025, due);
    }
    EXPECT_FALSE(pacer.pacedByDisplay());
    EXPECT_FALSE(pacer.leavesWaitingToDisplay());
    EXPECT_GT(due, now - 1e-12);
}

// Presents that wait, but for a display of another rate (a virtual server's 16 ms tick, a 144 Hz monitor), are
// not trusted: the pacer asks for vsync off and paces by deadlines. One at the app's own rate is kept. The
// presents end on the display's ticks, a wobbly number of milliseconds after the wait began (a loaded machine
// wakes the program late), and the first frames of a run are slow with start-up work: neither may decide.
TEST(FramePacer, ADisplayOfAnotherRateIsNotTrusted) {
    struct Case {
        double displayPeriod;
        bool trusted;
    };
    for (const Case c : {Case{0.016, false}, Case{1.0 / 144, false}, Case{1.0 / 59.94, true}, Case{1.0 / 60, true},
                         Case{0.02, false}}) {
        FramePacer pacer(true);
        double now = 0;
        for (int i = 0; i < FramePacer::kWarmUpFrames + FramePacer::kProbeFrames + 5; ++i) {
            const double work = i < FramePacer::kWarmUpFrames ? 0.030 : 0.001;
            const double wobble = 0.004 * double((i * 7) % 11) / 10.0; // 0 to 4 ms, uneven
            const double tick = std::ceil((now + work) / c.displayPeriod) * c.displayPeriod;
            const double presentEnd = tick + wobble;
            now = std::max(presentEnd, pacer.framePresented(now, now + work, presentEnd, kInterval));
        }
        EXPECT_EQ(pacer.pacedByDisplay(), c.trusted) << c.displayPeriod;
        EXPECT_EQ(pacer.wantsVsyncOff(), !c.trusted) << c.displayPeriod;
    }
}

} // namespace
