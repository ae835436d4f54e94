// Work that a person would feel on the frame loop (encoding a saved picture) runs on a worker thread; its
// completion is handed back to the engine thread.
//
// `run(work, done)`: `work` runs on a worker thread of its own and must not touch the node tree, the engine's
// services or the log (the log's sink is not thread-safe); it keeps its result in state it shares with `done`.
// `done` runs later on the engine thread, at the start of a frame (Engine::stepFrame calls deliverFinished before
// anything else of the frame), in the order the work was started.
//
// Timing: in a window, a finished piece of work is delivered at the start of the first frame after it finished,
// so the frame loop never waits for it. Headless (the fixed 1/60 s clock), deliverFinished first waits for every
// piece of work that is still running, so the completion always comes at the start of the frame after `run`,
// whatever the machine's speed: two runs of one script stay identical.
//
// Shutdown: the destructor waits for running work and drops the completions that were not delivered yet (the
// services they would call are going away). Work that was started always finishes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace eng {

// Where pieces of work run when not on a thread of their own: a platform without threads supplies one that runs
// them on the engine thread between frames.
class WorkExecutor {
public:
    virtual ~WorkExecutor() = default;
    // Takes `work`, to be run later; `finished` is called right after it has run.
    virtual void start(std::function<void()> work, std::function<void()> finished) = 0;
    // Takes work done in slices: `step(budgetSeconds)` does about that much of it and returns true when it is all
    // done. The default runs the steps back to back, unlimited, as one piece of `start`.
    virtual void startInSlices(std::function<bool(double budgetSeconds)> step, std::function<void()> finished);
    // Runs every piece taken and not run yet, now (a frame that must wait for the work).
    virtual void runAll() = 0;
};

class BackgroundWork {
public:
    // `waitEachFrame` true: every frame waits for the running work (headless runs).
    explicit BackgroundWork(bool waitEachFrame);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Starts `work` on a worker thread; `done` (may be empty) follows on the engine thread. If no thread can be
    // started, `work` runs at once on the calling thread and `done` is still delivered at the next frame.
    void run(std::function<void()> work, std::function<void()> done);
    // The same for work that can stop and go on: `step(budgetSeconds)` returns true when it is all done. A thread
    // runs the steps back to back with an unlimited budget; an executor may spread them over frames.
    void runInSlices(std::function<bool(double budgetSeconds)> step, std::function<void()> done);
    // Calls `done` of every finished piece of work, oldest first. Headless: waits for all of them first.
    void deliverFinished();
    // Waits for every running piece of work and delivers the completions (tests, and the end of a run).
    void finishAll();
    // Pieces of work started and not yet delivered.
    int pendingCount() const;
    // From now on work goes to `executor` (which must outlive this object) instead of threads; nullptr: threads.
    void setExecutor(WorkExecutor* executor) { m_executor = executor; }

private:
    struct Job;
    void deliver(bool waitForAll);
    bool m_waitEachFrame;
    std::vector<std::unique_ptr<Job>> m_jobs;
    bool m_delivering = false;
    WorkExecutor* m_executor = nullptr;
};

} // namespace eng
