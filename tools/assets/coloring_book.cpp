// Sections: 1. catalogue of regions  2. shape helpers  3. the six drawings  4. rendering.
#include "coloring_book.hpp"

#include "draw_kit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace assets {

// ---------------------------------------------------------------------------------------------
// 1. Catalogue: region names and the centre each region picture is placed at on screen.
// ---------------------------------------------------------------------------------------------

const std::vector<ColoringPictureInfo>& coloringCatalogue() {
    // A region's number in the drawings below is its position in this list, counted from 0: in
    // picture 1, shape(0, ...) fills Awan1 and shape(9, ...) fills BalonBawah. Reordering or
    // inserting an entry therefore means renumbering the drawing's shapes and colours too. The
    // centres are in design units with y up, and may lie on half units, which cropRegion() takes
    // into account when it sizes a picture.
    static const std::vector<ColoringPictureInfo> kCatalogue = {
        {1,
         {{"Awan1", 284, 376},
          {"Awan2", 811, 435},
          {"Awan3", 640, 230},
          {"Balon3", 478, 464},
          {"Balon4", 553, 464},
          {"Balon2", 445, 456},
          {"Balon1", 422, 443},
          {"Balon5", 587, 456},
          {"Balon6", 609, 443},
          {"BalonBawah", 516, 291},
          {"KeranjangBalon1", 516, 253},
          {"KeranjangBalon2", 516, 230}}},
        {2,
         {{"LubangHidungKanan", 558, 399},
          {"LubangHidungKiri", 597, 398},
          {"MataKanan", 529, 472},
          {"MataKiri", 643, 468},
          {"MulutDalam", 585, 369},
          {"MulutLuar", 583, 366},
          {"Hidung", 584, 421},
          {"TelingaKiriDalam", 716, 525},
          {"TelingaKananDalam", 452, 518},
          {"TelingaKiriLuar", 687, 556},
          {"TelingaKananLuar", 478, 550},
          {"SayapKiri1", 855, 456},
          {"SayapKanan1", 303, 446},
          {"KakiKanan", 473, 206},
          {"KakiKiri", 679, 205},
          {"Kepala", 584, 473},
          {"SayapKanan3", 354, 441},
          {"SayapKanan2", 389, 369},
          {"SayapKiri3", 805, 444},
          {"SayapKiri2", 773, 373},
          {"Badan", 587, 290}}},
        {3,
         {{"Jendela", 700, 405},
          {"SayapKecil", 512, 427},
          {"KacaDepan", 823, 435.5},
          {"ListTengahPesawat", 639, 412},
          {"UjungDepanPesawat", 857, 393},
          {"AwanBelakang", 435, 521},
          {"AwanDepan", 792.5, 239},
          {"BalingbalingPesawatDalam", 751, 332},
          {"BalingbalingPesawat", 734, 330},
          {"AtapPesawat", 639, 453},
          {"Sayap", 677.5, 381},
          {"BawahPesawat", 674, 381.5}}},
        {4,
         {{"AwanAtas", 494, 283},
          {"AwanBawah", 331, 194},
          {"Bulan", 383, 251},
          {"JendelaAtas", 695, 508.5},
          {"JendelaBawah", 668, 404},
          {"UfoAntena", 708, 561.5},
          {"UfoAntenaBulat", 722.5, 609.5},
          {"UfoBagian1", 691.5, 506.5},
          {"UfoBagian2", 676.5, 453.5},
          {"UfoBagian3", 664.5, 399},
          {"UfoBagian4", 664.5, 370},
          {"UfoBagian5", 654, 326}}},
        {5,
         {{"KacaHelm", 590, 534.5},
          {"KerahBaju", 588, 443},
          {"BintangKanan1", 461, 613.5},
          {"BintangKanan2", 783.5, 347},
          {"BintangKanan3", 448, 354},
          {"BintangKiri1", 765.5, 461},
          {"BintangKiri2", 376, 491},
          {"Helm", 590, 523},
          {"LineKakiKanan", 568, 248},
          {"LineKakiKiri", 662, 252},
          {"LenganKanan", 516, 405},
          {"LenganKiri", 686, 408},
          {"LineLenganKanan", 517, 405},
          {"LineLenganKiri", 686, 404},
          {"SarungTanganKanan", 529, 340},
          {"SarungTanganKiri", 688, 346},
          {"Baju", 595, 383},
          {"PahaKanan", 555, 291},
          {"PahaKiri", 632, 291},
          {"Selang", 653.5, 425},
          {"SepatuKanan", 585, 218},
          {"SepatuKiri", 692, 229},
          {"Tas", 607, 414}}},
        {6,
         {{"BintangKanan1", 430, 562.5},
          {"BintangKanan2", 250.5, 349},
          {"BintangKiri1", 886, 319},
          {"BintangKiri2", 812.5, 245},
          {"LingkaranAtas1", 560, 469},
          {"LingkaranAtas2", 580, 426},
          {"LingkaranAtas3", 591, 385},
          {"LingkaranBawah1", 619, 293},
          {"LingkaranBawah2", 619, 265},
          {"OvalDalam", 598, 375},
          {"OvalTengah", 598, 371},
          {"OvalLuar", 598, 360}}},
    };
    return kCatalogue;
}

// The region name is used unchanged as the file name, so renaming a catalogue entry also moves its
// picture: (1, "Awan1") gives gfx/SceneGameColoringBooks/Gambar1/Awan1.png.
std::string coloringRegionPath(int picture, const std::string& regionName) {
    return "gfx/SceneGameColoringBooks/Gambar" + std::to_string(picture) + "/" + regionName + ".png";
}
std::string coloringOutlinePath(int picture) {
    return "gfx/SceneGameColoringBooks/Gambar" + std::to_string(picture) + "/Outline.png";
}
// Thumbnails lie in a folder of their own with one file per picture, unlike the regions and
// outlines, which share a folder per picture.
std::string coloringThumbnailPath(int picture) {
    return "gfx/SceneGameColoringBookPilihGambar/Gambar" + std::to_string(picture) + ".png";
}

