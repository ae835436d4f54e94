// Frame costs of the engine on its song-sized stage: 120 sprites running action chains, 300 live particles and
// touch dispatch to a listener on every sprite.
//
//   BM_LogicFrame        one frame of logic (actions, particles, dispatch), nothing drawn
//   BM_RenderEngine      one drawn frame of that stage plus 3 full-screen pictures, software renderer
//   BM_RenderRaw         the very same triangles, recorded from the engine, drawn straight with SDL_RenderGeometry
//                        (big ones cut once beforehand, as the software device must)
//   BM_RenderRatio       both, interleaved in one loop; the "ratio" counter is engine time / raw time
//   BM_SongOfLogic       104 s of simulated time, logic only; "realtime_x" is simulated seconds per real second
#include "engine/actions.hpp"
#include "engine/engine.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "recording/recording_platform.hpp"
#include "sdl/sdl_internal.hpp"
#include "sdl/sdl_platform.hpp"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSprites = 120;
constexpr int kParticles = 300;
constexpr int kWidth = 1024, kHeight = 768;

// Pictures for the stage, written once into a temporary folder.
const std::string& assetRoot() {
    static const std::string root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavit-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        auto platform = eng::createSdlPlatform({.window = false, .width = 8, .height = 8});
        auto picture = [&](const std::string& name, int w, int h, eng::Color4B c) {
            eng::Image image{.width = w, .height = h, .rgba = {}};
            image.rgba.reserve(std::size_t(w) * std::size_t(h) * 4);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // A soft edge so that blending has work to do, as real pictures do.
                    const bool edge = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
                    image.rgba.insert(image.rgba.end(),
                                      {c.r, std::uint8_t(c.g ^ (x & 31)), c.b, std::uint8_t(edge ? 96 : c.a)});
                }
            }
            platform->images().writePng(pattern + "/" + name, image);
        };
        picture("sky.png", kWidth, kHeight, {90, 160, 230, 255});
        picture("hills.png", kWidth, kHeight, {60, 180, 60, 160});
        picture("front.png", kWidth, kHeight, {200, 120, 40, 90});
        picture("body.png", 96, 96, {230, 60, 60, 255});
        picture("limb.png", 48, 80, {240, 200, 60, 255});
        picture("star.png", 32, 32, {255, 255, 255, 255});
        return pattern + "/";
    }();
    return root;
}

// The stage: 3 full-screen pictures, 120 sprites each running three endless chains, 300 particles.
eng::ScenePtr buildStage() {
    using namespace eng;
    auto scene = Scene::create("BenchStage");
    for (const char* name : {"sky.png", "hills.png", "front.png"}) {
        Sprite* s = addTo(*scene, Sprite::create(name), -1);
        s->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    }
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = addTo(*scene, Sprite::create(i % 3 == 0 ? "body.png" : "limb.png"), i % 4);
        s->setPosition(float(40 + (i * 83) % 940), float(40 + (i * 47) % 690));
        s->runAction(forever(seq(sineInOut(moveBy(0.8, {30, 10})), sineInOut(moveBy(0.8, {-30, -10})))));
        s->runAction(forever(seq(rotateTo(0.6, 15), rotateTo(0.6, -15))));
        s->runAction(forever(
            seq(together(scaleTo(0.5, 1.2f), fadeTo(0.5, 180)), together(scaleTo(0.5, 1.0f), fadeTo(0.5, 255)))));
        TouchListener listener;
        Sprite* raw = s;
        listener.began = [raw](const Touch& t) {
            return raw->boundingBox().containsPoint(raw->parent()->toNodeSpace(t.location));
        };
        s->addTouchListener(listener);
    }
    ParticleSettings settings = firePreset();
    settings.totalParticles = kParticles;
    settings.emissionRate = 600;
    settings.life = 3;
    settings.lifeVar = 0;
    settings.texturePath = "star.png";
    settings.posVar = {400, 300};
    ParticleSystem* particles = addTo(*scene, ParticleSystem::create(settings), 5);
    particles->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    return scene;
}

