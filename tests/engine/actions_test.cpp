// The action maths and the time rules of chains: easings, jumps, Bézier, rotate-to, no drift, stacking.
#include "engine/actions.hpp"
#include "engine/progress.hpp"
#include "engine/sprite.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

// Steps `node`'s actions by `dt` until `seconds` have passed (the last step takes what is left).
void advance(Node& node, double seconds, double dt) {
    double t = 0;
    while (t < seconds - 1e-12) {
        const double d = std::min(dt, seconds - t);
        node.stepActionsAndTimers(d);
        t += d;
    }
}

// ----- easings -----

struct EaseRow {
    const char* name;
    float (*fn)(float);
    float mid; // value at u = 0.5
};

float easeOutRate04(float u) {
    return easing::easeOut(u, 0.4f);
}
float easeInRate2(float u) {
    return easing::easeIn(u, 2.0f);
}

TEST(Easing, EndsAreExactAndMiddlesMatchTheCurves) {
    const EaseRow rows[] = {
        {"linear", easing::linear, 0.5f},
        {"sineIn", easing::sineIn, 1 - std::cos(kPi / 4)},
        {"sineOut", easing::sineOut, std::sin(kPi / 4)},
        {"sineInOut", easing::sineInOut, 0.5f},
        {"backOut", easing::backOut, 1.0876975f},
        {"backIn", easing::backIn, -0.0876975f},
        {"bounceOut", easing::bounceOut, 0.765625f},
        {"easeOut 0.4", easeOutRate04, std::pow(0.5f, 2.5f)},
        {"easeIn 2", easeInRate2, 0.25f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.fn(0), 0.0f);
        EXPECT_EQ(r.fn(1), 1.0f);
        EXPECT_NEAR(r.fn(0.5f), r.mid, 1e-5f);
    }
    // backOut overshoots past 1 on its way; backIn dips below 0.
    float maxBack = 0, minBackIn = 0;
    for (int i = 1; i < 100; ++i) {
        maxBack = std::max(maxBack, easing::backOut(float(i) / 100));
        minBackIn = std::min(minBackIn, easing::backIn(float(i) / 100));
    }
    EXPECT_GT(maxBack, 1.05f);
    EXPECT_LT(minBackIn, -0.05f);
}

class ActionTest : public ::testing::Test {
protected:
    test::TestEngine te;
    NodePtr node = Node::create();
};

TEST_F(ActionTest, EasedMoveLandsOnItsEndAndOvershootsInTheMiddle) {
    node->setPosition(0, 0);
    node->runAction(backOut(moveTo(1.0, {100, 0})));
    advance(*node, 0.6, 1.0 / 60);
    EXPECT_GT(node->position().x, 100.0f);
    advance(*node, 0.4, 1.0 / 60);
    EXPECT_FLOAT_EQ(node->position().x, 100.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

// ----- jumps, Bézier, rotation -----

TEST_F(ActionTest, JumpArcsAndLandsOnTheDisplacement) {
    struct Row {
        float height;
        int jumps;
        double probeSeconds; // where the arc peaks (or dips)
        float probeY;
    };
    const Row rows[] = {
        {50, 1, 0.5, 50},   // one arc up
        {-20, 1, 0.5, -20}, // negative height arcs downwards
        {30, 2, 0.25, 30},  // first of two arcs
        {30, 2, 0.5, 0},    // touching down between the arcs
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.height);
        node->stopAllActions();
        node->setPosition(100, 100);
        node->runAction(jumpBy(1.0, {40, 0}, r.height, r.jumps));
        node->stepActionsAndTimers(r.probeSeconds);
        EXPECT_NEAR(node->position().y, 100 + r.probeY, 1e-3f);
        EXPECT_NEAR(node->position().x, 100 + 40 * r.probeSeconds, 1e-3f);
        node->stepActionsAndTimers(1.0 - r.probeSeconds);
        EXPECT_NEAR(node->position().x, 140.0f, 1e-4f);
        EXPECT_NEAR(node->position().y, 100.0f, 1e-4f);
    }
}

TEST_F(ActionTest, JumpToEndsOnTheTarget) {
    node->setPosition(10, 10);
    node->runAction(jumpTo(0.7, {200, 50}, 40, 3));
    advance(*node, 0.7, 1.0 / 7);
    EXPECT_EQ(node->position(), (Vec2{200, 50}));
}

TEST_F(ActionTest, BezierIsCubicRelativeToTheStart) {
    node->setPosition(100, 100);
    node->runAction(bezierBy(2.0, {300, 0}, {0, 200}, {300, 200}));
    node->stepActionsAndTimers(1.0);
    // B(0.5) = 3/8 c1 + 3/8 c2 + 1/8 end
    EXPECT_NEAR(node->position().x, 100 + 0.375f * 300 + 0.125f * 300, 1e-3f);
    EXPECT_NEAR(node->position().y, 100 + 0.75f * 200, 1e-3f);
    node->stepActionsAndTimers(1.0);
    EXPECT_NEAR(node->position().x, 400, 1e-3f);
    EXPECT_NEAR(node->position().y, 100, 1e-3f);
}

TEST_F(ActionTest, RotateToTurnsTheShorterWay) {
    struct Row {
        float from, to;
        float midway; // angle halfway, up to whole turns
    };
    const Row rows[] = {
        {10, 350, 0},     // -20 degrees, not +340
        {350, 10, 0},     // +20 across 360
        {0, 90, 45},      // plain
        {-170, 170, 180}, // -20 across 180
        {720, 30, 15},    // start value with whole turns
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.from) + " -> " + std::to_string(r.to));
        node->setRotation(r.from);
        node->runAction(rotateTo(1.0, r.to));
        node->stepActionsAndTimers(0.5);
        const float mid = std::remainder(node->rotation() - r.midway, 360.0f);
        EXPECT_NEAR(mid, 0, 1e-3f);
        node->stepActionsAndTimers(0.5);
        EXPECT_FLOAT_EQ(node->rotation(), r.to);
    }
}

