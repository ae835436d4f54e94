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
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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
    // A neutral locale leaves the app's own language, Indonesian.
    ChildProcess app(
        {TAVITVELORA_BIN, "--size", "1024x768", "--seed", "3", "--data", (m_dir / "data").string(), "--events",
         (m_dir / "events.jsonl").string(), "--script", "-"},
        {{"SDL_AUDIODRIVER", "dummy"}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", "C.UTF-8"}});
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

// ----- a catalogue page that fails, in a window -----
//
// The failure's message box is drawn by the app above its running scene: the frames go on, automation answers,
// the page's own window steps aside so that the box is seen, a click on its OK closes it, and Back then returns
// to the menu.

// The processes whose parent is `parent` and whose name starts with `name`.
std::vector<pid_t> childrenNamed(pid_t parent, const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pidText = entry.path().filename().string();
        if (pidText.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (comm) state ppid ...": the name may hold spaces, so read around its parentheses.
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && line.compare(open + 1, name.size(), name) == 0) {
            found.push_back(pid_t(std::stoi(pidText)));
        }
    }
    return found;
}

// The reply to `state`, parsed.
eng::JsonValue stateOf(ChildProcess& app) {
    app.write("state\n");
    const auto reply = app.readLine(30);
    EXPECT_TRUE(reply) << "state unanswered: " << app.errors();
    auto parsed = reply ? eng::parseJson(*reply) : std::nullopt;
    return parsed ? std::move(*parsed) : eng::JsonValue();
}

// A web server on a port of the loopback address that answers every request with a redirect to `target`, until
// it is destroyed.
class RedirectServer {
public:
    explicit RedirectServer(std::string target) : m_target(std::move(target)) {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_socket, 8) != 0 || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~RedirectServer() {
        m_stop = true;
        if (m_socket >= 0) {
            shutdown(m_socket, SHUT_RDWR);
            close(m_socket);
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    RedirectServer(const RedirectServer&) = delete;
    RedirectServer& operator=(const RedirectServer&) = delete;
    int port() const { return m_port; }

private:
    void serve() {
        while (!m_stop) {
            pollfd waiting{m_socket, POLLIN, 0};
            if (poll(&waiting, 1, 100) <= 0) {
                continue;
            }
            const int client = accept(m_socket, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            char request[4096];
            (void)!read(client, request, sizeof request);
            const std::string reply =
                "HTTP/1.1 302 Found\r\nLocation: " + m_target + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::write(client, reply.data(), reply.size());
            close(client);
        }
    }
    std::string m_target;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

enum class Failure { MissingPage, RefusedRedirect, HelperKilled };

class CatalogueFailureTest : public CatalogueWindowTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(CatalogueFailureTest, TheBoxShowsWhileTheAppRunsOnItsOkClosesItAndBackReturnsToTheMenu) {
    fs::create_directories(m_dir / "data");
    std::string page;
    std::optional<RedirectServer> server;
    switch (GetParam()) {
    case Failure::MissingPage:
        page = "file://" + (m_dir / "nonexistent.html").string();
        break;
    case Failure::RefusedRedirect:
        // The catalogue's server sends the view on to a kind of address it refuses to follow a redirect to.
        server.emplace("unknown-scheme://nowhere/");
        ASSERT_GT(server->port(), 0);
        page = "http://127.0.0.1:" + std::to_string(server->port()) + "/catalogue.html";
        break;
    case Failure::HelperKilled:
        // A page that never finishes (it waits on a pipe nobody writes), so the helper is killed mid-load.
        ASSERT_EQ(mkfifo((m_dir / "never.html").c_str(), 0600), 0);
        page = "file://" + (m_dir / "never.html").string();
        break;
    }
    std::ofstream(m_dir / "data" / "settings.json") << "{\"CATALOGUE_PAGE_URL\":\"" << page << "\"}\n";

    ChildProcess app({TAVITVELORA_BIN, "--size", "1024x768", "--seed", "3", "--data", (m_dir / "data").string(),
                      "--events", (m_dir / "events.jsonl").string(), "--script", "-"},
                     {{"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(app.started());
    run(app, "wait 12");
    std::size_t at = waitForRecord(app, sceneRecord("SceneMenu"), "SceneMenu", 0, 20);
    ASSERT_NE(at, std::string::npos);
    run(app, "tap 950 72");
    at = waitForRecord(app, sceneRecord("SceneMore"), "SceneMore", at, 10);
    ASSERT_NE(at, std::string::npos);
    if (GetParam() == Failure::HelperKilled) {
        waitForRecord(app, webRecord("load"), "load", at, 10);
        std::vector<pid_t> helpers;
        for (int i = 0; i < 40 && helpers.empty(); ++i) {
            run(app, "wait 0.25");
            helpers = childrenNamed(app.pid(), "tavitvelora-web");
        }
        ASSERT_EQ(helpers.size(), 1u) << "the page helper is not running";
        run(app, "wait 1");
        ASSERT_EQ(kill(helpers[0], SIGKILL), 0);
    }
    const std::size_t boxed = waitForRecord(
        app, [](const eng::JsonValue& r) { return field(r, "type") == "msgbox"; }, "msgbox", at, 30);
    ASSERT_NE(boxed, std::string::npos);

    // While the box is up, frames keep coming (`frames N` answers once N more have been drawn), the scene's clock
    // runs on and `state` answers, naming the box.
    run(app, "wait 0.5");
    const eng::JsonValue before = stateOf(app);
    run(app, "frames 30");
    run(app, "wait 1");
    const eng::JsonValue after = stateOf(app);
    ASSERT_TRUE(before.get("msgbox") && after.get("msgbox")) << "no box is up";
    EXPECT_EQ(after.get("msgbox")->string(), "Could not connect to server.\nCheck your internet connection");
    EXPECT_GT(after.get("t")->number(), before.get("t")->number() + 0.9);
    EXPECT_EQ(after.get("scene")->string(), "SceneMore");

    // What X shows: the box's OK button (its teal plate) in the app's window, the page's window out of the way.
    XSync(m_x, False);
    const Window appWindow = findWindow(m_x, DefaultRootWindow(m_x), "Tavit Velora");
    ASSERT_NE(appWindow, 0u);
    int appX = 0, appY = 0;
    Window child = 0;
    XTranslateCoordinates(m_x, appWindow, DefaultRootWindow(m_x), 0, 0, &appX, &appY, &child);
    XImage* screen = XGetImage(m_x, DefaultRootWindow(m_x), appX, appY, 1024, 768, AllPlanes, ZPixmap);
    ASSERT_NE(screen, nullptr);
    long sumX = 0, sumY = 0, teal = 0;
    for (int y = 0; y < 768; y += 2) {
        for (int x = 0; x < 1024; x += 2) {
            const unsigned long p = XGetPixel(screen, x, y);
            if (((p >> 16) & 0xff) == 32 && ((p >> 8) & 0xff) == 184 && (p & 0xff) == 176) {
                sumX += x;
                sumY += y;
                ++teal;
            }
        }
    }
    XDestroyImage(screen);
    ASSERT_GT(teal, 1000) << "the box's OK button is not on the screen";
    const int okX = appX + int(sumX / teal), okY = appY + int(sumY / teal);

    // A person clicks OK: the box goes, the scene under it stays.
    XTestFakeMotionEvent(m_x, -1, okX, okY, 0);
    XTestFakeButtonEvent(m_x, 1, True, 0);
    XTestFakeButtonEvent(m_x, 1, False, 0);
    XFlush(m_x);
    run(app, "wait 0.5");
    const eng::JsonValue closed = stateOf(app);
    EXPECT_EQ(closed.get("msgbox"), nullptr) << "the box is still up after its OK";
    EXPECT_EQ(closed.get("scene")->string(), "SceneMore");

    run(app, "key back");
    EXPECT_NE(waitForRecord(app, sceneRecord("SceneMenu"), "SceneMenu", boxed, 10), std::string::npos);
    app.write("quit\n");
    EXPECT_EQ(app.finish(30), 0) << app.errors();
}

std::string failureName(const ::testing::TestParamInfo<Failure>& param) {
    switch (param.param) {
    case Failure::MissingPage:
        return "MissingPage";
    case Failure::RefusedRedirect:
        return "RefusedRedirect";
    case Failure::HelperKilled:
        return "HelperKilled";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Cases, CatalogueFailureTest,
                         ::testing::Values(Failure::MissingPage, Failure::RefusedRedirect, Failure::HelperKilled),
                         failureName);

} // namespace
