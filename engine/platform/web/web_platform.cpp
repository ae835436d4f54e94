// The browser backend's bundle: puts the device, codec, fonts, sound, shell, page events and web views together.
//
// Implemented features:
//  [X] WebGL on the page's canvas in both modes; pictures through stb_image, text through stb_truetype
//  [X] In the page: sound through OpenAL (silent, with a warning, when the browser has none), the page's events,
//      web views as frames, the page's shell
//  [X] Headless: the simulated sound on the frame clock, no window, the engine's stand-ins for the shell and the
//      web views, and the canvas kept at the asked size
//  [X] Background work between frames (BetweenFramesExecutor), whole pieces or steps within the frame's budget
//  [X] The pack's folders fetched as screens need them, through the page's loader
#include "web/web_platform.hpp"

#include "engine/log.hpp"
#include "web/web_internal.hpp"

#include <emscripten.h>

#include <algorithm>
#include <limits>
#include <utility>

// The page's loader fetches the pack folder by folder; these ask it for a folder ahead of need and whether all of
// its files have arrived. Without a loader (the files put there some other way) every folder is ready.
// clang-format off
EM_JS(void, tavit_fetch_folder, (const char* folder), {
    if (Module.tavitFetchFolder) Module.tavitFetchFolder(UTF8ToString(folder));
});
EM_JS(int, tavit_folder_ready, (const char* folder), {
    return !Module.tavitFolderReady || Module.tavitFolderReady(UTF8ToString(folder)) ? 1 : 0;
});
// clang-format on

namespace eng {
namespace {

// Headless runs never launch anything; the engine writes "url" and "msgbox" events instead of calling the shell.
class InertShell final : public SystemShell {
public:
    bool openUrl(const std::string&) override { return true; }
    void showMessageBox(const std::string&, const std::string&) override {}
};

class WebPlatform final : public PlatformBackend {
public:
    const char* name() const override { return "web"; }
    GraphicsDevice* graphics() override { return m_graphics.get(); }
    ImageCodec& images() override { return *m_images; }
    FontRasterizer& fonts() override { return *m_fonts; }
    AudioBackend& audio() override { return *m_audio; }
    SystemShell& shell() override { return *m_shell; }
    Window* window() override { return m_window.get(); }
    WebViewBackend* webViews() override { return m_webViews.get(); }
    void fetchAssetFolder(const std::string& folder) override { tavit_fetch_folder(folder.c_str()); }
    bool assetFolderReady(const std::string& folder) override { return tavit_folder_ready(folder.c_str()) != 0; }

    ~WebPlatform() override {
        m_webViews.reset();
        m_graphics.reset();
        if (m_audio) {
            m_audio->shutdown();
        }
    }

    std::unique_ptr<GraphicsDevice> m_graphics;
    std::unique_ptr<ImageCodec> m_images;
    std::unique_ptr<FontRasterizer> m_fonts;
    std::unique_ptr<AudioBackend> m_audio;
    std::unique_ptr<SystemShell> m_shell;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<WebViewBackend> m_webViews;
};

} // namespace

std::unique_ptr<PlatformBackend> createWebPlatform(const WebPlatformOptions& options) {
    auto platform = std::make_unique<WebPlatform>();
    platform->m_graphics =
        web_internal::createGraphics(options.canvas, options.headless, options.width, options.height);
    if (!platform->m_graphics) {
        return nullptr;
    }
    platform->m_images = web_internal::createImageCodec();
    platform->m_fonts = web_internal::createFonts();
    if (options.headless) {
        platform->m_audio = web_internal::createSimulatedAudio();
        platform->m_shell = std::make_unique<InertShell>();
    } else {
        platform->m_audio = web_internal::createOpenAlAudio();
        if (!platform->m_audio) {
            platform->m_audio = web_internal::createSimulatedAudio();
        }
        platform->m_shell = web_internal::createShell();
        platform->m_window = web_internal::createWindowEvents(options.canvas);
        platform->m_webViews = web_internal::createFrameWebViews(options.canvas, options.assetRoot, options.packUrl);
    }
    return platform;
}

void BetweenFramesExecutor::start(std::function<void()> work, std::function<void()> finished) {
    m_queue.push_back(Piece{.work = std::move(work), .finished = std::move(finished), .step = {}});
}

void BetweenFramesExecutor::startInSlices(std::function<bool(double budgetSeconds)> step,
                                          std::function<void()> finished) {
    m_queue.push_back(Piece{.work = {}, .finished = std::move(finished), .step = std::move(step)});
}

void BetweenFramesExecutor::runAll() {
    while (!m_queue.empty()) {
        runFor(std::numeric_limits<double>::infinity());
    }
}

int BetweenFramesExecutor::runFor(double budgetSeconds) {
    const double start = emscripten_get_now();
    const auto spentSeconds = [start] { return (emscripten_get_now() - start) / 1000.0; };
    int ran = 0;
    bool progressed = false;
    while (!m_queue.empty() && (!progressed || spentSeconds() < budgetSeconds)) {
        // Taken off the queue first: a piece's work or its finish may start more work.
        Piece piece = std::move(m_queue.front());
        m_queue.erase(m_queue.begin());
        progressed = true;
        if (piece.step) {
            if (!piece.step(std::max(0.0, budgetSeconds - spentSeconds()))) {
                m_queue.insert(m_queue.begin(), std::move(piece)); // its next step comes first next time
                break;
            }
        } else if (piece.work) {
            piece.work();
        }
        if (piece.finished) {
            piece.finished();
        }
        ++ran;
    }
    return ran;
}

} // namespace eng
