// The app's shared state (results, language, chosen picture, the music fade) back at its start values and the
// app's screens in the registry, so a test's screen starts as it does after launching.
#pragma once

#include "app/screen_registry.hpp"
#include "framework/custom_var.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"

namespace apptest {

inline void resetAppGlobals() {
    registerAppScreens();
    GlobalVar::resultsStar = 3;
    GlobalVar::resultsGame = 0;
    GlobalVar::language = 0;
    CustomVar::indeksGambar = -1;
    KelvoAudio::targetVolume = 1;
    KelvoAudio::volumeNow = 1;
    KelvoAudio::difPerUpdate = 0;
    KelvoAudio::totalUpdate = 0;
}

} // namespace apptest
