// Pictures of the six games: the colouring and sticker tools, the sticker pages, the memory
// cards, the counting board, the guess-the-number sky and the count-the-objects grid.
#include "pictures.hpp"
#include "things.hpp"

#include <array>
#include <cmath>

namespace assets {

namespace {

// Cairo takes arc angles in radians, so 2 * kPi closes a full circle, and kPi / 180 converts the
// degrees in the star table of the counting board.
constexpr double kPi = 3.14159265358979323846;
using namespace palette;

// Builds the content callback that button and drawButton take. Icon, scale and tint are captured
// by value because the callback runs after this function has returned, when references to its
// parameters would dangle. The icon takes a share of the size the button passes in: a size of 100
// at the default scale draws it at 55.
auto iconContent(Icon icon, double scale = 0.55, Rgb tint = kWhite) {
    return [icon, scale, tint](cairo_t* cr, double cx, double cy, double size) {
        drawIcon(cr, icon, cx, cy, size * scale, tint);
    };
}

// Like iconContent, but the arrow takes nearly the whole content size, 95 for a size of 100, and
// no tint is passed, so drawIcon's default colour applies.
auto arrowContent(Icon icon) {
    return [icon](cairo_t* cr, double cx, double cy, double size) { drawIcon(cr, icon, cx, cy, size * 0.95); };
}

// Cycles through ten colours. Adding 10 before the remainder keeps the index from going negative
// for n down to -9: n = 1 gives index 0 (red), n = 10 and n = 0 both give index 9, and n = 11
// starts again at red.
Rgb numeralColour(int n) {
    static const Rgb kColours[] = {kRed,  kOrange, kYellow, kGreen,        kTeal,
                                   kBlue, kPurple, kPink,   hex(0xff6f3c), hex(0x3fb6ff)};
    return kColours[(n - 1 + 10) % 10];
}

// Shared by the "%d.png" rules of three games, so a number has the same colour in all of them.
// Everything follows the canvas height, except that the outline stays at least 6 wide: a height of
// 40 would give 4 and is raised to 6, a height of 100 gives 10.
void paintNumeral(Canvas& c, int n) {
    LabelStyle s;
    s.fill = numeralColour(n);
    s.outlineWidth = std::max(6.0, c.height() * 0.1);
    s.maxWidth = c.width() - 4;
    label(c.cr(), std::to_string(n), c.width() / 2, c.height() / 2, c.height() * 0.86, s);
}

// Works from back to front: tip, body, paper band, lines on the band, shine. Heights are shares of
// the canvas, while corner radii and line widths are fixed pixels and do not grow with it.
void paintCrayon(Canvas& c, Rgb colour) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const double x0 = w * 0.18, x1 = w * 0.82;
    // The tip ends in a flat edge 10 pixels wide, not in a point.
    cairo_move_to(cr, x0, h * 0.28);
    cairo_line_to(cr, w / 2 - 5, h * 0.05);
    cairo_line_to(cr, w / 2 + 5, h * 0.05);
    cairo_line_to(cr, x1, h * 0.28);
    cairo_close_path(cr);
    fillOutlined(cr, colour, 4);
    // The body starts at 0.27 of the height, slightly above the tip's base at 0.28, so it overlaps
    // the tip and no gap shows between them.
    roundedRect(cr, x0, h * 0.27, x1 - x0, h * 0.7, 6);
    fillOutlined(cr, colour, 4);
    roundedRect(cr, x0, h * 0.42, x1 - x0, h * 0.36, 3);
    fillOutlined(cr, mix(colour, kWhite, 0.55), 3);
    // Both lines go into one path as separate move and line pairs, so the single stroke below
    // draws them together. At 0.52 and 0.68 of the height they lie inside the band, which runs
    // from 0.42 to 0.78.
    cairo_move_to(cr, x0 + 6, h * 0.52);
    cairo_line_to(cr, x1 - 6, h * 0.52);
    cairo_move_to(cr, x0 + 6, h * 0.68);
    cairo_line_to(cr, x1 - 6, h * 0.68);
    setColour(cr, darker(colour, 0.2));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    gloss(cr, w * 0.38, h * 0.6, w * 0.08, h * 0.3, 0.35);
}

// Handle, collar and bristles overlap in that order: the handle begins at 0.42 of the height under
// a collar that reaches down to 0.45, and the bristles end at 0.34, just below the collar's top at
// 0.33. Only the bristles take the given colour.
void paintBrush(Canvas& c, Rgb colour) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRect(cr, w / 2 - 11, h * 0.42, 22, h * 0.56, 10);
    fillOutlined(cr, hex(0xd59a5b), 4);
    roundedRect(cr, w / 2 - 15, h * 0.33, 30, h * 0.12, 4);
    fillOutlined(cr, kGrey, 4);
    cairo_move_to(cr, w / 2 - 16, h * 0.34);
    // The two curves mirror each other about the middle and meet in the tip at 0.03 of the height.
    // Change their offsets in pairs, or the bristles become lopsided.
    cairo_curve_to(cr, w / 2 - 26, h * 0.16, w / 2 - 4, h * 0.06, w / 2, h * 0.03);
    cairo_curve_to(cr, w / 2 + 4, h * 0.06, w / 2 + 26, h * 0.16, w / 2 + 16, h * 0.34);
    cairo_close_path(cr);
    fillOutlined(cr, colour, 4);
    gloss(cr, w / 2 - 6, h * 0.17, 5, h * 0.07, 0.4);
}

