// Work handed to the engine thread from any thread.
//
// The host calls the app from threads of its own choosing, while the scenes, the sound player and the event log
// belong to the engine thread and have no locks. So a call from outside does not act: it posts a function that
// owns copies of its arguments, and the engine thread runs everything posted, in the order posted, at the start
// of its next frame. Frames keep coming while the frame loop is stopped (the platform loop keeps calling
// Engine::stepFrame), so work posted while the app is paused (a resume, most of all) still runs.
//
// There is one queue per process. It is open while an Engine exists: the Engine opens it on the thread that
// creates it, which becomes the engine thread, and closes it when it goes, dropping what was never run. Posting
// to a closed queue does nothing and says so, so a late host callback during shutdown cannot touch a dead engine.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class EngineThreadQueue {
public:
    // The process's queue.
    static EngineThreadQueue& instance();

    // Any thread. False (nothing queued) when no engine is running.
    bool post(std::function<void()> work);
    // Whether the calling thread is the engine's. False when no engine is running.
    bool isEngineThread() const;

    // Engine only: the calling thread becomes the engine thread. Returns false when already open.
    bool open();
    // Engine only: work not run yet is dropped; returns how many were dropped.
    std::size_t close();
    // Engine thread: runs the work posted before this call, oldest first, and returns how many ran. Work posted
    // while it runs (also by the work itself) waits for the next call, so one frame cannot be held forever.
    std::size_t runPending();

private:
    EngineThreadQueue() = default;
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_pending;
    std::thread::id m_engineThread;
    bool m_open = false;
};

} // namespace eng
