#include "host/creative_wrapper_listener.hpp"

#include "engine/engine.hpp"
#include "framework/kelvo_audio.hpp"

void CreativeWrapperListener::onAppPaused() {
    eng::engine().director().stopAnimation();
    KelvoAudio::pauseAllEffects();
    if (KelvoAudio::isBackgroundMusicPlaying()) {
        KelvoAudio::pauseBackgroundMusic();
    }
}

void CreativeWrapperListener::onAppResumed() {
    eng::engine().director().startAnimation();
    KelvoAudio::resumeAllEffects();
    KelvoAudio::resumeBackgroundMusic();
}

void CreativeWrapperListener::onCopyFileToSDSuccess(const std::string& text) {
    // The host's text is the message as it is, never a format string.
    eng::engine().messageBox().show(kCopyFinishedTitle, text);
}
