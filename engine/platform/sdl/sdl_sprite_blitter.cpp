// Sections: the linear filter (scaling) · the turn (SDL's rotated-surface layout and sampling) · the additive
// blend · the normal blend · draw, which puts them together.
#include "sdl/sdl_sprite_blitter.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace eng::sdl_internal {
namespace {

// A picture in RGBA bytes: `pitch` bytes a row.
struct View {
    const std::uint8_t* rgba = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// ----- the linear filter -----

// SDL's linear filter weighs two neighbouring texels in 1/128ths, along each axis, stepping through the source in
// 16.16 fixed point; the vertical sums are kept whole and the horizontal pass rounds once, down (2 x 7 bits).
constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;

// Where the filter samples along one axis: the 16.16 source position for the first target pixel (its centre,
// less half a texel), the step, and how many target pixels at each end take the edge texel alone.
struct Axis {
    std::int64_t start = 0;
    int step = 0;
    int leftPad = 0, rightPad = 0;
};

Axis axisFor(int sourceCount, int targetCount) {
    Axis axis;
    axis.step = int((std::uint32_t(sourceCount) << 16) / std::uint32_t(targetCount));
    // Half a step, rounded to the nearest 1/65536, is the first centre; less half a texel gives the left texel.
    axis.start = ((std::int64_t(axis.step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    std::int64_t at = axis.start;
    for (int i = 0; i < targetCount; ++i, at += axis.step) {
        if (at < 0) {
            ++axis.leftPad;
        } else if (int(std::uint32_t(at) >> 16) > sourceCount - 2) {
            ++axis.rightPad;
        }
    }
    return axis;
}

int fraction(std::int64_t at) {
    return int(std::uint32_t(at >> (16 - kWeightBits)) & (kWeightOne - 1));
}

// For target index i along an axis: the two source indices (clamped, which changes nothing: a clamped neighbour
// always has weight 0 or the same texel on both sides) and the weight of the second.
struct Tap {
    int first, second, weight;
};

Tap tapAt(const Axis& axis, int i, int targetCount, int sourceCount) {
    if (i < axis.leftPad) {
        return {0, std::min(1, sourceCount - 1), 0};
    }
    if (i >= targetCount - axis.rightPad) {
        return {std::max(sourceCount - 2, 0), sourceCount - 1, kWeightOne};
    }
    const std::int64_t at = axis.start + std::int64_t(i) * axis.step;
    const int first = int(std::uint32_t(at) >> 16);
    return {first, first + 1, fraction(at)};
}

// Scales `source` (a rectangle of `picture`) to width x height into `out`.
void scaleLinear(const SpritePixels& picture, const SDL_Rect& source, int width, int height,
                 std::vector<std::uint8_t>& out, std::vector<int>& columns) {
    const std::size_t pitch = std::size_t(picture.width) * 4;
    const std::uint8_t* origin = picture.rgba + std::size_t(source.y) * pitch + std::size_t(source.x) * 4;
    const Axis across = axisFor(source.w, width), down = axisFor(source.h, height);
    columns.resize(std::size_t(width) * 3);
    for (int j = 0; j < width; ++j) {
        const Tap tap = tapAt(across, j, width, source.w);
        columns[std::size_t(j) * 3] = tap.first * 4;
        columns[std::size_t(j) * 3 + 1] = tap.second * 4;
        columns[std::size_t(j) * 3 + 2] = tap.weight;
    }
    out.resize(std::size_t(width) * std::size_t(height) * 4);
    std::uint8_t* o = out.data();
    for (int i = 0; i < height; ++i) {
        const Tap row = tapAt(down, i, height, source.h);
        const std::uint8_t* top = origin + std::size_t(row.first) * pitch;
        const std::uint8_t* bottom = origin + std::size_t(row.second) * pitch;
        const unsigned lower = unsigned(row.weight), upper = unsigned(kWeightOne - row.weight);
        for (int j = 0; j < width; ++j, o += 4) {
            const int* c = &columns[std::size_t(j) * 3];
            const std::uint8_t *a0 = top + c[0], *a1 = top + c[1], *b0 = bottom + c[0], *b1 = bottom + c[1];
            const unsigned right = unsigned(c[2]), left = unsigned(kWeightOne - c[2]);
            for (int k = 0; k < 4; ++k) {
                const unsigned v0 = upper * a0[k] + lower * b0[k];
                const unsigned v1 = upper * a1[k] + lower * b1[k];
                o[k] = std::uint8_t((left * v0 + right * v1) >> (2 * kWeightBits));
            }
        }
    }
}

// ----- the turn -----

constexpr int kMaxTurnedSize = 16384; // pixels a side

// How SDL lays out a picture of width x height turned about `centre` (in its own pixels): the bounding box of the
// turned picture relative to the target rectangle's corner, the 16.16 sine and cosine it steps with, and the
// quarter (0..3) when the angle is a whole number of quarters, which SDL moves pixels for without filtering.
struct Turn {
    SDL_Rect box{};
    int sine = 0, cosine = 0;
    int quarter = -1;
};

void turnPoint(double x, double y, double s, double c, double cx, double cy, double& outX, double& outY) {
    x -= cx;
    y -= cy;
    outX = c * x - s * y;
    outY = s * x + c * y;
    outX += cx;
    outY += cy;
}

Turn turnFor(int width, int height, double degrees, double cx, double cy) {
    const double radians = degrees * (3.141592653589793238462643383279502884 / 180.0);
    const double s = std::sin(radians), c = std::cos(radians);
    double x[4], y[4];
    turnPoint(0.5, 0.5, s, c, cx, cy, x[0], y[0]);
    turnPoint(width - 0.5, 0.5, s, c, cx, cy, x[1], y[1]);
    turnPoint(0.5, height - 0.5, s, c, cx, cy, x[2], y[2]);
    turnPoint(width - 0.5, height - 0.5, s, c, cx, cy, x[3], y[3]);
    const int minX = int(std::floor(std::min(std::min(x[0], x[1]), std::min(x[2], x[3]))));
    const int maxX = int(std::ceil(std::max(std::max(x[0], x[1]), std::max(x[2], x[3]))));
    const int minY = int(std::floor(std::min(std::min(y[0], y[1]), std::min(y[2], y[3]))));
    const int maxY = int(std::ceil(std::max(std::max(y[0], y[1]), std::max(y[2], y[3]))));
    Turn turn;
    turn.box = SDL_Rect{minX, minY, maxX - minX, maxY - minY};
    double sine = -s, cosine = c; // SDL steps through the source the other way round
    int quarter = int(degrees / 90);
    if (quarter == degrees / 90) {
        // Whole quarters: the size is exact (the corner stays where the trigonometry put it, as in SDL).
        quarter %= 4;
        if (quarter < 0) {
            quarter += 4;
        }
        if (quarter & 1) {
            turn.box.w = height;
            turn.box.h = width;
            cosine = 0;
            sine = quarter == 1 ? -1 : 1;
        } else {
            turn.box.w = width;
            turn.box.h = height;
            cosine = quarter == 0 ? 1 : -1;
            sine = 0;
        }
        turn.quarter = quarter;
    }
    turn.sine = int(sine * 65536.0);
    turn.cosine = int(cosine * 65536.0);
    return turn;
}

// Smoothed turns: SDL walks the source in 16.16 steps from the centre of each row's first pixel. Where row `y` of
// the turned box starts, `skip` pixels in.
inline void turnedRowStart(const Turn& turn, const SDL_Rect& dst, int y, int skip, int& sdx, int& sdy) {
    const float centreX = float(dst.w) / 2.0f, centreY = float(dst.h) / 2.0f;
    const double srcX = double(turn.box.x) + 0 + 0.5 - double(centreX);
    const double srcY = double(turn.box.y) + y + 0.5 - double(centreY);
    const int cx = int(double(centreX) * 65536.0), cy = int(double(centreY) * 65536.0);
    constexpr int half = 1 << 15;
    sdx = int((turn.cosine * srcX - turn.sine * srcY) + cx - half) + skip * turn.cosine;
    sdy = int((turn.sine * srcX + turn.cosine * srcY) + cy - half) + skip * turn.sine;
}

// The smoothed texel at source step (sdx, sdy), as SDL interpolates it. False where the pixel is left as it is:
// its 2 x 2 neighbourhood is not wholly inside the picture, or all four texels are clear (which interpolate to
// clear, changing nothing in either blend).
inline bool smoothTexel(const View& v, int sdx, int sdy, bool upsideDown, std::uint8_t texel[4]) {
    const int dx = sdx >> 16, dy = upsideDown ? v.height - 1 - (sdy >> 16) : sdy >> 16;
    if (dx <= -1 || dy <= -1 || dx >= v.width - 1 || dy >= v.height - 1) {
        return false;
    }
    const std::uint8_t* p = v.rgba + std::size_t(dy) * std::size_t(v.pitch) + std::size_t(dx) * 4;
    const std::uint8_t *c00 = p, *c01 = p + 4, *c10 = p + v.pitch, *c11 = p + v.pitch + 4;
    if ((c00[3] | c01[3] | c10[3] | c11[3]) == 0) {
        return false;
    }
    if (upsideDown) {
        std::swap(c00, c10);
        std::swap(c01, c11);
    }
    const int ex = sdx & 0xffff, ey = sdy & 0xffff;
    for (int k = 0; k < 4; ++k) {
        const int t1 = ((((c01[k] - c00[k]) * ex) >> 16) + c00[k]) & 0xff;
        const int t2 = ((((c11[k] - c10[k]) * ex) >> 16) + c10[k]) & 0xff;
        texel[k] = std::uint8_t((((t2 - t1) * ey) >> 16) + t1);
    }
    return true;
}

// The source pixel for (x, y) of the turned box, for a whole number of quarters (a plain move of pixels).
inline const std::uint8_t* quarterSource(const View& v, int quarter, bool upsideDown, int x, int y) {
    int sx = 0, sy = 0;
    switch (quarter) {
    case 0:
        sx = x;
        sy = upsideDown ? v.height - 1 - y : y;
        break;
    case 1:
        sx = y;
        sy = upsideDown ? x : v.height - 1 - x;
        break;
    case 2:
        sx = v.width - 1 - x;
        sy = upsideDown ? y : v.height - 1 - y;
        break;
    default:
        sx = v.width - 1 - y;
        sy = upsideDown ? v.height - 1 - x : x;
        break;
    }
    return v.rgba + std::size_t(sy) * std::size_t(v.pitch) + std::size_t(sx) * 4;
}

// ----- the additive blend -----

struct Channels {
    int r, g, b;
    std::uint32_t keep;    // the bits of the target pixel that stay (additive: alpha or padding; normal: padding)
    bool hasAlpha = false; // normal: the target has alpha, in the top byte
};

// Adds an RGBA texel, modulated as SDL modulates (whole-number division by 255 at each step), into a pixel.
inline void addTexel(std::uint32_t& pixel, const std::uint8_t* texel, Color4B mod, const Channels& ch) {
    const unsigned alpha = unsigned(texel[3]) * mod.a / 255;
    if (alpha == 0) {
        return; // adds nothing
    }
    unsigned r = unsigned(texel[0]) * mod.r / 255, g = unsigned(texel[1]) * mod.g / 255,
             b = unsigned(texel[2]) * mod.b / 255;
    if (alpha < 255) {
        r = r * alpha / 255;
        g = g * alpha / 255;
        b = b * alpha / 255;
    }
    const std::uint32_t d = pixel;
    r = std::min(255u, r + ((d >> ch.r) & 255u));
    g = std::min(255u, g + ((d >> ch.g) & 255u));
    b = std::min(255u, b + ((d >> ch.b) & 255u));
    pixel = (d & ch.keep) | (r << ch.r) | (g << ch.g) | (b << ch.b);
}

// ----- the normal blend -----

// A modulated copy goes through SDL's generic blit: each channel modulated and multiplied by the alpha with
// whole-number division by 255, then dst = src + (255 - alpha) * dst / 255, alpha included.
inline void blendModulated(std::uint32_t& pixel, const std::uint8_t* texel, Color4B mod, const Channels& ch) {
    const unsigned alpha = unsigned(texel[3]) * mod.a / 255;
    if (alpha == 0) {
        return; // leaves the pixel as it is, alpha included
    }
    unsigned r = unsigned(texel[0]) * mod.r / 255, g = unsigned(texel[1]) * mod.g / 255,
             b = unsigned(texel[2]) * mod.b / 255;
    if (alpha < 255) {
        r = r * alpha / 255;
        g = g * alpha / 255;
        b = b * alpha / 255;
    }
    const unsigned rest = 255 - alpha;
    const std::uint32_t d = pixel;
    r += rest * ((d >> ch.r) & 255u) / 255;
    g += rest * ((d >> ch.g) & 255u) / 255;
    b += rest * ((d >> ch.b) & 255u) / 255;
    std::uint32_t out = (d & ch.keep) | (r << ch.r) | (g << ch.g) | (b << ch.b);
    if (ch.hasAlpha) {
        out |= (alpha + rest * (d >> 24) / 255) << 24;
    }
    pixel = out;
}

// Without modulation SDL picks a blit by the two byte orders, both approximating / 255 by >> 8. The source's
// texel is given in the target's layout: `s` (red, green and blue where the target keeps them, alpha on top).
//
// Same order (its MMX blit): each channel (sc * a >> 8) + (dc * (255 - a) >> 8), the top byte
// (sa * 255 >> 8) + (da * (255 - a) >> 8); an opaque texel is copied whole.
inline std::uint32_t blendSameOrder(std::uint32_t s, std::uint32_t d) {
    const unsigned a = s >> 24;
    if (a == 255) {
        return s;
    }
    const unsigned rest = 255 - a;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= ((((s >> shift) & 255u) * a >> 8) + (((d >> shift) & 255u) * rest >> 8)) << shift;
    }
    return out | (((a * 255 >> 8) + ((d >> 24) * rest >> 8)) << 24);
}

// Red and blue swapped (its plain C blit): the outer two channels move together in one word and the middle one
// alone, d + ((s - d) * a >> 8) in unsigned 32-bit arithmetic, whose borrows between the packed channels are
// part of the result; the top byte a + (da * (a ^ 255) >> 8); an opaque texel replaces the pixel, top byte 255.
inline std::uint32_t blendSwappedOrder(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    const std::uint32_t outer = s & 0xff00ffu, middle = s & 0xff00u;
    if (a == 255) {
        return 0xff000000u | middle | outer;
    }
    std::uint32_t d1 = d & 0xff00ffu, d2 = d & 0xff00u;
    d1 = (d1 + ((outer - d1) * a >> 8)) & 0xff00ffu;
    d2 = (d2 + ((middle - d2) * a >> 8)) & 0xff00u;
    const std::uint32_t top = a + ((d >> 24) * (a ^ 0xffu) >> 8);
    return d1 | d2 | (top << 24);
}

bool byteChannel(Uint32 mask, Uint8 shift, Uint8 loss) {
    return loss == 0 && shift % 8 == 0 && mask == (Uint32(255) << shift);
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

} // namespace

std::size_t SpriteBlitter::ScaledKeyHash::operator()(const ScaledKey& k) const {
    std::size_t h = std::hash<std::uint64_t>{}(k.id);
    for (const int v : {k.x, k.y, k.w, k.h, k.width, k.height}) {
        h = h * 1000003u ^ std::hash<int>{}(v);
    }
    return h;
}

const std::vector<std::uint8_t>& SpriteBlitter::scaled(const SpritePixels& picture, const SDL_Rect& source, int width,
                                                       int height) {
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    if (picture.id == 0 || bytes > kMaxStoredBytes / 4) {
        scaleLinear(picture, source, width, height, m_scratch, m_columns);
        return m_scratch;
    }
    const ScaledKey key{picture.id, source.x, source.y, source.w, source.h, width, height};
    if (auto found = m_stored.find(key); found != m_stored.end()) {
        return found->second;
    }
    if (m_storedBytes + bytes > kMaxStoredBytes) {
        // Starting again is simpler than ranking entries, and a frame's particles fill it again in a few sizes.
        m_stored.clear();
        m_storedBytes = 0;
    }
    std::vector<std::uint8_t>& out = m_stored[key];
    scaleLinear(picture, source, width, height, out, m_columns);
    m_storedBytes += bytes;
    return out;
}

bool SpriteBlitter::canDrawInto(const SDL_PixelFormat* f, SpriteBlend blend) {
    if (!f || f->BytesPerPixel != 4 || !byteChannel(f->Rmask, f->Rshift, f->Rloss) ||
        !byteChannel(f->Gmask, f->Gshift, f->Gloss) || !byteChannel(f->Bmask, f->Bshift, f->Bloss)) {
        return false;
    }
    if (blend == SpriteBlend::Additive) {
        return true;
    }
    // SDL's blits for the normal blend take alpha from the top byte and pair red with blue in the outer bytes;
    // the texture's texels are RGBA32, R, G, B, A in memory, which is SDL_PIXELFORMAT_ABGR8888 here.
    const bool outerRedBlue = (f->Rshift == 0 && f->Bshift == 16) || (f->Rshift == 16 && f->Bshift == 0);
    return SDL_PIXELFORMAT_RGBA32 == SDL_PIXELFORMAT_ABGR8888 && outerRedBlue && f->Gshift == 8 &&
           (f->Amask == 0 || f->Amask == 0xff000000u);
}

namespace {

// Walks the pixels of `shown` (within the box the turned picture lands in) and hands each target pixel and the
// texel that lands on it to `put`.
// Everything is taken by value: the target's pixels are written through a 32-bit pointer, which the compiler
// must otherwise assume may alias the ints it reads on every pixel.
template <typename Put>
void forEachShownPixel(SpriteTarget target, View scaledView, SpriteCopy copy, Turn turn, SDL_Rect box, SDL_Rect shown,
                       Put put) {
    const SDL_Rect dst = copy.target;
    for (int ty = shown.y; ty < shown.y + shown.h; ++ty) {
        auto* row = reinterpret_cast<std::uint32_t*>(target.pixels + std::size_t(ty) * std::size_t(target.pitch));
        const int y = ty - box.y;
        if (!copy.turned) {
            const std::uint8_t* texel =
                scaledView.rgba + std::size_t(y) * std::size_t(scaledView.pitch) + std::size_t(shown.x - box.x) * 4;
            for (int tx = shown.x; tx < shown.x + shown.w; ++tx, texel += 4) {
                put(row[tx], texel);
            }
            continue;
        }
        if (turn.quarter >= 0) {
            for (int tx = shown.x; tx < shown.x + shown.w; ++tx) {
                put(row[tx], quarterSource(scaledView, turn.quarter, copy.upsideDown, tx - box.x, y));
            }
            continue;
        }
        int sdx = 0, sdy = 0;
        turnedRowStart(turn, dst, y, shown.x - box.x, sdx, sdy);
        for (int tx = shown.x; tx < shown.x + shown.w; ++tx, sdx += turn.cosine, sdy += turn.sine) {
            std::uint8_t texel[4];
            if (smoothTexel(scaledView, sdx, sdy, copy.upsideDown, texel)) {
                put(row[tx], texel);
            }
        }
    }
}

} // namespace

bool SpriteBlitter::draw(const SpriteTarget& target, const SpritePixels& picture, const SpriteCopy& copy) {
    const SDL_Rect& src = copy.source;
    const SDL_Rect& dst = copy.target;
    if (!target.pixels || !canDrawInto(target.format, copy.blend) || !picture.rgba || src.w <= 0 || src.h <= 0 ||
        src.x < 0 || src.y < 0 || src.x + src.w > picture.width || src.y + src.h > picture.height || dst.w <= 0 ||
        dst.h <= 0 || dst.w > 0xFFFF || dst.h > 0xFFFF || src.w > 0xFFFF || src.h > 0xFFFF) {
        return false;
    }
    const SDL_Rect bounds{0, 0, target.width, target.height};
    const SDL_Rect clip = intersect(target.clip, bounds);
    if (clip.w <= 0 || clip.h <= 0) {
        return true; // a clip of nothing: SDL draws nothing either
    }
    if (copy.turned && (dst.w > kMaxTurnedSize || dst.h > kMaxTurnedSize)) {
        return false; // keeps the 16.16 walk through the source within an int
    }
    const bool resized = src.w != dst.w || src.h != dst.h;
    if (!copy.turned && resized && inside(dst, bounds) && !inside(dst, clip)) {
        return false; // SDL rescales a rounded part of the source here
    }
    const SDL_PixelFormat* f = target.format;

    // Where the (turned) picture lands, and the part of it that shows.
    Turn turn;
    SDL_Rect box = dst;
    if (copy.turned) {
        turn = turnFor(dst.w, dst.h, copy.degreesClockwise, double(float(dst.w) / 2.0f), double(float(dst.h) / 2.0f));
        box = SDL_Rect{dst.x + turn.box.x, dst.y + turn.box.y, turn.box.w, turn.box.h};
    }
    const SDL_Rect shown = intersect(box, clip);
    if (shown.w <= 0 || shown.h <= 0) {
        return true; // nothing shows: SDL draws nothing either
    }

    View scaledView;
    if (resized) {
        scaledView = View{scaled(picture, src, dst.w, dst.h).data(), dst.w, dst.h, dst.w * 4};
    } else {
        scaledView = View{picture.rgba + (std::size_t(src.y) * std::size_t(picture.width) + std::size_t(src.x)) * 4,
                          src.w, src.h, picture.width * 4};
    }

    const Color4B mod = copy.colour;
    if (copy.blend == SpriteBlend::Additive) {
        // Particles come by the thousand: the additive loop is written out on its own, where the compiler keeps
        // every value it reads in registers (through forEachShownPixel the menu drew a quarter slower).
        const Channels ch{f->Rshift, f->Gshift, f->Bshift, ~(f->Rmask | f->Gmask | f->Bmask)};
        for (int ty = shown.y; ty < shown.y + shown.h; ++ty) {
            auto* row = reinterpret_cast<std::uint32_t*>(target.pixels + std::size_t(ty) * std::size_t(target.pitch));
            const int y = ty - box.y;
            if (!copy.turned) {
                const std::uint8_t* texel =
                    scaledView.rgba + std::size_t(y) * std::size_t(scaledView.pitch) + std::size_t(shown.x - box.x) * 4;
                for (int tx = shown.x; tx < shown.x + shown.w; ++tx, texel += 4) {
                    addTexel(row[tx], texel, mod, ch);
                }
                continue;
            }
            if (turn.quarter >= 0) {
                for (int tx = shown.x; tx < shown.x + shown.w; ++tx) {
                    addTexel(row[tx], quarterSource(scaledView, turn.quarter, copy.upsideDown, tx - box.x, y), mod, ch);
                }
                continue;
            }
            int sdx = 0, sdy = 0;
            turnedRowStart(turn, dst, y, shown.x - box.x, sdx, sdy);
            for (int tx = shown.x; tx < shown.x + shown.w; ++tx, sdx += turn.cosine, sdy += turn.sine) {
                std::uint8_t texel[4];
                if (smoothTexel(scaledView, sdx, sdy, copy.upsideDown, texel)) {
                    addTexel(row[tx], texel, mod, ch);
                }
            }
        }
        return true;
    }
    if (mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255) {
        const Channels ch{f->Rshift, f->Gshift, f->Bshift, ~(f->Rmask | f->Gmask | f->Bmask | f->Amask), f->Amask != 0};
        forEachShownPixel(
            target, scaledView, copy, turn, box, shown,
            [mod, ch](std::uint32_t& pixel, const std::uint8_t* texel) { blendModulated(pixel, texel, mod, ch); });
        return true;
    }
    // The byte order of what SDL blends from: a turned copy that is scaled or cropped first goes through an
    // ARGB8888 scratch surface; every other copy blends from texels in the texture's own order (a straight
    // scaled copy is scaled into a surface of that order).
    const bool fromArgb =
        copy.turned && (resized || src.x != 0 || src.y != 0 || src.w != picture.width || src.h != picture.height);
    const int sourceRedShift = fromArgb ? 16 : 0;
    const int rs = f->Rshift, gs = f->Gshift, bs = f->Bshift;
    auto inTargetLayout = [rs, gs, bs](const std::uint8_t* t) {
        return (std::uint32_t(t[0]) << rs) | (std::uint32_t(t[1]) << gs) | (std::uint32_t(t[2]) << bs) |
               (std::uint32_t(t[3]) << 24);
    };
    if (sourceRedShift == rs) {
        forEachShownPixel(target, scaledView, copy, turn, box, shown,
                          [inTargetLayout](std::uint32_t& pixel, const std::uint8_t* t) {
                              if (t[3] != 0) {
                                  pixel = blendSameOrder(inTargetLayout(t), pixel);
                              }
                          });
    } else {
        forEachShownPixel(target, scaledView, copy, turn, box, shown,
                          [inTargetLayout](std::uint32_t& pixel, const std::uint8_t* t) {
                              if (t[3] != 0) {
                                  pixel = blendSwappedOrder(inTargetLayout(t), pixel);
                              }
                          });
    }
    return true;
}

} // namespace eng::sdl_internal
