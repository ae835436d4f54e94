// The 36 colours shared by the colouring book's crayons and brushes and the sticker book's brushes: entry i is
// the colour of crayon i + 1 and of brush i + 1. Entry 17 repeats entry 1. Both books start at entry 20.
#pragma once

#include "engine/math.hpp"

#include <array>

namespace creative {

inline constexpr int kPaletteSize = 36;
inline constexpr int kStartPaletteIndex = 20;

// Red, green and blue of each entry, 0..255.
inline constexpr std::array<int, kPaletteSize> paletteRed{0,   51,  102, 153, 204, 255, 153, 102, 102, 0,   27,  102,
                                                          0,   0,   51,  102, 153, 51,  153, 204, 255, 255, 102, 255,
                                                          153, 204, 255, 255, 153, 204, 255, 153, 255, 153, 153, 51};
inline constexpr std::array<int, kPaletteSize> paletteGreen{0,  51,  102, 153, 204, 255, 153, 153, 102, 51,  189, 153,
                                                            51, 153, 204, 153, 255, 51,  102, 102, 153, 204, 51,  0,
                                                            0,  51,  102, 153, 51,  51,  0,   0,   153, 51,  102, 0};
inline constexpr std::array<int, kPaletteSize> paletteBlue{0,  51, 102, 153, 204, 255, 255, 255, 204, 153, 255, 153,
                                                           51, 51, 51,  51,  0,   51,  51,  51,  51,  0,   0,   0,
                                                           0,  0,  102, 153, 102, 153, 102, 153, 255, 204, 204, 102};

// Entry `index` as a tint; indexes outside 0..35 give white.
constexpr eng::Color3B paletteColour(int index) {
    if (index < 0 || index >= kPaletteSize) {
        return eng::kWhite3B;
    }
    const auto i = std::size_t(index);
    return {std::uint8_t(paletteRed[i]), std::uint8_t(paletteGreen[i]), std::uint8_t(paletteBlue[i])};
}

} // namespace creative
