// Touch and key dispatch: front-to-back order, claiming, swallowing, menus and toggles.
#include "engine/actions.hpp"
#include "engine/json.hpp"
#include "engine/menu.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

namespace eng {
namespace {

using Phase = Director::TouchPhase;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create("InputScene");
        te.director().runWithScene(scene);
    }
    // Queues a touch and steps the frame that delivers it.
    void touch(Phase phase, Vec2 at) {
        te.director().queueTouch(phase, at);
        te.step();
    }
    // A full-screen node whose listener logs into `log` and claims when `claim` says so.
    Node* listenerNode(const std::string& name, int z, bool claim, bool swallow, Node* parent = nullptr) {
        auto n = Node::create();
        n->setContentSize({1024, 768});
        TouchListener l;
        l.swallow = swallow;
        l.began = [this, name, claim](const Touch&) {
            log += name + "b ";
            return claim;
        };
        l.moved = [this, name](const Touch&) { log += name + "m "; };
        l.ended = [this, name](const Touch&) { log += name + "e "; };
        n->addTouchListener(std::move(l));
        Node* raw = n.get();
        (parent ? *parent : *scene).addChild(n, z);
        return raw;
    }

    test::TestEngine te;
    ScenePtr scene;
    std::string log;
};

TEST_F(InputTest, TheNodeOnTopIsAskedFirstAndSwallowingStopsTheRest) {
    listenerNode("low", 0, true, true);
    listenerNode("top", 2, false, true); // asked first, does not claim
    listenerNode("mid", 1, true, true);  // claims and swallows: "low" never hears
    touch(Phase::Began, {10, 10});
    touch(Phase::Moved, {20, 20});
    touch(Phase::Ended, {20, 20});
    EXPECT_EQ(log, "topb midb midm mide ");
}

TEST_F(InputTest, NonSwallowingClaimsLetListenersBelowClaimToo) {
    listenerNode("low", 0, true, true);
    listenerNode("top", 1, true, false);
    touch(Phase::Began, {10, 10});
    touch(Phase::Ended, {10, 10});
    EXPECT_EQ(log, "topb lowb tope lowe ");
}

TEST_F(InputTest, AListenerThatStartsAFadeEndsTheTouchForEveryoneBehindIt) {
    listenerNode("low", 0, true, false);
    Node* top = listenerNode("top", 1, true, false);
    TouchListener leave;
    leave.swallow = false;
    leave.began = [this](const Touch&) {
        log += "leave ";
        te.director().replaceSceneWithFade(Scene::create("Next"), 1.0);
        return true;
    };
    top->addTouchListener(std::move(leave));
    touch(Phase::Began, {10, 10});
    touch(Phase::Ended, {10, 10});
    EXPECT_EQ(log, "topb leave ");
}

TEST_F(InputTest, TouchesCarryWhereTheyAreWereAndBegan) {
    auto n = Node::create();
    TouchListener l;
    auto note = [this](const char* phase, const Touch& t) {
        log += std::string(phase) + jsonNumber(t.location.x) + "," + jsonNumber(t.previousLocation.x) + "," +
               jsonNumber(t.startLocation.x) + " ";
    };
    l.began = [note](const Touch& t) {
        note("b", t);
        return true;
    };
    l.moved = [note](const Touch& t) { note("m", t); };
    l.ended = [note](const Touch& t) { note("e", t); };
    n->addTouchListener(std::move(l));
    scene->addChild(n);
    touch(Phase::Began, {10, 0});
    touch(Phase::Moved, {20, 0});
    touch(Phase::Moved, {35, 0});
    touch(Phase::Ended, {40, 0});
    EXPECT_EQ(log, "b10,10,10 m20,10,10 m35,20,10 e40,35,10 ");
}

TEST_F(InputTest, HiddenAndDisabledListenersAreSkippedAndParentsComeBehindChildren) {
    Node* parent = listenerNode("parent", 0, false, true);
    listenerNode("child", -1, false, true, parent); // drawn before its parent, so asked after it
    Node* hidden = listenerNode("hidden", 3, true, true);
    hidden->setVisible(false);
    Node* off = listenerNode("off", 4, true, true);
    off->setListenersEnabled(false);
    listenerNode("kid", 1, false, true, parent);
    touch(Phase::Began, {10, 10});
    // Front to back: the parent's positive-z child, the parent itself, then its negative-z child.
    EXPECT_EQ(log, "kidb parentb childb ");
}

