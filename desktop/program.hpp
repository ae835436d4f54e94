// The desktop program as a function, so that the same program runs from its own executable (main.cpp) and from
// a Java VM that loaded the app's shared library (desktop/jvm/).
#pragma once

#include "desktop/command_line.hpp"
#include "engine/engine.hpp"

#include <functional>

// How the program reaches its host. Empty members take the C++ desktop host: its methods registered with the
// engine's host bridge, and pause / resume straight into the app's entry points.
struct ProgramHost {
    // Called once the engine exists, before the app's entry hook.
    std::function<void(eng::Engine&, const CommandLine&)> install;
    // What the automation's `pause` / `resume` commands and the monkey do.
    std::function<void()> pause, resume;
};

// Parses the command line (argv[0] is the program's name) and runs. Returns the exit status.
int runProgram(int argc, const char* const* argv, const ProgramHost& host);
