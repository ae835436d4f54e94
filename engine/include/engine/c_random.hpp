// The app's "C library" random numbers: rand() and srand() with one sequence on every platform.
//
// Screens that were written against the C library draw with rand() % n and reseed with srand(). C libraries do
// not agree on the sequence (the browser's and a phone's differ from the desktop's), so the app draws from this
// generator instead, which gives the desktop C library's sequence for every seed: the additive feedback
// generator x[i] = x[i-3] + x[i-31] (mod 2^32) over 31 words seeded by 16807 * x mod (2^31 - 1), the first 310
// outputs dropped, each output shifted right by one bit. Unseeded, it draws as if seeded with 1. Engine thread
// only, like the screens that use it.
#pragma once

#include <cstdint>

namespace eng {

class CRandom {
public:
    static constexpr int kMax = 2147483647; // the largest draw, RAND_MAX of that C library

    CRandom() { seed(1); }
    void seed(std::uint32_t s);
    // 0 .. kMax.
    int next();

private:
    std::int32_t m_state[31] = {};
    int m_front = 3; // the tap three words behind the rear
    int m_rear = 0;
};

// The generator that crand() and csrand() share (the engine's seed and the automation's `seed` set it).
CRandom& sharedCRandom();
inline int crand() {
    return sharedCRandom().next();
}
inline void csrand(std::uint32_t s) {
    sharedCRandom().seed(s);
}

} // namespace eng