// ----- time: leftovers, instants, no drift -----

struct NodeState {
    Vec2 pos;
    float rotation, scaleX, scaleY;
    int opacity;
    bool visible;
    int calls;
};

// A chain of every kind of step, some with awkward lengths.
Act longChain(int& calls) {
    return seq(moveBy(0.37, {10, 5}), call([&calls] { ++calls; }),
               together(rotateBy(0.5, 90), jumpBy(0.23, {0, 0}, 20, 2)), hide(), wait(0.011), show(),
               repeat(3, seq(moveBy(0.13, {1, 0}), scaleTo(0.07, 2.0f), scaleTo(0.05, 1.0f, 0.5f))),
               sineInOut(moveTo(0.29, {300, 200})), fadeTo(0.31, 100), backOut(rotateTo(0.4, 30)),
               call([&calls] { ++calls; }), bezierBy(0.61, {5, 5}, {1, 9}, {3, -4}), fadeOut(0.2));
}

NodeState runChain(double dt, test::TestEngine&) {
    int calls = 0;
    auto n = Node::create();
    n->runAction(longChain(calls));
    const double total = longChain(calls).duration();
    calls = 0;
    advance(*n, total, dt);
    EXPECT_EQ(n->numberOfRunningActions(), 0) << "dt " << dt;
    return {n->position(), n->rotation(), n->scaleX(), n->scaleY(), n->opacity(), n->isVisible(), calls};
}

TEST_F(ActionTest, ChainEndsTheSameWhateverTheFrameStep) {
    const NodeState ref = runChain(1e9, te); // one single step
    EXPECT_EQ(ref.calls, 2);
    for (const double dt : {1.0 / 60, 1.0 / 7, 0.5}) {
        SCOPED_TRACE(dt);
        const NodeState s = runChain(dt, te);
        EXPECT_NEAR(s.pos.x, ref.pos.x, 1e-3f);
        EXPECT_NEAR(s.pos.y, ref.pos.y, 1e-3f);
        EXPECT_NEAR(s.rotation, ref.rotation, 1e-3f);
        EXPECT_FLOAT_EQ(s.scaleX, ref.scaleX);
        EXPECT_FLOAT_EQ(s.scaleY, ref.scaleY);
        EXPECT_EQ(s.opacity, ref.opacity);
        EXPECT_EQ(s.visible, ref.visible);
        EXPECT_EQ(s.calls, ref.calls);
    }
    EXPECT_EQ(ref.opacity, 0);
    EXPECT_NEAR(ref.pos.x, 305, 1e-3f);
}

