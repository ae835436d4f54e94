// Sections: 1. instruments  2. effects  3. looping music  4. the song  5. lookup by name.
//
// Everything is additive synthesis from a sine table and a seeded noise source, cheap enough that
// the 100-second song renders in well under a second. Loops are rendered into a ring: a note that
// rings past the end of the loop continues at its start, so the join is seamless.
#include "audio.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

// ---------------------------------------------------------------------------------------------
// 1. Instruments
// ---------------------------------------------------------------------------------------------

const std::array<float, 4096>& sineTable() {
    static const auto table = [] {
        std::array<float, 4096> t{};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<float>(std::sin(2 * kPi * i / t.size()));
        return t;
    }();
    return table;
}

inline float sine(double phase) { // phase in cycles
    const auto& t = sineTable();
    const double p = (phase - std::floor(phase)) * t.size();
    const size_t i = static_cast<size_t>(p);
    const float f = static_cast<float>(p - i);
    return t[i] + (t[(i + 1) & 4095] - t[i]) * f;
}

double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed | 1) {}
    float next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
    }
    double uniform() { return (next() + 1.0) / 2.0; }

private:
    std::uint32_t m_state;
};

// A buffer that notes are added into; in ring mode, samples past the end wrap to the start.
class Track {
public:
    Track(double seconds, bool ring, int rate = kRate)
        : m_rate(rate), m_ring(ring), m_samples(static_cast<size_t>(std::llround(seconds * rate)), 0.0f) {}
    int rate() const { return m_rate; }
    void add(size_t index, float value) {
        if (index < m_samples.size())
            m_samples[index] += value;
        else if (m_ring && !m_samples.empty())
            m_samples[index % m_samples.size()] += value;
    }
    size_t at(double seconds) const { return static_cast<size_t>(std::llround(std::max(0.0, seconds) * m_rate)); }
    size_t size() const { return m_samples.size(); }
    Pcm finish(float peak = 0.8f) {
        float maxAbs = 1e-6f;
        for (float s : m_samples)
            maxAbs = std::max(maxAbs, std::fabs(s));
        const float gain = peak / maxAbs;
        Pcm pcm;
        pcm.rate = m_rate;
        pcm.samples = std::move(m_samples);
        for (float& s : pcm.samples)
            s *= gain;
        return pcm;
    }

private:
    int m_rate;
    bool m_ring;
    std::vector<float> m_samples;
};

// Bell / music box: a few inharmonic partials, each decaying at its own rate.
void bell(Track& t, double start, double note, double length, float gain) {
    static const double kPartials[][3] = {{1.0, 1.0, 1.0}, {2.0, 0.45, 1.8}, {2.76, 0.25, 2.6}, {5.4, 0.12, 4.0}};
    const double f = midiHz(note);
    const size_t n = static_cast<size_t>(length * t.rate());
    const size_t s0 = t.at(start);
    for (size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / t.rate();
        const double attack = std::min(1.0, time / 0.004);
        float v = 0;
        for (const auto& p : kPartials)
            v += static_cast<float>(p[1] * std::exp(-time * p[2] * 3.0 / length) * sine(f * p[0] * time));
        t.add(s0 + i, static_cast<float>(v * attack * gain));
    }
}

// Marimba: a warm fundamental with a quick fourth partial, short decay.
void marimba(Track& t, double start, double note, double length, float gain) {
    const double f = midiHz(note);
    const size_t n = static_cast<size_t>(length * t.rate());
    const size_t s0 = t.at(start);
    for (size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / t.rate();
        const double attack = std::min(1.0, time / 0.003);
        const double v = std::exp(-time * 5.5) * sine(f * time) + 0.35 * std::exp(-time * 22) * sine(4 * f * time);
        t.add(s0 + i, static_cast<float>(v * attack * gain));
    }
}

// Soft pad: detuned sines with slow attack and release.
void pad(Track& t, double start, double note, double length, float gain) {
    const double f = midiHz(note);
    const size_t n = static_cast<size_t>((length + 0.4) * t.rate());
    const size_t s0 = t.at(start);
    for (size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / t.rate();
        const double env =
            std::min(1.0, time / 0.25) * (time < length ? 1.0 : std::max(0.0, 1 - (time - length) / 0.4));
        const double v = sine(f * time) + 0.6 * sine(f * 1.003 * time + 0.3) + 0.25 * sine(f * 2.0 * time);
        t.add(s0 + i, static_cast<float>(v * env * gain));
    }
}

