// Picture decoding and writing: SDL2_image with pixels, the recording codec with sizes only, and the fallback
// every missing or broken picture gets.
#include "engine/background_work.hpp"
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
// placeholder with their one warning, however often they are asked for), pictures reach the device without being
// asked for, and each file is decoded once.
TEST(PreloadTest, PicturesDecodedAheadAreTheSameAndDecodedOnce) {
    test_media::TempDir assets;
    std::filesystem::create_directories(assets.file("gfx/Next"));
    auto codec = eng::createSdlPlatform({.window = false, .width = 8, .height = 8});
    for (int i = 0; i < 6; ++i) {
        Image picture = smallPicture();
        picture.rgba[0] = std::uint8_t(40 * i); // each file its own
        ASSERT_TRUE(codec->images().writePng(assets.file("gfx/Next/p" + std::to_string(i) + ".png"), picture));
    }
    ASSERT_TRUE(test_media::writeBytes(assets.file("gfx/Next/broken.png"), "\x89PNG\r\n\x1a\n garbage"));
    ASSERT_TRUE(test_media::writeBytes(assets.file("gfx/Next/notes.txt"), "not a picture"));

    test_media::LogCapture log;
    eng::testing::Harness h({.assetRoot = assets.path(), .render = true, .width = 64, .height = 48});
    eng::TextureCache& cache = h.engine().textures();
    h.run(eng::Scene::create("First"));
    h.step();
    cache.preloadFolder("gfx/Next");
    cache.preloadFolder("gfx/NoSuchFolder/");
    EXPECT_FALSE(cache.isPreloading("gfx/Next/notes.txt"));

    // Taken at once, whatever the workers have done by now.
    const eng::TexturePtr p3 = cache.get("gfx/Next/p3.png");
    EXPECT_FALSE(p3->isPlaceholder());
    EXPECT_EQ(p3->width(), 3);
    EXPECT_FALSE(cache.isPreloading("gfx/Next/p3.png"));
    // Pixels read for a picture loaded ahead, and read again, cost no decode of their own, and its texture comes
    // from the same decode.
    ASSERT_TRUE(cache.loadImage("gfx/Next/p4.png"));
    EXPECT_TRUE(cache.contains("gfx/Next/p4.png"));
    ASSERT_TRUE(cache.loadImage("gfx/Next/p4.png"));
    EXPECT_EQ(cache.loadImage("gfx/Next/p4.png")->rgba[0], 160);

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
    // Asked for again after being let go, and read for its pixels: still the one warning for the file.
    cache.remove("gfx/Next/broken.png");
    EXPECT_TRUE(cache.get("gfx/Next/broken.png")->isPlaceholder());
    EXPECT_FALSE(cache.loadImage("gfx/Next/broken.png"));
    EXPECT_EQ(log.count(eng::LogLevel::Warning, "broken.png"), 1);

    const eng::TextureCache::Stats& stats = cache.stats();
    EXPECT_EQ(stats.mostDecodesOfOneFile, 1);
    EXPECT_EQ(stats.distinctFiles, 7);
}

