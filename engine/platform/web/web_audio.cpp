// Sound in the browser: OpenAL (Web Audio underneath) with Ogg Vorbis decoded in the program by stb_vorbis; and
// the simulated device of headless runs.
//
// Implemented features:
//  [X] Music streamed: a few buffers of a quarter second decoded ahead, refilled at every frame (advance()), and
//      at a start only the first decoded on that frame, the others one a frame after;
//      looped or once; stop, pause, resume, volume; is-playing (true while paused, as the desktop's mixer says);
//      its position by the device's clock, for the window loop's follower
//  [X] Browsers start sound only after the first touch: until then effects are not played, the music's position
//      is not reported, and when sound starts the music is moved to where the frame clock says it should be
//  [X] Effects decoded whole and cached by path, on up to 32 sources; gain, pan, pitch; stop one (ids are
//      never reused, so stopping an effect that ended does nothing), stop, pause and resume all; preload, unload
//  [X] Headless: no sound, the state on the simulated clock; music played once ends when its length has passed
//  [X] Missing or undecodable files: silence, one warning per file
#include "engine/log.hpp"
#include "engine/services.hpp"
#include "web/web_internal.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten.h>

#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// Whether the page's sound is running (the browser has allowed it).
// clang-format off
EM_JS(int, tavit_audio_running, (), {
    const ctx = typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx : null;
    return ctx && ctx.state === 'running' ? 1 : 0;
});
// Starts the page's sound at the first input that lets it start. Browsers let sound start only within a user
// activation, which a touch gives at its end (pointerup, touchend), not at touchstart: resuming there is refused,
// and a listener that gave up after one try would leave the app silent on every phone. So every input that can
// activate tries, until the sound runs; each listener sees the event before the page's own (capture), whatever
// the page does with it.
EM_JS(void, tavit_audio_resume_on_input, (), {
    const ctx = typeof AL !== 'undefined' && AL.currentCtx ? AL.currentCtx.audioCtx : null;
    if (!ctx) return;
    const kinds = ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown', 'click'];
    const tryResume = () => {
        if (ctx.state === 'running') {
            kinds.forEach(kind => window.removeEventListener(kind, tryResume, true));
        } else if (ctx.state === 'suspended') {
            ctx.resume().catch(() => {});
        }
    };
    kinds.forEach(kind => window.addEventListener(kind, tryResume, {capture: true, passive: true}));
});
// clang-format on

namespace eng::web_internal {
namespace {

// Length in seconds of an Ogg Vorbis file, -1 when it cannot be read.
double oggLength(const std::string& path) {
    const auto bytes = FileSystem::readFile(path, 64u << 20);
    if (!bytes) {
        return -1;
    }
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes->data()), int(bytes->size()),
                                           &error, nullptr);
    if (!v) {
        return -1;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const unsigned samples = stb_vorbis_stream_length_in_samples(v);
    stb_vorbis_close(v);
    return info.sample_rate > 0 && samples > 0 ? double(samples) / double(info.sample_rate) : -1;
}

class SimulatedAudio final : public AudioBackend {
public:
    bool playMusic(const std::string& path, bool loop) override {
        const double length = lengthOf(path);
        m_music = Music{.loop = loop, .length = length, .elapsed = 0, .paused = false};
        return length >= 0;
    }
    void stopMusic() override { m_music.reset(); }
    void pauseMusic() override {
        if (m_music) {
            m_music->paused = true;
        }
    }
    void resumeMusic() override {
        if (m_music) {
            m_music->paused = false;
        }
    }
    bool isMusicPlaying() override { return m_music && (m_music->loop || m_music->elapsed < m_music->length); }
    void setMusicVolume(float) override {}
    SoundId playEffect(const std::string& path, bool, float, float, float) override {
        lengthOf(path);
        return m_nextEffect++;
    }
    void stopEffect(SoundId) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void preloadEffect(const std::string& path) override { lengthOf(path); }
    void unloadEffect(const std::string&) override {}
    void advance(double seconds) override {
        if (m_music && !m_music->paused && seconds > 0) {
            m_music->elapsed += seconds;
        }
    }
    void shutdown() override { m_music.reset(); }

private:
    struct Music {
        bool loop = false;
        double length = 0;
        double elapsed = 0;
        bool paused = false;
    };
    double lengthOf(const std::string& path) {
        auto found = m_lengths.find(path);
        if (found != m_lengths.end()) {
            return found->second;
        }
        const double length = oggLength(path);
        if (length < 0) {
            ENG_LOG(Warning, "SOUND", "cannot read %s; it stays silent", path.c_str());
        }
        return m_lengths.emplace(path, length).first->second;
    }
    std::optional<Music> m_music;
    std::map<std::string, double> m_lengths;
    SoundId m_nextEffect = 1;
};

constexpr int kEffectSources = 32;
constexpr int kMusicBuffers = 4;
constexpr double kMusicBufferSeconds = 0.25;

class OpenAlAudio final : public AudioBackend {
public:
    bool open() {
        m_device = alcOpenDevice(nullptr);
        if (!m_device) {
            return false;
        }
        m_context = alcCreateContext(m_device, nullptr);
        if (!m_context || !alcMakeContextCurrent(m_context)) {
            return false;
        }
        alGenSources(1, &m_musicSource);
        alGenBuffers(kMusicBuffers, m_musicBuffers);
        tavit_audio_resume_on_input();
        return alGetError() == AL_NO_ERROR;
    }

