// The headless harness as the screen tests use it: scenes, frames, touches, the node tree, events and pictures.
#include "engine/sprite.hpp"
#include "engine/testing/harness.hpp"
#include "test_media.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Runs a one-sprite scene through the harness, first on the recording backend and then with real
// drawing, and checks what a test can read back. SetUp() writes the red picture into the asset
// folder, and redScene() builds the scene around it. The scene's listener writes to an int owned
// by the test, so that int has to live as long as the scene can receive touches. The last test
// needs no scene and follows the harness's writable folder from creation to removal.
class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_assets.file("gfx"));
        // A fatal failure in SetUp() makes googletest skip the test body, so no test runs without
        // its picture.
        ASSERT_TRUE(test_media::writeSolidPng(m_assets.file("gfx/Red.png"), 40, 20, {255, 0, 0, 255}));
    }

    // A scene with one red 40 x 20 sprite at (100, 100) that counts the touches it claims.
    eng::ScenePtr redScene(int* touches) {
        auto scene = eng::Scene::create("HarnessScene");
        eng::Sprite* red = eng::addTo(*scene, eng::Sprite::create("gfx/Red.png"));
        red->setPosition(100, 100);
        eng::TouchListener listener;
        // The touch is converted to the parent's space because the bounding box is given there.
        // The box spans 80..120 by 90..110, so a tap at (100, 100) is claimed and one at (300,
        // 300) is not.
        listener.began = [red](const eng::Touch& t) {
            return red->boundingBox().containsPoint(red->parent()->toNodeSpace(t.location));
        };
        listener.ended = [touches](const eng::Touch&) { ++*touches; };
        red->addTouchListener(listener);
        return scene;
    }

    // As a fixture member the folder outlives the harness, which is a local of each test body.
    test_media::TempDir m_assets;
};

TEST_F(HarnessTest, StepsTouchesAndReadsTheTreeOnTheRecordingBackend) {
    int touches = 0;
    eng::testing::Harness h({.assetRoot = m_assets.path()});
    h.run(redScene(&touches));
    h.advance(1.0);
    // The tolerance absorbs the rounding of many small frame times added together.
    EXPECT_NEAR(h.time(), 1.0, 1e-9);
    EXPECT_EQ(h.sceneName(), "HarnessScene");

    h.tap({100, 100});
    h.tap({300, 300});
    EXPECT_EQ(touches, 1);

    eng::Node* red = h.findByImage("gfx/Red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->contentSize(), (eng::Size{40, 20})) << "sizes come from the PNG header";
    const eng::JsonValue tree = h.tree();
    ASSERT_TRUE(tree.isObject());
    EXPECT_EQ(tree.get("kind")->string(), "Scene");
    ASSERT_EQ(tree.get("children")->array()->size(), 1u);
    EXPECT_EQ(tree.get("children")->array()->front().get("image")->string(), "gfx/Red.png");

    const auto scenes = h.events("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].get("name")->string(), "HarnessScene");
    h.clearEvents();
    EXPECT_TRUE(h.eventLines().empty());

    EXPECT_FALSE(h.shot().hasPixels()) << "the recording backend draws nothing";
    EXPECT_FALSE(h.saveShot(m_assets.file("never.png")));
}

TEST_F(HarnessTest, RendersPicturesWhenAsked) {
    int touches = 0;
    eng::testing::Harness h({.assetRoot = m_assets.path(), .render = true, .width = 512, .height = 384});
    h.run(redScene(&touches));
    h.step();
    const eng::Image shot = h.shot();
    ASSERT_EQ(shot.width, 512);
    ASSERT_EQ(shot.height, 384);
    // Design y grows upwards and picture rows grow downwards. At half scale (100, 100) becomes
    // column 50, row 384 - 50 = 334.
    const eng::Vec2 centre = h.director().designToPixel({100, 100});
    EXPECT_EQ(shot.pixel(int(centre.x), int(centre.y)), (eng::Color4B{255, 0, 0, 255}));
    // The sprite reaches only 10 pixels from its centre at this scale, so 30 to the right is
    // background.
    EXPECT_NE(shot.pixel(int(centre.x) + 30, int(centre.y)), (eng::Color4B{255, 0, 0, 255}));

    ASSERT_TRUE(h.saveShot(m_assets.file("shot.png")));
    const auto saved = h.engine().platform().images().decodeFile(m_assets.file("shot.png"));
    ASSERT_TRUE(saved);
    // PNG is lossless and no frame is stepped between the two shots, so the bytes must match
    // exactly.
    EXPECT_EQ(saved->rgba, shot.rgba);
}

TEST_F(HarnessTest, WritableFolderIsFreshAndRemovedAfterwards) {
    // Declared outside the block so that the path is still known once the harness is destroyed.
    std::string writable;
    {
        eng::testing::Harness h({.assetRoot = m_assets.path()});
        writable = h.engine().files().writablePath();
        ASSERT_FALSE(writable.empty());
        EXPECT_EQ(writable.back(), '/');
        EXPECT_TRUE(std::filesystem::is_directory(writable));
        EXPECT_TRUE(std::filesystem::is_empty(writable));
        h.engine().settings().setInt("USER_LANG", 2);
        EXPECT_EQ(h.events("setting").size(), 1u);
    }
    EXPECT_FALSE(std::filesystem::exists(writable));
}

} // namespace
