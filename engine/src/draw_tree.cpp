// Drawing a subtree: children with negative z first, then the node's own content, then the other children;
// opacity and colour multiply down where a parent cascades them; clipping nodes narrow the clip for their children.
#include "draw_tree_internal.hpp"
#include "engine/render_context.hpp"

namespace eng::internal {

void drawTree(RenderContext& ctx, Node& node, const Affine& parentWorld, std::uint8_t parentOpacity,
              Color3B parentColour, bool parentCascadesOpacity, bool parentCascadesColour) {
    if (!node.isVisible()) {
        return;
    }
    const Affine world = parentWorld * node.nodeToParent();
    const std::uint8_t opacity =
        parentCascadesOpacity ? std::uint8_t(unsigned(node.opacity()) * parentOpacity / 255u) : node.opacity();
    Color3B colour = node.color();
    if (parentCascadesColour) {
        colour = {std::uint8_t(unsigned(colour.r) * parentColour.r / 255u),
                  std::uint8_t(unsigned(colour.g) * parentColour.g / 255u),
                  std::uint8_t(unsigned(colour.b) * parentColour.b / 255u)};
    }
    const auto& kids = node.children();
    const bool clips = node.clipsChildren() && !kids.empty();
    if (clips) {
        ctx.pushClip(world.applyToRect({{0, 0}, node.contentSize()}));
    }
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) {
        drawTree(ctx, *kids[i], world, opacity, colour, node.cascadeOpacity(), node.cascadeColor());
    }
    node.draw(ctx, world, opacity, colour);
    for (; i < kids.size(); ++i) {
        drawTree(ctx, *kids[i], world, opacity, colour, node.cascadeOpacity(), node.cascadeColor());
    }
    if (clips) {
        ctx.popClip();
    }
}

void drawInPlace(RenderContext& ctx, Node& node) {
    const Node* parent = node.parent();
    if (!parent) {
        drawTree(ctx, node, Affine{}, 255, kWhite3B, false, false);
        return;
    }
    drawTree(ctx, node, parent->nodeToWorld(), parent->displayedOpacity(), parent->displayedColor(),
             parent->cascadeOpacity(), parent->cascadeColor());
}

} // namespace eng::internal
