// Sounds of the pack: mono PCM buffers, the synthesised effects and music, speech through
// espeak-ng, and the Ogg Vorbis writer. Every function is deterministic: the same call gives the
// same samples, and the writer uses a caller-given stream serial number instead of a random one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assets {

struct Pcm {
    int rate = 44100;           // samples per second
    std::vector<float> samples; // mono, nominally within -1..1
    [[nodiscard]] double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

// Encodes as Ogg Vorbis (VBR at `quality`, -0.1..1); false with the reason in *error on failure.
[[nodiscard]] bool writeOggVorbis(const std::string& file, const Pcm& pcm, float quality, std::uint32_t serial,
                                  std::string* error = nullptr);

// Decodes an Ogg Vorbis file completely; nothing (reason in *error) when it cannot be decoded.
struct DecodedSound {
    int rate = 0;
    int channels = 0;
    long frames = 0;
    [[nodiscard]] double seconds() const { return rate > 0 ? static_cast<double>(frames) / rate : 0; }
};
// When `samples` is given it receives the decoded audio, channels averaged to mono, -1..1.
[[nodiscard]] std::optional<DecodedSound> decodeOggVorbis(const std::string& file, std::string* error = nullptr,
                                                          std::vector<float>* samples = nullptr);

// Synthesised effects and music, by sound name ("touch", "theme", "song2_tavit_velora").
// Nothing for a name the synthesiser does not know.
[[nodiscard]] std::optional<Pcm> synthesizeSound(const std::string& name);
// A short chime or boop to put before a spoken word ("win" rising sparkle, "wrong" low boop).
[[nodiscard]] Pcm synthesizeCue(const std::string& kind, int rate);

// Speech with espeak-ng. Not thread-safe: one Speaker, used from one thread at a time.
class Speaker {
public:
    Speaker();
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;
    [[nodiscard]] bool ready() const { return m_rate > 0; }
    [[nodiscard]] int rate() const { return m_rate; }
    // Speaks `words` in a friendly English voice, silence trimmed. When the result is longer than
    // `maxSeconds` (if > 0) it is spoken faster until it fits, or at the fastest rate tried.
    [[nodiscard]] Pcm say(const std::string& words, double maxSeconds = 0);

private:
    Pcm sayAt(const std::string& words, int wordsPerMinute);
    int m_rate = 0;
};

// Mixes `b` into `a` starting at `atSeconds` (a grows as needed); both must share one rate.
void mixInto(Pcm& a, const Pcm& b, double atSeconds, float gain = 1.0f);

} // namespace assets
