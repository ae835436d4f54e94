// The browser's sliced PNG encoder, built here on the desktop: its files read back with zlib (every chunk's CRC,
// the stream's Adler-32) to the very pixels it was given, whatever the picture and however the work was sliced.
#include "engine/platform/web/web_png_encoder.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using eng::web_internal::SlicedPngEncoder;
using Bytes = std::vector<std::uint8_t>;

std::uint32_t bigEndian(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Reads an 8-bit RGBA PNG with Sub, Up or no filter back to its pixels, checking what a strict reader checks:
// the signature, each chunk's CRC, IHDR first and IEND last, and a zlib stream that inflates whole.
struct Decoded {
    int width = 0, height = 0;
    Bytes rgba;
};
std::optional<Decoded> decodePng(const Bytes& file, std::string& why) {
    static const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
        why = "no signature";
        return std::nullopt;
    }
    Decoded out;
    Bytes idat;
    bool ended = false;
    for (std::size_t at = 8; at < file.size() && !ended;) {
        if (at + 12 > file.size()) {
            why = "a chunk cut short";
            return std::nullopt;
        }
        const std::uint32_t length = bigEndian(file, at);
        if (at + 12 + length > file.size()) {
            why = "a chunk longer than the file";
            return std::nullopt;
        }
        const std::string type(file.begin() + long(at) + 4, file.begin() + long(at) + 8);
        const std::uint32_t crc = std::uint32_t(::crc32(0, file.data() + at + 4, uInt(length + 4)));
        if (crc != bigEndian(file, at + 8 + length)) {
            why = "bad CRC on " + type;
            return std::nullopt;
        }
        const std::uint8_t* body = file.data() + at + 8;
        if (at == 8 && (type != "IHDR" || length != 13)) {
            why = "IHDR is not first";
            return std::nullopt;
        }
        if (type == "IHDR") {
            out.width = int(bigEndian(file, at + 8));
            out.height = int(bigEndian(file, at + 12));
            if (body[8] != 8 || body[9] != 6 || body[12] != 0) {
                why = "not 8-bit RGBA without interlacing";
                return std::nullopt;
            }
        } else if (type == "IDAT") {
            idat.insert(idat.end(), body, body + length);
        } else if (type == "IEND") {
            ended = at + 12 == file.size();
        }
        at += 12 + length;
    }
    if (!ended) {
        why = "IEND missing or not last";
        return std::nullopt;
    }
    const std::size_t stride = std::size_t(out.width) * 4;
    Bytes raw(std::size_t(out.height) * (stride + 1));
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, idat.data(), uLong(idat.size())) != Z_OK || rawSize != raw.size()) {
        why = "the zlib stream does not inflate to the rows";
        return std::nullopt;
    }
    out.rgba.resize(stride * std::size_t(out.height));
    for (std::size_t y = 0; y < std::size_t(out.height); ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        if (filter > 2) {
            why = "a filter this reader does not know";
            return std::nullopt;
        }
        const std::uint8_t* in = raw.data() + y * (stride + 1) + 1;
        std::uint8_t* row = out.rgba.data() + y * stride;
        for (std::size_t i = 0; i < stride; ++i) {
            const std::uint8_t left = i >= 4 ? row[i - 4] : 0, up = y > 0 ? row[i - stride] : 0;
            row[i] = std::uint8_t(in[i] + (filter == 1 ? left : filter == 2 ? up : 0));
        }
    }
    return out;
}

// A drawing: flat areas, outlines, a crayon stroke with noise at its edge, some translucent pixels.
Bytes drawing(int width, int height, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes rgba(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            const bool outline = (x + y) % 97 < 3;
            const int dx = x - width / 2, dy = y - height / 3;
            const bool stroke = dx * dx + dy * dy < width * height / 40 + int(random() % 200);
            p[0] = outline ? 0 : stroke ? 240 : x < width / 2 ? 255 : 120;
            p[1] = outline ? 0 : stroke ? 130 : y < height / 2 ? 255 : 180;
            p[2] = outline ? 0 : stroke ? std::uint8_t(40 + random() % 8) : 255;
            p[3] = x % 31 == 0 ? std::uint8_t(random()) : 255;
        }
    }
    return rgba;
}

Bytes noise(int width, int height, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes rgba(std::size_t(width) * std::size_t(height) * 4);
    for (auto& b : rgba) {
        b = std::uint8_t(random());
    }
    return rgba;
}

// Rows that repeat a row far behind them: matches near and beyond the 32 KiB a distance can reach.
Bytes farRepeats(int width, int height) {
    Bytes rgba = noise(width, 1, 7);
    for (int y = 1; y < height; ++y) {
        rgba.insert(rgba.end(), rgba.begin(), rgba.begin() + long(width) * 4);
    }
    return rgba;
}

Bytes encode(int width, int height, const Bytes& rgba, double secondsPerCall, int& calls) {
    SlicedPngEncoder encoder(width, height, rgba);
    calls = 0;
    while (!encoder.encodeFor(secondsPerCall)) {
        ++calls;
        EXPECT_TRUE(encoder.takeFile().empty()) << "a file handed out before it is whole";
    }
    ++calls;
    EXPECT_TRUE(encoder.encodeFor(0)) << "done stays done";
    return encoder.takeFile();
}

struct Case {
    const char* name;
    int width, height;
    Bytes rgba;
};

TEST(SlicedPngEncoder, FilesReadBackToTheirPixelsWhateverTheSlicing) {
    const Case cases[] = {
        {"one pixel", 1, 1, {10, 20, 30, 40}},
        {"one colour", 300, 200, Bytes(300 * 200 * 4, 0x7F)},
        {"noise", 37, 23, noise(37, 23, 1)},
        {"drawing", 1024, 768, drawing(1024, 768, 2)},
        {"a row wider than the window", 9000, 3, farRepeats(9000, 3)},
        {"rows just inside the window", 8191, 4, farRepeats(8191, 4)},
        {"tall and thin", 1, 700, noise(1, 700, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int wholeCalls = 0, rowCalls = 0;
        const Bytes whole = encode(c.width, c.height, c.rgba, std::numeric_limits<double>::infinity(), wholeCalls);
        // A budget of nothing still does a row a call, so it ends, after exactly one call per row.
        const Bytes byRows = encode(c.width, c.height, c.rgba, 0.0, rowCalls);
        EXPECT_EQ(wholeCalls, 1);
        EXPECT_EQ(rowCalls, c.height);
        EXPECT_EQ(whole, byRows) << "the file depends on the slicing";
        std::string why;
        const auto decoded = decodePng(whole, why);
        ASSERT_TRUE(decoded) << why;
        EXPECT_EQ(decoded->width, c.width);
        EXPECT_EQ(decoded->height, c.height);
        EXPECT_TRUE(decoded->rgba == c.rgba) << "the pixels read back differ";
    }
}

TEST(SlicedPngEncoder, ADrawingCompressesAndFlatColourCompressesToAlmostNothing) {
    int calls = 0;
    const Bytes flat = encode(1024, 768, Bytes(1024 * 768 * 4, 0xFF), 0.004, calls);
    const Bytes drawn = encode(1024, 768, drawing(1024, 768, 5), 0.004, calls);
    EXPECT_LT(flat.size(), 64u * 1024u); // 3 MiB of pixels in under 2 %: long matches, not literals
    EXPECT_LT(drawn.size(), 1024u * 768u * 4u / 8u);
}

} // namespace
