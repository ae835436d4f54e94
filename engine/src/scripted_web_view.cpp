// The web view service and the scripted stand-in for a native web view.
#include "engine/log.hpp"
#include "engine/web_view.hpp"

#include <algorithm>

namespace eng {

// ----- the service -----

WebViews::WebViews(PlatformBackend& platform, EventLog& events) : m_platform(platform), m_events(events) {}

WebViews::~WebViews() {
    // Views are closed with their scenes, before the service goes; any left over must not reach back here.
    ENG_ASSERT(m_scripted.empty() && "scripted web views outlived the engine's web view service");
}

std::unique_ptr<NativeWebView> WebViews::create() {
    if (WebViewBackend* backend = m_platform.webViews()) {
        if (auto view = backend->createWebView()) {
            return view;
        }
        ENG_LOG(Error, "WEBVIEW", "the platform could not make a web view; using the scripted one");
    }
    return std::make_unique<ScriptedWebView>(*this);
}

// ----- the scripted view -----

ScriptedWebView::ScriptedWebView(WebViews& owner) : m_owner(owner) {
    m_owner.m_scripted.push_back(this);
}

ScriptedWebView::~ScriptedWebView() {
    auto& list = m_owner.m_scripted;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void ScriptedWebView::loadUrl(const std::string& url) {
    requestNavigation(url);
}

void ScriptedWebView::place(const PixelRect& frame, float pageZoom) {
    m_frame = frame;
    m_zoom = pageZoom;
}

bool ScriptedWebView::pollEvent(WebViewEvent& event) {
    if (m_events.empty()) {
        return false;
    }
    event = std::move(m_events.front());
    m_events.pop_front();
    // "The current load" is read when the event is taken, after the answers to the requests before it.
    if (event.url.empty() && event.kind != WebViewEvent::Kind::ShouldStartLoading) {
        event.url = m_url;
    }
    return true;
}

void ScriptedWebView::answer(std::uint64_t request, bool allow) {
    const auto it =
        std::find_if(m_asked.begin(), m_asked.end(), [request](const auto& a) { return a.first == request; });
    if (it == m_asked.end()) {
        ENG_LOG(Warning, "WEBVIEW", "answer to request %llu, which was not asked or was answered already",
                static_cast<unsigned long long>(request));
        return;
    }
    if (allow) {
        m_url = it->second;
    }
    m_asked.erase(it);
}

void ScriptedWebView::requestNavigation(const std::string& url) {
    const std::uint64_t request = m_nextRequest++;
    m_asked.emplace_back(request, url);
    m_events.push_back({.kind = WebViewEvent::Kind::ShouldStartLoading, .url = url, .request = request});
}

void ScriptedWebView::finishLoading(const std::string& url) {
    m_events.push_back({.kind = WebViewEvent::Kind::DidFinishLoading, .url = url});
}

void ScriptedWebView::failLoading(const std::string& url) {
    m_events.push_back({.kind = WebViewEvent::Kind::DidFailLoading, .url = url});
}

} // namespace eng
