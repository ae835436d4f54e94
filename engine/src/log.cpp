// The tagged log: "[level] TAG: message" lines to standard error, or to a sink installed by tests and the runner.
#include "engine/log.hpp"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace eng {
namespace {

LogSink& sink() {
    static LogSink s;
    return s;
}

// Lines may come from any thread (the host calls in on threads of its own); one at a time reaches the sink.
// Recursive, because a sink may log.
std::recursive_mutex& sinkMutex() {
    static std::recursive_mutex m;
    return m;
}

std::atomic<LogLevel>& threshold() {
    static std::atomic<LogLevel> level{LogLevel::Debug};
    return level;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

} // namespace

LogSink setLogSink(LogSink newSink) {
    const std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(sink());
    sink() = std::move(newSink);
    return previous;
}

void setLogThreshold(LogLevel level) {
    threshold() = level;
}

void logMessage(LogLevel level, const char* tag, const char* format, ...) {
    if (int(level) < int(threshold().load())) {
        return;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message;
    if (needed > 0) {
        std::vector<char> buffer(std::size_t(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        message.assign(buffer.data(), std::size_t(needed));
    }
    va_end(args);

    const std::lock_guard lock(sinkMutex());
    if (sink()) {
        // Copy first: a sink may replace itself while it runs.
        LogSink current = sink();
        current(level, tag ? tag : "", message);
        return;
    }
    std::fprintf(stderr, "[%s] %s: %s\n", levelName(level), tag ? tag : "", message.c_str());
}

void assertFailed() {
    std::fflush(stderr);
    std::abort();
}

} // namespace eng
