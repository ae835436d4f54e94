// The C library sequence of rand() (see c_random.hpp). The seed goes through a signed 32-bit word as in that
// library, so seeds of 2^31 and above start from a negative word and give its sequences too.
#include "engine/c_random.hpp"

namespace eng {

void CRandom::seed(std::uint32_t s) {
    if (s == 0) {
        s = 1;
    }
    m_state[0] = std::int32_t(s);
    std::int32_t word = std::int32_t(s);
    for (int i = 1; i < 31; ++i) {
        const std::int64_t hi = word / 127773;
        const std::int64_t lo = word % 127773;
        std::int64_t product = 16807 * lo - 2836 * hi;
        if (product < 0) {
            product += 2147483647;
        }
        word = std::int32_t(product);
        m_state[i] = word;
    }
    m_front = 3;
    m_rear = 0;
    for (int i = 0; i < 310; ++i) {
        next();
    }
}

int CRandom::next() {
    const std::uint32_t value = std::uint32_t(m_state[m_front]) + std::uint32_t(m_state[m_rear]);
    m_state[m_front] = std::int32_t(value);
    m_front = m_front == 30 ? 0 : m_front + 1;
    m_rear = m_rear == 30 ? 0 : m_rear + 1;
    return int(value >> 1);
}

CRandom& sharedCRandom() {
    static CRandom generator;
    return generator;
}

} // namespace eng
