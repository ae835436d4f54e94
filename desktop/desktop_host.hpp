// The desktop stand-in for the phone host: registers the host classes' static methods with the engine's host
// bridge (rating, mail, store pages, gallery copy, analytics).
#pragma once

#include "engine/engine.hpp"

#include <string>

struct DesktopHostOptions {
    std::string picturesDir; // "" = the default (XDG pictures folder; headless: inside the data folder)
};

void registerDesktopHost(eng::Engine& engine, const DesktopHostOptions& options);