TEST_F(ActionTest, LongTimelineEndsWithinOneFrameOfItsLength) {
    // 104 s made of many awkward steps, as a song timeline is: the final call must come on the frame that
    // crosses the sum of the waits, never later.
    std::vector<Act> steps;
    double total = 0;
    for (int i = 0; i < 208; ++i) {
        const double d = 0.5 + (i % 7 - 3) * 0.013;
        steps.push_back(wait(d));
        total += d;
    }
    int frameOfCall = -1, frame = 0;
    steps.push_back(call([&] { frameOfCall = frame; }));
    node->runAction(seq(std::move(steps)));
    while (frameOfCall < 0 && frame < 100000) {
        ++frame;
        node->stepActionsAndTimers(1.0 / 60);
    }
    EXPECT_NEAR(total, 104.0, 0.5);
    EXPECT_GE(frame / 60.0, total - 1e-6);
    EXPECT_LT(frame / 60.0, total + 1.0 / 60);
}

// A repeating call keeps its rhythm over 104 s of frames, whether or not its interval is a whole number of
// frames, and each call is told the time since the one before; an interval of a frame or less calls every frame.
TEST_F(ActionTest, RepeatingCallsKeepTheirIntervalWithoutDrift) {
    for (const double interval : {0.1, 0.11, 0.37, 1.0 / 60, 0.0}) {
        auto timed = Node::create();
        int calls = 0;
        double told = 0, lastCallAt = 0, t = 0;
        timed->schedule(
            [&](double since) {
                ++calls;
                told += since;
                lastCallAt = t;
            },
            interval, "tick");
        const int frames = 104 * 60;
        for (int frame = 1; frame <= frames; ++frame) {
            t = frame / 60.0;
            timed->stepActionsAndTimers(1.0 / 60);
        }
        const int expected = interval > 1.0 / 60 ? int(std::floor(104.0 / interval + 1e-9)) : frames;
        EXPECT_NEAR(calls, expected, 1) << "interval " << interval;
        EXPECT_NEAR(told, lastCallAt, 1e-6) << "interval " << interval;
    }
}

TEST_F(ActionTest, InstantStepsRunInOrderWithinTheirFrame) {
    std::string order;
    node->runAction(seq(call([&] { order += 'a'; }), call([&] { order += 'b'; }), wait(0.1),
                        call([&] { order += 'c'; }), call([&] { order += 'd'; })));
    node->stepActionsAndTimers(0.05);
    EXPECT_EQ(order, "ab");
    node->stepActionsAndTimers(0.06);
    EXPECT_EQ(order, "abcd");
}

TEST_F(ActionTest, ParallelEndsWhenTheLongestEndsAndPassesItsLeftover) {
    std::vector<double> at;
    double t = 0;
    node->runAction(seq(together(moveBy(0.2, {1, 0}), wait(0.5), call([] {})), call([&] { at.push_back(t); })));
    for (int i = 0; i < 10; ++i) {
        t += 0.1;
        node->stepActionsAndTimers(0.1);
    }
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0], 0.5, 1e-9);
}

