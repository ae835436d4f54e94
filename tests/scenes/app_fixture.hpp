// The app under the headless harness, as the screen tests drive it.
//
// The asset root is a small fixture pack made for each test: only the tunes exist (as stand-in files, so the
// recording backend treats looped music as playing); every picture is the engine's placeholder. Tests read what
// a child would see and hear: the node tree, the scene changes and the sounds of the event log.
#pragma once

#include "app/app_init.hpp"
#include "engine/application.hpp"
#include "engine/log.hpp"
#include "engine/node_dump.hpp"
#include "engine/testing/harness.hpp"
#include "engine/testing/log_capture.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"
#include "framework/scene_base.hpp"
#include "tests/support/app_globals.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace apptest {

// One record of the event log, the fields the tests look at.
struct Event {
    double t = 0;
    std::string type, op, name;
};

// A temporary asset folder holding the named files (empty content).
class FixturePack {
public:
    explicit FixturePack(const std::vector<std::string>& files) {
        for (const std::string& f : files) {
            const std::filesystem::path p = m_dir + f;
            std::filesystem::create_directories(p.parent_path());
            std::ofstream(p) << "stand-in";
        }
    }
    const std::string& dir() const { return m_dir; }

private:
    testsupport::TempDir m_folder{"tavit-pack"};
    std::string m_dir = m_folder.path() + "/";
};

inline const std::vector<std::string> kTunes = {"sfx/theme.ogg", "sfx/gameplay.ogg", "sfx/gameplay1.ogg",
                                                "sfx/gameplay2.ogg", "sfx/gameplay3.ogg"};

// Warnings and errors written while it exists.
using LogCapture = eng::testing::LogCapture;

class AppHarness {
public:
    explicit AppHarness(eng::testing::HarnessOptions options = {}) : m_pack(kTunes), m_harness(withPack(options)) {
        resetAppGlobals();
        GlobalVar::aktifitas = 1;
    }
    ~AppHarness() {
        // The application shuts the sound down when it goes, which needs this engine.
        eng::Application::install(nullptr);
    }

    eng::testing::Harness& h() { return m_harness; }
    eng::Engine& engine() { return m_harness.engine(); }
    const std::string& assetDir() const { return m_pack.dir(); }

    // The app's own start: entry hook, then launching.
    bool launch() {
        appInitHook();
        eng::Application* app = eng::Application::instance();
        return app && app->didFinishLaunching();
    }

    // Runs a screen made by its factory, swapped in by one frame.
    template <typename S> S* show() {
        m_harness.run(S::createScene());
        m_harness.step();
        return layer<S>();
    }

    // The node showing the picture gfx/<name>, or nullptr.
    eng::Node* image(const std::string& name) { return m_harness.findByImage("gfx/" + name); }

    // A press and release on the button showing gfx/<name> within the current frame, before any change of
    // screen.
    void press(const std::string& name) {
        const eng::Node* node = image(name);
        ASSERT_NE(node, nullptr) << name;
        const eng::Rect box = node->worldBoundingBox();
        m_harness.director().dispatchTouch(eng::Director::TouchPhase::Began, {box.midX(), box.midY()});
        m_harness.director().dispatchTouch(eng::Director::TouchPhase::Ended, {box.midX(), box.midY()});
    }

    // The running screen's layer (tag 1), when it is an S.
    template <typename S> S* layer() {
        eng::Scene* scene = m_harness.scene();
        return scene ? dynamic_cast<S*>(scene->childByTag(1)) : nullptr;
    }

    std::vector<Event> events(const std::string& type = {}) {
        std::vector<Event> out;
        for (const eng::JsonValue& v : m_harness.events(type)) {
            Event e;
            if (const auto* t = v.get("t")) {
                e.t = t->number();
            }
            if (const auto* ty = v.get("type")) {
                e.type = ty->string();
            }
            if (const auto* op = v.get("op")) {
                e.op = op->string();
            }
            if (const auto* n = v.get("name")) {
                e.name = n->string();
            } else if (const auto* m = v.get("method")) {
                e.name = m->string();
            }
            out.push_back(e);
        }
        return out;
    }

    // Names of the effects started, in order.
    std::vector<std::string> effects() {
        std::vector<std::string> names;
        for (const Event& e : events("sound")) {
            if (e.op == "effect") {
                names.push_back(e.name);
            }
        }
        return names;
    }

    // Time of the first record of `type` with `name` (and `op` when given); -1 when there is none.
    double firstTime(const std::string& type, const std::string& name, const std::string& op = {}) {
        for (const Event& e : events(type)) {
            if (e.name == name && (op.empty() || e.op == op)) {
                return e.t;
            }
        }
        return -1;
    }

    int count(const std::string& type, const std::string& name, const std::string& op = {}) {
        int n = 0;
        for (const Event& e : events(type)) {
            n += (e.name == name && (op.empty() || e.op == op)) ? 1 : 0;
        }
        return n;
    }

    // Taps a node at the centre of its box as drawn.
    void tapNode(const eng::Node* node) {
        const eng::Rect box = node->worldBoundingBox();
        m_harness.tap({box.midX(), box.midY()});
    }

private:
    eng::testing::HarnessOptions withPack(eng::testing::HarnessOptions options) {
        options.assetRoot = m_pack.dir();
        return options;
    }

    FixturePack m_pack;
    eng::testing::Harness m_harness;
};

// Whether the screen a closing leads to is part of the build, written out for every case: a screen that is built
// must run, and only one that is not yet built may leave the closing screen frozen with a warning. Guessing from
// what happened instead would let a built screen that was cut off from its button pass as one not built.
enum class Target {
    Built,    // the screen runs
    NotBuilt, // the closing screen stays, and the log names the missing screen
};

// After a closing towards `sceneName`, steps one frame for the change and checks where it led.
inline void expectLeadsTo(AppHarness& app, const LogCapture& log, const std::string& from, const std::string& sceneName,
                          Target target, const std::string& label) {
    app.h().step();
    if (target == Target::Built) {
        EXPECT_EQ(app.h().sceneName(), sceneName) << label << ": " << sceneName << " is built and must run";
        return;
    }
    EXPECT_EQ(app.h().sceneName(), from) << label << ": " << sceneName << " is not built, " << from << " must stay";
    const SceneBase* still = app.layer<SceneBase>();
    EXPECT_TRUE(still && still->isFrozen()) << label << ": " << from << " must stay frozen";
    EXPECT_TRUE(log.contains(sceneName)) << label << ": no warning names " << sceneName;
}

// One frame of slack for times read off the event log.
inline constexpr double kFrame = 1.0 / 60.0 + 1e-6;

} // namespace apptest
