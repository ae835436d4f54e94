// Sections: faces, Tavit, Tuvi's head, then one case per object of drawThing.
#include "things.hpp"

#include <algorithm>
#include <cmath>

namespace assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
using namespace palette;

// Adds a circle to the current path and leaves painting to the caller. The new sub-path matters
// because cairo_arc would otherwise draw a line from the current point to the start of the circle.
void disc(cairo_t* cr, double x, double y, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// The stroke consumes the path, so a caller that wants to paint the same shape again has to build
// it again.
void strokeInk(cairo_t* cr, double lw) {
    setColour(cr, kInk);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

} // namespace

// Paints cheeks, then eyes, then mouth around (cx, cy). The offsets are for scale 1 and are
// multiplied by s, so line widths grow with the face. The save and restore pair keeps the round
// line cap and the colours from leaking into the caller's drawing.
void drawFace(cairo_t* cr, double cx, double cy, double scale, Mood mood) {
    const double s = scale;
    const double eyeDx = 18 * s, eyeY = cy - 4 * s, eyeR = 7 * s;
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Cheeks
    for (int side = -1; side <= 1; side += 2) {
        ellipsePath(cr, cx + side * 28 * s, cy + 10 * s, 8 * s, 5 * s);
        setColour(cr, kPink, 0.55);
        cairo_fill(cr);
    }
    // The white highlight sits up and to the left, and stays inside the dark disc: at scale 1 its
    // far edge is about 6.1 from the eye centre, against a radius of 7.
    auto openEye = [&](double x) {
        disc(cr, x, eyeY, eyeR);
        setColour(cr, kInk);
        cairo_fill(cr);
        disc(cr, x - 2.5 * s, eyeY - 2.5 * s, 2.6 * s);
        setColour(cr, kWhite);
        cairo_fill(cr);
    };
    // With y pointing down, angles between pi and 2 pi lie on the upper half of a circle. The
    // happy eye runs from 207 to 333 degrees over the top and makes an arch. The other runs
    // backwards from 153 to 27 degrees through the bottom and makes a cup. The opposite 3 unit
    // shifts keep both near eyeY.
    auto closedEye = [&](double x, bool happy) {
        cairo_new_path(cr);
        if (happy)
            cairo_arc(cr, x, eyeY + 3 * s, 7 * s, kPi * 1.15, kPi * 1.85);
        else
            cairo_arc_negative(cr, x, eyeY - 3 * s, 7 * s, kPi * 0.85, kPi * 0.15);
        strokeInk(cr, 3.5 * s);
    };
    switch (mood) {
    case Mood::Smile:
    case Mood::Surprised:
        openEye(cx - eyeDx);
        openEye(cx + eyeDx);
        break;
    case Mood::Laugh:
    case Mood::Cheer:
        closedEye(cx - eyeDx, true);
        closedEye(cx + eyeDx, true);
        break;
    case Mood::Sleepy:
        closedEye(cx - eyeDx, false);
        closedEye(cx + eyeDx, false);
        break;
    case Mood::StarEyes:
        for (int side = -1; side <= 1; side += 2) {
            starPath(cr, cx + side * eyeDx, eyeY, 10 * s, 4.5 * s, 5);
            fillOutlined(cr, kYellow, 2 * s);
        }
        break;
    // One eye of each kind: the open one is on the left of the picture and the closed one on the
    // right.
    case Mood::Wink:
        openEye(cx - eyeDx);
        closedEye(cx + eyeDx, true);
        break;
    }
    // Mouth
    cairo_new_path(cr);
    // Three moods share the open mouth, and Smile, Sleepy and Wink fall through to the plain
    // curved line at the end. The control points at 24 pull the lower lip down to only 20 below cy
    // at scale 1, because a Bezier curve does not reach them.
    if (mood == Mood::Laugh || mood == Mood::Cheer || mood == Mood::StarEyes) {
        cairo_move_to(cr, cx - 12 * s, cy + 8 * s);
        cairo_curve_to(cr, cx - 10 * s, cy + 24 * s, cx + 10 * s, cy + 24 * s, cx + 12 * s, cy + 8 * s);
        cairo_close_path(cr);
        fillOutlined(cr, hex(0xd9475a), 2.5 * s);
    } else if (mood == Mood::Surprised) {
        ellipsePath(cr, cx, cy + 14 * s, 6 * s, 7 * s);
        fillOutlined(cr, hex(0xd9475a), 2.5 * s);
    } else {
        cairo_arc_negative(cr, cx, cy + 4 * s, 10 * s, kPi * 0.85, kPi * 0.15);
        strokeInk(cr, 3.5 * s);
    }
    cairo_restore(cr);
}

// Moves the origin to the body centre and rotates before drawing, so the lean carries every part,
// including the face. Parts are painted back to front: arms, feet and ears come before the body,
// which covers where they join. Coordinates are multiplied by s here instead of scaling the
// context, with size 200 giving s = 1.
void drawTavit(cairo_t* cr, double cx, double cy, double size, const TavitPose& pose) {
    const double s = size / 200.0;
    const double lw = 6 * s;
    const Rgb body = hex(0x5aa9ff);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, pose.leanDeg * kPi / 180);
    // Arms
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, side * 62 * s, 18 * s);
        // The arm hangs down from its shoulder at the translated origin. Multiplying the angle by
        // side mirrors it: -2.3 radians, about 132 degrees, swings the right arm outwards and up,
        // while -0.35, about 20 degrees, leaves it hanging slightly outwards.
        cairo_rotate(cr, side * (pose.armsUp ? -2.3 : -0.35));
        roundedRect(cr, -13 * s, -4 * s, 26 * s, 58 * s, 13 * s);
        fillOutlined(cr, body, lw);
        cairo_restore(cr);
    }
    // Feet
    if (pose.withFeet)
        for (int side = -1; side <= 1; side += 2) {
            ellipsePath(cr, side * 34 * s, 82 * s, 26 * s, 15 * s);
            fillOutlined(cr, darker(body, 0.25), lw);
        }
    // Ears
    for (int side = -1; side <= 1; side += 2) {
        // The inner base corner at (30, -62) lies within the body ellipse, so the body painted
        // later hides it and the ear seems to grow out of the head.
        cairo_move_to(cr, side * 30 * s, -62 * s);
        cairo_line_to(cr, side * 58 * s, -98 * s);
        cairo_line_to(cr, side * 68 * s, -44 * s);
        cairo_close_path(cr);
        fillOutlined(cr, body, lw);
        cairo_move_to(cr, side * 40 * s, -62 * s);
        cairo_line_to(cr, side * 56 * s, -84 * s);
        cairo_line_to(cr, side * 60 * s, -54 * s);
        cairo_close_path(cr);
        setColour(cr, kPink);
        cairo_fill(cr);
    }
    // Body: one round blob with a light belly.
    ellipsePath(cr, 0, 0, 72 * s, 80 * s);
    fillOutlined(cr, body, lw);
    ellipsePath(cr, 0, 32 * s, 42 * s, 36 * s);
    setColour(cr, hex(0xd6ecff));
    cairo_fill(cr);
    gloss(cr, -18 * s, -50 * s, 30 * s, 14 * s, 0.5);
    drawFace(cr, 0, -18 * s, 1.25 * s, pose.mood);
    cairo_restore(cr);
}

