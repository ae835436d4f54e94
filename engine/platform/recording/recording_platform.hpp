// The recording backend: implements the whole platform contract with no output.
//
// Implemented features:
//  [X] No graphics device (nothing is drawn; Director::capture returns an empty image)
//  [X] Image "decoding" of PNG headers only: the size is right, there are no pixels
//  [X] Fonts: size-only text images from approximate metrics
//  [X] Audio: every call recorded; music that is not looped stops playing once the file's length (read from its
//      Ogg header) has passed on the simulated clock; effects end likewise
//  [X] Shell: URLs and message boxes recorded only
#pragma once

#include "engine/platform.hpp"

#include <memory>

namespace eng {

std::unique_ptr<PlatformBackend> createRecordingPlatform();
// The audio backend alone (the SDL backend uses it when headless).
std::unique_ptr<AudioBackend> createRecordingAudio();

} // namespace eng
