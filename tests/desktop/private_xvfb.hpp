// An X server of its own for a whole test program. Xvfb picks a free display number itself and writes it to its
// standard output (-displayfd), so suites running at once, and stale lock files left by servers that were
// killed, never make two tests share or lose a server. Ending it with SIGTERM lets it remove its lock and socket.
//
// A program registers it once (`::testing::AddGlobalTestEnvironment(new PrivateXvfb)`); DISPLAY then names it,
// and `PrivateXvfb::display` is empty when the server did not start.
#pragma once

#include "child_process.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

class PrivateXvfb : public ::testing::Environment {
public:
    void SetUp() override {
        server = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-screen",
                                                                         "0", "1024x768x24", "-nolisten", "tcp"},
                                                std::map<std::string, std::optional<std::string>>{},
                                                ChildProcess::Errors::Discard);
        const std::optional<std::string> number = server->readLine(20);
        if (!number || number->empty() || number->find_first_not_of("0123456789") != std::string::npos) {
            server.reset();
            return;
        }
        display = ":" + *number;
        setenv("DISPLAY", display.c_str(), 1);
    }
    void TearDown() override { server.reset(); }

    static inline std::string display;
    static inline std::unique_ptr<ChildProcess> server;
};
