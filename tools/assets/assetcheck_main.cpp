// assetcheck: tells a maker whether an asset folder holds every file the app reads.
//
//   assetcheck [--manifest FILE] ASSET_DIR
//
// Prints one line per problem ("path: what") and a summary; exit status 0 only when the pack is
// complete, 1 when files are missing or wrong, 2 when the command line, the folder or the manifest is
// unusable.
#include "manifest.hpp"
#include "pack_checker.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#ifndef TAVIT_DEFAULT_MANIFEST
#define TAVIT_DEFAULT_MANIFEST "assets/manifest.tsv"
#endif

int main(int argc, char** argv) {
    std::string manifestFile = TAVIT_DEFAULT_MANIFEST;
    std::string root;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--manifest") == 0 && i + 1 < argc) {
            manifestFile = argv[++i];
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "usage: assetcheck [--manifest FILE] ASSET_DIR\n");
            return 2;
        } else {
            root = argv[i];
        }
    }
    if (root.empty()) {
        std::fprintf(stderr, "usage: assetcheck [--manifest FILE] ASSET_DIR\n");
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
    return problems.empty() ? 0 : 1;
}
