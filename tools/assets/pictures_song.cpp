// The sing-along's three sets: a night meadow (Scene 1), an evening village (Scene 2) and the sky
// among the planets (Scene 3), with Tuvi in parts, the star, the small cast and the lyric lines.
#include "pictures.hpp"
#include "things.hpp"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

// Written out here, so full circles are 2 * kPi and the petals in this file can be turned by
// fractions of it.
constexpr double kPi = 3.14159265358979323846;
using namespace palette;
// Shared by the limb calls of all three scenes, so hands drawn as separate pictures match each
// other when they are put together on screen.
const Rgb kSkin = hex(0xffd9b8);
const Rgb kDress = hex(0xff6fa8);

// A limb from (x0, y0) to (x1, y1) with a round hand or foot at the far end.
void limb(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb colour, Rgb endColour,
          double endR) {
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        setColour(cr, pass == 0 ? kInk : colour);
        cairo_set_line_width(cr, pass == 0 ? width + 8 : width);
        cairo_stroke(cr);
    }
    // The hand or foot comes last so that it covers the limb's end. The path is empty after the
    // stroke, so no stray line leads into the circle.
    cairo_arc(cr, x1, y1, endR, 0, 2 * kPi);
    fillOutlined(cr, endColour, 4);
}

// The dress is a trapezium from topHalf to bottomHalf, both measured from cx to one side. Scene 1,
// the idle figure and the separate body pictures share it, so a change here alters Tuvi everywhere
// in this file.
void dressBody(cairo_t* cr, double cx, double top, double bottom, double topHalf, double bottomHalf) {
    cairo_move_to(cr, cx - topHalf, top);
    cairo_line_to(cr, cx + topHalf, top);
    cairo_line_to(cr, cx + bottomHalf, bottom);
    // The hem sags below bottom: with both control points 6 lower, the curve's deepest point is
    // 4.5 under the corners. Callers must leave room for that and for half the outline; the body
    // pictures pass height - 10.
    cairo_curve_to(cr, cx + bottomHalf * 0.4, bottom + 6, cx - bottomHalf * 0.4, bottom + 6, cx - bottomHalf, bottom);
    cairo_close_path(cr);
    fillOutlined(cr, kDress, 5);
    // The yellow star sits 4 below the middle of the dress. For Scene 1, with top 421 and bottom
    // 544, that is y = 486.5.
    starPath(cr, cx, (top + bottom) / 2 + 4, 7, 3, 5);
    setColour(cr, kYellow);
    cairo_fill(cr);
}

// One painter serves the star picture of all three scenes, so the star looks the same in each. The
// size follows the width only, at 98 percent of it.
void paintStarPicture(Canvas& c) {
    drawThing(c.cr(), Thing::Star, c.width() / 2, c.height() / 2, c.width() * 0.98);
}

// The radius is half the width, so the glow reaches the left and right edges whatever the height
// is. A picture that isn't square needs its own scaling, as Saturnus's glow does below.
void paintGlow(Canvas& c, Rgb colour, double alpha = 0.85) {
    softGlow(c.cr(), c.width() / 2, c.height() / 2, c.width() / 2, colour, alpha);
}

// A bank of cloud: bumps along the top over a flat base that reaches the picture's bottom edge
// (the banks sit on the bottom of the screen). Opaque, so overlapping banks keep clean outlines.
void paintCloudBank(Canvas& c, Rgb colour, int bumps) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // The radii stop 6 short of the sides and 8 short of the top, which leaves room for the
    // outline around the bumps.
    cloudPath(cr, w / 2, h * 0.5, w / 2 - 6, h / 2 - 8, bumps);
    // The base joins the cloud's path before the single paint call. It starts at half height and
    // ends 4 below the picture, so the outline along its bottom edge falls outside and isn't seen.
    cairo_rectangle(cr, 14, h * 0.5, w - 28, h * 0.5 + 4);
    fillStickerOutlined(cr, colour, 2.5);
}