namespace {

constexpr double kPi = 3.14159265358979323846;
// In design units, which designTransform() maps one to one to pixels. A stroke is centred on its
// path, so half of it, 3 units, lies outside the shape it surrounds.
constexpr double kLineWidth = 6;

// ---------------------------------------------------------------------------------------------
// 2. Shape helpers. All paths are in design coordinates, y up.
// ---------------------------------------------------------------------------------------------

using PathFn = std::function<void(cairo_t*)>;
using Point = std::array<double, 2>;

// One step of a drawing. The same region may be given to several items: regionMask() adds their
// areas together, and each item still strokes its own contour.
struct Item {
    int region = -1; // -1: a detail that belongs to no region
    PathFn fill;     // area of the shape (may be empty for line-only details)
    // With an empty function here no contour is stroked. It is shape() and clipped() that put the
    // fill path in this field.
    PathFn line;     // contour to stroke (defaults to the fill path)
    // The clip's own edge is never stroked, so a contour that should follow it needs an item of
    // its own, as with the planet's disc.
    PathFn clip;     // optional clip for both fill and line
    bool evenOdd = false;
    // Such an item is skipped when the region masks are built, so the region beneath keeps its
    // full area under the ink.
    bool inkFill = false; // detail filled solid with ink in the outline (pupils)
};

PathFn circle(double x, double y, double r) {
    return [=](cairo_t* cr) {
        // Without a new sub-path cairo_arc would draw a line from the current point to the start
        // of the arc, and circles combined through both() would be joined by stray lines.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_close_path(cr);
    };
}

// A unit circle is drawn under a moved, turned and stretched matrix. The matrix is restored before
// the path is stroked, while the path itself survives the restore, so the contour keeps an even
// width instead of being stretched with the shape. With y up, positive angles turn
// counter-clockwise on screen.
PathFn ellipse(double x, double y, double rx, double ry, double rotationDeg = 0) {
    return [=](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rotationDeg * kPi / 180);
        cairo_scale(cr, rx, ry);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
}

PathFn poly(std::vector<Point> points) {
    return [points](cairo_t* cr) {
        cairo_new_sub_path(cr);
        for (size_t i = 0; i < points.size(); ++i)
            (i == 0 ? cairo_move_to : cairo_line_to)(cr, points[i][0], points[i][1]);
        cairo_close_path(cr);
    };
}

// Takes two opposite corners, while roundedRect() takes one corner and a size. With y up, (x0, y0)
// is the lower left corner.
PathFn rrect(double x0, double y0, double x1, double y1, double r) {
    return [=](cairo_t* cr) { roundedRect(cr, x0, y0, x1 - x0, y1 - y0, r); };
}

PathFn star(double x, double y, double outer, double inner, double rotationDeg = 0) {
    // Points up on screen: with y up, the first point is at +90 degrees.
    return [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        // Ten corners 36 degrees apart, alternating between the two radii: without rotation, i = 0
        // is an outer tip at 90 degrees and i = 1 an inner corner at 126 degrees.
        for (int i = 0; i < 10; ++i) {
            const double a = (90 + rotationDeg) * kPi / 180 + i * kPi / 5;
            const double r = (i % 2) ? inner : outer;
            (i == 0 ? cairo_move_to : cairo_line_to)(cr, x + r * std::cos(a), y + r * std::sin(a));
        }
        cairo_close_path(cr);
    };
}

PathFn cloud(double x, double y, double rx, double ry, int bumps = 9) {
    return [=](cairo_t* cr) { cloudPath(cr, x, y, rx, ry, bumps); };
}

// A stroke-like band of `width` from p0 to p1 with round ends.
PathFn capsule(Point p0, Point p1, double width) {
    // Two half circles make the whole outline: cairo_arc joins the first to the second with one
    // long side, and closing the path adds the other. The ends reach half a width past the points,
    // so capsule({672, 336}, {728, 336}, 24) covers x from 660 to 740 and y from 324 to 348. Equal
    // points give a full circle.
    return [=](cairo_t* cr) {
        const double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
        const double a = std::atan2(dy, dx);
        const double r = width / 2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, p1[0], p1[1], r, a - kPi / 2, a + kPi / 2);
        cairo_arc(cr, p0[0], p0[1], r, a + kPi / 2, a + 3 * kPi / 2);
        cairo_close_path(cr);
    };
}

// A band of `width` along a cubic curve, with round ends.
PathFn ribbon(Point p0, Point c1, Point c2, Point p3, double width) {
    return [=](cairo_t* cr) {
        constexpr int kSteps = 24;
        std::vector<Point> centre(kSteps + 1), normal(kSteps + 1);
        // Samples the cubic Bezier curve at 25 evenly spaced parameter values, including both end
        // points. The outline is built from straight pieces between these samples.
        for (int i = 0; i <= kSteps; ++i) {
            const double t = static_cast<double>(i) / kSteps, u = 1 - t;
            for (int k = 0; k < 2; ++k)
                centre[i][k] = u * u * u * p0[k] + 3 * u * u * t * c1[k] + 3 * u * t * t * c2[k] + t * t * t * p3[k];
        }
        // The direction at each sample comes from its two neighbours, or from the sample itself
        // and one neighbour at the ends. Turning it a quarter left gives the unit normal. The two
        // points used must differ, because their distance is the divisor.
        for (int i = 0; i <= kSteps; ++i) {
            const auto& a = centre[std::max(0, i - 1)];
            const auto& b = centre[std::min(kSteps, i + 1)];
            const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
            normal[i] = {-(b[1] - a[1]) / len, (b[0] - a[0]) / len};
        }
        const double r = width / 2;
        // The outline goes forward along the left side, round the far end, back along the right
        // side and round the start, as one closed loop.
        cairo_new_sub_path(cr);
        for (int i = 0; i <= kSteps; ++i)
            (i == 0 ? cairo_move_to : cairo_line_to)(cr, centre[i][0] + normal[i][0] * r,
                                                     centre[i][1] + normal[i][1] * r);
        const double endA = std::atan2(normal[kSteps][1], normal[kSteps][0]);
        // The cap starts at the left normal and turns clockwise by half a circle, so it passes
        // through the direction of travel and bulges outwards. The cap at the start does the same
        // from the right side, through the backward direction.
        cairo_arc_negative(cr, centre[kSteps][0], centre[kSteps][1], r, endA, endA - kPi);
        for (int i = kSteps; i >= 0; --i)
            cairo_line_to(cr, centre[i][0] - normal[i][0] * r, centre[i][1] - normal[i][1] * r);
        const double startA = std::atan2(-normal[0][1], -normal[0][0]);
        cairo_arc_negative(cr, centre[0][0], centre[0][1], r, startA, startA - kPi);
        cairo_close_path(cr);
    };
}

// Puts both paths into one, so they are filled and stroked together. With the even-odd rule a
// second shape inside the first becomes a hole, which the planet's rings rely on. Each path has to
// begin its own sub-path, or the two would be connected.
PathFn both(PathFn a, PathFn b) {
    return [=](cairo_t* cr) {
        a(cr);
        b(cr);
    };
}