// Takes both axes from the width, so it expects a square canvas; on a taller one the sticker would
// sit in the upper part.
void paintSticker(Canvas& c, Thing thing) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    // The shadow has the disc's radius and is shifted by (3, 5), so it has to be painted before
    // the disc that covers most of it. The radius of w / 2 - 8 leaves room for the shift: the
    // shadow's lowest point is 3 pixels above the bottom of a square canvas.
    cairo_arc(cr, w / 2 + 3, w / 2 + 5, w / 2 - 8, 0, 2 * kPi);
    setColour(cr, {0, 0, 0}, 0.2);
    cairo_fill(cr);
    cairo_arc(cr, w / 2, w / 2, w / 2 - 8, 0, 2 * kPi);
    fillOutlined(cr, kWhite, 4);
    drawThing(cr, thing, w / 2, w / 2, w * 0.74);
}

// Rays and stars come first and the words last, so the text stays on top where they overlap. The
// rays reach half the width, so on a wide, low banner the canvas cuts them off above and below.
void paintBanner(Canvas& c, const std::string& words, Rgb colour) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    rays(cr, w / 2, h / 2, w / 2, 14, kYellow, 0.35);
    // Side is -1 and then 1, which puts the stars at 8% and 92% of the width and tilts them in
    // opposite directions.
    for (int side = -1; side <= 1; side += 2) {
        starPath(cr, w / 2 + side * w * 0.42, h * 0.3, 22, 9, 5, side * 15);
        fillOutlined(cr, kYellow, 4);
    }
    LabelStyle s;
    s.fill = colour;
    s.outlineWidth = 14;
    s.maxWidth = w * 0.8;
    label(cr, words, w / 2, h / 2, h * 0.55, s);
}

// The round frame is built from three stacked ellipses: shadow, border, fill. The square one is
// left entirely to drawPanel, which takes the canvas itself.
void paintFrame(Canvas& c, Rgb fill, Rgb border, bool round) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    if (round) {
        ellipsePath(cr, w / 2 + 2, h / 2 + 4, w / 2 - 6, h / 2 - 6);
        setColour(cr, {0, 0, 0}, 0.2);
        cairo_fill(cr);
        ellipsePath(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6);
        fillOutlined(cr, border, 5);
        // The fill is inset 18 pixels against the border's 6, so a ring 12 pixels wide is left
        // showing in the border colour.
        ellipsePath(cr, w / 2, h / 2, w / 2 - 18, h / 2 - 18);
        fillOutlined(cr, fill, 3);
        return;
    }
    drawPanel(c, fill, border, 24, 4);
}

