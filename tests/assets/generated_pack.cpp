/*
 * Runs the asset tools as shell commands for the tests, capturing exit status and output. The pack
 * and the manifest are function-local statics, so a process builds each one at its first call and
 * later callers share the result.
 */
#include "generated_pack.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace assets::testing {

namespace {

ToolRun run(const std::string& command) {
    ToolRun result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> chunk{};
    while (fgets(chunk.data(), chunk.size(), pipe))
        result.output += chunk.data();
    const int status = pclose(pipe);
    // WEXITSTATUS is only meaningful after a normal exit, so a shell ended by a signal yields -1,
    // as does a failed popen.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Keeps spaces and $ literal for the shell; s itself must contain no single quote.
std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

} // namespace

ToolRun runGenerator(const std::string& outDir, int threads, const std::string& manifestFile) {
    // Files left from an earlier run would otherwise pass for fresh output.
    std::filesystem::remove_all(outDir);
    return run(std::string(quoted(ASSETGEN_PATH)) + " --manifest " + quoted(manifestFile) + " --out " + quoted(outDir) +
               " --font " + quoted(ASSET_FONT) + " --font-licence " + quoted(ASSET_FONT_LICENCE) + " --threads " +
               std::to_string(threads));
}

ToolRun runChecker(const std::string& packDir, const std::string& sheetDir) {
    return run(std::string(quoted(ASSETCHECK_PATH)) + " --manifest " + quoted(ASSET_MANIFEST) +
               (sheetDir.empty() ? std::string() : " --sheets " + quoted(sheetDir)) + " " + quoted(packDir));
}

const std::string& generatedPack() {
    static const std::string dir = [] {
        const std::string out = std::string(ASSET_TEST_DIR) + "/pack";
        const ToolRun gen = runGenerator(out, 2);
        // Recorded only against the test that calls first; later ones just get the path.
        EXPECT_EQ(gen.exitStatus, 0) << gen.output;
        return out;
    }();
    return dir;
}

const Manifest& manifest() {
    static const Manifest m = [] {
        auto loaded = loadManifest(ASSET_MANIFEST);
        EXPECT_TRUE(loaded.has_value());
        return loaded.value_or(Manifest{});
    }();
    return m;
}

} // namespace assets::testing
