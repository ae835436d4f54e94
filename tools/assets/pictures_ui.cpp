// Interface pictures: the shared buttons, dialog panels, titles, text pictures, the splash letters
// and the small particle textures.
#include "pictures.hpp"
#include "things.hpp"

#include <cmath>

namespace assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
using namespace palette;

// The colour appears only in the glow; the star itself is nearly white. Width is used for both
// axes, so these textures are expected to be square.
void particleStar(Canvas& c, Rgb colour, int points) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    softGlow(cr, w / 2, w / 2, w / 2, colour, 0.6);
    starPath(cr, w / 2, w / 2, w * 0.45, w * 0.12, points);
    setColour(cr, kWhite, 0.95);
    cairo_fill(cr);
}

// Returns a painter for a button's face, called with the face's centre and size. It keeps its own
// copies of the icon and scale, so it can run long after this call has returned.
auto iconContent(Icon icon, double scale = 0.55) {
    return [icon, scale](cairo_t* cr, double cx, double cy, double size) { drawIcon(cr, icon, cx, cy, size * scale); };
}

// As with iconContent, the text is copied into the returned function, because the caller's string
// may be gone when the button is painted.
auto labelContent(std::string text, double scale = 0.5) {
    return [text, scale](cairo_t* cr, double cx, double cy, double size) {
        LabelStyle style;
        // The outline grows with the face but never falls below 3: a size of 100 gives 8, while 30
        // would give 2.4 and is raised to 3.
        style.outlineWidth = std::max(3.0, size * 0.08);
        label(cr, text, cx, cy, size * scale, style);
    };
}

// Icon on the left, label on the right of a wide button.
auto iconLabelContent(Icon icon, std::string text, double width) {
    // The painter receives only one size, so the wide button's width has to come from the caller.
    // With width 200 the icon is centred 60 left of the middle, and the text, at most 110 wide,
    // stays between 29 left and 81 right of it.
    return [icon, text, width](cairo_t* cr, double cx, double cy, double size) {
        drawIcon(cr, icon, cx - width * 0.3, cy, size * 0.6);
        LabelStyle style;
        style.outlineWidth = std::max(3.0, size * 0.08);
        style.maxWidth = width * 0.55;
        label(cr, text, cx + width * 0.13, cy, size * 0.45, style);
    };
}

void paintLetter(Canvas& c, const std::string& letter, Rgb colour) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    LabelStyle style;
    style.fill = colour;
    style.outlineWidth = 14;
    // The limit lets a wide letter shrink to the picture instead of being cut at the sides. The
    // height alone sets the size otherwise.
    style.maxWidth = w - 4;
    label(cr, letter, w / 2, h / 2 + 4, h * 0.95, style);
    // A white shine on the upper left of the letter.
    starPath(cr, w * 0.3, h * 0.28, 9, 3, 4);
    setColour(cr, kWhite, 0.9);
    cairo_fill(cr);
}

} // namespace

// Adds two rules that differ only in the pressed flag. The colour, shape and content are copied
// into both painters, while the two endings are used at once to build the names, so those pointers
// needn't stay valid afterwards.
void PictureRules::button(const std::string& base, Rgb colour, ButtonShape shape,
                          std::function<void(cairo_t*, double, double, double)> content, const char* normal,
                          const char* pressed) {
    add(base + normal + ".png", [=](Canvas& c, int) { drawButton(c, colour, false, shape, content); });
    add(base + pressed + ".png", [=](Canvas& c, int) { drawButton(c, colour, true, shape, content); });
}

