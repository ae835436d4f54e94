// Saving the colouring page: the camera switches the tools off, the picture is written without the panels and
// with the flash, the host is asked to copy it, the notice and its Ok button come, and Ok opens a fresh page.
#include "tests/games/creative/coloring_book/coloring_book_players.hpp"

#include <filesystem>
#include <fstream>

using namespace coloringtest;

namespace {

bool hostCopyAsked(QuizHarness& q, std::string* pathArg = nullptr, std::string* nameArg = nullptr) {
    for (const eng::JsonValue& e : q.h().events("host")) {
        const eng::JsonValue* method = e.get("method");
        const eng::JsonValue* args = e.get("args");
        const eng::JsonValue::Array* list = args ? args->array() : nullptr;
        if (method && method->string() == "copyFileToSD" && list && list->size() == 2) {
            if (pathArg) {
                *pathArg = (*list)[0].string();
            }
            if (nameArg) {
                *nameArg = (*list)[1].string();
            }
            return true;
        }
    }
    return false;
}

TEST(ColoringBookSave, TheCameraSavesThePageWithoutItsPanelsAndOkStartsAFreshPage) {
    QuizHarness q(1, true);
    SceneGameColoringBook* page = openPage(q, 2);
    tapCrayon(q, *page, 23);
    stroke(q, {{400, 300}, {500, 320}, {600, 300}});
    const eng::Image before = q.h().shot();
    q.h().clearEvents();
    q.h().tap(kCamera);
    EXPECT_EQ(q.countEffect("sfx/touch.ogg"), 1);
    for (const eng::Vec2 at : {kCamera, kEraser, kDot, kDelete, kSwitch, kRight, kLeft}) {
        const auto* item = dynamic_cast<const eng::MenuItem*>(q.h().find([&](const eng::Node& n) {
            return n.kind() == std::string("Button") || n.kind() == std::string("Toggle")
                       ? n.worldBoundingBox().containsPoint(at)
                       : false;
        }));
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->isEnabled());
    }
    EXPECT_FALSE(page->crayonStrip()->isTouchEnabled());
    EXPECT_FALSE(page->brushStrip()->isTouchEnabled());

    q.h().advance(0.6);
    EXPECT_EQ(q.countEffect("sfx/photo.ogg"), 1);
    std::string path, name;
    ASSERT_TRUE(hostCopyAsked(q, &path, &name)) << "the copy is asked for once the file is written";
    EXPECT_EQ(name, PictureCapture::kSavedPictureName);
    EXPECT_EQ(path, PictureCapture::savedPicturePath());
    std::optional<eng::Image> saved = q.h().engine().textures().loadImage(path);
    ASSERT_TRUE(saved && saved->hasPixels());
    EXPECT_EQ(saved->width, 1024);
    EXPECT_EQ(saved->height, 768);
    // The button panel and the crayon panel were off the screen; the page and the drawing were slid so that
    // the outline's centre is the picture's centre.
    EXPECT_NE(saved->pixel(30, 384), before.pixel(30, 384)) << "the button panel is not in the picture";
    EXPECT_NE(saved->pixel(600, 740), before.pixel(600, 740)) << "the crayon panel is not in the picture";
    // The drawing, slid, under the white flash at opacity 25.
    const eng::Color4B drawn = before.pixel(600, 767 - 300);
    const eng::Color4B inPicture = saved->pixel(600 - 68, 767 - 300 + 16);
    const auto flashed = [](std::uint8_t c) { return int(c) + (255 - int(c)) * 25 / 255; };
    EXPECT_EQ(drawn, (eng::Color4B{255, 0, 0, 255}));
    EXPECT_NEAR(inPicture.r, flashed(drawn.r), 1);
    EXPECT_NEAR(inPicture.g, flashed(drawn.g), 1);
    EXPECT_NEAR(inPicture.b, flashed(drawn.b), 1);

    EXPECT_TRUE(q.shown("gfx/TextSavedPicture.png").empty()) << "no notice yet";
    q.h().advance(1.0);
    EXPECT_EQ(q.shown("gfx/TextSavedPicture.png").size(), 1u) << "the notice 1.5 s after the press";
    q.h().advance(1.0);
    EXPECT_EQ(page->capture().state(), PictureCapture::State::Written);
    // Painting still works under the dim layer; the tools stay off.
    q.h().tap(kCamera);
    EXPECT_EQ(q.countEffect("sfx/photo.ogg"), 1);

    q.h().tap(kOk);
    EXPECT_GT(creativetest::secondsUntilScene(q, "SceneGameColoringBook"), 0.1);
    auto* fresh = q.layer<SceneGameColoringBook>();
    ASSERT_TRUE(fresh && fresh != page);
    EXPECT_EQ(CustomVar::indeksGambar, 2);
    EXPECT_EQ(q.shown("gfx/SceneGameColoringBooks/Gambar2/Outline.png").size(), 1u);
}

TEST(ColoringBookSave, LeavingDuringTheSaveShowsNoNoticeAndAPictureAlreadyTakenIsStillCopied) {
    {
        // Home, while it is still sliding away, before the picture is taken.
        QuizHarness q(1, true);
        SceneGameColoringBook* page = openPage(q, 1);
        q.h().tap(kCamera);
        q.h().advance(0.1);
        eng::Node* home = q.h().find([](const eng::Node& n) {
            return n.kind() == std::string("Button") && n.position().y == 686 && n.position().x < 100;
        });
        ASSERT_TRUE(home);
        q.h().tap({std::max(2.0f, home->position().x), 686});
        EXPECT_GT(creativetest::secondsUntilScene(q, "SceneMenu"), 0.1);
        q.h().advance(2);
        EXPECT_FALSE(hostCopyAsked(q));
        EXPECT_EQ(q.countEffect("sfx/photo.ogg"), 0);
        (void)page;
    }
    {
        // The Back key after the picture was taken.
        QuizHarness q(1, true);
        openPage(q, 1);
        q.h().tap(kCamera);
        q.h().advance(0.7);
        q.h().back();
        EXPECT_GT(creativetest::secondsUntilScene(q, "SceneGameColoringBookPilihGambar"), 0.1);
        EXPECT_TRUE(hostCopyAsked(q));
        EXPECT_TRUE(std::filesystem::exists(PictureCapture::savedPicturePath()));
    }
}

TEST(ColoringBookSave, AFailedWriteShowsNoNoticeAndAsksForNoCopy) {
    QuizHarness q(1, true);
    openPage(q, 1);
    // A file where the picture's folder should be: the folders cannot be made.
    const std::string writable = q.h().engine().files().writablePath();
    std::filesystem::create_directories(writable + "data/data");
    std::ofstream(writable + "data/data/com.kelvo.tavitvelora") << "in the way";
    q.h().tap(kCamera);
    q.h().advance(2.5);
    EXPECT_FALSE(hostCopyAsked(q));
    EXPECT_TRUE(q.shown("gfx/TextSavedPicture.png").empty());
    EXPECT_FALSE(q.h().events("msgbox").empty()) << "the user is told";
    q.h().tap(kHome);
    EXPECT_GT(creativetest::secondsUntilScene(q, "SceneMenu"), 0.1);
}

} // namespace
