// A fake platform for the engine's logic tests: no drawing, pictures of sizes the test declares, size-only
// text, and a sound device that only remembers what it was told. TestEngine wraps an Engine on it with a fresh
// writable folder and the log captured.
#pragma once

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "temp_dir.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng::test {

// Answers only for paths a test has put in `sizes`. The lookup compares the whole string, so a key
// must be spelled exactly as the engine asks for it; TestEngine::addPicture sees to that.
class FakeImages final : public ImageCodec {
public:
    std::map<std::string, std::pair<int, int>> sizes; // full path -> size
    std::optional<Image> decodeFile(const std::string& path) override {
        const auto it = sizes.find(path);
        // An undeclared path fails to decode, which is how a test gets a missing picture: it just
        // doesn't declare one.
        if (it == sizes.end()) {
            return std::nullopt;
        }
        // Only the size is filled in; no pixel data is set, so code under test must not count on
        // pixels here.
        Image img;
        img.width = it->second.first;
        img.height = it->second.second;
        return img;
    }
    bool writePng(const std::string&, const Image&) override { return false; }
};

class FakeFonts final : public FontRasterizer {
public:
    Image renderText(const std::string&, float pixelSize, std::string_view text, int, TextAlign) override {
        Image img;
        // The width counts bytes, not characters, so text outside ASCII comes out wider. "abcd" at
        // size 20 gives 4 * 20 / 2 = 40 wide and 20 high. Font, alignment and the unnamed int have
        // no effect.
        img.width = int(float(text.size()) * pixelSize / 2);
        img.height = int(pixelSize);
        return img;
    }
};

class FakeAudio final : public AudioBackend {
public:
    std::vector<std::string> calls;
    bool musicPlaying = false;
    SoundId nextId = 100;
    bool playMusic(const std::string& path, bool) override {
        calls.push_back("music " + path);
        musicPlaying = true;
        return true;
    }
    void stopMusic() override {
        calls.push_back("music-stop");
        musicPlaying = false;
    }
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicPlaying() override { return musicPlaying; }
    // The device's music clock, when a test gives it one.
    std::function<double()> musicClock;
    double musicPositionSeconds() override { return musicPlaying && musicClock ? musicClock() : -1; }
    // Seconds of sound the device holds unheard, when a test says so.
    double heldSeconds = 0;
    double heardMusicPositionSeconds() override {
        const double decoded = musicPositionSeconds();
        return decoded < 0 ? decoded : std::max(0.0, decoded - heldSeconds);
    }
    void setMusicVolume(float) override {}
    SoundId playEffect(const std::string& path, bool, float, float, float) override {
        calls.push_back("effect " + path);
        return nextId++;
    }
    void stopEffect(SoundId id) override { calls.push_back("effect-stop " + std::to_string(id)); }
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}
    void advance(double) override {}
    void shutdown() override {}
};

class FakeShell final : public SystemShell {
public:
    std::vector<std::string> opened;
    bool openUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    void showMessageBox(const std::string&, const std::string&) override {}
};

class FakePlatform final : public PlatformBackend {
public:
    const char* name() const override { return "fake"; }
    // No device and no window: code running on this platform must cope with null from both.
    GraphicsDevice* graphics() override { return nullptr; }
    ImageCodec& images() override { return imageCodec; }
    FontRasterizer& fonts() override { return fontRasterizer; }
    AudioBackend& audio() override { return audioBackend; }
    SystemShell& shell() override { return systemShell; }
    Window* window() override { return nullptr; }

    // Public so that tests can reach them through TestEngine::fake; the accessors above hand out
    // references to these same objects.
    FakeImages imageCodec;
    FakeFonts fontRasterizer;
    FakeAudio audioBackend;
    FakeShell systemShell;
};

// A temporary folder removed with the object, named engine-tests-<pid>-...: a test that kills a child finds the
// child's folders by that name.
struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("engine-tests") {}
};

struct LogLine {
    LogLevel level;
    std::string tag, message;
};

// An engine on the fake platform, seeded, with a temporary asset root and writable folder, logging into `logs`.
class TestEngine {
public:
    explicit TestEngine(EngineConfig config = {}) {
        // Set before the engine is built, so that messages from its construction are caught too.
        // The strings are copied because the sink receives only views.
        m_previousSink = setLogSink([this](LogLevel level, std::string_view tag, std::string_view message) {
            logs.push_back({level, std::string(tag), std::string(message)});
        });
        auto platform = std::make_unique<FakePlatform>();
        // Taken before the move below, which hands the platform to the engine.
        fake = platform.get();
        // Only a root left at "./" is replaced; any other root set by the test is kept.
        if (config.assetRoot == "./") {
            config.assetRoot = assets.path() + "/";
        }
        // A test that names its own folder keeps it, which lets one engine after another read the
        // same settings.
        if (config.writableDir.empty()) {
            config.writableDir = data.path() + "/";
        }
        if (!config.seed) {
            config.seed = 7;
        }
        engine = std::make_unique<Engine>(std::move(config), std::move(platform));
        engine->director().setDesignResolution({1024, 768}, ResolutionPolicy::ShowAll);
    }
    ~TestEngine() {
        // The engine goes first, while the sink can still write its last messages to `logs`. The
        // old sink must be back before this object dies, because the current one captures `this`.
        engine.reset();
        setLogSink(std::move(m_previousSink));
    }
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    // Declares a picture of the given size under the asset root.
    void addPicture(const std::string& path, int w, int h) {
        // The codec is asked by full path, so the asset path is resolved by the engine first.
        fake->imageCodec.sizes[engine->files().fullPathForAsset(path)] = {w, h};
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->stepFrame(kFixedFrameStep);
        }
    }
    int countLogs(LogLevel level, const std::string& needle) const {
        int n = 0;
        for (const auto& l : logs) {
            // Matches against "tag: message", so a needle can cover both, and adds one per line
            // however often it occurs there.
            n += l.level == level && (l.tag + ": " + l.message).find(needle) != std::string::npos;
        }
        return n;
    }
    Director& director() { return engine->director(); }

    // As members, both folders exist before the constructor body uses them and are removed after
    // the destructor body has ended the engine.
    TempDir assets;
    TempDir data;
    // Owned by the engine, so it must not be used once `engine` is reset.
    FakePlatform* fake = nullptr;
    std::vector<LogLine> logs;
    std::unique_ptr<Engine> engine;

private:
    LogSink m_previousSink;
};

} // namespace eng::test
