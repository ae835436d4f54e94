// The Home and Back buttons that every quiz game shows in its top corners, and their slide-in.
#pragma once

#include "engine/math.hpp"
#include "engine/node.hpp"

namespace quiz {

inline constexpr const char* kHomeNormal = "ButtonHome1.png";
inline constexpr const char* kHomePressed = "ButtonHome2.png";
inline constexpr const char* kBackNormal = "ButtonBack1.png";
inline constexpr const char* kBackPressed = "ButtonBack2.png";

// Design units. The buttons start off screen above the corners and slide in.
inline constexpr eng::Vec2 kHomeStart{-80, 850};
inline constexpr eng::Vec2 kHomePos{70, 700};
inline constexpr eng::Vec2 kBackStart{1104, 850};
inline constexpr eng::Vec2 kBackPos{954, 700};
inline constexpr double kButtonSlideDelay = 0.5; // seconds after the opening starts
inline constexpr double kButtonSlide = 0.5;      // seconds, back-out easing

// Places both buttons at their start points and slides them to their corners.
void slideInHomeAndBack(eng::Node& home, eng::Node& back);

} // namespace quiz
