// The desktop program's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct CommandLine {
    std::string assets;   // "" = the demo pack built with the program
    std::string data;     // "" = the per-user folder
    std::string pictures; // "" = the host's default
    std::string script;   // "" = none (headless: the built-in tour); "-" = standard input
    std::string events;   // "" = no event log file
    std::string shots = "./tour/";
    std::string frameTimes;         // "" = none; window only: one line per presented frame
    int width = 1024, height = 768; // window pixels
    std::optional<std::uint32_t> seed;
    bool headless = false;
    long monkeyEvents = 0;   // > 0 runs the monkey
    bool fair = false;       // the monkey shares its events out evenly over every screen
    bool verbose = false;    // info and debug lines on standard error as well
    bool fullscreen = false; // window: start full screen
    bool help = false;
};

// nullopt with `error` set when an option is unknown, lacks its value or has a malformed one.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string& error);
const char* usageText();
