// The monkey: seeded random taps, drags, Back keys and pause/resume pairs sent to the running app headless.
#pragma once

#include "engine/engine.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MonkeyOptions {
    long events = 1000;
    std::uint32_t seed = 1;
    // Fair shares: the run is cut into stints, and each stint starts, directly, the screen that has had the fewest
    // events so far, so that every screen gets its share however quickly random input leaves it. The Back key is
    // sent less often. Needs `screens` and `startScreen`.
    bool fair = false;
    std::vector<std::string> screens;
    // Runs the named screen in place of whatever runs; false when it cannot be made.
    std::function<bool(const std::string& name, std::uint32_t draw)> startScreen;
    // Starts (or restarts) the app from its entry hook; the monkey calls it when the app has ended itself.
    std::function<void()> startApp;
    std::function<void()> pause;
    std::function<void()> resume;
};

// Prints one summary line (fair runs: then one line per screen); returns the process exit status.
int runMonkey(eng::Engine& engine, const MonkeyOptions& options);
