// The counting game's pictures, slot positions and star panel.
//
// Positions are design units (1024 x 768, origin bottom left); rotations are degrees clockwise.
#pragma once

#include "engine/math.hpp"

#include <array>

namespace quiz::counting {

inline constexpr int kQuestionCount = 10; // question n shows n objects
inline constexpr int kCountedTag = 100;   // an object slot's tag once counted; its slot index before

// Question n uses kQuestions[n - 1]: the object picture and the scale the objects grow to.
struct Question {
    const char* picture;
    float scale;
};
inline constexpr std::array<Question, kQuestionCount> kQuestions{{
    {"gfx/SceneGameCounting/A.png", 1.0f},
    {"gfx/SceneGameCounting/B.png", 0.8f},
    {"gfx/SceneGameCounting/C.png", 0.75f},
    {"gfx/SceneGameCounting/D.png", 0.5f},
    {"gfx/SceneGameCounting/K.png", 0.4f}, // the fifth picture is K; there is no E
    {"gfx/SceneGameCounting/F.png", 0.4f},
    {"gfx/SceneGameCounting/G.png", 0.35f},
    {"gfx/SceneGameCounting/H.png", 0.35f},
    {"gfx/SceneGameCounting/I.png", 0.35f},
    {"gfx/SceneGameCounting/J.png", 0.3f},
}};

// kPositions[n - 1][i]: where object i stands when n objects are shown. Rows hold n entries.
inline constexpr std::array<std::array<eng::Vec2, kQuestionCount>, kQuestionCount> kPositions{{
    {{{512, 384}}},
    {{{312, 384}, {712, 384}}},
    {{{512, 458}, {312, 250}, {712, 250}}},
    {{{332, 458}, {692, 458}, {332, 250}, {692, 250}}},
    {{{312, 452}, {512, 342}, {712, 452}, {312, 242}, {712, 242}}},
    {{{292, 500}, {512, 460}, {732, 500}, {292, 300}, {512, 240}, {732, 300}}},
    {{{325, 440}, {509, 440}, {696, 440}, {258, 252}, {424, 252}, {599, 252}, {778, 252}}},
    {{{266, 465}, {430, 465}, {594, 465}, {758, 465}, {266, 259}, {430, 259}, {594, 259}, {758, 259}}},
    {{{268, 480}, {513, 486}, {758, 491}, {268, 337}, {513, 337}, {758, 337}, {268, 200}, {513, 200}, {758, 200}}},
    {{{212, 485},
      {362, 435},
      {512, 385},
      {662, 435},
      {812, 485},
      {212, 305},
      {362, 255},
      {512, 205},
      {662, 255},
      {812, 305}}},
}};

// The star panel: one star per question, lit when the question is complete.
struct StarItem {
    eng::Vec2 pos;
    float rotation;
};
inline constexpr std::array<StarItem, kQuestionCount> kStars{{
    {{206, 656}, 334.5f},
    {{269, 679}, 345.0f},
    {{336, 692}, 351.0f},
    {{406, 700}, 354.7f},
    {{477, 704}, 358.0f},
    {{549, 704}, 2.0f},
    {{620, 700}, 3.5f},
    {{690, 693}, 8.0f},
    {{757, 680}, 12.5f},
    {{820, 657}, 24.0f},
}};
inline constexpr float kStarScale = 1.07f;
inline constexpr float kStarPopScale = 1.5f;

// Timings in seconds.
inline constexpr double kObjectGrow = 0.5;   // scale up and turn once when a question appears
inline constexpr double kCountTurn = 0.5;    // a counted object turns once
inline constexpr double kNextQuestion = 1.0; // after the last object of a question is counted
inline constexpr double kStarPop = 0.25;     // each half of the star's pop

} // namespace quiz::counting