// An open line without area, meant for stroking through detail().
PathFn segment(Point a, Point b) {
    return [=](cairo_t* cr) {
        cairo_move_to(cr, a[0], a[1]);
        cairo_line_to(cr, b[0], b[1]);
    };
}

// Meant as a clip. The rectangle reaches 100 units past the page on each side, and the even-odd
// rule turns the shape into a hole in it. The rule is set on the context itself and is still in
// force when the caller clips, so the caller must set its own rule before filling.
PathFn outsideOf(PathFn shape) {
    return [=](cairo_t* cr) {
        cairo_rectangle(cr, -100, -100, kDesignWidth + 200, kDesignHeight + 200);
        shape(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    };
}

// Half plane of points p with (p - origin) . normal < 0, as a large polygon.
PathFn halfPlane(Point origin, Point normal) {
    return [=](cairo_t* cr) {
        // (tx, ty) is the normal turned by a quarter, so it runs along the border. The polygon's
        // size is 3000 times the length of the normal; planetPicture() passes a unit vector.
        const double tx = -normal[1], ty = normal[0];
        const double far = 3000;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, origin[0] + tx * far, origin[1] + ty * far);
        cairo_line_to(cr, origin[0] - tx * far, origin[1] - ty * far);
        cairo_line_to(cr, origin[0] - tx * far - normal[0] * far, origin[1] - ty * far - normal[1] * far);
        cairo_line_to(cr, origin[0] + tx * far - normal[0] * far, origin[1] + ty * far - normal[1] * far);
        cairo_close_path(cr);
    };
}

// The usual item: it takes its area from whatever was drawn before it, in the masks as well as in
// the outline, and strokes its whole contour.
Item shape(int region, PathFn path) {
    return {.region = region, .fill = path, .line = path};
}
// The contour is clipped along with the fill, so parts of the path outside the clip leave no line.
Item clipped(int region, PathFn path, PathFn clip) {
    return {.region = region, .fill = path, .line = path, .clip = clip};
}
// With no fill, a detail neither cuts a region nor erases lines. It must be pushed after the
// shapes it lies on, because a later fill would erase it.
Item detail(PathFn path) {
    return {.region = -1, .fill = nullptr, .line = path};
}
// Filled with ink in the outline and given no contour, so its size is exactly that of the path.
Item ink(PathFn path) {
    return {.region = -1, .fill = path, .line = nullptr, .clip = nullptr, .evenOdd = false, .inkFill = true};
}

// The order of the items is what decides visibility: a later item covers the earlier ones. The
// colours are used for the thumbnail alone, and a region without an entry is painted white there.
struct Drawing {
    std::vector<Item> items;
    std::map<int, Rgb> colours; // thumbnail colour of each region
};

// ---------------------------------------------------------------------------------------------
// 3. The six drawings, back to front.
// ---------------------------------------------------------------------------------------------

// Picture 1: a striped hot-air balloon among three clouds.
Drawing balloonPicture() {
    Drawing d;
    d.items.push_back(shape(0, cloud(284, 378, 112, 56)));
    d.items.push_back(shape(1, cloud(811, 435, 116, 56)));
    d.items.push_back(shape(2, cloud(644, 232, 98, 46)));
    // Envelope gores between meridians k = -1 .. 1 (fraction of the balloon's half width).
    auto meridianDown = [](cairo_t* cr, double k, bool moveFirst) {
        const double cx = 516;
        if (moveFirst)
            cairo_move_to(cr, cx, 598);
        // k scales the sideways distance from the axis at x = 516 and leaves the heights alone, so
        // all meridians meet at the top (516, 598) and end at y = 318. At y = 470, k = -1 gives x
        // = 401 and k = -0.8 gives x = 424.
        cairo_curve_to(cr, cx + 62 * k, 598, cx + 115 * k, 555, cx + 115 * k, 470);
        cairo_curve_to(cr, cx + 115 * k, 400, cx + 72 * k, 350, cx + 40 * k, 318);
    };
    // The same two curves as meridianDown() with their points in reverse order, so neighbouring
    // gores share an identical edge. The opening line_to draws the lower hem from the previous
    // meridian to this one.
    auto meridianUp = [](cairo_t* cr, double k) {
        const double cx = 516;
        cairo_line_to(cr, cx + 40 * k, 318);
        cairo_curve_to(cr, cx + 72 * k, 350, cx + 115 * k, 400, cx + 115 * k, 470);
        cairo_curve_to(cr, cx + 115 * k, 555, cx + 62 * k, 598, cx, 598);
    };
    auto gore = [&](double k0, double k1) {
        // The inner lambda copies k0, k1 and both helpers, so the path can still be called after
        // balloonPicture() has returned.
        return PathFn([=](cairo_t* cr) {
            cairo_new_sub_path(cr);
            meridianDown(cr, k0, true);
            meridianUp(cr, k1);
            cairo_close_path(cr);
        });
    };
    // Seven meridians bound six gores from left to right. The outer ones are closer together to
    // suggest a round envelope, and goreRegions maps each gore to its catalogue position: the
    // leftmost is region 6, Balon1, while 3 and 4 meet in the middle.
    const double ks[] = {-1, -0.8, -0.48, 0, 0.48, 0.8, 1};
    const int goreRegions[] = {6, 5, 3, 4, 7, 8};
    for (int i = 0; i < 6; ++i)
        d.items.push_back(shape(goreRegions[i], gore(ks[i], ks[i + 1])));
    // The top edge at y = 320 lies slightly above the gores' hem at 318, so the two overlap and no
    // uncovered strip remains between them.
    d.items.push_back(shape(9, poly({{477, 320}, {555, 320}, {542, 258}, {490, 258}})));
    d.items.push_back(shape(10, rrect(472, 244, 560, 263, 7)));
    d.items.push_back(shape(11, poly({{482, 244}, {550, 244}, {543, 210}, {489, 210}})));
    d.items.push_back(detail(
        both(both(segment({504, 240}, {506, 214}), segment({516, 240}, {516, 214})), segment({528, 240}, {526, 214}))));
    // Two little birds far away.
    auto bird = [](double x, double y) {
        return PathFn([=](cairo_t* cr) {
            cairo_move_to(cr, x - 16, y + 6);
            cairo_curve_to(cr, x - 10, y + 10, x - 4, y + 6, x, y);
            cairo_curve_to(cr, x + 4, y + 6, x + 10, y + 10, x + 16, y + 6);
        });
    };
    d.items.push_back(detail(bird(720, 590)));
    d.items.push_back(detail(bird(770, 560)));
    const Rgb red = hex(0xf0443a), yellow = hex(0xffd23f), white = hex(0xf4f8ff);
    d.colours = {{0, white},  {1, white}, {2, white},  {6, red},           {5, yellow},         {3, red},
                 {4, yellow}, {7, red},   {8, yellow}, {9, hex(0x3d8bfd)}, {10, hex(0x9a6237)}, {11, hex(0xc98a4b)}};
    return d;
}

