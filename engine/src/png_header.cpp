// Reading a PNG's claimed size from its first 24 bytes.
#include "engine/png_header.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace eng {

std::optional<PngSize> readPngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr unsigned char kHeaderChunk[4] = {'I', 'H', 'D', 'R'};
    if (in.gcount() != sizeof head || !std::equal(kSignature, kSignature + 8, head) ||
        !std::equal(kHeaderChunk, kHeaderChunk + 4, head + 12)) {
        return std::nullopt;
    }
    auto bigEndian = [&](int at) {
        return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 | std::uint32_t(head[at + 2]) << 8 |
               std::uint32_t(head[at + 3]);
    };
    const std::uint32_t w = bigEndian(16), h = bigEndian(20);
    // A PNG may not be empty, and anything past 2^31 would not fit our int sizes.
    if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
        return std::nullopt;
    }
    return PngSize{.width = int(w), .height = int(h)};
}

} // namespace eng
