// Guess the number as a child meets it: the numbers asked, the numerals shuffled onto the answer spots, the
// character's flight out and home, touches that must do nothing, the repeat button, and the stars for the right
// answers.
#include "games/quiz/guess_the_number/scene_game_guess_the_number.hpp"
#include "tests/games/quiz/quiz_players.hpp"

#include <array>
#include <set>

using quiztest::QuizHarness;
using namespace quiz::guess;

namespace {

// The numbers asked, in order, read from the spoken "sfx/<n>" effects.
std::vector<int> spokenNumbers(QuizHarness& q) {
    // Effects that are no number give 0 and are skipped. The repeat button speaks a number too, so
    // the size equals the count of questions only while that button is untouched.
    std::vector<int> out;
    for (const std::string& e : q.effects()) {
        if (const int n = quiztest::spokenDigit(e); n > 0) {
            out.push_back(n);
        }
    }
    return out;
}

// The texture is checked before its path is read, as a sprite may have none. Null when no
// character is found.
eng::Sprite* character(QuizHarness& q) {
    auto found = q.sprites([](const eng::Sprite& s) {
        return s.texture() && s.texture()->path().find("Character.png") != std::string::npos;
    });
    return found.empty() ? nullptr : found[0];
}

eng::Sprite* numeral(QuizHarness& q, int n) {
    auto found = q.shown("gfx/SceneGameGuessTheNumber/" + std::to_string(n) + ".png");
    return found.empty() ? nullptr : found[0];
}

// The first question asked, numerals settled.
int reachFirstQuestion(QuizHarness& q) {
    q.show<SceneGameGuessTheNumber>();
    // The wait covers the question and the move of the numerals after it, with 0.05 s to spare, so
    // a following tap meets a numeral at rest. The result is 0 if no number was spoken.
    q.h().advance(kFirstQuestion + kShuffleMove + 0.05);
    const auto spoken = spokenNumbers(q);
    return spoken.empty() ? 0 : spoken.back();
}

class GuessSeeds : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(GuessSeeds, TheSameNumberIsNeverAskedTwiceInARow) {
    QuizHarness q(GetParam());
    q.show<SceneGameGuessTheNumber>();
    quiztest::playGuessTheNumber(q, {.rightAnswers = 4});
    const auto asked = spokenNumbers(q);
    ASSERT_EQ(asked.size(), 10u);
    // Only neighbours are compared; a number may come back later in the game.
    for (std::size_t i = 1; i < asked.size(); ++i) {
        EXPECT_NE(asked[i], asked[i - 1]) << "questions " << i << " and " << i + 1;
    }
}

// Several seeds are needed because luck can hide a repeat: with free draws from nine numbers, one
// game of ten questions has none with a chance of (8/9)^9, about 0.35, but five games together
// only about 0.005.
INSTANTIATE_TEST_SUITE_P(Guess, GuessSeeds, ::testing::Values(1u, 2u, 3u, 4u, 5u));

// The answer spot each numeral 1..9 stands on, by index into kSpots; -1 for a numeral off every spot or not
// shown.
std::array<int, kNumberCount> spotsOfNumerals(QuizHarness& q) {
    std::array<int, kNumberCount> spots;
    spots.fill(-1);
    for (int n = 1; n <= kNumberCount; ++n) {
        eng::Sprite* shown = numeral(q, n);
        // A numeral that is not shown skips the loop and keeps -1. Half a unit of slack absorbs
        // rounding in the move. Numeral 7 on kSpots[2] sets spots[6] to 2.
        for (std::size_t s = 0; shown && s < kSpots.size(); ++s) {
            if (QuizHarness::centre(shown).distance(kSpots[s]) < 0.5f) {
                spots[std::size_t(n - 1)] = int(s);
            }
        }
    }
    return spots;
}

TEST(GuessTheNumber, EachQuestionShufflesTheNumeralsOntoTheNineSpotsOneEach) {
    QuizHarness q;
    q.show<SceneGameGuessTheNumber>();
    std::vector<std::array<int, kNumberCount>> arrangements;
    quiztest::playGuessTheNumber(
        q, {.rightAnswers = 5, .moment = [&](int question, const char* what) {
                // Other moments of the game are passed over, so arrangements gains one row per
                // question, which the count after the game relies on.
                if (std::string(what) != "question") {
                    return;
                }
                const auto spots = spotsOfNumerals(q);
                for (int n = 1; n <= kNumberCount; ++n) {
                    EXPECT_GE(spots[std::size_t(n - 1)], 0)
                        << "question " << question << ": numeral " << n << " is on no spot";
                }
                // The set shrinks when two numerals hold the same index. Together with the check
                // above for -1, nine distinct values mean that each numeral has a spot of its own.
                EXPECT_EQ(std::set<int>(spots.begin(), spots.end()).size(), std::size_t(kNumberCount))
                    << "question " << question << ": two numerals share a spot";
                arrangements.push_back(spots);
            }});
    ASSERT_EQ(arrangements.size(), std::size_t(kQuestionCount));
    // A shuffle may by chance repeat the arrangement before it, so one change among the
    // neighbouring pairs is enough.
    int changes = 0;
    for (std::size_t i = 1; i < arrangements.size(); ++i) {
        changes += arrangements[i] != arrangements[i - 1] ? 1 : 0;
    }
    EXPECT_GE(changes, 1) << "the numerals stood on the same spots for all ten questions";
}

TEST(GuessTheNumber, TheCharacterFliesOutInItsFlyingPoseAndJumpsHomeMirrored) {
    QuizHarness q;
    const int asked = reachFirstQuestion(q);
    ASSERT_GE(asked, 1);
    eng::Sprite* hero = character(q);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->position(), kCharacterHome);
    EXPECT_FLOAT_EQ(hero->scale(), kCharacterScale);
    // The x origin of the frame tells the pose: below 400 is idle, exactly 400 is flying.
    EXPECT_LT(hero->frame().rect.origin.x, 400) << "idle frames are the first two";

