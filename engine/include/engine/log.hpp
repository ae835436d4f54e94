// Tagged log to standard error (or to a sink installed by tests and the runner).
//
// Lines read "[level] TAG: message". Any thread may log; lines reach the sink one at a time.
// Tags name the area ("TEXTURE", "SOUND", "main"), so a reader can grep.
#pragma once

#include <functional>
#include <string_view>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

// Replaces the sink; an empty function restores the default (standard error). Returns the previous sink.
LogSink setLogSink(LogSink sink);

// Messages below this level are dropped (default: Debug, everything is written).
void setLogThreshold(LogLevel level);

void logMessage(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace eng

#define ENG_LOG(level, tag, ...) ::eng::logMessage(::eng::LogLevel::level, tag, __VA_ARGS__)

// Asserts carry their reason: ENG_ASSERT(dt >= 0 && "negative frame time").
#define ENG_ASSERT(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            ::eng::logMessage(::eng::LogLevel::Error, "ASSERT", "%s at %s:%d", #cond, __FILE__, __LINE__);             \
            ::eng::assertFailed();                                                                                     \
        }                                                                                                              \
    } while (0)

namespace eng {
[[noreturn]] void assertFailed();
}