// Picture 2: a little winged creature's face, with ears, wings, body and feet.
Drawing creaturePicture() {
    Drawing d;
    // Reflects about x = 579.5 and raises the result by 4: (245, 500) becomes (914, 504). The
    // points are taken by value, so the lists for the first side stay as they are.
    auto mirror = [](std::vector<Point> pts) {
        for (auto& p : pts)
            p = {1159 - p[0], p[1] + 4};
        return pts;
    };
    // Neighbouring wing parts repeat the same corner points, such as (325, 488) and (330, 405), so
    // their edges coincide and leave no gap. Move a shared corner in each list that has it.
    const std::vector<Point> wing1 = {{245, 500}, {325, 488}, {330, 405}, {290, 402}};
    const std::vector<Point> wing3 = {{325, 488}, {405, 478}, {385, 410}, {330, 405}};
    const std::vector<Point> wing2 = {{330, 405}, {385, 410}, {405, 478}, {470, 468},
                                      {470, 340}, {440, 322}, {395, 318}, {345, 338}};
    d.items.push_back(shape(12, poly(wing1)));
    d.items.push_back(shape(16, poly(wing3)));
    d.items.push_back(shape(17, poly(wing2)));
    d.items.push_back(shape(11, poly(mirror(wing1))));
    d.items.push_back(shape(18, poly(mirror(wing3))));
    d.items.push_back(shape(19, poly(mirror(wing2))));
    d.items.push_back(shape(10, ellipse(478, 550, 72, 34, 50)));
    d.items.push_back(shape(8, ellipse(452, 518, 24, 13, 50)));
    d.items.push_back(shape(9, ellipse(687, 556, 72, 34, -50)));
    d.items.push_back(shape(7, ellipse(716, 525, 24, 13, -50)));
    d.items.push_back(shape(20, ellipse(587, 290, 100, 88)));
    d.items.push_back(detail(ellipse(587, 278, 52, 46)));
    d.items.push_back(shape(13, ellipse(473, 206, 48, 26)));
    d.items.push_back(shape(14, ellipse(679, 205, 48, 26)));
    // Pushed after the wings, ears and body so that it covers their inner ends: wing2 reaches x =
    // 470 while the head's left edge is at 456.
    d.items.push_back(shape(15, ellipse(584, 470, 128, 118)));
    d.items.push_back(shape(6, ellipse(584, 412, 58, 30)));
    d.items.push_back(shape(2, ellipse(529, 472, 30, 34)));
    d.items.push_back(shape(3, ellipse(643, 468, 30, 34)));
    // As ink, the pupils leave the eye regions whole, so the colour of an eye continues beneath
    // them.
    d.items.push_back(ink(both(circle(536, 466, 13), circle(636, 462, 13))));
    d.items.push_back(shape(0, ellipse(558, 399, 9, 7)));
    d.items.push_back(shape(1, ellipse(597, 398, 9, 7)));
    // The larger mouth shape must come before the smaller one. In the other order it would cover
    // region 4 completely, and cropRegion() would report that region as hidden.
    d.items.push_back(shape(5, ellipse(583, 366, 40, 16)));
    d.items.push_back(shape(4, ellipse(585, 369, 27, 9)));
    const Rgb purple = hex(0x9b5de5), lilac = hex(0xc9b6ff), pink = hex(0xff7eb6);
    d.colours = {{12, lilac},         {16, purple},        {17, lilac},         {11, lilac},         {18, purple},
                 {19, lilac},         {10, hex(0x5aa9ff)}, {9, hex(0x5aa9ff)},  {8, pink},           {7, pink},
                 {20, hex(0x5aa9ff)}, {13, hex(0xff9a2e)}, {14, hex(0xff9a2e)}, {15, hex(0x8fc9ff)}, {6, hex(0xd6ecff)},
                 {2, hex(0xffffff)},  {3, hex(0xffffff)},  {0, hex(0x1f2347)},  {1, hex(0x1f2347)},  {5, hex(0xf0443a)},
                 {4, hex(0xffb3c8)}};
    return d;
}

// Picture 3: a propeller aeroplane flying right between two clouds.
Drawing aeroplanePicture() {
    Drawing d;
    d.items.push_back(shape(5, cloud(432, 520, 118, 50)));
    d.items.push_back(shape(9, PathFn([](cairo_t* cr) {
                                cairo_new_sub_path(cr);
                                cairo_move_to(cr, 472, 425);
                                cairo_line_to(cr, 486, 552);
                                cairo_line_to(cr, 522, 552);
                                cairo_line_to(cr, 560, 478);
                                cairo_curve_to(cr, 640, 490, 760, 490, 800, 468);
                                cairo_curve_to(cr, 820, 456, 838, 440, 848, 425);
                                cairo_close_path(cr);
                            })));
    // Shares the line y = 425 with the shape above it and y = 400 with the one below, so the three
    // meet without a gap.
    d.items.push_back(shape(3, poly({{466, 400}, {472, 425}, {850, 425}, {850, 400}})));
    d.items.push_back(shape(11, PathFn([](cairo_t* cr) {
                                cairo_new_sub_path(cr);
                                cairo_move_to(cr, 466, 400);
                                cairo_curve_to(cr, 480, 378, 500, 364, 540, 362);
                                cairo_line_to(cr, 830, 362);
                                cairo_line_to(cr, 850, 400);
                                cairo_close_path(cr);
                            })));
    // Begins at x = 830 and is pushed after the middle strip, which runs on to 850, so it covers
    // the ends of the fuselage parts.
    d.items.push_back(shape(4, PathFn([](cairo_t* cr) {
                                cairo_new_sub_path(cr);
                                cairo_move_to(cr, 830, 362);
                                cairo_curve_to(cr, 870, 364, 888, 382, 887, 396);
                                cairo_curve_to(cr, 885, 412, 866, 426, 834, 428);
                                cairo_close_path(cr);
                            })));
    d.items.push_back(shape(2, poly({{800, 430}, {842, 430}, {826, 449}, {804, 452}})));
    d.items.push_back(shape(1, poly({{462, 438}, {562, 438}, {548, 416}, {476, 416}})));
    d.items.push_back(shape(10, poly({{644, 404}, {736, 404}, {736, 330}, {630, 330}})));
    // Belongs to the same region as the polygon before it, so both are coloured as one. It still
    // erases the polygon's lines beneath it and strokes its own full contour.
    d.items.push_back(shape(10, capsule({672, 336}, {728, 336}, 24)));
    // Three separate circles in one path form a single region: they are coloured together and
    // share one region picture.
    d.items.push_back(shape(0, both(both(circle(660, 411, 10), circle(700, 411, 10)), circle(740, 411, 10))));
    d.items.push_back(shape(8, ellipse(734, 330, 8, 36)));
    d.items.push_back(shape(7, ellipse(751, 332, 14, 12)));
    d.items.push_back(shape(6, cloud(792.5, 239, 124, 50, 10)));
    d.items.push_back(detail(both(segment({452, 430}, {404, 430}), segment({452, 405}, {384, 405}))));
    // This frame crosses the edge between regions 3 and 9 at y = 425. Being a detail, it cuts
    // neither of them, and the edge stays visible inside it.
    d.items.push_back(detail(rrect(590, 402, 616, 450, 6)));
    const Rgb white = hex(0xf4f8ff);
    d.colours = {{5, white},         {9, hex(0xff9a2e)}, {3, hex(0xffffff)}, {11, hex(0xf0443a)},
                 {4, hex(0xffd23f)}, {2, hex(0x8fc9ff)}, {1, hex(0xf0443a)}, {10, hex(0x3d8bfd)},
                 {0, hex(0x8fc9ff)}, {8, hex(0x9aa3b5)}, {7, hex(0xffd23f)}, {6, white}};
    return d;
}