// Round plucked bass.
void bass(Track& t, double start, double note, double length, float gain) {
    const double f = midiHz(note);
    const size_t n = static_cast<size_t>(length * t.rate());
    const size_t s0 = t.at(start);
    for (size_t i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / t.rate();
        const double env = std::min(1.0, time / 0.01) * std::exp(-time * 2.5) * std::min(1.0, (length - time) / 0.03);
        t.add(s0 + i, static_cast<float>((sine(f * time) + 0.3 * sine(2 * f * time)) * env * gain));
    }
}

// Band-limited noise burst: one-pole high-pass then low-pass around [lowHz, highHz], shaped by env.
void noiseBurst(Track& t, double start, double length, double lowHz, double highHz, float gain, std::uint32_t seed,
                const std::function<double(double)>& env) {
    Noise noise(seed);
    const double aLow = std::exp(-2 * kPi * highHz / t.rate());
    const double aHigh = std::exp(-2 * kPi * lowHz / t.rate());
    double lp = 0, hpPrev = 0, hpOut = 0;
    const size_t n = static_cast<size_t>(length * t.rate());
    const size_t s0 = t.at(start);
    for (size_t i = 0; i < n; ++i) {
        const double x = noise.next();
        hpOut = aHigh * (hpOut + x - hpPrev);
        hpPrev = x;
        lp = (1 - aLow) * hpOut + aLow * lp;
        t.add(s0 + i, static_cast<float>(lp * env(static_cast<double>(i) / t.rate()) * gain));
    }
}

// Tone whose pitch glides from f0 to f1 over its length.
void glide(Track& t, double start, double length, double f0, double f1, float gain, double decay) {
    double phase = 0;
    const size_t n = static_cast<size_t>(length * t.rate());
    const size_t s0 = t.at(start);
    for (size_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;
        const double time = static_cast<double>(i) / t.rate();
        phase += (f0 + (f1 - f0) * u) / t.rate();
        const double env =
            std::min(1.0, time / 0.005) * std::exp(-time * decay) * std::min(1.0, (length - time) / 0.01);
        t.add(s0 + i, static_cast<float>(sine(phase) * env * gain));
    }
}

// ---------------------------------------------------------------------------------------------
// 2. Effects
// ---------------------------------------------------------------------------------------------

Pcm touchSound() {
    Track t(0.12, false);
    noiseBurst(t, 0, 0.02, 800, 4000, 0.6f, 3, [](double x) { return std::exp(-x * 300); });
    glide(t, 0, 0.08, 1500, 1100, 0.5f, 60);
    return t.finish(0.6f);
}

Pcm cardFlip(bool open) {
    Track t(0.3, false);
    Noise noise(open ? 11 : 12);
    // A papery flick: a noise band whose centre sweeps up (open) or down (back).
    for (int k = 0; k < 6; ++k) {
        const double lo = open ? 900 + k * 500 : 3500 - k * 450;
        noiseBurst(t, k * 0.025, 0.06, lo, lo * 2.2, 0.5f, 20 + k + (open ? 0 : 50),
                   [](double x) { return std::sin(std::min(1.0, x / 0.06) * kPi); });
    }
    noiseBurst(t, open ? 0.16 : 0.15, 0.02, 500, 3000, 0.8f, 33, [](double x) { return std::exp(-x * 250); });
    return t.finish(0.6f);
}

Pcm paperTear() {
    Track t(0.75, false);
    Noise crackle(77);
    double level = 0;
    // Tearing fibres: noise whose loudness jumps from grain to grain.
    std::vector<double> grains(90);
    for (auto& g : grains)
        g = 0.3 + 0.7 * crackle.uniform();
    noiseBurst(t, 0, 0.7, 1800, 6500, 0.9f, 78, [&](double x) {
        const size_t i = std::min(grains.size() - 1, static_cast<size_t>(x / 0.7 * grains.size()));
        level = grains[i];
        const double env = std::min(1.0, x / 0.03) * (x < 0.5 ? 1.0 : std::max(0.0, 1 - (x - 0.5) / 0.2));
        return level * env;
    });
    return t.finish(0.6f);
}

