// The graphics device on SDL_Renderer, in a window (usually OpenGL) or offscreen (the software renderer).
//
// Implemented features:
//  [X] Textures from RGBA8 images (straight alpha), updated in place or re-created on a size change
//  [X] Tinted, translucent triangles with SDL_RenderGeometryRaw, reading our vertex array in place (no copy)
//  [X] Software renderer: quads that are rectangles on screen drawn as copies (SDL_RenderCopy, SDL_RenderCopyEx
//      when turned or mirrored, tinted with the texture's colour and alpha modulation; SDL_RenderFillRect for
//      plain colour), the rest as geometry
//  [X] Normal (SDL_BLENDMODE_BLEND) and additive (SDL_BLENDMODE_ADD) blending, textured or plain colour (drawn
//      with a white texel)
//  [X] Texture coordinates outside 0..1 clamped rather than the draw refused
//  [X] Software renderer: textured triangles wider than 256 pixels are drawn in smaller pieces (SDL's software
//      triangle filler misaddresses texels on big ones), and pictures turned by a quarter are kept off SDL's
//      rectangle-copy path, which would draw them unturned
//  [X] Clip rectangles
//  [X] Software renderer: the screen's drawing is recorded and carried out when the frame is finished, read back
//      or left for another target, leaving out everything drawn before the last opaque picture that covers the
//      whole screen
//  [X] Opaque pictures at full alpha drawn without blending (the same picture, without reading the target)
//  [X] Software renderer: additive copies on the screen, and normally blended ones that SDL would turn or
//      modulate, drawn by our own blitter into the screen's pixels, the same picture as SDL's at a fraction of the
//      cost (sdl_software_sprites.hpp)
//  [X] Render-target textures (cleared to transparent) and read-back of any target in RGBA byte order
//  [ ] Premultiplied composition of render targets: a translucent stroke inside a target is stored with its
//      colour already multiplied by its alpha, so it comes out a little darker when the target is drawn. The
//      software renderer has no custom blend modes to undo that, and the canvases stamp opaque dots.
//  [ ] Restoring render-target contents after a device reset (SDL_RENDER_TARGETS_RESET): not seen on desktop GL
#include "engine/log.hpp"
#include "sdl/sdl_internal.hpp"
#include "sdl/sdl_software_sprites.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

namespace eng::sdl_internal {
namespace {

static_assert(sizeof(Color4B) == sizeof(SDL_Color) && offsetof(SDL_Color, a) == 3,
              "vertex colours are handed to SDL as they are");

// SDL's software renderer draws a pair of triangles that forms an axis-aligned rectangle as a plain copy of the
// texture rectangle, which is wrong when the picture is turned by a quarter (its u runs along the screen's y):
// a glow passing 90 degrees showed as flat pale boxes. Such triangles are told apart by their texture gradients,
// and one corner of each is moved by 1/32 pixel, which keeps the pair off that path and changes no pixel centre.
bool isQuarterTurned(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    const float x1 = b.position.x - a.position.x, y1 = b.position.y - a.position.y;
    const float x2 = c.position.x - a.position.x, y2 = c.position.y - a.position.y;
    const float det = x1 * y2 - x2 * y1;
    if (std::fabs(det) < 1e-6f) {
        return false;
    }
    const float u1 = b.tex_coord.x - a.tex_coord.x, u2 = c.tex_coord.x - a.tex_coord.x;
    const float v1 = b.tex_coord.y - a.tex_coord.y, v2 = c.tex_coord.y - a.tex_coord.y;
    const float dudx = (u1 * y2 - u2 * y1) / det, dudy = (x1 * u2 - x2 * u1) / det;
    const float dvdx = (v1 * y2 - v2 * y1) / det, dvdy = (x1 * v2 - x2 * v1) / det;
    const float tiny = 1e-4f * (std::fabs(dudy) + std::fabs(dvdx));
    return tiny > 0 && std::fabs(dudx) <= tiny && std::fabs(dvdy) <= tiny;
}

void nudgeQuarterTurns(std::vector<SDL_Vertex>& triangles) {
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        if (isQuarterTurned(triangles[i], triangles[i + 1], triangles[i + 2])) {
            triangles[i].position.x += 1.0f / 32.0f;
        }
    }
}

class SdlGraphics final : public GraphicsDevice {
public:
    SdlGraphics(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* screen)
        : m_renderer(renderer), m_window(window) {
        SDL_RendererInfo info{};
        m_software = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        if (m_software) {
            m_sprites = std::make_unique<SoftwareSprites>(renderer, window, screen);
        }
        if (m_window && !m_software && info.name &&
            (std::strcmp(info.name, "opengl") == 0 || std::strcmp(info.name, "opengles2") == 0)) {
            // The renderer's own context is current on this thread once it exists.
            m_glFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        }
    }

