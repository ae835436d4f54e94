// Native web views in the SDL window: each view is a page in a window of the helper program tavitvelora-webview,
// started when the view opens and ended when it closes, kept over the view's place in the app's window.
//
// At most one helper is alive at a time. A closed view's helper is told to end (its input closes) and is waited
// for without blocking the frame loop: a view opened meanwhile (the fresh catalogue that replaces a page's
// scene) starts its own helper only once the last one has ended. Each helper leads a process group of its own,
// which the browser engine's processes it starts join: when the helper has ended, whatever is left of its group
// is killed, and a helper that has not ended kEndingSeconds after it was told is killed with its whole group.
//
// Implemented features:
//  [X] One helper process per view, spoken to over a socket pair (its standard input and output), one line per
//      message (the helper's header lists them); the app never waits for it: replies are read without blocking
//      when the engine polls the view, on the engine thread
//  [X] Placement in screen pixels: the view's rectangle in the window plus the window's position, sent again
//      whenever either changes; hidden while the app's window is minimised or hidden
//  [X] Should-start requests answered by the app, finished and failed loads reported
//  [X] A helper that cannot start (missing program, no display, no browser engine) or that ends early (a crash)
//      reports a failed load of the address it was given, once
//  [X] One helper alive at a time: a new view's commands wait until the helper before it has gone
//  [ ] Keyboard focus handed between the app's window and the page's
#include "engine/log.hpp"
#include "sdl/sdl_internal.hpp"

#include <SDL2/SDL_syswm.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace eng::sdl_internal {
namespace {

// A helper told to end has this long to go by itself, with its browser engine's processes, before its process
// group is killed.
constexpr double kEndingSeconds = 1.0;

// The helpers that were told to end and are not yet gone. Shared by the backend and its views, so that a view
// closed after the backend (or the other way round) still hands its helper over.
class EndingHelpers {
    using Clock = std::chrono::steady_clock;
    static constexpr auto kEndingTime =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kEndingSeconds));
    struct Ending {
        pid_t group = -1; // the helper's pid, which is also its process group's id
        Clock::time_point deadline{};
        bool exited = false; // the helper itself has been reaped
        bool killed = false; // its group was killed for overstaying
    };

public:
    ~EndingHelpers() {
        // The app is ending: each helper gets its time, then whatever is left of its group is killed.
        const auto deadline = Clock::now() + kEndingTime;
        while (!allGone() && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (Ending& e : m_ending) {
            ::kill(-e.group, SIGKILL);
            if (!e.exited) {
                while (::waitpid(e.group, nullptr, 0) < 0 && errno == EINTR) {
                }
            }
        }
    }

    // `pid` leads its own process group; its input has been closed.
    void add(pid_t pid) { m_ending.push_back({.group = pid, .deadline = Clock::now() + kEndingTime}); }

    // Reaps what has ended, kills what overstays; true when nothing told to end is left. Never blocks.
    bool allGone() {
        const auto now = Clock::now();
        for (auto it = m_ending.begin(); it != m_ending.end();) {
            Ending& e = *it;
            if (!e.exited) {
                int status = 0;
                const pid_t done = ::waitpid(e.group, &status, WNOHANG);
                e.exited = done == e.group || (done < 0 && errno == ECHILD);
            }
            if (e.exited) {
                // The helper is gone; the engine's processes it started have nothing left to serve. A killed
                // process is not waited for: it runs no more, whoever adopted it reaps it.
                ::kill(-e.group, SIGKILL);
                it = m_ending.erase(it);
                continue;
            }
            if (now >= e.deadline && !e.killed) {
                ENG_LOG(Warning, "WEBVIEW", "the web view helper %d did not end when told; killing it",
                        static_cast<int>(e.group));
                ::kill(-e.group, SIGKILL);
                e.killed = true;
            }
            ++it;
        }
        return m_ending.empty();
    }

private:
    std::vector<Ending> m_ending;
};

class HelperWebView final : public NativeWebView {
public:
    HelperWebView(SDL_Window* window, std::string helperPath, std::shared_ptr<EndingHelpers> ending)
        : m_window(window), m_helperPath(std::move(helperPath)), m_ending(std::move(ending)) {
        startWhenAlone();
    }

    ~HelperWebView() override {
        if (m_socket >= 0) {
            ::close(m_socket); // the helper's end of input: it quits by itself
        }
        if (m_pid > 0) {
            // A page that hangs must not keep the app waiting: the helper is handed over to be reaped, or killed
            // if it overstays, while the frame loop goes on.
            m_ending->add(m_pid);
        }
    }
    HelperWebView(const HelperWebView&) = delete;
    HelperWebView& operator=(const HelperWebView&) = delete;

