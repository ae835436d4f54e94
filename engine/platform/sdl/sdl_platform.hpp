// The SDL2 backend: a real window with accelerated rendering (falling back to software) and real sound, or,
// offscreen, SDL's software renderer on an RGBA surface with the recording audio backend on the simulated clock.
//
// Window start-up comes in two steps because the application names its drawing surface only after the engine
// exists: createSdlPlatform starts SDL's video (once: there is no separate display probe) and checks that the
// driver that came up is one a person can see; openSdlWindow then creates the window and its renderer with the
// surface the application asked for. Until then graphics() and window() are null.
#pragma once

#include "engine/platform.hpp"

#include <memory>
#include <string>

namespace eng {

struct SdlPlatformOptions {
    bool window = false; // false = offscreen, no display and no sound device needed
    int width = 1024;    // window or offscreen surface size in pixels
    int height = 768;
    std::string title = "Tavit Velora";
    bool preferAccelerated = true;
    SurfaceAttributes surface; // offscreen: ignored; window: the default for openSdlWindow
    // Window only: the helper program that shows web pages over the window (tavitvelora-webview). "" or a path
    // that cannot run: every web view reports a failed load.
    std::string webViewHelper;
};

// With a window asked for: nullptr when SDL's video cannot start or starts only on a driver nobody can see
// (offscreen, dummy); the reason goes to `displayProblem` when given, to the log otherwise. Offscreen it never
// fails for lack of a display; it returns nullptr only when SDL cannot create the surface or its renderer.
std::unique_ptr<PlatformBackend> createSdlPlatform(const SdlPlatformOptions& options,
                                                   std::string* displayProblem = nullptr);
// Creates the window and its renderer (accelerated first, then software) with the given surface format. Returns
// false (logged) when no window or renderer can be made. Does nothing and returns true offscreen or when the
// window is already open.
bool openSdlWindow(PlatformBackend& platform, const SurfaceAttributes& surface);

} // namespace eng
