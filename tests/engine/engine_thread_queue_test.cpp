// The engine thread's work queue: work from other threads runs on the engine thread, in order, at the start of
// a frame, paused or not; nothing runs without an engine.
#include "engine/engine_thread_queue.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace eng {
namespace {

TEST(EngineThreadQueue, WorkFromManyThreadsRunsOnTheEngineThreadInEachThreadsOrder) {
    test::TestEngine te;
    EngineThreadQueue& queue = EngineThreadQueue::instance();
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::vector<int>> seen(kThreads); // touched only by the engine thread
    std::atomic<int> offEngine{0};
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t) {
        hosts.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                ASSERT_TRUE(queue.post([&, t, i] {
                    offEngine += queue.isEngineThread() ? 0 : 1;
                    seen[std::size_t(t)].push_back(i);
                }));
            }
        });
    }
    // Frames go on while the hosts post: the queue must be safe against the engine draining it meanwhile.
    std::atomic<bool> posting{true};
    std::thread joiner([&] {
        for (auto& h : hosts) {
            h.join();
        }
        posting = false;
    });
    while (posting) {
        te.engine->stepFrame(kFixedFrameStep);
    }
    joiner.join();
    te.engine->stepFrame(kFixedFrameStep);
    EXPECT_EQ(offEngine, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[std::size_t(t)].size(), std::size_t(kEach));
        for (int i = 0; i < kEach; ++i) {
            ASSERT_EQ(seen[std::size_t(t)][std::size_t(i)], i) << "thread " << t;
        }
    }
}

TEST(EngineThreadQueue, RunsWhileTheFrameLoopIsStoppedAndWorkPostedByWorkWaitsAFrame) {
    test::TestEngine te;
    EngineThreadQueue& queue = EngineThreadQueue::instance();
    Director& director = te.engine->director();
    int later = 0;
    queue.post([&] {
        director.stopAnimation();
        queue.post([&] { ++later; });
    });
    te.engine->stepFrame(kFixedFrameStep);
    EXPECT_FALSE(director.isAnimating());
    EXPECT_EQ(later, 0) << "work queued by work runs in the next frame, not in a loop within this one";
    std::thread host([&] { queue.post([&] { director.startAnimation(); }); });
    host.join();
    te.engine->stepFrame(kFixedFrameStep);
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(director.isAnimating()) << "a resume queued while stopped is not lost";
    EXPECT_GT(director.time(), 0.0);
}

TEST(EngineThreadQueue, IsClosedWithoutAnEngineAndDropsWhatWasNeverRun) {
    EngineThreadQueue& queue = EngineThreadQueue::instance();
    int ran = 0;
    EXPECT_FALSE(queue.post([&] { ++ran; }));
    EXPECT_FALSE(queue.isEngineThread());
    {
        test::TestEngine te;
        EXPECT_TRUE(queue.isEngineThread());
        bool other = true;
        std::thread([&] { other = queue.isEngineThread(); }).join();
        EXPECT_FALSE(other);
        EXPECT_TRUE(queue.post([&] { ++ran; }));
        std::size_t fromOther = 1;
        std::thread([&] { fromOther = queue.runPending(); }).join();
        EXPECT_EQ(fromOther, 0u) << "only the engine thread runs the work";
    } // the engine goes with its work still queued
    test::TestEngine next;
    next.engine->stepFrame(kFixedFrameStep);
    EXPECT_EQ(ran, 0);
}

} // namespace
} // namespace eng
