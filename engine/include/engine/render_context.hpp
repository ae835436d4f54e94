// What a node's draw() gets: the device, the design-to-pixel mapping and batching of quads.
//
// A batch holds consecutive draws with one texture and blend mode. One made of quads alone goes to the device as
// quads (GraphicsDevice::drawQuads), so that the device can draw rectangles with its fastest calls; a batch with
// other triangles in it goes as geometry.
#pragma once

#include "engine/math.hpp"
#include "engine/platform.hpp"
#include "engine/sprite.hpp"

#include <optional>
#include <vector>

namespace eng {

class RenderContext {
public:
    RenderContext(GraphicsDevice& device, const Affine& designToPixels);
    GraphicsDevice& device() { return m_device; }
    // Maps design-space world coordinates to target pixels.
    const Affine& designToPixels() const { return m_toPixels; }
    // Draws the texture rectangle `texRect` (texture pixels, y down) of `texture` (null = solid colour) as the
    // local rectangle `local` (design units, y up) under the world transform. Flips swap texture coordinates.
    void drawQuad(Texture* texture, const Rect& texRect, const Rect& local, const Affine& world, Color4B colour,
                  BlendMode blend, bool flipX = false, bool flipY = false);
    // Quads of four vertices each in local design coordinates, laid out as drawQuad lays its corners out (edge
    // 0-1 along the texture's u, edge 0-3 along its v): particles.
    void drawQuadVertices(Texture* texture, const std::vector<Vertex>& localQuads, const Affine& world,
                          BlendMode blend);
    // Arbitrary triangles in local design coordinates (progress indicators).
    void drawTriangles(Texture* texture, const std::vector<Vertex>& localVertices, const std::vector<int>& indices,
                       const Affine& world, BlendMode blend);
    // Sends the queued batch to the device.
    void flush();

    // Clipping. The base clip is the whole drawing's limit (the visible area on the screen; none in a canvas).
    // pushClip narrows it to the pixel box of `worldRect` (design units) intersected with the clip in force, until
    // the matching popClip; both flush first, since the device clips at the time it draws.
    void setBaseClip(std::optional<PixelRect> clip);
    void pushClip(const Rect& worldRect);
    void popClip();

private:
    // Flushes the queued batch when the texture or blend mode changes.
    void useBatch(TextureHandle texture, BlendMode blend);
    GraphicsDevice& m_device;
    Affine m_toPixels;
    TextureHandle m_batchTexture = 0;
    BlendMode m_batchBlend = BlendMode::Normal;
    bool m_batchQuadsOnly = true;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_indices;
    std::optional<PixelRect> m_clip;
    std::vector<std::optional<PixelRect>> m_clipStack;
};

} // namespace eng