void paintSea(cairo_t* cr, double w, double h) {
    paintSky(cr, w, h, hex(0x5fd0ff), hex(0x1565b8));
    // The constant seed fixes the sequence of numbers, so the bubbles do not change from run to
    // run; another seed gives another scatter.
    Scatter rng(81);
    for (int i = 0; i < 40; ++i) {
        // The stroke at the end of the loop body clears the path. Without that, cairo_arc would
        // join each bubble to the previous one with a straight line.
        cairo_arc(cr, rng.between(0, w), rng.between(0, h * 0.8), rng.between(4, 12), 0, 2 * kPi);
        setColour(cr, kWhite, 0.5);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    paintHills(cr, w, h, h * 0.88, hex(0xf2d48a), 12, 0.3);
    // The stems stand at fixed pixels, x = 80, 250 and so on up to 930, and do not spread with the
    // width. They start at the sand's base line and are painted after it, so their feet are not
    // buried.
    for (int i = 0; i < 6; ++i) {
        const double x = 80 + i * 170;
        cairo_move_to(cr, x, h * 0.88);
        cairo_curve_to(cr, x - 30, h * 0.75, x + 30, h * 0.7, x, h * 0.58);
        setColour(cr, kGreen);
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
    }
}

// The page's buttons lie over its left edge (the tool bar, up to x 150) and its top right corner (Back, from x 890
// down to y 135): the sun, the moon and the cloud keep clear of both, so no button covers a face.
void paintStickerBackground(Canvas& c, int n) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // Numbers 1 to 4 have their own scene; 5 and any other number fall to the snow scene in the
    // default branch, so an unexpected number still yields a full picture.
    switch (n) {
    case 1:
        paintSky(cr, w, h, hex(0x7cc8ff), hex(0xd8f2ff));
        drawThing(cr, Thing::Sun, 740, 125, 180);
        drawThing(cr, Thing::Cloud, 320, 140, 170);
        // Far hills first, then the nearer and lower ones over them. The different last arguments
        // shift the two outlines against each other, so their crests do not line up.
        paintHills(cr, w, h, h * 0.62, hex(0x8fdc6a), 30, 0.5);
        paintHills(cr, w, h, h * 0.8, kGreen, 20, 2.0);
        break;
    case 2:
        paintSea(cr, w, h);
        break;
    case 3:
        paintSky(cr, w, h, kNight, kNightLow);
        // The stars are given the full height, so the hill must come after them to cover those
        // that land low in the picture.
        paintStars(cr, w, h, 150, 91);
        drawThing(cr, Thing::Moon, 760, 160, 190);
        paintHills(cr, w, h, h * 0.82, hex(0x2d4a8a), 20, 1.7);
        break;
    case 4:
        paintSky(cr, w, h, hex(0x8fd8ff), hex(0xfff0c8));
        drawThing(cr, Thing::Sun, 300, 125, 170);
        // paintHills serves here as water and beach: a blue band with a small amplitude of 8, so
        // that it looks almost level, and a sand-coloured one over its lower part.
        paintHills(cr, w, h, h * 0.55, hex(0x3fa8e8), 8, 0.1);
        paintHills(cr, w, h, h * 0.72, hex(0xf6d98f), 14, 1.4);
        break;
    default:
        paintSky(cr, w, h, hex(0x9fc4f0), hex(0xe8f4ff));
        paintHills(cr, w, h, h * 0.55, hex(0xf4f8ff), 40, 0.8);
        paintHills(cr, w, h, h * 0.75, kWhite, 24, 2.2);
        {
            // The flakes spread over the whole canvas and are painted last, so they also fall in
            // front of the hills.
            Scatter rng(95);
            for (int i = 0; i < 90; ++i) {
                cairo_arc(cr, rng.between(0, w), rng.between(0, h), rng.between(2, 5), 0, 2 * kPi);
                setColour(cr, kWhite, 0.9);
                cairo_fill(cr);
            }
        }
        break;
    }
}