    ~SdlGraphics() override {
        for (auto& [handle, texture] : m_textures) {
            SDL_DestroyTexture(texture.texture);
        }
        if (m_white) {
            SDL_DestroyTexture(m_white);
        }
    }

    TextureHandle createTexture(const Image& image) override {
        SDL_Texture* texture = makeTexture(image.width, image.height, SDL_TEXTUREACCESS_STATIC);
        if (!texture) {
            return 0;
        }
        upload(texture, image);
        const TextureHandle handle = remember(texture, image.width, image.height, false);
        m_textures.at(handle).opaque = isOpaque(image);
        return handle;
    }

    TextureHandle createRenderTarget(int width, int height) override {
        playRecorded();
        SDL_Texture* texture = makeTexture(width, height, SDL_TEXTUREACCESS_TARGET);
        if (!texture) {
            return 0;
        }
        SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
        SDL_SetRenderTarget(m_renderer, texture);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
        SDL_RenderClear(m_renderer);
        SDL_SetRenderTarget(m_renderer, previous);
        return remember(texture, width, height, true);
    }

    void updateTexture(TextureHandle handle, const Image& image) override {
        playRecorded(); // draws recorded before the update show the old pixels
        auto found = m_textures.find(handle);
        if (found == m_textures.end()) {
            ENG_LOG(Warning, "RENDER", "update of unknown texture %u ignored", handle);
            return;
        }
        Entry& entry = found->second;
        forgetPixels(entry.texture);
        if (entry.width != image.width || entry.height != image.height) {
            SDL_Texture* replacement = makeTexture(
                image.width, image.height, entry.isTarget ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC);
            if (!replacement) {
                return;
            }
            if (m_target == handle) {
                setRenderTarget(0);
            }
            SDL_DestroyTexture(entry.texture);
            entry = Entry{replacement, image.width, image.height, entry.isTarget};
        }
        upload(entry.texture, image);
        entry.opaque = !entry.isTarget && isOpaque(image);
    }

    void destroyTexture(TextureHandle handle) override {
        auto found = m_textures.find(handle);
        if (found == m_textures.end()) {
            return;
        }
        playRecorded();
        if (m_target == handle) {
            setRenderTarget(0);
        }
        forgetPixels(found->second.texture);
        SDL_DestroyTexture(found->second.texture);
        m_textures.erase(found);
    }

    void setRenderTarget(TextureHandle handle) override {
        playRecorded();
        SDL_Texture* texture = nullptr;
        if (handle != 0) {
            auto found = m_textures.find(handle);
            if (found == m_textures.end() || !found->second.isTarget) {
                ENG_LOG(Warning, "RENDER", "texture %u is not a render target; drawing to the screen", handle);
                handle = 0;
            } else {
                texture = found->second.texture;
            }
        }
        if (SDL_SetRenderTarget(m_renderer, texture) != 0) {
            ENG_LOG(Warning, "RENDER", "cannot select render target %u: %s", handle, SDL_GetError());
            SDL_SetRenderTarget(m_renderer, nullptr);
            handle = 0;
        }
        m_target = handle;
    }

    void targetSize(int& width, int& height) override {
        if (m_target != 0) {
            const Entry& entry = m_textures.at(m_target);
            width = entry.width;
            height = entry.height;
            return;
        }
        if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0) {
            width = height = 0;
        }
    }

