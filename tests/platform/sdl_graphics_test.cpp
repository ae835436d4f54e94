// The SDL graphics device on the offscreen software renderer: colours of drawn quads at chosen points.
#include "sdl/sdl_platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using eng::BlendMode;
using eng::Color4B;
using eng::Image;

// Side of the square target the fixture makes. The literal coordinates below rest on it: 32 is the
// middle, and 56 still lies inside the target.
constexpr int kSize = 64;

// Fills the buffer row by row with four bytes a pixel in r, g, b, a order, so an 8 x 8 image holds
// 256 bytes. A zero width or height gives an empty buffer.
Image solidImage(int w, int h, Color4B c) {
    Image image{.width = w, .height = h, .rgba = {}};
    for (int i = 0; i < w * h; ++i) {
        image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
    }
    return image;
}

// Channel by channel within `tolerance`: blending rounds differently between renderers and versions.
::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 2) {
    // The bound is inclusive: with the default tolerance 126 passes for 128 and 125 does not.
    // Taking the channels as int lets the difference go negative before abs.
    auto off = [&](int a, int e) { return std::abs(a - e) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a)) {
        // The casts to int print the channels as numbers; byte-sized values would be streamed as
        // characters.
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "," << int(actual.a)
               << "), wanted (" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ","
               << int(expected.a) << ")";
    }
    return ::testing::AssertionSuccess();
}

// Gives each test a hidden platform of its own, so a clip, render target or texture left behind by
// one test cannot reach the next. The device belongs to the platform and is reached through it, so
// it must not be used once m_platform is gone.
class SdlGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_platform = eng::createSdlPlatform({.window = false, .width = kSize, .height = kSize});
        // A fatal failure in SetUp keeps googletest from running the test body, which is why gfx()
        // can dereference both pointers without a check.
        ASSERT_TRUE(m_platform);
        ASSERT_NE(m_platform->graphics(), nullptr);
    }
    eng::GraphicsDevice& gfx() { return *m_platform->graphics(); }

    // An axis-aligned quad from (x0, y0) to (x1, y1) in target pixels, covering the whole texture.
    void quad(eng::TextureHandle texture, float x0, float y0, float x1, float y1, Color4B colour, BlendMode blend) {
        // The corners run top left, top right, bottom right, bottom left, and the two triangles
        // share the diagonal from corner 0 to corner 2. Texture 0 stands for plain geometry, where
        // the coordinates pick no texel.
        const eng::Vertex v[4] = {
            {x0, y0, colour, 0, 0}, {x1, y0, colour, 1, 0}, {x1, y1, colour, 1, 1}, {x0, y1, colour, 0, 1}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        gfx().drawGeometry(texture, v, 4, indices, 6, blend);
    }

    std::unique_ptr<eng::PlatformBackend> m_platform;
};

struct BlendCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores.
    const char* name;
    Color4B background;
    bool textured;
    Color4B texel;  // when textured
    Color4B vertex; // multiplies the texel, or is the colour of plain geometry
    BlendMode blend;
    Color4B expected;
};

