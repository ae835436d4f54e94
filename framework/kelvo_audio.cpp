#include "framework/kelvo_audio.hpp"

#include "engine/actions.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr const char* kMusicKey = "MUSIC";
constexpr const char* kEffectKey = "EFFECT";
constexpr const char* kMainTheme = "sfx/theme";
constexpr const char* kGameTheme = "sfx/gameplay";

eng::SoundPlayer& player() {
    return eng::engine().sound();
}
} // namespace

float KelvoAudio::targetVolume = 1.0f;
float KelvoAudio::volumeNow = 1.0f;
float KelvoAudio::difPerUpdate = 0.0f;
int KelvoAudio::totalUpdate = 0;

// A std::string holds a path of any length, so no name can overrun a buffer; for every path that a 1024-byte
// buffer could hold the file asked for is the same.
std::string KelvoAudio::soundPath(const std::string& name) {
    return name + ".ogg";
}

bool KelvoAudio::isMusicEnabled() {
    return eng::engine().settings().getBool(kMusicKey, true);
}
void KelvoAudio::setMusicEnabled(bool on) {
    eng::engine().settings().setBool(kMusicKey, on);
}
bool KelvoAudio::isEffectEnabled() {
    return eng::engine().settings().getBool(kEffectKey, true);
}
void KelvoAudio::setEffectEnabled(bool on) {
    eng::engine().settings().setBool(kEffectKey, on);
}

eng::SoundId KelvoAudio::playEffect(const std::string& name, bool loop) {
    if (!isEffectEnabled()) {
        return eng::kNoSound;
    }
    return player().playEffect(soundPath(name), loop, 1.0f, 0.0f, 1.0f);
}

void KelvoAudio::stop(eng::SoundId id) {
    player().stopEffect(id);
}
void KelvoAudio::stopAllEffects() {
    player().stopAllEffects();
}
void KelvoAudio::pauseAllEffects() {
    player().pauseAllEffects();
}
void KelvoAudio::resumeAllEffects() {
    player().resumeAllEffects();
}
void KelvoAudio::preloadEffect(const std::string& name) {
    player().preloadEffect(soundPath(name));
}
void KelvoAudio::unloadEffect(const std::string& name) {
    player().unloadEffect(soundPath(name));
}

void KelvoAudio::playBackgroundMusic(const std::string& name, bool loop) {
    player().playMusic(soundPath(name), loop);
}
void KelvoAudio::stopBackgroundMusic() {
    player().stopMusic();
}
bool KelvoAudio::isBackgroundMusicPlaying() {
    return player().isMusicPlaying();
}
void KelvoAudio::pauseBackgroundMusic() {
    player().pauseMusic();
}
void KelvoAudio::resumeBackgroundMusic() {
    player().resumeMusic();
}

void KelvoAudio::playMainTheme() {
    if (isBackgroundMusicPlaying()) {
        return;
    }
    if (isMusicEnabled()) {
        playBackgroundMusic(kMainTheme, true);
    }
}

void KelvoAudio::playGameTheme() {
    if (!isMusicEnabled()) {
        return;
    }
    if (isBackgroundMusicPlaying()) {
        stopBackgroundMusic();
    }
    playBackgroundMusic(kGameTheme, true);
}

void KelvoAudio::playGameTheme(int n) {
    if (!isMusicEnabled()) {
        return;
    }
    if (isBackgroundMusicPlaying()) {
        stopBackgroundMusic();
    }
    playBackgroundMusic(std::string(kGameTheme) + std::to_string(n), true);
}

void KelvoAudio::playGameTheme(int low, int high) {
    if (low > high) {
        ENG_LOG(Warning, "AUDIO", "playGameTheme(%d, %d): low above high, drawing from %d..%d", low, high, high, low);
        std::swap(low, high);
    }
    playGameTheme(eng::engine().random().uniformInt(low, high));
}

void KelvoAudio::setVolume(eng::Node& layer, float durationSeconds, float target) {
    targetVolume = target;
    // The count is tested before it is made an int: converting a NaN, or a count beyond int's range, is undefined.
    // A duration under one step, negative or NaN gives one step; an absurdly long one is capped.
    const float steps = durationSeconds / kFadeStepSeconds;
    constexpr float kMostSteps = 1.0e9f;
    if (!(steps >= 1.0f)) {
        totalUpdate = 1;
    } else if (steps > kMostSteps) {
        totalUpdate = static_cast<int>(kMostSteps);
    } else {
        totalUpdate = static_cast<int>(steps);
    }
    volumeNow = player().musicVolume();
    difPerUpdate = std::fabs(volumeNow - targetVolume) / static_cast<float>(totalUpdate);
    ENG_LOG(Debug, "AUDIO", "Diff = %f", static_cast<double>(difPerUpdate));
    layer.runAction(eng::repeat(totalUpdate, eng::seq(eng::wait(kFadeStepSeconds), eng::call(&KelvoAudio::fadeStep))));
}

void KelvoAudio::fadeStep() {
    if (targetVolume < volumeNow) {
        volumeNow -= difPerUpdate;
    }
    // A separate test on the new value, so a step that overshoots downwards comes back up in the same step.
    if (targetVolume > volumeNow) {
        volumeNow += difPerUpdate;
    }
    volumeNow = std::clamp(volumeNow, 0.0f, 1.0f);
    player().setMusicVolume(volumeNow);
    ENG_LOG(Debug, "AUDIO", "Volume = %f", static_cast<double>(player().musicVolume()));
}
