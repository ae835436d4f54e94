// The host's three calls into the app, as they arrive on whatever thread the host makes them.
//
// None of them acts on the spot: the scenes and the sound player belong to the engine thread. Each copies its
// arguments and queues its work (engine/engine_thread_queue.hpp); the engine thread runs it through
// CreativeWrapperListener at the start of its next frame, also while the frame loop is stopped. When the work
// runs it writes an "entry" event: {"name", "caller": "engine"|"other", "thread": "engine"|"other"}, where the
// call came from and where its work ran.
//
// Each returns false, with one log line, when no engine is running (a late callback while the program ends).
// The exported JNI functions (host/jni/) call these; so do the desktop host and the automation's pause/resume.
#pragma once

#include <string>

class CreativeWrapperEntry {
public:
    CreativeWrapperEntry() = delete;

    static bool onAppPaused();
    static bool onAppResumed();
    // `text` is UTF-8, shown as it is.
    static bool onCopyFileToSDSuccess(std::string text);
};
