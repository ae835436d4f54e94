// Services: the settings store (including a corrupt or unwritable file), sounds, URLs, the host bridge.
#include "engine/json.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

namespace eng {
namespace {

std::string slurp(const std::string& path) {
    return FileSystem::readFile(path).value_or("<missing>");
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(Settings, ValuesSurviveARestartAndEveryWriteIsAnEvent) {
    test::TempDir data;
    {
        test::TestEngine te({.writableDir = data.path()});
        Settings& s = te.engine->settings();
        EXPECT_TRUE(s.getBool("MUSIC", true));
        EXPECT_EQ(s.getInt("USER_LANG", 3), 3);
        s.setBool("MUSIC", false);
        s.setInt("USER_LANG", 1);
        s.setFloat("VOLUME", 0.25f);
        s.setString("NAME", "Tuvi \"the\" star");
        ASSERT_EQ(te.engine->events().lines().size(), 4u);
        EXPECT_EQ(te.engine->events().lines()[0], R"({"t":0,"type":"setting","key":"MUSIC","value":false})");
    }
    test::TestEngine te({.writableDir = data.path()});
    Settings& s = te.engine->settings();
    EXPECT_FALSE(s.getBool("MUSIC", true));
    EXPECT_EQ(s.getInt("USER_LANG", 0), 1);
    EXPECT_FLOAT_EQ(s.getFloat("VOLUME", 1), 0.25f);
    EXPECT_EQ(s.getString("NAME", ""), "Tuvi \"the\" star");
    EXPECT_EQ(s.getBool("USER_LANG", true), true); // wrong type: the default
    EXPECT_FALSE(s.contains("OTHER"));
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/settings.json.corrupt"));
}

// Damaged settings files. A file that cannot be read as a whole object gives every default, one warning, and is
// kept aside unchanged; a readable object keeps each value it can and gives the default for the rest.
TEST(Settings, DamagedFilesGiveTheDefaultsForWhatCannotBeRead) {
    struct Row {
        const char* what;
        std::string text;
        bool keptAside;
        int warnings;
        bool music;       // getBool("MUSIC", true)
        int lang;         // getInt("USER_LANG", 0)
        float volume;     // getFloat("VOLUME", 1)
        std::string name; // getString("NAME", "-")
    };
    const std::string deep = "{\"MUSIC\":false,\"X\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string nestedButShallow = "{\"MUSIC\":false,\"X\":" + std::string(50, '[') + std::string(50, ']') + "}";
    const Row rows[] = {
        {"truncated in a literal", "{\"MUSIC\": fal", true, 1, true, 0, 1, "-"},
        {"truncated in a string", "{\"MUSIC\":false,\"NAME\":\"Tu", true, 1, true, 0, 1, "-"},
        {"truncated after a comma", "{\"MUSIC\":false,", true, 1, true, 0, 1, "-"},
        {"an array, not an object", "[1, 2, 3]", true, 1, true, 0, 1, "-"},
        {"a bare string", "\"MUSIC\"", true, 1, true, 0, 1, "-"},
        {"empty", "", true, 1, true, 0, 1, "-"},
        {"only blanks", " \n\t", true, 1, true, 0, 1, "-"},
        {"binary garbage", "\x01\x02garbage", true, 1, true, 0, 1, "-"},
        {"a NUL after the object", std::string("{\"MUSIC\":false}\0", 16), true, 1, true, 0, 1, "-"},
        {"NULs after the object", std::string("{\"MUSIC\":false}\0\0\0{\"USER_LANG\":2}", 33), true, 1, true, 0, 1,
         "-"},
        {"only NULs", std::string(64, '\0'), true, 1, true, 0, 1, "-"},
        {"two objects", "{\"MUSIC\":false}{\"USER_LANG\":2}", true, 1, true, 0, 1, "-"},
        {"Latin-1 in a string", "{\"MUSIC\":false,\"NAME\":\"caf\xe9\"}", true, 1, true, 0, 1, "-"},
        {"an encoded surrogate", "{\"NAME\":\"\xed\xa0\x80\"}", true, 1, true, 0, 1, "-"},
        {"a lone escaped surrogate", "{\"NAME\":\"\\ud800\"}", true, 1, true, 0, 1, "-"},
        {"a bad escape", "{\"NAME\":\"\\x41\"}", true, 1, true, 0, 1, "-"},
        {"nested deeper than any reader should go", deep, true, 1, true, 0, 1, "-"},
        // Readable objects: what fits is kept, as before.
        {"a wrong type for known keys", "{\"MUSIC\":\"no\",\"USER_LANG\":true,\"VOLUME\":\"loud\",\"NAME\":7}", false,
         0, true, 0, 1, "-"},
        {"a nested value beside a good one", nestedButShallow, false, 1, false, 0, 1, "-"},
        {"null beside a good one", "{\"MUSIC\":null,\"USER_LANG\":2}", false, 1, true, 2, 1, "-"},
        {"a number past any double", "{\"VOLUME\":1e400,\"MUSIC\":false}", false, 1, false, 0, 1, "-"},
        {"numbers past any double, in and beside strings",
         "{\"NAME\":\"1e400\",\"VOLUME\":-1e400,\"X\":[1E+999,2],\"USER_LANG\":2}", false, 2, true, 2, 1, "1e400"},
        {"numbers no float holds", "{\"VOLUME\":1e300,\"USER_LANG\":-1e300,\"MUSIC\":false}", false, 2, false, 0, 1,
         "-"},
        {"a whole number past int", "{\"USER_LANG\":3000000000}", false, 0, true, 0, 1, "-"},
        {"a key given twice", "{\"USER_LANG\":1,\"USER_LANG\":2}", false, 0, true, 2, 1, "-"},
        {"a byte-order mark", "\xef\xbb\xbf{\"USER_LANG\":2}", false, 0, true, 2, 1, "-"},
        // The form every earlier version wrote: sorted keys, whole numbers of 1e5 and up in exponent form,
        // control characters escaped, other text as UTF-8.
        {"as earlier versions wrote it",
         "{\"MUSIC\":false,\"NAME\":\"Tuvi \\\"the\\\" star \xc3\xa9\\u0001\",\"USER_LANG\":1e+05,\"VOLUME\":0.25}\n",
         false, 0, false, 100000, 0.25f, "Tuvi \"the\" star \xc3\xa9\x01"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        test::TempDir data;
        const std::string file = data.path() + "/settings.json";
        writeText(file, r.text);
        {
            test::TestEngine te({.writableDir = data.path()});
            Settings& s = te.engine->settings();
            EXPECT_EQ(s.getBool("MUSIC", true), r.music);
            EXPECT_EQ(s.getInt("USER_LANG", 0), r.lang);
            EXPECT_FLOAT_EQ(s.getFloat("VOLUME", 1), r.volume);
            EXPECT_EQ(s.getString("NAME", "-"), r.name);
            EXPECT_EQ(te.countLogs(LogLevel::Warning, "SETTINGS"), r.warnings);
            if (r.keptAside) {
                EXPECT_EQ(slurp(file + ".corrupt"), r.text); // nothing lost
                EXPECT_EQ(te.countLogs(LogLevel::Warning, "kept as"), 1);
            } else {
                EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
            }
            // The next write gives a sound file with the new value and every value that was kept.
            s.setBool("MUSIC", false);
            const auto saved = parseJson(slurp(file));
            ASSERT_TRUE(saved && saved->isObject());
            EXPECT_FALSE(saved->get("MUSIC")->boolean(true));
        }
        test::TestEngine again({.writableDir = data.path()});
        EXPECT_EQ(again.engine->settings().getInt("USER_LANG", 0), r.lang);
        EXPECT_EQ(again.engine->settings().getString("NAME", "-"), r.name);
        EXPECT_EQ(again.countLogs(LogLevel::Warning, "SETTINGS"), 0);
    }
}

// A file far larger than any settings file is refused by its size: it is never read (this one is a sparse 4 GiB
// file, which reading would take long and take the memory with it), and it is kept aside like any other.
TEST(Settings, AHugeFileIsRefusedUnreadAndKeptAside) {
    test::TempDir data;
    const std::string file = data.path() + "/settings.json";
    writeText(file, "{\"USER_LANG\":2}");
    const std::uintmax_t huge = std::uintmax_t(4) << 30;
    std::error_code ec;
    std::filesystem::resize_file(file, huge, ec);
    if (ec) {
        GTEST_SKIP() << "this file system cannot hold a sparse 4 GiB file: " << ec.message();
    }
    test::TestEngine te({.writableDir = data.path()});
    EXPECT_EQ(te.engine->settings().getInt("USER_LANG", 0), 0);
    EXPECT_EQ(te.countLogs(LogLevel::Warning, "SETTINGS"), 1);
    EXPECT_EQ(te.countLogs(LogLevel::Warning, "bytes"), 1);
    EXPECT_EQ(std::filesystem::file_size(file + ".corrupt", ec), huge);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(Settings, EachCorruptFileIsKeptBesideTheEarlierOnes) {
    // Three starts, each finding a broken file: no copy kept aside replaces another.
    test::TempDir data;
    const std::string texts[] = {"{\"first\"", "[\"second\"]", "third"};
    for (const std::string& text : texts) {
        writeText(data.path() + "/settings.json", text);
        test::TestEngine te({.writableDir = data.path()});
        EXPECT_EQ(te.engine->settings().getInt("USER_LANG", 4), 4);
    }
    EXPECT_EQ(slurp(data.path() + "/settings.json.corrupt"), texts[0]);
    EXPECT_EQ(slurp(data.path() + "/settings.json.corrupt.1"), texts[1]);
    EXPECT_EQ(slurp(data.path() + "/settings.json.corrupt.2"), texts[2]);
}

// However many broken files came before, the newest one is kept whole before anything writes over it; the
// newest ten copies are kept, oldest at settings.json.corrupt, and copies past .corrupt.9 that earlier versions
// kept are left alone.
TEST(Settings, TheNewestBrokenFilesAreKeptAndTheOldestGo) {
    struct Case {
        const char* label;
        int before; // broken copies kept already: .corrupt, .1, ... up to before - 1
    };
    const Case cases[] = {{"none before", 0}, {"nine before", 9}, {"ten before", 10}, {"a thousand before", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempDir data;
        const std::string file = data.path() + "/settings.json";
        auto kept = [&file](int n) { return n == 0 ? file + ".corrupt" : file + ".corrupt." + std::to_string(n); };
        for (int n = 0; n < c.before; ++n) {
            writeText(kept(n), "broken " + std::to_string(n));
        }
        writeText(file, "{\"the newest\"");
        {
            test::TestEngine te({.writableDir = data.path()});
            te.engine->settings().setBool("MUSIC", false); // a write after the start
        }
        const int newest = std::min(c.before, Settings::kKeptBrokenFiles - 1);
        EXPECT_EQ(slurp(kept(newest)), "{\"the newest\"") << "the newest broken file is kept whole";
        // The copies before it, in order; when the names were all taken the oldest one went.
        const int lost = c.before >= Settings::kKeptBrokenFiles ? 1 : 0;
        for (int n = 0; n < newest; ++n) {
            EXPECT_EQ(slurp(kept(n)), "broken " + std::to_string(n + lost)) << kept(n);
        }
        for (int n = Settings::kKeptBrokenFiles; n < c.before; ++n) {
            EXPECT_EQ(slurp(kept(n)), "broken " + std::to_string(n)) << kept(n) << " is left as it was";
        }
        const auto saved = parseJson(slurp(file));
        ASSERT_TRUE(saved && saved->isObject());
    }
}

// A broken file that cannot be kept aside (here every name for a copy is a folder with something in it, which
// no rename can replace) stays as it is: the values live in memory, and nothing writes over it.
TEST(Settings, ABrokenFileThatCannotBeKeptAsideIsNeverWrittenOver) {
    test::TempDir data;
    const std::string file = data.path() + "/settings.json";
    for (int n = 0; n < Settings::kKeptBrokenFiles; ++n) {
        const std::string name = n == 0 ? file + ".corrupt" : file + ".corrupt." + std::to_string(n);
        std::filesystem::create_directories(name);
        writeText(name + "/inside", "x");
    }
    writeText(file, "{\"broken\"");
    test::TestEngine te({.writableDir = data.path()});
    Settings& s = te.engine->settings();
    s.setInt("USER_LANG", 2);
    EXPECT_EQ(s.getInt("USER_LANG", 0), 2) << "the value lives in memory";
    EXPECT_EQ(slurp(file), "{\"broken\"") << "the broken file's bytes are still there";
    EXPECT_EQ(te.countLogs(LogLevel::Warning, "not written over"), 1);
}

TEST(Settings, AnUnwritableFolderKeepsValuesInMemory) {
    // A folder below a plain file can be created by nobody, not even root.
    test::TempDir tmp;
    writeText(tmp.path() + "/file", "x");
    test::TestEngine te({.writableDir = tmp.path() + "/file/data"});
    te.engine->settings().setInt("USER_LANG", 2);
    te.engine->settings().setInt("USER_LANG", 3);
    EXPECT_EQ(te.engine->settings().getInt("USER_LANG", 0), 3);
    EXPECT_EQ(te.countLogs(LogLevel::Warning, "cannot write"), 1);
    EXPECT_EQ(te.engine->events().lines().size(), 2u);
}

// A long session keeps a bounded copy in memory, newest records last, while the file keeps every record; a
// program that reads only the file keeps none.
TEST(EventLogMemory, OldRecordsLeaveMemoryButStayInTheFile) {
    const struct {
        std::size_t limit;
        std::size_t total;
    } cases[] = {{EventLog::kMemoryLines, EventLog::kMemoryLines + 10}, {7, 30}, {1, 5}, {0, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        test::TempDir dir;
        const std::string path = dir.path() + "events.jsonl";
        EventLog log;
        log.setMemoryLines(c.limit);
        ASSERT_TRUE(log.open(path));
        for (std::size_t i = 0; i < c.total; ++i) {
            log.record("n", {{"i", i}});
        }
        EXPECT_LE(log.lines().size(), c.limit);
        if (c.limit == 0) {
            EXPECT_TRUE(log.lines().empty());
        } else {
            ASSERT_FALSE(log.lines().empty());
            const auto newest = parseJson(log.lines().back());
            ASSERT_TRUE(newest);
            EXPECT_EQ(newest->get("i")->number(), double(c.total - 1));
        }
        log.open(""); // closes and flushes the file
        std::ifstream in(path);
        std::size_t inFile = 0;
        for (std::string line; std::getline(in, line);) {
            ++inFile;
        }
        EXPECT_EQ(inFile, c.total);
    }
}

// Lowering the limit drops the oldest records at once.
TEST(EventLogMemory, ALowerLimitKeepsTheNewestRecords) {
    EventLog log;
    for (int i = 0; i < 10; ++i) {
        log.record("n", {{"i", i}});
    }
    log.setMemoryLines(3);
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(parseJson(log.lines().front())->get("i")->number(), 7.0);
}

TEST(Sound, EventsNameThePathAsGivenAndMissingFilesWarnOnce) {
    test::TestEngine te;
    writeText(te.assets.path() + "/touch.ogg", "x");
    SoundPlayer& sp = te.engine->sound();
    const SoundId a = sp.playEffect("touch.ogg");
    const SoundId b = sp.playEffect("sfx/none.ogg");
    const SoundId c = sp.playEffect("sfx/none.ogg", true);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    sp.stopEffect(a);
    sp.setMusicVolume(3);
    EXPECT_EQ(sp.musicVolume(), 1.0f);
    sp.playMusic("sfx/none.ogg", false);
    EXPECT_FALSE(sp.isMusicPlaying());
    EXPECT_EQ(te.countLogs(LogLevel::Warning, "sfx/none.ogg"), 1);
    const auto& calls = te.fake->audioBackend.calls;
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "effect " + te.assets.path() + "/touch.ogg"); // resolved under the asset root
    EXPECT_EQ(calls[1], "effect-stop 100");
    const auto& lines = te.engine->events().lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], R"({"t":0,"type":"sound","op":"effect","name":"sfx/none.ogg","loop":false,"id":2})");
    EXPECT_EQ(lines[4], R"({"t":0,"type":"sound","op":"music-volume","volume":1})");
}

TEST(Services, UrlsHostCallsAndRandomNumbers) {
    test::TestEngine te({.headless = false});
    EXPECT_TRUE(te.engine->urls().open("https://example.org/a"));
    EXPECT_TRUE(te.engine->urls().open("mailto:hello@example.org"));
    EXPECT_FALSE(te.engine->urls().open("file:///etc/passwd"));
    EXPECT_FALSE(te.engine->urls().open("javascript:alert(1)"));
    EXPECT_EQ(te.fake->systemShell.opened.size(), 2u);
    EXPECT_EQ(te.countLogs(LogLevel::Warning, "refusing"), 2);

    std::vector<HostArg> got;
    te.engine->host().registerStatic("com/x/Y", "rate", "(Ljava/lang/String;I)V",
                                     [&](const std::vector<HostArg>& args) { got = args; });
    EXPECT_TRUE(te.engine->host().callStatic("com/x/Y", "rate", "(Ljava/lang/String;I)V", {std::string("a"), 3}));
    EXPECT_EQ(got.size(), 2u);
    EXPECT_FALSE(te.engine->host().callStatic("com/x/Y", "rate", "(Z)V", {true}));
    EXPECT_EQ(te.countLogs(LogLevel::Error, "com/x/Y.rate (Z)V"), 1);
    const std::string last = te.engine->events().lines().back();
    EXPECT_EQ(last,
              R"({"t":0,"type":"host","class":"com/x/Y","method":"rate","sig":"(Z)V","args":[true],"found":false})");

    // uniformInt covers both ends and nothing outside them; the same seed repeats the same draws.
    std::vector<int> first;
    bool sawLo = false, sawHi = false;
    te.engine->random().seed(11);
    for (int i = 0; i < 500; ++i) {
        const int v = te.engine->random().uniformInt(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        sawLo |= v == -2;
        sawHi |= v == 3;
        first.push_back(v);
    }
    EXPECT_TRUE(sawLo && sawHi);
    te.engine->random().seed(11);
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(te.engine->random().uniformInt(-2, 3), first[std::size_t(i)]);
    }
}

TEST(Services, StringArgumentsAreCheckedForTheirCountAndKind) {
    struct Case {
        std::vector<HostArg> args;
        std::size_t count;
        bool accepted;
        const char* error; // the logged error; nullptr when accepted
    };
    const Case cases[] = {
        {{std::string("a"), std::string("b")}, 2, true, nullptr},
        {{}, 0, true, nullptr},
        {{std::string("a")}, 2, false, "HOST: addParameter: expected 2 arguments, got 1"},
        {{std::string("a"), std::string("b"), std::string("c")},
         2,
         false,
         "HOST: addParameter: expected 2 arguments, got 3"},
        {{std::string("a"), 3}, 2, false, "HOST: addParameter: expected string arguments"},
        {{true, std::string("b")}, 2, false, "HOST: addParameter: expected string arguments"},
    };
    for (const Case& c : cases) {
        test::TestEngine te;
        te.logs.clear();
        EXPECT_EQ(checkStringArgs(c.args, c.count, "addParameter"), c.accepted) << c.args.size() << " arguments";
        ASSERT_EQ(te.logs.size(), c.error ? 1u : 0u) << c.args.size() << " arguments";
        if (c.error) {
            EXPECT_EQ(te.countLogs(LogLevel::Error, c.error), 1);
        }
    }
}

TEST(Json, WriterAndReaderAgree) {
    JsonWriter w;
    w.beginObject().key("s").value("a\"b\\c\n\x01").key("n").value(0.1).key("a").beginArray();
    w.value(1).value(true).null().endArray().endObject();
    EXPECT_EQ(w.str(), "{\"s\":\"a\\\"b\\\\c\\n\\u0001\",\"n\":0.1,\"a\":[1,true,null]}");
    const auto v = parseJson(w.str());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->get("s")->string(), "a\"b\\c\n\x01");
    EXPECT_EQ(v->get("n")->number(), 0.1);
    EXPECT_EQ(v->get("a")->array()->size(), 3u);
    for (const char* bad : {"{", "[1,]", "{\"a\" 1}", "tru", "\"\\x\"", "1 2", "{\"a\":1,}"}) {
        EXPECT_FALSE(parseJson(bad)) << bad;
    }
    EXPECT_EQ(parseJson(R"("\u00e9\ud83d\ude00")")->string(), "\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_FALSE(parseJson("\"caf\xe9\""));
    EXPECT_FALSE(parseJson(std::string(kJsonMaxDepth + 1, '[') + std::string(kJsonMaxDepth + 1, ']')));
    EXPECT_TRUE(parseJson(std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']')));
    // The reason says what is wrong and where, and leaves the text's own bytes out.
    const std::pair<std::string, const char*> refusals[] = {
        {"{\"a\":1,}", "at line 1, column 8"},
        {"[1]\n[2]", "line 2, column 1"},
        {"[\"caf\xe9\"]", "ill-formed UTF-8"},
        {std::string(kJsonMaxDepth + 1, '[') + "caf", "nested deeper than 200 levels"},
        {std::string("[\"caf\"]\0[2]", 11), "a NUL byte (byte 7)"},
        {"[1e400]", "number overflow"},
    };
    for (const auto& [text, reason] : refusals) {
        std::string error;
        EXPECT_FALSE(parseJson(text, &error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(error.find("caf"), std::string::npos) << error;
    }

    // Numbers read back to the same double; whole ones have no fraction; what JSON cannot hold is null.
    const std::pair<double, const char*> numbers[] = {
        {1.0 / 3, "0.3333333333333333"},
        {-0.0, "0"},
        {4, "4"},
        {100000, "100000"},
        {-2.5, "-2.5"},
        {9.216667, "9.216667"},
        {double(0.1f), "0.10000000149011612"},
        {1e21, "1e+21"},
        {0.00001, "1e-05"},
        {std::nan(""), "null"},
        {-HUGE_VAL, "null"},
    };
    for (const auto& [number, text] : numbers) {
        EXPECT_EQ(jsonNumber(number), text);
        if (std::isfinite(number)) {
            EXPECT_EQ(parseJson(text)->number(), number) << text;
        }
    }
    // Bytes that are not UTF-8 cannot go into JSON text: they are written as U+FFFD and the line stays valid.
    const std::string written = JsonWriter().value("caf\xe9!").str();
    EXPECT_EQ(written, "\"caf\xef\xbf\xbd!\"");
    EXPECT_TRUE(parseJson(written));
}

// The music's lead over what is heard: frame-clock time since the music started minus the device's position
// less the sound it holds; nothing to tell without music, once it stops, for looped music or a missing file.
TEST(SoundPlayerMusicClock, LeadIsFrameTimeSinceTheStartMinusTheHeardPosition) {
    test::TestEngine te;
    std::ofstream(te.assets.path() + "/song.ogg") << "stand-in";
    double position = 0;
    te.fake->audioBackend.musicClock = [&position] { return position; };
    SoundPlayer& sound = te.engine->sound();
    EXPECT_FALSE(sound.musicLeadSeconds()) << "no music yet";
    te.step(30);
    sound.playMusic("song.ogg", false);
    te.step(60);
    position = 0.9;
    ASSERT_TRUE(sound.musicLeadSeconds());
    EXPECT_NEAR(*sound.musicLeadSeconds(), 1.0 - 0.9, 1e-9);
    te.fake->audioBackend.heldSeconds = 0.023;
    EXPECT_NEAR(sound.musicPositionSeconds(), 0.9, 1e-9);
    EXPECT_NEAR(*sound.musicLeadSeconds(), 1.0 - (0.9 - 0.023), 1e-9) << "the held buffer is not heard yet";
    sound.stopMusic();
    EXPECT_FALSE(sound.musicLeadSeconds()) << "stopped";
    sound.playMusic("song.ogg", true);
    EXPECT_FALSE(sound.musicLeadSeconds()) << "looped";
    sound.playMusic("missing.ogg", false);
    EXPECT_FALSE(sound.musicLeadSeconds()) << "missing file";
}

// In a window the message box is the director's overlay: the scene under it keeps running but hears nothing,
// its OK (or Back) closes it, and a box shown while one is up waits its turn. The event log only ever has the
// "msgbox" records.
TEST(Services, TheWindowMessageBoxRunsAboveTheSceneAndTakesItsInputUntilClosed) {
    test::TestEngine te({.headless = false});
    Director& director = te.engine->director();
    auto scene = Scene::create("Below");
    int touches = 0, keys = 0, ticks = 0;
    scene->addTouchListener({.began = [&](const Touch&) { return ++touches, true; }});
    scene->addKeyListener({.released = [&](KeyCode) { ++keys; }});
    scene->schedule([&](double) { ++ticks; }, 0, "tick");
    director.runWithScene(scene);
    te.step();

    MessageBox& box = te.engine->messageBox();
    EXPECT_FALSE(box.shownTitle());
    box.show("Screenshot Captured", "Saved in your Pictures folder as a.png");
    box.show("Second", "waits");
    EXPECT_EQ(box.shownTitle(), "Screenshot Captured");
    ASSERT_NE(director.overlay(), nullptr);
    const Vec2 ok = *box.okButtonCentre();

    // Beside the panel and on the panel away from OK: nothing happens, the scene hears nothing, and runs on.
    const int ticksBefore = ticks;
    for (const Vec2 p : {Vec2{10, 10}, Vec2{ok.x, ok.y + 120}}) {
        director.queueTouch(Director::TouchPhase::Began, p);
        director.queueTouch(Director::TouchPhase::Ended, p);
        te.step();
    }
    director.queueKey(KeyCode::Space, true);
    director.queueKey(KeyCode::Space, false);
    te.step(3);
    EXPECT_EQ(box.shownTitle(), "Screenshot Captured");
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(keys, 0);
    EXPECT_GE(ticks, ticksBefore + 5) << "the scene below stopped";

    // A finger that lands on OK and slides off does not close it; one lifted on OK does, and the next box shows.
    director.queueTouch(Director::TouchPhase::Began, ok);
    director.queueTouch(Director::TouchPhase::Moved, {ok.x + 400, ok.y});
    director.queueTouch(Director::TouchPhase::Ended, {ok.x + 400, ok.y});
    te.step();
    EXPECT_EQ(box.shownTitle(), "Screenshot Captured");
    director.queueTouch(Director::TouchPhase::Began, ok);
    director.queueTouch(Director::TouchPhase::Ended, ok);
    te.step();
    EXPECT_EQ(box.shownTitle(), "Second");

    // Back closes the last one; then the scene hears touches and keys again.
    director.queueKey(KeyCode::Back, true);
    director.queueKey(KeyCode::Back, false);
    te.step();
    EXPECT_FALSE(box.shownTitle());
    EXPECT_EQ(director.overlay(), nullptr);
    EXPECT_EQ(keys, 0) << "the Back that closed the box is not heard below";
    director.queueTouch(Director::TouchPhase::Began, {10, 10});
    director.queueTouch(Director::TouchPhase::Ended, {10, 10});
    te.step();
    EXPECT_EQ(touches, 1);

    std::vector<std::string> boxes;
    for (const std::string& line : te.engine->events().lines()) {
        if (line.find("\"type\":\"msgbox\"") != std::string::npos) {
            boxes.push_back(line);
        }
    }
    EXPECT_EQ(
        boxes,
        (std::vector<std::string>{
            R"({"t":0.016667,"type":"msgbox","title":"Screenshot Captured","message":"Saved in your Pictures folder as a.png"})",
            R"({"t":0.016667,"type":"msgbox","title":"Second","message":"waits"})"}));
}

} // namespace
} // namespace eng
