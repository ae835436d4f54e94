// The tap rule on a region picture, on a 4 x 3 picture made in memory: which pixel a point reads, the folded
// edges, and which pixels count as solid.
#include "games/creative/coloring_book/region_hit_test.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using creative::coloring::RegionMask;

// Rows from the top. '.' = all four bytes zero, '#' = opaque white, 'c' = alpha 0 with a colour byte,
// 'a' = black with a little alpha.
eng::Image picture(std::initializer_list<const char*> rows) {
    eng::Image image;
    image.height = int(rows.size());
    for (const char* row : rows) {
        image.width = int(std::strlen(row));
        for (const char* p = row; *p; ++p) {
            switch (*p) {
            case '#':
                image.rgba.insert(image.rgba.end(), {255, 255, 255, 255});
                break;
            case 'c':
                image.rgba.insert(image.rgba.end(), {0, 0, 7, 0});
                break;
            case 'a':
                image.rgba.insert(image.rgba.end(), {0, 0, 0, 1});
                break;
            default:
                image.rgba.insert(image.rgba.end(), {0, 0, 0, 0});
            }
        }
    }
    return image;
}

struct PointCase {
    const char* label;
    eng::Vec2 local;
    bool hit;
};

TEST(RegionMask, ReadsThePixelUnderThePointWithTheEdgesFolded) {
    // Top row: only column 0 solid; middle row: colour under alpha 0 at column 1, faint alpha at column 2;
    // bottom row: column 3 solid.
    const RegionMask mask = RegionMask::fromImage(picture({"#...", ".ca.", "...#"}));
    ASSERT_TRUE(mask.isDecoded());
    const PointCase cases[] = {
        {"top-left pixel", {0.5f, 2.5f}, true},
        {"its neighbour", {1.5f, 2.5f}, false},
        {"alpha 0 with a colour byte", {1.2f, 1.5f}, true},
        {"alpha 1 on black", {2.9f, 1.1f}, true},
        {"all zero in the middle row", {3.5f, 1.5f}, false},
        {"bottom-right pixel", {3.99f, 0.01f}, true},
        // x = w folds onto column 0, y = 0 onto the top row.
        {"right edge folds onto column 0 (top row)", {4.0f, 2.5f}, true},
        {"bottom edge folds onto the top row", {0.5f, 0.0f}, true},
        {"bottom edge, column 3, folds onto the top row", {3.5f, 0.0f}, false},
        {"top edge is row 0", {0.5f, 3.0f}, true},
        {"left of the picture", {-0.01f, 2.5f}, false},
        {"above the picture", {0.5f, 3.01f}, false},
        {"right of the picture", {4.01f, 2.5f}, false},
        {"below the picture", {3.5f, -0.01f}, false},
        {"not a number", {std::nanf(""), 1}, false},
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(mask.isSolidAt(c.local), c.hit) << c.label;
    }
}

TEST(RegionMask, APictureWithoutItsPixelsIsNeverHit) {
    eng::Image sizeOnly{.width = 4, .height = 3, .rgba = {}};
    eng::Image cut = picture({"####", "####", "####"});
    cut.rgba.resize(cut.rgba.size() - 1); // three bytes per pixel would be read past the end
    for (const eng::Image& image : {sizeOnly, cut, eng::Image{}}) {
        const RegionMask mask = RegionMask::fromImage(image);
        EXPECT_FALSE(mask.isDecoded());
        EXPECT_FALSE(mask.isSolidAt({1, 1}));
        EXPECT_EQ(mask.byteSize(), 0u);
    }
}

TEST(RegionMask, WideRowsKeepTheirOwnBits) {
    // 130 columns span three 64-bit words; only the last column of the second row is solid.
    eng::Image image{.width = 130, .height = 2, .rgba = std::vector<std::uint8_t>(130 * 2 * 4, 0)};
    image.rgba[(130 + 129) * 4 + 3] = 255;
    const RegionMask mask = RegionMask::fromImage(image);
    EXPECT_TRUE(mask.isSolidAt({129.5f, 0.5f}));
    EXPECT_FALSE(mask.isSolidAt({129.5f, 1.5f}));
    EXPECT_FALSE(mask.isSolidAt({128.5f, 0.5f}));
    EXPECT_FALSE(mask.isSolidAt({1.5f, 0.5f}));
    EXPECT_LE(mask.byteSize(), 130u * 2u * 4u / 8u + 16u) << "one bit per pixel";
}

} // namespace
