// The app's shared library in a real Java VM, run by the desktop launcher headless with a script: host calls go
// through JNI to Java classes, and the host's pause and resume come from a Java thread of its own. The VM runs
// with -Xcheck:jni, which reports JNI misuse (a call with an exception pending, local references piling up in the
// long native frame of the app's run) as warnings; any warning fails the run.
#include "child_process.hpp"
#include "engine/json.hpp"
#include "jni/jni_strings.hpp"
#include "read_file.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct HostCall {
    std::string cls, method, sig;
    std::vector<std::string> args;
    bool operator==(const HostCall&) const = default;
};

std::ostream& operator<<(std::ostream& out, const HostCall& c) {
    out << c.cls << "." << c.method << c.sig << "(";
    for (const std::string& a : c.args) {
        out << " \"" << a << "\"";
    }
    return out << " )";
}

std::vector<eng::JsonValue> jsonLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<eng::JsonValue> out;
    for (std::string line; std::getline(in, line);) {
        auto value = eng::parseJson(line);
        EXPECT_TRUE(value) << "not JSON: " << line;
        if (value) {
            out.push_back(*value);
        }
    }
    return out;
}

HostCall callOf(const eng::JsonValue& v) {
    HostCall c{v.get("class")->string(), v.get("method")->string(), v.get("sig")->string(), {}};
    for (const eng::JsonValue& a : *v.get("args")->array()) {
        c.args.push_back(a.string());
    }
    return c;
}

std::vector<eng::JsonValue> ofType(const std::vector<eng::JsonValue>& events, const std::string& type) {
    std::vector<eng::JsonValue> out;
    for (const auto& e : events) {
        if (e.get("type")->string() == type) {
            out.push_back(e);
        }
    }
    return out;
}

constexpr const char* kCreative = "com/kelvo/wrapper/CreativeWrapper";
constexpr const char* kFirebase = "com/kelvo/library/FirebaseWrapper";
constexpr const char* kTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kOneString = "(Ljava/lang/String;)V";

class JvmHost : public ::testing::Test {
protected:
    struct Run {
        int status = -1;
        std::string output; // standard output and error: the VM's checks write to either
        std::vector<eng::JsonValue> events, journal;
    };

    void SetUp() override { fs::create_directories(data()); }

    // The data folder's name holds a character outside ASCII and one beyond the first plane, so that paths cross
    // JNI and the Java side's JSON lines with both.
    fs::path data() const { return m_dir / "data-\xc3\xbc\xf0\x9f\x8e\xa8"; }

    // `script` is a script file, or "monkey:N" for N monkey events.
    Run run(const std::string& classpath, const std::string& script) const {
        const fs::path events = m_dir / "events.jsonl", journal = m_dir / "journal.jsonl";
        const bool monkey = script.rfind("monkey:", 0) == 0;
        const std::vector<std::string> argv = {JAVA_BIN,
                                               "-Xcheck:jni",
                                               "-Dtavitvelora.journal=" + journal.string(),
                                               "-cp",
                                               classpath,
                                               "com.kelvo.desktop.TavitVeloraLauncher",
                                               "--library",
                                               TAVIT_JNI_LIBRARY,
                                               "--headless",
                                               monkey ? "--monkey" : "--script",
                                               monkey ? script.substr(7) : script,
                                               "--seed",
                                               "1",
                                               "--data",
                                               data().string(),
                                               "--events",
                                               events.string()};
        std::map<std::string, std::optional<std::string>> env;
#ifdef JVM_SANITIZER_PRELOAD
        // The VM handles SIGSEGV itself (null checks, safepoints), so AddressSanitizer must leave the signal to it.
        // The leak check stays off here: its tracer cannot stop the VM's threads and crashes. Leaks are checked by
        // every other test of the sanitizer build; memory errors and undefined behaviour are checked here too.
        env["LD_PRELOAD"] = JVM_SANITIZER_PRELOAD;
        env["ASAN_OPTIONS"] = "detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:abort_on_error=1";
#endif
        const ChildResult child = runChild(argv, {}, env);
        Run r{child.status, child.out + child.err, jsonLines(events), jsonLines(journal)};
        return r;
    }