// Goes through the rules in the order they were added and returns the first match, so an earlier
// pattern wins over a later one that fits the same path. number is written only on a match. The
// returned pointer refers to the stored rule, so it must not outlive this object.
const PictureRule* PictureRules::find(const std::string& path, int& number) const {
    for (const auto& rule : m_rules) {
        const auto mark = rule.pattern.find("%d");
        // A pattern without %d has to equal the whole path, and it reports the number 0.
        if (mark == std::string::npos) {
            if (rule.pattern == path) {
                number = 0;
                return &rule;
            }
            continue;
        }
        const std::string prefix = rule.pattern.substr(0, mark);
        const std::string suffix = rule.pattern.substr(mark + 2);
        // The length test comes first because the later parts rely on it: it leaves at least one
        // character for the number and keeps path.size() - suffix.size() from wrapping below zero.
        // For App%d.png and App12.png, 9 is more than 3 + 4, so the text between is "12".
        if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
        // At most three characters, all digits, so std::stoi can neither throw nor overflow; the
        // largest result is 999. Leading zeros pass, so "01" counts as 1. Painters must cope with
        // 0 and with numbers above those they know.
        if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        number = std::stoi(digits);
        return &rule;
    }
    return nullptr;
}

// Paints a vertical gradient from top to bottom over the whole area, so it has to come before
// everything else in a background.
void paintSky(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // The context keeps its own reference while the pattern is its source; this releases the one
    // made here.
    cairo_pattern_destroy(p);
}

// The seed decides the whole field, so a caller gets its own arrangement by choosing its own seed.
// Each star takes x, y, radius and alpha in that order; adding or moving a draw would rearrange
// the stars in every picture that uses this. maxRadius should be above 0.8, the smallest radius.
void paintStars(cairo_t* cr, double w, double h, int count, std::uint32_t seed, double maxRadius) {
    Scatter rng(seed);
    for (int i = 0; i < count; ++i) {
        const double x = rng.between(0, w), y = rng.between(0, h);
        const double r = rng.between(0.8, maxRadius);
        const double a = rng.between(0.4, 1.0);
        // The biggest ones become four-pointed sparkles, the rest plain dots. With maxRadius 2.0
        // that means a radius over 1.6, and the sparkle's points then reach up to 5.2 from its
        // centre.
        if (r > maxRadius * 0.8) {
            starPath(cr, x, y, r * 2.6, r * 0.8, 4);
            setColour(cr, hex(0xfff3b0), a);
        } else {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            setColour(cr, kWhite, a);
        }
        cairo_fill(cr);
    }
}

// Draws one range of hills as a filled shape from its wavy top down past the bottom edge. Callers
// stack several, far ones first, and give each its own phase so that the crests don't line up.
void paintHills(cairo_t* cr, double w, double h, double baseY, Rgb colour, double amplitude, double phase) {
    // The shape begins and ends 10 outside the picture, so the outline's sides and bottom stay out
    // of view and only the crest line shows.
    cairo_move_to(cr, -10, h + 10);
    // Steps of 8 are smaller than the overhang of 10, so the last point always lies more than 2
    // past the right edge and the crest never stops short.
    for (int x = -10; x <= w + 10; x += 8) {
        // The two waves are weighted 0.6 and 0.4, which add up to 1, so the crest stays within
        // amplitude of baseY: with 476 and 22 it keeps between 454 and 498. Their periods don't
        // match, which hides the repetition.
        const double y = baseY - amplitude * (0.6 * std::sin(x / w * 2 * kPi * 1.3 + phase) +
                                              0.4 * std::sin(x / w * 2 * kPi * 2.7 + phase * 1.7));
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w + 10, h + 10);
    cairo_close_path(cr);
    setColour(cr, colour);
    cairo_fill_preserve(cr);
    setColour(cr, kInk, 0.85);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void paintWords(Canvas& c, const std::string& line1, const std::string& line2, Rgb fill, Rgb outline) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    LabelStyle style;
    style.fill = fill;
    style.outline = outline;
    // An empty second line means a single centred line in larger type; at height 100 it is 62 high
    // with an outline of 10.
    if (line2.empty()) {
        style.outlineWidth = std::max(4.0, h * 0.1);
        style.maxWidth = w - 8;
        label(cr, line1, w / 2, h / 2, h * 0.62, style);
        return;
    }
    style.outlineWidth = std::max(4.0, h * 0.07);
    style.maxWidth = w - 8;
    label(cr, line1, w / 2, h * 0.3, h * 0.4, style);
    // The same style is used again with a thinner outline for the smaller line. That line is
    // always white; fill colours only the first one.
    style.outlineWidth = std::max(3.0, h * 0.05);
    style.fill = kWhite;
    label(cr, line2, w / 2, h * 0.74, h * 0.28, style);
}