// Picture 4: a flying saucer with its antenna, by a crescent moon and two clouds.
Drawing saucerPicture() {
    Drawing d;
    const PathFn moon = circle(383, 258, 92);
    const PathFn bite = circle(446, 290, 74);
    // Crescent: the moon's disc outside the bite; its contour is the disc's edge outside the bite
    // plus the bite's edge inside the disc.
    d.items.push_back({.region = 2, .fill = moon, .line = moon, .clip = outsideOf(bite)});
    // Draws the inner edge of the crescent. It has to be an item of its own, since the clip of the
    // item before it cuts the moon without adding a line there.
    d.items.push_back({.region = -1, .fill = nullptr, .line = bite, .clip = moon});
    d.items.push_back(ink(circle(322, 298, 6)));
    d.items.push_back(detail(PathFn([](cairo_t* cr) { cairo_arc(cr, 334, 286, 14, kPi * 1.05, kPi * 1.6); })));
    d.items.push_back(shape(0, cloud(500, 283, 96, 36)));
    d.items.push_back(shape(1, cloud(331, 207, 114, 29, 10)));
    // The saucer is stacked from the bottom up, so each of these four ellipses covers the upper
    // edge of the one before it and the lower rim of the newer one stays visible.
    d.items.push_back(shape(11, ellipse(654, 328, 58, 25)));
    d.items.push_back(shape(10, ellipse(664.5, 368, 120, 24)));
    d.items.push_back(shape(9, ellipse(664.5, 399, 178, 30)));
    d.items.push_back(shape(8, ellipse(676.5, 448, 122, 26)));
    // Pushed before the ball and the dome, which then hide its two ends: the ball reaches down to
    // y = 593.5, below the tip at 598, and the dome rises above the foot at 522.
    d.items.push_back(shape(5, capsule({703, 522}, {716, 598}, 10)));
    d.items.push_back(shape(6, circle(722.5, 609.5, 16)));
    d.items.push_back(shape(7, PathFn([](cairo_t* cr) {
                                cairo_save(cr);
                                cairo_translate(cr, 691.5, 462);
                                cairo_scale(cr, 62, 70);
                                cairo_new_sub_path(cr);
                                // With y up, the arc from 0 to pi is the upper half, and closing
                                // it adds the flat base at y = 462. As in ellipse(), the matrix is
                                // restored before stroking to keep the line even.
                                cairo_arc(cr, 0, 0, 1, 0, kPi);
                                cairo_close_path(cr);
                                cairo_restore(cr);
                            })));
    d.items.push_back(shape(3, ellipse(695, 500, 30, 20)));
    d.items.push_back(shape(4, [](cairo_t* cr) {
        // circle() returns a path function that is called at once on the same context, which
        // collects five circles at x = 588, 628, 668, 708 and 748 into one region.
        for (int i = 0; i < 5; ++i)
            circle(588 + 40 * i, 400, 10)(cr);
    }));
    // Far-away stars: solid, so they leave no uncolourable gap inside a line.
    d.items.push_back(ink(star(880, 600, 14, 6)));
    d.items.push_back(ink(star(260, 560, 12, 5)));
    d.items.push_back(ink(star(900, 260, 10, 4)));
    d.colours = {{2, hex(0xffe27a)},  {0, hex(0xf4f8ff)}, {1, hex(0xf4f8ff)}, {11, hex(0x9b5de5)},
                 {10, hex(0x9aa3b5)}, {9, hex(0x4cc35a)}, {8, hex(0x9aa3b5)}, {5, hex(0x9aa3b5)},
                 {6, hex(0xf0443a)},  {7, hex(0xb9f3ff)}, {3, hex(0x3d8bfd)}, {4, hex(0xffd23f)}};
    return d;
}

