// The message box: a dialog in a window; headless only the "msgbox" event, so nothing blocks.
#include "engine/event_log.hpp"
#include "engine/json.hpp"
#include "engine/services.hpp"

namespace eng {

MessageBox::MessageBox(SystemShell& shell, EventLog& events, bool headless)
    : m_shell(shell), m_events(events), m_headless(headless) {}

void MessageBox::show(const std::string& title, const std::string& message) {
    m_events.record("msgbox", {{"title", title}, {"message", message}});
    if (!m_headless) {
        m_shell.showMessageBox(title, message);
    }
}

} // namespace eng