TEST_F(InputTest, KeysReachEveryKeyListener) {
    std::string keys;
    for (int i = 0; i < 2; ++i) {
        auto n = Node::create();
        KeyListener k;
        k.pressed = [&keys, i](KeyCode c) { keys += std::to_string(i) + "p" + std::to_string(int(c)) + " "; };
        k.released = [&keys, i](KeyCode) { keys += std::to_string(i) + "r "; };
        n->addKeyListener(std::move(k));
        scene->addChild(n, i);
    }
    te.director().queueKey(KeyCode::Back, true);
    te.director().queueKey(KeyCode::Back, false);
    EXPECT_EQ(keys, ""); // queued input waits for the end of the frame
    te.step();
    EXPECT_EQ(keys, "1p6 0p6 1r 0r ");

    // A listener in front that leaves through a fade takes the key for itself.
    keys.clear();
    auto front = Node::create();
    KeyListener leave;
    leave.pressed = [this, &keys](KeyCode) {
        keys += "leave ";
        te.director().replaceSceneWithFade(Scene::create("Next"), 1.0);
    };
    front->addKeyListener(std::move(leave));
    scene->addChild(front, 5);
    te.director().queueKey(KeyCode::Back, true);
    te.director().queueKey(KeyCode::Back, false);
    te.step();
    EXPECT_EQ(keys, "leave ");
}

class MenuTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        te.addPicture("n.png", 100, 50);
        te.addPicture("p.png", 100, 50);
        te.addPicture("d.png", 100, 50);
        listenerNode("layer", 0, true, true); // the scene's own listener, behind the menu
        auto menu = Menu::create();
        auto b = Button::create(Sprite::create("n.png"), Sprite::create("p.png"), Sprite::create("d.png"),
                                [this](Node*) { log += "click "; });
        b->setPosition(200, 200); // covers 150..250 x 175..225
        button = b.get();
        menu->addChild(b);
        scene->addChild(menu, 1);
    }
    Button* button = nullptr;
};

TEST_F(MenuTest, PressShowsThePressedImageAndLiftOnTheButtonCalls) {
    touch(Phase::Began, {210, 210});
    EXPECT_TRUE(button->pressedImage()->isVisible());
    EXPECT_FALSE(button->normalImage()->isVisible());
    EXPECT_EQ(log, ""); // swallowed: the layer behind never hears it
    touch(Phase::Ended, {210, 210});
    EXPECT_EQ(log, "click ");
    EXPECT_TRUE(button->normalImage()->isVisible());
}

TEST_F(MenuTest, SlidingOffUnselectsAndBackOnReselects) {
    touch(Phase::Began, {210, 210});
    touch(Phase::Moved, {400, 400});
    EXPECT_FALSE(button->isSelected());
    EXPECT_TRUE(button->normalImage()->isVisible());
    touch(Phase::Moved, {220, 200});
    EXPECT_TRUE(button->isSelected());
    touch(Phase::Moved, {500, 500});
    touch(Phase::Ended, {500, 500});
    EXPECT_EQ(log, ""); // lifted off the button: no call
}

// A touch belongs to the button it began on: a finger sliding onto a neighbour neither presses nor activates it,
// and lifting there activates nothing.
TEST_F(MenuTest, SlidingOntoAnotherButtonNeitherPressesNorActivatesIt) {
    auto other =
        Button::create(Sprite::create("n.png"), Sprite::create("p.png"), nullptr, [this](Node*) { log += "other "; });
    other->setPosition(400, 200); // covers 350..450 x 175..225
    button->parent()->addChild(other);
    touch(Phase::Began, {210, 210});
    touch(Phase::Moved, {300, 210});
    touch(Phase::Moved, {400, 210});
    EXPECT_FALSE(other->isSelected());
    EXPECT_TRUE(other->normalImage()->isVisible());
    EXPECT_FALSE(button->isSelected());
    touch(Phase::Ended, {400, 210});
    EXPECT_EQ(log, "");
    // The same slide coming back ends on the first button, which then fires.
    touch(Phase::Began, {210, 210});
    touch(Phase::Moved, {400, 210});
    touch(Phase::Moved, {200, 200});
    EXPECT_TRUE(button->isSelected());
    touch(Phase::Ended, {200, 200});
    EXPECT_EQ(log, "click ");
}

