// The save of a creative page, on a small page of its own: what the picture holds (the screen as it shows, the
// flash at its opacity, any window shape), the file's format, the host copy and when it is asked for, the notice,
// failures, two saves in a row through the desktop host, and leaving during the flow.
#include "desktop/desktop_host.hpp"
#include "engine/actions.hpp"
#include "engine/menu.hpp"
#include "engine/testing/harness.hpp"
#include "framework/design_size.hpp"
#include "framework/host_classes.hpp"
#include "games/creative/picture_capture.hpp"
#include "png_fields.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using eng::Color4B;
using eng::Vec2;

namespace fs = std::filesystem;

// A page in the pattern of the creative screens: a dark background with two coloured marks, a panel that slides
// away, the flash, the notice and an Ok button in a menu at z 12.
class CapturePage {
public:
    explicit CapturePage(Color4B background = {0, 0, 60, 255}) {
        scene = eng::Scene::create("CapturePage");
        auto made = eng::Layer::create();
        layer = eng::addTo(*scene, made);
        eng::addTo(*layer, eng::ColorLayer::create(background), 0);
        // A mark near each side of the design area, so a shifted picture shows.
        leftMark = eng::addTo(*layer, eng::ColorLayer::create({255, 0, 0, 255}, {40, 40}), 1);
        leftMark->setPosition(60, 300);
        rightMark = eng::addTo(*layer, eng::ColorLayer::create({0, 255, 0, 255}, {40, 40}), 1);
        rightMark->setPosition(920, 300);
        panel = eng::addTo(*layer, eng::ColorLayer::create({255, 255, 0, 255}, {200, 150}), 3);
        panel->setPosition(400, 0);
        flash = eng::addTo(*layer, eng::ColorLayer::create({255, 255, 255, 255}), 3);
        flash->setOpacity(0);
        auto menu = eng::Menu::create();
        auto ok =
            eng::Button::create(eng::Sprite::create("gfx/ButtonOk1.png"), eng::Sprite::create("gfx/ButtonOk2.png"),
                                nullptr, [this](eng::Node*) { ++okPresses; });
        ok->setPosition(512, 242);
        ok->setScale(0);
        okButton = eng::addTo(*menu, ok);
        eng::addTo(*layer, menu, 12);
        notice = PictureCapture::addNotice(*layer);
        capture.attach(*layer, *flash, notice, *okButton);
    }
    // The camera press as the sticker book makes it (notice 1.0 s after the press).
    void pressCamera() {
        capture.start({.panelHide =
                           [this] {
                               panel->runAction(eng::moveBy(0.5, {0, -200}));
                           },
                       .capturing = [this] { capture.capture(); },
                       .panelBack =
                           [this] {
                               panel->runAction(eng::moveBy(0.5, {0, 200}));
                           },
                       .closeAdsAfterSeconds = 1.0,
                       .closeAds = [this] { capture.showNotice(); }});
    }
    bool noticeShown() const { return notice.savedBox->isVisible() && notice.savedText->isVisible(); }

    eng::ScenePtr scene;
    eng::Node* layer = nullptr;
    eng::Node* leftMark = nullptr;
    eng::Node* rightMark = nullptr;
    eng::Node* panel = nullptr;
    eng::Node* flash = nullptr;
    eng::Button* okButton = nullptr;
    PictureCapture::Notice notice;
    PictureCapture capture;
    int okPresses = 0;
};

struct HostCopy {
    std::string fullPath, name;
};

class PictureCaptureTest : public ::testing::Test {
protected:
    void start(int width = 1024, int height = 768) {
        m_h = std::make_unique<eng::testing::Harness>(
            eng::testing::HarnessOptions{.writableDir = m_data, .render = true, .width = width, .height = height});
        m_h->director().setDesignResolution(kDesignSize, eng::ResolutionPolicy::FixedHeight);
    }
    void recordHostCopies() {
        m_h->engine().host().registerStatic(kCreativeWrapperClass, "copyFileToSD",
                                            "(Ljava/lang/String;Ljava/lang/String;)V",
                                            [this](const std::vector<eng::HostArg>& args) {
                                                ASSERT_EQ(args.size(), 2u);
                                                const std::string path = std::get<std::string>(args[0]);
                                                // The file the host is told about is complete at that moment.
                                                EXPECT_TRUE(m_h->engine().platform().images().decodeFile(path));
                                                copies.push_back({path, std::get<std::string>(args[1])});
                                            });
    }
    std::vector<std::string> soundsPlayed() {
        std::vector<std::string> names;
        for (const auto& e : m_h->events("sound")) {
            if (e.get("op") && e.get("op")->string() == "effect") {
                names.push_back(e.get("name")->string());
            }
        }
        return names;
    }
    std::vector<std::string> messageTitles() {
        std::vector<std::string> titles;
        for (const auto& e : m_h->events("msgbox")) {
            titles.push_back(e.get("title")->string());
        }
        return titles;
    }

    testsupport::TempDir m_folder{"capture-test"};
    std::string m_data = m_folder.path() + "/";
    std::unique_ptr<eng::testing::Harness> m_h;
    std::vector<HostCopy> copies;

