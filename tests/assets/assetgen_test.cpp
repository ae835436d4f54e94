/*
 * Runs the asset generator as a separate program and judges the files it writes: equal bytes on a
 * second run, a clear refusal of a row it has no painter for, and loops that join smoothly. The
 * repeat and loop tests read the pack shared through generatedPack(). Tests that need output of
 * their own write to other folders under ASSET_TEST_DIR and remove them at the end, so the shared
 * pack stays as it was made.
 */
#include "audio.hpp"
#include "generated_pack.hpp"
#include "read_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace assets {
namespace {

namespace fs = std::filesystem;

TEST(AssetGenerator, SameInputGivesSameBytesWhateverTheThreadCount) {
    const fs::path first = testing::generatedPack(); // made with 2 threads
    const fs::path second = fs::path(ASSET_TEST_DIR) / "pack_again";
    const auto run = testing::runGenerator(second.string(), 3);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    size_t compared = 0;
    for (const auto& row : testing::manifest().rows) {
        const std::string a = testsupport::readFile(first / row.path), b = testsupport::readFile(second / row.path);
        // Two empty strings would compare equal and prove nothing, so an empty first file ends the
        // test.
        ASSERT_FALSE(a.empty()) << row.path;
        // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
        EXPECT_TRUE(a == b) << row.path << " differs between two runs";
        ++compared;
    }
    EXPECT_EQ(compared, testing::manifest().rows.size());
    fs::remove_all(second);
}

TEST(AssetGenerator, RefusesARowItCannotMake) {
    const fs::path dir = fs::path(ASSET_TEST_DIR) / "unknown_row";
    fs::create_directories(dir);
    const fs::path manifestFile = dir / "manifest.tsv";
    // The unnamed stream closes at the end of this statement, so the manifest is on disk before
    // the generator starts.
    std::ofstream(manifestFile) << "path\tkind\tsize\tdescription\n"
                                << "gfx/ButtonHome1.png\tpicture\t120x120\thome button\n"
                                << "gfx/NoSuchPicture.png\tpicture\t64x64\tnobody draws this\n";
    const auto run = testing::runGenerator((dir / "pack").string(), 1, manifestFile.string());
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find("gfx/NoSuchPicture.png: no painter draws this picture"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(dir / "pack/gfx/ButtonHome1.png")) << "the rows it can make are still made";
    fs::remove_all(dir);
}

// Looping sounds join without a click: the step from the last sample back to the first is no
// bigger than the ordinary steps between neighbouring samples.
class LoopingSound : public ::testing::TestWithParam<const char*> {};

TEST_P(LoopingSound, JoinsWithoutAClick) {
    std::vector<float> s;
    const auto sound = decodeOggVorbis((fs::path(testing::generatedPack()) / GetParam()).string(), nullptr, &s);
    ASSERT_TRUE(sound);
    ASSERT_GT(s.size(), 1000u);
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::fabs(s[i] - s[i - 1]));
    // Puts the 99th percentile step in its place without a full sort: of 44100 steps, the one at
    // index 43659. Taking the largest step instead would let a single click inside the sound raise
    // the limit.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 0.99), steps.end());
    const float ordinary = steps[steps.size() * 99 / 100];
    // The small constant leaves room for a quiet sound whose ordinary step is near zero. An
    // ordinary step of 0.02 allows a jump of 0.031.
    EXPECT_LE(std::fabs(s.front() - s.back()), ordinary * 1.5f + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopingSound, ::testing::Values("sfx/draw.ogg", "sfx/theme.ogg", "sfx/gameplay.ogg"));

} // namespace
} // namespace assets
