#include "pack_checker.hpp"

#include "audio.hpp"
#include "png_io.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

namespace assets {

namespace {

std::string colourTypeName(int type) {
    switch (type) {
    case 0:
        return "grey";
    case 2:
        return "RGB";
    case 3:
        return "palette";
    case 4:
        return "grey+alpha";
    case 6:
        return "RGBA";
    default:
        return "colour type " + std::to_string(type);
    }
}

std::string format(const char* fmt, double a, double b) {
    char text[160];
    std::snprintf(text, sizeof text, fmt, a, b);
    return text;
}

bool withinAbout(int actual, int wanted) {
    return std::abs(actual - wanted) <= std::max(2.0, wanted * 0.2);
}

// How far a visible region pixel may fall short of white, in levels of the darkest channel weighted
// by the pixel's opacity: room for antialiased edges, none for a coloured or grey drawing.
constexpr int kWhiteTolerance = 10;

// "(x, y) with RGBA r,g,b,a" for pixel `index`, x and y counted from the top left.
std::string pixelText(const RgbaImage& image, size_t index) {
    const auto* p = &image.pixels[index * 4];
    // Formatted in one go: GCC 12 at -O3 takes a chain of string concatenations for an overlapping copy.
    char text[96];
    std::snprintf(text, sizeof text, "(%zu, %zu) with RGBA %d,%d,%d,%d", index % image.width, index / image.width,
                  int(p[0]), int(p[1]), int(p[2]), int(p[3]));
    return text;
}

void checkRegion(const ManifestRow& row, const PngHeader& header, const RgbaImage& image,
                 std::vector<PackProblem>& out) {
    if (!header.isRgba8()) {
        out.push_back({row.path, "wrong pixel format: region pictures must be 32-bit RGBA, this is " +
                                     colourTypeName(header.colorType) + " with " + std::to_string(header.bitDepth) +
                                     " bits per channel"});
        return;
    }
    // The tap test treats a pixel as empty only when all four bytes are 0; the brush colour multiplies
    // the region's own colour, so a visible pixel that is not white would not show the chosen colour.
    size_t strayColour = 0, solid = 0, notWhite = 0, firstNotWhite = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        const auto* p = &image.pixels[i];
        if (p[3] == 0 && (p[0] || p[1] || p[2]))
            ++strayColour;
        if (p[0] || p[1] || p[2] || p[3])
            ++solid;
        const int shortfall = 255 - std::min({p[0], p[1], p[2]});
        if (shortfall * p[3] > kWhiteTolerance * 255 && notWhite++ == 0)
            firstNotWhite = i / 4;
    }
    if (strayColour)
        out.push_back({row.path, "wrong pixel format: " + std::to_string(strayColour) +
                                     " transparent pixels keep colour bytes; taps there would count as inside"});
    if (notWhite)
        out.push_back({row.path, "not white: " + std::to_string(notWhite) +
                                     " visible pixels are coloured, the first at " + pixelText(image, firstNotWhite) +
                                     "; the brush colour multiplies them, so a region must be white where it shows"});
    if (solid == 0)
        out.push_back({row.path, "empty region: no pixel can be tapped"});
}

void checkOutline(const ManifestRow& row, const PngHeader& header, const RgbaImage& image,
                  std::vector<PackProblem>& out) {
    // The outline lies over the regions and the drawing; without transparent pixels it hides them.
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] == 0)
            return;
    out.push_back({row.path, "wrong pixel format: an outline must be RGBA and transparent between its lines, this is " +
                                 colourTypeName(header.colorType) + " with no transparent pixel"});
}

