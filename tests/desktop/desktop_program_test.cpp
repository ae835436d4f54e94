// The desktop program from the outside: the automation protocol over a pipe, repeatable runs, the built-in tour,
// the fall-back to headless without a display, and its command line.
#include "child_process.hpp"
#include "engine/json.hpp"
#include "engine/platform.hpp"
#include "read_file.hpp"
#include "sdl/sdl_platform.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

eng::JsonValue parsed(const std::string& line) {
    auto value = eng::parseJson(line);
    EXPECT_TRUE(value) << "not JSON: " << line;
    return value.value_or(eng::JsonValue{});
}

class DesktopProgramTest : public ::testing::Test {
protected:
    // The program's arguments with a private data folder (never the user's own).
    std::vector<std::string> program(std::vector<std::string> args) const {
        args.insert(args.begin(), {TAVITVELORA_BIN, "--data", (m_dir / "data").string()});
        return args;
    }
    std::string writeScript(const std::string& name, const std::string& text) const {
        std::ofstream((m_dir / name).string()) << text;
        return (m_dir / name).string();
    }

    testsupport::TempDir m_folder{"tavit-desktop"};
    fs::path m_dir = m_folder.path();
};

TEST_F(DesktopProgramTest, AnswersEachCommandOnALineOfItsOwnAsItArrives) {
    const std::string events = (m_dir / "events.jsonl").string();
    const std::string shots = (m_dir / "shots").string();
    ChildProcess child(program({"--headless", "--script", "-", "--seed", "4", "--events", events, "--shots", shots}));
    ASSERT_TRUE(child.started());
    // One command, then its reply, before the next is sent: the driver waits on every answer.
    auto ask = [&](const std::string& command) {
        child.write(command + "\n");
        const auto reply = child.readLine();
        EXPECT_TRUE(reply) << "no reply to " << command << "; stderr: " << child.errors();
        return parsed(reply.value_or("{}"));
    };

    const eng::JsonValue first = ask("state");
    EXPECT_TRUE(first.get("ok")->boolean());
    EXPECT_EQ(first.get("t")->number(), 0);
    const std::string scene = first.get("scene")->string();
    EXPECT_FALSE(scene.empty());

    EXPECT_TRUE(ask("wait 0.5").get("ok")->boolean());
    EXPECT_NEAR(ask("state").get("t")->number(), 0.5, 1e-6);

    // Malformed commands are refused and change nothing.
    for (const char* bad : {"wait", "wait -1", "tap 10", "frames x", "key front", "shot", "jump 3"}) {
        const eng::JsonValue reply = ask(bad);
        EXPECT_FALSE(reply.get("ok")->boolean()) << bad;
        EXPECT_FALSE(reply.get("error")->string().empty()) << bad;
    }
    EXPECT_NEAR(ask("state").get("t")->number(), 0.5, 1e-6);

    const eng::JsonValue dump = ask("dump");
    ASSERT_TRUE(dump.get("tree"));
    EXPECT_EQ(dump.get("tree")->get("kind")->string(), "Scene");
    EXPECT_EQ(dump.get("tree")->get("name")->string(), scene);

    EXPECT_TRUE(ask("frames 3").get("ok")->boolean());
    EXPECT_TRUE(ask("tap 512 384").get("ok")->boolean());
    EXPECT_TRUE(ask("pause").get("ok")->boolean());
    EXPECT_TRUE(ask("resume").get("ok")->boolean());
    EXPECT_TRUE(ask("shot first").get("ok")->boolean());
    EXPECT_TRUE(ask("quit").get("ok")->boolean());
    EXPECT_EQ(child.finish(), 0) << child.errors();

    // The picture is the whole window, and shows something.
    auto sdl = eng::createSdlPlatform({.window = false, .width = 8, .height = 8});
    const auto picture = sdl->images().decodeFile(shots + "/first.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 1024);
    EXPECT_EQ(picture->height, 768);
    bool varied = false;
    for (int y = 0; y < 768 && !varied; y += 16) {
        for (int x = 0; x < 1024 && !varied; x += 16) {
            varied = !(picture->pixel(x, y) == picture->pixel(0, 0));
        }
    }
    EXPECT_TRUE(varied) << "the first screen should not be a single colour";

    // The event log: every line a record with a time and a type, the first scene named, and the end marked.
    const auto records = lines(testsupport::readFile(events));
    ASSERT_GE(records.size(), 2u);
    bool sawScene = false;
    for (const std::string& line : records) {
        const eng::JsonValue record = parsed(line);
        ASSERT_TRUE(record.get("t") && record.get("type")) << line;
        sawScene = sawScene || (record.get("type")->string() == "scene" && record.get("name")->string() == scene);
    }
    EXPECT_TRUE(sawScene);
    EXPECT_EQ(parsed(records.back()).get("type")->string(), "exit");
}

TEST_F(DesktopProgramTest, SameSeedAndScriptGiveTheSameEventLogAndPictures) {
    const std::string script = writeScript("script.txt", "wait 1.5\n"
                                                         "tap 512 384\n"
                                                         "wait 2\n"
                                                         "tap 200 600\n"
                                                         "key back\n"
                                                         "wait 1\n"
                                                         "shot end\n");
    std::string logs[2], pictures[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path out = m_dir / ("run" + std::to_string(run));
        const ChildResult result =
            runChild(program({"--headless", "--seed", "11", "--script", script, "--events",
                              (out / "events.jsonl").string(), "--shots", (out / "shots").string()}));
        fs::create_directories(out); // in case the program failed before making it
        ASSERT_EQ(result.status, 0) << result.err;
        logs[run] = testsupport::readFile(out / "events.jsonl");
        pictures[run] = testsupport::readFile(out / "shots" / "end.png");
    }
    EXPECT_GT(lines(logs[0]).size(), 2u);
    EXPECT_EQ(logs[0], logs[1]);
    ASSERT_FALSE(pictures[0].empty());
    EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(DesktopProgramTest, TourWritesEveryPictureItNamesAndSaysWhere) {
    const fs::path shots = m_dir / "tour";
    const fs::path events = m_dir / "tour.jsonl";
    const ChildResult result =
        runChild(program({"--headless", "--seed", "1", "--shots", shots.string(), "--events", events.string()}));
    ASSERT_EQ(result.status, 0) << result.err;
    // The screens behind a gate or a page are reached, not only asked for: a tour that lost its way there would
    // still write its pictures.
    std::set<std::string> scenes;
    for (const std::string& line : lines(testsupport::readFile(events.string()))) {
        const eng::JsonValue record = parsed(line);
        if (record.get("type") && record.get("type")->string() == "scene" && record.get("name")) {
            scenes.insert(record.get("name")->string());
        }
    }
    for (const char* screen : {"SceneDialogSettings", "SceneMore"}) {
        EXPECT_TRUE(scenes.count(screen)) << screen;
    }
    EXPECT_NE(result.out.find(fs::canonical(shots).string()), std::string::npos) << result.out;

    int named = 0;
    for (const std::string& line : lines(testsupport::readFile(TAVIT_TOUR_FILE))) {
        std::istringstream words(line);
        std::string command, name;
        if (words >> command >> name && command == "shot") {
            ++named;
            EXPECT_TRUE(fs::is_regular_file(shots / (name + ".png"))) << name;
        }
    }
    EXPECT_GT(named, 0);
    EXPECT_NE(result.out.find(std::to_string(named) + " picture"), std::string::npos) << result.out;

    // With the program's own asset pack, every picture and sound a screen asks for on the tour is there: a name
    // added to a screen but not to the pack shows up here as the engine's warning.
    if (std::string(TAVIT_PROGRAM_ASSET_DIR).empty()) {
        return; // built without a pack: the engine shows placeholders everywhere
    }
    for (const std::string& line : lines(result.err)) {
        EXPECT_EQ(line.find("TEXTURE: cannot"), std::string::npos) << line;
        EXPECT_EQ(line.find("SOUND: cannot"), std::string::npos) << line;
        EXPECT_EQ(line.find("FONT"), std::string::npos) << line;
    }
}

// Headless, the picture budget holds the whole pack: over a monkey run through every screen, no file is decoded
// twice, however often its screen opens.
TEST_F(DesktopProgramTest, AMonkeyRunDecodesEachPictureFileOnce) {
    if (std::string(TAVIT_PROGRAM_ASSET_DIR).empty()) {
        GTEST_SKIP() << "built without the asset pack";
    }
    const ChildResult result =
        runChild(program({"--headless", "--verbose", "--seed", "3", "--monkey", "6000", "--fair"}));
    ASSERT_EQ(result.status, 0) << result.err;
    long long decodes = 0, files = 0, most = 0;
    bool found = false;
    for (const std::string& line : lines(result.err)) {
        if (std::sscanf(line.c_str(), "[info] TEXTURE: %lld decodes of %lld files (at most %lld of one)", &decodes,
                        &files, &most) == 3) {
            found = true;
        }
    }
    ASSERT_TRUE(found) << result.err;
    EXPECT_GT(files, 100) << "the run saw too few screens to show anything";
    EXPECT_EQ(decodes, files);
    EXPECT_EQ(most, 1);
}

// The notice goes to standard error, once; a driver talking on standard input reads only JSON replies.
TEST_F(DesktopProgramTest, WithoutADisplaySaysSoOnceAndRunsHeadless) {
    const ChildResult result =
        runChild(program({"--script", "-", "--shots", (m_dir / "shots").string()}), "state\nquit\n",
                 {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
    EXPECT_EQ(result.status, 0) << result.err;
    const auto out = lines(result.out);
    ASSERT_EQ(out.size(), 2u) << result.out;
    EXPECT_NE(parsed(out[0]).get("scene"), nullptr) << "the script ran: " << out[0];
    EXPECT_TRUE(eng::parseJson(out[1])) << out[1];
    const auto err = lines(result.err);
    EXPECT_EQ(std::count_if(err.begin(), err.end(),
                            [](const std::string& l) { return l.find("no display available") != std::string::npos; }),
              1)
        << result.err;
    // Nothing from libraries probing for a display or a sound server that is not there.
    for (const std::string& line : err) {
        EXPECT_TRUE(line.rfind("[", 0) == 0 || line.rfind("tavitvelora:", 0) == 0) << "not the program's: " << line;
    }
}

// Start-up says nothing a family need not read: only warnings and errors by default, info and debug lines with
// --verbose.
TEST_F(DesktopProgramTest, StartUpIsQuietUnlessVerbose) {
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "default");
        std::vector<std::string> args = {"--headless", "--script", "-", "--assets", (m_dir / "no-pack").string()};
        if (verbose) {
            args.push_back("--verbose");
        }
        const ChildResult result = runChild(program(args), "state\nquit\n");
        EXPECT_EQ(result.status, 0) << result.err;
        const auto err = lines(result.err);
        const auto has = [&err](const char* part) {
            return std::any_of(err.begin(), err.end(),
                               [part](const std::string& l) { return l.find(part) != std::string::npos; });
        };
        EXPECT_EQ(has("[debug] main: tavitvelora: installing the application"), verbose) << result.err;
        // A missing picture is a warning, shown either way.
        EXPECT_TRUE(has("[warning] TEXTURE")) << result.err;
    }
}

// The first start takes the content language from the locale the user reads messages in; a stored choice stays.
TEST_F(DesktopProgramTest, TheFirstStartTakesTheLanguageFromTheLocale) {
    const struct {
        const char* label;
        std::optional<std::string> lcAll, lcMessages, lang;
        const char* stored; // the settings file before the start, or nullptr for none
        std::optional<double> after;
    } cases[] = {
        {"English", std::nullopt, std::nullopt, "en_GB.UTF-8", nullptr, 1},
        {"Indonesian", std::nullopt, std::nullopt, "id_ID.UTF-8", nullptr, 0},
        {"LC_ALL first", "id_ID.UTF-8", "en_US.UTF-8", "en_US.UTF-8", nullptr, 0},
        {"LC_MESSAGES before LANG", std::nullopt, "en_US.UTF-8", "id_ID.UTF-8", nullptr, 1},
        {"neutral", std::nullopt, std::nullopt, "C.UTF-8", nullptr, std::nullopt},
        {"no locale", std::nullopt, std::nullopt, std::nullopt, nullptr, std::nullopt},
        {"stored stays", std::nullopt, std::nullopt, "en_GB.UTF-8", R"({"USER_LANG":0})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(m_dir / "data");
        if (c.stored) {
            fs::create_directories(m_dir / "data");
            std::ofstream(m_dir / "data" / "settings.json") << c.stored;
        }
        const ChildResult result = runChild(program({"--headless", "--script", "-"}), "state\nquit\n",
                                            {{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}});
        EXPECT_EQ(result.status, 0) << result.err;
        const auto settings = eng::parseJson(testsupport::readFile(m_dir / "data" / "settings.json"));
        const eng::JsonValue* value = settings ? settings->get("USER_LANG") : nullptr;
        EXPECT_EQ(value ? std::optional<double>(value->number()) : std::nullopt, c.after);
    }
}

// Seconds of sound in an Ogg Vorbis file: the last page's granule position (samples) over the sample rate of its
// identification header; 0 when the file is not one.
double oggSeconds(const fs::path& path) {
    const std::string data = testsupport::readFile(path);
    const auto header = data.find("\x01vorbis");
    const auto last = data.rfind("OggS");
    if (header == std::string::npos || last == std::string::npos || header + 16 > data.size() ||
        last + 14 > data.size()) {
        return 0;
    }
    auto little = [&data](std::size_t at, int bytes) {
        std::uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            v = v << 8 | std::uint8_t(data[at + std::size_t(i)]);
        }
        return v;
    };
    const auto rate = little(header + 12, 4);
    return rate ? double(little(last + 6, 8)) / double(rate) : 0;
}

// A long run of random tapping over every screen, and the most effects that were sounding at the same moment,
// from the event log and the lengths of the pack's sounds: the mixer has channels for many times that, so a
// child's fastest tapping (faster than the monkey's) is never silent.
TEST_F(DesktopProgramTest, TheMixerHasChannelsToSpareForTheMostEffectsEverPlayingAtOnce) {
    if (std::string(TAVIT_PROGRAM_ASSET_DIR).empty()) {
        GTEST_SKIP() << "built without the asset pack: no sound lengths";
    }
    const fs::path events = m_dir / "events.jsonl";
    const ChildResult result =
        runChild(program({"--headless", "--seed", "1", "--monkey", "10000", "--fair", "--events", events.string()}));
    ASSERT_EQ(result.status, 0) << result.err;

    std::map<std::string, double> seconds;
    std::map<double, double> sounding; // id -> the time it ends (infinity while looped)
    double pausedAt = -1;
    std::size_t most = 0, effects = 0;
    for (const std::string& line : lines(testsupport::readFile(events))) {
        const auto record = eng::parseJson(line);
        if (!record || record->get("type")->string() != "sound") {
            continue;
        }
        const double t = record->get("t")->number();
        const std::string op = record->get("op")->string();
        // A paused channel is still taken; the pause moves the ends of the sounds on by its length.
        if (pausedAt < 0) {
            std::erase_if(sounding, [t](const auto& entry) { return entry.second <= t; });
        }
        if (op == "effect") {
            const std::string name = record->get("name")->string();
            if (!seconds.count(name)) {
                seconds[name] = oggSeconds(fs::path(TAVIT_PROGRAM_ASSET_DIR) / name);
            }
            if (seconds[name] > 0) {
                const bool loop = record->get("loop")->boolean();
                sounding[record->get("id")->number()] =
                    loop ? std::numeric_limits<double>::infinity() : t + seconds[name];
                most = std::max(most, sounding.size());
                ++effects;
            }
        } else if (op == "effect-stop") {
            sounding.erase(record->get("id")->number());
        } else if (op == "effects-stop-all") {
            sounding.clear();
        } else if (op == "effects-pause-all" && pausedAt < 0) {
            pausedAt = t;
        } else if (op == "effects-resume-all" && pausedAt >= 0) {
            for (auto& entry : sounding) {
                entry.second += t - pausedAt;
            }
            pausedAt = -1;
        }
    }
    ASSERT_GT(effects, 1000u) << "the run played too few sounds to say anything";
    EXPECT_GE(most, 2u);
    std::printf("most effects at once: %zu of %zu played; %d channels\n", most, effects, eng::kEffectChannels);
    EXPECT_LE(8 * most, std::size_t(eng::kEffectChannels));
}

TEST_F(DesktopProgramTest, CommandLineMistakesAreExplained) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage"},
        {{"--size", "1024"}, 2, "--size"},
        {{"--size", "0x768"}, 2, "--size"},
        {{"--seed", "-3"}, 2, "--seed"},
        {{"--seed"}, 2, "needs a value"},
        {{"--monkey", "many"}, 2, "--monkey"},
        {{"--frobnicate"}, 2, "unknown option"},
        {{"--headless", "--script", "/no/such/script.txt"}, 1, "/no/such/script.txt"},
        {{"--headless", "--script", "-", "--events", "/proc/no/such/events.jsonl"}, 1, "cannot write the event log"},
    };
    for (const Case& c : cases) {
        const ChildResult result = runChild(program(c.args));
        EXPECT_EQ(result.status, c.status) << c.args[0];
        EXPECT_NE((result.out + result.err).find(c.says), std::string::npos) << c.args[0] << ": " << result.err;
    }
}

