// Pictures of the quiz games drawn headless with the demo pack: every memory board, every counting question,
// the count-the-objects grid, guess the number in flight, the gate, and each game's end. The checks compare
// pictures of the same screen before and after something a child would see change; with TAVIT_QUIZ_SHOTS set
// to a folder, every picture is also written there to be looked at.
#include "games/quiz/count_object/scene_game_count_object.hpp"
#include "games/quiz/counting/counting_layout.hpp"
#include "games/quiz/counting/scene_game_counting.hpp"
#include "games/quiz/for_parents/scene_for_parents.hpp"
#include "games/quiz/guess_the_number/scene_game_guess_the_number.hpp"
#include "games/quiz/memory/scene_game_memory.hpp"
#include "tests/games/quiz/quiz_players.hpp"

#include <cstdlib>
#include <filesystem>

using quiztest::QuizHarness;

namespace {

// Without a demo pack there is nothing to draw, so every test in this file asks this first and
// skips.
bool rendering() {
    return !eng::testing::demoAssetRoot().empty();
}

// Takes checked screenshots and returns them for comparison, whether or not they are also saved.
// It keeps only a reference to the harness, so the harness must be declared first and outlive it.
class Pictures {
public:
    explicit Pictures(QuizHarness& q) : m_q(q) {
        // When the variable is unset, `m_dir` stays empty, and that is what tells `take` not to
        // write anything.
        if (const char* dir = std::getenv("TAVIT_QUIZ_SHOTS")) {
            m_dir = dir;
            std::filesystem::create_directories(m_dir);
        }
    }
    eng::Image take(const std::string& name) {
        eng::Image image = m_q.h().shot();
        EXPECT_EQ(image.width, 1024) << name;
        EXPECT_EQ(image.height, 768) << name;
        EXPECT_TRUE(image.hasPixels()) << name;
        if (!m_dir.empty()) {
            m_q.h().saveShot(m_dir + "/" + name + ".png");
        }
        return image;
    }

private:
    QuizHarness& m_q;
    std::string m_dir;
};

// Pixels differing by more than a little in the 24 x 24 square around a design point (y up).
int changedAround(const eng::Image& a, const eng::Image& b, eng::Vec2 at) {
    int changed = 0;
    // Design points count y upwards but image rows count down from the top, so y = 700 becomes row
    // 68. The square is not clamped to the picture, so a point should lie at least 12 pixels
    // inside each edge.
    const int cx = int(at.x), cy = 768 - int(at.y);
    for (int y = cy - 12; y < cy + 12; ++y) {
        for (int x = cx - 12; x < cx + 12; ++x) {
            const eng::Color4B p = a.pixel(x, y), r = b.pixel(x, y);
            // The three colour differences are added up and alpha is ignored. A shift of 10 in
            // each channel gives exactly 30 and does not count; 11, 10 and 10 does. The result
            // therefore runs from 0 to 576, the scale on which the thresholds of 20 and 50 below
            // are set.
            changed += (std::abs(p.r - r.r) + std::abs(p.g - r.g) + std::abs(p.b - r.b)) > 30 ? 1 : 0;
        }
    }
    return changed;
}

// named("memory", 3, "ready") gives "memory_3_ready", so each moment of each board or question
// gets its own file.
std::string named(const char* game, int step, const char* what) {
    return std::string(game) + "_" + std::to_string(step) + "_" + what;
}

TEST(QuizPictures, MemoryBoardsShowTheirFacesInThePreviewAndTheirBacksWhenReady) {
    if (!rendering()) {
        GTEST_SKIP() << "no demo pack in this build";
    }
    QuizHarness q(1, /*render=*/true);
    Pictures pictures(q);
    q.show<SceneGameMemory>();
    // Lives outside the callback because the picture taken at "preview" is compared in a later
    // call, at "ready" of the same board.
    eng::Image preview;
    quiztest::playMemory(q, {.moment = [&](int board, const char* what) {
                             const eng::Image image = pictures.take(named("memory", board, what));
                             if (std::string(what) == "preview") {
                                 preview = image;
                                 return;
                             }
                             // "cleared" is photographed too, but there is nothing to compare it
                             // with.
                             if (std::string(what) != "ready") {
                                 return;
                             }
                             // Boards are numbered from 1 by the player, while the table is
                             // indexed from 0.
                             const auto& layout = quiz::memory::kBoards[std::size_t(board - 1)];
                             // Below the picture, the face is plain and the back is patterned.
                             const eng::Vec2 below{0, -95 * layout.cardScale};
                             for (int i = 0; i < layout.cards(); ++i) {
                                 EXPECT_GT(changedAround(preview, image, layout.cardPosition(i) + below), 50)
                                     << "board " << board << ", card " << i << " looks the same face up";
                             }
                         }});
    q.h().advance(1.5);
    pictures.take("memory_results");
}

TEST(QuizPictures, CountingObjectsTurnIntoNumeralsAtEveryQuestion) {
    if (!rendering()) {
        GTEST_SKIP() << "no demo pack in this build";
    }
    QuizHarness q(1, /*render=*/true);
    Pictures pictures(q);
    q.show<SceneGameCounting>();
    eng::Image asked;
    // The player calls this twice per question: before the first tap, and 0.3 s after the last
    // one, when the objects should have changed.
    quiztest::playCounting(q, [&](int n, const char* what) {
        const eng::Image image = pictures.take(named("counting", n, what));
        if (std::string(what) == "question") {
            asked = image;
            return;
        }
        // Question n has n objects, and `posisi` takes both the question and the object from 0:
        // for n = 3 the points are posisi(2, 0) to posisi(2, 2).
        for (int i = 0; i < n; ++i) {
            EXPECT_GT(changedAround(asked, image, SceneGameCounting::posisi(n - 1, i)), 20)
                << "question " << n << ", object " << i << " did not change";
        }
    });
    q.h().advance(1.5);
    pictures.take("counting_results");
}

TEST(QuizPictures, GuessTheNumberAndCountTheObjectsMidPlayAndAtTheirEnds) {
    if (!rendering()) {
        GTEST_SKIP() << "no demo pack in this build";
    }
    {
        QuizHarness q(1, /*render=*/true);
        Pictures pictures(q);
        q.show<SceneGameGuessTheNumber>();
        // Questions 1 and 2 are answered right and 10 wrong, so the saved pictures cover both
        // outcomes. Apart from the size and pixel checks in `take`, nothing is compared here.
        quiztest::playGuessTheNumber(q, {.rightAnswers = 6, .moment = [&](int n, const char* what) {
                                             if (n <= 2 || n == 10) {
                                                 pictures.take(named("guess", n, what));
                                             }
                                         }});
        q.h().advance(1.5);
        pictures.take("guess_results");
    }
    {
        // A fresh harness in its own block, so the first game's harness is gone before this one
        // starts.
        QuizHarness q(1, /*render=*/true);
        Pictures pictures(q);
        q.show<SceneGameCountObject>();
        eng::Image before;
        quiztest::playCountObject(q, {.moment = [&](int n, const char* what) {
                                      const eng::Image image = pictures.take(named("count_object", n, what));
                                      // The grid with its question is the reference for the
                                      // "answered" picture that follows it, half a second after
                                      // the right numeral is tapped.
                                      if (std::string(what) == "question") {
                                          before = image;
                                          return;
                                      }
                                      // The banner covers the middle of the grid after a right answer.
                                      EXPECT_GT(changedAround(before, image, {512, 384}), 50) << "question " << n;
                                  }});
        q.h().advance(1.5);
        pictures.take("count_object_results");
    }
}

TEST(QuizPictures, TheParentsGateShowsItsEntries) {
    if (!rendering()) {
        GTEST_SKIP() << "no demo pack in this build";
    }
    QuizHarness q(1, /*render=*/true);
    Pictures pictures(q);
    q.show<SceneForParents>();
    q.h().advance(1.2);
    const eng::Image empty = pictures.take("gate_question");
    const std::vector<int> asked = quiztest::readGateQuestion(q);
    // The values come back from left to right, and the answers are pressed in that same order.
    for (int v : asked) {
        quiztest::pressGateAnswer(q, v);
    }
    // Runs a frame after the last press before the picture is taken, so that the final entry can
    // be on it.
    q.h().step();
    const eng::Image passed = pictures.take("gate_passed");
    // Each slot is compared with the picture taken before any press, so one entry that fails to
    // appear is reported by its own x position.
    for (eng::Vec2 slot : quiz::parents::kEntrySlots) {
        EXPECT_GT(changedAround(empty, passed, slot), 20) << "entry slot at " << slot.x;
    }
}

} // namespace
