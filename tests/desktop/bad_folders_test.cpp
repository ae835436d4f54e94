// The program with folders it cannot use: a data folder that cannot be made or written, and an asset folder that
// is not there. It must say so, fall back (settings in memory, placeholders for pictures, silence for sounds)
// and go on to the menu and through it as usual.
#include "child_process.hpp"
#include "engine/automation.hpp"
#include "engine/json.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class BadFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A plain file where a folder is wanted: nothing can be made below it, whoever runs the test (root too).
        std::ofstream((m_dir / "file").string()) << "not a folder";
    }
    testsupport::TempDir m_folder{"tavit-badfolders"};
    fs::path m_dir = m_folder.path();
};

// To the menu (splash and loading take about 12 s), the music switch twice (each writes the settings), the game
// chooser and back.
constexpr const char* kScript = "wait 14\nstate\ntap 75 72\nwait 0.5\ntap 75 72\nwait 0.5\ntap 670 259\nwait 1\n"
                                "state\nkey back\nwait 1\nstate\nquit\n";

struct FolderCase {
    const char* label;
    std::vector<std::string> options; // "@" stands for the test's folder
    const char* logged;               // part of the line that must say what is wrong
};

TEST_F(BadFoldersTest, TheAppSaysWhatIsWrongAndGoesOn) {
    const FolderCase cases[] = {
        {"data folder below a file", {"--data", "@/file/data", "--pictures", "@/pictures"}, "cannot write"},
        {"pictures folder below a file", {"--data", "@/data", "--pictures", "@/file/pictures"}, nullptr},
        {"asset folder missing", {"--data", "@/data", "--assets", "@/no-such-pack"}, "the asset folder"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> argv = {TAVITVELORA_BIN, "--headless", "--script", "-", "--seed", "3"};
        for (std::string option : c.options) {
            if (option[0] == '@') {
                option = m_dir.string() + option.substr(1);
            }
            argv.push_back(option);
        }
        const ChildResult result = runChild(argv, kScript);
        EXPECT_EQ(result.status, 0) << result.err;
        std::set<std::string> scenes;
        bool allOk = true;
        std::istringstream replies(result.out);
        for (std::string line; std::getline(replies, line);) {
            allOk = allOk && eng::ScriptRunner::isOkReply(line);
            if (const auto reply = eng::parseJson(line); reply && reply->get("scene")) {
                scenes.insert(reply->get("scene")->string());
            }
        }
        EXPECT_TRUE(allOk) << result.out;
        EXPECT_TRUE(scenes.count("SceneMenu")) << result.out;
        EXPECT_TRUE(scenes.count("SceneDialogGame")) << result.out;
        if (c.logged) {
            EXPECT_NE(result.err.find(c.logged), std::string::npos) << result.err;
        }
    }
}

} // namespace
