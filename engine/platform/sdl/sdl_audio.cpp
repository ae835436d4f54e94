// Real sound through SDL2_mixer (window mode only: the mixer plays by the wall clock).
//
// Implemented features:
//  [X] Music: play looped or once, stop, pause, resume, volume, is-playing (true while paused, as the mixer says)
//  [X] Effects: cached chunks by path, played on free channels; ids map to channels, so stopping an effect that
//      has already ended (and whose channel now plays something else) does nothing
//  [X] Decoded effects within a memory budget: past it, the one played longest ago that no channel plays goes
//  [X] Gain per effect (channel volume), pan (Mix_SetPanning), stop one, stop all, pause all, resume all,
//      preload, unload
//  [ ] Pitch: the mixer has no resampling per channel; effects play at their own pitch
//  [X] Music position by the decoder, and as heard: the decoder's position less the mixing buffer the device
//      still holds (its length as the device's callback asks for it; SDL cannot tell how much of it has played
//      nor what a driver buffers behind it, so it is the floor of what is held)
//  [X] With SDL_AUDIODRIVER unset, only the drivers the session offers are tried (a PipeWire or PulseAudio socket,
//      an ALSA card), and then SDL's dummy driver, so that timing still works without a sound card
#include "engine/log.hpp"
#include "sdl/sdl_internal.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng::sdl_internal {
namespace {

constexpr int kChannels = kEffectChannels;
// Effects are decoded whole into the device's format (16-bit stereo: 176 kB a second at 44.1 kHz). This holds about
// 18 seconds of them, every effect of a screen and its neighbours, rather than every effect the app has played.
constexpr std::size_t kEffectBudgetBytes = std::size_t(3) << 20;

// The sound drivers this session offers, in SDL's order of preference, or "" when none is visible. Left to
// itself SDL tries them all, and ALSA's library prints a page of errors of its own on a machine without a sound
// card; only drivers with a server socket or a card in sight are tried.
std::string offeredAudioDrivers() {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__APPLE__)
    namespace fs = std::filesystem;
    std::error_code ec;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const fs::path runtimeDir = runtime && *runtime ? fs::path(runtime) : fs::path();
    std::string drivers;
    auto offer = [&](const char* name) { drivers += drivers.empty() ? name : std::string(",") + name; };
    if (std::getenv("PIPEWIRE_REMOTE") || (!runtimeDir.empty() && fs::exists(runtimeDir / "pipewire-0", ec))) {
        offer("pipewire");
    }
    if (std::getenv("PULSE_SERVER") || (!runtimeDir.empty() && fs::exists(runtimeDir / "pulse" / "native", ec))) {
        offer("pulseaudio");
    }
    if (fs::exists("/dev/snd", ec)) {
        offer("alsa");
    }
    return drivers;
#else
    return "unchosen";
#endif
}

