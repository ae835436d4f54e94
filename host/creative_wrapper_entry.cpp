/*
 * Moves host callbacks onto the engine thread. Each entry wraps one listener call in a closure,
 * and queueEntry posts it with a record of the calling thread. The returned flag tells only
 * whether the work was queued, not that it has run.
 */
#include "host/creative_wrapper_entry.hpp"

#include "engine/engine.hpp"
#include "engine/engine_thread_queue.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "host/creative_wrapper_listener.hpp"

#include <functional>
#include <utility>

namespace {

const char* threadName(bool engineThread) {
    return engineThread ? "engine" : "other";
}

// Queues `work` for the engine thread, marked with where the call came from.
bool queueEntry(const char* name, std::function<void()> work) {
    eng::EngineThreadQueue& queue = eng::EngineThreadQueue::instance();
    // Read before posting, since inside the closure the same question would describe the running
    // thread. The closure keeps `name` as a bare pointer, so callers must pass a string that
    // outlives the queue, such as a literal.
    const bool fromEngine = queue.isEngineThread();
    const bool queued = queue.post([name, fromEngine, work = std::move(work)] {
        eng::engine().events().record("entry",
                                      {{"name", name},
                                       {"caller", threadName(fromEngine)},
                                       {"thread", threadName(eng::EngineThreadQueue::instance().isEngineThread())}});
        work();
    });
    if (!queued) {
        ENG_LOG(Warning, "HOST", "%s arrived without a running engine; ignored", name);
    }
    return queued;
}

} // namespace

bool CreativeWrapperEntry::onAppPaused() {
    return queueEntry("onAppPaused", [] { CreativeWrapperListener::onAppPaused(); });
}

bool CreativeWrapperEntry::onAppResumed() {
    return queueEntry("onAppResumed", [] { CreativeWrapperListener::onAppResumed(); });
}

bool CreativeWrapperEntry::onCopyFileToSDSuccess(std::string text) {
    return queueEntry("onCopyFileToSDSuccess",
                      [text = std::move(text)] { CreativeWrapperListener::onCopyFileToSDSuccess(text); });
}
