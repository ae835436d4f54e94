// The page's events: pointers (touch, pen and mouse, several fingers at once), keys, visibility and size.
//
// Implemented features:
//  [X] Pointer events on the canvas in the canvas's drawing pixels, each with its finger; the page steals no
//      touch (no scrolling, zooming, text selection or context menu on the canvas)
//  [X] Escape and Backspace are the Back key, and so is the browser's Back (a history entry kept for it)
//  [X] The page hidden (visibilitychange, pagehide) minimises, shown again restores
//  [X] Resizing the window or turning the device reports the canvas's new drawing size
//  [X] The clock: the browser's monotonic milliseconds
#include "engine/log.hpp"
#include "web/web_internal.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <deque>

namespace {

// Events as the page's listeners report them, until the frame loop takes them.
std::deque<eng::PlatformEvent> g_events;

} // namespace

extern "C" {

// kind: 0 down, 1 move, 2 up, 3 Back key down, 4 Back key up, 5 hidden, 6 shown, 7 resized.
EMSCRIPTEN_KEEPALIVE void tavit_page_event(int kind, int pointer, double x, double y) {
    using Kind = eng::PlatformEvent::Kind;
    eng::PlatformEvent event;
    switch (kind) {
    case 0:
        event.kind = Kind::PointerDown;
        break;
    case 1:
        event.kind = Kind::PointerMove;
        break;
    case 2:
        event.kind = Kind::PointerUp;
        break;
    case 3:
    case 4:
        event.kind = kind == 3 ? Kind::KeyDown : Kind::KeyUp;
        event.key = eng::KeyCode::Back;
        break;
    case 5:
        event.kind = Kind::Minimized;
        break;
    case 6:
        event.kind = Kind::Restored;
        break;
    case 7:
        event.kind = Kind::Resized;
        event.width = int(x);
        event.height = int(y);
        break;
    default:
        return;
    }
    event.pointer = pointer;
    event.pixel = eng::Vec2{float(x), float(y)};
    g_events.push_back(event);
}
}

// Listeners on the canvas and the page. Pointer positions are converted from CSS pixels to the canvas's drawing
// pixels; a finger that leaves the canvas or is cancelled ends where it was.
// clang-format off
EM_JS(void, tavit_listen_page, (const char* selectorText), {
    const selector = UTF8ToString(selectorText);
    const canvas = document.querySelector(selector);
    const send = (kind, pointer, x, y) => Module._tavit_page_event(kind, pointer, x, y);
    const at = (e) => {
        const box = canvas.getBoundingClientRect();
        const sx = box.width > 0 ? canvas.width / box.width : 1;
        const sy = box.height > 0 ? canvas.height / box.height : 1;
        return [(e.clientX - box.left) * sx, (e.clientY - box.top) * sy];
    };
    // Fingers are numbered in the order they touch, from 0, so that the first finger is the app's finger 0.
    const fingers = new Map();
    const finger = (e) => {
        if (!fingers.has(e.pointerId)) {
            let n = 0;
            const used = new Set(fingers.values());
            while (used.has(n)) ++n;
            fingers.set(e.pointerId, n);
        }
        return fingers.get(e.pointerId);
    };
    canvas.style.touchAction = 'none';
    canvas.style.userSelect = 'none';
    canvas.style.webkitUserSelect = 'none';
    canvas.addEventListener('pointerdown', (e) => {
        e.preventDefault();
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        const [x, y] = at(e);
        send(0, finger(e), x, y);
    });
    canvas.addEventListener('pointermove', (e) => {
        if (!fingers.has(e.pointerId)) return;
        e.preventDefault();
        const [x, y] = at(e);
        send(1, fingers.get(e.pointerId), x, y);
    });
    const end = (e) => {
        if (!fingers.has(e.pointerId)) return;
        e.preventDefault();
        const [x, y] = at(e);
        send(2, fingers.get(e.pointerId), x, y);
        fingers.delete(e.pointerId);
    };
    canvas.addEventListener('pointerup', end);
    canvas.addEventListener('pointercancel', end);
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('touchstart', (e) => e.preventDefault(), {passive: false});
    canvas.addEventListener('touchmove', (e) => e.preventDefault(), {passive: false});
    window.addEventListener('keydown', (e) => {
        if (e.key === 'Escape' || e.key === 'Backspace') {
            e.preventDefault();
            if (!e.repeat) send(3, 0, 0, 0);
        }
    });
    window.addEventListener('keyup', (e) => {
        if (e.key === 'Escape' || e.key === 'Backspace') {
            e.preventDefault();
            send(4, 0, 0, 0);
        }
    });
    // The browser's Back: one history entry of ours stays on top; going back from it is the Back key, and the
    // entry is put back for the next time.
    if (!history.state || !history.state.tavit) history.pushState({tavit: true}, "");
    window.addEventListener('popstate', () => {
        send(3, 0, 0, 0);
        send(4, 0, 0, 0);
        history.pushState({tavit: true}, "");
    });
    document.addEventListener('visibilitychange', () => send(document.hidden ? 5 : 6, 0, 0, 0));
    window.addEventListener('pagehide', () => send(5, 0, 0, 0));
    window.addEventListener('pageshow', () => { if (!document.hidden) send(6, 0, 0, 0); });
    const resized = () => {
        const box = canvas.getBoundingClientRect();
        const ratio = window.devicePixelRatio || 1;
        const w = Math.max(1, Math.round(box.width * ratio)), h = Math.max(1, Math.round(box.height * ratio));
        if (canvas.width !== w || canvas.height !== h) {
            canvas.width = w;
            canvas.height = h;
        }
        send(7, 0, w, h);
    };
    window.addEventListener('resize', resized);
    window.addEventListener('orientationchange', resized);
    resized();
});
// clang-format on

namespace eng::web_internal {
namespace {

class PageWindow final : public Window {
public:
    explicit PageWindow(const std::string& selector) : m_selector(selector) { tavit_listen_page(selector.c_str()); }
    bool pollEvent(PlatformEvent& event) override {
        if (g_events.empty()) {
            return false;
        }
        event = g_events.front();
        g_events.pop_front();
        return true;
    }
    double nowSeconds() override { return emscripten_get_now() / 1000.0; }
    void sizeInPixels(int& width, int& height) override {
        emscripten_get_canvas_element_size(m_selector.c_str(), &width, &height);
    }
    // requestAnimationFrame is the display's pace.
    bool vsyncAccepted() override { return true; }

private:
    std::string m_selector;
};

} // namespace

std::unique_ptr<Window> createWindowEvents(const std::string& selector) {
    return std::make_unique<PageWindow>(selector);
}

} // namespace eng::web_internal
