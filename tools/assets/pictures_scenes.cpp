// Scene pictures of the framing screens: the splash with its mascot, singer and clouds, the
// loading screen, the main menu's sky and props, and the results screens.
#include "pictures.hpp"
#include "things.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
using namespace palette;

// Paints from back to front: legs, upper arms, dress, sleeves, microphone, head. The singing flag
// changes only the face and adds the notes, so the body stays in place when one picture replaces
// the other.
void paintSinger(Canvas& c, bool singing) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const Rgb dress = kPink;
    // Legs and shoes
    for (int side = -1; side <= 1; side += 2) {
        // The leg is 18 wide, so subtracting 9 centres it 22 pixels from the middle. The shoe sits
        // 4 pixels further out and is painted later, covering the leg's lower end.
        roundedRect(cr, w / 2 + side * 22 - 9, h * 0.74, 18, h * 0.18, 8);
        fillOutlined(cr, hex(0xffd9b8), 5);
        ellipsePath(cr, w / 2 + side * 26, h * 0.93, 18, 10);
        fillOutlined(cr, kRed, 5);
    }
    // Upper arms, from the shoulders to the elbows where the separate waving forearms (drawn behind the body)
    // begin: (22, 172) and (165, 155) in this 200 x 280 picture, the forearm pictures' inner ends as the stage
    // places them. Round ends cover the joins.
    const double elbows[2][2] = {{22, 172}, {165, 155}};
    for (int side = 0; side < 2; ++side) {
        const double shoulderX = w / 2 + (side == 0 ? -26 : 26), shoulderY = h * 0.46;
        // Two passes along the same line: ink 18 wide, then skin 10 wide on top, which leaves an
        // outline of 4 pixels on either side.
        for (const auto& [width, colour] : {std::pair{18.0, kInk}, std::pair{10.0, hex(0xffd9b8)}}) {
            cairo_move_to(cr, shoulderX, shoulderY);
            cairo_line_to(cr, elbows[side][0], elbows[side][1]);
            setColour(cr, colour);
            cairo_set_line_width(cr, width);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
    // The line cap stays in the cairo context until it is changed, so it goes back to cairo's
    // default here; later strokes would otherwise get round ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Dress
    cairo_move_to(cr, w / 2 - 30, h * 0.42);
    cairo_line_to(cr, w / 2 + 30, h * 0.42);
    cairo_line_to(cr, w / 2 + 62, h * 0.78);
    // The hem runs back from right to left, with control points lower than its ends, so it bulges
    // downwards.
    cairo_curve_to(cr, w / 2 + 20, h * 0.82, w / 2 - 20, h * 0.82, w / 2 - 62, h * 0.78);
    cairo_close_path(cr);
    fillOutlined(cr, dress, 5);
    // Puffed sleeves over the tops of the arms.
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, w / 2 + side * 34, h * 0.46, 15, 12);
        fillOutlined(cr, dress, 4);
    }
    for (int i = 0; i < 3; ++i) {
        starPath(cr, w / 2 - 25 + i * 25, h * 0.66, 8, 3.5, 5);
        setColour(cr, kYellow);
        cairo_fill(cr);
    }
    // Microphone held in front
    roundedRect(cr, w / 2 + 8, h * 0.44, 10, 40, 4);
    fillOutlined(cr, kGrey, 3);
    // The handle spans 8 to 18 pixels right of the middle, so the ball at 13 is centred on it.
    cairo_arc(cr, w / 2 + 13, h * 0.43, 12, 0, 2 * kPi);
    fillOutlined(cr, hex(0x5b6b8c), 3);
    // The head follows the dress and the microphone so that it lies over them where they meet.
    drawTuviHead(cr, w / 2, h * 0.26, 130, singing ? Mood::Surprised : Mood::Smile);
    if (singing) {
        drawIcon(cr, Icon::Note, w * 0.85, h * 0.12, 34, kYellow);
        drawIcon(cr, Icon::Note, w * 0.14, h * 0.2, 26, kSky);
    }
}

// The flag picks the end of the picture that holds the hand: x = 18 when it points left, w - 18
// when it points right. The arm's other end is 6 pixels from the opposite edge, where it meets the
// singer's elbow. Line widths and skin colour repeat those of the upper arms in paintSinger, so
// change them together.
void paintHand(Canvas& c, bool towardsLeft) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const double handX = towardsLeft ? 18 : w - 18;
    cairo_move_to(cr, towardsLeft ? w - 6 : 6, h * 0.7);
    cairo_line_to(cr, handX, h * 0.4);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 18);
    cairo_stroke(cr);
    // Stroking the ink consumed the path, so the same line is laid down again for the skin.
    cairo_move_to(cr, towardsLeft ? w - 6 : 6, h * 0.7);
    cairo_line_to(cr, handX, h * 0.4);
    setColour(cr, hex(0xffd9b8));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    cairo_arc(cr, handX, h * 0.38, 13, 0, 2 * kPi);
    fillOutlined(cr, hex(0xffd9b8), 4);
}

