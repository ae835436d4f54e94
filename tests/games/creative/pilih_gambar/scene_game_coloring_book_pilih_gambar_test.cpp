// The picture chooser as a child uses it: a thumbnail opens its picture, early touches and touches beside the
// thumbnails do nothing, Close and the Back key return to the game chooser.
#include "framework/custom_var.hpp"
#include "games/creative/pilih_gambar/scene_game_coloring_book_pilih_gambar.hpp"
#include "tests/games/creative/creative_fixture.hpp"

#include <algorithm>

using creativetest::QuizHarness;

namespace {

struct ThumbnailCase {
    eng::Vec2 at; // where the child touches: the middle of the thumbnail as laid out
    int picture;
};

// Three columns 250 apart and two rows 200 apart, numbered left to right from the upper row, since
// y grows upward. Picture 5, for example, is the middle of the lower row at (512, 284). Moving the
// thumbnails in the layout means changing these points too.
constexpr ThumbnailCase kThumbnailCases[] = {
    {{262, 484}, 1}, {{512, 484}, 2}, {{762, 484}, 3}, {{262, 284}, 4}, {{512, 284}, 5}, {{762, 284}, 6},
};

std::string thumbnailImage(int picture) {
    return "gfx/SceneGameColoringBookPilihGambar/Gambar" + std::to_string(picture) + ".png";
}

// Leaves the chooser open `wait` seconds after it was shown, with the event log emptied. The
// default 0.7 is just past the 0.6 s before which touches are ignored; a shorter wait tests the
// opening itself.
SceneGameColoringBookPilihGambar* openChooser(QuizHarness& q, double wait = 0.7) {
    // The index is static and outlives each harness, so a pick from an earlier case would
    // otherwise still be there. -1 stands for no pick.
    CustomVar::indeksGambar = -1;
    auto* layer = q.show<SceneGameColoringBookPilihGambar>();
    q.h().advance(wait);
    // Drops the title sound played on opening, so that the effects checked later come from the
    // touches alone.
    q.h().clearEvents();
    return layer;
}

TEST(PictureChooser, EachThumbnailShowsItsPictureAndOpensTheColouringBookOnIt) {
    for (const ThumbnailCase& c : kThumbnailCases) {
        SCOPED_TRACE("picture " + std::to_string(c.picture));
        // A pick leaves the chooser, so each thumbnail needs a fresh harness.
        QuizHarness q;
        openChooser(q);
        const auto shown = q.shown(thumbnailImage(c.picture));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0]->worldBoundingBox().containsPoint(c.at)) << "the thumbnail sits where it is touched";

        q.h().tap(c.at);
        EXPECT_EQ(CustomVar::indeksGambar, c.picture);
        EXPECT_EQ(q.effects(), std::vector<std::string>{"sfx/touch.ogg"});
        // The thumbnail is pressed for 0.2 s, then a 0.2 s fade leads to the colouring book.
        q.h().advance(0.1);
        EXPECT_LT(shown[0]->scale(), 0.99f) << "pressed";
        EXPECT_EQ(q.scene(), "SceneGameColoringBookPilihGambar");
        // 0.1 s of the 0.4 s press and fade has already passed, leaving about 0.3 s, inside the
        // bounds below.
        const double seconds = creativetest::secondsUntilScene(q, "SceneGameColoringBook");
        EXPECT_GT(seconds, 0.2) << "the press and the fade";
        EXPECT_LT(seconds, 0.45);
        EXPECT_EQ(CustomVar::indeksGambar, c.picture);
        EXPECT_EQ(q.shown("gfx/SceneGameColoringBooks/Gambar" + std::to_string(c.picture) + "/Outline.png").size(), 1u)
            << "the colouring book shows the chosen picture";
        const auto ops = q.soundOps();
        const auto pick = std::find(ops.begin(), ops.end(), "effect sfx/touch.ogg");
        const auto nextTitle = std::find(ops.begin(), ops.end(), "effect sfx/title_bermain1.ogg");
        // The count below needs a valid range. A click that was never played gives end() here and
        // fails.
        ASSERT_TRUE(pick < nextTitle);
        EXPECT_EQ(std::count(pick, nextTitle, "effects-stop-all"), 0)
            << "the chooser's closing stops no sound, so the click plays on";
    }
}

