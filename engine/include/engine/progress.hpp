// Progress indicators: show part of a sprite by a percentage 0..100.
//
// Bar type: the shown part grows from the midpoint along the change rate. Midpoint (0, 0) with rate (1, 0) fills
// from the left edge horizontally; midpoint (0.5, 0.5) with rate (1, 1) grows from the centre in both directions.
// Radial type: a clockwise sweep starting at 12 o'clock around the midpoint.
// The indicator has the sprite's content size, anchor (0.5, 0.5), and its opacity and colour apply to the sprite
// (cascading on). The sprite itself is not added to the tree; its own position is ignored.
#pragma once

#include "engine/node.hpp"
#include "engine/sprite.hpp"

namespace eng {

enum class ProgressType { Bar, Radial };

class ProgressIndicator : public Node {
public:
    static std::shared_ptr<ProgressIndicator> create(SpritePtr sprite);
    ProgressIndicator();

    void setType(ProgressType type) { m_type = type; }
    ProgressType type() const { return m_type; }
    void setMidpoint(Vec2 fraction) { m_midpoint = fraction; }
    Vec2 midpoint() const { return m_midpoint; }
    void setBarChangeRate(Vec2 rate) { m_rate = rate; }
    Vec2 barChangeRate() const { return m_rate; }
    // Clamped to 0..100.
    void setPercentage(float percent);
    float percentage() const { return m_percent; }
    Sprite* sprite() const { return m_sprite.get(); }
    void setSprite(SpritePtr sprite);

    void draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B colour) override;
    const char* kind() const override { return "Progress"; }
    void dumpFields(JsonWriter& out) const override;

private:
    SpritePtr m_sprite;
    ProgressType m_type = ProgressType::Bar;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_rate{1, 1};
    float m_percent = 0;
};
using ProgressPtr = std::shared_ptr<ProgressIndicator>;

} // namespace eng
