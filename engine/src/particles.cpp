// The general particle emitter.
//
// Particles live in world design units (free positioning): the emitter's world position and scale are read when
// a particle is born, so moving the node later only moves where new particles appear. The node's world scale
// scales a particle's size, speed, spread and accelerations; that factor is kept per particle.
// Every random draw goes through the engine's shared generator, so seeded runs repeat exactly.
#include "engine/particles.hpp"

#include "engine/engine.hpp"
#include "engine/json.hpp"
#include "engine/render_context.hpp"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Uniform in [-1, 1], from the raw generator output so the sequence is the same with any standard library.
float signedUnit() {
    if (!Engine::exists()) {
        return 0;
    }
    const std::uint32_t r = Engine::get().random().engine()();
    return float(double(r) / 4294967295.0 * 2.0 - 1.0);
}

float vary(float base, float var) {
    return var == 0 ? base : base + var * signedUnit();
}

Color4F varyColor(Color4F base, Color4F var) {
    auto c = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {c(vary(base.r, var.r)), c(vary(base.g, var.g)), c(vary(base.b, var.b)), c(vary(base.a, var.a))};
}

// A white disc fading out towards its rim, drawn when a system names no texture.
Image softDot() {
    constexpr int kSize = 32;
    Image img;
    img.width = kSize;
    img.height = kSize;
    img.rgba.resize(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (float(x) + 0.5f) / kSize * 2 - 1, dy = (float(y) + 0.5f) / kSize * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1 - d, 0.0f, 1.0f);
            std::uint8_t* p = &img.rgba[std::size_t(y * kSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = std::uint8_t(std::lround(a * a * 255));
        }
    }
    return img;
}

} // namespace

std::shared_ptr<ParticleSystem> ParticleSystem::create(const ParticleSettings& settings) {
    auto s = std::make_shared<ParticleSystem>();
    s->m_settings = settings;
    s->loadTextureIfChanged();
    return s;
}

ParticleSystem::ParticleSystem() = default;

void ParticleSystem::setTexture(TexturePtr texture) {
    m_texture = std::move(texture);
    m_settings.texturePath = m_texture ? m_texture->path() : std::string();
    m_loadedTexturePath = m_settings.texturePath;
}

// settings() is live, so a texture path written there after creation takes effect from the next frame.
void ParticleSystem::loadTextureIfChanged() {
    if (m_texture && m_loadedTexturePath == m_settings.texturePath) {
        return;
    }
    m_loadedTexturePath = m_settings.texturePath;
    if (Engine::exists()) {
        Engine& e = Engine::get();
        m_texture = m_settings.texturePath.empty() ? e.textures().getGenerated("<soft-dot>", softDot)
                                                   : e.textures().get(m_settings.texturePath);
    }
}

