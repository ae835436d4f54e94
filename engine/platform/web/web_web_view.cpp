// Native web views in the browser: a frame (iframe) laid over the canvas where the view goes.
//
// Implemented features:
//  [X] Every load asks first (ShouldStartLoading) and goes ahead only when the app allows it; the pack's own
//      pages (file: addresses under the asset folder) are loaded from the server beside the page
//  [X] Links the page follows (clicks on anchors, window.open) ask the app first and never leave by themselves:
//      the app opens the allowed ones in a new tab and refuses the others
//  [X] Finished and failed loads reported to the app; placed in canvas pixels with the page zoom; shown, hidden
//  [ ] A page from another server than the app's is shown, but its links cannot be watched (the browser keeps
//      other sites' pages to themselves); the frame's sandbox keeps it from taking the app's page away
#include "engine/log.hpp"
#include "web/web_internal.hpp"

#include <emscripten.h>

#include <deque>
#include <map>

namespace {

struct PendingEvent {
    int view = 0;
    eng::WebViewEvent event;
};
std::deque<PendingEvent> g_viewEvents;
std::uint64_t g_nextRequest = 1;

} // namespace

extern "C" {

// kind: 0 should start loading, 1 finished, 2 failed.
EMSCRIPTEN_KEEPALIVE void tavit_frame_event(int view, int kind, const char* url) {
    PendingEvent pending{.view = view, .event = {}};
    pending.event.kind = kind == 0   ? eng::WebViewEvent::Kind::ShouldStartLoading
                         : kind == 1 ? eng::WebViewEvent::Kind::DidFinishLoading
                                     : eng::WebViewEvent::Kind::DidFailLoading;
    pending.event.url = url ? url : "";
    if (kind == 0) {
        pending.event.request = g_nextRequest++;
    }
    g_viewEvents.push_back(std::move(pending));
}
}

// clang-format off
EM_JS(void, tavit_frame_create, (int view, const char* canvasSelector), {
    const canvas = document.querySelector(UTF8ToString(canvasSelector));
    const frame = document.createElement('iframe');
    frame.id = 'tavit-frame-' + view;
    frame.setAttribute('sandbox', 'allow-scripts allow-same-origin');
    frame.style.cssText = 'position:fixed;border:0;display:none;background:#fff;transform-origin:0 0;z-index:5';
    (canvas.parentNode || document.body).appendChild(frame);
    const ask = (url) => {
        const text = allocateUTF8(url);
        Module._tavit_frame_event(view, 0, text);
        _free(text);
    };
    frame.addEventListener('load', () => {
        if (!frame.tavitLoading) return;
        frame.tavitLoading = false;
        let doc = null;
        try { doc = frame.contentDocument; } catch (e) {}
        if (doc) {
            // A page of our own server: its links ask the app.
            doc.addEventListener('click', (e) => {
                const link = e.target && e.target.closest ? e.target.closest('a[href]') : null;
                if (!link) return;
                e.preventDefault();
                e.stopPropagation();
                ask(link.getAttribute('href').startsWith('#') ? link.href : link.href || link.getAttribute('href'));
            }, true);
            try { frame.contentWindow.open = (url) => { ask(String(url)); return null; }; } catch (e) {}
        }
        // A frame that could not load its page holds the browser's error page, which is not ours to read; a
        // page of ours that the server did not have is an error status.
        const failed = frame.tavitStatus && frame.tavitStatus >= 400;
        const text = allocateUTF8(frame.tavitUrl || "");
        Module._tavit_frame_event(view, failed ? 2 : 1, text);
        _free(text);
    });
});
// clang-format on

// clang-format off
EM_JS(void, tavit_frame_load, (int view, const char* addressText, const char* reportedText), {
    const frame = document.getElementById('tavit-frame-' + view);
    if (!frame) return;
    const address = UTF8ToString(addressText), reported = UTF8ToString(reportedText);
    frame.tavitUrl = reported;
    frame.tavitLoading = true;
    frame.tavitStatus = 0;
    const fail = () => {
        frame.tavitLoading = false;
        const text = allocateUTF8(reported);
        Module._tavit_frame_event(view, 2, text);
        _free(text);
    };
    // The server is asked first, so that a missing page or a server that is gone reports a failed load rather
    // than a frame showing the browser's error page.
    fetch(address, {method: 'GET', mode: 'no-cors'}).then((r) => {
        frame.tavitStatus = r.type === 'opaque' ? 0 : r.status;
        if (frame.tavitStatus >= 400) { fail(); return; }
        frame.src = address;
    }).catch(fail);
});
// clang-format on

