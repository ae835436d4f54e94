#include "framework/kelvo_res.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "framework/screen_registry.hpp"

int KelvoRes::mode = 0;

std::string KelvoRes::picturePath(const std::string& name) {
    return kPictureFolder + name;
}

eng::SpritePtr KelvoRes::createSprite(const std::string& name) {
    if (mode != 0) {
        // No other picture source exists; loose files are the only safe choice.
        ENG_LOG(Warning, "RES", "picture source %d is unknown, loading %s from its file", mode, name.c_str());
    }
    auto sprite = eng::Sprite::create(picturePath(name));
    if (!sprite) {
        // The engine promises a placeholder; should it ever give nothing, an empty sprite still keeps the
        // scene's layout code safe.
        ENG_LOG(Error, "RES", "no sprite for %s", name.c_str());
        sprite = eng::Sprite::createEmpty();
    }
    return sprite;
}

void KelvoRes::preloadScreenPictures(const std::string& screenClass) {
    if (screenClass.empty() || !eng::Engine::exists()) {
        return;
    }
    for (const std::string& folder : screenPictureFolders(screenClass)) {
        eng::engine().textures().preloadFolder(std::string(kPictureFolder) + folder + "/");
    }
}

std::vector<std::string> KelvoRes::screenFolders(const std::string& screenClass) {
    std::vector<std::string> folders;
    for (const std::string& folder : screenPictureFolders(screenClass)) {
        folders.push_back(std::string(kPictureFolder) + folder + "/");
    }
    folders.emplace_back(kSoundFolder);
    return folders;
}

void KelvoRes::fetchScreenFiles(const std::string& screenClass) {
    if (screenClass.empty() || !eng::Engine::exists()) {
        return;
    }
    for (const std::string& folder : screenFolders(screenClass)) {
        eng::engine().platform().fetchAssetFolder(folder);
    }
}

bool KelvoRes::screenFilesReady(const std::string& screenClass) {
    if (screenClass.empty() || !eng::Engine::exists()) {
        return true;
    }
    bool ready = true;
    for (const std::string& folder : screenFolders(screenClass)) {
        // Every folder is asked about, so that all the missing ones are on their way at once.
        ready = eng::engine().platform().assetFolderReady(folder) && ready;
    }
    return ready;
}