    static void expectNoJniWarnings(const Run& r) {
        EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("FATAL ERROR"), std::string::npos) << r.output;
    }

    testsupport::TempDir m_folder{"tavit-jvm"};
    fs::path m_dir = m_folder.path();
};

// The calls one press of a panel link makes: its analytics pair and event, then its host operation, if any.
std::vector<HostCall> linkCalls(const std::string& button, const char* hostMethod) {
    std::vector<HostCall> calls = {{kFirebase, "addParameter", kTwoStrings, {"item_category", "Button"}},
                                   {kFirebase, "logEvent", kOneString, {button}}};
    if (hostMethod) {
        calls.push_back({kCreative, hostMethod, "()V", {}});
    }
    return calls;
}

// A test host that journals every call (with the descriptor of the Java method actually entered), has no
// showMail and throws from showMore; the panel's five links pressed in a row, then a pause and resume.
TEST_F(JvmHost, EveryHostCallArrivesInOrderAMissingOneIsSkippedAndAThrowingOneIsCleared) {
    const Run r = run(std::string(JVM_TEST_HOST_JAR) + ":" + TAVIT_LAUNCHER_JAR, PANEL_LINKS_SCRIPT);
    ASSERT_EQ(r.status, 0) << r.output;
    expectNoJniWarnings(r);

    std::vector<HostCall> found, missing;
    for (const auto& e : ofType(r.events, "host")) {
        (e.get("found")->boolean() ? found : missing).push_back(callOf(e));
    }
    std::vector<HostCall> arrived;
    for (const auto& j : r.journal) {
        arrived.push_back(callOf(j));
        EXPECT_EQ(j.get("thread")->string(), "main") << "host calls come on the engine thread: " << callOf(j);
    }
    // The Java side saw exactly the calls the bridge found, in the same order, with the same arguments.
    EXPECT_EQ(arrived, found);

    // Every screen on the way reported itself; then the five links: the throwing showMore and the missing
    // showMail stop nothing, and the calls after them arrive as before.
    std::vector<HostCall> expected;
    for (const char* name : {"SceneSplash", "SceneLoading", "SceneMenu", "SceneForParents", "SceneDialogSettings"}) {
        expected.push_back({kFirebase, "addParameter", kTwoStrings, {"item_category", "screen"}});
        expected.push_back({kFirebase, "logEvent", kOneString, {name}});
    }
    for (const auto& [button, method] : std::vector<std::pair<std::string, const char*>>{{"Rate", "showRate"},
                                                                                         {"MoreApps", "showMore"},
                                                                                         {"Email", nullptr},
                                                                                         {"Facebook", nullptr},
                                                                                         {"Twitter", nullptr}}) {
        const auto calls = linkCalls(button, method);
        expected.insert(expected.end(), calls.begin(), calls.end());
    }
    EXPECT_EQ(arrived, expected);
    EXPECT_EQ(missing, (std::vector<HostCall>{{kCreative, "showMail", "()V", {}}}));
    EXPECT_NE(r.output.find("no host method com/kelvo/wrapper/CreativeWrapper.showMail ()V"), std::string::npos)
        << r.output;

    const auto errors = ofType(r.events, "host-error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].get("method")->string(), "showMore");
    EXPECT_EQ(errors[0].get("error")->string(), "threw java.lang.IllegalStateException: the store is closed");
    EXPECT_NE(r.output.find("showMore ()V failed: threw java.lang.IllegalStateException"), std::string::npos)
        << r.output;
    // The two browser links do not go through the host: opened after the failures all the same.
    EXPECT_EQ(ofType(r.events, "url").size(), 2u);

    // Pause and resume came from the launcher's own thread; their work ran on the engine thread, in order, and
    // stopped and restarted the sound there.
    const auto entries = ofType(r.events, "entry");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].get("name")->string(), "onAppPaused");
    EXPECT_EQ(entries[1].get("name")->string(), "onAppResumed");
    for (const auto& e : entries) {
        EXPECT_EQ(e.get("caller")->string(), "other");
        EXPECT_EQ(e.get("thread")->string(), "engine");
    }
    std::vector<std::string> afterPause;
    bool paused = false;
    for (const auto& e : r.events) {
        const std::string type = e.get("type")->string();
        paused = paused || type == "entry";
        if (paused &&
            (type == "entry" || (type == "sound" && e.get("op")->string().find("-all") != std::string::npos))) {
            afterPause.push_back(type == "entry" ? e.get("name")->string() : e.get("op")->string());
        }
    }
    EXPECT_EQ(afterPause,
              (std::vector<std::string>{"onAppPaused", "effects-pause-all", "onAppResumed", "effects-resume-all"}));
}

