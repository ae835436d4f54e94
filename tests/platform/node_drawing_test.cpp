// What nodes draw on the software renderer: progress indicators (bar and radial), tinted sprites, labels aligned
// in their boxes and the fade between two scenes, checked by the colour at chosen points.
#include "engine/director.hpp"
#include "engine/label.hpp"
#include "engine/progress.hpp"
#include "engine/sprite.hpp"
#include "engine/testing/harness.hpp"
#include "test_media.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using eng::Color4B;
using eng::Vec2;

// Draws one small scene per test on a rendering harness and samples the finished picture at points
// where a wrong shape, colour or alignment would show. Progress, tint and label cases come from
// tables, and googletest runs the matching test body once for each row. Each test creates its
// harness before any node, since picture paths are relative to the harness's asset root. Then the
// scene is run, a frame is stepped and only after that is the shot taken. Colours are compared
// through near(), which allows for rounding.
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

struct Probe {
    Vec2 offset; // design units from the node's centre, y up
    Color4B expected;
};

struct DrawingCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Makes the node to draw from the 100 x 100 white picture "gfx/White.png".
    std::function<eng::NodePtr()> make;
    std::vector<Probe> probes;
};

// The midpoint is a fraction of the picture, from (0, 0) at the bottom left to (1, 1). It is the
// point a bar grows from or a radial sweep turns around; the rate says how far a bar changes along
// each axis.
eng::NodePtr progress(eng::ProgressType type, Vec2 midpoint, Vec2 rate, float percent) {
    auto p = eng::ProgressIndicator::create(eng::Sprite::create("gfx/White.png"));
    p->setType(type);
    p->setMidpoint(midpoint);
    p->setBarChangeRate(rate);
    p->setPercentage(percent);
    return p;
}

eng::NodePtr radial(float percent) {
    return progress(eng::ProgressType::Radial, {0.5f, 0.5f}, {1, 1}, percent);
}

// Points in the four quadrants around the centre, clockwise from the top right.
const Vec2 kTopRight{25, 25}, kBottomRight{25, -25}, kBottomLeft{-25, -25}, kTopLeft{-25, 25};

// The picture reaches 50 units from its centre on each side and the background is black, so kBlack
// means nothing was drawn there. A radial sweep starts at the top and runs clockwise: 12.5 percent
// is 45 degrees, which ends on the diagonal to the top right corner, so (10, 40) is filled and
// (40, 10) is not.
const DrawingCase kCases[] = {
    {"RadialQuarterFillsTheTopRight",
     [] { return radial(25); },
     {{kTopRight, kWhite}, {kBottomRight, kBlack}, {kBottomLeft, kBlack}, {kTopLeft, kBlack}}},
    {"RadialHalfFillsTheRightSide",
     [] { return radial(50); },
     {{kTopRight, kWhite}, {kBottomRight, kWhite}, {kBottomLeft, kBlack}, {kTopLeft, kBlack}}},
    {"RadialThreeQuartersLeavesTheTopLeft",
     [] { return radial(75); },
     {{kTopRight, kWhite}, {kBottomRight, kWhite}, {kBottomLeft, kWhite}, {kTopLeft, kBlack}}},
    {"RadialEighthStopsAtTheTopRightCorner",
     [] { return radial(12.5f); },
     {{{10, 40}, kWhite}, {{40, 10}, kBlack}, {{-10, 40}, kBlack}}},
    {"RadialFullCoversEverything",
     [] { return radial(100); },
     {{kTopRight, kWhite}, {kBottomRight, kWhite}, {kBottomLeft, kWhite}, {kTopLeft, kWhite}}},
    {"BarFillsFromTheLeft",
     [] {
         // A rate of 0 in y keeps the full height at any percentage, so both left corners are
         // white. 30 percent in x covers -50 to -20, which leaves out the probe at -5.
         return progress(eng::ProgressType::Bar, {0, 0}, {1, 0}, 30);
     },
     {{{-40, 40}, kWhite}, {{-40, -40}, kWhite}, {{-5, 0}, kBlack}, {{40, 0}, kBlack}}},
    {"BarGrowsFromTheMiddleBothWays",
     [] {
         // Half of each axis around the middle gives a square from -25 to 25: (20, -20) is inside
         // it, (40, 0) and (0, -40) are outside.
         return progress(eng::ProgressType::Bar, {0.5f, 0.5f}, {1, 1}, 50);
     },
     {{{0, 0}, kWhite}, {{20, -20}, kWhite}, {{40, 0}, kBlack}, {{0, -40}, kBlack}}},
    {"IndicatorOpacityFadesItsPicture",
     [] {
         // The opacity is set on the indicator, not on the sprite it wraps, and has to reach the
         // drawing all the same: white at 128 of 255 over black reads as 128.
         auto p = radial(100);
         p->setOpacity(128);
         return p;
     },
     {{kTopRight, {128, 128, 128, 255}}}},
    {"TintMultipliesThePicture",
     [] {
         auto s = eng::Sprite::create("gfx/White.png");
         s->setColor({255, 128, 0});
         return s;
     },
     {{kTopRight, {255, 128, 0, 255}}, {kBottomLeft, {255, 128, 0, 255}}}},
};