Pcm shutter() {
    Track t(0.5, false);
    auto click = [](double x) { return std::exp(-x * 180); };
    noiseBurst(t, 0.0, 0.04, 600, 5000, 1.0f, 5, click);
    noiseBurst(t, 0.11, 0.04, 800, 6000, 0.8f, 6, click);
    // The little motor that winds on.
    Noise n(9);
    const size_t s0 = t.at(0.16);
    for (size_t i = 0; i < static_cast<size_t>(0.3 * kRate); ++i) {
        const double time = static_cast<double>(i) / kRate;
        const double buzz = std::fmod(time * 240, 1.0) - 0.5;
        t.add(s0 + i, static_cast<float>((buzz * 0.25 + n.next() * 0.05) * std::sin(time / 0.3 * kPi)));
    }
    return t.finish(0.6f);
}

Pcm starChime() {
    Track t(1.3, false);
    const double notes[] = {88, 92, 95, 100};
    for (int i = 0; i < 4; ++i)
        bell(t, i * 0.07, notes[i], 1.1, 0.5f);
    return t.finish(0.6f);
}

Pcm applause() {
    Track t(3.0, false);
    Noise n(101);
    // Many small hands: short bright claps scattered in time, louder in the middle.
    for (int i = 0; i < 150; ++i) {
        const double at = n.uniform() * 2.8;
        const double centre = 900 + n.uniform() * 1800;
        const float g = static_cast<float>(0.35 + 0.65 * n.uniform());
        const double shape = std::sin(std::min(1.0, at / 2.8) * kPi) * 0.7 + 0.3;
        noiseBurst(t, at, 0.03, centre, centre * 2.5, static_cast<float>(g * shape), 200 + i,
                   [](double x) { return std::min(1.0, x / 0.002) * std::exp(-x * 120); });
    }
    return t.finish(0.55f);
}

Pcm gentleLose() {
    Track t(2.0, false);
    const double notes[] = {67, 64, 60};
    for (int i = 0; i < 3; ++i)
        marimba(t, i * 0.38, notes[i], i == 2 ? 1.2 : 0.5, 0.6f);
    pad(t, 0.76, 48, 0.9, 0.15f);
    return t.finish(0.55f);
}

Pcm crayonScribble() {
    // Back-and-forth strokes over 2 s in a ring, so the loop joins without a click.
    Track t(2.0, true);
    Noise n(303);
    double at = 0;
    int k = 0;
    while (at < 2.0) {
        const double len = 0.09 + 0.11 * n.uniform();
        const double lo = 1400 + 900 * n.uniform();
        noiseBurst(t, at, len, lo, lo * 2.6, static_cast<float>(0.6 + 0.4 * n.uniform()), 400 + k,
                   [len](double x) { return std::sin(std::min(1.0, x / len) * kPi); });
        at += len * 0.85;
        ++k;
    }
    return t.finish(0.5f);
}

Pcm makerJingle() {
    Track t(2.5, false);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        marimba(t, i * 0.18, notes[i], 0.9, 0.7f);
    for (int i = 0; i < 6; ++i)
        bell(t, 0.8 + i * 0.05, 96 + i * 2, 1.0, 0.18f);
    pad(t, 0.72, 60, 1.2, 0.12f);
    pad(t, 0.72, 64, 1.2, 0.1f);
    return t.finish(0.7f);
}

Pcm splashTune() {
    // 5.2 s, timed to the brand scene: a bouncy tune while the characters rock (0 - 3.2 s), a run
    // up as they jump and the letters drop (3.2 - 3.6 s), a sparkle with the burst (3.6 s) and a
    // held chord under the glow and the caption (4.0 s to the end).
    Track t(5.2, false);
    const double eighth = 0.2;
    const double tune[16] = {72, 76, 79, 76, 77, 81, 79, 76, 74, 77, 76, 72, 74, 76, 74, 67};
    for (int i = 0; i < 16; ++i)
        if (i % 4 != 3 || i == 15)
            bell(t, i * eighth, tune[i], 0.55, 0.42f);
    const double roots[4] = {48, 53, 50, 43};
    for (int bar = 0; bar < 4; ++bar) {
        bass(t, bar * 0.8, roots[bar], 0.36, 0.5f);
        bass(t, bar * 0.8 + 0.4, roots[bar] + 7, 0.36, 0.35f);
        noiseBurst(t, bar * 0.8 + 0.2, 0.03, 5000, 12000, 0.18f, 500 + bar, [](double x) { return std::exp(-x * 90); });
        noiseBurst(t, bar * 0.8 + 0.6, 0.03, 5000, 12000, 0.18f, 520 + bar, [](double x) { return std::exp(-x * 90); });
    }
    const double run[6] = {67, 72, 76, 79, 84, 88};
    for (int i = 0; i < 6; ++i)
        marimba(t, 3.2 + i * 0.06, run[i], 0.5, 0.35f);
    for (int i = 0; i < 6; ++i)
        bell(t, 3.6 + i * 0.04, 96 + i * 2, 0.6, 0.12f);
    for (double note : {72.0, 76.0, 79.0, 84.0})
        bell(t, 4.0, note, 1.2, 0.32f);
    pad(t, 4.0, 48, 0.8, 0.12f);
    pad(t, 4.0, 60, 0.8, 0.08f);
    return t.finish(0.7f);
}

