// The event log: one JSON object a line, each with "t" (scene time in seconds) and "type", flushed after every
// record so that a driver can read it while the program runs. Records are also kept in memory for tests.
#pragma once

#include "engine/json.hpp"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace eng {

class EventLog {
public:
    EventLog();
    ~EventLog();
    // Starts writing to `path` ("" = memory only). Returns false (and logs) when the file cannot be opened.
    bool open(const std::string& path);
    // Whether records are going to a file (open() succeeded with a path).
    bool isWritingFile() const { return m_file != nullptr; }
    // Writes {"t":..., "type":type, then the fields in the order given}, e.g.
    // record("sound", {{"op", "effect"}, {"name", path}, {"loop", false}, {"id", 3}}).
    void record(const std::string& type, const std::vector<JsonField>& fields = {});
    // Records kept in memory, oldest first, each one full JSON line without the newline: all of them up to the
    // memory limit (kMemoryLines unless set); beyond that the older half is dropped each time the limit is reached.
    static constexpr std::size_t kMemoryLines = 200000;
    const std::vector<std::string>& lines() const { return m_lines; }
    // How many records stay in memory; 0 keeps none (a program whose readers all read the file). Records beyond a
    // lowered limit go at once, the oldest first.
    void setMemoryLines(std::size_t limit);
    void clear() { m_lines.clear(); }
    // Scene time source; set by the engine.
    void setTime(double seconds) { m_time = seconds; }

private:
    std::FILE* m_file = nullptr;
    std::vector<std::string> m_lines;
    std::size_t m_memoryLines = kMemoryLines;
    double m_time = 0;
};

} // namespace eng