    eng::Sprite* target = numeral(q, asked);
    ASSERT_NE(target, nullptr);
    q.tapNode(target);
    EXPECT_EQ(q.effects().back(), "sfx/sobek.ogg");
    EXPECT_FLOAT_EQ(hero->frame().rect.origin.x, 400) << "frame 3 while flying";
    // The flight is checked in two halves, so that a character jumping straight to the numeral at
    // the end, without moving on the way, would fail.
    q.h().advance(kFlyOut / 2);
    EXPECT_NE(hero->position(), kCharacterHome);
    q.h().advance(kFlyOut / 2);
    EXPECT_EQ(hero->position(), target->position());
    EXPECT_EQ(q.countEffect("sfx/buttonbg.ogg"), 1) << "a right answer";

    // Home: after 0.5 s the cat sound, mirrored, one jump of 1.2 s in the flying pose.
    q.h().advance(kBeforeHome + 0.1);
    EXPECT_EQ(q.countEffect("sfx/cat.ogg"), 1);
    EXPECT_TRUE(hero->isFlippedX());
    EXPECT_FLOAT_EQ(hero->frame().rect.origin.x, 400);
    // The jump has already run for 0.1 s, so this wait ends 0.1 s after the landing, when the next
    // number has been spoken as well.
    q.h().advance(kFlyHome);
    EXPECT_EQ(hero->position(), kCharacterHome);
    EXPECT_FALSE(hero->isFlippedX());
    EXPECT_EQ(spokenNumbers(q).size(), 2u) << "the next question follows at once";
}

