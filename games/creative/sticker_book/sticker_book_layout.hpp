// The sticker page's layout: pictures, buttons, the two strips, the opening and the panel moves of the save
// flow. Positions are design units (1024 x 768, origin bottom left); times are seconds.
#pragma once

#include "engine/math.hpp"

namespace creative::sticker {

inline constexpr eng::Vec2 kCentre{512, 384};
inline constexpr eng::Vec2 kBrushPanel{588, 74};
inline constexpr eng::Vec2 kButtonPanel{74, 384};

// z-orders: the page (background, drawing, stickers) at 0, panels and strips at 1, the dot at 2, the flash at 5,
// the tool menu (and the notice's dim layer) at 10, the top menu at 12.
inline constexpr int kZPage = 0;
inline constexpr int kZPanels = 1;
inline constexpr int kZDot = 2;
inline constexpr int kZFlash = 5;
inline constexpr int kZToolMenu = 10;
inline constexpr int kZTopMenu = 12;

inline constexpr const char* kDotPicture = "SceneGameColoringBooks/dot20.png";
inline constexpr int kBackgroundFirst = 1;
inline constexpr int kBackgroundLast = 5;
// Touches with x or y at or below this paint nothing (the tool panels' side of the page).
inline constexpr float kPageMargin = 150;

// ----- buttons -----
inline constexpr eng::Vec2 kHomeButton{73, 686};
inline constexpr eng::Vec2 kBackButton{949, 686};
inline constexpr eng::Vec2 kCameraButton{73, 518};
inline constexpr eng::Vec2 kBackgroundButton{73, 390};
inline constexpr eng::Vec2 kModeButton{73, 262};
inline constexpr eng::Vec2 kDeleteButton{73, 134};
inline constexpr eng::Vec2 kRightArrow{977, 74};
inline constexpr eng::Vec2 kLeftArrow{195, 74};
inline constexpr eng::Vec2 kOkButton{512, 242};

// ----- strips -----
struct StripRule {
    eng::Vec2 pos; // bottom-left corner of the strip
    eng::Size viewSize;
    int cells;
    eng::Size cellSize;
    const char* picture;  // printf pattern of cell i's picture, %d = i + 1
    eng::Vec2 picturePos; // the picture's centre in its cell
    float pictureScale;
    float startOffsetX;
};
inline constexpr StripRule kBrushStrip{.pos = {236, -25},
                                       .viewSize = {700, 180},
                                       .cells = 36,
                                       .cellSize = {120, 180},
                                       .picture = "gfx/SceneGameStickerBooks/Brush%d.png",
                                       .picturePos = {60, 60},
                                       .pictureScale = 1,
                                       .startOffsetX = -2400};
// The chosen brush stands this much higher than the others.
inline constexpr float kBrushRaised = 30;
inline constexpr StripRule kStickerStrip{.pos = {236, -20},
                                         .viewSize = {700, 180},
                                         .cells = 10,
                                         .cellSize = {150, 180},
                                         .picture = "gfx/SceneGameStickerBooks/Sticker%d.png",
                                         .picturePos = {110, 90},
                                         .pictureScale = 0.7f,
                                         .startOffsetX = 0};

// The arrows: the brush strip moves by 400 and, past -3600, stops at its end (-3620 = 700 - 36 x 120); the
// sticker strip moves by 300 within [-800, 0] (-800 = 700 - 10 x 150).
inline constexpr float kBrushArrowStep = 400;
inline constexpr float kBrushArrowLast = -3600;
inline constexpr float kBrushStripEnd = -3620;
inline constexpr float kStickerArrowStep = 300;
inline constexpr float kStickerStripEnd = -800;

// ----- a placed sticker -----
inline constexpr double kStickerGrowSeconds = 1.0;
inline constexpr float kStickerScale = 0.8f;

// ----- opening -----
inline constexpr double kPopSeconds = 0.5;
inline constexpr double kSlideSeconds = 0.5;
inline constexpr eng::Vec2 kDown{0, -200};
inline constexpr eng::Vec2 kLeft{-200, 0};
inline constexpr eng::Vec2 kRight{200, 0};
inline constexpr double kPopHome = 0.1;
inline constexpr double kPopBack = 0.2;
inline constexpr double kPopCamera = 0.3;
inline constexpr double kPopMode = 0.4;
inline constexpr double kPopBackground = 0.5;
inline constexpr double kPopDelete = 0.6;

// ----- save flow -----
inline constexpr double kPanelMoveSeconds = 0.5;
// The notice comes this long after the camera press.
inline constexpr double kNoticeAfterSeconds = 1.0;

// Fades into the next screen.
inline constexpr double kFadeToMenuSeconds = 0.5;
inline constexpr double kFadeSeconds = 0.2;

} // namespace creative::sticker
