// Sections: colours and canvas, label font, paths, fills and effects, labels, icons, buttons and
// panels.
#include "draw_kit.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace assets {

namespace {

// Draws artwork with cairo: a Canvas owns a surface and its context, the drawing functions work on
// that context, and toImage() copies the result out as plain RGBA. The path functions add a shape
// to the current path without painting it; fillOutlined(), fillStickerOutlined() or a direct fill
// then paints and uses up that path, so the two kinds are called in pairs. drawIcon() and
// drawButton() are built from these pieces. Labels share one font file name behind a mutex, while
// the opened font is kept per thread, so the name has to be set before a thread draws its first
// text.
constexpr double kPi = 3.14159265358979323846;

// Guarded by g_fontMutex. Threads copy it when they first need a font, so a later change does not
// reach a thread that has already tried to open one.
std::string g_fontFile;
std::mutex g_fontMutex;

// One FreeType face per thread: FreeType faces must not be shared between threads.
struct ThreadFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    // Set before the first attempt to open the font, so a failure is remembered too: the thread
    // falls back at once on later calls instead of reopening the file and printing the message
    // again.
    bool tried = false;
    ~ThreadFont() {
        // Released in the reverse of the order they were made: the cairo face uses the FreeType
        // face, which in turn belongs to the library.
        if (cairoFace)
            cairo_font_face_destroy(cairoFace);
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// Opens the label font on the calling thread's first call and returns the same result from then
// on, null meaning that no face could be opened. The face stays owned by the thread's ThreadFont,
// so callers must not destroy it.
cairo_font_face_t* threadFontFace() {
    thread_local ThreadFont font;
    if (font.tried)
        return font.cairoFace;
    font.tried = true;
    std::string file;
    {
        // The lock covers just the copy of the name; opening the file happens outside it, so
        // threads do not wait for each other's disk reads.
        std::lock_guard lock(g_fontMutex);
        file = g_fontFile;
    }
    // The checks run left to right: an unset name skips FreeType entirely, and a library that was
    // started before the face failed to open is still released by ThreadFont's destructor.
    if (file.empty() || FT_Init_FreeType(&font.library) != 0 ||
        FT_New_Face(font.library, file.c_str(), 0, &font.face) != 0) {
        std::fprintf(stderr, "FONT: cannot open label font '%s'; using cairo's default sans\n", file.c_str());
        return nullptr;
    }
    font.cairoFace = cairo_ft_font_face_create_for_ft_face(font.face, 0);
    return font.cairoFace;
}

} // namespace

// Linear blend by channel: t = 0 gives a, t = 1 gives b, and 0.15 gives 85% of a with 15% of b. t
// is not clamped, so values outside 0..1 run past the two colours.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb crayonColour(int index) {
    static const std::uint32_t kColours[36] = {
        0x000000, 0x333333, 0x666666, 0x999999, 0xcccccc, 0xffffff, 0x9999ff, 0x6699ff, 0x6666cc,
        0x003399, 0x1bbdff, 0x669999, 0x003333, 0x009933, 0x33cc33, 0x669933, 0x99ff00, 0x333333,
        0x996633, 0xcc6633, 0xff9933, 0xffcc00, 0x663300, 0xff0000, 0x990000, 0xcc3300, 0xff6666,
        0xff9999, 0x993366, 0xcc3399, 0xff0066, 0x990099, 0xff99ff, 0x9933cc, 0x9966cc, 0x330066,
    };
    // Out-of-range indices take the nearest end of the table: -3 gives the black at 0 and 40 gives
    // 0x330066 at 35. Entries 1 and 17 are the same grey, so an index cannot be recovered from a
    // colour.
    return hex(kColours[std::clamp(index, 0, 35)]);
}

// The context is created from m_surface, and C++ initialises members in the order the class
// declares them, so the surface must be declared before m_cr. Round joins and caps become the
// context's defaults, which starPath() relies on for its softened tips.
Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    // The context holds its own reference to the surface, so the pixels are freed once both calls
    // have been made.
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

