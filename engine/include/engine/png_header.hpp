// The size a PNG file claims in its header, read without decoding the picture.
#pragma once

#include <optional>
#include <string>

namespace eng {

struct PngSize {
    int width = 0, height = 0;
};

// The width and height of the IHDR chunk, which always comes first after the signature; nullopt when the file
// cannot be read, is no PNG, or claims an empty picture or a side past 2^31 - 1.
std::optional<PngSize> readPngSize(const std::string& path);

// The largest picture the app decodes: 8192 pixels a side and 4096 x 4096 pixels in all (64 MB as RGBA; the
// app's biggest pictures are full screens of 1024 x 768). A larger claim is a damaged or wrong file, and decoding
// it would take gigabytes before failing on the missing pixel data.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 4096LL * 4096LL;

inline bool isDecodableSize(const PngSize& size) {
    return size.width <= kMaxPictureSide && size.height <= kMaxPictureSide &&
           static_cast<long long>(size.width) * size.height <= kMaxPicturePixels;
}

} // namespace eng
