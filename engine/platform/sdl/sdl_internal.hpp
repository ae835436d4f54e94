// Internal to the SDL2 backend: the pieces that sdl_platform.cpp assembles. Tests reach them too, so that each
// piece can be checked on its own (for example the mixer backend on SDL's dummy audio driver).
#pragma once

#include "engine/platform.hpp"

#include <memory>

struct SDL_Renderer;
struct SDL_Window;

namespace eng::sdl_internal {

// Drawing through an SDL_Renderer that the caller owns and keeps alive longer than the device. `window` is null
// offscreen (present() then does nothing).
std::unique_ptr<GraphicsDevice> createGraphics(SDL_Renderer* renderer, SDL_Window* window);
std::unique_ptr<ImageCodec> createImageCodec();
std::unique_ptr<FontRasterizer> createFonts();
// The SDL2_mixer device; nullptr (logged) when no audio device opens, even on the dummy driver.
std::unique_ptr<AudioBackend> createMixerAudio();
std::unique_ptr<SystemShell> createShell(SDL_Window* window);
std::unique_ptr<Window> createWindowEvents(SDL_Window* window, SDL_Renderer* renderer);

} // namespace eng::sdl_internal
