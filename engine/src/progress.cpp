// Progress indicators: the visible part of a sprite, as a bar (a clipped quad) or a radial sweep (a fan).
#include "engine/progress.hpp"

#include "engine/json.hpp"
#include "engine/render_context.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

std::shared_ptr<ProgressIndicator> ProgressIndicator::create(SpritePtr sprite) {
    auto p = std::make_shared<ProgressIndicator>();
    p->setSprite(std::move(sprite));
    return p;
}

ProgressIndicator::ProgressIndicator() {
    setAnchor({0.5f, 0.5f});
    setCascadeOpacity(true);
    setCascadeColor(true);
}

void ProgressIndicator::setPercentage(float percent) {
    m_percent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

void ProgressIndicator::setSprite(SpritePtr sprite) {
    m_sprite = std::move(sprite);
    setContentSize(m_sprite ? m_sprite->contentSize() : Size{});
}

namespace {

struct Mapping {
    Rect texRect; // texture pixels, y down
    float texW = 1, texH = 1;
    Size size; // content size
    // Vertex at local (x, y) with texture coordinates from the same spot of the sprite's rectangle.
    Vertex at(float x, float y, Color4B c) const {
        const float fx = size.width > 0 ? x / size.width : 0;
        const float fy = size.height > 0 ? y / size.height : 0;
        const float u = (texRect.origin.x + fx * texRect.size.width) / texW;
        const float v = (texRect.origin.y + (1 - fy) * texRect.size.height) / texH;
        return {x, y, c, u, v};
    }
};

// Point where the ray from `c` in direction `d` leaves the rectangle [0, w] x [0, h].
Vec2 rayToEdge(Vec2 c, Vec2 d, float w, float h) {
    float t = 1e30f;
    if (d.x > 1e-6f) {
        t = std::min(t, (w - c.x) / d.x);
    } else if (d.x < -1e-6f) {
        t = std::min(t, -c.x / d.x);
    }
    if (d.y > 1e-6f) {
        t = std::min(t, (h - c.y) / d.y);
    } else if (d.y < -1e-6f) {
        t = std::min(t, -c.y / d.y);
    }
    if (t > 1e29f) {
        t = 0;
    }
    return c + d * t;
}

} // namespace

void ProgressIndicator::draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B colour) {
    if (!m_sprite || !m_sprite->texture() || m_percent <= 0) {
        return;
    }
    Texture* tex = m_sprite->texture().get();
    const Size size = contentSize();
    const Color3B sc = m_sprite->color();
    const Color4B c{std::uint8_t(unsigned(colour.r) * sc.r / 255u), std::uint8_t(unsigned(colour.g) * sc.g / 255u),
                    std::uint8_t(unsigned(colour.b) * sc.b / 255u),
                    std::uint8_t(unsigned(opacity) * m_sprite->opacity() / 255u)};
    if (c.a == 0 || size.width <= 0 || size.height <= 0) {
        return;
    }
    const Mapping map{m_sprite->frame().rect, float(std::max(tex->width(), 1)), float(std::max(tex->height(), 1)),
                      size};
    const float p = m_percent / 100.0f;

    if (m_type == ProgressType::Bar) {
        // Per axis the shown fraction grows from the midpoint: 1 - rate + p * rate of the extent.
        const float fx = std::clamp(1 - m_rate.x + p * m_rate.x, 0.0f, 1.0f);
        const float fy = std::clamp(1 - m_rate.y + p * m_rate.y, 0.0f, 1.0f);
        const float x0 = m_midpoint.x * (1 - fx) * size.width, y0 = m_midpoint.y * (1 - fy) * size.height;
        const float x1 = x0 + fx * size.width, y1 = y0 + fy * size.height;
        const std::vector<Vertex> v = {map.at(x0, y0, c), map.at(x1, y0, c), map.at(x1, y1, c), map.at(x0, y1, c)};
        ctx.drawTriangles(tex, v, {0, 1, 2, 0, 2, 3}, world, m_sprite->blendMode());
        return;
    }

    // Radial: a fan around the midpoint, clockwise from 12 o'clock, through every corner the sweep passes.
    const Vec2 centre{m_midpoint.x * size.width, m_midpoint.y * size.height};
    const float sweep = p * 2 * kPi;
    auto dirAt = [](float a) { return Vec2{std::sin(a), std::cos(a)}; }; // clockwise from up
    auto angleOf = [&](Vec2 q) {
        float a = std::atan2(q.x - centre.x, q.y - centre.y);
        return a < 0 ? a + 2 * kPi : a;
    };
    std::vector<float> cuts;
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{size.width, 0}, Vec2{0, size.height}, Vec2{size.width, size.height}}) {
        const float a = angleOf(corner);
        if (a > 0 && a < sweep) {
            cuts.push_back(a);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<Vertex> v{map.at(centre.x, centre.y, c)};
    auto addEdge = [&](float a) {
        const Vec2 q = rayToEdge(centre, dirAt(a), size.width, size.height);
        v.push_back(map.at(q.x, q.y, c));
    };
    addEdge(0);
    for (const float a : cuts) {
        addEdge(a);
    }
    addEdge(sweep);
    std::vector<int> idx;
    for (int i = 1; i + 1 < int(v.size()); ++i) {
        idx.insert(idx.end(), {0, i, i + 1});
    }
    ctx.drawTriangles(tex, v, idx, world, m_sprite->blendMode());
}

void ProgressIndicator::dumpFields(JsonWriter& out) const {
    out.key("image").value(m_sprite ? m_sprite->imagePath() : std::string());
    out.key("percent").value(double(m_percent));
}

} // namespace eng
