// Headless runs: automation scripts, standard input and the built-in tour.
#include "desktop/run_modes.hpp"
#include "engine/automation.hpp"
#include "engine/log.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool isShot(const std::string& line) {
    const auto first = line.find_first_not_of(" \t");
    return first != std::string::npos && line.compare(first, 5, "shot ") == 0;
}

} // namespace

int runHeadless(eng::Engine& engine, const std::string& script, const std::string& shotsDir, const RunHooks& hooks) {
    // The shots folder is made by the first `shot`: a run that takes none leaves no folder behind.
    eng::ScriptRunner runner(engine, shotsDir);
    runner.setPauseHandlers(hooks.pause, hooks.resume);

    if (script == "-") {
        // A driver talks to us line by line: every reply is flushed at once.
        std::string line;
        while (!runner.quitRequested() && !engine.director().hasEnded() && std::getline(std::cin, line)) {
            const std::string reply = runner.execute(line);
            if (!reply.empty()) {
                std::fwrite(reply.data(), 1, reply.size(), stdout);
                std::fputc('\n', stdout);
                std::fflush(stdout);
            }
        }
        return 0;
    }

    const bool tour = script.empty();
    const std::string path = tour ? std::string(TAVIT_TOUR_FILE) : script;
    std::ifstream in(path);
    if (!in) {
        ENG_LOG(Error, "main", "cannot read the script %s", path.c_str());
        return 1;
    }
    int failures = 0, pictures = 0, lineNumber = 0;
    std::string line;
    while (!runner.quitRequested() && !engine.director().hasEnded() && std::getline(in, line)) {
        ++lineNumber;
        const std::string reply = runner.execute(line);
        if (reply.empty()) {
            continue;
        }
        const bool ok = eng::ScriptRunner::isOkReply(reply);
        if (!ok) {
            ++failures;
            ENG_LOG(Error, "main", "%s:%d: %s -> %s", path.c_str(), lineNumber, line.c_str(), reply.c_str());
        } else if (isShot(line)) {
            ++pictures;
        }
        if (!tour) {
            std::printf("%s\n", reply.c_str());
        }
    }
    if (engine.director().hasEnded() && !runner.quitRequested()) {
        // The app ended by itself (its exit button). Waiting out the end is harmless, but any other command the
        // script still had (a tap, a picture, a state check) did not run, and the run must not pass as if it had.
        int left = 0;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string command;
            words >> command;
            left +=
                !command.empty() && command[0] != '#' && command != "wait" && command != "frames" && command != "quit";
        }
        if (left > 0) {
            ENG_LOG(Error, "main", "%s:%d: the app ended here; %d later command%s not run", path.c_str(), lineNumber,
                    left, left == 1 ? "" : "s");
            ++failures;
        }
    }
    std::fflush(stdout);
    if (tour) {
        std::error_code ec;
        const auto where = std::filesystem::absolute(shotsDir, ec);
        std::printf("tour: %d picture%s in %s\n", pictures, pictures == 1 ? "" : "s",
                    (ec ? shotsDir : where.lexically_normal().string()).c_str());
    }
    return failures == 0 ? 0 : 1;
}
