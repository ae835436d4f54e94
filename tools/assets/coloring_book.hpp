// The colouring book's six pictures. Each picture is drawn once as an ordered stack of shapes in
// screen (design) coordinates, y up; every shape belongs to one colouring region or is a line-only
// detail. From that one drawing come, all aligned by construction:
//   - one region picture per region: white where the region is visible, four zero bytes
//     elsewhere, centred exactly on the region's place from the catalogue;
//   - the outline: the visible contours, centred on kOutlineCentre;
//   - the chooser's thumbnail, coloured in.
#pragma once

#include "png_io.hpp"

#include <string>
#include <vector>

namespace assets {

struct ColoringRegion {
    std::string name;
    double x = 0; // centre of the region picture on screen, design units
    double y = 0;
};

struct ColoringPictureInfo {
    int number = 0;                      // 1..6
    std::vector<ColoringRegion> regions; // in tap-test order (index 0 first)
};

inline constexpr double kOutlineCentreX = 580;
inline constexpr double kOutlineCentreY = 400;
inline constexpr int kOutlineWidth = 840;
inline constexpr int kOutlineHeight = 520;
inline constexpr int kDesignWidth = 1024;
inline constexpr int kDesignHeight = 768;

// Region names and places for pictures 1..6.
[[nodiscard]] const std::vector<ColoringPictureInfo>& coloringCatalogue();

[[nodiscard]] std::string coloringRegionPath(int picture, const std::string& regionName);
[[nodiscard]] std::string coloringOutlinePath(int picture);
[[nodiscard]] std::string coloringThumbnailPath(int picture);

struct ColoringRender {
    std::vector<RgbaImage> regions; // same order as the catalogue
    RgbaImage outline;
    RgbaImage thumbnail;
};

// Draws picture 1..6 completely. The thumbnail is drawn at the given size.
[[nodiscard]] ColoringRender renderColoringPicture(int picture, int thumbnailWidth, int thumbnailHeight);

} // namespace assets
