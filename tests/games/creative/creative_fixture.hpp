// The creative games under the headless harness. They reuse the quiz games' harness (demo pack, log capture,
// what is shown and heard) and add what the creative screens need: screen changes timed, pictures read back,
// and a small asset pack of pictures written by the test.
#pragma once

#include "engine/canvas.hpp"
#include "engine/engine.hpp"
#include "engine/table_view.hpp"
#include "tests/games/quiz/quiz_fixture.hpp"
#include "tests/support/temp_dir.hpp"

#include <filesystem>
#include <functional>
#include <string>

namespace creativetest {

using quiztest::QuizHarness;

// Seconds from now until `scene` runs and no fade is under way; -1 when that does not happen within `limit`.
inline double secondsUntilScene(QuizHarness& q, const std::string& scene, double limit = 2.0) {
    const double start = q.h().time();
    const bool reached =
        q.advanceUntil([&] { return q.scene() == scene && !q.h().director().isInTransition(); }, limit);
    return reached ? q.h().time() - start : -1.0;
}

// A picture made in code: `paint(x, yFromTop)` gives each pixel.
inline eng::Image makeImage(int width, int height, const std::function<eng::Color4B(int, int)>& paint) {
    eng::Image image{.width = width, .height = height, .rgba = {}};
    image.rgba.reserve(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const eng::Color4B c = paint(x, y);
            image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return image;
}

inline eng::Image solidImage(int width, int height, eng::Color4B colour) {
    return makeImage(width, height, [colour](int, int) { return colour; });
}

// A temporary asset folder, removed with the object. Pictures are written with the engine's own PNG writer, so
// the harness using the folder must render (the recording backend writes no pictures).
class TempAssetDir {
public:
    const std::string& dir() const { return m_dir; }

    bool writePicture(QuizHarness& q, const std::string& path, const eng::Image& image) const {
        const std::filesystem::path full = m_dir + path;
        std::filesystem::create_directories(full.parent_path());
        return q.h().engine().platform().images().writePng(full.string(), image);
    }

private:
    testsupport::TempDir m_folder{"tavit-creative"};
    std::string m_dir = m_folder.path() + "/";
};

// Pixels of an image that differ from `colour`.
inline int countPixelsNot(const eng::Image& image, eng::Color4B colour) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            n += image.pixel(x, y) == colour ? 0 : 1;
        }
    }
    return n;
}

// The centre of a strip's cell `index` in world design units, at the height `y` above the strip's bottom.
inline eng::Vec2 cellPoint(const eng::TableView& strip, eng::Size cell, int index, float y) {
    const eng::Vec2 corner = strip.toWorldSpace({0, 0});
    return {corner.x + strip.offset().x + (float(index) + 0.5f) * cell.width, corner.y + y};
}

} // namespace creativetest
