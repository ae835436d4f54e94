// The recording backend: implements the whole platform contract with no output.
//
// Implemented features:
//  [X] No graphics device (nothing is drawn; Director::capture returns an empty image)
//  [X] Image "decoding" of PNG headers only: the size is right, there are no pixels; writing pictures fails
//  [X] Fonts: size-only text images from approximate metrics (0.55 x size per character, 1.25 x size per line,
//      wrapped at word boundaries)
//  [X] Audio: state kept on the simulated clock (advance()); music that is not looped stops playing once the
//      file's length (read from its Ogg header) has passed; paused music does not use up its length; looped music
//      plays until stopped; effects get increasing ids
//  [X] Shell: does nothing (the engine writes the "url" and "msgbox" events itself)
//  [ ] Window, input events
#pragma once

#include "engine/platform.hpp"

#include <memory>

namespace eng {

std::unique_ptr<PlatformBackend> createRecordingPlatform();
// The audio backend alone (the SDL backend uses it when headless, or when no sound device opens).
std::unique_ptr<AudioBackend> createRecordingAudio();

} // namespace eng