    ~OpenAlAudio() override { shutdown(); }

    bool playMusic(const std::string& path, bool loop) override {
        stopMusic();
        // The decoder reads the file's bytes in place, so they are kept for as long as it plays.
        auto bytes = FileSystem::readFile(path, 64u << 20);
        if (!bytes) {
            warnOnce(path);
            return false;
        }
        m_musicBytes = std::move(*bytes);
        int error = 0;
        m_stream = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(m_musicBytes.data()),
                                          int(m_musicBytes.size()), &error, nullptr);
        if (!m_stream) {
            warnOnce(path);
            return false;
        }
        const stb_vorbis_info info = stb_vorbis_get_info(m_stream);
        m_rate = int(info.sample_rate);
        m_channels = std::min(2, std::max(1, info.channels));
        m_totalSamples = stb_vorbis_stream_length_in_samples(m_stream);
        m_loop = loop;
        m_musicOn = true;
        m_musicPaused = false;
        m_musicClock = 0;
        m_soundWasRunning = tavit_audio_running() != 0;
        startStreamAt(0);
        return true;
    }

    void stopMusic() override {
        if (!m_musicSource) {
            return;
        }
        alSourceStop(m_musicSource);
        alSourcei(m_musicSource, AL_BUFFER, 0);
        if (m_stream) {
            stb_vorbis_close(m_stream);
            m_stream = nullptr;
        }
        m_musicOn = false;
        m_streamEnded = false;
    }

    void pauseMusic() override {
        if (m_musicOn && !m_musicPaused) {
            m_musicPaused = true;
            alSourcePause(m_musicSource);
        }
    }

    void resumeMusic() override {
        if (m_musicOn && m_musicPaused) {
            m_musicPaused = false;
            alSourcePlay(m_musicSource);
        }
    }

