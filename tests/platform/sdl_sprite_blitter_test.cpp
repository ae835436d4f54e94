// The sprite blitter against SDL's own software renderer: the same copy drawn both ways over the same noisy
// background must give the same pixels, for a table of scales, turns, mirrors, tints, alphas and clips, additive
// and normally blended, into three byte orders (the program's offscreen surface, typical window surfaces).
#include "sdl/sdl_sprite_blitter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using eng::Color4B;
using eng::sdl_internal::SpriteBlend;
using eng::sdl_internal::SpriteBlitter;
using eng::sdl_internal::SpriteCopy;
using eng::sdl_internal::SpritePixels;
using eng::sdl_internal::SpriteTarget;

// The sizes are coprime to nothing in particular, but the rows below depend on them: a target of
// {95, 70, 40, 33} runs to x 135 and y 103, past both edges, so enlarging the surface would turn
// the edge rows into plain ones.
constexpr int kTargetW = 120, kTargetH = 90;
// Source rectangles in the rows are in these texels. Rows whose target is also 32 by 24 are the
// unscaled ones.
constexpr int kPictureW = 32, kPictureH = 24;

// A glow with soft edges, every alpha from 0 to 255, and noise in the colours so that a wrong texel shows. Its
// middle is opaque (alpha 255 from about half the radius in), which the normal blend copies rather than mixes.
std::vector<std::uint8_t> makePicture() {
    // The seed is fixed, so each run compares the same picture and a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::uint8_t> rgba(std::size_t(kPictureW) * kPictureH * 4);
    for (int y = 0; y < kPictureH; ++y) {
        for (int x = 0; x < kPictureW; ++x) {
            // Rows are packed without padding, four bytes a texel in the order red, green, blue,
            // alpha. Texel (16, 12) starts at (12 * 32 + 16) * 4 = 1600.
            std::uint8_t* p = &rgba[(std::size_t(y) * kPictureW + std::size_t(x)) * 4];
            const double dx = (x - kPictureW / 2.0) / (kPictureW / 2.0), dy = (y - kPictureH / 2.0) / (kPictureH / 2.0);
            // One minus the squared distance from the centre, both axes scaled so that the
            // picture's edge lies at 1. The corner (0, 0) gives 1 - 2 = -1, and the clamp to 0 is
            // needed because converting a negative double to an unsigned byte is undefined.
            const double fall = std::max(0.0, 1.0 - (dx * dx + dy * dy));
            p[0] = std::uint8_t(random() % 256);
            p[1] = std::uint8_t(random() % 256);
            p[2] = std::uint8_t(random() % 256);
            // The factor 300 overshoots so that an opaque plateau forms: fall of 0.85 or more
            // gives 255. Texel (24, 12) has dx 0.5, so fall 0.75 and alpha 225.
            p[3] = std::uint8_t(std::min(255.0, fall * 300.0));
        }
    }
    return rgba;
}

// One copy to draw, described once and handed to both drawing paths. A row names just the fields
// that differ from a plain, white, unclipped, additive copy, and designated initialisers must
// follow the order of declaration here.
struct Case {
    std::string name;
    SDL_Rect source;
    SDL_Rect target;
    // Chooses SDL's rotating call. On the SDL side degrees and upsideDown are read only when this
    // is set, so a row that is mirrored without an angle must set it too.
    bool turned = false;
    double degrees = 0;
    bool upsideDown = false;
    Color4B colour{255, 255, 255, 255};
    // Kept apart from the rectangle because an empty clip is a case of its own: no clip draws
    // everything, an empty one draws nothing.
    bool clipped = false;
    SDL_Rect clip{};
    SpriteBlend blend = SpriteBlend::Additive;
};

