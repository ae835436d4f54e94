// The save of a 1024 x 768 page, as the frame loop feels it, on the software renderer offscreen.
//
//   BM_PageFrame         one ordinary frame of the page: logic and drawing (the yardstick: one frame)
//   BM_CaptureFrame      the engine-thread part of a save: the page drawn into a 1024 x 768 canvas, its pixels
//                        read back and the encoding handed to a worker (the worker's time is not counted)
//   BM_SaveLongestFrame  frames of the page from the press until the write's completion has been delivered, with
//                        the capture in the first; "longest_cpu_ms" is the engine thread's CPU time in the longest
//                        of them (what the frame loop itself spent), "longest_wall_ms" its wall time (inflated by
//                        a loaded machine), "frames" how many it took; the encoding runs beside them on its worker
//   BM_EncodeOnFrameLoop the library used straight: IMG_SavePNG of the same picture on the calling thread, which
//                        is what a save that encodes on the frame loop would add to one frame
#include "engine/canvas.hpp"
#include "engine/engine.hpp"
#include "engine/sprite.hpp"
#include "sdl/sdl_platform.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <time.h>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavit-save-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::abort();
    }
    return pattern + "/";
}

// A page like the colouring book's: a full-screen background, a full-screen drawing surface, 23 region-sized
// pictures and an outline, panels and a dozen buttons.
struct Page {
    std::string dir = makeTempDir();
    std::unique_ptr<eng::Engine> engine;
    eng::ScenePtr scene;

    Page() {
        auto platform = eng::createSdlPlatform({.window = false, .width = kWidth, .height = kHeight});
        auto picture = [&](const std::string& name, int w, int h, eng::Color4B c) {
            eng::Image image{.width = w, .height = h, .rgba = {}};
            image.rgba.reserve(std::size_t(w) * std::size_t(h) * 4);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    image.rgba.insert(image.rgba.end(),
                                      {c.r, std::uint8_t(c.g ^ (x & 63)), std::uint8_t(c.b ^ (y & 63)),
                                       std::uint8_t((x + y) % 7 == 0 ? 0 : c.a)});
                }
            }
            platform->images().writePng(dir + name, image);
        };
        picture("background.png", kWidth, kHeight, {240, 230, 200, 255});
        picture("region.png", 180, 160, {255, 255, 255, 255});
        picture("outline.png", 700, 560, {20, 20, 20, 200});
        picture("panel.png", 900, 150, {120, 80, 200, 255});
        picture("button.png", 120, 120, {60, 200, 90, 255});
        // Not headless: completions arrive whenever the worker is done, as in a window.
        engine = std::make_unique<eng::Engine>(
            eng::EngineConfig{.assetRoot = dir, .writableDir = dir, .headless = false, .seed = 1}, std::move(platform));
        scene = eng::Scene::create("SaveBenchPage");
        eng::Sprite* bg = eng::addTo(*scene, eng::Sprite::create("background.png"));
        bg->setPosition(512, 384);
        for (int i = 0; i < 23; ++i) {
            eng::Sprite* r = eng::addTo(*scene, eng::Sprite::create("region.png"), 1);
            r->setPosition(float(300 + (i * 37) % 500), float(200 + (i * 53) % 400));
            r->setColor({std::uint8_t(i * 11), 153, 51});
        }
        auto surface = eng::Canvas::create(kWidth, kHeight);
        surface->setPosition(512, 384);
        surface->clear({255, 255, 255, 255});
        eng::addTo(*scene, std::move(surface), 2);
        eng::addTo(*scene, eng::Sprite::create("outline.png"), 2)->setPosition(580, 400);
        eng::addTo(*scene, eng::Sprite::create("panel.png"), 3)->setPosition(588, 74);
        for (int i = 0; i < 12; ++i) {
            eng::addTo(*scene, eng::Sprite::create("button.png"), 10)
                ->setPosition(float(73 + (i % 2) * 876), float(135 + (i / 2) * 110));
        }
        engine->director().runWithScene(scene);
        frame();
    }
    ~Page() {
        scene.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void frame() {
        engine->stepFrame(eng::kFixedFrameStep);
        engine->director().render();
    }
    // What the save does on the engine thread.
    void capture(bool* done) {
        auto surface = eng::Canvas::create(kWidth, kHeight);
        surface->setPosition(512, 384);
        if (surface->begin()) {
            surface->drawNode(*scene);
            surface->end();
        }
        surface->saveToFile(dir + "page.png", [done](bool ok) {
            if (!ok) {
                std::abort();
            }
            *done = true;
        });
    }
};

Page& page() {
    static Page p;
    return p;
}

void BM_PageFrame(benchmark::State& state) {
    Page& p = page();
    for (auto _ : state) {
        p.frame();
    }
}
BENCHMARK(BM_PageFrame)->Unit(benchmark::kMillisecond);

void BM_CaptureFrame(benchmark::State& state) {
    Page& p = page();
    for (auto _ : state) {
        bool done = false;
        p.capture(&done);
        state.PauseTiming();
        p.engine->work().finishAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMillisecond);

// CPU seconds the calling thread has used: the engine thread's own cost of a frame, which the machine's other load
// (and the worker, on another core) does not inflate the way it inflates wall time.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_SaveLongestFrame(benchmark::State& state) {
    Page& p = page();
    double longestWall = 0, longestCpu = 0, frames = 0;
    for (auto _ : state) {
        bool done = false;
        int count = 0;
        double worstWall = 0, worstCpu = 0;
        bool first = true;
        while (!done) {
            const auto wall0 = std::chrono::steady_clock::now();
            const double cpu0 = threadCpuMs();
            if (first) {
                p.capture(&done); // the press's frame: the capture, then the frame's ordinary work
                first = false;
            }
            p.frame();
            worstWall = std::max(
                worstWall, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count());
            worstCpu = std::max(worstCpu, threadCpuMs() - cpu0);
            ++count;
        }
        longestWall = std::max(longestWall, worstWall);
        longestCpu = std::max(longestCpu, worstCpu);
        frames += count;
    }
    state.counters["longest_wall_ms"] = longestWall;
    state.counters["longest_cpu_ms"] = longestCpu;
    state.counters["frames"] = frames / double(state.iterations());
}
BENCHMARK(BM_SaveLongestFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EncodeOnFrameLoop(benchmark::State& state) {
    Page& p = page();
    auto surface = eng::Canvas::create(kWidth, kHeight);
    surface->setPosition(512, 384);
    if (surface->begin()) {
        surface->drawNode(*p.scene);
        surface->end();
    }
    eng::Image pixels = surface->readPixels();
    const std::string path = p.dir + "straight.png";
    for (auto _ : state) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.rgba.data(), pixels.width, pixels.height, 32,
                                                            pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!s || IMG_SavePNG(s, path.c_str()) != 0) {
            state.SkipWithError("IMG_SavePNG failed");
        }
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_EncodeOnFrameLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
