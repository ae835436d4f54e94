// The game chooser, the exit dialog and the results screen.
#include "scenes/scene_dialog_exit.hpp"
#include "scenes/scene_dialog_game.hpp"
#include "scenes/scene_results.hpp"
#include "tests/scenes/app_fixture.hpp"

using apptest::AppHarness;
using apptest::kFrame;
using apptest::LogCapture;
using apptest::Target;

namespace {

// ----- both dialogs: their elements pop in one after another -----

struct PopCase {
    // Path as app.image takes it, without the gfx/ folder in front.
    const char* image;
    // The two add up: a wait of 0.34 with 0.5 seconds means the element stays at scale 0 until
    // 0.34 s and rests at full size from 0.84 s on.
    double wait, seconds; // from the dialog's creation
};

// Steps the dialog frame by frame and checks, for every element, when it starts to grow from scale 0 and from
// when on it stays at scale 1 (back-out overshoots on the way).
template <typename Dialog> void expectPopIns(const std::vector<PopCase>& rows, const char* dialog) {
    // A failed ASSERT in here returns from this helper only, so the calling test still goes on to
    // its next dialog. The dialog name in every message tells which call failed.
    AppHarness app;
    // Read before show, so that any time spent in opening the dialog counts towards the waits.
    const double created = app.h().time();
    app.show<Dialog>();
    std::vector<eng::Node*> nodes;
    for (const PopCase& row : rows) {
        // Looked up once and kept by row index; the pointers are good as long as the dialog stays
        // on screen, which it does because nothing is pressed here.
        nodes.push_back(app.image(row.image));
        ASSERT_NE(nodes.back(), nullptr) << dialog << " " << row.image;
    }
    // -1 marks an element that has not grown yet. One that never grows keeps it and so fails the
    // first check below instead of passing as an early start.
    std::vector<double> firstGrown(rows.size(), -1), lastNotOne(rows.size(), 0);
    // Must outlast the slowest row of both tables, 0.64 + 0.5 = 1.14 s. A row that ends later
    // needs a longer loop, or its end would be measured too early.
    while (app.h().time() - created < 1.2) {
        const double t = app.h().time() - created;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const float scale = nodes[i]->scale();
            if (scale != 0.0f && firstGrown[i] < 0) {
                firstGrown[i] = t;
            }
            // Overwritten on each frame that is off 1, so the last write wins. Taking the first
            // frame at 1 instead could catch the scale on its way through the overshoot. The
            // comparison is exact on purpose: the scale-up has to end on 1 itself.
            if (scale != 1.0f) {
                lastNotOne[i] = t;
            }
        }
        // Stepping comes after sampling, so each scale is stored with the time of the frame it
        // belongs to.
        app.h().step();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Grown by the first frame after the wait; exactly 1 from the frame the scale-up ends.
        EXPECT_NEAR(firstGrown[i], rows[i].wait + 1.0 / 60.0, kFrame) << dialog << " " << rows[i].image;
        // The last frame off 1 comes just before the end of the scale-up, hence the tolerance of a
        // frame rather than an exact time.
        EXPECT_NEAR(lastNotOne[i], rows[i].wait + rows[i].seconds, kFrame) << dialog << " " << rows[i].image;
    }
}

// The chooser's game buttons start in pairs 0.1 s apart: 1 and 4 at 0.44 s, 3 and 6 at 0.54 s,
// then 2 and 5 at 0.64 s. The rows follow that order, not the button numbers.
TEST(Dialogs, ElementsPopInWithTheirOwnWaitsAndTimes) {
    expectPopIns<SceneDialogGame>({{"Box.png", 0, 0.5},
                                   {"SceneDialogGame/TitleDialogGame.png", 0, 0.25},
                                   {"ButtonClose1.png", 0.34, 0.5},
                                   {"SceneDialogGame/ButtonGame1A.png", 0.44, 0.5},
                                   {"SceneDialogGame/ButtonGame4A.png", 0.44, 0.5},
                                   {"SceneDialogGame/ButtonGame3A.png", 0.54, 0.5},
                                   {"SceneDialogGame/ButtonGame6A.png", 0.54, 0.5},
                                   {"SceneDialogGame/ButtonGame2A.png", 0.64, 0.5},
                                   {"SceneDialogGame/ButtonGame5A.png", 0.64, 0.5}},
                                  "chooser");
    expectPopIns<SceneDialogExit>({{"Box.png", 0, 0.5},
                                   {"ButtonClose1.png", 0.25, 0.25},
                                   {"Title.png", 0.36, 0.25},
                                   {"SceneDialogExit/Text.png", 0.47, 0.25},
                                   {"SceneDialogExit/ButtonLater1.png", 0.5, 0.25},
                                   {"SceneDialogExit/ButtonReview1.png", 0.6, 0.25}},
                                  "exit dialog");
}

