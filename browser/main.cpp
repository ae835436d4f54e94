// The app in a web page: the engine on the browser backend, driven by requestAnimationFrame, or headless for
// automation, where time passes only as commands say (1/60 s a frame) and the page calls tavit_command.
//
// The page starts the program with arguments, as a command line:
//   --headless  --seed N  --events FILE  --size WxH  --assets DIR  --data DIR  --shots DIR  --pack-url URL
//   --budget MiB (the pictures' memory budget in the page; 48 unless told)
// and the page's loader puts the pack into the asset folder: all of it before a headless start; in the page the
// first screen's folders before the start, and the others as the screens ask for them (the platform's
// fetchAssetFolder and assetFolderReady), then the rest.
#include "app/app_init.hpp"
#include "browser/browser_host.hpp"
#include "engine/application.hpp"
#include "engine/automation.hpp"
#include "engine/engine.hpp"
#include "engine/input_relay.hpp"
#include "engine/log.hpp"
#include "framework/kelvo_res.hpp"
#include "framework/screen_registry.hpp"
#include "framework/user_language.hpp"
#include "host/creative_wrapper_entry.hpp"
#include "web/web_platform.hpp"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// clang-format off
// The writable folder to IndexedDB, when the page keeps it there.
EM_JS(void, tavit_flush_data, (), {
    if (Module.tavitFlushData) Module.tavitFlushData();
});
// clang-format on
// The app has ended (the exit dialog's Later): the page shows its goodbye.
// clang-format off
EM_JS(void, tavit_goodbye, (), {
    if (Module.tavitGoodbye) Module.tavitGoodbye();
});
// clang-format on

// The page's clock at each presented frame, for measurements: the first one always (Module.tavitFirstFrame), and
// every one while a driver keeps an array in Module.tavitFrameTimes.
// clang-format off
EM_JS(void, tavit_frame_presented, (), {
    const now = performance.now();
    if (Module.tavitFirstFrame === undefined) Module.tavitFirstFrame = now;
    if (Module.tavitFrameTimes) Module.tavitFrameTimes.push(now);
});
// clang-format on

namespace {

// Between frames, background work (a saved drawing's encoding) gets what is left of a frame of 1/60 s, at least
// this much.
constexpr double kWorkBudgetSeconds = 0.004;
// The largest lead of the picture over its music that the frame clock corrects (as the desktop window does).
constexpr double kFollowedLeadSeconds = 1.0;

struct Options {
    bool headless = false;
    std::optional<std::uint32_t> seed;
    std::string events, assets = "/pack/", data = "/data/", shots = "/shots/", packUrl = "pack/";
    std::optional<long long> budgetMiB; // the pictures' memory budget in the page, for measurements
    int width = 1024, height = 768;
};

std::optional<long long> number(const std::string& text) {
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string folder(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--seed" && hasValue) {
            const auto n = number(argv[++i]);
            if (!n || *n < 0 || *n > 0xFFFFFFFFLL) {
                return false;
            }
            options.seed = std::uint32_t(*n);
        } else if (arg == "--events" && hasValue) {
            options.events = argv[++i];
        } else if (arg == "--assets" && hasValue) {
            options.assets = folder(argv[++i]);
        } else if (arg == "--data" && hasValue) {
            options.data = folder(argv[++i]);
        } else if (arg == "--shots" && hasValue) {
            options.shots = argv[++i];
        } else if (arg == "--budget" && hasValue) {
            const auto n = number(argv[++i]);
            if (!n || *n < 8 || *n > 4096) {
                return false;
            }
            options.budgetMiB = *n;
        } else if (arg == "--pack-url" && hasValue) {
            options.packUrl = folder(argv[++i]);
        } else if (arg == "--size" && hasValue) {
            const std::string size = argv[++i];
            const auto x = size.find('x');
            const auto w = number(size.substr(0, x)),
                       h = x == std::string::npos ? std::nullopt : number(size.substr(x + 1));
            if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192) {
                return false;
            }
            options.width = int(*w);
            options.height = int(*h);
        } else {
            return false;
        }
    }
    return true;
}

