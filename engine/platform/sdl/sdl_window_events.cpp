// Window events as the engine sees them.
//
// Implemented features:
//  [X] Left mouse button as the finger: down, moves while held, up (touch screens arrive as SDL's mouse events)
//  [X] Escape, Backspace and the Back key of a remote (AC_BACK) as KeyCode::Back; Return and Space by name
//  [X] Window minimised and restored, resized (reported in renderer pixels), closed
//  [X] Full screen on the desktop's own resolution; F11 and Alt+Enter ask for it (or back)
//  [X] Monotonic clock from the performance counter
//  [X] Whether the renderer accepted vsync
//  [ ] Multi-touch: only one finger
#include "engine/log.hpp"
#include "sdl/sdl_internal.hpp"

#include <SDL2/SDL.h>

namespace eng::sdl_internal {
namespace {

KeyCode mapKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    default:
        return KeyCode::Other;
    }
}

class SdlWindowEvents final : public Window {
public:
    SdlWindowEvents(SDL_Window* window, SDL_Renderer* renderer)
        : m_window(window), m_renderer(renderer), m_frequency(double(SDL_GetPerformanceFrequency())),
          m_start(SDL_GetPerformanceCounter()) {}

    bool pollEvent(PlatformEvent& out) override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (translate(event, out)) {
                return true;
            }
        }
        return false;
    }

    double nowSeconds() override { return double(SDL_GetPerformanceCounter() - m_start) / m_frequency; }

    bool vsyncAccepted() override {
        SDL_RendererInfo info{};
        return SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }

    bool setVsync(bool on) override { return SDL_RenderSetVSync(m_renderer, on ? 1 : 0) == 0; }

    // The desktop's own mode: no change of the screen's resolution, the window only covers the screen. The
    // window is first made borderless and laid over the whole screen by hand, because a window manager is what
    // carries out SDL's full-screen request on X11, and without one (a bare X server, a kiosk) nothing else would
    // move it; with a window manager both lead to the same place. Going back restores the window's own place and size.
    bool setFullscreen(bool on) override {
        if (on == isFullscreen()) {
            return true;
        }
        if (on) {
            SDL_Rect screen{};
            const int display = SDL_GetWindowDisplayIndex(m_window);
            if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) {
                ENG_LOG(Warning, "WINDOW", "cannot go full screen: %s", SDL_GetError());
                return false;
            }
            SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
            SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
            SDL_SetWindowBordered(m_window, SDL_FALSE);
            SDL_SetWindowPosition(m_window, screen.x, screen.y);
            SDL_SetWindowSize(m_window, screen.w, screen.h);
        }
        if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            ENG_LOG(Warning, "WINDOW", "cannot %s full screen: %s", on ? "go" : "leave", SDL_GetError());
        }
        if (!on && m_windowed.w > 0) {
            SDL_SetWindowBordered(m_window, SDL_TRUE);
            SDL_SetWindowSize(m_window, m_windowed.w, m_windowed.h);
            SDL_SetWindowPosition(m_window, m_windowed.x, m_windowed.y);
        }
        return true;
    }
    bool isFullscreen() override { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

    void sizeInPixels(int& width, int& height) override {
        if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0) {
            SDL_GetWindowSize(m_window, &width, &height);
        }
    }

private:
    bool translate(const SDL_Event& event, PlatformEvent& out) {
        out = PlatformEvent{};
        switch (event.type) {
        case SDL_QUIT:
            out.kind = PlatformEvent::Kind::Quit;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            out.kind =
                event.type == SDL_MOUSEBUTTONDOWN ? PlatformEvent::Kind::PointerDown : PlatformEvent::Kind::PointerUp;
            out.pixel = toPixels(event.button.x, event.button.y);
            return true;
        case SDL_MOUSEMOTION:
            if ((event.motion.state & SDL_BUTTON_LMASK) == 0) {
                return false; // hovering is not a finger
            }
            out.kind = PlatformEvent::Kind::PointerMove;
            out.pixel = toPixels(event.motion.x, event.motion.y);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat) {
                return false;
            }
            if (event.key.keysym.sym == SDLK_F11 ||
                ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
                 (event.key.keysym.mod & KMOD_ALT) != 0)) {
                // The toggle on the key going down; its release is nobody's.
                out.kind = PlatformEvent::Kind::ToggleFullscreen;
                return event.type == SDL_KEYDOWN;
            }
            out.kind = event.type == SDL_KEYDOWN ? PlatformEvent::Kind::KeyDown : PlatformEvent::Kind::KeyUp;
            out.key = mapKey(event.key.keysym.sym);
            return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
                out.kind = PlatformEvent::Kind::Minimized;
                return true;
            case SDL_WINDOWEVENT_RESTORED:
                out.kind = PlatformEvent::Kind::Restored;
                return true;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                out.kind = PlatformEvent::Kind::Resized;
                sizeInPixels(out.width, out.height);
                return true;
            default:
                return false;
            }
        default:
            return false;
        }
    }

    // Window coordinates to renderer pixels (they differ on high-density screens).
    Vec2 toPixels(int x, int y) {
        int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
        SDL_GetWindowSize(m_window, &windowW, &windowH);
        sizeInPixels(outputW, outputH);
        const float sx = windowW > 0 ? float(outputW) / float(windowW) : 1.0f;
        const float sy = windowH > 0 ? float(outputH) / float(windowH) : 1.0f;
        return {float(x) * sx, float(y) * sy};
    }

    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
    SDL_Rect m_windowed{}; // the window's place and size before it went full screen
    double m_frequency;
    Uint64 m_start;
};

} // namespace

std::unique_ptr<Window> createWindowEvents(SDL_Window* window, SDL_Renderer* renderer) {
    return std::make_unique<SdlWindowEvents>(window, renderer);
}

} // namespace eng::sdl_internal
