// The desktop program's two ways of running an engine that is already launched.
#pragma once

#include "engine/engine.hpp"

#include <functional>
#include <string>

struct RunHooks {
    std::function<void()> pause;  // the host's pause entry point
    std::function<void()> resume; // the host's resume entry point
};

// Headless: runs `script` ("-" = standard input, one flushed JSON reply per command; "" = the built-in tour),
// with fixed 1/60 s frames. Returns the exit status: 0, or 1 when a script file or the tour had failing commands
// or could not be read.
int runHeadless(eng::Engine& engine, const std::string& script, const std::string& shotsDir, const RunHooks& hooks);

// The settings key (a boolean) that keeps whether the window was last put in full screen or taken out of it.
inline constexpr const char* kFullscreenKey = "DESKTOP_FULLSCREEN";

// Window: real-time frames (a stall caught up in steps of at most kMaxFrameStep), drawn and presented every frame
// and paced by FramePacer, input to the director, minimise and restore to the application, until the window closes
// or the app ends. F11 and Alt+Enter toggle full screen and keep the choice under kFullscreenKey; a new window
// size reaches the director and the application (whose design policy follows it). A script, if any, runs alongside:
// `wait S` and `frames N` pass real time and frames, every other command runs as headless. `frameTimesPath`, when
// given, receives one line per presented frame (FrameTimesLog in run_window.cpp).
int runWindow(eng::Engine& engine, const std::string& script, const std::string& shotsDir, const RunHooks& hooks,
              const std::string& frameTimesPath = "");
