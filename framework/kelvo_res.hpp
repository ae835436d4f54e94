// KelvoRes: turns the app's picture names into sprites.
//
// Picture names are relative to "gfx/" ("Box.png", "SceneMenu/Bulan.png"). `mode` selects where pictures come
// from; the app only uses 0, loose image files under "gfx/". A picture that is missing or broken gives the
// engine's placeholder (with the engine's warning naming the file), so a caller always gets a sprite to place.
#pragma once

#include "engine/sprite.hpp"

#include <string>
#include <vector>

class KelvoRes {
public:
    KelvoRes() = delete;

    // Never null.
    static eng::SpritePtr createSprite(const std::string& name);
    // "gfx/" + name: the file a picture name stands for.
    static std::string picturePath(const std::string& name);

    // Starts decoding the pictures of the screen `screenClass` ahead of need (its folder "gfx/<screenClass>/", or
    // the folders it names in kPictureFolders), so that opening it later does not stop a frame to decode them.
    static void preloadScreenPictures(const std::string& screenClass);

    // The asset folders the screen `screenClass` needs before it is built: its picture folders and the sound
    // folder, which every screen shares. Where the pack arrives while the app runs, fetchScreenFiles asks for them
    // ahead of need and screenFilesReady says whether they have all arrived; elsewhere they are always ready.
    static std::vector<std::string> screenFolders(const std::string& screenClass);
    static void fetchScreenFiles(const std::string& screenClass);
    static bool screenFilesReady(const std::string& screenClass);

    static int mode;
    static constexpr const char* kPictureFolder = "gfx/";
    static constexpr const char* kSoundFolder = "sfx/";
};
