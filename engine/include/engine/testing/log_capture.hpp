// Warnings and errors logged while it exists, as "TAG: message" lines: kept for a test to read instead of being
// written to the terminal. The sink that was set before comes back when it goes.
#pragma once

#include "engine/log.hpp"

#include <string>
#include <vector>

namespace eng::testing {

class LogCapture {
public:
    LogCapture() {
        m_previous = setLogSink([this](LogLevel level, std::string_view tag, std::string_view message) {
            if (level >= LogLevel::Warning) {
                lines.push_back(std::string(tag) + ": " + std::string(message));
            }
        });
    }
    ~LogCapture() { setLogSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& part) const {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    LogSink m_previous;
};

} // namespace eng::testing
