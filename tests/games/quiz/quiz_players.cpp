/*
 * Plays the quiz games and answers the parents' gate by tapping, working out each answer from
 * visible sprites, the caption and the sounds played. The scene must already be showing when a
 * player is called. Each game player waits for a board or question to appear, calls the optional
 * `moment` callback at fixed points, taps, and finally waits for the results scene, returning on
 * its first frame. A failed ASSERT ends only the player, so a caller that goes on must check for
 * fatal failures itself. Passing a callback can add waiting time, so runs with and without one
 * need not have the same timing.
 */
#include "tests/games/quiz/quiz_players.hpp"

#include "games/quiz/count_object/count_object_layout.hpp"
#include "games/quiz/counting/counting_layout.hpp"
#include "games/quiz/guess_the_number/guess_the_number_layout.hpp"
#include "games/quiz/memory/memory_boards.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

namespace quiztest {
namespace {

// A card keeps this picture even when face up, because its face is a child sprite laid on it.
// Searching for the back therefore finds all cards on the table, whichever way they lie.
const std::string kCardBack = "gfx/SceneGameMemory/KartuTutup.png";

// The number last spoken: the latest "sfx/<n>.ogg" effect.
int lastSpokenNumber(QuizHarness& q) {
    const auto effects = q.effects();
    // Searched from the newest effect back, skipping sounds that are not digits. 0 means no number
    // has been spoken yet.
    for (auto it = effects.rbegin(); it != effects.rend(); ++it) {
        if (const int n = spokenDigit(*it); n > 0) {
            return n;
        }
    }
    return 0;
}

// numeralImage("SceneGameCountObject", 7) gives "gfx/SceneGameCountObject/7.png". The buffer cuts
// off anything past 63 characters.
std::string numeralImage(const char* folder, int n) {
    char path[64];
    std::snprintf(path, sizeof path, "gfx/%s/%d.png", folder, n);
    return path;
}

} // namespace

void playMemory(QuizHarness& q, const MemoryPlay& how) {
    for (int board = 1; board <= quiz::memory::kLevelCount; ++board) {
        const std::size_t cards = std::size_t(quiz::memory::kBoards[std::size_t(board - 1)].cards());
        // Waits for the exact number of cards, so a table only partly dealt does not pass.
        ASSERT_TRUE(q.advanceUntil([&] { return q.shown(kCardBack).size() == cards; }, 10))
            << "board " << board << " never showed " << cards << " cards";
        const double shownAt = q.h().time();

        // Half-way through the preview every card shows its picture: remember which picture lies where.
        q.h().advance(1.5);
        if (how.moment) {
            how.moment(board, "preview");
        }
        std::vector<eng::Sprite*> onTable = q.shown(kCardBack);
        ASSERT_EQ(onTable.size(), cards);
        // Positions are stored rather than sprites, and the map is ordered by picture path, so the
        // same deal is tapped in the same order on each run.
        std::map<std::string, std::vector<eng::Vec2>> where;
        for (eng::Sprite* card : onTable) {
            const std::string picture = memoryPictureOn(*card);
            ASSERT_FALSE(picture.empty()) << "a card is face down during the preview of board " << board;
            where[picture].push_back(QuizHarness::centre(card));
        }
        // Together with the loop below this proves a proper deal: 6 cards must show 3 different
        // pictures, each in two places.
        ASSERT_EQ(where.size(), cards / 2) << "board " << board;
        for (const auto& [picture, places] : where) {
            ASSERT_EQ(places.size(), 2u) << picture << " on board " << board;
        }

        // The board takes touches once every card is face down again and 3 s have passed.
        ASSERT_TRUE(q.advanceUntil(
            [&] {
                const auto table = q.shown(kCardBack);
                // Both conditions are needed: the time is counted from when the cards appeared,
                // and a card without children has no face showing.
                return q.h().time() >= shownAt + quiz::memory::kPreviewReady &&
                       std::all_of(table.begin(), table.end(), [](eng::Sprite* c) { return c->children().empty(); });
            },
            5));
        q.h().step();
        if (how.moment) {
            how.moment(board, "ready");
        }

        if (how.wrongTryFirst) {
            // The first places of two different pictures can never match. The wait afterwards lets
            // the failed pair settle before the real pairs are tapped.
            auto first = where.begin();
            auto second = std::next(first);
            q.h().tap(first->second[0]);
            q.h().tap(second->second[0]);
            q.h().advance(0.7 + 0.4 + 0.1);
        }
        for (const auto& [picture, places] : where) {
            q.h().tap(places[0]);
            q.h().tap(places[1]);
            q.h().advance(0.7 + 0.6 + 0.1);
        }
        // The cleared board's banner is still on screen, fading.
        char banner[64];
        std::snprintf(banner, sizeof banner, "gfx/SceneGameMemory/TextWin%d.png", board);
        // Must come straight after the last pair's wait, since more time would let the banner go.
        // EXPECT lets play continue if it is missing.
        EXPECT_EQ(q.shown(banner).size(), 1u) << "no banner after board " << board;
        if (how.moment) {
            how.moment(board, "cleared");
        }
    }
    ASSERT_TRUE(q.advanceUntil([&] { return q.scene() == "SceneResults"; }, 5));
}

void playCounting(QuizHarness& q, const Moment& moment) {
    for (int n = 1; n <= quiz::counting::kQuestionCount; ++n) {
        const std::string picture = quiz::counting::kQuestions[std::size_t(n - 1)].picture;
        // Question n is recognised by exactly n visible pictures; sprites still scaled to almost
        // nothing do not count yet.
        ASSERT_TRUE(q.advanceUntil([&] { return q.shown(picture).size() == std::size_t(n); }, 5))
            << "question " << n << " never showed " << n << " objects";
        q.h().advance(0.55); // they grow and turn in
        std::vector<eng::Sprite*> objects = q.shown(picture);
        ASSERT_EQ(objects.size(), std::size_t(n));
        if (moment) {
            moment(n, "question");
        }
        // Each tap reads the sprite's position at that moment, so the sprites must stay alive
        // until the loop ends.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            q.tapNode(*it);
        }
        if (moment) {
            q.h().advance(0.3);
            moment(n, "counted");
        }
    }
    ASSERT_TRUE(q.advanceUntil([&] { return q.scene() == "SceneResults"; }, 5));
}