// Alpha is left out of the comparison. The channels are promoted to int before the subtraction, so
// a negative difference does not wrap.
bool near(Color4B a, Color4B b) {
    const int tolerance = 3;
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class NodeDrawingTest : public ::testing::TestWithParam<DrawingCase> {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_assets.file("gfx"));
        ASSERT_TRUE(test_media::writeSolidPng(m_assets.file("gfx/White.png"), 100, 100, kWhite));
    }
    test_media::TempDir m_assets;
};

TEST_P(NodeDrawingTest, ColoursAtChosenPoints) {
    const DrawingCase& c = GetParam();
    eng::testing::Harness h({.assetRoot = m_assets.path(), .render = true, .width = 512, .height = 384});
    auto scene = eng::Scene::create("DrawingScene");
    eng::NodePtr node = c.make();
    // The middle of the design, so each probe is an offset from the centre of the window too.
    node->setPosition(512, 384);
    scene->addChild(node);
    h.run(scene);
    h.step();
    const eng::Image shot = h.shot();
    ASSERT_TRUE(shot.hasPixels());
    for (const Probe& p : c.probes) {
        // The window is half the design's size and its rows run downwards: the offset (25, 25)
        // gives (268.5, 179.5), read as pixel (268, 179).
        const Vec2 at = h.director().designToPixel(Vec2{512, 384} + p.offset);
        const Color4B got = shot.pixel(int(at.x), int(at.y));
        EXPECT_TRUE(near(got, p.expected))
            << "at (" << p.offset.x << ", " << p.offset.y << "): got (" << int(got.r) << "," << int(got.g) << ","
            << int(got.b) << "), wanted (" << int(p.expected.r) << "," << int(p.expected.g) << "," << int(p.expected.b)
            << ")";
    }
}

TEST(FadeDrawingTest, OldSceneDarkensInTheFirstHalfAndTheNewOneLightensInTheSecond) {
    test_media::TempDir assets;
    eng::testing::Harness h({.assetRoot = assets.path(), .render = true, .width = 256, .height = 192});
    auto scene = [](Color4B colour) {
        auto s = eng::Scene::create("FadeScene");
        s->addChild(eng::ColorLayer::create(colour));
        return s;
    };
    h.run(scene({255, 0, 0, 255}));
    // Puts the red scene on screen before the fade begins, so that there is an old scene to
    // darken.
    h.step();
    // One second is 60 harness frames. Each half of the fade takes 30 of them, so frame 15 is
    // halfway through the darkening and 255 drops to about 128.
    h.director().replaceSceneWithFade(scene({0, 255, 0, 255}), 1.0);
    struct Row {
        int framesIntoFade;
        Color4B expected;
    };
    const Row rows[] = {
        {15, {128, 0, 0, 255}}, // a quarter in: the old scene half dark
        {30, {0, 0, 0, 255}},   // halfway: black
        {45, {0, 128, 0, 255}}, // three quarters: the new scene half lit
        {60, {0, 255, 0, 255}}, // over
    };
    int frames = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.framesIntoFade);
        // The rows count frames from the start of the fade while step() takes a number of further
        // frames, so the rows must stay in ascending order.
        h.step(r.framesIntoFade - frames);
        frames = r.framesIntoFade;
        const Color4B got = h.shot().pixel(128, 96);
        EXPECT_TRUE(near(got, r.expected)) << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ")";
    }
}

