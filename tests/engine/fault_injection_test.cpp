// The settings file under the faults a child's tablet meets: the app killed in the middle of a write, and a disk
// with no room left. Each case runs in a child process (fork), so that the kill and the file-size limit touch only
// the child; the parent then reads back what the child left behind.
#include "fake_platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace eng {
namespace {

// One write of the settings: a 4 KB text that ends in its generation's number, so that a file holding part of one
// write and part of another reads back as a text of no generation. "MUSIC", written once before, must survive
// every write.
std::string padFor(int count) {
    return std::string(4096, static_cast<char>('a' + count % 26)) + "#" + std::to_string(count);
}

void writeGeneration(Settings& settings, int count) {
    settings.setString("PAD", padFor(count));
}

struct ReadBack {
    bool defaults = false; // nothing was read: the file is missing or was set aside as corrupt
    int count = -1;
    bool whole = false; // the text is exactly one generation's
    bool musicKept = false;
    int warnings = 0;
};

ReadBack readBack(const std::string& dataDir) {
    test::TestEngine te({.writableDir = dataDir});
    Settings& s = te.engine->settings();
    ReadBack r;
    const std::string pad = s.getString("PAD", "");
    r.defaults = !s.contains("PAD");
    const auto mark = pad.rfind('#');
    r.count = mark == std::string::npos ? -1 : std::atoi(pad.c_str() + mark + 1);
    r.whole = pad == padFor(r.count);
    r.musicKept = s.contains("MUSIC") && !s.getBool("MUSIC", true);
    r.warnings = te.countLogs(LogLevel::Warning, "SETTINGS");
    return r;
}

// A killed child leaves the temporary folders its test engine made; they are named after its process id.
void removeLeftovers(pid_t child) {
    const std::string prefix = "engine-tests-" + std::to_string(child) + "-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            std::filesystem::remove_all(entry.path(), ec);
        }
    }
}

TEST(FaultInjection, SettingsKilledMidWriteReadBackAsTheOldOrTheNewSettings) {
    test::TempDir data;
    // How long one write takes here (its flush to the disk varies with the machine and its load), so that the kills
    // land both inside a child's first write and after some writes have finished, whatever the disk's speed.
    std::chrono::microseconds writeTime{};
    {
        test::TestEngine te({.writableDir = data.path()});
        te.engine->settings().setBool("MUSIC", false);
        std::vector<std::chrono::microseconds> times;
        for (int i = 0; i < 15; ++i) {
            const auto start = std::chrono::steady_clock::now();
            writeGeneration(te.engine->settings(), 0);
            times.push_back(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
        }
        std::nth_element(times.begin(), times.begin() + 7, times.end());
        writeTime = std::max(times[7], std::chrono::microseconds(20));
    }
    std::mt19937 rng(20261225);
    // Every other kill comes within half a write of the child's start, the others after two to six writes.
    std::uniform_int_distribution<long> early(0, writeTime.count() / 2),
        late(2 * writeTime.count(), 6 * writeTime.count());
    constexpr int kKills = 200;
    int lastSeen = 0, advanced = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            test::TestEngine te({.writableDir = data.path()});
            Settings& s = te.engine->settings();
            const std::string pad = s.getString("PAD", "");
            int count = std::atoi(pad.c_str() + pad.rfind('#') + 1);
            // Tell the parent the engine is up, then write new generations until killed.
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            for (;;) {
                writeGeneration(s, ++count);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(kill % 2 == 0 ? early(rng) : late(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child must still have been writing when it was killed";
        removeLeftovers(child);

        const ReadBack r = readBack(data.path());
        ASSERT_FALSE(r.defaults) << "kill " << kill << ": the settings were lost";
        ASSERT_EQ(r.warnings, 0) << "kill " << kill << ": the file read back damaged";
        ASSERT_TRUE(r.whole) << "kill " << kill << ": the text is no single write's";
        ASSERT_TRUE(r.musicKept) << "kill " << kill << ": a setting written before was lost";
        ASSERT_GE(r.count, lastSeen) << "kill " << kill << ": an older generation came back";
        advanced += r.count > lastSeen;
        lastSeen = r.count;
    }
    ASSERT_FALSE(std::filesystem::exists(data.path() + "/settings.json.corrupt"));
    // Both kinds of moment were hit: kills after a write had finished (a newer generation came back) and kills
    // before the next had (each write takes milliseconds, with its flush to the disk).
    EXPECT_GE(advanced, kKills / 10);
    EXPECT_GE(kKills - advanced, kKills / 10);
}

TEST(FaultInjection, AFullDiskKeepsTheOldSettingsFileAndTheAppGoesOn) {
    test::TempDir data;
    {
        test::TestEngine te({.writableDir = data.path()});
        te.engine->settings().setBool("MUSIC", false);
        writeGeneration(te.engine->settings(), 7);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No file may grow past 1 KB: every write of the 4 KB settings fails as on a full disk (EFBIG, with the
        // signal that would end the process ignored).
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{.rlim_cur = 1024, .rlim_max = 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        test::TestEngine te({.writableDir = data.path()});
        Settings& s = te.engine->settings();
        writeGeneration(s, 8);
        writeGeneration(s, 9);
        // The values live on in memory, the failure was said once, and the app carries on.
        const bool inMemory = s.getString("PAD", "") == padFor(9) && !s.getBool("MUSIC", true);
        const int warned = te.countLogs(LogLevel::Warning, "cannot write");
        ::_exit(inMemory && warned == 1 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    removeLeftovers(child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child lost its values in memory or did not say the write failed once";

    const ReadBack r = readBack(data.path());
    EXPECT_EQ(r.count, 7) << "the file on disk is the last one written whole";
    EXPECT_TRUE(r.whole);
    EXPECT_TRUE(r.musicKept);
    EXPECT_EQ(r.warnings, 0);
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
            << "a failed write left " << entry.path() << " behind";
    }
}

} // namespace
} // namespace eng