void checkPicture(const ManifestRow& row, const std::string& file, std::vector<PackProblem>& out) {
    std::string error;
    const auto header = readPngHeader(file, &error);
    if (!header) {
        out.push_back({row.path, "undecodable: " + error});
        return;
    }
    // The size is judged from the header, so a file of the wrong size is never decoded at all.
    if (row.sizeRule != SizeRule::None) {
        const bool exact = row.sizeRule == SizeRule::Exact;
        const bool ok = exact ? (header->width == row.width && header->height == row.height)
                              : (withinAbout(header->width, row.width) && withinAbout(header->height, row.height));
        if (!ok) {
            out.push_back({row.path, "wrong size: " + std::to_string(header->width) + "x" +
                                         std::to_string(header->height) + ", layout needs " +
                                         (exact ? "exactly " : "about ") + std::to_string(row.width) + "x" +
                                         std::to_string(row.height)});
            return;
        }
    }
    const auto image = decodePng(file, &error);
    if (!image) {
        out.push_back({row.path, "undecodable: " + error});
        return;
    }
    if (row.kind == AssetKind::Region)
        checkRegion(row, *header, *image, out);
    else if (row.kind == AssetKind::Outline)
        checkOutline(row, *header, *image, out);
}

void checkSound(const ManifestRow& row, const std::string& file, std::vector<PackProblem>& out) {
    std::string error;
    const auto sound = decodeOggVorbis(file, &error);
    if (!sound) {
        out.push_back({row.path, "undecodable: " + error});
        return;
    }
    const double s = sound->seconds();
    if (row.sizeRule == SizeRule::AtMost && s > row.seconds + 0.02)
        out.push_back({row.path, format("wrong length: %.2f s, must be at most %.2f s", s, row.seconds)});
    if (row.sizeRule == SizeRule::About && std::fabs(s - row.seconds) > std::max(0.15, row.seconds * 0.25))
        out.push_back({row.path, format("wrong length: %.2f s, should be about %.2f s", s, row.seconds)});
}

void checkFont(const ManifestRow& row, const std::string& file, std::vector<PackProblem>& out) {
    std::ifstream in(file, std::ios::binary);
    unsigned char magic[4] = {};
    in.read(reinterpret_cast<char*>(magic), 4);
    const bool trueType = magic[0] == 0 && magic[1] == 1 && magic[2] == 0 && magic[3] == 0;
    const bool other = std::string(reinterpret_cast<char*>(magic), 4) == "OTTO" ||
                       std::string(reinterpret_cast<char*>(magic), 4) == "true";
    if (!in || !(trueType || other))
        out.push_back({row.path, "undecodable: not a TrueType or OpenType font"});
}

} // namespace

std::vector<PackProblem> checkFile(const ManifestRow& row, const std::string& file) {
    std::vector<PackProblem> out;
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // Only "no such file" means missing; a folder without permission or a link loop hides a file that
    // may well be there, and the maker needs to hear which.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        out.push_back({row.path, "cannot read: " + ec.message()});
        return out;
    }
    if (!std::filesystem::is_regular_file(status)) {
        out.push_back({row.path, "missing"});
        return out;
    }
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
        std::fclose(in);
    } else {
        out.push_back({row.path, std::string("cannot read: ") + std::strerror(errno)});
        return out;
    }
    if (std::filesystem::file_size(file, ec) == 0) {
        out.push_back({row.path, "undecodable: empty file"});
        return out;
    }
    // One bad file is one problem line, whatever the decoders throw.
    try {
        if (row.isPicture())
            checkPicture(row, file, out);
        else if (row.isSound())
            checkSound(row, file, out);
        else if (row.kind == AssetKind::Font)
            checkFont(row, file, out);
    } catch (const std::bad_alloc&) {
        out.push_back({row.path, "undecodable: too large to decode"});
    } catch (const std::exception& e) {
        out.push_back({row.path, std::string("undecodable: ") + e.what()});
    }
    return out;
}

std::vector<PackProblem> checkPack(const Manifest& manifest, const std::string& root) {
    std::vector<PackProblem> out;
    for (const auto& row : manifest.rows) {
        auto problems = checkFile(row, (std::filesystem::path(root) / row.path).string());
        out.insert(out.end(), problems.begin(), problems.end());
    }
    return out;
}

} // namespace assets
