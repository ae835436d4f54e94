// A headless test harness: build a scene, step the clock, touch, read the event log and the node tree, take a
// picture. Used by the engine's tests and by every screen's tests.
//
// Without `render` it runs on the recording backend (no drawing; picture sizes come from the files' headers).
// With `render` it uses the SDL software renderer offscreen, so shot() returns real pictures.
#pragma once

#include "engine/engine.hpp"
#include "engine/json.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng::testing {

struct HarnessOptions {
    std::string assetRoot;   // "" = the demo pack built with the project, when known, else the current folder
    std::string writableDir; // "" = a fresh temporary folder, removed with the harness
    bool render = false;
    std::uint32_t seed = 1;
    int width = 1024, height = 768;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    Engine& engine() { return *m_engine; }
    Director& director() { return m_engine->director(); }
    void run(ScenePtr scene);

    // Advance whole frames of 1/60 s.
    void step(int frames = 1);
    // Advance `seconds`, rounded to whole frames.
    void advance(double seconds);
    double time() const;

    // Input in design units; each dispatches at the end of the next frame and steps that frame.
    void tap(Vec2 at);
    void down(Vec2 at);
    void move(Vec2 to);
    void up(Vec2 at);
    void back();

    Scene* scene();
    std::string sceneName();
    std::string dump();
    JsonValue tree();
    Node* find(const std::function<bool(const Node&)>& pred);
    Node* findByImage(const std::string& imagePath);

    const std::vector<std::string>& eventLines();
    // Parsed records of one type ("scene", "sound", "host", ...); all records when type is empty.
    std::vector<JsonValue> events(const std::string& type = {});
    void clearEvents();

    // Empty image unless the harness renders.
    Image shot();
    bool saveShot(const std::string& path);

private:
    std::unique_ptr<Engine> m_engine;
    std::string m_tempDir;
};

// The demo asset pack's folder in the build tree ("" when the build did not make one).
std::string demoAssetRoot();

} // namespace eng::testing
