// The application object: sets up the drawing surface and the design resolution, runs the first screen, and
// pauses and resumes the app when it leaves and comes back to the foreground.
#pragma once

#include "engine/application.hpp"

class TavitApplication : public eng::Application {
public:
    TavitApplication() = default;
    // Shuts the engine's sound system down.
    ~TavitApplication() override;

    // 8 bits each for red, green, blue and alpha, a 24-bit depth and an 8-bit stencil buffer.
    eng::SurfaceAttributes surfaceAttributes() override;
    // The start-up sequence; always succeeds.
    bool didFinishLaunching() override;
    // Stops the frame loop, then pauses all sound.
    void didEnterBackground() override;
    // Restarts the frame loop, then resumes all sound.
    void willEnterForeground() override;

    // Fixed height first; wider than 4:3 switches to show-all so that exactly the design area is visible.
    static void applyDesignResolution();
    // The design policy follows the screen: a window gone full screen on a wide screen shows all of the design.
    void didChangeFrameSize() override { applyDesignResolution(); }
};
