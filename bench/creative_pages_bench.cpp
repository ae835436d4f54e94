// The colouring page's costs a child can feel, measured on the demo pack with the software renderer.
//
//   BM_FillTapWarm        a fill-mode tap on the page background of picture 5 (23 regions, all tested, none hit),
//                         the tap test's masks built during the opening as the page does
//   BM_FillTapCold        the same tap on a page whose masks were not built yet: the tap builds all 23 first
//                         (a tap can only come after the 1 s opening, so this is a bound, not a case)
//   BM_FillTapDecoding    for comparison: decoding each region picture again at the tap, as a test that reads
//                         the files would
//   BM_Stroke300          one touch move of 300 design units in draw mode: 300 dot stamps into the canvas
//   BM_Stroke300AndFrame  the same move and the frame that shows it (the whole page drawn)
//   BM_PageFrame          that frame alone
//   BM_StrokeShareOfFrame frames with and without the stroke, interleaved: the stroke's share of a frame
#include "engine/log.hpp"
#include "engine/menu.hpp"
#include "engine/node_dump.hpp"
#include "engine/testing/harness.hpp"
#include "framework/custom_var.hpp"
#include "games/creative/coloring_book/scene_game_coloring_book.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using eng::Director;

struct Page {
    std::unique_ptr<eng::testing::Harness> harness;
    SceneGameColoringBook* page = nullptr;
};

// Picture `picture`, opened and settled (1.6 s), in fill or draw mode.
Page openPage(int picture, bool fill, double settleSeconds = 1.6) {
    Page p;
    p.harness = std::make_unique<eng::testing::Harness>(eng::testing::HarnessOptions{.render = true});
    CustomVar::indeksGambar = picture;
    p.harness->run(SceneGameColoringBook::createScene());
    p.harness->step();
    p.harness->advance(settleSeconds);
    p.page = dynamic_cast<SceneGameColoringBook*>(p.harness->scene()->childByTag(1));
    if (fill) {
        p.harness->tap({230, 70});
    }
    return p;
}

constexpr eng::Vec2 kBackgroundPoint{900, 600}; // on the page, outside every region of picture 5

void BM_FillTapWarm(benchmark::State& state) {
    Page p = openPage(5, true);
    Director& d = p.harness->director();
    for (auto _ : state) {
        d.dispatchTouch(Director::TouchPhase::Began, kBackgroundPoint);
        state.PauseTiming();
        d.dispatchTouch(Director::TouchPhase::Ended, kBackgroundPoint);
        state.ResumeTiming();
    }
    state.counters["regions"] = p.page->regionCount();
    state.counters["hitTestBytes"] = double(p.page->hitTestBytes());
}
BENCHMARK(BM_FillTapWarm)->Unit(benchmark::kMicrosecond);

void BM_FillTapCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Opened for one frame only: the first mask is built, the other 22 are not.
        Page p = openPage(5, false, 0);
        p.page->unfreeze();
        auto* toggle = static_cast<eng::Toggle*>(eng::findNode(*p.harness->scene(), [](const eng::Node& n) {
            return n.kind() == std::string("Toggle") && n.position() == eng::Vec2{230, 70};
        }));
        toggle->setSelectedIndex(1);
        p.page->ButtonSwitchCallback(toggle);
        Director& d = p.harness->director();
        state.ResumeTiming();
        d.dispatchTouch(Director::TouchPhase::Began, kBackgroundPoint);
        state.PauseTiming();
        d.dispatchTouch(Director::TouchPhase::Ended, kBackgroundPoint);
        p = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillTapCold)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FillTapDecoding(benchmark::State& state) {
    Page p = openPage(5, true);
    std::vector<std::string> files;
    for (int i = 0; i < p.page->regionCount(); ++i) {
        files.push_back(p.page->regionSprite(i)->imagePath());
    }
    eng::TextureCache& textures = p.harness->engine().textures();
    for (auto _ : state) {
        for (const std::string& f : files) {
            benchmark::DoNotOptimize(textures.loadImage(f));
        }
    }
}
BENCHMARK(BM_FillTapDecoding)->Unit(benchmark::kMillisecond)->Iterations(20);

// A 300-unit move back and forth across the page, so that every iteration draws a full stroke.
void stroke300(benchmark::State& state, bool withFrame) {
    Page p = openPage(5, false);
    Director& d = p.harness->director();
    const eng::Vec2 left{300, 400}, right{600, 400};
    d.dispatchTouch(Director::TouchPhase::Began, left);
    bool atLeft = true;
    for (auto _ : state) {
        atLeft = !atLeft;
        d.dispatchTouch(Director::TouchPhase::Moved, atLeft ? left : right);
        if (withFrame) {
            d.render();
        }
    }
    d.dispatchTouch(Director::TouchPhase::Ended, left);
    state.counters["stamps"] = 300;
}
void BM_Stroke300(benchmark::State& state) {
    stroke300(state, false);
}
void BM_Stroke300AndFrame(benchmark::State& state) {
    stroke300(state, true);
}
// Frames with and without a 300-stamp stroke, interleaved so that both see the same machine; the counters give
// the mean of each and the stroke's share (the difference), in milliseconds.
void BM_StrokeShareOfFrame(benchmark::State& state) {
    Page p = openPage(5, false);
    Director& d = p.harness->director();
    const eng::Vec2 left{300, 400}, right{600, 400};
    d.dispatchTouch(Director::TouchPhase::Began, left);
    bool atLeft = true;
    double plain = 0, stroked = 0;
    int n = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        d.render();
        const auto t1 = Clock::now();
        atLeft = !atLeft;
        d.dispatchTouch(Director::TouchPhase::Moved, atLeft ? left : right);
        d.render();
        const auto t2 = Clock::now();
        plain += std::chrono::duration<double, std::milli>(t1 - t0).count();
        stroked += std::chrono::duration<double, std::milli>(t2 - t1).count();
        ++n;
    }
    d.dispatchTouch(Director::TouchPhase::Ended, left);
    state.counters["frame_ms"] = plain / n;
    state.counters["frame_with_stroke_ms"] = stroked / n;
    state.counters["stroke_share_ms"] = (stroked - plain) / n;
}
BENCHMARK(BM_StrokeShareOfFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

// The page's frame alone, for reference.
void BM_PageFrame(benchmark::State& state) {
    Page p = openPage(5, false);
    for (auto _ : state) {
        p.harness->director().render();
    }
}
BENCHMARK(BM_Stroke300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stroke300AndFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The pages report to analytics, which has no host here; those lines are not what is measured.
    eng::setLogThreshold(eng::LogLevel::Error);
    eng::setLogSink([](eng::LogLevel, std::string_view, std::string_view) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
