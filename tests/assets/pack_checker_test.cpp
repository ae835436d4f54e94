#include "crc32.hpp"
#include "generated_pack.hpp"
#include "pack_checker.hpp"
#include "png_io.hpp"
#include "read_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <unistd.h>

namespace assets {
namespace {

namespace fs = std::filesystem;
using testing::generatedPack;
using testing::manifest;
using testing::runChecker;

// A maker's own pack gets the sheets the demo pack gets: one per picture folder, a check picture per colouring
// picture, the song's sets.
TEST(PackChecker, DrawsTheContactSheetsOfAPack) {
    const fs::path sheets = fs::path(ASSET_TEST_DIR) / "maker-sheets";
    fs::remove_all(sheets);
    const auto run = runChecker(generatedPack(), sheets.string());
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    const auto menu = decodePng((sheets / "gfx_SceneMenu.png").string());
    ASSERT_TRUE(menu) << run.output;
    EXPECT_GT(menu->width, 1000); // eight pictures to a line
    for (const char* name : {"ColoringCheck1.png", "ColoringCheck6.png", "SongSet1.png", "gfx.png"}) {
        EXPECT_TRUE(fs::is_regular_file(sheets / name)) << name;
    }
    EXPECT_NE(run.output.find("contact sheets in"), std::string::npos) << run.output;
    fs::remove_all(sheets);
}

TEST(PackChecker, GeneratedPackIsComplete) {
    // The direct call lists each problem as its own failure; the program is then run to cover its
    // exit status and its summary line.
    for (const auto& p : checkPack(manifest(), generatedPack()))
        ADD_FAILURE() << p.path << ": " << p.what;
    const auto run = runChecker(generatedPack());
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find(", 0 problems"), std::string::npos) << run.output;
}

// The stream closes on return, so a program started afterwards reads the complete file. Binary
// mode keeps the bytes unchanged.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Fills all four channels with 200, alpha included, so the picture is an even, partly transparent
// grey. The cases that use it care only about its size.
RgbaImage blank(int w, int h) {
    RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w) * h * 4, 200);
    return image;
}

// The same picture with a transparent border of `margin` pixels: same centre, other size.
RgbaImage withMargin(const RgbaImage& image, int margin) {
    RgbaImage out;
    out.width = image.width + 2 * margin;
    out.height = image.height + 2 * margin;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    // Rows are copied one by one because the two pictures differ in row length. A 10 x 10 picture
    // with margin 1 becomes 12 x 12, and its first row starts at pixel 1 * 12 + 1 = 13, byte 52.
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.at(0, y), static_cast<size_t>(image.width) * 4,
                    &out.pixels[(static_cast<size_t>(y + margin) * out.width + margin) * 4]);
    return out;
}

// One pixel on every side makes the picture two larger each way and leaves its centre where it
// was. A failed ASSERT leaves only this function, so the calling test still restores the file.
void addMargin(const fs::path& file) {
    const auto image = decodePng(file.string());
    ASSERT_TRUE(image);
    ASSERT_TRUE(writePng(file.string(), withMargin(*image, 1)));
}

// Each cast keeps the low byte of the shifted value, highest byte first: 1000000 is 0x000F4240 and
// gives 00 0F 42 40.
std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
           bigEndian(testsupport::crc32(type + data));
}

// A few hundred bytes whose well-formed header claims `side` x `side` RGBA pixels.
std::string pngClaimingSize(std::uint32_t side) {
    // The explicit lengths matter: built from a plain literal, the string would stop at the first
    // zero byte. The five bytes after the two sides say 8 bits per channel, RGBA, and no
    // interlacing.
    const std::string ihdr = bigEndian(side) + bigEndian(side) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", std::string(256, '\0')) +
           pngChunk("IEND", "");
}

// One way to damage a pack file and the answer expected from the checker. The path is relative to
// the pack and is also the text the problem line must start with.
struct Breakage {
    const char* name;
    const char* path;
    std::function<void(const fs::path&)> breakFile;
    const char* expected;          // start of the problem line the checker must print for that path;
                                   // nullptr when the changed file is still good and the pack must pass
    bool needsPermissions = false; // the change takes a permission away, which does not stop root
};

class PackCheckerBreakage : public ::testing::TestWithParam<Breakage> {};