    void loadUrl(const std::string& url) override {
        m_lastLoad = url;
        if (url.find_first_of("\r\n") != std::string::npos) {
            ENG_LOG(Warning, "WEBVIEW", "refusing to load an address with a line break in it");
            m_events.push_back({.kind = WebViewEvent::Kind::DidFailLoading, .url = url});
            return;
        }
        send("load " + url);
    }

    void place(const PixelRect& frame, float pageZoom) override {
        m_frame = frame;
        m_zoom = pageZoom;
        m_placed = true;
        if (m_window) {
            SDL_GetWindowPosition(m_window, &m_windowX, &m_windowY);
        }
        sendPlacement();
    }

    void setVisible(bool visible) override {
        m_wantVisible = visible;
        syncVisibility();
    }

    bool pollEvent(WebViewEvent& event) override {
        if (m_waiting) {
            startWhenAlone();
        }
        followWindow();
        readReplies();
        if (m_events.empty()) {
            return false;
        }
        event = std::move(m_events.front());
        m_events.pop_front();
        return true;
    }

    void answer(std::uint64_t request, bool allow) override {
        send("answer " + std::to_string(request) + (allow ? " allow" : " refuse"));
    }

    bool showsPage() const override { return true; }

private:
    // Starts the helper once no earlier one is left; until then commands wait in m_queued.
    void startWhenAlone() {
        m_waiting = !m_ending->allGone();
        if (m_waiting) {
            return;
        }
        start(m_helperPath);
        std::vector<std::string> queued;
        queued.swap(m_queued);
        for (const std::string& line : queued) {
            send(line);
        }
    }

