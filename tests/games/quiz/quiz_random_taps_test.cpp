// A child tapping anywhere, any time, on each quiz game and the parents' gate: nothing breaks, the game stays
// where it is (the corner buttons are left alone), and the memory table never shows more than two unmatched
// cards face up.
#include "games/quiz/count_object/scene_game_count_object.hpp"
#include "games/quiz/counting/scene_game_counting.hpp"
#include "games/quiz/for_parents/scene_for_parents.hpp"
#include "games/quiz/guess_the_number/scene_game_guess_the_number.hpp"
#include "games/quiz/memory/scene_game_memory.hpp"
#include "tests/games/quiz/quiz_players.hpp"

#include <functional>
#include <map>
#include <random>

using quiztest::QuizHarness;

namespace {

struct TapCase {
    const char* game;
    std::function<void(QuizHarness&)> open;
};

void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.game;
}

// Face-up memory cards whose partner is not face up too.
int unmatchedFaceUp(QuizHarness& q) {
    std::map<std::string, int> up;
    for (eng::Sprite* card : q.shown("gfx/SceneGameMemory/KartuTutup.png")) {
        const std::string picture = quiztest::memoryPictureOn(*card);
        if (!picture.empty()) {
            ++up[picture];
        }
    }
    int single = 0;
    for (const auto& [picture, n] : up) {
        single += n == 1 ? 1 : 0;
    }
    return single;
}

class QuizRandomTaps : public ::testing::TestWithParam<TapCase> {};

TEST_P(QuizRandomTaps, NothingBreaksAndTheScreenStays) {
    const TapCase& c = GetParam();
    QuizHarness q(3);
    c.open(q);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(0, 1024), y(0, 768);
    std::uniform_int_distribution<int> gapFrames(1, 18);
    int worst = 0;
    std::size_t cardsOnTable = 0;
    double previewUntil = 0;
    int boards = 0;
    while (q.h().time() < 60) {
        const eng::Vec2 at{x(rng), y(rng)};
        bool onWayOut = false;
        for (const char* image : {"gfx/ButtonHome1.png", "gfx/ButtonBack1.png", "gfx/ButtonClose1.png"}) {
            if (eng::Button* b = q.button(image)) {
                onWayOut = onWayOut || b->worldBoundingBox().containsPoint(at);
            }
        }
        if (onWayOut) {
            continue; // the buttons that leave the screen
        }
        q.h().tap(at);
        q.h().step(gapFrames(rng));
        if (c.game == std::string("SceneGameMemory")) {
            // Each board's preview shows every card for 3.8 s at most; otherwise only the two cards of one try
            // are up unmatched.
            const std::size_t cards = q.shown("gfx/SceneGameMemory/KartuTutup.png").size();
            if (cards != cardsOnTable) {
                cardsOnTable = cards;
                previewUntil = q.h().time() + 3.8;
                ++boards;
            }
            if (q.h().time() > previewUntil) {
                worst = std::max(worst, unmatchedFaceUp(q));
            }
        }
        const std::string scene = q.scene();
        ASSERT_TRUE(scene == c.game || scene == "SceneResults") << "left for " << scene;
    }
    EXPECT_LE(worst, 2);
    if (c.game == std::string("SceneGameMemory")) {
        EXPECT_GE(boards, 2) << "random touches clear the first board within a minute";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quiz, QuizRandomTaps,
    ::testing::Values(TapCase{"SceneGameMemory", [](QuizHarness& q) { q.show<SceneGameMemory>(); }},
                      TapCase{"SceneGameCounting", [](QuizHarness& q) { q.show<SceneGameCounting>(); }},
                      TapCase{"SceneGameGuessTheNumber", [](QuizHarness& q) { q.show<SceneGameGuessTheNumber>(); }},
                      TapCase{"SceneGameCountObject", [](QuizHarness& q) { q.show<SceneGameCountObject>(); }},
                      TapCase{"SceneForParents", [](QuizHarness& q) { q.show<SceneForParents>(); }}),
    [](const auto& row) { return std::string(row.param.game); });

} // namespace
