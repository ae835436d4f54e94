// The web catalogue in a real window under a private Xvfb server: the browser engine's helper loads the asset
// pack's catalogue page, the app shows it once the page has finished, the page lies over the app's window where
// the web view is, and a click on the page's close link brings the app back to the menu.
#include "child_process.hpp"
#include "engine/automation.hpp"
#include "engine/json.hpp"
#include "private_xvfb.hpp"
#include "read_file.hpp"
#include "temp_dir.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new PrivateXvfb);

// The event log's records, oldest first.
std::vector<eng::JsonValue> readRecords(const fs::path& path) {
    std::vector<eng::JsonValue> out;
    std::istringstream lines(testsupport::readFile(path));
    for (std::string line; std::getline(lines, line);) {
        auto record = eng::parseJson(line);
        EXPECT_TRUE(record) << "not JSON: " << line;
        out.push_back(record ? std::move(*record) : eng::JsonValue());
    }
    return out;
}

std::string field(const eng::JsonValue& record, const std::string& key) {
    const eng::JsonValue* v = record.get(key);
    return v ? v->string() : std::string();
}

using RecordMatch = std::function<bool(const eng::JsonValue&)>;

RecordMatch sceneRecord(const std::string& name) {
    return [name](const eng::JsonValue& r) { return field(r, "type") == "scene" && field(r, "name") == name; };
}

// A "web" record with this op, and an address that starts with urlStart.
RecordMatch webRecord(const std::string& op, const std::string& urlStart = {}) {
    return [op, urlStart](const eng::JsonValue& r) {
        return field(r, "type") == "web" && field(r, "op") == op && field(r, "url").rfind(urlStart, 0) == 0;
    };
}

// The first top-level window (or child of one) whose name is `name`; 0 when there is none.
Window findWindow(Display* x, Window root, const char* name) {
    Window parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, root, &root, &parent, &children, &count)) {
        return 0;
    }
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* windowName = nullptr;
        if (XFetchName(x, children[i], &windowName) && windowName) {
            if (std::string(windowName) == name) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable) {
                    found = children[i];
                }
            }
            XFree(windowName);
        }
        if (!found) {
            found = findWindow(x, children[i], name);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

class CatalogueWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(PrivateXvfb::display.empty()) << "Xvfb did not start (the set-up installs the xvfb package)";
        m_x = XOpenDisplay(PrivateXvfb::display.c_str());
        ASSERT_NE(m_x, nullptr);
    }
    void TearDown() override {
        if (m_x) {
            XCloseDisplay(m_x);
        }
    }

    // Sends `command` and checks its reply.
    void run(ChildProcess& app, const std::string& command) {
        app.write(command + "\n");
        const auto reply = app.readLine(90);
        ASSERT_TRUE(reply) << "no reply to " << command << ": " << app.errors();
        ASSERT_TRUE(eng::ScriptRunner::isOkReply(*reply)) << command << ": " << *reply;
    }

    // Lets the app run until the event log holds a record that `wanted` matches (at index `from` or later), or
    // `seconds` of waiting have passed. Returns the record's index.
    std::size_t waitForRecord(ChildProcess& app, const RecordMatch& wanted, const char* what, std::size_t from,
                              double seconds) {
        for (double waited = 0; waited < seconds; waited += 0.25) {
            const auto records = readRecords(m_dir / "events.jsonl");
            for (std::size_t i = from; i < records.size(); ++i) {
                if (wanted(records[i])) {
                    return i;
                }
            }
            run(app, "wait 0.25");
            if (HasFatalFailure()) {
                return std::string::npos;
            }
        }
        ADD_FAILURE() << "no " << what << " in the event log:\n" << testsupport::readFile(m_dir / "events.jsonl");
        return std::string::npos;
    }
    bool anyRecord(const RecordMatch& wanted) {
        const auto records = readRecords(m_dir / "events.jsonl");
        return std::any_of(records.begin(), records.end(), wanted);
    }

    testsupport::TempDir m_folder{"tavit-catalogue"};
    fs::path m_dir = m_folder.path();
    Display* m_x = nullptr;
};