// Serves both feet, as the shape is symmetrical. The 5 pixel inset leaves room for the outline
// inside the canvas.
void paintFoot(Canvas& c) {
    ellipsePath(c.cr(), c.width() / 2, c.height() / 2, c.width() / 2 - 5, c.height() / 2 - 5);
    fillOutlined(c.cr(), darker(hex(0x5aa9ff), 0.25), 5);
}

// The seed chooses the star pattern, so the loading screen (21) and the menu (7) share the sky's
// colours but not its stars.
void paintNightSky(cairo_t* cr, double w, double h, std::uint32_t seed) {
    paintSky(cr, w, h, kNight, kNightLow);
    // A faint band of light across the sky.
    cairo_save(cr);
    // From here a unit circle becomes a long ellipse, 0.7 of the width by 0.12 of the height from
    // its centre, tilted by 0.35 radians so that it rises to the right. The scale must come after
    // the rotation, or the ellipse would be skewed.
    cairo_translate(cr, w / 2, h * 0.4);
    cairo_rotate(cr, -0.35);
    cairo_scale(cr, w * 0.7, h * 0.12);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    // Both stops have the same colour and only the opacity falls, from 0.28 to 0, so the band
    // fades out with no visible rim.
    cairo_pattern_add_color_stop_rgba(p, 0, 0.75, 0.8, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.75, 0.8, 1, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    // The context holds its own reference to the pattern as its source, so this gives up just the
    // one from the create call; leaving it out would leak the pattern.
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    // Comes after the restore because the stars are placed in canvas pixels, not in the ellipse's
    // stretched space.
    paintStars(cr, w, h, 160, seed);
}

// Measures everything from the width and so expects a square canvas. The glow covers the hub where
// the rays meet, at 0.8 of their opacity: 0.55 for the rays gives 0.44.
void paintRaysPicture(Canvas& c, int count, Rgb colour, double alpha) {
    const double w = c.width();
    rays(c.cr(), w / 2, w / 2, w / 2, count, colour, alpha);
    softGlow(c.cr(), w / 2, w / 2, w * 0.3, colour, alpha * 0.8);
}

} // namespace

