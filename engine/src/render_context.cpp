// Batching of textured quads and triangles into GraphicsDevice::drawGeometry calls.
//
// Consecutive draws with the same texture and blend mode go out as one call; a change of either flushes.
#include "engine/render_context.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

RenderContext::RenderContext(GraphicsDevice& device, const Affine& designToPixels)
    : m_device(device), m_toPixels(designToPixels) {}

void RenderContext::drawQuad(Texture* texture, const Rect& texRect, const Rect& local, const Affine& world,
                             Color4B colour, BlendMode blend, bool flipX, bool flipY) {
    // Fully transparent quads change no pixel under either blend mode; skipping them also keeps SDL's software
    // renderer from painting pale boxes for them.
    if (colour.a == 0) {
        return;
    }
    TextureHandle handle = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture) {
        handle = texture->handle();
        if (handle == 0 || texture->width() <= 0 || texture->height() <= 0) {
            return; // nothing to sample from (no device texture yet): drawing a white box would be wrong
        }
        const float tw = float(texture->width()), th = float(texture->height());
        u0 = texRect.origin.x / tw;
        u1 = (texRect.origin.x + texRect.size.width) / tw;
        v0 = texRect.origin.y / th; // top row of the rectangle (texture y runs down)
        v1 = (texRect.origin.y + texRect.size.height) / th;
    }
    if (flipX) {
        std::swap(u0, u1);
    }
    if (flipY) {
        std::swap(v0, v1);
    }
    useBatch(handle, blend);
    const Affine m = m_toPixels * world;
    const auto base = int(m_vertices.size());
    auto push = [&](float x, float y, float u, float v) {
        const Vec2 p = m.apply({x, y});
        m_vertices.push_back({p.x, p.y, colour, u, v});
    };
    // Local y runs up, so the local bottom edge samples the rectangle's bottom row (v1).
    push(local.minX(), local.minY(), u0, v1);
    push(local.maxX(), local.minY(), u1, v1);
    push(local.maxX(), local.maxY(), u1, v0);
    push(local.minX(), local.maxY(), u0, v0);
    for (const int i : {0, 1, 2, 0, 2, 3}) {
        m_indices.push_back(base + i);
    }
}

void RenderContext::drawTriangles(Texture* texture, const std::vector<Vertex>& localVertices,
                                  const std::vector<int>& indices, const Affine& world, BlendMode blend) {
    if (std::all_of(localVertices.begin(), localVertices.end(), [](const Vertex& v) { return v.color.a == 0; })) {
        return;
    }
    TextureHandle handle = 0;
    if (texture) {
        handle = texture->handle();
        if (handle == 0) {
            return;
        }
    }
    useBatch(handle, blend);
    m_batchQuadsOnly = false;
    const Affine m = m_toPixels * world;
    const auto base = int(m_vertices.size());
    for (const Vertex& v : localVertices) {
        const Vec2 p = m.apply({v.x, v.y});
        m_vertices.push_back({p.x, p.y, v.color, v.u, v.v});
    }
    for (const int i : indices) {
        m_indices.push_back(base + i);
    }
}

void RenderContext::drawQuadVertices(Texture* texture, const std::vector<Vertex>& localQuads, const Affine& world,
                                     BlendMode blend) {
    TextureHandle handle = 0;
    if (texture) {
        handle = texture->handle();
        if (handle == 0) {
            return;
        }
    }
    const Affine m = m_toPixels * world;
    for (std::size_t q = 0; q + 3 < localQuads.size(); q += 4) {
        // Fully transparent quads change nothing (and SDL's software renderer would paint pale boxes for them).
        if (localQuads[q].color.a == 0 && localQuads[q + 1].color.a == 0 && localQuads[q + 2].color.a == 0 &&
            localQuads[q + 3].color.a == 0) {
            continue;
        }
        useBatch(handle, blend);
        const auto base = int(m_vertices.size());
        for (std::size_t i = q; i < q + 4; ++i) {
            const Vertex& v = localQuads[i];
            const Vec2 p = m.apply({v.x, v.y});
            m_vertices.push_back({p.x, p.y, v.color, v.u, v.v});
        }
        for (const int i : {0, 1, 2, 0, 2, 3}) {
            m_indices.push_back(base + i);
        }
    }
}

void RenderContext::useBatch(TextureHandle texture, BlendMode blend) {
    if (texture != m_batchTexture || blend != m_batchBlend) {
        flush();
        m_batchTexture = texture;
        m_batchBlend = blend;
    }
}

void RenderContext::flush() {
    if (!m_indices.empty()) {
        if (m_batchQuadsOnly) {
            m_device.drawQuads(m_batchTexture, m_vertices.data(), int(m_vertices.size() / 4), m_batchBlend);
        } else {
            m_device.drawGeometry(m_batchTexture, m_vertices.data(), int(m_vertices.size()), m_indices.data(),
                                  int(m_indices.size()), m_batchBlend);
        }
    }
    m_vertices.clear();
    m_indices.clear();
    m_batchQuadsOnly = true;
}

void RenderContext::setBaseClip(std::optional<PixelRect> clip) {
    flush();
    m_clipStack.clear();
    m_clip = clip;
    m_device.setClip(m_clip ? &*m_clip : nullptr);
}

void RenderContext::pushClip(const Rect& worldRect) {
    flush();
    m_clipStack.push_back(m_clip);
    const Rect px = m_toPixels.applyToRect(worldRect);
    // Pixels whose centres lie inside the box are kept: round the edges to the nearest pixel boundary.
    const int x0 = int(std::lround(px.minX())), x1 = int(std::lround(px.maxX()));
    const int y0 = int(std::lround(px.minY())), y1 = int(std::lround(px.maxY()));
    PixelRect next{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (m_clip) {
        const int left = std::max(next.x, m_clip->x), top = std::max(next.y, m_clip->y);
        const int right = std::min(next.x + next.w, m_clip->x + m_clip->w);
        const int bottom = std::min(next.y + next.h, m_clip->y + m_clip->h);
        next = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
    m_clip = next;
    m_device.setClip(&*m_clip);
}

void RenderContext::popClip() {
    flush();
    if (m_clipStack.empty()) {
        return;
    }
    m_clip = m_clipStack.back();
    m_clipStack.pop_back();
    m_device.setClip(m_clip ? &*m_clip : nullptr);
}

} // namespace eng
