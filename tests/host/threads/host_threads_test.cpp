// The host calls its three entry points on a thread of its own while the engine thread runs frames. Every call
// must reach the engine thread, in the order made, and nothing the two threads share may be touched without
// its lock: this suite is also built with ThreadSanitizer (TAVIT_TSAN), which fails it on any data race.
#include "host/creative_wrapper_entry.hpp"
#include "tests/scenes/app_fixture.hpp"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using apptest::AppHarness;

namespace {

struct Entry {
    std::string name, caller, thread;
};

std::vector<Entry> entries(AppHarness& app) {
    std::vector<Entry> out;
    for (const eng::JsonValue& e : app.h().events("entry")) {
        out.push_back({e.get("name")->string(), e.get("caller")->string(), e.get("thread")->string()});
    }
    return out;
}

TEST(HostThreads, EntryPointsCalledFromAnotherThreadRunOnTheEngineThreadInOrder) {
    AppHarness app;
    ASSERT_TRUE(app.launch());
    app.h().step(30);
    app.h().clearEvents();

    constexpr int kRounds = 300;
    std::atomic<bool> done{false};
    std::thread host([&done] {
        for (int i = 0; i < kRounds; ++i) {
            CreativeWrapperEntry::onAppPaused();
            CreativeWrapperEntry::onAppResumed();
            CreativeWrapperEntry::onCopyFileToSDSuccess("copied " + std::to_string(i));
            if (i % 16 == 0) {
                std::this_thread::yield();
            }
        }
        done = true;
    });
    // The engine thread runs frames the whole time, also while the host has it paused.
    int frames = 0;
    while (!done.load() && frames < 100000) {
        app.h().step();
        ++frames;
    }
    host.join();
    app.h().step(2);

    const std::vector<Entry> seen = entries(app);
    ASSERT_EQ(seen.size(), 3u * kRounds) << "every call ran once";
    const char* order[] = {"onAppPaused", "onAppResumed", "onCopyFileToSDSuccess"};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        ASSERT_EQ(seen[i].name, order[i % 3]) << "call " << i << " out of order";
        ASSERT_EQ(seen[i].caller, "other") << "call " << i;
        ASSERT_EQ(seen[i].thread, "engine") << "call " << i << " ran off the engine thread";
    }
    // The last message shown is the last one sent, and the app runs after the last resume.
    const auto boxes = app.h().events("msgbox");
    ASSERT_EQ(boxes.size(), std::size_t(kRounds));
    EXPECT_EQ(boxes.back().get("message")->string(), "copied " + std::to_string(kRounds - 1));
    EXPECT_TRUE(app.h().director().isAnimating());
}

TEST(HostThreads, CallsWithoutARunningEngineAreRefusedNotRun) {
    // No engine: a late callback while the program ends must be turned away, from any thread.
    bool paused = true, copied = true;
    std::thread late([&] {
        paused = CreativeWrapperEntry::onAppPaused();
        copied = CreativeWrapperEntry::onCopyFileToSDSuccess("late");
    });
    late.join();
    EXPECT_FALSE(paused);
    EXPECT_FALSE(copied);
}

} // namespace
