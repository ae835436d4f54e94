// The event log: JSON lines with the scene time, flushed after every record.
#include "engine/event_log.hpp"

#include "engine/json.hpp"
#include "engine/log.hpp"

#include <cmath>
#include <cstddef>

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

void EventLog::record(const std::string& type, const std::vector<JsonField>& fields) {
    // Microsecond rounding keeps the accumulated 1/60 s steps readable; the value is the same on every run.
    const double t = std::round(m_time * 1e6) / 1e6;
    JsonWriter w;
    w.beginObject().key("t").value(t).key("type").value(type);
    for (const JsonField& f : fields) {
        w.key(f.key).value(f.value);
    }
    w.endObject();
    std::string line = w.str();
    if (m_file) {
        std::fputs(line.c_str(), m_file);
        std::fputc('\n', m_file);
        std::fflush(m_file);
    }
    // The copy in memory serves tests and programs that read recent records; a long session must not grow it for
    // hours, so past the limit the older half is dropped (the file, when there is one, keeps all).
    if (m_memoryLines == 0) {
        return;
    }
    if (m_lines.size() >= m_memoryLines) {
        m_lines.erase(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(m_lines.size() - m_memoryLines / 2));
    }
    m_lines.push_back(std::move(line));
}

void EventLog::setMemoryLines(std::size_t limit) {
    m_memoryLines = limit;
    if (m_lines.size() > limit) {
        m_lines.erase(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(m_lines.size() - limit));
    }
    if (limit == 0) {
        m_lines.shrink_to_fit();
    }
}

} // namespace eng
