// The monkey: seeded random taps, drags, Back keys and pause/resume pairs sent to the running app headless.
#pragma once

#include "engine/engine.hpp"

#include <cstdint>
#include <functional>

struct MonkeyOptions {
    long events = 1000;
    std::uint32_t seed = 1;
    // Starts (or restarts) the app from its entry hook; the monkey calls it when the app has ended itself.
    std::function<void()> startApp;
    std::function<void()> pause;
    std::function<void()> resume;
};

// Prints one summary line; returns the process exit status.
int runMonkey(eng::Engine& engine, const MonkeyOptions& options);
