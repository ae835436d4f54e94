// KelvoAudio: the only way the app's screens reach the engine's sound player.
//
// Sound names are paths under the asset root without extension ("sfx/touch"); ".ogg" is appended here. The
// user's switches live in the settings store: "MUSIC" (background music wanted) and "EFFECT" (sound effects
// wanted), both true when absent. Every operation is static and runs on the engine's main thread.
//
// Themes: playMainTheme leaves any playing tune alone, so the main theme runs on from screen to screen;
// playGameTheme always restarts with a game tune. Neither plays anything while "MUSIC" is off, while
// playBackgroundMusic ignores the switch (the menu's music button uses it right after switching music on).
//
// Volume fade: setVolume moves the music volume to a target in steps of 0.06 s, timed by actions on a layer of
// the caller. Stopping that layer's actions ends the fade where it is; a second fade overwrites the state of the
// first, whose remaining steps then continue with the new values.
#pragma once

#include "engine/platform.hpp"

#include <string>

namespace eng {
class Node;
}

class KelvoAudio {
public:
    KelvoAudio() = delete;

    static bool isMusicEnabled();
    static void setMusicEnabled(bool on);
    static bool isEffectEnabled();
    static void setEffectEnabled(bool on);

    // Plays name + ".ogg" once (or looped) at pitch 1, pan 0, gain 1. With effects switched off nothing plays and
    // the result is eng::kNoSound (all bits set).
    static eng::SoundId playEffect(const std::string& name, bool loop = false);
    // Stops one effect; kNoSound is passed on unchanged (the engine ignores it).
    static void stop(eng::SoundId id);
    static void stopAllEffects();
    static void pauseAllEffects();
    static void resumeAllEffects();
    static void preloadEffect(const std::string& name);
    static void unloadEffect(const std::string& name);

    // Plays name + ".ogg" as the background music, whatever "MUSIC" says.
    static void playBackgroundMusic(const std::string& name, bool loop);
    // Stops the music; its data stays loaded.
    static void stopBackgroundMusic();
    static bool isBackgroundMusicPlaying();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();

    // "sfx/theme", looped, unless music already plays or "MUSIC" is off.
    static void playMainTheme();
    // With "MUSIC" on: stops any music, then plays "sfx/gameplay" looped. Nothing with "MUSIC" off.
    static void playGameTheme();
    // The same with "sfx/gameplay<n>".
    static void playGameTheme(int n);
    // The same with a number drawn from low..high (both included) by the engine's shared generator.
    static void playGameTheme(int low, int high);

    // Fades the music volume to `target` (0..1) over `durationSeconds`, in steps of 0.06 s run as actions on
    // `layer`. The step count is durationSeconds / 0.06 truncated, at least 1.
    static void setVolume(eng::Node& layer, float durationSeconds, float target);

    // The file a sound name stands for: name + ".ogg". Any length is accepted.
    static std::string soundPath(const std::string& name);

    // Fade state, read by the fade steps.
    static float targetVolume;
    static float volumeNow;
    static float difPerUpdate;
    static int totalUpdate;

    // The fade step interval in seconds.
    static constexpr float kFadeStepSeconds = 0.06f;

private:
    static void fadeStep();
};
