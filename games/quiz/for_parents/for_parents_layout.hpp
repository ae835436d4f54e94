// The parents' gate: pictures, buttons and the pop-in delays of its opening.
//
// Positions are design units (1024 x 768, origin bottom left).
#pragma once

#include "engine/math.hpp"

#include <array>

namespace quiz::parents {

inline constexpr int kEntryCount = 3; // numbers asked and entered
inline constexpr int kLowest = 1, kHighest = 5;

inline constexpr std::array<eng::Vec2, kEntryCount> kQuestionPictures{{{309, 559}, {512, 559}, {715, 559}}};
inline constexpr std::array<eng::Vec2, kEntryCount> kEntrySlots{{{309, 442}, {512, 442}, {715, 442}}};

// Answer buttons A..E enter 1..5.
inline constexpr std::array<eng::Vec2, 5> kAnswerButtons{{{248, 277}, {380, 277}, {512, 277}, {644, 277}, {776, 277}}};
inline constexpr std::array<const char*, 5> kAnswerLetters{"A", "B", "C", "D", "E"};
inline constexpr eng::Vec2 kCloseButton{891, 633};
inline constexpr eng::Vec2 kOpenButton{512, 278};
inline constexpr eng::Vec2 kUndoButton{832, 443};

// Opening: each group scales from 0 to 1 over kPopTime (back-out) after its delay, in seconds.
inline constexpr double kPopTime = 0.5;
inline constexpr double kPopPanels = 0; // box, title, panel
inline constexpr double kPopClose = 0.25;
inline constexpr double kPopQuestions = 0.3;
inline constexpr double kPopEntries = 0.4;
inline constexpr double kPopAnswers = 0.5; // A..E and Undo

} // namespace quiz::parents
