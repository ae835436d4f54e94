// The sing-along under the headless harness, with the demo pack's pictures (their real sizes matter to anchors
// and to the title's sparkles) and sounds. Times are scene times: seconds since the scene was created.
#pragma once

#include "engine/application.hpp"
#include "engine/log.hpp"
#include "engine/testing/harness.hpp"
#include "framework/custom_var.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"
#include "song/lagu2velora.hpp"
#include "tests/support/app_globals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace songtest {

// One frame of slack for times read off the event log or the clock.
inline constexpr double kFrame = 1.0 / 60.0 + 1e-6;

struct SoundEvent {
    double t = 0; // scene time
    std::string op, name;
    bool loop = false;
};

class SongHarness {
public:
    explicit SongHarness(eng::testing::HarnessOptions options = {}) : m_h(options) {
        apptest::resetAppGlobals();
        m_createdAt = m_h.time();
        m_h.run(Lagu2Velora::createScene());
        m_h.step();
    }
    ~SongHarness() { eng::Application::install(nullptr); }
    SongHarness(const SongHarness&) = delete;
    SongHarness& operator=(const SongHarness&) = delete;

    eng::testing::Harness& h() { return m_h; }
    // The running song's layer, or nullptr when another screen runs.
    Lagu2Velora* song() {
        eng::Scene* scene = m_h.scene();
        return scene ? dynamic_cast<Lagu2Velora*>(scene->childByTag(1)) : nullptr;
    }
    double now() const { return m_h.time() - m_createdAt; }
    // Steps whole frames until the scene time has reached `sceneSeconds` (to the frame).
    void advanceTo(double sceneSeconds) {
        while (now() < sceneSeconds - 1e-9) {
            m_h.step();
        }
    }
    eng::Sprite& stage(std::string_view label) { return song()->stage(label); }

    std::vector<SoundEvent> sounds() {
        std::vector<SoundEvent> out;
        for (const eng::JsonValue& v : m_h.events("sound")) {
            SoundEvent e;
            e.t = v.get("t")->number() - m_createdAt;
            e.op = v.get("op")->string();
            if (const auto* n = v.get("name")) {
                e.name = n->string();
            }
            if (const auto* l = v.get("loop")) {
                e.loop = l->boolean();
            }
            out.push_back(e);
        }
        return out;
    }
    std::vector<SoundEvent> sounds(const std::string& op, const std::string& name) {
        std::vector<SoundEvent> out;
        for (const SoundEvent& e : sounds()) {
            if (e.op == op && (name.empty() || e.name == name)) {
                out.push_back(e);
            }
        }
        return out;
    }
    // Scene records (name, scene time) in order.
    std::vector<std::pair<std::string, double>> scenes() {
        std::vector<std::pair<std::string, double>> out;
        for (const eng::JsonValue& v : m_h.events("scene")) {
            out.emplace_back(v.get("name")->string(), v.get("t")->number() - m_createdAt);
        }
        return out;
    }

private:
    eng::testing::Harness m_h;
    double m_createdAt = 0;
};

// Whether a child can see the node: shown in the tree and drawn with some opacity.
inline bool seen(const eng::Node& node) {
    return node.isVisibleInTree() && node.displayedOpacity() > 0;
}

} // namespace songtest
