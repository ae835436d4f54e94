// Previews of the sing-along's three sets, composed from the pack's files at the places, anchors,
// layers and flips the song's stage uses, so that a person can see whether the separately drawn
// parts (Tuvi's head and hands, the bird, the planets and their rings) fit together.
#pragma once

#include <string>

namespace assets {

// Writes SongSet1.png .. SongSet3.png (and SongSet2Flying.png) into `sheetDir`; returns how many.
int writeSongSetPreviews(const std::string& packDir, const std::string& sheetDir);

} // namespace assets
