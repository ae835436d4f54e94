// Labels: text rasterised by the platform's font rasteriser, redrawn only when something about it changes.
#include "engine/label.hpp"

#include "engine/engine.hpp"
#include "engine/json.hpp"
#include "engine/render_context.hpp"

#include <cmath>

namespace eng {

Label::Label() {
    setAnchor({0.5f, 0.5f});
}

std::shared_ptr<Label> Label::create(std::string text, std::string fontPath, float fontSize, Size box, TextAlign align,
                                     VerticalAlign valign) {
    auto l = std::make_shared<Label>();
    l->m_text = std::move(text);
    l->m_fontPath = std::move(fontPath);
    l->m_fontSize = fontSize;
    l->m_box = box;
    l->m_align = align;
    l->m_valign = valign;
    l->refresh();
    return l;
}

void Label::setString(std::string text) {
    // Setting the same text again costs nothing. The other setters do not compare, so they
    // rasterise on each call.
    if (text == m_text) {
        return;
    }
    m_text = std::move(text);
    m_dirty = true;
    refresh();
}

void Label::setFont(std::string fontPath, float fontSize) {
    m_fontPath = std::move(fontPath);
    m_fontSize = fontSize;
    m_dirty = true;
    refresh();
}

void Label::setDimensions(Size box) {
    m_box = box;
    m_dirty = true;
    refresh();
}

void Label::setAlignment(TextAlign align, VerticalAlign valign) {
    m_align = align;
    m_valign = valign;
    m_dirty = true;
    refresh();
}

// Rasterises at once rather than at the next draw, so that the content size is right as soon as the text is set
// (screens lay out around it).
void Label::refresh() {
    // Without an engine the dirty flag stays set, so a label changed before the engine exists is
    // rasterised by a later refresh, at the latest when drawn.
    if (!m_dirty || !Engine::exists()) {
        return;
    }
    m_dirty = false;
    Engine& e = Engine::get();
    const std::string font = m_fontPath.empty() ? std::string() : e.files().fullPathForAsset(m_fontPath);
    // The wrap width is in whole pixels, so 120.6 becomes 121; a box without a width passes 0.
    const int wrap = m_box.width > 0 ? int(std::lround(m_box.width)) : 0;
    Image img = e.platform().fonts().renderText(font, m_fontSize, m_text, wrap, m_align);
    m_textSize = {float(img.width), float(img.height)};
    if (m_glyphs) {
        m_glyphs->setImage(std::move(img));
    } else {
        m_glyphs = std::make_shared<Texture>(std::string(), std::move(img), false);
    }
    // Only a box with both sides set becomes the content size. A box of 200 by 0 still wraps at
    // 200 but takes the measured size of the text.
    setContentSize(m_box.width > 0 && m_box.height > 0 ? m_box : m_textSize);
}

void Label::draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B colour) {
    refresh();
    if (!m_glyphs || m_textSize.width <= 0 || m_textSize.height <= 0) {
        return;
    }
    const Size box = contentSize();
    float x = 0, y = 0;
    // Offsets run from the lower left corner of the box, with y upwards. Text of 120 by 20 in a
    // box of 200 by 50 gets x = 0, 40 or 80 and y = 30, 15 or 0. Text larger than the box is not
    // clipped here: centred, it gets a negative offset and sticks out equally on both sides.
    switch (m_align) {
    case TextAlign::Left:
        x = 0;
        break;
    case TextAlign::Center:
        x = (box.width - m_textSize.width) / 2;
        break;
    case TextAlign::Right:
        x = box.width - m_textSize.width;
        break;
    }
    switch (m_valign) {
    case VerticalAlign::Top:
        y = box.height - m_textSize.height;
        break;
    case VerticalAlign::Center:
        y = (box.height - m_textSize.height) / 2;
        break;
    case VerticalAlign::Bottom:
        y = 0;
        break;
    }
    // Each channel is scaled by the inherited one, where 255 leaves it unchanged. Division rounds
    // down: 128 with 128 gives 16384 / 255 = 64.
    const Color4B c{std::uint8_t(unsigned(m_textColor.r) * colour.r / 255u),
                    std::uint8_t(unsigned(m_textColor.g) * colour.g / 255u),
                    std::uint8_t(unsigned(m_textColor.b) * colour.b / 255u),
                    std::uint8_t(unsigned(m_textColor.a) * opacity / 255u)};
    // Rounding down can also end here: text alpha 200 at opacity 1 gives 0, and the draw is
    // skipped.
    if (c.a == 0) {
        return;
    }
    // Source and target have the same size, so any scaling comes from the world transform alone.
    ctx.drawQuad(m_glyphs.get(), {{0, 0}, m_textSize}, {{x, y}, m_textSize}, world, c, BlendMode::Normal);
}

void Label::dumpFields(JsonWriter& out) const {
    out.key("text").value(m_text);
}

} // namespace eng