// The budget: every cached picture is charged width x height x 4 and so is each one queued ahead; over the
// budget, the picture used (asked for or drawn) longest ago goes first, never one something still holds.
TEST(PreloadTest, OverTheBudgetTheLeastRecentlyUsedPictureNothingHoldsGoesFirst) {
    test_media::TempDir assets;
    std::filesystem::create_directories(assets.file("gfx/Ahead"));
    const Color4B grey{90, 90, 90, 255};
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        ASSERT_TRUE(test_media::writeSolidPng(assets.file(std::string("gfx/") + name + ".png"), 10, 10, grey));
    }
    for (const char* name : {"x", "y", "z"}) {
        ASSERT_TRUE(test_media::writeSolidPng(assets.file(std::string("gfx/Ahead/") + name + ".png"), 10, 10, grey));
    }
    constexpr long long kPicture = 10 * 10 * 4;
    eng::testing::Harness h({.assetRoot = assets.path(), .render = true, .width = 64, .height = 48});
    eng::TextureCache& cache = h.engine().textures();
    cache.setBudgetBytes(3 * kPicture);
    auto scene = eng::Scene::create("Budget");
    h.run(scene);
    h.step();

    cache.get("gfx/b.png");
    h.step();
    cache.get("gfx/c.png");
    h.step();
    eng::Sprite* shown = eng::addTo(*scene, eng::Sprite::create("gfx/a.png"));
    shown->setPosition(512, 384);
    h.step();
    cache.get("gfx/b.png"); // asked for again: b was put in first, but used after c
    h.step();
    h.shot(); // draws a: used after b
    h.step();
    shown->setTexture("gfx/d.png"); // a is left; four pictures pass the budget
    h.step();
    EXPECT_EQ(cache.chargedBytes(), 3 * kPicture);
    EXPECT_FALSE(cache.contains("gfx/c.png")) << "the least recently used of those nothing holds";
    EXPECT_TRUE(cache.contains("gfx/a.png"));
    EXPECT_TRUE(cache.contains("gfx/b.png"));
    EXPECT_TRUE(cache.contains("gfx/d.png"));

    cache.get("gfx/e.png");
    h.step();
    EXPECT_FALSE(cache.contains("gfx/b.png")) << "asked for after a was created, but before a was drawn";
    EXPECT_TRUE(cache.contains("gfx/a.png"));
    EXPECT_EQ(cache.stats().evictions, 2);

    // In use, pictures stay even over the budget.
    const eng::TexturePtr held = cache.get("gfx/e.png");
    cache.setBudgetBytes(kPicture);
    h.step();
    EXPECT_TRUE(cache.contains("gfx/e.png")) << "held by the test";
    EXPECT_TRUE(cache.contains("gfx/d.png")) << "drawn by the sprite";
    EXPECT_FALSE(cache.contains("gfx/a.png"));
    EXPECT_EQ(cache.chargedBytes(), 2 * kPicture);

    // Pictures queued ahead are charged before they are decoded or uploaded, and loading ahead only fills the
    // budget's free room, letting nothing go: one of the three fits.
    cache.get("gfx/c.png"); // unused, yet not let go for a guess
    cache.setBudgetBytes(4 * kPicture);
    cache.preloadFolder("gfx/Ahead/");
    EXPECT_EQ(cache.chargedBytes(), 4 * kPicture);
    EXPECT_TRUE(cache.contains("gfx/c.png"));
    EXPECT_TRUE(cache.isPreloading("gfx/Ahead/x.png"));
    EXPECT_FALSE(cache.isPreloading("gfx/Ahead/y.png"));
    EXPECT_FALSE(cache.isPreloading("gfx/Ahead/z.png"));
}

// gfx/big.png, large and noisy so that its decode takes longer than many instant test frames, and gfx/small.png,
// a 4 x 4 green square.
bool writeSlowAndQuickPictures(const test_media::TempDir& assets) {
    std::filesystem::create_directories(assets.file("gfx"));
    Image big{.width = 2048, .height = 2048, .rgba = {}};
    big.rgba.resize(std::size_t(big.width) * std::size_t(big.height) * 4);
    std::uint32_t seed = 12345;
    for (std::uint8_t& byte : big.rgba) {
        seed = seed * 1103515245u + 12345u;
        byte = std::uint8_t(seed >> 24);
    }
    for (std::size_t i = 3; i < big.rgba.size(); i += 4) {
        big.rgba[i] = 255;
    }
    auto codec = eng::createSdlPlatform({.window = false, .width = 8, .height = 8});
    return codec->images().writePng(assets.file("gfx/big.png"), big) &&
           test_media::writeSolidPng(assets.file("gfx/small.png"), 4, 4, {0, 200, 0, 255});
}