// Each case changes one file of the generated pack, runs the real tool and restores the file.
TEST_P(PackCheckerBreakage, ReportsOnlyThatFile) {
    const Breakage& b = GetParam();
    if (b.needsPermissions && geteuid() == 0)
        GTEST_SKIP() << "running as root, which reads files whatever their permissions";
    const fs::path file = fs::path(generatedPack()) / b.path;
    ASSERT_TRUE(fs::exists(file));
    const std::string original = testsupport::readFile(file);
    // The folder's permissions are saved as well, because one case takes away access to the folder
    // instead of the file.
    const fs::perms folderPerms = fs::status(file.parent_path()).permissions();
    // No assertion stands between this call and the restoring lines, so a failed check cannot
    // leave the shared pack damaged for later cases. An ASSERT inside breakFile returns only from
    // that function.
    b.breakFile(file);
    const auto run = runChecker(generatedPack());
    // The order matters: the folder must be accessible before anything in it can be removed. The
    // file is then removed, not overwritten, since opening a self-pointing link or a file without
    // permissions would fail. Removing a file that is already gone does no harm.
    fs::permissions(file.parent_path(), folderPerms);
    fs::remove(file);
    writeBytes(file, original);

    if (!b.expected) {
        EXPECT_EQ(run.exitStatus, 0) << run.output;
        EXPECT_NE(run.output.find(", 0 problems\n"), std::string::npos) << run.output;
        return;
    }
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find(std::string(b.path) + ": " + b.expected), std::string::npos) << run.output;
    // The comma, the singular and the line end pin the count to exactly one; ", 11 problems" would
    // not match.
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
    {"TruncatedSound", "sfx/touch.ogg",
     [](const fs::path& f) { writeBytes(f, testsupport::readFile(f).substr(0, 120)); }, "undecodable"},
    {"NameLongerThanItsSlot", "sfx/benda_bulan.ogg",
     [](const fs::path& f) { writeBytes(f, testsupport::readFile(f.parent_path() / "title_sub2.ogg")); },
     "wrong length"},
    {"FontReplacedByText", "fonts/GROBOLD.ttf", [](const fs::path& f) { writeBytes(f, "not a font at all"); },
     "undecodable"},
    // Only the centre of a region and of an outline is fixed, so a maker's drawing may be larger.
    {"RegionWithMarginIsGood", "gfx/SceneGameColoringBooks/Gambar1/Awan1.png", addMargin, nullptr},
    {"OutlineWithMarginIsGood", "gfx/SceneGameColoringBooks/Gambar1/Outline.png", addMargin, nullptr},
    {"OutlineSavedAsRgb", "gfx/SceneGameColoringBooks/Gambar3/Outline.png",
     [](const fs::path& f) {
         const auto image = decodePng(f.string());
         ASSERT_TRUE(image);
         ASSERT_TRUE(writePngRgb(f.string(), *image));
     },
     "wrong pixel format"},
    // The tint multiplies the region's own colours: a red cloud stays red whatever the child picks.
    {"RegionNotWhite", "gfx/SceneGameColoringBooks/Gambar1/Awan1.png",
     [](const fs::path& f) {
         auto image = decodePng(f.string());
         ASSERT_TRUE(image);
         for (size_t i = 0; i < image->pixels.size(); i += 4)
             if (image->pixels[i + 3] > 0) {
                 image->pixels[i + 1] = 0;
                 image->pixels[i + 2] = 0;
             }
         ASSERT_TRUE(writePng(f.string(), *image));
     },
     "not white"},
    // A million pixels square is as large as the PNG library allows unless told otherwise: 4 TB decoded. The
    // maker reads what is wrong in plain words, with the limit.
    {"PngClaimingHugeSize", "gfx/SceneGameColoringBooks/Gambar2/Kepala.png",
     [](const fs::path& f) { writeBytes(f, pngClaimingSize(1000000)); },
     "undecodable: too large: the picture says it is 1000000 x 1000000 pixels, and at most 8192 a side are read"},
    {"PngClaiming20000Square", "gfx/SceneGameColoringBooks/Gambar4/Bulan.png",
     [](const fs::path& f) { writeBytes(f, pngClaimingSize(20000)); },
     "undecodable: too large: the picture says it is 20000 x 20000 pixels, and at most 8192 a side are read"},
    // A header far from the listed size is reported from the header, before any pixel is read.
    {"HeaderFarFromTheListedSize", "gfx/ButtonOk1.png", [](const fs::path& f) { writeBytes(f, pngClaimingSize(8000)); },
     "wrong size"},
    // A link that points at itself exists but cannot be opened, even by root.
    {"SymlinkLoop", "sfx/touch.ogg",
     [](const fs::path& f) {
         fs::remove(f);
         fs::create_symlink(f.filename(), f);
     },
     "cannot read"},
    {"UnreadableSound", "sfx/benda_bulan.ogg", [](const fs::path& f) { fs::permissions(f, fs::perms::none); },
     "cannot read", true},
    {"UnreadableFolder", "internal/Loader.png",
     [](const fs::path& f) { fs::permissions(f.parent_path(), fs::perms::none); }, "cannot read", true},
};

