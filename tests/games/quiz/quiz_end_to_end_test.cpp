// Each quiz game played to its end from the screen alone: the stars and the replay code it hands over, the
// results scene it fades to, Replay and Back from there, and the same event log for the same seed.
#include "games/quiz/count_object/scene_game_count_object.hpp"
#include "games/quiz/counting/scene_game_counting.hpp"
#include "games/quiz/guess_the_number/scene_game_guess_the_number.hpp"
#include "games/quiz/memory/scene_game_memory.hpp"
#include "scenes/scene_results.hpp"
#include "tests/games/quiz/quiz_players.hpp"

#include <functional>

using quiztest::QuizHarness;

namespace {

// One row of the suite. `open` shows the scene and `play` must leave the harness on the results;
// `sceneName` is checked after opening and again after Replay and Back, while `stars` and
// `resultsGame` are compared with what the game wrote to GlobalVar.
struct GameCase {
    const char* label;
    const char* sceneName;
    std::function<void(QuizHarness&)> open;
    std::function<void(QuizHarness&)> play;
    int stars;
    int resultsGame;
};

// GoogleTest finds this by its name and argument type, so a failing row prints its label instead
// of the raw bytes of the struct.
void PrintTo(const GameCase& c, std::ostream* os) {
    *os << c.label;
}

// Wrong tries cost no stars in memory or count the objects, whose rows all expect 5. In guess the
// number the stars follow the right answers: 10, 5 and 1 right give 4, 2 and 0.
const GameCase kGames[] = {
    {"memory", "SceneGameMemory", [](QuizHarness& q) { q.show<SceneGameMemory>(); },
     [](QuizHarness& q) { quiztest::playMemory(q); }, 5, 1},
    {"memory with wrong tries", "SceneGameMemory", [](QuizHarness& q) { q.show<SceneGameMemory>(); },
     [](QuizHarness& q) { quiztest::playMemory(q, {.wrongTryFirst = true}); }, 5, 1},
    {"counting", "SceneGameCounting", [](QuizHarness& q) { q.show<SceneGameCounting>(); },
     [](QuizHarness& q) { quiztest::playCounting(q); }, 5, 2},
    {"guess the number, all right", "SceneGameGuessTheNumber",
     [](QuizHarness& q) { q.show<SceneGameGuessTheNumber>(); },
     [](QuizHarness& q) { quiztest::playGuessTheNumber(q, {.rightAnswers = 10}); }, 4, 3},
    {"guess the number, 5 right", "SceneGameGuessTheNumber", [](QuizHarness& q) { q.show<SceneGameGuessTheNumber>(); },
     [](QuizHarness& q) { quiztest::playGuessTheNumber(q, {.rightAnswers = 5}); }, 2, 3},
    {"guess the number, 1 right", "SceneGameGuessTheNumber", [](QuizHarness& q) { q.show<SceneGameGuessTheNumber>(); },
     [](QuizHarness& q) { quiztest::playGuessTheNumber(q, {.rightAnswers = 1}); }, 0, 3},
    {"count the objects", "SceneGameCountObject", [](QuizHarness& q) { q.show<SceneGameCountObject>(); },
     [](QuizHarness& q) { quiztest::playCountObject(q); }, 5, 4},
    {"count the objects, two wrong each time", "SceneGameCountObject",
     [](QuizHarness& q) { q.show<SceneGameCountObject>(); },
     [](QuizHarness& q) { quiztest::playCountObject(q, {.wrongFirst = 2}); }, 5, 4},
};

class QuizGameEnd : public ::testing::TestWithParam<GameCase> {};

TEST_P(QuizGameEnd, PlayedToTheEndFadesToTheResultsWithItsStarsAndReplayReopensIt) {
    const GameCase& game = GetParam();
    QuizHarness q;
    game.open(q);
    ASSERT_EQ(q.scene(), game.sceneName);
    game.play(q);
    // A failed ASSERT inside a player returns only from that player, so the test has to stop
    // itself here.
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    EXPECT_EQ(q.scene(), "SceneResults");
    EXPECT_EQ(GlobalVar::resultsStar, game.stars);
    EXPECT_EQ(GlobalVar::resultsGame, game.resultsGame);
    // The players return on the first frame whose scene is the results, so the fade is still
    // running. This has to be checked before any time is advanced.
    EXPECT_TRUE(q.h().director().isInTransition()) << "the results come through a fade";

    // Replay, once its button has popped in.
    q.h().advance(1.5);
    eng::Button* replay = q.button("gfx/DialogResults/ButtonReplay1.png");
    ASSERT_NE(replay, nullptr);
    q.tapNode(replay);
    ASSERT_TRUE(q.advanceUntil([&] { return q.scene() == game.sceneName; }, 2)) << "Replay stayed on " << q.scene();

    // Back on the results replays too.
    q.show<SceneResults>();
    q.h().advance(1.5);
    q.h().back();
    ASSERT_TRUE(q.advanceUntil([&] { return q.scene() == game.sceneName; }, 2)) << "Back stayed on " << q.scene();
}

TEST_P(QuizGameEnd, TheSameSeedGivesTheSameEventLog) {
    const GameCase& game = GetParam();
    std::vector<std::string> logs[2];
    // Each pass builds its own harness, which resets the app globals and seeds with 77 again, so
    // nothing carries over from the first play to the second.
    for (auto& log : logs) {
        QuizHarness q(/*seed=*/77);
        game.open(q);
        game.play(q);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        log = q.h().eventLines();
    }
    EXPECT_EQ(logs[0], logs[1]);
}

INSTANTIATE_TEST_SUITE_P(Quiz, QuizGameEnd, ::testing::ValuesIn(kGames), [](const auto& row) {
    // Test names take only letters, digits and underscores: "guess the number, 5 right" becomes
    // "guess_the_number__5_right". Two labels that differ only in punctuation would clash.
    std::string name = row.param.label;
    for (char& c : name) {
        // The cast matters because isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
});

} // namespace