TEST(GuessTheNumber, TouchesBetweenNumeralsAndDuringTheFlightDoNothing) {
    QuizHarness q;
    const int asked = reachFirstQuestion(q);
    const std::size_t heard = q.effects().size();
    q.h().tap({700, 150}); // open sky between the numerals
    EXPECT_EQ(q.effects().size(), heard);

    eng::Sprite* first = numeral(q, asked);
    // The next numeral along, with 9 wrapping to 1, is never the one asked. If the second touch
    // were judged, "wrong" would be heard.
    eng::Sprite* other = numeral(q, asked % 9 + 1);
    q.tapNode(first);
    q.h().advance(0.3);
    q.tapNode(other);
    // Counted from the second touch, this is a whole flight, so a second flight would also have
    // landed before the checks.
    q.h().advance(kFlyOut);
    EXPECT_EQ(q.countEffect("sfx/sobek.ogg"), 1);
    EXPECT_EQ(q.countEffect("sfx/buttonbg.ogg"), 1) << "the first touch is judged";
    EXPECT_EQ(q.countEffect("sfx/wrong.ogg"), 0);
}

TEST(GuessTheNumber, ATouchBeforeTheFirstQuestionLeavesTheCharacterHomeForIt) {
    QuizHarness q;
    q.show<SceneGameGuessTheNumber>();
    q.h().advance(kFirstQuestion / 2);
    eng::Sprite* hero = character(q);
    ASSERT_NE(hero, nullptr);
    q.tapNode(numeral(q, 9)); // top right, far from home
    EXPECT_EQ(q.countEffect("sfx/sobek.ogg"), 1);
    // The two halves add up to kFirstQuestion, so the number is asked while the early touch's
    // flight is the latest thing the character did.
    q.h().advance(kFirstQuestion / 2);
    ASSERT_EQ(spokenNumbers(q).size(), 1u) << "the first question is asked";
    EXPECT_EQ(hero->position(), kCharacterHome) << "left where its flight was stopped";
    EXPECT_LT(hero->frame().rect.origin.x, 400) << "idle again";

    // The first question is played as usual from there.
    const int asked = spokenNumbers(q).back();
    q.h().advance(kShuffleMove);
    q.tapNode(numeral(q, asked));
    q.h().advance(kFlyOut + 0.05);
    // The count covers the whole test, so it also shows that the early touch was never judged as a
    // right answer.
    EXPECT_EQ(q.countEffect("sfx/buttonbg.ogg"), 1);
    q.h().advance(kBeforeHome + kFlyHome);
    EXPECT_EQ(hero->position(), kCharacterHome);
    EXPECT_EQ(spokenNumbers(q).size(), 2u);
}

TEST(GuessTheNumber, TheRepeatButtonIsSilentBeforeTheFirstQuestionThenCutsOtherSounds) {
    QuizHarness q;
    q.show<SceneGameGuessTheNumber>();
    q.h().advance(0.5);
    eng::Button* repeat = q.button("gfx/SceneMenu/ButtonMusic1.png");
    ASSERT_NE(repeat, nullptr);
    // The whole sound log is compared, not just the effects, so even a stop of the other sounds
    // would show.
    const auto before = q.soundOps();
    q.tapNode(repeat);
    EXPECT_EQ(q.soundOps(), before) << "no sound at all before a number was asked";

    q.h().advance(kFirstQuestion);
    const int asked = spokenNumbers(q).back();
    q.tapNode(numeral(q, asked)); // the flight's "sobek" is playing
    // Taken after the numeral's tap, so the slice below holds only what the repeat button does.
    const std::size_t from = q.soundOps().size();
    q.tapNode(repeat);
    // Kept in one variable because both iterators of the slice must come from the same vector.
    const auto ops = q.soundOps();
    // The order matters: the stop comes before the number, or it would cut off the very number
    // being repeated.
    const std::vector<std::string> expected{"effect sfx/touch.ogg", "effects-stop-all",
                                            "effect sfx/" + std::to_string(asked) + ".ogg"};
    EXPECT_EQ(std::vector<std::string>(ops.begin() + std::ptrdiff_t(from), ops.end()), expected);
}

TEST(GuessTheNumber, StarsForRightAnswersNeverReachFive) {
    // Indexed by the right answers, 0 to 10: half of them rounded down, so 7 gives 3, except that
    // 10 gives 4 and not 5.
    const int stars[11] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    for (int correct = 0; correct <= 10; ++correct) {
        EXPECT_EQ(starsForCorrect(correct), stars[correct]) << correct << " right";
    }
}

} // namespace