// A long low strip of cloud along the bottom of the screen: round bumps of a few sizes side by side along its top,
// rounded ends that come down to the bottom, a body that runs out at the bottom edge. Every bump lies whole
// inside the picture, so none is cut flat.
void paintCloudStrip(Canvas& c, Rgb colour, int bumps) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    constexpr double kMargin = 5; // room for the outline
    // Each bump gets an equal share of the width inside the margins. A picture 1310 wide with 13
    // bumps gives (1310 - 10) / 13 = 100.
    const double spacing = (w - 2 * kMargin) / bumps;
    // The radius is held down by both the spacing and the height. With spacing 100 and height 205
    // it is min(68, 64) = 64. Where the spacing decides, even two small bumps overlap, since 2 *
    // 0.86 * 0.68 is more than 1.
    const double big = std::min(spacing * 0.68, (h - kMargin) * 0.32);
    const double line = kMargin + big * 1.15; // where the bumps' centres run
    for (int i = 0; i < bumps; ++i) {
        // Alternating sizes, the ends the largest, so the strip's top is not a row of equal scallops.
        const bool end = i == 0 || i == bumps - 1;
        // With big = 64 the ends get 71.68, odd bumps 55.04 and the other bumps 64.
        const double r = end ? big * 1.12 : (i % 2 ? big * 0.86 : big);
        const double x = kMargin + spacing * (i + 0.5);
        // Ends are placed from the bottom edge, their centres 0.72 of a radius above it. Inner
        // bumps hang from the common line: smaller ones sit a little lower, and every third one
        // drops by a further 0.12 of big, so the tops vary in height.
        const double y = end ? h - r * 0.72 : line + (big * 1.15 - r) * 0.6 + (i % 3 == 1 ? big * 0.12 : 0);
        // Starts a separate shape for each circle; without it cairo would draw a line from the end
        // of the previous arc to the start of this one.
        cairo_new_sub_path(cr);
        // The clamp pushes the large end bumps inward so that they keep the side margins: in the
        // 1310 wide example the first centre moves from 55 to 76.68. The picture must be wide
        // enough for one end bump plus both margins, since std::clamp needs its lower bound not to
        // exceed its upper one.
        cairo_arc(cr, std::clamp(x, kMargin + r, w - kMargin - r), y, r, 0, 2 * kPi);
    }
    // The body joins the bumps and the rounded ends; its corners lie inside the second and the last but one bump.
    const double inset = kMargin + spacing * 1.5;
    cairo_new_sub_path(cr);
    // The extra 6 carries the bottom edge below the picture, so no outline shows along the
    // screen's bottom.
    cairo_rectangle(cr, inset, line, w - 2 * inset, h - line + 6);
    // ... and lower down, between the centres of the two rounded ends.
    const double endRadius = big * 1.12, lower = h - endRadius * 1.2;
    cairo_new_sub_path(cr);
    cairo_rectangle(cr, kMargin + endRadius, lower, w - 2 * (kMargin + endRadius), h - lower + 6);
    fillStickerOutlined(cr, colour, 2.5);
}

// A single cloud floating in the sky.
void paintCloud(Canvas& c, Rgb colour, double alpha, int bumps) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    cloudPath(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6, bumps);
    // The fill takes the caller's alpha, so the sky can show through, unlike the cloud banks.
    // cairo_fill_preserve keeps the path for the fainter outline that follows.
    setColour(cr, colour, alpha);
    cairo_fill_preserve(cr);
    setColour(cr, kInk, 0.6);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// The planet is built in layers: a flat disc, then bands, craters and shade clipped to that disc,