    bool isMusicPlaying() override {
        if (!m_musicOn) {
            return false;
        }
        if (m_musicPaused || m_loop || !m_streamEnded) {
            return true;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(m_musicSource, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    double musicPositionSeconds() override {
        if (!m_musicOn || m_rate <= 0 || !tavit_audio_running()) {
            return -1;
        }
        ALint offset = 0;
        alGetSourcei(m_musicSource, AL_SAMPLE_OFFSET, &offset);
        const double samples = double(m_playedSamples) + double(offset);
        return samples / double(m_rate);
    }

    void setMusicVolume(float volume01) override {
        m_musicVolume = std::clamp(volume01, 0.0f, 1.0f);
        if (m_musicSource) {
            alSourcef(m_musicSource, AL_GAIN, m_musicVolume);
        }
    }

    SoundId playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        const ALuint buffer = effectBuffer(path);
        if (!buffer || !tavit_audio_running()) {
            // Before the first touch the browser keeps the sound stopped; an effect would only come late.
            return buffer ? m_nextEffect++ : kNoSound;
        }
        const ALuint source = freeSource();
        if (!source) {
            return kNoSound;
        }
        alSourcei(source, AL_BUFFER, ALint(buffer));
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(source, AL_PITCH, pitch > 0 ? pitch : 1.0f);
        alSourcef(source, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
        const float x = std::clamp(pan, -1.0f, 1.0f);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
        alSourcePlay(source);
        const SoundId id = m_nextEffect++;
        m_effects[id] = source;
        return id;
    }

    void stopEffect(SoundId id) override {
        auto found = m_effects.find(id);
        if (found != m_effects.end()) {
            alSourceStop(found->second);
            m_effects.erase(found);
        }
    }
    void stopAllEffects() override {
        for (auto& [id, source] : m_effects) {
            alSourceStop(source);
        }
        m_effects.clear();
    }
    void pauseAllEffects() override {
        for (auto& [id, source] : m_effects) {
            ALint state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                alSourcePause(source);
            }
        }
    }
    void resumeAllEffects() override {
        for (auto& [id, source] : m_effects) {
            ALint state = 0;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (state == AL_PAUSED) {
                alSourcePlay(source);
            }
        }
    }
    void preloadEffect(const std::string& path) override { effectBuffer(path); }
    void unloadEffect(const std::string& path) override {
        auto found = m_buffers.find(path);
        if (found == m_buffers.end()) {
            return;
        }
        for (auto it = m_effects.begin(); it != m_effects.end();) {
            ALint bound = 0;
            alGetSourcei(it->second, AL_BUFFER, &bound);
            if (ALuint(bound) == found->second) {
                alSourceStop(it->second);
                alSourcei(it->second, AL_BUFFER, 0);
                it = m_effects.erase(it);
            } else {
                ++it;
            }
        }
        alDeleteBuffers(1, &found->second);
        m_buffers.erase(found);
    }

    void advance(double seconds) override {
        if (!m_musicOn) {
            return;
        }
        if (!m_musicPaused && seconds > 0) {
            m_musicClock += seconds;
        }
        const bool running = tavit_audio_running() != 0;
        if (running && !m_soundWasRunning) {
            // The first touch has let the sound start: the music starts where the frame clock has got to.
            double at = m_musicClock;
            const double length = m_rate > 0 ? double(m_totalSamples) / double(m_rate) : 0;
            if (m_loop && length > 0) {
                at = std::fmod(at, length);
            }
            if (at < length) {
                startStreamAt(unsigned(at * double(m_rate)));
            } else {
                m_streamEnded = true;
                alSourceStop(m_musicSource);
            }
        }
        m_soundWasRunning = running;
        refill();
    }

    void shutdown() override {
        if (!m_device) {
            return;
        }
        stopMusic();
        stopAllEffects();
        for (ALuint source : m_sources) {
            alDeleteSources(1, &source);
        }
        m_sources.clear();
        for (auto& [path, buffer] : m_buffers) {
            alDeleteBuffers(1, &buffer);
        }
        m_buffers.clear();
        alDeleteSources(1, &m_musicSource);
        alDeleteBuffers(kMusicBuffers, m_musicBuffers);
        m_musicSource = 0;
        alcMakeContextCurrent(nullptr);
        if (m_context) {
            alcDestroyContext(m_context);
        }
        alcCloseDevice(m_device);
        m_device = nullptr;
        m_context = nullptr;
    }

private:
    void warnOnce(const std::string& path) {
        if (m_warned.insert(path).second) {
            ENG_LOG(Warning, "SOUND", "cannot read %s; it stays silent", path.c_str());
        }
    }

    // Decodes up to a buffer's worth from the stream into `buffer`; false at the end (looped: starts again).
    bool fill(ALuint buffer) {
        const int frames = int(double(m_rate) * kMusicBufferSeconds);
        std::vector<short> pcm(std::size_t(frames) * std::size_t(m_channels));
        int got = 0;
        while (got < frames) {
            const int n = stb_vorbis_get_samples_short_interleaved(
                m_stream, m_channels, pcm.data() + std::size_t(got) * std::size_t(m_channels),
                (frames - got) * m_channels);
            if (n <= 0) {
                if (!m_loop) {
                    break;
                }
                stb_vorbis_seek_start(m_stream);
                if (got == 0 && stb_vorbis_get_samples_short_interleaved(m_stream, m_channels, pcm.data(), 0) < 0) {
                    break;
                }
                continue;
            }
            got += n;
        }
        if (got == 0) {
            return false;
        }
        alBufferData(buffer, m_channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     ALsizei(std::size_t(got) * std::size_t(m_channels) * sizeof(short)), m_rate);
        m_bufferSamples[buffer] = unsigned(got);
        return true;
    }

    void startStreamAt(unsigned sample) {
        alSourceStop(m_musicSource);
        alSourcei(m_musicSource, AL_BUFFER, 0);
        stb_vorbis_seek(m_stream, sample);
        m_playedSamples = sample;
        m_streamEnded = false;
        // One buffer now and the others one a frame (refill): decoding them all at once would put a second of
        // Vorbis decoding on the frame that starts the music, which is a frame that also builds a screen.
        m_idleBuffers.assign(std::begin(m_musicBuffers), std::end(m_musicBuffers));
        const bool queued = queueIdleBuffer();
        alSourcef(m_musicSource, AL_GAIN, m_musicVolume);
        if (queued && !m_musicPaused) {
            alSourcePlay(m_musicSource);
        }
    }

    // Decodes the next stretch into a buffer not queued yet and queues it; false at the end of the stream.
    bool queueIdleBuffer() {
        if (m_idleBuffers.empty() || m_streamEnded) {
            return false;
        }
        ALuint buffer = m_idleBuffers.back();
        if (!fill(buffer)) {
            m_streamEnded = true;
            return false;
        }
        m_idleBuffers.pop_back();
        alSourceQueueBuffers(m_musicSource, 1, &buffer);
        return true;
    }

    void refill() {
        ALint processed = 0;
        alGetSourcei(m_musicSource, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(m_musicSource, 1, &buffer);
            m_playedSamples += m_bufferSamples[buffer];
            if (m_loop && m_totalSamples > 0) {
                m_playedSamples %= m_totalSamples;
            }
            if (!m_streamEnded && fill(buffer)) {
                alSourceQueueBuffers(m_musicSource, 1, &buffer);
            } else {
                m_streamEnded = true;
            }
        }
        queueIdleBuffer();
        ALint state = 0, queued = 0;
        alGetSourcei(m_musicSource, AL_SOURCE_STATE, &state);
        alGetSourcei(m_musicSource, AL_BUFFERS_QUEUED, &queued);
        if (state != AL_PLAYING && !m_musicPaused && queued > 0) {
            alSourcePlay(m_musicSource); // ran dry between two frames (a stalled page): carry on
        }
    }

    ALuint effectBuffer(const std::string& path) {
        auto found = m_buffers.find(path);
        if (found != m_buffers.end()) {
            return found->second;
        }
        const auto bytes = FileSystem::readFile(path, 64u << 20);
        int channels = 0, rate = 0;
        short* pcm = nullptr;
        const int frames = bytes ? stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes->data()),
                                                            int(bytes->size()), &channels, &rate, &pcm)
                                 : -1;
        if (frames <= 0 || !pcm || channels < 1) {
            free(pcm);
            warnOnce(path);
            return 0;
        }
        std::vector<short> data;
        if (channels > 2) {
            data.resize(std::size_t(frames) * 2);
            for (int i = 0; i < frames; ++i) {
                data[std::size_t(i) * 2] = pcm[std::size_t(i) * std::size_t(channels)];
                data[std::size_t(i) * 2 + 1] = pcm[std::size_t(i) * std::size_t(channels) + 1];
            }
            channels = 2;
        }
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.empty() ? pcm : data.data(),
                     ALsizei(std::size_t(frames) * std::size_t(channels) * sizeof(short)), rate);
        free(pcm);
        m_buffers.emplace(path, buffer);
        return buffer;
    }

    ALuint freeSource() {
        for (auto it = m_effects.begin(); it != m_effects.end();) {
            ALint state = 0;
            alGetSourcei(it->second, AL_SOURCE_STATE, &state);
            it = state == AL_STOPPED || state == AL_INITIAL ? m_effects.erase(it) : std::next(it);
        }
        std::set<ALuint> busy;
        for (auto& [id, source] : m_effects) {
            busy.insert(source);
        }
        for (ALuint source : m_sources) {
            if (!busy.count(source)) {
                return source;
            }
        }
        if (int(m_sources.size()) < kEffectSources) {
            ALuint source = 0;
            alGenSources(1, &source);
            if (alGetError() == AL_NO_ERROR && source) {
                m_sources.push_back(source);
                return source;
            }
        }
        return 0;
    }

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    ALuint m_musicSource = 0;
    ALuint m_musicBuffers[kMusicBuffers] = {};
    std::vector<ALuint> m_idleBuffers; // of m_musicBuffers, those not queued since the stream (re)started
    std::unordered_map<ALuint, unsigned> m_bufferSamples;
    std::string m_musicBytes;
    stb_vorbis* m_stream = nullptr;
    int m_rate = 0, m_channels = 2;
    unsigned m_totalSamples = 0, m_playedSamples = 0;
    bool m_loop = false, m_musicOn = false, m_musicPaused = false, m_streamEnded = false;
    bool m_soundWasRunning = false;
    double m_musicClock = 0; // seconds of frame clock the music has been playing (not paused)
    float m_musicVolume = 1.0f;
    std::vector<ALuint> m_sources;
    std::map<SoundId, ALuint> m_effects;
    std::map<std::string, ALuint> m_buffers;
    std::set<std::string> m_warned;
    SoundId m_nextEffect = 1;
};

} // namespace

std::unique_ptr<AudioBackend> createOpenAlAudio() {
    auto audio = std::make_unique<OpenAlAudio>();
    if (!audio->open()) {
        ENG_LOG(Warning, "SOUND", "no sound device in this browser; the app stays silent");
        return nullptr;
    }
    return audio;
}

std::unique_ptr<AudioBackend> createSimulatedAudio() {
    return std::make_unique<SimulatedAudio>();
}

} // namespace eng::web_internal
