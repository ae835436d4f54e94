// Canvases on the software renderer: where drawn nodes land, how tint, opacity and blending apply, how a canvas
// shows on the screen, and saving: the PNG's format, completion on the engine thread at the next frame, and
// failures reported as failures. Also the pixel access the hit tests use.
#include "engine/canvas.hpp"
#include "engine/engine.hpp"
#include "engine/sprite.hpp"
#include "engine/testing/harness.hpp"
#include "png_fields.hpp"
#include "test_media.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

using eng::Color4B;
using eng::Vec2;

// Draws small solid-colour pictures into canvases and compares the pixels read back from the
// canvas, the screen or a saved file. The fixture writes a white picture to a temporary asset
// folder and runs a scene on a rendering harness, so tints and positions alone decide what a probe
// should find. Drawing goes between begin() and end(), and the pixels are read after that. Saves
// report through a callback that arrives during a later step() of the harness, so tests step once
// before looking at the result. Harnesses without rendering cover the case where there are no
// pixels at all.
constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

// Compares each channel on its own, alpha included. The tolerance of 3 absorbs rounding in
// blending: a half-transparent red over white may give 126 or 128 where 127 is expected.
bool near(Color4B a, Color4B b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// Goes through std::to_string so that channel bytes appear in failure messages as numbers, not as
// characters.
std::string show(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// A 10 x 10 white picture at `at`, tinted, added to `parent`.
eng::Sprite* addDot(eng::Node& parent, Vec2 at, eng::Color3B tint) {
    // The picture is white, so multiplying it by the tint gives exactly the tint colour.
    auto s = eng::Sprite::create("gfx/White.png");
    s->setPosition(at);
    s->setColor(tint);
    // The parent takes ownership; the returned pointer is only for use while the node stays in the
    // tree.
    return eng::addTo(parent, std::move(s));
}

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_assets.file("gfx"));
        ASSERT_TRUE(test_media::writeSolidPng(m_assets.file("gfx/White.png"), 10, 10, kWhite));
        m_h = std::make_unique<eng::testing::Harness>(eng::testing::HarnessOptions{
            .assetRoot = m_assets.path(), .writableDir = m_data.path(), .render = true, .width = 512, .height = 384});
        m_scene = eng::Scene::create("CanvasScene");
        m_h->run(m_scene);
        m_h->step();
    }

    // Both folders are declared before the harness, so they are destroyed after it and exist for
    // as long as it may use them.
    test_media::TempDir m_assets;
    test_media::TempDir m_data;
    std::unique_ptr<eng::testing::Harness> m_h;
    eng::ScenePtr m_scene;
};

// A canvas of 100 x 80 at (200, 150) covers x 150..250 and y 110..190; its pixel (x, row) from the top-left corner
// is world point (150 + x, 190 - row).
struct LandingCase {
    const char* name;
    Color4B clearTo;
    // Adds the node to draw to the scene.
    std::function<eng::Node*(eng::Scene&)> make;
    // Counted from the canvas's top-left corner with rows going down, while world y goes up.
    struct Probe {
        int x, row;
        Color4B expected;
    };
    std::vector<Probe> probes;
};

