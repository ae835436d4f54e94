// Batching of textured quads and triangles into GraphicsDevice::drawGeometry calls.
//
// Consecutive draws with the same texture and blend mode go out as one call; a change of either flushes.
#include "engine/render_context.hpp"

#include <algorithm>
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

void RenderContext::useBatch(TextureHandle texture, BlendMode blend) {
    if (texture != m_batchTexture || blend != m_batchBlend) {
        flush();
        m_batchTexture = texture;
        m_batchBlend = blend;
    }
}

void RenderContext::flush() {
    if (!m_indices.empty()) {
        m_device.drawGeometry(m_batchTexture, m_vertices.data(), int(m_vertices.size()), m_indices.data(),
                              int(m_indices.size()), m_batchBlend);
    }
    m_vertices.clear();
    m_indices.clear();
}

} // namespace eng