struct Program {
    std::unique_ptr<eng::Engine> engine;
    std::optional<eng::InputRelay> input; // the page's pointers and keys, made with the engine
    std::unique_ptr<eng::ScriptRunner> runner;
    eng::BetweenFramesExecutor work;
    std::string reply; // the last command's reply, kept for the page to read
    double last = -1;
    bool background = false, ended = false;
    std::size_t loggedLines = 0;
};

Program* g_program = nullptr;

// Settings and saved drawings go to IndexedDB as soon as they are written: the event log says when.
void flushWhenWritten(Program& program) {
    const auto& lines = program.engine->events().lines();
    if (lines.size() < program.loggedLines) {
        program.loggedLines = 0; // the log dropped its older half
    }
    bool written = false;
    for (std::size_t i = program.loggedLines; i < lines.size() && !written; ++i) {
        written = lines[i].find("\"type\":\"setting\"") != std::string::npos ||
                  lines[i].find("\"type\":\"file\"") != std::string::npos;
    }
    program.loggedLines = lines.size();
    if (written) {
        tavit_flush_data();
    }
}

// The end of the run, as the desktop program ends: the application goes (and shuts its sound down), the log says
// so, and the page shows its goodbye. The engine stays, so that the page can still read the run's files.
void finish(Program& program) {
    if (program.ended) {
        return;
    }
    program.ended = true;
    eng::Application::install(nullptr);
    program.engine->events().record("exit");
    flushWhenWritten(program);
    tavit_goodbye();
}

void handleEvents(Program& program) {
    eng::Engine& engine = *program.engine;
    eng::Director& director = engine.director();
    eng::PlatformEvent event;
    while (engine.platform().window()->pollEvent(event)) {
        if (program.input->forward(event)) {
            continue; // a pointer or a key, queued for the scene
        }
        using Kind = eng::PlatformEvent::Kind;
        switch (event.kind) {
        case Kind::Minimized:
            // The page hidden is the host's pause: the frame loop and the sound stop.
            if (!program.background) {
                program.background = true;
                CreativeWrapperEntry::onAppPaused();
            }
            break;
        case Kind::Restored:
            if (program.background) {
                program.background = false;
                CreativeWrapperEntry::onAppResumed();
            }
            break;
        case Kind::Resized:
            director.setFrameSize(event.width, event.height);
            break;
        case Kind::ToggleFullscreen: // the page's own button does it, in the browser's hands
        case Kind::Quit:
            break;
        default: // pointers and keys: the relay has them
            break;
        }
    }
}

// One frame of the page, at the display's pace: the window loop's rules (a gap caught up in steps of at most
// kMaxFrameStep, the frame clock following the music of a song played once through), then drawing, then
// background work within what is left of the frame.
EM_BOOL frame(double /*time*/, void*) {
    Program& program = *g_program;
    eng::Engine& engine = *program.engine;
    eng::Director& director = engine.director();
    eng::Window& window = *engine.platform().window();
    const double frameStart = window.nowSeconds();
    handleEvents(program);
    const double now = window.nowSeconds();
    double elapsed = program.last < 0 ? 0.0 : std::max(0.0, now - program.last);
    program.last = now;
    if (const auto lead = engine.sound().musicLeadSeconds(); lead && std::abs(*lead) < kFollowedLeadSeconds) {
        const double ahead = *lead + elapsed;
        elapsed -= std::clamp(0.1 * ahead, -0.05 * elapsed, 0.05 * elapsed);
    }
    do {
        const double dt = std::min(elapsed, eng::kMaxFrameStep);
        engine.stepFrame(dt);
        elapsed -= dt;
    } while (elapsed > 1e-9);
    flushWhenWritten(program);
    if (director.hasEnded()) {
        finish(program);
        return EM_FALSE;
    }
    if (!program.background) {
        director.render();
        engine.platform().graphics()->present();
        tavit_frame_presented();
    }
    const double spent = window.nowSeconds() - frameStart;
    program.work.runFor(std::max(kWorkBudgetSeconds, director.animationInterval() - spent - 0.004));
    return EM_TRUE;
}

} // namespace

