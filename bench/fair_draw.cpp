/*
 * Times the engine's drawing of one still frame against plain SDL calls that draw the same
 * picture. A stage runs inside an engine whose graphics device is wrapped, and once it is warmed
 * up one render is recorded as vertices, textures and a clear colour. From that recording three
 * baselines build their own textures and call lists, each in a different way, on the same SDL
 * renderer. The timed loop then draws the engine's frame and the three replays in turn. The
 * counters give each mean, the ratio to the cheapest baseline and how far the two pictures differ.
 * The capture must be complete before a baseline is built, and the baselines must go before the
 * engine that holds their renderer.
 */
#include "bench/fair_draw.hpp"

#include "engine/director.hpp"
#include "sdl/sdl_internal.hpp"
#include "sdl/sdl_platform.hpp"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <variant>
#include <vector>

namespace fairdraw {
namespace {

// The renderer, the engine's frame, the readback buffers and the test for a full-screen picture
// all use this one size, so a change here keeps them in step.
constexpr int kWidth = 1024, kHeight = 768;

// ----- capture: a device between the engine and the real one, noting one frame's drawing -----

struct CapturedDraw {
    eng::TextureHandle texture = 0;
    std::vector<eng::Vertex> vertices;
    std::vector<int> indices; // empty: quads of four vertices (drawQuads)
    eng::BlendMode blend = eng::BlendMode::Normal;
};

// Every call is passed on to the real device, so the engine's picture is unchanged. Texture pixels
// are kept from the moment of creation, because the captured frame may use textures made long
// before it; draws are noted only while capturing is on.
class CapturingDevice final : public eng::GraphicsDevice {
public:
    explicit CapturingDevice(eng::GraphicsDevice& real) : m_real(real) {}
    eng::TextureHandle createTexture(const eng::Image& image) override {
        const eng::TextureHandle h = m_real.createTexture(image);
        images[h] = image;
        return h;
    }
    eng::TextureHandle createRenderTarget(int w, int h) override {
        const eng::TextureHandle t = m_real.createRenderTarget(w, h);
        targets.insert(t);
        return t;
    }
    void updateTexture(eng::TextureHandle t, const eng::Image& image) override {
        images[t] = image;
        m_real.updateTexture(t, image);
    }
    void destroyTexture(eng::TextureHandle t) override { m_real.destroyTexture(t); }
    void setRenderTarget(eng::TextureHandle t) override {
        m_target = t;
        m_real.setRenderTarget(t);
    }
    void targetSize(int& w, int& h) override { m_real.targetSize(w, h); }
    void clear(eng::Color4B c) override {
        // Only a clear of the window counts. A render target's clear is already part of the pixels
        // that note() reads back.
        if (capturing && m_target == 0) {
            clearColour = c;
        }
        m_real.clear(c);
    }
    void setClip(const eng::PixelRect* clip) override { m_real.setClip(clip); }
    void drawGeometry(eng::TextureHandle t, const eng::Vertex* v, int n, const int* idx, int m,
                      eng::BlendMode blend) override {
        if (capturing) {
            note(t);
            // The vertices and indices are copied, since the caller's arrays need only last for
            // the duration of the call.
            draws.push_back({t, std::vector<eng::Vertex>(v, v + n), std::vector<int>(idx, idx + m), blend});
        }
        m_real.drawGeometry(t, v, n, idx, m, blend);
    }
    void drawQuads(eng::TextureHandle t, const eng::Vertex* v, int quads, eng::BlendMode blend) override {
        if (capturing) {
            note(t);
            draws.push_back({t, std::vector<eng::Vertex>(v, v + quads * 4), {}, blend});
        }
        m_real.drawQuads(t, v, quads, blend);
    }
    eng::Image readPixels() override { return m_real.readPixels(); }
    void finishDrawing() override { m_real.finishDrawing(); }
    void present() override { m_real.present(); }

