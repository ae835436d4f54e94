// Picture decoding and writing: SDL2_image with pixels, the recording codec with sizes only, and the fallback
// every missing or broken picture gets.
#include "engine/engine.hpp"
#include "engine/sprite.hpp"
#include "engine/testing/harness.hpp"
#include "read_file.hpp"
#include "recording/recording_platform.hpp"
#include "sdl/sdl_platform.hpp"
#include "test_media.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using eng::Color4B;
using eng::Image;

Image smallPicture() {
    // Three by two, every pixel different, one of them translucent and one fully transparent.
    return Image{.width = 3, .height = 2, .rgba = {255, 0,  0,  255, 0,   255, 0,   255, 0,   0,   255, 255, //
                                                   10,  20, 30, 128, 200, 150, 100, 0,   255, 255, 255, 255}};
}

class ImageCodecTest : public ::testing::Test {
protected:
    test_media::TempDir m_dir;
    std::unique_ptr<eng::PlatformBackend> m_sdl = eng::createSdlPlatform({.window = false, .width = 8, .height = 8});
    std::unique_ptr<eng::PlatformBackend> m_recording = eng::createRecordingPlatform();
};

TEST_F(ImageCodecTest, PngRoundTripKeepsEveryPixelAndTheRecordingCodecReadsItsSize) {
    const std::string path = m_dir.file("small.png");
    ASSERT_TRUE(m_sdl->images().writePng(path, smallPicture()));
    const auto decoded = m_sdl->images().decodeFile(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->rgba, smallPicture().rgba);
    EXPECT_EQ(decoded->pixel(1, 1), (Color4B{200, 150, 100, 0}));

    const auto sized = m_recording->images().decodeFile(path);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->width, 3);
    EXPECT_EQ(sized->height, 2);
    EXPECT_FALSE(sized->hasPixels());
    EXPECT_FALSE(m_recording->images().writePng(m_dir.file("never.png"), smallPicture()));
}

TEST_F(ImageCodecTest, MissingAndBrokenFilesDecodeToNothing) {
    ASSERT_TRUE(m_sdl->images().writePng(m_dir.file("good.png"), smallPicture()));
    const std::string good = testsupport::readFile(m_dir.file("good.png"));
    ASSERT_TRUE(test_media::writeBytes(m_dir.file("text.png"), "this is not a picture"));
    ASSERT_TRUE(test_media::writeBytes(m_dir.file("empty.png"), ""));
    // The header survives, the pixel data does not.
    ASSERT_TRUE(test_media::writeBytes(m_dir.file("truncated.png"), good.substr(0, 40)));

    for (const char* name : {"missing.png", "text.png", "empty.png", "truncated.png"}) {
        EXPECT_FALSE(m_sdl->images().decodeFile(m_dir.file(name))) << name;
    }
    for (const char* name : {"missing.png", "text.png", "empty.png"}) {
        EXPECT_FALSE(m_recording->images().decodeFile(m_dir.file(name))) << name;
    }
}

TEST_F(ImageCodecTest, WritingNowhereOrNothingFails) {
    test_media::LogCapture log;
    EXPECT_FALSE(m_sdl->images().writePng(m_dir.file("no/such/folder/x.png"), smallPicture()));
    EXPECT_FALSE(m_sdl->images().writePng(m_dir.file("blank.png"), Image{.width = 4, .height = 4, .rgba = {}}));
    EXPECT_EQ(log.count(eng::LogLevel::Warning, "x.png"), 1);
    EXPECT_EQ(log.count(eng::LogLevel::Warning, "blank.png"), 1);
}

// What a screen sees: a sprite from a missing or broken picture is the placeholder checker, drawn, with one
// warning per file however often it is asked for.
TEST(PictureFallbackTest, MissingAndCorruptPicturesBecomeTheCheckerWithOneWarningEach) {
    test_media::TempDir assets;
    ASSERT_TRUE(test_media::writeBytes(assets.file("corrupt.png"), "\x89PNG\r\n\x1a\n garbage"));
    test_media::LogCapture log;
    eng::testing::Harness h({.assetRoot = assets.path(), .render = true, .width = 256, .height = 192});
    auto scene = eng::Scene::create("Fallback");
    eng::Sprite* missing = eng::addTo(*scene, eng::Sprite::create("gfx/missing.png"));
    eng::Sprite* corrupt = eng::addTo(*scene, eng::Sprite::create("corrupt.png"));
    eng::addTo(*scene, eng::Sprite::create("gfx/missing.png"));
    missing->setPosition(64, 96);
    corrupt->setPosition(192, 96);
    h.run(scene);
    h.step();

    for (eng::Sprite* s : {missing, corrupt}) {
        ASSERT_TRUE(s->texture());
        EXPECT_TRUE(s->texture()->isPlaceholder());
        EXPECT_EQ(s->contentSize(), (eng::Size{64, 64}));
    }
    EXPECT_EQ(log.count(eng::LogLevel::Warning, "gfx/missing.png"), 1);
    EXPECT_EQ(log.count(eng::LogLevel::Warning, "corrupt.png"), 1);

    // The checker is drawn: inside the sprite every pixel is magenta or black, and both appear.
    const Image shot = h.shot();
    ASSERT_TRUE(shot.hasPixels());
    const eng::Vec2 centre = h.director().designToPixel({64, 96});
    int magenta = 0, black = 0, other = 0;
    for (int dy = -20; dy <= 20; dy += 4) {
        for (int dx = -20; dx <= 20; dx += 4) {
            const Color4B p = shot.pixel(int(centre.x) + dx, int(centre.y) + dy);
            if (p.r > 200 && p.g < 60 && p.b > 200) {
                ++magenta;
            } else if (p.r < 60 && p.g < 60 && p.b < 60) {
                ++black;
            } else {
                ++other;
            }
        }
    }
    EXPECT_GT(magenta, 0);
    EXPECT_GT(black, 0);
    EXPECT_EQ(other, 0);
}