// then the gloss and outline with the clip lifted. The outline has to wait for cairo_restore,
// because the clip would cut off its outer half.
void paintPlanet(Canvas& c, Rgb body, Rgb band, int bands, bool craters) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // Half the smaller side, less 5, keeps the disc round in any picture and leaves space for the
    // outer 2.5 of the outline.
    const double r = std::min(w, h) / 2 - 5;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    setColour(cr, body);
    cairo_fill(cr);
    cairo_save(cr);
    // cairo_fill used up the first circle, so the same one is built again to serve as the clip.
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    cairo_clip(cr);
    for (int i = 0; i < bands; ++i) {
        // Bands are spread evenly down the disc and drawn wider than it, so the clip trims them to
        // its edge. With r = 100 and 5 bands the centres lie at -72, -32, 8, 48 and 88 from the
        // middle, each 6.4 up and down. With 0 bands the loop doesn't run, so nothing is divided
        // by zero.
        ellipsePath(cr, w / 2, h / 2 - r + (i + 0.7) * 2 * r / bands, r * 1.2, r / bands * 0.32);
        setColour(cr, band);
        cairo_fill(cr);
    }
    if (craters) {
        // The constant seed keeps the craters from being random between runs. They take the band
        // colour, so a planet with craters and no bands still uses that field.
        Scatter rng(31);
        for (int i = 0; i < 5; ++i) {
            // Centres stay within 0.6 r of the middle on each axis. Near a corner of that square a
            // large crater can cross the rim, where the clip trims it.
            cairo_arc(cr, w / 2 + rng.between(-r * 0.6, r * 0.6), h / 2 + rng.between(-r * 0.6, r * 0.6),
                      rng.between(r * 0.08, r * 0.18), 0, 2 * kPi);
            setColour(cr, band);
            cairo_fill(cr);
        }
    }
    // Shade on the lower right.
    cairo_arc(cr, w / 2 - r * 0.3, h / 2 - r * 0.3, r * 1.25, 0, 2 * kPi);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColour(cr, {0, 0, 0}, 0.18);
    cairo_fill(cr);
    // Drops the clip and also puts back the fill rule set for the shade, so neither affects the
    // gloss and outline.
    cairo_restore(cr);
    gloss(cr, w / 2 - r * 0.35, h / 2 - r * 0.5, r * 0.35, r * 0.18, 0.4);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// The plain and the highlighted line differ only in colours. Size, outline width and position must
// stay equal, or the words would jump when one picture replaces the other.
void paintLyric(Canvas& c, const std::string& words, bool highlight) {
    LabelStyle s;
    s.fill = highlight ? kYellow : kWhite;
    s.outline = highlight ? hex(0xc2410c) : kInk;
    s.outlineWidth = 7;
    s.maxWidth = c.width() - 12;
    label(c.cr(), words, c.width() / 2, c.height() / 2, 40, s);
}

// Every mood uses the same glow, cloud and face position, so pictures of equal size can be swapped
// and only the expression changes.
void paintBungklon(Canvas& c, Mood mood) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    softGlow(cr, w / 2, h / 2, w / 2, hex(0xd9c8ff), 0.5);
    cloudPath(cr, w / 2, h * 0.52, w * 0.42, h * 0.36, 9);
    fillOutlined(cr, hex(0xc9b6ff), 5);
    gloss(cr, w * 0.42, h * 0.4, w * 0.14, h * 0.06);
    drawFace(cr, w / 2, h * 0.55, 1.0, mood);
}

} // namespace

