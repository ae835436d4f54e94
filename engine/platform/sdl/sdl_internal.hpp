// Internal to the SDL2 backend: the pieces that sdl_platform.cpp assembles. Tests reach them too, so that each
// piece can be checked on its own (for example the mixer backend on SDL's dummy audio driver).
#pragma once

#include "engine/platform.hpp"

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;

namespace eng::sdl_internal {

// Drawing through an SDL_Renderer that the caller owns and keeps alive longer than the device. `window` is null
// offscreen (present() then does nothing); `screen` is then the surface a software renderer was made for.
std::unique_ptr<GraphicsDevice> createGraphics(SDL_Renderer* renderer, SDL_Window* window,
                                               SDL_Surface* screen = nullptr);
std::unique_ptr<ImageCodec> createImageCodec();
std::unique_ptr<FontRasterizer> createFonts();
// The SDL2_mixer device; nullptr (logged) when no audio device opens, even on the dummy driver.
std::unique_ptr<AudioBackend> createMixerAudio();
// The shell reads `window` (the caller's window slot, which must outlive the shell) at each call, so that a message
// box opened after the window appears sits over it; null gives a message box of its own.
std::unique_ptr<SystemShell> createShell(SDL_Window* const& window);
std::unique_ptr<Window> createWindowEvents(SDL_Window* window, SDL_Renderer* renderer);
// Web views as pages in windows of the helper program at `helperPath` (tavitvelora-webview), kept over `window`
// (null: placed in screen pixels as given). A helper that cannot start reports a failed load.
std::unique_ptr<WebViewBackend> createHelperWebViews(SDL_Window* window, const std::string& helperPath);

// The SDL renderer behind an SDL platform (nullptr for any other backend, or before its window opens), for the
// drawing benchmark, which draws its baseline with the very renderer the engine uses.
SDL_Renderer* rendererOf(PlatformBackend& platform);

// SDL's software triangle filler misaddresses texels once a textured triangle spans more than about 512 pixels
// (one half of a full-screen picture comes out shifted, or it reads outside the texture and crashes). The
// software device therefore cuts big triangles into quarters at their edge midpoints until each spans at most
// kMaxSoftwareTriangleExtent pixels; the picture is the same, drawn in smaller pieces.
inline constexpr float kMaxSoftwareTriangleExtent = 256.0f;
// Appends the triangle (a, b, c), cut as above, to `out` as a plain triangle list.
void appendSplitTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, std::vector<SDL_Vertex>& out);

} // namespace eng::sdl_internal
