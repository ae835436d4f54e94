// The SDL2 backend's bundle: puts the device, codec, fonts, sound, shell and window together.
//
// Implemented features:
//  [X] Window mode: SDL video started once, at creation, on the drivers the session offers (Wayland only where
//      WAYLAND_DISPLAY is set, X11 otherwise, unless SDL_VIDEODRIVER names others); a driver nobody can see
//      (offscreen, dummy) counts as no display. The window and renderer are made by openSdlWindow with the
//      application's surface format (8-bit RGBA, depth and stencil as GL attributes); accelerated renderer first,
//      then the same with default GL attributes, then the software renderer (drawing into the window's own
//      pixels, with no OpenGL behind it); resizable window
//  [X] Window sound through SDL2_mixer; without any audio device, the recording audio backend (with a warning)
//  [X] Offscreen: SDL_CreateSoftwareRenderer on an RGBA surface, no SDL_Init and no display needed; the
//      recording audio backend on the simulated clock; a shell that does nothing
//  [X] Pictures through SDL2_image, text through SDL2_ttf in both modes
//  [X] Window mode: web views as pages of the helper program, over the window (sdl_web_view.cpp); offscreen
//      none (the engine's scripted stand-in)
#include "sdl/sdl_platform.hpp"

#include "engine/log.hpp"
#include "recording/recording_platform.hpp"
#include "sdl/sdl_internal.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

// Offscreen runs never launch anything; the engine writes "url" and "msgbox" events instead of calling the shell.
class InertShell final : public SystemShell {
public:
    bool openUrl(const std::string&) override { return true; }
    void showMessageBox(const std::string&, const std::string&) override {}
};

class SdlPlatform final : public PlatformBackend {
public:
    explicit SdlPlatform(const SdlPlatformOptions& options) : m_options(options) {}

