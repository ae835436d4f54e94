// The five boards of the memory game and the timings of its card turns.
//
// Positions are design units (1024 x 768, origin bottom left). Card index 0 is the top-left card; indices run
// along the top row from left to right, then along the bottom row from left to right.
#pragma once

#include "engine/math.hpp"

#include <array>

namespace quiz::memory {

inline constexpr int kLevelCount = 5;
inline constexpr int kMaxColumns = 6;
inline constexpr int kMaxCards = 2 * kMaxColumns;
inline constexpr int kPictureCount = 16; // pictures "gfx/SceneGameMemory/1.png" .. "16.png"
inline constexpr int kCardTagBase = 212; // card i carries tag 212 + i
inline constexpr int kCardTagLast = 229; // every tag 212..229 is cleared when a board is built
inline constexpr int kFaceTag = 0;       // child of an open card: the card face
inline constexpr int kPictureTag = 1;    // child of an open card: the picture

struct Board {
    int columns = 0;
    std::array<float, kMaxColumns> columnX{};
    float rowTop = 0, rowBottom = 0;
    float cardScale = 1;
    float pictureScale = 1;

    constexpr int cards() const { return 2 * columns; }
    constexpr eng::Vec2 cardPosition(int index) const {
        return {columnX[std::size_t(index % columns)], index < columns ? rowTop : rowBottom};
    }
};

// Level 1..5 is kBoards[level - 1].
inline constexpr std::array<Board, kLevelCount> kBoards{{
    {.columns = 2, .columnX = {337, 687}, .rowTop = 524, .rowBottom = 204, .cardScale = 0.9f, .pictureScale = 1.0f},
    {.columns = 3,
     .columnX = {270, 512, 754},
     .rowTop = 524,
     .rowBottom = 204,
     .cardScale = 0.9f,
     .pictureScale = 1.0f},
    {.columns = 4,
     .columnX = {202, 412, 622, 832},
     .rowTop = 438,
     .rowBottom = 184,
     .cardScale = 0.7f,
     .pictureScale = 1.1f},
    {.columns = 5,
     .columnX = {131, 320, 509, 698, 887},
     .rowTop = 443,
     .rowBottom = 213,
     .cardScale = 0.6f,
     .pictureScale = 1.1f},
    {.columns = 6,
     .columnX = {98, 265, 432, 599, 766, 933},
     .rowTop = 446,
     .rowBottom = 236,
     .cardScale = 0.6f,
     .pictureScale = 1.0f},
}};

// Timings in seconds.
inline constexpr double kHalfTurn = 0.2;        // squeeze to 0 horizontally, or widen back
inline constexpr double kPreviewOpenTime = 2.0; // a previewed card stays up this long
inline constexpr double kPreviewReady = 3.0;    // the board takes touches this long after it is shown
inline constexpr double kJudgeDelay = 0.3;      // after the second card has turned, before judging
inline constexpr double kMatchJump = 1.0;       // a found pair's pictures hop once, 40 high
inline constexpr float kMatchJumpHeight = 40;
inline constexpr double kMatchReadyDelay = 0.5; // then 0.1 more before the board is ready again
inline constexpr double kMatchReadyDelay2 = 0.1;
inline constexpr double kBannerGrow = 1.0;
inline constexpr double kBannerFade = 0.25;
inline constexpr double kStartDelay = 1.02;     // opening: wait, then `start`
inline constexpr double kStartTail = 4.1;       // opening: the wait that follows `start`
inline constexpr double kFirstBoardDelay = 1.0; // `start`: wait, then the first board

} // namespace quiz::memory