extern "C" {

// Runs one automation command and returns its JSON reply (valid until the next call). Headless, `wait` and
// `frames` advance the fixed clock at once; in the page time passes by itself, so they are refused there.
EMSCRIPTEN_KEEPALIVE const char* tavit_command(const char* line) {
    Program* program = g_program;
    if (!program || !program->runner) {
        static const std::string notRunning = eng::ScriptRunner::errorReply("the app is not running");
        return notRunning.c_str();
    }
    const std::string text = line ? line : "";
    if (!program->engine->headless()) {
        const auto first = text.find_first_not_of(" \t");
        const std::string word =
            first == std::string::npos ? "" : text.substr(first, text.find_first_of(" \t", first) - first);
        if (word == "wait" || word == "frames") {
            program->reply = eng::ScriptRunner::errorReply("in the page time passes by itself; wait in the driver");
            return program->reply.c_str();
        }
    }
    if (program->ended || program->engine->director().hasEnded()) {
        program->reply = eng::ScriptRunner::errorReply("the app has ended");
        return program->reply.c_str();
    }
    program->reply = program->runner->execute(text);
    if (program->runner->quitRequested() || program->engine->director().hasEnded()) {
        finish(*program);
        return program->reply.c_str();
    }
    if (program->engine->headless()) {
        // The canvas shows where the run has got to, for a person watching or a screenshot.
        program->engine->director().render();
        flushWhenWritten(*program);
    }
    return program->reply.c_str();
}

// The drawing benchmark: the current frame drawn by the engine and by the straight GL calls of its batches, each
// `perSample` times per sample and finished by reading a pixel back (the browser draws in a process of its own, and
// only a read waits for it), `samples` samples. Returns {"engine_ms":[...],"straight_ms":[...],"batches":N}, in
// milliseconds per drawing.
static void finishGpu() {
    std::uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

EMSCRIPTEN_KEEPALIVE const char* tavit_measure_drawing(int samples, int perSample) {
    static std::string result;
    eng::Engine& engine = *g_program->engine;
    eng::GraphicsDevice& device = *engine.platform().graphics();
    std::string engineTimes, straightTimes;
    int batches = 0;
    for (int i = 0; i < samples; ++i) {
        finishGpu();
        double start = emscripten_get_now();
        for (int k = 0; k < perSample; ++k) {
            engine.director().render();
            device.finishDrawing();
        }
        finishGpu();
        const double engineMs = (emscripten_get_now() - start) / perSample;
        eng::startRecordingDraws(device);
        engine.director().render();
        device.finishDrawing();
        finishGpu();
        start = emscripten_get_now();
        for (int k = 0; k < perSample; ++k) {
            batches = eng::replayRecordedDraws(device);
        }
        finishGpu();
        const double straightMs = (emscripten_get_now() - start) / perSample;
        engineTimes += (i ? "," : "") + std::to_string(engineMs);
        straightTimes += (i ? "," : "") + std::to_string(straightMs);
    }
    result = "{\"engine_ms\":[" + engineTimes + "],\"straight_ms\":[" + straightTimes +
             "],\"batches\":" + std::to_string(batches) + "}";
    return result.c_str();
}

// The picture cache's counts so far, for the page's driver: {"decodes":N,"during_frames":N,"files":N,
// "evictions":N,"peak_bytes":N,"budget_bytes":N}, where during_frames counts the pictures decoded on a frame (a
// screen asked for them before they were decoded ahead), files the different files decoded, and peak_bytes the
// most that the pictures held at once.
EMSCRIPTEN_KEEPALIVE const char* tavit_texture_stats() {
    static std::string result;
    const eng::TextureCache& cache = g_program->engine->textures();
    const auto& stats = cache.stats();
    result = "{\"decodes\":" + std::to_string(stats.decodes) +
             ",\"during_frames\":" + std::to_string(stats.engineThreadDecodes) +
             ",\"files\":" + std::to_string(stats.distinctFiles) + ",\"evictions\":" + std::to_string(stats.evictions) +
             ",\"peak_bytes\":" + std::to_string(stats.peakChargedBytes) +
             ",\"budget_bytes\":" + std::to_string(cache.budgetBytes()) + "}";
    return result.c_str();
}

// The decode benchmark: decodes the pack's picture `path` (an asset path) `times` times with the platform's codec
// and returns the median in milliseconds, -1 when it does not decode.
EMSCRIPTEN_KEEPALIVE double tavit_measure_decode(const char* path, int times) {
    eng::Engine& engine = *g_program->engine;
    const std::string full = engine.files().fullPathForAsset(path ? path : "");
    std::vector<double> ms;
    for (int i = 0; i < std::max(1, times); ++i) {
        const double start = emscripten_get_now();
        if (!engine.platform().images().decodeFile(full)) {
            return -1;
        }
        ms.push_back(emscripten_get_now() - start);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The simulated time and the running scene, for the page's driver without going through a command.
EMSCRIPTEN_KEEPALIVE int tavit_headless() {
    return g_program && g_program->engine->headless() ? 1 : 0;
}
}

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "tavitvelora: usage: --headless --seed N --events FILE --size WxH --assets DIR --data DIR "
                             "--shots DIR --pack-url URL --budget MiB\n");
        return 2;
    }
    auto platform = eng::createWebPlatform({.headless = options.headless,
                                            .width = options.width,
                                            .height = options.height,
                                            .canvas = "#canvas",
                                            .assetRoot = options.assets,
                                            .packUrl = options.packUrl});
    if (!platform) {
        return 1;
    }
    auto* program = new Program; // lives as long as the page
    g_program = program;
    int width = options.width, height = options.height;
    if (!options.headless) {
        platform->window()->sizeInPixels(width, height);
    }
    program->engine = std::make_unique<eng::Engine>(eng::EngineConfig{.assetRoot = options.assets,
                                                                      .writableDir = options.data,
                                                                      .headless = options.headless,
                                                                      .seed = options.seed,
                                                                      .eventLogPath = options.events,
                                                                      .windowWidth = width,
                                                                      .windowHeight = height},
                                                    std::move(platform));
    eng::Engine& engine = *program->engine;
    program->input.emplace(engine.director());
    engine.work().setExecutor(&program->work);
    if (!options.headless) {
        // As in a desktop window: pictures are decoded ahead between frames, and a screen being built gets the
        // ones not decoded yet at their header's size while the fade waits, so no frame decodes a picture. The
        // headless page decodes each picture when it is used, so its runs stay exact.
        engine.textures().setDecodeOnWorkersOnly(true);
        engine.textures().setDecodeExecutor(&program->work);
        // A phone's memory, as a desktop window's: the pictures of a screen and of the screens it leads to fit,
        // and the rest are let go and decoded again when needed. The headless page keeps the whole pack.
        engine.textures().setBudgetBytes(options.budgetMiB ? *options.budgetMiB << 20
                                                           : eng::TextureCache::kWindowBudgetBytes);
    }
    registerWebHost(engine);
    appInitHook();
    eng::Application* app = eng::Application::instance();
    if (!app) {
        ENG_LOG(Error, "main", "the app's entry hook installed no application");
        return 1;
    }
    engine.director().setSurfaceAttributes(app->surfaceAttributes());
    engine.director().setFrameSize(width, height);
    if (!options.headless) {
        // The first screen has no fade to wait in: its pictures are decoded here, before it is built and before
        // the first frame (the page starts the program once their files have arrived), so that building it
        // finds them decoded and no frame decodes a picture. The headless page decodes each when it is used.
        if (const auto screens = registeredScreens(); !screens.empty()) {
            KelvoRes::preloadScreenPictures(screens.front().name);
            program->work.runAll();
        }
    }
    if (!app->didFinishLaunching()) {
        ENG_LOG(Error, "main", "the app did not launch");
        return 1;
    }
    if (!options.headless) {
        // The language at the first start by the same rule as the desktop's, from the browser's language ("id-ID",
        // "en-GB"). The headless page leaves it alone, so that its runs stay the desktop's headless runs.
        applyUserLanguage(emscripten_run_script_string("navigator.language || ''"));
    }
    program->runner = std::make_unique<eng::ScriptRunner>(engine, options.shots);
    program->runner->setPauseHandlers([] { CreativeWrapperEntry::onAppPaused(); },
                                      [] { CreativeWrapperEntry::onAppResumed(); });
    if (!options.headless) {
        emscripten_request_animation_frame_loop(frame, nullptr);
    } else {
        engine.director().render();
    }
    return 0;
}