// Pictures decoded ahead: get() takes them whatever the workers have done so far (broken files become the
// placeholder with their one warning), pictures reach the device without being asked for, and at a change of screen the
// preloaded pictures nothing uses and no screen asked for again are let go, while those in use and those outside
// preloaded folders stay.
TEST(PreloadTest, PicturesDecodedAheadAreTheSameAndLetGoWhenNoLongerWanted) {
    test_media::TempDir assets;
    std::filesystem::create_directories(assets.file("gfx/Next"));
    std::filesystem::create_directories(assets.file("gfx/Other"));
    auto codec = eng::createSdlPlatform({.window = false, .width = 8, .height = 8});
    for (int i = 0; i < 6; ++i) {
        Image picture = smallPicture();
        picture.rgba[0] = std::uint8_t(40 * i); // each file its own
        ASSERT_TRUE(codec->images().writePng(assets.file("gfx/Next/p" + std::to_string(i) + ".png"), picture));
    }
    ASSERT_TRUE(codec->images().writePng(assets.file("gfx/Other/o.png"), smallPicture()));
    ASSERT_TRUE(codec->images().writePng(assets.file("gfx/root.png"), smallPicture()));
    ASSERT_TRUE(test_media::writeBytes(assets.file("gfx/Next/broken.png"), "\x89PNG\r\n\x1a\n garbage"));
    ASSERT_TRUE(test_media::writeBytes(assets.file("gfx/Next/notes.txt"), "not a picture"));

    test_media::LogCapture log;
    eng::testing::Harness h({.assetRoot = assets.path(), .render = true, .width = 64, .height = 48});
    eng::TextureCache& cache = h.engine().textures();
    auto first = eng::Scene::create("First");
    eng::Sprite* root = eng::addTo(*first, eng::Sprite::create("gfx/root.png"));
    ASSERT_NE(root, nullptr);
    h.run(first);
    h.step();
    cache.preloadFolder("gfx/Next");
    cache.preloadFolder("gfx/NoSuchFolder/");
    EXPECT_FALSE(cache.isPreloading("gfx/Next/notes.txt"));

    // Taken at once, whatever the workers have done by now.
    const eng::TexturePtr p3 = cache.get("gfx/Next/p3.png");
    EXPECT_FALSE(p3->isPlaceholder());
    EXPECT_EQ(p3->width(), 3);
    EXPECT_FALSE(cache.isPreloading("gfx/Next/p3.png"));
    auto third = eng::Scene::create("Third");
    eng::Sprite* shown = eng::addTo(*third, eng::Sprite::createWithTexture(p3));
    shown->setPosition(512, 384);
    shown->setScale(200);

    // The rest reach the cache frame by frame without being asked for; the broken one as the placeholder.
    // (Up to a minute of real time: a sanitizer build on a busy machine decodes slowly.)
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp &&
           (cache.isPreloading("gfx/Next/p5.png") || !cache.contains("gfx/Next/p5.png") ||
            !cache.contains("gfx/Next/broken.png"))) {
        h.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(cache.contains("gfx/Next/p" + std::to_string(i) + ".png")) << i;
    }
    ASSERT_TRUE(cache.contains("gfx/Next/broken.png"));
    EXPECT_TRUE(cache.get("gfx/Next/broken.png")->isPlaceholder());
    EXPECT_EQ(log.count(eng::LogLevel::Warning, "broken.png"), 1);

    // The screen asked for gfx/Next is on; the one after it asks only for gfx/Other: of gfx/Next, only the
    // picture it shows stays.
    h.run(eng::Scene::create("Second"));
    h.step();
    EXPECT_TRUE(cache.contains("gfx/Next/p0.png")) << "asked for by the screen before: kept";
    cache.preloadFolder("gfx/Other/");
    h.run(third);
    h.step();
    EXPECT_TRUE(cache.contains("gfx/Next/p3.png"));
    EXPECT_FALSE(cache.contains("gfx/Next/p0.png"));
    EXPECT_FALSE(cache.contains("gfx/Next/broken.png"));
    EXPECT_TRUE(cache.contains("gfx/root.png")) << "pictures outside preloaded folders stay cached";
    EXPECT_TRUE(cache.contains("gfx/Other/o.png") || cache.isPreloading("gfx/Other/o.png"));
    const Image shot = h.shot();
    const Color4B drawn = shot.pixel(32, 24);
    EXPECT_NE(drawn, (Color4B{0, 0, 0, 255})) << "the preloaded picture is drawn";
}

} // namespace