// Works in the caller's coordinates without moving the origin, so cx and cy appear in each shape.
// The offsets are for size 100. The two hair discs go first because the head disc has to cover
// their inner edges.
void drawTuviHead(cairo_t* cr, double cx, double cy, double size, Mood mood) {
    const double s = size / 100.0;
    const double lw = 4.5 * s;
    const Rgb hair = hex(0x7a4a2a);
    cairo_save(cr);
    for (int side = -1; side <= 1; side += 2) {
        disc(cr, cx + side * 36 * s, cy - 30 * s, 15 * s);
        fillOutlined(cr, hair, lw);
    }
    disc(cr, cx, cy, 38 * s);
    fillOutlined(cr, hex(0xffd9b8), lw);
    // Fringe
    cairo_move_to(cr, cx - 38 * s, cy - 4 * s);
    // The fringe is a closed band between two points at the sides of the head. The first curve
    // arches over to y -34 at its middle, and the second comes back lower, at about -12, with
    // uneven control points that make the hairline lopsided.
    cairo_curve_to(cr, cx - 40 * s, cy - 44 * s, cx + 40 * s, cy - 44 * s, cx + 38 * s, cy - 4 * s);
    cairo_curve_to(cr, cx + 20 * s, cy - 20 * s, cx - 5 * s, cy - 10 * s, cx - 38 * s, cy - 4 * s);
    cairo_close_path(cr);
    fillOutlined(cr, hair, lw);
    drawFace(cr, cx, cy + 8 * s, 0.8 * s, mood);
    cairo_restore(cr);
}

