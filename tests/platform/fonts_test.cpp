// Text pictures: SDL2_ttf with its fallback face, and the recording backend's approximate metrics.
#include "recording/recording_platform.hpp"
#include "sdl/sdl_platform.hpp"
#include "test_media.hpp"

#include <gtest/gtest.h>

namespace {

// Renders short texts through two font backends and checks the pictures that come back. The SDL
// tests use a windowless platform built afresh for each test and judge size and pixels, mostly
// through the tallies of coverage() or the first inked column. The recording test compares sizes
// alone, against numbers worked out by hand. The font at this path has to be installed: without it
// the SDL backend falls back to its built-in face, and the checks would measure another font.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The tallies need not add up to the number of pixels: a white pixel of alpha 100 lands in none of
// them, and a dark opaque one counts in both opaque and notWhite.
struct Coverage {
    int opaque = 0, clear = 0, notWhite = 0;
};

Coverage coverage(const eng::Image& image) {
    Coverage c;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const eng::Color4B p = image.pixel(x, y);
            c.opaque += p.a > 200;
            c.clear += p.a == 0;
            // Alpha is tested first so that the colour stored under a fully clear pixel does not
            // count. The limit of 250 leaves a little room for rounding.
            c.notWhite += p.a > 0 && (p.r < 250 || p.g < 250 || p.b < 250);
        }
    }
    return c;
}

class SdlFontsTest : public ::testing::Test {
protected:
    std::unique_ptr<eng::PlatformBackend> m_sdl = eng::createSdlPlatform({.window = false, .width = 8, .height = 8});
    eng::FontRasterizer& fonts() { return m_sdl->fonts(); }
};

TEST_F(SdlFontsTest, TextIsWhiteGlyphsOnTransparent) {
    const eng::Image image = fonts().renderText(kFont, 32, "Hello", 0, eng::TextAlign::Left);
    ASSERT_TRUE(image.hasPixels());
    EXPECT_GT(image.width, 32 * 2);
    EXPECT_GE(image.height, 32);
    EXPECT_LE(image.height, 48);
    const Coverage c = coverage(image);
    EXPECT_GT(c.opaque, 50);
    // More clear than opaque pixels rules out a filled box behind the letters.
    EXPECT_GT(c.clear, c.opaque);
    EXPECT_EQ(c.notWhite, 0) << "the label tints the glyphs, so they must be pure white";
}

TEST_F(SdlFontsTest, WrappingAndNewlinesMakeMoreLines) {
    const std::string text = "one two three four five";
    // A wrap width of 0 means no wrapping, so this picture gives the one-line width and height
    // that the others are measured against.
    const eng::Image single = fonts().renderText(kFont, 24, text, 0, eng::TextAlign::Center);
    const eng::Image wrapped = fonts().renderText(kFont, 24, text, single.width / 2, eng::TextAlign::Center);
    const eng::Image broken = fonts().renderText(kFont, 24, "one\ntwo", 0, eng::TextAlign::Center);
    EXPECT_LE(wrapped.width, single.width / 2 + 1);
    EXPECT_GE(wrapped.height, 2 * single.height);
    EXPECT_GE(broken.height, 2 * single.height - 2);
}

TEST_F(SdlFontsTest, AlignmentMovesShortLinesInsideTheBlock) {
    // The second line is short; its first inked column tells where it sits.
    auto firstInkOfLastRow = [](const eng::Image& image) {
        // With two lines the bottom quarter lies wholly in the second one: a picture 56 high is
        // scanned from row 42, while the second line begins near row 28.
        const int y0 = image.height * 3 / 4;
        // Starts one past the last column, so any inked column is smaller; a picture without ink
        // returns its full width.
        int first = image.width;
        for (int y = y0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (image.pixel(x, y).a > 128) {
                    first = std::min(first, x);
                }
            }
        }
        return first;
    };
    // The long first line sets the width of the block, which leaves "ab" room to move.
    const std::string text = "a much longer first line\nab";
    const int left = firstInkOfLastRow(fonts().renderText(kFont, 24, text, 0, eng::TextAlign::Left));
    const int centre = firstInkOfLastRow(fonts().renderText(kFont, 24, text, 0, eng::TextAlign::Center));
    const int right = firstInkOfLastRow(fonts().renderText(kFont, 24, text, 0, eng::TextAlign::Right));
    EXPECT_LT(left, centre);
    EXPECT_LT(centre, right);
}

TEST_F(SdlFontsTest, MissingFontWarnsOnceAndFallsBackToTheBuiltInFace) {
    test_media::LogCapture log;
    const eng::Image first = fonts().renderText("/nowhere/font.ttf", 24, "Abc", 0, eng::TextAlign::Left);
    // Another size of the same missing font: the warning is counted per path, not per size, and
    // the fallback face must still follow the size asked for.
    const eng::Image second = fonts().renderText("/nowhere/font.ttf", 30, "Abc", 0, eng::TextAlign::Left);
    EXPECT_EQ(log.count(eng::LogLevel::Warning, "/nowhere/font.ttf"), 1);
    EXPECT_GT(coverage(first).opaque, 10);
    EXPECT_GT(second.height, first.height);
}

TEST_F(SdlFontsTest, EmptyTextHasNoWidthButALineHeight) {
    const eng::Image image = fonts().renderText(kFont, 24, "", 0, eng::TextAlign::Left);
    EXPECT_EQ(image.width, 0);
    EXPECT_GT(image.height, 20);
}

struct MetricsCase {
    const char* text;
    float size;
    int wrap;
    int width, height;
};

// The widest line sets the width and the number of lines the height: "ab\ncdef" at 20 is 4 x 11 =
// 44 wide and 2 x 25 = 50 high. Rounding comes after the lines are added up, so two lines at size
// 10 give 25, not 26.
TEST(RecordingFontsTest, SizesFollowTheApproximateMetrics) {
    // 0.55 x size per character, 1.25 x size per line, rounded up.
    const MetricsCase cases[] = {
        {"abc", 20, 0, 33, 25},
        {"ab\ncdef", 20, 0, 44, 50},
        {"\xC3\xA9t\xC3\xA9", 20, 0, 33, 25}, // three characters in five bytes
        {"aaaa bbbb cccc", 10, 50, 50, 25},   // "aaaa bbbb" is 49.5 wide, "cccc" goes on the next line
        {"aaaaaaaaaaaa", 10, 20, 66, 13},     // a word longer than the line stays whole
        {"", 16, 0, 0, 20},
    };
    auto platform = eng::createRecordingPlatform();
    for (const MetricsCase& c : cases) {
        const eng::Image image = platform->fonts().renderText("any.ttf", c.size, c.text, c.wrap, eng::TextAlign::Left);
        EXPECT_EQ(image.width, c.width) << c.text;
        EXPECT_EQ(image.height, c.height) << c.text;
        EXPECT_FALSE(image.hasPixels());
    }
}

} // namespace