// Picture 5: an astronaut floating among five stars.
Drawing astronautPicture() {
    Drawing d;
    d.items.push_back(shape(2, star(461, 613.5, 32, 14)));
    d.items.push_back(shape(3, star(783.5, 347, 32, 14, 12)));
    d.items.push_back(shape(4, star(448, 354, 30, 13, -10)));
    d.items.push_back(shape(5, star(765.5, 461, 30, 13, 8)));
    d.items.push_back(shape(6, star(376, 491, 32, 14, -8)));
    d.items.push_back(shape(22, rrect(532, 332, 682, 494, 24)));
    // Region 16 is built from two items on purpose: this piece goes under the legs, and the torso
    // pushed further down goes over their tops. A single item could not lie both behind and in
    // front of them.
    d.items.push_back(
        shape(16, poly({{552, 322}, {638, 322}, {642, 250}, {588, 232}, {556, 248}}))); // trousers between the legs
    d.items.push_back(shape(17, capsule({550, 330}, {558, 262}, 58)));
    d.items.push_back(shape(18, capsule({628, 330}, {636, 262}, 58)));
    d.items.push_back(shape(8, capsule({557, 262}, {579, 238}, 50)));
    d.items.push_back(shape(9, capsule({640, 262}, {680, 246}, 46)));
    d.items.push_back(shape(20, ellipse(585, 218, 42, 22)));
    d.items.push_back(shape(21, ellipse(692, 229, 40, 22, 15)));
    d.items.push_back(shape(16, rrect(535, 318, 655, 448, 26)));
    d.items.push_back(detail(rrect(574, 356, 616, 392, 6)));
    d.items.push_back(ink(both(circle(586, 374, 5), circle(604, 374, 5))));
    // Each arm is layered as sleeve, band, glove. The band is 52 wide against the sleeve's 44, so
    // it sticks out by 4 on each side and cuts the sleeve region all the way across.
    d.items.push_back(shape(10, capsule({548, 432}, {522, 360}, 44)));
    d.items.push_back(shape(12, capsule({540, 410}, {531, 385}, 52)));
    d.items.push_back(shape(14, circle(526, 342, 24)));
    d.items.push_back(shape(11, capsule({646, 432}, {682, 364}, 44)));
    d.items.push_back(shape(13, capsule({657, 410}, {670, 386}, 52)));
    d.items.push_back(shape(15, circle(688, 346, 24)));
    d.items.push_back(shape(19, ribbon({612, 420}, {636, 458}, {676, 462}, {692, 432}, 12)));
    // The visor must follow the helmet, which would otherwise cover it. The collar comes after
    // both: its top at y = 458 hides the bottom of the helmet at 449.
    d.items.push_back(shape(7, circle(590, 523, 74)));
    d.items.push_back(shape(0, rrect(540, 500, 640, 569, 30)));
    d.items.push_back(detail(PathFn([](cairo_t* cr) { cairo_arc(cr, 575, 540, 18, kPi * 0.55, kPi * 0.9); })));
    d.items.push_back(shape(1, ellipse(588, 443, 58, 15)));
    const Rgb yellow = hex(0xffd23f), white = hex(0xffffff), orange = hex(0xff9a2e), grey = hex(0xcfd6e4);
    d.colours = {{2, yellow},         {3, yellow},         {4, yellow},  {5, yellow},         {6, yellow},
                 {22, grey},          {17, white},         {18, white},  {8, orange},         {9, orange},
                 {20, hex(0x3d8bfd)}, {21, hex(0x3d8bfd)}, {16, white},  {10, white},         {12, orange},
                 {14, hex(0x3d8bfd)}, {11, white},         {13, orange}, {15, hex(0x3d8bfd)}, {19, grey},
                 {7, white},          {0, hex(0x3a5c9c)},  {1, orange}};
    return d;
}

// Picture 6: a striped planet with three rings, among four stars.
Drawing planetPicture() {
    Drawing d;
    d.items.push_back(shape(0, star(430, 562.5, 34, 15, -6)));
    d.items.push_back(shape(1, star(250.5, 349, 34, 15, 10)));
    d.items.push_back(shape(2, star(886, 319, 32, 14, -12)));
    d.items.push_back(shape(3, star(812.5, 245, 30, 13, 6)));
    // In degrees, and shared by the rings and the planet's bands, so the two stay parallel when it
    // is changed.
    const double tilt = 16;
    const Point ringCentre = {598, 366};
    // Outer and inner ellipse in one path. Neighbouring rings repeat the same radii, 204 by 56 and
    // 172 by 47, so one ring ends exactly where the next begins.
    auto annulus = [=](double rxo, double ryo, double rxi, double ryi) {
        return both(ellipse(ringCentre[0], ringCentre[1], rxo, ryo, tilt),
                    ellipse(ringCentre[0], ringCentre[1], rxi, ryi, tilt));
    };
    const PathFn outer = annulus(238, 66, 204, 56);
    const PathFn middle = annulus(204, 56, 172, 47);
    const PathFn inner = annulus(172, 47, 118, 30); // its hole lies inside the planet: no gap shows
    // The even-odd rule is what keeps the holes open: both ellipses run in the same direction, so
    // the winding rule would fill the inside as well.
    const Item rings[3] = {{.region = 11, .fill = outer, .line = outer, .clip = nullptr, .evenOdd = true},
                           {.region = 10, .fill = middle, .line = middle, .clip = nullptr, .evenOdd = true},
                           {.region = 9, .fill = inner, .line = inner, .clip = nullptr, .evenOdd = true}};
    // First the complete rings, which the planet then covers. Their near halves are added again
    // after it, under the same region numbers, so each ring remains one region.
    for (const auto& ring : rings)
        d.items.push_back(ring);
    // Planet bands between chords across its tilted axis.
    const Point planet = {595, 380};
    const double radius = 128;
    const double s = std::sin(tilt * kPi / 180), c = std::cos(tilt * kPi / 180);
    // Two perpendicular unit vectors: axis points up through the tilted planet, and across follows
    // its bands. Distances along them are therefore plain design units.
    const Point axis = {-s, c}, across = {c, s};
    auto band = [=](double d0, double d1) {
        auto at = [=](double along, double t) {
            return Point{planet[0] + axis[0] * along + across[0] * t, planet[1] + axis[1] * along + across[1] * t};
        };
        // A rectangle between two distances along the axis. Its 200 units to each side exceed the
        // radius of 128, so the clip to the disc alone shapes its ends.
        return poly({at(d0, -200), at(d0, 200), at(d1, 200), at(d1, -200)});
    };
    const PathFn disc = circle(planet[0], planet[1], radius);
    // The ranges touch at 80, 30, -20 and -95, and the outermost limits of 140 and -140 lie beyond
    // the radius of 128. Together they cover the disc completely; keep both properties when moving
    // a limit, or part of the planet belongs to no region.
    const std::pair<int, std::array<double, 2>> bands[] = {
        {4, {80, 140}}, {5, {30, 80}}, {6, {-20, 30}}, {7, {-95, -20}}, {8, {-140, -95}}};
    for (const auto& [region, range] : bands)
        d.items.push_back(clipped(region, band(range[0], range[1]), disc));
    // The bands' own contours leave just the chords inside the disc, so the round edge is stroked
    // here, once and at full width.
    d.items.push_back(detail(disc));
    // The rings' near halves pass in front of the planet.
    const PathFn nearSide = halfPlane(ringCentre, axis);
    for (const auto& ring : rings) {
        Item front = ring;
        // Clips the copy to the side below the ring centre, against the axis. Filling it gives the
        // rings back the pixels the planet took and erases the planet's lines there. No line
        // appears along the cut.
        front.clip = nearSide;
        d.items.push_back(front);
    }
    d.items.push_back(ink(star(330, 620, 10, 4)));
    d.items.push_back(ink(star(900, 560, 12, 5)));
    const Rgb yellow = hex(0xffd23f);
    d.colours = {{0, yellow},         {1, yellow},         {2, yellow},        {3, yellow},
                 {11, hex(0xff9a2e)}, {10, hex(0xffd23f)}, {9, hex(0xff7eb6)}, {4, hex(0x9b5de5)},
                 {5, hex(0xc9b6ff)},  {6, hex(0x9b5de5)},  {7, hex(0xc9b6ff)}, {8, hex(0x9b5de5)}};
    return d;
}

