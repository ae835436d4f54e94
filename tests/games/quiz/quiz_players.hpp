// Players that go through each quiz game the way a child does: they look at the pictures on screen, listen to
// the sounds, and touch. None of them reads a scene's fields.
#pragma once

#include "tests/games/quiz/quiz_fixture.hpp"

namespace quiztest {

struct MemoryPlay {
    // Before the pairs of each board: one wrong try on two different pictures.
    bool wrongTryFirst = false;
};
// From the memory game's opening until the fade to the results has begun. Fails the test on the way when the
// screen does not show what the game promises.
void playMemory(QuizHarness& q, const MemoryPlay& how = {});

// From the counting game's opening until the fade to the results has begun; touches each question's objects
// from the last to the first.
void playCounting(QuizHarness& q);

struct GuessPlay {
    // Questions answered right (the first ones); the rest get a different numeral.
    int rightAnswers = 10;
};
void playGuessTheNumber(QuizHarness& q, const GuessPlay& how = {});

struct CountObjectPlay {
    // Wrong panels touched before the right one, per question (at most 2).
    int wrongFirst = 0;
};
void playCountObject(QuizHarness& q, const CountObjectPlay& how = {});

// What the parents' gate asks, read off its three question pictures from left to right (1..5 each).
std::vector<int> readGateQuestion(QuizHarness& q);
// Presses answer button A..E for value 1..5.
void pressGateAnswer(QuizHarness& q, int value);

} // namespace quiztest
