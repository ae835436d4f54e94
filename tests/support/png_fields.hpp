// The fields of a PNG file's header that tests check a saved picture by: width, height, bit depth and colour
// type (6 = RGBA). All zero, colour type -1, when the file is not a PNG.
#pragma once

#include <fstream>
#include <string>

namespace testsupport {

struct PngFields {
    int width = 0, height = 0, bitDepth = 0, colourType = -1;
};

inline PngFields readPngFields(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[26] = {};
    in.read(reinterpret_cast<char*>(b), sizeof b);
    if (in.gcount() != sizeof b || std::string(reinterpret_cast<char*>(b + 12), 4) != "IHDR") {
        return {};
    }
    auto be = [&](int i) { return int(b[i]) << 24 | int(b[i + 1]) << 16 | int(b[i + 2]) << 8 | int(b[i + 3]); };
    return {be(16), be(20), b[24], b[25]};
}

} // namespace testsupport
