// The sound player the app talks to: background music and effects from Ogg Vorbis files.
//
// Paths are relative to the asset root, with extension ("sfx/touch.ogg"). Every call is written to the event log
// ("sound" records) and forwarded to the platform's AudioBackend. A missing file gives one warning and silence;
// effects still return a fresh id so callers can stop them.
#pragma once

#include "engine/json.hpp"
#include "engine/platform.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace eng {

class SoundPlayer {
public:
    explicit SoundPlayer(AudioBackend& backend);

    void playMusic(const std::string& path, bool loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;
    // Seconds into the playing music by the sound device's clock; negative when unknown (headless, no music).
    double musicPositionSeconds() const { return m_backend.musicPositionSeconds(); }
    // Seconds into the playing music as heard: the decoder's position less what the device still holds.
    double heardMusicPositionSeconds() const { return m_backend.heardMusicPositionSeconds(); }
    // How far the frame clock has run ahead of the music as heard: frame-loop seconds since the music started
    // minus the heard music position (negative: behind). nullopt when it cannot be told: no music, looped music (its
    // position wraps), or a device without a clock (the recording backend, headless runs).
    std::optional<double> musicLeadSeconds() const;
    // 0..1; the value set last (1.0 at start), clamped.
    float musicVolume() const { return m_musicVolume; }
    void setMusicVolume(float volume01);

    SoundId playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                       float gain = 1.0f);
    void stopEffect(SoundId id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    void end();

    AudioBackend& backend() { return m_backend; }

private:
    // Full path of an existing file, or "" (and one warning per path) when it is missing.
    std::string resolve(const std::string& path);
    void record(const std::vector<JsonField>& fields);
    AudioBackend& m_backend;
    float m_musicVolume = 1.0f;
    // The frame clock when the playing music started, and whether it loops; set only when it did start.
    bool m_musicStarted = false;
    bool m_musicLoops = false;
    double m_musicStartedAt = 0;
    // Effect ids are the player's own, so that an effect whose file is missing still gets a fresh one.
    SoundId m_nextId = 1;
    std::map<SoundId, SoundId> m_backendIds;
    std::set<std::string> m_warned;
};

} // namespace eng