TEST(PictureChooser, TouchesDuringTheOpeningAndBesideTheThumbnailsDoNothing) {
    QuizHarness q;
    openChooser(q, 0.4);
    // Thumbnail 1 has nearly finished growing by now, but touches wait until 0.6 s.
    q.h().tap({262, 484});
    // Runs on to about 0.9 s, past the 0.6 s limit, so an early touch that was merely held back
    // and acted on later would show up here.
    q.h().advance(0.5);
    EXPECT_EQ(CustomVar::indeksGambar, -1);
    EXPECT_TRUE(q.effects().empty());
    EXPECT_EQ(q.scene(), "SceneGameColoringBookPilihGambar");

    // The box between the rows, the title, and the backdrop outside the box.
    for (const eng::Vec2 at : {eng::Vec2{512, 384}, eng::Vec2{512, 663}, eng::Vec2{40, 40}, eng::Vec2{262, 580}}) {
        q.h().tap(at);
    }
    // Longer than the 0.4 s a pick takes to change scene, so a wrongly accepted touch could not
    // still be under way.
    q.h().advance(0.5);
    EXPECT_EQ(CustomVar::indeksGambar, -1);
    EXPECT_TRUE(q.effects().empty());
    EXPECT_EQ(q.scene(), "SceneGameColoringBookPilihGambar");

    q.h().tap({512, 284});
    EXPECT_EQ(CustomVar::indeksGambar, 5) << "still interactive";
    // A second pick during the press is refused.
    q.h().tap({262, 484});
    // No time passes between the two touches, so picture 5 is still pressed when thumbnail 1 is
    // touched.
    EXPECT_EQ(CustomVar::indeksGambar, 5);
    EXPECT_EQ(q.countEffect("sfx/touch.ogg"), 1);
}

TEST(PictureChooser, CloseAndTheBackKeyReturnToTheGameChooser) {
    struct Way {
        const char* label;
        double wait;
        bool backKey;
    };
    // The third way goes back at 0.1 s, when touches are still ignored: the Back key does not wait
    // for the opening.
    for (const Way& way :
         {Way{"Close", 0.7, false}, Way{"Back key", 0.7, true}, Way{"Back key while opening", 0.1, true}}) {
        SCOPED_TRACE(way.label);
        QuizHarness q;
        openChooser(q, way.wait);
        if (way.backKey) {
            q.h().back();
        } else {
            q.h().tap({890, 633});
        }
        EXPECT_EQ(q.countEffect("sfx/touch.ogg"), 1);
        const double seconds = creativetest::secondsUntilScene(q, "SceneDialogGame");
        // Leaving has no 0.2 s press before the fade, so it is quicker than a pick.
        EXPECT_GT(seconds, 0.1) << "through a fade";
        EXPECT_LT(seconds, 0.3);
        EXPECT_EQ(CustomVar::indeksGambar, -1);
    }
}

// Shows the scene directly, because openChooser would run past the start of the box's growth and
// clear the title sound.
TEST(PictureChooser, OpensWithItsTitleAndTheBoxPopsIn) {
    QuizHarness q;
    CustomVar::indeksGambar = -1;
    q.show<SceneGameColoringBookPilihGambar>();
    EXPECT_EQ(q.effects(), std::vector<std::string>{"sfx/title_pilih_gambar.ogg"});
    ASSERT_EQ(q.shown("gfx/Box.png").size(), 1u);
    EXPECT_LT(q.shown("gfx/Box.png")[0]->scale(), 0.2f) << "the box starts at scale 0";
    q.h().advance(0.6);
    EXPECT_EQ(q.shown("gfx/Box.png").size(), 1u);
    EXPECT_EQ(q.shown("gfx/SceneGameColoringBookPilihGambar/TitleSelectImage.png").size(), 1u);
    q.h().advance(0.6);
    for (int picture = 1; picture <= 6; ++picture) {
        EXPECT_EQ(q.shown(thumbnailImage(picture)).size(), 1u) << picture;
    }
}

} // namespace