// Normal blending gives source * a + background * (1 - a). With alpha 128, a is about 0.502, so
// red 255 over blue 255 becomes 128 red and 127 blue. Additive gives background + source * a:
// white at alpha 128 over blue 100 makes (128, 128, 228). Texel and vertex colour are multiplied
// first, so grey 128 under a magenta tint gives (128, 0, 128). The target's alpha stays 255
// throughout.
const BlendCase kBlendCases[] = {
    {"OpaqueTexture",
     {0, 0, 255, 255},
     true,
     {255, 0, 0, 255},
     {255, 255, 255, 255},
     BlendMode::Normal,
     {255, 0, 0, 255}},
    {"TintMultipliesTexel",
     {0, 0, 0, 255},
     true,
     {255, 255, 255, 255},
     {0, 255, 0, 255},
     BlendMode::Normal,
     {0, 255, 0, 255}},
    {"TintOfAGreyTexel",
     {0, 0, 0, 255},
     true,
     {128, 128, 128, 255},
     {255, 0, 255, 255},
     BlendMode::Normal,
     {128, 0, 128, 255}},
    {"VertexAlphaHalf",
     {0, 0, 255, 255},
     true,
     {255, 0, 0, 255},
     {255, 255, 255, 128},
     BlendMode::Normal,
     {128, 0, 127, 255}},
    {"TexelAlphaHalf",
     {0, 0, 255, 255},
     true,
     {255, 0, 0, 128},
     {255, 255, 255, 255},
     BlendMode::Normal,
     {128, 0, 127, 255}},
    {"AdditiveTexture",
     {200, 0, 0, 255},
     true,
     {0, 255, 0, 255},
     {255, 255, 255, 255},
     BlendMode::Additive,
     {200, 255, 0, 255}},
    {"AdditiveScaledByAlpha",
     {0, 0, 100, 255},
     true,
     {255, 255, 255, 255},
     {255, 255, 255, 128},
     BlendMode::Additive,
     {128, 128, 228, 255}},
    {"PlainColour", {255, 0, 0, 255}, false, {}, {0, 0, 255, 255}, BlendMode::Normal, {0, 0, 255, 255}},
    {"PlainColourTranslucent", {255, 0, 0, 255}, false, {}, {0, 0, 255, 128}, BlendMode::Normal, {127, 0, 128, 255}},
    {"PlainColourAdditive", {100, 0, 0, 255}, false, {}, {0, 100, 0, 255}, BlendMode::Additive, {100, 100, 0, 255}},
};

// Joins the fixture's device and quad() with the table row that GetParam() returns; SetUp runs
// anew for each row.
class SdlBlendTest : public SdlGraphicsTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(SdlBlendTest, ColourInsideAndBackgroundOutside) {
    const BlendCase& c = GetParam();
    gfx().clear(c.background);
    // Handle 0 is kept for the plain cases, which is also why a texture creation that returns 0
    // has to stop the test: the quad would otherwise be drawn as plain colour.
    eng::TextureHandle texture = 0;
    if (c.textured) {
        texture = gfx().createTexture(solidImage(8, 8, c.texel));
        ASSERT_NE(texture, 0u);
    }
    quad(texture, 16, 16, 48, 48, c.vertex, c.blend);
    const Image shot = gfx().readPixels();
    ASSERT_EQ(shot.width, kSize);
    ASSERT_EQ(shot.height, kSize);
    // The point (32, 32) lies on the diagonal the two triangles share, where a gap or a doubly
    // blended pixel would show. The next one, (20, 44), lies well inside the lower left triangle.
    EXPECT_TRUE(near(shot.pixel(32, 32), c.expected));
    EXPECT_TRUE(near(shot.pixel(20, 44), c.expected));
    // The quad spans 16 to 48 both ways, so (8, 8) is off its corner and (56, 32) is off its right
    // side; both must keep the cleared colour.
    EXPECT_TRUE(near(shot.pixel(8, 8), c.background));
    EXPECT_TRUE(near(shot.pixel(56, 32), c.background));
}