const LandingCase kLandingCases[] = {
    {"AtItsWorldPoint",
     kClear,
     [](eng::Scene& scene) {
         // World (160, 120) is pixel (160 - 150, 190 - 120) = (10, 70). The 10 x 10 dot covers
         // columns 5 to 14 and rows 65 to 74, so (6, 66) and (14, 74) lie just inside it and (20,
         // 70) and (10, 60) outside.
         return addDot(scene, {160, 120}, {255, 0, 0});
     },
     {{10, 70, kRed}, {6, 66, kRed}, {14, 74, kRed}, {20, 70, kClear}, {10, 60, kClear}, {90, 10, kClear}}},
    {"ThroughItsParentsTransform",
     kClear,
     [](eng::Scene& scene) {
         // The centre is 100 + 2 * 30 = 160 and 100 + 2 * 10 = 120. Doubled in size, the dot
         // covers columns 0 to 19 and rows 60 to 79; (1, 61) and (18, 78) would stay clear if the
         // parent's scale were ignored.
         auto parent = eng::Node::create();
         parent->setPosition(100, 100);
         parent->setScale(2);
         eng::Node* p = eng::addTo(scene, std::move(parent));
         return addDot(*p, {30, 10}, {255, 0, 0}); // world (160, 120), 20 x 20
     },
     {{10, 70, kRed}, {1, 61, kRed}, {18, 78, kRed}, {22, 70, kClear}}},
    {"TranslucentOverWhite",
     kWhite,
     [](eng::Scene& scene) {
         eng::Sprite* s = addDot(scene, {160, 120}, {255, 0, 0});
         // Opacity 128 is about half: red stays 255, and the white's green and blue drop to 255 *
         // (1 - 128/255) = 127. The canvas itself stays opaque.
         s->setOpacity(128);
         return s;
     },
     {{10, 70, {255, 127, 127, 255}}, {30, 70, kWhite}}},
    {"AdditiveAddsToWhatIsThere",
     {0, 0, 100, 255},
     [](eng::Scene& scene) {
         eng::Sprite* s = addDot(scene, {160, 120}, {100, 0, 0});
         // The sum is (0 + 100, 0, 100 + 0). Ordinary blending of this opaque dot would have
         // replaced the blue instead.
         s->setBlendMode(eng::BlendMode::Additive);
         return s;
     },
     {{10, 70, {100, 0, 100, 255}}, {30, 70, {0, 0, 100, 255}}}},
    {"HiddenDrawsNothing",
     kWhite,
     [](eng::Scene& scene) {
         eng::Sprite* s = addDot(scene, {160, 120}, {255, 0, 0});
         s->setVisible(false);
         return s;
     },
     {{10, 70, kWhite}}},
};

class CanvasLandingTest : public CanvasTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(CanvasLandingTest, DrawnNodesLandWhereTheCanvasLiesUnderThem) {
    const LandingCase& c = GetParam();
    auto canvas = eng::Canvas::create(100, 80);
    // The canvas is not added to the scene; its own position is enough to decide which part of the
    // world it covers.
    canvas->setPosition(200, 150);
    canvas->clear(c.clearTo);
    eng::Node* drawn = c.make(*m_scene);
    ASSERT_TRUE(canvas->begin());
    canvas->drawNode(*drawn);
    canvas->end();
    const eng::Image pixels = canvas->readPixels();
    ASSERT_EQ(pixels.width, 100);
    ASSERT_EQ(pixels.height, 80);
    for (const auto& p : c.probes) {
        EXPECT_TRUE(near(pixels.pixel(p.x, p.row), p.expected))
            << "pixel " << p.x << "," << p.row << " is " << show(pixels.pixel(p.x, p.row)) << ", expected "
            << show(p.expected);
    }
}

// The case name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CanvasLandingTest, ::testing::ValuesIn(kLandingCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CanvasTest, TheCanvasShowsOnTheScreenTheRightWayUpAndFollowsItsNode) {
    auto made = eng::Canvas::create(100, 80);
    eng::Canvas* canvas = eng::addTo(*m_scene, std::move(made));
    canvas->setPosition(200, 150);
    canvas->clear(kBlue);
    eng::Sprite* red = addDot(*m_scene, {160, 180}, {255, 0, 0}); // near the canvas's top-left corner
    ASSERT_TRUE(canvas->begin());
    canvas->drawNode(*red);
    canvas->end();
    // With the sprite hidden, red on the screen can only come from the canvas's stored picture.
    red->setVisible(false);
    m_h->step();
    auto at = [&](Vec2 design) {
        // Takes a fresh shot on each call, so it sees the latest frame. The shot is indexed in
        // screen pixels, hence the conversion from design points.
        const eng::Image shot = m_h->shot();
        const Vec2 px = m_h->director().designToPixel(design);
        return shot.pixel(int(px.x), int(px.y));
    };
    // The red dot is near the top of the canvas and (160, 120) is in the same column near the
    // bottom; an upside-down picture would swap the two colours.
    EXPECT_TRUE(near(at({160, 180}), kRed)) << show(at({160, 180}));
    EXPECT_TRUE(near(at({160, 120}), kBlue)) << show(at({160, 120}));
    EXPECT_TRUE(near(at({240, 180}), kBlue));
    EXPECT_TRUE(near(at({300, 150}), {0, 0, 0, 255})) << "nothing outside the canvas";

    canvas->setPosition(300, 150); // moved by 100: the picture moves with it
    canvas->setColor({0, 255, 0}); // and is tinted like a sprite: red * green = black, blue * green = black
    m_h->step();
    EXPECT_TRUE(near(at({260, 180}), {0, 0, 0, 255}));
    // A white tint brings the colours back: tinting affects how the canvas is shown, not the
    // pixels it holds. Point (260, 180) is the old (160, 180) moved by 100.
    canvas->setColor({255, 255, 255});
    m_h->step();
    EXPECT_TRUE(near(at({260, 180}), kRed));
    EXPECT_TRUE(near(at({340, 120}), kBlue));
}

