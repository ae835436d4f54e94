// What the browser does for the app: opening addresses in a new tab and showing message boxes on the page.
//
// Implemented features:
//  [X] Open URL in a new tab (the engine lets only http, https and mailto through)
//  [X] Message box: the page's own box (window.tavitMessageBox) when it has one, else the browser's alert; written
//      to the log as well
#include "engine/log.hpp"
#include "web/web_internal.hpp"

#include <emscripten.h>

// clang-format off
EM_JS(int, tavit_open_url, (const char* url), {
    const opened = window.open(UTF8ToString(url), '_blank', 'noopener');
    // With noopener the browser returns null even when the tab opened; only an exception means it did not.
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, tavit_message_box, (const char* title, const char* message), {
    const t = UTF8ToString(title), m = UTF8ToString(message);
    if (typeof window.tavitMessageBox === 'function') {
        window.tavitMessageBox(t, m);
    } else {
        setTimeout(() => alert(t + '\n\n' + m), 0);
    }
});
// clang-format on

namespace eng::web_internal {
namespace {

class PageShell final : public SystemShell {
public:
    bool openUrl(const std::string& url) override { return tavit_open_url(url.c_str()) != 0; }
    void showMessageBox(const std::string& title, const std::string& message) override {
        ENG_LOG(Info, "SHELL", "message box \"%s\": %s", title.c_str(), message.c_str());
        tavit_message_box(title.c_str(), message.c_str());
    }
};

} // namespace

std::unique_ptr<SystemShell> createShell() {
    return std::make_unique<PageShell>();
}

} // namespace eng::web_internal