Drawing drawingFor(int picture) {
    switch (picture) {
    case 1:
        return balloonPicture();
    case 2:
        return creaturePicture();
    case 3:
        return aeroplanePicture();
    case 4:
        return saucerPicture();
    case 5:
        return astronautPicture();
    default:
        return planetPicture();
    }
}

// ---------------------------------------------------------------------------------------------
// 4. Rendering: masks by painter's order, crops centred on the catalogue's places.
// ---------------------------------------------------------------------------------------------

void designTransform(cairo_t* cr) {
    // Maps design y to row kDesignHeight - y and leaves x as it is, without scaling. It replaces
    // the context's matrix, so it has to come before any other transform.
    cairo_matrix_t flip;
    cairo_matrix_init(&flip, 1, 0, 0, -1, 0, kDesignHeight);
    cairo_set_matrix(cr, &flip);
}

// Fills with the source and operator the caller has set, so the same code adds or erases an area.
// The item must have a fill, since calling an empty function throws. Save and restore confine the
// clip and fill rule to this item.
void fillItem(cairo_t* cr, const Item& item) {
    cairo_save(cr);
    if (item.clip) {
        cairo_new_path(cr);
        item.clip(cr);
        cairo_clip(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    // The current path is not part of what cairo_save and cairo_restore keep, so it is emptied
    // explicitly before the shape is built.
    cairo_new_path(cr);
    item.fill(cr);
    // Set after the path has been built, because a path function may change the rule itself, as
    // outsideOf() does.
    cairo_set_fill_rule(cr, item.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The item must have a line. The clip also cuts the width of the stroke, so a contour running
// along the clip's edge would keep just its inner half.
void strokeItem(cairo_t* cr, const Item& item) {
    cairo_save(cr);
    if (item.clip) {
        cairo_new_path(cr);
        item.clip(cr);
        cairo_clip(cr);
    }
    cairo_new_path(cr);
    item.line(cr);
    cairo_set_line_width(cr, kLineWidth);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The mask of one region: its shapes added and every other shape above them taken away, in the
// order of drawing, so each pixel belongs to the topmost shape covering it.
cairo_surface_t* regionMask(const Drawing& drawing, int region) {
    // A new image surface starts fully transparent, so a region with no visible shape gives an
    // empty mask. The caller owns the returned surface and must destroy it.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, kDesignWidth, kDesignHeight);
    cairo_t* cr = cairo_create(mask);
    designTransform(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    for (const auto& item : drawing.items) {
        if (!item.fill || item.inkFill)
            continue;
        // Order matters here: region 11 of picture 6 is added by the far ring, loses pixels to the
        // planet's bands, and gets some back from the near ring. Drawing all additions first would
        // lose that last step.
        cairo_set_operator(cr, item.region == region ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_CLEAR);
        fillItem(cr, item);
    }
    cairo_destroy(cr);
    // The pixels are read directly from memory by cropRegion(), so pending drawing has to be
    // finished first.
    cairo_surface_flush(mask);
    return mask;
}

// Crop of the mask as a white region picture whose centre is exactly (cx, cy) on screen.
RgbaImage cropRegion(cairo_surface_t* mask, double cx, double cy, const std::string& name) {
    const unsigned char* data = cairo_image_surface_get_data(mask);
    // Rows may be padded, so they are stepped through by the stride and not by the width.
    const int stride = cairo_image_surface_get_stride(mask);
    // The limits start inside out, so the first covered pixel sets all four, and x1 stays -1 when
    // the mask is empty.
    int x0 = kDesignWidth, x1 = -1, y0 = kDesignHeight, y1 = -1;
    for (int y = 0; y < kDesignHeight; ++y)
        for (int x = 0; x < kDesignWidth; ++x)
            if (data[y * stride + x]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    RgbaImage image;
    if (x1 < 0) {
        std::fprintf(stderr, "COLORING: region %s is hidden by the shapes above it\n", name.c_str());
        // An empty region still gives a small valid picture: 2 by 2 transparent pixels, 16 bytes.
        // The caller's list therefore keeps one picture per catalogue entry.
        image.width = image.height = 2;
        image.pixels.assign(16, 0);
        return image;
    }
    // Pixel rows run downwards from design y = 768. Half extents reach the farthest covered pixel
    // edge from the centre, plus a margin; the parity makes the picture's edges fall on whole pixels
    // when its centre is a half unit.
    const double centreRow = kDesignHeight - cy;
    // Measures to the farther side and uses that distance for both, which keeps the centre in the
    // middle. x1 + 1 is the right edge of the last pixel. With cx = 792.5, x0 = 700 and x1 = 899
    // the distances are 92.5 and 107.5, so halfW is 109.5 and the width 219; the left edge then
    // falls on the whole pixel 683.
    const double halfW = std::max(cx - x0, x1 + 1 - cx) + 2;
    const double halfH = std::max(centreRow - y0, y1 + 1 - centreRow) + 2;
    int w = static_cast<int>(std::ceil(2 * halfW));
    int h = static_cast<int>(std::ceil(2 * halfH));
    const bool halfX = std::fabs(cx - std::floor(cx) - 0.5) < 1e-9;
    const bool halfY = std::fabs(cy - std::floor(cy) - 0.5) < 1e-9;
    if ((w % 2 == 1) != halfX)
        ++w;
    if ((h % 2 == 1) != halfY)
        ++h;
    const int left = static_cast<int>(std::lround(cx - w / 2.0));
    const int top = static_cast<int>(std::lround(centreRow - h / 2.0));
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        const int sy = top + y;
        // A lopsided region or the margin can push the crop past the page. Those pixels keep the
        // transparent value they were given above.
        if (sy < 0 || sy >= kDesignHeight)
            continue;
        for (int x = 0; x < w; ++x) {
            const int sx = left + x;
            if (sx < 0 || sx >= kDesignWidth)
                continue;
            const unsigned char a = data[sy * stride + sx];
            if (!a)
                continue;
            std::uint8_t* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
            // Coverage goes into alpha alone and the colour stays full white, so the soft edge
            // pixels are not darkened. The values are not premultiplied.
            p[0] = p[1] = p[2] = 255;
            p[3] = a;
        }
    }
    return image;
}

} // namespace

// Goes through the drawing's items twice, once per region for the masks and once for the lines.
// The masks give the region pictures and the colours of the page, the lines give the outline
// picture, and both together give the thumbnail. The region pictures come back in catalogue order.
ColoringRender renderColoringPicture(int picture, int thumbnailWidth, int thumbnailHeight) {
    const Drawing drawing = drawingFor(picture);
    const ColoringPictureInfo& info = coloringCatalogue().at(static_cast<size_t>(std::clamp(picture, 1, 6) - 1));
    ColoringRender out;

    // Full-screen composite for the thumbnail: white page, coloured regions, then the outline.
    Canvas page(kDesignWidth, kDesignHeight);
    cairo_set_source_rgb(page.cr(), 1, 1, 1);
    cairo_paint(page.cr());
    for (size_t r = 0; r < info.regions.size(); ++r) {
        cairo_surface_t* mask = regionMask(drawing, static_cast<int>(r));
        out.regions.push_back(cropRegion(mask, info.regions[r].x, info.regions[r].y, info.regions[r].name));
        const auto colour =
            drawing.colours.count(static_cast<int>(r)) ? drawing.colours.at(static_cast<int>(r)) : palette::kWhite;
        setColour(page.cr(), colour);
        // The page has no designTransform(): the mask was already flipped while it was drawn, so
        // its rows match the page's rows and it is laid on at the origin.
        cairo_mask_surface(page.cr(), mask, 0, 0);
        // Released once both the crop and the page have used it.
        cairo_surface_destroy(mask);
    }

    // Outline: painter's algorithm on lines. Each shape first erases the lines it covers, then
    // draws its own contour, so only visible contours remain.
    Canvas lines(kDesignWidth, kDesignHeight);
    cairo_t* cr = lines.cr();
    designTransform(cr);
    for (const auto& item : drawing.items) {
        if (item.inkFill) {
            // Solid details (pupils) sit on top of their region without cutting it.
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            setColour(cr, palette::kInk);
            fillItem(cr, item);
            continue;
        }
        if (item.fill) {
            // Clears the lines of earlier items under this shape. The operator stays set on the
            // context, so it is switched back before the contour is drawn.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            fillItem(cr, item);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        setColour(cr, palette::kInk);
        if (item.line)
            strokeItem(cr, item);
    }
    const RgbaImage full = lines.toImage();
    const int left = static_cast<int>(kOutlineCentreX - kOutlineWidth / 2.0);
    // The outline's centre is given with y up, so it is turned into a row counted from the top
    // before half the height is subtracted. The rectangle must lie inside the page, because the
    // row copy below does not check its bounds.
    const int top = static_cast<int>(kDesignHeight - kOutlineCentreY - kOutlineHeight / 2.0);
    out.outline.width = kOutlineWidth;
    out.outline.height = kOutlineHeight;
    out.outline.pixels.resize(static_cast<size_t>(kOutlineWidth) * kOutlineHeight * 4);
    for (int y = 0; y < kOutlineHeight; ++y)
        std::copy_n(&full.pixels[(static_cast<size_t>(top + y) * kDesignWidth + left) * 4], kOutlineWidth * 4,
                    &out.outline.pixels[static_cast<size_t>(y) * kOutlineWidth * 4]);
    // Lines outside the outline's rectangle would be lost on screen: say so.
    size_t lost = 0;
    for (int y = 0; y < kDesignHeight; ++y)
        for (int x = 0; x < kDesignWidth; ++x)
            if ((x < left || x >= left + kOutlineWidth || y < top || y >= top + kOutlineHeight) && full.at(x, y)[3])
                ++lost;
    if (lost)
        std::fprintf(stderr, "COLORING: picture %d has %zu line pixels outside its outline picture\n", picture, lost);

    // Both canvases have the full page size, so the lines fall exactly on the coloured regions.
    // This comes after all regions, or their colours would cover the lines.
    cairo_set_source_surface(page.cr(), lines.surface(), 0, 0);
    cairo_paint(page.cr());

    // The thumbnail shows the drawing itself as large as it fits: the extent of its lines.
    int x0 = kDesignWidth, y0 = kDesignHeight, x1 = 0, y1 = 0;
    for (int y = 0; y < kDesignHeight; ++y)
        for (int x = 0; x < kDesignWidth; ++x)
            if (full.at(x, y)[3]) {
                // x1 and y1 are one past the last line pixel, so x1 - x0 is the width itself.
                x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
            }
    if (x1 <= x0 || y1 <= y0)
        x0 = left, y0 = top, x1 = left + kOutlineWidth, y1 = top + kOutlineHeight;
    Canvas thumb(thumbnailWidth, thumbnailHeight);
    drawPanel(thumb, palette::kWhite, palette::kOrange, 18, 3);
    cairo_t* tc = thumb.cr();
    const double inner = 20;
    // The smaller ratio wins, so the drawing fits both ways and keeps its proportions. For a
    // thumbnail of 200 by 160 and lines of 640 by 480 the ratios are 160 / 640 = 0.25 and 116 /
    // 480 = 0.242, so the height decides.
    const double scale =
        std::min((thumbnailWidth - 2 * inner) / (x1 - x0), (thumbnailHeight - 2 * inner - 4) / (y1 - y0));
    cairo_save(tc);
    // The whole white page is painted, not just the part with the drawing, so this clip keeps it
    // from running over the panel's border.
    roundedRect(tc, 12, 12, thumbnailWidth - 24, thumbnailHeight - 28, 8);
    cairo_clip(tc);
    // The steps act on the page in reverse order: the middle of the drawing moves to the origin,
    // is scaled there, and then goes to the middle of the thumbnail, 2 pixels higher to match the
    // 4 left free below.
    cairo_translate(tc, thumbnailWidth / 2.0, (thumbnailHeight - 4) / 2.0);
    cairo_scale(tc, scale, scale);
    cairo_translate(tc, -(x0 + x1) / 2.0, -(y0 + y1) / 2.0);
    cairo_set_source_surface(tc, page.surface(), 0, 0);
    // The filter belongs to the source pattern, which the call before creates, so setting it any
    // earlier would have no effect on this paint.
    cairo_pattern_set_filter(cairo_get_source(tc), CAIRO_FILTER_GOOD);
    cairo_paint(tc);
    cairo_restore(tc);
    out.thumbnail = thumb.toImage();
    return out;
}

} // namespace assets
