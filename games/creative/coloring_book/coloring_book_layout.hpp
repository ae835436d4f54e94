// The colouring page's layout: pictures, buttons, the two palette strips, the opening and the panel moves of
// the save flow. Positions are design units (1024 x 768, origin bottom left); times are seconds.
#pragma once

#include "engine/math.hpp"

#include <array>

namespace creative::coloring {

// ----- pictures -----
inline constexpr eng::Vec2 kCentre{512, 384};
inline constexpr eng::Vec2 kButtonPanel{74, 384};
inline constexpr eng::Vec2 kCrayonPanel{588, 74};
inline constexpr eng::Vec2 kOutline{580, 400};
inline constexpr eng::Vec2 kSavedText{512, 434};

// z-orders, bottom to top: background, regions, canvas with its outline, panels and strips, tool buttons (with
// the dim layer of the saved notice), the notice's text, top buttons, the paper-bin animation.
inline constexpr int kZBackground = 0;
inline constexpr int kZRegions = 1;
inline constexpr int kZCanvas = 2;
inline constexpr int kZPanels = 3;
inline constexpr int kZToolMenu = 10;
inline constexpr int kZTopMenu = 12;
inline constexpr int kZBin = 15;

// The free drawing's dot pictures, by the dot-size toggle's item.
inline constexpr std::array<const char*, 3> kDotPictures{"gfx/SceneGameColoringBooks/dot10.png",
                                                         "gfx/SceneGameColoringBooks/dot20.png",
                                                         "gfx/SceneGameColoringBooks/dot30.png"};

// Touches with x or y at or below this are claimed and do nothing (the tool panels' side of the page).
inline constexpr float kPageMargin = 150;

// ----- buttons -----
inline constexpr eng::Vec2 kHomeButton{73, 686};
inline constexpr eng::Vec2 kCameraButton{73, 519};
inline constexpr eng::Vec2 kEraserButton{73, 391};
inline constexpr eng::Vec2 kDotButton{73, 263};
inline constexpr eng::Vec2 kDeleteButton{73, 135};
inline constexpr eng::Vec2 kPilihGambarButton{949, 688};
inline constexpr eng::Vec2 kSwitchButton{230, 70};
inline constexpr eng::Vec2 kRightArrow{979, 74};
inline constexpr eng::Vec2 kLeftArrow{310, 74};
inline constexpr eng::Vec2 kOkButton{512, 242};

// ----- strips -----
struct StripRule {
    eng::Vec2 pos; // bottom-left corner of the strip
    eng::Size viewSize;
    eng::Size cellSize;
    const char* picture;  // printf pattern of cell i's picture, %d = i + 1
    eng::Vec2 picturePos; // the picture's centre in its cell
    float raised;         // the selected cell's picture stands this much higher
    float startOffsetX;   // puts cell 20 at the left edge
    float arrowStep;      // the arrows scroll by this much
};
inline constexpr int kStripCells = 36;
inline constexpr StripRule kCrayonStrip{.pos = {345, 0},
                                        .viewSize = {600, 180},
                                        .cellSize = {75, 162},
                                        .picture = "gfx/SceneGameColoringBooks/Crayon%d.png",
                                        .picturePos = {37.5f, 25},
                                        .raised = 30,
                                        .startOffsetX = -1500,
                                        .arrowStep = 400};
inline constexpr StripRule kBrushStrip{.pos = {345, -25},
                                       .viewSize = {600, 180},
                                       .cellSize = {120, 180},
                                       .picture = "gfx/SceneGameStickerBooks/Brush%d.png",
                                       .picturePos = {60, 60},
                                       .raised = 30,
                                       .startOffsetX = -2400,
                                       .arrowStep = 400};
// The arrows' offsets stay within [view width - content width, 0].
constexpr float stripMinOffsetX(const StripRule& s) {
    return s.viewSize.width - float(kStripCells) * s.cellSize.width;
}

// ----- opening -----
inline constexpr double kPopSeconds = 0.5;
inline constexpr double kSlideSeconds = 0.5;
inline constexpr float kSlideDistance = 200;
// Waits before each button pops in from scale 0.
inline constexpr double kPopHome = 0.1;
inline constexpr double kPopCamera = 0.2;
inline constexpr double kPopPilihGambar = 0.3;
inline constexpr double kPopDot = 0.5;
inline constexpr double kPopDelete = 0.6;
inline constexpr double kPopEraser = 0.7;
inline constexpr double kPopSwitch = 1.0;

// ----- delete: the paper ball flies to the bin -----
inline constexpr double kBinGrowSeconds = 0.3;
inline constexpr float kBinGrowScale = 2.0f;
inline constexpr double kBinFlySeconds = 0.5;
inline constexpr float kBinJumpHeight = 300;
inline constexpr float kBinEndScale = 0.5f;

// ----- save flow: moves of panelHide (panelBack moves the other way), each over kPanelMoveSeconds -----
inline constexpr double kPanelMoveSeconds = 0.5;
inline constexpr eng::Vec2 kDown{0, -200};
inline constexpr eng::Vec2 kLeft{-200, 0};
inline constexpr eng::Vec2 kRight{200, 0};
// The page slides so that the outline's centre (580, 400) lies on the screen's centre for the picture.
inline constexpr eng::Vec2 kPageSlide{-68, -16};
// panelBack waits this long after its moves start, then shows the saved notice.
inline constexpr double kNoticeWait = 0.5;

// The fade into the next screen.
inline constexpr double kFadeSeconds = 0.2;

} // namespace creative::coloring
