// Costs of the sing-along itself, on the demo pack's pictures.
//
//   BM_SongBusiestLogicFrame   one frame of logic at the song's busiest moment (most running actions plus live
//                              particles, found by a pass over the whole song first); the frames are taken from a
//                              window of 0.5 s around that moment, the song rebuilt between windows off the clock
//   BM_SongLogicWhole          the whole song (creation to 105 s) headless, logic only; "realtime_x" is simulated
//                              seconds per real second
//   BM_SongDrawnWhole          the same with every frame drawn on the software renderer (offscreen)
//   BM_SongCreation            building the scene from a cold texture cache: every picture decoded; the counters
//                              give the pictures' memory (decoded RGBA) and how many there are
//   BM_SongPeakMemory          peak resident memory of this process after a whole drawn song (the counter
//                              "peak_rss_mb"; run it alone with --benchmark_filter for a figure of the song only)
#include "engine/engine.hpp"
#include "engine/particles.hpp"
#include "engine/progress.hpp"
#include "recording/recording_platform.hpp"
#include "sdl/sdl_platform.hpp"
#include "song/lagu2velora.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <sys/resource.h>

namespace {

constexpr double kSongSeconds = 105;
constexpr int kSongFrames = int(kSongSeconds * 60);

std::string writableDir() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavit-song-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        return pattern + "/";
    }();
    return dir;
}

eng::EngineConfig config() {
    return {
        .assetRoot = std::string(TAVIT_DEMO_ASSETS) + "/", .writableDir = writableDir(), .headless = true, .seed = 1u};
}

std::unique_ptr<eng::Engine> makeEngine(bool drawn) {
    auto platform = drawn ? eng::createSdlPlatform({.window = false, .width = 1024, .height = 768})
                          : eng::createRecordingPlatform();
    auto engine = std::make_unique<eng::Engine>(config(), std::move(platform));
    engine->director().setDesignResolution({1024, 768}, eng::ResolutionPolicy::ShowAll);
    return engine;
}

void startSong(eng::Engine& engine) {
    engine.director().runWithScene(Lagu2Velora::createScene());
}

void frame(eng::Engine& engine, bool drawn) {
    engine.stepFrame(eng::kFixedFrameStep);
    if (drawn) {
        engine.director().render();
    }
}

struct Load {
    int actions = 0, particles = 0;
};

Load measureLoad(eng::Scene& scene) {
    Load load;
    scene.visitInDrawOrder([&](eng::Node& n) {
        load.actions += n.numberOfRunningActions();
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(&n)) {
            load.particles += p->particleCount();
        }
    });
    return load;
}

// The frame (from the scene's start) with the most running actions plus live particles.
struct Busiest {
    int frame = 0;
    Load load;
};
const Busiest& busiestMoment() {
    static const Busiest busiest = [] {
        auto engine = makeEngine(false);
        startSong(*engine);
        Busiest best;
        for (int f = 1; f <= kSongFrames; ++f) {
            frame(*engine, false);
            const Load load = measureLoad(*engine->director().runningScene());
            if (load.actions + load.particles > best.load.actions + best.load.particles) {
                best = {f, load};
            }
        }
        return best;
    }();
    return busiest;
}

void BM_SongBusiestLogicFrame(benchmark::State& state) {
    const Busiest& busiest = busiestMoment();
    constexpr int kWindow = 30;
    const int from = std::max(1, busiest.frame - kWindow / 2);
    std::unique_ptr<eng::Engine> engine;
    int inWindow = kWindow;
    for (auto _ : state) {
        if (inWindow == kWindow) {
            state.PauseTiming();
            engine.reset();
            engine = makeEngine(false);
            startSong(*engine);
            for (int f = 0; f < from; ++f) {
                frame(*engine, false);
            }
            inWindow = 0;
            state.ResumeTiming();
        }
        frame(*engine, false);
        ++inWindow;
    }
    state.counters["busiest_s"] = busiest.frame / 60.0;
    state.counters["actions"] = busiest.load.actions;
    state.counters["particles"] = busiest.load.particles;
}
BENCHMARK(BM_SongBusiestLogicFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void wholeSong(benchmark::State& state, bool drawn) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = makeEngine(drawn);
        state.ResumeTiming();
        startSong(*engine);
        for (int f = 0; f < kSongFrames; ++f) {
            frame(*engine, drawn);
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["realtime_x"] =
        benchmark::Counter(kSongSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SongLogicWhole(benchmark::State& state) {
    wholeSong(state, false);
}
BENCHMARK(BM_SongLogicWhole)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SongDrawnWhole(benchmark::State& state) {
    wholeSong(state, true);
}
BENCHMARK(BM_SongDrawnWhole)->Unit(benchmark::kMillisecond)->Iterations(1);

// Distinct textures a scene holds (sprites, bars, particles) plus those the stage decoded ahead.
std::set<const eng::Texture*> texturesOf(eng::Scene& scene) {
    std::set<const eng::Texture*> out;
    scene.visitInDrawOrder([&](eng::Node& n) {
        if (auto* s = dynamic_cast<eng::Sprite*>(&n); s && s->texture()) {
            out.insert(s->texture().get());
        } else if (auto* p = dynamic_cast<eng::ProgressIndicator*>(&n); p && p->sprite() && p->sprite()->texture()) {
            out.insert(p->sprite()->texture().get());
        } else if (auto* q = dynamic_cast<eng::ParticleSystem*>(&n); q && q->texture()) {
            out.insert(q->texture().get());
        }
    });
    return out;
}

void BM_SongCreation(benchmark::State& state) {
    auto engine = makeEngine(true);
    double bytes = 0, pictures = 0;
    for (auto _ : state) {
        engine->textures().clear();
        eng::ScenePtr scene = Lagu2Velora::createScene();
        state.PauseTiming();
        auto* song = dynamic_cast<Lagu2Velora*>(scene->childByTag(1));
        std::set<const eng::Texture*> textures = texturesOf(*scene);
        for (const char* path : {"gfx/Lagu2Velora/Scene1Bunga2.png", "gfx/Lagu2Velora/Scene1KunangKunangGlow2.png",
                                 "gfx/Lagu2Velora/Scene1KunangKunangGlow4.png", "gfx/Lagu2Velora/Scene1Bungklon2.png",
                                 "gfx/Lagu2Velora/Scene1Bungklon3.png", "gfx/Lagu2Velora/Scene1Bungklon4.png",
                                 "gfx/Lagu2Velora/Scene1BintangPartikel.png", "gfx/PartikelTitle.png",
                                 "gfx/crystal.png", "gfx/TextLagu2.png"}) {
            textures.insert(song->stageTable().preloaded(path).get());
        }
        bytes = 0;
        for (const eng::Texture* t : textures) {
            bytes += double(t->width()) * t->height() * 4;
        }
        pictures = double(textures.size());
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["picture_mb"] = bytes / (1024.0 * 1024.0);
    state.counters["pictures"] = pictures;
}
BENCHMARK(BM_SongCreation)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SongPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = makeEngine(true);
        startSong(*engine);
        for (int f = 0; f < kSongFrames; ++f) {
            frame(*engine, true);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_SongPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
