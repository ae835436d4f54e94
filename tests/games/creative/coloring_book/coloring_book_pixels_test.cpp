// The colouring page's pictures, read back: which region a tap fills, what a stroke stamps, what the eraser and
// delete leave, what a save writes. Rendered headless on the software renderer.
//
// The small fixture pack: picture 1 with region pictures made for the tap rule, a 1 x 1 dot (each stamp colours
// exactly one pixel when it lies on a pixel's centre), solid panels and a white page.
#include "engine/node_dump.hpp"
#include "games/creative/creative_palette.hpp"
#include "tests/games/creative/coloring_book/coloring_book_players.hpp"

#include <map>
#include <set>

using namespace coloringtest;
using creativetest::makeImage;
using creativetest::solidImage;

namespace {

constexpr eng::Color4B kWhite{255, 255, 255, 255};
constexpr eng::Color4B kNothing{0, 0, 0, 0};
const std::string kFolder = "gfx/SceneGameColoringBooks/";

// Picture 1 of the fixture, by region index (later regions drawn above): 0 Awan1 at (284, 376), 40 x 40, all four bytes
// zero on its left half and alpha 0 with a blue byte on its right half; 3 Balon3 at (478, 464) and 4 Balon4 at (553,
// 464), 100 x 40 solid, overlapping on x 503..528; 6 Balon1 at (422, 443), 300 x 200 solid, under all of them. The
// other regions are tiny and empty.
class ColoringFixture {
public:
    ColoringFixture() : q(1, true, m_dir.dir()) {
        write("Background.png", solidImage(1024, 768, kWhite));
        write("PanelButton.png", solidImage(148, 768, {40, 60, 120, 255}));
        write("PanelCrayon.png", solidImage(880, 148, {40, 60, 120, 255}));
        write("dot10.png", solidImage(1, 1, kWhite));
        const char* names[] = {"Awan1",  "Awan2",  "Awan3",  "Balon3",     "Balon4",          "Balon2",
                               "Balon1", "Balon5", "Balon6", "BalonBawah", "KeranjangBalon1", "KeranjangBalon2"};
        for (const char* name : names) {
            write(std::string("Gambar1/") + name + ".png", solidImage(2, 2, kNothing));
        }
        write("Gambar1/Outline.png", solidImage(2, 2, kNothing));
        write("Gambar1/Awan1.png", makeImage(40, 40, [](int x, int) {
                  return x < 20 ? kNothing : eng::Color4B{0, 0, 9, 0};
              }));
        write("Gambar1/Balon3.png", solidImage(100, 40, kWhite));
        write("Gambar1/Balon4.png", solidImage(100, 40, kWhite));
        write("Gambar1/Balon1.png", solidImage(300, 200, kWhite));
    }

    SceneGameColoringBook* open() { return openPage(q, 1); }

private:
    void write(const std::string& name, const eng::Image& image) {
        ASSERT_TRUE(m_dir.writePicture(q, kFolder + name, image)) << name;
    }
    creativetest::TempAssetDir m_dir; // made before the harness, removed after it

public:
    QuizHarness q;
};

// -2: nothing tinted; -1: the page background; else the region index.
struct FillCase {
    const char* label;
    eng::Vec2 at;
    int tinted;
};

constexpr FillCase kFillCases[] = {
    {"overlap of 3, 4 and 6: the lowest index", {515, 464}, 3},
    {"only 4 and 6", {560, 464}, 4},
    {"alpha 0 with a colour byte counts as solid", {294, 376}, 0},
    {"all four bytes zero fall through to the next region", {280, 376}, 6},
    {"all zero with nothing below: the page", {268, 376}, -1},
    {"outside every region: the page", {700, 600}, -1},
    {"just right of the margin: the page", {151, 600}, -1},
    {"x within the margin", {149.5f, 600}, -2},
    {"y within the margin", {600, 149.5f}, -2},
    {"on the button panel", {74, 600}, -2},
};

TEST(ColoringBookPixels, AFillTintsTheRegionTheTapRuleGives) {
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(c.label);
        ColoringFixture f;
        SceneGameColoringBook* page = f.open();
        toFillMode(f.q, *page);
        tapBrush(f.q, *page, 23); // red
        f.q.h().clearEvents();
        f.q.h().tap(c.at);
        constexpr eng::Color3B kRed{255, 0, 0};
        for (int i = 0; i < page->regionCount(); ++i) {
            EXPECT_EQ(page->regionSprite(i)->color(), i == c.tinted ? kRed : eng::kWhite3B) << "region " << i;
        }
        EXPECT_EQ(page->pageBackground()->color(), c.tinted == -1 ? kRed : eng::kWhite3B);
        EXPECT_EQ(f.q.countEffect("sfx/cat.ogg"), c.tinted == -2 ? 0 : 1);
    }
}

