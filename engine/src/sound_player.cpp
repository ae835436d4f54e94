// The sound player: event records, path resolution and missing-file handling in front of the audio backend.
#include "engine/engine.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/sound.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

// Passes sound requests to the audio backend, first turning asset paths into full paths and
// dropping those whose file is missing. Requests to play, stop, pause, resume or change volume are
// recorded in the engine's event log before the backend is called. Callers hold ids counted here,
// and m_backendIds maps them to the backend's own. Music volume and start time are kept here too,
// so they outlast a single track.
SoundPlayer::SoundPlayer(AudioBackend& backend) : m_backend(backend) {}

// Returns an empty string for a missing file, which callers must check. m_warned holds the paths
// as asked for, so each is warned about once however often it is played.
std::string SoundPlayer::resolve(const std::string& path) {
    const std::string full = Engine::exists() ? Engine::get().files().fullPathForAsset(path) : path;
    if (FileSystem::exists(full)) {
        return full;
    }
    if (m_warned.insert(path).second) {
        ENG_LOG(Warning, "SOUND", "cannot find %s; it stays silent", path.c_str());
    }
    return {};
}

void SoundPlayer::record(const std::vector<JsonField>& fields) {
    if (Engine::exists()) {
        Engine::get().events().record("sound", fields);
    }
}

void SoundPlayer::playMusic(const std::string& path, bool loop) {
    // Recorded before the file is looked up, so a missing track still shows in the event log.
    record({{"op", "music"}, {"name", path}, {"loop", loop}});
    const std::string full = resolve(path);
    if (full.empty()) {
        m_musicStarted = false;
        m_backend.stopMusic(); // the new music replaces the old one even when it cannot play
        return;
    }
    m_musicStarted = m_backend.playMusic(full, loop);
    m_musicLoops = loop;
    m_musicStartedAt = Engine::exists() ? Engine::get().director().time() : 0;
    // The remembered volume is applied again for each new track.
    m_backend.setMusicVolume(m_musicVolume);
}

void SoundPlayer::stopMusic() {
    record({{"op", "music-stop"}});
    m_musicStarted = false;
    m_backend.stopMusic();
}

std::optional<double> SoundPlayer::musicLeadSeconds() const {
    if (!m_musicStarted || m_musicLoops || !Engine::exists()) {
        return std::nullopt;
    }
    // The pictures are kept to what the child hears, not to where the decoder has got to: the decoder runs
    // ahead of the loudspeaker by the sound the device holds (a whole mixing buffer, 23 ms at 1,024 frames,
    // and more on drivers that buffer on their own), so following it would show each picture that much early.
    const double position = m_backend.heardMusicPositionSeconds();
    if (position < 0) {
        return std::nullopt;
    }
    return (Engine::get().director().time() - m_musicStartedAt) - position;
}

void SoundPlayer::pauseMusic() {
    record({{"op", "music-pause"}});
    m_backend.pauseMusic();
}

void SoundPlayer::resumeMusic() {
    record({{"op", "music-resume"}});
    m_backend.resumeMusic();
}

bool SoundPlayer::isMusicPlaying() const {
    return m_backend.isMusicPlaying();
}

void SoundPlayer::setMusicVolume(float volume01) {
    // NaN is caught first because std::clamp would let it through.
    m_musicVolume = std::isnan(volume01) ? 0.0f : std::clamp(volume01, 0.0f, 1.0f);
    record({{"op", "music-volume"}, {"volume", m_musicVolume}});
    m_backend.setMusicVolume(m_musicVolume);
}

SoundId SoundPlayer::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    const SoundId id = m_nextId++;
    // After the counter wraps it must skip kNoSound, which no effect may carry.
    if (m_nextId == kNoSound) {
        m_nextId = 1;
    }
    record({{"op", "effect"}, {"name", path}, {"loop", loop}, {"id", id}});
    const std::string full = resolve(path);
    if (!full.empty()) {
        const SoundId backendId = m_backend.playEffect(full, loop, pitch, pan, gain);
        if (backendId != kNoSound) {
            m_backendIds[id] = backendId;
            // Ids of effects long finished are forgotten; stopping one of those does nothing anyway.
            constexpr std::size_t kRemembered = 1024;
            while (m_backendIds.size() > kRemembered) {
                m_backendIds.erase(m_backendIds.begin());
            }
        }
    }
    // The id is returned even when nothing plays; stopping it is then recorded but never reaches
    // the backend.
    return id;
}

void SoundPlayer::stopEffect(SoundId id) {
    record({{"op", "effect-stop"}, {"id", id}});
    if (const auto it = m_backendIds.find(id); it != m_backendIds.end()) {
        m_backend.stopEffect(it->second);
        m_backendIds.erase(it);
    }
}

void SoundPlayer::stopAllEffects() {
    record({{"op", "effects-stop-all"}});
    m_backend.stopAllEffects();
    m_backendIds.clear();
}

void SoundPlayer::pauseAllEffects() {
    record({{"op", "effects-pause-all"}});
    m_backend.pauseAllEffects();
}

void SoundPlayer::resumeAllEffects() {
    record({{"op", "effects-resume-all"}});
    m_backend.resumeAllEffects();
}

void SoundPlayer::preloadEffect(const std::string& path) {
    const std::string full = resolve(path);
    if (!full.empty()) {
        m_backend.preloadEffect(full);
    }
}

void SoundPlayer::unloadEffect(const std::string& path) {
    // Not resolve(): a file that has since gone can still be unloaded, and without a warning.
    const std::string full = Engine::exists() ? Engine::get().files().fullPathForAsset(path) : path;
    m_backend.unloadEffect(full);
}

// Unlike the stop methods, this leaves no records in the event log.
void SoundPlayer::end() {
    m_backend.stopAllEffects();
    m_backend.stopMusic();
    m_backendIds.clear();
}

} // namespace eng
