// The event log: JSON lines with the scene time, flushed after every record.
#include "engine/event_log.hpp"

#include "engine/json.hpp"
#include "engine/log.hpp"

#include <cmath>

namespace eng {

EventLog::EventLog() = default;

EventLog::~EventLog() {
    if (m_file) {
        std::fclose(m_file);
    }
}

bool EventLog::open(const std::string& path) {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (path.empty()) {
        return true;
    }
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        ENG_LOG(Error, "EVENTS", "cannot open the event log %s", path.c_str());
        return false;
    }
    return true;
}

void EventLog::record(const std::string& type, const std::string& fields) {
    // Microsecond rounding keeps the accumulated 1/60 s steps readable; the value is the same on every run.
    const double t = std::round(m_time * 1e6) / 1e6;
    std::string line = "{\"t\":" + jsonNumber(t) + ",\"type\":" + jsonQuote(type);
    if (!fields.empty()) {
        line += ',';
        line += fields;
    }
    line += '}';
    if (m_file) {
        std::fputs(line.c_str(), m_file);
        std::fputc('\n', m_file);
        std::fflush(m_file);
    }
    m_lines.push_back(std::move(line));
}

} // namespace eng
