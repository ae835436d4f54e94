// A window's pointer and key events through the relay into the running scene: pixels into design units, each
// pointer's moves and lift only while it is down, keys as they come, and the window's own events left alone.
#include "engine/input_relay.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace eng {
namespace {

using Kind = PlatformEvent::Kind;

PlatformEvent pointer(Kind kind, int id, float x, float y) {
    PlatformEvent e;
    e.kind = kind;
    e.pointer = id;
    e.pixel = {x, y};
    return e;
}

PlatformEvent key(Kind kind, KeyCode code) {
    PlatformEvent e;
    e.kind = kind;
    e.key = code;
    return e;
}

PlatformEvent windowEvent(Kind kind) {
    PlatformEvent e;
    e.kind = kind;
    e.width = 640;
    e.height = 480;
    return e;
}

struct Sequence {
    const char* what;
    std::vector<PlatformEvent> events;
    std::string heard;               // what the scene's listeners heard, in order
    std::vector<int> downAfter;      // the pointers down at the end
    int notForwarded = 0;            // events that forward() left to the window loop
    bool scriptedTouchFirst = false; // a touch of pointer 0 at design (5, 5) queued by automation, not the window
};

TEST(InputRelay, PointersAndKeysReachTheSceneAndEachPointerMovesAndLiftsOnlyWhileDown) {
    // The window is twice the design size: pixel (x, y) is design (x / 2, 768 - y / 2).
    const Sequence sequences[] = {
        {"a touch",
         {pointer(Kind::PointerDown, 0, 200, 1000), pointer(Kind::PointerMove, 0, 300, 1000),
          pointer(Kind::PointerUp, 0, 300, 900)},
         "began 0 (100,268) moved 0 (150,268) ended 0 (150,318) ",
         {}},
        {"a mouse hovering, a lift without a press, a move after the lift",
         {pointer(Kind::PointerMove, 0, 10, 10), pointer(Kind::PointerUp, 0, 10, 10),
          pointer(Kind::PointerDown, 0, 20, 20), pointer(Kind::PointerUp, 0, 20, 20),
          pointer(Kind::PointerMove, 0, 40, 40), pointer(Kind::PointerUp, 0, 40, 40)},
         "began 0 (10,758) ended 0 (10,758) ",
         {}},
        {"two fingers at once, each with its own touch",
         {pointer(Kind::PointerDown, 0, 0, 0), pointer(Kind::PointerDown, 1, 100, 100),
          pointer(Kind::PointerMove, 1, 120, 100), pointer(Kind::PointerUp, 0, 2, 0),
          pointer(Kind::PointerMove, 0, 4, 0), pointer(Kind::PointerUp, 1, 140, 100)},
         "began 0 (0,768) began 1 (50,718) moved 1 (60,718) ended 0 (1,768) ended 1 (70,718) ",
         {}},
        {"a press of a pointer already down starts a new touch",
         {pointer(Kind::PointerDown, 2, 0, 0), pointer(Kind::PointerDown, 2, 20, 0),
          pointer(Kind::PointerMove, 2, 40, 0)},
         "began 2 (0,768) cancelled 2 (0,768) began 2 (10,768) moved 2 (20,768) ",
         {2}},
        {"keys, between a finger's press and its lift",
         {pointer(Kind::PointerDown, 0, 0, 0), key(Kind::KeyDown, KeyCode::Back), key(Kind::KeyUp, KeyCode::Back),
          key(Kind::KeyDown, KeyCode::Enter)},
         "began 0 (0,768) pressed 6 released 6 pressed 35 ",
         {0}},
        {"a touch the automation holds outlives a move and a lift whose press the window never saw",
         {pointer(Kind::PointerMove, 0, 40, 40), pointer(Kind::PointerUp, 0, 40, 40)},
         "began 0 (5,5) ",
         {},
         0,
         true},
        {"the window's own events",
         {windowEvent(Kind::Quit), windowEvent(Kind::Minimized), windowEvent(Kind::Restored),
          windowEvent(Kind::Resized), windowEvent(Kind::ToggleFullscreen)},
         "",
         {},
         5},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        test::TestEngine te;
        te.director().setFrameSize(2048, 1536);
        auto scene = Scene::create("RelayScene");
        te.director().runWithScene(scene);
        std::string heard;
        auto log = [&heard](const char* phase, const Touch& t) {
            char line[64];
            std::snprintf(line, sizeof line, "%s %d (%g,%g) ", phase, t.id, t.location.x, t.location.y);
            heard += line;
        };
        TouchListener touches;
        touches.began = [log](const Touch& t) {
            log("began", t);
            return true;
        };
        touches.moved = [log](const Touch& t) { log("moved", t); };
        touches.ended = [log](const Touch& t) { log("ended", t); };
        touches.cancelled = [log](const Touch& t) { log("cancelled", t); };
        scene->addTouchListener(std::move(touches));
        scene->addKeyListener(
            {.pressed = [&heard](KeyCode k) { heard += "pressed " + std::to_string(int(k)) + " "; },
             .released = [&heard](KeyCode k) { heard += "released " + std::to_string(int(k)) + " "; }});
        te.step(); // the scene comes in

        if (sequence.scriptedTouchFirst) {
            te.director().queueTouch(Director::TouchPhase::Began, {5, 5});
        }
        InputRelay relay(te.director());
        int notForwarded = 0;
        for (const PlatformEvent& event : sequence.events) {
            notForwarded += !relay.forward(event);
        }
        te.step(); // the queue is dispatched at the end of the frame
        EXPECT_EQ(heard, sequence.heard);
        EXPECT_EQ(notForwarded, sequence.notForwarded);
        for (int id = 0; id < 4; ++id) {
            const bool down =
                std::find(sequence.downAfter.begin(), sequence.downAfter.end(), id) != sequence.downAfter.end();
            EXPECT_EQ(relay.isDown(id), down) << "pointer " << id;
        }
    }
}

} // namespace
} // namespace eng
