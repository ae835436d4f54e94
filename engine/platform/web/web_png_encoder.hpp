// A PNG file encoded a few rows at a time, so that a program with one thread can encode a saved drawing between
// frames without a frame waiting for the whole of it.
//
// The file: the signature, IHDR (8-bit RGBA, not interlaced), one IDAT holding a zlib stream, IEND, each chunk
// with its CRC. Every row is filtered with Sub (each byte less the pixel to its left), which suits drawings of
// flat colour, and the stream is one deflate block of fixed Huffman codes, with matches found by a hash of three
// bytes and a short chain of earlier places (distances up to 32 KiB, lengths up to 258).
//
// Slicing: encodeFor(seconds) filters and compresses rows until that much time has passed, checking the clock
// after each row, and always does at least one row, so any budget, zero included, finishes in the end. The bytes
// do not depend on how the work was sliced. The header and its own compile needs only the standard library, so
// the encoder is tested on the desktop too.
#pragma once

#include <cstdint>
#include <vector>

namespace eng::web_internal {

class SlicedPngEncoder {
public:
    // `rgba`: width * height * 4 bytes, rows top to bottom; taken over by the encoder. Sizes must be positive and
    // the pixels whole (the caller checks).
    SlicedPngEncoder(int width, int height, std::vector<std::uint8_t> rgba);

    // Encodes for about `seconds`, at least one row. True once the file is complete (and on every later call).
    bool encodeFor(double seconds);
    bool done() const { return m_done; }
    // The whole file, once done (empty before); the encoder keeps nothing after.
    std::vector<std::uint8_t> takeFile();

private:
    void filterRow(int y);
    // Compresses the filtered bytes up to `limit` (matches may look up to the end of what is filtered).
    void compressUpTo(std::size_t limit);
    void finish();
    void putBits(std::uint32_t bits, int count);
    void putLiteral(int symbol);
    void putMatch(int length, int distance);
    void checksumOutput();

    int m_width, m_height;
    std::vector<std::uint8_t> m_rgba;
    std::vector<std::uint8_t> m_filtered; // the zlib stream's uncompressed data: a filter byte and a row, each row
    std::vector<std::uint8_t> m_file;
    std::vector<std::int32_t> m_head, m_previous; // hash chains: the latest place of each hash, the place before
    std::size_t m_compressed = 0;                 // filtered bytes already coded
    std::size_t m_checksummed;                    // file bytes already in the IDAT's CRC
    std::size_t m_idatLengthAt;                   // where the IDAT's length goes once it is known
    int m_nextRow = 0;
    std::uint64_t m_bitBuffer = 0;
    int m_bitCount = 0;
    std::uint32_t m_adlerA = 1, m_adlerB = 0;
    std::uint32_t m_crc = 0xFFFFFFFFu;
    bool m_done = false;
};

} // namespace eng::web_internal
