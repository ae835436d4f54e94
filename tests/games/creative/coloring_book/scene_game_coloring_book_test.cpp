// The colouring page's tools, strips, modes and ways out, as a child uses them (headless, nothing drawn; the
// pixels are in coloring_book_pixels_test.cpp).
#include "games/creative/creative_palette.hpp"
#include "tests/games/creative/coloring_book/coloring_book_players.hpp"

using namespace coloringtest;

namespace {

// Counts any running action, not a pulse as such, so a menu item that is moving or fading for
// another reason would also pass.
bool pulsing(const eng::Node* node) {
    return node->numberOfRunningActions() > 0;
}

// Finds a control by where it stands on screen, so the tests need no accessor on the page for it.
// The direct parent must be a Menu, which keeps out buttons placed elsewhere. Callers use the
// result without a null check, so the point must lie inside a menu item. Comparing kind() through
// std::string compares the text, not an address.
eng::Node* menuItemAt(QuizHarness& q, eng::Vec2 at) {
    return q.h().find([&](const eng::Node& n) {
        return (n.kind() == std::string("Button") || n.kind() == std::string("Toggle")) && n.parent() &&
               n.parent()->kind() == std::string("Menu") && n.worldBoundingBox().containsPoint(at);
    });
}

TEST(ColoringBook, OpensInDrawModeWithTheCrayonsAtCellTwentyAndTheDotPulsing) {
    QuizHarness q;
    // Must be set before the scene is shown; the same 3 appears in the outline's path checked
    // below.
    CustomVar::indeksGambar = 3;
    auto* page = q.show<SceneGameColoringBook>();
    EXPECT_EQ(q.countEffect("sfx/title_bermain1.ogg"), 1);
    EXPECT_EQ(page->regionCount(), 12);
    EXPECT_FALSE(page->crayonStrip()->isVisible()) << "the strip comes with the end of the opening";
    q.h().advance(1.1);
    EXPECT_TRUE(page->crayonStrip()->isVisible());
    EXPECT_FALSE(page->brushStrip()->isVisible());
    // Twenty cells lie to the left of the strip's edge: 1500 / 20 makes a crayon cell 75 units
    // wide.
    EXPECT_FLOAT_EQ(page->crayonStrip()->offset().x, -1500);
    EXPECT_FLOAT_EQ(page->brushStrip()->offset().x, -2400);
    EXPECT_EQ(page->currentColour(), (eng::Color3B{255, 153, 51}));
    EXPECT_TRUE(pulsing(menuItemAt(q, kDot)));
    EXPECT_TRUE(page->canvas()->isVisible());
    // A region's visible flag does not tell the mode. Here the sprites are visible in draw mode,
    // yet after a round trip through fill mode they are hidden, as
    // TheModeSwitchShowsOneWorkOrTheOther checks.
    for (int i = 0; i < page->regionCount(); ++i) {
        EXPECT_TRUE(page->regionSprite(i)->isVisible()) << "covered by the opaque canvas";
    }
    EXPECT_EQ(q.shown("gfx/SceneGameColoringBooks/Gambar3/Outline.png").size(), 1u);
    // Cell 20 stands at the strip's left edge, raised above its neighbours.
    eng::TableViewCell* cell20 = page->crayonStrip()->cellAtIndex(20);
    eng::TableViewCell* cell21 = page->crayonStrip()->cellAtIndex(21);
    // An ASSERT, because the lines below go through both pointers and a failed EXPECT would carry
    // on into them.
    ASSERT_TRUE(cell20 && cell21);
    EXPECT_NEAR(cell20->worldBoundingBox().minX(), 345, 0.01);
    EXPECT_FLOAT_EQ(cell20->childByTag(1)->position().y - cell21->childByTag(1)->position().y, 30);
    // The picture files count from 1 and the cells from 0, so cell 20 shows Crayon21. The cast is
    // unchecked: the child with tag 1 has to stay a Sprite.
    EXPECT_EQ(static_cast<eng::Sprite*>(cell20->childByTag(1))->imagePath(), "gfx/SceneGameColoringBooks/Crayon21.png");
    EXPECT_TRUE(page->isHitTestReady()) << "the region masks are built during the opening";
}

TEST(ColoringBook, TouchingACellTakesItsColourRaisesItAndKeepsTheStripWhereItWas) {
    QuizHarness q;
    auto* page = openPage(q, 1);
    tapCrayon(q, *page, 23);
    EXPECT_EQ(page->currentColour(), (eng::Color3B{255, 0, 0}));
    EXPECT_EQ(page->crayonIndex(), 23);
    // Still the opening offset: choosing a cell must not scroll the strip under the child's
    // finger.
    EXPECT_FLOAT_EQ(page->crayonStrip()->offset().x, -1500);
    // A raised crayon stands 30 above its resting height: 25 + 30 = 55. Cell 20, chosen at the
    // opening, has to drop back to 25, so that one cell at a time stands out.
    EXPECT_FLOAT_EQ(page->crayonStrip()->cellAtIndex(23)->childByTag(1)->position().y, 55);
    EXPECT_FLOAT_EQ(page->crayonStrip()->cellAtIndex(20)->childByTag(1)->position().y, 25);
    EXPECT_EQ(q.countEffect("sfx/touch.ogg"), 1);

    toFillMode(q, *page);
    // Crayon 23 was chosen just before, so a choice shared between the strips would give colour 23
    // here instead of 20.
    EXPECT_EQ(page->currentColour(), creative::paletteColour(20)) << "the brush's own choice";
    tapBrush(q, *page, 22);
    EXPECT_EQ(page->currentColour(), (eng::Color3B{102, 51, 0}));
    EXPECT_EQ(page->brushIndex(), 22);
    // Brushes rest at 60 rather than 25, but are raised by the same 30: 60 + 30 = 90.
    EXPECT_FLOAT_EQ(page->brushStrip()->cellAtIndex(22)->childByTag(1)->position().y, 90);
    EXPECT_FLOAT_EQ(page->brushStrip()->cellAtIndex(20)->childByTag(1)->position().y, 60);
    EXPECT_EQ(static_cast<eng::Sprite*>(page->brushStrip()->cellAtIndex(22)->childByTag(1))->imagePath(),
              "gfx/SceneGameStickerBooks/Brush23.png");
    EXPECT_EQ(page->crayonIndex(), 23) << "each strip keeps its own choice";
}

TEST(ColoringBook, TheArrowsScrollTheShownStripWithinItsBounds) {
    struct ArrowCase {
        bool fill;
        std::vector<std::pair<eng::Vec2, float>> presses; // arrow, offset after it
    };
    // A press moves the strip by 400 and the result is held within its bounds. The crayons go from
    // -1500 to -1900, then -2300 is held at -2100; on the way back -100 + 400 = 300 is held at 0.
    // The brushes start at -2400, and -3600 - 400 = -4000 is held at -3720. The next left press
    // gives -3320, so steps count from the held offset, not from the one asked for.
    const ArrowCase cases[] = {
        {false,
         {{kRight, -1900},
          {kRight, -2100},
          {kRight, -2100},
          {kLeft, -1700},
          {kLeft, -1300},
          {kLeft, -900},
          {kLeft, -500},
          {kLeft, -100},
          {kLeft, 0},
          {kLeft, 0}}},
        {true, {{kRight, -2800}, {kRight, -3200}, {kRight, -3600}, {kRight, -3720}, {kRight, -3720}, {kLeft, -3320}}},
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.fill ? "brush strip" : "crayon strip");
        // A fresh page for each strip, so that offsets and click counts start over.
        QuizHarness q;
        auto* page = openPage(q, 1);
        if (c.fill) {
            toFillMode(q, *page);
        }
        eng::TableView* strip = c.fill ? page->brushStrip() : page->crayonStrip();
        for (const auto& [arrow, offset] : c.presses) {
            q.h().tap(arrow);
            EXPECT_FLOAT_EQ(strip->offset().x, offset);
        }
        // A press at the bound clicks too, although nothing moves: ten clicks for the crayons. The
        // brush case adds one for the mode switch, 6 + 1 = 7.
        EXPECT_EQ(q.countEffect("sfx/touch.ogg"), int(c.presses.size()) + (c.fill ? 1 : 0));
    }
}

