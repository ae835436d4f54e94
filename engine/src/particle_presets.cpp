// The six stock particle effects. Each is a starting point: screens change the fields they need.
#include "engine/particles.hpp"

namespace eng {

// A short burst in every direction that spreads, slows and fades.
ParticleSettings explosionPreset() {
    return {
        .totalParticles = 700,
        .duration = 0.1f,
        .emissionRate = 7000,
        .life = 3.0f,
        .lifeVar = 1.5f,
        .speed = 90,
        .speedVar = 40,
        .angle = 90,
        .angleVar = 360,
        .gravity = {0, 0},
        .startSize = 16,
        .startSizeVar = 8,
        .endSize = 4,
        .endSizeVar = 2,
        .startSpin = 0,
        .startSpinVar = 180,
        .endSpin = 0,
        .endSpinVar = 360,
        .startColor = {0.9f, 0.6f, 0.3f, 1},
        .startColorVar = {0.1f, 0.4f, 0.4f, 0},
        .endColor = {0.5f, 0.5f, 0.5f, 0},
        .endColorVar = {0.5f, 0.5f, 0.5f, 0},
        .posVar = {0, 0},
        .blend = BlendMode::Additive,
    };
}

// Petals turning around the centre in bright mixed colours.
ParticleSettings flowerPreset() {
    return {
        .totalParticles = 250,
        .duration = -1,
        .emissionRate = 62.5f,
        .life = 4,
        .lifeVar = 1,
        .speed = 80,
        .speedVar = 10,
        .angle = 90,
        .angleVar = 360,
        .gravity = {0, 0},
        .radialAccel = -60,
        .radialAccelVar = 0,
        .tangentialAccel = 15,
        .tangentialAccelVar = 0,
        .startSize = 30,
        .startSizeVar = 10,
        .endSize = -1,
        .startColor = {0.5f, 0.5f, 0.5f, 1},
        .startColorVar = {0.5f, 0.5f, 0.5f, 0.5f},
        .endColor = {0, 0, 0, 1},
        .endColorVar = {0, 0, 0, 0},
        .posVar = {0, 0},
        .blend = BlendMode::Additive,
    };
}

// A warm glowing ball: short-lived particles barely leaving the centre.
ParticleSettings sunPreset() {
    return {
        .totalParticles = 350,
        .duration = -1,
        .emissionRate = 350,
        .life = 1,
        .lifeVar = 0.5f,
        .speed = 20,
        .speedVar = 5,
        .angle = 90,
        .angleVar = 360,
        .gravity = {0, 0},
        .startSize = 40,
        .startSizeVar = 0,
        .endSize = -1,
        .startColor = {0.76f, 0.25f, 0.12f, 1},
        .startColorVar = {0, 0, 0, 0},
        .endColor = {0, 0, 0, 1},
        .endColorVar = {0, 0, 0, 0},
        .posVar = {0, 0},
        .blend = BlendMode::Additive,
    };
}

// A fountain of small sparks thrown upwards that fall back under gravity.
ParticleSettings fireworksPreset() {
    return {
        .totalParticles = 1500,
        .duration = -1,
        .emissionRate = 430,
        .life = 3.5f,
        .lifeVar = 1,
        .speed = 180,
        .speedVar = 50,
        .angle = 90,
        .angleVar = 20,
        .gravity = {0, -90},
        .startSize = 8,
        .startSizeVar = 2,
        .endSize = -1,
        .startColor = {0.5f, 0.5f, 0.5f, 1},
        .startColorVar = {0.5f, 0.5f, 0.5f, 0.1f},
        .endColor = {0.1f, 0.1f, 0.1f, 0.2f},
        .endColorVar = {0.1f, 0.1f, 0.1f, 0.2f},
        .posVar = {0, 0},
        .blend = BlendMode::Additive,
    };
}

// Big orange blobs rising from a wide base and fading to nothing.
ParticleSettings firePreset() {
    return {
        .totalParticles = 250,
        .duration = -1,
        .emissionRate = 83,
        .life = 3,
        .lifeVar = 0.25f,
        .speed = 60,
        .speedVar = 20,
        .angle = 90,
        .angleVar = 10,
        .gravity = {0, 0},
        .startSize = 54,
        .startSizeVar = 10,
        .endSize = -1,
        .startColor = {0.76f, 0.25f, 0.12f, 1},
        .startColorVar = {0, 0, 0, 0},
        .endColor = {0, 0, 0, 1},
        .endColorVar = {0, 0, 0, 0},
        .posVar = {40, 20},
        .blend = BlendMode::Additive,
    };
}

// Thin pale drops falling from a line across the top, drifting a little sideways.
ParticleSettings rainPreset() {
    return {
        .totalParticles = 1000,
        .duration = -1,
        .emissionRate = 220,
        .life = 4.5f,
        .lifeVar = 0,
        .speed = 130,
        .speedVar = 30,
        .angle = -90,
        .angleVar = 5,
        .gravity = {10, -10},
        .startSize = 4,
        .startSizeVar = 2,
        .endSize = -1,
        .startColor = {0.7f, 0.8f, 1, 1},
        .startColorVar = {0, 0, 0, 0},
        .endColor = {0.7f, 0.8f, 1, 0.5f},
        .endColorVar = {0, 0, 0, 0},
        .posVar = {512, 0},
        .blend = BlendMode::Normal,
    };
}

} // namespace eng
