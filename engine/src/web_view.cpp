// The WebView node: keeps a native view over its box and turns the view's events into callbacks.
#include "engine/web_view.hpp"

#include "engine/engine.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/render_context.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// A page that floods the view with events must not hold the frame: the rest waits for the next frame.
constexpr int kMaxEventsPerFrame = 64;

// The stand-in's panel: a pale sheet with a thin darker border, where the page would be.
constexpr Color3B kPanelFill{236, 240, 247};
constexpr Color3B kPanelBorder{160, 176, 204};
constexpr float kPanelBorderWidth = 4; // design units

} // namespace

std::shared_ptr<WebView> WebView::create() {
    return std::make_shared<WebView>();
}

WebView::WebView() {
    setAnchor({0.5f, 0.5f});
}

WebView::~WebView() {
    // Normally closed when the node left the running scene; a view destroyed while still open closes here.
    if (m_native) {
        closeNative();
    }
}

void WebView::record(const char* op, const std::string& url) const {
    if (!Engine::exists()) {
        return;
    }
    engine().events().record("web", {{"op", op}, {"url", url}});
}

void WebView::loadUrl(const std::string& url) {
    if (!m_native) {
        m_pendingLoad = url;
        m_hasPendingLoad = true;
        return;
    }
    record("load", url);
    m_native->loadUrl(url);
}

void WebView::onEnter() {
    if (m_native || !Engine::exists()) {
        return;
    }
    m_native = engine().webViews().create();
    if (!m_native) {
        ENG_LOG(Error, "WEBVIEW", "the platform made no web view");
        return;
    }
    m_closeAfterDelivery = false;
    m_nativeVisible = false;
    m_placedFrame = {-1, -1, -1, -1};
    m_placedZoom = -1;
    record("create", m_hasPendingLoad ? m_pendingLoad : m_url);
    syncPlacement();
    syncVisibility();
    if (m_hasPendingLoad) {
        m_hasPendingLoad = false;
        loadUrl(m_pendingLoad);
    }
}

void WebView::onExit() {
    if (!m_native) {
        return;
    }
    if (m_delivering) {
        // Left from inside one of its own callbacks: the native view is still being read; it closes as soon
        // as the callback returns.
        m_closeAfterDelivery = true;
        return;
    }
    closeNative();
}

void WebView::closeNative() {
    m_native.reset();
    m_nativeVisible = false;
    m_closeAfterDelivery = false;
    record("close", m_url);
}

void WebView::update(double /*dt*/) {
    if (!m_native) {
        return;
    }
    syncPlacement();
    WebViewEvent event;
    for (int n = 0; n < kMaxEventsPerFrame && m_native && !m_closeAfterDelivery && m_native->pollEvent(event); ++n) {
        deliver(event);
    }
    if (m_closeAfterDelivery) {
        closeNative();
        return;
    }
    syncVisibility();
}

void WebView::deliver(const WebViewEvent& event) {
    // The node stays alive through its callbacks: the frame loop holds it while it updates.
    m_delivering = true;
    switch (event.kind) {
    case WebViewEvent::Kind::ShouldStartLoading: {
        record("navigate", event.url);
        const bool allow = m_shouldStart ? m_shouldStart(*this, event.url) : true;
        record(allow ? "allow" : "refuse", event.url);
        if (m_native) {
            m_native->answer(event.request, allow);
        }
        if (allow) {
            m_url = event.url;
        }
        break;
    }
    case WebViewEvent::Kind::DidFinishLoading:
        record("finish", event.url);
        if (m_didFinish) {
            m_didFinish(*this, event.url);
        }
        break;
    case WebViewEvent::Kind::DidFailLoading:
        record("fail", event.url);
        if (m_didFail) {
            m_didFail(*this, event.url);
        }
        break;
    }
    m_delivering = false;
    // A callback may have shown or hidden the view: the native one follows before the next event.
    if (m_native && !m_closeAfterDelivery) {
        syncVisibility();
    }
}

void WebView::syncPlacement() {
    Director& director = engine().director();
    const Affine toPixels = director.designToPixelTransform();
    const Rect box = worldBoundingBox();
    // y flips: the box's top edge (max y) is the smaller pixel row.
    const Vec2 topLeft = toPixels.apply({box.minX(), box.maxY()});
    const Vec2 bottomRight = toPixels.apply({box.maxX(), box.minY()});
    const int left = int(std::lround(topLeft.x)), top = int(std::lround(topLeft.y));
    const PixelRect frame{left, top, std::max(0, int(std::lround(bottomRight.x)) - left),
                          std::max(0, int(std::lround(bottomRight.y)) - top)};
    const float zoom = m_scalesPageToFit ? director.designToPixelScale() : 1.0f;
    if (frame.x == m_placedFrame.x && frame.y == m_placedFrame.y && frame.w == m_placedFrame.w &&
        frame.h == m_placedFrame.h && zoom == m_placedZoom) {
        return;
    }
    m_placedFrame = frame;
    m_placedZoom = zoom;
    m_native->place(frame, zoom);
}

void WebView::syncVisibility() {
    // The page's own window lies over the app's, so a message box the engine draws would be hidden under it: the
    // page steps aside while a box is up.
    const bool boxUp = Engine::exists() && Engine::get().director().overlay() != nullptr;
    const bool visible = isVisibleInTree() && !boxUp;
    if (visible == m_nativeVisible) {
        return;
    }
    m_nativeVisible = visible;
    record(visible ? "show" : "hide", m_url);
    m_native->setVisible(visible);
}

void WebView::draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B /*colour*/) {
    // A real page lies over the window and is never drawn into the app's picture.
    if (!m_native || m_native->showsPage() || !m_nativeVisible || opacity == 0) {
        return;
    }
    const Size size = contentSize();
    const float b = std::min({kPanelBorderWidth, size.width / 2, size.height / 2});
    const Color4B border{kPanelBorder.r, kPanelBorder.g, kPanelBorder.b, opacity};
    ctx.drawQuad(nullptr, {}, {{0, 0}, size}, world, border, BlendMode::Normal);
    ctx.drawQuad(nullptr, {}, {{b, b}, {size.width - 2 * b, size.height - 2 * b}}, world,
                 {kPanelFill.r, kPanelFill.g, kPanelFill.b, opacity}, BlendMode::Normal);
}

void WebView::dumpFields(JsonWriter& out) const {
    out.key("url").value(m_url);
    out.key("open").value(m_native != nullptr);
    out.key("scalesPageToFit").value(m_scalesPageToFit);
}

} // namespace eng
