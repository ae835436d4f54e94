// Pixel access on decoded images, the codec's default encoders, the blank picture of text that no face can draw,
// and the box of a transformed rectangle.
#include "engine/math.hpp"
#include "engine/platform.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

// Coordinates outside the picture, and a buffer shorter than its width and height call for, give
// transparent black, so callers may probe past the edges.
Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        return {0, 0, 0, 0};
    }
    // Rows follow one another from y = 0 with four bytes to a pixel: in a picture 10 wide, (3, 2)
    // starts at byte (2 * 10 + 3) * 4 = 92.
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::optional<std::vector<std::uint8_t>> ImageCodec::encodePng(const Image&, std::string& error) {
    error = "this platform cannot encode pictures";
    return std::nullopt;
}

namespace {

// The whole picture at the first call: a codec that encodes on worker threads needs no slices.
class WholePngEncoding final : public PngEncoding {
public:
    // The picture is owned but the codec only referenced, so the codec must outlive the encoding.
    WholePngEncoding(ImageCodec& codec, Image image) : m_codec(codec), m_image(std::move(image)) {}
    // The time budget is ignored and the first call finishes the work. The flag, not the result,
    // marks it done, so a failed encoding is not tried again.
    bool encodeFor(double) override {
        if (!m_encoded) {
            m_bytes = m_codec.encodePng(m_image, m_error);
            // The pixels are not needed once encoded, so their memory is released before the
            // result is taken.
            m_image = {};
            m_encoded = true;
        }
        return true;
    }
    // Good for one call after encodeFor(), since the bytes are moved out.
    std::optional<std::vector<std::uint8_t>> takeResult(std::string& error) override {
        error = m_error;
        return std::move(m_bytes);
    }

private:
    ImageCodec& m_codec;
    Image m_image;
    std::optional<std::vector<std::uint8_t>> m_bytes;
    std::string m_error;
    bool m_encoded = false;
};

} // namespace

std::unique_ptr<PngEncoding> ImageCodec::startPngEncoding(Image image) {
    return std::make_unique<WholePngEncoding>(*this, std::move(image));
}

// The size is an estimate from the longest line and the line count: "ab\ncde" at size 10 has 3
// characters and 2 lines, so the width is 16.5 rounded up to 17 and the height 25. Empty text is
// still 1 wide and one line high.
Image blankTextImage(int pixelSize, std::string_view text) {
    int lines = 1;
    std::size_t longest = 0, current = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // UTF-8 continuation bytes (binary 10xxxxxx) are passed over, so a character of
            // several bytes counts once.
            longest = std::max(longest, ++current);
        }
    }
    Image image{.width = std::max(1, int(std::ceil(0.55 * pixelSize * double(longest)))),
                .height = int(std::ceil(1.25 * pixelSize * lines)),
                .rgba = {}};
    image.rgba.assign(std::size_t(image.width) * std::size_t(image.height) * 4, 0);
    return image;
}

// A rotation can make any corner the outermost, so all four are transformed: a 4 by 2 rectangle
// turned a quarter gives a box 2 wide and 4 high.
Rect Affine::applyToRect(const Rect& r) const {
    const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                       apply({r.maxX(), r.maxY()})};
    // Starting from a corner rather than zero keeps the origin out of the box.
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

} // namespace eng
