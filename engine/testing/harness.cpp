// The headless test harness: an Engine on the recording backend (or the SDL software renderer when pictures are
// wanted), a temporary writable folder, and the frame, input and inspection helpers the tests use.
#include "engine/testing/harness.hpp"

#include "engine/log.hpp"
#include "engine/node_dump.hpp"
#include "recording/recording_platform.hpp"
#include "sdl/sdl_platform.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng::testing {
namespace {

// A fresh folder under the system's temporary directory; "" (logged) when none can be made.
std::string makeTempDir() {
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    // mkdtemp overwrites the six X characters inside this buffer, so the string must be writable,
    // and on success it already holds the name of the folder that was created.
    std::string pattern = (ec ? std::filesystem::path("/tmp") : base) / "tavit-harness-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        ENG_LOG(Error, "TEST", "cannot make a temporary folder from %s", pattern.c_str());
        return {};
    }
    return pattern;
}

// An empty path stays empty, because adding a slash would turn "no folder" into the filesystem
// root. "a/b" becomes "a/b/", and "a/b/" comes back unchanged.
std::string withSeparator(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

} // namespace

std::string demoAssetRoot() {
    // The build knows where the pack goes; an empty answer when it has not been made there (yet).
    const std::string dir = withSeparator(TAVIT_DEMO_ASSET_DIR);
    std::error_code error;
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    if (dir.empty() || !std::filesystem::is_directory(dir + "gfx", error)) {
        return {};
    }
    return dir;
}

Harness::Harness(HarnessOptions options) {
    std::string writable = options.writableDir;
    if (writable.empty()) {
        // Set only when the caller named no folder; the destructor deletes whatever this names, so
        // a caller's own folder must never be stored here.
        m_tempDir = makeTempDir();
        writable = m_tempDir;
    }
    std::string assets = options.assetRoot;
    if (assets.empty()) {
        assets = demoAssetRoot();
    }
    if (assets.empty()) {
        assets = "./";
    }
    std::unique_ptr<PlatformBackend> platform;
    if (options.render) {
        platform = createSdlPlatform({.window = false, .width = options.width, .height = options.height});
    }
    // Tests the pointer rather than options.render, so one fallback serves both a run without
    // pictures and a software renderer that could not be created.
    if (!platform) {
        if (options.render) {
            ENG_LOG(Error, "TEST", "no software renderer; the harness runs without pictures");
        }
        platform = createRecordingPlatform();
    }
    EngineConfig config{.assetRoot = withSeparator(assets),
                        .writableDir = withSeparator(writable),
                        .headless = true,
                        .seed = options.seed,
                        .eventLogPath = {},
                        .windowWidth = options.width,
                        .windowHeight = options.height};
    m_engine = std::make_unique<Engine>(config, std::move(platform));
    m_engine->director().setFrameSize(options.width, options.height);
}

Harness::~Harness() {
    // The engine goes first, so nothing it owns is still using the folder when that is removed.
    m_engine.reset();
    if (!m_tempDir.empty()) {
        std::error_code ec;
        // With an error_code a failed removal is ignored; an exception leaving a destructor would
        // end the test program.
        std::filesystem::remove_all(m_tempDir, ec);
    }
}

void Harness::run(ScenePtr scene) {
    // With a scene already running, the replacement takes effect at the start of the next frame,
    // so step once before expecting scene() to return the new one.
    if (director().runningScene()) {
        director().replaceScene(std::move(scene));
    } else {
        director().runWithScene(std::move(scene));
    }
}

void Harness::step(int frames) {
    // Zero or a negative count runs no frame.
    for (int i = 0; i < frames; ++i) {
        m_engine->stepFrame(kFixedFrameStep);
    }
}

void Harness::advance(double seconds) {
    // Rounds to the nearest whole frame, so a quotient of 29.9999 left by floating-point division
    // still gives 30 frames. Less than half a step gives none.
    step(int(std::lround(seconds / kFixedFrameStep)));
}

double Harness::time() const {
    return m_engine->director().time();
}

// Takes two frames, since down and up each step once; the press is handled a frame before the
// release.
void Harness::tap(Vec2 at) {
    down(at);
    up(at);
}

void Harness::down(Vec2 at) {
    director().queueTouch(Director::TouchPhase::Began, at);
    step();
}

void Harness::move(Vec2 to) {
    director().queueTouch(Director::TouchPhase::Moved, to);
    step();
}

void Harness::up(Vec2 at) {
    director().queueTouch(Director::TouchPhase::Ended, at);
    step();
}

void Harness::back() {
    // Press and release are queued together and so reach the same single frame, unlike a tap.
    director().queueKey(KeyCode::Back, true);
    director().queueKey(KeyCode::Back, false);
    step();
}

Scene* Harness::scene() {
    return director().runningScene();
}

std::string Harness::sceneName() {
    Scene* s = scene();
    return s ? s->name() : std::string();
}

std::string Harness::dump() {
    Scene* s = scene();
    // "null" is valid JSON, so tree() parses it to a null value when no scene runs.
    return s ? dumpNodeTree(*s) : std::string("null");
}

JsonValue Harness::tree() {
    // Not value_or(JsonValue{}): GCC 12 with the sanitizers takes the variant's move there for a use of an
    // uninitialised string and warns.
    if (auto parsed = parseJson(dump())) {
        return std::move(*parsed);
    }
    return JsonValue();
}

Node* Harness::find(const std::function<bool(const Node&)>& pred) {
    Scene* s = scene();
    return s ? findNode(*s, pred) : nullptr;
}

Node* Harness::findByImage(const std::string& imagePath) {
    Scene* s = scene();
    // The eng:: qualifier is needed: inside the class the plain name finds this member and hides
    // the free function.
    return s ? eng::findByImage(*s, imagePath) : nullptr;
}

const std::vector<std::string>& Harness::eventLines() {
    return m_engine->events().lines();
}

std::vector<JsonValue> Harness::events(const std::string& type) {
    std::vector<JsonValue> out;
    for (const std::string& line : eventLines()) {
        auto parsed = parseJson(line);
        if (!parsed) {
            continue;
        }
        const JsonValue* t = parsed->get("type");
        // An empty type matches every parsed line, even one without a "type" field. t points into
        // *parsed, so the comparison has to come before the move.
        if (type.empty() || (t && t->string() == type)) {
            out.push_back(std::move(*parsed));
        }
    }
    return out;
}

void Harness::clearEvents() {
    m_engine->events().clear();
}

Image Harness::shot() {
    return director().capture();
}

bool Harness::saveShot(const std::string& path) {
    const Image image = shot();
    if (!image.hasPixels()) {
        ENG_LOG(Warning, "TEST", "no picture to save to %s (the harness does not render)", path.c_str());
        return false;
    }
    return m_engine->platform().images().writePng(path, image);
}

} // namespace eng::testing
