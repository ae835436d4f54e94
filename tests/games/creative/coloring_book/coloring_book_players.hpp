// Driving the colouring page as a child does: where its buttons and strip cells are, and the page opened and
// settled.
#pragma once

#include "framework/custom_var.hpp"
#include "games/creative/coloring_book/scene_game_coloring_book.hpp"
#include "tests/games/creative/creative_fixture.hpp"

namespace coloringtest {

using creativetest::QuizHarness;

inline constexpr eng::Vec2 kHome{73, 686};
inline constexpr eng::Vec2 kCamera{73, 519};
inline constexpr eng::Vec2 kEraser{73, 391};
inline constexpr eng::Vec2 kDot{73, 263};
inline constexpr eng::Vec2 kDelete{73, 135};
inline constexpr eng::Vec2 kPilihGambar{949, 688};
inline constexpr eng::Vec2 kSwitch{230, 70};
inline constexpr eng::Vec2 kRight{979, 74};
inline constexpr eng::Vec2 kLeft{310, 74};
inline constexpr eng::Vec2 kOk{512, 242};

inline constexpr eng::Size kCrayonCell{75, 162};
inline constexpr eng::Size kBrushCell{120, 180};

// Opens picture `picture` and waits until every button has popped in (1.5 s).
inline SceneGameColoringBook* openPage(QuizHarness& q, int picture, double wait = 1.6) {
    CustomVar::indeksGambar = picture;
    auto* page = q.show<SceneGameColoringBook>();
    q.h().advance(wait);
    q.h().clearEvents();
    return page;
}

// Taps crayon or brush cell `index`, which must be in view.
inline void tapCrayon(QuizHarness& q, SceneGameColoringBook& page, int index) {
    q.h().tap(creativetest::cellPoint(*page.crayonStrip(), kCrayonCell, index, 90));
}
inline void tapBrush(QuizHarness& q, SceneGameColoringBook& page, int index) {
    q.h().tap(creativetest::cellPoint(*page.brushStrip(), kBrushCell, index, 90));
}

inline void toFillMode(QuizHarness& q, SceneGameColoringBook& page) {
    q.h().tap(kSwitch);
    EXPECT_EQ(page.fillMode(), 1);
}

// The region the page's own tap rule gives at world point p: the first index that answers, or -1.
inline int firstRegionAt(SceneGameColoringBook& page, eng::Vec2 p) {
    for (int i = 0; i < page.regionCount(); ++i) {
        if (page.tapOnNonTransparent(i, page.regionSprite(i)->toNodeSpace(p))) {
            return i;
        }
    }
    return -1;
}

// A stroke: down, one move per point, up at the last.
inline void stroke(QuizHarness& q, std::initializer_list<eng::Vec2> points) {
    const eng::Vec2* p = points.begin();
    q.h().down(*p);
    for (++p; p != points.end(); ++p) {
        q.h().move(*p);
    }
    q.h().up(*(points.end() - 1));
}

} // namespace coloringtest