TEST_F(CatalogueWindowTest, TheRealPageLoadsShowsOverTheWindowAndItsCloseLinkReturnsToTheMenu) {
    ChildProcess app({TAVITVELORA_BIN, "--size", "1024x768", "--seed", "3", "--data", (m_dir / "data").string(),
                      "--events", (m_dir / "events.jsonl").string(), "--script", "-"},
                     {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(app.started());
    // The menu opens about 10.4 s in; its More apps button has slid into place half a second later.
    run(app, "wait 12");
    std::size_t at = waitForRecord(app, sceneRecord("SceneMenu"), "SceneMenu", 0, 20);
    ASSERT_NE(at, std::string::npos);
    run(app, "tap 950 72");
    at = waitForRecord(app, sceneRecord("SceneMore"), "SceneMore", at, 10);
    ASSERT_NE(at, std::string::npos);

    // The real engine asks about the pack's page, loads it, and only then is the page shown.
    const std::size_t navigated = waitForRecord(app, webRecord("allow", "file://"), "allow file://", at, 30);
    const std::size_t finished = waitForRecord(app, webRecord("finish", "file://"), "finish file://", at, 60);
    const std::size_t shown = waitForRecord(app, webRecord("show"), "show", at, 10);
    ASSERT_NE(shown, std::string::npos);
    EXPECT_LT(navigated, finished);
    EXPECT_LT(finished, shown);
    const std::string pagePath = "/internal/catalogue/index.html?lang=id";
    EXPECT_TRUE(anyRecord([&pagePath](const eng::JsonValue& r) {
        const std::string url = field(r, "url");
        return url.size() >= pagePath.size() &&
               url.compare(url.size() - pagePath.size(), pagePath.size(), pagePath) == 0;
    })) << "the pack's page, in Indonesian";
    EXPECT_FALSE(anyRecord(webRecord("fail"))) << testsupport::readFile(m_dir / "events.jsonl");

    // The page lies over the app's white screen: the page's orange header is what X shows at the top.
    run(app, "wait 1.5");
    const Window page = findWindow(m_x, DefaultRootWindow(m_x), "Tavit Velora catalogue");
    ASSERT_NE(page, 0u) << "the page's window is not on the screen";
    int pageX = 0, pageY = 0;
    Window child = 0;
    XTranslateCoordinates(m_x, page, DefaultRootWindow(m_x), 0, 0, &pageX, &pageY, &child);
    XWindowAttributes attributes;
    XGetWindowAttributes(m_x, page, &attributes);
    EXPECT_EQ(attributes.width, 1024);
    EXPECT_EQ(attributes.height, 768);
    const Window appWindow = findWindow(m_x, DefaultRootWindow(m_x), "Tavit Velora");
    ASSERT_NE(appWindow, 0u);
    int appX = 0, appY = 0;
    XTranslateCoordinates(m_x, appWindow, DefaultRootWindow(m_x), 0, 0, &appX, &appY, &child);
    EXPECT_EQ(pageX, appX) << "the web view covers the whole window";
    EXPECT_EQ(pageY, appY);

    XImage* screen = XGetImage(m_x, DefaultRootWindow(m_x), pageX, pageY, 1024, 768, AllPlanes, ZPixmap);
    ASSERT_NE(screen, nullptr);
    auto colourAt = [&](int x, int y) {
        const unsigned long p = XGetPixel(screen, x, y);
        return std::vector<int>{int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
    };
    // The header (#ff9a2e) across the top, the footer (#20b8b0) along the bottom.
    EXPECT_EQ(colourAt(400, 20), (std::vector<int>{0xff, 0x9a, 0x2e}));
    EXPECT_EQ(colourAt(60, 750), (std::vector<int>{0x20, 0xb8, 0xb0}));
    XDestroyImage(screen);

    // A person clicks the page's close link (a round button at the header's right end).
    XTestFakeMotionEvent(m_x, -1, pageX + 950, pageY + 56, 0);
    XTestFakeButtonEvent(m_x, 1, True, 0);
    XTestFakeButtonEvent(m_x, 1, False, 0);
    XFlush(m_x);
    const std::size_t refused = waitForRecord(
        app,
        [](const eng::JsonValue& r) {
            return field(r, "type") == "web" && field(r, "op") == "refuse" &&
                   field(r, "url") == "tavitvelora://catalogue/exit";
        },
        "refuse tavitvelora://catalogue/exit", shown, 20);
    ASSERT_NE(refused, std::string::npos);
    const std::size_t closed = waitForRecord(app, webRecord("close"), "close", refused, 5);
    const std::size_t menu = waitForRecord(app, sceneRecord("SceneMenu"), "SceneMenu", shown, 5);
    EXPECT_NE(closed, std::string::npos);
    EXPECT_NE(menu, std::string::npos);
    run(app, "wait 1");
    XSync(m_x, False);
    EXPECT_EQ(findWindow(m_x, DefaultRootWindow(m_x), "Tavit Velora catalogue"), 0u) << "the page's window is gone";
    EXPECT_FALSE(anyRecord([](const eng::JsonValue& r) { return field(r, "type") == "url"; }))
        << "the close link is not handed to the browser";
    app.write("quit\n");
    EXPECT_EQ(app.finish(30), 0) << app.errors();
}

} // namespace
