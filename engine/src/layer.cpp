// Scenes, full-screen layers and colour layers.
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/render_context.hpp"

namespace eng {
namespace {
Size currentWinSize() {
    return Engine::exists() ? Engine::get().director().winSize() : Size{1024, 768};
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
