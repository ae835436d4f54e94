// Contact sheets: one PNG per picture folder of a pack, tiling its pictures (read back from the
// files, so the sheet shows what the app will load) with their names under them; and, for each
// colouring picture, a check picture with every region tinted its own colour under the outline;
// and previews of the sing-along's three sets (song_preview.hpp).
#pragma once

#include "manifest.hpp"

#include <string>

namespace assets {

// Writes the sheets into `sheetDir`; returns the number written. Unreadable files show as a red
// cross on the sheet and are logged.
int writeContactSheets(const Manifest& manifest, const std::string& packDir, const std::string& sheetDir, int threads);

// Writes ColoringCheck<k>.png for picture k into `sheetDir`; false when a file cannot be read.
bool writeColoringCheck(int picture, const std::string& packDir, const std::string& file);

} // namespace assets