    bool capturing = false;
    eng::Color4B clearColour{0, 0, 0, 255};
    std::vector<CapturedDraw> draws;
    std::map<eng::TextureHandle, eng::Image> images;
    std::set<eng::TextureHandle> targets;

private:
    // A render target's pixels are whatever was drawn into it: read them once, for the baseline's own copy.
    void note(eng::TextureHandle t) {
        // Nothing to read for plain colour (0), for an ordinary texture, whose pixels were kept at
        // creation, or for a target that has been read already.
        if (t == 0 || targets.count(t) == 0 || images.count(t) != 0) {
            return;
        }
        // readPixels reads the current target, so the target is switched for the reading and then
        // put back; otherwise the engine's next draw would land in the wrong place.
        const eng::TextureHandle previous = m_target;
        m_real.setRenderTarget(t);
        images[t] = m_real.readPixels();
        m_real.setRenderTarget(previous);
    }
    eng::GraphicsDevice& m_real;
    eng::TextureHandle m_target = 0;
};

class CapturingPlatform final : public eng::PlatformBackend {
public:
    explicit CapturingPlatform(std::unique_ptr<eng::PlatformBackend> real)
        : m_real(std::move(real)), device(*m_real->graphics()) {}
    const char* name() const override { return "fair-draw"; }
    eng::GraphicsDevice* graphics() override { return &device; }
    eng::ImageCodec& images() override { return m_real->images(); }
    eng::FontRasterizer& fonts() override { return m_real->fonts(); }
    eng::AudioBackend& audio() override { return m_real->audio(); }
    eng::SystemShell& shell() override { return m_real->shell(); }
    // The engine is told there is no window even when the real platform has one; runStage opens
    // that window itself before wrapping the platform.
    eng::Window* window() override { return nullptr; }
    SDL_Renderer* renderer() { return eng::sdl_internal::rendererOf(*m_real); }

private:
    // Declared before the device on purpose: members are built in this order, and the device takes
    // its reference from m_real's graphics.
    std::unique_ptr<eng::PlatformBackend> m_real;

public:
    CapturingDevice device;
};

// ----- the baselines -----

struct CopyCall {
    // Borrowed from the Baseline that made the call, like the texture of a GeometryCall.
    SDL_Texture* texture;
    SDL_Rect source, target;
    double degrees;
    SDL_RendererFlip flip;
    // True when the copy is turned or mirrored and so needs SDL_RenderCopyEx; the target is then
    // the rectangle before turning.
    bool ex;
    SDL_Color mod;
    SDL_BlendMode blend;
};
struct FillCall {
    SDL_FRect rect;
    SDL_Color colour;
    SDL_BlendMode blend;
};
struct GeometryCall {
    SDL_Texture* texture;
    // Three vertices to a triangle, without an index list.
    std::vector<SDL_Vertex> vertices;
    SDL_BlendMode blend;
};
using Call = std::variant<CopyCall, FillCall, GeometryCall>;

// Every mode other than Additive becomes ordinary alpha blending.
SDL_BlendMode sdlBlend(eng::BlendMode b) {
    return b == eng::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

SDL_Vertex sdlVertex(const eng::Vertex& v) {
    return SDL_Vertex{{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
}

// A quad as the stage's author would draw it with one copy: where it goes, how far it is turned and whether it is
// mirrored, read off its corners. False when it is no rectangle on screen or has more than one colour.
bool quadAsCopy(const eng::Vertex* q, int texW, int texH, CopyCall& out) {
    // A copy has one colour for the whole picture, so corners of different colours cannot be
    // expressed by it.
    for (int i = 1; i < 4; ++i) {
        if (std::memcmp(&q[i].color, &q[0].color, sizeof q[0].color) != 0) {
            return false;
        }
    }
    // Corner 0 to corner 1 must run along u alone and corner 0 to corner 3 along v alone; a
    // picture turned within its texture is left to geometry.
    const double du = q[1].u - q[0].u, dv = q[3].v - q[0].v;
    if (du == 0 || dv == 0 || q[1].v != q[0].v || q[3].u != q[0].u) {
        return false;
    }
    // The two edges are pointed towards growing u and growing v, so a quad with reversed texture
    // coordinates shows up as a turn or a mirroring while the source rectangle stays positive.
    const double ax = (q[1].x - q[0].x) * (du > 0 ? 1 : -1), ay = (q[1].y - q[0].y) * (du > 0 ? 1 : -1);
    const double bx = (q[3].x - q[0].x) * (dv > 0 ? 1 : -1), by = (q[3].y - q[0].y) * (dv > 0 ? 1 : -1);
    const double w = std::hypot(ax, ay), h = std::hypot(bx, by);
    // Sides under half a pixel are refused, and so are edges whose angle has a cosine above 0.001,
    // which means a skewed quad.
    if (w < 0.5 || h < 0.5 || std::fabs(ax * bx + ay * by) > 1e-3 * w * h) {
        return false;
    }
    // Texture coordinates become whole texels: u from 0.25 to 0.75 on a picture 200 wide gives x
    // 50 and width 100.
    const double u0 = std::min(q[0].u, q[1].u) * texW, v0 = std::min(q[0].v, q[3].v) * texH;
    out.source = SDL_Rect{int(std::lround(u0)), int(std::lround(v0)), int(std::lround(std::fabs(du) * texW)),
                          int(std::lround(std::fabs(dv) * texH))};
    double degrees = std::atan2(ay, ax) * 180 / M_PI;
    // Rounding noise from the corner positions is removed near quarter turns: 0.004 degrees
    // becomes 0, which lets the quad go as a plain copy.
    if (std::fabs(degrees - std::round(degrees / 90) * 90) < 0.01) {
        degrees = std::round(degrees / 90) * 90;
    }
    // A negative cross product means the picture is seen from behind. With the u edge (-100, 0)
    // and the v edge (0, 50) it is -5000 and the angle is 180 degrees; a vertical flip turned by
    // 180 degrees is the left-right mirroring wanted.
    const bool mirrored = ax * by - ay * bx < 0;
    const double cx = (q[0].x + q[2].x) / 2, cy = (q[0].y + q[2].y) / 2;
    const long left = std::lround(cx - w / 2), top = std::lround(cy - h / 2);
    out.degrees = degrees;
    out.flip = mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    out.ex = mirrored || degrees != 0;
    // A turned copy rotates about its centre, so its own width and height are rounded. An upright
    // one rounds both edges instead, so neighbours meet without a gap: from 10.4 to 20.6 it covers
    // 10 to 21, width 11, and a neighbour starting at 20.6 starts at 21.
    out.target =
        out.ex ? SDL_Rect{int(left), int(top), int(std::lround(w)), int(std::lround(h))}
               : SDL_Rect{int(left), int(top), int(std::lround(cx + w / 2) - left), int(std::lround(cy + h / 2) - top)};
    out.mod = SDL_Color{q[0].color.r, q[0].color.g, q[0].color.b, q[0].color.a};
    // A source or target that rounds to nothing is refused too, and the caller draws the quad as
    // triangles.
    return out.source.w > 0 && out.source.h > 0 && out.target.w > 0 && out.target.h > 0;
}

// Textured triangles the software renderer cannot draw whole are cut once, beforehand, as anyone drawing big
// pictures with SDL's software triangles must.
void appendTriangles(std::vector<SDL_Vertex>& out, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                     bool software) {
    if (software) {
        eng::sdl_internal::appendSplitTriangle(a, b, c, out);
    } else {
        out.insert(out.end(), {a, b, c});
    }
}

// Looks at the alpha byte of each pixel and stops at the first below 255. An image without pixels
// counts as not opaque.
bool isOpaque(const eng::Image& image) {
    if (!image.hasPixels()) {
        return false;
    }
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        if (image.rgba[i] != 255) {
            return false;
        }
    }
    return true;
}

// How a baseline draws the captured frame.
enum class Way {
    Copies,       // rectangles as copies, the rest as geometry
    OpaqueCopies, // the same, opaque pictures copied without blending, nothing drawn that an opaque full-screen
                  // copy later hides
    Geometry,     // every run of one texture and blend mode as one geometry call
};

class Baseline {
public:
    // All the preparation happens here, outside the timed loop: pictures are uploaded, quads are
    // analysed and runs are joined, so that frame() has only to replay the list.
    Baseline(SDL_Renderer* renderer, const CapturingDevice& captured, bool software, Way way)
        : m_renderer(renderer), m_clear(captured.clearColour) {
        const bool copies = way != Way::Geometry;
        // Stays empty for the other two ways, which therefore blend every copy. Render targets are
        // left out whatever their pixels.
        std::set<eng::TextureHandle> opaque;
        for (const auto& [handle, image] : captured.images) {
            if (way == Way::OpaqueCopies && captured.targets.count(handle) == 0 && isOpaque(image)) {
                opaque.insert(handle);
            }
        }
        for (const auto& [handle, image] : captured.images) {
            if (image.width <= 0 || image.height <= 0) {
                continue;
            }
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                               image.height);
            if (image.hasPixels()) {
                SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
            }
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            m_textures[handle] = {t, image.width, image.height};
        }
        SDL_Texture* white = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
        const Uint8 texel[4] = {255, 255, 255, 255};
        SDL_UpdateTexture(white, nullptr, texel, 4);
        // Entry 0 stands for no texture. It must exist before the draws are gone through, because
        // the lookup below falls back to it for a handle that has no picture.
        m_textures[0] = {white, 1, 1};
        for (const CapturedDraw& d : captured.draws) {
            const auto& [texture, texW, texH] = m_textures.at(m_textures.count(d.texture) ? d.texture : 0);
            const SDL_BlendMode blend = sdlBlend(d.blend);
            if (d.indices.empty() && copies) {
                for (std::size_t q = 0; q + 3 < d.vertices.size(); q += 4) {
                    CopyCall copy{};
                    if (quadAsCopy(&d.vertices[q], texW, texH, copy)) {
                        // An upright rectangle of plain colour becomes a fill; a turned one has to
                        // be a copy of the white texel, tinted by its colour.
                        if (d.texture == 0 && !copy.ex) {
                            m_calls.push_back(FillCall{{float(copy.target.x), float(copy.target.y),
                                                        float(copy.target.w), float(copy.target.h)},
                                                       copy.mod,
                                                       blend});
                            continue;
                        }
                        copy.texture = texture;
                        copy.blend = blend;
                        if (d.texture == 0) {
                            copy.source = SDL_Rect{0, 0, 1, 1};
                        }
                        // With full alpha in both picture and tint, blending would give the
                        // picture's own pixels, so overwriting gives the same result.
                        if (opaque.count(d.texture) != 0 && d.blend == eng::BlendMode::Normal && copy.mod.a == 255) {
                            copy.blend = SDL_BLENDMODE_NONE;
                            // Only an upright copy may hide what came before, as the target of a
                            // turned one is not the area it covers. A picture of 1100 by 800 at
                            // (-38, -16) reaches 1062 and 784, so it covers 1024 by 768 and the
                            // earlier calls are dropped.
                            if (!copy.ex && copy.target.x <= 0 && copy.target.y <= 0 &&
                                copy.target.x + copy.target.w >= kWidth && copy.target.y + copy.target.h >= kHeight) {
                                m_calls.clear(); // hidden by this picture
                            }
                        }
                        m_calls.push_back(copy);
                    } else {
                        const eng::Vertex* v = &d.vertices[q];
                        // The quad is split along the diagonal from corner 0 to corner 2. It takes
                        // its place in the list here, so the drawing order is kept.
                        geometry(texture, blend, software, {v[0], v[1], v[2], v[0], v[2], v[3]}, d.texture == 0);
                    }
                }
                continue;
            }
            // Quads and indexed triangles are both spelled out as a flat list; the quad starting
            // at vertex 4 becomes 4, 5, 6, 4, 6, 7.
            std::vector<eng::Vertex> triangles;
            if (d.indices.empty()) {
                for (std::size_t q = 0; q + 3 < d.vertices.size(); q += 4) {
                    for (const int i : {0, 1, 2, 0, 2, 3}) {
                        triangles.push_back(d.vertices[q + std::size_t(i)]);
                    }
                }
            } else {
                for (const int i : d.indices) {
                    triangles.push_back(d.vertices[std::size_t(i)]);
                }
            }
            geometry(texture, blend, software, triangles, d.texture == 0);
        }
    }
    // The textures belong to the renderer, so this has to run while the platform is still alive;
    // runStage declares the baselines after the engine for that reason.
    ~Baseline() {
        for (auto& [handle, t] : m_textures) {
            SDL_DestroyTexture(t.texture);
        }
    }
    // A copy would destroy the same textures a second time.
    Baseline(const Baseline&) = delete;
    Baseline& operator=(const Baseline&) = delete;

    void frame() {
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_SetRenderDrawColor(m_renderer, m_clear.r, m_clear.g, m_clear.b, m_clear.a);
        SDL_RenderClear(m_renderer);
        for (const Call& call : m_calls) {
            if (const auto* c = std::get_if<CopyCall>(&call)) {
                // Blend mode and tint stay on an SDL texture until changed, and several calls may
                // share one texture, so each call sets its own.
                SDL_SetTextureBlendMode(c->texture, c->blend);
                SDL_SetTextureColorMod(c->texture, c->mod.r, c->mod.g, c->mod.b);
                SDL_SetTextureAlphaMod(c->texture, c->mod.a);
                if (c->ex) {
                    SDL_RenderCopyEx(m_renderer, c->texture, &c->source, &c->target, c->degrees, nullptr, c->flip);
                } else {
                    SDL_RenderCopy(m_renderer, c->texture, &c->source, &c->target);
                }
            } else if (const auto* f = std::get_if<FillCall>(&call)) {
                SDL_SetRenderDrawBlendMode(m_renderer, f->blend);
                SDL_SetRenderDrawColor(m_renderer, f->colour.r, f->colour.g, f->colour.b, f->colour.a);
                SDL_RenderFillRectF(m_renderer, &f->rect);
            } else {
                const auto& g = std::get<GeometryCall>(call);
                SDL_SetTextureBlendMode(g.texture, g.blend);
                SDL_SetTextureColorMod(g.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(g.texture, 255);
                SDL_RenderGeometry(m_renderer, g.texture, g.vertices.data(), int(g.vertices.size()), nullptr, 0);
            }
        }
    }
    std::size_t calls() const { return m_calls.size(); }

private:
    // Appends triangles to the last call when it has the same texture and blend mode: one call per run.
    void geometry(SDL_Texture* texture, SDL_BlendMode blend, bool software, const std::vector<eng::Vertex>& triangles,
                  bool plain) {
        auto* last = m_calls.empty() ? nullptr : std::get_if<GeometryCall>(&m_calls.back());
        // Only the very last call may be extended. Draws with textures A, B, A stay three calls,
        // because joining the two A draws would change what covers what.
        if (!last || last->texture != texture || last->blend != blend) {
            m_calls.push_back(GeometryCall{texture, {}, blend});
            // Taken again after the push, which may have moved the list's elements.
            last = &std::get<GeometryCall>(m_calls.back());
        }
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            SDL_Vertex a = sdlVertex(triangles[i]), b = sdlVertex(triangles[i + 1]), c = sdlVertex(triangles[i + 2]);
            if (plain) {
                // Plain colour through the white texel, whose only texel is everywhere.
                a.tex_coord = b.tex_coord = c.tex_coord = SDL_FPoint{0.5f, 0.5f};
            }
            // Triangles of plain colour are not cut even in software, as every point of them
            // samples the same texel.
            appendTriangles(last->vertices, a, b, c, software && !plain);
        }
    }

    struct Texture {
        SDL_Texture* texture;
        int width, height;
    };
    SDL_Renderer* m_renderer;
    eng::Color4B m_clear;
    std::map<eng::TextureHandle, Texture> m_textures;
    std::vector<Call> m_calls;
};

// Counts from the start of the process, over all its threads; only the difference between two
// readings is used.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Waits for the drawing to be done by reading one pixel back.
void finishFrame(SDL_Renderer* renderer) {
    // The reading also makes SDL carry out the commands it has batched. All four timings include
    // it, so its cost is shared alike.
    SDL_Rect one{0, 0, 1, 1};
    Uint32 pixel = 0;
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

// Reads the current render target, so it must be called before the next baseline draws over the
// picture.
eng::Image readAll(SDL_Renderer* renderer) {
    eng::Image image{.width = kWidth, .height = kHeight, .rgba = {}};
    image.rgba.resize(std::size_t(kWidth) * kHeight * 4);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), kWidth * 4);
    return image;
}

// Mean difference per colour channel, from 0 (the same) to 255, with alpha left out. Two pixels of
// which one differs by 30 in red give 30 / 6 = 5. Images of different sizes, or empty ones, count
// as wholly different.
double meanDifference(const eng::Image& a, const eng::Image& b) {
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) {
        return 255;
    }
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
        }
    }
    return sum / double(a.rgba.size() / 4 * 3);
}

