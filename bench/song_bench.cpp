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
//   BM_SongBusiestDrawRatio    one drawn frame at the busiest moment on the software renderer, the engine against
//                              the best straight SDL drawing of the same picture (SDL_RenderCopyEx per sprite,
//                              bar and particle, with colour and alpha modulation, positions worked out
//                              beforehand), on its own renderer of the same kind in the same process; "ratio" is
//                              engine time / SDL time
//   BM_SongPeakMemory          peak resident memory of this process after a whole drawn song (the counter
//                              "peak_rss_mb"; run it alone with --benchmark_filter for a figure of the song only)
#include "engine/engine.hpp"
#include "engine/particles.hpp"
#include "engine/progress.hpp"
#include "recording/recording_platform.hpp"
#include "sdl/sdl_platform.hpp"
#include "song/lagu2velora.hpp"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/resource.h>

namespace {

constexpr double kSongSeconds = 105;
// 105 s at 60 frames a second makes 6300 steps, the length of the whole-song loops and of the
// search in busiestMoment.
constexpr int kSongFrames = int(kSongSeconds * 60);

// The folder is made on the first call and kept in a static, so the engines of one process share
// it. mkdtemp writes the final name over the XXXXXX in place, which is why it gets the data() of a
// named string and not a constant. On failure the process aborts, as no engine can be configured
// without the folder.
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

// The fixed seed does more than steady the timings: busiestMoment finds a frame number in one
// engine, and two benchmarks step to that number in fresh engines, which meet the same load only
// if the runs repeat. headless stays true for drawn engines too; what differs there is the
// platform they are given.
eng::EngineConfig config() {
    return {
        .assetRoot = std::string(TAVIT_DEMO_ASSETS) + "/", .writableDir = writableDir(), .headless = true, .seed = 1u};
}

std::unique_ptr<eng::Engine> makeEngine(bool drawn) {
    auto platform = drawn ? eng::createSdlPlatform({.window = false, .width = 1024, .height = 768})
                          : eng::createRecordingPlatform();
    auto engine = std::make_unique<eng::Engine>(config(), std::move(platform));
    // The design resolution equals the offscreen size, so one design unit is one pixel.
    // StraightSdlFrame depends on this when it uses design positions as pixel positions.
    engine->director().setDesignResolution({1024, 768}, eng::ResolutionPolicy::ShowAll);
    return engine;
}

void startSong(eng::Engine& engine) {
    engine.director().runWithScene(Lagu2Velora::createScene());
}

// The step is a constant and not the measured time, so a given number of calls reaches the same
// point of the song however slow the machine is. With drawn false nothing is rendered, which also
// lets a drawn engine be wound forward cheaply.
void frame(eng::Engine& engine, bool drawn) {
    engine.stepFrame(eng::kFixedFrameStep);
    if (drawn) {
        engine.director().render();
    }
}

struct Load {
    int actions = 0, particles = 0;
};

// Visits the nodes of the scene and adds up their running actions; a particle system counts twice
// over, with its actions and with its live particles.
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
// The first caller pays for a pass over the whole song and later callers get the stored result.
// Call it before the timed loop, as both users do, or the search lands in the measurement.
const Busiest& busiestMoment() {
    static const Busiest busiest = [] {
        auto engine = makeEngine(false);
        startSong(*engine);
        Busiest best;
        // Frames count from 1 because the load is read after the step: busiest.frame is the number
        // of steps that leads from the start of the scene to that load.
        for (int f = 1; f <= kSongFrames; ++f) {
            frame(*engine, false);
            const Load load = measureLoad(*engine->director().runningScene());
            // The strict comparison keeps the earliest frame of a tie: sums of 40, 55 and 55 give
            // frame 2.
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
    // The window starts half its length before the peak. With the peak at frame 1000, 985 steps
    // are run off the clock and frames 986 to 1015 are timed; the max keeps at least one untimed
    // step when the peak comes very early.
    const int from = std::max(1, busiest.frame - kWindow / 2);
    std::unique_ptr<eng::Engine> engine;
    // Starting with a full window makes the first iteration build the engine through the same
    // branch that later rebuilds it.
    int inWindow = kWindow;
    for (auto _ : state) {
        if (inWindow == kWindow) {
            state.PauseTiming();
            // The old engine is destroyed before the new one is made, so two never exist at once,
            // and while the clock is stopped, so its teardown is not timed.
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

// Building and destroying the engine are off the clock, while startSong is on it, so the creation
// of the scene counts as part of the song. Each iteration has its own engine and therefore starts
// from the beginning.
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
    // kIsRate divides the value by the measured time: 3 iterations simulate 315 s, and if they
    // take 6.3 s the counter shows 50.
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
    // The set is keyed by address, so a texture shared by many nodes is counted once and its
    // memory is not multiplied.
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
        // Emptying the cache at the start of the iteration forces the pictures to be decoded
        // again; without it, later iterations would find textures left by earlier ones.
        engine->textures().clear();
        eng::ScenePtr scene = Lagu2Velora::createScene();
        state.PauseTiming();
        auto* song = dynamic_cast<Lagu2Velora*>(scene->childByTag(1));
        std::set<const eng::Texture*> textures = texturesOf(*scene);
        // These pictures are asked for by path because the walk over the nodes finds a texture
        // only where a node holds it at this moment. One that is found both ways still counts
        // once, thanks to the set.
        for (const char* path : {"gfx/Lagu2Velora/Scene1Bunga2.png", "gfx/Lagu2Velora/Scene1KunangKunangGlow2.png",
                                 "gfx/Lagu2Velora/Scene1KunangKunangGlow4.png", "gfx/Lagu2Velora/Scene1Bungklon2.png",
                                 "gfx/Lagu2Velora/Scene1Bungklon3.png", "gfx/Lagu2Velora/Scene1Bungklon4.png",
                                 "gfx/Lagu2Velora/Scene1BintangPartikel.png", "gfx/PartikelTitle.png",
                                 "gfx/crystal.png", "gfx/TextLagu2.png"}) {
            textures.insert(song->stageTable().preloaded(path).get());
        }
        // Reset in each iteration, so the counters describe one scene and not the sum of all
        // iterations. At 4 bytes a pixel, a 1024x768 picture adds 3145728 bytes, or 3 MB in the
        // counter's unit.
        bytes = 0;
        for (const eng::Texture* t : textures) {
            bytes += double(t->width()) * t->height() * 4;
        }
        pictures = double(textures.size());
        // The scene is released before the clock resumes, so its destruction is not part of the
        // creation time. The set holds plain pointers, so the sizes have to be read before this.
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["picture_mb"] = bytes / (1024.0 * 1024.0);
    state.counters["pictures"] = pictures;
}
BENCHMARK(BM_SongCreation)->Unit(benchmark::kMillisecond)->Iterations(5);

// ----- the straight SDL drawing of one frozen frame -----

struct CopyOp {
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};
    SDL_FRect dst{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color colour{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

// The constructor walks the running scene once and turns what is visible into a list of CopyOps in
// draw order; draw() replays that list. Later changes to the scene do not reach it, so the engine
// must not be stepped between construction and comparison. The object owns its surface, renderer
// and textures, hence no copying.
class StraightSdlFrame {
public:
    explicit StraightSdlFrame(eng::Engine& engine) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        eng::Scene& scene = *engine.director().runningScene();
        // Design coordinates have y pointing up and SDL has it pointing down: design (100, 700)
        // becomes pixel (100, 68).
        auto pixel = [](eng::Vec2 design) { return eng::Vec2{design.x, 768 - design.y}; };
        scene.visitInDrawOrder([&](eng::Node& n) {
            if (!n.isVisibleInTree() || n.displayedOpacity() == 0) {
                return;
            }
            const eng::Color3B c = n.displayedColor();
            if (auto* p = dynamic_cast<eng::ParticleSystem*>(&n)) {
                SDL_Texture* t = texture(engine, p->texture().get());
                for (const auto& q : p->particles()) {
                    if (q.size <= 0) {
                        continue;
                    }
                    // The products below are worked out in int and divided by 255 before they are
                    // narrowed to Uint8. A particle channel of 0.5 gives 128, and under a node
                    // colour of 128 it becomes 128 * 128 / 255 = 64.
                    auto byte = [](float f) { return Uint8(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
                    const eng::Vec2 at = pixel(q.pos);
                    m_ops.push_back(
                        {t,
                         {0, 0, p->texture()->width(), p->texture()->height()},
                         {at.x - q.size / 2, at.y - q.size / 2, q.size, q.size},
                         q.rotation,
                         SDL_FLIP_NONE,
                         {Uint8(byte(q.color.r) * c.r / 255), Uint8(byte(q.color.g) * c.g / 255),
                          Uint8(byte(q.color.b) * c.b / 255), Uint8(byte(q.color.a) * n.displayedOpacity() / 255)},
                         p->settings().blend == eng::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND});
                }
                return;
            }
            eng::Sprite* sprite = dynamic_cast<eng::Sprite*>(&n);
            // The share of the width that is drawn: 1 for a plain sprite, the percentage for a
            // bar. A bar at 0 yields no copy.
            float shown = 1;
            if (auto* bar = dynamic_cast<eng::ProgressIndicator*>(&n)) {
                sprite = bar->sprite();
                shown = bar->percentage() / 100.0f;
                if (!sprite || shown <= 0) {
                    return;
                }
            }
            if (!sprite || !sprite->texture()) {
                return;
            }
            // Sprites inside buttons sit in their button's space; every node of the song's stage turns only by
            // its own rotation and scales only by its own and its parents' (identity) factors.
            const eng::Size size = n.contentSize();
            // The middle of the shown part, not of the whole node. A bar 200 wide at 25 percent is
            // centred on x = 25 and drawn 50 wide, and the source rectangle is cut by the same
            // factor, so its left quarter appears unsquashed.
            const eng::Vec2 centre = n.toWorldSpace({size.width * shown / 2, size.height / 2});
            float sx = 1, sy = 1, angle = 0;
            // Factors multiply and angles add up along the parents: scale 2 inside scale 0.5 gives
            // 1, and 5 degrees inside 10 gives 15.
            for (const eng::Node* a = &n; a; a = a->parent()) {
                sx *= a->scaleX();
                sy *= a->scaleY();
                angle += a->rotation();
            }
            const float w = size.width * shown * sx, h = size.height * sy;
            const eng::Vec2 at = pixel(centre);
            const eng::Rect r = sprite->frame().rect;
            // A bar's own opacity is combined with that of the sprite inside it: 128 and 128 give
            // 64. For a plain sprite the factor is 255, which leaves the displayed opacity as it
            // is.
            const Uint8 alpha = Uint8(unsigned(n.displayedOpacity()) *
                                      (dynamic_cast<eng::ProgressIndicator*>(&n) ? sprite->opacity() : 255) / 255);
            m_ops.push_back(
                {texture(engine, sprite->texture().get()),
                 {int(r.origin.x), int(r.origin.y), int(r.size.width * shown), int(r.size.height)},
                 {at.x - w / 2, at.y - h / 2, w, h},
                 angle,
                 sprite->isFlippedX() ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE,
                 {c.r, c.g, c.b, alpha},
                 sprite->blendMode() == eng::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND});
        });
    }
    // The order matters: SDL_DestroyRenderer also frees the textures of its renderer, so they must
    // go first, and the software renderer draws into the surface, so the surface goes last.
    ~StraightSdlFrame() {
        for (auto& [k, t] : m_textures) {
            SDL_DestroyTexture(t);
        }
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
    StraightSdlFrame(const StraightSdlFrame&) = delete;
    StraightSdlFrame& operator=(const StraightSdlFrame&) = delete;

    void draw() {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        for (const CopyOp& op : m_ops) {
            // Blend mode, colour and alpha belong to the texture and not to the copy. Ops share
            // textures, so all three are set again for each op.
            SDL_SetTextureBlendMode(op.texture, op.blend);
            SDL_SetTextureColorMod(op.texture, op.colour.r, op.colour.g, op.colour.b);
            SDL_SetTextureAlphaMod(op.texture, op.colour.a);
            // An upright, unflipped picture takes the plain copy, which spares the software
            // renderer its rotation path. In the other call the null centre makes SDL turn the
            // picture about the middle of dst, which is why dst was built around the centre.
            if (op.angle == 0 && op.flip == SDL_FLIP_NONE) {
                SDL_RenderCopyF(m_renderer, op.texture, &op.src, &op.dst);
            } else {
                SDL_RenderCopyExF(m_renderer, op.texture, &op.src, &op.dst, op.angle, nullptr, op.flip);
            }
        }
        // SDL may queue render commands. Reading back one pixel forces the queue to run, so the
        // drawing falls inside the time measured around draw().
        Uint32 one = 0;
        const SDL_Rect p{0, 0, 1, 1};
        SDL_RenderReadPixels(m_renderer, &p, SDL_PIXELFORMAT_RGBA32, &one, 4);
    }
    std::size_t copies() const { return m_ops.size(); }
    SDL_Surface* surface() const { return m_surface; }

private:
    // Textures are kept by path, so a picture used by many ops is decoded and uploaded once. The
    // calls come from the constructor, which keeps decoding out of the timed draw(). Without a
    // decoded image the size falls back to 1x1, as SDL refuses a texture of zero size.
    SDL_Texture* texture(eng::Engine& engine, const eng::Texture* t) {
        if (auto it = m_textures.find(t->path()); it != m_textures.end()) {
            return it->second;
        }
        std::optional<eng::Image> image =
            engine.platform().images().decodeFile(engine.files().fullPathForAsset(t->path()));
        SDL_Texture* tex = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             image ? image->width : 1, image ? image->height : 1);
        if (image && image->hasPixels()) {
            SDL_UpdateTexture(tex, nullptr, image->rgba.data(), image->width * 4);
        }
        m_textures[t->path()] = tex;
        return tex;
    }
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::map<std::string, SDL_Texture*> m_textures;
    std::vector<CopyOp> m_ops;
};

// Rows are reached through the pitch, because a surface may pad its rows beyond width * 4 bytes.
const std::uint8_t* px(SDL_Surface* s, int row) {
    return static_cast<const std::uint8_t*>(s->pixels) + row * s->pitch;
}

void BM_SongBusiestDrawRatio(benchmark::State& state) {
    const Busiest& busiest = busiestMoment();
    auto engine = makeEngine(true);
    startSong(*engine);
    // Winds forward without drawing by as many steps as busiestMoment counted, then leaves the
    // scene frozen for both renderers.
    for (int f = 0; f < busiest.frame; ++f) {
        frame(*engine, false);
    }
    StraightSdlFrame straight(*engine);
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, sdlSeconds = 0;
    for (auto _ : state) {
        // The two drawings alternate within one iteration, so a slow spell of the machine tends to
        // hit both. The time the library reports covers the pair; the separate figures come from
        // these clocks.
        const auto t0 = Clock::now();
        engine->director().render();
        const auto t1 = Clock::now();
        straight.draw();
        const auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        sdlSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = 1000 * engineSeconds / n;
    state.counters["sdl_ms"] = 1000 * sdlSeconds / n;
    state.counters["ratio"] = sdlSeconds > 0 ? engineSeconds / sdlSeconds : 0;
    state.counters["copies"] = double(straight.copies());
    // Mean difference per channel (0..255) between the two pictures: near 0 means the baseline drew the same.
    const eng::Image mine = engine->director().capture();
    SDL_Surface* theirs = straight.surface();
    double diff = 0;
    long count = 0;
    if (mine.hasPixels() && mine.width == theirs->w && mine.height == theirs->h) {
        // This pointer hides the function px() inside this block only; the picture export further
        // down calls the function.
        const auto* px = static_cast<const std::uint8_t*>(theirs->pixels);
        for (int y = 0; y < mine.height; ++y) {
            for (int x = 0; x < mine.width; ++x) {
                const eng::Color4B a = mine.pixel(x, y);
                const std::uint8_t* b = px + y * theirs->pitch + x * 4;
                // Alpha is left out. Pixels (10, 20, 30) and (12, 20, 27) add 2 + 0 + 3 = 5 over
                // three channels, a mean of about 1.67.
                diff += std::abs(a.r - b[0]) + std::abs(a.g - b[1]) + std::abs(a.b - b[2]);
                count += 3;
            }
        }
    }
    // -1 marks that no comparison took place, because there were no pixels or the sizes differ; 0
    // would read as a perfect match.
    state.counters["picture_diff"] = count ? diff / double(count) : -1;
    if (const char* dir = std::getenv("SONG_BENCH_PICTURES")) {
        engine->platform().images().writePng(std::string(dir) + "/engine.png", mine);
        eng::Image copy{.width = theirs->w, .height = theirs->h, .rgba = {}};
        for (int y = 0; y < theirs->h; ++y) {
            // Copies width * 4 bytes from each row and so drops any padding, as the image holds
            // its rows tightly packed.
            copy.rgba.insert(copy.rgba.end(), px(theirs, y), px(theirs, y) + theirs->w * 4);
        }
        engine->platform().images().writePng(std::string(dir) + "/sdl.png", copy);
    }
}
BENCHMARK(BM_SongBusiestDrawRatio)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_SongPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = makeEngine(true);
        startSong(*engine);
        for (int f = 0; f < kSongFrames; ++f) {
            frame(*engine, true);
        }
    }
    rusage usage{};
    // ru_maxrss is a high-water mark, so it still holds the peak after the engine is gone. Linux
    // reports it in kilobytes, hence the division by 1024.
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_SongPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
