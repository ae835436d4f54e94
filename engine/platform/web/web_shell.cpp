// What the browser does for the app: opening addresses in a new tab.
//
// Implemented features:
//  [X] Open URL in a new tab (the engine lets only http, https and mailto through)
//  [X] Message boxes are the engine's own, drawn above the running scene: the shell shows none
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

namespace eng::web_internal {
namespace {

class PageShell final : public SystemShell {
public:
    bool openUrl(const std::string& url) override { return tavit_open_url(url.c_str()) != 0; }
    void showMessageBox(const std::string&, const std::string&) override {}
};

} // namespace

std::unique_ptr<SystemShell> createShell() {
    return std::make_unique<PageShell>();
}

} // namespace eng::web_internal
