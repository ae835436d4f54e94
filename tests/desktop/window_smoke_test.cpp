// The real window path under a private Xvfb server: the SDL window backend draws what it is given, and the
// desktop program in a window shows the same picture as its headless run. Pictures are taken both through the
// renderer's read-back and with X's own xwd, which sees what the X server really shows.
#include "child_process.hpp"
#include "engine/automation.hpp"
#include "engine/json.hpp"
#include "private_xvfb.hpp"
#include "read_file.hpp"
#include "sdl/sdl_platform.hpp"
#include "temp_dir.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using eng::Color4B;
using eng::Image;

constexpr const char* kTitle = "Tavit Velora";

const auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new PrivateXvfb);

// Reads an X window dump (xwd's own format): a big-endian header, the colour map, then ZPixmap rows of 32-bit
// true-colour pixels, which is what a 24-bit Xvfb screen gives.
std::optional<Image> readXwd(const std::string& path) {
    const std::string data = testsupport::readFile(path);
    auto field = [&](int index) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + index * 4;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    if (data.size() < 100) {
        return std::nullopt;
    }
    const std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5),
                        byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12), redMask = field(14),
                        greenMask = field(15), blueMask = field(16), colours = field(19);
    const std::size_t start = headerSize + std::size_t(colours) * 12;
    if (format != 2 || bitsPerPixel != 32 || data.size() < start + std::size_t(bytesPerLine) * height) {
        return std::nullopt;
    }
    auto channel = [](std::uint32_t pixel, std::uint32_t mask) {
        int shift = 0;
        while (mask && !(mask & 1u)) {
            mask >>= 1;
            ++shift;
        }
        return std::uint8_t((pixel >> shift) & mask);
    };
    Image image{.width = int(width), .height = int(height), .rgba = {}};
    image.rgba.reserve(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + start + y * bytesPerLine + x * 4;
            const std::uint32_t pixel =
                byteOrder == 0
                    ? (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0])
                    : (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]);
            image.rgba.insert(image.rgba.end(),
                              {channel(pixel, redMask), channel(pixel, greenMask), channel(pixel, blueMask), 255});
        }
    }
    return image;
}

// Dumps the window with the program's title, as the X server shows it.
std::optional<Image> xwdWindow(const fs::path& out) {
    const ChildResult r =
        runChild({"/usr/bin/xwd", "-display", PrivateXvfb::display, "-name", kTitle, "-silent", "-out", out.string()});
    if (r.status != 0) {
        ADD_FAILURE() << "xwd failed: " << r.err;
        return std::nullopt;
    }
    return readXwd(out.string());
}

// Mean colour difference over a grid of blocks: the renderers sample and round differently, and a window that
// runs by the wall clock is a frame or two off its headless twin, but the same screen agrees block by block.
double blockDifference(const Image& a, const Image& b, int blocks = 8) {
    double worst = 0;
    for (int by = 0; by < blocks; ++by) {
        for (int bx = 0; bx < blocks; ++bx) {
            double sum[2][3] = {};
            int n = 0;
            for (int y = by * a.height / blocks; y < (by + 1) * a.height / blocks; y += 2) {
                for (int x = bx * a.width / blocks; x < (bx + 1) * a.width / blocks; x += 2) {
                    const Color4B pa = a.pixel(x, y), pb = b.pixel(x, y);
                    sum[0][0] += pa.r, sum[0][1] += pa.g, sum[0][2] += pa.b;
                    sum[1][0] += pb.r, sum[1][1] += pb.g, sum[1][2] += pb.b;
                    ++n;
                }
            }
            for (int c = 0; c < 3 && n > 0; ++c) {
                worst = std::max(worst, std::abs(sum[0][c] - sum[1][c]) / n);
            }
        }
    }
    return worst;
}

class WindowSmokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(PrivateXvfb::display.empty()) << "Xvfb did not start (the set-up installs the xvfb package)";
    }
    testsupport::TempDir m_folder{"tavit-window"};
    fs::path m_dir = m_folder.path();
};

