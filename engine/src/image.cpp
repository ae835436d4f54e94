// Pixel access on decoded images, the codec's default encoders and the box of a transformed rectangle.
#include "engine/math.hpp"
#include "engine/platform.hpp"

#include <algorithm>
#include <utility>

namespace eng {

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        return {0, 0, 0, 0};
    }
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
    WholePngEncoding(ImageCodec& codec, Image image) : m_codec(codec), m_image(std::move(image)) {}
    bool encodeFor(double) override {
        if (!m_encoded) {
            m_bytes = m_codec.encodePng(m_image, m_error);
            m_image = {};
            m_encoded = true;
        }
        return true;
    }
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

Rect Affine::applyToRect(const Rect& r) const {
    const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                       apply({r.maxX(), r.maxY()})};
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