    void TearDown() override { m_h.reset(); }
};

bool near(Color4B a, Color4B b, int tolerance = 4) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST_F(PictureCaptureTest, TheSaveWritesThePageWithTheFlashAndAsksTheHostToCopyOnlyOnceWritten) {
    start();
    recordHostCopies();
    CapturePage page;
    m_h->run(page.scene);
    m_h->step();
    m_h->clearEvents();

    page.pressCamera();
    EXPECT_EQ(page.flash->opacity(), 25);
    m_h->advance(0.5); // the capture runs in the last of these frames
    EXPECT_EQ(page.capture.state(), PictureCapture::State::Writing);
    EXPECT_TRUE(copies.empty()) << "no copy before the file is written";
    m_h->step();
    EXPECT_EQ(page.capture.state(), PictureCapture::State::Written);
    ASSERT_EQ(copies.size(), 1u);
    const std::string path = m_data + PictureCapture::kSavedPictureName;
    EXPECT_EQ(copies[0].fullPath, path);
    EXPECT_EQ(copies[0].name, PictureCapture::kSavedPictureName);
    EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"sfx/touch.ogg", "sfx/photo.ogg"}));

    const testsupport::PngFields header = testsupport::readPngFields(path);
    EXPECT_EQ(header.width, 1024);
    EXPECT_EQ(header.height, 768);
    EXPECT_EQ(header.bitDepth, 8);
    EXPECT_EQ(header.colourType, 6);
    const auto picture = m_h->engine().platform().images().decodeFile(path);
    ASSERT_TRUE(picture);
    // The background (0, 0, 60) under white at opacity 25: 60 + (255 - 60) * 25 / 255 = 79 in blue, 25 elsewhere.
    EXPECT_TRUE(near(picture->pixel(512, 384), {25, 25, 79, 255})) << int(picture->pixel(512, 384).b);
    // The panel (yellow, 400..600 x 0..150) had slid down 200 units: gone from the picture.
    EXPECT_TRUE(near(picture->pixel(500, 768 - 75), {25, 25, 79, 255}));
    // The red mark at 60..100 x 300..340, under the flash.
    EXPECT_TRUE(near(picture->pixel(80, 768 - 320), {255, 25, 25, 255}));

    // The notice: 1.0 s after the press.
    EXPECT_FALSE(page.noticeShown());
    m_h->advance(0.45);
    EXPECT_FALSE(page.noticeShown());
    m_h->advance(0.05);
    EXPECT_TRUE(page.noticeShown());
    EXPECT_EQ(page.notice.dimLayer->opacity(), 100);
    m_h->advance(1.0);
    EXPECT_FLOAT_EQ(page.okButton->scale(), 1);
    EXPECT_FLOAT_EQ(page.notice.savedBox->position().y, 384);
    EXPECT_FLOAT_EQ(page.notice.savedText->position().y, 434);
    m_h->tap({512, 242});
    EXPECT_EQ(page.okPresses, 1);
    EXPECT_EQ(copies.size(), 1u) << "one save, one copy";
}

TEST_F(PictureCaptureTest, ANoticeAskedForWhileTheFileIsWrittenComesOnceItIsWritten) {
    start();
    CapturePage page;
    m_h->run(page.scene);
    m_h->step();
    page.capture.capture();
    page.capture.showNotice();
    EXPECT_FALSE(page.noticeShown());
    m_h->step();
    EXPECT_TRUE(page.noticeShown());
}

// The window's shape decides the picture's size, and the picture holds what the screen shows, mark for mark.
struct ShapeCase {
    const char* name;
    int width, height;
    int pictureWidth;
};
class PictureCaptureShapeTest : public PictureCaptureTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PictureCaptureShapeTest, ThePictureShowsWhatTheScreenShows) {
    const ShapeCase& c = GetParam();
    start(c.width, c.height);
    CapturePage page;
    m_h->run(page.scene);
    m_h->step();
    const eng::Image screen = m_h->shot();
    page.capture.capture();
    m_h->step();
    const auto picture = m_h->engine().platform().images().decodeFile(m_data + PictureCapture::kSavedPictureName);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, c.pictureWidth);
    ASSERT_EQ(picture->height, 768);
    const Vec2 origin = m_h->director().visibleOrigin();
    int compared = 0;
    for (int px = 4; px < picture->width - 4; px += 16) {
        for (int row = 4; row < 768 - 4; row += 16) {
            const Vec2 design{origin.x + float(px) + 0.5f, 768.0f - float(row) - 0.5f};
            const Vec2 s = m_h->director().designToPixel(design);
            const Color4B onScreen = screen.pixel(int(s.x), int(s.y));
            const Color4B saved = picture->pixel(px, row);
            // Mark edges fall between pixels differently at the two scales; compare away from them.
            const bool nearEdge = [&] {
                for (const eng::Node* mark : {page.leftMark, page.rightMark}) {
                    const eng::Rect box = mark->worldBoundingBox();
                    if (design.x > box.minX() - 3 && design.x < box.maxX() + 3 && design.y > box.minY() - 3 &&
                        design.y < box.maxY() + 3 &&
                        !(design.x > box.minX() + 3 && design.x < box.maxX() - 3 && design.y > box.minY() + 3 &&
                          design.y < box.maxY() - 3)) {
                        return true;
                    }
                }
                return false;
            }();
            if (nearEdge) {
                continue;
            }
            ++compared;
            ASSERT_TRUE(near(saved, onScreen))
                << "design (" << design.x << ", " << design.y << "): saved " << int(saved.r) << "," << int(saved.g)
                << "," << int(saved.b) << " on screen " << int(onScreen.r) << "," << int(onScreen.g) << ","
                << int(onScreen.b);
        }
    }
    EXPECT_GT(compared, 1000);
}