TEST_F(CanvasTest, ASaveWritesAWholeRgbaPngAndReportsOnTheEngineThreadAtTheNextFrame) {
    auto canvas = eng::Canvas::create(64, 48);
    // Centred on (32, 24), the canvas has its lower-left corner at the world origin, so the dot at
    // (5, 43) is centred on pixel (5, 48 - 43) = (5, 5).
    canvas->setPosition(32, 24);
    canvas->clear(kClear);
    eng::Sprite* red = addDot(*m_scene, {5, 43}, {255, 0, 0}); // top-left corner
    ASSERT_TRUE(canvas->begin());
    canvas->drawNode(*red);
    canvas->end();
    // Read now as the reference for the file, because the canvas is destroyed before the save
    // completes.
    const eng::Image drawn = canvas->readPixels();

    const std::string path = m_data.file("saved.png");
    int calls = 0;
    bool result = false;
    std::thread::id where;
    canvas->saveToFile(path, [&](bool ok) {
        ++calls;
        result = ok;
        where = std::this_thread::get_id();
    });
    canvas.reset(); // the canvas may go at once; the save goes on
    EXPECT_EQ(calls, 0) << "the result comes at a frame, never inside the call";
    m_h->step();
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(result);
    EXPECT_EQ(where, std::this_thread::get_id());

    const testsupport::PngFields header = testsupport::readPngFields(path);
    EXPECT_EQ(header.width, 64);
    EXPECT_EQ(header.height, 48);
    EXPECT_EQ(header.bitDepth, 8);
    // In a PNG header, colour type 6 means red, green, blue and alpha.
    EXPECT_EQ(header.colourType, 6);
    const auto decoded = m_h->engine().platform().images().decodeFile(path);
    ASSERT_TRUE(decoded);
    // Compared exactly, without the tolerance of near(), because PNG compression is lossless.
    EXPECT_EQ(decoded->rgba, drawn.rgba) << "the file holds exactly the canvas's pixels, alpha included";
    EXPECT_EQ(decoded->pixel(5, 5), kRed);
    EXPECT_EQ(decoded->pixel(40, 30), kClear);

    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_data.path())) {
        // The comparison adds 0 or 1. A settings.json in the same folder is not part of the save
        // and is left out of the count.
        files += entry.path().filename() != "settings.json";
    }
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
    EXPECT_EQ(m_h->events("file").size(), 1u);
}

TEST_F(CanvasTest, SavesOfOnePathInTurnLeaveTheLastPictureWhole) {
    const std::string path = m_data.file("page.png");
    std::vector<bool> results;
    for (const Color4B colour : {kRed, kBlue, kWhite}) {
        auto canvas = eng::Canvas::create(300, 200);
        canvas->clear(colour);
        // Each canvas is gone at the end of its turn, and all three saves are requested before any
        // frame runs.
        canvas->saveToFile(path, [&results](bool ok) { results.push_back(ok); });
    }
    m_h->step();
    // One step delivers all three results. Each save succeeds, although the next one replaces its
    // picture.
    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    const auto decoded = m_h->engine().platform().images().decodeFile(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixel(150, 100), kWhite);
}