void playGuessTheNumber(QuizHarness& q, const GuessPlay& how) {
    for (int question = 1; question <= 10; ++question) {
        // Each question is announced by its number; the numerals have settled on their new spots a frame after
        // their 0.5 s move.
        const std::size_t heard = q.effects().size();
        ASSERT_TRUE(q.advanceUntil(
            [&] {
                const auto effects = q.effects();
                // Only effects started after the wait began are looked at; otherwise the number
                // spoken for the previous question would end the wait at once.
                return std::any_of(effects.begin() + std::ptrdiff_t(heard), effects.end(),
                                   [](const std::string& e) { return spokenDigit(e) > 0; });
            },
            6))
            << "question " << question << " was never asked";
        q.h().advance(quiz::guess::kShuffleMove + kFrame);
        const int asked = lastSpokenNumber(q);
        ASSERT_GE(asked, 1);
        // The first `rightAnswers` questions are answered right and the rest wrong. The wrong
        // choice is the next numeral, wrapping at the end: 4 gives 5 and 9 gives 1, so it is never
        // the one asked for.
        const int touch = question <= how.rightAnswers ? asked : (asked % 9) + 1;
        const auto numerals = q.shown(numeralImage("SceneGameGuessTheNumber", touch));
        ASSERT_EQ(numerals.size(), 1u);
        if (how.moment) {
            how.moment(question, "question");
        }
        q.tapNode(numerals[0]);
        if (how.moment) {
            q.h().advance(0.6);
            how.moment(question, "flying");
            // A callback may leave the game, as by pressing Home. Returning here skips the wait
            // for the results, which would fail.
            if (q.scene() != "SceneGameGuessTheNumber") {
                return; // the moment left the game
            }
        }
    }
    ASSERT_TRUE(q.advanceUntil([&] { return q.scene() == "SceneResults"; }, 6));
}