// Draws one object around (cx, cy). Unlike the figures above, it scales the context itself, so the
// cases use plain numbers in a box from -100 to 100. Within a case the order of painting is the
// depth order, later shapes covering earlier ones. The size must be above zero, since L divides by
// s and cairo does not accept a zero scale.
void drawThing(cairo_t* cr, Thing thing, double cx, double cy, double size) {
    const double s = size / 200.0; // shapes are designed in a 200 px box
    // The outline is 7 units wide but at least 2.5 in the caller's units, so small pictures keep a
    // visible edge. At size 50 the scaled width would be 1.75, and 2.5 is used instead.
    const double lw = std::max(2.5, 7 * s);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // The context scale also multiplies line widths, so the width is divided by s first. At size
    // 50, L is 10 and is drawn as 10 * 0.25 = 2.5. Widths given as plain numbers in the cases do
    // not get this minimum.
    const double L = lw / s;
    auto fo = [&](Rgb c) { fillOutlined(cr, c, L); };
    switch (thing) {
    case Thing::Sun:
        // Twelve rays stand 30 degrees apart. Each is drawn in its own save and restore pair,
        // because the rotations would otherwise add up from ray to ray.
        for (int i = 0; i < 12; ++i) {
            cairo_save(cr);
            cairo_rotate(cr, i * kPi / 6);
            cairo_move_to(cr, -14, -62);
            cairo_line_to(cr, 0, -92);
            cairo_line_to(cr, 14, -62);
            cairo_close_path(cr);
            fo(kOrange);
            cairo_restore(cr);
        }
        disc(cr, 0, 0, 62);
        fo(kYellow);
        gloss(cr, -15, -30, 30, 14);
        drawFace(cr, 0, 2, 1.2);
        break;
    case Thing::Moon:
        // The first two curves trace the outer edge down the left and round to the lower tip, and
        // the third returns along the hollow side to close the crescent.
        cairo_move_to(cr, 10, -85);
        cairo_curve_to(cr, -70, -80, -95, 40, -20, 82);
        cairo_curve_to(cr, 30, 98, 75, 70, 85, 40);
        cairo_curve_to(cr, 20, 60, -30, 10, 10, -85);
        cairo_close_path(cr);
        fo(hex(0xffe27a));
        disc(cr, -40, 10, 6);
        setColour(cr, kInk);
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_arc_negative(cr, -30, 35, 14, kPi * 0.9, kPi * 0.3);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        break;
    case Thing::Star:
        starPath(cr, 0, 8, 92, 42, 5);
        fo(kYellow);
        gloss(cr, -10, -25, 22, 10);
        drawFace(cr, 0, 15, 0.9);
        break;
    case Thing::Rocket:
        // Flame and fins come first so that the hull hides their inner edges. Both flame curves
        // have their last or first control point on the tip at (0, 100), which keeps it pointed.
        cairo_move_to(cr, -18, 62);
        cairo_curve_to(cr, -22, 90, 0, 100, 0, 100);
        cairo_curve_to(cr, 0, 100, 22, 90, 18, 62);
        cairo_close_path(cr);
        fo(kOrange);
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, side * 30, 10);
            cairo_line_to(cr, side * 62, 62);
            cairo_line_to(cr, side * 30, 62);
            cairo_close_path(cr);
            fo(kRed);
        }
        cairo_move_to(cr, 0, -96);
        cairo_curve_to(cr, 45, -60, 40, 30, 32, 66);
        cairo_line_to(cr, -32, 66);
        cairo_curve_to(cr, -40, 30, -45, -60, 0, -96);
        cairo_close_path(cr);
        fo(kWhite);
        // The nose cone starts at the same tip as the hull and is painted over it.
        cairo_move_to(cr, 0, -96);
        cairo_curve_to(cr, 22, -80, 30, -62, 32, -50);
        cairo_line_to(cr, -32, -50);
        cairo_curve_to(cr, -30, -62, -22, -80, 0, -96);
        cairo_close_path(cr);
        fo(kRed);
        disc(cr, 0, -10, 20);
        fo(kSky);
        break;
    case Thing::Planet:
        // The whole ring is painted first and the planet over it, which hides the ring's far side.
        // The near side is painted again further down.
        ellipsePath(cr, 0, 0, 96, 30);
        fo(hex(0xffb347));
        disc(cr, 0, 0, 62);
        fo(hex(0x8e7cf0));
        cairo_save(cr);
        // The stripes are 80 wide on each side, more than the radius of 62, so the clip cuts them
        // to the round edge. A clip can be widened again only by restoring the saved state.
        disc(cr, 0, 0, 62);
        cairo_clip(cr);
        for (int i = -1; i <= 1; ++i) {
            ellipsePath(cr, 0, i * 34, 80, 8);
            setColour(cr, hex(0xb9acff));
            cairo_fill(cr);
        }
        cairo_restore(cr);
        // Front half of the ring over the planet.
        cairo_save(cr);
        // Limits painting to y 0 and below, the half of the ring that passes in front.
        cairo_rectangle(cr, -110, 0, 220, 60);
        cairo_clip(cr);
        ellipsePath(cr, 0, 0, 96, 30);
        cairo_new_sub_path(cr);
        ellipsePath(cr, 0, 0, 70, 16);
        // With the even-odd rule the area inside both ellipses counts as outside, so just the band
        // between them is filled and the planet shows through. The restore below brings back the
        // previous fill rule together with the clip.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setColour(cr, hex(0xffb347));
        cairo_fill(cr);
        cairo_restore(cr);
        ellipsePath(cr, 0, 0, 96, 30);
        cairo_save(cr);
        cairo_rectangle(cr, -110, -4, 220, 60);
        cairo_clip(cr);
        strokeInk(cr, L);
        cairo_restore(cr);
        cairo_new_path(cr);
        gloss(cr, -18, -38, 24, 10);
        break;
    case Thing::Cloud:
        cloudPath(cr, 0, 10, 88, 56, 9);
        fo(kWhite);
        drawFace(cr, 0, 16, 0.9);
        break;
    case Thing::Rainbow: {
        static const Rgb kBands[] = {kRed, kOrange, kYellow, kGreen, kBlue, kPurple};
        for (int i = 0; i < 6; ++i) {
            // Each band is 11 thick and starts where the one before ends: the outer radii are 90,
            // 79, 68, 57, 46 and 35.
            const double r = 90 - i * 11;
            cairo_new_path(cr);
            // The outer arc runs over the top from left to right and the inner one runs back, so
            // closing the path gives a half ring.
            cairo_arc(cr, 0, 40, r, kPi, 2 * kPi);
            cairo_arc_negative(cr, 0, 40, r - 11, 2 * kPi, kPi);
            cairo_close_path(cr);
            setColour(cr, kBands[i]);
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        cairo_arc(cr, 0, 40, 90, kPi, 2 * kPi);
        // The inner radius of 24 is what remains after six bands, 90 - 6 * 11. Changing the number
        // or thickness of the bands means changing it too.
        cairo_arc_negative(cr, 0, 40, 24, 2 * kPi, kPi);
        cairo_close_path(cr);
        strokeInk(cr, L);
        // The clouds are painted last to cover the flat ends of the bands.
        for (int side = -1; side <= 1; side += 2) {
            cloudPath(cr, side * 62, 50, 38, 24, 6);
            fo(kWhite);
        }
        break;
    }
    case Thing::Balloon:
        // The second move starts a separate line, so one stroke draws both ropes. The basket and
        // the envelope are painted after them and overlap their ends.
        cairo_move_to(cr, -18, 60);
        cairo_line_to(cr, -20, 72);
        cairo_move_to(cr, 18, 60);
        cairo_line_to(cr, 20, 72);
        strokeInk(cr, 4);
        roundedRect(cr, -24, 70, 48, 30, 6);
        fo(kBrown);
        cairo_move_to(cr, 0, -96);
        cairo_curve_to(cr, 80, -96, 80, 10, 22, 58);
        cairo_line_to(cr, -22, 58);
        cairo_curve_to(cr, -80, 10, -80, -96, 0, -96);
        cairo_close_path(cr);
        fo(kRed);
        // A narrower panel that shares the top point and the lower edge at y 58 with the red
        // envelope, which leaves red showing on both sides.
        cairo_move_to(cr, 0, -96);
        cairo_curve_to(cr, 32, -90, 32, 20, 10, 58);
        cairo_line_to(cr, -10, 58);
        cairo_curve_to(cr, -32, 20, -32, -90, 0, -96);
        cairo_close_path(cr);
        fo(kYellow);
        gloss(cr, -30, -60, 18, 12);
        break;
    case Thing::Fish:
        // The tail's point at x 55 is hidden by the body, which reaches x 62.
        cairo_move_to(cr, 55, 0);
        cairo_line_to(cr, 95, -40);
        cairo_line_to(cr, 92, 40);
        cairo_close_path(cr);
        fo(kOrange);
        ellipsePath(cr, -10, 0, 72, 50);
        fo(kBlue);
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            // Arcs from -60 to 60 degrees bulge towards the tail. The centres are 18 apart, so
            // their outermost points fall at x 27, 45 and 63.
            cairo_arc(cr, 5 + i * 18, 0, 22, -kPi / 3, kPi / 3);
            setColour(cr, lighter(kBlue));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
        }
        disc(cr, -45, -10, 10);
        fo(kWhite);
        disc(cr, -47, -10, 5);
        setColour(cr, kInk);
        cairo_fill(cr);
        gloss(cr, -20, -28, 28, 10);
        break;
    case Thing::Cat:
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, side * 30, -50);
            cairo_line_to(cr, side * 70, -92);
            cairo_line_to(cr, side * 78, -30);
            cairo_close_path(cr);
            fo(kOrange);
        }
        ellipsePath(cr, 0, 5, 82, 72);
        fo(kOrange);
        for (int side = -1; side <= 1; side += 2)
            for (int k = -1; k <= 1; ++k) {
                // The whiskers fan out: the inner ends are at y 13, 22 and 31, the outer ends at
                // 4, 18 and 32. All six gather in one path and are stroked together.
                cairo_move_to(cr, side * 40, 22 + k * 9);
                cairo_line_to(cr, side * 82, 18 + k * 14);
            }
        strokeInk(cr, 3);
        drawFace(cr, 0, 10, 1.3);
        break;
    case Thing::Flower:
        cairo_move_to(cr, 0, 30);
        cairo_curve_to(cr, -10, 60, 10, 80, 0, 100);
        strokeInk(cr, 14);
        cairo_move_to(cr, 0, 30);
        cairo_curve_to(cr, -10, 60, 10, 80, 0, 100);
        setColour(cr, kGreen);
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
        for (int i = 0; i < 6; ++i) {
            cairo_save(cr);
            // Moving to the flower's centre before turning makes the petals, 60 degrees apart,
            // rotate about that point and not about the origin of the box. Their inner ends reach
            // past the centre and are covered by the yellow disc.
            cairo_translate(cr, 0, -15);
            cairo_rotate(cr, i * kPi / 3);
            ellipsePath(cr, 0, -46, 28, 36);
            fo(kPink);
            cairo_restore(cr);
        }
        disc(cr, 0, -15, 32);
        fo(kYellow);
        drawFace(cr, 0, -12, 0.65);
        break;
    case Thing::Heart:
        heartPath(cr, 0, 0, 185);
        fo(kRed);
        gloss(cr, -35, -45, 24, 14);
        break;
    case Thing::Apple:
        cairo_move_to(cr, 0, -50);
        cairo_curve_to(cr, 10, -75, 20, -80, 35, -88);
        strokeInk(cr, 10);
        ellipsePath(cr, 30, -70, 24, 11);
        fo(kGreen);
        // The outline goes anticlockwise from the dip at the top, and its right half mirrors the
        // left. The lobes sink to about y 84 while the halves meet at 78, which leaves a small
        // dent at the bottom.
        cairo_move_to(cr, 0, -45);
        cairo_curve_to(cr, -40, -75, -95, -45, -85, 15);
        cairo_curve_to(cr, -75, 80, -25, 95, 0, 78);
        cairo_curve_to(cr, 25, 95, 75, 80, 85, 15);
        cairo_curve_to(cr, 95, -45, 40, -75, 0, -45);
        cairo_close_path(cr);
        fo(kRed);
        gloss(cr, -40, -20, 16, 26, 0.5);
        break;
    case Thing::Duck:
        ellipsePath(cr, 10, 40, 80, 52);
        fo(kYellow);
        disc(cr, -30, -35, 45);
        fo(kYellow);
        // The beak starts at x -70, just inside the head's left edge at -75, so no gap shows
        // between them.
        cairo_move_to(cr, -70, -32);
        cairo_curve_to(cr, -105, -30, -100, -10, -70, -14);
        cairo_close_path(cr);
        fo(kOrange);
        disc(cr, -40, -45, 7);
        setColour(cr, kInk);
        cairo_fill(cr);
        cairo_move_to(cr, 0, 25);
        cairo_curve_to(cr, 40, 20, 70, 40, 40, 60);
        strokeInk(cr, 5);
        break;
    case Thing::Butterfly:
        // The wings go before the body, because the upper pair meets at x 0 and the lower pair
        // starts at x 6, both behind the body's half width of 12.
        for (int side = -1; side <= 1; side += 2) {
            ellipsePath(cr, side * 45, -30, 45, 50);
            fo(kPurple);
            ellipsePath(cr, side * 38, 45, 32, 36);
            fo(kPink);
            disc(cr, side * 48, -35, 14);
            setColour(cr, kYellow);
            cairo_fill(cr);
        }
        ellipsePath(cr, 0, 5, 12, 70);
        fo(kInk);
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, side * 4, -60);
            cairo_curve_to(cr, side * 10, -85, side * 25, -92, side * 30, -90);
        }
        strokeInk(cr, 4);
        break;
    case Thing::House:
        roundedRect(cr, -65, -15, 130, 100, 8);
        fo(kCream);
        // The roof comes after the walls. Its lower edge at y -10 covers their top at -15, and it
        // overhangs them by 20 on each side.
        cairo_move_to(cr, -85, -10);
        cairo_line_to(cr, 0, -90);
        cairo_line_to(cr, 85, -10);
        cairo_close_path(cr);
        fo(kRed);
        roundedRect(cr, -20, 30, 40, 55, 6);
        fo(kBrown);
        for (int side = -1; side <= 1; side += 2) {
            // The box is given by its left edge, so half its width is taken off the centre: the
            // windows span -59 to -31 and 31 to 59.
            roundedRect(cr, side * 45 - 14, 5, 28, 26, 4);
            fo(kYellow);
        }
        break;
    case Thing::Ufo:
        disc(cr, 0, -20, 48);
        fo(hex(0xb9f3ff));
        drawFace(cr, 0, -22, 0.7);
        // The saucer is painted after the dome and hides its lower part.
        ellipsePath(cr, 0, 15, 95, 32);
        fo(kGrey);
        for (int i = -2; i <= 2; ++i) {
            disc(cr, i * 34, 18, 8);
            // A negative odd i leaves a remainder of -1, which still counts as true, so the lights
            // run pink, yellow, pink, yellow, pink from left to right.
            fo(i % 2 ? kYellow : kPink);
        }
        ellipsePath(cr, 0, 45, 38, 12);
        fo(darker(kGrey, 0.2));
        break;
    case Thing::Jet:
        cairo_move_to(cr, -95, 10);
        cairo_curve_to(cr, -60, -25, 60, -25, 98, 5);
        cairo_curve_to(cr, 60, 25, -60, 25, -95, 10);
        cairo_close_path(cr);
        fo(hex(0xe8eef7));
        // The wing starts on the middle of the fuselage and is painted over it, so it reads as the
        // near wing.
        cairo_move_to(cr, -10, 0);
        cairo_line_to(cr, -50, 70);
        cairo_line_to(cr, -25, 70);
        cairo_line_to(cr, 30, 5);
        cairo_close_path(cr);
        fo(kBlue);
        cairo_move_to(cr, -80, -2);
        cairo_line_to(cr, -95, -50);
        cairo_line_to(cr, -70, -50);
        cairo_line_to(cr, -55, -10);
        cairo_close_path(cr);
        fo(kRed);
        ellipsePath(cr, 62, -6, 16, 8);
        fo(kSky);
        break;
    case Thing::Astronaut:
        roundedRect(cr, -45, -10, 90, 90, 22);
        fo(kWhite);
        for (int side = -1; side <= 1; side += 2) {
            // Subtracting 14 centres each arm on x 55 or -55. The inner edge at 41 overlaps the
            // body, which ends at 45.
            roundedRect(cr, side * 55 - 14, 0, 28, 60, 14);
            fo(kWhite);
        }
        disc(cr, 0, -45, 52);
        fo(kWhite);
        roundedRect(cr, -36, -70, 72, 50, 22);
        fo(hex(0x3a5c9c));
        gloss(cr, -10, -58, 20, 8, 0.6);
        roundedRect(cr, -22, 20, 44, 28, 6);
        fo(kOrange);
        break;
    case Thing::Plane:
        roundedRect(cr, -92, -22, 172, 44, 22);
        fo(kYellow);
        cairo_move_to(cr, -20, 0);
        cairo_line_to(cr, -45, 75);
        cairo_line_to(cr, -15, 75);
        cairo_line_to(cr, 25, 0);
        cairo_close_path(cr);
        fo(kRed);
        cairo_move_to(cr, -75, -15);
        cairo_line_to(cr, -90, -60);
        cairo_line_to(cr, -65, -60);
        cairo_line_to(cr, -50, -18);
        cairo_close_path(cr);
        fo(kRed);
        // The fuselage ends at x -92 + 172 = 80, which is where the left edge of this thin
        // propeller ellipse begins.
        ellipsePath(cr, 88, 0, 8, 40);
        fo(kGrey);
        for (int i = 0; i < 3; ++i) {
            disc(cr, 10 + i * 22, -5, 7);
            fo(kSky);
        }
        break;
    case Thing::Frog:
        for (int side = -1; side <= 1; side += 2) {
            // The eyes go first so that the head covers their lower part. The pupils end at y -46,
            // just above the head's edge at about -42 there, and stay whole.
            disc(cr, side * 40, -55, 26);
            fo(kGreen);
            disc(cr, side * 40, -57, 11);
            setColour(cr, kInk);
            cairo_fill(cr);
        }
        ellipsePath(cr, 0, 15, 88, 64);
        fo(kGreen);
        cairo_new_path(cr);
        cairo_arc_negative(cr, 0, 5, 40, kPi * 0.85, kPi * 0.15);
        strokeInk(cr, 6);
        break;
    case Thing::Ball: {
        static const Rgb kWedges[] = {kRed, kWhite, kYellow, kWhite, kBlue, kWhite};
        for (int i = 0; i < 6; ++i) {
            cairo_move_to(cr, 0, 0);
            // Taking off a quarter turn starts the first wedge at the top, and the rest follow
            // clockwise in steps of 60 degrees. The arc is joined to the centre point by a
            // straight line, and closing the path adds the other side of the wedge.
            cairo_arc(cr, 0, 0, 90, i * kPi / 3 - kPi / 2, (i + 1) * kPi / 3 - kPi / 2);
            cairo_close_path(cr);
            setColour(cr, kWedges[i]);
            cairo_fill(cr);
        }
        disc(cr, 0, 0, 18);
        setColour(cr, kWhite);
        cairo_fill(cr);
        // The outline is stroked after all wedges, otherwise their fills would cover its inner
        // half.
        disc(cr, 0, 0, 90);
        strokeInk(cr, L);
        gloss(cr, -30, -45, 30, 16);
        break;
    }
    case Thing::Strawberry:
        cairo_move_to(cr, 0, 95);
        cairo_curve_to(cr, -80, 40, -90, -55, -40, -60);
        cairo_curve_to(cr, -20, -62, 20, -62, 40, -60);
        cairo_curve_to(cr, 90, -55, 80, 40, 0, 95);
        cairo_close_path(cr);
        fo(kRed);
        for (int i = 0; i < 9; ++i) {
            // Integer division gives the row and the remainder gives the column, with the middle
            // row shifted right by 8. For i = 4 the seed lands at x -40 + 40 + 8 = 8 and y -25 +
            // 35 = 10.
            ellipsePath(cr, -40 + (i % 3) * 40 + (i / 3 % 2) * 8, -25 + (i / 3) * 35, 4, 7);
            setColour(cr, kYellow);
            cairo_fill(cr);
        }
        starPath(cr, 0, -62, 45, 18, 6);
        fo(kGreen);
        break;
    }
    // Undoes the move and the scale for the caller, so a case has to leave through break and not
    // return.
    cairo_restore(cr);
}

} // namespace assets