TEST_F(CanvasTest, ASaveThatCannotBeWrittenIsReportedAsFailed) {
    test_media::LogCapture logs;
    // A regular file where the folder should be: no write can succeed there, whoever runs the test.
    ASSERT_TRUE(test_media::writeBytes(m_data.file("blocked"), "not a folder"));
    // An existing folder, used below as the target path itself.
    std::filesystem::create_directories(m_data.file("folder"));
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing folder", m_data.file("no/such/folder/x.png")},
        {"a file in the way", m_data.file("blocked/x.png")},
        {"a folder in the way", m_data.file("folder")},
    };
    for (const Case& c : cases) {
        auto canvas = eng::Canvas::create(8, 8);
        canvas->clear(kRed);
        int calls = 0;
        // Starts as true, so a false result can only have come from the callback.
        bool result = true;
        canvas->saveToFile(c.path, [&](bool ok) {
            ++calls;
            result = ok;
        });
        // The callback refers to variables of this turn of the loop, so the frame that delivers it
        // has to run before they go out of scope.
        m_h->step();
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_FALSE(result) << c.name;
        // None of the paths is contained in another, so one log capture can serve all the cases
        // and still count one warning for each.
        EXPECT_EQ(logs.count(eng::LogLevel::Warning, c.path), 1) << c.name;
    }
    EXPECT_TRUE(m_h->events("file").empty());
}

TEST(CanvasWithoutDeviceTest, DrawsNothingAndFailsToSave) {
    test_media::LogCapture logs;
    test_media::TempDir data;
    // Without the render option there is no surface to draw on: begin() declines, and readPixels()
    // gives an image without pixels.
    eng::testing::Harness h({.writableDir = data.path()});
    h.run(eng::Scene::create("Recording"));
    auto canvas = eng::Canvas::create(16, 16);
    canvas->clear(kRed);
    EXPECT_FALSE(canvas->begin());
    EXPECT_FALSE(canvas->readPixels().hasPixels());
    int calls = 0;
    bool result = true;
    canvas->saveToFile(data.file("x.png"), [&](bool ok) {
        ++calls;
        result = ok;
    });
    // A save that cannot even start reports in the same way as the others: once, through the
    // callback, at a frame.
    h.step();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
    EXPECT_FALSE(std::filesystem::exists(data.file("x.png")));
}

// Pixel access: every picture comes as 8-bit RGBA, whatever its own format, so a reader of 4 bytes a pixel never
// reads past the end.
TEST(PixelAccessTest, EveryFormatIsReadAsRgbaOfTheFullSize) {
    test_media::TempDir assets;
    std::filesystem::create_directories(assets.file("gfx"));
    // RGB without alpha, and a palette picture, written through SDL2_image.
    auto save = [&](const std::string& name, Uint32 format) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, format);
        if (!s) {
            return false;
        }
        // Only the indexed format has a palette. Entry 1 is the exact fill colour, so SDL_MapRGB
        // below finds it without approximating.
        if (s->format->palette) {
            SDL_Color colours[2] = {{0, 0, 0, 255}, {10, 200, 30, 255}};
            SDL_SetPaletteColors(s->format->palette, colours, 0, 2);
        }
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 200, 30));
        // IMG_SavePNG returns 0 on success. The outcome is kept so that the surface can be freed
        // before returning.
        const bool ok = IMG_SavePNG(s, assets.file("gfx/" + name).c_str()) == 0;
        SDL_FreeSurface(s);
        return ok;
    };
    ASSERT_TRUE(save("Rgb.png", SDL_PIXELFORMAT_RGB24));
    ASSERT_TRUE(save("Palette.png", SDL_PIXELFORMAT_INDEX8));
    ASSERT_TRUE(test_media::writeSolidPng(assets.file("gfx/Rgba.png"), 5, 3, {10, 200, 30, 0}));
    test_media::LogCapture logs;
    {
        eng::testing::Harness h({.assetRoot = assets.path(), .render = true, .width = 64, .height = 48});
        for (const char* name : {"gfx/Rgb.png", "gfx/Palette.png", "gfx/Rgba.png"}) {
            const auto img = h.engine().textures().loadPixels(name);
            ASSERT_TRUE(img) << name;
            EXPECT_EQ(img->width, 5);
            EXPECT_EQ(img->height, 3);
            // Five by three pixels of four bytes is 60 bytes, also for the sources that store
            // three bytes or one byte a pixel.
            ASSERT_EQ(img->rgba.size(), 5u * 3u * 4u) << name;
            // The last pixel of the picture, where a wrong row length or a short buffer would
            // show.
            const Color4B p = img->pixel(4, 2);
            // Alpha is set to 0 on both sides because it differs between the files; it is checked
            // separately after the loop.
            EXPECT_EQ((Color4B{p.r, p.g, p.b, 0}), (Color4B{10, 200, 30, 0})) << name;
        }
        EXPECT_EQ(h.engine().textures().loadPixels("gfx/Rgba.png")->pixel(0, 0).a, 0) << "alpha 0 with colour is kept";
        EXPECT_EQ(h.engine().textures().loadPixels("gfx/Rgb.png")->pixel(0, 0).a, 255);
        EXPECT_FALSE(h.engine().textures().loadPixels("gfx/Missing.png"));
        EXPECT_EQ(logs.count(eng::LogLevel::Warning, "gfx/Missing.png"), 1);
    }

    eng::testing::Harness recording({.assetRoot = assets.path()});
    EXPECT_FALSE(recording.engine().textures().loadPixels("gfx/Rgba.png")) << "sizes only: no pixels to read";
}

} // namespace

