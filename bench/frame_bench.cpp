// Logic costs of the engine on its song-sized stage (bench/song_sized_stage.hpp): 120 sprites running action
// chains, 300 live particles and touch dispatch to a listener on every sprite. Drawing is measured in draw_bench.
//
//   BM_LogicFrame        one frame of logic (actions, particles, dispatch), nothing drawn
//   BM_SongOfLogic       104 s of simulated time, logic only; "realtime_x" is simulated seconds per real second
#include "bench/song_sized_stage.hpp"
#include "engine/actions.hpp"
#include "engine/engine.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "recording/recording_platform.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace songsized;

eng::EngineConfig benchConfig() {
    return {
        .assetRoot = songSizedAssetRoot(), .writableDir = songSizedAssetRoot() + "data/", .headless = true, .seed = 1u};
}

// Warm-up: the particle system fills up to its total and the chains are all under way.
void warmUp(eng::Engine& engine) {
    for (int i = 0; i < 120; ++i) {
        engine.stepFrame(eng::kFixedFrameStep);
    }
}

// Each frame a touch begins and ends on empty ground, so every sprite's listener is asked and none claims it.
void logicFrame(eng::Engine& engine) {
    engine.director().queueTouch(eng::Director::TouchPhase::Began, {1010, 10});
    engine.director().queueTouch(eng::Director::TouchPhase::Ended, {1010, 10});
    engine.stepFrame(eng::kFixedFrameStep);
}

void BM_LogicFrame(benchmark::State& state) {
    eng::Engine engine(benchConfig(), eng::createRecordingPlatform());
    engine.director().runWithScene(buildSongSizedStage());
    warmUp(engine);
    for (auto _ : state) {
        logicFrame(engine);
    }
    state.counters["particles"] = 0;
    if (auto* scene = engine.director().runningScene()) {
        for (const auto& child : scene->children()) {
            if (auto* p = dynamic_cast<eng::ParticleSystem*>(child.get())) {
                state.counters["particles"] = p->particleCount();
            }
        }
    }
}
BENCHMARK(BM_LogicFrame)->Unit(benchmark::kMicrosecond);

void BM_SongOfLogic(benchmark::State& state) {
    constexpr double kSongSeconds = 104;
    eng::Engine engine(benchConfig(), eng::createRecordingPlatform());
    engine.director().runWithScene(buildSongSizedStage());
    for (auto _ : state) {
        for (int frame = 0; frame < int(kSongSeconds * 60); ++frame) {
            logicFrame(engine);
        }
    }
    state.counters["realtime_x"] =
        benchmark::Counter(kSongSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SongOfLogic)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