// The additive rows. ShowsSomethingWhereSdlDoes finds two of them by name, "wholly outside" and
// "scaled, clipped to nothing", so renaming either means changing that test as well.
std::vector<Case> cases() {
    const SDL_Rect all{0, 0, kPictureW, kPictureH};
    const Color4B gold{255, 200, 60, 255}, faint{90, 180, 255, 70};
    return {
        {.name = "same size", .source = all, .target = {10, 12, kPictureW, kPictureH}},
        {.name = "part of the picture", .source = {5, 3, 17, 11}, .target = {40, 30, 17, 11}},
        {.name = "enlarged", .source = all, .target = {20, 10, 71, 50}},
        // Two parts of the picture scaled to one size: the store of scaled pictures must tell them apart.
        {.name = "top left part enlarged", .source = {0, 0, 16, 12}, .target = {60, 50, 40, 30}},
        {.name = "middle part enlarged", .source = {8, 6, 16, 12}, .target = {60, 50, 40, 30}},
        {.name = "reduced", .source = all, .target = {30, 20, 9, 7}},
        {.name = "one pixel", .source = all, .target = {60, 40, 1, 1}},
        {.name = "from one texel", .source = {16, 12, 1, 1}, .target = {50, 20, 9, 6}},
        {.name = "tinted", .source = all, .target = {20, 10, 45, 40}, .colour = gold},
        {.name = "tinted and faint", .source = all, .target = {20, 10, 45, 40}, .colour = faint},
        {.name = "over the left and top", .source = all, .target = {-13, -9, 40, 33}, .colour = gold},
        {.name = "over the right and bottom", .source = all, .target = {95, 70, 40, 33}},
        {.name = "wholly outside", .source = all, .target = {130, 10, 20, 20}},
        {.name = "turned 30", .source = all, .target = {30, 20, 40, 30}, .turned = true, .degrees = 30, .colour = gold},
        {.name = "turned -137", .source = all, .target = {30, 20, 23, 19}, .turned = true, .degrees = -137},
        {.name = "turned 1", .source = all, .target = {30, 20, 32, 24}, .turned = true, .degrees = 1, .colour = faint},
        {.name = "turned 89.5", .source = all, .target = {30, 20, 50, 41}, .turned = true, .degrees = 89.5},
        {.name = "quarter", .source = all, .target = {30, 20, 41, 27}, .turned = true, .degrees = 90},
        {.name = "half", .source = all, .target = {30, 20, 41, 27}, .turned = true, .degrees = 180, .colour = gold},
        {.name = "three quarters", .source = all, .target = {30, 20, 41, 27}, .turned = true, .degrees = -90},
        {.name = "mirrored", .source = all, .target = {30, 20, 41, 27}, .turned = true, .upsideDown = true},
        {.name = "mirrored quarter",
         .source = all,
         .target = {30, 20, 41, 27},
         .turned = true,
         .degrees = 90,
         .upsideDown = true},
        {.name = "mirrored and turned",
         .source = {2, 2, 28, 20},
         .target = {30, 20, 37, 33},
         .turned = true,
         .degrees = 63,
         .upsideDown = true,
         .colour = faint},
        {.name = "turned over the corner", .source = all, .target = {-20, 70, 44, 36}, .turned = true, .degrees = 45},
        {.name = "turned, clipped",
         .source = all,
         .target = {30, 20, 44, 36},
         .turned = true,
         .degrees = 20,
         .clipped = true,
         .clip = {35, 25, 30, 20}},
        {.name = "same size, clipped",
         .source = all,
         .target = {30, 20, kPictureW, kPictureH},
         .clipped = true,
         .clip = {40, 0, 100, 30}},
        {.name = "scaled over the edge, clipped",
         .source = all,
         .target = {100, 10, 40, 30},
         .clipped = true,
         .clip = {20, 15, 90, 50}},
        {.name = "scaled, clipped to nothing",
         .source = all,
         .target = {10, 10, 40, 30},
         .clipped = true,
         .clip = {0, 0, 0, 0}},
    };
}

