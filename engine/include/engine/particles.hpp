// Particle systems: one general emitter and six stock presets.
//
// Units: sizes in design units, speeds in design units per second, angles in degrees counter-clockwise from +x
// (the usual emitter convention: 90 = straight up), spins in degrees per life (start and end rotation), colours
// 0..1. Every "Var" field is a symmetric variance: the value is drawn from base +/- var.
//
// Particles already emitted stay where they were emitted when the emitter moves (free positioning): they live in
// the world, and the node's position only says where new ones are born. The node's scale scales the particles.
#pragma once

#include "engine/node.hpp"
#include "engine/sprite.hpp"

#include <vector>

namespace eng {

struct ParticleSettings {
    int totalParticles = 100;
    float duration = -1;     // seconds the emitter emits; -1 = forever
    float emissionRate = 10; // particles per second; 0 pauses emission
    float life = 1, lifeVar = 0;
    float speed = 100, speedVar = 0;
    float angle = 90, angleVar = 0;
    Vec2 gravity{0, 0};
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float startSize = 32, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0; // -1 = keep the start size
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    Vec2 posVar{0, 0};
    std::string texturePath = {}; // empty = the engine's built-in soft dot
    BlendMode blend = BlendMode::Additive;
    bool autoRemoveOnFinish = false;
};

// Stock presets, named after what they look like. Each returns settings that can be changed before creation.
ParticleSettings explosionPreset();
ParticleSettings flowerPreset();
ParticleSettings sunPreset();
ParticleSettings fireworksPreset();
ParticleSettings firePreset();
ParticleSettings rainPreset();

class ParticleSystem : public Node {
public:
    static std::shared_ptr<ParticleSystem> create(const ParticleSettings& settings);
    ParticleSystem();

    // Live settings: changes apply to particles emitted from then on (rate, gravity, blending and a new texture
    // path from the next frame).
    ParticleSettings& settings() { return m_settings; }
    const ParticleSettings& settings() const { return m_settings; }
    void setEmissionRate(float perSecond) { m_settings.emissionRate = perSecond; }
    // Draws every particle with `texture`; the settings' texture path becomes the texture's own.
    void setTexture(TexturePtr texture);
    const TexturePtr& texture() const { return m_texture; }
    void setBlendMode(BlendMode mode) { m_settings.blend = mode; }
    void setAutoRemoveOnFinish(bool on) { m_settings.autoRemoveOnFinish = on; }
    // Stops emitting; live particles finish their life.
    void stopSystem();
    // Restarts the emitter's duration and clears live particles.
    void resetSystem();
    // True while the emitter may still emit.
    bool isActive() const { return m_active; }
    int particleCount() const { return int(m_particles.size()); }

    bool wantsUpdate() const override { return true; }
    void update(double dt) override;
    void draw(RenderContext& ctx, const Affine& world, std::uint8_t opacity, Color3B colour) override;
    const char* kind() const override { return "Particles"; }
    void dumpFields(JsonWriter& out) const override;

    struct Particle {
        Vec2 pos;      // world design units
        Vec2 velocity; // design units per second
        Vec2 origin;   // world point it was emitted from (centre of radial / tangential acceleration)
        float radialAccel = 0, tangentialAccel = 0;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        Color4F color, deltaColor;
        float timeToLive = 0;
        float scale = 1; // the emitter's world scale at birth; scales the accelerations
    };
    const std::vector<Particle>& particles() const { return m_particles; }

private:
    void emitOne();
    void loadTextureIfChanged();
    ParticleSettings m_settings;
    TexturePtr m_texture;
    std::string m_loadedTexturePath; // the settings' texture path that m_texture was made from
    std::vector<Particle> m_particles;
    double m_elapsed = 0;
    double m_emitCounter = 0;
    bool m_active = true;
};
using ParticlesPtr = std::shared_ptr<ParticleSystem>;

} // namespace eng
