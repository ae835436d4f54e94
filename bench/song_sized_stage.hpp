// The song-sized stage of the benchmarks: 3 full-screen pictures, 120 sprites each running three endless chains
// (move, turn, scale and fade), a touch listener on every sprite and 300 live particles.
#pragma once

#include "engine/actions.hpp"
#include "engine/particles.hpp"
#include "engine/sprite.hpp"
#include "sdl/sdl_platform.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace songsized {

inline constexpr int kSprites = 120;
inline constexpr int kParticles = 300;
inline constexpr int kWidth = 1024, kHeight = 768;

// Pictures for the stage, written once into a temporary folder.
inline const std::string& songSizedAssetRoot() {
    // Runs once per process; later calls return the same folder, so the pictures are not written
    // again.
    static const std::string root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavit-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        // Needed just for its PNG writer, so its 8x8 size has no bearing on the pictures.
        auto platform = eng::createSdlPlatform({.window = false, .width = 8, .height = 8});
        auto picture = [&](const std::string& name, int w, int h, eng::Color4B c) {
            eng::Image image{.width = w, .height = h, .rgba = {}};
            image.rgba.reserve(std::size_t(w) * std::size_t(h) * 4);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // A soft edge so that blending has work to do, as real pictures do.
                    const bool edge = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
                    // The low five bits of x are mixed into green, so neighbouring columns differ
                    // and the pattern repeats after 32: green 60 at x = 5 becomes 57. The outer 4
                    // pixels get alpha 96 whatever alpha was asked for.
                    image.rgba.insert(image.rgba.end(),
                                      {c.r, std::uint8_t(c.g ^ (x & 31)), c.b, std::uint8_t(edge ? 96 : c.a)});
                }
            }
            platform->images().writePng(pattern + "/" + name, image);
        };
        picture("sky.png", kWidth, kHeight, {90, 160, 230, 255});
        picture("hills.png", kWidth, kHeight, {60, 180, 60, 160});
        picture("front.png", kWidth, kHeight, {200, 120, 40, 90});
        picture("body.png", 96, 96, {230, 60, 60, 255});
        picture("limb.png", 48, 80, {240, 200, 60, 255});
        picture("star.png", 32, 32, {255, 255, 255, 255});
        return pattern + "/";
    }();
    return root;
}

// The stage: 3 full-screen pictures, 120 sprites each running three endless chains, 300 particles.
inline eng::ScenePtr buildSongSizedStage() {
    using namespace eng;
    auto scene = Scene::create("BenchStage");
    for (const char* name : {"sky.png", "hills.png", "front.png"}) {
        Sprite* s = addTo(*scene, Sprite::create(name), -1);
        s->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    }
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = addTo(*scene, Sprite::create(i % 3 == 0 ? "body.png" : "limb.png"), i % 4);
        // The multipliers scatter the sprites in a fixed pattern, the same in each run: sprite 12
        // lands on (96, 604). The remainders keep x within 40 to 979 and y within 40 to 729,
        // inside the stage.
        s->setPosition(float(40 + (i * 83) % 940), float(40 + (i * 47) % 690));
        // The second move undoes the first, so the sprite does not drift away however long the
        // benchmark runs. The three chains last 1.6, 1.2 and 1.0 s and fall back into step only
        // after 24 s, which varies the work from frame to frame.
        s->runAction(forever(seq(sineInOut(moveBy(0.8, {30, 10})), sineInOut(moveBy(0.8, {-30, -10})))));
        s->runAction(forever(seq(rotateTo(0.6, 15), rotateTo(0.6, -15))));
        s->runAction(forever(
            seq(together(scaleTo(0.5, 1.2f), fadeTo(0.5, 180)), together(scaleTo(0.5, 1.0f), fadeTo(0.5, 255)))));
        TouchListener listener;
        Sprite* raw = s;
        listener.began = [raw](const Touch& t) {
            // The touch is converted into the parent's space, where the sprite's bounding box is
            // expressed. The plain pointer relies on the listener not being called after its
            // sprite is gone.
            return raw->boundingBox().containsPoint(raw->parent()->toNodeSpace(t.location));
        };
        s->addTouchListener(listener);
    }
    ParticleSettings settings = firePreset();
    settings.totalParticles = kParticles;
    // 600 a second fill the 300 places in about 0.5 s. With a life of 3 s the rate could sustain
    // 1800, so the limit is what holds the number, and it stays at 300 once reached.
    settings.emissionRate = 600;
    settings.life = 3;
    settings.lifeVar = 0;
    settings.texturePath = "star.png";
    settings.posVar = {400, 300};
    ParticleSystem* particles = addTo(*scene, ParticleSystem::create(settings), 5);
    particles->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    return scene;
}

} // namespace songsized
