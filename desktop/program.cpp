// The desktop program: the app in a window, or headless for automation scripts, the built-in tour and the monkey.
//
// Start-up follows the application contract: the engine first, then the host and the app's entry hook, then the
// app's surface request before the window's drawing surface exists, then didFinishLaunching.
#include "desktop/program.hpp"

#include "app/app_init.hpp"
#include "desktop/command_line.hpp"
#include "desktop/desktop_host.hpp"
#include "desktop/monkey.hpp"
#include "desktop/run_modes.hpp"
#include "engine/application.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_res.hpp"
#include "framework/screen_registry.hpp"
#include "framework/user_language.hpp"
#include "host/creative_wrapper_entry.hpp"
#include "sdl/sdl_platform.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <string>
#include <vector>

namespace {

// The phone host calls these entry points when the app goes to the background and comes back; on the desktop
// the `pause` / `resume` commands and the monkey stand in for it. Their work runs at the start of the next frame.
void hostPause() {
    CreativeWrapperEntry::onAppPaused();
}
void hostResume() {
    CreativeWrapperEntry::onAppResumed();
}

// The locale the user reads messages in, as the C library picks it: LC_ALL, else LC_MESSAGES, else LANG (the
// first one set and not empty); "" when none is.
std::string messagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) {
            return value;
        }
    }
    return {};
}

// Before the window's renderer starts. Mesa's processor rasteriser (llvmpipe) starts a drawing thread per core;
// on a busy machine a frame then waits for the slowest of many threads that compete with everything else, and a
// few threads draw a frame of the app as fast. Measured on the colouring book with a finger drawing, 15 cores at
// load 12-21: P99 of the frame periods 16.9 ms with 2 threads, 17.8 with 4, 23.0 with 8 and 22.2 with 15. 2 and
// 4 were not told apart there; 4 is kept because the song's busiest frames already take 14 ms to draw with 4
// threads. A value the user set is kept.
constexpr const char* kRasteriserThreads = "4";
void prepareForWindow() {
    setenv("LP_NUM_THREADS", kRasteriserThreads, 0);
#if defined(__GLIBC__)
    // Pictures (up to 3 MB each) are decoded on worker threads and let go on the engine thread. Past the first
    // free of such a block glibc serves later ones from its heaps, where freed pictures stay resident; kept at
    // 1 MB, every picture is mapped and given back to the system when it goes.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

#if defined(__GLIBC__)
// Once a new screen is whole and the old one's pictures are gone. Pictures under 1 MB, the device's copies of them
// and the old screen's nodes are freed inside glibc's heaps, which keep those pages (about 7 MB over a walk through
// every screen); malloc_trim hands them back: 0.3 ms (at most 1.7 ms in 224 changes), once a change of screen.
void giveBackFreedMemory() {
    const auto start = std::chrono::steady_clock::now();
    malloc_trim(0);
    ENG_LOG(Debug, "MEMORY", "freed pages given back in %.2f ms",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}
#endif

void installDesktopHost(eng::Engine& engine, const CommandLine& cl) {
    registerDesktopHost(engine, {.picturesDir = cl.pictures});
}

// The web page helper beside the program (as built, and as installed together): beside the executable, or,
// when the program runs from the app's shared library inside a Java VM, beside that library.
std::string webViewHelperPath() {
    std::vector<std::filesystem::path> homes;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        homes.push_back(self.parent_path());
    }
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&runProgram), &info) != 0 && info.dli_fname) {
        homes.push_back(std::filesystem::absolute(info.dli_fname, ec).parent_path());
    }
    for (const std::filesystem::path& home : homes) {
        const std::filesystem::path beside = home / "tavitvelora-webview";
        if (std::filesystem::exists(beside, ec)) {
            return beside.string();
        }
    }
    return {};
}

bool launchApp() {
    appInitHook();
    eng::Application* app = eng::Application::instance();
    if (!app) {
        ENG_LOG(Error, "main", "the app's entry hook installed no application");
        return false;
    }
    return app->didFinishLaunching();
}

// The monkey's fair runs start screens directly, not through the screens before them; the values those would have
// handed over (a game's stars and which game it was, the chosen picture) are drawn from `draw` instead, before
// the screen is made, since screens read them as they are made. The picture is one of the six a child can choose
// in the picture chooser (1 to 6): the colouring book never opens with none chosen.
bool startScreenDirectly(eng::Engine& engine, const std::string& name, std::uint32_t draw) {
    const ScreenFactory factory = findScreen(name);
    if (!factory) {
        return false;
    }
    GlobalVar::resultsStar = static_cast<int>(draw % 6);
    GlobalVar::resultsGame = 1 + static_cast<int>(draw / 6 % 4);
    CustomVar::indeksGambar = 1 + static_cast<int>(draw / 24 % 6);
    eng::ScenePtr scene = factory();
    if (!scene) {
        return false;
    }
    engine.director().replaceScene(std::move(scene));
    return true;
}

std::vector<std::string> screenNames() {
    std::vector<std::string> names;
    for (const ScreenEntry& entry : registeredScreens()) {
        names.emplace_back(entry.name);
    }
    return names;
}

} // namespace

