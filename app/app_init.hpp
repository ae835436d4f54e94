// The app's entry hook: the program calls it once, after the Engine exists, to install the application object.
#pragma once

// The app's name: its folder under the per-user data and pictures folders, and its programs' name.
inline constexpr const char* kAppName = "tavitvelora";

void appInitHook();