Pcm titleSting() {
    Track t(2.6, false);
    const double harp[] = {60, 64, 67, 72, 76, 79, 84, 88};
    for (int i = 0; i < 8; ++i)
        marimba(t, i * 0.09, harp[i], 0.8, 0.45f);
    for (double note : {72.0, 76.0, 79.0})
        bell(t, 0.8, note, 1.75, 0.4f);
    pad(t, 0.8, 48, 1.3, 0.12f);
    return t.finish(0.7f);
}

Pcm resultsSparkle() {
    Track t(1.25, false);
    const double notes[] = {79, 81, 84, 86, 88, 91, 93, 96};
    for (int i = 0; i < 8; ++i)
        bell(t, i * 0.06, notes[i], 0.75, 0.35f);
    noiseBurst(t, 0, 0.6, 6000, 14000, 0.15f, 600, [](double x) { return std::sin(std::min(1.0, x / 0.6) * kPi); });
    return t.finish(0.6f);
}

Pcm paintPlop() {
    Track t(0.3, false);
    glide(t, 0, 0.16, 620, 180, 0.8f, 18);
    noiseBurst(t, 0, 0.03, 300, 1500, 0.2f, 700, [](double x) { return std::exp(-x * 120); });
    return t.finish(0.55f);
}

Pcm magicSwish() {
    Track t(0.7, false);
    noiseBurst(t, 0, 0.45, 1200, 5000, 0.5f, 800, [](double x) { return std::sin(std::min(1.0, x / 0.45) * kPi); });
    for (int i = 0; i < 4; ++i)
        bell(t, 0.2 + i * 0.06, 91 + i * 3, 0.45, 0.25f);
    return t.finish(0.6f);
}

// ---------------------------------------------------------------------------------------------
// 3. Looping music
// ---------------------------------------------------------------------------------------------

struct ChordBar {
    double root;                 // midi note of the bass
    std::array<double, 3> chord; // midi notes of the pad
};

Pcm mainTheme() {
    // 32 beats at 100 per minute: a calm music-box tune over C - Am - F - G.
    const double beat = 0.6;
    Track t(32 * beat, true);
    const ChordBar bars[8] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}},
                              {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}}};
    for (int b = 0; b < 8; ++b) {
        for (double n : bars[b].chord)
            pad(t, b * 4 * beat, n, 4 * beat - 0.1, 0.06f);
        bass(t, b * 4 * beat, bars[b].root, 2 * beat, 0.22f);
        bass(t, b * 4 * beat + 2 * beat, bars[b].root + 7, 2 * beat, 0.16f);
    }
    // Melody: (beat, note, length in beats)
    const double tune[][3] = {{0, 76, 1},  {1, 79, 1},  {2, 81, 2},  {4, 79, 1},  {5, 76, 1},  {6, 72, 2},
                              {8, 77, 1},  {9, 76, 1},  {10, 74, 1}, {11, 72, 1}, {12, 74, 4}, {16, 76, 1},
                              {17, 79, 1}, {18, 84, 2}, {20, 81, 1}, {21, 79, 1}, {22, 76, 2}, {24, 77, 1},
                              {25, 74, 1}, {26, 71, 1}, {27, 74, 1}, {28, 72, 4}};
    for (const auto& n : tune)
        bell(t, n[0] * beat, n[1], std::max(1.2, n[2] * beat + 0.8), 0.3f);
    return t.finish(0.6f);
}

