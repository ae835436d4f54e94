/*
 * Draws still pictures of a song's stage by pasting PNG parts onto a 1024 x 768 page. Each set is
 * a list of Placement entries, either constant or built by a function, which compose sorts by
 * layer, decodes, positions and paints with cairo before writing one PNG. Within a layer the list
 * order is the painting order, so moving an entry can change what covers what. Problems with files
 * go to stderr and don't stop the remaining sheets.
 */
#include "song_preview.hpp"

#include "draw_kit.hpp"
#include "png_io.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace assets {

namespace {

// The tables fill this by position, so the order of the fields must not change.
struct Placement {
    // File name without the ".png", which compose appends.
    const char* image; // under gfx/Lagu2Velora/
    double x, y;       // design units, y up
    // Which point of the picture lands on (x, y), as fractions of its size from the bottom left:
    // 0.5, 0.5 is the centre and 1, 0 the bottom right corner.
    double ax = 0.5, ay = 0.5;
    // Higher layers are painted later, whatever their place in the list.
    int z = 0;
    bool flipX = false;
    double scale = 1;
};

// Scene 1 as it stands once the star has flown in (it starts 400 to the right) and the firefly
// glows are lit.
const std::vector<Placement> kScene1 = {
    {"Scene1Background", 512, 384},
    {"Scene1TuviTanganKanan", 374, 309, 1, 0},
    {"Scene1TuviTanganKiri", 404, 304, 0, 0},
    {"Scene1TuviKepala", 369, 347, 0.5, 0},
    {"Scene1BintangGlow", 813, 415},
    {"Scene1Bintang", 813, 415},
    {"Scene1Bunga", 254, 321},
    {"Scene1Bunga", 297, 296},
    {"Scene1Bunga", 327, 302},
    {"Scene1Bunga", 388, 277},
    {"Scene1Bunga", 463, 264},
    {"Scene1Bungklon", 271, 643},
    {"Scene1BurungEkor", 67, 348, 1, 1},
    {"Scene1BurungBadan", 85, 382},
    {"Scene1BurungSayap", 97, 390, 1, 1},
    {"Scene1KunangKunang", 960, 74},
    {"Scene1KunangKunangGlow", 971, 55},
    {"Scene1KunangKunang", 337, 84, 0.5, 0.5, 0, true},
    {"Scene1KunangKunangGlow3", 326, 65},
    {"Scene1LirikA1", 512, 705},
};

// `flying` swaps the single idle picture of Tuvi for six separate body parts; everything else is
// the same in both variants.
std::vector<Placement> scene2(bool flying) {
    std::vector<Placement> s = {
        {"Scene2Background", 512, 384}, {"Scene2Langit1", 512, 549}, {"Scene2Langit2", 512, 337},
        {"Scene2Awan", 439, 480},       {"Scene2Awan", 925, 322},    {"Scene2Awan", 759, 590},
    };
    // Positions only; the same picture is used for all seven.
    const double kelip[7][2] = {{156, 673}, {435, 672}, {418, 610}, {521, 620}, {638, 617}, {842, 666}, {973, 683}};
    for (const auto& k : kelip)
        s.push_back({"Scene2Kelip", k[0], k[1]});
    if (flying) {
        s.push_back({"Scene2TuviKakiKanan", 333, 222, 1, 1});
        s.push_back({"Scene2TuviKakiKiri", 372, 206, 1, 1});
        s.push_back({"Scene2TuviTanganKanan", 340, 264, 1, 1});
        s.push_back({"Scene2TuviBadan", 342, 230});
        s.push_back({"Scene2TuviTanganKiri", 367, 245, 0, 0});
        s.push_back({"Scene2TuviKepala", 318, 252, 0.5, 0});
    } else {
        s.push_back({"Scene2TuviIdle", 307, 285});
    }
    // The last three entries are on layer 2, so they cover everything on layer 0 even if more
    // entries are appended after them.
    const std::vector<Placement> rest = {
        {"Scene2BintangGlow", 563, 339},
        {"Scene2Bintang", 563, 339},
        {"Scene2Rumah", 238, 317},
        {"Scene2LabaLaba", 26, 483},
        {"Scene2Tupai", 55, 120},
        {"Scene2Tupai", 543, 55},
        {"Scene2Tupai", 732, 160, 0.5, 0.5, 0, true},
        {"Scene2Tupai", 927, 53, 0.5, 0.5, 0, true},
        {"Scene2Pohon1", 81, 59, 0.5, 0.5, 2},
        {"Scene2Pohon2", 730, 78, 0.5, 0.5, 2},
        {"Scene2LirikA1", 512, 705, 0.5, 0.5, 2},
    };
    s.insert(s.end(), rest.begin(), rest.end());
    // Put Tuvi in front of the house as the stage's order does (the house comes later in the
    // stage, but she stands in front of it at the start of the section).
    return s;
}

// Scene 3 after the first rise: Tuvi and her star are 500 higher than where they start, and the
// planet glows that the repeat of the verse lights are shown.
std::vector<Placement> scene3() {
    // Entries in this set use layer 2 or 3. One left at the default 0 would be painted before the
    // background.
    std::vector<Placement> s = {
        {"Scene3Background", 512, 384, 0.5, 0.5, 2},
        {"Scene2Langit1", 512, 549, 0.5, 0.5, 2},
        {"Scene2Langit2", 512, 337, 0.5, 0.5, 2},
    };
    const double twinkles[26][2] = {{151, 660}, {207, 711}, {257, 612}, {314, 659}, {406, 728}, {461, 619}, {493, 660},
                                    {514, 723}, {637, 710}, {655, 588}, {671, 654}, {798, 711}, {782, 659}, {944, 712},
                                    {968, 596}, {976, 446}, {675, 495}, {814, 403}, {719, 507}, {543, 543}, {600, 460},
                                    {312, 338}, {241, 441}, {219, 523}, {101, 397}, {40, 434}};
    for (const auto& t : twinkles)
        s.push_back({"Scene2Kelip", t[0], t[1], 0.5, 0.5, 2});
    // Added only to the parts of Tuvi and her star, whose listed y values are negative, below the
    // page. Her body goes from -163 to 337.
    const double lift = 500;
    const std::vector<Placement> rest = {
        {"Scene3AwanBelakang1", 828, 125, 0.5, 0.5, 3},       {"Scene3AwanBelakang2", 333, 96, 0.5, 0.5, 3},
        {"Scene3AwanTengah", 537, 119, 0.5, 0.5, 3},          {"Scene3TuviTanganKiri", 394, -149 + lift, 0, 0, 3},
        {"Scene3TuviKakiKanan", 388, -186 + lift, 1, 1, 3},   {"Scene3TuviKakiKiri", 415, -185 + lift, 1, 1, 3},
        {"Scene3TuviBadan", 384, -163 + lift, 0.5, 0.5, 3},   {"Scene3BintangGlow", 595, -118 + lift, 0.5, 0.5, 3},
        {"Scene3Bintang", 595, -118 + lift, 0.5, 0.5, 3},     {"Scene3TuviKepala", 398, -133 + lift, 0.5, 0, 3},
        {"Scene3TuviTanganKanan", 340, -160 + lift, 0, 0, 3}, {"Scene3PlanetJupiterGlow", 173, 221, 0.5, 0.5, 3},
        {"Scene3PlanetJupiter", 173, 221, 0.5, 0.5, 3},       {"Scene3AwanPojokKanan", 200, 98, 0.5, 0.5, 3},
        {"Scene3AwanPojokKiri", 867, 104, 0.5, 0.5, 3},       {"AwanDepan", 602, 63, 0.5, 0.5, 3},
        {"Scene3PlanetMarsGlow", 116, 528, 0.5, 0.5, 3},      {"Scene3PlanetSaturnusGlow", 853, 610, 0.5, 0.5, 3},
        {"Scene3PlanetUranusGlow", 871, 281, 0.5, 0.5, 3},    {"Scene3PlanetMars", 116, 528, 0.5, 0.5, 3},
        {"Scene3PlanetSaturnus", 853, 610, 0.5, 0.5, 3},      {"Scene3PlanetUranus", 871, 281, 0.5, 0.5, 3},
        {"Scene3PlanetUranusCincin", 868, 281, 0.5, 0.5, 3},  {"Scene3LirikA1", 512, 705, 0.5, 0.5, 3},
    };
    s.insert(s.end(), rest.begin(), rest.end());
    return s;
}

// Returns true only if every picture was read and the sheet was written.
bool compose(const std::vector<Placement>& placements, const std::string& packDir, const std::string& file) {
    Canvas page(1024, 768);
    cairo_t* cr = page.cr();
    // Starts from opaque black, so places no picture covers come out black rather than
    // transparent.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // Sorts indices instead of copying the placements. Layers 0, 2, 0 give the order 0, 2, 1.
    std::vector<size_t> order(placements.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort has to be stable: entries on the same layer, such as a glow and the star over it,
    // must keep their list order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return placements[a].z < placements[b].z; });
    bool ok = true;
    for (size_t i : order) {
        const Placement& p = placements[i];
        const std::string path = packDir + "/gfx/Lagu2Velora/" + p.image + ".png";
        std::string error;
        const auto image = decodePng(path, &error);
        // A picture that can't be read is left out and the rest are still drawn, so the sheet
        // shows what is there while the result turns false.
        if (!image) {
            std::fprintf(stderr, "SHEET: cannot read %s: %s\n", path.c_str(), error.c_str());
            ok = false;
            continue;
        }
        // Finds the top left corner, turning y-up design units into cairo's y-down ones. A 100 x
        // 80 picture at (374, 309) with anchor (1, 0) gets left 274 and top 768 - 309 - 80 = 379,
        // so its bottom edge lies at 459, which is 309 above the page's lower edge.
        const double w = image->width * p.scale, h = image->height * p.scale;
        const double left = p.x - p.ax * w;
        const double top = 768 - p.y - (1 - p.ay) * h;
        cairo_surface_t* s = surfaceFromImage(*image);
        // Saved and restored around each picture; otherwise the shifts and scales would add up
        // from one to the next.
        cairo_save(cr);
        cairo_translate(cr, left, top);
        cairo_scale(cr, p.scale, p.scale);
        // Mirrors the picture within its own box: column 0 of a 100-wide picture lands at 100. The
        // shift uses the unscaled width because the scale is already in effect.
        if (p.flipX) {
            cairo_translate(cr, image->width, 0);
            cairo_scale(cr, -1, 1);
        }
        // Must follow the transforms, since cairo ties a source to the coordinates in force when
        // it is set.
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // Drops our reference to the surface made for this picture; a part listed several times is
        // decoded and converted anew each time.
        cairo_surface_destroy(s);
    }
    std::string error;
    if (!writePng(file, page.toImage(), &error)) {
        std::fprintf(stderr, "SHEET: cannot write %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return ok;
}

} // namespace

// `sheetDir` must already exist, as nothing here creates it.
int writeSongSetPreviews(const std::string& packDir, const std::string& sheetDir) {
    const std::filesystem::path dir(sheetDir);
    int written = 0;
    // compose's bool adds 1 or 0. A sheet written with a picture missing adds 0, so a total of 4
    // means all the sheets are complete.
    written += compose(kScene1, packDir, (dir / "SongSet1.png").string());
    // The second set is drawn twice, with Tuvi idle and then flying.
    written += compose(scene2(false), packDir, (dir / "SongSet2.png").string());
    written += compose(scene2(true), packDir, (dir / "SongSet2Flying.png").string());
    written += compose(scene3(), packDir, (dir / "SongSet3.png").string());
    return written;
}

} // namespace assets