// Copies the canvas into straight-alpha RGBA bytes, row by row. The canvas is left as it was, so
// drawing can go on afterwards.
RgbaImage Canvas::toImage() const {
    // Finishes pending drawing before the pixel memory is read directly; cairo requires this.
    cairo_surface_flush(m_surface);
    RgbaImage image;
    image.width = m_width;
    image.height = m_height;
    image.pixels.resize(static_cast<size_t>(m_width) * m_height * 4);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < m_height; ++y) {
        // Rows are found through the stride, which may be larger than width * 4. ARGB32 pixels are
        // native-endian 32-bit words, so reading whole words and shifting puts alpha in the top
        // byte on either byte order.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < m_width; ++x) {
            const std::uint32_t p = row[x];
            const unsigned a = p >> 24;
            std::uint8_t* out = &image.pixels[(static_cast<size_t>(y) * m_width + x) * 4];
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // be a division by zero, so it becomes four zero bytes.
            if (a == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // cairo stores premultiplied colour; undo it with rounding.
            auto unpremultiply = [a](unsigned c) {
                // With a = 128, a stored 64 becomes (64 * 255 + 64) / 128 = 128. The cap matters
                // when a stored channel is above its alpha: 129 at the same alpha would give 257,
                // which would wrap to 1 in a byte.
                return static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
            };
            out[0] = unpremultiply((p >> 16) & 0xff);
            out[1] = unpremultiply((p >> 8) & 0xff);
            out[2] = unpremultiply(p & 0xff);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    return image;
}

// The reverse of toImage(): multiplies the colour by alpha and packs it into cairo's words. The
// caller owns the returned surface and must release it with cairo_surface_destroy().
cairo_surface_t* surfaceFromImage(const RgbaImage& image) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            const unsigned a = p[3];
            // Adding 127 before the division rounds to the nearest value: 128 at alpha 128 is
            // stored as 16511 / 255 = 64, which toImage() turns back into 128. At low alpha
            // several colours share one stored value, so the round trip is not exact there.
            auto pm = [a](unsigned c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pm(p[0]) << 16) | (pm(p[1]) << 8) | pm(p[2]);
        }
    }
    // Tells cairo that the pixels were changed behind its back, so that it does not go on using
    // anything it cached about the surface.
    cairo_surface_mark_dirty(s);
    return s;
}

// Call this before any thread draws text. A thread that has already looked for the font keeps the
// face, or the fallback, that it got then.
void setLabelFontFile(const std::string& file) {
    std::lock_guard lock(g_fontMutex);
    g_fontFile = file;
}