    void clear(Color4B colour) override {
        if (recording()) {
            Recorded& r = record(Recorded::Kind::Clear);
            r.colour = colour;
            return;
        }
        SDL_SetRenderDrawColor(m_renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderClear(m_renderer);
    }

    void setClip(const PixelRect* clip) override {
        m_clipped = clip != nullptr;
        m_clip = clip ? *clip : PixelRect{};
        if (recording()) {
            Recorded& r = record(Recorded::Kind::Clip);
            r.hasClip = clip != nullptr;
            r.clip = clip ? *clip : PixelRect{};
            return;
        }
        applyClip(clip);
    }

    void applyClip(const PixelRect* clip) {
        if (!clip) {
            SDL_RenderSetClipRect(m_renderer, nullptr);
            return;
        }
        // An empty SDL clip rectangle means "no clip", so a clip of nothing becomes one pixel outside the target.
        SDL_Rect rect{clip->x, clip->y, clip->w, clip->h};
        if (rect.w <= 0 || rect.h <= 0) {
            rect = SDL_Rect{-2, -2, 1, 1};
        }
        SDL_RenderSetClipRect(m_renderer, &rect);
    }

    void drawGeometry(TextureHandle handle, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                      BlendMode blend) override {
        if (vertexCount <= 0) {
            return;
        }
        if (recording()) {
            Recorded& r = record(Recorded::Kind::Geometry);
            r.handle = handle;
            r.blend = blend;
            r.vertices.assign(vertices, vertices + vertexCount);
            r.indices.assign(indices, indices + std::max(indexCount, 0));
            return;
        }
        SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        SDL_Texture* texture = nullptr;
        if (handle != 0) {
            auto found = m_textures.find(handle);
            if (found == m_textures.end()) {
                return;
            }
            texture = found->second.texture;
            if (mode == SDL_BLENDMODE_BLEND && found->second.opaque &&
                std::all_of(vertices, vertices + vertexCount, [](const Vertex& v) { return v.color.a == 255; })) {
                mode = SDL_BLENDMODE_NONE; // the same picture, without reading what lies under it
            }
            SDL_SetTextureBlendMode(texture, mode);
        } else {
            // Plain-colour geometry is drawn with a white texel: the software renderer fills untextured triangles
            // without additive blending, and one path for both keeps the renderers alike.
            texture = whiteTexel();
            if (!texture) {
                return;
            }
            SDL_SetTextureBlendMode(texture, mode);
        }
        constexpr int stride = int(sizeof(Vertex));
        const float* uv = &vertices->u;
        int uvStride = stride;
        if (handle == 0) {
            uv = plainColourCoordinates(vertices, vertexCount);
            uvStride = int(2 * sizeof(float));
        } else if (const float* clamped = clampedCoordinates(vertices, vertexCount)) {
            uv = clamped;
            uvStride = int(2 * sizeof(float));
        }
        if (handle != 0 && m_software &&
            (needsSplitting(vertices, vertexCount) ||
             hasQuarterTurn(vertices, vertexCount, uv, uvStride, indices, indexCount))) {
            drawInPieces(texture, vertices, vertexCount, uv, uvStride, indices, indexCount);
            return;
        }
        const int result = SDL_RenderGeometryRaw(m_renderer, texture, &vertices->x, stride,
                                                 reinterpret_cast<const SDL_Color*>(&vertices->color), stride, uv,
                                                 uvStride, vertexCount, indexCount > 0 ? indices : nullptr,
                                                 indexCount > 0 ? indexCount : 0, int(sizeof(int)));
        if (result != 0 && !m_geometryErrorLogged) {
            ENG_LOG(Warning, "RENDER", "geometry not drawn: %s", SDL_GetError());
            m_geometryErrorLogged = true;
        }
    }

    // The software renderer draws a sprite far faster as a copy (SDL_RenderCopy, or SDL_RenderCopyEx when it is
    // turned or mirrored) than as two textured triangles, and the picture is the same up to rounding: copies
    // serve every quad that is a rectangle on screen with one colour, a whole-texel source rectangle and a size
    // SDL can turn without a huge scratch surface. The other quads (skewed, shaded corners) stay geometry, drawn
    // in their order between the copies. Other renderers take one geometry call for the batch, which is their
    // fastest way.
    void drawQuads(TextureHandle handle, const Vertex* vertices, int quadCount, BlendMode blend) override {
        if (quadCount <= 0) {
            return;
        }
        if (!m_software) {
            drawQuadsAsGeometry(handle, vertices, quadCount, blend);
            return;
        }
        SDL_Texture* texture = nullptr;
        int texW = 1, texH = 1;
        bool opaque = false, isTarget = false;
        if (handle != 0) {
            auto found = m_textures.find(handle);
            if (found == m_textures.end()) {
                return;
            }
            texture = found->second.texture;
            texW = found->second.width;
            texH = found->second.height;
            opaque = found->second.opaque;
            isTarget = found->second.isTarget;
        }
        if (recording()) {
            // An opaque picture over the whole screen hides everything drawn before it in the frame.
            int from = 0;
            for (int q = quadCount - 1; q >= 0 && opaque && blend == BlendMode::Normal && clipShowsAll(); --q) {
                if (coversScreen(vertices + q * 4, texW, texH)) {
                    from = q;
                    m_recordedCount = 0;
                    // The clip in force, which the dropped calls may have set.
                    Recorded& clip = record(Recorded::Kind::Clip);
                    clip.hasClip = m_clipped;
                    clip.clip = m_clip;
                    break;
                }
            }
            Recorded& r = record(Recorded::Kind::Quads);
            r.handle = handle;
            r.blend = blend;
            r.vertices.assign(vertices + from * 4, vertices + quadCount * 4);
            return;
        }
        const SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        int runStart = 0; // first quad of the run of geometry not drawn yet
        for (int q = 0; q < quadCount; ++q) {
            const Vertex* quad = vertices + q * 4;
            Copy copy;
            if (!asCopy(quad, texW, texH, texture != nullptr, copy)) {
                continue;
            }
            drawQuadsAsGeometry(handle, vertices + runStart * 4, q - runStart, blend);
            runStart = q + 1;
            const bool replaces = opaque && mode == SDL_BLENDMODE_BLEND && quad[0].color.a == 255;
            // Render targets change under their texels, so only pictures take the own path: every additive copy,
            // and the normally blended ones that SDL would turn or modulate through scratch surfaces. A plain
            // straight one SDL blends from the texture as fast as ours, and scales with its vector code faster
            // than ours (1.0 ms against 0.36 ms for a 700 x 480 picture drawn at 525 x 376).
            const bool ownNormal = mode == SDL_BLENDMODE_BLEND && !replaces &&
                                   (copy.turned || quad[0].color != Color4B{255, 255, 255, 255});
            if ((mode == SDL_BLENDMODE_ADD || ownNormal) && texture && !isTarget && m_target == 0 &&
                drawOwn(texture, texW, texH, quad[0].color, copy,
                        mode == SDL_BLENDMODE_ADD ? SpriteBlend::Additive : SpriteBlend::Normal)) {
                continue;
            }
            drawCopy(texture, replaces ? SDL_BLENDMODE_NONE : mode, quad[0].color, copy);
        }
        drawQuadsAsGeometry(handle, vertices + runStart * 4, quadCount - runStart, blend);
    }

    Image readPixels() override {
        playRecorded();
        Image image;
        targetSize(image.width, image.height);
        if (image.width <= 0 || image.height <= 0) {
            return {};
        }
        image.rgba.resize(std::size_t(image.width) * std::size_t(image.height) * 4);
        if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) !=
            0) {
            ENG_LOG(Warning, "RENDER", "cannot read back the target: %s", SDL_GetError());
            return {};
        }
        return image;
    }

    void finishDrawing() override {
        playRecorded();
        if (!m_window) {
            return;
        }
        // SDL queues draws until it presents; flushing hands them to the renderer. A GL driver may still hold
        // them (a processor rasteriser such as llvmpipe draws at the buffer swap), and glFinish has them drawn.
        SDL_RenderFlush(m_renderer);
        if (m_glFinish) {
            m_glFinish();
        }
    }

    void present() override {
        playRecorded();
        if (m_window) {
            SDL_RenderPresent(m_renderer);
        }
    }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool isTarget = false;
        bool opaque = false; // every texel's alpha is 255
    };

    // A drawing call on the screen, kept until the frame is carried out (software renderer only).
    struct Recorded {
        enum class Kind { Clear, Clip, Quads, Geometry };
        Kind kind = Kind::Clear;
        Color4B colour;
        bool hasClip = false;
        PixelRect clip;
        TextureHandle handle = 0;
        BlendMode blend = BlendMode::Normal;
        std::vector<Vertex> vertices; // kept between frames, so that recording allocates only at the start
        std::vector<int> indices;
    };

    bool recording() const { return m_software && m_target == 0 && !m_playing; }

    Recorded& record(Recorded::Kind kind) {
        if (m_recordedCount == m_recorded.size()) {
            m_recorded.emplace_back();
        }
        Recorded& r = m_recorded[m_recordedCount++];
        r.kind = kind;
        return r;
    }

    void playRecorded() {
        if (m_recordedCount == 0 || m_playing) {
            return;
        }
        m_playing = true;
        for (std::size_t i = 0; i < m_recordedCount; ++i) {
            const Recorded& r = m_recorded[i];
            switch (r.kind) {
            case Recorded::Kind::Clear:
                clear(r.colour);
                break;
            case Recorded::Kind::Clip:
                applyClip(r.hasClip ? &r.clip : nullptr);
                break;
            case Recorded::Kind::Quads:
                drawQuads(r.handle, r.vertices.data(), int(r.vertices.size() / 4), r.blend);
                break;
            case Recorded::Kind::Geometry:
                drawGeometry(r.handle, r.vertices.data(), int(r.vertices.size()), r.indices.data(),
                             int(r.indices.size()), r.blend);
                break;
            }
        }
        m_recordedCount = 0;
        m_playing = false;
    }

    // Whether the clip in force lets every pixel of the screen target be drawn.
    bool clipShowsAll() {
        if (!m_clipped) {
            return true;
        }
        int w = 0, h = 0;
        targetSize(w, h);
        return m_clip.x <= 0 && m_clip.y <= 0 && m_clip.x + m_clip.w >= w && m_clip.y + m_clip.h >= h;
    }

    // Whether the quad, drawn as a copy, fills every pixel of the screen target with its own texels.
    bool coversScreen(const Vertex* quad, int texW, int texH) {
        for (int i = 0; i < 4; ++i) {
            if (quad[i].color.a != 255) {
                return false;
            }
        }
        Copy copy;
        if (!asCopy(quad, texW, texH, true, copy) || copy.turned) {
            return false;
        }
        int w = 0, h = 0;
        targetSize(w, h);
        return copy.target.x <= 0 && copy.target.y <= 0 && copy.target.x + copy.target.w >= float(w) &&
               copy.target.y + copy.target.h >= float(h);
    }

    static bool isOpaque(const Image& image) {
        const std::size_t n = std::size_t(image.width) * std::size_t(image.height) * 4;
        if (!image.hasPixels() || image.rgba.size() < n) {
            return false;
        }
        for (std::size_t i = 3; i < n; i += 4) {
            if (image.rgba[i] != 255) {
                return false;
            }
        }
        return true;
    }

    // A quad as one copy: source rectangle in texels, destination in whole target pixels, turn and mirror.
    struct Copy {
        SDL_Rect source{};
        SDL_FRect target{};
        double degreesClockwise = 0;
        bool mirrored = false; // upside down before the turn
        bool turned = false;   // needs SDL_RenderCopyEx
    };

    // Whether the quad (four vertices as drawQuads takes them) can be drawn as one copy, and how.
    bool asCopy(const Vertex* q, int texW, int texH, bool textured, Copy& out) {
        const Color4B c = q[0].color;
        for (int i = 1; i < 4; ++i) {
            if (q[i].color != c) {
                return false;
            }
        }
        // Edge 0-1 runs along u, edge 0-3 along v; anything else is not a quad of drawQuad's making.
        const float du = q[1].u - q[0].u, dv = q[3].v - q[0].v;
        if (q[1].v != q[0].v || q[3].u != q[0].u || q[2].u != q[1].u || q[2].v != q[3].v || du == 0 || dv == 0) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            if (q[i].u < 0 || q[i].u > 1 || q[i].v < 0 || q[i].v > 1) {
                return false;
            }
        }
        // Screen vectors of the texture's x axis (left to right) and y axis (top row to bottom row).
        const float xAxisX = (q[1].x - q[0].x) * (du > 0 ? 1.0f : -1.0f),
                    xAxisY = (q[1].y - q[0].y) * (du > 0 ? 1.0f : -1.0f);
        const float yAxisX = (q[3].x - q[0].x) * (dv > 0 ? 1.0f : -1.0f),
                    yAxisY = (q[3].y - q[0].y) * (dv > 0 ? 1.0f : -1.0f);
        const float w = std::hypot(xAxisX, xAxisY), h = std::hypot(yAxisX, yAxisY);
        if (!(w >= 0.5f && h >= 0.5f) || w > 16384 || h > 16384) {
            return false; // too thin to matter, degenerate or not a number: geometry draws it as it is
        }
        if (std::fabs(xAxisX * yAxisX + xAxisY * yAxisY) > 1e-3f * w * h) {
            return false; // skewed
        }
        // Source rectangle: whole texels only (sprite frames are), otherwise the copy would move the picture.
        const float u0 = std::min(q[0].u, q[1].u) * float(texW), u1 = std::max(q[0].u, q[1].u) * float(texW);
        const float v0 = std::min(q[0].v, q[3].v) * float(texH), v1 = std::max(q[0].v, q[3].v) * float(texH);
        auto whole = [](float value) { return std::fabs(value - std::round(value)) < 1e-3f; };
        if (textured && !(whole(u0) && whole(u1) && whole(v0) && whole(v1))) {
            return false;
        }
        out.source =
            SDL_Rect{int(std::round(u0)), int(std::round(v0)), int(std::round(u1 - u0)), int(std::round(v1 - v0))};
        if (out.source.w <= 0 || out.source.h <= 0) {
            return false;
        }
        const float cross = xAxisX * yAxisY - xAxisY * yAxisX;
        out.mirrored = cross < 0;
        double degrees = std::atan2(double(xAxisY), double(xAxisX)) * 180.0 / 3.14159265358979323846;
        // Turns within a hundredth of a degree of a quarter are that quarter: the picture is the same.
        const double quarters = std::round(degrees / 90.0);
        if (std::fabs(degrees - quarters * 90.0) < 0.01) {
            degrees = quarters * 90.0;
        }
        out.degreesClockwise = degrees;
        out.turned = out.mirrored || degrees != 0.0;
        const float cx = (q[0].x + q[2].x) / 2, cy = (q[0].y + q[2].y) / 2;
        if (!out.turned) {
            // SDL's software copy cuts a fractional rectangle to whole pixels; rounding both edges keeps the
            // picture where the triangles would have put it and keeps an unscaled sprite unscaled.
            const float left = std::round(cx - w / 2), top = std::round(cy - h / 2);
            out.target = SDL_FRect{left, top, std::round(cx + w / 2) - left, std::round(cy + h / 2) - top};
        } else {
            // SDL turns a picture through a scratch surface as big as the turned rectangle; a turned picture much
            // bigger than the target is left to the triangles, which draw only what shows.
            int targetW = 0, targetH = 0;
            targetSize(targetW, targetH);
            if (double(w) * double(h) > 4.0 * double(std::max(targetW, 1)) * double(std::max(targetH, 1))) {
                return false;
            }
            const float rw = std::round(w), rh = std::round(h);
            out.target = SDL_FRect{std::round(cx - rw / 2), std::round(cy - rh / 2), rw, rh};
        }
        return out.target.w > 0 && out.target.h > 0;
    }

    bool drawOwn(SDL_Texture* texture, int texW, int texH, Color4B colour, const Copy& copy, SpriteBlend blend) {
        if (!m_sprites) {
            return false;
        }
        // The rectangle as SDL's software renderer takes it from SDL_RenderCopyF: whole pixels, cut towards zero.
        const SDL_Rect target{int(copy.target.x), int(copy.target.y), int(copy.target.w), int(copy.target.h)};
        return m_sprites->draw(texture, texW, texH,
                               SpriteCopy{.source = copy.source,
                                          .target = target,
                                          .turned = copy.turned,
                                          .degreesClockwise = copy.degreesClockwise,
                                          .upsideDown = copy.mirrored,
                                          .colour = colour,
                                          .blend = blend});
    }

    void forgetPixels(SDL_Texture* texture) {
        if (m_sprites) {
            m_sprites->forget(texture);
        }
    }

    void drawCopy(SDL_Texture* texture, SDL_BlendMode mode, Color4B colour, const Copy& copy) {
        if (!texture) {
            // Plain colour: a filled rectangle, or the white texel turned.
            if (!copy.turned) {
                SDL_SetRenderDrawBlendMode(m_renderer, mode);
                SDL_SetRenderDrawColor(m_renderer, colour.r, colour.g, colour.b, colour.a);
                SDL_RenderFillRectF(m_renderer, &copy.target);
                return;
            }
            texture = whiteTexel();
            if (!texture) {
                return;
            }
        }
        SDL_SetTextureBlendMode(texture, mode);
        SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
        SDL_SetTextureAlphaMod(texture, colour.a);
        const SDL_Rect* source = texture == m_white ? nullptr : &copy.source;
        const int result = copy.turned
                               ? SDL_RenderCopyExF(m_renderer, texture, source, &copy.target, copy.degreesClockwise,
                                                   nullptr, copy.mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE)
                               : SDL_RenderCopyF(m_renderer, texture, source, &copy.target);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        if (result != 0 && !m_geometryErrorLogged) {
            ENG_LOG(Warning, "RENDER", "picture not drawn: %s", SDL_GetError());
            m_geometryErrorLogged = true;
        }
    }

    void drawQuadsAsGeometry(TextureHandle handle, const Vertex* vertices, int quadCount, BlendMode blend) {
        if (quadCount <= 0) {
            return;
        }
        while (int(m_quadIndices.size()) < quadCount * 6) {
            const int base = int(m_quadIndices.size() / 6) * 4;
            for (const int i : {0, 1, 2, 0, 2, 3}) {
                m_quadIndices.push_back(base + i);
            }
        }
        drawGeometry(handle, vertices, quadCount * 4, m_quadIndices.data(), quadCount * 6, blend);
    }

    SDL_Texture* makeTexture(int width, int height, int access) {
        if (width <= 0 || height <= 0) {
            ENG_LOG(Warning, "RENDER", "cannot make a %d x %d texture", width, height);
            return nullptr;
        }
        // RGBA32 is the byte order R, G, B, A on every machine, the same as our images.
        SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, access, width, height);
        if (!texture) {
            ENG_LOG(Warning, "RENDER", "cannot make a %d x %d texture: %s", width, height, SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        return texture;
    }

    struct Bounds {
        float minX, minY, maxX, maxY;
    };
    // Pixel bounding box of the vertices (count > 0).
    static Bounds boundsOf(const Vertex* vertices, int count) {
        Bounds b{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
        for (int i = 1; i < count; ++i) {
            b.minX = std::min(b.minX, vertices[i].x);
            b.maxX = std::max(b.maxX, vertices[i].x);
            b.minY = std::min(b.minY, vertices[i].y);
            b.maxY = std::max(b.maxY, vertices[i].y);
        }
        return b;
    }

    // Texture coordinates for plain-colour geometry: the vertices' place in their bounding box. The caller's own
    // coordinates may be anything, and a quad that maps to less than one texel loses additive blending in the
    // software renderer's rectangle path; spanning the whole white texel avoids both.
    const float* plainColourCoordinates(const Vertex* vertices, int count) {
        const auto [minX, minY, maxX, maxY] = boundsOf(vertices, count);
        const float w = maxX > minX ? maxX - minX : 1.0f, h = maxY > minY ? maxY - minY : 1.0f;
        m_uvScratch.resize(std::size_t(count) * 2);
        for (int i = 0; i < count; ++i) {
            m_uvScratch[std::size_t(i) * 2] = (vertices[i].x - minX) / w;
            m_uvScratch[std::size_t(i) * 2 + 1] = (vertices[i].y - minY) / h;
        }
        return m_uvScratch.data();
    }

    // SDL refuses a whole draw when one texture coordinate lies outside 0..1 (a texture rectangle larger than a
    // placeholder picture, say). Clamped, the edge texels stretch instead and the rest of the batch still shows.
    // Returns nullptr when every coordinate is in range, which is the usual case and costs one pass.
    const float* clampedCoordinates(const Vertex* vertices, int count) {
        bool inRange = true;
        for (int i = 0; i < count && inRange; ++i) {
            inRange = vertices[i].u >= 0 && vertices[i].u <= 1 && vertices[i].v >= 0 && vertices[i].v <= 1;
        }
        if (inRange) {
            return nullptr;
        }
        if (!m_clampLogged) {
            m_clampLogged = true;
            ENG_LOG(Debug, "RENDER", "texture coordinates outside 0..1 clamped");
        }
        m_uvScratch.resize(std::size_t(count) * 2);
        for (int i = 0; i < count; ++i) {
            m_uvScratch[std::size_t(i) * 2] = std::clamp(vertices[i].u, 0.0f, 1.0f);
            m_uvScratch[std::size_t(i) * 2 + 1] = std::clamp(vertices[i].v, 0.0f, 1.0f);
        }
        return m_uvScratch.data();
    }

    static bool needsSplitting(const Vertex* vertices, int count) {
        const auto [minX, minY, maxX, maxY] = boundsOf(vertices, count);
        // A batch can be wide without any triangle being big; the split pass checks each triangle.
        return maxX - minX > kMaxSoftwareTriangleExtent || maxY - minY > kMaxSoftwareTriangleExtent;
    }

    // Calls fn(a, b, c) for every triangle of an indexed or plain list; out-of-range indices are skipped.
    template <typename Fn>
    static void forEachTriangle(const Vertex* vertices, int vertexCount, const float* uv, int uvStride,
                                const int* indices, int indexCount, Fn&& fn) {
        auto at = [&](int i) {
            const auto* texel =
                reinterpret_cast<const float*>(reinterpret_cast<const char*>(uv) + std::ptrdiff_t(i) * uvStride);
            const Vertex& v = vertices[i];
            return SDL_Vertex{{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {texel[0], texel[1]}};
        };
        const int count = indexCount > 0 ? indexCount : vertexCount;
        for (int t = 0; t + 2 < count; t += 3) {
            const int i0 = indexCount > 0 ? indices[t] : t;
            const int i1 = indexCount > 0 ? indices[t + 1] : t + 1;
            const int i2 = indexCount > 0 ? indices[t + 2] : t + 2;
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) {
                continue;
            }
            if (!fn(at(i0), at(i1), at(i2))) {
                return;
            }
        }
    }

    static bool hasQuarterTurn(const Vertex* vertices, int vertexCount, const float* uv, int uvStride,
                               const int* indices, int indexCount) {
        bool found = false;
        forEachTriangle(vertices, vertexCount, uv, uvStride, indices, indexCount,
                        [&](const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
                            found = isQuarterTurned(a, b, c);
                            return !found;
                        });
        return found;
    }

    void drawInPieces(SDL_Texture* texture, const Vertex* vertices, int vertexCount, const float* uv, int uvStride,
                      const int* indices, int indexCount) {
        m_split.clear();
        forEachTriangle(vertices, vertexCount, uv, uvStride, indices, indexCount,
                        [&](const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
                            appendSplitTriangle(a, b, c, m_split);
                            return true;
                        });
        nudgeQuarterTurns(m_split);
        if (SDL_RenderGeometry(m_renderer, texture, m_split.data(), int(m_split.size()), nullptr, 0) != 0 &&
            !m_geometryErrorLogged) {
            ENG_LOG(Warning, "RENDER", "geometry not drawn: %s", SDL_GetError());
            m_geometryErrorLogged = true;
        }
    }

    SDL_Texture* whiteTexel() {
        if (!m_white) {
            m_white = makeTexture(1, 1, SDL_TEXTUREACCESS_STATIC);
            const std::uint8_t white[4] = {255, 255, 255, 255};
            if (m_white) {
                SDL_UpdateTexture(m_white, nullptr, white, 4);
            }
        }
        return m_white;
    }

    static void upload(SDL_Texture* texture, const Image& image) {
        if (image.hasPixels() && image.rgba.size() >= std::size_t(image.width) * std::size_t(image.height) * 4) {
            SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
            return;
        }
        // A size-only image becomes a transparent texture of its size.
        std::vector<std::uint8_t> blank(std::size_t(image.width) * std::size_t(image.height) * 4, 0);
        SDL_UpdateTexture(texture, nullptr, blank.data(), image.width * 4);
    }

    TextureHandle remember(SDL_Texture* texture, int width, int height, bool isTarget) {
        const TextureHandle handle = m_nextHandle++;
        m_textures.emplace(handle, Entry{texture, width, height, isTarget});
        return handle;
    }

    SDL_Renderer* m_renderer;
    SDL_Window* m_window;
    std::unordered_map<TextureHandle, Entry> m_textures;
    TextureHandle m_nextHandle = 1;
    TextureHandle m_target = 0;
    SDL_Texture* m_white = nullptr;             // for plain-colour geometry
    std::unique_ptr<SoftwareSprites> m_sprites; // software renderer: our own copies
    std::vector<float> m_uvScratch;
    std::vector<SDL_Vertex> m_split; // big triangles cut for the software renderer
    std::vector<int> m_quadIndices;  // 0, 1, 2, 0, 2, 3 for quad after quad
    bool m_software = false;
    std::vector<Recorded> m_recorded; // the screen's drawing so far this frame (the first m_recordedCount)
    std::size_t m_recordedCount = 0;
    bool m_playing = false;
    bool m_clipped = false; // a clip rectangle is set: m_clip
    PixelRect m_clip;
    void (*m_glFinish)() = nullptr; // window on OpenGL: completes the queued drawing (see finishDrawing)
    bool m_clampLogged = false;
    bool m_geometryErrorLogged = false;
};

} // namespace

