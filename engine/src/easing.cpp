// Easing curves on [0, 1]. Each returns exactly 0 at 0 and exactly 1 at 1, so a chain of eased steps lands on
// its end values; the ends are pinned explicitly because the closed forms leave rounding residue there.
#include "engine/easing.hpp"

#include "engine/math.hpp"

#include <cmath>

namespace eng::easing {

namespace {
constexpr float kBack = 1.70158f;

template <typename F> float pinned(float u, F f) {
    if (u <= 0) {
        return 0;
    }
    if (u >= 1) {
        return 1;
    }
    return f(u);
}
} // namespace

float linear(float u) {
    return u;
}

float sineIn(float u) {
    return pinned(u, [](float x) { return 1 - std::cos(x * kPi / 2); });
}

float sineOut(float u) {
    return pinned(u, [](float x) { return std::sin(x * kPi / 2); });
}

float sineInOut(float u) {
    return pinned(u, [](float x) { return -0.5f * (std::cos(kPi * x) - 1); });
}

float backOut(float u) {
    return pinned(u, [](float x) {
        const float t = x - 1;
        return t * t * ((kBack + 1) * t + kBack) + 1;
    });
}

float backIn(float u) {
    return pinned(u, [](float x) { return x * x * ((kBack + 1) * x - kBack); });
}

float bounceOut(float u) {
    return pinned(u, [](float x) {
        if (x < 1 / 2.75f) {
            return 7.5625f * x * x;
        }
        if (x < 2 / 2.75f) {
            x -= 1.5f / 2.75f;
            return 7.5625f * x * x + 0.75f;
        }
        if (x < 2.5f / 2.75f) {
            x -= 2.25f / 2.75f;
            return 7.5625f * x * x + 0.9375f;
        }
        x -= 2.625f / 2.75f;
        return 7.5625f * x * x + 0.984375f;
    });
}

float easeOut(float u, float rate) {
    if (rate <= 0) {
        return pinned(u, [](float x) { return x; });
    }
    return pinned(u, [rate](float x) { return std::pow(x, 1 / rate); });
}

float easeIn(float u, float rate) {
    if (rate <= 0) {
        return pinned(u, [](float x) { return x; });
    }
    return pinned(u, [rate](float x) { return std::pow(x, rate); });
}

} // namespace eng::easing