// The lambda supplies the row's name in place of a running index, so a failure reads as
// .../OpaqueTexture and not .../0.
INSTANTIATE_TEST_SUITE_P(Cases, SdlBlendTest, ::testing::ValuesIn(kBlendCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SdlGraphicsTest, ReadBackIsInRgbaByteOrderWithRowsFromTheTop) {
    gfx().clear({10, 20, 30, 255});
    // The band covers rows 0 to 7. Row 2 must therefore show it and row 40 must not; a picture
    // read from the bottom up would have the band in its last rows.
    quad(0, 0, 0, kSize, 8, {200, 100, 50, 255}, BlendMode::Normal); // a band along the top
    const Image shot = gfx().readPixels();
    ASSERT_EQ(shot.rgba.size(), std::size_t(kSize * kSize * 4));
    // Exact comparison works here because opaque colours are stored without any blending to round.
    EXPECT_EQ(shot.pixel(5, 2), (Color4B{200, 100, 50, 255}));
    EXPECT_EQ(shot.pixel(5, 40), (Color4B{10, 20, 30, 255}));
    // The three colour channels differ, so a swapped order is caught: with blue first this byte
    // would be 50.
    EXPECT_EQ(shot.rgba[0], 200);
    EXPECT_EQ(shot.rgba[3], 255);
}

TEST_F(SdlGraphicsTest, RotatedQuadCoversADiamondNotItsBoundingBox) {
    gfx().clear({0, 0, 0, 255});
    const Color4B white{255, 255, 255, 255};
    // The corners sit at the middles of the sides of the box from 8 to 56, so a point is inside
    // when |x - 32| + |y - 32| is below 24. For (32, 12) the sum is 20, inside; for (12, 12) it is
    // 40, outside although the box contains it.
    const eng::Vertex v[4] = {{32, 8, white, 0, 0}, {56, 32, white, 1, 0}, {32, 56, white, 1, 1}, {8, 32, white, 0, 1}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    const eng::TextureHandle texture = gfx().createTexture(solidImage(4, 4, white));
    gfx().drawGeometry(texture, v, 4, indices, 6, BlendMode::Normal);
    const Image shot = gfx().readPixels();
    EXPECT_TRUE(near(shot.pixel(32, 32), white));
    EXPECT_TRUE(near(shot.pixel(32, 12), white));
    EXPECT_TRUE(near(shot.pixel(12, 12), {0, 0, 0, 255})); // a corner of the bounding box
    EXPECT_TRUE(near(shot.pixel(52, 52), {0, 0, 0, 255}));
}

// A picture turned by exactly a quarter has an axis-aligned outline, which the software renderer likes to draw as
// a plain rectangle copy; the turn must survive. Left half red, right half blue, turned a quarter clockwise: red
// ends up on top.
TEST_F(SdlGraphicsTest, QuarterTurnedPictureStaysTurned) {
    Image picture{.width = 4, .height = 4, .rgba = {}};
    for (int i = 0; i < 16; ++i) {
        // i % 4 is the column, so columns 0 and 1 are red and columns 2 and 3 blue in each row.
        const bool left = i % 4 < 2;
        picture.rgba.insert(picture.rgba.end(), {std::uint8_t(left ? 255 : 0), 0, std::uint8_t(left ? 0 : 255), 255});
    }
    const eng::TextureHandle texture = gfx().createTexture(picture);
    const Color4B white{255, 255, 255, 255};
    // Along the top edge u is 0 at both corners, so the picture's left side lies there, and u
    // grows down the screen. At y = 16 it is about 8 / 48 = 0.17, in the red half; at y = 48 it is
    // about 40 / 48 = 0.83, in the blue half.
    const eng::Vertex v[4] = {{8, 8, white, 0, 1}, {56, 8, white, 0, 0}, {56, 56, white, 1, 0}, {8, 56, white, 1, 1}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    gfx().clear({0, 0, 0, 255});
    gfx().drawGeometry(texture, v, 4, indices, 6, BlendMode::Normal);
    const Image shot = gfx().readPixels();
    EXPECT_TRUE(near(shot.pixel(32, 16), {255, 0, 0, 255}));
    EXPECT_TRUE(near(shot.pixel(32, 48), {0, 0, 255, 255}));
}

TEST_F(SdlGraphicsTest, ClipRectangleLimitsDrawingUntilRemoved) {
    gfx().clear({0, 0, 0, 255});
    // The clip is x, y, width, height and covers the left half. The quad fills the whole target,
    // so x = 10 turns green while x = 50 keeps the black of the clear.
    const eng::PixelRect left{0, 0, 32, kSize};
    gfx().setClip(&left);
    quad(0, 0, 0, kSize, kSize, {0, 255, 0, 255}, BlendMode::Normal);
    Image shot = gfx().readPixels();
    EXPECT_TRUE(near(shot.pixel(10, 32), {0, 255, 0, 255}));
    EXPECT_TRUE(near(shot.pixel(50, 32), {0, 0, 0, 255}));

    // A rectangle of no size is a different request from a null pointer: it shuts out drawing,
    // where null lifts the clip. The green left from the step before shows that the red quad was
    // dropped.
    const eng::PixelRect nothing{10, 10, 0, 0};
    gfx().setClip(&nothing);
    quad(0, 0, 0, kSize, kSize, {255, 0, 0, 255}, BlendMode::Normal);
    shot = gfx().readPixels();
    EXPECT_TRUE(near(shot.pixel(10, 32), {0, 255, 0, 255})) << "an empty clip draws nothing";

    gfx().setClip(nullptr);
    quad(0, 0, 0, kSize, kSize, {0, 0, 255, 255}, BlendMode::Normal);
    shot = gfx().readPixels();
    // This point lay outside both earlier clips, so blue here can come only from drawing with the
    // clip lifted.
    EXPECT_TRUE(near(shot.pixel(50, 32), {0, 0, 255, 255}));
}

TEST_F(SdlGraphicsTest, RenderTargetStartsTransparentAndDrawsOntoTheScreen) {
    const eng::TextureHandle target = gfx().createRenderTarget(16, 16);
    ASSERT_NE(target, 0u);
    // From here to setRenderTarget(0), drawing, targetSize and readPixels refer to the 16 x 16
    // target instead of the screen.
    gfx().setRenderTarget(target);
    int w = 0, h = 0;
    gfx().targetSize(w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    Image inside = gfx().readPixels();
    ASSERT_EQ(inside.width, 16);
    // Read before anything is drawn or cleared, so zero in all four channels is the state a new
    // target starts in.
    EXPECT_EQ(inside.pixel(8, 8), (Color4B{0, 0, 0, 0}));

    // Left half opaque yellow; the right half stays transparent.
    quad(0, 0, 0, 8, 16, {255, 255, 0, 255}, BlendMode::Normal);
    inside = gfx().readPixels();
    EXPECT_TRUE(near(inside.pixel(4, 8), {255, 255, 0, 255}));
    EXPECT_EQ(inside.pixel(12, 8).a, 0);

    // Handle 0 selects the screen again. The switch has to come before the target is used as a
    // texture below, since it cannot be drawn from and onto at once.
    gfx().setRenderTarget(0);
    gfx().targetSize(w, h);
    EXPECT_EQ(w, kSize);
    gfx().clear({0, 0, 255, 255});
    // Sixteen target pixels are stretched over 64, four to one: x = 10 reads target column 2,
    // which is yellow, and x = 54 reads column 13, which was left transparent.
    quad(target, 0, 0, kSize, kSize, {255, 255, 255, 255}, BlendMode::Normal);
    const Image screen = gfx().readPixels();
    EXPECT_TRUE(near(screen.pixel(10, 32), {255, 255, 0, 255}));
    EXPECT_TRUE(near(screen.pixel(54, 32), {0, 0, 255, 255})) << "transparent texels leave the screen as it was";
    gfx().destroyTexture(target);
}

TEST_F(SdlGraphicsTest, UpdatedTextureShowsItsNewPixelsAtItsNewSize) {
    gfx().clear({0, 0, 0, 255});
    const eng::TextureHandle texture = gfx().createTexture(solidImage(2, 2, {255, 0, 0, 255}));
    // The handle stays the same while both size and content change. Texture coordinates run from 0
    // to 1 whatever the size, so the quad needs no change, and any red at the centre would mean
    // old pixels.
    gfx().updateTexture(texture, solidImage(5, 3, {0, 255, 0, 255}));
    quad(texture, 0, 0, kSize, kSize, {255, 255, 255, 255}, BlendMode::Normal);
    EXPECT_TRUE(near(gfx().readPixels().pixel(32, 32), {0, 255, 0, 255}));
}

TEST_F(SdlGraphicsTest, TextureCoordinatesPastTheEdgeAreClampedNotRefused) {
    gfx().clear({0, 0, 0, 255});
    const eng::TextureHandle texture = gfx().createTexture(solidImage(4, 4, {0, 255, 0, 255}));
    const Color4B white{255, 255, 255, 255};
    // u reaches 2.5 at the right side and passes 1 at about x = 26, so the sampled x = 60 has u
    // near 2.4. The texture has one colour, so the check is that this part gets drawn at all.
    const eng::Vertex v[4] = {
        {0, 0, white, 0, 0}, {kSize, 0, white, 2.5f, 0}, {kSize, kSize, white, 2.5f, 1}, {0, kSize, white, 0, 1}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    gfx().drawGeometry(texture, v, 4, indices, 6, BlendMode::Normal);
    EXPECT_TRUE(near(gfx().readPixels().pixel(60, 32), {0, 255, 0, 255}));
}

TEST_F(SdlGraphicsTest, BadRequestsAreRefusedWithoutHarm) {
    // Handle 0 is the answer to a refused request, here an image with no size and a target with no
    // width.
    EXPECT_EQ(gfx().createTexture(Image{}), 0u);
    EXPECT_EQ(gfx().createRenderTarget(0, 10), 0u);
    // A size-only image (no pixels) becomes a transparent texture.
    gfx().clear({0, 0, 255, 255});
    const eng::TextureHandle sizeOnly = gfx().createTexture(Image{.width = 4, .height = 4, .rgba = {}});
    ASSERT_NE(sizeOnly, 0u);
    // The steps from here on must leave the blue screen as it is: a transparent quad, a quad with
    // an unknown handle and a switch to a texture that is no target. One read at the end covers
    // them together.
    quad(sizeOnly, 0, 0, kSize, kSize, {255, 255, 255, 255}, BlendMode::Normal);
    quad(12345, 0, 0, kSize, kSize, {255, 255, 255, 255}, BlendMode::Normal); // unknown handle: nothing drawn
    gfx().setRenderTarget(sizeOnly);                                          // not a target: stays on the screen
    int w = 0, h = 0;
    gfx().targetSize(w, h);
    EXPECT_EQ(w, kSize);
    EXPECT_TRUE(near(gfx().readPixels().pixel(32, 32), {0, 0, 255, 255}));
    // Destroying a handle that was never given out only has to return.
    gfx().destroyTexture(12345);
}

// A full-screen picture drawn as one quad: the software renderer's triangle filler misaddresses texels on
// triangles this big (one half came out shifted, or it read outside the texture), so the device draws them in
// pieces. Every sampled point must show the texel that belongs there.
TEST(SdlGraphicsLargeQuadTest, FullScreenPictureLandsWhereItBelongs) {
    constexpr int w = 1024, h = 768;
    auto platform = eng::createSdlPlatform({.window = false, .width = w, .height = h});
    ASSERT_TRUE(platform && platform->graphics());
    eng::GraphicsDevice& gfx = *platform->graphics();
    // Each 64 x 64 block has its own colour, so a shifted half shows up as wrong colours.
    Image picture{.width = w, .height = h, .rgba = {}};
    picture.rgba.resize(std::size_t(w) * h * 4);
    auto blockColour = [](int x, int y) {
        // With 16 columns and 12 rows of blocks, red reaches 15 * 16 = 240 and green 11 * 20 =
        // 220, so neither overflows a byte. The pixel (100, 200) is in column 1, row 3: red 16,
        // green 60, blue 0. Neighbours differ by at least 16 in a channel, far beyond the
        // tolerance of near().
        return Color4B{std::uint8_t(x / 64 * 16), std::uint8_t(y / 64 * 20), std::uint8_t((x / 64 + y / 64) % 2 * 255),
                       255};
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color4B c = blockColour(x, y);
            std::uint8_t* p = &picture.rgba[(std::size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    const eng::TextureHandle texture = gfx.createTexture(picture);
    const Color4B white{255, 255, 255, 255};
    // The corners start at the bottom left, so the shared diagonal runs from there to the top
    // right. v is 1 at the bottom, which keeps the picture upright and maps one texel to one
    // pixel.
    const eng::Vertex v[4] = {
        {0, float(h), white, 0, 1}, {float(w), float(h), white, 1, 1}, {float(w), 0, white, 1, 0}, {0, 0, white, 0, 0}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    gfx.clear({0, 0, 0, 255});
    gfx.drawGeometry(texture, v, 4, indices, 6, BlendMode::Normal);
    const Image shot = gfx.readPixels();
    // Samples the middle of each of the 192 blocks, 32 pixels from the block's edges, so rounding
    // at a border cannot matter but a shift of half a block or more does.
    for (int y = 32; y < h; y += 64) {
        for (int x = 32; x < w; x += 64) {
            EXPECT_TRUE(near(shot.pixel(x, y), blockColour(x, y))) << "at " << x << "," << y;
        }
    }
}

} // namespace

// ----- quads drawn as copies -----

// A sprite quad as RenderContext::drawQuad makes it: centre and size in target pixels, turned clockwise, mirrored
// by swapping texture coordinates.
struct SpriteQuad {
    const char* name;
    float cx, cy, w, h, degreesClockwise;
    bool flipX, flipY;
    Color4B colour;
    BlendMode blend;
    // Defaulted so that the textured rows can leave it out; false draws with handle 0.
    bool textured = true;
};

// Returns the corners as bottom left, bottom right, top right, top left of the unturned sprite.
// Mirroring swaps only texture coordinates, so the outline and the corner order stay the same with
// or without it.
std::array<eng::Vertex, 4> spriteVertices(const SpriteQuad& s) {
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (s.flipX) {
        std::swap(u0, u1);
    }
    if (s.flipY) {
        std::swap(v0, v1);
    }
    const double a = s.degreesClockwise * 3.14159265358979323846 / 180.0;
    // Local x right and y up; the screen's y runs down, and a clockwise turn on it is the usual rotation.
    auto at = [&](float lx, float ly, float u, float v) {
        const double sx = lx, sy = -ly;
        // For a 48 x 36 sprite at (80, 80) turned by 90 degrees, the top left corner has lx = -24,
        // ly = 18, so sx = -24, sy = -18. It lands at (80 + 18, 80 - 24) = (98, 56), the top right
        // of the turned outline.
        return eng::Vertex{float(s.cx + sx * std::cos(a) - sy * std::sin(a)),
                           float(s.cy + sx * std::sin(a) + sy * std::cos(a)), s.colour, u, v};
    };
    return {at(-s.w / 2, -s.h / 2, u0, v1), at(s.w / 2, -s.h / 2, u1, v1), at(s.w / 2, s.h / 2, u1, v0),
            at(-s.w / 2, s.h / 2, u0, v0)};
}

// Four quadrants of their own colour (red top left, green top right, blue bottom left, yellow bottom right) and
// half-transparent edges: a picture drawn turned the wrong way, mirrored or shifted shows other colours.
Image quadrantImage(int w, int h) {
    Image image{.width = w, .height = h, .rgba = {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            const Color4B c = !bottom ? (right ? Color4B{0, 255, 0, 255} : Color4B{255, 0, 0, 255})
                                      : (right ? Color4B{255, 255, 0, 255} : Color4B{0, 0, 255, 255});
            // The border is two texels wide on each side and has alpha 128, so blending along the
            // outline is compared too.
            const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, std::uint8_t(edge ? 128 : 255)});
        }
    }
    return image;
}

// The software device draws rectangles on screen as copies, which must give the triangles' picture: the same
// pixels but for rounding along the edges (a band about a pixel wide around the sprite and its quadrants).
TEST(SdlQuadCopyTest, CopiesShowWhatTheTrianglesShow) {
    constexpr int kTarget = 160;
    const Color4B white{255, 255, 255, 255};
    const SpriteQuad cases[] = {
        {"straight", 80, 80, 48, 36, 0, false, false, white, BlendMode::Normal},
        {"straight at a half pixel", 80.5f, 79.5f, 48, 36, 0, false, false, white, BlendMode::Normal},
        {"scaled up", 80, 80, 96, 60, 0, false, false, white, BlendMode::Normal},
        {"scaled down", 80, 80, 20, 14, 0, false, false, white, BlendMode::Normal},
        {"turned 30 degrees", 80, 80, 48, 36, 30, false, false, white, BlendMode::Normal},
        {"turned a quarter", 80, 80, 48, 36, 90, false, false, white, BlendMode::Normal},
        {"turned back a quarter", 80, 80, 48, 36, -90, false, false, white, BlendMode::Normal},
        {"turned half", 80, 80, 48, 36, 180, false, false, white, BlendMode::Normal},
        {"mirrored left to right", 80, 80, 48, 36, 0, true, false, white, BlendMode::Normal},
        {"mirrored top to bottom", 80, 80, 48, 36, 0, false, true, white, BlendMode::Normal},
        {"mirrored and turned", 80, 80, 48, 36, -40, true, false, white, BlendMode::Normal},
        {"tinted and translucent", 80, 80, 48, 36, 0, false, false, {255, 128, 64, 160}, BlendMode::Normal},
        {"tinted, turned, scaled", 80, 80, 72, 50, 15, false, false, {64, 255, 128, 200}, BlendMode::Normal},
        {"additive", 80, 80, 48, 36, 0, false, false, {200, 200, 200, 180}, BlendMode::Additive},
        {"additive turned", 80, 80, 48, 36, 60, false, false, {200, 200, 200, 180}, BlendMode::Additive},
        {"plain colour", 80, 80, 48, 36, 0, false, false, {30, 200, 90, 170}, BlendMode::Normal, false},
        {"plain colour turned", 80, 80, 48, 36, 25, false, false, {30, 200, 90, 170}, BlendMode::Normal, false},
        {"partly off the target", 10, 150, 48, 36, 0, false, false, white, BlendMode::Normal},
    };
    for (const SpriteQuad& c : cases) {
        // Index 0 holds the picture from drawQuads, index 1 the one from drawGeometry, which
        // serves as the reference.
        Image pictures[2];
        for (int way = 0; way < 2; ++way) {
            // A new platform for each way keeps the two drawings from sharing any device state.
            auto platform = eng::createSdlPlatform({.window = false, .width = kTarget, .height = kTarget});
            ASSERT_TRUE(platform && platform->graphics());
            eng::GraphicsDevice& gfx = *platform->graphics();
            const eng::TextureHandle texture = c.textured ? gfx.createTexture(quadrantImage(24, 18)) : 0;
            gfx.clear({40, 40, 80, 255});
            const auto v = spriteVertices(c);
            if (way == 0) {
                gfx.drawQuads(texture, v.data(), 1, c.blend);
            } else {
                const int indices[6] = {0, 1, 2, 0, 2, 3};
                gfx.drawGeometry(texture, v.data(), 4, indices, 6, c.blend);
            }
            pictures[way] = gfx.readPixels();
        }
        int differing = 0, covered = 0;
        for (int y = 0; y < kTarget; ++y) {
            for (int x = 0; x < kTarget; ++x) {
                const Color4B a = pictures[0].pixel(x, y), b = pictures[1].pixel(x, y);
                // The largest difference among red, green and blue decides; up to 48 counts as the
                // same, which leaves room for rounding in blending and scaling.
                const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                differing += d > 48;
                // Counts reference pixels that no longer have the clear colour. Without the lower
                // bound on this count, two empty pictures would agree and the case would pass.
                covered += b != Color4B{40, 40, 80, 255};
            }
        }
        ASSERT_GT(covered, 200) << c.name << ": the triangles drew the sprite";
        // Edge bands: the outline and the two lines between quadrants, two pixels wide each.
        const int band = int(2 * (2 * (c.w + c.h) + (c.w + c.h)));
        EXPECT_LE(differing, band) << c.name << ": " << differing << " pixels differ of " << covered << " covered";
    }
}

namespace {

// The software renderer holds the screen's drawing until the frame is finished or read back, and leaves out what
// an opaque full-screen picture hides: the picture must be the same as drawing everything in order. A quad is
// drawn as drawQuads takes it (corner 0 top left, 0-1 along u, 0-3 along v).
class SdlHeldDrawingTest : public SdlGraphicsTest {
protected:
    void rect(eng::TextureHandle texture, float x0, float y0, float x1, float y1, Color4B colour = {255, 255, 255, 255},
              BlendMode blend = BlendMode::Normal) {
        const eng::Vertex v[4] = {
            {x0, y0, colour, 0, 0}, {x1, y0, colour, 1, 0}, {x1, y1, colour, 1, 1}, {x0, y1, colour, 0, 1}};
        gfx().drawQuads(texture, v, 1, blend);
    }
    Color4B at(const Image& image, int x, int y) { return image.pixel(x, y); }
};

TEST_F(SdlHeldDrawingTest, HeldDrawingKeepsItsOrderAcrossUpdatesTargetsAndClips) {
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, grey{128, 128, 128, 255};
    const eng::TextureHandle back = gfx().createTexture(solidImage(4, 4, grey));
    const eng::TextureHandle spot = gfx().createTexture(solidImage(2, 2, red));
    const eng::TextureHandle half = gfx().createTexture(solidImage(2, 2, {0, 0, 255, 128}));
    const eng::TextureHandle target = gfx().createRenderTarget(8, 8);
    ASSERT_NE(back, 0u);
    ASSERT_NE(target, 0u);

    gfx().setRenderTarget(0);
    gfx().clear({0, 0, 0, 255});
    rect(spot, 0, 0, 16, 16);       // hidden by the full-screen picture below
    rect(back, 0, 0, kSize, kSize); // opaque, the whole screen
    rect(spot, 0, 0, 8, 8);         // red, drawn before its texture turns green ...
    gfx().updateTexture(spot, solidImage(2, 2, green));
    rect(spot, 8, 0, 16, 8);       // ... green after
    rect(half, 16, 0, 24, 8);      // translucent over the grey
    gfx().setRenderTarget(target); // drawing elsewhere in the middle of the frame
    gfx().clear(blue);
    gfx().setRenderTarget(0);
    rect(target, 24, 0, 32, 8);
    gfx().setRenderTarget(target); // and again, after the screen drew it
    gfx().clear(red);
    gfx().setRenderTarget(0);
    rect(target, 32, 0, 40, 8);
    const eng::PixelRect clip{0, 16, 8, 8};
    gfx().setClip(&clip);
    rect(spot, 0, 16, 16, 24); // half of it clipped away
    gfx().setClip(nullptr);
    const Image shot = gfx().readPixels();

    const struct {
        const char* what;
        int x, y;
        Color4B expected;
    } cases[] = {
        {"hidden picture is covered", 12, 12, grey},
        {"drawn before the update", 4, 4, red},
        {"drawn after the update", 12, 4, green},
        {"blended over the cover", 20, 4, {64, 64, 191, 255}},
        {"render target drawn after it was filled", 28, 4, blue},
        {"render target drawn after it was filled again", 36, 4, red},
        {"inside the clip", 4, 20, green},
        {"outside the clip", 12, 20, grey},
        {"untouched cover", 40, 40, grey},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(near(at(shot, c.x, c.y), c.expected)) << c.what;
    }

    // The next frame starts from what this one left: no clip is carried into it.
    gfx().clear({0, 0, 0, 255});
    rect(back, 0, 0, kSize, kSize);
    rect(spot, 32, 32, 40, 40);
    EXPECT_TRUE(near(gfx().readPixels().pixel(36, 36), green));
}

// The software device draws additive copies on the screen itself, from texels it read back: they must still meet
// SDL's drawing in order, show a picture's new pixels after an update, and read a render target afresh each time.
TEST_F(SdlHeldDrawingTest, OwnAdditiveCopiesKeepOrderAndFollowChangedPictures) {
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, grey{128, 128, 128, 255};
    const eng::TextureHandle back = gfx().createTexture(solidImage(4, 4, grey));
    const eng::TextureHandle cover = gfx().createTexture(solidImage(2, 2, blue));
    const eng::TextureHandle spot = gfx().createTexture(solidImage(2, 2, red));
    const eng::TextureHandle target = gfx().createRenderTarget(8, 8);
    ASSERT_NE(target, 0u);
    gfx().setRenderTarget(target);
    gfx().clear(blue);
    gfx().setRenderTarget(0);

    gfx().clear({0, 0, 0, 255});
    rect(back, 0, 0, kSize, kSize);
    rect(spot, 0, 0, 8, 8, {255, 255, 255, 255}, BlendMode::Additive);
    rect(cover, 4, 0, 8, 8); // over the right half of the additive spot
    gfx().updateTexture(spot, solidImage(2, 2, green));
    rect(spot, 8, 0, 16, 8, {255, 255, 255, 255}, BlendMode::Additive);
    rect(target, 16, 0, 24, 8, {255, 255, 255, 255}, BlendMode::Additive);
    gfx().setRenderTarget(target);
    gfx().clear(red);
    gfx().setRenderTarget(0);
    rect(target, 24, 0, 32, 8, {255, 255, 255, 255}, BlendMode::Additive);
    rect(spot, 32, 0, 40, 8, {255, 255, 255, 128}, BlendMode::Additive); // half its light
    const Image shot = gfx().readPixels();

    const struct {
        const char* what;
        int x, y;
        Color4B expected;
    } cases[] = {
        {"added to the cover", 2, 4, {255, 128, 128, 255}},
        {"covered by what came after it", 6, 4, blue},
        {"the picture's new pixels", 12, 4, {128, 255, 128, 255}},
        {"a render target", 20, 4, {128, 128, 255, 255}},
        {"the render target's new pixels", 28, 4, {255, 128, 128, 255}},
        {"faint", 36, 4, {128, 255, 128, 255}},
        {"untouched cover", 40, 40, grey},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(near(at(shot, c.x, c.y), c.expected)) << c.what;
    }
}

} // namespace