// Selects the face, size and rendering options on the context, where they stay until changed or
// restored. The result is false when the fallback family was chosen; text can still be drawn, but
// its shapes and widths then depend on the fonts installed.
bool useLabelFont(cairo_t* cr, double size) {
    cairo_font_face_t* face = threadFontFace();
    if (face)
        cairo_set_font_face(cr, face);
    else
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    // Unhinted outlines: the same glyph shapes whatever the machine's font configuration says.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    return face != nullptr;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Limits the radius to half the shorter side so that opposite corners cannot overlap: a 100 by
    // 40 box asked for radius 30 gets 20, which makes its short ends half circles.
    const double r = std::min({radius, w / 2, h / 2});
    // Without a new sub-path the first arc would be joined by a line to whatever point the path
    // last reached. The straight sides need no calls of their own, because cairo links each arc to
    // the end of the one before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotationDeg) {
    cairo_new_sub_path(cr);
    // Slightly rounded tips: each corner is a point; round line joins soften them when stroked.
    for (int i = 0; i < points * 2; ++i) {
        // Steps of half a point's angle, alternating between the outer and inner radius. y runs
        // down, so the -90 puts the first tip at the top; with 5 points and no rotation the
        // corners fall at -90, -54, -18 degrees and so on.
        const double angle = (rotationDeg - 90) * kPi / 180 + i * kPi / points;
        const double r = (i % 2 == 0) ? outer : inner;
        const double x = cx + r * std::cos(angle);
        const double y = cy + r * std::sin(angle);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void cloudPath(cairo_t* cr, double cx, double cy, double rx, double ry, int bumps) {
    // Scalloped ellipse: between neighbouring points of the ellipse a curve bulges outwards along
    // the ellipse's normals, so the bumps meet in small inward corners exactly on the points.
    auto point = [&](int i) {
        const double a = 2 * kPi * i / bumps;
        return std::array<double, 2>{cx + rx * std::cos(a), cy + ry * std::sin(a)};
    };
    // The unit normal comes from the ellipse's gradient, (cos a / rx, sin a / ry), scaled to
    // length 1. The direction from the centre would match it on a circle but would lean the bumps
    // on a flattened ellipse.
    auto normal = [&](int i) {
        const double a = 2 * kPi * i / bumps;
        const double nx = std::cos(a) / rx, ny = std::sin(a) / ry;
        const double len = std::hypot(nx, ny);
        return std::array<double, 2>{nx / len, ny / len};
    };
    cairo_new_sub_path(cr);
    // The bumps reach about 0.45 chord beyond the ellipse they join: shrink it to stay inside.
    const double chord = 2 * kPi * (rx + ry) / 2 / bumps;
    // point() and normal() capture rx and ry by reference, so they use the shrunken radii from
    // here on. For rx 100, ry 60 and 10 bumps the chord is about 50.3, giving radii of about 77.4
    // and 37.4. With 3 bumps the subtraction would take too much, so the 0.4 floor gives 40 and
    // 24. bumps must be positive.
    rx = std::max(rx * 0.4, rx - 0.45 * chord);
    ry = std::max(ry * 0.4, ry - 0.45 * chord);
    const auto start = point(0);
    cairo_move_to(cr, start[0], start[1]);
    for (int i = 0; i < bumps; ++i) {
        const auto p0 = point(i), p1 = point(i + 1);
        const auto n0 = normal(i), n1 = normal(i + 1);
        // A cubic curve whose two control points are pushed out equally reaches three quarters of
        // that distance at its middle, so 0.62 of the chord makes a bump of roughly 0.46 chord.
        const double bulge = 0.62 * std::hypot(p1[0] - p0[0], p1[1] - p0[1]);
        cairo_curve_to(cr, p0[0] + n0[0] * bulge, p0[1] + n0[1] * bulge, p1[0] + n1[0] * bulge, p1[1] + n1[1] * bulge,
                       p1[0], p1[1]);
    }
    cairo_close_path(cr);
}

// Two mirrored curves: from the bottom tip up the left side to the notch, then down the right side
// to the tip again. Changing a control point in one needs the same change with the opposite x in
// the other.
void heartPath(cairo_t* cr, double cx, double cy, double size) {
    const double s = size / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.05, cx - s * 0.9, cy - s * 1.05, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 0.9, cy - s * 1.05, cx + s * 1.3, cy + s * 0.05, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A unit circle drawn under a scale becomes the ellipse. The scale is undone before any
    // stroke, so the pen keeps an even width, while the path survives the restore because cairo
    // keeps it outside the saved state. Both radii must be non-zero, or cairo puts the context
    // into an error state.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void setColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// The outline is centred on the path, so a width of 6 covers 3 of the fill and reaches 3 outside
// the shape. The path is used up by the final stroke.
void fillOutlined(cairo_t* cr, Rgb fill, double lineWidth) {
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

// Strokes at twice the width first and then covers the inner half with the fill, leaving lineWidth
// of ink outside the shape. Bars that overlap and run the same way, as in the cross icon, merge
// into one silhouette with no ink lines where they meet.
void fillStickerOutlined(cairo_t* cr, Rgb fill, double lineWidth) {
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, lineWidth * 2);
    cairo_stroke_preserve(cr);
    cairo_fill_preserve(cr);
    setColour(cr, fill);
    cairo_fill(cr);
}

void softGlow(cairo_t* cr, double cx, double cy, double radius, Rgb colour, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, alpha);
    // Fully transparent well before the edge: a glow scaled up by a particle system must not show
    // the square of its picture.
    cairo_pattern_add_color_stop_rgba(p, 0.32, colour.r, colour.g, colour.b, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 0.9, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, p);
    // The arc begins without a new sub-path, so the current path should be empty on entry or a
    // leftover point would be joined to the circle.
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void rays(cairo_t* cr, double cx, double cy, double radius, int count, Rgb colour, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, p);
    for (int i = 0; i < count; ++i) {
        const double a = 2 * kPi * i / count;
        // Half the angle of one ray, which fills 55% of its slot: with 12 rays the slots are 30
        // degrees and the rays 16.5. The wedges go into a single path and are filled together
        // after the loop.
        const double half = kPi / count * 0.55;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, radius, a - half, a + half);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A white highlight that fades from alpha at the top of the ellipse to 0.05 at the bottom. The
// pattern is set before ellipsePath() applies its scale, so its coordinates stay in the caller's
// units.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - ry, 0, cy + ry);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.05);
    cairo_set_source(cr, p);
    ellipsePath(cr, cx, cy, rx, ry);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Draws the text centred on (cx, cy), shrinking it first when it is wider than style.maxWidth,
// where 0 or less means no limit. Returns the ink width at the size finally used, without the
// outline.
double label(cairo_t* cr, const std::string& text, double cx, double cy, double size, const LabelStyle& style) {
    cairo_save(cr);
    useLabelFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    if (style.maxWidth > 0 && ext.width + style.outlineWidth > style.maxWidth) {
        size *= style.maxWidth / (ext.width + style.outlineWidth);
        // The size is part of the font state and the extents belong to the old size, so both are
        // renewed before the text is placed.
        useLabelFont(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // Centres the visible ink rather than the advance width or baseline: the bearings are the
    // offset from the text origin to the ink box. Words with and without descenders therefore get
    // different baselines at the same cy.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, text.c_str());
    if (style.outlineWidth > 0) {
        setColour(cr, style.outline);
        cairo_set_line_width(cr, style.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The outline goes down first and the fill covers its inner half, so about half of
        // outlineWidth stays visible and the letters keep their full weight.
        cairo_stroke_preserve(cr);
    }
    setColour(cr, style.fill);
    cairo_fill(cr);
    cairo_restore(cr);
    return ext.width;
}

// Paints an icon in a box of the given size around (cx, cy). Coordinates are fractions of s, half
// the size, with y running down, so -1..1 spans the box. The cases expect an empty current path,
// and the save and restore keep their pen settings from the caller.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Rgb tint) {
    const double s = size / 2;
    // The outline grows with the icon but stays readable on small ones: size 64 gives 4, while
    // sizes below 40 stay at 2.5.
    const double lw = std::max(2.5, size / 16);
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto outlined = [&](Rgb fill) { fillOutlined(cr, fill, lw); };
    switch (icon) {
    case Icon::House:
        cairo_move_to(cr, cx - s * 0.85, cy - s * 0.05);
        cairo_line_to(cr, cx, cy - s * 0.85);
        cairo_line_to(cr, cx + s * 0.85, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.6, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.6, cy + s * 0.75);
        cairo_line_to(cr, cx - s * 0.6, cy + s * 0.75);
        cairo_line_to(cr, cx - s * 0.6, cy - s * 0.05);
        cairo_close_path(cr);
        outlined(tint);
        roundedRect(cr, cx - s * 0.2, cy + s * 0.25, s * 0.4, s * 0.5, s * 0.08);
        outlined(palette::kOrange);
        break;
    case Icon::ArrowLeft:
    case Icon::ArrowRight: {
        // Mirrors one set of points about cx, so the two arrows cannot drift apart in shape.
        const double d = icon == Icon::ArrowLeft ? -1 : 1;
        cairo_move_to(cr, cx + d * s * 0.85, cy);
        cairo_line_to(cr, cx + d * s * 0.05, cy - s * 0.75);
        cairo_line_to(cr, cx + d * s * 0.05, cy - s * 0.32);
        cairo_line_to(cr, cx - d * s * 0.8, cy - s * 0.32);
        cairo_line_to(cr, cx - d * s * 0.8, cy + s * 0.32);
        cairo_line_to(cr, cx + d * s * 0.05, cy + s * 0.32);
        cairo_line_to(cr, cx + d * s * 0.05, cy + s * 0.75);
        cairo_close_path(cr);
        outlined(tint);
        break;
    }
    case Icon::Cross:
        for (int i = 0; i < 2; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            // The bars lie at 45 and 135 degrees. Each restore undoes the rotation but keeps the
            // bar in the path, so both are painted together after the loop.
            cairo_rotate(cr, kPi / 4 + i * kPi / 2);
            roundedRect(cr, -s * 0.8, -s * 0.2, s * 1.6, s * 0.4, s * 0.18);
            cairo_restore(cr);
        }
        fillStickerOutlined(cr, tint, lw);
        break;
    case Icon::Check:
        cairo_move_to(cr, cx - s * 0.7, cy);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.5);
        cairo_line_to(cr, cx + s * 0.75, cy - s * 0.55);
        setColour(cr, palette::kInk);
        cairo_set_line_width(cr, s * 0.45 + 2 * lw);
        // An open line has no inside to fill, so the tick is stroked twice: wide in ink, then
        // narrower by 2 * lw in the tint, leaving a border of lw on either side. Replay, undo and
        // the lock's shackle are made the same way.
        cairo_stroke_preserve(cr);
        setColour(cr, tint);
        cairo_set_line_width(cr, s * 0.45);
        cairo_stroke(cr);
        break;
    case Icon::Replay:
    case Icon::Undo: {
        const bool undo = icon == Icon::Undo;
        const double r = s * 0.58;
        // Clears any current point, which the arc would otherwise join with a straight line that
        // shows up in the stroke.
        cairo_new_path(cr);
        if (undo)
            cairo_arc(cr, cx, cy, r, kPi * 1.05, kPi * 2.6);
        else
            cairo_arc(cr, cx, cy, r, -kPi * 0.35, kPi * 1.35);
        setColour(cr, palette::kInk);
        cairo_set_line_width(cr, s * 0.3 + 2 * lw);
        cairo_stroke_preserve(cr);
        setColour(cr, tint);
        cairo_set_line_width(cr, s * 0.3);
        cairo_stroke(cr);
        // Arrow head at the open end.
        const double a = undo ? kPi * 1.05 : -kPi * 0.35;
        const double hx = cx + r * std::cos(a), hy = cy + r * std::sin(a);
        // The head points away from the arc at its open end (against the arc's direction).
        const double tx = std::sin(a), ty = -std::cos(a);
        // (tx, ty) is the tangent and (-ty, tx) the radius direction at the arc's start. The tip
        // lies 0.55 s along the tangent and the base spans 0.42 s to either side of the ring,
        // wider than the band so that it reads as an arrow head.
        cairo_move_to(cr, hx + tx * s * 0.55, hy + ty * s * 0.55);
        cairo_line_to(cr, hx - ty * s * 0.42, hy + tx * s * 0.42);
        cairo_line_to(cr, hx + ty * s * 0.42, hy - tx * s * 0.42);
        cairo_close_path(cr);
        outlined(tint);
        break;
    }
    case Icon::Camera:
        roundedRect(cr, cx - s * 0.85, cy - s * 0.45, s * 1.7, s * 1.1, s * 0.2);
        outlined(tint);
        roundedRect(cr, cx - s * 0.35, cy - s * 0.7, s * 0.7, s * 0.3, s * 0.08);
        outlined(tint);
        cairo_arc(cr, cx, cy + s * 0.1, s * 0.36, 0, 2 * kPi);
        outlined(hex(0x5b6b8c));
        cairo_arc(cr, cx - s * 0.08, cy + s * 0.02, s * 0.1, 0, 2 * kPi);
        setColour(cr, palette::kWhite, 0.8);
        cairo_fill(cr);
        break;
    case Icon::Eraser:
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -kPi / 5);
        roundedRect(cr, -s * 0.85, -s * 0.35, s * 1.7, s * 0.7, s * 0.15);
        outlined(palette::kPink);
        // Covers the right-hand 0.7 of the 1.7 long pink body and shares its right edge, so it has
        // to be painted after it.
        roundedRect(cr, s * 0.15, -s * 0.35, s * 0.7, s * 0.7, s * 0.12);
        outlined(tint);
        cairo_restore(cr);
        break;
    case Icon::Bin:
        cairo_move_to(cr, cx - s * 0.6, cy - s * 0.45);
        cairo_line_to(cr, cx + s * 0.6, cy - s * 0.45);
        cairo_line_to(cr, cx + s * 0.48, cy + s * 0.8);
        cairo_line_to(cr, cx - s * 0.48, cy + s * 0.8);
        cairo_close_path(cr);
        outlined(tint);
        roundedRect(cr, cx - s * 0.75, cy - s * 0.7, s * 1.5, s * 0.25, s * 0.1);
        outlined(tint);
        setColour(cr, palette::kInk);
        cairo_set_line_width(cr, lw);
        // The ribs are 0.25 s apart at the top and 0.22 s at the bottom, so the outer two lean
        // inwards with the bin's sides. They are collected in one path and stroked once.
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, cx + i * s * 0.25, cy - s * 0.25);
            cairo_line_to(cr, cx + i * s * 0.22, cy + s * 0.6);
        }
        cairo_stroke(cr);
        break;
    case Icon::Picture:
        roundedRect(cr, cx - s * 0.85, cy - s * 0.65, s * 1.7, s * 1.3, s * 0.12);
        outlined(tint);
        cairo_move_to(cr, cx - s * 0.7, cy + s * 0.5);
        cairo_line_to(cr, cx - s * 0.25, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.1, cy + s * 0.3);
        cairo_line_to(cr, cx + s * 0.35, cy + s * 0.05);
        cairo_line_to(cr, cx + s * 0.7, cy + s * 0.5);
        cairo_close_path(cr);
        outlined(palette::kGreen);
        cairo_arc(cr, cx + s * 0.4, cy - s * 0.3, s * 0.15, 0, 2 * kPi);
        outlined(palette::kYellow);
        break;
    case Icon::Brush:
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The brush is described upright with its tip downwards; a positive angle turns clockwise
        // when y runs down, so the tip ends at the lower left. The crayon uses the same turn.
        cairo_rotate(cr, kPi / 4);
        roundedRect(cr, -s * 0.14, -s * 0.95, s * 0.28, s * 1.05, s * 0.12);
        outlined(hex(0xc98a4b));
        roundedRect(cr, -s * 0.2, s * 0.05, s * 0.4, s * 0.25, s * 0.05);
        outlined(palette::kGrey);
        cairo_move_to(cr, -s * 0.22, s * 0.3);
        cairo_curve_to(cr, -s * 0.3, s * 0.7, -s * 0.05, s * 0.9, 0, s * 0.98);
        cairo_curve_to(cr, s * 0.05, s * 0.9, s * 0.3, s * 0.7, s * 0.22, s * 0.3);
        cairo_close_path(cr);
        outlined(tint);
        cairo_restore(cr);
        break;
    case Icon::Crayon:
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, kPi / 4);
        roundedRect(cr, -s * 0.22, -s * 0.85, s * 0.44, s * 1.3, s * 0.08);
        outlined(tint);
        cairo_move_to(cr, -s * 0.22, s * 0.45);
        cairo_line_to(cr, 0, s * 0.95);
        cairo_line_to(cr, s * 0.22, s * 0.45);
        cairo_close_path(cr);
        outlined(tint);
        roundedRect(cr, -s * 0.22, -s * 0.4, s * 0.44, s * 0.5, 2);
        outlined(palette::kWhite);
        cairo_restore(cr);
        break;
    case Icon::Speaker:
    case Icon::SpeakerOff:
        cairo_move_to(cr, cx - s * 0.8, cy - s * 0.25);
        cairo_line_to(cr, cx - s * 0.4, cy - s * 0.25);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.7);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.7);
        cairo_line_to(cr, cx - s * 0.4, cy + s * 0.25);
        cairo_line_to(cr, cx - s * 0.8, cy + s * 0.25);
        cairo_close_path(cr);
        outlined(tint);
        if (icon == Icon::Speaker) {
            // Two sound waves with radii of 0.6 s and 0.9 s around the speaker's mouth. The outer
            // one reaches 0.95 s to the right of cx, still inside the icon's box.
            for (int i = 1; i <= 2; ++i) {
                cairo_new_path(cr);
                cairo_arc(cr, cx + s * 0.05, cy, s * (0.3 + 0.3 * i), -kPi / 4, kPi / 4);
                setColour(cr, palette::kInk);
                cairo_set_line_width(cr, lw * 3.2);
                cairo_stroke_preserve(cr);
                setColour(cr, tint);
                cairo_set_line_width(cr, lw * 1.4);
                cairo_stroke(cr);
            }
        } else {
            cairo_save(cr);
            // Reuses the cross icon at 0.4 of the full size, with its own outline width worked out
            // from that size. The recursion is one level deep, because the cross case does not
            // call drawIcon().
            drawIcon(cr, Icon::Cross, cx + s * 0.52, cy + s * 0.05, s * 0.8, palette::kRed);
            cairo_restore(cr);
        }
        break;
    case Icon::Note:
        ellipsePath(cr, cx - s * 0.3, cy + s * 0.5, s * 0.3, s * 0.22);
        outlined(tint);
        cairo_move_to(cr, cx - s * 0.02, cy + s * 0.5);
        cairo_line_to(cr, cx - s * 0.02, cy - s * 0.75);
        cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.55, cx + s * 0.55, cy - s * 0.45, cx + s * 0.5, cy - s * 0.1);
        setColour(cr, palette::kInk);
        cairo_set_line_width(cr, lw * 2.2);
        cairo_stroke(cr);
        break;
    case Icon::Star:
        // A five-pointed star reaches further up than down from its centre. Lowering it by 0.05 s
        // changes the reach from about 0.95 up and 0.77 down to 0.90 and 0.82, so it looks
        // centred.
        starPath(cr, cx, cy + s * 0.05, s * 0.95, s * 0.45, 5);
        outlined(tint);
        break;
    case Icon::Heart:
        heartPath(cr, cx, cy, size * 0.9);
        outlined(tint);
        break;
    case Icon::Envelope:
        roundedRect(cr, cx - s * 0.85, cy - s * 0.55, s * 1.7, s * 1.1, s * 0.12);
        outlined(tint);
        cairo_move_to(cr, cx - s * 0.8, cy - s * 0.48);
        cairo_line_to(cr, cx, cy + s * 0.1);
        cairo_line_to(cr, cx + s * 0.8, cy - s * 0.48);
        setColour(cr, palette::kInk);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        break;
    case Icon::AppGrid:
        for (int i = 0; i < 4; ++i) {
            // i % 2 picks the column and i / 2 the row, so i = 2 is the lower left tile. Tiles of
            // 0.7 s starting at -0.78 s and 0.08 s leave a gap of 0.16 s in the middle.
            const double x = cx + ((i % 2) ? s * 0.08 : -s * 0.78);
            const double y = cy + ((i / 2) ? s * 0.08 : -s * 0.78);
            static const Rgb kTiles[4] = {palette::kRed, palette::kYellow, palette::kGreen, palette::kBlue};
            roundedRect(cr, x, y, s * 0.7, s * 0.7, s * 0.18);
            outlined(icon == Icon::AppGrid ? mix(kTiles[i], tint, 0.15) : tint);
        }
        break;
    case Icon::Friends:
        for (int i = 0; i < 2; ++i) {
            // The figures stand 0.7 s apart but are 0.9 s wide at the base, so the second, painted
            // later, overlaps the first by 0.2 s and appears in front.
            const double x = cx + (i ? s * 0.35 : -s * 0.35);
            cairo_arc(cr, x, cy - s * 0.35, s * 0.28, 0, 2 * kPi);
            outlined(tint);
            cairo_move_to(cr, x - s * 0.45, cy + s * 0.7);
            cairo_curve_to(cr, x - s * 0.45, cy - s * 0.05, x + s * 0.45, cy - s * 0.05, x + s * 0.45, cy + s * 0.7);
            cairo_close_path(cr);
            outlined(tint);
        }
        break;
    case Icon::Bubble:
        ellipsePath(cr, cx, cy - s * 0.1, s * 0.85, s * 0.6);
        cairo_move_to(cr, cx - s * 0.4, cy + s * 0.35);
        cairo_line_to(cr, cx - s * 0.6, cy + s * 0.85);
        cairo_line_to(cr, cx - s * 0.05, cy + s * 0.45);
        fillStickerOutlined(cr, tint, lw);
        for (int i = -1; i <= 1; ++i) {
            cairo_arc(cr, cx + i * s * 0.35, cy - s * 0.1, s * 0.1, 0, 2 * kPi);
            setColour(cr, palette::kInk);
            cairo_fill(cr);
        }
        break;
    case Icon::Lock:
        cairo_new_path(cr);
        // The shackle's ends lie on the body's top edge, so it is drawn first and the body then
        // hides its rounded ends.
        cairo_arc(cr, cx, cy - s * 0.2, s * 0.4, kPi, 2 * kPi);
        setColour(cr, palette::kInk);
        cairo_set_line_width(cr, s * 0.22 + 2 * lw);
        cairo_stroke_preserve(cr);
        setColour(cr, palette::kGrey);
        cairo_set_line_width(cr, s * 0.22);
        cairo_stroke(cr);
        roundedRect(cr, cx - s * 0.6, cy - s * 0.2, s * 1.2, s * 0.95, s * 0.15);
        outlined(tint);
        cairo_arc(cr, cx, cy + s * 0.22, s * 0.12, 0, 2 * kPi);
        setColour(cr, palette::kInk);
        cairo_fill(cr);
        break;
    case Icon::Landscape:
        // This scene has fixed colours; tint plays no part in it.
        roundedRect(cr, cx - s * 0.85, cy - s * 0.65, s * 1.7, s * 1.3, s * 0.15);
        outlined(palette::kSky);
        cairo_move_to(cr, cx - s * 0.85, cy + s * 0.35);
        cairo_curve_to(cr, cx - s * 0.3, cy - s * 0.2, cx + s * 0.3, cy + s * 0.5, cx + s * 0.85, cy + s * 0.1);
        cairo_line_to(cr, cx + s * 0.85, cy + s * 0.65);
        cairo_line_to(cr, cx - s * 0.85, cy + s * 0.65);
        cairo_close_path(cr);
        outlined(palette::kGreen);
        cairo_arc(cr, cx + s * 0.35, cy - s * 0.28, s * 0.17, 0, 2 * kPi);
        outlined(palette::kYellow);
        break;
    case Icon::Dot:
        // The circle fills the box exactly and its outline is centred on the edge, so the dot
        // reaches lw / 2 beyond the requested size.
        cairo_arc(cr, cx, cy, s, 0, 2 * kPi);
        outlined(tint);
        break;
    }
    cairo_restore(cr);
}