// Uses the case name instead of a number, so a failing test tells which damage went unnoticed.
INSTANTIATE_TEST_SUITE_P(Cases, PackCheckerBreakage, ::testing::ValuesIn(kBreakages),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Manifests with one bad line are refused as a whole, with the line named in the log.
struct BadLine {
    // Used both in the test name and in the temporary file's name, which keeps the cases' files
    // apart.
    const char* name;
    // Written without a line end; the test adds it.
    const char* line;
};
class ManifestBadLine : public ::testing::TestWithParam<BadLine> {};

// A good row comes before the bad one, so a reader that kept the rows it understood would return a
// manifest and fail here.
TEST_P(ManifestBadLine, IsRefused) {
    const fs::path file = fs::temp_directory_path() / ("manifest_" + std::string(GetParam().name) + ".tsv");
    writeBytes(file, std::string("path\tkind\tsize\tdescription\ngfx/ok.png\tpicture\t10x10\tfine\n") +
                         GetParam().line + "\n");
    EXPECT_FALSE(loadManifest(file.string()).has_value());
    fs::remove(file);
}

// ListedTwice depends on the good row the test writes first: it repeats gfx/ok.png with the same
// kind and size, so only the repeated path can be the reason for refusal.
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

// One row is looked up for each rule. Every lookup is asserted before use, because a path that is
// not listed would give a null pointer.
TEST(Manifest, ReadsEveryRuleOfTheProjectManifest) {
    const auto* region = manifest().find("gfx/SceneGameColoringBooks/Gambar2/Kepala.png");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->kind, AssetKind::Region);
    EXPECT_EQ(region->sizeRule, SizeRule::None) << "a region may have any size; only its centre is fixed";
    EXPECT_GT(region->width, 0) << "the generator still draws at the listed size";
    const auto* name = manifest().find("sfx/benda_bulan.ogg");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->sizeRule, SizeRule::AtMost);
    EXPECT_DOUBLE_EQ(name->seconds, 0.53);
    EXPECT_EQ(name->spokenWords(), "moons");
    const auto* sheet = manifest().find("gfx/SceneGameGuessTheNumber/Character.png");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->sizeRule, SizeRule::Exact) << "the sheet is cut into 200 x 200 frames";
    // Three frames of 200 side by side in a single row.
    EXPECT_EQ(sheet->width, 600);
    EXPECT_EQ(sheet->height, 200);
    const auto* outline = manifest().find("gfx/SceneGameColoringBooks/Gambar4/Outline.png");
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->sizeRule, SizeRule::None);
    const auto* background = manifest().find("gfx/SceneMenu/BackgroundMenu.png");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->sizeRule, SizeRule::Exact);
}

// A manifest saved by an editor that writes a byte-order mark reads like one without.
TEST(Manifest, IgnoresAByteOrderMark) {
    const fs::path file = fs::temp_directory_path() / "manifest_bom.tsv";
    // The letter p is no hex digit, so the last escape ends at BF and the header word stays whole.
    // A reader that kept the three mark bytes would see a first column name other than "path".
    writeBytes(file, "\xEF\xBB\xBFpath\tkind\tsize\tdescription\ngfx/ok.png\tpicture\t10x10\tfine\n");
    const auto loaded = loadManifest(file.string());
    // Removed before the assertions, so a failing one leaves no file behind.
    fs::remove(file);
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->rows.size(), 1u);
    EXPECT_EQ(loaded->rows[0].path, "gfx/ok.png");
}

} // namespace
} // namespace assets