void ParticleSystem::stopSystem() {
    m_active = false;
    m_emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

void ParticleSystem::emitOne() {
    const ParticleSettings& s = m_settings;
    const Affine world = nodeToWorld();
    const float scale = std::sqrt(world.a * world.a + world.b * world.b);
    Particle p;
    p.scale = scale;
    p.origin = world.apply({0, 0});
    p.pos = p.origin + Vec2{s.posVar.x * signedUnit(), s.posVar.y * signedUnit()} * scale;
    p.timeToLive = std::max(0.0f, vary(s.life, s.lifeVar));
    const float angle = degreesToRadians(vary(s.angle, s.angleVar));
    const float speed = vary(s.speed, s.speedVar);
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * (speed * scale);
    p.radialAccel = vary(s.radialAccel, s.radialAccelVar);
    p.tangentialAccel = vary(s.tangentialAccel, s.tangentialAccelVar);

    const float life = std::max(p.timeToLive, 1e-4f);
    const float startSize = std::max(0.0f, vary(s.startSize, s.startSizeVar)) * scale;
    p.size = startSize;
    if (s.endSize >= 0) {
        p.deltaSize = (std::max(0.0f, vary(s.endSize, s.endSizeVar)) * scale - startSize) / life;
    }
    const float startSpin = vary(s.startSpin, s.startSpinVar);
    p.rotation = startSpin;
    p.deltaRotation = (vary(s.endSpin, s.endSpinVar) - startSpin) / life;
    const Color4F c0 = varyColor(s.startColor, s.startColorVar);
    const Color4F c1 = varyColor(s.endColor, s.endColorVar);
    p.color = c0;
    p.deltaColor = {(c1.r - c0.r) / life, (c1.g - c0.g) / life, (c1.b - c0.b) / life, (c1.a - c0.a) / life};
    m_particles.push_back(p);
}

void ParticleSystem::update(double dt) {
    loadTextureIfChanged();
    const auto fdt = float(dt);
    if (m_active && m_settings.emissionRate > 0) {
        const double every = 1.0 / m_settings.emissionRate;
        m_emitCounter += dt;
        while (int(m_particles.size()) < m_settings.totalParticles && m_emitCounter >= every) {
            emitOne();
            m_emitCounter -= every;
        }
        if (int(m_particles.size()) >= m_settings.totalParticles) {
            m_emitCounter = std::min(m_emitCounter, every); // no burst of saved-up births when room frees up
        }
    }
    if (m_active) {
        m_elapsed += dt;
        if (m_settings.duration >= 0 && m_elapsed >= m_settings.duration) {
            stopSystem();
        }
    }

    const Vec2 gravity = m_settings.gravity;
    for (Particle& p : m_particles) {
        p.timeToLive -= fdt;
        if (p.timeToLive <= 0) {
            continue;
        }
        Vec2 radial = p.pos - p.origin;
        const float len = radial.length();
        radial = len > 1e-6f ? radial / len : Vec2{};
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = (gravity + radial * p.radialAccel + tangential * p.tangentialAccel) * p.scale;
        p.velocity += accel * fdt;
        p.pos += p.velocity * fdt;
        p.size = std::max(0.0f, p.size + p.deltaSize * fdt);
        p.rotation += p.deltaRotation * fdt;
        p.color.r += p.deltaColor.r * fdt;
        p.color.g += p.deltaColor.g * fdt;
        p.color.b += p.deltaColor.b * fdt;
        p.color.a += p.deltaColor.a * fdt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.timeToLive <= 0; });

    if (!m_active && m_particles.empty() && m_settings.autoRemoveOnFinish && parent()) {
        removeFromParent(); // the frame loop holds a reference to this node while it is updated
    }
}

void ParticleSystem::draw(RenderContext& ctx, const Affine& /*world*/, std::uint8_t opacity, Color3B colour) {
    if (m_particles.empty() || opacity == 0) {
        return;
    }
    std::vector<Vertex> v;
    v.reserve(m_particles.size() * 4);
    auto byte = [](float f) { return std::uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
    for (const Particle& p : m_particles) {
        if (p.size <= 0) {
            continue;
        }
        const Color4B c{
            std::uint8_t(byte(p.color.r) * colour.r / 255u), std::uint8_t(byte(p.color.g) * colour.g / 255u),
            std::uint8_t(byte(p.color.b) * colour.b / 255u), std::uint8_t(byte(p.color.a) * opacity / 255u)};
        const float h = p.size / 2;
        const float rad = degreesToRadians(p.rotation);
        const float cs = std::cos(rad) * h, sn = std::sin(rad) * h;
        // Corners of the rotated square (clockwise spin, y up); texture row 0 is the top.
        const Vec2 ex{cs, -sn}, ey{sn, cs};
        const Vec2 q[4] = {p.pos - ex - ey, p.pos + ex - ey, p.pos + ex + ey, p.pos - ex + ey};
        v.push_back({q[0].x, q[0].y, c, 0, 1});
        v.push_back({q[1].x, q[1].y, c, 1, 1});
        v.push_back({q[2].x, q[2].y, c, 1, 0});
        v.push_back({q[3].x, q[3].y, c, 0, 0});
    }
    // Particles are already in world units, so they are drawn with the identity as their world transform.
    ctx.drawQuadVertices(m_texture.get(), v, Affine{}, m_settings.blend);
}

void ParticleSystem::dumpFields(JsonWriter& out) const {
    out.key("image").value(m_settings.texturePath);
    out.key("particles").value(int(m_particles.size()));
    out.key("active").value(m_active);
}

} // namespace eng
