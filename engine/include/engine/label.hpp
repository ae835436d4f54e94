// Text labels from TrueType font files.
//
// The text is rasterised by the platform at the label's font size in design units and redrawn only when the
// text, font, size, box or alignment change. A missing font falls back to a built-in face (one warning).
#pragma once

#include "engine/node.hpp"
#include "engine/sprite.hpp"

namespace eng {

enum class VerticalAlign { Top, Center, Bottom };

class Label : public Node {
public:
    // `box` of {0, 0} sizes the label to its text; otherwise the text is wrapped to the box width and aligned
    // inside the box.
    static std::shared_ptr<Label> create(std::string text, std::string fontPath, float fontSize, Size box = {},
                                         TextAlign align = TextAlign::Center,
                                         VerticalAlign valign = VerticalAlign::Center);
    Label();

    void setString(std::string text);
    const std::string& string() const { return m_text; }
    void setFont(std::string fontPath, float fontSize);
    const std::string& fontPath() const { return m_fontPath; }
    float fontSize() const { return m_fontSize; }
    void setDimensions(Size box);
    Size dimensions() const { return m_box; }
    void setAlignment(TextAlign align, VerticalAlign valign);
    TextAlign alignment() const { return m_align; }
    VerticalAlign verticalAlignment() const { return m_valign; }
    // Colour of the glyphs (multiplied with the node colour and opacity).
    void setTextColor(Color4B colour) { m_textColor = colour; }
    Color4B textColor() const { return m_textColor; }

    void draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B colour) override;
    const char* kind() const override { return "Label"; }
    void dumpFields(JsonWriter& out) const override;

private:
    void refresh();
    std::string m_text;
    std::string m_fontPath;
    float m_fontSize = 24;
    Size m_box;
    TextAlign m_align = TextAlign::Center;
    VerticalAlign m_valign = VerticalAlign::Center;
    Color4B m_textColor{255, 255, 255, 255};
    TexturePtr m_glyphs;
    Size m_textSize;
    bool m_dirty = true;
};
using LabelPtr = std::shared_ptr<Label>;

} // namespace eng
