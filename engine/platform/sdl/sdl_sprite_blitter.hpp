// Sprites drawn straight into a 32-bit surface, for the software renderer, giving the very pixels that SDL's
// software renderer gives for the same SDL_RenderCopy / SDL_RenderCopyEx of a linearly filtered texture in
// SDL_BLENDMODE_ADD or SDL_BLENDMODE_BLEND with colour and alpha modulation. SDL draws each scaled or turned copy
// in up to three passes over scratch surfaces that it allocates, clears and frees every time (scale, turn, then
// the blend blit); a frame of the song's busiest stretch has well over a thousand of them. Here the scale goes
// into one reused buffer, the turn and the blend are one pass, only the pixels that show are visited, and a
// sprite that misses the clip costs nothing.
//
// Implemented features:
//  [X] Scaling with SDL's linear filter (the same fixed-point weights and rounding), or none at the same size
//  [X] Turns by any angle with SDL's smoothed rotation, quarter turns as exact pixel moves, mirroring upside down
//      (turned pictures up to 16384 pixels a side)
//  [X] Colour and alpha modulation and the additive blend with SDL's integer arithmetic
//  [X] The normal blend: modulated copies with SDL's generic blend arithmetic (whole-number division by 255),
//      unmodulated ones with that of the blit SDL picks for the pair of byte orders (its >> 8 approximations),
//      including which byte order SDL's scratch surface has for each kind of copy
//  [X] Targets whose red, green and blue are whole bytes of a 32-bit pixel (additive: alpha is left as it is;
//      normal: alpha or padding in the top byte, alpha blended as SDL blends it)
//  [X] Clipping to the target and to a clip rectangle
//  [X] Scaled pictures kept for the next copy of the same size (particles come in a few sizes), within a bound
//  [ ] A straight (unturned) scaled copy that a clip rectangle inside the target cuts: SDL scales a rounded part
//      of the source then, which is not reproduced; the call declines and the caller leaves it to SDL
#pragma once

#include "engine/math.hpp"

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng::sdl_internal {

// A picture's texels: R, G, B, A bytes, `width * 4` bytes a row. `id` names these texels for the blitter's store
// of scaled pictures: the same id must always come with the same texels (0: nothing is stored).
struct SpritePixels {
    const std::uint8_t* rgba = nullptr;
    int width = 0, height = 0;
    std::uint64_t id = 0;
};

// What is drawn into: 32-bit pixels, `pitch` bytes a row, in `format`. Only `clip` (within the target) is written.
struct SpriteTarget {
    std::uint8_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    const SDL_PixelFormat* format = nullptr;
    SDL_Rect clip{};
};

enum class SpriteBlend {
    Additive, // SDL_BLENDMODE_ADD
    Normal,   // SDL_BLENDMODE_BLEND
};

// One copy as it would be handed to SDL: the source rectangle in texels, the target rectangle in whole pixels
// (before the turn, which is about its centre), and the texture's colour and alpha modulation.
struct SpriteCopy {
    SDL_Rect source{};
    SDL_Rect target{};
    bool turned = false;         // drawn as SDL_RenderCopyEx would draw it, otherwise as SDL_RenderCopy
    double degreesClockwise = 0; // only when turned
    bool upsideDown = false;     // SDL_FLIP_VERTICAL, only when turned
    Color4B colour;
    SpriteBlend blend = SpriteBlend::Additive;
};

class SpriteBlitter {
public:
    // Whether `format` is one draw can write with `blend`.
    static bool canDrawInto(const SDL_PixelFormat* format, SpriteBlend blend = SpriteBlend::Additive);

    // Draws the copy into the target with its blend. False when the copy is one it does not reproduce (see the
    // list above) or the arguments make no sense; nothing is drawn then, and SDL should draw it.
    [[nodiscard]] bool draw(const SpriteTarget& target, const SpritePixels& picture, const SpriteCopy& copy);

    // Bytes of scaled pictures kept at most (the song's busiest frames keep 0.7 MiB); past it the store starts
    // again empty.
    static constexpr std::size_t kMaxStoredBytes = 2u << 20;

private:
    struct ScaledKey {
        std::uint64_t id;
        int x, y, w, h, width, height; // source rectangle, scaled size
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& k) const;
    };
    const std::vector<std::uint8_t>& scaled(const SpritePixels& picture, const SDL_Rect& source, int width, int height);

    std::unordered_map<ScaledKey, std::vector<std::uint8_t>, ScaledKeyHash> m_stored;
    std::size_t m_storedBytes = 0;
    std::vector<std::uint8_t> m_scratch; // a scaled picture not stored (no id)
    std::vector<int> m_columns;          // per target column: the two texels and the weight of the second
};

} // namespace eng::sdl_internal
