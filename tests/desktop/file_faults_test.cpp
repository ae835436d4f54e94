// The files the program writes, from the outside: what killed writes of earlier runs left behind is cleared at
// start, and nothing is written through a symlink planted where the program writes.
#include "child_process.hpp"
#include "read_file.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The id of a process that has ended (and been reaped): what a run killed during a write leaves in its names.
pid_t endedProcessId() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

class FileFaultsTest : public ::testing::Test {
protected:
    std::vector<std::string> program(std::vector<std::string> args) const {
        args.insert(args.begin(), {TAVITVELORA_BIN, "--headless", "--data", (m_dir / "data").string()});
        return args;
    }
    testsupport::TempDir m_folder{"tavit-filefaults"};
    fs::path m_dir = m_folder.path();
};

// Temporary files of our own names whose process has ended are removed at start, in the data folder and in the
// pictures folder; a file of another name, or of a process still alive, stays.
TEST_F(FileFaultsTest, TemporaryFilesOfEndedRunsAreRemovedAtStart) {
    const fs::path data = m_dir / "data", pictures = m_dir / "pictures";
    fs::create_directories(data);
    fs::create_directories(pictures);
    const std::string dead = std::to_string(endedProcessId());
    const std::string alive = std::to_string(getpid());
    struct Case {
        fs::path file;
        bool kept;
    };
    const Case cases[] = {
        {data / ("settings.json.tmp" + dead + "-21"), false},
        {data / ("imageforphotolib.png.tmp" + dead + "-31"), false},
        {pictures / (".imageforphotolib.png.partial-" + dead), false},
        {data / ("settings.json.tmp" + alive + "-2"), true}, // a run still writing
        {pictures / (".imageforphotolib.png.partial-" + alive), true},
        {data / "imageforphotolib.png", true}, // the app's own files
        {pictures / "imageforphotolib.png", true},
        {data / ("notes.tmp" + dead), true}, // names of no pattern of ours
        {data / ("notes.tmp" + dead + "-"), true},
        {data / ("notes.tmpx" + dead + "-1"), true},
        {pictures / ("imageforphotolib.png.partial-" + dead), true}, // not hidden: not one of ours
        {pictures / ("settings.json.tmp" + dead + "-1"), true},      // the data folder's pattern, elsewhere
        {data / (".imageforphotolib.png.partial-" + dead), true},    // the pictures folder's pattern, elsewhere
    };
    for (const Case& c : cases) {
        std::ofstream(c.file) << "bytes";
    }
    const ChildResult result =
        runChild(program({"--pictures", pictures.string(), "--verbose", "--script", "-"}), "state\nquit\n");
    ASSERT_EQ(result.status, 0) << result.err;
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(fs::symlink_status(c.file)), c.kept) << c.file;
    }
    // One info line for each folder that had any (info lines show with --verbose).
    EXPECT_NE(result.err.find("removed 2 temporary files"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("removed 1 temporary file "), std::string::npos) << result.err;
}

// Every file the program writes, with a symlink planted in its place pointing at a file elsewhere: the file
// elsewhere is never written through, and the program's file is a file of its own afterwards.
TEST_F(FileFaultsTest, ASymlinkWhereTheProgramWritesIsReplacedNeverFollowed) {
    const fs::path data = m_dir / "data", shots = m_dir / "shots", elsewhere = m_dir / "elsewhere";
    fs::create_directories(data);
    fs::create_directories(shots);
    fs::create_directories(elsewhere);
    const fs::path planted[] = {
        shots / "x.png",          // a shot
        data / "settings.json",   // the settings, written when the music switch is tapped
        data / "analytics.jsonl", // analytics, appended at every screen
    };
    int n = 0;
    for (const fs::path& link : planted) {
        const fs::path target = elsewhere / ("target" + std::to_string(n++));
        std::ofstream(target) << "{}";
        fs::create_symlink(target, link);
    }
    // To the menu, the music switch (a settings write), a shot.
    const ChildResult result =
        runChild(program({"--shots", shots.string(), "--script", "-"}), "wait 14\ntap 75 72\nwait 0.5\nshot x\nquit\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("x.png"), std::string::npos) << result.out;
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(testsupport::readFile(elsewhere / ("target" + std::to_string(k))), "{}")
            << planted[k] << ": written through the link";
    }
    for (int k = 0; k < n; ++k) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(planted[k]))) << planted[k] << " is a file of its own";
    }
    EXPECT_NE(testsupport::readFile(data / "settings.json").find("MUSIC"), std::string::npos);
    EXPECT_NE(testsupport::readFile(data / "analytics.jsonl").find("event"), std::string::npos);
}

// A driven run that takes no shot leaves no shots folder behind, in the folder it runs in or anywhere.
TEST_F(FileFaultsTest, ARunWithoutShotsMakesNoShotsFolder) {
    const fs::path work = m_dir / "work";
    fs::create_directories(work);
    const std::string script = (m_dir / "script.txt").string();
    std::ofstream(script) << "wait 1\nstate\nquit\n";
    for (const std::string& source : {std::string("-"), script}) {
        SCOPED_TRACE(source);
        std::vector<std::string> args = program({"--script", source});
        // Run in `work`: the default shots folder is ./tour/ there.
        args.insert(args.begin(), {"/usr/bin/env", "-C", work.string()});
        const ChildResult result = runChild(args, "wait 1\nstate\nquit\n");
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_FALSE(fs::exists(work / "tour")) << "a shots folder was made with no shot taken";
    }
    // The first shot makes it.
    std::vector<std::string> args = program({"--script", "-"});
    args.insert(args.begin(), {"/usr/bin/env", "-C", work.string()});
    const ChildResult result = runChild(args, "wait 1\nshot first\nquit\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(work / "tour" / "first.png")) << result.out;
}

} // namespace