TEST(ColoringBook, TheModeSwitchShowsOneWorkOrTheOther) {
    QuizHarness q;
    auto* page = openPage(q, 2);
    auto* toggle = static_cast<eng::Toggle*>(menuItemAt(q, kSwitch));
    // A crayon other than the opening's 20, so that the colour after the return shows whether the
    // choice was kept or reset.
    tapCrayon(q, *page, 24);
    toFillMode(q, *page);
    EXPECT_EQ(toggle->selectedIndex(), 1) << "shows the crayon that leads back";
    EXPECT_FALSE(page->canvas()->isVisible());
    EXPECT_TRUE(page->brushStrip()->isVisible());
    EXPECT_FALSE(page->crayonStrip()->isVisible());
    EXPECT_FALSE(pulsing(menuItemAt(q, kDot)));
    EXPECT_EQ(page->currentColour(), creative::paletteColour(20));

    q.h().tap(kSwitch);
    EXPECT_EQ(page->fillMode(), 0);
    EXPECT_EQ(toggle->selectedIndex(), 0);
    EXPECT_TRUE(page->canvas()->isVisible());
    EXPECT_TRUE(page->crayonStrip()->isVisible());
    EXPECT_FALSE(page->brushStrip()->isVisible());
    // Unlike at the opening, the sprites are really hidden now, not just covered by the canvas.
    for (int i = 0; i < page->regionCount(); ++i) {
        EXPECT_FALSE(page->regionSprite(i)->isVisible());
    }
    EXPECT_EQ(page->currentColour(), creative::paletteColour(24)) << "the crayon chosen before";
    EXPECT_TRUE(pulsing(menuItemAt(q, kDot)));
}