namespace {

float extent(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    const float w =
        std::max({a.position.x, b.position.x, c.position.x}) - std::min({a.position.x, b.position.x, c.position.x});
    const float h =
        std::max({a.position.y, b.position.y, c.position.y}) - std::min({a.position.y, b.position.y, c.position.y});
    return std::max(w, h);
}

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    auto mix = [](Uint8 p, Uint8 q) { return Uint8((int(p) + int(q) + 1) / 2); };
    return SDL_Vertex{
        {(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2},
        {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)},
        {(a.tex_coord.x + b.tex_coord.x) / 2, (a.tex_coord.y + b.tex_coord.y) / 2}};
}

void split(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth, std::vector<SDL_Vertex>& out) {
    // Six halvings bring even a 16k-pixel triangle under the limit; the cap only guards against NaN positions.
    constexpr int kMaxDepth = 6;
    if (depth >= kMaxDepth || !(extent(a, b, c) > kMaxSoftwareTriangleExtent)) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    const SDL_Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    split(a, ab, ca, depth + 1, out);
    split(ab, b, bc, depth + 1, out);
    split(ca, bc, c, depth + 1, out);
    split(ab, bc, ca, depth + 1, out);
}

} // namespace

void appendSplitTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, std::vector<SDL_Vertex>& out) {
    split(a, b, c, 0, out);
}

std::unique_ptr<GraphicsDevice> createGraphics(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* screen) {
    return std::make_unique<SdlGraphics>(renderer, window, screen);
}

} // namespace eng::sdl_internal