// Records painters for later use, as addGamePictures does. The folder strings are used up while
// the patterns are built, so no painter needs to capture them.
void addScenePictures(PictureRules& r) {
    const std::string S = "gfx/SceneSplash/";
    r.add(S + "Background1.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        paintSky(cr, c.width(), c.height(), hex(0x6ab8ff), hex(0xd8f0ff));
        // Rays and glow are centred above the top edge, so only their lower part shows, as light
        // falling from outside the picture. The glow, of radius 320 around y = -40, reaches down
        // to y = 280.
        rays(cr, c.width() / 2, -60, 900, 18, kWhite, 0.22);
        softGlow(cr, c.width() / 2, -40, 320, hex(0xfff4b0), 0.7);
    });
    // Paints no sky of its own, just hills and the flowers on them.
    r.add(S + "Background2.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        paintHills(cr, w, h, h * 0.45, hex(0x8fdc6a), 26, 0.4);
        paintHills(cr, w, h, h * 0.7, kGreen, 20, 2.1);
        Scatter rng(5);
        for (int i = 0; i < 26; ++i) {
            // Flowers keep 20 pixels from the sides and start at 0.75 of the height, below the
            // near hill's base line at 0.7.
            const double x = rng.between(20, w - 20), y = rng.between(h * 0.75, h - 12);
            for (int k = 0; k < 5; ++k) {
                // Starts each petal as a separate piece; otherwise cairo would connect the arcs
                // with straight lines and fill the space between them. The step of 1.2566 radians
                // is a fifth of a full turn.
                cairo_new_sub_path(cr);
                cairo_arc(cr, x + 6 * std::cos(k * 1.2566), y + 6 * std::sin(k * 1.2566), 4.5, 0, 2 * kPi);
            }
            setColour(cr, i % 3 == 0 ? kYellow : (i % 3 == 1 ? kWhite : kPink));
            cairo_fill(cr);
            cairo_arc(cr, x, y, 3, 0, 2 * kPi);
            setColour(cr, kOrange);
            cairo_fill(cr);
        }
    });
    r.add(S + "Awan.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        // Two frames stacked one above the other, each 75 pixels high: the clouds are centred at y
        // = 37.5 and 112.5, the first smiling and the second laughing. All positions are fixed
        // pixels and ignore the canvas size.
        for (int frame = 0; frame < 2; ++frame) {
            cloudPath(cr, 68.5, 75 * frame + 37.5, 58, 21, 8);
            fillOutlined(cr, kWhite, 4);
            drawFace(cr, 68.5, 75 * frame + 40, 0.5, frame == 0 ? Mood::Smile : Mood::Laugh);
        }
    });
    r.add(S + "Tavit%d.png", [](Canvas& c, int n) {
        TavitPose pose;
        // The feet are left off the body because they have pictures of their own, added below.
        pose.withFeet = false;
        // Number 2 is the laughing pose with raised arms; any other number gives the calm one.
        pose.armsUp = n == 2;
        pose.mood = n == 2 ? Mood::Laugh : Mood::Smile;
        drawTavit(c.cr(), c.width() / 2, c.height() * 0.53, c.width() * 1.02, pose);
    });
    r.add(S + "TavitKakiKanan.png", [](Canvas& c, int) { paintFoot(c); });
    r.add(S + "TavitKakiKiri.png", [](Canvas& c, int) { paintFoot(c); });
    r.add(S + "Nyanyi%d.png", [](Canvas& c, int n) { paintSinger(c, n == 2); });
    // The Kanan picture has its hand at the left end, the Kiri picture at the right.
    r.add(S + "NyanyiTanganKanan.png", [](Canvas& c, int) { paintHand(c, true); });
    r.add(S + "NyanyiTanganKiri.png", [](Canvas& c, int) { paintHand(c, false); });
    r.add(S + "GlowTavit.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        cairo_save(cr);
        cairo_translate(cr, c.width() / 2, c.height() / 2);
        // Stretches a glow of radius 1 to half the width and half the height, so it fills a canvas
        // that is not square as an oval.
        cairo_scale(cr, c.width() / 2.0, c.height() / 2.0);
        softGlow(cr, 0, 0, 1, hex(0xfff1a8), 0.9);
        cairo_restore(cr);
    });
    r.add(S + "SplashKelvo.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        paintSky(cr, w, h, hex(0xffb347), hex(0xff7a59));
        rays(cr, w / 2, h * 0.4, 700, 16, kWhite, 0.18);
        drawThing(cr, Thing::Sun, w / 2, h * 0.36, 260);
        // Fields not named in the braces keep the defaults of LabelStyle.
        label(cr, "kelvo", w / 2, h * 0.68, 130, {.fill = kWhite, .outlineWidth = 14});
        label(cr, "happy apps for little ones", w / 2, h * 0.8, 34, {.fill = kCream, .outlineWidth = 5});
    });

    const std::string L = "gfx/SceneLoading/";
    r.add(L + "BackgroundLoading.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        paintNightSky(cr, c.width(), c.height(), 21);
        // Moon and text sit at fixed pixels, while the hills follow the canvas height.
        drawThing(cr, Thing::Moon, 820, 160, 190);
        label(cr, "Loading...", c.width() / 2, 470, 56, {.fill = kYellow, .outlineWidth = 9});
        paintHills(cr, c.width(), c.height(), c.height() * 0.86, hex(0x2f4f8f), 18, 1.0);
    });
    r.add(L + "Loading1.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        // A corner radius of half the inner height turns the ends into half circles.
        roundedRect(cr, 3, 3, c.width() - 6, c.height() - 6, (c.height() - 6) / 2);
        fillOutlined(cr, hex(0x1a2650), 5);
    });
    r.add(L + "Loading2.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        static const Rgb kBands[] = {kRed, kOrange, kYellow, kGreen, kBlue, kPurple};
        for (int i = 0; i < 6; ++i) {
            // Each band is 1 pixel wider than its sixth, so neighbours overlap and no seam shows
            // where an edge falls between pixels. At a width of 100 the first band ends at 17.67
            // and the second starts at 16.67. The clip trims the bands to the rounded bar.
            cairo_rectangle(cr, i * w / 6, 0, w / 6 + 1, h);
            setColour(cr, kBands[i]);
            cairo_fill(cr);
        }
        gloss(cr, w / 2, h * 0.3, w * 0.48, h * 0.2, 0.5);
        cairo_restore(cr);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    });

    const std::string M = "gfx/SceneMenu/";
    r.add(M + "BackgroundMenu.png", [](Canvas& c, int) { paintNightSky(c.cr(), c.width(), c.height(), 7); });
    r.add(M + "Bulan.png", [](Canvas& c, int) {
        // The glow goes under the moon and reaches the edge of the picture, so a halo is left
        // around the moon, which takes 0.86 of the width.
        softGlow(c.cr(), c.width() / 2, c.height() / 2, c.width() / 2, hex(0xfff1a8), 0.5);
        drawThing(c.cr(), Thing::Moon, c.width() / 2, c.height() / 2, c.width() * 0.86);
    });
    // The menu's hills are drawn over the balloon's lower part, so the balloon and its basket sit in the top three
    // quarters of the picture, where the basket stays in sight above the hill line.
    r.add(M + "BalonUdara.png", [](Canvas& c, int) {
        // Centred at 0.38 of the height with a size of 0.74, the balloon runs from about 0.01 to
        // 0.75.
        drawThing(c.cr(), Thing::Balloon, c.width() / 2, c.height() * 0.38, c.height() * 0.74);
    });
    r.add(M + "Roket.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        // Flame below the rocket.
        cairo_move_to(cr, w / 2 - 16, h * 0.8);
        // Both curves end in the tip at 0.99 of the height and mirror each other. The flame is
        // painted first, so the rocket hides its flat upper edge.
        cairo_curve_to(cr, w / 2 - 20, h * 0.92, w / 2, h * 0.99, w / 2, h * 0.99);
        cairo_curve_to(cr, w / 2, h * 0.99, w / 2 + 20, h * 0.92, w / 2 + 16, h * 0.8);
        cairo_close_path(cr);
        fillOutlined(cr, kYellow, 4);
        drawThing(cr, Thing::Rocket, w / 2, h * 0.42, w * 1.5);
    });
    r.add(M + "ForegroundMenu.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        paintHills(cr, w, h, h * 0.42, hex(0x2d4a8a), 30, 0.7);
        Scatter rng(3);
        for (int i = 0; i < 7; ++i) {
            // House centres are 150 apart and shift by up to 20 either way, so neighbours stay at
            // least 110 apart, more than the 88 of a roof's width, and do not run into each other.
            const double x = 60 + i * 150 + rng.between(-20, 20);
            const double y = h * 0.62 + rng.between(-10, 10);
            roundedRect(cr, x - 34, y - 30, 68, 60, 6);
            fillOutlined(cr, hex(0x5b74b5), 4);
            // The roof is wider than the walls by 10 pixels on each side, and its base is 4 pixels
            // below their top, so it covers the upper edge.
            cairo_move_to(cr, x - 44, y - 26);
            cairo_line_to(cr, x, y - 66);
            cairo_line_to(cr, x + 44, y - 26);
            cairo_close_path(cr);
            fillOutlined(cr, hex(0x7a4f9e), 4);
            roundedRect(cr, x - 12, y - 14, 24, 22, 4);
            fillOutlined(cr, kYellow, 3);
        }
        // The nearest hill goes last, in front of the houses.
        paintHills(cr, w, h, h * 0.8, hex(0x1f3a75), 16, 2.4);
    });

    const std::string R = "gfx/DialogResults/";
    r.add(R + "Background.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        paintSky(cr, c.width(), c.height(), hex(0x243f8f), hex(0x5a86d6));
        Scatter rng(9);
        static const Rgb kConfetti[] = {kRed, kYellow, kGreen, kPink, kOrange, kSky};
        for (int i = 0; i < 140; ++i) {
            cairo_save(cr);
            cairo_translate(cr, rng.between(0, c.width()), rng.between(0, c.height()));
            // Half a turn is enough range, because the strip looks the same upside down. It is
            // drawn around the origin, so it turns about its own centre.
            cairo_rotate(cr, rng.between(0, kPi));
            roundedRect(cr, -6, -3, 12, 6, 2);
            setColour(cr, kConfetti[i % 6], 0.85);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    });
    r.add(R + "GarisCahaya.png", [](Canvas& c, int) { paintRaysPicture(c, 16, hex(0xffe27a), 0.55); });
    // The same panel follows every score, so it carries no row of stars a child could count: a ribbon along the
    // bottom with a word of praise that suits any score, and twinkles scattered round the edge, with the middle
    // left for the character.
    r.add(R + "PanelBintang.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        drawPanel(c, kCream, kOrange, 40, 6);
        // Ribbon tails first, tucked behind the band's ends.
        for (const double side : {-1.0, 1.0}) {
            // Multiplying the x offsets by side mirrors one set of numbers, so both tails come
            // from the same five points.
            const double x = side < 0 ? 96 : w - 96;
            cairo_move_to(cr, x, h - 84);
            cairo_line_to(cr, x + side * 52, h - 88);
            // This point lies further in than its neighbours, 38 against 52 and 54, and cuts the
            // notch into the tail.
            cairo_line_to(cr, x + side * 38, h - 66);
            cairo_line_to(cr, x + side * 54, h - 44);
            cairo_line_to(cr, x, h - 50);
            cairo_close_path(cr);
            fillOutlined(cr, hex(0xc22f28), 4);
        }
        // The upper edge runs left to right and the lower one back again, 34 pixels beneath it
        // throughout, so the band keeps its depth as it sags. In the middle it lies between h - 76
        // and h - 42, which is where the label goes.
        cairo_move_to(cr, 96, h - 94);
        cairo_curve_to(cr, w * 0.35, h - 70, w * 0.65, h - 70, w - 96, h - 94);
        cairo_line_to(cr, w - 96, h - 60);
        cairo_curve_to(cr, w * 0.65, h - 36, w * 0.35, h - 36, 96, h - 60);
        cairo_close_path(cr);
        fillOutlined(cr, kRed, 4);
        // The highlight starts 14 pixels inside each end and follows the sag a little below the
        // upper edge. The words are painted after it and so lie on top.
        cairo_move_to(cr, 110, h - 84);
        cairo_curve_to(cr, w * 0.35, h - 62, w * 0.65, h - 62, w - 110, h - 84);
        setColour(cr, kWhite, 0.45);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // A word of praise on the band, where it sags lowest: kind whatever the score.
        label(cr, "Well played!", w / 2, h - 62, 24, {.fill = kWhite, .outlineWidth = 5, .maxWidth = w - 260});
        struct Twinkle {
            double x, y, size;
            Rgb colour;
        };
        // Positions are shares of the panel and sizes are pixels. Every entry has a partner
        // mirrored across the middle, with pink and sky swapped between the sides; add new ones in
        // pairs to keep the balance.
        const Twinkle twinkles[] = {{0.10, 0.16, 15, kYellow}, {0.20, 0.30, 8, kPink},  {0.13, 0.45, 10, kSky},
                                    {0.90, 0.16, 15, kYellow}, {0.80, 0.30, 8, kSky},   {0.87, 0.45, 10, kPink},
                                    {0.30, 0.11, 7, kGreen},   {0.70, 0.11, 7, kGreen}, {0.08, 0.62, 7, kYellow},
                                    {0.92, 0.62, 7, kYellow}};
        for (const Twinkle& t : twinkles) {
            starPath(cr, w * t.x, h * t.y, t.size, t.size * 0.35, 4);
            setColour(cr, t.colour);
            cairo_fill(cr);
        }
    });

    const std::string SR = "gfx/SceneResult/";
    r.add(SR + "Glow1.png", [](Canvas& c, int) { paintRaysPicture(c, 12, hex(0xfff1a8), 0.5); });
    r.add(SR + "Glow2.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width();
        softGlow(cr, w / 2, w / 2, w / 2, hex(0xaee6ff), 0.35);
        for (int i = 0; i < 10; ++i) {
            // Ten stars, 36 degrees apart, on a circle of 0.38 of the width. As in the glow above,
            // the width serves both axes, so the canvas should be square.
            const double a = i * kPi / 5;
            starPath(cr, w / 2 + w * 0.38 * std::cos(a), w / 2 + w * 0.38 * std::sin(a), 14, 5, 4);
            setColour(cr, kWhite, 0.9);
            cairo_fill(cr);
        }
    });
    r.add(SR + "PanelSetting.png", [](Canvas& c, int) {
        drawPanel(c, hex(0x2a4590), hex(0x6f8fe0), 50, 8);
        cairo_t* cr = c.cr();
        Scatter rng(17);
        for (int i = 0; i < 24; ++i) {
            // Steps of 15 degrees round an ellipse just inside the panel's edge. The division has
            // to be by 24.0, since whole-number division would give 0 for every i. The random
            // numbers vary only the length of the points, not the places.
            const double t = i / 24.0 * 2 * kPi;
            starPath(cr, c.width() / 2 + (c.width() / 2 - 24) * std::cos(t),
                     c.height() / 2 + (c.height() / 2 - 26) * std::sin(t), rng.between(5, 9), 2.5, 4);
            setColour(cr, kYellow, 0.9);
            cairo_fill(cr);
        }
    });
}

} // namespace assets