TEST(ColoringBook, TheDotToggleCyclesTheDotAndFromFillModeSwitchesToDrawingWithTwoClicks) {
    QuizHarness q;
    auto* page = openPage(q, 1);
    auto* dot = static_cast<eng::Toggle*>(menuItemAt(q, kDot));
    // Three presses make a full round that ends on dot10, so the press from fill mode further down
    // is expected to give dot20 at index 1.
    const char* sizes[] = {"gfx/SceneGameColoringBooks/dot20.png", "gfx/SceneGameColoringBooks/dot30.png",
                           "gfx/SceneGameColoringBooks/dot10.png"};
    for (const char* size : sizes) {
        q.h().tap(kDot);
        EXPECT_EQ(page->brushDot()->imagePath(), size);
    }
    EXPECT_EQ(q.countEffect("sfx/touch.ogg"), 3);

    toFillMode(q, *page);
    // Drops the clicks made so far, including the one for entering fill mode, so the count below
    // belongs to the single press on the dot.
    q.h().clearEvents();
    q.h().tap(kDot);
    EXPECT_EQ(q.countEffect("sfx/touch.ogg"), 2) << "its own click and the mode switch's";
    EXPECT_EQ(page->fillMode(), 0);
    // The press that leaves fill mode also moves the dot on by one size; it is not used up by the
    // change of mode.
    EXPECT_EQ(dot->selectedIndex(), 1);
    EXPECT_EQ(page->brushDot()->imagePath(), "gfx/SceneGameColoringBooks/dot20.png");
    // The switch was not pressed itself, but it has to follow the mode, or its next press would
    // start from the wrong picture.
    EXPECT_EQ(static_cast<eng::Toggle*>(menuItemAt(q, kSwitch))->selectedIndex(), 0);
    EXPECT_TRUE(page->canvas()->isVisible());
    EXPECT_TRUE(page->crayonStrip()->isVisible());
    EXPECT_FALSE(page->brushStrip()->isVisible());
    EXPECT_TRUE(pulsing(dot));
}

