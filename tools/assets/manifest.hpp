// The asset manifest: one row per file that the app reads, as written in assets/manifest.tsv.
//
// A row names a path under the asset root, a kind, the size the layout needs and a description.
// Picture sizes are in pixels (one pixel per design unit); sound lengths in seconds. The generator
// draws to these sizes and the checker holds a pack against them, except for colouring regions and
// outlines: the app places those by their centre only, so a maker's own drawing may have any size.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace assets {

enum class AssetKind { Picture, Region, Outline, Sheet, Font, Text, Page, Sound, Music };

// How closely a file must match the size column.
enum class SizeRule {
    None,  // "-", and every region and outline whatever its column says: any size or length
    About, // "WxH" or "~Ns": within a tolerance (20% for pictures, 25% for sounds)
    Exact, // "=WxH", and every sheet (it is cut into frames of fixed size): exactly this size
    AtMost // "<=Ns": a sound no longer than this
};

struct ManifestRow {
    std::string path;
    AssetKind kind = AssetKind::Picture;
    std::string sizeText;
    std::string description;
    int lineNumber = 0;

    SizeRule sizeRule = SizeRule::None;
    int width = 0;      // pixels, pictures only: the size the generator draws at
    int height = 0;     // pixels, pictures only
    double seconds = 0; // sounds only

    [[nodiscard]] bool isPicture() const;
    [[nodiscard]] bool isSound() const { return kind == AssetKind::Sound || kind == AssetKind::Music; }
    // The words after `voice: "` in the description, or empty when the row is not spoken.
    [[nodiscard]] std::string spokenWords() const;
};

struct Manifest {
    std::vector<ManifestRow> rows;
    [[nodiscard]] const ManifestRow* find(const std::string& path) const;
};

// Reads and validates a manifest file. Every bad line is logged ("MANIFEST: <file>:<line>: ...");
// returns nothing when any line is bad or the file cannot be read, so that no tool works from a
// half-understood list.
[[nodiscard]] std::optional<Manifest> loadManifest(const std::string& file);

[[nodiscard]] std::optional<AssetKind> parseKind(const std::string& text);
[[nodiscard]] const char* kindName(AssetKind kind);

// Parses a size column for the given kind into the row's rule and numbers; false when malformed.
[[nodiscard]] bool parseSize(const std::string& text, ManifestRow& row);

} // namespace assets
