// The scene manager: resolution policies, scene changes with and without a fade, stopping the frame loop.
#include "engine/actions.hpp"
#include "engine/json.hpp"
#include "engine/particles.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

namespace eng {
namespace {

// One window size and policy with the values the Director should give for it, worked out by hand
// for a 1024 x 768 design.
struct PolicyRow {
    const char* name;
    int w, h;
    ResolutionPolicy policy;
    // The area the window covers, in design units. With fixed height, 1920 x 1080 gives 1080 / 768
    // = 1.40625 pixels per unit, so the width is 1920 / 1.40625 = 1365.333.
    Size win;
    // The lower left corner of that area, in design units. It is negative where the window shows
    // more than the design, (1024 - 1365.333) / 2 = -170.667, and positive where the sides are cut
    // off, (1024 - 960) / 2 = 32.
    Vec2 origin;
    float scale;
    // With show all, the smaller of the two ratios is the scale and the rest is split into two
    // bars: 1280 x 1024 takes 1.25, uses 960 pixels of height and leaves 32 below, so y is 1024 -
    // 32 = 992.
    Vec2 pixelOfDesignOrigin; // where design (0, 0) lands in window pixels (y down)
};

TEST(Resolution, PoliciesOnCommonScreens) {
    test::TestEngine te;
    const PolicyRow rows[] = {
        {"4:3 fixed height", 1024, 768, ResolutionPolicy::FixedHeight, {1024, 768}, {0, 0}, 1, {0, 768}},
        {"16:9 fixed height",
         1920,
         1080,
         ResolutionPolicy::FixedHeight,
         {1365.333f, 768},
         {-170.667f, 0},
         1.40625f,
         {240, 1080}},
        {"5:4 fixed height",
         1280,
         1024,
         ResolutionPolicy::FixedHeight,
         {960, 768},
         {32, 0},
         1.333333f,
         {-42.667f, 1024}},
        {"4:3 show all", 1024, 768, ResolutionPolicy::ShowAll, {1024, 768}, {0, 0}, 1, {0, 768}},
        {"16:9 show all", 1920, 1080, ResolutionPolicy::ShowAll, {1024, 768}, {0, 0}, 1.40625f, {240, 1080}},
        {"5:4 show all", 1280, 1024, ResolutionPolicy::ShowAll, {1024, 768}, {0, 0}, 1.25f, {0, 992}},
    };
    // One director serves all rows. Each row sets both the frame size and the design resolution,
    // so nothing carries over from the row before.
    Director& d = te.director();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        d.setFrameSize(r.w, r.h);
        d.setDesignResolution({1024, 768}, r.policy);
        EXPECT_NEAR(d.winSize().width, r.win.width, 1e-2f);
        EXPECT_NEAR(d.winSize().height, r.win.height, 1e-2f);
        EXPECT_NEAR(d.visibleOrigin().x, r.origin.x, 1e-2f);
        EXPECT_NEAR(d.visibleOrigin().y, r.origin.y, 1e-2f);
        EXPECT_NEAR(d.designToPixelScale(), r.scale, 1e-4f);
        const Vec2 p = d.designToPixel({0, 0});
        EXPECT_NEAR(p.x, r.pixelOfDesignOrigin.x, 1e-2f);
        EXPECT_NEAR(p.y, r.pixelOfDesignOrigin.y, 1e-2f);
        // Round trip through pixels, and the design centre always lands on the window centre.
        const Vec2 back = d.pixelToDesign(d.designToPixel({300, 200}));
        EXPECT_NEAR(back.x, 300, 1e-3f);
        EXPECT_NEAR(back.y, 200, 1e-3f);
        const Vec2 centre = d.designToPixel({512, 384});
        // For example 512 * 1.40625 + 240 = 960, half of 1920.
        EXPECT_NEAR(centre.x, r.w / 2.0f, 1e-2f);
        EXPECT_NEAR(centre.y, r.h / 2.0f, 1e-2f);
    }
}

class DirectorTest : public ::testing::Test {
protected:
    // Reduces the event log to its scene changes, each as "time name", in log order. Other event
    // types are skipped, so a test can compare the whole list.
    std::vector<std::string> sceneEvents() {
        std::vector<std::string> out;
        for (const auto& line : te.engine->events().lines()) {
            const auto v = parseJson(line);
            if (v && v->get("type")->string() == "scene") {
                out.push_back(jsonNumber(v->get("t")->number()) + " " + v->get("name")->string());
            }
        }
        return out;
    }
    test::TestEngine te;
};

// Fixed steps are counted, so the clock reads exactly frames / 60 however long the run (a sum of 1/60 steps
// reads 9.200000000000037 after 552 frames, and gathers a thousandth of a second in a million); other steps, a
// window's measured ones, add up beside them.
TEST(DirectorClock, FixedStepsReadExactlyTheirCountOverSixty) {
    Director director;
    // Runs on across the rows: each row's number is a total since the start, not a count of
    // further frames.
    std::uint64_t stepped = 0;
    for (const std::uint64_t frames : {1ull, 6ull, 552ull, 3600ull, 216000ull, 6000000ull}) {
        // Asks for the time one step ahead without taking the step; the exact comparison below
        // would fail if asking moved the clock.
        EXPECT_EQ(director.timeAfterStep(kFixedFrameStep), double(stepped + 1) / 60) << "before frame " << stepped + 1;
        for (; stepped < frames; ++stepped) {
            director.stepFrame(kFixedFrameStep);
        }
        EXPECT_EQ(director.time(), double(frames) / 60) << frames << " frames";
    }
    EXPECT_EQ(director.time(), 100000.0);
    director.stepFrame(0.02);
    director.stepFrame(0.03);
    // Measured steps are added as floating point numbers, so this check needs a tolerance where
    // the fixed steps above do not.
    EXPECT_NEAR(director.time(), 100000.05, 1e-9);
    EXPECT_DOUBLE_EQ(director.timeAfterStep(0.5), director.time() + 0.5);
}

TEST_F(DirectorTest, ReplaceSwapsAtTheNextFrameAndLogsTheMomentItWasAsked) {
    auto a = Scene::create("A");
    te.director().runWithScene(a);
    // Six frames put the clock at 0.1 s. The swap happens during the seventh, but the log must
    // still say 0.1.
    te.step(6);
    auto b = Scene::create("B");
    te.director().replaceScene(b);
    EXPECT_EQ(te.director().runningScene(), a.get());
    te.step();
    EXPECT_EQ(te.director().runningScene(), b.get());
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(sceneEvents(), (std::vector<std::string>{"0 A", "0.1 B"}));
}

TEST_F(DirectorTest, FadeRunsTheNewScenesClockFromItsStartAndBlocksInput) {
    auto a = Scene::create("A");
    int touches = 0;
    auto catcher = [&touches](Scene& s) {
        TouchListener l;
        l.began = [&touches](const Touch&) {
            ++touches;
            return true;
        };
        s.addTouchListener(std::move(l));
    };
    // Both scenes count into the same variable, so a touch that reaches either one during the fade
    // shows up.
    catcher(*a);
    te.director().runWithScene(a);
    te.step();

    auto b = Scene::create("B");
    catcher(*b);
    // Stays at -1 if the call never happens, which makes the difference checked below negative and
    // far outside the tolerance.
    double calledAt = -1;
    b->runAction(seq(wait(0.25), call([&] { calledAt = te.director().time(); })));
    const double askedAt = te.director().time();
    te.director().replaceSceneWithFade(b, 1.0);
    EXPECT_TRUE(te.director().isInTransition());
    // Thirty frames are half of the one second fade, and the new scene's wait of 0.25 s, 15
    // frames, ends within them.
    for (int i = 0; i < 30; ++i) {
        te.director().queueTouch(Director::TouchPhase::Began, {5, 5});
        te.director().queueTouch(Director::TouchPhase::Ended, {5, 5});
        te.step();
    }
    EXPECT_EQ(touches, 0);
    EXPECT_NEAR(calledAt - askedAt, 0.25, 1.0 / 60 + 1e-9);
    // 30 + 31 = 61 frames, one more than the fade's 60.
    te.step(31);
    EXPECT_FALSE(te.director().isInTransition());
    EXPECT_FALSE(a->isRunning());
    te.director().queueTouch(Director::TouchPhase::Began, {5, 5});
    te.step();
    // Exactly one: the new scene hears the touch and the old scene's listener, now off stage, does
    // not.
    EXPECT_EQ(touches, 1);
}

TEST_F(DirectorTest, StoppedFrameLoopFreezesTimeAndDropsInput) {
    auto a = Scene::create("A");
    bool touched = false;
    TouchListener l;
    l.began = [&touched](const Touch&) { return touched = true; };
    a->addTouchListener(std::move(l));
    auto n = Node::create();
    a->addChild(n);
    n->runAction(moveBy(1.0, {60, 0}));
    te.director().runWithScene(a);
    te.step(30);
    te.director().stopAnimation();
    // Queued while stopped. The check at the end comes after the loop has run again, so it also
    // shows that the touch was not kept for later.
    te.director().queueTouch(Director::TouchPhase::Began, {1, 1});
    te.step(100);
    EXPECT_NEAR(n->position().x, 30, 1e-3f);
    EXPECT_NEAR(te.director().time(), 0.5, 1e-9);
    te.director().startAnimation();
    te.step(30);
    // The move resumes where it stopped: 30 frames before and 30 after make its full second, and
    // the 100 steps between count for nothing.
    EXPECT_NEAR(n->position().x, 60, 1e-3f);
    EXPECT_FALSE(touched);
}

TEST_F(DirectorTest, ParticlesEmitFreelyAndRemoveThemselvesWhenDone) {
    auto a = Scene::create("A");
    ParticleSettings s = explosionPreset();
    s.totalParticles = 20;
    s.duration = 0.5f;
    s.life = 1;
    // No variation, so every particle lives exactly one second and the time of the last one's end
    // is known.
    s.lifeVar = 0;
    s.autoRemoveOnFinish = true;
    auto p = ParticleSystem::create(s);
    p->setPosition(100, 100);
    ParticleSystem* raw = p.get();
    a->addChild(p);
    te.director().runWithScene(a);
    te.step(2);
    // Stops the test here on a mismatch, because the first particle is read next.
    ASSERT_EQ(raw->particleCount(), 20);
    const Vec2 before = raw->particles()[0].pos;
    raw->setPosition(900, 900); // particles already out stay where they are
    te.step();
    // The emitter moved by about 1131 units, so a particle carried along with it would be far over
    // this limit, while one frame of its own flight stays under it.
    EXPECT_LT(raw->particles()[0].pos.distance(before), 10.0f);
    // Two more seconds outlast both the 0.5 s of emission and the one second of life.
    te.step(120);
    EXPECT_TRUE(a->children().empty());
}

TEST_F(DirectorTest, AParticleTextureWrittenIntoTheLiveSettingsIsUsedFromTheNextFrame) {
    te.addPicture("gfx/star.png", 16, 16);
    te.addPicture("gfx/dot.png", 8, 8);
    auto a = Scene::create("A");
    auto p = ParticleSystem::create(flowerPreset());
    ParticleSystem* raw = p.get();
    a->addChild(p);
    te.director().runWithScene(a);
    te.step();
    ASSERT_TRUE(raw->texture());
    EXPECT_NE(raw->texture()->path(), "gfx/star.png");

    raw->settings().texturePath = "gfx/star.png";
    te.step();
    // Compares the texture objects themselves, so the particles must share the one the cache hands
    // out for this path.
    EXPECT_EQ(raw->texture(), te.engine->textures().get("gfx/star.png"));

    // A texture handed over directly stays, and the settings name it.
    raw->setTexture(te.engine->textures().get("gfx/dot.png"));
    // The frame is needed because a changed path is picked up there: had the settings still named
    // the star, this step could bring it back.
    te.step();
    EXPECT_EQ(raw->texture(), te.engine->textures().get("gfx/dot.png"));
    EXPECT_EQ(raw->settings().texturePath, "gfx/dot.png");
}

// Work for after the drawing runs at once unless a loop has said it finishes its drawing; then it waits for the
// drawing to be finished and runs in order, work it queues waits for the next frame, and the loop's end runs
// what is still waiting, and at once what that queues.
TEST_F(DirectorTest, WorkAfterDrawingWaitsOnlyForALoopThatSaysWhenTheDrawingIsFinished) {
    Director& director = te.director();
    std::string ran;
    director.afterDrawing([&ran] { ran += "at once "; });
    EXPECT_EQ(ran, "at once ");

    director.setRunsAfterDrawing(true);
    director.afterDrawing([&ran] { ran += "a "; });
    director.afterDrawing([&ran, &director] {
        ran += "b ";
        // Queued from inside running work, and in turn queues another piece, to tell the two ways
        // of emptying the queue apart.
        director.afterDrawing([&ran, &director] {
            ran += "c ";
            director.afterDrawing([&ran] { ran += "d "; });
        });
    });
    // A frame step alone does not run the waiting work.
    te.step();
    EXPECT_EQ(ran, "at once ");
    director.drawingFinished();
    EXPECT_EQ(ran, "at once a b ");
    // Runs c, and d straight after it, since work queued once the loop has ended no longer waits.
    director.setRunsAfterDrawing(false);
    EXPECT_EQ(ran, "at once a b c d ");
    // Nothing is left in the queue, so no piece runs twice.
    director.drawingFinished();
    EXPECT_EQ(ran, "at once a b c d ");
}

} // namespace
} // namespace eng