void playCountObject(QuizHarness& q, const CountObjectPlay& how) {
    for (int question = 1; question <= quiz::countobject::kQuestionCount; ++question) {
        const std::size_t heard = q.effects().size();
        ASSERT_TRUE(q.advanceUntil(
            [&] {
                const auto effects = q.effects();
                return std::find(effects.begin() + std::ptrdiff_t(heard), effects.end(), "sfx/are_there.ogg") !=
                       effects.end();
            },
            6))
            << "question " << question << " was never asked";
        q.h().advance(0.5);

        // The caption names the kind; the child counts its pictures in the grid.
        const auto labels =
            eng::findNodes(*q.h().scene(), [](const eng::Node& n) { return n.kind() == std::string("Label"); });
        // The caption is taken as the only label on screen, so adding another label to this scene
        // would stop the player here.
        ASSERT_EQ(labels.size(), 1u);
        const std::string caption = static_cast<eng::Label*>(labels[0])->string();
        const quiz::countobject::Kind* kind = nullptr;
        for (const auto& k : quiz::countobject::kKinds) {
            // The whole sentence is compared, so a kind whose name is part of another's cannot be
            // picked by mistake.
            if (caption == std::string("How many ") + k.name + " are there?") {
                kind = &k;
            }
        }
        ASSERT_NE(kind, nullptr) << caption;
        if (how.moment) {
            how.moment(question, "question");
        }
        // The answer comes from counting the pictures on screen, so a game that offers a number
        // not matching its grid fails below.
        const int count = int(q.shown(kind->picture).size());

        std::vector<eng::Sprite*> right, wrong;
        for (int n = 1; n <= quiz::countobject::kMaxAnswer; ++n) {
            // Sorts the offered numerals by whether they equal the count. Exactly one right and
            // two wrong must turn up, which also catches a right answer offered twice.
            for (eng::Sprite* s : q.shown(numeralImage("SceneGameCountObject", n))) {
                (n == count ? right : wrong).push_back(s);
            }
        }
        ASSERT_EQ(right.size(), 1u) << "question " << question << ": " << count << " offered once";
        ASSERT_EQ(wrong.size(), 2u);
        // Capped at 2, as only two wrong numerals are offered; 0 goes straight to the right one.
        for (int w = 0; w < std::min(how.wrongFirst, 2); ++w) {
            q.tapNode(wrong[std::size_t(w)]);
            q.h().advance(0.7);
        }
        q.tapNode(right[0]);
        if (how.moment) {
            q.h().advance(0.5);
            how.moment(question, "answered");
        }
    }
    ASSERT_TRUE(q.advanceUntil([&] { return q.scene() == "SceneResults"; }, 6));
}

std::vector<int> readGateQuestion(QuizHarness& q) {
    std::vector<std::pair<float, int>> seen;
    for (int v = 1; v <= 5; ++v) {
        char path[48];
        std::snprintf(path, sizeof path, "gfx/SceneForParents/Quest%d.png", v);
        for (eng::Sprite* s : q.shown(path)) {
            // Pairs sort by x first, which puts the digits in reading order: a 4 at x = 300 and a
            // 2 at x = 500 give {4, 2}. A digit shown twice is kept twice, and the result is empty
            // when none is visible.
            seen.emplace_back(QuizHarness::centre(s).x, v);
        }
    }
    std::sort(seen.begin(), seen.end());
    std::vector<int> values;
    for (const auto& [x, v] : seen) {
        values.push_back(v);
    }
    return values;
}

void pressGateAnswer(QuizHarness& q, int value) {
    // Values map to letters from 1 = A, so 3 looks for "ButtonAnswerC1.png".
    const std::string image = std::string("gfx/SceneForParents/ButtonAnswer") + char('A' + value - 1) + "1.png";
    eng::Button* b = q.button(image);
    // Stops here when the button is missing, because `tapNode` reads the node's box without a null
    // check.
    ASSERT_NE(b, nullptr) << image;
    q.tapNode(b);
}

} // namespace quiztest
