// Scenes, full-screen layers and colour layers.
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/render_context.hpp"

#include <algorithm>

namespace eng {
namespace {
// Size of a full-screen node at the origin: the window in design units, and never less than the design area.
// Under fixed height on a screen narrower than the design, the visible area is centred on the design area (it
// runs from visibleOrigin().x to design width - visibleOrigin().x), so a layer only as wide as the window would
// stop short of the visible right edge.
Size currentWinSize() {
    if (!Engine::exists()) {
        return {1024, 768};
    }
    const Director& d = Engine::get().director();
    const Size win = d.winSize(), design = d.designResolution();
    return {std::max(win.width, design.width), std::max(win.height, design.height)};
}
} // namespace

std::shared_ptr<Scene> Scene::create(std::string name) {
    auto s = std::make_shared<Scene>();
    s->setName(std::move(name));
    s->setContentSize(currentWinSize());
    return s;
}

std::shared_ptr<Layer> Layer::create() {
    return std::make_shared<Layer>();
}

Layer::Layer() {
    setContentSize(currentWinSize());
}

std::shared_ptr<ColorLayer> ColorLayer::create(Color4B colour) {
    return create(colour, currentWinSize());
}

std::shared_ptr<ColorLayer> ColorLayer::create(Color4B colour, Size size) {
    auto layer = std::make_shared<ColorLayer>();
    layer->setColor({colour.r, colour.g, colour.b});
    layer->setOpacity(colour.a);
    layer->setContentSize(size);
    return layer;
}

void ColorLayer::draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B colour) {
    if (opacity == 0) {
        return;
    }
    ctx.drawQuad(nullptr, {}, {{0, 0}, contentSize()}, world, {colour.r, colour.g, colour.b, opacity},
                 BlendMode::Normal);
}

} // namespace eng