// Paints a button over the whole canvas from back to front: lip, shaded face, gloss, the caller's
// content and, when pressed, a shade over everything on the face. content receives the context,
// the face's centre and its shorter side, and may be empty.
void drawButton(Canvas& canvas, Rgb colour, bool pressed, ButtonShape shape,
                const std::function<void(cairo_t*, double, double, double)>& content) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    // The line, lip and margin follow the canvas size within limits. A 110 by 88 canvas gives a
    // line of 4, a lip of 5.5 and a margin of 3, leaving a face of 104 by 76.5. The margin is half
    // the line plus one, so the outline is not cut off at the canvas edge.
    const double lw = std::clamp(std::min(w, h) / 22, 3.0, 6.0);
    const double lip = std::clamp(h / 16, 4.0, 8.0);
    const double margin = lw / 2 + 1;
    const double faceW = w - 2 * margin;
    const double faceH = h - 2 * margin - lip;
    // Pressing moves the face down by one unit less than the lip. Face, gradient, gloss and
    // content take the same shift, so they move together.
    const double shift = pressed ? lip - 1 : 0;
    auto facePath = [&](double dy) {
        const double x = margin, y = margin + dy;
        switch (shape) {
        case ButtonShape::Round:
            ellipsePath(cr, x + faceW / 2, y + faceH / 2, faceW / 2, faceH / 2);
            break;
        case ButtonShape::Pill:
            roundedRect(cr, x, y, faceW, faceH, faceH / 2);
            break;
        case ButtonShape::Rounded:
            roundedRect(cr, x, y, faceW, faceH, std::min(faceW, faceH) * 0.22);
            break;
        }
    };
    const Rgb face = pressed ? darker(colour, 0.22) : colour;
    // Lip: the button's side, seen below the face; hidden under the face when pressed.
    facePath(lip);
    fillOutlined(cr, darker(colour, 0.45), lw);
    facePath(shift);
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, margin + shift, 0, margin + shift + faceH);
    const Rgb top = lighter(face, 0.18), bottom = darker(face, 0.08);
    cairo_pattern_add_color_stop_rgb(grad, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(grad, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, grad);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(grad);
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    cairo_save(cr);
    // The stroke used up the face's path, so it is built again as a clip that keeps the gloss
    // inside the button. The surrounding save and restore remove the clip before the content is
    // drawn.
    facePath(shift);
    cairo_clip(cr);
    gloss(cr, w / 2, margin + shift + faceH * 0.22, faceW * 0.4, faceH * 0.18, pressed ? 0.25 : 0.45);
    cairo_restore(cr);
    if (content)
        content(cr, w / 2, margin + shift + faceH / 2, std::min(faceW, faceH));
    if (pressed) {
        // A pressed button is in the shade of the finger: darken the whole face, icon included.
        facePath(shift);
        setColour(cr, {0, 0, 0}, 0.14);
        cairo_fill(cr);
    }
}

