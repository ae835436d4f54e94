// A window's pointer and key events handed to the director's input queue (dispatched at the end of the next
// frame), pointer positions turned from window pixels into design units by the director's mapping when the event
// arrives.
//
// Each pointer (PlatformEvent::pointer; 0 where the platform has one finger) is down from its PointerDown to its
// PointerUp, and only then are its moves and its lift queued: a mouse moving with no button held, or a lift whose
// press the window never saw, reaches no scene. A PointerDown of a pointer already down is queued as a new touch
// (the director cancels the old one first). Every other kind of event (Quit, Minimized, Restored, Resized,
// ToggleFullscreen) is the window loop's own to handle: the relay queues nothing for it.
#pragma once

#include "engine/director.hpp"
#include "engine/platform.hpp"

#include <set>

namespace eng {

class InputRelay {
public:
    explicit InputRelay(Director& director) : m_director(director) {}
    // Queues `event` for the scene when it is a pointer or key event (true, also when a move or lift of a pointer
    // that is not down is dropped); false for any other kind.
    bool forward(const PlatformEvent& event);
    bool isDown(int pointer) const { return m_down.count(pointer) != 0; }

private:
    Director& m_director;
    std::set<int> m_down; // the pointers between their PointerDown and PointerUp
};

} // namespace eng
