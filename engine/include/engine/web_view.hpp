// Embedded web pages: the WebView node, the engine's web view service, and the scripted stand-in that headless
// runs use.
//
// A WebView node stands for one native view of the platform (platform.hpp, NativeWebView) that lies over the
// app's drawing. The node keeps the native view where its own box is on screen (its content size around its
// anchor, design units, mapped to window pixels each frame), shows it while the node is visible in the tree, and
// turns the native view's events into its three callbacks. The native view exists while the node is in the
// running scene: it is made when the node enters (and loads the address given to loadUrl before that) and closed
// when the node leaves.
//
// Callbacks run on the engine thread, in the node's frame update (after actions), never from inside a platform
// call: the native view's events wait in it until the node takes them.
//
// Event log: {"type":"web","op":...,"url":...} with op "create" (the native view is made; url = the address it
// will load), "load", "show", "hide", "navigate" (a should-start request), "allow" / "refuse" (its answer),
// "finish", "fail" and "close".
#pragma once

#include "engine/node.hpp"
#include "engine/platform.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class EventLog;

class WebView : public Node {
public:
    // Returns whether the view may load `url`. Without a callback every address is allowed.
    using ShouldStartLoading = std::function<bool(WebView& view, const std::string& url)>;
    using LoadFinished = std::function<void(WebView& view, const std::string& url)>;

    static std::shared_ptr<WebView> create();
    WebView();
    ~WebView() override;

    // Loads `url` now, or when the node enters the running scene. The address is not checked here: the native
    // view asks the should-start callback first, as it does for every navigation.
    void loadUrl(const std::string& url);
    // The address last loaded or allowed.
    const std::string& url() const { return m_url; }
    // On: the page is zoomed by the design-to-window scale, so a page laid out for the node's content size in
    // design units fills the node's box whatever the window size. Off: one CSS pixel per window pixel.
    void setScalesPageToFit(bool on) { m_scalesPageToFit = on; }
    bool scalesPageToFit() const { return m_scalesPageToFit; }

    void setOnShouldStartLoading(ShouldStartLoading fn) { m_shouldStart = std::move(fn); }
    void setOnDidFinishLoading(LoadFinished fn) { m_didFinish = std::move(fn); }
    void setOnDidFailLoading(LoadFinished fn) { m_didFail = std::move(fn); }

    // Whether a native view is open now (the node is in the running scene).
    bool isOpen() const { return m_native != nullptr; }

    void update(double dt) override;
    bool wantsUpdate() const override { return true; }
    void draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B colour) override;
    const char* kind() const override { return "WebView"; }
    void dumpFields(JsonWriter& out) const override;

protected:
    void onEnter() override;
    void onExit() override;

private:
    void record(const char* op, const std::string& url) const;
    void deliver(const WebViewEvent& event);
    void syncPlacement();
    void syncVisibility();
    void closeNative();

    std::unique_ptr<NativeWebView> m_native;
    std::string m_url;
    std::string m_pendingLoad;
    bool m_hasPendingLoad = false;
    bool m_scalesPageToFit = false;
    bool m_nativeVisible = false;
    bool m_delivering = false;
    bool m_closeAfterDelivery = false;
    PixelRect m_placedFrame{-1, -1, -1, -1};
    float m_placedZoom = -1;
    ShouldStartLoading m_shouldStart;
    LoadFinished m_didFinish;
    LoadFinished m_didFail;
};