TEST_F(WindowSmokeTest, WindowBackendDrawsPresentsAndReadsBack) {
    std::string problem;
    auto platform = eng::createSdlPlatform({.window = true, .width = 160, .height = 120, .title = kTitle}, &problem);
    ASSERT_TRUE(platform) << problem;
    EXPECT_STREQ(platform->name(), "sdl-window");
    EXPECT_EQ(platform->graphics(), nullptr) << "no surface before the application names it";
    // The engine holds the shell from before the window opens (for addresses and message boxes): opening the
    // window must not replace it under that reference.
    const eng::SystemShell* shellBefore = &platform->shell();
    ASSERT_TRUE(eng::openSdlWindow(*platform, {}));
    EXPECT_EQ(&platform->shell(), shellBefore);
    eng::GraphicsDevice* gfx = platform->graphics();
    ASSERT_NE(gfx, nullptr);
    ASSERT_NE(platform->window(), nullptr);
    int w = 0, h = 0;
    platform->window()->sizeInPixels(w, h);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);

    Image red{.width = 2, .height = 2, .rgba = {}};
    for (int i = 0; i < 4; ++i) {
        red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    }
    const eng::TextureHandle texture = gfx->createTexture(red);
    const Color4B white{255, 255, 255, 255};
    const eng::Vertex v[4] = {
        {40, 30, white, 0, 0}, {120, 30, white, 1, 0}, {120, 90, white, 1, 1}, {40, 90, white, 0, 1}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    Image readBack;
    for (int frame = 0; frame < 10; ++frame) {
        eng::PlatformEvent event;
        while (platform->window()->pollEvent(event)) {
        }
        gfx->clear({0, 0, 255, 255});
        gfx->drawGeometry(texture, v, 4, indices, 6, eng::BlendMode::Normal);
        readBack = gfx->readPixels();
        gfx->present();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(readBack.width, 160);
    EXPECT_EQ(readBack.pixel(80, 60), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(readBack.pixel(10, 10), (Color4B{0, 0, 255, 255}));

    const auto screen = xwdWindow(m_dir / "window.xwd");
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->width, 160);
    EXPECT_EQ(screen->pixel(80, 60), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(screen->pixel(10, 10), (Color4B{0, 0, 255, 255}));
}

TEST_F(WindowSmokeTest, DesktopProgramInAWindowShowsWhatItsHeadlessRunShows) {
    std::ofstream(m_dir / "headless.txt") << "wait 2\nshot headless\nquit\n";
    const std::string shots = (m_dir / "shots").string();
    const std::vector<std::string> common = {TAVITVELORA_BIN,           "--size",  "320x240", "--seed", "2", "--data",
                                             (m_dir / "data").string(), "--shots", shots};

    // The window run is driven line by line, so that X is asked for its picture while the program holds still
    // (paused right after its own picture), however slowly a loaded machine runs either process.
    auto windowArgs = common;
    windowArgs.insert(windowArgs.end(), {"--script", "-"});
    ChildProcess window(windowArgs, {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(window.started());
    window.write("wait 2\nshot window\npause\n");
    for (const char* command : {"wait", "shot", "pause"}) {
        const auto reply = window.readLine(60);
        ASSERT_TRUE(reply) << "no reply to " << command << ": " << window.errors();
        EXPECT_TRUE(eng::ScriptRunner::isOkReply(*reply)) << command << ": " << *reply;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // a few frames of the paused picture
    const auto screen = xwdWindow(m_dir / "program.xwd");
    window.write("quit\n");
    EXPECT_EQ(window.finish(), 0) << window.errors();
    EXPECT_EQ((window.output() + window.errors()).find("running headless"), std::string::npos)
        << "it must really have used the window";

    auto headlessArgs = common;
    headlessArgs.insert(headlessArgs.end(), {"--headless", "--script", (m_dir / "headless.txt").string()});
    const ChildResult headless = runChild(headlessArgs);
    ASSERT_EQ(headless.status, 0) << headless.err;

    auto codec = eng::createSdlPlatform({.window = false, .width = 8, .height = 8});
    const auto windowShot = codec->images().decodeFile(shots + "/window.png");
    const auto headlessShot = codec->images().decodeFile(shots + "/headless.png");
    ASSERT_TRUE(windowShot && headlessShot && screen);
    ASSERT_EQ(windowShot->width, 320);
    ASSERT_EQ(screen->width, 320);
    ASSERT_EQ(screen->height, 240);
    // The comparison means something only if the screen is not one flat colour.
    EXPECT_GT(blockDifference(*headlessShot,
                              Image{.width = 320, .height = 240, .rgba = std::vector<std::uint8_t>(320 * 240 * 4, 0)}),
              10.0);
    EXPECT_LT(blockDifference(*windowShot, *headlessShot), 24.0);
    EXPECT_LT(blockDifference(*screen, *headlessShot), 24.0);
}

// What X itself says of the program's window: mapped and of the asked size, or the reason it is not.
std::string xWindowState() {
    const ChildResult r = runChild({"/usr/bin/xwininfo", "-display", PrivateXvfb::display, "-name", kTitle});
    if (r.status != 0) {
        return "xwininfo found no window: " + r.err;
    }
    if (r.out.find("Map State: IsViewable") == std::string::npos) {
        return "window not viewable:\n" + r.out;
    }
    if (r.out.find("Width: 320") == std::string::npos || r.out.find("Height: 240") == std::string::npos) {
        return "window of the wrong size:\n" + r.out;
    }
    return "mapped";
}

// Every launch in a window comes up in a window a person sees, launch after launch: SDL's video starts once and
// on the session's own driver, never on its invisible offscreen one. The standard error holds only the program's
// own lines (its warnings and notices), nothing printed by libraries probing for displays that are not there.
TEST_F(WindowSmokeTest, EveryLaunchMapsAWindow) {
    const int launches = std::getenv("TAVIT_WINDOW_LAUNCHES") ? std::atoi(std::getenv("TAVIT_WINDOW_LAUNCHES")) : 12;
    int mapped = 0;
    for (int launch = 0; launch < launches; ++launch) {
        ChildProcess window(
            {TAVITVELORA_BIN, "--size", "320x240", "--data", (m_dir / "data").string(), "--script", "-"},
            {{"SDL_AUDIODRIVER", "dummy"},
             {"SDL_VIDEODRIVER", std::nullopt},
             {"WAYLAND_DISPLAY", std::nullopt},
             {"XDG_RUNTIME_DIR", std::nullopt}});
        ASSERT_TRUE(window.started());
        // Two frames drawn and presented before X is asked.
        window.write("frames 2\n");
        const auto reply = window.readLine(60);
        ASSERT_TRUE(reply) << "launch " << launch << ": no reply: " << window.errors();
        const std::string state = xWindowState();
        window.write("quit\n");
        EXPECT_EQ(window.finish(), 0) << window.errors();
        EXPECT_EQ(state, "mapped") << "launch " << launch << "\n" << window.errors();
        mapped += state == "mapped";
        std::istringstream errors(window.errors());
        for (std::string line; std::getline(errors, line);) {
            EXPECT_TRUE(line.rfind("[", 0) == 0 || line.rfind("tavitvelora:", 0) == 0)
                << "launch " << launch << ": a line that is not the program's: " << line;
            // And of those, only warnings and errors: the renderer and sound notes are for --verbose.
            EXPECT_TRUE(line.rfind("[info]", 0) != 0 && line.rfind("[debug]", 0) != 0)
                << "launch " << launch << ": said without --verbose: " << line;
        }
        EXPECT_EQ(window.errors().find("running headless"), std::string::npos) << window.errors();
    }
    std::printf("window mapped on %d of %d launches\n", mapped, launches);
}

// A driver talks to the program in a window as it does headless: one reply a command, a wait's once it has
// passed, and the end of its input ends the run.
TEST_F(WindowSmokeTest, ADriverTalksToTheWindowOnStandardInput) {
    ChildProcess window({TAVITVELORA_BIN, "--size", "320x240", "--data", (m_dir / "data").string(), "--script", "-"},
                        {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(window.started());
    window.write("state\n");
    const auto first = window.readLine(30);
    ASSERT_TRUE(first) << window.errors();
    const auto state = eng::parseJson(*first);
    ASSERT_TRUE(state && state->get("scene")) << *first;
    EXPECT_EQ(state->get("scene")->string(), "SceneSplash");
    window.write("wait 0.3\nstate\n");
    const auto waited = window.readLine(30), second = window.readLine(30);
    ASSERT_TRUE(waited && second) << window.errors();
    EXPECT_EQ(*waited, eng::ScriptRunner::okReply()) << "a wait's reply carries nothing else";
    EXPECT_TRUE(eng::ScriptRunner::isOkReply(*second)) << *second;
    EXPECT_EQ(window.finish(30), 0) << window.errors();
    EXPECT_EQ(window.errors().find("running headless"), std::string::npos) << "it must really have used the window";
}

// Where X has the program's window and how big it is, as xwininfo reports it: "X,Y WxH", or what went wrong.
std::string xWindowGeometry() {
    const ChildResult r = runChild({"/usr/bin/xwininfo", "-display", PrivateXvfb::display, "-name", kTitle});
    auto number = [&r](const std::string& label) {
        const auto at = r.out.find(label);
        return at == std::string::npos ? std::string("?")
                                       : std::to_string(std::atoi(r.out.c_str() + at + label.size()));
    };
    if (r.status != 0) {
        return "no window: " + r.err;
    }
    return number("Absolute upper-left X:") + "," + number("Absolute upper-left Y:") + " " + number("Width:") + "x" +
           number("Height:");
}

// F11 and Alt+Enter toggle full screen (the whole 1024 x 768 screen of the private server), the choice is kept
// in the settings, and the next start comes up the way the last one was left.
TEST_F(WindowSmokeTest, FullScreenTogglesWithF11AndAltEnterAndIsRemembered) {
    Display* x = XOpenDisplay(PrivateXvfb::display.c_str());
    ASSERT_NE(x, nullptr);
    const fs::path settings = m_dir / "data" / "settings.json";
    auto fullscreenSetting = [&settings]() -> std::string {
        const auto parsed = eng::parseJson(testsupport::readFile(settings));
        const eng::JsonValue* value = parsed ? parsed->get("DESKTOP_FULLSCREEN") : nullptr;
        return value ? (value->boolean() ? "true" : "false") : "none";
    };
    auto start = [this](std::vector<std::string> extra) {
        std::vector<std::string> argv = {TAVITVELORA_BIN,           "--size",   "640x480", "--data",
                                         (m_dir / "data").string(), "--script", "-"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return std::make_unique<ChildProcess>(
            argv, std::map<std::string, std::optional<std::string>>{{"SDL_AUDIODRIVER", "dummy"}});
    };
    auto run = [](ChildProcess& app, const std::string& command) {
        app.write(command + "\n");
        const auto reply = app.readLine(30);
        ASSERT_TRUE(reply && eng::ScriptRunner::isOkReply(*reply)) << command << ": " << app.errors();
    };
    // Keys go where the pointer is (no window manager gives focus), so the pointer is put on the window first.
    auto press = [x](bool alt, KeySym key) {
        XTestFakeMotionEvent(x, -1, 100, 100, 0);
        const KeyCode altKey = XKeysymToKeycode(x, XK_Alt_L), code = XKeysymToKeycode(x, key);
        if (alt) {
            XTestFakeKeyEvent(x, altKey, True, 0);
        }
        XTestFakeKeyEvent(x, code, True, 0);
        XTestFakeKeyEvent(x, code, False, 0);
        if (alt) {
            XTestFakeKeyEvent(x, altKey, False, 0);
        }
        XFlush(x);
    };

    auto app = start({});
    ASSERT_TRUE(app->started());
    run(*app, "wait 0.5");
    const std::string windowed = xWindowGeometry();
    EXPECT_EQ(windowed.substr(windowed.find(' ') + 1), "640x480");
    press(false, XK_F11);
    run(*app, "wait 1");
    EXPECT_EQ(xWindowGeometry(), "0,0 1024x768");
    EXPECT_EQ(fullscreenSetting(), "true");
    press(true, XK_Return);
    run(*app, "wait 1");
    EXPECT_EQ(xWindowGeometry(), windowed) << "back to the window's own place and size";
    EXPECT_EQ(fullscreenSetting(), "false");
    press(false, XK_F11);
    run(*app, "wait 1");
    EXPECT_EQ(xWindowGeometry(), "0,0 1024x768");
    app->write("quit\n");
    EXPECT_EQ(app->finish(30), 0) << app->errors();

    // Left in full screen: the next start comes up in it.
    app = start({});
    run(*app, "wait 1");
    EXPECT_EQ(xWindowGeometry(), "0,0 1024x768");
    press(false, XK_F11);
    run(*app, "wait 1");
    app->write("quit\n");
    EXPECT_EQ(app->finish(30), 0) << app->errors();
    EXPECT_EQ(fullscreenSetting(), "false");

    // --fullscreen starts in it whatever the setting says.
    app = start({"--fullscreen"});
    run(*app, "wait 1");
    EXPECT_EQ(xWindowGeometry(), "0,0 1024x768");
    app->write("quit\n");
    EXPECT_EQ(app->finish(30), 0) << app->errors();
    XCloseDisplay(x);
}

} // namespace