Pcm gameTheme() {
    // 32 beats at 150 per minute: a bouncy marimba riff with a light shaker, F - C - G - C.
    const double beat = 0.4;
    Track t(32 * beat, true);
    const double roots[8] = {41, 48, 43, 48, 41, 48, 43, 48};
    for (int b = 0; b < 8; ++b)
        for (int k = 0; k < 4; ++k)
            bass(t, (b * 4 + k) * beat, roots[b] + (k % 2 ? 7 : 0), beat * 0.8, 0.25f);
    const double riff[16] = {77, 81, 84, 81, 76, 79, 84, 79, 74, 79, 83, 79, 76, 79, 84, 88};
    for (int i = 0; i < 64; ++i) {
        const int bar = (i / 8) % 8;
        const double note = riff[(bar % 4) * 4 + (i % 4)] + ((i % 8) >= 4 ? 0 : 0);
        if (i % 8 == 7)
            continue; // a breath at the end of each bar
        marimba(t, i * beat / 2, note - 12, 0.5, 0.28f);
    }
    for (int i = 0; i < 64; ++i)
        noiseBurst(t, i * beat / 2, 0.04, 6000, 14000, i % 2 ? 0.06f : 0.1f, 900 + i,
                   [](double x) { return std::exp(-x * 70); });
    return t.finish(0.6f);
}

// ---------------------------------------------------------------------------------------------
// 4. The song: the public-domain 18th-century French nursery melody, arranged so that each
//    section begins at the moment the sing-along's timeline expects it.
// ---------------------------------------------------------------------------------------------

struct Note {
    double note; // midi
    int beats;
};

// Phrase A: the opening and closing phrases; phrase B: the middle phrases.
const std::vector<Note>& phraseA() {
    static const std::vector<Note> k = {{60, 1}, {60, 1}, {67, 1}, {67, 1}, {69, 1}, {69, 1}, {67, 2},
                                        {65, 1}, {65, 1}, {64, 1}, {64, 1}, {62, 1}, {62, 1}, {60, 2}};
    return k;
}
const std::vector<Note>& phraseB() {
    static const std::vector<Note> k = {{67, 1}, {67, 1}, {65, 1}, {65, 1}, {64, 1}, {64, 1}, {62, 2},
                                        {67, 1}, {67, 1}, {65, 1}, {65, 1}, {64, 1}, {64, 1}, {62, 2}};
    return k;
}
// Chords, one per two beats (bass root, pad notes).
const std::vector<ChordBar>& chordsA() {
    static const std::vector<ChordBar> k = {{48, {60, 64, 67}}, {48, {60, 64, 67}}, {41, {60, 65, 69}},
                                            {48, {60, 64, 67}}, {41, {60, 65, 69}}, {48, {60, 64, 67}},
                                            {43, {59, 62, 67}}, {48, {60, 64, 67}}};
    return k;
}
const std::vector<ChordBar>& chordsB() {
    static const std::vector<ChordBar> k = {{48, {60, 64, 67}}, {41, {60, 65, 69}}, {48, {60, 64, 67}},
                                            {43, {59, 62, 67}}, {48, {60, 64, 67}}, {41, {60, 65, 69}},
                                            {48, {60, 64, 67}}, {43, {59, 62, 67}}};
    return k;
}

enum class Voice { MusicBox, Marimba };

// One 16-beat section starting at `start` with `beat` seconds per beat.
void songSection(Track& t, double start, double beat, const std::vector<Note>& melody,
                 const std::vector<ChordBar>& chords, Voice voice, float melodyGain, bool sparkle) {
    double at = start;
    for (const auto& n : melody) {
        const double len = n.beats * beat;
        if (voice == Voice::MusicBox)
            bell(t, at, n.note + 12, std::max(1.0, len + 0.7), melodyGain);
        else
            marimba(t, at, n.note + 12, std::max(0.5, len + 0.2), melodyGain);
        at += len;
    }
    for (size_t i = 0; i < chords.size(); ++i) {
        const double cs = start + i * 2 * beat;
        for (double p : chords[i].chord)
            pad(t, cs, p, 2 * beat - 0.05, 0.05f);
        bass(t, cs, chords[i].root, beat * 0.95, 0.2f);
        bass(t, cs + beat, chords[i].root + 7, beat * 0.95, 0.14f);
    }
    if (sparkle)
        for (int i = 0; i < 8; ++i)
            bell(t, start + i * 2 * beat + beat, 96 + (i % 3) * 3, 0.5, 0.05f);
}

