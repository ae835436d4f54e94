// A PNG encoded a few rows at a time: Sub filter, one fixed-Huffman deflate block, checksums kept as it goes.
//
// Sections: tables (CRC, the fixed codes, lengths and distances), the file's frame (header chunks, the end),
// filtering and compressing, slicing.
//
// Why fixed codes and a short chain: a drawing is mostly flat colour, which the Sub filter turns into long runs
// that matches of 258 bytes cover, so dynamic Huffman tables would gain little for their cost of a second pass
// over the data, and a second pass cannot be sliced row by row as easily. Why matches are only looked for where
// 258 filtered bytes follow (until the last row): a match's length then never depends on where a slice ended, so
// the same picture gives the same file however it was sliced.
#include "web_png_encoder.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <utility>

namespace eng::web_internal {
namespace {

// ----- tables -----

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

std::uint32_t updateCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

constexpr std::uint32_t reverseBits(std::uint32_t code, int length) {
    std::uint32_t out = 0;
    for (int i = 0; i < length; ++i) {
        out = (out << 1) | ((code >> i) & 1);
    }
    return out;
}

// Deflate's fixed literal/length code, bit-reversed for writing lowest bit first.
struct Code {
    std::uint16_t bits;
    std::uint8_t length;
};
constexpr std::array<Code, 288> makeFixedCodes() {
    std::array<Code, 288> codes{};
    for (int s = 0; s < 288; ++s) {
        std::uint32_t code = 0;
        int length = 0;
        if (s < 144) {
            code = 0x30 + s, length = 8;
        } else if (s < 256) {
            code = 0x190 + (s - 144), length = 9;
        } else if (s < 280) {
            code = s - 256, length = 7;
        } else {
            code = 0xC0 + (s - 280), length = 8;
        }
        codes[std::size_t(s)] = {std::uint16_t(reverseBits(code, length)), std::uint8_t(length)};
    }
    return codes;
}
constexpr std::array<Code, 288> kFixedCodes = makeFixedCodes();

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The length code of every match length 3..258.
constexpr std::array<std::uint8_t, 259> makeLengthCodes() {
    std::array<std::uint8_t, 259> codes{};
    int code = 0;
    for (int length = 3; length <= 258; ++length) {
        while (code + 1 < 29 && kLengthBase[std::size_t(code + 1)] <= length) {
            ++code;
        }
        codes[std::size_t(length)] = std::uint8_t(code);
    }
    return codes;
}
constexpr std::array<std::uint8_t, 259> kLengthCodes = makeLengthCodes();

int distanceCode(int distance) {
    int code = 29;
    while (kDistanceBase[std::size_t(code)] > distance) {
        --code;
    }
    return code;
}

constexpr int kHashBits = 15;
constexpr std::size_t kWindow = 32768;
constexpr int kMaxMatch = 258;
constexpr int kChainProbes = 4;
// Matches longer than this do not put their inner places into the chains: long runs would only fill them with
// places that say the same.
constexpr int kInsertInside = 16;

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(std::uint8_t(value >> 24));
    out.push_back(std::uint8_t(value >> 16));
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

std::uint32_t hashAt(const std::uint8_t* p) {
    const std::uint32_t three = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    return (three * 2654435761u) >> (32 - kHashBits);
}

} // namespace

// ----- the file's frame -----

SlicedPngEncoder::SlicedPngEncoder(int width, int height, std::vector<std::uint8_t> rgba)
    : m_width(width), m_height(height), m_rgba(std::move(rgba)), m_head(std::size_t(1) << kHashBits, -1),
      m_previous(kWindow, -1) {
    const std::size_t rowBytes = std::size_t(width) * 4 + 1;
    m_filtered.reserve(rowBytes * std::size_t(height));
    m_file.reserve(rowBytes * std::size_t(height) / 4);
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    m_file.assign(std::begin(kSignature), std::end(kSignature));
    putBigEndian(m_file, 13);
    const std::size_t ihdr = m_file.size();
    m_file.insert(m_file.end(), {'I', 'H', 'D', 'R'});
    putBigEndian(m_file, std::uint32_t(width));
    putBigEndian(m_file, std::uint32_t(height));
    m_file.insert(m_file.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, adaptive filters, not interlaced
    putBigEndian(m_file, updateCrc(0xFFFFFFFFu, m_file.data() + ihdr, m_file.size() - ihdr) ^ 0xFFFFFFFFu);
    m_idatLengthAt = m_file.size();
    putBigEndian(m_file, 0); // the length, once known
    m_checksummed = m_file.size();
    m_file.insert(m_file.end(), {'I', 'D', 'A', 'T'});
    m_file.insert(m_file.end(), {0x78, 0x01}); // zlib: deflate with a 32 KiB window, fastest
    putBits(1, 1);                             // the last block...
    putBits(1, 2);                             // ...of fixed Huffman codes
}

void SlicedPngEncoder::finish() {
    putLiteral(256); // end of the block
    if (m_bitCount > 0) {
        putBits(0, 8 - m_bitCount);
    }
    putBigEndian(m_file, std::uint32_t(m_adlerB << 16 | m_adlerA));
    checksumOutput();
    const std::uint32_t idatLength = std::uint32_t(m_file.size() - m_idatLengthAt - 8);
    for (int i = 0; i < 4; ++i) {
        m_file[m_idatLengthAt + std::size_t(i)] = std::uint8_t(idatLength >> (24 - 8 * i));
    }
    putBigEndian(m_file, m_crc ^ 0xFFFFFFFFu);
    m_file.insert(m_file.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    m_rgba = {};
    m_filtered = {};
    m_head = {};
    m_previous = {};
    m_done = true;
}

std::vector<std::uint8_t> SlicedPngEncoder::takeFile() {
    return m_done ? std::move(m_file) : std::vector<std::uint8_t>{};
}

void SlicedPngEncoder::checksumOutput() {
    m_crc = updateCrc(m_crc, m_file.data() + m_checksummed, m_file.size() - m_checksummed);
    m_checksummed = m_file.size();
}

// ----- filtering and compressing -----

void SlicedPngEncoder::filterRow(int y) {
    const std::size_t stride = std::size_t(m_width) * 4;
    const std::uint8_t* row = m_rgba.data() + std::size_t(y) * stride;
    const std::size_t start = m_filtered.size();
    m_filtered.push_back(1); // Sub
    m_filtered.insert(m_filtered.end(), row, row + 4);
    for (std::size_t i = 4; i < stride; ++i) {
        m_filtered.push_back(std::uint8_t(row[i] - row[i - 4]));
    }
    // Adler-32, taken modulo in runs short enough that the sums cannot overflow.
    constexpr std::size_t kRun = 5552;
    for (std::size_t at = start; at < m_filtered.size();) {
        const std::size_t end = std::min(m_filtered.size(), at + kRun);
        for (; at < end; ++at) {
            m_adlerA += m_filtered[at];
            m_adlerB += m_adlerA;
        }
        m_adlerA %= 65521;
        m_adlerB %= 65521;
    }
}

void SlicedPngEncoder::putBits(std::uint32_t bits, int count) {
    m_bitBuffer |= std::uint64_t(bits) << m_bitCount;
    m_bitCount += count;
    while (m_bitCount >= 8) {
        m_file.push_back(std::uint8_t(m_bitBuffer));
        m_bitBuffer >>= 8;
        m_bitCount -= 8;
    }
}

void SlicedPngEncoder::putLiteral(int symbol) {
    const Code code = kFixedCodes[std::size_t(symbol)];
    putBits(code.bits, code.length);
}

void SlicedPngEncoder::putMatch(int length, int distance) {
    const int lengthCode = kLengthCodes[std::size_t(length)];
    putLiteral(257 + lengthCode);
    if (const int extra = kLengthExtra[std::size_t(lengthCode)]; extra > 0) {
        putBits(std::uint32_t(length - kLengthBase[std::size_t(lengthCode)]), extra);
    }
    const int distCode = distanceCode(distance);
    putBits(reverseBits(std::uint32_t(distCode), 5), 5);
    if (const int extra = kDistanceExtra[std::size_t(distCode)]; extra > 0) {
        putBits(std::uint32_t(distance - kDistanceBase[std::size_t(distCode)]), extra);
    }
}

void SlicedPngEncoder::compressUpTo(std::size_t limit) {
    const std::uint8_t* data = m_filtered.data();
    const std::size_t size = m_filtered.size();
    auto insert = [&](std::size_t at) {
        const std::uint32_t h = hashAt(data + at);
        m_previous[at & (kWindow - 1)] = m_head[h];
        m_head[h] = std::int32_t(at);
    };
    std::size_t pos = m_compressed;
    while (pos < limit) {
        if (pos + 3 > size) {
            putLiteral(data[pos++]);
            continue;
        }
        const std::size_t most = std::min<std::size_t>(kMaxMatch, size - pos);
        std::size_t bestLength = 0, bestDistance = 0;
        std::int32_t candidate = m_head[hashAt(data + pos)];
        for (int probe = 0; probe < kChainProbes && candidate >= 0 && pos - std::size_t(candidate) <= kWindow;
             ++probe) {
            const std::size_t from = std::size_t(candidate);
            if (data[from + bestLength] == data[pos + bestLength]) {
                std::size_t length = 0;
                while (length < most && data[from + length] == data[pos + length]) {
                    ++length;
                }
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = pos - from;
                    if (length == most) {
                        break;
                    }
                }
            }
            const std::int32_t next = m_previous[from & (kWindow - 1)];
            if (next >= candidate) {
                break; // that slot has since been taken by a later place: the chain ends here
            }
            candidate = next;
        }
        insert(pos);
        if (bestLength >= 3) {
            putMatch(int(bestLength), int(bestDistance));
            if (bestLength <= std::size_t(kInsertInside)) {
                for (std::size_t at = pos + 1; at < pos + bestLength && at + 3 <= size; ++at) {
                    insert(at);
                }
            }
            pos += bestLength;
        } else {
            putLiteral(data[pos++]);
        }
    }
    m_compressed = pos;
}

// ----- slicing -----

bool SlicedPngEncoder::encodeFor(double seconds) {
    using Clock = std::chrono::steady_clock;
    const bool timed = std::isfinite(seconds) && seconds < 3600;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timed ? seconds : 0));
    while (!m_done) {
        filterRow(m_nextRow++);
        const bool last = m_nextRow == m_height;
        const std::size_t size = m_filtered.size();
        compressUpTo(last ? size : size > std::size_t(kMaxMatch) ? size - kMaxMatch : 0);
        checksumOutput();
        if (last) {
            finish();
        } else if (timed && Clock::now() >= deadline) {
            break;
        }
    }
    return m_done;
}

} // namespace eng::web_internal
