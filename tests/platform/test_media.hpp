// Small media files that the platform tests make for themselves: pictures and Ogg Vorbis sounds.
#pragma once

#include "engine/log.hpp"
#include "engine/math.hpp"
#include "temp_dir.hpp"

#include <string>
#include <vector>

namespace test_media {

// A PNG of one colour, written through SDL2_image. Returns false when it cannot be written.
bool writeSolidPng(const std::string& path, int width, int height, eng::Color4B colour);
// A mono Ogg Vorbis file of `seconds` of a quiet tone at 22050 Hz.
bool writeTone(const std::string& path, double seconds);
// Writes `bytes` as they are (broken files).
bool writeBytes(const std::string& path, const std::string& bytes);

using testsupport::TempDir;

// Collects log lines while it lives (and keeps them off the terminal).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // Lines at `level` whose text contains `needle`.
    int count(eng::LogLevel level, const std::string& needle) const;

private:
    struct Line {
        eng::LogLevel level;
        std::string text;
    };
    std::vector<Line> m_lines;
    eng::LogSink m_previous;
};

} // namespace test_media