// ----- game chooser -----

TEST(DialogGame, OpensWithItsSpokenTitleAndTheThemeAndPopsItsButtonsIn) {
    AppHarness app;
    app.show<SceneDialogGame>();
    EXPECT_EQ(app.count("sound", "sfx/title_pilih_bermain.ogg", "effect"), 1);
    EXPECT_EQ(app.count("sound", "sfx/theme.ogg", "music"), 1);
    eng::Node* middle = app.image("SceneDialogGame/ButtonGame2A.png");
    ASSERT_NE(middle, nullptr);
    // 0.6 s stops just short of the 0.64 s wait; the second 0.6 s goes past 1.14 s, where the
    // scale-up ends.
    app.h().advance(0.6);
    EXPECT_EQ(middle->scale(), 0.0f) << "the middle column waits 0.64 s";
    app.h().advance(0.6);
    EXPECT_FLOAT_EQ(middle->scale(), 1.0f);
}

TEST(DialogGame, CloseAndBackReturnToTheMenuAndLeaveTheCodeZero) {
    for (bool useBack : {false, true}) {
        AppHarness app;
        app.show<SceneDialogGame>();
        app.h().advance(1.2);
        // A code that none of the six buttons gives. It is set after the dialog has opened, so the
        // zero checked below can only come from the closing, not from the opening.
        GlobalVar::resultsGame = 9;
        if (useBack) {
            app.h().back();
        } else {
            app.tapNode(app.image("ButtonClose1.png"));
        }
        app.h().step();
        EXPECT_EQ(app.h().sceneName(), "SceneMenu") << (useBack ? "Back" : "close");
        EXPECT_EQ(GlobalVar::resultsGame, 0);
    }
}

TEST(DialogGame, ResultsGameHoldsTheChooserCodeAndLaterButtonsDoNothing) {
    AppHarness app;
    // Has to exist before the press, so that it is already listening when the closing is logged;
    // expectLeadsTo reads it at the end.
    LogCapture log;
    // The pointer is used only up to expectLeadsTo, which goes on to the next scene and may leave
    // the chooser destroyed.
    auto* chooser = app.show<SceneDialogGame>();
    app.h().advance(1.2);
    app.press("SceneDialogGame/ButtonGame4A.png");
    EXPECT_EQ(GlobalVar::resultsGame, 4);
    EXPECT_TRUE(chooser->isFrozen());
    // Closing is under way: another game button changes nothing.
    app.press("SceneDialogGame/ButtonGame6A.png");
    EXPECT_EQ(GlobalVar::resultsGame, 4);
    EXPECT_EQ(chooser->closingTarget(), SceneDialogGame::kCounting);
    // One click for two presses: the ignored button makes no sound either.
    EXPECT_EQ(app.count("sound", "sfx/touch.ogg", "effect"), 1);
    apptest::expectLeadsTo(app, log, "SceneDialogGame", "SceneGameCounting", Target::Built, "game 4");
}

