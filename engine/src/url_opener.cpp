// The open-URL service: only web and mail addresses leave the app.
#include "engine/event_log.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/services.hpp"

#include <algorithm>
#include <cctype>

namespace eng {

// Opens a URL through the system shell if its scheme is allowed. Every request is recorded with
// its verdict, including refused ones, before anything is opened.
UrlOpener::UrlOpener(SystemShell& shell, EventLog& events, bool headless)
    : m_shell(shell), m_events(events), m_headless(headless) {}

bool UrlOpener::isAllowed(const std::string& url) {
    std::string lower = url.substr(0, 8);
    // std::tolower is undefined for negative values, hence the unsigned char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
}

bool UrlOpener::open(const std::string& url) {
    const bool allowed = isAllowed(url);
    m_events.record("url", {{"url", url}, {"allowed", allowed}});
    if (!allowed) {
        ENG_LOG(Warning, "URL", "refusing to open \"%s\": only http, https and mailto addresses are opened",
                url.c_str());
        return false;
    }
    // Headless runs report success for allowed addresses without calling the shell.
    if (m_headless) {
        return true;
    }
    if (!m_shell.openUrl(url)) {
        ENG_LOG(Warning, "URL", "the system could not open %s", url.c_str());
        return false;
    }
    return true;
}

} // namespace eng
