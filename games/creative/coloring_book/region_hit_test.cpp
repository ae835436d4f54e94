#include "games/creative/coloring_book/region_hit_test.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace creative::coloring {

bool isZeroPixel(const std::uint8_t* bytes) {
    return bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
}

RegionMask RegionMask::fromImage(const eng::Image& image) {
    RegionMask mask;
    // A mask returned early keeps width and height 0, which isDecoded() reports as false and
    // isSolidAt() answers with false.
    if (image.width <= 0 || image.height <= 0) {
        return mask;
    }
    const std::size_t w = std::size_t(image.width), h = std::size_t(image.height);
    if (image.rgba.size() < w * h * 4) {
        // Pictures are decoded as 8-bit RGBA; anything shorter cannot be read safely.
        if (image.hasPixels()) {
            ENG_LOG(Warning, "COLORING", "region picture %zu x %zu has %zu bytes instead of %zu; never hit", w, h,
                    image.rgba.size(), w * h * 4);
        }
        return mask;
    }
    mask.m_width = image.width;
    mask.m_height = image.height;
    // Rounds up so that each row starts on a fresh word: 64 columns need 1 word, 65 need (65 + 63)
    // / 64 = 2.
    mask.m_wordsPerRow = int((w + 63) / 64);
    mask.m_bits.assign(std::size_t(mask.m_wordsPerRow) * h, 0);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = image.rgba.data() + y * w * 4;
        std::uint64_t* words = mask.m_bits.data() + y * std::size_t(mask.m_wordsPerRow);
        for (std::size_t x = 0; x < w; ++x) {
            if (!isZeroPixel(row + x * 4)) {
                // Column 70 sets bit 6 of word 1; isSolidAt() reads with the same split.
                words[x / 64] |= std::uint64_t(1) << (x % 64);
            }
        }
    }
    return mask;
}

bool RegionMask::isSolidAt(eng::Vec2 local) const {
    if (!isDecoded()) {
        return false;
    }
    const float w = float(m_width), h = float(m_height);
    // The negated form also refuses NaN.
    if (!(local.x >= 0 && local.x <= w && local.y >= 0 && local.y <= h)) {
        return false;
    }
    // For a picture 100 wide and 50 high, x = 100 folds to column 0. y = 0.5 gives row 49, while y
    // = 50 and y = 0 both give row 0, the latter through 50 mod 50.
    const auto x = static_cast<unsigned>(local.x) % unsigned(m_width);
    const auto y = static_cast<unsigned>(h - local.y) % unsigned(m_height);
    const std::uint64_t word = m_bits[std::size_t(y) * std::size_t(m_wordsPerRow) + x / 64];
    return (word >> (x % 64)) & 1u;
}

void RegionHitTest::begin(std::vector<std::string> paths) {
    m_paths = std::move(paths);
    m_masks.assign(m_paths.size(), RegionMask{});
    m_next = 0;
}

bool RegionHitTest::buildNext() {
    if (isReady()) {
        return false;
    }
    if (!eng::engine().textures().pixelsAtHand(m_paths[m_next])) {
        return true; // a worker is decoding it: the next frame, rather than wait in this one
    }
    const std::size_t i = m_next++;
    // loadImage names a missing or undecodable file in its own warning.
    if (std::optional<eng::Image> image = eng::engine().textures().loadImage(m_paths[i])) {
        m_masks[i] = RegionMask::fromImage(*image);
    }
    return !isReady();
}

void RegionHitTest::finish() {
    while (buildNext()) {
    }
}

// The pointer refers into m_masks and holds until the next begin(), which replaces the masks.
const RegionMask* RegionHitTest::mask(int index) {
    if (index < 0 || index >= regionCount()) {
        return nullptr;
    }
    // Masks are built in index order; a later index needs the ones before it anyway for a tap.
    while (m_next <= std::size_t(index)) {
        buildNext();
    }
    return &m_masks[std::size_t(index)];
}

bool RegionHitTest::isSolidAt(int index, eng::Vec2 local) {
    const RegionMask* m = mask(index);
    return m && m->isSolidAt(local);
}

std::size_t RegionHitTest::byteSize() const {
    std::size_t total = 0;
    for (const RegionMask& m : m_masks) {
        total += m.byteSize();
    }
    return total;
}

} // namespace creative::coloring
