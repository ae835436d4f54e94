// Holds an asset folder against the manifest: every listed file must exist, be readable, decode,
// have the right pixel format (region pictures 8-bit RGBA, white where they show and all-zero where
// transparent; outlines transparent between their lines) and a size or length close to what the
// layout and the timing need. Regions and outlines may have any size: only their centre is fixed.
#pragma once

#include "manifest.hpp"

#include <string>
#include <vector>

namespace assets {

struct PackProblem {
    std::string path; // as listed in the manifest
    std::string what; // one line, starting with the kind of problem: "missing", "cannot read", ...
};

// Checks every manifest row against `root`; an empty result means the pack is complete.
[[nodiscard]] std::vector<PackProblem> checkPack(const Manifest& manifest, const std::string& root);

// Checks one row (used by checkPack and by the generator on what it has just written).
[[nodiscard]] std::vector<PackProblem> checkFile(const ManifestRow& row, const std::string& file);

} // namespace assets
