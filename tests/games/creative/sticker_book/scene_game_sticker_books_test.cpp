// The sticker page as a child uses it: backgrounds, painting with its looped sound, placing stickers, picking
// the topmost one and dragging it, delete, the two modes kept apart, the strips, saving and the ways out.
#include "games/creative/creative_palette.hpp"
#include "games/creative/sticker_book/scene_game_sticker_books.hpp"
#include "host/creative_wrapper_listener.hpp"
#include "tests/games/creative/creative_fixture.hpp"

#include <filesystem>

using creativetest::QuizHarness;

namespace {

// Points are in the page's 1024 by 768 units with y growing upward, so kCamera at 518 lies above
// kDelete at 134.
constexpr eng::Vec2 kHome{73, 686};
constexpr eng::Vec2 kBack{949, 686};
constexpr eng::Vec2 kCamera{73, 518};
constexpr eng::Vec2 kBackground{73, 390};
constexpr eng::Vec2 kMode{73, 262};
constexpr eng::Vec2 kDelete{73, 134};
constexpr eng::Vec2 kRight{977, 74};
constexpr eng::Vec2 kLeft{195, 74};
constexpr eng::Vec2 kOk{512, 242};
// The widths tie cell numbers to strip offsets: bringing brush cell 20 to the left edge takes an
// offset of -20 * 120 = -2400.
constexpr eng::Size kBrushCell{120, 180};
constexpr eng::Size kStickerCell{150, 180};

// The default wait of 1.2 s outlasts the opening, after which the brush strip is visible and the
// on-screen buttons answer. Clearing the events drops the title sound, so later counts start from
// zero. Tests about the opening pass a shorter wait.
SceneGameStickerBooks* openPage(QuizHarness& q, double wait = 1.2) {
    auto* page = q.show<SceneGameStickerBooks>();
    q.h().advance(wait);
    q.h().clearEvents();
    return page;
}

void tapBrush(QuizHarness& q, SceneGameStickerBooks& page, int index) {
    q.h().tap(creativetest::cellPoint(*page.brushStrip(), kBrushCell, index, 90));
}
void tapSticker(QuizHarness& q, SceneGameStickerBooks& page, int index) {
    q.h().tap(creativetest::cellPoint(*page.stickerStrip(), kStickerCell, index, 90));
}
// The button toggles, so this must be called in brush mode; called in sticker mode it would switch
// back to the brushes. A failed ASSERT here returns only from this helper, and the calling test
// carries on.
void toStickerMode(QuizHarness& q, SceneGameStickerBooks& page) {
    q.h().tap(kMode);
    ASSERT_TRUE(page.stickerStrip()->isVisible());
}

// Canvas pixels with any alpha: the drawing.
int paintedPixels(SceneGameStickerBooks& page) {
    return creativetest::countPixelsNot(page.canvas()->readPixels(), {0, 0, 0, 0});
}
// Image rows count from the top while touch points count from the bottom, hence the flip: y 400 is
// read from row 367, and y 767 from row 0.
bool paintedAt(SceneGameStickerBooks& page, eng::Vec2 at) {
    return page.canvas()->readPixels().pixel(int(at.x), 767 - int(at.y)).a > 0;
}

TEST(StickerBook, OpensInBrushModeWithTheBrushesAtCellTwenty) {
    QuizHarness q;
    // openPage is not used here because it would clear the title sound and skip the moment before
    // the brush strip appears.
    auto* page = q.show<SceneGameStickerBooks>();
    EXPECT_EQ(q.countEffect("sfx/title_bermain2.ogg"), 1);
    EXPECT_FALSE(page->brushStrip()->isVisible());
    q.h().advance(1.1);
    EXPECT_TRUE(page->brushStrip()->isVisible());
    EXPECT_FALSE(page->stickerStrip()->isVisible());
    EXPECT_FLOAT_EQ(page->brushStrip()->offset().x, -2400);
    EXPECT_FLOAT_EQ(page->stickerStrip()->offset().x, 0);
    EXPECT_EQ(page->currentColour(), creative::paletteColour(20));
    EXPECT_EQ(q.shown("gfx/SceneGameStickerBooks/BG1.png").size(), 1u);
    EXPECT_NEAR(page->brushStrip()->cellAtIndex(20)->worldBoundingBox().minX(), 236, 0.01);
}

TEST(StickerBook, TheBackgroundButtonCyclesTheFiveBackgroundsAndKeepsTheStickers) {
    QuizHarness q;
    auto* page = openPage(q);
    toStickerMode(q, *page);
    tapSticker(q, *page, 0);
    // The page opens on background 1, so the first press gives 2. The fifth press wraps from 5 to
    // 1, and the sixth shows that the cycle goes on from there.
    for (int expected : {2, 3, 4, 5, 1, 2}) {
        q.h().tap(kBackground);
        EXPECT_EQ(page->backgroundIndex(), expected);
        EXPECT_EQ(q.shown("gfx/SceneGameStickerBooks/BG" + std::to_string(expected) + ".png").size(), 1u);
    }
    EXPECT_EQ(q.countEffect("sfx/buttonbg.ogg"), 6);
    EXPECT_EQ(page->stickers().size(), 1u);
    EXPECT_TRUE(page->stickers()[0]->isRunning());
}

TEST(StickerBook, PaintingLoopsTheDrawingSoundFromTheFirstPaintingMoveToTheLift) {
    QuizHarness q;
    openPage(q);
    q.h().tap({500, 400});
    EXPECT_EQ(q.countEffect("sfx/draw.ogg"), 0) << "a tap paints one dot, silently";
    // Both x 135 and x 140 lie in the margin left of the page, so the sound must wait for the move
    // to {300, 400}, the first that ends on the page.
    q.h().down({135, 600});
    q.h().move({140, 600});
    EXPECT_EQ(q.countEffect("sfx/draw.ogg"), 0) << "a move within the margin paints nothing";
    q.h().move({300, 400});
    q.h().move({400, 420});
    q.h().move({500, 400});
    std::vector<eng::JsonValue> sounds = q.h().events("sound");
    int loops = 0;
    double id = -1;
    for (const eng::JsonValue& e : sounds) {
        // The name is checked for presence first, so sound events that carry none are passed over.
        // The id is kept to match the later stop to this very loop and not to some other sound.
        if (e.get("name") && e.get("name")->string() == "sfx/draw.ogg") {
            ++loops;
            EXPECT_TRUE(e.get("loop")->boolean());
            id = e.get("id")->number();
        }
    }
    EXPECT_EQ(loops, 1) << "one loop for the whole stroke";
    q.h().up({500, 400});
    bool stopped = false;
    for (const eng::JsonValue& e : q.h().events("sound")) {
        stopped = stopped || (e.get("op")->string() == "effect-stop" && e.get("id")->number() == id);
    }
    EXPECT_TRUE(stopped) << "the lift stops the drawing sound";
    q.h().clearEvents();
    q.h().down({300, 300});
    q.h().move({320, 300});
    EXPECT_EQ(q.countEffect("sfx/draw.ogg"), 1) << "the next stroke starts it again";
    q.h().up({320, 300});
}

TEST(StickerBook, BrushStrokesPaintOnlyWhereTheFingerIsOnThePage) {
    // The tests that read pixels from the canvas or from a screenshot create the harness with true
    // as its second argument.
    QuizHarness q(1, true);
    auto* page = openPage(q);
    tapBrush(q, *page, 23);
    q.h().clearEvents();
    q.h().down({140, 400});
    EXPECT_EQ(paintedPixels(*page), 0) << "a touch beginning in the margin stamps nothing";
    q.h().move({146, 400});
    EXPECT_EQ(paintedPixels(*page), 0) << "a move ending in the margin paints nothing";
    // The segment starts at the finger's last point, {146, 400}, although that move painted
    // nothing itself. That is why paint is expected at x 146 and 150 as well as at 215.
    q.h().move({220, 400});
    EXPECT_TRUE(paintedAt(*page, {150, 400})) << "the whole segment back to the margin";
    EXPECT_TRUE(paintedAt(*page, {146, 400}));
    EXPECT_TRUE(paintedAt(*page, {215, 400}));
    q.h().up({220, 400});
    const eng::Color4B dot = page->canvas()->readPixels().pixel(190, 767 - 400);
    EXPECT_EQ(dot, (eng::Color4B{255, 0, 0, 255})) << "in the brush's colour";
    EXPECT_FALSE(paintedAt(*page, {300, 400}));
}

TEST(StickerBook, StickersArePlacedPickedTopmostFirstAndDraggedByTheirCentre) {
    QuizHarness q;
    auto* page = openPage(q);
    toStickerMode(q, *page);
    // Cells count from 0 and picture files from 1, so cell 2 places Sticker3.png and cell 4 places
    // Sticker5.png.
    tapSticker(q, *page, 2);
    tapSticker(q, *page, 4);
    ASSERT_EQ(page->stickers().size(), 2u);
    EXPECT_EQ(page->stickers()[0]->imagePath(), "gfx/SceneGameStickerBooks/Sticker3.png");
    EXPECT_EQ(page->stickers()[1]->imagePath(), "gfx/SceneGameStickerBooks/Sticker5.png");
    EXPECT_LT(page->stickers()[1]->scale(), 0.2f) << "it grows in";
    q.h().advance(1.0);
    EXPECT_FLOAT_EQ(page->stickers()[1]->scale(), 0.8f);

    // Both lie on the centre: the one placed later is picked, and only it follows the finger.
    const auto order = [&] {
        // The raw pointers record the order of the page's children and are only compared. If
        // picking brought a sticker to the front, the list taken afterwards would differ.
        std::vector<const eng::Node*> o;
        for (const eng::NodePtr& c : page->children()) {
            o.push_back(c.get());
        }
        return o;
    };
    const auto before = order();
    // The touch is deliberately off the centre by {18, 16}. If the drag kept that offset, the move
    // to {700, 500} would leave the sticker at {682, 484}; the test expects its centre exactly
    // under the finger.
    q.h().down({530, 400});
    EXPECT_EQ(page->pickedSticker(), 1);
    q.h().move({700, 500});
    EXPECT_EQ(page->stickers()[1]->position(), (eng::Vec2{700, 500})) << "its centre jumps to the finger";
    EXPECT_EQ(page->stickers()[0]->position(), (eng::Vec2{512, 384}));
    q.h().move({720, 520});
    q.h().up({720, 520});
    EXPECT_EQ(page->stickers()[1]->position(), (eng::Vec2{720, 520}));
    EXPECT_EQ(page->pickedSticker(), -1);
    EXPECT_EQ(order(), before) << "picking does not restack";

    // Now only the first lies on the centre.
    q.h().down({512, 384});
    EXPECT_EQ(page->pickedSticker(), 0);
    q.h().up({512, 384});
    q.h().down({300, 600});
    EXPECT_EQ(page->pickedSticker(), -1) << "nothing there";
    q.h().up({300, 600});
}

TEST(StickerBook, DeleteEmptiesThePageAndEndsADragUnderWay) {
    QuizHarness q(1, true);
    auto* page = openPage(q);
    tapBrush(q, *page, 23);
    q.h().down({300, 500});
    q.h().move({400, 500});
    q.h().up({400, 500});
    ASSERT_GT(paintedPixels(*page), 0);
    toStickerMode(q, *page);
    tapSticker(q, *page, 0);
    tapSticker(q, *page, 1);
    q.h().advance(1.0);
    std::vector<eng::Sprite*> placed = page->stickers();

    // A finger drags a sticker; a second finger presses delete.
    q.h().down({512, 384});
    ASSERT_EQ(page->pickedSticker(), 1);
    eng::Director& d = q.h().director();
    // The second touch goes straight to the director because it needs its own finger id, 1, while
    // the first finger stays down. A step after each phase keeps the press and the lift apart.
    d.queueTouch(eng::Director::TouchPhase::Began, kDelete, 1);
    q.h().step();
    d.queueTouch(eng::Director::TouchPhase::Ended, kDelete, 1);
    q.h().step();
    EXPECT_EQ(q.countEffect("sfx/sobek.ogg"), 1);
    EXPECT_TRUE(page->stickers().empty());
    EXPECT_EQ(page->pickedSticker(), -1) << "the drag ends with the page";
    // The first finger is still down when the page is emptied, so its remaining move and lift must
    // find no sticker to act on.
    q.h().move({600, 600});
    q.h().up({600, 600});
    // An empty stickers() list does not prove that the sprites have left the scene, so the tree is
    // searched too. The test for a parent of kind Layer limits the search to stickers lying
    // directly on a layer and leaves out pictures nested elsewhere, such as in strip cells.
    for (eng::Sprite* s : q.sprites([](const eng::Sprite& s) {
             return s.imagePath().find("/Sticker") != std::string::npos && s.parent() &&
                    s.parent()->kind() == std::string("Layer");
         })) {
        ADD_FAILURE() << "a sticker is still on the page: " << s->imagePath();
    }
    EXPECT_EQ(paintedPixels(*page), 0) << "the drawing is gone";
    EXPECT_EQ(page->backgroundIndex(), 1);
    EXPECT_TRUE(page->stickerStrip()->isVisible()) << "the mode stays";
    EXPECT_EQ(page->brushIndex(), 23);
    q.h().down({512, 384});
    EXPECT_EQ(page->pickedSticker(), -1) << "where a sticker was, nothing is picked";
    q.h().up({512, 384});
}

// Ids of the looped drawing sounds started and not stopped since the events were last cleared.
std::vector<double> drawLoopsPlaying(QuizHarness& q) {
    std::vector<double> playing;
    for (const eng::JsonValue& e : q.h().events("sound")) {
        const std::string op = e.get("op")->string();
        if (op == "effect" && e.get("name")->string() == "sfx/draw.ogg" && e.get("loop")->boolean()) {
            playing.push_back(e.get("id")->number());
        } else if (op == "effect-stop") {
            std::erase(playing, e.get("id")->number());
        } else if (op == "effects-stop-all") {
            playing.clear();
        }
    }
    return playing;
}

// The engine takes a touch away without a lift: the host pausing with the finger down (and resuming), or a
// plain cancel. Either ends what the lift ends, the drag and the drawing sound, and adds nothing: no sticker
// placed, nothing moved back.
TEST(StickerBook, ATouchTakenAwayEndsTheStrokeSoundAndTheDragLikeALift) {
    struct TakeAway {
        const char* how;
        void (*run)(QuizHarness&, eng::Vec2 at);
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointers in
    // TakeAway. They use the touch point only where the engine needs it, for the cancel.
    const TakeAway ways[] = {
        {"the host pauses and resumes",
         [](QuizHarness& q, eng::Vec2) {
             CreativeWrapperListener::onAppPaused();
             q.h().step();
             CreativeWrapperListener::onAppResumed();
             q.h().step();
         }},
        {"the engine cancels the touch",
         [](QuizHarness& q, eng::Vec2 at) {
             q.h().director().dispatchTouch(eng::Director::TouchPhase::Cancelled, at);
         }},
    };
    for (const TakeAway& way : ways) {
        SCOPED_TRACE(way.how);
        QuizHarness q;
        auto* page = openPage(q);

        // A stroke whose drawing sound loops.
        q.h().down({300, 400});
        q.h().move({400, 420});
        // Without this check the next one could pass for the wrong reason, with no loop ever
        // started.
        ASSERT_EQ(drawLoopsPlaying(q).size(), 1u);
        way.run(q, {400, 420});
        EXPECT_TRUE(drawLoopsPlaying(q).empty()) << "no finger is down, and the drawing sound still loops";
        q.h().clearEvents();
        // No lift was sent for the touch that was taken away, so this press must begin a new
        // stroke by itself.
        q.h().down({300, 300});
        q.h().move({320, 300});
        EXPECT_EQ(drawLoopsPlaying(q).size(), 1u) << "the next stroke starts its own loop";
        q.h().up({320, 300});
        EXPECT_TRUE(drawLoopsPlaying(q).empty());

        // A sticker being dragged.
        toStickerMode(q, *page);
        tapSticker(q, *page, 0);
        q.h().advance(1.0);
        q.h().down({512, 384});
        ASSERT_EQ(page->pickedSticker(), 0);
        q.h().move({600, 500});
        way.run(q, {600, 500});
        EXPECT_EQ(page->pickedSticker(), -1) << "the drag is dropped";
        ASSERT_EQ(page->stickers().size(), 1u) << "nothing is placed";
        EXPECT_EQ(page->stickers()[0]->position(), (eng::Vec2{600, 500})) << "the sticker stays where it was moved";
        q.h().down({300, 650});
        q.h().move({320, 660});
        q.h().up({320, 660});
        EXPECT_EQ(page->stickers()[0]->position(), (eng::Vec2{600, 500}))
            << "a later touch away from the sticker does not drag it";
    }
}

TEST(StickerBook, StickerTouchesNeverPaintAndBrushTouchesNeverPick) {
    QuizHarness q(1, true);
    auto* page = openPage(q);
    toStickerMode(q, *page);
    tapSticker(q, *page, 0);
    q.h().advance(1.0);
    q.h().down({300, 500});
    q.h().move({500, 500});
    q.h().up({500, 500});
    EXPECT_EQ(paintedPixels(*page), 0);

    q.h().tap(kMode);
    ASSERT_TRUE(page->brushStrip()->isVisible());
    // The finger goes down on the sticker's centre, where sticker mode would pick it, and then
    // moves away, so a wrong pick would also show as a changed position.
    q.h().down({512, 384});
    EXPECT_EQ(page->pickedSticker(), -1);
    q.h().move({600, 450});
    q.h().up({600, 450});
    EXPECT_EQ(page->stickers()[0]->position(), (eng::Vec2{512, 384}));
    EXPECT_GT(paintedPixels(*page), 0) << "brush mode paints over the sticker's place";
}

TEST(StickerBook, ReturningToBrushModeResetsTheColourAndTheStrip) {
    QuizHarness q;
    auto* page = openPage(q);
    tapBrush(q, *page, 23);
    // Colour and offset are both moved off their starting values, the strip from -2400 to -2800,
    // so that the reset on returning to brush mode can be seen.
    q.h().tap(kRight);
    ASSERT_FLOAT_EQ(page->brushStrip()->offset().x, -2800);
    toStickerMode(q, *page);
    q.h().tap(kMode);
    EXPECT_EQ(page->currentColour(), (eng::Color3B{255, 153, 51}));
    EXPECT_EQ(page->brushIndex(), 20);
    EXPECT_FLOAT_EQ(page->brushStrip()->offset().x, -2400);
    EXPECT_FALSE(page->stickerStrip()->isVisible());
    EXPECT_FLOAT_EQ(page->brushStrip()->cellAtIndex(20)->childByTag(1)->position().y, 90);
}

TEST(StickerBook, TheArrowsScrollTheShownStrip) {
    struct ArrowCase {
        bool stickers;
        std::vector<std::pair<eng::Vec2, float>> presses;
    };
    // Each press pairs an arrow with the offset expected after it. Brushes move by 400 and stop at
    // -3620, and the way back counts from that stop: -3620 + 400 = -3220. Stickers move by 300
    // between -800 and 0, so the last press, from -200, ends at 0 and not at 100.
    const ArrowCase cases[] = {
        {false, {{kRight, -2800}, {kRight, -3200}, {kRight, -3600}, {kRight, -3620}, {kRight, -3620}, {kLeft, -3220}}},
        {true,
         {{kRight, -300}, {kRight, -600}, {kRight, -800}, {kRight, -800}, {kLeft, -500}, {kLeft, -200}, {kLeft, 0}}},
    };
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(c.stickers ? "sticker strip" : "brush strip");
        QuizHarness q;
        auto* page = openPage(q);
        if (c.stickers) {
            toStickerMode(q, *page);
        }
        eng::TableView* strip = c.stickers ? page->stickerStrip() : page->brushStrip();
        for (const auto& [arrow, offset] : c.presses) {
            q.h().tap(arrow);
            EXPECT_FLOAT_EQ(strip->offset().x, offset);
        }
    }
}

TEST(StickerBook, TheBackKeyLeavesForTheMenuAndTheBackButtonForTheGameChooser) {
    struct Way {
        const char* label;
        double wait;
        bool key;
        const char* next;
        // The expected seconds from the press to the next scene: 0.5 for the Back key and 0.2 for
        // the on-screen button, each within 0.06.
        double fade;
    };
    for (const Way& w :
         {Way{"Back key", 1.2, true, "SceneMenu", 0.5}, Way{"Back key while opening", 0.1, true, "SceneMenu", 0.5},
          Way{"Back button", 1.2, false, "SceneDialogGame", 0.2}}) {
        SCOPED_TRACE(w.label);
        QuizHarness q;
        openPage(q, w.wait);
        if (w.key) {
            q.h().back();
        } else {
            q.h().tap(kBack);
        }
        const double seconds = creativetest::secondsUntilScene(q, w.next);
        EXPECT_NEAR(seconds, w.fade, 0.06);
        EXPECT_EQ(q.countEffect("sfx/touch.ogg"), 1);
    }
    QuizHarness q;
    openPage(q, 0.5);
    q.h().tap({949, 686});
    // This wait is longer than the button's 0.2 s fade, so an accepted press would have changed
    // the scene. The Back key, by contrast, is taken as early as 0.1 s.
    q.h().advance(0.5);
    EXPECT_EQ(q.scene(), "SceneGameStickerBooks") << "the on-screen Back waits for the opening";
}

TEST(StickerBook, TheCameraSavesThePageWithTheGreyFlashAndOkStartsAFreshPage) {
    QuizHarness q(1, true);
    auto* page = openPage(q);
    toStickerMode(q, *page);
    tapSticker(q, *page, 3);
    // The sticker must finish growing before the reference shot, or its pixels would differ from
    // the saved picture for reasons other than the flash.
    q.h().advance(1.1);
    const eng::Image before = q.h().shot();
    q.h().clearEvents();
    q.h().tap(kCamera);
    q.h().tap(kBackground);
    EXPECT_EQ(q.countEffect("sfx/buttonbg.ogg"), 0) << "the tools are off";
    EXPECT_FALSE(page->stickerStrip()->isTouchEnabled());
    q.h().advance(0.6);
    std::optional<eng::Image> saved = q.h().engine().textures().loadImage(PictureCapture::savedPicturePath());
    ASSERT_TRUE(saved && saved->hasPixels());
    EXPECT_EQ(saved->width, 1024);
    EXPECT_EQ(saved->height, 768);
    // x 30 lies in the left column, where the buttons are centred on x 73.
    EXPECT_NE(saved->pixel(30, 384), before.pixel(30, 384)) << "no button panel";
    // The page does not move; the grey flash at opacity 25 lies over it.
    const eng::Color4B page0 = before.pixel(512, 384), pic = saved->pixel(512, 384);
    // Blends each channel towards grey 225 by 25/255 in whole numbers: 100 gives 100 + 125 * 25 /
    // 255 = 112, and 255 gives 253. Division drops the fraction, so the checks allow a difference
    // of 1. The casts to int keep the subtraction signed for channels brighter than 225.
    const auto flashed = [](std::uint8_t c) { return int(c) + (225 - int(c)) * 25 / 255; };
    EXPECT_NEAR(pic.r, flashed(page0.r), 1);
    EXPECT_NEAR(pic.g, flashed(page0.g), 1);
    EXPECT_NEAR(pic.b, flashed(page0.b), 1);
    EXPECT_FALSE(q.h().events("host").empty());
    EXPECT_TRUE(q.shown("gfx/TextSavedPicture.png").empty());
    // About 1.1 s after the press in all: the notice was absent at 0.6 s and is due at 1 s.
    q.h().advance(0.5);
    EXPECT_EQ(q.shown("gfx/TextSavedPicture.png").size(), 1u) << "the notice 1 s after the press";
    q.h().advance(1.0);
    EXPECT_EQ(page->capture().state(), PictureCapture::State::Written);
    q.h().tap(kOk);
    EXPECT_NEAR(creativetest::secondsUntilScene(q, "SceneGameStickerBooks"), 0.2, 0.06);
    auto* fresh = q.layer<SceneGameStickerBooks>();
    // The fresh page has the same scene name as the old one, so the pointers are compared to show
    // that it is a new layer. The old pointer is only compared, never followed, since its scene
    // has been left.
    ASSERT_TRUE(fresh && fresh != page);
    EXPECT_TRUE(fresh->stickers().empty());
}

} // namespace
