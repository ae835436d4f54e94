// The window's web views when the page's helper program cannot do its work: it is missing, it ends at once, or it
// finds no display. Each time the view reports one failed load of the address it was given, and nothing else.
#include "sdl/sdl_internal.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Every event within `seconds`, waiting a little longer after the first so that a second one would be seen.
std::vector<eng::WebViewEvent> eventsWithin(eng::NativeWebView& view, double seconds) {
    std::vector<eng::WebViewEvent> out;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    double until = seconds;
    while (elapsed() < until) {
        eng::WebViewEvent event;
        while (view.pollEvent(event)) {
            out.push_back(event);
            until = std::min(until, elapsed() + 0.5);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return out;
}

TEST(HelperWebView, AHelperThatCannotWorkReportsOneFailedLoad) {
    struct Case {
        const char* label;
        std::string helper;
        bool noDisplay;
    };
    std::vector<Case> cases = {
        {"no helper named", "", false},
        {"no such program", "/no/such/tavitvelora-webview", false},
        {"a helper that ends at once", "/bin/false", false},
    };
#ifdef TAVIT_WEBVIEW_HELPER_BIN
    cases.push_back({"the real helper without a display", TAVIT_WEBVIEW_HELPER_BIN, true});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const char* display = std::getenv("DISPLAY");
        const std::string savedDisplay = display ? display : "";
        if (c.noDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        auto views = eng::sdl_internal::createHelperWebViews(nullptr, c.helper);
        auto view = views->createWebView();
        ASSERT_NE(view, nullptr);
        view->place({0, 0, 320, 240}, 1.0f);
        view->setVisible(true);
        view->loadUrl("file:///catalogue/index.html?lang=id");
        const auto events = eventsWithin(*view, 30);
        if (c.noDisplay && display) {
            setenv("DISPLAY", savedDisplay.c_str(), 1);
        }
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, eng::WebViewEvent::Kind::DidFailLoading);
        EXPECT_EQ(events[0].url, "file:///catalogue/index.html?lang=id");
        // Asked again, it stays quiet: the failure was told once.
        view->answer(1, true);
        EXPECT_TRUE(eventsWithin(*view, 0.2).empty());
    }
}

} // namespace
