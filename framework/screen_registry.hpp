// Screens find each other by name. A closing table names the next screen by its scene class name; the registry
// turns the name into the screen's factory. The framework knows no screen: the app's table lives in
// app/screen_registry.cpp, the one file that knows every screen class, and is handed over once at start-up with
// installScreens(). So screens include the framework and their own files and never each other, and the framework
// never links against the screens.
//
// Adding a screen: one row in that table, and its name taken off the list of screens not yet built there.
#pragma once

#include "engine/director.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

using ScreenFactory = eng::ScenePtr (*)();

struct ScreenEntry {
    const char* name = ""; // the scene class name, which is also the engine scene's name
    ScreenFactory factory = nullptr;
    // The folders under "gfx/" that hold the screen's pictures, from the screen's own kPictureFolders where it
    // declares one; empty means the one folder named after the screen.
    std::span<const char* const> pictureFolders = {};
};

// Makes `screens` (in the order of the app's flow) and `notBuilt` the registry's tables, replacing any installed
// before. Both are static tables of the caller's and must outlive every lookup. Before the first call every
// lookup finds nothing.
void installScreens(std::span<const ScreenEntry> screens, std::span<const char* const> notBuilt);

// Every screen of the build, in the order of the app's flow.
std::span<const ScreenEntry> registeredScreens();
// Screens that closing tables may already name but that are not part of the build yet. Leading to one of them
// logs a warning and leaves the screen where it is.
std::span<const char* const> screensNotBuilt();

// The factory registered under `name`; nullptr when there is none.
ScreenFactory findScreen(std::string_view name);
// The folders of the pictures of the screen `name` ("DialogResults"), without "gfx/"; the screen's own name for a
// screen that declares none or is not registered.
std::vector<std::string> screenPictureFolders(std::string_view name);
bool isScreenNotBuilt(std::string_view name);
