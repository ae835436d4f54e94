// A page saved while the app is killed, and on a full disk: the picture file is always a whole PNG (the last one
// written whole, or none), and a failed save is reported as failed. Each case runs the saving in a forked child,
// so that the kill and the file-size limit touch only the child.
#include "engine/canvas.hpp"
#include "engine/testing/harness.hpp"
#include "sdl/sdl_platform.hpp"
#include "test_media.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Saves page after page, each a different colour, until the process ends; writes one byte to `ready` once the
// first save has completed.
[[noreturn]] void saveForever(const std::string& path, int ready) {
    eng::testing::Harness h({.render = true, .width = 1024, .height = 768});
    auto canvas = eng::Canvas::create(1024, 768);
    bool told = false;
    for (int page = 0;; ++page) {
        canvas->clear({static_cast<std::uint8_t>(page * 37), static_cast<std::uint8_t>(page * 11), 90, 255});
        bool finished = false;
        canvas->saveToFile(path, [&finished](bool) { finished = true; });
        while (!finished) {
            h.step();
        }
        if (!told) {
            const char byte = 1;
            (void)!::write(ready, &byte, 1);
            told = true;
        }
    }
}

class CanvasSaveFaults : public ::testing::Test {
protected:
    // True when `path` is a whole 1024 x 768 picture.
    bool isWholePage(const std::string& path) {
        const auto image = m_sdl->images().decodeFile(path);
        return image && image->width == 1024 && image->height == 768 && image->hasPixels();
    }
    test_media::TempDir m_dir;
    std::unique_ptr<eng::PlatformBackend> m_sdl = eng::createSdlPlatform({.window = false, .width = 8, .height = 8});
};

TEST_F(CanvasSaveFaults, AKillDuringSavesLeavesTheLastWholePicture) {
    const std::string page = m_dir.file("page.png");
    std::mt19937 rng(1225);
    std::uniform_int_distribution<int> delayMicroseconds(0, 40000);
    for (int kill = 0; kill < 30; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            saveForever(page, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child never saved a page";
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(isWholePage(page)) << "kill " << kill << ": the saved page is not a whole picture";
        for (const auto& entry : fs::directory_iterator(m_dir.path())) {
            if (entry.path().extension() == ".png") {
                ASSERT_TRUE(isWholePage(entry.path().string())) << "kill " << kill << ": " << entry.path();
            }
        }
    }
}

TEST_F(CanvasSaveFaults, AFullDiskReportsTheSaveAsFailedAndKeepsTheEarlierPicture) {
    const std::string page = m_dir.file("page.png");
    {
        eng::testing::Harness h({.render = true, .width = 1024, .height = 768});
        auto canvas = eng::Canvas::create(1024, 768);
        canvas->clear({200, 10, 10, 255});
        bool ok = false, finished = false;
        canvas->saveToFile(page, [&](bool result) { ok = result, finished = true; });
        while (!finished) {
            h.step();
        }
        ASSERT_TRUE(ok);
    }
    const auto before = m_sdl->images().decodeFile(page);
    ASSERT_TRUE(before);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No file may grow past 200 bytes: the new page cannot be written, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{.rlim_cur = 200, .rlim_max = 200};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        eng::testing::Harness h({.render = true, .width = 1024, .height = 768});
        auto canvas = eng::Canvas::create(1024, 768);
        canvas->clear({10, 200, 10, 255});
        bool ok = true, finished = false;
        canvas->saveToFile(page, [&](bool result) { ok = result, finished = true; });
        for (int frame = 0; frame < 600 && !finished; ++frame) {
            h.step();
        }
        ::_exit(finished && !ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save on a full disk was not reported as failed";
    const auto after = m_sdl->images().decodeFile(page);
    ASSERT_TRUE(after) << "the earlier picture was damaged";
    EXPECT_EQ(after->rgba, before->rgba) << "the earlier picture changed";
}

} // namespace
