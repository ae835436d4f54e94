// Background work handed to an executor instead of threads (the browser build's one thread): the work runs when
// the executor runs it, completions still come at the start of a frame in the order the work was started, and a
// frame that must wait (headless) has the executor run what it holds first.
#include "engine/background_work.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Holds the work until told to run it, as a frame loop does between frames.
class HeldExecutor final : public eng::WorkExecutor {
public:
    void start(std::function<void()> work, std::function<void()> finished) override {
        held.push_back({std::move(work), std::move(finished)});
    }
    void runAll() override {
        while (runOne()) {
        }
    }
    bool runOne() {
        if (held.empty()) {
            return false;
        }
        auto piece = std::move(held.front());
        held.erase(held.begin());
        piece.first();
        piece.second();
        return true;
    }
    std::vector<std::pair<std::function<void()>, std::function<void()>>> held;
};

} // namespace

TEST(BackgroundWorkExecutor, CompletionsFollowTheWorkInOrderAndWaitingFramesRunWhatIsHeld) {
    std::vector<std::string> trail;
    {
        HeldExecutor executor;
        eng::BackgroundWork work(/*waitEachFrame=*/false);
        work.setExecutor(&executor);
        work.run([&] { trail.push_back("work 1"); }, [&] { trail.push_back("done 1"); });
        work.run([&] { trail.push_back("work 2"); }, [&] { trail.push_back("done 2"); });
        work.deliverFinished(); // nothing has run: nothing to deliver, nothing waited for
        EXPECT_TRUE(trail.empty());
        EXPECT_EQ(work.pendingCount(), 2);
        // The second piece alone finishing does not overtake the first: completions keep their order.
        executor.runOne();
        work.deliverFinished();
        EXPECT_EQ(trail, (std::vector<std::string>{"work 1", "done 1"}));
        executor.runOne();
        work.deliverFinished();
        EXPECT_EQ(trail, (std::vector<std::string>{"work 1", "done 1", "work 2", "done 2"}));
        EXPECT_EQ(work.pendingCount(), 0);

        // A frame that waits (headless) has the executor run the held work, and delivers it in the same frame.
        eng::BackgroundWork waiting(/*waitEachFrame=*/true);
        waiting.setExecutor(&executor);
        waiting.run([&] { trail.push_back("work 3"); }, [&] { trail.push_back("done 3"); });
        waiting.deliverFinished();
        EXPECT_EQ(trail.back(), "done 3");

        // Work still held when the work object goes is run, not lost (its completion is dropped).
        eng::BackgroundWork leaving(false);
        leaving.setExecutor(&executor);
        leaving.run([&] { trail.push_back("work 4"); }, [&] { trail.push_back("done 4"); });
    }
    EXPECT_EQ(trail.back(), "work 4");
}