const ShapeCase kShapes[] = {
    {"FourByThree", 1024, 768, 1024},
    {"NarrowerFiveByFour", 1280, 1024, 960}, // the visible area starts at design x 32
    {"WiderSixteenByNine", 1366, 768, 1366},
};
INSTANTIATE_TEST_SUITE_P(Shapes, PictureCaptureShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PictureCaptureTest, AFailedSaveShowsNoNoticeAsksForNoCopyAndSaysSo) {
    // A file where the picture's folders must go: they cannot be made, whoever runs the test.
    { std::ofstream(m_data + "data") << "in the way"; }
    start();
    recordHostCopies();
    CapturePage page;
    m_h->run(page.scene);
    m_h->step();
    page.pressCamera();
    m_h->advance(0.6);
    EXPECT_EQ(page.capture.state(), PictureCapture::State::Failed);
    EXPECT_EQ(messageTitles(), std::vector<std::string>{PictureCapture::kNotSavedTitle});
    m_h->advance(2.0);
    EXPECT_TRUE(copies.empty());
    EXPECT_FALSE(page.noticeShown());
    EXPECT_EQ(page.notice.dimLayer->opacity(), 0);
    // Ok still comes, so the child can start a fresh page, and it works.
    EXPECT_FLOAT_EQ(page.okButton->scale(), 1);
    m_h->tap({512, 242});
    EXPECT_EQ(page.okPresses, 1);
    EXPECT_TRUE(m_h->events("file").empty());
}

TEST_F(PictureCaptureTest, ASecondSaveNeverOverwritesTheFirstCopyInThePicturesFolder) {
    start();
    const std::string pictures = m_data + "MyPictures/";
    registerDesktopHost(m_h->engine(), {.picturesDir = pictures});
    std::vector<Color4B> backgrounds = {{200, 0, 0, 255}, {0, 0, 200, 255}};
    for (const Color4B bg : backgrounds) {
        CapturePage page(bg);
        m_h->run(page.scene);
        m_h->step();
        page.pressCamera();
        m_h->advance(2.5);
        ASSERT_TRUE(page.noticeShown());
    }
    m_h->run(eng::Scene::create("After")); // the last page goes before its fields do
    m_h->step();
    const auto first = m_h->engine().platform().images().decodeFile(pictures + "imageforphotolib.png");
    const auto second = m_h->engine().platform().images().decodeFile(pictures + "imageforphotolib-2.png");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Under the flash at 25: 200 + 55 * 25 / 255 = 205, and 25 for the dark channels.
    EXPECT_TRUE(near(first->pixel(512, 100), {205, 25, 25, 255}));
    EXPECT_TRUE(near(second->pixel(512, 100), {25, 25, 205, 255}));
    EXPECT_EQ(messageTitles(), (std::vector<std::string>{"Screenshot Captured", "Screenshot Captured"}));
}

// Leaving during the flow stops the screen's later steps; a picture already taken is still written and copied.
struct LeaveCase {
    const char* name;
    double leaveAtSeconds;
    bool written;
};
class PictureCaptureLeaveTest : public PictureCaptureTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PictureCaptureLeaveTest, HomeDuringTheFlow) {
    const LeaveCase& c = GetParam();
    start();
    recordHostCopies();
    auto page = std::make_unique<CapturePage>();
    m_h->run(page->scene);
    m_h->step();
    page->pressCamera();
    m_h->advance(c.leaveAtSeconds);
    // What a screen's closing does: stop the layer's actions, then another screen replaces it.
    page->layer->stopAllActions();
    m_h->director().replaceScene(eng::Scene::create("SceneMenu"));
    m_h->step();
    page.reset();
    m_h->advance(2.0);
    EXPECT_EQ(m_h->sceneName(), "SceneMenu");
    EXPECT_EQ(fs::exists(m_data + PictureCapture::kSavedPictureName), c.written);
    EXPECT_EQ(copies.size(), c.written ? 1u : 0u);
    EXPECT_TRUE(messageTitles().empty());
}

const LeaveCase kLeaveCases[] = {
    {"BeforeThePicture", 0.2, false},
    {"AfterThePicture", 0.7, true},
};
INSTANTIATE_TEST_SUITE_P(Moments, PictureCaptureLeaveTest, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