// Going to the background with a finger on a button: the lift is lost while the frame loop is stopped, so the
// press is cancelled at once and the button is back to normal, without firing, when the app returns.
TEST_F(MenuTest, StoppingTheFrameLoopCancelsAPressedButton) {
    touch(Phase::Began, {210, 210});
    ASSERT_TRUE(button->isSelected());
    te.director().stopAnimation();
    EXPECT_FALSE(button->isSelected());
    EXPECT_TRUE(button->normalImage()->isVisible());
    touch(Phase::Ended, {210, 210});
    te.director().startAnimation();
    te.step();
    EXPECT_EQ(log, "");
    touch(Phase::Began, {210, 210});
    touch(Phase::Ended, {210, 210});
    EXPECT_EQ(log, "click ");
}

TEST_F(MenuTest, DisabledOrHiddenButtonsLetTheTouchThrough) {
    button->setEnabled(false);
    EXPECT_TRUE(button->disabledImage()->isVisible());
    touch(Phase::Began, {210, 210});
    touch(Phase::Ended, {210, 210});
    EXPECT_EQ(log, "layerb layere ");
    log.clear();
    button->setEnabled(true);
    button->setVisible(false);
    touch(Phase::Began, {210, 210});
    touch(Phase::Ended, {210, 210});
    EXPECT_EQ(log, "layerb layere ");
}

// A button popping in from scale 0 has no area yet: a touch anywhere, its centre or the screen's corner where an
// unscaled button would lie, goes to what is behind it.
TEST_F(MenuTest, AButtonScaledToNothingCatchesNoTouch) {
    const std::function<void()> squash[] = {
        [this] { button->setScale(0); },
        [this] { button->setScaleX(0); },
        [this] { button->parent()->setScale(0); },
    };
    for (std::size_t i = 0; i < std::size(squash); ++i) {
        button->setScale(1);
        button->parent()->setScale(1);
        squash[i]();
        for (const Vec2 at : {Vec2{50, 25}, Vec2{200, 200}, Vec2{10, 10}}) {
            log.clear();
            touch(Phase::Began, at);
            touch(Phase::Ended, at);
            EXPECT_EQ(log, "layerb layere ") << "case " << i << " at " << at.x << "," << at.y;
        }
    }
}

TEST_F(MenuTest, ToggleAdvancesThenCallsBackAndSetsSilentlyFromCode) {
    std::vector<std::shared_ptr<MenuItem>> items;
    for (int i = 0; i < 3; ++i) {
        items.push_back(Button::create(Sprite::create("n.png"), Sprite::create("p.png")));
    }
    int seen = -1, calls = 0;
    auto toggle = Toggle::create(items, [&](Node* sender) {
        seen = static_cast<Toggle*>(sender)->selectedIndex();
        ++calls;
    });
    toggle->setPosition(600, 600);
    Toggle* t = toggle.get();
    auto menu = Menu::create();
    menu->addChild(toggle);
    scene->addChild(menu, 2);

    for (const int expected : {1, 2, 0}) {
        touch(Phase::Began, {600, 600});
        touch(Phase::Ended, {600, 600});
        EXPECT_EQ(seen, expected);
    }
    t->setSelectedIndex(2);
    t->setSelectedIndex(7); // ignored
    EXPECT_EQ(t->selectedIndex(), 2);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(t->item(2)->isVisible());
    EXPECT_FALSE(t->item(0)->isVisible());
}

TEST_F(MenuTest, ACallbackThatReplacesTheSceneIsSafe) {
    button->setCallback([this](Node*) {
        log += "go ";
        te.director().replaceScene(Scene::create("Next"));
    });
    touch(Phase::Began, {210, 210});
    touch(Phase::Ended, {210, 210});
    te.step();
    EXPECT_EQ(te.director().runningScene()->name(), "Next");
    EXPECT_EQ(log, "go ");
}

} // namespace
} // namespace eng
