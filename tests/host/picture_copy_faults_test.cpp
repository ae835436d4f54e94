// The desktop host's copy of a saved drawing into the pictures folder under a full disk and under a kill in the
// middle of the copy: the folder never holds part of a picture, and a failed copy is never reported as done but
// told as failed.
// Each case runs the copy in a forked child, so that the kill and the file-size limit touch only the child.
#include "desktop/desktop_host.hpp"
#include "framework/global_var.hpp"
#include "read_file.hpp"
#include "tests/scenes/app_fixture.hpp"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using apptest::AppHarness;

namespace {

namespace fs = std::filesystem;

class PictureCopyFaults : public ::testing::Test {
protected:
    void SetUp() override {
        registerDesktopHost(app.engine(), {});
        writable = app.engine().files().writablePath();
        pictures = desktopPicturesDir(app.engine(), {});
        // A drawing of 3 MB of varied bytes, so that a copy takes a while and a cut one shows.
        drawing.resize(3 << 20);
        std::mt19937 rng(7);
        for (char& c : drawing) {
            c = static_cast<char>(rng());
        }
        std::ofstream(writable + "drawing.png", std::ios::binary) << drawing;
    }
    // Every file in the pictures folder whose name a reader would take for a picture is a whole copy.
    void expectOnlyWholeCopies(const std::string& when) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(pictures, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.front() == '.') {
                continue; // the hidden temporary copy of a copy that was under way
            }
            const std::string copy = testsupport::readFile(entry.path());
            EXPECT_TRUE(copy == drawing) << when << ": " << name << " is not a whole copy (" << copy.size() << " of "
                                         << drawing.size() << " bytes)";
        }
    }
    AppHarness app;
    std::string writable, pictures, drawing;
};

TEST_F(PictureCopyFaults, AKillDuringTheCopyNeverLeavesPartOfAPicture) {
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    int copiesSeen = 0;
    for (int kill = 0; kill < 40; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                GlobalVar::jniCopyScreenshot("drawing.png");
            }
        }
        ::usleep(static_cast<useconds_t>(delayMicroseconds(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        expectOnlyWholeCopies("kill " + std::to_string(kill));
        if (HasFailure()) {
            return;
        }
        copiesSeen = 0;
        // A child killed early may not have made the folder yet.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(pictures, ec)) {
            copiesSeen += entry.path().filename().string().front() != '.';
        }
    }
    // The kills fell while copies were being made, not all before the first one.
    EXPECT_GT(copiesSeen, 0);
}

// The host knows the copy failed and says so in its box, naming the folder and the reason; it reports no copy.
TEST_F(PictureCopyFaults, AFullDiskGivesNoCopyNoLeftoverAndTheHostSaysSo) {
    std::string folder = pictures;
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    const std::string expected = "Could not copy the picture into " + folder + ": the disk is full";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No file may grow past 1 MB: the 3 MB copy fails as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{.rlim_cur = 1 << 20, .rlim_max = 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        GlobalVar::jniCopyScreenshot("drawing.png");
        app.h().step();
        const auto boxes = app.h().events("msgbox");
        if (!app.h().events("file").empty()) {
            ::_exit(1);
        }
        // One box: the host's, with the reason.
        ::_exit(boxes.size() == 1 && boxes[0].get("message")->string() == expected ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 1) << "a failed copy was reported as done";
    EXPECT_NE(WEXITSTATUS(status), 2) << "no box said \"" << expected << "\"";
    std::error_code ec;
    EXPECT_TRUE(fs::is_empty(pictures, ec) || !fs::exists(pictures)) << "the failed copy left a file behind";

    // With room again, the same copy goes through whole.
    GlobalVar::jniCopyScreenshot("drawing.png");
    EXPECT_TRUE(testsupport::readFile(fs::path(pictures) / "drawing.png") == drawing);
}

} // namespace
