// Pictures of the sing-along drawn headless on the software renderer, at the middle of each of its ten sections
// and over the results. They are written to song_pictures/ in the test's working folder for a person to look at;
// the checks are about what a child sees in them: the set on screen is the one its colours say.
#include "tests/song/song_fixture.hpp"

#include <filesystem>
#include <span>

using songtest::SongHarness;

namespace {

struct Moment {
    const char* name;
    double t; // scene time
};

const Moment kMoments[] = {
    {"01_opening", 1.9},      {"02_intro", 11.25},       {"03_frame1", 23.61},     {"04_frame2", 33.36},
    {"05_frame3", 43.25},     {"06_frameTengah", 53.25}, {"07_frame1_add", 63.11}, {"08_frame2_add", 72.86},
    {"09_frame3_add", 82.75}, {"10_frameEnd", 95.75},    {"11_results", 106.0},
};

// Mean colour of a rectangle of the picture (pixels, y down).
eng::Color4F meanColour(const eng::Image& img, int x0, int y0, int w, int h) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y < y0 + h && y < img.height; ++y) {
        for (int x = x0; x < x0 + w && x < img.width; ++x) {
            const eng::Color4B p = img.pixel(x, y);
            r += p.r, g += p.g, b += p.b;
            ++n;
        }
    }
    return {float(r / n / 255), float(g / n / 255), float(b / n / 255), 1};
}

TEST(SongPictures, TheMiddleOfEachSectionAndTheResults) {
    eng::testing::HarnessOptions options;
    options.render = true;
    SongHarness s(options);
    const std::filesystem::path dir = "song_pictures";
    std::filesystem::create_directories(dir);
    std::vector<eng::Image> shots;
    for (const Moment& m : kMoments) {
        s.advanceTo(m.t);
        shots.push_back(s.h().shot());
        ASSERT_TRUE(shots.back().hasPixels()) << m.name;
        EXPECT_TRUE(s.h().saveShot((dir / (std::string(m.name) + ".png")).string())) << m.name;
    }
    // The set on screen is the one its sky says: a patch of sky at the right edge, above the hills, is night
    // blue in Scene 1, lilac in Scene 2 and violet in Scene 3, and stays so under the results.
    auto sky = [&](std::size_t i) { return meanColour(shots[i], 960, 380, 50, 40); };
    auto distance = [](eng::Color4F a, eng::Color4F b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    const std::size_t scene1[] = {0, 1, 2, 6}, scene2[] = {3, 7}, scene3[] = {4, 5, 8, 9, 10};
    for (const auto& set : {std::span<const std::size_t>(scene1), std::span<const std::size_t>(scene2),
                            std::span<const std::size_t>(scene3)}) {
        for (std::size_t i : set) {
            EXPECT_LT(distance(sky(i), sky(set[0])), 0.05f)
                << kMoments[i].name << " shows the set of " << kMoments[set[0]].name;
        }
    }
    EXPECT_GT(distance(sky(2), sky(3)), 0.2f) << "Scene 1 and Scene 2 differ";
    EXPECT_GT(distance(sky(3), sky(4)), 0.2f) << "Scene 2 and Scene 3 differ";
    EXPECT_GT(distance(sky(2), sky(4)), 0.2f) << "Scene 1 and Scene 3 differ";
}

// Yellow letters (the highlight) among the pixels of a strip of the lyric line.
int yellowPixels(const eng::Image& img, int x0, int x1) {
    int n = 0;
    for (int y = 40; y < 90; ++y) {
        for (int x = x0; x < x1; ++x) {
            const eng::Color4B p = img.pixel(x, y);
            n += (p.r > 200 && p.g > 170 && p.b < 120) ? 1 : 0;
        }
    }
    return n;
}
int whitePixels(const eng::Image& img, int x0, int x1) {
    int n = 0;
    for (int y = 40; y < 90; ++y) {
        for (int x = x0; x < x1; ++x) {
            const eng::Color4B p = img.pixel(x, y);
            n += (p.r > 230 && p.g > 230 && p.b > 230) ? 1 : 0;
        }
    }
    return n;
}

// 7 s into the first verse line B is wiped to 43.6 %: its letters are yellow left of the wiping edge
// (x = 152 + 0.436 x 720, about 466 pixels) and white right of it.
TEST(SongPictures, TheWipeHighlightsTheLineFromTheLeft) {
    eng::testing::HarnessOptions options;
    options.render = true;
    SongHarness s(options);
    s.advanceTo(18.75 + 7.0);
    const eng::Image shot = s.h().shot();
    ASSERT_TRUE(shot.hasPixels());
    // ctest runs each test alone and in any order, so this one makes the folder too.
    std::filesystem::create_directories("song_pictures");
    EXPECT_TRUE(s.h().saveShot("song_pictures/03b_frame1_wipe.png"));
    EXPECT_GT(yellowPixels(shot, 160, 440), 300);
    EXPECT_LT(yellowPixels(shot, 500, 860), 20);
    EXPECT_GT(whitePixels(shot, 500, 860), 300);
    EXPECT_LT(whitePixels(shot, 160, 440), 60);
}

} // namespace