// The desktop's own Java host behind the same five links: its addresses go through the app's open-URL service,
// whose rule holds for an address of a refused kind set in the settings; analytics appended by the Java side.
TEST_F(JvmHost, TheDesktopJavaHostOpensOnlyWebAndMailAddressesAndWritesTheAnalytics) {
    struct Case {
        std::string settings;                           // "" = none
        std::vector<std::pair<std::string, bool>> urls; // opened in order, and whether allowed
    };
    const Case cases[] = {
        {"",
         {{"https://store.kelvo.example/app/tavitvelora", true},
          {"https://store.kelvo.example/developer/kelvo", true},
          {"mailto:hello@kelvo.example", true},
          {"https://social.kelvo.example/kelvo", true},
          {"https://microblog.kelvo.example/kelvo", true}}},
        {R"json({"HOST_STORE_PAGE_URL":"javascript:alert(1)","HOST_APPS_PAGE_URL":"file:///etc/passwd",)json"
         R"json("HOST_MAIL_ADDRESS":"parents@shop.example"})json",
         {{"javascript:alert(1)", false},
          {"file:///etc/passwd", false},
          {"mailto:parents@shop.example", true},
          {"https://social.kelvo.example/kelvo", true},
          {"https://microblog.kelvo.example/kelvo", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        fs::remove_all(data());
        fs::create_directories(data());
        if (!c.settings.empty()) {
            std::ofstream(data() / "settings.json") << c.settings;
        }
        const Run r = run(TAVIT_LAUNCHER_JAR, PANEL_LINKS_SCRIPT);
        ASSERT_EQ(r.status, 0) << r.output;
        expectNoJniWarnings(r);
        EXPECT_TRUE(r.journal.empty()) << "the desktop host keeps no journal";

        std::vector<std::string> events;
        for (const auto& e : ofType(r.events, "host")) {
            EXPECT_TRUE(e.get("found")->boolean()) << callOf(e);
            if (e.get("method")->string() == "logEvent") {
                events.push_back(e.get("args")->array()->at(0).string());
            }
        }
        EXPECT_TRUE(ofType(r.events, "host-error").empty());
        std::vector<std::pair<std::string, bool>> urls;
        for (const auto& u : ofType(r.events, "url")) {
            urls.emplace_back(u.get("url")->string(), u.get("allowed")->boolean());
        }
        EXPECT_EQ(urls, c.urls);

        // One analytics line per event, in order, each with the category given just before it.
        const auto analytics = jsonLines(data() / "analytics.jsonl");
        ASSERT_EQ(analytics.size(), events.size());
        ASSERT_EQ(events.size(), 10u);
        for (std::size_t i = 0; i < analytics.size(); ++i) {
            EXPECT_EQ(analytics[i].get("event")->string(), events[i]);
            EXPECT_EQ(analytics[i].get("params")->get("item_category")->string(), i < 5 ? "screen" : "Button")
                << events[i];
        }
        EXPECT_EQ(events.back(), "Twitter");
    }
}

constexpr const char* kSavedDrawing = "data/data/com.kelvo.tavitvelora/imageforphotolib.png";

// What the save of a drawing wrote into the event log, in order: the saved file, the copy asked of the host, the
// host's report through its entry point and the box it shows, as "type name-or-method".
std::vector<std::string> saveFlow(const std::vector<eng::JsonValue>& events) {
    std::vector<std::string> flow;
    for (const auto& e : events) {
        const std::string type = e.get("type")->string();
        if (type == "file" || type == "entry" || type == "msgbox") {
            flow.push_back(type);
        } else if (type == "host" && e.get("method")->string() == "copyFileToSD") {
            flow.push_back("copyFileToSD");
        }
    }
    return flow;
}

// A drawing saved in the colouring book reaches the test host's copyFileToSD with the writable path joined with
// the file's name, and the name; the host answers from a thread of its own ("host-io") through the app's entry
// point, whose work runs on the engine thread and shows the copy-finished box with the host's text intact.
TEST_F(JvmHost, ASavedDrawingGoesThroughCopyFileToSDAndComesBackThroughOnCopyFileToSDSuccess) {
    const Run r = run(std::string(JVM_TEST_HOST_JAR) + ":" + TAVIT_LAUNCHER_JAR, SAVE_DRAWING_SCRIPT);
    ASSERT_EQ(r.status, 0) << r.output;
    expectNoJniWarnings(r);

    const std::string fullPath = (data() / "").string() + kSavedDrawing;
    std::vector<HostCall> found, arrived, copies;
    for (const auto& e : ofType(r.events, "host")) {
        EXPECT_TRUE(e.get("found")->boolean()) << callOf(e);
        found.push_back(callOf(e));
    }
    for (const auto& j : r.journal) {
        arrived.push_back(callOf(j));
        if (j.get("method")->string() == "copyFileToSD") {
            copies.push_back(callOf(j));
            EXPECT_EQ(j.get("thread")->string(), "main") << "asked on the engine thread";
        }
    }
    EXPECT_EQ(arrived, found);
    EXPECT_EQ(copies, (std::vector<HostCall>{{kCreative, "copyFileToSD", kTwoStrings, {fullPath, kSavedDrawing}}}));

    // The copy is asked for once the file is written; the box comes from the host's report, not before it.
    EXPECT_EQ(saveFlow(r.events), (std::vector<std::string>{"file", "copyFileToSD", "entry", "msgbox"}));
    const auto files = ofType(r.events, "file");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].get("path")->string(), fullPath);
    const auto entries = ofType(r.events, "entry");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].get("name")->string(), "onCopyFileToSDSuccess");
    EXPECT_EQ(entries[0].get("caller")->string(), "other");
    EXPECT_EQ(entries[0].get("thread")->string(), "engine");
    const auto boxes = ofType(r.events, "msgbox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].get("title")->string(), "Screenshot Captured");
    // The test host's text: a character outside ASCII, one beyond the first plane and a format directive.
    EXPECT_EQ(boxes[0].get("message")->string(),
              std::string("Gespeichert \xc3\xbc \xf0\x9f\x8e\xa8 100% %s: ") + kSavedDrawing);
}