TEST(LayerDrawingTest, AFullScreenColourLayerReachesBothEdgesOfANarrowWindow) {
    // 5:4 under fixed height: 960 design units are visible, centred on the 1024 of the design (32 cut each side).
    test_media::TempDir assets;
    eng::testing::Harness h({.assetRoot = assets.path(), .render = true, .width = 640, .height = 512});
    // Set before the layer is created. The height fixes the scale at 512 / 768 = 2/3, and 640
    // pixels divided by that give the 960 visible units.
    h.director().setDesignResolution({1024, 768}, eng::ResolutionPolicy::FixedHeight);
    auto scene = eng::Scene::create("LayerScene");
    scene->addChild(eng::ColorLayer::create({255, 0, 0, 255}));
    h.run(scene);
    h.step();
    const eng::Image shot = h.shot();
    ASSERT_TRUE(shot.hasPixels());
    // The outer values are the second pixel from each edge, so a strip left uncovered on any side
    // would show as soon as it is two pixels wide.
    for (const int x : {1, 320, 638}) {
        for (const int y : {1, 256, 510}) {
            EXPECT_TRUE(near(shot.pixel(x, y), {255, 0, 0, 255})) << "pixel " << x << ", " << y;
        }
    }
}

struct LabelCase {
    const char* name;
    eng::TextAlign align;
    eng::VerticalAlign valign;
    int across; // where the ink sits in the box: -1 left, 0 middle, 1 right
    int down;   // -1 top, 0 middle, 1 bottom
};

const LabelCase kLabelCases[] = {
    {"LeftTop", eng::TextAlign::Left, eng::VerticalAlign::Top, -1, -1},
    {"CenterCenter", eng::TextAlign::Center, eng::VerticalAlign::Center, 0, 0},
    {"RightBottom", eng::TextAlign::Right, eng::VerticalAlign::Bottom, 1, 1},
    {"LeftBottom", eng::TextAlign::Left, eng::VerticalAlign::Bottom, -1, 1},
};

class LabelDrawingTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelDrawingTest, TextSitsInItsBoxAsAligned) {
    const LabelCase& c = GetParam();
    test_media::TempDir assets;
    // The window has the design's size, so one unit is one pixel and the limits below can be read
    // as either.
    eng::testing::Harness h({.assetRoot = assets.path(), .render = true, .width = 1024, .height = 768});
    auto scene = eng::Scene::create("LabelScene");
    auto label = eng::Label::create("first", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 40, {400, 100}, c.align,
                                    c.valign);
    // Changing the text after creation checks that the picture and its place are worked out again,
    // not kept from "first".
    label->setString("MM"); // the new text is drawn where the alignment puts it
    label->setPosition(512, 384);
    scene->addChild(label);
    h.run(scene);
    h.step();
    const eng::Image shot = h.shot();
    ASSERT_TRUE(shot.hasPixels());
    // Bounds of the inked pixels, in window pixels (y down); the box covers x 312..712, y 334..434.
    int x0 = shot.width, y0 = shot.height, x1 = -1, y1 = -1;
    // The bounds start inside out, with the minimum past the far edge and the maximum at -1. If no
    // pixel is inked x1 stays at -1, which the assertion after the loops catches.
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (shot.pixel(x, y).r > 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    ASSERT_GE(x1, 0) << "no text drawn";
    EXPECT_LT(x1 - x0, 150) << "two letters, not the first text";
    // The box edges with two pixels of slack for glyph edges that spill over.
    EXPECT_GE(x0, 310);
    EXPECT_LE(x1, 714);
    EXPECT_GE(y0, 332);
    EXPECT_LE(y1, 436);
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The side limits lie 100 pixels in from the box's edges, a quarter of its width: 312 + 100 =
    // 412 and 712 - 100 = 612.
    switch (c.across) {
    case -1:
        EXPECT_LT(cx, 412);
        break;
    case 0:
        EXPECT_NEAR(cx, 512, 20);
        break;
    default:
        EXPECT_GT(cx, 612);
    }
    // The limits are tighter than across, 20 pixels either side of 384, because a line of size 40
    // has little room to move in a box 100 high. The middle case allows 12, since capitals have no
    // descenders and their ink is not centred in the line.
    switch (c.down) {
    case -1:
        EXPECT_LT(cy, 364);
        break;
    case 0:
        EXPECT_NEAR(cy, 384, 12);
        break;
    default:
        EXPECT_GT(cy, 404);
    }
}

// The generator replaces googletest's numeric suffix with the row's name, so a failure reads as
// ".../LeftTop". Both suites can use the prefix "Cases" because their fixtures differ.
INSTANTIATE_TEST_SUITE_P(Cases, LabelDrawingTest, ::testing::ValuesIn(kLabelCases),
                         [](const auto& param) { return std::string(param.param.name); });

INSTANTIATE_TEST_SUITE_P(Cases, NodeDrawingTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
