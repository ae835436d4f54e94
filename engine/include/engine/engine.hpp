// The engine context: owns the platform backend and every service. Exactly one exists while the program (or a
// test) runs; eng::engine() reaches it from anywhere, as the app's static facades need.
#pragma once

#include "engine/background_work.hpp"
#include "engine/director.hpp"
#include "engine/event_log.hpp"
#include "engine/platform.hpp"
#include "engine/services.hpp"
#include "engine/sound.hpp"
#include "engine/sprite.hpp"
#include "engine/web_view.hpp"

#include <memory>
#include <optional>
#include <string>

namespace eng {

struct EngineConfig {
    std::string assetRoot = "./"; // holds gfx/, sfx/, fonts/, internal/
    std::string writableDir;      // "" = the per-user default
    std::string appName;          // the app's own folder name under the per-user folders; the app gives it
    bool headless = true;
    std::optional<std::uint32_t> seed; // seeds the shared generator, rand() and the clock
    std::string eventLogPath;          // "" = memory only
    // Records the event log keeps in memory (EventLog::lines); 0 when nothing in the program reads them there.
    std::size_t eventLinesInMemory = EventLog::kMemoryLines;
    int windowWidth = 1024, windowHeight = 768;
};

class Engine {
public:
    Engine(EngineConfig config, std::unique_ptr<PlatformBackend> platform);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& get();
    static bool exists();

    const EngineConfig& config() const { return m_config; }
    bool headless() const { return m_config.headless; }
    PlatformBackend& platform() { return *m_platform; }
    Director& director() { return *m_director; }
    SoundPlayer& sound() { return *m_sound; }
    Settings& settings() { return *m_settings; }
    FileSystem& files() { return *m_files; }
    Random& random() { return m_random; }
    Clock& clock() { return m_clock; }
    HostBridge& host() { return *m_host; }
    UrlOpener& urls() { return *m_urls; }
    MessageBox& messageBox() { return *m_messageBox; }
    WebViews& webViews() { return *m_webViews; }
    EventLog& events() { return m_events; }
    TextureCache& textures() { return m_textures; }
    // Worker threads whose completions come back at the start of a frame (headless: always the next frame).
    BackgroundWork& work() { return *m_work; }

    // Advances one frame: first the work other threads queued (engine_thread_queue.hpp), then finished background
    // work's completions, then the director, the audio backend's clock and the event log's time.
    void stepFrame(double dt);
    // Writes "file" events for files the app wrote (saved drawings, copies).
    void recordFileWritten(const std::string& path);

private:
    EngineConfig m_config;
    std::unique_ptr<PlatformBackend> m_platform;
    EventLog m_events;
    std::unique_ptr<FileSystem> m_files;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<SoundPlayer> m_sound;
    std::unique_ptr<HostBridge> m_host;
    std::unique_ptr<UrlOpener> m_urls;
    std::unique_ptr<MessageBox> m_messageBox;
    std::unique_ptr<WebViews> m_webViews;
    std::unique_ptr<Director> m_director;
    std::unique_ptr<BackgroundWork> m_work;
    Random m_random;
    Clock m_clock;
    TextureCache m_textures;
};

inline Engine& engine() {
    return Engine::get();
}

} // namespace eng
