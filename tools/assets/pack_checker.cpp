#include "pack_checker.hpp"

#include "audio.hpp"
#include "png_io.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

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

void checkPicture(const ManifestRow& row, const std::string& file, std::vector<PackProblem>& out) {
    std::string error;
    const auto header = readPngHeader(file, &error);
    if (!header) {
        out.push_back({row.path, "undecodable: " + error});
        return;
    }
    const auto image = decodePng(file, &error);
    if (!image) {
        out.push_back({row.path, "undecodable: " + error});
        return;
    }
    if (row.kind == AssetKind::Region) {
        if (!header->isRgba8()) {
            out.push_back({row.path, "wrong pixel format: region pictures must be 32-bit RGBA, this is " +
                                         colourTypeName(header->colorType) + " with " +
                                         std::to_string(header->bitDepth) + " bits per channel"});
        } else {
            // The tap test treats a pixel as empty only when all four bytes are 0.
            size_t strayColour = 0, solid = 0;
            for (size_t i = 0; i < image->pixels.size(); i += 4) {
                const auto* p = &image->pixels[i];
                if (p[3] == 0 && (p[0] || p[1] || p[2]))
                    ++strayColour;
                if (p[0] || p[1] || p[2] || p[3])
                    ++solid;
            }
            if (strayColour)
                out.push_back(
                    {row.path, "wrong pixel format: " + std::to_string(strayColour) +
                                   " transparent pixels keep colour bytes; taps there would count as inside"});
            if (solid == 0)
                out.push_back({row.path, "empty region: no pixel can be tapped"});
        }
    }
    const bool exact = row.sizeRule == SizeRule::Exact;
    const bool ok = exact ? (image->width == row.width && image->height == row.height)
                          : (withinAbout(image->width, row.width) && withinAbout(image->height, row.height));
    if (!ok)
        out.push_back({row.path, "wrong size: " + std::to_string(image->width) + "x" + std::to_string(image->height) +
                                     ", layout needs " + (exact ? "exactly " : "about ") + std::to_string(row.width) +
                                     "x" + std::to_string(row.height)});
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
    if (!std::filesystem::is_regular_file(file, ec)) {
        out.push_back({row.path, "missing"});
        return out;
    }
    if (std::filesystem::file_size(file, ec) == 0) {
        out.push_back({row.path, "undecodable: empty file"});
        return out;
    }
    if (row.isPicture())
        checkPicture(row, file, out);
    else if (row.isSound())
        checkSound(row, file, out);
    else if (row.kind == AssetKind::Font)
        checkFont(row, file, out);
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