// The same kinds of copy blended normally. Unmodulated and modulated copies take different arithmetic in SDL, and
// the byte order SDL blends from depends on the kind of copy, so each kind comes both ways.
std::vector<Case> normalCases() {
    const SDL_Rect all{0, 0, kPictureW, kPictureH};
    // Three kinds of modulation: gold changes the colour alone, half the alpha alone, faint both.
    // With an alpha of 7 even an opaque texel adds very little, which brings out differences in
    // rounding.
    const Color4B gold{255, 200, 60, 255}, half{255, 255, 255, 128}, faint{90, 180, 255, 7};
    std::vector<Case> rows = {
        {.name = "same size", .source = all, .target = {10, 12, kPictureW, kPictureH}},
        {.name = "same size, half faded", .source = all, .target = {10, 12, kPictureW, kPictureH}, .colour = half},
        {.name = "part, tinted", .source = {5, 3, 17, 11}, .target = {40, 30, 17, 11}, .colour = gold},
        {.name = "enlarged", .source = all, .target = {20, 10, 71, 50}},
        {.name = "enlarged, faint", .source = all, .target = {20, 10, 71, 50}, .colour = faint},
        {.name = "reduced", .source = all, .target = {30, 20, 9, 7}},
        {.name = "from one texel", .source = {16, 12, 1, 1}, .target = {50, 20, 9, 6}},
        {.name = "scaled over the left and top", .source = all, .target = {-13, -9, 40, 33}},
        {.name = "scaled over the right and bottom", .source = all, .target = {95, 70, 40, 33}},
        {.name = "scaled over the edge, tinted", .source = all, .target = {95, 70, 40, 33}, .colour = gold},
        {.name = "same size over the edge", .source = all, .target = {-10, 75, kPictureW, kPictureH}},
        {.name = "turned 30", .source = all, .target = {30, 20, 40, 30}, .turned = true, .degrees = 30},
        {.name = "turned 30, tinted",
         .source = all,
         .target = {30, 20, 40, 30},
         .turned = true,
         .degrees = 30,
         .colour = gold},
        {.name = "turned, same size", .source = all, .target = {30, 20, 32, 24}, .turned = true, .degrees = -137},
        {.name = "turned, same size, half faded",
         .source = all,
         .target = {30, 20, 32, 24},
         .turned = true,
         .degrees = 11,
         .colour = half},
        {.name = "turned, part of the picture",
         .source = {2, 2, 28, 20},
         .target = {30, 20, 28, 20},
         .turned = true,
         .degrees = 63},
        {.name = "quarter", .source = all, .target = {30, 20, 41, 27}, .turned = true, .degrees = 90},
        {.name = "mirrored and turned, faint",
         .source = {2, 2, 28, 20},
         .target = {30, 20, 37, 33},
         .turned = true,
         .degrees = 63,
         .upsideDown = true,
         .colour = faint},
        {.name = "turned over the corner", .source = all, .target = {-20, 70, 44, 36}, .turned = true, .degrees = 45},
        {.name = "turned, clipped",
         .source = all,
         .target = {30, 20, 44, 36},
         .turned = true,
         .degrees = 20,
         .clipped = true,
         .clip = {35, 25, 30, 20}},
        {.name = "scaled over the edge, clipped",
         .source = all,
         .target = {100, 10, 40, 30},
         .clipped = true,
         .clip = {20, 15, 90, 50}},
    };
    // Set here for the whole table, so a new row cannot be left additive by oversight. The prefix
    // tells rows such as "same size" from their additive namesakes in a failure message.
    for (Case& row : rows) {
        row.name = "normal, " + row.name;
        row.blend = SpriteBlend::Normal;
    }
    return rows;
}

std::vector<Case> allCases() {
    std::vector<Case> rows = cases();
    // The temporary vector lives until the loop ends, so its rows can be moved out.
    for (Case& row : normalCases()) {
        rows.push_back(std::move(row));
    }
    return rows;
}