Pcm song() {
    // Section starts in song time (seconds) and their lengths; every section has 16 beats except
    // the introduction (24) and the ending (16 + a slower closing phrase of 8 beats).
    Track t(100.6, false);
    const double introBeat = 15.0 / 24;
    // Introduction: eight beats of chords with a rising arpeggio, then phrase A on the music box.
    for (int i = 0; i < 4; ++i) {
        const auto& chord = chordsA()[static_cast<size_t>(i * 2 % 8)];
        for (double p : chord.chord)
            pad(t, i * 2 * introBeat, p, 2 * introBeat - 0.05, 0.05f);
        bass(t, i * 2 * introBeat, chord.root, 2 * introBeat, 0.2f);
        for (int k = 0; k < 4; ++k)
            bell(t, i * 2 * introBeat + k * introBeat / 2,
                 chord.chord[static_cast<size_t>(k % 3)] + 12 + (k == 3 ? 12 : 0), 0.9, 0.12f);
    }
    songSection(t, 8 * introBeat, introBeat, phraseA(), chordsA(), Voice::MusicBox, 0.22f, false);
    struct Section {
        double start, length;
        bool phraseIsA;
        Voice voice;
        bool sparkle;
    };
    const Section sections[] = {
        {15.00, 9.72, true, Voice::MusicBox, false}, {24.72, 9.78, false, Voice::MusicBox, false},
        {34.50, 10.00, true, Voice::MusicBox, true}, {44.50, 10.00, false, Voice::Marimba, true},
        {54.50, 9.72, true, Voice::MusicBox, false}, {64.22, 9.78, false, Voice::MusicBox, false},
        {74.00, 10.00, true, Voice::MusicBox, true}, {84.00, 10.00, true, Voice::Marimba, true},
    };
    for (const auto& s : sections)
        songSection(t, s.start, s.length / 16, s.phraseIsA ? phraseA() : phraseB(), s.phraseIsA ? chordsA() : chordsB(),
                    s.voice, 0.3f, s.sparkle);
    // Closing: the last line again, slower, ending on a long chord that fades by 100 s.
    const double slow = 0.75;
    const std::vector<Note> closing(phraseA().begin() + 7, phraseA().end());
    double at = 94.0;
    for (const auto& n : closing) {
        bell(t, at, n.note + 12, n.beats * slow + 1.0, 0.3f);
        at += n.beats * slow;
    }
    for (int i = 0; i < 3; ++i) {
        const auto& chord = chordsA()[static_cast<size_t>(4 + i)];
        for (double p : chord.chord)
            pad(t, 94.0 + i * 2 * slow, p, 2 * slow - 0.05, 0.05f);
        bass(t, 94.0 + i * 2 * slow, chord.root, 2 * slow, 0.2f);
    }
    for (double p : {60.0, 64.0, 67.0, 72.0})
        bell(t, 98.5, p + 12, 2.1, 0.15f);
    pad(t, 98.5, 48, 1.5, 0.08f);
    return t.finish(0.75f);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// 5. Lookup by name
// ---------------------------------------------------------------------------------------------

std::optional<Pcm> synthesizeSound(const std::string& name) {
    static const std::map<std::string, Pcm (*)()> kSounds = {
        {"touch", touchSound},
        {"kartu_open", [] { return cardFlip(true); }},
        {"kartu_back", [] { return cardFlip(false); }},
        {"sobek", paperTear},
        {"photo", shutter},
        {"star", starChime},
        {"applause", applause},
        {"lose", gentleLose},
        {"draw", crayonScribble},
        {"kelvo", makerJingle},
        {"SplashTavit", splashTune},
        {"title", titleSting},
        {"cringresult", resultsSparkle},
        {"cat", paintPlop},
        {"buttonbg", magicSwish},
        {"theme", mainTheme},
        {"gameplay", gameTheme},
        {"song2_tavit_velora", song},
    };
    const auto it = kSounds.find(name);
    if (it == kSounds.end())
        return std::nullopt;
    return it->second();
}

Pcm synthesizeCue(const std::string& kind, int rate) {
    Track t(kind == "win" ? 0.55 : 0.3, false, rate);
    if (kind == "win") {
        const double notes[] = {84, 88, 91, 96};
        for (int i = 0; i < 4; ++i)
            bell(t, i * 0.07, notes[i], 0.45, 0.4f);
    } else {
        glide(t, 0, 0.25, 220, 150, 0.6f, 8);
    }
    return t.finish(0.5f);
}

} // namespace assets
