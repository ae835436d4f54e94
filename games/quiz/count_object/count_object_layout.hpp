// The count-the-objects stage: the object kinds with their spoken names, the 3 x 3 grid and the answer panels.
//
// Positions are design units (1024 x 768, origin bottom left).
#pragma once

#include "engine/math.hpp"

#include <array>

namespace quiz::countobject {

// One kind of object. `nameSeconds` is the time the name sound is given before "sfx/are_there" follows.
struct Kind {
    const char* picture;
    const char* name; // shown in the caption exactly as written here
    const char* nameSound;
    double nameSeconds;
};
inline constexpr std::array<Kind, 10> kKinds{{
    {"gfx/SceneGameCountObject/A.png", "MOON", "sfx/benda_bulan", 0.53},
    {"gfx/SceneGameCountObject/B.png", "UVO", "sfx/benda_pesawat_alien", 1.0},
    {"gfx/SceneGameCountObject/C.png", "JETPLANE", "sfx/benda_pesawat_jet", 0.6},
    {"gfx/SceneGameCountObject/D.png", "RAINBOW", "sfx/benda_pelangi", 0.85},
    {"gfx/SceneGameCountObject/E.png", "ASTROUNOT", "sfx/benda_astronot", 0.95},
    {"gfx/SceneGameCountObject/F.png", "PLANE", "sfx/benda_pesawat", 1.0},
    {"gfx/SceneGameCountObject/G.png", "PLANET", "sfx/benda_planet", 0.75},
    {"gfx/SceneGameCountObject/H.png", "AIR SHIP", "sfx/benda_balon_udara", 1.11},
    {"gfx/SceneGameCountObject/I.png", "STAR", "sfx/benda_bintang", 0.9},
    {"gfx/SceneGameCountObject/J.png", "ROCKET", "sfx/benda_jet", 0.6},
}};

inline constexpr int kMaxAnswer = 9; // largest offered number, and the number of frames
inline constexpr int kQuestionCount = 10;

// Frame i of the grid, row by row from the top left.
inline constexpr std::array<eng::Vec2, kMaxAnswer> kFrames{
    {{226, 555}, {418, 555}, {610, 555}, {226, 369}, {418, 369}, {610, 369}, {226, 183}, {418, 183}, {610, 183}}};
// Answer panels 1, 2, 3 from the top.
inline constexpr std::array<eng::Vec2, 3> kPanels{{{836, 554}, {836, 368}, {836, 182}}};

inline constexpr eng::Vec2 kCaptionPanel{512, 51};
inline constexpr eng::Vec2 kCaption{512, 53};
inline constexpr eng::Size kCaptionBox{767, 60};
inline constexpr const char* kCaptionFont = "fonts/GROBOLD.ttf";
inline constexpr float kCaptionFontSize = 30;
inline constexpr const char* kFirstCaption = "How many STARS are there?";

// An object picture taller than this grows only to kTallObjectScale.
inline constexpr float kTallObjectHeight = 120;
inline constexpr float kObjectScale = 0.9f;
inline constexpr float kTallObjectScale = 0.75f;

// Timings in seconds.
inline constexpr double kFirstQuestion = 1.25;                   // after the opening
inline constexpr double kNameDelay = 1.25;                       // "how many", then the name
inline constexpr std::array<double, 3> kPanelPop{0.2, 0.4, 0.6}; // panel grow time / numeral delay, per panel
inline constexpr double kPanelSettle = 0.5;
inline constexpr double kObjectDelayStep = 0.05; // frame i waits 0.05 x (i + 1)
inline constexpr double kObjectGrow = 0.2;
inline constexpr double kNextQuestion = 1.5; // after a right answer
inline constexpr double kWrongPause = 0.6;   // frozen after a wrong answer

} // namespace quiz::countobject