// The desktop's Java host copies the saved drawing whole into the pictures folder beside any earlier copy,
// never over it, and reports back; a copy it cannot make is never reported as made.
TEST_F(JvmHost, TheDesktopJavaHostCopiesTheDrawingBesideEarlierCopiesAndReportsOnlyACopyItMade) {
    struct Case {
        const char* what;
        bool picturesIsAFile; // the pictures folder's place taken by a file: no copy can be made
        std::string copy;     // "" = none
    };
    const Case cases[] = {
        {"an earlier copy in the folder", false, "imageforphotolib-2.png"},
        {"the folder cannot be made", true, ""},
    };
    const std::string earlier = "an earlier copy, kept";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data());
        fs::create_directories(data());
        const fs::path pictures = data() / "pictures";
        if (c.picturesIsAFile) {
            std::ofstream(pictures) << earlier;
        } else {
            fs::create_directories(pictures);
            std::ofstream(pictures / "imageforphotolib.png") << earlier;
        }
        const Run r = run(TAVIT_LAUNCHER_JAR, SAVE_DRAWING_SCRIPT);
        ASSERT_EQ(r.status, 0) << r.output;
        expectNoJniWarnings(r);
        EXPECT_TRUE(ofType(r.events, "host-error").empty());

        const std::string saved = (data() / kSavedDrawing).string();
        const std::string drawing = testsupport::readFile(saved);
        ASSERT_GT(drawing.size(), 1000u) << "the saved drawing";
        if (c.copy.empty()) {
            EXPECT_EQ(saveFlow(r.events), (std::vector<std::string>{"file", "copyFileToSD"}));
            EXPECT_NE(r.output.find("copyFileToSD: cannot create"), std::string::npos) << r.output;
            EXPECT_EQ(testsupport::readFile(pictures), earlier);
            continue;
        }
        EXPECT_EQ(saveFlow(r.events), (std::vector<std::string>{"file", "copyFileToSD", "file", "entry", "msgbox"}));
        const std::string copied = (pictures / c.copy).string();
        EXPECT_EQ(ofType(r.events, "file").back().get("path")->string(), copied);
        // Reported from within its copyFileToSD, on the engine thread; the box names the copy.
        const auto entries = ofType(r.events, "entry");
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].get("caller")->string(), "engine");
        EXPECT_EQ(ofType(r.events, "msgbox").at(0).get("message")->string(),
                  "Saved in " + pictures.string() + " as " + c.copy);

        EXPECT_EQ(testsupport::readFile(copied), drawing);
        EXPECT_EQ(testsupport::readFile(pictures / "imageforphotolib.png"), earlier);
        std::vector<std::string> names; // no hidden partial copy left behind
        for (const auto& f : fs::directory_iterator(pictures)) {
            names.push_back(f.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"imageforphotolib-2.png", "imageforphotolib.png"}));
    }
}