// Holds one target surface in the pixel format given by the test parameter, with SDL's renderer
// and the blitter side by side over the same picture and background. GoogleTest builds a new
// fixture for each test, so the blitter's store starts empty there and then lasts across all rows
// of that test.
class SpriteBlitterTest : public ::testing::TestWithParam<Uint32> {
protected:
    void SetUp() override {
        // The format must have 32 bits a pixel, as compare() steps through the rows four bytes at
        // a time.
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, kTargetW, kTargetH, 32, GetParam());
        ASSERT_NE(m_surface, nullptr);
        // The software renderer draws into the surface's own memory, so no window is needed and
        // the result can be read straight from the pixels.
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        ASSERT_NE(m_renderer, nullptr);
        // RGBA32 names a byte order in memory, whatever the endianness of the machine, and so
        // matches the bytes makePicture() lays down.
        m_texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPictureW, kPictureH);
        ASSERT_NE(m_texture, nullptr);
        SDL_UpdateTexture(m_texture, nullptr, m_picture.data(), kPictureW * 4);
        // Scaled rows are compared under linear filtering; with another scale mode SDL would give
        // different pixels for them.
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_ADD);
        std::mt19937 random(3);
        // Sized by the pitch rather than by the width, so that the whole surface can be filled
        // with one copy even if its rows carry padding. The noise also goes into the alpha or
        // unused byte of each pixel.
        m_background.resize(std::size_t(m_surface->pitch) * kTargetH);
        for (auto& byte : m_background) {
            byte = std::uint8_t(random() % 200); // room to add, and some sums that saturate
        }
    }
    // The order matters: destroying a renderer also frees its textures, and the renderer draws
    // into the surface, so the surface goes last. GoogleTest calls this even after a failed
    // assertion in SetUp, when the later pointers are still null.
    void TearDown() override {
        SDL_DestroyTexture(m_texture);
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }

    // The copy as the graphics device hands it to SDL.
    std::vector<std::uint8_t> drawnBySdl(const Case& c) {
        // Starts each row from the same background, otherwise the copies would pile up on one
        // another.
        std::memcpy(m_surface->pixels, m_background.data(), m_background.size());
        // Clip, blend mode and modulation stay set in the renderer and the texture between calls,
        // so each row sets them all again. Null takes away the clip of an earlier row.
        SDL_RenderSetClipRect(m_renderer, c.clipped ? &c.clip : nullptr);
        if (c.clipped && (c.clip.w <= 0 || c.clip.h <= 0)) {
            // A single pixel at (-2, -2) lies off the surface, so clipping stays on and no pixel
            // passes.
            const SDL_Rect outside{-2, -2, 1, 1}; // how the device says "nothing"
            SDL_RenderSetClipRect(m_renderer, &outside);
        }
        SDL_SetTextureBlendMode(m_texture, c.blend == SpriteBlend::Normal ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
        SDL_SetTextureColorMod(m_texture, c.colour.r, c.colour.g, c.colour.b);
        SDL_SetTextureAlphaMod(m_texture, c.colour.a);
        // The whole numbers used in the rows convert to float exactly, so SDL and the blitter are
        // given the same rectangle.
        const SDL_FRect target{float(c.target.x), float(c.target.y), float(c.target.w), float(c.target.h)};
        if (c.turned) {
            // The null centre makes SDL turn about the middle of the target rectangle. Positive
            // angles are clockwise.
            SDL_RenderCopyExF(m_renderer, m_texture, &c.source, &target, c.degrees, nullptr,
                              c.upsideDown ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        } else {
            SDL_RenderCopyF(m_renderer, m_texture, &c.source, &target);
        }
        // SDL may queue drawing commands. Without the flush the surface could still show the bare
        // background when it is read below.
        SDL_RenderFlush(m_renderer);
        const auto* p = static_cast<const std::uint8_t*>(m_surface->pixels);
        // Copied out, because the next row overwrites the surface.
        return {p, p + m_background.size()};
    }

    // Draws on a copy of the background and leaves m_surface's pixels alone; only its pitch and
    // format are borrowed, so both results have the same layout. `drawn` receives the blitter's
    // answer, whether it took the copy on.
    std::vector<std::uint8_t> drawnByBlitter(const Case& c, bool& drawn) {
        std::vector<std::uint8_t> pixels = m_background;
        // An unclipped row passes the whole target as its clip, while an empty clip goes through
        // as it is, without the detour that drawnBySdl() makes.
        const SpriteTarget target{.pixels = pixels.data(),
                                  .width = kTargetW,
                                  .height = kTargetH,
                                  .pitch = m_surface->pitch,
                                  .format = m_surface->format,
                                  .clip = c.clipped ? c.clip : SDL_Rect{0, 0, kTargetW, kTargetH}};
        const SpriteCopy copy{.source = c.source,
                              .target = c.target,
                              .turned = c.turned,
                              .degreesClockwise = c.degrees,
                              .upsideDown = c.upsideDown,
                              .colour = c.colour,
                              .blend = c.blend};
        // The blitter is a member, so pictures it stored for earlier rows are there for later
        // ones.
        drawn = m_blitter.draw(target, SpritePixels{m_picture.data(), kPictureW, kPictureH, 1}, copy);
        return pixels;
    }

    // Largest difference of a colour channel, and how many pixels differ at all (padding bytes not counted).
    void compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int& largest,
                 int& differing) const {
        const SDL_PixelFormat* f = m_surface->format;
        largest = differing = 0;
        for (int y = 0; y < kTargetH; ++y) {
            for (int x = 0; x < kTargetW; ++x) {
                // Pixels are copied into integers because the channel masks apply to a whole
                // 32-bit value in native byte order, and a byte vector should not be read through
                // a Uint32 pointer.
                Uint32 pa = 0, pb = 0;
                std::memcpy(&pa, &a[std::size_t(y) * m_surface->pitch + std::size_t(x) * 4], 4);
                std::memcpy(&pb, &b[std::size_t(y) * m_surface->pitch + std::size_t(x) * 4], 4);
                // A format without alpha has Amask 0. In RGB888, 0x12345678 and 0xFF345678
                // therefore count as equal, though their top bytes differ.
                const Uint32 visible = f->Rmask | f->Gmask | f->Bmask | f->Amask;
                if ((pa & visible) == (pb & visible)) {
                    continue;
                }
                ++differing;
                Uint8 c[2][4];
                // Split into channels so that the difference is a colour step and not a jump in
                // the packed value. For a format without alpha SDL reports 255 on both sides,
                // which adds nothing to `largest`.
                SDL_GetRGBA(pa, f, &c[0][0], &c[0][1], &c[0][2], &c[0][3]);
                SDL_GetRGBA(pb, f, &c[1][0], &c[1][1], &c[1][2], &c[1][3]);
                for (int k = 0; k < 4; ++k) {
                    largest = std::max(largest, std::abs(int(c[0][k]) - int(c[1][k])));
                }
            }
        }
    }

    // Made before SetUp runs. The texture is filled from these bytes and the blitter reads them
    // directly, so both paths start from the same picture.
    std::vector<std::uint8_t> m_picture = makePicture();
    std::vector<std::uint8_t> m_background;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    SpriteBlitter m_blitter;
};