// With decoding on workers only (the window), building a screen decodes nothing on the engine thread: its
// pictures come at their headers' size, and the fade to it waits at its darkest until they are on the device.
TEST(PreloadTest, OnWorkersOnlyAFadeWaitsForTheNewScenesPicturesAndNothingDecodesOnTheEngineThread) {
    test_media::TempDir assets;
    ASSERT_TRUE(writeSlowAndQuickPictures(assets));

    eng::testing::Harness h({.assetRoot = assets.path(), .render = true, .width = 64, .height = 48});
    eng::TextureCache& cache = h.engine().textures();
    cache.setDecodeOnWorkersOnly(true);
    int settled = 0;
    cache.setAfterScreenSettled([&] { ++settled; });
    h.run(eng::Scene::create("Before"));
    h.step();
    EXPECT_EQ(settled, 1) << "the first scene has no picture to wait for";

    auto next = eng::Scene::create("After");
    eng::Sprite* noise = eng::addTo(*next, eng::Sprite::create("gfx/big.png"));
    eng::Sprite* green = eng::addTo(*next, eng::Sprite::create("gfx/small.png"));
    EXPECT_EQ(noise->texture()->width(), 2048) << "the header's size, before any pixel";
    EXPECT_TRUE(noise->texture()->isAwaitingPixels());
    EXPECT_FALSE(cache.pixelsAtHand("gfx/big.png")) << "reading them now would wait for the worker";
    green->setPosition(512, 384);
    green->setScale(100);
    constexpr double kFade = 0.2; // 12 frames
    h.engine().director().replaceSceneWithFade(next, kFade);

    int frames = 0;
    bool heldPastItsLength = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (h.engine().director().isInTransition() && std::chrono::steady_clock::now() < giveUp) {
        h.step();
        ++frames;
        if (frames > 13 && cache.picturesPending()) {
            heldPastItsLength = true;
            EXPECT_TRUE(h.engine().director().isInTransition());
            EXPECT_EQ(settled, 1) << "the new screen is not whole yet";
        }
        if (heldPastItsLength) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_TRUE(heldPastItsLength) << "the fade did not have to wait: the test shows nothing";
    EXPECT_FALSE(h.engine().director().isInTransition());
    EXPECT_FALSE(cache.picturesPending());
    EXPECT_FALSE(noise->texture()->isAwaitingPixels());
    // The pixels asked for are kept when the picture reaches the device: reading them costs no second decode.
    EXPECT_TRUE(cache.pixelsAtHand("gfx/big.png"));
    ASSERT_TRUE(cache.loadImage("gfx/big.png"));
    EXPECT_EQ(cache.stats().engineThreadDecodes, 0);
    EXPECT_EQ(cache.stats().decodes, 2);
    EXPECT_EQ(cache.stats().picturesAwaited, 2) << "both were asked for before a worker had them";
    h.step();
    EXPECT_EQ(settled, 2) << "once for the new scene, when its pictures were on the device";
    EXPECT_EQ(h.shot().pixel(32, 24), (Color4B{0, 200, 0, 255}));
}

// A screen that replaces another without a fade waits behind it, on workers only, until its pictures are on the
// device: its first frame would otherwise wait inside one frame for a worker's decode. The old screen stays drawn
// and hears nothing meanwhile.
TEST(PreloadTest, OnWorkersOnlyADirectReplacementWaitsBehindTheOldSceneForItsPictures) {
    test_media::TempDir assets;
    ASSERT_TRUE(writeSlowAndQuickPictures(assets));
    eng::testing::Harness h({.assetRoot = assets.path(), .render = true, .width = 64, .height = 48});
    eng::TextureCache& cache = h.engine().textures();
    cache.setDecodeOnWorkersOnly(true);
    eng::Director& director = h.engine().director();

    auto before = eng::Scene::create("Before");
    int touchesHeard = 0;
    before->addTouchListener({.began = [&](const eng::Touch&) { return ++touchesHeard, true; }});
    h.run(before);
    h.tap({512, 384});
    ASSERT_EQ(touchesHeard, 1);

    auto next = eng::Scene::create("After");
    eng::Sprite* noise = eng::addTo(*next, eng::Sprite::create("gfx/big.png"));
    eng::Sprite* green = eng::addTo(*next, eng::Sprite::create("gfx/small.png"));
    green->setPosition(512, 384);
    green->setScale(100);
    ASSERT_TRUE(noise->texture()->isAwaitingPixels());
    director.replaceScene(next);

    int heldFrames = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (director.runningScene() != next.get() && std::chrono::steady_clock::now() < giveUp) {
        h.tap({512, 384});
        ++heldFrames;
        if (director.runningScene() != next.get()) {
            EXPECT_TRUE(director.isInTransition());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(director.runningScene(), next.get());
    EXPECT_GT(heldFrames, 1) << "the pictures were ready at once: the test shows nothing";
    EXPECT_EQ(touchesHeard, 1) << "the old scene heard taps while the new one waited";
    EXPECT_FALSE(cache.picturesPending()) << "the new scene came in before its pictures were on the device";
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(cache.stats().engineThreadDecodes, 0);
    h.step();
    EXPECT_EQ(h.shot().pixel(32, 24), (Color4B{0, 200, 0, 255}));
}
} // namespace

namespace {

// Holds the pieces of work it is given until the test runs them, as the frame loop does between frames.
class HeldExecutor final : public eng::WorkExecutor {
public:
    void start(std::function<void()> work, std::function<void()> finished) override {
        m_pieces.push_back({std::move(work), std::move(finished)});
    }
    void runAll() override {
        while (runOne()) {
        }
    }
    bool runOne() {
        if (m_pieces.empty()) {
            return false;
        }
        auto piece = std::move(m_pieces.front());
        m_pieces.erase(m_pieces.begin());
        piece.first();
        if (piece.second) {
            piece.second();
        }
        return true;
    }
    std::size_t held() const { return m_pieces.size(); }

private:
    std::vector<std::pair<std::function<void()>, std::function<void()>>> m_pieces;
};

} // namespace

// With a decode executor, decoding ahead and decoding on workers only work without threads: a picture is decoded
// only when a piece of the executor's runs, the fade to a screen waits at its darkest for as many frames as its
// pictures take, and no frame decodes one.
// A drawn picture's pixels asked for with pixelsAtHand (the colouring book's hit test) come from one decode on a
// worker and stay until read, even when the pictures in use fill the budget: dropping them had the caller ask again,
// and the worker decode the file again, frame after frame.
TEST(PreloadTest, PixelsAskedForOfADrawnPictureAreDecodedOnceAndKeptUntilRead) {
    test_media::TempDir assets;
    std::filesystem::create_directories(assets.file("gfx"));
    ASSERT_TRUE(test_media::writeSolidPng(assets.file("gfx/region.png"), 16, 16, {0, 0, 200, 255}));
    eng::testing::Harness h({.assetRoot = assets.path(), .render = true, .width = 64, .height = 48});
    eng::TextureCache& cache = h.engine().textures();
    cache.setDecodeOnWorkersOnly(true);
    cache.setBudgetBytes(16 * 16 * 4); // the drawn picture alone fills it
    auto scene = eng::Scene::create("Drawn");
    eng::addTo(*scene, eng::Sprite::create("gfx/region.png"));
    h.run(scene);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (cache.picturesPending() && std::chrono::steady_clock::now() < giveUp) {
        h.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(cache.stats().decodes, 1);

    bool atHand = cache.pixelsAtHand("gfx/region.png");
    EXPECT_FALSE(atHand) << "the device has the picture; its pixels need a decode";
    for (int frame = 0; frame < 2000 && !atHand; ++frame) {
        // The worker finishes between frames, as it does in a window, where the frame's end takes it over.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        h.step();
        atHand = cache.pixelsAtHand("gfx/region.png");
    }
    ASSERT_TRUE(atHand);
    const std::optional<Image> pixels = cache.loadImage("gfx/region.png");
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->pixel(8, 8), (Color4B{0, 0, 200, 255}));
    EXPECT_EQ(cache.stats().decodes, 2);
    EXPECT_EQ(cache.stats().mostDecodesOfOneFile, 2);
}

TEST(PreloadTest, WithADecodeExecutorPicturesAreDecodedOnlyBetweenFramesAndTheFadeWaitsForThem) {
    test_media::TempDir assets;
    std::filesystem::create_directories(assets.file("gfx/Next"));
    ASSERT_TRUE(test_media::writeSolidPng(assets.file("gfx/Next/a.png"), 4, 4, {0, 200, 0, 255}));
    ASSERT_TRUE(test_media::writeSolidPng(assets.file("gfx/Next/b.png"), 8, 2, {200, 0, 0, 255}));
    ASSERT_TRUE(test_media::writeSolidPng(assets.file("gfx/late.png"), 2, 2, {0, 0, 200, 255}));

    eng::testing::Harness h({.assetRoot = assets.path(), .render = true, .width = 64, .height = 48});
    HeldExecutor executor;
    eng::TextureCache& cache = h.engine().textures();
    cache.setDecodeOnWorkersOnly(true);
    cache.setDecodeExecutor(&executor);
    h.run(eng::Scene::create("Before"));
    h.step();

    cache.preloadFolder("gfx/Next/");
    EXPECT_EQ(executor.held(), 2u);
    h.step();
    EXPECT_EQ(cache.stats().decodes, 0) << "nothing decodes before the executor runs a piece";
    ASSERT_TRUE(executor.runOne());
    h.step();
    EXPECT_EQ(cache.stats().decodes, 1);

    // The next screen: one picture decoded ahead, one still queued, one never asked for.
    auto next = eng::Scene::create("After");
    eng::Sprite* red = eng::addTo(*next, eng::Sprite::create("gfx/Next/b.png"));
    eng::Sprite* blue = eng::addTo(*next, eng::Sprite::create("gfx/late.png"));
    eng::Sprite* green = eng::addTo(*next, eng::Sprite::create("gfx/Next/a.png"));
    EXPECT_FALSE(green->texture()->isAwaitingPixels());
    EXPECT_TRUE(red->texture()->isAwaitingPixels());
    EXPECT_EQ(red->texture()->width(), 8) << "the header's size, before any pixel";
    EXPECT_TRUE(blue->texture()->isAwaitingPixels());
    EXPECT_EQ(executor.held(), 2u) << "the late picture has a piece of its own";
    green->setPosition(512, 384);
    green->setScale(400);
    h.engine().director().replaceSceneWithFade(next, 0.1); // 6 frames
    for (int i = 0; i < 30; ++i) {
        h.step();
    }
    EXPECT_TRUE(h.engine().director().isInTransition()) << "held at its darkest while pictures are pending";
    EXPECT_TRUE(cache.picturesPending());
    while (executor.runOne()) {
        h.step();
    }
    for (int i = 0; i < 30 && h.engine().director().isInTransition(); ++i) {
        h.step();
    }
    EXPECT_FALSE(h.engine().director().isInTransition());
    EXPECT_FALSE(cache.picturesPending());
    EXPECT_EQ(cache.stats().decodes, 3);
    EXPECT_EQ(cache.stats().engineThreadDecodes, 0);
    h.step();
    EXPECT_EQ(h.shot().pixel(32, 24), (Color4B{0, 200, 0, 255}));
}
