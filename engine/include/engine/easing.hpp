// Easing curves on [0, 1], exact at both ends: f(0) = 0 and f(1) = 1.
#pragma once

#include <functional>

namespace eng {

using EasingFn = std::function<float(float)>;

namespace easing {
float linear(float u);
float sineIn(float u);
float sineOut(float u);
float sineInOut(float u);
// Overshoots past 1 before settling (s = 1.70158).
float backOut(float u);
// Pulls back below 0 before going.
float backIn(float u);
float bounceOut(float u);
// u^(1/rate); a rate below 1 starts fast. Written "ease out rate r".
float easeOut(float u, float rate);
float easeIn(float u, float rate);
} // namespace easing

} // namespace eng
