// The engine context: builds the services in dependency order and tears them down in reverse.
#include "engine/engine.hpp"

#include "engine/c_random.hpp"
#include "engine/engine_thread_queue.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"

#include <cstdlib>
#include <random>

namespace eng {
namespace {
Engine* g_engine = nullptr;
} // namespace

Engine::Engine(EngineConfig config, std::unique_ptr<PlatformBackend> platform)
    : m_config(std::move(config)), m_platform(std::move(platform)) {
    ENG_ASSERT(m_platform && "the engine needs a platform backend");
    ENG_ASSERT(g_engine == nullptr && "only one engine may exist at a time");
    g_engine = this;
    // The thread that makes the engine runs its frames; work from other threads is queued for it.
    EngineThreadQueue::instance().open();

    if (m_config.seed) {
        m_random.seed(*m_config.seed);
        eng::csrand(*m_config.seed);
        m_clock.fix(std::time_t(*m_config.seed));
    } else {
        std::random_device device;
        m_random.seed(device());
    }

    m_events.setMemoryLines(m_config.eventLinesInMemory);
    if (!m_config.eventLogPath.empty()) {
        m_events.open(m_config.eventLogPath);
    }
    const std::string writable =
        m_config.writableDir.empty() ? FileSystem::defaultWritablePath(m_config.appName) : m_config.writableDir;
    m_files = std::make_unique<FileSystem>(m_config.assetRoot, writable);
    m_settings = std::make_unique<Settings>(*m_files, m_events);
    m_sound = std::make_unique<SoundPlayer>(m_platform->audio());
    m_host = std::make_unique<HostBridge>(m_events);
    m_urls = std::make_unique<UrlOpener>(m_platform->shell(), m_events, m_config.headless);
    m_messageBox = std::make_unique<MessageBox>(m_events, m_config.headless);
    m_webViews = std::make_unique<WebViews>(*m_platform, m_events);
    m_director = std::make_unique<Director>();
    m_director->setFrameSize(m_config.windowWidth, m_config.windowHeight);
    m_work = std::make_unique<BackgroundWork>(m_config.headless);
}

Engine::~Engine() {
    // First, so that a host callback arriving during the teardown is refused instead of queued for nobody.
    if (const std::size_t dropped = EngineThreadQueue::instance().close(); dropped > 0) {
        ENG_LOG(Warning, "ENGINE", "%zu queued calls from other threads dropped at shutdown", dropped);
    }
    // Scenes go first, while the graphics device still exists for their textures; the instance stays reachable
    // until the end because node destructors may ask for it. Running work is waited for first; completions that
    // were not delivered are dropped, since the services they would call are going.
    m_work.reset();
    m_director.reset();
    m_textures.clear();
    m_webViews.reset();
    m_messageBox.reset();
    m_urls.reset();
    m_host.reset();
    m_sound.reset();
    m_settings.reset();
    m_files.reset();
    g_engine = nullptr;
}

Engine& Engine::get() {
    ENG_ASSERT(g_engine && "no engine exists");
    return *g_engine;
}

bool Engine::exists() {
    return g_engine != nullptr;
}

void Engine::stepFrame(double dt) {
    // Work other threads queued since the last frame (the host's pause, resume and copy-finished calls) runs
    // first, also while the frame loop is stopped: a resume must be able to restart it.
    EngineThreadQueue::instance().runPending();
    if (!m_director->isAnimating()) {
        m_work->deliverFinished();
        m_director->stepFrame(dt); // drops queued input; time stands still
        return;
    }
    // Records written during the frame carry the frame's end time, the same time `state` reports after it.
    m_events.setTime(m_director->timeAfterStep(dt));
    // Completions run first, so that what they change (a saved notice, a host call) belongs to this frame.
    m_work->deliverFinished();
    m_platform->audio().advance(dt);
    m_director->stepFrame(dt);
    m_events.setTime(m_director->time());
    m_textures.afterFrame(m_director->runningScene());
}

void Engine::recordFileWritten(const std::string& path) {
    m_events.record("file", {{"path", path}});
}

} // namespace eng
