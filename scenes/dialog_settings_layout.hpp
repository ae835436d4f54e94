// The grown-ups' panel: its pictures, its buttons and the pop-in of its opening.
//
// Positions are design units (1024 x 768, origin bottom left); every element is centred on its position.
#pragma once

#include "engine/math.hpp"

namespace settings_dialog {

inline constexpr eng::Vec2 kBackground{512, 384};
inline constexpr eng::Vec2 kBox{512, 384};
inline constexpr eng::Vec2 kInfoPanel{391, 351};
inline constexpr eng::Vec2 kTitle{675, 500};
inline constexpr float kTitleScale = 0.5f; // the shared title picture is drawn at half size here

inline constexpr eng::Vec2 kCloseButton{880, 633};
// The five link buttons: a column at x = 225, 86 units apart, from Rate at the top to Twitter at the bottom.
inline constexpr float kLinkColumnX = 225;
inline constexpr float kLinkTopY = 523;
inline constexpr float kLinkSpacing = 86;
inline constexpr eng::Vec2 linkButton(int row) {
    return {kLinkColumnX, kLinkTopY - kLinkSpacing * float(row)};
}

// Opening: each element scales from 0 to its own scale over kPopSeconds (back-out) after its delay, in seconds.
inline constexpr double kPopSeconds = 0.5;
inline constexpr double kPopBox = 0;
inline constexpr double kPopClose = 0.25;
inline constexpr double kPopRate = 0.25;
inline constexpr double kPopTitle = 0.25;
inline constexpr double kPopMoreApps = 0.35;
inline constexpr double kPopEmail = 0.45;
inline constexpr double kPopInfoPanel = 0.5;
inline constexpr double kPopFacebook = 0.55;
inline constexpr double kPopTwitter = 0.65;

} // namespace settings_dialog