TEST_F(ActionTest, RepeatRestartsItsBodyWithFreshStartValues) {
    node->setPosition(0, 0);
    // scaleBy reads the scale each time it starts: 1 -> 2 -> 4 -> 8 -> 16.
    node->runAction(repeat(4, seq(moveBy(0.3, {5, 0}), scaleBy(0.2, 2))));
    advance(*node, 1.0, 1.0 / 60);
    EXPECT_NEAR(node->scale(), 4, 1e-4f);
    advance(*node, 1.0, 1.0 / 60);
    EXPECT_NEAR(node->position().x, 20, 1e-4f);
    EXPECT_NEAR(node->scale(), 16, 1e-4f);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(ActionTest, ForeverRepeatsItsBodyOnTime) {
    int calls = 0;
    node->runAction(forever(seq(call([&] { ++calls; }), wait(0.25))));
    advance(*node, 1.0, 1.0 / 60);
    EXPECT_EQ(calls, 5); // at 0, 0.25, 0.5, 0.75, 1.0
}

#ifdef NDEBUG
// A body that takes no time would spin within one frame for ever; it runs once a frame instead. (Debug builds
// stop at an assertion, since such a chain is a mistake.)
TEST_F(ActionTest, ForeverOfAZeroLengthBodyRunsOnceAFrame) {
    int calls = 0;
    node->runAction(forever(call([&] { ++calls; })));
    for (int frame = 0; frame < 10; ++frame) {
        node->stepActionsAndTimers(1.0 / 60);
    }
    EXPECT_EQ(calls, 10);
}
#endif

// ----- relative and absolute -----

TEST_F(ActionTest, RelativeMovesStackAndKeepADirectSetPosition) {
    node->setPosition(100, 100);
    node->runAction(moveBy(1.0, {100, 0}));
    node->runAction(moveBy(1.0, {0, 50}));
    node->runAction(jumpBy(1.0, {10, 0}, 30, 1));
    node->runAction(bezierBy(1.0, {0, 20}, {0, 5}, {0, 15}));
    advance(*node, 0.5, 1.0 / 60);
    node->setPosition(node->position() + Vec2{1000, 0}); // as a body flying its limbs would do
    advance(*node, 0.5, 1.0 / 60);
    EXPECT_NEAR(node->position().x, 100 + 1000 + 100 + 10, 1e-2f); // float position, 240 increments
    EXPECT_NEAR(node->position().y, 100 + 50 + 20, 1e-2f);
}

TEST_F(ActionTest, AbsoluteStepsReadTheirStartWhenTheyBegin) {
    node->setPosition(0, 0);
    node->runAction(seq(wait(1.0), moveTo(1.0, {100, 0})));
    node->stepActionsAndTimers(0.9);
    node->setPosition(50, 0); // moved before the move-to starts
    node->stepActionsAndTimers(0.6);
    EXPECT_NEAR(node->position().x, 75, 1e-3f);
}

TEST_F(ActionTest, EasingWrapsAGroupOfTimedSteps) {
    node->setPosition(0, 0);
    node->runAction(bounceOut(together(moveBy(1.0, {100, 0}), fadeTo(0.5, 0))));
    node->stepActionsAndTimers(0.5);
    EXPECT_NEAR(node->position().x, 76.5625f, 1e-3f);
    EXPECT_EQ(node->opacity(), 0); // the shorter part has ended at u = 0.5
    node->stepActionsAndTimers(0.5);
    EXPECT_NEAR(node->position().x, 100, 1e-4f);
}

TEST_F(ActionTest, FadeScaleTintAndProgressWriteTheirValues) {
    auto bar = ProgressIndicator::create(Sprite::createEmpty());
    bar->runAction(
        together(fadeTo(1.0, 55), scaleTo(1.0, 2.0f, 3.0f), tintTo(1.0, {0, 100, 200}), progressFromTo(1.0, 20, 80)));
    bar->stepActionsAndTimers(0.5);
    EXPECT_NEAR(bar->percentage(), 50, 1e-3f);
    bar->stepActionsAndTimers(0.5);
    EXPECT_EQ(bar->opacity(), 55);
    EXPECT_EQ(bar->scaleX(), 2.0f);
    EXPECT_EQ(bar->scaleY(), 3.0f);
    EXPECT_EQ(bar->color(), (Color3B{0, 100, 200}));
    EXPECT_EQ(bar->percentage(), 80.0f);

    // On a node that is not an indicator, progress is ignored with a warning.
    node->runAction(progressTo(0.1, 50));
    node->stepActionsAndTimers(0.2);
    EXPECT_EQ(te.countLogs(LogLevel::Warning, "progressTo"), 1);
}

// ----- frame animation -----

TEST_F(ActionTest, FrameAnimationShowsEachFrameInTurnAndKeepsTheSpritesPlace) {
    te.addPicture("gfx/sheet.png", 120, 40);
    te.addPicture("gfx/still.png", 10, 10);
    const TexturePtr sheet = te.engine->textures().get("gfx/sheet.png");
    const std::vector<SpriteFrame> frames = {
        {sheet, {{0, 0}, {40, 40}}}, {sheet, {{40, 0}, {40, 40}}}, {sheet, {{80, 0}, {30, 20}}}};

    // A sprite made from a frame shows that rectangle at its size.
    const auto fromFrame = Sprite::createWithFrame(frames[1]);
    EXPECT_EQ(fromFrame->contentSize(), (Size{40, 40}));
    EXPECT_EQ(fromFrame->frame().rect, frames[1].rect);
    EXPECT_EQ(fromFrame->imagePath(), "gfx/sheet.png");

    struct Row {
        bool restore;
        const char* endImage;
        Size endSize;
    };
    const Row rows[] = {{true, "gfx/still.png", {10, 10}}, {false, "gfx/sheet.png", {30, 20}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.restore);
        const auto sprite = Sprite::create("gfx/still.png");
        sprite->setPosition(70, 80);
        sprite->setAnchor({0, 1});
        sprite->setScale(2);
        sprite->setRotation(15);
        sprite->setOpacity(90);
        sprite->runAction(moveBy(10, {10, 0}));
        sprite->runAction(
            animate({.frames = frames, .secondsPerFrame = 0.1, .loops = 2, .restoreOriginalFrame = r.restore}));
        // Halfway through each frame of the two loops.
        sprite->stepActionsAndTimers(0.05);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sprite->frame().rect, frames[std::size_t(i % 3)].rect);
            EXPECT_EQ(sprite->contentSize(), frames[std::size_t(i % 3)].rect.size);
            sprite->stepActionsAndTimers(0.1);
        }
        EXPECT_EQ(sprite->numberOfRunningActions(), 1); // the animation has ended, the move goes on
        EXPECT_EQ(sprite->imagePath(), r.endImage);
        EXPECT_EQ(sprite->contentSize(), r.endSize);
        // Changing pictures changed nothing else about the sprite.
        EXPECT_NEAR(sprite->position().x, 70 + 0.65f, 1e-3f);
        EXPECT_EQ(sprite->anchor(), (Vec2{0, 1}));
        EXPECT_EQ(sprite->scaleX(), 2);
        EXPECT_EQ(sprite->rotation(), 15);
        EXPECT_EQ(sprite->opacity(), 90);
    }
}