TEST(ColoringBook, TheEraserPaintsWhiteUntilACellTheSwitchOrTheDotEndsIt) {
    // Each case is one way to end the eraser, with the colour the page must then paint with. The
    // dot and the switch both give colour 20 by different routes: the first returns to the
    // crayon's choice, the second takes the brush's.
    struct EndCase {
        const char* label;
        std::function<void(QuizHarness&, SceneGameColoringBook&)> end;
        eng::Color3B colourAfter;
    };
    const EndCase cases[] = {
        {"a crayon", [](QuizHarness& q, SceneGameColoringBook& p) { tapCrayon(q, p, 22); },
         creative::paletteColour(22)},
        {"the dot toggle", [](QuizHarness& q, SceneGameColoringBook&) { q.h().tap(kDot); },
         creative::paletteColour(20)},
        {"the mode switch", [](QuizHarness& q, SceneGameColoringBook&) { q.h().tap(kSwitch); },
         creative::paletteColour(20)},
        {"a brush",
         [](QuizHarness& q, SceneGameColoringBook& p) {
             toFillMode(q, p);
             // The mode switch has already ended the eraser, as the case above shows, so it is
             // pressed again to give the brush something to end.
             q.h().tap(kEraser);
             tapBrush(q, p, 23);
         },
         creative::paletteColour(23)},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.label);
        QuizHarness q;
        auto* page = openPage(q, 1);
        eng::Node* eraser = menuItemAt(q, kEraser);
        eng::Node* dot = menuItemAt(q, kDot);
        q.h().tap(kEraser);
        // Lets the pulse get under way, so the second press meets a running one and must not turn
        // the eraser off.
        q.h().advance(0.3);
        q.h().tap(kEraser);
        EXPECT_TRUE(pulsing(eraser)) << "pressed twice, it keeps pulsing";
        EXPECT_FALSE(pulsing(dot));
        EXPECT_EQ(page->currentColour(), eng::kWhite3B);
        c.end(q, *page);
        EXPECT_FALSE(pulsing(eraser));
        // Stopping the pulse partway must not leave the button at an in-between size.
        EXPECT_FLOAT_EQ(eraser->scale(), 1.0f);
        EXPECT_EQ(page->currentColour(), c.colourAfter);
    }
}

TEST(ColoringBook, ToolsWaitForTheOpeningAndOkCannotBePressedBeforeASave) {
    QuizHarness q;
    CustomVar::indeksGambar = 1;
    auto* page = q.show<SceneGameColoringBook>();
    // Still inside the opening, which the first test sees finished at 1.1 s.
    q.h().advance(0.7);
    // A tool that did respond would leave a trace: a click, the sobek sound or, for the right
    // arrow, an offset of -1900.
    for (const eng::Vec2 at : {kEraser, kDot, kDelete, kRight}) {
        q.h().tap(at);
    }
    EXPECT_EQ(q.countEffect("sfx/touch.ogg"), 0);
    EXPECT_EQ(q.countEffect("sfx/sobek.ogg"), 0);
    EXPECT_FLOAT_EQ(page->crayonStrip()->offset().x, -1500);
    // Now the opening is over, so it is the lack of a save alone that keeps Ok from answering.
    q.h().advance(1.0);
    q.h().tap(kOk);
    q.h().advance(0.5);
    EXPECT_EQ(q.scene(), "SceneGameColoringBook");
    EXPECT_EQ(q.countEffect("sfx/touch.ogg"), 0);
}

TEST(ColoringBook, HomePilihGambarAndTheBackKeyLeaveThroughAShortFadeWithTheMainTheme) {
    struct Way {
        const char* label;
        // Seconds the page runs before the press: 1.6 is past the opening, 0.2 is within it. The
        // Back key must work in both, although the tools wait.
        double wait;
        std::function<void(QuizHarness&)> press;
        const char* next;
    };
    const Way ways[] = {
        {"Home", 1.6, [](QuizHarness& q) { q.h().tap(kHome); }, "SceneMenu"},
        {"PilihGambar", 1.6, [](QuizHarness& q) { q.h().tap(kPilihGambar); }, "SceneGameColoringBookPilihGambar"},
        {"Back key", 1.6, [](QuizHarness& q) { q.h().back(); }, "SceneGameColoringBookPilihGambar"},
        {"Back key during the opening", 0.2, [](QuizHarness& q) { q.h().back(); }, "SceneGameColoringBookPilihGambar"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.label);
        QuizHarness q;
        openPage(q, 4, way.wait);
        way.press(q);
        const double seconds = creativetest::secondsUntilScene(q, way.next);
        // The lower bound rules out a cut without a fade, and also catches the -1 returned when
        // the scene is not reached in time.
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 0.3);
        const auto ops = q.soundOps();
        const auto stopAll = std::find(ops.begin(), ops.end(), "effects-stop-all");
        const auto musicStop = std::find(ops.begin(), ops.end(), "music-stop");
        const auto theme = std::find(ops.begin(), ops.end(), "music sfx/theme.ogg");
        EXPECT_TRUE(stopAll < musicStop && musicStop < theme) << "effects, then the game tune stop; the theme plays";
        // The Back key clicks once, just like the two buttons.
        EXPECT_EQ(q.countEffect("sfx/touch.ogg"), 1);
    }
}

} // namespace
