// The graphics device's shared default: quads as indexed triangles.
#include "engine/platform.hpp"

#include <vector>

namespace eng {

void GraphicsDevice::drawQuads(TextureHandle texture, const Vertex* vertices, int quadCount, BlendMode blend) {
    if (quadCount <= 0) {
        return;
    }
    std::vector<int> indices;
    indices.reserve(std::size_t(quadCount) * 6);
    for (int q = 0; q < quadCount; ++q) {
        // Quad q owns vertices 4q to 4q + 3, and its two triangles share the diagonal from corner
        // 0 to corner 2. Quad 1 gives 4, 5, 6 and 4, 6, 7.
        for (const int i : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(q * 4 + i);
        }
    }
    drawGeometry(texture, vertices, quadCount * 4, indices.data(), int(indices.size()), blend);
}

} // namespace eng
