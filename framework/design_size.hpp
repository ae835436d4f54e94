// The design space every screen is laid out in: 1024 x 768 units, origin bottom left, y up.
#pragma once

#include "engine/math.hpp"

inline constexpr eng::Size kDesignSize{1024, 768};
// The centre of the design area, where full-screen pictures are placed.
inline constexpr eng::Vec2 kDesignCentre{512, 384};
