// assetcheck: tells a maker whether an asset folder holds every file the app reads, and can draw the folder's
// contact sheets for the maker to look at.
//
//   assetcheck [--manifest FILE] [--sheets DIR] ASSET_DIR
//
// Prints one line per problem ("path: what") and a summary; with --sheets, also writes into DIR one sheet per
// picture folder of the pack (its pictures tiled with their names and sizes), a check picture per colouring
// picture and previews of the sing-along's sets, as the generator does for the demo pack. Exit status 0 only
// when the pack is complete, 1 when files are missing or wrong (or a sheet could not be written), 2 when the
// command line, the folder or the manifest is unusable.
#include "contact_sheet.hpp"
#include "draw_kit.hpp"
#include "manifest.hpp"
#include "pack_checker.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#ifndef TAVIT_DEFAULT_MANIFEST
#define TAVIT_DEFAULT_MANIFEST "assets/manifest.tsv"
#endif

namespace {
constexpr const char* kUsage = "usage: assetcheck [--manifest FILE] [--sheets DIR] ASSET_DIR\n";
} // namespace

int main(int argc, char** argv) {
    std::string manifestFile = TAVIT_DEFAULT_MANIFEST;
    std::string root, sheetDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--manifest") == 0 && i + 1 < argc) {
            manifestFile = argv[++i];
        } else if (std::strcmp(argv[i], "--sheets") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
            sheetDir = argv[++i];
        } else if (argv[i][0] == '-' || !root.empty()) {
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            root = argv[i];
        }
    }
    if (root.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "assetcheck: %s is not a folder\n", root.c_str());
        return 2;
    }
    const auto manifest = assets::loadManifest(manifestFile);
    if (!manifest)
        return 2;
    const auto problems = assets::checkPack(*manifest, root);
    for (const auto& p : problems)
        std::printf("%s: %s\n", p.path.c_str(), p.what.c_str());
    std::printf("assetcheck: %zu files checked in %s, %zu problem%s\n", manifest->rows.size(), root.c_str(),
                problems.size(), problems.size() == 1 ? "" : "s");
    bool sheetsOk = true;
    if (!sheetDir.empty()) {
        // The sheets' names are written in the pack's own font; a missing or broken picture shows as a red cross
        // on its sheet (and is named above).
        for (const auto& row : manifest->rows) {
            if (row.kind == assets::AssetKind::Font) {
                assets::setLabelFontFile((std::filesystem::path(root) / row.path).string());
                break;
            }
        }
        const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        const int written = assets::writeContactSheets(*manifest, root, sheetDir, threads);
        std::error_code made;
        sheetsOk = std::filesystem::is_directory(sheetDir, made) && written > 0;
        std::printf("assetcheck: %d contact sheet%s in %s\n", written, written == 1 ? "" : "s", sheetDir.c_str());
        if (!sheetsOk)
            std::fprintf(stderr, "assetcheck: cannot write the contact sheets into %s\n", sheetDir.c_str());
    }
    return problems.empty() && sheetsOk ? 0 : 1;
}
