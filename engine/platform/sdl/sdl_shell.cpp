// What the desktop does for the app: opening addresses and showing message boxes.
//
// Implemented features:
//  [X] Open URL through the system's opener (SDL_OpenURL)
//  [-] System message box: the engine draws its own box in the window instead (the system's box stops the frame
//      loop until it is closed, and on X11 it forks a copy of the app that can hang on a lock held at the fork)
#include "engine/log.hpp"
#include "sdl/sdl_internal.hpp"

#include <SDL2/SDL.h>

namespace eng::sdl_internal {
namespace {

class SdlShell final : public SystemShell {
public:
    explicit SdlShell(SDL_Window* const& window) : m_window(window) {}

    bool openUrl(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) != 0) {
            ENG_LOG(Warning, "SHELL", "cannot open %s: %s", url.c_str(), SDL_GetError());
            return false;
        }
        return true;
    }

    // Never called in a window: the engine's MessageBox draws the box above the scene.
    void showMessageBox(const std::string&, const std::string&) override {}

private:
    // The platform's own window slot, read at each call: the engine keeps references to this shell from before
    // the window opens, so the shell must outlive that moment rather than be replaced by a new one.
    SDL_Window* const& m_window;
};

} // namespace

std::unique_ptr<SystemShell> createShell(SDL_Window* const& window) {
    return std::make_unique<SdlShell>(window);
}

} // namespace eng::sdl_internal
