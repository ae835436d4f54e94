// Drawing kit shared by every painter: a cairo canvas of one picture, the house palette and the
// shapes, outlines, labels and buttons that give the pack one style (rounded shapes, thick dark
// outlines, bright faces, glossy buttons that sink when pressed).
//
// Coordinates are pixels of the picture, origin top left, y down (cairo's own), unless a painter
// sets another transform itself.
#pragma once

#include "png_io.hpp"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

namespace assets {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

[[nodiscard]] constexpr Rgb hex(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}
[[nodiscard]] Rgb mix(Rgb a, Rgb b, double t);
[[nodiscard]] inline Rgb darker(Rgb c, double amount = 0.25) {
    return mix(c, {0, 0, 0}, amount);
}
[[nodiscard]] inline Rgb lighter(Rgb c, double amount = 0.35) {
    return mix(c, {1, 1, 1}, amount);
}

namespace palette {
inline constexpr Rgb kInk = hex(0x1f2347); // every outline
inline constexpr Rgb kWhite = hex(0xffffff);
inline constexpr Rgb kCream = hex(0xfff6e0);
inline constexpr Rgb kNight = hex(0x1c2f6b); // song and menu skies
inline constexpr Rgb kNightLow = hex(0x3f63b8);
inline constexpr Rgb kSky = hex(0x8fc9ff);
inline constexpr Rgb kRed = hex(0xf0443a);
inline constexpr Rgb kOrange = hex(0xff9a2e);
inline constexpr Rgb kYellow = hex(0xffd23f);
inline constexpr Rgb kGreen = hex(0x4cc35a);
inline constexpr Rgb kBlue = hex(0x3d8bfd);
inline constexpr Rgb kPurple = hex(0x9b5de5);
inline constexpr Rgb kPink = hex(0xff7eb6);
inline constexpr Rgb kTeal = hex(0x20b8b0);
inline constexpr Rgb kBrown = hex(0x9a6237);
inline constexpr Rgb kGrey = hex(0x9aa3b5);
} // namespace palette

// The 36 colours of the crayons and brushes, index 0..35.
[[nodiscard]] Rgb crayonColour(int index);

// One picture being drawn: an ARGB32 surface cleared to transparent and its context.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    [[nodiscard]] cairo_t* cr() const { return m_cr; }
    [[nodiscard]] cairo_surface_t* surface() const { return m_surface; }
    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    // Straight-alpha copy of the pixels; fully transparent pixels come out as four zero bytes.
    [[nodiscard]] RgbaImage toImage() const;

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

// A new cairo surface holding the image (caller destroys it).
[[nodiscard]] cairo_surface_t* surfaceFromImage(const RgbaImage& image);

// Label font: set once before drawing (a TTF file); each thread opens its own face of it.
void setLabelFontFile(const std::string& file);
// Selects the label font at `size` pixels on cr; false (and cairo's toy font) if the file is unusable.
bool useLabelFont(cairo_t* cr, double size);

// Paths (only build the path; the caller fills or strokes it).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotationDeg = 0);
void cloudPath(cairo_t* cr, double cx, double cy, double rx, double ry, int bumps);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
// Fills the current path with `fill`, then strokes it with the ink outline (path consumed).
void fillOutlined(cairo_t* cr, Rgb fill, double lineWidth);
// Sticker outline: strokes the path twice as wide in ink, then fills it, so only the outer edge of a
// shape made of overlapping parts shows an outline (path consumed).
void fillStickerOutlined(cairo_t* cr, Rgb fill, double lineWidth);
// A soft round glow: colour at the centre fading to transparent at `radius`.
void softGlow(cairo_t* cr, double cx, double cy, double radius, Rgb colour, double alpha = 1.0);
// Rays fanning out from a centre, fading outwards.
void rays(cairo_t* cr, double cx, double cy, double radius, int count, Rgb colour, double alpha);
// A white highlight ellipse on the upper part of a face, for the glossy look.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.45);

struct LabelStyle {
    Rgb fill = palette::kWhite;
    Rgb outline = palette::kInk;
    double outlineWidth = 6; // 0 for no outline
    double maxWidth = 0;     // 0 = no limit; otherwise the font shrinks to fit
};
// Draws text centred on (cx, cy) at `size` px, outlined; returns the width drawn.
double label(cairo_t* cr, const std::string& text, double cx, double cy, double size, const LabelStyle& style = {});

// Icons, white with an ink outline, centred on (cx, cy) within a square of `size`.
enum class Icon {
    House,
    ArrowLeft,
    ArrowRight,
    Cross,
    Replay,
    Camera,
    Eraser,
    Bin,
    Picture,
    Brush,
    Crayon,
    Speaker,
    SpeakerOff,
    Note,
    Star,
    Heart,
    Envelope,
    AppGrid,
    Friends,
    Bubble,
    Lock,
    Landscape,
    Dot,
    Undo,
    Check
};
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Rgb tint = palette::kWhite);

enum class ButtonShape { Round, Pill, Rounded };
// A two-image button picture filling the canvas: a glossy face of `colour` over a darker lip.
// Pressed: the face sits down on the lip, shifted by 5 px, and is darker. `content` draws the icon
// or label centred on the face (it receives the face centre and the face's smaller side).
void drawButton(Canvas& canvas, Rgb colour, bool pressed, ButtonShape shape,
                const std::function<void(cairo_t*, double cx, double cy, double size)>& content);

// A rounded panel filling the canvas (inset by `inset`), with border and soft inner highlight.
void drawPanel(Canvas& canvas, Rgb fill, Rgb border, double radius, double inset = 6);

} // namespace assets