TEST_P(SpriteBlitterTest, GivesSdlsPicture) {
    // Twice through the table: the second time the scaled pictures come from the blitter's store.
    for (const int round : {1, 2}) {
        for (const Case& c : allCases()) {
            SCOPED_TRACE(c.name + (round == 1 ? "" : ", again"));
            const std::vector<std::uint8_t> expected = drawnBySdl(c);
            bool drawn = false;
            const std::vector<std::uint8_t> actual = drawnByBlitter(c, drawn);
            // Rows that leave no mark, such as "wholly outside", must be accepted too: false means
            // the blitter declined, not that nothing was visible. A refusal ends the test at once,
            // while a wrong pixel below lets the remaining rows run.
            ASSERT_TRUE(drawn);
            int largest = 0, differing = 0;
            compare(actual, expected, largest, differing);
            // There is no tolerance: one step in one channel of one pixel fails the row. The count
            // only helps to tell a stray edge pixel from a wholly wrong picture.
            EXPECT_EQ(largest, 0) << differing << " pixels differ";
        }
    }
}

TEST_P(SpriteBlitterTest, ShowsSomethingWhereSdlDoes) {
    // Guards the comparison itself: the cases that should draw do change the background.
    for (const Case& c : allCases()) {
        if (c.name == "wholly outside" || c.name == "scaled, clipped to nothing") {
            continue;
        }
        SCOPED_TRACE(c.name);
        bool drawn = false;
        int largest = 0, differing = 0;
        // Compared with the untouched background instead of SDL's picture, since two buffers in
        // which nothing was drawn would agree perfectly.
        compare(drawnByBlitter(c, drawn), m_background, largest, differing);
        EXPECT_GT(differing, 0);
    }
}

// A refusal has two parts: the answer is false and the pixels stay as they were, so that a caller
// can still hand the copy to SDL.
TEST_P(SpriteBlitterTest, DeclinesWhatItDoesNotReproduce) {
    // An unturned, scaled copy cut by a clip rectangle inside the target: SDL rescales a rounded part of the
    // source, which the blitter leaves to SDL, drawing nothing.
    const Case c{.name = "scaled, clipped inside",
                 .source = {0, 0, kPictureW, kPictureH},
                 .target = {30, 20, 50, 40},
                 .clipped = true,
                 .clip = {40, 25, 20, 20}};
    // Starts as true, so that the false expected below can only come from the blitter.
    bool drawn = true;
    const std::vector<std::uint8_t> pixels = drawnByBlitter(c, drawn);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(pixels, m_background);
    // A source rectangle outside the picture is refused as well.
    Case outside = c;
    // The clip is dropped so that the source rectangle is the only reason left to refuse.
    outside.clipped = false;
    // Runs to x 40 and y 30 in a picture of 32 by 24.
    outside.source = {20, 10, 20, 20};
    // The comma operator draws first and then yields `drawn`; the extra parentheses keep it one
    // macro argument.
    EXPECT_FALSE((drawnByBlitter(outside, drawn), drawn));
}

// Runs each test above once per format.
INSTANTIATE_TEST_SUITE_P(TargetFormats, SpriteBlitterTest,
                         ::testing::Values(SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888),
                         [](const ::testing::TestParamInfo<Uint32>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique. Cutting the common prefix turns
                             // "SDL_PIXELFORMAT_ARGB8888" into "ARGB8888".
                             std::string name = SDL_GetPixelFormatName(param.param);
                             name.erase(0, std::strlen("SDL_PIXELFORMAT_"));
                             return name;
                         });

} // namespace
