// The shared generator's integer draws, by rejection sampling on the raw 32-bit output, so the sequence for a
// seed does not depend on the standard library's distribution code.
#include "engine/services.hpp"

#include <utility>

namespace eng {

int Random::uniformInt(int lo, int hi) {
    if (lo > hi) {
        std::swap(lo, hi);
    }
    const std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo)) + 1;
    if (span > 0xFFFFFFFFull) {
        return int(std::int64_t(lo) + std::int64_t(m_engine()));
    }
    const std::uint64_t limit = (0x100000000ull / span) * span;
    std::uint64_t r = 0;
    do {
        r = m_engine();
    } while (r >= limit);
    return int(std::int64_t(lo) + std::int64_t(r % span));
}

} // namespace eng