    ~SdlPlatform() override {
        // Web views are closed with their scenes before this; the backend itself goes before the window.
        m_webViews.reset();
        // The device destroys its textures through the renderer, so it goes first; the window goes last.
        m_graphics.reset();
        m_events.reset();
        if (m_renderer) {
            SDL_DestroyRenderer(m_renderer);
        }
        if (m_window) {
            SDL_DestroyWindow(m_window);
        }
        if (m_surface) {
            SDL_FreeSurface(m_surface);
        }
        if (m_audio) {
            m_audio->shutdown();
            m_audio.reset();
        }
        m_fonts.reset();
        m_images.reset();
        if (m_videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        }
    }
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool startOffscreen() {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, m_options.width, m_options.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!m_surface) {
            ENG_LOG(Error, "RENDER", "cannot make a %d x %d offscreen surface: %s", m_options.width, m_options.height,
                    SDL_GetError());
            return false;
        }
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        if (!m_renderer) {
            ENG_LOG(Error, "RENDER", "cannot start the software renderer: %s", SDL_GetError());
            return false;
        }
        m_graphics = sdl_internal::createGraphics(m_renderer, nullptr, m_surface);
        m_graphics->clear(Color4B{0, 0, 0, 255});
        m_audio = createRecordingAudio();
        m_shell = std::make_unique<InertShell>();
        startCommon();
        return true;
    }

    // Starts SDL's video once. Starting, quitting and starting it again in one process sometimes comes up on
    // SDL's invisible offscreen driver instead of the display, so there is no separate probe: whatever starts
    // here is what the window uses, and a driver nobody can see is reported as no display.
    bool startVideo(std::string& displayProblem) {
        chooseVideoDrivers();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            displayProblem = SDL_GetError();
            return false;
        }
        m_videoStarted = true;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || !isVisibleDriver(driver)) {
            displayProblem = std::string("SDL video came up on its invisible '") + (driver ? driver : "?") + "' driver";
            return false;
        }
        if (SDL_GetNumVideoDisplays() <= 0) {
            displayProblem = "SDL video has no display";
            return false;
        }
        m_audio = sdl_internal::createMixerAudio();
        if (!m_audio) {
            ENG_LOG(Warning, "SOUND", "no sound device; sound calls are only recorded");
            m_audio = createRecordingAudio();
        }
        startCommon();
        return true;
    }

    bool openWindow(const SurfaceAttributes& surface) {
        if (!m_videoStarted || m_window) {
            return true;
        }
        applySurface(surface);
        m_window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    m_options.width, m_options.height, SDL_WINDOW_RESIZABLE);
        if (!m_window) {
            ENG_LOG(Error, "WINDOW", "cannot open a %d x %d window: %s", m_options.width, m_options.height,
                    SDL_GetError());
            return false;
        }
        // SDL's software renderer draws into the window's own pixels; left to itself, SDL would show those through
        // an OpenGL texture, loading the whole GL driver for one copy a frame.
        if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        if (m_options.preferAccelerated) {
            // Vsync is asked for where the display offers it; a renderer without it is still better than none.
            constexpr Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
            m_renderer = SDL_CreateRenderer(m_window, -1, accelerated | SDL_RENDERER_PRESENTVSYNC);
            if (!m_renderer) {
                // The requested buffer sizes may not exist on this display; the driver's defaults may.
                ENG_LOG(Info, "RENDER", "accelerated renderer with the requested surface failed (%s); retrying",
                        SDL_GetError());
                SDL_GL_ResetAttributes();
                m_renderer = SDL_CreateRenderer(m_window, -1, accelerated | SDL_RENDERER_PRESENTVSYNC);
            }
            if (!m_renderer) {
                m_renderer = SDL_CreateRenderer(m_window, -1, accelerated);
            }
        }
        if (!m_renderer) {
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
        if (!m_renderer) {
            ENG_LOG(Error, "RENDER", "no renderer for the window: %s", SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(m_renderer, &info);
        ENG_LOG(Info, "RENDER", "%d x %d window drawn by the %s renderer%s", m_options.width, m_options.height,
                info.name ? info.name : "unknown", (info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : "");
        m_graphics = sdl_internal::createGraphics(m_renderer, m_window);
        m_events = sdl_internal::createWindowEvents(m_window, m_renderer);
        m_webViews = sdl_internal::createHelperWebViews(m_window, m_options.webViewHelper);
        return true;
    }

    const char* name() const override { return m_videoStarted ? "sdl-window" : "sdl-offscreen"; }
    SDL_Renderer* renderer() const { return m_renderer; }
    GraphicsDevice* graphics() override { return m_graphics.get(); }
    ImageCodec& images() override { return *m_images; }
    FontRasterizer& fonts() override { return *m_fonts; }
    AudioBackend& audio() override { return *m_audio; }
    SystemShell& shell() override { return *m_shell; }
    Window* window() override { return m_events.get(); }
    WebViewBackend* webViews() override { return m_webViews.get(); }

private:
    void startCommon() {
        m_images = sdl_internal::createImageCodec();
        m_fonts = sdl_internal::createFonts();
        if (!m_shell) {
            // One shell for the platform's life: the engine holds on to it from the start. It finds the window
            // through m_window once that opens.
            m_shell = sdl_internal::createShell(m_window);
        }
    }

    static bool isVisibleDriver(const char* driver) {
        return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
               std::strcmp(driver, "evdev") != 0;
    }

    // Left to itself SDL tries Wayland first, which prints an error of its own where there is no Wayland session
    // (XDG_RUNTIME_DIR unset), and falls back to the offscreen driver when nothing else starts. A choice in
    // SDL_VIDEODRIVER is kept as it is.
    static void chooseVideoDrivers() {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__APPLE__)
        if (SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
            return;
        }
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
#endif
    }

    static void applySurface(const SurfaceAttributes& s) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, s.red);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, s.green);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, s.blue);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, s.alpha);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, s.depth);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, s.stencil);
    }

    SdlPlatformOptions m_options;
    bool m_videoStarted = false;
    SDL_Surface* m_surface = nullptr;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::unique_ptr<GraphicsDevice> m_graphics;
    std::unique_ptr<ImageCodec> m_images;
    std::unique_ptr<FontRasterizer> m_fonts;
    std::unique_ptr<AudioBackend> m_audio;
    std::unique_ptr<SystemShell> m_shell;
    std::unique_ptr<Window> m_events;
    std::unique_ptr<WebViewBackend> m_webViews;
};

} // namespace

std::unique_ptr<PlatformBackend> createSdlPlatform(const SdlPlatformOptions& options, std::string* displayProblem) {
    if (options.width <= 0 || options.height <= 0) {
        ENG_LOG(Error, "RENDER", "invalid surface size %d x %d", options.width, options.height);
        return nullptr;
    }
    auto platform = std::make_unique<SdlPlatform>(options);
    if (!options.window) {
        return platform->startOffscreen() ? std::move(platform) : nullptr;
    }
    std::string problem;
    if (!platform->startVideo(problem)) {
        if (displayProblem) {
            *displayProblem = problem;
        } else {
            ENG_LOG(Error, "WINDOW", "no display: %s", problem.c_str());
        }
        return nullptr;
    }
    return platform;
}

SDL_Renderer* sdl_internal::rendererOf(PlatformBackend& platform) {
    auto* sdl = dynamic_cast<SdlPlatform*>(&platform);
    return sdl ? sdl->renderer() : nullptr;
}

bool openSdlWindow(PlatformBackend& platform, const SurfaceAttributes& surface) {
    auto* sdl = dynamic_cast<SdlPlatform*>(&platform);
    return sdl ? sdl->openWindow(surface) : true;
}

} // namespace eng
