// What the app does when the host pauses or resumes it, or reports a finished gallery copy. Reached through the
// host entry points of host/creative_wrapper_entry.hpp, always on the engine thread.
#pragma once

#include <string>

class CreativeWrapperListener {
public:
    CreativeWrapperListener() = delete;

    // Stops the frame loop, pauses every effect, and pauses the music if it plays.
    static void onAppPaused();
    // Restarts the frame loop, resumes every effect and the music.
    static void onAppResumed();
    // Shows the platform message box "Screenshot Captured" with the host's text as its message.
    static void onCopyFileToSDSuccess(const std::string& text);

    static constexpr const char* kCopyFinishedTitle = "Screenshot Captured";
};