void drawPanel(Canvas& canvas, Rgb fill, Rgb border, double radius, double inset) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    // The coloured border is a fourteenth of the shorter side, held between 5 and 14: a 200 by 140
    // panel gets 10.
    const double bw = std::clamp(std::min(w, h) / 14, 5.0, 14.0);
    // Soft shadow below the panel.
    roundedRect(cr, inset + 2, inset + 6, w - 2 * inset - 4, h - 2 * inset - 6, radius);
    setColour(cr, {0, 0, 0}, 0.18);
    cairo_fill(cr);
    // The panel ends 4 units above the shadow's bottom edge and is 2 wider on either side, so the
    // shadow shows below it and not beside it. The 4 wide outline reaches 2 beyond this box, so an
    // inset under 2 would cut it at the canvas edge.
    roundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset - 4, radius);
    setColour(cr, border);
    cairo_fill_preserve(cr);
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Inset by bw on every side, with the radius reduced by the same amount so that the inner
    // corners stay concentric with the outer ones and the border keeps an even width. The floor of
    // 4 keeps the inner corners rounded when the border is as wide as the radius.
    roundedRect(cr, inset + bw, inset + bw, w - 2 * inset - 2 * bw, h - 2 * inset - 2 * bw - 4,
                std::max(4.0, radius - bw));
    cairo_pattern_t* grad = cairo_pattern_create_linear(0, inset, 0, h - inset);
    const Rgb top = lighter(fill, 0.25);
    cairo_pattern_add_color_stop_rgb(grad, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(grad, 1, fill.r, fill.g, fill.b);
    cairo_set_source(cr, grad);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(grad);
    setColour(cr, darker(border, 0.3));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

} // namespace assets