void runStage(benchmark::State& state, const Stage& stage, bool software) {
    std::unique_ptr<eng::PlatformBackend> real;
    if (software) {
        real = eng::createSdlPlatform({.window = false, .width = kWidth, .height = kHeight});
    } else {
        // The hints are read when the renderer is created, so they have to be set before the
        // platform is.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        // Naming the driver turns SDL's command batching off unless it is asked for; the app's window batches, and
        // both sides here draw with this one renderer.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        std::string problem;
        // A display server that has only just started may refuse the first connection.
        for (int attempt = 0; attempt < 5 && !real; ++attempt) {
            real = eng::createSdlPlatform({.window = true, .width = kWidth, .height = kHeight, .title = "fair draw"},
                                          &problem);
            if (!real) {
                SDL_Delay(200);
            }
        }
        if (!real || !eng::openSdlWindow(*real, {})) {
            // Without a display the benchmark is reported as skipped with an error, and the
            // software half can still run.
            state.SkipWithError(("no OpenGL window (run under xvfb-run): " + problem).c_str());
            return;
        }
    }
    auto platform = std::make_unique<CapturingPlatform>(std::move(real));
    // Ownership passes to the engine below, so this reference and the renderer pointer are good
    // only as long as that engine lives.
    CapturingPlatform& p = *platform;
    SDL_Renderer* renderer = p.renderer();
    {
        // A fixed seed and a fixed frame step help every run to arrive at the same moment of the
        // stage.
        eng::Engine engine({.assetRoot = stage.assetRoot, .writableDir = "", .headless = true, .seed = 1u},
                           std::move(platform));
        engine.director().setFrameSize(kWidth, kHeight);
        stage.start(engine);
        // Sixty steps to the second: 3 s are 180 steps and 88.75 s are 5325. Rounding keeps a
        // product that falls just short of a whole number from losing a step.
        for (int i = 0; i < int(std::lround(stage.warmSeconds * 60)); ++i) {
            engine.stepFrame(eng::kFixedFrameStep);
        }
        p.device.capturing = true;
        engine.director().render();
        p.device.finishDrawing();
        // Switched off before the timed loop; otherwise each render would add its draws to the
        // list, and the engine's time would include the copying.
        p.device.capturing = false;
        const eng::Image enginePicture = readAll(renderer);

        // Built only now, because the constructor reads the finished recording. From here on the
        // stage is not stepped, so the engine keeps drawing the frame that was captured.
        Baseline copies(renderer, p.device, software, Way::Copies),
            geometry(renderer, p.device, software, Way::Geometry),
            opaqueCopies(renderer, p.device, software, Way::OpaqueCopies);
        // Each baseline is drawn once untimed and its picture kept for the comparison at the end.
        copies.frame();
        const eng::Image copiesPicture = readAll(renderer);
        geometry.frame();
        const eng::Image geometryPicture = readAll(renderer);
        opaqueCopies.frame();
        const eng::Image opaquePicture = readAll(renderer);

        // Processor time of the whole process (OpenGL on llvmpipe draws on threads of its own): on a shared
        // machine it counts the work done, not the time spent waiting for a turn on a core.
        double engineSeconds = 0, copiesSeconds = 0, geometrySeconds = 0, opaqueSeconds = 0;
        // The four drawings take turns within one iteration, so a change in the machine's speed
        // touches them all. The benchmark's own time column covers all four together; the counters
        // hold the separate results.
        for (auto _ : state) {
            const double t0 = processSeconds();
            engine.director().render();
            p.device.finishDrawing(); // as the window loop does: the device may hold the frame's drawing till then
            finishFrame(renderer);
            const double t1 = processSeconds();
            copies.frame();
            finishFrame(renderer);
            const double t2 = processSeconds();
            geometry.frame();
            finishFrame(renderer);
            const double t3 = processSeconds();
            opaqueCopies.frame();
            finishFrame(renderer);
            const double t4 = processSeconds();
            engineSeconds += t1 - t0;
            copiesSeconds += t2 - t1;
            geometrySeconds += t3 - t2;
            opaqueSeconds += t4 - t3;
        }
        const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        // The engine is measured against the cheapest of the three. With means of 6 ms for the
        // engine and 4, 5 and 3 ms for the baselines, the ratio is 6 / 3 = 2.
        const double baseline = std::min({copiesSeconds, geometrySeconds, opaqueSeconds});
        state.counters["engine_ms"] = 1000 * engineSeconds / n;
        state.counters["copies_ms"] = 1000 * copiesSeconds / n;
        state.counters["geometry_ms"] = 1000 * geometrySeconds / n;
        state.counters["opaque_copies_ms"] = 1000 * opaqueSeconds / n;
        state.counters["baseline_ms"] = 1000 * baseline / n;
        state.counters["ratio"] = baseline > 0 ? engineSeconds / baseline : 0;
        std::size_t quads = 0;
        for (const CapturedDraw& d : p.device.draws) {
            // Four vertices or six indices make a quad, so 12 vertices without indices count as 3,
            // and so do 18 indices.
            quads += d.indices.empty() ? d.vertices.size() / 4 : d.indices.size() / 6;
        }
        state.counters["draws"] = double(p.device.draws.size());
        state.counters["quads"] = double(quads);
        // Comparing for equality is exact here, since baseline is a copy of one of these sums. The
        // picture compared is thus the one drawn by the baseline that set the ratio.
        const eng::Image& baselinePicture = baseline == opaqueSeconds   ? opaquePicture
                                            : baseline == copiesSeconds ? copiesPicture
                                                                        : geometryPicture;
        state.counters["picture_diff"] = meanDifference(enginePicture, baselinePicture);
        // Optional; it runs while the engine and its scene still exist.
        if (stage.finish) {
            stage.finish();
        }
    }
}

} // namespace

void registerFairDrawStage(const Stage& stage) {
    // Each stage gives two benchmarks, such as menu/software and menu/opengl.
    for (const bool software : {true, false}) {
        benchmark::RegisterBenchmark((stage.name + (software ? "/software" : "/opengl")).c_str(),
                                     [stage, software](benchmark::State& state) { runStage(state, stage, software); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    }
}

} // namespace fairdraw