// clang-format off
EM_JS(void, tavit_frame_place, (int view, int x, int y, int w, int h, double zoom, const char* canvasSelector), {
    const frame = document.getElementById('tavit-frame-' + view);
    const canvas = document.querySelector(UTF8ToString(canvasSelector));
    if (!frame || !canvas) return;
    const box = canvas.getBoundingClientRect();
    const css = box.width > 0 ? box.width / canvas.width : 1; // CSS pixels per canvas pixel
    const scale = zoom * css;
    frame.style.left = (box.left + x * css) + 'px';
    frame.style.top = (box.top + y * css) + 'px';
    frame.style.width = (w * css / scale) + 'px';
    frame.style.height = (h * css / scale) + 'px';
    frame.style.transform = 'scale(' + scale + ')';
});
// clang-format on

// clang-format off
EM_JS(void, tavit_frame_show, (int view, int visible), {
    const frame = document.getElementById('tavit-frame-' + view);
    if (frame) frame.style.display = visible ? 'block' : 'none';
});
// clang-format on

// clang-format off
EM_JS(void, tavit_frame_destroy, (int view), {
    const frame = document.getElementById('tavit-frame-' + view);
    if (frame) frame.remove();
});
// clang-format on

namespace eng::web_internal {
namespace {

class FrameWebView final : public NativeWebView {
public:
    FrameWebView(int id, std::string selector, std::string assetRoot, std::string packUrl)
        : m_id(id), m_selector(std::move(selector)), m_assetRoot(std::move(assetRoot)), m_packUrl(std::move(packUrl)) {
        tavit_frame_create(m_id, m_selector.c_str());
    }
    ~FrameWebView() override { tavit_frame_destroy(m_id); }

    void loadUrl(const std::string& url) override { tavit_frame_event(m_id, 0, url.c_str()); }
    void place(const PixelRect& frame, float pageZoom) override {
        tavit_frame_place(m_id, frame.x, frame.y, frame.w, frame.h, pageZoom > 0 ? pageZoom : 1.0, m_selector.c_str());
    }
    void setVisible(bool visible) override { tavit_frame_show(m_id, visible ? 1 : 0); }

    bool pollEvent(WebViewEvent& event) override {
        for (auto it = g_viewEvents.begin(); it != g_viewEvents.end(); ++it) {
            if (it->view == m_id) {
                event = std::move(it->event);
                g_viewEvents.erase(it);
                if (event.kind == WebViewEvent::Kind::ShouldStartLoading) {
                    m_asked[event.request] = event.url;
                }
                return true;
            }
        }
        return false;
    }

    void answer(std::uint64_t request, bool allow) override {
        auto found = m_asked.find(request);
        if (found == m_asked.end()) {
            return;
        }
        const std::string url = found->second;
        m_asked.erase(found);
        if (allow) {
            tavit_frame_load(m_id, served(url).c_str(), url.c_str());
        }
    }

    bool showsPage() const override { return true; }

private:
    // file: addresses of the pack's pages are fetched from the pack beside the page.
    std::string served(const std::string& url) const {
        const std::string prefix = "file://" + m_assetRoot;
        if (url.compare(0, prefix.size(), prefix) == 0) {
            return m_packUrl + url.substr(prefix.size());
        }
        return url;
    }

    int m_id;
    std::string m_selector, m_assetRoot, m_packUrl;
    std::map<std::uint64_t, std::string> m_asked;
};

class FrameWebViews final : public WebViewBackend {
public:
    FrameWebViews(std::string selector, std::string assetRoot, std::string packUrl)
        : m_selector(std::move(selector)), m_assetRoot(std::move(assetRoot)), m_packUrl(std::move(packUrl)) {}
    std::unique_ptr<NativeWebView> createWebView() override {
        return std::make_unique<FrameWebView>(m_next++, m_selector, m_assetRoot, m_packUrl);
    }

private:
    std::string m_selector, m_assetRoot, m_packUrl;
    int m_next = 1;
};

} // namespace

std::unique_ptr<WebViewBackend> createFrameWebViews(const std::string& selector, const std::string& assetRoot,
                                                    const std::string& packUrl) {
    return std::make_unique<FrameWebViews>(selector, assetRoot, packUrl);
}

} // namespace eng::web_internal
