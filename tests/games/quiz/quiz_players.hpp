// Players that go through each quiz game the way a child does: they look at the pictures on screen, listen to
// the sounds, and touch. None of them reads a scene's fields.
#pragma once

#include "tests/games/quiz/quiz_fixture.hpp"

#include <functional>

namespace quiztest {

// Called by a player at the moments worth a picture: the step (board or question, from 1) and what is shown.
using Moment = std::function<void(int step, const char* what)>;

struct MemoryPlay {
    // Before the pairs of each board: one wrong try on two different pictures.
    bool wrongTryFirst = false;
    // "preview" half-way through a board's preview, "ready" when it takes touches, "cleared" with its banner.
    Moment moment;
};
// From the memory game's opening until the fade to the results has begun. Fails the test on the way when the
// screen does not show what the game promises.
void playMemory(QuizHarness& q, const MemoryPlay& how = {});

// From the counting game's opening until the fade to the results has begun; touches each question's objects
// from the last to the first.
// `moment`: "question" once its objects have grown in, "counted" when all are numerals.
void playCounting(QuizHarness& q, const Moment& moment = {});

struct GuessPlay {
    // Questions answered right (the first ones); the rest get a different numeral.
    int rightAnswers = 10;
    // "question" when the numerals have settled, "flying" half-way to the touched numeral.
    Moment moment;
};
void playGuessTheNumber(QuizHarness& q, const GuessPlay& how = {});

struct CountObjectPlay {
    // Wrong panels touched before the right one, per question (at most 2).
    int wrongFirst = 0;
    // "question" when the grid has grown in and the question was spoken, "answered" after the right touch.
    Moment moment;
};
void playCountObject(QuizHarness& q, const CountObjectPlay& how = {});

// What the parents' gate asks, read off its three question pictures from left to right (1..5 each).
std::vector<int> readGateQuestion(QuizHarness& q);
// Presses answer button A..E for value 1..5.
void pressGateAnswer(QuizHarness& q, int value);

} // namespace quiztest
