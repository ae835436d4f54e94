#include "generated_pack.hpp"
#include "pack_checker.hpp"
#include "png_io.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

namespace assets {
namespace {

namespace fs = std::filesystem;
using testing::generatedPack;
using testing::manifest;
using testing::runChecker;

TEST(PackChecker, GeneratedPackIsComplete) {
    for (const auto& p : checkPack(manifest(), generatedPack()))
        ADD_FAILURE() << p.path << ": " << p.what;
    const auto run = runChecker(generatedPack());
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find(", 0 problems"), std::string::npos) << run.output;
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

RgbaImage blank(int w, int h) {
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w) * h * 4, 200);
    return image;
}

struct Breakage {
    const char* name;
    const char* path;
    std::function<void(const fs::path&)> breakFile;
    const char* expected; // start of the problem line the checker must print for that path
};

class PackCheckerBreakage : public ::testing::TestWithParam<Breakage> {};

// Each case breaks one file of the generated pack, runs the real tool and restores the file.
TEST_P(PackCheckerBreakage, FailsNamingTheFile) {
    const Breakage& b = GetParam();
    const fs::path file = fs::path(generatedPack()) / b.path;
    ASSERT_TRUE(fs::exists(file));
    const std::string original = readBytes(file);
    b.breakFile(file);
    const auto run = runChecker(generatedPack());
    writeBytes(file, original);

    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find(std::string(b.path) + ": " + b.expected), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(", 1 problem\n"), std::string::npos) << "only the broken file is reported:\n"
                                                                   << run.output;
}

const Breakage kBreakages[] = {
    {"DeletedPicture", "gfx/ButtonHome1.png", [](const fs::path& f) { fs::remove(f); }, "missing"},
    {"RegionSavedAsRgb", "gfx/SceneGameColoringBooks/Gambar1/Balon3.png",
     [](const fs::path& f) {
         const auto image = decodePng(f.string());
         ASSERT_TRUE(image);
         ASSERT_TRUE(writePngRgb(f.string(), *image));
     },
     "wrong pixel format"},
    {"RegionWithColourUnderTransparency", "gfx/SceneGameColoringBooks/Gambar5/Helm.png",
     [](const fs::path& f) {
         auto image = decodePng(f.string());
         ASSERT_TRUE(image);
         for (size_t i = 0; i < image->pixels.size(); i += 4)
             if (image->pixels[i + 3] == 0)
                 image->pixels[i] = image->pixels[i + 1] = image->pixels[i + 2] = 255;
         ASSERT_TRUE(writePng(f.string(), *image));
     },
     "wrong pixel format"},
    {"BackgroundTooSmall", "gfx/SceneMenu/BackgroundMenu.png",
     [](const fs::path& f) { ASSERT_TRUE(writePng(f.string(), blank(800, 600))); }, "wrong size"},
    {"ButtonFarTooBig", "gfx/ButtonClose1.png",
     [](const fs::path& f) { ASSERT_TRUE(writePng(f.string(), blank(200, 200))); }, "wrong size"},
    {"PictureNotPng", "gfx/Title.png", [](const fs::path& f) { writeBytes(f, "GIF89a not really"); }, "undecodable"},
    {"TruncatedSound", "sfx/touch.ogg", [](const fs::path& f) { writeBytes(f, readBytes(f).substr(0, 120)); },
     "undecodable"},
    {"NameLongerThanItsSlot", "sfx/benda_bulan.ogg",
     [](const fs::path& f) { writeBytes(f, readBytes(f.parent_path() / "title_sub2.ogg")); }, "wrong length"},
    {"FontReplacedByText", "fonts/GROBOLD.ttf", [](const fs::path& f) { writeBytes(f, "not a font at all"); },
     "undecodable"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PackCheckerBreakage, ::testing::ValuesIn(kBreakages),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Manifests with one bad line are refused as a whole, with the line named in the log.
struct BadLine {
    const char* name;
    const char* line;
};
class ManifestBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ManifestBadLine, IsRefused) {
    const fs::path file = fs::temp_directory_path() / ("manifest_" + std::string(GetParam().name) + ".tsv");
    writeBytes(file, std::string("path\tkind\tsize\tdescription\ngfx/ok.png\tpicture\t10x10\tfine\n") +
                         GetParam().line + "\n");
    EXPECT_FALSE(loadManifest(file.string()).has_value());
    fs::remove(file);
}

const BadLine kBadLines[] = {
    {"ThreeColumns", "gfx/a.png\tpicture\t10x10"},
    {"UnknownKind", "gfx/a.png\timage\t10x10\tx"},
    {"PictureSizeWithoutX", "gfx/a.png\tpicture\t10by10\tx"},
    {"SoundLengthWithoutUnit", "sfx/a.ogg\tsound\t<=3\tx"},
    {"PatternNotExpanded", "gfx/Crayon%d.png\tpicture\t56x150\tx"},
    {"OutsideTheRoot", "../secret.png\tpicture\t10x10\tx"},
    {"ListedTwice", "gfx/ok.png\tpicture\t10x10\tagain"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ManifestBadLine, ::testing::ValuesIn(kBadLines),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Manifest, ReadsEveryRuleOfTheProjectManifest) {
    const auto* region = manifest().find("gfx/SceneGameColoringBooks/Gambar2/Kepala.png");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->kind, AssetKind::Region);
    EXPECT_EQ(region->sizeRule, SizeRule::Exact);
    const auto* name = manifest().find("sfx/benda_bulan.ogg");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->sizeRule, SizeRule::AtMost);
    EXPECT_DOUBLE_EQ(name->seconds, 0.53);
    EXPECT_EQ(name->spokenWords(), "moons");
    const auto* sheet = manifest().find("gfx/SceneGameGuessTheNumber/Character.png");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->width, 600);
    EXPECT_EQ(sheet->height, 200);
}

// A manifest saved by an editor that writes a byte-order mark reads like one without.
TEST(Manifest, IgnoresAByteOrderMark) {
    const fs::path file = fs::temp_directory_path() / "manifest_bom.tsv";
    writeBytes(file, "\xEF\xBB\xBFpath\tkind\tsize\tdescription\ngfx/ok.png\tpicture\t10x10\tfine\n");
    const auto loaded = loadManifest(file.string());
    fs::remove(file);
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->rows.size(), 1u);
    EXPECT_EQ(loaded->rows[0].path, "gfx/ok.png");
}

} // namespace
} // namespace assets
