// Sprites: a rectangle of a texture drawn as the node's content.
#include "engine/sprite.hpp"

#include "engine/engine.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/render_context.hpp"

namespace eng {
namespace {
// Gives a node a picture: a texture and the rectangle of it to show. The ways of setting a picture
// all end in setTextureRect, which also makes the node's content size match the rectangle. draw
// then stretches that rectangle over whatever the content size is at the time.
TexturePtr textureFor(const std::string& path) {
    if (!Engine::exists()) {
        ENG_LOG(Error, "TEXTURE", "no engine to load %s", path.c_str());
        // The last argument marks the texture as a placeholder.
        return std::make_shared<Texture>(path, TextureCache::placeholderImage(), true);
    }
    return Engine::get().textures().get(path);
}
// Without a texture the rectangle is empty.
Rect fullRect(const TexturePtr& t) {
    return t ? Rect{{0, 0}, t->size()} : Rect{};
}
} // namespace

Sprite::Sprite() {
    setAnchor({0.5f, 0.5f});
}

std::shared_ptr<Sprite> Sprite::create(const std::string& path) {
    auto s = std::make_shared<Sprite>();
    s->setTexture(path);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr texture) {
    auto s = std::make_shared<Sprite>();
    s->setTexture(std::move(texture));
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr texture, Rect rectPixels) {
    auto s = std::make_shared<Sprite>();
    s->setTexture(std::move(texture));
    // Must follow setTexture, which resets the rectangle to the whole texture.
    s->setTextureRect(rectPixels);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithFrame(const SpriteFrame& frame) {
    auto s = std::make_shared<Sprite>();
    s->setFrame(frame);
    return s;
}

std::shared_ptr<Sprite> Sprite::createEmpty() {
    return std::make_shared<Sprite>();
}

void Sprite::setTexture(const std::string& path) {
    m_texture = textureFor(path);
    m_imagePath = path;
    setTextureRect(fullRect(m_texture));
}

void Sprite::setTexture(TexturePtr texture) {
    m_texture = std::move(texture);
    // Read from m_texture, since the parameter has been moved from.
    m_imagePath = m_texture ? m_texture->path() : std::string();
    setTextureRect(fullRect(m_texture));
}

void Sprite::setFrame(const SpriteFrame& frame) {
    // Frames sharing one texture change only the rectangle, as when stepping through an animation
    // on one sheet.
    if (frame.texture != m_texture) {
        m_texture = frame.texture;
        m_imagePath = m_texture ? m_texture->path() : std::string();
    }
    setTextureRect(frame.rect);
}

void Sprite::setTextureRect(Rect rectPixels) {
    m_rect = rectPixels;
    // Overwrites any content size set earlier, so a custom size has to be set after the picture.
    setContentSize(rectPixels.size);
}

void Sprite::draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B colour) {
    if (!m_texture || opacity == 0 || m_rect.size.width <= 0 || m_rect.size.height <= 0) {
        return;
    }
    // A 32 x 32 rectangle with the content size later set to 64 x 64 is drawn at double size.
    ctx.drawQuad(m_texture.get(), m_rect, {{0, 0}, contentSize()}, world, {colour.r, colour.g, colour.b, opacity},
                 m_blend, m_flippedX, m_flippedY);
}

void Sprite::dumpFields(JsonWriter& out) const {
    out.key("image").value(m_imagePath);
}

} // namespace eng