// The exit dialog's Later ends the app. Waiting out the end passes; a check the script never got to fails the run.
TEST_F(DesktopProgramTest, AScriptThatTheAppEndsBeforeItsChecksFailsTheRun) {
    const std::string toLater = "wait 14\nkey back\nwait 1\ntap 376 206\n";
    const struct {
        const char* rest;
        int status;
    } cases[] = {{"wait 1\n", 0}, {"wait 1\nstate\nshot after\n", 1}};
    for (const auto& c : cases) {
        const std::string script = writeScript("later.txt", toLater + c.rest);
        const ChildResult result = runChild(program({"--headless", "--script", script}));
        EXPECT_EQ(result.status, c.status) << c.rest << result.err;
        EXPECT_EQ(result.err.find("the app ended here; 2 later commands not run") != std::string::npos, c.status == 1)
            << result.err;
    }
}

TEST_F(DesktopProgramTest, AFailingCommandInAScriptFileFailsTheRun) {
    const std::string script = writeScript("bad.txt", "wait 0.1\nfly away\nstate\n");
    const ChildResult result = runChild(program({"--headless", "--script", script}));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("bad.txt:2"), std::string::npos) << result.err;
    const auto replies = lines(result.out);
    EXPECT_TRUE(std::any_of(replies.begin(), replies.end(),
                            [](const std::string& reply) { return parsed(reply).get("scene") != nullptr; }))
        << "the rest of the script still runs: " << result.out;
}

} // namespace