TEST(ColoringBookPixels, TheEraserFillsWhiteInFillMode) {
    ColoringFixture f;
    SceneGameColoringBook* page = f.open();
    toFillMode(f.q, *page);
    f.q.h().tap({515, 464});
    f.q.h().tap({700, 600});
    ASSERT_EQ(page->regionSprite(3)->color(), creative::paletteColour(20));
    ASSERT_EQ(page->pageBackground()->color(), creative::paletteColour(20));
    f.q.h().tap(kEraser);
    f.q.h().tap({515, 464});
    f.q.h().tap({700, 600});
    EXPECT_EQ(page->regionSprite(3)->color(), eng::kWhite3B);
    EXPECT_EQ(page->pageBackground()->color(), eng::kWhite3B);
    EXPECT_EQ(page->fillMode(), 1) << "the eraser keeps the mode";
}

// Columns of painted (not white) pixels in the canvas row that holds design height y.
std::set<int> paintedColumns(SceneGameColoringBook& page, float y) {
    const eng::Image pixels = page.canvas()->readPixels();
    std::set<int> columns;
    const int row = 768 - 1 - int(y);
    for (int x = 0; x < pixels.width; ++x) {
        if (pixels.pixel(x, row) != kWhite) {
            columns.insert(x);
        }
    }
    return columns;
}

TEST(ColoringBookPixels, AStrokeStampsOneDotPerUnitBackFromTheFinger) {
    ColoringFixture f;
    SceneGameColoringBook* page = f.open();
    // Begun within the margin: claimed, nothing stamped; the move of 5.5 units stamps 6 dots, from the finger's
    // new place back to (150.5, y): columns 149..154, but not the start point itself.
    f.q.h().down({149, 400.5f});
    EXPECT_EQ(creativetest::countPixelsNot(page->canvas()->readPixels(), kWhite), 0);
    f.q.h().move({154.5f, 400.5f});
    EXPECT_EQ(paintedColumns(*page, 400.5f), (std::set<int>{149, 150, 151, 152, 153, 154}));
    EXPECT_EQ(creativetest::countPixelsNot(page->canvas()->readPixels(), kWhite), 6);
    f.q.h().move({154.5f, 400.5f});
    EXPECT_EQ(creativetest::countPixelsNot(page->canvas()->readPixels(), kWhite), 6) << "a move of 0 stamps none";
    f.q.h().up({154.5f, 400.5f});

    // A touch begun on the button panel is not the page's: its moves paint nothing.
    stroke(f.q, {{74, 300.5f}, {200, 300.5f}, {260, 300.5f}});
    EXPECT_TRUE(paintedColumns(*page, 300.5f).empty());
    // A tap on the page stamps one dot in the crayon's colour.
    f.q.h().tap({600.5f, 500.5f});
    const eng::Color4B dot = page->canvas()->readPixels().pixel(600, 768 - 1 - 500);
    EXPECT_EQ(dot, (eng::Color4B{255, 153, 51, 255}));
    EXPECT_EQ(creativetest::countPixelsNot(page->canvas()->readPixels(), kWhite), 7);
}

TEST(ColoringBookPixels, TheEraserPaintsWhiteInDrawModeAndDeleteEmptiesBothWorks) {
    ColoringFixture f;
    SceneGameColoringBook* page = f.open();
    tapCrayon(f.q, *page, 23);
    stroke(f.q, {{300.5f, 600.5f}, {320.5f, 600.5f}});
    EXPECT_EQ(paintedColumns(*page, 600.5f).size(), 21u);
    f.q.h().tap(kEraser);
    stroke(f.q, {{300.5f, 600.5f}, {310.5f, 600.5f}});
    EXPECT_EQ(paintedColumns(*page, 600.5f).size(), 10u) << "11 of the 21 dots painted over in white";

    toFillMode(f.q, *page);
    tapBrush(f.q, *page, 22);
    f.q.h().tap({515, 464});
    f.q.h().tap({700, 600});
    ASSERT_NE(page->regionSprite(3)->color(), eng::kWhite3B);
    const eng::Color3B colour = page->currentColour();
    f.q.h().clearEvents();
    f.q.h().tap(kDelete);
    EXPECT_EQ(f.q.countEffect("sfx/sobek.ogg"), 1);
    EXPECT_EQ(creativetest::countPixelsNot(page->canvas()->readPixels(), kWhite), 0);
    for (int i = 0; i < page->regionCount(); ++i) {
        EXPECT_EQ(page->regionSprite(i)->color(), eng::kWhite3B);
    }
    EXPECT_EQ(page->pageBackground()->color(), eng::kWhite3B);
    EXPECT_EQ(page->fillMode(), 1);
    EXPECT_EQ(page->brushIndex(), 22);
    EXPECT_EQ(page->crayonIndex(), 23);
    EXPECT_EQ(page->currentColour(), colour);
    // The paper ball flies to the bin and is gone.
    f.q.h().advance(0.4);
    EXPECT_EQ(f.q.shown("gfx/SceneGameColoringBooks/Sampah.png").size(), 1u);
    f.q.h().advance(0.5);
    EXPECT_TRUE(f.q.shown("gfx/SceneGameColoringBooks/Sampah.png").empty());
}

