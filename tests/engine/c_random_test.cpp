// The app's rand() against the C library's own on this (glibc) desktop: same draws for every seed, so that the
// browser and phone builds, whose C libraries draw other sequences, replay the desktop's runs.
#include "engine/c_random.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

TEST(CRandom, DrawsTheDesktopCLibrarySequenceForEverySeed) {
    // 0 (which the library treats as 1), small seeds, the date-like seeds a clock gives, and seeds past 2^31 that
    // go negative in the library's 32-bit state word.
    for (const std::uint32_t seed : {0u, 1u, 2u, 42u, 1767225600u, 2147483647u, 2147483648u, 4294967295u}) {
        std::srand(seed);
        eng::CRandom ours;
        ours.seed(seed);
        for (int i = 0; i < 5000; ++i) {
            ASSERT_EQ(ours.next(), std::rand()) << "seed " << seed << ", draw " << i;
        }
    }
}

TEST(CRandom, UnseededDrawsAsSeededWithOneAndReseedingRestarts) {
    eng::CRandom unseeded, one;
    one.seed(1);
    std::srand(1);
    for (int i = 0; i < 100; ++i) {
        const int expected = std::rand();
        ASSERT_EQ(unseeded.next(), expected);
        ASSERT_EQ(one.next(), expected);
    }
    // The shared generator behind crand()/csrand(): reseeding mid-sequence starts the sequence again.
    eng::csrand(7);
    const int first = eng::crand(), second = eng::crand();
    eng::csrand(7);
    EXPECT_EQ(eng::crand(), first);
    EXPECT_EQ(eng::crand(), second);
    EXPECT_LE(first, eng::CRandom::kMax);
}
