// What the desktop does for the app: opening addresses and showing message boxes.
//
// Implemented features:
//  [X] Open URL through the system's opener (SDL_OpenURL)
//  [X] Modal message box over the window (SDL_ShowSimpleMessageBox), written to the log as well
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

    void showMessageBox(const std::string& title, const std::string& message) override {
        ENG_LOG(Info, "SHELL", "message box \"%s\": %s", title.c_str(), message.c_str());
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), m_window) != 0) {
            ENG_LOG(Warning, "SHELL", "cannot show the message box: %s", SDL_GetError());
        }
    }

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