TEST(ColoringBookPixels, SwitchingModesShowsEachWorkAsItWasLeft) {
    ColoringFixture f;
    SceneGameColoringBook* page = f.open();
    stroke(f.q, {{400.5f, 650.5f}, {440.5f, 650.5f}});
    const eng::Image drawn = f.q.h().shot();
    toFillMode(f.q, *page);
    f.q.h().tap({590, 464}); // region 4, where no later region covers it
    const eng::Image filled = f.q.h().shot();
    EXPECT_NE(drawn.pixel(420, 768 - 1 - 650), filled.pixel(420, 768 - 1 - 650)) << "the drawing is not shown";
    EXPECT_EQ(filled.pixel(590, 768 - 1 - 464), (eng::Color4B{255, 153, 51, 255})) << "the fill is shown";

    f.q.h().tap(kSwitch);
    f.q.h().advance(0.5); // the pulse and the click settle; the page itself does not move
    const eng::Image drawnAgain = f.q.h().shot();
    f.q.h().tap(kSwitch);
    f.q.h().advance(0.5);
    const eng::Image filledAgain = f.q.h().shot();
    // Compare the page above the panels and below the top buttons.
    for (int y = 100; y < 600; y += 3) {
        for (int x = 160; x < 1024; x += 3) {
            ASSERT_EQ(drawnAgain.pixel(x, y), drawn.pixel(x, y)) << x << "," << y;
            ASSERT_EQ(filledAgain.pixel(x, y), filled.pixel(x, y)) << x << "," << y;
        }
    }
}

// ----- the demo pack's pictures -----

// Screen pixel (x, yFromTop) of a 1024 x 768 shot lies on a solid texel of `region`'s picture, or next to one.
bool onRegion(const eng::Sprite& region, const eng::Image& picture, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const eng::Vec2 local = region.toNodeSpace({float(x + dx) + 0.5f, 768.0f - float(y + dy) - 0.5f});
            const eng::Color4B texel =
                picture.pixel(int(std::floor(local.x)), int(std::floor(float(picture.height) - local.y)));
            if (local.x >= 0 && local.y >= 0 && texel != kNothing) {
                return true;
            }
        }
    }
    return false;
}

TEST(ColoringBookPixels, OnEveryPictureAFillChangesTheTappedRegionsPixelsAndNoOthers) {
    for (int picture = 1; picture <= 6; ++picture) {
        SCOPED_TRACE("picture " + std::to_string(picture));
        QuizHarness q(1, true);
        SceneGameColoringBook* page = openPage(q, picture);
        toFillMode(q, *page);
        q.h().advance(0.6);
        const eng::Image before = q.h().shot();
        // A point of the middle region (or the next one that has one) that shows white paper now, where the rule
        // picks that region.
        eng::Vec2 at{-1, -1};
        int region = page->regionCount() / 2;
        for (; region < page->regionCount() && at.x < 0; ++region) {
            const eng::Rect box = page->regionSprite(region)->worldBoundingBox();
            for (float y = box.minY() + 2; y < box.maxY() && at.x < 0; y += 3) {
                for (float x = box.minX() + 2; x < box.maxX() && at.x < 0; x += 3) {
                    const eng::Vec2 p{std::floor(x) + 0.5f, std::floor(y) + 0.5f};
                    if (firstRegionAt(*page, p) == region && p.x > 150 && p.y > 150 &&
                        before.pixel(int(p.x), 767 - int(p.y)) == kWhite) {
                        at = p;
                    }
                }
            }
        }
        --region;
        ASSERT_GE(at.x, 0) << "no free white point on any region";
        std::optional<eng::Image> regionPicture =
            q.h().engine().textures().loadImage(page->regionSprite(region)->imagePath());
        ASSERT_TRUE(regionPicture && regionPicture->hasPixels());

        tapBrush(q, *page, 23);
        q.h().tap(at);
        const eng::Image after = q.h().shot();
        EXPECT_EQ(after.pixel(int(at.x), 767 - int(at.y)), (eng::Color4B{255, 0, 0, 255}));
        int changed = 0, outside = 0;
        for (int y = 130; y < 600; ++y) {
            for (int x = 150; x < 1024; ++x) {
                if (after.pixel(x, y) != before.pixel(x, y)) {
                    ++changed;
                    outside += onRegion(*page->regionSprite(region), *regionPicture, x, y) ? 0 : 1;
                }
            }
        }
        EXPECT_GT(changed, 50) << "region " << region;
        EXPECT_EQ(outside, 0) << "pixels changed off region " << region;
    }
}

TEST(ColoringBookPixels, TheTapTestHoldsLessThanOneDecodedRegionPicture) {
    for (int picture = 1; picture <= 6; ++picture) {
        SCOPED_TRACE("picture " + std::to_string(picture));
        QuizHarness q(1, true);
        SceneGameColoringBook* page = openPage(q, picture, 1.1);
        ASSERT_TRUE(page->isHitTestReady());
        std::size_t largest = 0;
        for (int i = 0; i < page->regionCount(); ++i) {
            const eng::Size s = page->regionSprite(i)->contentSize();
            largest = std::max(largest, std::size_t(s.width) * std::size_t(s.height) * 4);
        }
        EXPECT_GT(page->hitTestBytes(), 0u);
        EXPECT_LE(page->hitTestBytes(), largest);
    }
}

} // namespace
