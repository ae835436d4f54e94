// Drawing against the fair baseline (bench/fair_draw.hpp), on the software renderer and on OpenGL.
//
//   song_sized/...   3 full-screen pictures, 120 moving, turning, fading sprites and 300 particles
//   menu/...         the app's main menu from the demo pack, 3 s after it opens, its fireworks going
//   song_busiest/... the sing-along at its busiest moment, 88.75 s in (the ending: the whole Scene 3 set, the
//                    twinkle field, two sun effects and the crystal rain, about 1300 live particles)
//   song_end/...     the sing-along 105.5 s in, its last stretch
//   song_38s/...     the sing-along 38.3 s in
//
// Run: xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/draw_bench   (OpenGL needs a display; without one
// only the software half runs). Adding a stage: /work/notes/window_bench_howto.md.
#include "app/screen_registry.hpp"
#include "bench/fair_draw.hpp"
#include "bench/song_sized_stage.hpp"
#include "engine/application.hpp"
#include "framework/screen_registry.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const bool kRegistered = [] {
    registerAppScreens();
    fairdraw::registerFairDrawStage({
        .name = "song_sized",
        .assetRoot = songsized::songSizedAssetRoot(),
        .start = [](eng::Engine& engine) { engine.director().runWithScene(songsized::buildSongSizedStage()); },
        .warmSeconds = 2,
    });
    fairdraw::registerFairDrawStage({
        .name = "menu",
        .assetRoot = std::string(TAVIT_ASSET_DIR) + "/",
        .start = [](eng::Engine& engine) { engine.director().runWithScene(findScreen("SceneMenu")()); },
        .warmSeconds = 3,
    });
    fairdraw::registerFairDrawStage({
        .name = "song_busiest",
        .assetRoot = std::string(TAVIT_ASSET_DIR) + "/",
        .start = [](eng::Engine& engine) { engine.director().runWithScene(findScreen("Lagu2Velora")()); },
        .warmSeconds = 88.75,
    });
    fairdraw::registerFairDrawStage({
        .name = "song_end",
        .assetRoot = std::string(TAVIT_ASSET_DIR) + "/",
        .start = [](eng::Engine& engine) { engine.director().runWithScene(findScreen("Lagu2Velora")()); },
        .warmSeconds = 105.5,
    });
    fairdraw::registerFairDrawStage({
        .name = "song_38s",
        .assetRoot = std::string(TAVIT_ASSET_DIR) + "/",
        .start = [](eng::Engine& engine) { engine.director().runWithScene(findScreen("Lagu2Velora")()); },
        .warmSeconds = 38.3,
    });
    return true;
}();

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
