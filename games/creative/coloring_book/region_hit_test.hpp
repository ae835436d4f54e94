// The colouring book's tap test on its region pictures.
//
// Rule: a point, given in a region picture's own coordinates (design units, origin at the picture's bottom-left
// corner, one design unit per pixel), hits the region when it lies in the rectangle (0, 0)..(w, h), edges
// included, and the pixel at column trunc(x) mod w, row trunc(h - y) mod h (rows counted from the top) is not
// all four bytes zero. A pixel with alpha 0 but a colour byte counts as solid. The modulo folds the right and
// top edges onto the first column and row.
//
// Each region picture is decoded once, as 8-bit RGBA, and kept as one bit per pixel (solid or empty), so that a
// tap answers without touching a file and the masks of a whole picture take far less memory than one decoded
// region picture. A picture that cannot be decoded is never hit.
//
// RegionHitTest builds the masks one region per call to buildNext(), so a screen can spread the decoding over
// the frames of its opening; a test asked for before that is done finishes the remaining regions first, so the
// answer never depends on timing.
#pragma once

#include "engine/math.hpp"
#include "engine/platform.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace creative::coloring {

// True when the four bytes at `bytes` (red, green, blue, alpha) are all 0.
bool isZeroPixel(const std::uint8_t* bytes);

class RegionMask {
public:
    // Empty (never hit) when the image has no pixels or fewer bytes than width x height x 4.
    static RegionMask fromImage(const eng::Image& image);

    bool isDecoded() const { return m_width > 0 && m_height > 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The tap rule above.
    bool isSolidAt(eng::Vec2 local) const;
    std::size_t byteSize() const { return m_bits.size() * sizeof(std::uint64_t); }

private:
    int m_width = 0;
    int m_height = 0;
    int m_wordsPerRow = 0;
    std::vector<std::uint64_t> m_bits; // row-major from the top row; bit x % 64 of word x / 64 is column x
};

class RegionHitTest {
public:
    // Forgets any masks and queues the region pictures (paths as the engine takes them, "gfx/...") in index order.
    void begin(std::vector<std::string> paths);
    // Decodes the next queued picture into its mask; false once every region is ready.
    bool buildNext();
    // Decodes whatever is still queued.
    void finish();
    bool isReady() const { return m_next >= m_paths.size(); }

    int regionCount() const { return int(m_paths.size()); }
    // Region `index` at `local` (its own coordinates) by the rule above; false for an index out of range.
    bool isSolidAt(int index, eng::Vec2 local);
    const RegionMask* mask(int index);
    // Memory held for the test.
    std::size_t byteSize() const;

private:
    std::vector<std::string> m_paths;
    std::vector<RegionMask> m_masks;
    std::size_t m_next = 0;
};

} // namespace creative::coloring
