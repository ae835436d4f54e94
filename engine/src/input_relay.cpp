// A window's pointers and keys into the director's input queue.
#include "engine/input_relay.hpp"

namespace eng {

// Returns true for pointer and key events, including those dropped here, and false for window
// events, which are left to the caller.
bool InputRelay::forward(const PlatformEvent& event) {
    using Kind = PlatformEvent::Kind;
    using Phase = Director::TouchPhase;
    switch (event.kind) {
    case Kind::PointerDown:
        m_down.insert(event.pointer);
        m_director.queueTouch(Phase::Began, m_director.pixelToDesign(event.pixel), event.pointer);
        return true;
    case Kind::PointerMove:
        // A move without a press, such as a mouse hovering, queues nothing but still counts as
        // handled.
        if (isDown(event.pointer)) {
            m_director.queueTouch(Phase::Moved, m_director.pixelToDesign(event.pixel), event.pointer);
        }
        return true;
    case Kind::PointerUp:
        // erase gives the number removed, so a press is ended once: a second release of the same
        // pointer gets 0 and queues nothing.
        if (m_down.erase(event.pointer) != 0) {
            m_director.queueTouch(Phase::Ended, m_director.pixelToDesign(event.pixel), event.pointer);
        }
        return true;
    case Kind::KeyDown:
    case Kind::KeyUp:
        m_director.queueKey(event.key, event.kind == Kind::KeyDown);
        return true;
    case Kind::Quit:
    case Kind::Minimized:
    case Kind::Restored:
    case Kind::Resized:
    case Kind::ToggleFullscreen:
        return false;
    }
    return false;
}

} // namespace eng