namespace {

// A canvas over the whole screen holds a one-pixel dot in the very pixel the screen draws it in, and shows that
// picture on the screen exactly as a sprite of the same picture shows (the canvas adds no shift of its own).
TEST_F(CanvasTest, AFullScreenCanvasHoldsEachPixelWhereTheScreenDrawsItAndShowsLikeASprite) {
    // Without this, the new harness would be built while the old one still exists, since the
    // assignment destroys the old one only afterwards.
    m_h.reset();
    m_h = std::make_unique<eng::testing::Harness>(eng::testing::HarnessOptions{
        .assetRoot = m_assets.path(), .writableDir = m_data.path(), .render = true, .width = 1024, .height = 768});
    ASSERT_TRUE(test_media::writeSolidPng(m_assets.file("gfx/Pixel.png"), 1, 1, kWhite));
    m_scene = eng::Scene::create("PixelScene");
    m_h->run(m_scene);
    auto made = eng::Canvas::create(1024, 768);
    eng::Canvas* canvas = eng::addTo(*m_scene, std::move(made));
    canvas->setPosition(512, 384);
    canvas->clear({0, 0, 0, 255});
    std::vector<eng::Sprite*> dots;
    // The half coordinates place a 1 x 1 sprite exactly over one pixel. Here one design unit is
    // one pixel, so (420.5, 650.5) spans x 420 to 421 and y 650 to 651, which is row 768 - 651 =
    // 117.
    for (const Vec2 at : {Vec2{420.5f, 650.5f}, Vec2{100.5f, 167.5f}, Vec2{900.5f, 67.5f}}) {
        auto pixel = eng::Sprite::create("gfx/Pixel.png");
        pixel->setPosition(at);
        // The canvas is opaque black and fills the screen, so the dots are added above it to be
        // visible in the direct shot.
        dots.push_back(eng::addTo(*m_scene, std::move(pixel), 1));
    }
    m_h->step();
    const eng::Image direct = m_h->shot();
    ASSERT_TRUE(canvas->begin());
    for (eng::Sprite* dot : dots) {
        canvas->drawNode(*dot);
        // Hidden only after being drawn, because a hidden node draws nothing into a canvas. From
        // here on the screen shows the dots through the canvas alone.
        dot->setVisible(false);
    }
    canvas->end();
    const eng::Image inCanvas = canvas->readPixels();
    m_h->step();
    const eng::Image shown = m_h->shot();

    // The same picture as a full-screen sprite, drawn through the same device.
    ASSERT_TRUE(m_h->engine().platform().images().writePng(m_assets.file("gfx/Same.png"), inCanvas));
    canvas->setVisible(false);
    eng::Sprite* same = eng::addTo(*m_scene, eng::Sprite::create("gfx/Same.png"));
    same->setPosition(512, 384);
    m_h->step();
    const eng::Image asSprite = m_h->shot();

    // Lists the lit pixels row by row from the top, so the order follows the rows and not the
    // order of creation. Even a faint red counts, which exposes a dot smeared over its neighbours.
    auto lit = [](const eng::Image& image) {
        std::string where;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (image.pixel(x, y).r > 0) {
                    where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
                }
            }
        }
        return where;
    };
    EXPECT_EQ(lit(direct), " (420,117) (100,600) (900,700)");
    EXPECT_EQ(lit(inCanvas), lit(direct));
    // Compared with the sprite's shot and not with fixed positions, so the test asks only that the
    // canvas is shown in the same way as an ordinary picture.
    EXPECT_EQ(lit(shown), lit(asSprite));
}

} // namespace