int runProgram(int argc, const char* const* argv, const ProgramHost& host) {
    std::string error;
    const auto parsed = parseCommandLine(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "tavitvelora: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    const CommandLine& cl = *parsed;
    if (cl.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    // A family sees what went wrong; what the program does along the way is for us, with --verbose.
    eng::setLogThreshold(cl.verbose ? eng::LogLevel::Debug : eng::LogLevel::Warning);

    bool headless = cl.headless || cl.monkeyEvents > 0;
    std::unique_ptr<eng::PlatformBackend> platform;
    if (!headless) {
        prepareForWindow();
        std::string problem;
        platform = eng::createSdlPlatform(
            {.window = true, .width = cl.width, .height = cl.height, .webViewHelper = webViewHelperPath()}, &problem);
        if (!platform) {
            // Standard error: with --script -, standard output carries only the replies to the driver.
            std::fprintf(stderr, "tavitvelora: no display available (%s); running headless\n", problem.c_str());
            headless = true;
        }
    }
    if (headless) {
        platform = eng::createSdlPlatform({.window = false, .width = cl.width, .height = cl.height});
        if (!platform) {
            return 1;
        }
    }

    if (!cl.events.empty()) {
        // A driver names a fresh folder for its log; make it rather than lose the log.
        std::error_code ec;
        const auto folder = std::filesystem::path(cl.events).parent_path();
        if (!folder.empty()) {
            std::filesystem::create_directories(folder, ec);
        }
    }
    const std::string defaultAssets = TAVIT_DEFAULT_ASSET_DIR;
    eng::EngineConfig config{
        .assetRoot = !cl.assets.empty()       ? cl.assets
                     : !defaultAssets.empty() ? defaultAssets
                                              : "./",
        .writableDir = cl.data,
        .appName = kAppName,
        .headless = headless,
        .seed = cl.seed,
        .eventLogPath = cl.events,
        // Drivers read the log's file; nothing in the program reads its records back, and a copy in memory grows
        // with every event of a long run (a monkey's 200,000 events: some 25 MB).
        .eventLinesInMemory = 0,
        .windowWidth = cl.width,
        .windowHeight = cl.height,
    };
    if (std::error_code ec; !std::filesystem::is_directory(config.assetRoot, ec)) {
        // Every picture and sound would then warn on its own; say once what they have in common.
        std::fprintf(stderr,
                     "tavitvelora: the asset folder %s does not exist; pictures show as placeholders and "
                     "sounds stay silent\n",
                     config.assetRoot.c_str());
    }
    int status = 0;
    {
        eng::Engine engine(config, std::move(platform));
        if (!cl.events.empty() && !engine.events().isWritingFile()) {
            // A driver reading the log would wait for records that never come: stop here instead.
            std::fprintf(stderr, "tavitvelora: cannot write the event log %s\n", cl.events.c_str());
            return 1;
        }
        (host.install ? host.install : installDesktopHost)(engine, cl);
        appInitHook();
        eng::Application* app = eng::Application::instance();
        if (!app) {
            ENG_LOG(Error, "main", "the app's entry hook installed no application");
            return 1;
        }
        const eng::SurfaceAttributes surface = app->surfaceAttributes();
        engine.director().setSurfaceAttributes(surface);
        if (!headless) {
            // A window decodes pictures on the workers only and keeps a smaller budget of them.
            engine.textures().setBudgetBytes(eng::TextureCache::kDesktopWindowBudgetBytes);
            engine.textures().setDecodeOnWorkersOnly(true);
#if defined(__GLIBC__)
            engine.textures().setAfterScreenSettled(giveBackFreedMemory);
#endif
            // The first screen's pictures decode on the loading-ahead workers while the window's renderer starts
            // (a few hundred milliseconds with OpenGL on the processor), rather than after it. Headless runs load
            // them when the app asks, as always.
            if (const auto screens = registeredScreens(); !screens.empty()) {
                KelvoRes::preloadScreenPictures(screens.front().name);
            }
            if (!eng::openSdlWindow(engine.platform(), surface)) {
                return 1;
            }
            // Full screen when asked for, or when the window was left in full screen last time.
            if (cl.fullscreen || engine.settings().getBool(kFullscreenKey, false)) {
                engine.platform().window()->setFullscreen(true);
            }
            int w = cl.width, h = cl.height;
            engine.platform().window()->sizeInPixels(w, h);
            engine.director().setFrameSize(w, h);
        } else {
            engine.director().setFrameSize(cl.width, cl.height);
        }
        if (!app->didFinishLaunching()) {
            ENG_LOG(Error, "main", "the app did not launch");
            eng::Application::install(nullptr);
            return 1;
        }
        applyUserLanguage(messagesLocale());

        const RunHooks hooks{.pause = host.pause ? host.pause : hostPause,
                             .resume = host.resume ? host.resume : hostResume};
        if (cl.monkeyEvents > 0) {
            MonkeyOptions monkey{
                .events = cl.monkeyEvents,
                .seed = cl.seed.value_or(1),
                .fair = cl.fair,
                .screens = screenNames(),
                .startScreen = [&engine](const std::string& name,
                                         std::uint32_t draw) { return startScreenDirectly(engine, name, draw); },
                .startApp = [] { launchApp(); },
                .pause = hooks.pause,
                .resume = hooks.resume};
            status = runMonkey(engine, monkey);
        } else if (headless) {
            status = runHeadless(engine, cl.script, cl.shots, hooks);
        } else {
            status = runWindow(engine, cl.script, cl.shots, hooks, cl.frameTimes);
        }
        // The application shuts its sound down when it is destroyed, which needs the engine still there.
        eng::Application::install(nullptr);
        engine.events().record("exit");
    }
    return status;
}