// Nothing is painted here: each add stores a name pattern and a function that paints later.
// Whatever those functions need must be captured by value or have static lifetime, because this
// function's locals are gone by then. The int argument matters only for patterns with %d.
void addSongPictures(PictureRules& r) {
    const std::string V = "gfx/Lagu2Velora/";
    r.add(V + "Scene1Background.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        paintSky(cr, w, h, kNight, kNightLow);
        // Stars go down to 0.7 of the height, although the far hills begin near 0.62. The hills
        // are painted afterwards and cover the overlap, so no bare strip is left above them. The
        // nearer hills then cover the farther ones.
        paintStars(cr, w, h * 0.7, 120, 41);
        paintHills(cr, w, h, h * 0.62, hex(0x2f6b5a), 22, 0.9);
        paintHills(cr, w, h, h * 0.74, hex(0x3f8f5f), 16, 2.6);
        // Fence post for the little bird (bird sits at 85, 382 on screen).
        roundedRect(cr, 70, 418, 30, 330, 6);
        fillOutlined(cr, kBrown, 5);
        // Tuvi's body sitting in the grass; her head and hands are separate pictures.
        for (int side = -1; side <= 1; side += 2) {
            ellipsePath(cr, 389 + side * 24, 548, 16, 10);
            fillOutlined(cr, kRed, 4);
        }
        dressBody(cr, 389, 421, 544, 16, 50);
    });
    // The arm starts at the lower right corner and the hand ends at (14, 14), which leaves 4
    // beyond its radius of 10 for the outline. The other arm mirrors this in x.
    r.add(V + "Scene1TuviTanganKanan.png",
          [](Canvas& c, int) { limb(c.cr(), c.width() - 4, c.height() - 4, 14, 14, 9, kSkin, kSkin, 10); });
    r.add(V + "Scene1TuviTanganKiri.png",
          [](Canvas& c, int) { limb(c.cr(), 4, c.height() - 4, c.width() - 14, 14, 9, kSkin, kSkin, 10); });
    r.add(V + "Scene1TuviKepala.png",
          [](Canvas& c, int) { drawTuviHead(c.cr(), c.width() / 2, c.height() * 0.58, c.width() * 0.95); });
    // V is a std::string, so adding the plain C strings to it builds a new name on each turn. The
    // painters don't depend on the set and capture nothing.
    for (const char* set : {"Scene1", "Scene2", "Scene3"}) {
        r.add(V + set + "Bintang.png", [](Canvas& c, int) { paintStarPicture(c); });
        r.add(V + set + "BintangGlow.png", [](Canvas& c, int) { paintGlow(c, hex(0xfff1a8)); });
    }
    r.add(V + "Scene1Bunga.png",
          [](Canvas& c, int) { drawThing(c.cr(), Thing::Flower, c.width() / 2, c.height() / 2, c.height() * 0.86); });
    r.add(V + "Scene1Bunga2.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width();
        // Eight petals at 45 degrees each. Save and restore keep the rotations from adding up, and
        // because eight is even, the two colours alternate all the way round.
        for (int i = 0; i < 8; ++i) {
            cairo_save(cr);
            cairo_translate(cr, w / 2, w / 2);
            cairo_rotate(cr, i * kPi / 4);
            // After the move to the centre, a petal reaches from 0.07 w to 0.47 w outward. The
            // yellow disc of 0.16 w, drawn later, hides the inner ends. Only the width is used, so
            // the picture is expected to be square.
            ellipsePath(cr, 0, -w * 0.27, w * 0.12, w * 0.2);
            fillOutlined(cr, i % 2 ? hex(0x7fb2ff) : hex(0xa98bff), 4);
            cairo_restore(cr);
        }
        cairo_arc(cr, w / 2, w / 2, w * 0.16, 0, 2 * kPi);
        fillOutlined(cr, kYellow, 4);
        drawFace(cr, w / 2, w / 2 + 2, 0.45);
    });
    r.add(V + "Scene1Bungklon.png", [](Canvas& c, int) { paintBungklon(c, Mood::Sleepy); });
    // Number 2 laughs, 3 is surprised and any other number winks. The name without a number is a
    // separate rule, the sleepy one.
    r.add(V + "Scene1Bungklon%d.png",
          [](Canvas& c, int n) { paintBungklon(c, n == 2 ? Mood::Laugh : (n == 3 ? Mood::Surprised : Mood::Wink)); });
    r.add(V + "Scene1BurungEkor.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        for (int i = 0; i < 3; ++i) {
            cairo_save(cr);
            cairo_translate(cr, c.width() - 6, 6);
            cairo_rotate(cr, 0.25 + i * 0.3);
            ellipsePath(cr, -22, 0, 22, 7);
            fillOutlined(cr, i == 1 ? kOrange : kRed, 3);
            cairo_restore(cr);
        }
    });
    r.add(V + "Scene1BurungBadan.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        // Coordinates from here are fixed pixels, so the drawing doesn't grow with its picture.
        // The head comes after the body and covers their join; the eye and the pale belly go on
        // last.
        ellipsePath(cr, 36, 36, 30, 20);
        fillOutlined(cr, kRed, 4);
        cairo_arc(cr, 58, 22, 15, 0, 2 * kPi);
        fillOutlined(cr, kRed, 4);
        cairo_move_to(cr, 70, 20);
        cairo_line_to(cr, 79, 25);
        cairo_line_to(cr, 70, 29);
        cairo_close_path(cr);
        fillOutlined(cr, kYellow, 2.5);
        cairo_arc(cr, 61, 19, 3, 0, 2 * kPi);
        setColour(cr, kInk);
        cairo_fill(cr);
        ellipsePath(cr, 40, 42, 14, 8);
        setColour(cr, kCream);
        cairo_fill(cr);
    });
    r.add(V + "Scene1BurungSayap.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        // Two curves run from the upper right tip out to (6, 34) and back, so the wing narrows to
        // a point at both ends.
        cairo_move_to(cr, c.width() - 5, 5);
        cairo_curve_to(cr, 20, 0, 0, 20, 6, 34);
        cairo_curve_to(cr, 20, 30, 40, 22, c.width() - 5, 5);
        cairo_close_path(cr);
        fillOutlined(cr, darker(kRed, 0.2), 3.5);
    });
    r.add(V + "Scene1KunangKunang.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        // The glow shares its centre (12, 26) with the tail light drawn further down. It is
        // painted first, and the wing next, so the body lies over both.
        softGlow(cr, 12, 26, 14, hex(0xe8ff7a), 0.9);
        ellipsePath(cr, 28, 14, 10, 7);
        setColour(cr, kWhite, 0.7);
        cairo_fill(cr);
        ellipsePath(cr, 26, 24, 15, 9);
        fillOutlined(cr, hex(0x5a4a8f), 3);
        cairo_arc(cr, 12, 26, 7, 0, 2 * kPi);
        fillOutlined(cr, hex(0xf4ff7a), 2.5);
        cairo_arc(cr, 40, 21, 7, 0, 2 * kPi);
        fillOutlined(cr, hex(0x5a4a8f), 3);
        cairo_arc(cr, 42, 19, 2, 0, 2 * kPi);
        setColour(cr, kWhite);
        cairo_fill(cr);
    });
    r.add(V + "Scene1KunangKunangGlow.png", [](Canvas& c, int) { paintGlow(c, hex(0xe8ff7a)); });
    // Number 2 is pink, 3 repeats the yellow-green of the unnumbered glow, and any other number is
    // blue.
    r.add(V + "Scene1KunangKunangGlow%d.png",
          [](Canvas& c, int n) { paintGlow(c, n == 2 ? hex(0xffa8d8) : (n == 3 ? hex(0xe8ff7a) : hex(0x9ee2ff))); });
    r.add(V + "Scene1BintangPartikel.png", [](Canvas& c, int) {
        softGlow(c.cr(), 16, 16, 16, kWhite, 0.7);
        starPath(c.cr(), 16, 16, 14, 4, 4);
        setColour(c.cr(), kWhite);
        cairo_fill(c.cr());
    });
    // base is the file name without its number and ending; words is the text painted into both
    // versions of that line.
    struct Lyric {
        const char* base;
        const char* words;
    };
    static const Lyric kLyrics[] = {
        {"Scene1LirikA", "Little star up in the night,"},   {"Scene1LirikB", "shining on us, warm and bright."},
        {"Scene2LirikA", "Over houses, over trees,"},       {"Scene2LirikB", "dancing on the evening breeze."},
        {"Scene3LirikA", "Past the planets, way up high,"}, {"Scene3LirikB", "Tuvi waves to you: goodbye!"},
    };
    for (const auto& lyric : kLyrics) {
        const std::string words = lyric.words;
        // The text is captured as a std::string, so the rule owns its copy. Scene1LirikA2.png
        // gives the highlighted line, and any other number the plain one.
        r.add(V + lyric.base + "%d.png", [words](Canvas& c, int n) { paintLyric(c, words, n == 2); });
    }

    r.add(V + "Scene2Background.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        paintSky(cr, w, h, hex(0x2a3f8f), hex(0xb48ad8));
        paintHills(cr, w, h, h * 0.66, hex(0x4c9a5e), 20, 1.3);
        paintHills(cr, w, h, h * 0.82, hex(0x5cb86a), 14, 3.1);
    });
    r.add(V + "Scene2Langit1.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        paintStars(cr, c.width(), c.height(), 60, 51, 2.2);
        cairo_move_to(cr, 0, c.height() * 0.6);
        // The streak's ends follow the picture's size, but its bend is set in fixed pixels, so a
        // much narrower picture would change its shape. Drawn 40 wide at a quarter alpha, it tints
        // the stars beneath it.
        cairo_curve_to(cr, 300, 40, 700, 260, c.width(), c.height() * 0.3);
        setColour(cr, hex(0x9ee2ff), 0.25);
        cairo_set_line_width(cr, 40);
        cairo_stroke(cr);
    });
    r.add(V + "Scene2Langit2.png", [](Canvas& c, int) {
        // The pink rises from clear at the top to 0.35 alpha at 60 percent of the height and fades
        // to clear again at the bottom, so the layer has no visible upper or lower edge.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, c.height());
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.7, 0.85, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.7, 0.85, 0.35);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.7, 0.85, 0);
        cairo_set_source(c.cr(), p);
        cairo_paint(c.cr());
        // cairo_set_source holds its own reference, so this gives back only the one from creation;
        // without it the pattern would leak.
        cairo_pattern_destroy(p);
    });
    r.add(V + "Scene2Awan.png", [](Canvas& c, int) { paintCloud(c, kWhite, 0.92, 8); });
    r.add(V + "Scene2Kelip.png", [](Canvas& c, int) {
        softGlow(c.cr(), 20, 20, 20, hex(0xfff1a8), 0.6);
        starPath(c.cr(), 20, 20, 18, 4.5, 4);
        setColour(c.cr(), hex(0xfffbe0));
        cairo_fill(c.cr());
    });
    // Flying Tuvi: each part drawn so that the anchor used by the choreography sits at the joint.
    r.add(V + "Scene2TuviKakiKanan.png",
          [](Canvas& c, int) { limb(c.cr(), c.width() - 6, 6, 10, c.height() - 10, 9, kSkin, kRed, 8); });
    r.add(V + "Scene2TuviKakiKiri.png",
          [](Canvas& c, int) { limb(c.cr(), c.width() - 6, 6, 10, c.height() - 10, 9, kSkin, kRed, 8); });
    r.add(V + "Scene2TuviTanganKanan.png",
          [](Canvas& c, int) { limb(c.cr(), c.width() - 6, 6, 10, c.height() - 10, 8, kSkin, kSkin, 8); });
    // This arm runs the other way, from the shoulder at the lower left up to a hand at the upper
    // right, so it is raised while the other hangs down.
    r.add(V + "Scene2TuviTanganKiri.png",
          [](Canvas& c, int) { limb(c.cr(), 6, c.height() - 6, c.width() - 10, 10, 8, kSkin, kSkin, 8); });
    // The hem stops 5 short of each side. At the bottom, 10 pixels hold its sag of 4.5 and half of
    // the 5 wide outline.
    r.add(V + "Scene2TuviBadan.png",
          [](Canvas& c, int) { dressBody(c.cr(), c.width() / 2, 6, c.height() - 10, 14, c.width() / 2 - 5); });
    r.add(V + "Scene2TuviKepala.png",
          [](Canvas& c, int) { drawTuviHead(c.cr(), c.width() / 2, c.height() * 0.56, c.width() * 0.9); });
    r.add(V + "Scene2TuviIdle.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width();
        // Legs, arms, dress, head: each later part hides the joints of the earlier ones. The legs
        // start at y = 140 and the arms at 90, both inside the dress that spans 84 to 150.
        for (int side = -1; side <= 1; side += 2)
            limb(cr, w / 2 + side * 14, 140, w / 2 + side * 16, 178, 9, kSkin, kRed, 9);
        for (int side = -1; side <= 1; side += 2)
            limb(cr, w / 2 + side * 14, 90, w / 2 + side * 42, 128, 8, kSkin, kSkin, 8);
        dressBody(cr, w / 2, 84, 150, 16, 40);
        drawTuviHead(cr, w / 2, 50, 88);
    });
    // Tuvi stands just right of the house's place and is drawn below it: the house keeps to the
    // left part of its picture so that she is never hidden behind it.
    r.add(V + "Scene2Rumah.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        // The chimney is painted before the house, so the house covers its foot.
        roundedRect(cr, 86, 80, 18, 36, 3);
        fillOutlined(cr, hex(0xb05a3c), 4);
        drawThing(cr, Thing::House, 66, c.height() / 2 + 22, 128);
        // The two lights lie 29 to either side of the house's centre at 66 and go on after it, so
        // they brighten its front.
        softGlow(cr, 37, 134, 18, kYellow, 0.35);
        softGlow(cr, 95, 134, 18, kYellow, 0.35);
    });
    r.add(V + "Scene2LabaLaba.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        cairo_move_to(cr, w / 2, 0);
        // The thread ends 2 below the top of the body, which is a circle of radius 16 around h -
        // 26. The body is drawn last and hides the thread's end.
        cairo_line_to(cr, w / 2, h - 40);
        setColour(cr, kWhite, 0.85);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (int side = -1; side <= 1; side += 2)
            for (int k = 0; k < 4; ++k) {
                // All eight legs start at the body's centre, where the circle will cover them.
                // From k = 0 to 3 their tips go down from h - 18 to h - 3, which fans them out.
                cairo_move_to(cr, w / 2, h - 26);
                cairo_curve_to(cr, w / 2 + side * 18, h - 44 + k * 10, w / 2 + side * 24, h - 30 + k * 9,
                               w / 2 + side * 27, h - 18 + k * 5);
                setColour(cr, kInk);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
        cairo_arc(cr, w / 2, h - 26, 16, 0, 2 * kPi);
        fillOutlined(cr, hex(0x6b4fb0), 4);
        drawFace(cr, w / 2, h - 26, 0.38);
    });
    r.add(V + "Scene2Tupai.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        // The tail's three curves close on (50, 80). It comes first so that the body overlaps its
        // root.
        cairo_move_to(cr, 50, 80);
        cairo_curve_to(cr, 95, 80, 95, 10, 62, 8);
        cairo_curve_to(cr, 50, 8, 45, 30, 60, 40);
        cairo_curve_to(cr, 70, 60, 55, 70, 50, 80);
        fillOutlined(cr, hex(0xc07a3f), 4);
        ellipsePath(cr, 36, 62, 20, 22);
        fillOutlined(cr, kBrown, 4);
        cairo_arc(cr, 30, 36, 16, 0, 2 * kPi);
        fillOutlined(cr, kBrown, 4);
        // The ear isn't closed: a fill joins the ends by itself, while a stroke leaves the side
        // from (30, 22) to (20, 26) open, where the ear meets the head.
        cairo_move_to(cr, 20, 26);
        cairo_line_to(cr, 22, 12);
        cairo_line_to(cr, 30, 22);
        fillOutlined(cr, kBrown, 3);
        drawFace(cr, 28, 38, 0.32);
    });
    // Number 1 is a tree with 8 bumps and five large pale dots; any other number gives 10 bumps
    // and nine smaller red ones. The number is also part of the seed, so each tree has its own
    // scatter.
    r.add(V + "Scene2Pohon%d.png", [](Canvas& c, int n) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        cloudPath(cr, w / 2, h * 0.6, w / 2 - 8, h * 0.38, n == 1 ? 8 : 10);
        fillOutlined(cr, n == 1 ? hex(0x3f9a4f) : hex(0x2f8a5a), 5);
        Scatter rng(60 + n);
        for (int i = 0; i < (n == 1 ? 5 : 9); ++i) {
            cairo_arc(cr, rng.between(w * 0.2, w * 0.8), rng.between(h * 0.4, h * 0.8), n == 1 ? 9 : 7, 0, 2 * kPi);
            fillOutlined(cr, n == 1 ? hex(0x7fd37a) : kRed, 3);
        }
    });

    r.add(V + "Scene3Background.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        paintSky(cr, c.width(), c.height(), hex(0x0f1a4a), hex(0x5b3f9e));
        softGlow(cr, 300, 300, 380, hex(0xb38cff), 0.25);
        paintStars(cr, c.width(), c.height(), 220, 71, 2.0);
    });
    r.add(V + "Scene3AwanBelakang1.png", [](Canvas& c, int) { paintCloudBank(c, hex(0xd8c8ff), 9); });
    r.add(V + "Scene3AwanBelakang2.png", [](Canvas& c, int) { paintCloudBank(c, hex(0xc8dcff), 10); });
    r.add(V + "Scene3AwanTengah.png", [](Canvas& c, int) { paintCloudBank(c, hex(0xe8e0ff), 9); });
    r.add(V + "Scene3AwanPojokKanan.png", [](Canvas& c, int) { paintCloudBank(c, hex(0xf0ecff), 9); });
    r.add(V + "Scene3AwanPojokKiri.png", [](Canvas& c, int) { paintCloudBank(c, hex(0xf0ecff), 8); });
    r.add(V + "AwanDepan.png", [](Canvas& c, int) { paintCloudStrip(c, kWhite, 13); });
    r.add(V + "Scene3TuviTanganKiri.png",
          [](Canvas& c, int) { limb(c.cr(), 6, c.height() - 6, c.width() - 10, 10, 8, kSkin, kSkin, 8); });
    r.add(V + "Scene3TuviTanganKanan.png",
          [](Canvas& c, int) { limb(c.cr(), c.width() - 6, 6, 10, c.height() - 10, 8, kSkin, kSkin, 8); });
    r.add(V + "Scene3TuviKakiKanan.png",
          [](Canvas& c, int) { limb(c.cr(), c.width() - 6, 6, 10, c.height() - 10, 9, kSkin, kRed, 8); });
    r.add(V + "Scene3TuviKakiKiri.png",
          [](Canvas& c, int) { limb(c.cr(), c.width() - 6, 6, 10, c.height() - 10, 9, kSkin, kRed, 8); });
    r.add(V + "Scene3TuviBadan.png",
          [](Canvas& c, int) { dressBody(c.cr(), c.width() / 2, 6, c.height() - 10, 14, c.width() / 2 - 5); });
    r.add(V + "Scene3TuviKepala.png",
          [](Canvas& c, int) { drawTuviHead(c.cr(), c.width() / 2, c.height() * 0.56, c.width() * 0.9, Mood::Laugh); });
    struct Planet {
        const char* name;
        Rgb body, band, glow;
        // Mars has 0 bands and craters instead; its band colour is then used for the craters only.
        int bands;
        bool craters;
    };
    static const Planet kPlanets[] = {
        {"Jupiter", hex(0xf0a35e), hex(0xd9773f), hex(0xffc48a), 5, false},
        {"Mars", hex(0xe8553f), hex(0xb8392c), hex(0xff8a7a), 0, true},
        {"Uranus", hex(0x9fe8f0), hex(0x7fd0dc), hex(0xb8f4ff), 3, false},
    };
    for (const auto& p : kPlanets) {
        // The painters capture this copy, so they hold their own colours and counts rather than a
        // reference to the loop variable.
        const Planet planet = p;
        r.add(V + "Scene3Planet" + planet.name + ".png",
              [planet](Canvas& c, int) { paintPlanet(c, planet.body, planet.band, planet.bands, planet.craters); });
        r.add(V + "Scene3Planet" + planet.name + "Glow.png",
              [planet](Canvas& c, int) { paintGlow(c, planet.glow, 0.7); });
    }
    r.add(V + "Scene3PlanetSaturnus.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        // Draws one half of the ring by clipping to the upper or lower half of the picture.
        // Calling it before and after the ball puts the back half behind the planet and the front
        // half across it.
        auto ring = [&](bool front) {
            cairo_save(cr);
            cairo_rectangle(cr, 0, front ? h / 2 : 0, w, h / 2);
            cairo_clip(cr);
            // Two ellipses in one path with the even-odd rule leave the middle open. The path is
            // kept after the fill, so one stroke outlines both the outer and the inner edge.
            ellipsePath(cr, w / 2, h / 2, w / 2 - 6, h * 0.17);
            ellipsePath(cr, w / 2, h / 2, w * 0.34, h * 0.09);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            setColour(cr, hex(0xf7d88a));
            cairo_fill_preserve(cr);
            setColour(cr, kInk);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            cairo_restore(cr);
        };
        ring(false);
        cairo_arc(cr, w / 2, h / 2, h * 0.36, 0, 2 * kPi);
        fillOutlined(cr, hex(0xffd36b), 5);
        gloss(cr, w / 2 - 14, h / 2 - 26, 22, 10);
        ring(true);
    });
    r.add(V + "Scene3PlanetSaturnusGlow.png", [](Canvas& c, int) {
        cairo_save(c.cr());
        cairo_translate(c.cr(), c.width() / 2, c.height() / 2);
        // Squeezes the circular glow into an ellipse that reaches all four edges: at 300 by 150,
        // the radius of 150 is halved vertically to 75. The cast keeps the ratio from being cut to
        // a whole number.
        cairo_scale(c.cr(), 1, c.height() / static_cast<double>(c.width()));
        softGlow(c.cr(), 0, 0, c.width() / 2, hex(0xfff0a8), 0.7);
        cairo_restore(c.cr());
    });
    r.add(V + "Scene3PlanetUranusCincin.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        // Back half faint, front half bold, so the planet seems to sit inside the ring.
        ellipsePath(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 8);
        setColour(cr, hex(0xe0fbff), 0.35);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_rectangle(cr, 0, h / 2, w, h / 2);
        cairo_clip(cr);
        ellipsePath(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 8);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 11);
        // Ink 11 wide under a colour 5 wide leaves 3 of ink on each side. The clip limits this to
        // the lower half, so the upper half keeps only the faint stroke.
        cairo_stroke_preserve(cr);
        setColour(cr, hex(0xe0fbff));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_restore(cr);
    });
}

} // namespace assets
