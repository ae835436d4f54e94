// Calls into the host and the host's calls back, and the desktop stand-in for the host.
#include "desktop/desktop_host.hpp"
#include "framework/jni_descriptor.hpp"
#include "framework/kelvo_analytics.hpp"
#include "host/creative_wrapper_entry.hpp"
#include "tests/scenes/app_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <thread>

using apptest::AppHarness;
using apptest::LogCapture;

namespace fs = std::filesystem;

namespace {

// What the host bridge was asked, in order: method, descriptor, string arguments.
struct Call {
    std::string cls, method, sig;
    std::vector<std::string> args;
    // Takes part in the comparison below, so an expected call that leaves it out also states that
    // no handler was registered for that call.
    bool found = false;
    bool operator==(const Call&) const = default;
};

// Reads the harness's "host" records in the order they were made. Each record must carry class,
// method, sig, found and args, because the looked-up values are dereferenced directly.
std::vector<Call> hostCalls(AppHarness& app) {
    std::vector<Call> calls;
    for (const eng::JsonValue& v : app.h().events("host")) {
        // The argument list starts empty only because it sits before `found` in the struct; the
        // loop below fills it.
        Call c{
            v.get("class")->string(), v.get("method")->string(), v.get("sig")->string(), {}, v.get("found")->boolean()};
        for (const eng::JsonValue& a : *v.get("args")->array()) {
            c.args.push_back(a.string());
        }
        calls.push_back(c);
    }
    return calls;
}

constexpr const char* kCreative = "com/kelvo/wrapper/CreativeWrapper";
constexpr const char* kFirebase = "com/kelvo/library/FirebaseWrapper";
// Used both as the expected descriptor and as the one passed to callStatic, so it has to match the
// registered signature character for character.
constexpr const char* kTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";

// Codes are joined without separators and the return type follows the bracket: Int, Boolean,
// String returning Int gives I, Z, Ljava/lang/String; and then I.
TEST(HostBridge, DescriptorsAreAssembledFromTheParameterCodes) {
    EXPECT_EQ(jniDescriptor({}, JniType::Void), "()V");
    EXPECT_EQ(jniDescriptor({JniType::String}, JniType::Void), "(Ljava/lang/String;)V");
    EXPECT_EQ(jniDescriptor({JniType::String, JniType::String}, JniType::Void), kTwoStrings);
    EXPECT_EQ(jniDescriptor({JniType::Int, JniType::Boolean, JniType::String}, JniType::Int),
              "(IZLjava/lang/String;)I");
}

TEST(HostBridge, EachShortcutCallsItsHostMethodWithItsArgumentsInOrder) {
    AppHarness app;
    LogCapture log;
    GlobalVar::jniShowRate();
    GlobalVar::jniShowMail();
    GlobalVar::jniShowMore();
    GlobalVar::jniCopyScreenshot("Drawing 1.png");
    KelvoAnalytics::logScreen("SceneMenu");
    KelvoAnalytics::logAction("Button", "Rate");
    // The path already ends in a separator, so a file name can be appended to it directly.
    const std::string writable = eng::engine().files().writablePath();
    const std::vector<Call> expected = {
        {kCreative, "showRate", "()V", {}},
        {kCreative, "showMail", "()V", {}},
        {kCreative, "showMore", "()V", {}},
        {kCreative, "copyFileToSD", kTwoStrings, {writable + "Drawing 1.png", "Drawing 1.png"}},
        {kFirebase, "addParameter", kTwoStrings, {"item_category", "screen"}},
        {kFirebase, "logEvent", "(Ljava/lang/String;)V", {"SceneMenu"}},
        {kFirebase, "addParameter", kTwoStrings, {"item_category", "Button"}},
        {kFirebase, "logEvent", "(Ljava/lang/String;)V", {"Rate"}},
    };
    // Compares whole lists, so an extra call, a missing one or a changed order fails too. The
    // order matters for analytics: addParameter has to come before the logEvent it belongs to.
    EXPECT_EQ(hostCalls(app), expected);
    // Nothing is registered here: every call is logged with its class, method and descriptor, and skipped.
    EXPECT_TRUE(log.contains("com/kelvo/wrapper/CreativeWrapper.copyFileToSD " + std::string(kTwoStrings)));
}

TEST(HostBridge, ARegisteredMethodGetsTheCallAndTheScreensGoOnWithoutOne) {
    AppHarness app;
    std::vector<std::string> got;
    eng::engine().host().registerStatic(kCreative, "showRate", "()V",
                                        [&](const std::vector<eng::HostArg>&) { got.push_back("rate"); });
    GlobalVar::jniShowRate();
    GlobalVar::jniShowMore(); // not registered: logged and skipped
    EXPECT_EQ(got, std::vector<std::string>{"rate"});
    GlobalVar::jniShowUrl("https://kelvo.example/");
    GlobalVar::jniShowFB();
    GlobalVar::jniShowTwitter();
    // showUrl, showFB and showTwitter each leave one "url" record. They go through the open-URL
    // service, so they need no registered host method.
    EXPECT_EQ(app.h().events("url").size(), 3u);
}

// The host calls in on threads of its own: the entry points only queue, and the engine thread does the work at
// the start of its next frame. Each case calls the entry points from the engine thread or from another one.
TEST(HostBridge, EntryPointsQueueTheirWorkForTheEngineThreadFromAnyThread) {
    for (bool fromOtherThread : {false, true}) {
        for (bool musicPlaying : {true, false}) {
            SCOPED_TRACE(std::string(fromOtherThread ? "other thread" : "engine thread") +
                         (musicPlaying ? ", music" : ", no music"));
            // A new harness for each of the four combinations, so sound counts, pause state and
            // queued work can't carry over from the one before.
            AppHarness app;
            if (musicPlaying) {
                KelvoAudio::playBackgroundMusic("sfx/theme", true);
            }
            // Runs the entry point on the chosen thread and returns only when it has finished.
            // Because of the join, the checks that follow see a completed call whose work is still
            // waiting for the next frame.
            auto call = [&](auto entry) {
                if (fromOtherThread) {
                    std::thread host(entry);
                    host.join();
                } else {
                    entry();
                }
            };
            // Drops the record of the music starting, so the counts below cover only the pause and
            // the resume.
            app.h().clearEvents();
            call([] { EXPECT_TRUE(CreativeWrapperEntry::onAppPaused()); });
            EXPECT_TRUE(app.h().director().isAnimating()) << "nothing happens before the engine's next frame";
            EXPECT_EQ(app.count("sound", "", "effects-pause-all"), 0);
            app.h().step();
            EXPECT_FALSE(app.h().director().isAnimating());
            EXPECT_EQ(app.count("sound", "", "effects-pause-all"), 1);
            // The music pause is recorded only if music was playing, while the effects pause is
            // recorded in both cases.
            EXPECT_EQ(app.count("sound", "", "music-pause"), musicPlaying ? 1 : 0);

            // A resume that arrives while the frame loop is stopped is run by the next frame all the same.
            const double pausedAt = app.h().director().time();
            // Three frames pass while paused. The clock is then compared exactly, since it must
            // not move at all.
            app.h().step(3);
            EXPECT_EQ(app.h().director().time(), pausedAt) << "a paused app does not advance";
            call([] { EXPECT_TRUE(CreativeWrapperEntry::onAppResumed()); });
            app.h().step();
            EXPECT_TRUE(app.h().director().isAnimating());
            EXPECT_EQ(app.count("sound", "", "effects-resume-all"), 1);
            // Expected once in both cases: unlike the pause, the resume is recorded even when no
            // music was playing.
            EXPECT_EQ(app.count("sound", "", "music-resume"), 1);

            const auto entries = app.h().events("entry");
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(entries[0].get("name")->string(), "onAppPaused");
            EXPECT_EQ(entries[1].get("name")->string(), "onAppResumed");
            for (const auto& e : entries) {
                // "caller" tells which thread called the entry point, "thread" which one did the
                // work. The second must be the engine thread even when the first is not.
                EXPECT_EQ(e.get("caller")->string(), fromOtherThread ? "other" : "engine");
                EXPECT_EQ(e.get("thread")->string(), "engine");
            }
        }
    }
}

// The percent signs would be altered if the text were ever used as a format string, and the
// four-byte UTF-8 character shows that the bytes pass through whole.
TEST(HostBridge, CopyFinishedShowsTheHostTextAsItIsOnTheNextFrame) {
    AppHarness app;
    std::thread host([] { CreativeWrapperEntry::onCopyFileToSDSuccess("100% saved %s %n \xf0\x9f\x8e\xa8"); });
    host.join();
    // The call has returned, but its box may not exist until the engine has run a frame.
    EXPECT_TRUE(app.h().events("msgbox").empty());
    app.h().step();
    const auto boxes = app.h().events("msgbox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].get("title")->string(), "Screenshot Captured");
    EXPECT_EQ(boxes[0].get("message")->string(), "100% saved %s %n \xf0\x9f\x8e\xa8");
}

// The harness is created only after the two calls, so no engine exists when they arrive. They must
// return false and queue nothing, or the first frame of the later engine would pause it or show a
// box.
TEST(HostBridge, EntryPointsWithoutAnEngineAreRefusedAndLeaveNothingForTheNextOne) {
    LogCapture log;
    EXPECT_FALSE(CreativeWrapperEntry::onAppPaused());
    EXPECT_FALSE(CreativeWrapperEntry::onCopyFileToSDSuccess("late"));
    EXPECT_TRUE(log.contains("onAppPaused arrived without a running engine"));
    AppHarness app;
    app.h().step();
    EXPECT_TRUE(app.h().director().isAnimating()) << "a pause refused earlier must not reach a later engine";
    EXPECT_TRUE(app.h().events("msgbox").empty());
}

// ----- the desktop host -----

class DesktopHost : public ::testing::Test {
protected:
    void SetUp() override {
        // The default options here must match those given to desktopPicturesDir and compared in
        // the tests, otherwise the expected folder and addresses would differ.
        registerDesktopHost(app.engine(), {});
        writable = app.engine().files().writablePath();
    }
    std::string saveDrawing(const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before its path is returned.
        std::ofstream(writable + name) << content;
        return writable + name;
    }
    AppHarness app;
    std::string writable;
};

TEST_F(DesktopHost, CopiesIntoThePicturesFolderWithoutEverOverwritingAnEarlierCopy) {
    saveDrawing("drawing.png", "first");
    GlobalVar::jniCopyScreenshot("drawing.png");
    // The same source name with new content: the copies can then be told apart by what they hold,
    // "first" in drawing.png and "second" in drawing-2.png.
    saveDrawing("drawing.png", "second");
    GlobalVar::jniCopyScreenshot("drawing.png");
    app.h().step(); // the copy-finished call shows its box on the next frame

    const std::string pictures = desktopPicturesDir(app.engine(), {});
    EXPECT_EQ(pictures.rfind(writable, 0), 0u) << "headless copies stay inside the data folder: " << pictures;
    std::ifstream first(pictures + "drawing.png"), second(pictures + "drawing-2.png");
    std::string a, b;
    first >> a;
    second >> b;
    EXPECT_EQ(a, "first");
    EXPECT_EQ(b, "second");
    EXPECT_EQ(app.h().events("file").size(), 2u);
    const auto boxes = app.h().events("msgbox");
    ASSERT_EQ(boxes.size(), 2u);
    // The box names the file actually written, not the name that was asked for.
    EXPECT_NE(boxes[1].get("message")->string().find("drawing-2.png"), std::string::npos);
}

TEST_F(DesktopHost, BadCopyRequestsAreRefusedAndNeverReportedAsDone) {
    LogCapture log;
    saveDrawing("ok.png", "x");
    const std::string pictures = desktopPicturesDir(app.engine(), {});
    struct BadCase {
        std::string fullPath, name;
    };
    // The last path goes up and back into the data folder, e.g. /tmp/x/../x/ok.png for /tmp/x/, so
    // its source is valid and only the name ".." is left to be refused.
    const BadCase cases[] = {
        {writable + "missing.png", "missing.png"}, // nothing to copy
        {"/etc/hostname", "hostname"},             // outside the data folder
        {writable + "../" + fs::path(writable).parent_path().filename().string() + "/ok.png", ".."}, // no file name
    };
    for (const BadCase& c : cases) {
        // Calls the host method directly, because jniCopyScreenshot builds the full path from the
        // name and could not send these pairs.
        eng::engine().host().callStatic(kCreative, "copyFileToSD", kTwoStrings, {c.fullPath, c.name});
    }
    // A copy wrongly reported as done would show its box only on this frame, so the check for no
    // boxes needs it.
    app.h().step();
    EXPECT_TRUE(app.h().events("msgbox").empty());
    EXPECT_TRUE(app.h().events("file").empty());
    // One logged line for each refused request.
    EXPECT_EQ(log.lines.size(), 3u);

    // A name that points elsewhere keeps only its file name.
    eng::engine().host().callStatic(kCreative, "copyFileToSD", kTwoStrings, {writable + "ok.png", "../../ok.png"});
    EXPECT_TRUE(fs::exists(pictures + "ok.png"));
    // The refused requests left no "file" record, so this single one belongs to the accepted copy.
    EXPECT_EQ(app.h().events("file").size(), 1u);
}

TEST_F(DesktopHost, StorePagesAndMailGoThroughTheOpenUrlService) {
    GlobalVar::jniShowRate();
    GlobalVar::jniShowMore();
    GlobalVar::jniShowMail();
    const DesktopHostOptions defaults;
    const auto urls = app.h().events("url");
    ASSERT_EQ(urls.size(), 3u);
    EXPECT_EQ(urls[0].get("url")->string(), defaults.storePageUrl);
    EXPECT_EQ(urls[1].get("url")->string(), defaults.appsPageUrl);
    EXPECT_EQ(urls[2].get("url")->string(), "mailto:" + defaults.mailAddress);
    for (const auto& u : urls) {
        EXPECT_TRUE(u.get("allowed")->boolean());
    }

    // Addresses kept in the settings take the defaults' place from the next call on.
    eng::engine().settings().setString(kStorePageUrlKey, "https://shop.example/rate");
    eng::engine().settings().setString(kAppsPageUrlKey, "https://shop.example/apps");
    eng::engine().settings().setString(kMailAddressKey, "parents@shop.example");
    GlobalVar::jniShowRate();
    GlobalVar::jniShowMore();
    GlobalVar::jniShowMail();
    const auto changed = app.h().events("url");
    // Records add up over the test: three from the defaults and three more now, so the changed
    // addresses are at 3 to 5.
    ASSERT_EQ(changed.size(), 6u);
    EXPECT_EQ(changed[3].get("url")->string(), "https://shop.example/rate");
    EXPECT_EQ(changed[4].get("url")->string(), "https://shop.example/apps");
    EXPECT_EQ(changed[5].get("url")->string(), "mailto:parents@shop.example");
}

TEST_F(DesktopHost, AnalyticsEventsAreAppendedWithTheirPendingParameters) {
    KelvoAnalytics::logScreen("SceneMenu");
    // Sent between two events that have parameters, so a value left over from SceneMenu would show
    // up here.
    KelvoAnalytics::logEvent("Bare");
    KelvoAnalytics::logAction("Button", "Rate");
    std::ifstream file(writable + "analytics.jsonl");
    std::vector<eng::JsonValue> lines;
    // Each line is a JSON object of its own. The file is read without stepping a frame, so events
    // must be written by the time the log calls return.
    for (std::string line; std::getline(file, line);) {
        auto parsed = eng::parseJson(line);
        ASSERT_TRUE(parsed) << line;
        lines.push_back(*parsed);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].get("event")->string(), "SceneMenu");
    EXPECT_EQ(lines[0].get("params")->get("item_category")->string(), "screen");
    EXPECT_EQ(lines[1].get("event")->string(), "Bare");
    EXPECT_TRUE(lines[1].get("params")->object()->empty()) << "parameters go with one event only";
    EXPECT_EQ(lines[2].get("params")->get("item_category")->string(), "Button");
}

} // namespace