eng::EngineConfig benchConfig() {
    return {.assetRoot = assetRoot(), .writableDir = assetRoot() + "data/", .headless = true, .seed = 1u};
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
    engine.director().runWithScene(buildStage());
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
    engine.director().runWithScene(buildStage());
    for (auto _ : state) {
        for (int frame = 0; frame < int(kSongSeconds * 60); ++frame) {
            logicFrame(engine);
        }
    }
    state.counters["realtime_x"] =
        benchmark::Counter(kSongSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SongOfLogic)->Unit(benchmark::kMillisecond)->Iterations(3);

// ----- drawing: a device wrapper that records what the engine sends, so that plain SDL can draw the same -----

struct RecordedDraw {
    eng::TextureHandle texture;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    eng::BlendMode blend;
};

class RecordingDevice final : public eng::GraphicsDevice {
public:
    explicit RecordingDevice(eng::GraphicsDevice& real) : m_real(real) {}
    eng::TextureHandle createTexture(const eng::Image& image) override {
        const eng::TextureHandle h = m_real.createTexture(image);
        images[h] = image;
        return h;
    }
    eng::TextureHandle createRenderTarget(int w, int h) override { return m_real.createRenderTarget(w, h); }
    void updateTexture(eng::TextureHandle t, const eng::Image& image) override {
        images[t] = image;
        m_real.updateTexture(t, image);
    }
    void destroyTexture(eng::TextureHandle t) override { m_real.destroyTexture(t); }
    void setRenderTarget(eng::TextureHandle t) override { m_real.setRenderTarget(t); }
    void targetSize(int& w, int& h) override { m_real.targetSize(w, h); }
    void clear(eng::Color4B c) override { m_real.clear(c); }
    void setClip(const eng::PixelRect* clip) override { m_real.setClip(clip); }
    void drawGeometry(eng::TextureHandle t, const eng::Vertex* v, int n, const int* idx, int m,
                      eng::BlendMode blend) override {
        if (recording) {
            RecordedDraw draw{t, {}, std::vector<int>(idx, idx + m), blend};
            for (int i = 0; i < n; ++i) {
                draw.vertices.push_back(SDL_Vertex{
                    {v[i].x, v[i].y}, {v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a}, {v[i].u, v[i].v}});
            }
            draws.push_back(std::move(draw));
        }
        m_real.drawGeometry(t, v, n, idx, m, blend);
    }
    eng::Image readPixels() override { return m_real.readPixels(); }
    void present() override { m_real.present(); }

    bool recording = false;
    std::vector<RecordedDraw> draws;
    std::map<eng::TextureHandle, eng::Image> images;

private:
    eng::GraphicsDevice& m_real;
};

class RecordingPlatform final : public eng::PlatformBackend {
public:
    RecordingPlatform()
        : m_real(eng::createSdlPlatform({.window = false, .width = kWidth, .height = kHeight})),
          device(*m_real->graphics()) {}
    const char* name() const override { return "bench"; }
    eng::GraphicsDevice* graphics() override { return &device; }
    eng::ImageCodec& images() override { return m_real->images(); }
    eng::FontRasterizer& fonts() override { return m_real->fonts(); }
    eng::AudioBackend& audio() override { return m_real->audio(); }
    eng::SystemShell& shell() override { return m_real->shell(); }
    eng::Window* window() override { return nullptr; }

private:
    std::unique_ptr<eng::PlatformBackend> m_real;

public:
    RecordingDevice device;
};

// The baseline: its own software renderer and textures, drawing the recorded triangles with nothing in between.
class RawRenderer {
public:
    explicit RawRenderer(const RecordingDevice& recorded) : m_draws(recorded.draws) {
        // Big textured triangles are cut once, here, the way the device cuts them every frame: drawn whole, SDL's
        // software filler shows a wrong picture (or crashes), and a baseline must draw the right one.
        for (RecordedDraw& d : m_draws) {
            if (d.texture == 0) {
                continue;
            }
            std::vector<SDL_Vertex> pieces;
            for (std::size_t i = 0; i + 2 < d.indices.size(); i += 3) {
                eng::sdl_internal::appendSplitTriangle(d.vertices[std::size_t(d.indices[i])],
                                                       d.vertices[std::size_t(d.indices[i + 1])],
                                                       d.vertices[std::size_t(d.indices[i + 2])], pieces);
            }
            d.vertices = std::move(pieces);
            d.indices.clear();
        }
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        for (const auto& [handle, image] : recorded.images) {
            SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                               image.width, image.height);
            if (image.hasPixels()) {
                SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
            }
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            m_textures[handle] = t;
        }
    }
    ~RawRenderer() {
        for (auto& [handle, t] : m_textures) {
            SDL_DestroyTexture(t);
        }
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
    RawRenderer(const RawRenderer&) = delete;
    RawRenderer& operator=(const RawRenderer&) = delete;

    void frame() {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        for (const RecordedDraw& d : m_draws) {
            SDL_Texture* t = d.texture ? m_textures[d.texture] : nullptr;
            const SDL_BlendMode mode = d.blend == eng::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            if (t) {
                SDL_SetTextureBlendMode(t, mode);
            } else {
                SDL_SetRenderDrawBlendMode(m_renderer, mode);
            }
            SDL_RenderGeometry(m_renderer, t, d.vertices.data(), int(d.vertices.size()),
                               d.indices.empty() ? nullptr : d.indices.data(), int(d.indices.size()));
        }
    }
    std::size_t drawCalls() const { return m_draws.size(); }
    std::size_t triangles() const {
        std::size_t n = 0;
        for (const RecordedDraw& d : m_draws) {
            n += (d.indices.empty() ? d.vertices.size() : d.indices.size()) / 3;
        }
        return n;
    }

private:
    std::vector<RecordedDraw> m_draws;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::map<eng::TextureHandle, SDL_Texture*> m_textures;
};

// An engine on the recording device with the stage warmed up and one frame's draw calls recorded.
struct DrawnStage {
    DrawnStage() {
        auto platform = std::make_unique<RecordingPlatform>();
        device = &platform->device;
        engine = std::make_unique<eng::Engine>(benchConfig(), std::move(platform));
        engine->director().runWithScene(buildStage());
        warmUp(*engine);
        device->recording = true;
        engine->director().render();
        device->recording = false;
        raw = std::make_unique<RawRenderer>(*device);
    }
    RecordingDevice* device = nullptr;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<RawRenderer> raw;
};

void BM_RenderEngine(benchmark::State& state) {
    DrawnStage stage;
    for (auto _ : state) {
        stage.engine->director().render();
    }
}
BENCHMARK(BM_RenderEngine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderRaw(benchmark::State& state) {
    DrawnStage stage;
    for (auto _ : state) {
        stage.raw->frame();
    }
    state.counters["draw_calls"] = double(stage.raw->drawCalls());
    state.counters["triangles"] = double(stage.raw->triangles());
}
BENCHMARK(BM_RenderRaw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RenderRatio(benchmark::State& state) {
    DrawnStage stage;
    double engineSeconds = 0, rawSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        stage.engine->director().render();
        const auto t1 = Clock::now();
        stage.raw->frame();
        const auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = 1000 * engineSeconds / n;
    state.counters["raw_ms"] = 1000 * rawSeconds / n;
    state.counters["ratio"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
}
BENCHMARK(BM_RenderRatio)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
