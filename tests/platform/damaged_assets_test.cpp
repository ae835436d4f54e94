// Damaged assets as a child's tablet can end up with them (a download cut short, a full card, a bad copy): each
// kind of file the app reads, broken in the ways that reach the decoders, must give the safe fallback with a log
// line and never a crash or a huge allocation.
#include "crc32.hpp"
#include "engine/png_header.hpp"
#include "engine/sprite.hpp"
#include "engine/testing/harness.hpp"
#include "read_file.hpp"
#include "sdl/sdl_internal.hpp"
#include "sdl/sdl_platform.hpp"
#include "test_media.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
    }
}

// A valid small PNG whose header claims `width` x `height`, with the header's checksum made right, so that a
// decoder believes the size and only the missing pixel data could tell it otherwise.
std::string pngClaiming(const std::string& smallPng, std::uint32_t width, std::uint32_t height) {
    std::string bytes = smallPng;
    // Signature (8), chunk length (4), "IHDR" (4), then width and height; the checksum covers type and data.
    putBigEndian(bytes, 16, width);
    putBigEndian(bytes, 20, height);
    putBigEndian(bytes, 29, testsupport::crc32(std::string_view(bytes).substr(12, 17)));
    return bytes;
}

class DamagedAssetsTest : public ::testing::Test {
protected:
    test_media::TempDir m_dir;
    std::unique_ptr<eng::PlatformBackend> m_sdl = eng::createSdlPlatform({.window = false, .width = 8, .height = 8});
};

TEST_F(DamagedAssetsTest, PicturesClaimingAHugeSizeOrCutShortDecodeToNothing) {
    ASSERT_TRUE(test_media::writeSolidPng(m_dir.file("good.png"), 4, 4, {10, 20, 30, 255}));
    const std::string good = testsupport::readFile(m_dir.file("good.png"));
    ASSERT_GT(good.size(), 33u);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"huge.png", pngClaiming(good, 100000, 100000)}, {"wide.png", pngClaiming(good, 0x7fffffffu, 1)},
        {"tall.png", pngClaiming(good, 1, 0x7fffffffu)}, {"header-only.png", good.substr(0, 33)},
        {"half.png", good.substr(0, good.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test_media::writeBytes(m_dir.file(c.name), c.bytes));
        EXPECT_FALSE(m_sdl->images().decodeFile(m_dir.file(c.name)));
    }
    // The untouched picture still decodes, so the cases above fail for their damage alone.
    EXPECT_TRUE(m_sdl->images().decodeFile(m_dir.file("good.png")));

    // The limit is the header's claim, not the decoder's luck: a whole picture one pixel wider than any side the
    // app decodes is refused, and a full screen is not.
    ASSERT_TRUE(test_media::writeSolidPng(m_dir.file("too-wide.png"), eng::kMaxPictureSide + 1, 1, {1, 2, 3, 255}));
    EXPECT_FALSE(m_sdl->images().decodeFile(m_dir.file("too-wide.png")));
    ASSERT_TRUE(test_media::writeSolidPng(m_dir.file("screen.png"), 1024, 768, {1, 2, 3, 255}));
    EXPECT_TRUE(m_sdl->images().decodeFile(m_dir.file("screen.png")));
}

TEST_F(DamagedAssetsTest, AScreenShowsTheCheckerForAHugePictureWithOneWarning) {
    ASSERT_TRUE(test_media::writeSolidPng(m_dir.file("good.png"), 4, 4, {10, 20, 30, 255}));
    std::filesystem::create_directories(m_dir.file("gfx"));
    ASSERT_TRUE(test_media::writeBytes(m_dir.file("gfx/huge.png"),
                                       pngClaiming(testsupport::readFile(m_dir.file("good.png")), 60000, 60000)));
    test_media::LogCapture log;
    eng::testing::Harness h({.assetRoot = m_dir.path(), .render = true, .width = 128, .height = 96});
    auto scene = eng::Scene::create("Damaged");
    eng::Sprite* sprite = eng::addTo(*scene, eng::Sprite::create("gfx/huge.png"));
    h.run(scene);
    h.step();
    ASSERT_TRUE(sprite->texture());
    EXPECT_TRUE(sprite->texture()->isPlaceholder());
    EXPECT_EQ(log.count(eng::LogLevel::Warning, "gfx/huge.png"), 1);
    // The warning says why: the claimed size and the limit it passes.
    EXPECT_EQ(log.count(eng::LogLevel::Warning, "60000 x 60000 pixels, larger than a picture may be"), 1);
}

TEST_F(DamagedAssetsTest, CutShortSoundsPlayWhatIsThereOrStaySilent) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    auto audio = eng::sdl_internal::createMixerAudio();
    ASSERT_TRUE(audio);
    ASSERT_TRUE(test_media::writeTone(m_dir.file("tone.ogg"), 0.5));
    const std::string tone = testsupport::readFile(m_dir.file("tone.ogg"));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"half.ogg", tone.substr(0, tone.size() / 2)},
        {"headers.ogg", tone.substr(0, 200)},
        {"signature.ogg", tone.substr(0, 4)},
        {"empty.ogg", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.file(c.name);
        ASSERT_TRUE(test_media::writeBytes(path, c.bytes));
        audio->preloadEffect(path);
        audio->playEffect(path, false, 1, 0, 1);
        audio->playMusic(path, true);
        audio->stopMusic();
        audio->stopAllEffects();
    }
    // The mixer still plays a sound that is whole.
    EXPECT_TRUE(audio->playMusic(m_dir.file("tone.ogg"), false));
    audio.reset();
    SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
}

TEST_F(DamagedAssetsTest, ABrokenFontFallsBackToTheBuiltInFaceWithOneWarning) {
    const std::string cases[] = {"not a font at all", std::string("\0\1\0\0", 4) + std::string(64, '\xff'), ""};
    int index = 0;
    for (const std::string& bytes : cases) {
        const std::string path = m_dir.file("broken" + std::to_string(index++) + ".ttf");
        SCOPED_TRACE(path);
        ASSERT_TRUE(test_media::writeBytes(path, bytes));
        test_media::LogCapture log;
        const eng::Image first = m_sdl->fonts().renderText(path, 24, "Abc", 0, eng::TextAlign::Left);
        m_sdl->fonts().renderText(path, 24, "Abc", 0, eng::TextAlign::Left);
        EXPECT_EQ(log.count(eng::LogLevel::Warning, path), 1);
        EXPECT_GT(first.width, 0) << "the built-in face draws the text";
    }
}

} // namespace