// Each game button leads to its game and leaves its code in resultsGame. The creative games are not built yet.
TEST(DialogGame, EachGameButtonLeadsToItsGame) {
    struct GameRow {
        const char* scene;
        Target target;
    };
    // The order matters: row i belongs to button i + 1 and code i + 1. For i = 2 that is
    // ButtonGame3A.png, code 3 and SceneGameMemory.
    const GameRow games[6] = {{"SceneGameColoringBookPilihGambar", Target::Built},
                              {"SceneGameStickerBooks", Target::Built},
                              {"SceneGameMemory", Target::Built},
                              {"SceneGameCounting", Target::Built},
                              {"SceneGameGuessTheNumber", Target::Built},
                              {"SceneGameCountObject", Target::Built}};
    for (int i = 0; i < 6; ++i) {
        // Each game needs a new chooser, because the first press freezes it.
        AppHarness app;
        LogCapture log;
        app.show<SceneDialogGame>();
        app.h().advance(1.2);
        app.press("SceneDialogGame/ButtonGame" + std::to_string(i + 1) + "A.png");
        EXPECT_EQ(GlobalVar::resultsGame, i + 1);
        apptest::expectLeadsTo(app, log, "SceneDialogGame", games[i].scene, games[i].target, games[i].scene);
    }
}

TEST(DialogGame, MemoryButtonClicksBeforeTheClosingStopsTheEffects) {
    AppHarness app;
    app.show<SceneDialogGame>();
    app.h().advance(1.2);
    // Drops the spoken title and the theme from the record, so that the first event below is the
    // one made by the tap.
    app.h().clearEvents();
    app.tapNode(app.image("SceneDialogGame/ButtonGame3A.png"));
    std::vector<std::string> ops;
    for (const auto& e : app.events("sound")) {
        // Effects are listed by file and other sound events by operation, which puts the click and
        // the stop in one list and lets their order be compared.
        ops.push_back(e.op == "effect" ? e.name : e.op);
    }
    // Guards the two index reads. More sound events may follow; only the first two are fixed.
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[0], "sfx/touch.ogg");
    EXPECT_EQ(ops[1], "effects-stop-all");
    EXPECT_EQ(GlobalVar::resultsGame, 3);
}

// ----- exit dialog -----

TEST(DialogExit, ReviewOpensTheRatingPageAndTheDialogStaysUsable) {
    AppHarness app;
    app.show<SceneDialogExit>();
    app.h().advance(1.0);
    eng::Node* review = app.image("SceneDialogExit/ButtonReview1.png");
    ASSERT_NE(review, nullptr);
    app.tapNode(review);
    app.h().advance(0.5);
    // The second tap on the same button is the real test: had the first one frozen the dialog,
    // showRate would be counted once, not twice.
    app.tapNode(review);
    EXPECT_EQ(app.count("host", "showRate"), 2);
    EXPECT_EQ(app.h().sceneName(), "SceneDialogExit");
    EXPECT_FALSE(app.h().director().hasEnded());
    const auto hosts = app.h().events("host");
    ASSERT_FALSE(hosts.empty());
    EXPECT_EQ(hosts.back().get("class")->string(), "com/kelvo/wrapper/CreativeWrapper");
    // JNI notation, like the slashes in the class name: a method that takes no arguments and
    // returns void.
    EXPECT_EQ(hosts.back().get("sig")->string(), "()V");
}

TEST(DialogExit, LaterEndsTheAppWhileCloseAndBackGoHome) {
    {
        AppHarness app;
        app.show<SceneDialogExit>();
        // The last element is at full size at 0.6 + 0.25 = 0.85 s, so every button is in place by
        // now.
        app.h().advance(1.0);
        app.tapNode(app.image("SceneDialogExit/ButtonLater1.png"));
        EXPECT_TRUE(app.h().director().hasEnded());
        EXPECT_EQ(app.count("sound", "sfx/touch.ogg", "effect"), 1);
    }
    for (bool useBack : {false, true}) {
        AppHarness app;
        app.show<SceneDialogExit>();
        app.h().advance(1.0);
        if (useBack) {
            app.h().back();
        } else {
            app.tapNode(app.image("ButtonClose1.png"));
        }
        app.h().step();
        EXPECT_EQ(app.h().sceneName(), "SceneMenu");
        EXPECT_FALSE(app.h().director().hasEnded());
    }
}

// ----- results -----

struct StarCase {
    int stars;
    const char* sound;
};

