// The guess-the-number stage: poles, stars, clouds, the numerals' first places, the answer spots, the character
// sheet and the star table.
//
// Positions are design units (1024 x 768, origin bottom left).
#pragma once

#include "engine/math.hpp"

#include <array>

namespace quiz::guess {

inline constexpr int kNumberCount = 9; // numerals 1..9; numeral i + 1 is sprite i, tagged i
inline constexpr int kQuestionCount = 10;

inline constexpr std::array<eng::Vec2, 9> kPoles{
    {{92, 663}, {209, 762}, {346, 605}, {427, 863}, {512, 641}, {598, 745}, {727, 863}, {816, 572}, {929, 749}}};
inline constexpr std::array<eng::Vec2, 5> kStars{{{93, 342}, {426, 550}, {512, 320}, {729, 541}, {931, 426}}};
inline constexpr std::array<eng::Vec2, 4> kClouds{{{214, 459}, {351, 297}, {604, 446}, {819, 264}}};
inline constexpr std::array<eng::Vec2, kNumberCount> kNumeralStart{
    {{93, 342}, {209, 457}, {349, 297}, {423, 545}, {511, 308}, {598, 445}, {730, 537}, {818, 265}, {926, 432}}};
// Where the numerals stand after each shuffle: numeral i goes to spot numberSlots[i].
inline constexpr std::array<eng::Vec2, kNumberCount> kSpots{
    {{93, 342}, {209, 457}, {349, 297}, {423, 545}, {511, 313}, {598, 445}, {730, 537}, {818, 256}, {926, 420}}};

inline constexpr eng::Vec2 kCharacterHome{125, 92};
inline constexpr float kCharacterScale = 0.85f;
inline constexpr const char* kCharacterSheet = "gfx/SceneGameGuessTheNumber/Character.png";
// Frames cut from the sheet, in sheet pixels from the top-left corner: 1 and 2 idle, 3 flying.
inline constexpr float kFrameSize = 200;
inline constexpr std::array<float, 3> kFrameX{0, 200, 400};

inline constexpr eng::Vec2 kRepeatButton{954, 92};

// Timings in seconds.
inline constexpr double kFirstQuestion = 1.0; // after the opening
inline constexpr double kShuffleMove = 0.5;   // numerals move to their new spots
inline constexpr double kIdleFrame = 0.2;     // per idle frame
inline constexpr double kFlyOut = 1.2;        // to the touched numeral
inline constexpr double kBeforeHome = 0.5;    // after the judgement, before setting off home
inline constexpr double kFlyHome = 1.2;       // one jump home
inline constexpr float kFlyHomeHeight = 100;

// Stars handed to the results scene by right answers out of ten. Never five.
constexpr int starsForCorrect(int correct) {
    if (correct <= 1) {
        return 0;
    }
    if (correct <= 3) {
        return 1;
    }
    if (correct <= 5) {
        return 2;
    }
    if (correct <= 7) {
        return 3;
    }
    return 4;
}

} // namespace quiz::guess
