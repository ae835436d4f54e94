// The application object the engine drives: one per process, installed by the app's entry hook.
//
// The program (desktop main, or a test) creates the Engine, calls the app's entry hook, then calls
// surfaceAttributes() before creating the drawing surface and didFinishLaunching() once the engine is ready.
// Minimising the window calls didEnterBackground(), restoring it willEnterForeground().
#pragma once

#include "engine/platform.hpp"

#include <memory>

namespace eng {

class Application {
public:
    virtual ~Application() = default;
    virtual SurfaceAttributes surfaceAttributes() { return {}; }
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
    // The window's size in pixels changed (resized, full screen or back); the director has the new size.
    virtual void didChangeFrameSize() {}

    // The installed application, or nullptr.
    static Application* instance();
    // Installs `app`, destroying the previous one.
    static void install(std::unique_ptr<Application> app);
};

} // namespace eng