// Holds no state of its own; it only carries the star count and the expected sound to the test
// through GetParam.
class ResultsSounds : public ::testing::TestWithParam<StarCase> {};

TEST_P(ResultsSounds, StarsChooseApplauseOrTheLosingSoundAndThePraiseMatchesTheExpression) {
    // Several seeds, so that several expressions come up.
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        AppHarness app({.seed = seed});
        // Set before the screen is created, as a finished game would leave it.
        GlobalVar::resultsStar = GetParam().stars;
        auto* results = app.show<SceneResults>();
        ASSERT_NE(results, nullptr);
        // One number chooses both the picture and the praise: 3 must give Expression3.png and
        // sfx/result3.ogg.
        const int k = results->expressionNumber;
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 5);
        EXPECT_NE(app.image("DialogResults/Expression" + std::to_string(k) + ".png"), nullptr);
        app.h().advance(0.6);
        // The whole list is compared, so the order counts and any further effect within the 0.6 s
        // fails the test.
        const std::vector<std::string> expected = {"sfx/cringresult.ogg", GetParam().sound,
                                                   "sfx/result" + std::to_string(k) + ".ogg"};
        EXPECT_EQ(app.effects(), expected) << "stars " << GetParam().stars << ", seed " << seed;
        // The delay can be compared without subtracting a start time because the screen opens at
        // the very beginning of a new harness.
        EXPECT_NEAR(app.firstTime("sound", GetParam().sound, "effect"), SceneResults::kPraiseDelay + 1.0 / 60.0,
                    kFrame);
    }
}

// 0 and 1 stand on either side of the border between losing and applause; 3 and 5 show that more
// stars change nothing.
INSTANTIATE_TEST_SUITE_P(Results, ResultsSounds,
                         ::testing::Values(StarCase{0, "sfx/lose.ogg"}, StarCase{1, "sfx/applause.ogg"},
                                           StarCase{3, "sfx/applause.ogg"}, StarCase{5, "sfx/applause.ogg"}));

TEST(Results, PanelAndExpressionDropIntoPlace) {
    AppHarness app;
    app.show<SceneResults>();
    eng::Node* panel = app.image("DialogResults/PanelBintang.png");
    ASSERT_NE(panel, nullptr);
    // The panel has 1000 units to fall, from y 1432 to 432, and the drop is over by 0.5 s.
    EXPECT_GT(panel->position().y, 768) << "starts above the screen";
    app.h().advance(0.6);
    EXPECT_NEAR(panel->position().x, 512, 0.01);
    EXPECT_NEAR(panel->position().y, 432, 0.01);
}

// The opening as positions, scales and the rays' turn at moments after the screen's creation.
struct ResultsMoment {
    double t;
    const char* image; // under gfx/; the expression is found by its number
    eng::Vec2 pos;
    float scale;
};