bool openDevice() {
    const bool requested = SDL_GetHint(SDL_HINT_AUDIODRIVER) != nullptr; // set in the environment or by the program
    if (!requested) {
        const std::string offered = offeredAudioDrivers();
        if (offered.empty()) {
            ENG_LOG(Info, "SOUND", "no sound server or card in sight; sound plays on the dummy driver");
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        } else if (offered != "unchosen") {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, offered.c_str());
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        return true;
    }
    const std::string firstError = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (requested) {
        ENG_LOG(Warning, "SOUND", "no audio device on the requested driver: %s", firstError.c_str());
        return false;
    }
    // A machine without a sound card: the dummy driver consumes the sound in real time, so music still ends on time.
    ENG_LOG(Info, "SOUND", "no audio device (%s); trying the dummy driver", firstError.c_str());
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
        return true;
    }
    ENG_LOG(Warning, "SOUND", "no audio device, not even the dummy driver: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

class MixerAudio final : public AudioBackend {
public:
    MixerAudio() {
        Mix_Init(MIX_INIT_OGG);
        Mix_AllocateChannels(kChannels);
        m_channelIds.assign(kChannels, kNoSound);
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && frequency > 0 && channels > 0) {
            m_frequency = frequency;
            m_bytesPerFrame = int(SDL_AUDIO_BITSIZE(format) / 8) * channels;
        }
        // SDL_mixer's device is driven by its callback, on which SDL_GetQueuedAudioSize always answers 0, and
        // Mix_QuerySpec does not give the buffer's length: the post-mix hook sees every buffer as it is filled.
        Mix_SetPostMix(&MixerAudio::afterMix, this);
    }
    ~MixerAudio() override { shutdown(); }
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool playMusic(const std::string& path, bool loop) override {
        if (m_closed) {
            return false;
        }
        freeMusic();
        m_music = Mix_LoadMUS(path.c_str());
        if (!m_music) {
            warnOnce(path, Mix_GetError());
            return false;
        }
        // Loops: -1 = forever, 0 = once.
        if (Mix_PlayMusic(m_music, loop ? -1 : 0) != 0) {
            ENG_LOG(Warning, "SOUND", "cannot play %s: %s", path.c_str(), Mix_GetError());
            return false;
        }
        Mix_VolumeMusic(m_musicVolume);
        return true;
    }
    void stopMusic() override {
        if (!m_closed) {
            Mix_HaltMusic();
        }
    }
    void pauseMusic() override {
        if (!m_closed) {
            Mix_PauseMusic();
        }
    }
    void resumeMusic() override {
        if (!m_closed) {
            Mix_ResumeMusic();
        }
    }
    bool isMusicPlaying() override { return !m_closed && Mix_PlayingMusic() != 0; }
    double musicPositionSeconds() override {
        if (m_closed || !m_music || Mix_PlayingMusic() == 0) {
            return -1;
        }
        return Mix_GetMusicPosition(m_music);
    }
    double heardMusicPositionSeconds() override {
        const double decoded = musicPositionSeconds();
        // Paused, the decoder stands still and the device plays out what it holds within one buffer's time.
        if (decoded < 0 || Mix_PausedMusic() != 0) {
            return decoded;
        }
        return std::max(0.0, decoded - heldSeconds());
    }
    void setMusicVolume(float volume01) override {
        m_musicVolume = int(std::clamp(volume01, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
        if (!m_closed) {
            Mix_VolumeMusic(m_musicVolume);
        }
    }

    SoundId playEffect(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) override {
        const SoundId id = m_nextId++;
        Mix_Chunk* chunk = load(path);
        if (!chunk) {
            return id; // silent, but a fresh id the caller may stop
        }
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) {
            ENG_LOG(Debug, "SOUND", "no free channel for %s", path.c_str());
            return id;
        }
        m_channelIds[std::size_t(channel)] = id;
        if (const int playing = Mix_Playing(-1); playing > m_mostPlaying) {
            m_mostPlaying = playing;
            ENG_LOG(Debug, "SOUND", "%d of %d channels playing at once, the most so far", playing, kChannels);
        }
        Mix_Volume(channel, int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
        // pan -1 = left only, 0 = centre (both full), 1 = right only.
        const float p = std::clamp(pan, -1.0f, 1.0f);
        Mix_SetPanning(channel, Uint8(255 * std::min(1.0f, 1.0f - p)), Uint8(255 * std::min(1.0f, 1.0f + p)));
        return id;
    }
    void stopEffect(SoundId id) override {
        if (m_closed) {
            return;
        }
        for (int channel = 0; channel < kChannels; ++channel) {
            if (m_channelIds[std::size_t(channel)] == id && Mix_Playing(channel)) {
                Mix_HaltChannel(channel);
            }
        }
    }
    void stopAllEffects() override {
        if (!m_closed) {
            Mix_HaltChannel(-1);
        }
    }
    void pauseAllEffects() override {
        if (!m_closed) {
            Mix_Pause(-1);
        }
    }
    void resumeAllEffects() override {
        if (!m_closed) {
            Mix_Resume(-1);
        }
    }
    void preloadEffect(const std::string& path) override { load(path); }
    void unloadEffect(const std::string& path) override {
        auto found = m_chunks.find(path);
        if (found == m_chunks.end()) {
            return;
        }
        // Mix_FreeChunk halts the channels still playing it.
        m_chunkBytes -= found->second.chunk->alen;
        Mix_FreeChunk(found->second.chunk);
        m_chunks.erase(found);
    }
    void advance(double) override {}

    void shutdown() override {
        if (m_closed) {
            return;
        }
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        freeMusic();
        for (auto& [path, cached] : m_chunks) {
            Mix_FreeChunk(cached.chunk);
        }
        m_chunks.clear();
        m_chunkBytes = 0;
        if (m_effectDecodes > 0) {
            ENG_LOG(Info, "SOUND", "%d effect decodes, %d of them again after the budget let them go", m_effectDecodes,
                    m_effectDecodesAgain);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_closed = true;
    }

private:
    // On the sound thread, after each buffer is mixed: how long the buffer is.
    static void afterMix(void* self, Uint8* /*stream*/, int bytes) {
        static_cast<MixerAudio*>(self)->m_bufferBytes.store(bytes, std::memory_order_relaxed);
    }

    // Seconds of sound the device holds that the listener has not heard yet: the buffer just mixed.
    double heldSeconds() const {
        const int bytes = m_bufferBytes.load(std::memory_order_relaxed);
        if (m_frequency <= 0 || m_bytesPerFrame <= 0 || bytes <= 0) {
            return 0;
        }
        return double(bytes / m_bytesPerFrame) / m_frequency;
    }

    Mix_Chunk* load(const std::string& path) {
        if (m_closed) {
            return nullptr;
        }
        auto found = m_chunks.find(path);
        if (found != m_chunks.end()) {
            found->second.lastUse = ++m_useClock;
            return found->second.chunk;
        }
        // The stream is ours to close: when a file holds no more than the Ogg signature, SDL_mixer fails without
        // closing a stream it was asked to close (Mix_LoadWAV, freesrc = 1), and the stream leaks.
        SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
        Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 0) : nullptr;
        if (stream) {
            SDL_RWclose(stream);
        }
        if (!chunk) {
            warnOnce(path, Mix_GetError());
            return nullptr;
        }
        ++m_effectDecodes;
        if (!m_decodedOnce.insert(path).second) {
            ++m_effectDecodesAgain;
        }
        m_chunks.emplace(path, CachedChunk{chunk, ++m_useClock});
        m_chunkBytes += chunk->alen;
        keepWithinBudget(chunk);
        return chunk;
    }

    bool isPlaying(const Mix_Chunk* chunk) const {
        for (int channel = 0; channel < kChannels; ++channel) {
            if (Mix_Playing(channel) != 0 && Mix_GetChunk(channel) == chunk) {
                return true; // a paused channel counts as playing
            }
        }
        return false;
    }

    // Lets go of the effects played longest ago while the decoded ones pass the budget; `keep` (the one about to
    // play) and any a channel plays stay, even over the budget.
    void keepWithinBudget(const Mix_Chunk* keep) {
        while (m_chunkBytes > kEffectBudgetBytes) {
            auto oldest = m_chunks.end();
            for (auto it = m_chunks.begin(); it != m_chunks.end(); ++it) {
                if (it->second.chunk != keep &&
                    (oldest == m_chunks.end() || it->second.lastUse < oldest->second.lastUse) &&
                    !isPlaying(it->second.chunk)) {
                    oldest = it;
                }
            }
            if (oldest == m_chunks.end()) {
                return;
            }
            m_chunkBytes -= oldest->second.chunk->alen;
            Mix_FreeChunk(oldest->second.chunk);
            m_chunks.erase(oldest);
        }
    }

    void freeMusic() {
        if (m_music) {
            Mix_HaltMusic();
            Mix_FreeMusic(m_music);
            m_music = nullptr;
        }
    }

    void warnOnce(const std::string& path, const char* why) {
        if (m_warned.insert(path).second) {
            ENG_LOG(Warning, "SOUND", "cannot load %s (%s); it stays silent", path.c_str(), why);
        }
    }

    Mix_Music* m_music = nullptr;
    int m_musicVolume = MIX_MAX_VOLUME;
    struct CachedChunk {
        Mix_Chunk* chunk = nullptr;
        std::uint64_t lastUse = 0; // m_useClock when last played or preloaded
    };
    std::unordered_map<std::string, CachedChunk> m_chunks;
    std::size_t m_chunkBytes = 0; // decoded bytes of every cached chunk
    std::uint64_t m_useClock = 0;
    std::set<std::string> m_decodedOnce; // every effect decoded so far, for the count of decodes again
    int m_effectDecodes = 0, m_effectDecodesAgain = 0;
    std::vector<SoundId> m_channelIds;
    int m_mostPlaying = 0; // the most channels busy at once so far (a paused one counts), for --verbose
    std::set<std::string> m_warned;
    SoundId m_nextId = 1;
    bool m_closed = false;
    int m_frequency = 0;     // the device's frames a second, as opened
    int m_bytesPerFrame = 0; // bytes of one frame of every channel, as opened
    std::atomic<int> m_bufferBytes{0};
};

} // namespace

std::unique_ptr<AudioBackend> createMixerAudio() {
    if (!openDevice()) {
        return nullptr;
    }
    return std::make_unique<MixerAudio>();
}

} // namespace eng::sdl_internal