// Draws a strip 8 pixels wide over the full height, with slanted marks across it.
void paintTiang(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundedRect(cr, w / 2 - 4, 0, 8, h, 4);
    fillOutlined(cr, hex(0xd8b27a), 2.5);
    // The marks gather in one path that is stroked once after the loop. They start at y = 8 and
    // repeat every 16 pixels: a height of 40 gets marks at 8 and 24, because 40 itself fails the
    // test.
    for (double y = 8; y < h; y += 16) {
        cairo_move_to(cr, w / 2 - 4, y);
        cairo_line_to(cr, w / 2 + 4, y + 7);
    }
    setColour(cr, hex(0x9a7444));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

} // namespace

// Paints nothing by itself: add stores the painters in a list, and they run later with a canvas
// and the matched number. A painter may therefore use its own captured copies or statics, but no
// reference to a local of this function.
void addGamePictures(PictureRules& r) {
    // Colouring book tools.
    const std::string C = "gfx/SceneGameColoringBooks/";
    r.add(C + "Background.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 0, c.width(), c.height());
        setColour(cr, kWhite);
        cairo_fill(cr);
        // The line stands at a fixed x of 168, whatever the canvas width.
        cairo_move_to(cr, 168, 0);
        cairo_line_to(cr, 168, c.height());
        setColour(cr, hex(0xffb0c0), 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    // Both books get the same tools in the same look. Declaring folder as std::string turns the
    // list's character pointers into strings, without which the + below would not compile.
    for (const std::string folder : {"gfx/SceneGameColoringBooks/", "gfx/SceneGameStickerBooks/"}) {
        r.add(folder + "PanelButton.png", [](Canvas& c, int) { drawPanel(c, hex(0x6fa8ff), hex(0x3d6fd0), 30, 3); });
        r.button(folder + "ButtonCamera", kTeal, ButtonShape::Round, iconContent(Icon::Camera));
        r.button(folder + "ButtonDelete", kRed, ButtonShape::Round, iconContent(Icon::Bin));
        r.button(folder + "ArahKanan", kYellow, ButtonShape::Rounded, arrowContent(Icon::ArrowRight));
        r.button(folder + "ArahKiri", kYellow, ButtonShape::Rounded, arrowContent(Icon::ArrowLeft));
    }
    r.add(C + "PanelCrayon.png", [](Canvas& c, int) { drawPanel(c, hex(0xffe3a8), hex(0xe09a3e), 30, 3); });
    r.add("gfx/SceneGameStickerBooks/PanelBrush.png",
          [](Canvas& c, int) { drawPanel(c, hex(0xffe3a8), hex(0xe09a3e), 30, 3); });
    // File numbers start at 1 and crayonColour is asked from 0, so Crayon1 uses colour 0. The
    // brushes below subtract 1 as well, which keeps CrayonN and BrushN in the same colour.
    r.add(C + "Crayon%d.png", [](Canvas& c, int n) { paintCrayon(c, crayonColour(n - 1)); });
    r.add("gfx/SceneGameStickerBooks/Brush%d.png", [](Canvas& c, int n) { paintBrush(c, crayonColour(n - 1)); });
    r.button(C + "ButtonEraser", kPink, ButtonShape::Round, iconContent(Icon::Eraser, 0.6));
    // Here the number sets the dot's size, not a button state, so the pressed flag stays false.
    // The dot's scale grows by 0.1 a step: 0.22 for n = 1, 0.42 for n = 3.
    r.add(C + "Button%d.png", [](Canvas& c, int n) {
        const double scale = 0.12 + 0.1 * n;
        drawButton(c, kPurple, false, ButtonShape::Round, iconContent(Icon::Dot, scale));
    });
    r.button(C + "ButtonPilihGambar", kOrange, ButtonShape::Round, iconContent(Icon::Picture));
    r.button(C + "ButtonBrush", kBlue, ButtonShape::Round, iconContent(Icon::Brush, 0.62));
    r.button(C + "ButtonCrayon", kYellow, ButtonShape::Round, iconContent(Icon::Crayon, 0.62, kRed));
    r.add(C + "Sampah.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width();
        // Centre and both radii come from the width, so this too expects a square canvas.
        cloudPath(cr, w / 2, w / 2, w * 0.4, w * 0.38, 7);
        fillOutlined(cr, hex(0xf2f2f2), 4);
        Scatter rng(13);
        // Seven random lines, their ends within 30 pixels of the centre on either axis, form one
        // path and are stroked together as a scribble.
        for (int i = 0; i < 7; ++i) {
            cairo_move_to(cr, w / 2 + rng.between(-30, 30), w / 2 + rng.between(-30, 30));
            cairo_line_to(cr, w / 2 + rng.between(-30, 30), w / 2 + rng.between(-30, 30));
        }
        setColour(cr, kGrey);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    });
    // The number is ignored because the canvas size alone decides how big the dot is. Dividing by
    // 2.0 keeps half pixels: a canvas 5 pixels wide gets a centre and radius of 2.5.
    r.add(C + "dot%d.png", [](Canvas& c, int) {
        cairo_arc(c.cr(), c.width() / 2.0, c.height() / 2.0, c.width() / 2.0, 0, 2 * kPi);
        setColour(c.cr(), kWhite);
        cairo_fill(c.cr());
    });
    r.add("gfx/SceneGameColoringBookPilihGambar/TitleSelectImage.png",
          [](Canvas& c, int) { paintWords(c, "Pick a picture!", "", kOrange); });

    // Sticker book.
    const std::string K = "gfx/SceneGameStickerBooks/";
    r.add(K + "BG%d.png", [](Canvas& c, int n) { paintStickerBackground(c, n); });
    // Static, so the lambda below can read it without a capture after this function has returned.
    // The order is the file numbering: Sticker1 is the sun, Sticker10 the duck, so reordering the
    // list changes which picture each file gets.
    static const std::array<Thing, 10> kStickers = {Thing::Sun,     Thing::Heart,     Thing::Star,   Thing::Fish,
                                                    Thing::Cat,     Thing::Butterfly, Thing::Flower, Thing::Rocket,
                                                    Thing::Rainbow, Thing::Duck};
    // Wraps like numeralColour: 11 gives the sun again and 0 gives the duck. The 10 must match the
    // length of the array.
    r.add(K + "Sticker%d.png", [](Canvas& c, int n) { paintSticker(c, kStickers[(n - 1 + 10) % 10]); });
    r.button(K + "ButtonBG", kGreen, ButtonShape::Round, iconContent(Icon::Landscape));
    // Despite their endings, 1 and 2 are two different buttons here, a pink star and a blue brush,
    // both drawn unpressed. That is why they are added singly and not through button.
    r.add(K + "ButtonPilihan1.png", [](Canvas& c, int) {
        drawButton(c, kPink, false, ButtonShape::Round, iconContent(Icon::Star, 0.6, kYellow));
    });
    r.add(K + "ButtonPilihan2.png",
          [](Canvas& c, int) { drawButton(c, kBlue, false, ButtonShape::Round, iconContent(Icon::Brush, 0.62)); });

    // Memory cards.
    const std::string Y = "gfx/SceneGameMemory/";
    r.add(Y + "Background.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        paintSky(cr, c.width(), c.height(), hex(0x4f7fd8), hex(0x8fb8f0));
        Scatter rng(101);
        for (int i = 0; i < 40; ++i) {
            starPath(cr, rng.between(0, c.width()), rng.between(0, c.height()), rng.between(8, 16), 4, 5,
                     rng.between(0, 70));
            setColour(cr, kWhite, 0.18);
            cairo_fill(cr);
        }
    });
    // The closed and the open card pass drawPanel the same last two values, 28 and 4, so the two
    // faces keep the same outline; change them together.
    r.add(Y + "KartuTutup.png", [](Canvas& c, int) {
        drawPanel(c, kBlue, kWhite, 28, 4);
        cairo_t* cr = c.cr();
        starPath(cr, c.width() / 2, c.height() / 2 + 4, 70, 30, 5);
        fillOutlined(cr, kYellow, 6);
        for (int i = 0; i < 4; ++i) {
            // The low bit of i picks left or right and i / 2 picks top or bottom: 0 is top left, 1
            // top right, 2 bottom left, 3 bottom right. The bottom pair sits 44 pixels from its
            // edge, the top pair 38.
            starPath(cr, i % 2 ? c.width() - 38 : 38, i / 2 ? c.height() - 44 : 38, 10, 4, 5);
            setColour(cr, kWhite, 0.8);
            cairo_fill(cr);
        }
    });
    r.add(Y + "KartuBuka.png", [](Canvas& c, int) { drawPanel(c, kCream, hex(0xffc66e), 28, 4); });
    // Card numbers run through this list from 1: 1 is the sun, 16 the house, and 17 would wrap
    // round to the sun. The length 16 is repeated in the index below.
    static const std::array<Thing, 16> kMemory = {Thing::Sun,    Thing::Moon,  Thing::Star,      Thing::Rocket,
                                                  Thing::Planet, Thing::Cloud, Thing::Rainbow,   Thing::Balloon,
                                                  Thing::Fish,   Thing::Cat,   Thing::Flower,    Thing::Heart,
                                                  Thing::Apple,  Thing::Duck,  Thing::Butterfly, Thing::House};
    r.add(Y + "%d.png", [](Canvas& c, int n) {
        drawThing(c.cr(), kMemory[(n - 1 + 16) % 16], c.width() / 2, c.height() / 2, c.width() * 0.95);
    });
    // Words and colours are paired by position and share one index, so both lists need the same
    // length, and the 5 in the index must follow it. TextWin1 is a yellow "Great!", and a sixth
    // picture would repeat it.
    static const char* kWins[] = {"Great!", "Super!", "Awesome!", "Hooray!", "You did it!"};
    static const Rgb kWinColours[] = {kYellow, kOrange, kGreen, kPink, kSky};
    r.add(Y + "TextWin%d.png", [](Canvas& c, int n) {
        const int i = (n - 1 + 5) % 5;
        paintBanner(c, kWins[i], kWinColours[i]);
    });

    // Counting.
    const std::string N = "gfx/SceneGameCounting/";
    r.add(N + "Background.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        paintSky(cr, c.width(), c.height(), hex(0xbfe3ff), hex(0x8fc4f5));
        static const Rgb kFlags[] = {kRed, kYellow, kGreen, kBlue, kPurple, kOrange};
        cairo_move_to(cr, 0, 30);
        // The control points at 300 and 724 lie evenly about x = 512, so the curve is symmetrical
        // on a canvas 1024 pixels wide.
        cairo_curve_to(cr, 300, 90, 724, 90, c.width(), 30);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        for (int i = 0; i < 14; ++i) {
            const double x = 40 + i * 73.0, t = x / c.width();
            const double y = 30 + 240 * t * (1 - t) * 0.95;
            cairo_move_to(cr, x - 20, y);
            cairo_line_to(cr, x + 20, y);
            cairo_line_to(cr, x, y + 38);
            cairo_close_path(cr);
            fillOutlined(cr, kFlags[i % 6], 3);
        }
        cairo_rectangle(cr, 0, c.height() - 90, c.width(), 90);
        setColour(cr, hex(0xe0a86a));
        cairo_fill(cr);
    });
    r.add(N + "PanelBintang.png", [](Canvas& c, int) { drawPanel(c, hex(0x2f4f9f), hex(0x6f8fe0), 70, 4); });
    // Unlit stars exactly under the ten lit star items (their screen places, around (513, 678)).
    r.add(N + "BintangMati.png", [](Canvas& c, int) {
        // One row per star: x, y and a turn in degrees. The y values count upwards, and the turns
        // go from 334.5 (25.5 to the left) to 24 (to the right), so the row fans out along an
        // arch.
        static const double kStars[10][3] = {{206, 656, 334.5}, {269, 679, 345}, {336, 692, 351}, {406, 700, 354.7},
                                             {477, 704, 358},   {549, 704, 2},   {620, 700, 3.5}, {690, 693, 8},
                                             {757, 680, 12.5},  {820, 657, 24}};
        cairo_t* cr = c.cr();
        for (const auto& s : kStars) {
            // Saving and restoring around each star undoes its shift and turn; otherwise they
            // would add up from star to star.
            cairo_save(cr);
            // Moves the reference point (513, 678) to the canvas centre and flips y, since cairo
            // counts downwards. The first star, at (206, 656), lands 307 left of the centre and 22
            // below it.
            cairo_translate(cr, s[0] - 513 + c.width() / 2.0, c.height() / 2.0 - (s[1] - 678));
            cairo_rotate(cr, s[2] * kPi / 180);
            // The shift of 2 matches the one in BintangItem's picture. It comes after the
            // rotation, so it turns with the star.
            starPath(cr, 0, 2, 31, 14, 5);
            fillOutlined(cr, hex(0x8a93ad), 4);
            cairo_restore(cr);
        }
    });
    r.add(N + "BintangItem.png", [](Canvas& c, int) {
        starPath(c.cr(), c.width() / 2, c.height() / 2 + 2, c.width() * 0.47, c.width() * 0.21, 5);
        fillOutlined(c.cr(), kYellow, 4);
        gloss(c.cr(), c.width() * 0.45, c.height() * 0.38, 8, 4);
    });
    r.add(N + "Box.png", [](Canvas& c, int) { drawPanel(c, hex(0xfffaf0), kYellow, 40, 6); });
    // The letters are file names and not initials: the fish is C, and the cat has K, with no E in
    // this set.
    const std::pair<const char*, Thing> countObjects[] = {
        {"A", Thing::Apple}, {"B", Thing::Duck},      {"C", Thing::Fish}, {"D", Thing::Frog},
        {"K", Thing::Cat},   {"F", Thing::Flower},    {"G", Thing::Ball}, {"H", Thing::Butterfly},
        {"I", Thing::Star},  {"J", Thing::Strawberry}};
    for (const auto& [letter, thing] : countObjects) {
        // The loop's names refer into an array that disappears when this function returns, so the
        // painter captures its own copy of the value.
        const Thing t = thing;
        r.add(N + letter + ".png",
              [t](Canvas& c, int) { drawThing(c.cr(), t, c.width() / 2, c.height() / 2, c.width() * 0.96); });
    }
    r.add(N + "%d.png", [](Canvas& c, int n) { paintNumeral(c, n); });

    // Guess the number.
    const std::string U = "gfx/SceneGameGuessTheNumber/";
    r.add(U + "Background.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        paintSky(cr, c.width(), c.height(), hex(0x3a5fc0), hex(0xf0b4d8));
        // Passing half the height keeps the stars in the upper sky, clear of the hills that begin
        // at about 0.8 of it.
        paintStars(cr, c.width(), c.height() * 0.5, 60, 111);
        paintHills(cr, c.width(), c.height(), c.height() * 0.8, hex(0x5cb86a), 18, 0.6);
        paintHills(cr, c.width(), c.height(), c.height() * 0.9, kGreen, 12, 2.2);
    });
    r.add(U + "Tiang.png", [](Canvas& c, int) { paintTiang(c); });
    r.add(U + "Bintang.png", [](Canvas& c, int) {
        starPath(c.cr(), c.width() / 2, c.height() / 2 + 4, c.width() * 0.48, c.width() * 0.24, 5);
        fillOutlined(c.cr(), kYellow, 5);
        gloss(c.cr(), c.width() * 0.42, c.height() * 0.36, 14, 6);
    });
    r.add(U + "Awan.png", [](Canvas& c, int) {
        cloudPath(c.cr(), c.width() / 2, c.height() / 2 + 4, c.width() / 2 - 8, c.height() / 2 - 10, 8);
        fillOutlined(c.cr(), kWhite, 5);
    });
    r.add(U + "%d.png", [](Canvas& c, int n) { paintNumeral(c, n); });
    r.add(U + "Character.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        // A strip of three frames, 200 by 200 pixels each, side by side: smiling, sleepy and 4
        // pixels lower, then laughing with arms up and leaning.
        for (int frame = 0; frame < 3; ++frame) {
            cairo_save(cr);
            cairo_rectangle(cr, frame * 200, 0, 200, 200);
            // The clip stops a raised arm or a leaning body from spilling into the next frame.
            // Clips intersect, so without the restore at the end of the loop the second frame
            // would have nothing left to draw in.
            cairo_clip(cr);
            TavitPose pose;
            pose.mood = frame == 1 ? Mood::Sleepy : (frame == 2 ? Mood::Laugh : Mood::Smile);
            pose.armsUp = frame == 2;
            pose.leanDeg = frame == 2 ? 18 : 0;
            drawTavit(cr, frame * 200 + 100, frame == 1 ? 104 : 100, 184, pose);
            if (frame == 2) {
                // Three short strokes at y = 80, 104 and 128, from x = 414 to 440, which is inside
                // the third frame because that one begins at 400.
                for (int i = 0; i < 3; ++i) {
                    cairo_move_to(cr, 400 + 14, 80 + i * 24);
                    cairo_line_to(cr, 400 + 40, 80 + i * 24);
                }
                setColour(cr, kWhite, 0.9);
                cairo_set_line_width(cr, 5);
                cairo_stroke(cr);
            }
            cairo_restore(cr);
        }
    });
    // Only the picture ending in 2 is registered here, so it is drawn directly with the pressed
    // flag set instead of through button, which makes a pair.
    r.add(U + "SoundOn2.png",
          [](Canvas& c, int) { drawButton(c, kYellow, true, ButtonShape::Round, iconContent(Icon::Speaker, 0.56)); });

    // Count the objects.
    const std::string O = "gfx/SceneGameCountObject/";
    r.add(O + "Background.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        paintSky(cr, c.width(), c.height(), hex(0x101c4f), hex(0x34509e));
        paintStars(cr, c.width(), c.height(), 140, 121);
        // The planet keeps to the strip right of the answer column, where no panel or button covers it.
        drawThing(cr, Thing::Planet, 972, 410, 100);
        softGlow(cr, 80, 120, 120, hex(0xb38cff), 0.3);
    });
    r.add(O + "PanelText.png", [](Canvas& c, int) { drawPanel(c, kCream, kBlue, 30, 3); });
    r.add(O + "PanelBenda.png", [](Canvas& c, int) { paintFrame(c, hex(0xf4f8ff), hex(0x6f8fe0), false); });
    r.add(O + "PanelNomer.png", [](Canvas& c, int) { paintFrame(c, kCream, kOrange, true); });
    // The same letters stand for other things than on the counting board, where A is an apple and
    // not the moon. The folder in the pattern keeps the two sets apart.
    const std::pair<const char*, Thing> spaceObjects[] = {
        {"A", Thing::Moon},      {"B", Thing::Ufo},   {"C", Thing::Jet},    {"D", Thing::Rainbow},
        {"E", Thing::Astronaut}, {"F", Thing::Plane}, {"G", Thing::Planet}, {"H", Thing::Balloon},
        {"I", Thing::Star},      {"J", Thing::Rocket}};
    for (const auto& [letter, thing] : spaceObjects) {
        const Thing t = thing;
        r.add(O + letter + ".png",
              [t](Canvas& c, int) { drawThing(c.cr(), t, c.width() / 2, c.height() / 2, c.width() * 0.94); });
    }
    // The pattern accepts decimal numbers only, so it does not catch the letter pictures in the
    // same folder.
    r.add(O + "%d.png", [](Canvas& c, int n) { paintNumeral(c, n); });
}

} // namespace assets
