// The creative games under the headless harness. They reuse the quiz games' harness (demo pack, log capture,
// what is shown and heard) and add what the creative screens need: the fade's length and frames counted
// until a screen change.
#pragma once

#include "tests/games/quiz/quiz_fixture.hpp"

#include <string>

namespace creativetest {

using quiztest::QuizHarness;

// Seconds from now until `scene` runs and no fade is under way; -1 when that does not happen within `limit`.
inline double secondsUntilScene(QuizHarness& q, const std::string& scene, double limit = 2.0) {
    const double start = q.h().time();
    const bool reached =
        q.advanceUntil([&] { return q.scene() == scene && !q.h().director().isInTransition(); }, limit);
    return reached ? q.h().time() - start : -1.0;
}

} // namespace creativetest
