// Text rasterised in the program with stb_truetype over the pack's font.
//
// Implemented features:
//  [X] UTF-8 text in white on transparent, anti-aliased, at a pixel size (the em square), with kerning
//  [X] Line breaks at newlines, and at spaces past the wrap width; left, centre or right alignment of lines;
//      lines spaced by the font's line gap, as the desktop lays them out
//  [X] Fonts read once per path
//  [X] A font that cannot be opened: one warning per path, then the built-in face (a copy of the desktop's DejaVu
//      Sans Bold shipped beside the page); if that is missing too, a transparent picture of roughly the text's size
#include "engine/log.hpp"
#include "engine/services.hpp"
#include "web/web_internal.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace eng::web_internal {
namespace {

// Turns a string into a white picture whose alpha is the text's shape. The text is decoded to code
// points, broken into lines, measured, and then drawn glyph by glyph into one coverage buffer,
// which becomes the alpha channel at the end. Measuring and drawing add up the same advances and
// kerning, so a change to one has to be made in the other. Parsed fonts stay in a map for the
// rasteriser's lifetime, and paths that failed are kept in a set, so that they go straight to the
// built-in face.
constexpr const char* kFallbackFont = "/fallback/DejaVuSans-Bold.ttf";

// The parsed info points into bytes instead of copying them, so the two live together and bytes
// must not change or move once info is set up.
struct Font {
    std::string bytes;
    stbtt_fontinfo info{};
};

// Code points of UTF-8 text; a broken sequence becomes U+FFFD.
std::vector<int> decodeUtf8(std::string_view text) {
    std::vector<int> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length. Zero marks a byte that cannot start
        // one, such as a stray continuation byte (0x80 to 0xBF).
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length is checked before the continuation bytes are read, so a sequence cut off by
        // the end of the text is not read past it. E2 82 at the end gives two U+FFFD, one for each
        // byte.
        if (length == 0 || i + std::size_t(length) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        int code = length == 1 ? c : c & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            ok = ok && (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(ok ? code : 0xFFFD);
        // After a bad sequence only the lead byte is skipped, so a valid character that begins
        // right behind it is still decoded.
        i += ok ? std::size_t(length) : 1;
    }
    return out;
}

class StbFonts final : public FontRasterizer {
public:
    Image renderText(const std::string& fontPath, float pixelSize, std::string_view text, int wrapWidth,
                     TextAlign align) override {
        const int size = std::max(1, int(std::lround(pixelSize)));
        const Font* font = open(fontPath);
        if (!font) {
            return blankTextImage(size, text);
        }
        const stbtt_fontinfo& info = font->info;
        // The font's metrics are in its own units; this factor turns them into pixels, with the em
        // square as size pixels.
        const float scale = stbtt_ScaleForMappingEmToPixels(&info, float(size));
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        const int ascentPx = int(std::ceil(float(ascent) * scale));
        // The descent is negative below the baseline, so subtracting it adds the part under the
        // line.
        const int height = int(std::ceil(float(ascent - descent) * scale));
        const int lineSkip = int(std::ceil(float(ascent - descent + gap) * scale));
        // Empty text still reports the height of one line, with no width and no pixels.
        if (text.empty()) {
            return Image{.width = 0, .height = height, .rgba = {}};
        }
        const std::vector<std::vector<int>> lines = layOut(info, scale, decodeUtf8(text), wrapWidth);
        std::vector<int> widths;
        int widest = 0;
        for (const auto& line : lines) {
            widths.push_back(lineWidth(info, scale, line));
            widest = std::max(widest, widths.back());
        }
        // The last line adds its own height without a gap after it: with a height of 20 and a skip
        // of 22, three lines take 20 + 2 * 22 = 64 pixels.
        Image image{.width = std::max(1, widest), .height = height + lineSkip * (int(lines.size()) - 1), .rgba = {}};
        std::vector<std::uint8_t> coverage(std::size_t(image.width) * std::size_t(image.height), 0);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const int baseline = ascentPx + lineSkip * int(n);
            float pen = align == TextAlign::Left    ? 0.0f
                        : align == TextAlign::Right ? float(widest - widths[n])
                                                    : float((widest - widths[n]) / 2);
            const auto& line = lines[n];
            for (std::size_t k = 0; k < line.size(); ++k) {
                const int glyph = stbtt_FindGlyphIndex(&info, line[k]);
                int advance = 0, bearing = 0;
                stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
                int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                // The pen's fraction is rasterised into the glyph and its whole part places the
                // bitmap. The box and the bitmap calls need the same shift, or the bitmap would
                // not fit its box.
                const float shift = pen - std::floor(pen);
                stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
                const int w = x1 - x0, h = y1 - y0;
                if (w > 0 && h > 0) {
                    std::vector<std::uint8_t> bitmap(std::size_t(w) * std::size_t(h));
                    stbtt_MakeGlyphBitmapSubpixel(&info, bitmap.data(), w, h, w, scale, scale, shift, 0, glyph);
                    // The box is relative to the pen and the baseline with y down, so y0 is
                    // negative for the part above the baseline.
                    const int left = int(std::floor(pen)) + x0, top = baseline + y0;
                    for (int y = 0; y < h; ++y) {
                        const int ty = top + y;
                        // A glyph can reach outside its advance or the font's ascent and descent,
                        // so pixels beyond the picture are dropped here and in the x loop.
                        if (ty < 0 || ty >= image.height) {
                            continue;
                        }
                        for (int x = 0; x < w; ++x) {
                            const int tx = left + x;
                            if (tx < 0 || tx >= image.width) {
                                continue;
                            }
                            std::uint8_t& cell = coverage[std::size_t(ty) * std::size_t(image.width) + std::size_t(tx)];
                            // Neighbouring boxes may overlap; taking the larger coverage keeps the
                            // empty corner of one glyph from wiping out the edge of the one
                            // before.
                            cell = std::max(cell, bitmap[std::size_t(y) * std::size_t(w) + std::size_t(x)]);
                        }
                    }
                }
                pen += float(advance) * scale;
                if (k + 1 < line.size()) {
                    pen += float(stbtt_GetCodepointKernAdvance(&info, line[k], line[k + 1])) * scale;
                }
            }
        }
        image.rgba.resize(coverage.size() * 4);
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            image.rgba[i * 4] = image.rgba[i * 4 + 1] = image.rgba[i * 4 + 2] = 255;
            image.rgba[i * 4 + 3] = coverage[i];
        }
        return image;
    }

private:
    static float advanceOf(const stbtt_fontinfo& info, float scale, int code) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, code, &advance, &bearing);
        return float(advance) * scale;
    }

    // Sums the advances and the kerning between neighbours as the drawing loop does, and rounds up
    // once at the end so that part of a pixel still gets a column.
    static int lineWidth(const stbtt_fontinfo& info, float scale, const std::vector<int>& line) {
        float width = 0;
        for (std::size_t k = 0; k < line.size(); ++k) {
            width += advanceOf(info, scale, line[k]);
            if (k + 1 < line.size()) {
                width += float(stbtt_GetCodepointKernAdvance(&info, line[k], line[k + 1])) * scale;
            }
        }
        return int(std::ceil(width));
    }

    // Lines at newlines, and at the last space that keeps a line within `wrapWidth` (> 0); a word longer than
    // the width stays whole on its own line.
    static std::vector<std::vector<int>> layOut(const stbtt_fontinfo& info, float scale, const std::vector<int>& text,
                                                int wrapWidth) {
        // Starts with one empty line, so there is a last line to append to, and a newline at the
        // end of the text leaves an empty line after it.
        std::vector<std::vector<int>> lines(1);
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == '\n') {
                if (i == text.size()) {
                    break;
                }
                lines.emplace_back();
                continue;
            }
            std::vector<int>& line = lines.back();
            line.push_back(text[i]);
            // The line is measured again after each added character, so the break comes at the
            // first one that goes too far. Without a space in the line it keeps growing until a
            // space or newline arrives.
            if (wrapWidth > 0 && lineWidth(info, scale, line) > wrapWidth) {
                const auto space = std::find(line.rbegin(), line.rend(), ' ');
                if (space != line.rend()) {
                    // Index of the last space, counted from the reverse iterator. If the d of "ab
                    // cd" goes too far, at is 2: "ab" stays, "cd" moves down and the space itself
                    // is dropped.
                    const std::size_t at = std::size_t(line.rend() - space) - 1;
                    std::vector<int> rest(line.begin() + std::ptrdiff_t(at) + 1, line.end());
                    // The line is a reference into lines, and the push below may move the storage,
                    // so the tail is copied and the line cut before it.
                    line.resize(at);
                    lines.push_back(std::move(rest));
                }
            }
        }
        return lines;
    }

    // A path is tried until its first failure; from then on its entry in m_badPaths leads straight
    // to the fallback. Null comes back only when the built-in face cannot be loaded either.
    const Font* open(const std::string& path) {
        if (m_badPaths.count(path) == 0) {
            if (const Font* font = cached(path)) {
                return font;
            }
            m_badPaths.insert(path);
            ENG_LOG(Warning, "FONT", "cannot open %s; using the built-in face", path.c_str());
        }
        const Font* fallback = cached(kFallbackFont);
        if (!fallback && !m_fallbackWarned) {
            m_fallbackWarned = true;
            ENG_LOG(Warning, "FONT", "the built-in face %s is missing too; text stays invisible", kFallbackFont);
        }
        return fallback;
    }

    // Looks the path up and loads it on a miss. A failed load returns null and leaves no entry in
    // m_fonts; remembering the failure is left to open.
    const Font* cached(const std::string& path) {
        auto found = m_fonts.find(path);
        if (found != m_fonts.end()) {
            return found->second.get();
        }
        auto bytes = FileSystem::readFile(path, 64u << 20);
        if (!bytes) {
            return nullptr;
        }
        auto font = std::make_unique<Font>();
        font->bytes = std::move(*bytes);
        // Taken after the move into the Font, because the parsed info keeps this pointer.
        const auto* data = reinterpret_cast<const unsigned char*>(font->bytes.data());
        // Index 0 picks the first face, which also covers collection files; a negative offset
        // means that the data is not a font.
        const int offset = stbtt_GetFontOffsetForIndex(data, 0);
        if (offset < 0 || !stbtt_InitFont(&font->info, data, offset)) {
            return nullptr;
        }
        return m_fonts.emplace(path, std::move(font)).first->second.get();
    }

    // Entries are not removed, so the pointers handed out by cached stay valid as long as this
    // object.
    std::map<std::string, std::unique_ptr<Font>> m_fonts;
    std::set<std::string> m_badPaths;
    bool m_fallbackWarned = false;
};

} // namespace

std::unique_ptr<FontRasterizer> createFonts() {
    return std::make_unique<StbFonts>();
}

} // namespace eng::web_internal
