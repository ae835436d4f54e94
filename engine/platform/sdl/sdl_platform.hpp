// The SDL2 backend: a real window with accelerated rendering (falling back to software) and real sound, or,
// headless, SDL's software renderer on an offscreen surface with the recording audio backend on the
// simulated clock.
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
    SurfaceAttributes surface;
};

// nullptr (with a log line) when a window was asked for and none can be opened.
std::unique_ptr<PlatformBackend> createSdlPlatform(const SdlPlatformOptions& options);
// True when a video display can be opened (a window is possible).
bool sdlDisplayAvailable();

} // namespace eng
