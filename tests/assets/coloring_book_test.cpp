// The colouring pictures as the app shows them: every region picture placed at its centre from
// the catalogue and the outline at its own centre, read back from the generated files.
#include "coloring_book.hpp"
#include "generated_pack.hpp"
#include "png_fields.hpp"
#include "png_io.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace assets {
namespace {

constexpr int W = kDesignWidth, H = kDesignHeight;

struct Placed {
    std::string name;
    RgbaImage image;
    int left = 0, top = 0; // pixel of the design canvas (rows from the top) of the picture's top-left
};

bool solid(const RgbaImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height && image.at(x, y)[3] >= 128;
}

// Share of a region's edge pixels that lie on (or right beside) an outline line.
double edgeOnInk(const Placed& r, const std::vector<bool>& ink) {
    size_t edge = 0, onInk = 0;
    for (int y = 0; y < r.image.height; ++y)
        for (int x = 0; x < r.image.width; ++x) {
            if (!solid(r.image, x, y))
                continue;
            if (solid(r.image, x - 1, y) && solid(r.image, x + 1, y) && solid(r.image, x, y - 1) &&
                solid(r.image, x, y + 1))
                continue;
            ++edge;
            const int sx = r.left + x, sy = r.top + y;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int px = sx + dx, py = sy + dy;
                    near = px >= 0 && py >= 0 && px < W && py < H && ink[static_cast<size_t>(py) * W + px];
                }
            onInk += near;
        }
    return edge ? static_cast<double>(onInk) / edge : 0;
}

struct Scene {
    std::vector<Placed> regions;
    std::vector<bool> ink = std::vector<bool>(static_cast<size_t>(W) * H, false);
};

Scene load(int picture) {
    Scene scene;
    const std::filesystem::path root = testing::generatedPack();
    for (const auto& region : coloringCatalogue().at(static_cast<size_t>(picture - 1)).regions) {
        const auto file = (root / coloringRegionPath(picture, region.name)).string();
        const testsupport::PngFields header = testsupport::readPngFields(file);
        EXPECT_TRUE(header.bitDepth == 8 && header.colourType == 6) << file;
        auto image = decodePng(file);
        if (!image) {
            ADD_FAILURE() << "cannot decode " << file;
            continue;
        }
        const double left = region.x - image->width / 2.0;
        const double top = H - region.y - image->height / 2.0;
        EXPECT_EQ(left, std::floor(left)) << region.name << ": edges must fall on whole pixels";
        EXPECT_EQ(top, std::floor(top)) << region.name << ": edges must fall on whole pixels";
        scene.regions.push_back({region.name, std::move(*image), static_cast<int>(left), static_cast<int>(top)});
    }
    const auto outline = decodePng((root / coloringOutlinePath(picture)).string());
    EXPECT_TRUE(outline);
    if (outline) {
        const int left = static_cast<int>(kOutlineCentreX - outline->width / 2.0);
        const int top = static_cast<int>(H - kOutlineCentreY - outline->height / 2.0);
        for (int y = 0; y < outline->height; ++y)
            for (int x = 0; x < outline->width; ++x)
                if (outline->at(x, y)[3] >= 128)
                    scene.ink[static_cast<size_t>(top + y) * W + left + x] = true;
    }
    return scene;
}

class ColoringPicture : public ::testing::TestWithParam<int> {};

TEST_P(ColoringPicture, RegionsFillExactlyTheirPartOfTheOutline) {
    const Scene scene = load(GetParam());
    ASSERT_EQ(scene.regions.size(), coloringCatalogue().at(static_cast<size_t>(GetParam() - 1)).regions.size());
    // Each region's edge runs along the outline's lines: a region moved by a few pixels would not.
    for (const auto& r : scene.regions)
        EXPECT_GE(edgeOnInk(r, scene.ink), 0.97) << "region " << r.name << " does not follow its outline";

    // Regions do not cover one another, so a tap colours exactly the part under the finger.
    std::vector<unsigned char> owners(static_cast<size_t>(W) * H, 0);
    size_t covered = 0, shared = 0;
    for (const auto& r : scene.regions)
        for (int y = 0; y < r.image.height; ++y)
            for (int x = 0; x < r.image.width; ++x)
                if (solid(r.image, x, y)) {
                    auto& n = owners[static_cast<size_t>(r.top + y) * W + r.left + x];
                    covered += n == 0;
                    shared += n == 1;
                    ++n;
                }
    EXPECT_GT(covered, 20000u);
    EXPECT_LT(static_cast<double>(shared), 0.002 * covered) << "pixels claimed by two regions: " << shared;

    // Inside the drawing there are no gaps: every pixel enclosed by lines belongs to a region. A
    // pixel that is neither line nor region and cannot reach the picture's border is a hole.
    std::vector<bool> outside(static_cast<size_t>(W) * H, false);
    std::vector<int> stack;
    auto open = [&](int i) {
        return !scene.ink[static_cast<size_t>(i)] && owners[static_cast<size_t>(i)] == 0 &&
               !outside[static_cast<size_t>(i)];
    };
    for (int x = 0; x < W; ++x)
        for (int y : {0, H - 1})
            if (open(y * W + x)) {
                outside[static_cast<size_t>(y * W + x)] = true;
                stack.push_back(y * W + x);
            }
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % W, y = i / W;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= W || ny >= H || !open(ny * W + nx))
                continue;
            outside[static_cast<size_t>(ny * W + nx)] = true;
            stack.push_back(ny * W + nx);
        }
    }
    size_t holes = 0;
    int x0 = W, y0 = H, x1 = -1, y1 = -1;
    for (size_t i = 0; i < outside.size(); ++i)
        if (!outside[i] && !scene.ink[i] && owners[i] == 0) {
            ++holes;
            const int x = static_cast<int>(i % W), y = static_cast<int>(i / W);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    // A few stray pixels where lines meet at sharp corners are allowed; a real gap is not.
    EXPECT_LT(holes, 60u) << "uncoloured pixels enclosed by the outline, within x " << x0 << ".." << x1 << ", y "
                          << H - y1 << ".." << H - y0 << " (screen units)";
}

INSTANTIATE_TEST_SUITE_P(AllSix, ColoringPicture, ::testing::Range(1, 7));

// The edge measure above tells a misplaced region from a placed one.
TEST(ColoringPicture, EdgeMeasureCatchesARegionOffByAFewPixels) {
    const Scene scene = load(1);
    ASSERT_FALSE(scene.regions.empty());
    Placed moved = scene.regions[3]; // a balloon stripe
    ASSERT_GE(edgeOnInk(moved, scene.ink), 0.97);
    moved.left += 6;
    EXPECT_LT(edgeOnInk(moved, scene.ink), 0.9);
}

} // namespace
} // namespace assets