// Without Gson the launcher stops at once with a line naming what to install, before the app starts.
TEST_F(JvmHost, TheLauncherWithoutGsonOnTheClassPathSaysWhatIsMissing) {
    const Run r = run(TAVIT_LAUNCHER_CLASSES, PANEL_LINKS_SCRIPT);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("tavitvelora: the Gson library (com.google.gson.Gson) is not on the class path"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("libgoogle-gson-java"), std::string::npos) << r.output;
    EXPECT_TRUE(r.events.empty()) << "the app did not start";
}

// Hundreds of screens, each reported to analytics, and pauses from the host's thread, all within the one native
// frame of the app's run: a local reference kept by any call would add up past the VM's checked capacity.
TEST_F(JvmHost, AMonkeyRunThroughTheDesktopJavaHostLeavesNoLocalReferenceBehind) {
    const Run r = run(TAVIT_LAUNCHER_JAR, "monkey:3000");
    ASSERT_EQ(r.status, 0) << r.output;
    expectNoJniWarnings(r);
    const auto hosts = ofType(r.events, "host");
    EXPECT_GT(hosts.size(), 100u);
    EXPECT_GT(ofType(r.events, "entry").size(), 20u);
    for (const auto& e : ofType(r.events, "entry")) {
        ASSERT_EQ(e.get("caller")->string(), "other");
        ASSERT_EQ(e.get("thread")->string(), "engine");
    }
}

TEST(JniStrings, Utf8AndUtf16RoundTripAndMalformedInputBecomesTheReplacementCharacter) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
        std::string back; // utf8 after a round trip
    };
    const Case cases[] = {
        {"plain", u"plain", "plain"},
        {"\xc3\xbc \xe2\x82\xac", u"\u00fc \u20ac", "\xc3\xbc \xe2\x82\xac"},
        {"\xf0\x9f\x8e\xa8", u"\xd83c\xdfa8", "\xf0\x9f\x8e\xa8"},                    // beyond the first plane: a pair
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)}, // NUL stays one character
        {"\xff", u"\xfffd", "\xef\xbf\xbd"},                                          // not UTF-8
        {"\xc0\xaf", u"\xfffd\xfffd", "\xef\xbf\xbd\xef\xbf\xbd"},                    // overlong
        {"\xed\xa0\x80", u"\xfffd\xfffd\xfffd", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}, // a surrogate's bytes
        {"\xe2\x82", u"\xfffd\xfffd", "\xef\xbf\xbd\xef\xbf\xbd"},                       // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::jni::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(eng::jni::utf16ToUtf8(eng::jni::utf8ToUtf16(c.utf8)), c.back) << c.utf8;
    }
    EXPECT_EQ(eng::jni::utf16ToUtf8(u"x\xd800y"), "x\xef\xbf\xbdy") << "an unpaired half";
}

} // namespace