// The site of a page: the addresses a page may load on its own (its redirects, its frames) without leaving it.
// An http or https page's site is its origin: the same scheme, host and port (scheme and host compared without
// case, a default port written or not; user names before an "@" are not the host). A file: page's site is its own
// folder and the folders below it; percent-encoding and dot segments are resolved before the comparison, so that
// "%2e%2e/" cannot climb out. No other kind of address (javascript:, data:, about:, blob:, a custom scheme) is
// within any site, nor is an address that cannot be read, and a page whose own address is of another kind has no
// site at all. Platform-neutral: every backend's view asks the same question.
class WebSite {
public:
    explicit WebSite(const std::string& pageUrl);
    bool contains(const std::string& url) const;
    // False when the page's own address is of no kind that has a site (then contains() is always false).
    bool isValid() const { return !m_scheme.empty(); }

private:
    std::string m_scheme;              // "http", "https" or "file"; "" when the page has no site
    std::string m_host;                // http(s): lower case
    int m_port = 0;                    // http(s): the written or default port
    std::vector<std::string> m_folder; // file: the page's folder, one decoded segment each
};

// Paces the links pages hand over to leave them: a page that hands them over faster than a child taps (a script
// that navigates by itself as soon as it has loaded) is held to one a second. Kept by the engine's web view
// service, so that it spans the scenes and views that a handed-over link replaces. Times are the engine's clock.
class LinkPace {
public:
    static constexpr double kSecondsBetweenLinks = 1.0;
    // Whether a link handed over at `nowSeconds` may go ahead: the first one may, and then one whose time is a
    // second or more after the last that went ahead. One that may go ahead becomes the last.
    [[nodiscard]] bool admit(double nowSeconds);

private:
    bool m_any = false;
    double m_lastSeconds = 0;
};

class WebViews;

// The headless stand-in for a native view: no page, no network. It asks the should-start question for every
// loadUrl, as a real view does, and otherwise only does what a driver tells it (the automation's `web` command,
// or a test): a navigation the page asks for, a finished or a failed load.
class ScriptedWebView final : public NativeWebView {
public:
    explicit ScriptedWebView(WebViews& owner);
    ~ScriptedWebView() override;

    void loadUrl(const std::string& url) override;
    void place(const PixelRect& frame, float pageZoom) override;
    void setVisible(bool visible) override { m_visible = visible; }
    bool pollEvent(WebViewEvent& event) override;
    void answer(std::uint64_t request, bool allow) override;
    bool showsPage() const override { return false; }

    // ----- what the page does, as a driver scripts it -----
    // The page asks to go to `url` (a tapped link, a script's navigation).
    void requestNavigation(const std::string& url);
    // The current load finishes or fails; `url` "" means the address being loaded when the app takes the event.
    void finishLoading(const std::string& url = {});
    void failLoading(const std::string& url = {});

    // The address being loaded or shown: the last one allowed.
    const std::string& currentUrl() const { return m_url; }
    bool isVisible() const { return m_visible; }
    const PixelRect& frame() const { return m_frame; }
    float pageZoom() const { return m_zoom; }

private:
    WebViews& m_owner;
    std::deque<WebViewEvent> m_events;
    std::vector<std::pair<std::uint64_t, std::string>> m_asked; // should-start requests not yet answered
    std::uint64_t m_nextRequest = 1;
    std::string m_url;
    bool m_visible = false;
    PixelRect m_frame;
    float m_zoom = 1;
};

// The engine's web view service: makes the platform's native views, or scripted ones where the platform has
// none, and keeps track of the scripted views that are open, for the driver.
class WebViews {
public:
    WebViews(PlatformBackend& platform, EventLog& events);
    ~WebViews();
    WebViews(const WebViews&) = delete;
    WebViews& operator=(const WebViews&) = delete;

    std::unique_ptr<NativeWebView> create();
    // The scripted view opened last that is still open; nullptr when there is none.
    ScriptedWebView* scripted() const { return m_scripted.empty() ? nullptr : m_scripted.back(); }
    EventLog& events() { return m_events; }
    LinkPace& linkPace() { return m_linkPace; }

private:
    friend class ScriptedWebView;
    PlatformBackend& m_platform;
    EventLog& m_events;
    std::vector<ScriptedWebView*> m_scripted; // in opening order
    LinkPace m_linkPace;
};

} // namespace eng
