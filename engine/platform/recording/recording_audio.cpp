// The recording audio backend: no sound, only the state a real device would show, on the simulated clock.
//
// Implemented features:
//  [X] Music: play (looped or once), stop, pause, resume, volume, is-playing. A music played once stops counting as
//      playing when its Ogg length has passed on the clock that advance() moves; paused time does not count.
//      Like the real mixer, paused music still reports playing.
//  [X] Effects: increasing ids; stop, stop all, pause all, resume all, preload and unload are accepted
//  [ ] Pitch, pan, gain (nothing is heard)
#include "engine/log.hpp"
#include "recording/recording_platform.hpp"

#include <vorbis/vorbisfile.h>

#include <map>
#include <optional>
#include <string>

namespace eng {
namespace {

class RecordingAudio final : public AudioBackend {
public:
    bool playMusic(const std::string& path, bool loop) override {
        const double length = lengthOf(path);
        m_music = Music{.path = path, .loop = loop, .length = length, .elapsed = 0, .paused = false};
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
    bool isMusicPlaying() override {
        // A file that could not be read counts as 0 s long: played once it is over at once, looped it "plays".
        return m_music && (m_music->loop || m_music->elapsed < m_music->length);
    }
    void setMusicVolume(float) override {}

    SoundId playEffect(const std::string& path, bool, float, float, float) override {
        lengthOf(path); // warns once about a missing file, as the real device does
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
        std::string path;
        bool loop = false;
        double length = 0; // seconds; < 0 when the file could not be read
        double elapsed = 0;
        bool paused = false;
    };

    // Length in seconds of an Ogg Vorbis file, read once per path; -1 (and one warning) when it cannot be read.
    double lengthOf(const std::string& path) {
        auto found = m_lengths.find(path);
        if (found != m_lengths.end()) {
            return found->second;
        }
        double length = -1;
        OggVorbis_File file;
        if (ov_fopen(path.c_str(), &file) == 0) {
            const double total = ov_time_total(&file, -1);
            length = total >= 0 ? total : -1;
            ov_clear(&file);
        }
        if (length < 0) {
            ENG_LOG(Warning, "SOUND", "cannot read %s; it stays silent", path.c_str());
        }
        m_lengths.emplace(path, length);
        return length;
    }

    std::optional<Music> m_music;
    std::map<std::string, double> m_lengths;
    SoundId m_nextEffect = 1;
};

} // namespace

std::unique_ptr<AudioBackend> createRecordingAudio() {
    return std::make_unique<RecordingAudio>();
}

} // namespace eng
