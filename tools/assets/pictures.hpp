// Picture rules: which painter draws which manifest path. A pattern may hold one "%d", which
// matches a decimal number handed to the painter (button state 1/2, crayon index, letter number).
// The canvas already has the manifest's size; painters draw to whatever size it has.
#pragma once

#include "draw_kit.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assets {

using PaintFn = std::function<void(Canvas&, int number)>;

struct PictureRule {
    std::string pattern;
    PaintFn paint;
};

class PictureRules {
public:
    void add(std::string pattern, PaintFn paint) { m_rules.push_back({std::move(pattern), std::move(paint)}); }
    // A two-image button: base + "1.png" normal and base + "2.png" pressed (or the given suffixes).
    void button(const std::string& base, Rgb colour, ButtonShape shape,
                std::function<void(cairo_t*, double cx, double cy, double size)> content, const char* normal = "1",
                const char* pressed = "2");
    [[nodiscard]] const std::vector<PictureRule>& rules() const { return m_rules; }
    // The painter for `path` and the number its pattern matched; nullptr when no rule matches.
    [[nodiscard]] const PictureRule* find(const std::string& path, int& number) const;

private:
    std::vector<PictureRule> m_rules;
};

// Small deterministic generator for scattered decoration (stars, confetti): same seed, same picture.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    double next() {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) / 16777216.0;
    }
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    std::uint32_t m_state;
};

void addInterfacePictures(PictureRules& rules); // buttons, dialogs, titles, particles
void addScenePictures(PictureRules& rules);     // splash, loading, menu, results backgrounds and props
void addSongPictures(PictureRules& rules);      // the three sets of the sing-along
void addGamePictures(PictureRules& rules);      // colouring tools, stickers, cards, counting, quizzes

// Shared scenery used by several painters.
void paintSky(cairo_t* cr, double w, double h, Rgb top, Rgb bottom);
void paintStars(cairo_t* cr, double w, double h, int count, std::uint32_t seed, double maxRadius = 2.6);
void paintHills(cairo_t* cr, double w, double h, double baseY, Rgb colour, double amplitude, double phase);
// A word-art picture: one or two lines of outlined text filling the canvas.
void paintWords(Canvas& canvas, const std::string& line1, const std::string& line2, Rgb fill,
                Rgb outline = palette::kInk);

} // namespace assets
