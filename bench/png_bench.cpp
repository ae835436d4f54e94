// Writing a 1024 x 768 shot (the menu's background from the demo pack) as PNG: the program's codec against
// SDL2_image's IMG_SavePNG with its default settings. Run: build/bench/png_bench
#include "sdl/sdl_platform.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// Each benchmark builds its own Picture before its timed loop, so decoding the source is not
// measured. The platform must stay declared before the image, whose initializer calls it.
struct Picture {
    std::unique_ptr<eng::PlatformBackend> platform = eng::createSdlPlatform({.window = false, .width = 8, .height = 8});
    std::optional<eng::Image> image =
        platform->images().decodeFile(std::string(TAVIT_ASSET_DIR) + "/gfx/SceneMenu/BackgroundMenu.png");
    std::string out = (std::filesystem::temp_directory_path() / "tavit-png-bench.png").string();
};

void BM_WriteShotPng(benchmark::State& state) {
    Picture p;
    if (!p.image) {
        state.SkipWithError("no demo pack picture");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.platform->images().writePng(p.out, *p.image));
    }
    // Every iteration writes the same path, so this is the size of one file, and it has to be read
    // before the removal below.
    state.counters["bytes"] = double(std::filesystem::file_size(p.out));
    std::remove(p.out.c_str());
}
// Process CPU time counts all threads, so work an encoder gives to helper threads still shows.
BENCHMARK(BM_WriteShotPng)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_WriteShotPngSdlImageDefault(benchmark::State& state) {
    Picture p;
    if (!p.image) {
        state.SkipWithError("no demo pack picture");
        return;
    }
    for (auto _ : state) {
        // The surface borrows the image's pixels without copying them, so the image must outlive
        // it. The pitch is in bytes: a 1024-pixel row takes 4096.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(p.image->rgba.data(), p.image->width, p.image->height,
                                                                  32, p.image->width * 4, SDL_PIXELFORMAT_RGBA32);
        benchmark::DoNotOptimize(IMG_SavePNG(surface, p.out.c_str()));
        // Frees the surface only; the pixels still belong to the image and serve the next
        // iteration.
        SDL_FreeSurface(surface);
    }
    state.counters["bytes"] = double(std::filesystem::file_size(p.out));
    std::remove(p.out.c_str());
}
BENCHMARK(BM_WriteShotPngSdlImageDefault)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
