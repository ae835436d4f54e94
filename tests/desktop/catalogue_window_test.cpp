// The web catalogue in a real window under a private Xvfb server: the browser engine's helper loads the asset
// pack's catalogue page, the app shows it once the page has finished, the page lies over the app's window where
// the web view is, and a click on the page's close link brings the app back to the menu.
// Hostile pages: a frame out of the catalogue's folder, a page that navigates itself; and the helper processes:
// never two pages' processes alive at once.
#include "child_process.hpp"
#include "engine/automation.hpp"
#include "engine/json.hpp"
#include "private_xvfb.hpp"
#include "read_file.hpp"
#include "sdl/sdl_internal.hpp"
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
#include <map>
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

// The processes alive whose command name starts with `name` (the kernel keeps 15 characters of it) and whose
// environment holds `mark`: the app's helpers and the browser engine's processes they start inherit it, also
// once orphaned, and no other test's processes carry it. With `leadersOnly`, only those that lead a process group
// of their own count: each helper does, while a process the helper has forked to start the browser engine's is a
// copy of it by name and environment until it runs the engine's program.
int countMarked(const std::string& mark, const std::string& name, bool leadersOnly = false) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        if (entry.path().filename().string().find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string stat;
        std::getline(std::ifstream(entry.path() / "stat"), stat);
        // "pid (comm) state ...": the name may hold spaces and brackets, so it ends at the last ")".
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size() ||
            stat[close + 2] == 'Z' ||
            stat.compare(open + 1, std::min<std::size_t>(name.size(), 15), name, 0, 15) != 0) {
            continue;
        }
        if (leadersOnly) {
            // After the name: state, parent, process group.
            std::istringstream rest(stat.substr(close + 2));
            char state = 0;
            long parent = 0, group = 0;
            rest >> state >> parent >> group;
            if (std::to_string(group) != entry.path().filename().string()) {
                continue;
            }
        }
        std::ifstream environ(entry.path() / "environ");
        const std::string env{std::istreambuf_iterator<char>(environ), std::istreambuf_iterator<char>()};
        // A whole entry: the mark of one folder must not match the processes of a folder inside it.
        if (env.find(mark + '\0') != std::string::npos) {
            ++count;
        }
    }
    return count;
}

