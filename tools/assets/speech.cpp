/*
 * Turns English text into float samples through the global espeak-ng engine. The constructor
 * starts the engine and stores the sample rate last, after a voice has been found. Each synthesis
 * takes the shared mutex and points the collector at a local buffer, which the callback fills. The
 * result is then scaled, trimmed of silence and faded. A time limit is met by synthesising the
 * whole text again at higher speeds.
 */
#include "audio.hpp"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace assets {

namespace {

// espeak-ng is one global engine; the callback appends to the buffer of the call in progress.
std::mutex g_espeakMutex;
// Points at a local vector of sayAt, so it is set and cleared while the mutex is held.
std::vector<short>* g_collect = nullptr;

int collectSamples(short* wav, int count, espeak_EVENT*) {
    if (wav && count > 0 && g_collect)
        g_collect->insert(g_collect->end(), wav, wav + count);
    return 0; // continue synthesis
}

Pcm trimSilence(Pcm pcm) {
    const float threshold = 0.01f;
    // Input that is silent throughout leaves first equal to last, and the padding below then keeps
    // at most its final 20 ms.
    size_t first = 0, last = pcm.samples.size();
    while (first < last && std::fabs(pcm.samples[first]) < threshold)
        ++first;
    while (last > first && std::fabs(pcm.samples[last - 1]) < threshold)
        --last;
    const size_t pad = static_cast<size_t>(pcm.rate * 0.02);
    first = first > pad ? first - pad : 0;
    last = std::min(pcm.samples.size(), last + pad);
    pcm.samples = std::vector<float>(pcm.samples.begin() + static_cast<long>(first),
                                     pcm.samples.begin() + static_cast<long>(last));
    // Short fades so the cut edges do not click.
    const size_t fade = std::min(pcm.samples.size() / 2, static_cast<size_t>(pcm.rate * 0.01));
    // The half-length cap keeps the two ramps apart, and an empty buffer gives a fade of 0, which
    // skips the division.
    for (size_t i = 0; i < fade; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fade);
        pcm.samples[i] *= g;
        pcm.samples[pcm.samples.size() - 1 - i] *= g;
    }
    return pcm;
}

} // namespace

Speaker::Speaker() {
    std::lock_guard lock(g_espeakMutex);
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (rate <= 0) {
        std::fprintf(stderr, "SPEECH: espeak-ng could not start (no voice data?)\n");
        return;
    }
    espeak_SetSynthCallback(collectSamples);
    if (espeak_SetVoiceByName("en+f3") != EE_OK && espeak_SetVoiceByName("en") != EE_OK) {
        std::fprintf(stderr, "SPEECH: no English voice in espeak-ng\n");
        return;
    }
    espeak_SetParameter(espeakPITCH, 68, 0);
    espeak_SetParameter(espeakRANGE, 70, 0);
    m_rate = rate;
}

Speaker::~Speaker() {
    if (m_rate > 0) {
        std::lock_guard lock(g_espeakMutex);
        espeak_Terminate();
    }
}

Pcm Speaker::sayAt(const std::string& words, int wordsPerMinute) {
    Pcm pcm;
    pcm.rate = m_rate;
    if (!ready())
        return pcm;
    std::vector<short> collected;
    {
        std::lock_guard lock(g_espeakMutex);
        espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
        g_collect = &collected;
        espeak_Synth(words.c_str(), words.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        // Waits for synthesis to finish before the collector is cleared.
        espeak_Synchronize();
        g_collect = nullptr;
    }
    pcm.samples.resize(collected.size());
    for (size_t i = 0; i < collected.size(); ++i)
        pcm.samples[i] = static_cast<float>(collected[i]) / 32768.0f * 0.9f;
    return trimSilence(std::move(pcm));
}

Pcm Speaker::say(const std::string& words, double maxSeconds) {
    int wpm = 150; // a little slower than normal for small listeners
    Pcm pcm = sayAt(words, wpm);
    // Speeds run 150, 170, 190 and so on up to the engine maximum. A 2 s limit retries above 1.94
    // s but warns above 2 s.
    while (maxSeconds > 0 && pcm.seconds() > maxSeconds * 0.97 && wpm < espeakRATE_MAXIMUM) {
        wpm = std::min(espeakRATE_MAXIMUM, wpm + 20);
        pcm = sayAt(words, wpm);
    }
    if (maxSeconds > 0 && pcm.seconds() > maxSeconds)
        std::fprintf(stderr, "SPEECH: \"%s\" takes %.2f s even at %d words per minute (limit %.2f s)\n", words.c_str(),
                     pcm.seconds(), wpm, maxSeconds);
    return pcm;
}

} // namespace assets