// Only registers the painters, as the song's list does; they run later. Loop variables and local
// tables must therefore be copied into them, and only static tables may be used without a capture.
void addInterfacePictures(PictureRules& r) {
    const std::string G = "gfx/";
    r.button(G + "ButtonHome", kGreen, ButtonShape::Round, iconContent(Icon::House));
    r.button(G + "ButtonBack", kBlue, ButtonShape::Round, iconContent(Icon::ArrowLeft));
    r.button(G + "ButtonClose", kRed, ButtonShape::Round, iconContent(Icon::Cross, 0.5));
    r.button(G + "ButtonOk", kGreen, ButtonShape::Pill, labelContent("OK", 0.6));

    r.add(G + "BackgroundBox.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        cairo_rectangle(cr, 0, 0, c.width(), c.height());
        // The fill is partly transparent, so the screen beneath stays faintly visible behind a
        // dialog. The stars are painted over it.
        setColour(cr, hex(0x0d1738), 0.62);
        cairo_fill(cr);
        paintStars(cr, c.width(), c.height(), 70, 11, 2.0);
    });
    r.add(G + "Box.png", [](Canvas& c, int) {
        drawPanel(c, kCream, kBlue, 48, 8);
        cairo_t* cr = c.cr();
        // Little stars in the corners of the border.
        const double w = c.width(), h = c.height();
        // The first corner names std::pair so that the list's type can be deduced; the bare braces
        // after it convert to that type. The coordinates must be doubles for this to compile,
        // which w and h are.
        for (const auto& [x, y] : {std::pair{30.0, 30.0}, {w - 30, 30.0}, {30.0, h - 36}, {w - 30, h - 36}}) {
            starPath(cr, x, y, 11, 5, 5);
            fillOutlined(cr, kYellow, 2.5);
        }
    });
    r.add(G + "Title.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        // Ribbon under the name.
        cairo_move_to(cr, w * 0.2, h * 0.72);
        cairo_line_to(cr, w * 0.8, h * 0.72);
        cairo_line_to(cr, w * 0.76, h * 0.95);
        cairo_line_to(cr, w * 0.24, h * 0.95);
        cairo_close_path(cr);
        fillOutlined(cr, kPink, 5);
        LabelStyle big;
        big.fill = kYellow;
        big.outlineWidth = 14;
        // The name may take 84 percent of the width and the line on the ribbon 50 percent, which
        // is less than the ribbon's narrower lower edge of 52 percent.
        big.maxWidth = w * 0.84;
        label(cr, "Velora", w * 0.5, h * 0.38, h * 0.62, big);
        LabelStyle small;
        small.outlineWidth = 5;
        small.maxWidth = w * 0.5;
        label(cr, "sing & play", w * 0.5, h * 0.835, h * 0.17, small);
        starPath(cr, w * 0.9, h * 0.2, h * 0.14, h * 0.06, 5, 12);
        fillOutlined(cr, kYellow, 4);
        starPath(cr, w * 0.08, h * 0.55, h * 0.09, h * 0.04, 5, -10);
        fillOutlined(cr, kWhite, 3);
    });
    r.add(G + "LogoKelvo.png", [](Canvas& c, int) {
        drawPanel(c, kOrange, hex(0xffc66e), 24, 4);
        LabelStyle s;
        s.outlineWidth = 4;
        s.maxWidth = c.width() - 22;
        label(c.cr(), "kelvo", c.width() / 2, c.height() / 2, c.height() * 0.36, s);
    });
    r.add(G + "TextLagu2.png", [](Canvas& c, int) { paintWords(c, "Velora, Little Star", "", kYellow); });
    r.add(G + "TextSavedPicture.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        // The icon covers x = 20 to 100. The text is centred 50 right of the middle and at most
        // width - 140 wide, so it stays between 120 and width - 20 and can't run into the icon.
        drawIcon(cr, Icon::Camera, 60, c.height() / 2, 80, kTeal);
        LabelStyle s;
        s.fill = kGreen;
        s.outlineWidth = 8;
        s.maxWidth = c.width() - 140;
        label(cr, "Picture saved!", c.width() / 2 + 50, c.height() / 2, c.height() * 0.5, s);
    });
    r.add(G + "PartikelTitle.png", [](Canvas& c, int) { particleStar(c, kWhite, 4); });
    r.add(G + "Star.png", [](Canvas& c, int) { particleStar(c, hex(0xfff0a0), 5); });
    r.add(G + "crystal.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width();
        softGlow(cr, w / 2, w / 2, w / 2, hex(0xaee6ff), 0.5);
        cairo_move_to(cr, w / 2, 2);
        cairo_line_to(cr, w * 0.78, w / 2);
        cairo_line_to(cr, w / 2, w - 2);
        cairo_line_to(cr, w * 0.22, w / 2);
        cairo_close_path(cr);
        setColour(cr, hex(0xe6f7ff), 0.95);
        cairo_fill(cr);
    });
    r.add("internal/Loader.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width();
        // Twelve bars, 30 degrees apart, each reaching from 0.26 w to 0.46 w from the centre. Save
        // and restore keep every rotation measured from the upright position.
        for (int i = 0; i < 12; ++i) {
            cairo_save(cr);
            cairo_translate(cr, w / 2, w / 2);
            cairo_rotate(cr, i * kPi / 6);
            roundedRect(cr, -7, -w * 0.46, 14, w * 0.2, 7);
            // Alpha climbs from 0.25 at the first bar to exactly 1 at the last, which makes a tail
            // when the picture is spun. Dividing by 11, not 12, is what lets the last bar reach 1.
            setColour(cr, kWhite, 0.25 + 0.75 * i / 11.0);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    });

    // The catalogue page's pictures: the maker's badge and four demo app icons.
    r.add("internal/catalogue/Logo.png", [](Canvas& c, int) {
        drawPanel(c, kWhite, kOrange, 26, 5);
        LabelStyle s;
        s.fill = kOrange;
        s.outlineWidth = 4;
        s.maxWidth = c.width() - 30;
        label(c.cr(), "kelvo", c.width() / 2, c.height() / 2, c.height() * 0.42, s);
    });
    r.add("internal/catalogue/App%d.png", [](Canvas& c, int n) {
        static const Rgb kBacks[] = {kNight, kGreen, kPurple, kOrange};
        // The path may carry any number up to 999, so it is clamped before it indexes the table: 0
        // becomes the first icon and 7 the fourth.
        const int k = std::clamp(n, 1, 4) - 1;
        drawPanel(c, kBacks[k], kInk, c.width() * 0.2, 4);
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        switch (k) {
        // The braces give LabelStyle its own scope; without them the later case labels would jump
        // past its initialisation, which doesn't compile.
        case 0: {
            drawIcon(cr, Icon::Star, w / 2, h * 0.44, w * 0.56, kYellow);
            LabelStyle s;
            s.outlineWidth = 3;
            label(cr, "123", w / 2, h * 0.8, h * 0.18, s);
            break;
        }
        case 1:
            drawIcon(cr, Icon::Heart, w * 0.42, h * 0.45, w * 0.5, kPink);
            drawIcon(cr, Icon::Brush, w * 0.7, h * 0.66, w * 0.36, kWhite);
            break;
        case 2:
            drawIcon(cr, Icon::Note, w / 2, h / 2, w * 0.58, kWhite);
            break;
        default:
            drawIcon(cr, Icon::Friends, w / 2, h * 0.6, w * 0.5, kWhite);
            drawIcon(cr, Icon::Heart, w / 2, h * 0.28, w * 0.3, kRed);
            break;
        }
    });

    // Splash letters of the brand word TAVIT (the doubled T is T1 and T2) and the small signs.
    const std::string S = G + "SceneSplash/";
    // T1 is red and any other number purple, so the two equal letters can be told apart.
    r.add(S + "HurufT%d.png", [](Canvas& c, int n) { paintLetter(c, "T", n == 1 ? kRed : kPurple); });
    r.add(S + "HurufA.png", [](Canvas& c, int) { paintLetter(c, "A", kOrange); });
    r.add(S + "HurufV.png", [](Canvas& c, int) { paintLetter(c, "V", kYellow); });
    r.add(S + "HurufI.png", [](Canvas& c, int) { paintLetter(c, "I", kGreen); });
    r.add(S + "TM.png", [](Canvas& c, int) {
        LabelStyle s;
        s.outlineWidth = 3;
        label(c.cr(), "TM", c.width() / 2, c.height() / 2, c.height() * 0.75, s);
    });
    r.add(S + "Label.png", [](Canvas& c, int) { paintWords(c, "songs and games for little ones", "", kWhite); });
    r.add(S + "Partikel1.png", [](Canvas& c, int) { particleStar(c, kYellow, 5); });
    r.add(S + "Partikel2.png",
          [](Canvas& c, int) { softGlow(c.cr(), c.width() / 2, c.height() / 2, c.width() / 2, hex(0xfff6c8), 1.0); });
    r.add(S + "Partikel3.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        softGlow(cr, c.width() / 2, c.height() / 2, c.width() / 2, kPink, 0.4);
        heartPath(cr, c.width() / 2, c.height() / 2 + 1, c.width() * 0.62);
        setColour(cr, hex(0xff9ac8));
        cairo_fill(cr);
    });

    // Main menu buttons.
    const std::string M = G + "SceneMenu/";
    r.button(M + "ButtonForParents", kPurple, ButtonShape::Pill, iconLabelContent(Icon::Lock, "Parents", 200));
    // The menu puts its "NEW" badge over the lower middle of this button: the icon keeps clear of it.
    r.button(M + "ButtonMoreApps", kOrange, ButtonShape::Rounded, [](cairo_t* cr, double cx, double cy, double size) {
        // Raised by 0.14 of the size, while its own size is 0.56, so it ends at 0.14 below the
        // middle.
        drawIcon(cr, Icon::AppGrid, cx, cy - size * 0.14, size * 0.56);
    });
    // The two pictures are the sound on and sound off states, not released and pressed, which is
    // why they use add instead of button and both pass false.
    r.add(M + "ButtonMusic1.png",
          [](Canvas& c, int) { drawButton(c, kYellow, false, ButtonShape::Round, iconContent(Icon::Speaker, 0.56)); });
    r.add(M + "ButtonMusic2.png",
          [](Canvas& c, int) { drawButton(c, kGrey, false, ButtonShape::Round, iconContent(Icon::SpeakerOff, 0.56)); });
    // Builds the painter for the two large menu buttons. The inner function copies the thing, icon
    // and word, since the outer call has ended by the time the button is drawn.
    auto bigButton = [](Thing thing, Icon icon, std::string word) {
        return [=](cairo_t* cr, double cx, double cy, double size) {
            drawThing(cr, thing, cx - size * 0.42, cy - size * 0.06, size * 0.54);
            drawIcon(cr, icon, cx - size * 0.1, cy - size * 0.3, size * 0.3, kYellow);
            // The word has the room between the picture and the face's edge, with a margin on the right as wide
            // as the one the picture leaves on the left; a longer word is drawn smaller rather than touch the edge.
            LabelStyle s;
            s.outlineWidth = 7;
            s.maxWidth = size * 0.7;
            // At its widest the word runs from 0.06 of the size left of the centre to 0.64 right
            // of it, while the picture ends at 0.15 left, so the two don't meet.
            label(cr, word, cx + size * 0.29, cy + size * 0.02, size * 0.36, s);
        };
    };
    r.button(M + "ButtonSong", kBlue, ButtonShape::Rounded, bigButton(Thing::Star, Icon::Note, "Sing"));
    r.button(M + "ButtonGame", kRed, ButtonShape::Rounded, bigButton(Thing::Ball, Icon::Star, "Play"));
    r.add(M + "AdColor.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        // A corner radius of half the height makes both ends round. The inset of 3 leaves room for
        // the outline.
        roundedRect(cr, 3, 3, c.width() - 6, c.height() - 6, (c.height() - 6) / 2);
        fillOutlined(cr, kYellow, 3);
        LabelStyle s;
        s.fill = kRed;
        s.outlineWidth = 0;
        label(cr, "NEW", c.width() / 2, c.height() / 2, c.height() * 0.55, s);
    });

    // Results.
    r.button(G + "DialogResults/ButtonReplay", kOrange, ButtonShape::Round, iconContent(Icon::Replay, 0.56));
    r.add(G + "DialogResults/Expression%d.png", [](Canvas& c, int n) {
        // Indexed by the picture's number less one, so the order here is the meaning of
        // Expression1 to Expression5. The clamp keeps other numbers inside the table.
        static const Mood kMoods[] = {Mood::Smile, Mood::Laugh, Mood::StarEyes, Mood::Wink, Mood::Cheer};
        cairo_t* cr = c.cr();
        const double w = c.width();
        softGlow(cr, w / 2, w / 2, w / 2, kYellow, 0.45);
        TavitPose pose;
        pose.mood = kMoods[std::clamp(n, 1, 5) - 1];
        // Numbers 3 and 5, the star eyes and the cheer, raise the arms. The wink, number 4, gets a
        // green tick further down.
        pose.armsUp = n == 5 || n == 3;
        pose.withFeet = false;
        drawTavit(cr, w / 2, w * 0.56, w * 0.78, pose);
        if (n == 4)
            drawIcon(cr, Icon::Check, w * 0.82, w * 0.72, w * 0.22, kGreen);
    });

    // Game chooser.
    const std::string D = G + "SceneDialogGame/";
    r.add(D + "TitleDialogGame.png", [](Canvas& c, int) { paintWords(c, "Let's play!", "", kOrange); });
    // art paints only the upper part of the button; the loop below adds the word, so all six share
    // the same text position.
    struct GameButton {
        Rgb colour;
        std::function<void(cairo_t*, double, double, double)> art;
        const char* word;
    };
    const GameButton games[6] = {
        {kRed,
         [](cairo_t* cr, double x, double y, double s) {
             for (int i = 0; i < 3; ++i) {
                 cairo_save(cr);
                 // Crayons stand 0.2 s apart and lean by -0.25, 0 and 0.25 radians. Each turns
                 // about its own centre because the move comes before the rotation.
                 cairo_translate(cr, x - s * 0.2 + i * s * 0.2, y);
                 cairo_rotate(cr, (i - 1) * 0.25);
                 drawIcon(cr, Icon::Crayon, 0, 0, s * 0.55, crayonColour(std::array{23, 21, 13}[i]));
                 cairo_restore(cr);
             }
         },
         "Colour"},
        {kOrange,
         [](cairo_t* cr, double x, double y, double s) {
             drawThing(cr, Thing::Heart, x + s * 0.15, y + s * 0.08, s * 0.45);
             drawThing(cr, Thing::Star, x - s * 0.15, y - s * 0.05, s * 0.55);
         },
         "Stickers"},
        {kYellow,
         [](cairo_t* cr, double x, double y, double s) {
             // The first card is blue with a star and leans left; the second is cream with a
             // question mark, leans right and is painted over the first where they meet.
             for (int i = 0; i < 2; ++i) {
                 cairo_save(cr);
                 cairo_translate(cr, x + (i ? s * 0.17 : -s * 0.17), y);
                 cairo_rotate(cr, i ? 0.15 : -0.15);
                 roundedRect(cr, -s * 0.17, -s * 0.24, s * 0.34, s * 0.48, s * 0.06);
                 fillOutlined(cr, i ? kCream : kBlue, 4);
                 if (i)
                     label(cr, "?", 0, 0, s * 0.3, {.fill = kPurple, .outlineWidth = 4});
                 else
                     drawIcon(cr, Icon::Star, 0, 0, s * 0.24, kYellow);
                 cairo_restore(cr);
             }
         },
         "Memory"},
        {kGreen,
         [](cairo_t* cr, double x, double y, double s) {
             label(cr, "1 2 3", x, y - s * 0.02, s * 0.3, {.fill = kYellow, .outlineWidth = 6, .maxWidth = s * 0.9});
         },
         "Count"},
        {kBlue,
         [](cairo_t* cr, double x, double y, double s) {
             drawThing(cr, Thing::Cloud, x, y, s * 0.62);
             label(cr, "?", x + s * 0.28, y - s * 0.2, s * 0.34, {.fill = kYellow, .outlineWidth = 6});
         },
         "Guess"},
        {kPurple,
         [](cairo_t* cr, double x, double y, double s) {
             for (int i = 0; i < 3; ++i)
                 drawThing(cr, Thing::Rocket, x - s * 0.25 + i * s * 0.25, y + (i == 1 ? -s * 0.05 : s * 0.03),
                           s * 0.36);
         },
         "How many?"},
    };
    for (int i = 0; i < 6; ++i) {
        // games is a local array that ends with this function, while the painters run later. Each
        // one therefore captures its own copy; a reference here would dangle.
        const GameButton g = games[i];
        // The names end in A for the normal and B for the pressed picture, so the first game has
        // ButtonGame1A.png and ButtonGame1B.png.
        r.button(
            D + "ButtonGame" + std::to_string(i + 1), g.colour, ButtonShape::Rounded,
            [g](cairo_t* cr, double cx, double cy, double size) {
                // The art moves up by 0.12 of the size and shrinks to 0.9 to make room for the
                // word, which is centred 0.36 below the middle.
                g.art(cr, cx, cy - size * 0.12, size * 0.9);
                label(cr, g.word, cx, cy + size * 0.36, size * 0.2, {.outlineWidth = 5, .maxWidth = size * 0.95});
            },
            "A", "B");
    }
    // Exit dialog.
    const std::string E = G + "SceneDialogExit/";
    r.add(E + "Text.png",
          [](Canvas& c, int) { paintWords(c, "Leaving already?", "If you like us, please rate us!", kOrange); });
    r.button(E + "ButtonLater", hex(0x7f8fb3), ButtonShape::Pill, labelContent("Later", 0.55));
    r.button(E + "ButtonReview", kYellow, ButtonShape::Pill, iconLabelContent(Icon::Star, "Rate", 220));

    // Parents' gate: the numbers as words, which grown-ups read and small children cannot yet.
    const std::string F = G + "SceneForParents/";
    // Static, so the painters below can use both tables without capturing them and after this
    // function has returned. The two must keep the same order, because Quest and Text pictures
    // with one number stand for the same word.
    static const char* kWords[] = {"ONE", "TWO", "THREE", "FOUR", "FIVE"};
    static const char* kLowerWords[] = {"one", "two", "three", "four", "five"};
    r.add(F + "PanelPersetujuan.png", [](Canvas& c, int) {
        drawPanel(c, hex(0xe8f1ff), kPurple, 30, 4);
        cairo_t* cr = c.cr();
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 3; ++i) {
                // Cells are 168 wide and 203 apart, which leaves gaps of 35. The rows lie 117
                // apart, equal to 559 - 442 on screen, so what is placed there falls into the
                // cells; change one only with the other.
                const double cx = c.width() / 2 + (i - 1) * 203.0;
                const double cy = row == 0 ? 54 : 171; // question and entry rows on screen: y 559 and 442
                roundedRect(cr, cx - 84, cy - 38, 168, 76, 16);
                setColour(cr, row == 0 ? kWhite : hex(0xdfffe4));
                cairo_fill_preserve(cr);
                setColour(cr, kInk, 0.5);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
    });
    // The title sits across the panel's top edge, half over the dark backdrop: a plate of its own keeps both lines
    // readable on either side of the edge.
    r.add(F + "TextKhususOrangTua.png", [](Canvas& c, int) {
        cairo_t* cr = c.cr();
        const double w = c.width(), h = c.height();
        // The plate follows the height unless the picture is too narrow: at 600 by 80 it is
        // min(592, 496) = 496 wide and is then centred.
        const double plateWidth = std::min(w - 8, h * 6.2);
        roundedRect(cr, (w - plateWidth) / 2, 4, plateWidth, h - 8, (h - 8) / 2);
        fillOutlined(cr, kPurple, 4);
        LabelStyle style;
        style.fill = kWhite;
        style.outline = kInk;
        style.outlineWidth = 3;
        // Keeps 0.3 of the height free at each end, so the text stays clear of the plate's rounded
        // ends. The same limit holds for the second line, which reuses this style.
        style.maxWidth = plateWidth - h * 0.6;
        label(cr, "For grown-ups", w / 2, h * 0.36, h * 0.36, style);
        style.fill = kCream;
        style.outlineWidth = 0;
        label(cr, "tap the numbers shown, in order", w / 2, h * 0.7, h * 0.24, style);
    });
    r.add(F + "Quest%d.png", [](Canvas& c, int n) {
        LabelStyle s;
        s.fill = kInk;
        s.outlineWidth = 0;
        s.maxWidth = c.width() - 10;
        // The clamp keeps the index inside the five words: 0 shows the first and anything above 5
        // the last.
        label(c.cr(), kWords[std::clamp(n, 1, 5) - 1], c.width() / 2, c.height() / 2, c.height() * 0.5, s);
    });
    r.add(F + "Text%d.png", [](Canvas& c, int n) {
        LabelStyle s;
        s.fill = darker(kGreen, 0.3);
        s.outlineWidth = 0;
        s.maxWidth = c.width() - 10;
        label(c.cr(), kLowerWords[std::clamp(n, 1, 5) - 1], c.width() / 2, c.height() / 2, c.height() * 0.48, s);
    });
    static const Rgb kAnswerColours[] = {kRed, kOrange, kGreen, kBlue, kPurple};
    for (int i = 0; i < 5; ++i) {
        const std::string digit = std::to_string(i + 1);
        // Names run from ButtonAnswerA to ButtonAnswerE and show 1 to 5 in that order. The sum of
        // a char and an int is an int, so the cast is needed to get a letter back.
        r.button(F + "ButtonAnswer" + std::string(1, static_cast<char>('A' + i)), kAnswerColours[i],
                 ButtonShape::Rounded, labelContent(digit, 0.62));
    }
    r.button(F + "ButtonOpen", kGreen, ButtonShape::Pill, labelContent("Open", 0.55));
    r.button(F + "ButtonUndo", kGrey, ButtonShape::Round, iconContent(Icon::Undo, 0.6));

    // Settings dialog.
    const std::string T = G + "SceneDialogSettings/";
    r.add(T + "PanelText.png", [](Canvas& c, int) {
        drawPanel(c, kCream, kTeal, 22, 4);
        static const char* kNames[] = {"Rate", "More apps", "Email", "Our page", "News"};
        // Five captions 86 apart, centred on the panel: offsets -172, -86, 0, 86 and 172. The
        // spacing is in fixed pixels, so buttons placed beside them have to use the same step.
        for (int i = 0; i < 5; ++i)
            label(c.cr(), kNames[i], c.width() / 2, c.height() / 2 + (i - 2) * 86.0, 26,
                  {.fill = kInk, .outlineWidth = 0, .maxWidth = c.width() - 30.0});
    });
    // These buttons carry icons only, since their captions are part of the panel picture. A change
    // of order on screen also needs a change in the panel's list of names.
    r.button(T + "ButtonRate", kYellow, ButtonShape::Pill, iconContent(Icon::Star, 0.7));
    r.button(T + "ButtonMoreApps", kOrange, ButtonShape::Pill, iconContent(Icon::AppGrid, 0.62));
    r.button(T + "ButtonEmail", kBlue, ButtonShape::Pill, iconContent(Icon::Envelope, 0.62));
    r.button(T + "ButtonFacebook", hex(0x5765d8), ButtonShape::Pill, iconContent(Icon::Friends, 0.62));
    r.button(T + "ButtonTwitter", hex(0x35b6f2), ButtonShape::Pill, iconContent(Icon::Bubble, 0.62));
}

} // namespace assets
