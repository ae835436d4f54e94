// PNG files through libpng: the header of a file as stored, a full decode to straight-alpha RGBA,
// and a writer that always stores 8-bit RGBA with no time stamp, so equal pixels give equal bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assets {

struct PngHeader {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = 0; // PNG colour type: 6 = RGBA, 2 = RGB, 0 = grey, 3 = palette, 4 = grey + alpha

    [[nodiscard]] bool isRgba8() const { return colorType == 6 && bitDepth == 8; }
};

// Straight (not premultiplied) RGBA, 4 bytes per pixel, rows stored from the top.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * 4];
    }
};

// Largest width or height the reader accepts. The app's pictures are laid out in 1024 x 768 and the
// manifest lists nothing wider than this; a header claiming more is refused before any pixel memory
// is taken, so a small broken file cannot ask for gigabytes.
constexpr int kMaxPngSide = 8192;

// Reads only the header; nothing when the file is missing or not a PNG (the reason in *error).
[[nodiscard]] std::optional<PngHeader> readPngHeader(const std::string& file, std::string* error = nullptr);

// Decodes the whole file, converting any colour type to 8-bit RGBA; an RGBA8 file keeps its bytes.
// Both readers refuse a width or height above kMaxPngSide.
[[nodiscard]] std::optional<RgbaImage> decodePng(const std::string& file, std::string* error = nullptr);

// Writes 8-bit RGBA; false (reason in *error) when the file cannot be written.
[[nodiscard]] bool writePng(const std::string& file, const RgbaImage& image, std::string* error = nullptr);

// Writes 8-bit RGB without alpha (used by tests to make a wrong-format picture).
[[nodiscard]] bool writePngRgb(const std::string& file, const RgbaImage& image, std::string* error = nullptr);

} // namespace assets