    void start(const std::string& helperPath) {
        if (helperPath.empty() || ::access(helperPath.c_str(), X_OK) != 0) {
            ENG_LOG(Error, "WEBVIEW", "no web view helper at \"%s\"; pages cannot be shown", helperPath.c_str());
            m_dead = true;
            return;
        }
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            ENG_LOG(Error, "WEBVIEW", "cannot make the helper's socket: %s", std::strerror(errno));
            m_dead = true;
            return;
        }
        std::string parent;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (m_window && SDL_GetWindowWMInfo(m_window, &info) && info.subsystem == SDL_SYSWM_X11) {
            parent = std::to_string(static_cast<unsigned long>(info.info.x11.window));
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The helper's standard input and output are its end of the pair (dup2 clears close-on-exec).
        posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(helperPath.c_str())};
        if (!parent.empty()) {
            argv.push_back(const_cast<char*>("--parent"));
            argv.push_back(parent.data());
        }
        argv.push_back(nullptr);
        // A process group of its own, which the browser engine's processes join, so that they end with it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        const int error = ::posix_spawn(&m_pid, helperPath.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pair[1]);
        if (error != 0) {
            ENG_LOG(Error, "WEBVIEW", "cannot start %s: %s", helperPath.c_str(), std::strerror(error));
            ::close(pair[0]);
            m_pid = -1;
            m_dead = true;
            return;
        }
        m_socket = pair[0];
        ::fcntl(m_socket, F_SETFL, ::fcntl(m_socket, F_GETFL) | O_NONBLOCK);
    }

    void send(const std::string& line) {
        if (m_waiting) {
            m_queued.push_back(line);
            return;
        }
        if (m_dead) {
            reportDeath();
            return;
        }
        const std::string out = line + "\n";
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::send(m_socket, out.data() + done, out.size() - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += std::size_t(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // A helper that stops reading for a socket buffer's worth of commands is hung.
                ENG_LOG(Error, "WEBVIEW", "the web view helper does not read its commands; giving up on it");
                die();
                return;
            } else {
                die();
                return;
            }
        }
    }

    void readReplies() {
        if (m_dead || m_waiting) {
            return;
        }
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
            if (n > 0) {
                m_partial.append(buffer, std::size_t(n));
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            }
            die(); // end of file: the helper ended
            break;
        }
        for (auto newline = m_partial.find('\n'); newline != std::string::npos; newline = m_partial.find('\n')) {
            handleReply(m_partial.substr(0, newline));
            m_partial.erase(0, newline + 1);
        }
        // A reply line never grows without end, whatever the helper writes.
        if (m_partial.size() > 1 << 20) {
            ENG_LOG(Error, "WEBVIEW", "the web view helper sent a line over 1 MiB; giving up on it");
            die();
        }
    }

    void handleReply(const std::string& line) {
        const auto space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (kind == "ready") {
            m_ready = true;
        } else if (kind == "navigate") {
            const auto gap = rest.find(' ');
            const std::string id = rest.substr(0, gap);
            char* end = nullptr;
            const unsigned long long request = std::strtoull(id.c_str(), &end, 10);
            if (id.empty() || *end != '\0') {
                ENG_LOG(Warning, "WEBVIEW", "helper: malformed request \"%s\"", line.c_str());
                return;
            }
            m_events.push_back({.kind = WebViewEvent::Kind::ShouldStartLoading,
                                .url = gap == std::string::npos ? std::string() : rest.substr(gap + 1),
                                .request = request});
        } else if (kind == "finish") {
            m_events.push_back({.kind = WebViewEvent::Kind::DidFinishLoading, .url = rest});
        } else if (kind == "fail") {
            m_events.push_back({.kind = WebViewEvent::Kind::DidFailLoading, .url = rest});
        } else {
            ENG_LOG(Warning, "WEBVIEW", "helper: unknown reply \"%s\"", line.c_str());
        }
    }

    // The helper is gone (or never came): one failed load for the address it was given.
    void die() {
        if (m_socket >= 0) {
            ::close(m_socket);
            m_socket = -1;
        }
        if (!m_dead) {
            ENG_LOG(Error, "WEBVIEW", "the web view helper ended%s", m_ready ? "" : " before it was ready");
        }
        m_dead = true;
        reportDeath();
    }

    void reportDeath() {
        if (m_reportedDeath || m_lastLoad.empty()) {
            return;
        }
        m_reportedDeath = true;
        m_events.push_back({.kind = WebViewEvent::Kind::DidFailLoading, .url = m_lastLoad});
    }

    // The window moves or is minimised: the page follows.
    void followWindow() {
        if (!m_window || m_dead) {
            return;
        }
        int x = 0, y = 0;
        SDL_GetWindowPosition(m_window, &x, &y);
        if (x != m_windowX || y != m_windowY) {
            m_windowX = x;
            m_windowY = y;
            sendPlacement();
        }
        const Uint32 flags = SDL_GetWindowFlags(m_window);
        const bool windowShown = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
        if (windowShown != m_windowShown) {
            m_windowShown = windowShown;
            syncVisibility();
        }
    }

    void sendPlacement() {
        if (!m_placed || m_dead) {
            return;
        }
        char line[128];
        std::snprintf(line, sizeof line, "place %d %d %d %d %.4f", m_windowX + m_frame.x, m_windowY + m_frame.y,
                      m_frame.w, m_frame.h, double(m_zoom));
        send(line);
    }

    void syncVisibility() {
        const bool visible = m_wantVisible && m_windowShown;
        if (visible == m_shown || m_dead) {
            return;
        }
        m_shown = visible;
        send(visible ? "show" : "hide");
    }

    SDL_Window* m_window = nullptr;
    std::string m_helperPath;
    std::shared_ptr<EndingHelpers> m_ending;
    bool m_waiting = false;            // an earlier helper is not gone yet; this one has not started
    std::vector<std::string> m_queued; // commands given while waiting, in order
    pid_t m_pid = -1;
    int m_socket = -1;
    bool m_dead = false;
    bool m_ready = false;
    bool m_reportedDeath = false;
    std::string m_partial;
    std::string m_lastLoad;
    std::deque<WebViewEvent> m_events;
    PixelRect m_frame;
    float m_zoom = 1;
    bool m_placed = false;
    int m_windowX = 0, m_windowY = 0;
    bool m_windowShown = true;
    bool m_wantVisible = false;
    bool m_shown = false;
};

class HelperWebViews final : public WebViewBackend {
public:
    HelperWebViews(SDL_Window* window, std::string helperPath) : m_window(window), m_helper(std::move(helperPath)) {}
    std::unique_ptr<NativeWebView> createWebView() override {
        return std::make_unique<HelperWebView>(m_window, m_helper, m_ending);
    }

private:
    SDL_Window* m_window;
    std::string m_helper;
    std::shared_ptr<EndingHelpers> m_ending = std::make_shared<EndingHelpers>();
};

} // namespace

std::unique_ptr<WebViewBackend> createHelperWebViews(SDL_Window* window, const std::string& helperPath) {
    return std::make_unique<HelperWebViews>(window, helperPath);
}

} // namespace eng::sdl_internal
