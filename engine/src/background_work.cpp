// Worker threads for work the frame loop must not wait for, with completions handed back to the engine thread.
//
// One thread per piece of work: the app starts such work rarely (one saved picture per press of a button), so a
// pool would only add a queue to reason about. A finished flag per job, set by the worker last of all, tells the
// engine thread that joining will not block.
#include "engine/background_work.hpp"

#include "engine/log.hpp"

#include <atomic>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace eng {

struct BackgroundWork::Job {
    std::thread thread;
    std::atomic<bool> finished{false};
    std::function<void()> done;
};

BackgroundWork::BackgroundWork(bool waitEachFrame) : m_waitEachFrame(waitEachFrame) {}

BackgroundWork::~BackgroundWork() {
    if (m_executor) {
        m_executor->runAll();
    }
    for (auto& job : m_jobs) {
        if (job->thread.joinable()) {
            job->thread.join();
        }
    }
}

void BackgroundWork::run(std::function<void()> work, std::function<void()> done) {
    auto job = std::make_unique<Job>();
    job->done = std::move(done);
    Job* raw = job.get();
    if (m_executor) {
        m_executor->start(std::move(work), [raw] { raw->finished.store(true, std::memory_order_release); });
        m_jobs.push_back(std::move(job));
        return;
    }
    // One piece of work shared by the thread and the fallback below, not a copy for each: what it captures can be
    // large (a saved drawing's pixels).
    auto shared = std::make_shared<std::function<void()>>(std::move(work));
    try {
        raw->thread = std::thread([raw, shared]() {
            if (*shared) {
                (*shared)();
            }
            raw->finished.store(true, std::memory_order_release);
        });
    } catch (const std::system_error& e) {
        // No thread to be had (resource limits): do the work here rather than lose it; it is only slower.
        ENG_LOG(Warning, "WORK", "no worker thread (%s); working on the frame loop", e.what());
        if (*shared) {
            (*shared)();
        }
        raw->finished.store(true, std::memory_order_release);
    }
    m_jobs.push_back(std::move(job));
}

void BackgroundWork::runInSlices(std::function<bool(double budgetSeconds)> step, std::function<void()> done) {
    if (m_executor) {
        auto job = std::make_unique<Job>();
        job->done = std::move(done);
        Job* raw = job.get();
        m_executor->startInSlices(std::move(step), [raw] { raw->finished.store(true, std::memory_order_release); });
        m_jobs.push_back(std::move(job));
        return;
    }
    run(
        [step = std::move(step)] {
            while (step && !step(std::numeric_limits<double>::infinity())) {
            }
        },
        std::move(done));
}

void WorkExecutor::startInSlices(std::function<bool(double budgetSeconds)> step, std::function<void()> finished) {
    start(
        [step = std::move(step)] {
            while (step && !step(std::numeric_limits<double>::infinity())) {
            }
        },
        std::move(finished));
}

void BackgroundWork::deliverFinished() {
    deliver(m_waitEachFrame);
}

void BackgroundWork::finishAll() {
    // Completions may start more work; a few rounds settle any sane chain, and a chain that never ends is not
    // waited for forever.
    for (int round = 0; round < 16 && !m_jobs.empty(); ++round) {
        deliver(true);
    }
}

int BackgroundWork::pendingCount() const {
    return int(m_jobs.size());
}

void BackgroundWork::deliver(bool waitForAll) {
    if (m_delivering) {
        return; // a completion that itself waits for work is served by the delivery already under way
    }
    m_delivering = true;
    if (waitForAll && m_executor) {
        m_executor->runAll();
    }
    // Oldest first, and only up to the first unfinished job when not waiting, so completions keep their order.
    // A completion may start new work (appended behind): it is delivered at a later frame, not in this loop.
    std::size_t delivered = 0;
    for (; delivered < m_jobs.size(); ++delivered) {
        Job& job = *m_jobs[delivered];
        if (!waitForAll && !job.finished.load(std::memory_order_acquire)) {
            break;
        }
        if (job.thread.joinable()) {
            job.thread.join();
        }
    }
    std::vector<std::unique_ptr<Job>> ready(std::make_move_iterator(m_jobs.begin()),
                                            std::make_move_iterator(m_jobs.begin() + std::ptrdiff_t(delivered)));
    m_jobs.erase(m_jobs.begin(), m_jobs.begin() + std::ptrdiff_t(delivered));
    for (auto& job : ready) {
        if (job->done) {
            job->done();
        }
    }
    m_delivering = false;
}

} // namespace eng
