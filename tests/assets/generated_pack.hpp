// A pack generated once per test run, shared by the asset tests, and helpers to run the tools.
#pragma once

#include "manifest.hpp"

#include <string>

namespace assets::testing {

// Folder of the pack generated for this run (generated on first use; the test fails if it cannot be).
const std::string& generatedPack();
const Manifest& manifest();

struct ToolRun {
    int exitStatus = -1;
    std::string output; // stdout and stderr together
};
// Runs assetgen into `outDir` with `threads` threads (no contact sheets), on the project's
// manifest unless another is given.
ToolRun runGenerator(const std::string& outDir, int threads, const std::string& manifestFile = ASSET_MANIFEST);
// Runs assetcheck on `packDir`; with `sheetDir`, also asks it for the pack's contact sheets there.
ToolRun runChecker(const std::string& packDir, const std::string& sheetDir = {});

} // namespace assets::testing