TEST(Results, PanelExpressionRaysAndButtonsArriveOnTime) {
    AppHarness app;
    const double created = app.h().time();
    app.h().run(SceneResults::createScene());
    // The scene is a wrapper that holds the screen as its child with tag 1. The cast gives null
    // for a child of another type, which the next line catches.
    auto* results = dynamic_cast<SceneResults*>(app.h().scene()->childByTag(1));
    ASSERT_NE(results, nullptr);
    const std::string expression = "DialogResults/Expression" + std::to_string(results->expressionNumber) + ".png";
    // Rows must stay in order of time, since the clock only runs forward. The expression keeps 52
    // units above the panel at both ends of the drop (1484 and 1432, 484 and 432), so the two fall
    // together.
    const ResultsMoment moments[] = {
        {0, "DialogResults/PanelBintang.png", {512, 1432}, 1},
        {0, nullptr, {512, 1484}, 1},
        {0, "DialogResults/GarisCahaya.png", {512, 384}, 0},
        {0, "ButtonHome1.png", {430, 210}, 0},
        {0, "DialogResults/ButtonReplay1.png", {594, 210}, 0},
        {0.5, "DialogResults/PanelBintang.png", {512, 432}, 1},
        {0.5, nullptr, {512, 484}, 1},
        {0.5, "DialogResults/GarisCahaya.png", {512, 384}, 0},
        {0.7, "DialogResults/GarisCahaya.png", {512, 384}, 1},
        {1.0, "ButtonHome1.png", {430, 210}, 1},
        {1.0, "DialogResults/ButtonReplay1.png", {594, 210}, 1},
    };
    for (const ResultsMoment& m : moments) {
        // Advances by what is left until the row's moment, counted from creation, so that rounding
        // does not add up from row to row. Rows with the same time advance by about nothing.
        app.h().advance(created + m.t - app.h().time());
        const std::string name = m.image ? m.image : expression;
        eng::Node* node = app.image(name);
        const std::string label = name + " at " + std::to_string(m.t);
        ASSERT_NE(node, nullptr) << label;
        EXPECT_NEAR(node->position().x, m.pos.x, 0.01) << label;
        EXPECT_NEAR(node->position().y, m.pos.y, 0.01) << label;
        EXPECT_FLOAT_EQ(node->scale(), m.scale) << label;
    }
    // The rays turn a full circle every 8 s, from the start.
    app.h().advance(created + 2.0 - app.h().time());
    // 2 s of 8 s is a quarter turn, 90 degrees. It comes out only if the turning began at
    // creation, while the rays were still at scale 0.
    EXPECT_NEAR(app.image("DialogResults/GarisCahaya.png")->rotation(), 90, 0.01);
}

TEST(Results, HomeFadesToTheMenu) {
    AppHarness app;
    app.show<SceneResults>();
    app.h().advance(1.0); // the buttons have popped in
    app.tapNode(app.image("ButtonHome1.png"));
    app.h().step();
    // While the fade runs, the harness already reports the incoming scene, so both checks hold at
    // once.
    EXPECT_TRUE(app.h().director().isInTransition());
    EXPECT_EQ(app.h().sceneName(), "SceneMenu");
}

TEST(Results, ReplayAndBackAskForTheGameInResultsGame) {
    // The quiz games' replay codes; every one of them is built.
    const char* games[5] = {nullptr, "SceneGameMemory", "SceneGameCounting", "SceneGameGuessTheNumber",
                            "SceneGameCountObject"};
    // Starts at 1 because code 0 has no game. These codes are not the chooser's: counting is 4
    // there and 2 here, memory 3 there and 1 here.
    for (int code = 1; code <= 4; ++code) {
        for (bool useBack : {false, true}) {
            const std::string label = std::string(useBack ? "Back" : "Replay") + " with code " + std::to_string(code);
            AppHarness app;
            LogCapture log;
            GlobalVar::resultsGame = code;
            auto* results = app.show<SceneResults>();
            app.h().advance(1.0);
            if (useBack) {
                app.h().director().dispatchKey(eng::KeyCode::Back, true);
            } else {
                app.press("DialogResults/ButtonReplay1.png");
            }
            // Read before expectLeadsTo moves on, while the results screen is still the one being
            // closed.
            EXPECT_EQ(results->closingTarget(), code) << label;
            EXPECT_TRUE(results->isFrozen()) << label;
            apptest::expectLeadsTo(app, log, "SceneResults", games[code], Target::Built, label);
            EXPECT_TRUE(app.h().director().isInTransition()) << label << ": through a fade";
        }
    }
}

TEST(Results, AReplayCodeWithoutAGameLeavesTheScreenFrozen) {
    AppHarness app;
    LogCapture log;
    GlobalVar::resultsGame = 6; // a chooser code, never a replay code
    auto* results = app.show<SceneResults>();
    app.h().advance(1.0);
    app.press("DialogResults/ButtonReplay1.png");
    // Gives a change of scene the frame it would need, so that the unchanged name below means
    // something.
    app.h().step();
    EXPECT_EQ(app.h().sceneName(), "SceneResults");
    EXPECT_TRUE(results->isFrozen());
    // The press was accepted and the closing started with code 6; it just finds no scene to go to.
    EXPECT_TRUE(log.contains("closing target 6"));
}

} // namespace
