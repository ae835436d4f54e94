// The software renderer's own path for copies on the screen: additive ones (particles, glows) and normally
// blended ones that SDL would turn or modulate through scratch surfaces (turning pictures, fades). The
// graphics device hands each such copy here, and it is drawn by SpriteBlitter straight into the surface SDL's
// software renderer draws into, after SDL has finished what was queued before it. The picture is the one SDL would
// draw; copies it does not reproduce, and any target other than the screen, stay with SDL.
//
// The blitter reads texels, which SDL keeps to itself: a texture's pixels are read back once, through a render
// target, the first time it is drawn here, and kept until the texture changes or goes.
#pragma once

#include "sdl/sdl_sprite_blitter.hpp"

#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng::sdl_internal {

class SoftwareSprites {
public:
    // `screen` is the surface the renderer was made for offscreen; null in a window, whose own surface is used.
    SoftwareSprites(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* screen)
        : m_renderer(renderer), m_window(window), m_screen(screen) {}
    SoftwareSprites(const SoftwareSprites&) = delete;
    SoftwareSprites& operator=(const SoftwareSprites&) = delete;

    // Draws a copy of `texture` (RGBA32, width x height texels) on the screen with the copy's blend and the
    // renderer's clip rectangle. False when it is left to SDL: nothing has been drawn then.
    [[nodiscard]] bool draw(SDL_Texture* texture, int width, int height, const SpriteCopy& copy);

    // The texture's pixels changed or it is about to be destroyed: its read-back copy goes.
    void forget(SDL_Texture* texture) { m_pictures.erase(texture); }

    // Pictures larger than this many texels stay with SDL (their copy would cost more memory than it saves):
    // additive pictures are particles and glows; normally blended ones drawn here are the song's turning and
    // fading pictures, up to a whole screen.
    static constexpr int kMaxTexels = 256 * 256;
    static constexpr int kMaxNormalTexels = 1024 * 768;

private:
    struct Picture {
        std::vector<std::uint8_t> rgba; // empty: could not be read, drawn by SDL
        std::uint64_t id = 0;           // never used for other texels, even after the texture goes
    };
    const Picture& pictureOf(SDL_Texture* texture, int width, int height);
    SDL_Surface* screenSurface();

    SDL_Renderer* m_renderer;
    SDL_Window* m_window;
    SDL_Surface* m_screen;
    std::unordered_map<SDL_Texture*, Picture> m_pictures;
    std::uint64_t m_lastId = 0;
    bool m_declineLogged = false;
    SpriteBlitter m_blitter;
};

} // namespace eng::sdl_internal
