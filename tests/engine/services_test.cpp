// Services: the settings store (including a corrupt or unwritable file), sounds, URLs, the host bridge.
#include "engine/json.hpp"
#include "fake_platform.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

TEST(Settings, ACorruptFileGivesDefaultsOneWarningAndIsKeptAside) {
    const char* broken[] = {"{\"MUSIC\": fal", "[1, 2, 3]", "", "\x01\x02garbage"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        test::TempDir data;
        writeText(data.path() + "/settings.json", text);
        test::TestEngine te({.writableDir = data.path()});
        EXPECT_TRUE(te.engine->settings().getBool("MUSIC", true));
        EXPECT_EQ(te.engine->settings().getInt("USER_LANG", 0), 0);
        EXPECT_EQ(te.countLogs(LogLevel::Warning, "SETTINGS"), 1);
        EXPECT_EQ(slurp(data.path() + "/settings.json.corrupt"), text); // nothing lost
        te.engine->settings().setBool("MUSIC", false);
        const auto saved = parseJson(slurp(data.path() + "/settings.json"));
        ASSERT_TRUE(saved);
        EXPECT_FALSE(saved->get("MUSIC")->boolean(true));
    }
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

// A long session keeps a bounded copy in memory, newest records last, while the file keeps every record.
TEST(EventLogMemory, OldRecordsLeaveMemoryButStayInTheFile) {
    test::TempDir dir;
    const std::string path = dir.path() + "events.jsonl";
    EventLog log;
    ASSERT_TRUE(log.open(path));
    const std::size_t total = EventLog::kMemoryLines + 10;
    for (std::size_t i = 0; i < total; ++i) {
        log.record("n", {{"i", i}});
    }
    EXPECT_LE(log.lines().size(), EventLog::kMemoryLines);
    const auto newest = parseJson(log.lines().back());
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->get("i")->number(), double(total - 1));
    log.open(""); // closes and flushes the file
    std::ifstream in(path);
    std::size_t inFile = 0;
    for (std::string line; std::getline(in, line);) {
        ++inFile;
    }
    EXPECT_EQ(inFile, total);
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
    EXPECT_EQ(jsonNumber(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(jsonNumber(-0.0), "0");
}

// The music's lead over its device clock: frame-clock time since the music started minus the device's position;
// nothing to tell without music, once it stops, for looped music or a file that is missing.
TEST(SoundPlayerMusicClock, LeadIsFrameTimeSinceTheStartMinusTheDevicePosition) {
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
    sound.stopMusic();
    EXPECT_FALSE(sound.musicLeadSeconds()) << "stopped";
    sound.playMusic("song.ogg", true);
    EXPECT_FALSE(sound.musicLeadSeconds()) << "looped";
    sound.playMusic("missing.ogg", false);
    EXPECT_FALSE(sound.musicLeadSeconds()) << "missing file";
}

} // namespace
} // namespace eng