// ----- stopping from inside -----

TEST_F(ActionTest, ACallbackMayStopItsOwnChainOrRemoveItsNode) {
    auto parent = Node::create();
    parent->addChild(node);
    int after = 0;
    node->runAction(seq(call([&] { node->stopAllActions(); }), call([&] { ++after; })));
    node->runAction(seq(wait(0.1), callWithNode([](Node& n) { n.removeFromParent(); }), call([&] { ++after; })));
    node->stepActionsAndTimers(0.05);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    EXPECT_EQ(after, 0);

    node->runAction(seq(wait(0.1), removeSelf(), call([&] { ++after; })));
    node->runAction(moveBy(1.0, {5, 0}));
    EXPECT_EQ(node->numberOfRunningActions(), 2);
    node->stepActionsAndTimers(0.2);
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0); // removal stopped the other one too
}

TEST_F(ActionTest, TagsAndOneShotTimers) {
    node->runAction(moveBy(1.0, {1, 0}).withTag(7));
    node->runAction(moveBy(1.0, {0, 1}));
    node->stopActionByTag(7);
    EXPECT_EQ(node->numberOfRunningActions(), 1);

    int fired = 0;
    node->scheduleOnce([&] { ++fired; }, 0.5, "k");
    node->scheduleOnce([&] { fired += 10; }, 0.3, "k"); // same key replaces
    advance(*node, 1.0, 1.0 / 60);
    EXPECT_EQ(fired, 10);
}

TEST_F(ActionTest, ActsCopyByCloning) {
    Act chain = seq(moveBy(1.0, {10, 0}), moveBy(1.0, {0, 10}));
    auto a = Node::create(), b = Node::create();
    a->runAction(chain);
    b->runAction(chain);
    a->stepActionsAndTimers(2.0);
    b->stepActionsAndTimers(1.0);
    EXPECT_EQ(a->position(), (Vec2{10, 10}));
    EXPECT_EQ(b->position(), (Vec2{10, 0}));
    EXPECT_DOUBLE_EQ(chain.duration(), 2.0);
}

} // namespace
} // namespace eng
