// Leaving every quiz game early, at any moment: Home goes to the main menu, Back and the Back key to the game
// chooser, all through a fade, with the click heard over it and no results written.
#include "games/quiz/count_object/scene_game_count_object.hpp"
#include "games/quiz/counting/scene_game_counting.hpp"
#include "games/quiz/game_buttons.hpp"
#include "games/quiz/guess_the_number/scene_game_guess_the_number.hpp"
#include "games/quiz/memory/scene_game_memory.hpp"
#include "tests/games/quiz/quiz_players.hpp"

#include <functional>

using quiztest::QuizHarness;

namespace {

enum class Way { Home, Back, BackKey };

struct LeaveCase {
    const char* game;
    std::function<void(QuizHarness&)> open;
    Way way;
    double afterSeconds;
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.game << " after " << c.afterSeconds << " s";
}

std::vector<LeaveCase> cases() {
    const std::pair<const char*, std::function<void(QuizHarness&)>> games[] = {
        {"SceneGameMemory", [](QuizHarness& q) { q.show<SceneGameMemory>(); }},
        {"SceneGameCounting", [](QuizHarness& q) { q.show<SceneGameCounting>(); }},
        {"SceneGameGuessTheNumber", [](QuizHarness& q) { q.show<SceneGameGuessTheNumber>(); }},
        {"SceneGameCountObject", [](QuizHarness& q) { q.show<SceneGameCountObject>(); }},
    };
    std::vector<LeaveCase> out;
    for (const auto& [name, open] : games) {
        // During the opening (buttons still sliding), in the middle of play, and while a turn or flight runs.
        for (double t : {0.2, 2.5, 6.0}) {
            for (Way way : {Way::Home, Way::Back, Way::BackKey}) {
                out.push_back({name, open, way, t});
            }
        }
    }
    return out;
}

class QuizLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(QuizLeave, LeavesThroughAFadeWithoutWritingResults) {
    const LeaveCase& c = GetParam();
    QuizHarness q;
    c.open(q);
    ASSERT_EQ(q.scene(), c.game);
    q.h().advance(c.afterSeconds);
    // Touch the middle of the screen first, so that a game may be busy (a card turning, the character flying).
    q.h().tap({512, 384});
    switch (c.way) {
    case Way::Home:
        // Pressed in its corner, where the child sees it once it has slid in.
        q.h().tap(quiz::kHomePos);
        break;
    case Way::Back:
        q.h().tap(quiz::kBackPos);
        break;
    case Way::BackKey:
        q.h().back();
        break;
    }
    q.h().step(); // the fade begins with the next frame
    const std::string expected = c.way == Way::Home ? "SceneMenu" : "SceneDialogGame";
    if (c.afterSeconds < 0.5 && c.way != Way::BackKey) {
        // The buttons are still off screen; the child cannot reach them yet.
        EXPECT_EQ(q.scene(), c.game);
        return;
    }
    ASSERT_EQ(q.scene(), expected);
    EXPECT_TRUE(q.h().director().isInTransition());
    const auto ops = q.soundOps();
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops.back(), "effect sfx/touch.ogg") << "the click comes after every other sound was stopped";
    EXPECT_EQ(GlobalVar::resultsStar, 3);
    EXPECT_EQ(GlobalVar::resultsGame, 0);
    q.h().advance(1.0);
    EXPECT_EQ(q.scene(), expected);
}

INSTANTIATE_TEST_SUITE_P(Quiz, QuizLeave, ::testing::ValuesIn(cases()));

} // namespace

namespace {

// Home pressed while the character jumps home from the tenth answer: the old screen keeps running during the
// fade, but nothing of the game may go on once it is left.
TEST(QuizLeaveLate, HomeDuringTheLastJumpHomeStillGoesHomeWithoutResults) {
    QuizHarness q;
    q.show<SceneGameGuessTheNumber>();
    bool left = false;
    quiztest::playGuessTheNumber(q, {.moment = [&](int n, const char* what) {
                                     if (n == 10 && std::string(what) == "flying" && !left) {
                                         left = true;
                                         // 0.6 s into the 1.2 s flight; the next question would come 2.3 s on.
                                         q.h().advance(2.0);
                                         q.h().tap(quiz::kHomePos);
                                         q.h().step(); // the fade begins
                                     }
                                 }});
    q.h().advance(1.0);
    EXPECT_EQ(q.scene(), "SceneMenu");
    EXPECT_EQ(GlobalVar::resultsGame, 0);
    EXPECT_EQ(GlobalVar::resultsStar, 3);
    for (const std::string& name : q.scenes()) {
        EXPECT_NE(name, "SceneResults");
    }
}

} // namespace