// The browser engine's own processes end when they find their parent gone, which takes a moment on a busy
// machine: those still there after two seconds are left behind.
int countMarkedAfterTheyHadTimeToEnd(const std::string& mark, const std::string& name) {
    int count = countMarked(mark, name);
    for (int waited = 0; count > 0 && waited < 2000; waited += 50) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        count = countMarked(mark, name);
    }
    return count;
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
    // Writes `page` as the catalogue's index.html in a folder of its own (site/), with `secret` beside that folder,
    // and a settings file that makes it the catalogue. Returns the page's file: address.
    std::string writeCatalogue(const std::string& page) {
        fs::create_directories(m_dir / "site");
        fs::create_directories(m_dir / "data");
        std::ofstream(m_dir / "site" / "index.html") << page;
        std::ofstream(m_dir / "secret.txt") << "SECRET-OUTSIDE-THE-CATALOGUE";
        const std::string address = "file://" + (m_dir / "site" / "index.html").string();
        std::ofstream(m_dir / "data" / "settings.json") << "{\"CATALOGUE_PAGE_URL\":\"" << address << "\"}";
        return address;
    }
    // Starts the app on the data folder, waits for the menu and taps More apps. Returns the index of the
    // catalogue's scene record.
    std::size_t openCatalogue(ChildProcess& app) {
        if (!app.started()) {
            ADD_FAILURE() << "the app did not start";
            return std::string::npos;
        }
        // The menu opens about 10.4 s in; its More apps button has slid into place half a second later.
        run(app, "wait 12");
        std::size_t at = waitForRecord(app, sceneRecord("SceneMenu"), "SceneMenu", 0, 20);
        if (at == std::string::npos) {
            return at;
        }
        run(app, "tap 950 72");
        return waitForRecord(app, sceneRecord("SceneMore"), "SceneMore", at, 10);
    }
    // The app, with an environment variable that marks its processes and theirs as this test's.
    ChildProcess startApp() {
        return ChildProcess({TAVITVELORA_BIN, "--size", "1024x768", "--seed", "3", "--data", (m_dir / "data").string(),
                             "--events", (m_dir / "events.jsonl").string(), "--script", "-"},
                            {{"SDL_AUDIODRIVER", "dummy"}, {"TAVIT_TEST_MARK", mark()}});
    }
    std::string mark() const { return "TAVIT_TEST_MARK=" + m_dir.string(); }
    std::size_t countRecords(const RecordMatch& wanted) {
        const auto records = readRecords(m_dir / "events.jsonl");
        return std::size_t(std::count_if(records.begin(), records.end(), wanted));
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

// ----- hostile pages, and the page helper's processes -----

// A frame of the catalogue's page that reaches out of the catalogue's folder is refused while the page loads,
// and its file's text never reaches the page.
TEST_F(CatalogueWindowTest, AFrameOutsideTheCataloguesFolderIsRefused) {
    const std::string secret = "file://" + (m_dir / "secret.txt").string();
    const std::string address = writeCatalogue("<!doctype html><html><body><h1>Catalogue</h1><iframe src=\"" + secret +
                                               "\"></iframe><iframe src=\"frame.html\"></iframe></body></html>");
    std::ofstream(m_dir / "site" / "frame.html") << "<!doctype html><p>own frame</p>";
    ChildProcess app = startApp();
    const std::size_t at = openCatalogue(app);
    ASSERT_NE(at, std::string::npos);
    const std::size_t finished = waitForRecord(app, webRecord("finish", address), "finish", at, 60);
    ASSERT_NE(finished, std::string::npos);
    run(app, "wait 1");
    EXPECT_TRUE(anyRecord(webRecord("refuse", secret))) << testsupport::readFile(m_dir / "events.jsonl");
    EXPECT_FALSE(anyRecord(webRecord("allow", secret))) << testsupport::readFile(m_dir / "events.jsonl");
    EXPECT_TRUE(anyRecord(webRecord("allow", "file://" + (m_dir / "site" / "frame.html").string())))
        << "a frame within the folder loads";
    app.write("quit\n");
    EXPECT_EQ(app.finish(30), 0) << app.errors();
    EXPECT_NE(app.errors().find("outside the catalogue's site"), std::string::npos) << app.errors();
}

// A page that navigates by itself as soon as it has loaded (by script, or by a scripted click on a link) restarts
// the catalogue at most once a second, and never has more than one page helper alive at a time.
TEST_F(CatalogueWindowTest, APageThatNavigatesItselfRestartsAtMostOnceASecondWithOneHelperAlive) {
    struct Case {
        const char* label;
        const char* script;
    };
    const Case cases[] = {
        {"location.replace", "setInterval(() => location.replace('file:///etc/hostname'), 50);"},
        {"a scripted click", "setInterval(() => document.getElementById('a').click(), 50);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh folder for each case: its own data, page and event log.
        m_dir = fs::path(m_folder.path()) / (std::string("case-") + std::to_string(&c - cases));
        const std::string address =
            writeCatalogue(std::string("<!doctype html><html><body><a id=a href=\"file:///etc/hostname\">go</a><script>"
                                       "addEventListener('load', () => {") +
                           c.script + "});</script></body></html>");
        ChildProcess app = startApp();
        const std::size_t at = openCatalogue(app);
        ASSERT_NE(at, std::string::npos);
        ASSERT_NE(waitForRecord(app, webRecord("finish", address), "finish", at, 60), std::string::npos);
        const std::size_t before = countRecords(sceneRecord("SceneMore"));
        // A helper, the browser engine's web process and its network process for each page alive.
        const char* const kinds[] = {"tavitvelora-webview", "WebKitWebProcess", "WebKitNetworkProcess"};
        int most[3] = {0, 0, 0};
        const auto start = std::chrono::steady_clock::now();
        double seconds = 0;
        for (; seconds < 6; seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()) {
            for (int k = 0; k < 3; ++k) {
                most[k] = std::max(most[k], countMarked(mark(), kinds[k], /*leadersOnly=*/k == 0));
            }
            run(app, "wait 0.1");
            ASSERT_FALSE(HasFatalFailure());
        }
        const std::size_t restarts = countRecords(sceneRecord("SceneMore")) - before;
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(most[k], 1) << kinds[k] << " processes alive at once";
        }
        EXPECT_LE(double(restarts), seconds + 1) << "catalogue restarts in " << seconds << " s";
        app.write("quit\n");
        EXPECT_EQ(app.finish(30), 0) << app.errors();
        for (const char* kind : kinds) {
            EXPECT_EQ(countMarkedAfterTheyHadTimeToEnd(mark(), kind), 0)
                << kind << " processes left after the app ended";
        }
    }
}

// The window's web view backend on its own: a view closed and another opened at once (as a fresh catalogue
// replaces the last) never has two pages' processes alive together, and the new page still loads.
TEST_F(CatalogueWindowTest, ANewViewStartsItsHelperOnlyOnceTheClosedOneHasEnded) {
    fs::create_directories(m_dir / "site");
    // A busy page, which reloads itself all the time, as the hostile catalogue pages do.
    std::ofstream(m_dir / "site" / "index.html")
        << "<!doctype html><p>page</p><script>setInterval(() => location.replace('index.html?' + Date.now()), 50);"
           "</script>";
    const std::string address = "file://" + (m_dir / "site" / "index.html").string();
    setenv("TAVIT_TEST_MARK", m_dir.c_str(), 1); // the helpers and their processes inherit it
    const char* const kinds[] = {"tavitvelora-webview", "WebKitWebProcess", "WebKitNetworkProcess"};
    int most[3] = {0, 0, 0};
    auto sample = [&] {
        for (int k = 0; k < 3; ++k) {
            most[k] = std::max(most[k], countMarked(mark(), kinds[k], /*leadersOnly=*/k == 0));
        }
    };
    {
        auto views = eng::sdl_internal::createHelperWebViews(nullptr, TAVIT_WEBVIEW_HELPER_BIN);
        // Closed at once, while the page starts, and later while it is busy.
        const int lifetimesMs[] = {50, 150, 300, 600, 1000};
        for (const int lifetime : lifetimesMs) {
            SCOPED_TRACE(lifetime);
            auto view = views->createWebView();
            view->place({0, 0, 320, 240}, 1.0f);
            view->setVisible(true);
            view->loadUrl(address);
            const auto start = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(lifetime)) {
                eng::WebViewEvent event;
                while (view->pollEvent(event)) {
                    if (event.kind == eng::WebViewEvent::Kind::ShouldStartLoading) {
                        view->answer(event.request, true);
                    }
                    EXPECT_NE(event.kind, eng::WebViewEvent::Kind::DidFailLoading) << event.url;
                }
                sample();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        } // closed here, and the next one opened at once
        // The last one is left to load: its helper starts once the others are gone.
        auto view = views->createWebView();
        view->place({0, 0, 320, 240}, 1.0f);
        view->loadUrl(address);
        bool finished = false;
        for (const auto start = std::chrono::steady_clock::now();
             !finished && std::chrono::steady_clock::now() - start < std::chrono::seconds(30);) {
            eng::WebViewEvent event;
            while (view->pollEvent(event)) {
                if (event.kind == eng::WebViewEvent::Kind::ShouldStartLoading) {
                    view->answer(event.request, true);
                }
                finished = finished || event.kind == eng::WebViewEvent::Kind::DidFinishLoading;
            }
            sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(finished) << "the last page loads";
    }
    unsetenv("TAVIT_TEST_MARK");
    for (int k = 0; k < 3; ++k) {
        EXPECT_LE(most[k], 1) << kinds[k] << " processes alive at once";
        EXPECT_EQ(countMarkedAfterTheyHadTimeToEnd(mark(), kinds[k]), 0)
            << kinds[k] << " processes left after the backend went";
    }
}

} // namespace
