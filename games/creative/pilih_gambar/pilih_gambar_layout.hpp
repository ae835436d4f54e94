// The picture chooser's layout: the six thumbnails in two rows of three, and the delays of its opening.
//
// Positions are design units (1024 x 768, origin bottom left); times are seconds.
#pragma once

#include "engine/math.hpp"

#include <array>

namespace creative::pilih {

inline constexpr int kThumbnailCount = 6;

struct ThumbnailRow {
    eng::Vec2 pos;
    double popWait = 0; // wait before the 0.5 s pop-in
};

// Thumbnail i shows colouring picture i + 1.
inline constexpr std::array<ThumbnailRow, kThumbnailCount> kThumbnails{{
    {{262, 484}, 0.1},
    {{512, 484}, 0.5},
    {{762, 484}, 0.2},
    {{262, 284}, 0.4},
    {{512, 284}, 0.6},
    {{762, 284}, 0.3},
}};

inline constexpr eng::Vec2 kCentre{512, 384};
inline constexpr eng::Vec2 kTitle{512, 663};
inline constexpr eng::Vec2 kCloseButton{890, 633};

inline constexpr double kBoxPopSeconds = 0.5;
inline constexpr double kTitlePopSeconds = 0.25;
inline constexpr double kClosePopWait = 0.34;
inline constexpr double kPopSeconds = 0.5;
// Touches are refused until this long after the opening starts.
inline constexpr double kOpeningSeconds = 0.6;

// The press of a chosen thumbnail: down to kPressScale and back, each half this long.
inline constexpr double kPressHalfSeconds = 0.1;
inline constexpr float kPressScale = 0.9f;

// The fade into the next screen.
inline constexpr double kFadeSeconds = 0.2;

} // namespace creative::pilih
