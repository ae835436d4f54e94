// The engine thread's work queue: a mutex around a list of functions, swapped out whole to be run.
#include "engine/engine_thread_queue.hpp"

#include <utility>

namespace eng {

EngineThreadQueue& EngineThreadQueue::instance() {
    static EngineThreadQueue queue;
    return queue;
}

bool EngineThreadQueue::post(std::function<void()> work) {
    if (!work) {
        return false;
    }
    const std::lock_guard lock(m_mutex);
    if (!m_open) {
        return false;
    }
    m_pending.push_back(std::move(work));
    return true;
}

bool EngineThreadQueue::isEngineThread() const {
    const std::lock_guard lock(m_mutex);
    return m_open && m_engineThread == std::this_thread::get_id();
}

bool EngineThreadQueue::open() {
    const std::lock_guard lock(m_mutex);
    if (m_open) {
        return false;
    }
    m_open = true;
    m_engineThread = std::this_thread::get_id();
    m_pending.clear();
    return true;
}

std::size_t EngineThreadQueue::close() {
    std::vector<std::function<void()>> dropped;
    {
        const std::lock_guard lock(m_mutex);
        m_open = false;
        m_engineThread = {};
        dropped.swap(m_pending);
    }
    // Destroyed outside the lock: a function's captures may post or ask for the queue in their destructors.
    return dropped.size();
}

std::size_t EngineThreadQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_open || m_engineThread != std::this_thread::get_id()) {
            return 0;
        }
        batch.swap(m_pending);
    }
    // Run without the lock, so that the work may post (and other threads may post meanwhile).
    for (auto& work : batch) {
        work();
    }
    return batch.size();
}

} // namespace eng
