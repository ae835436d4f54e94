// Internal to the engine core: drawing a subtree of nodes, shared by the screen (Director::render) and canvases.
#pragma once

#include "engine/math.hpp"
#include "engine/node.hpp"

#include <cstdint>

namespace eng {
class RenderContext;
}

namespace eng::internal {

// Draws `node` and its visible subtree under the parent's world transform and drawn opacity and colour; the
// parent's cascade switches say whether those multiply into the node's own.
void drawTree(RenderContext& ctx, Node& node, const Affine& parentWorld, std::uint8_t parentOpacity,
              Color3B parentColour, bool parentCascadesOpacity, bool parentCascadesColour);
// Draws `node` where it stands in its tree: its parent's world transform, and the opacity and colour its
// cascading ancestors give it. Nothing when the node itself is hidden (hidden ancestors do not matter).
void drawInPlace(RenderContext& ctx, Node& node);

} // namespace eng::internal
