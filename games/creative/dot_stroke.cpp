/*
 * Stamps a reusable dot sprite into a canvas, singly or in rows, hiding it again even when the
 * canvas cannot begin, and builds the looping button pulse.
 */
#include "games/creative/dot_stroke.hpp"

namespace creative {

bool stampDot(eng::Canvas& canvas, eng::Sprite& dot, eng::Vec2 at, eng::Color3B colour) {
    dot.setPosition(at);
    dot.setColor(colour);
    dot.setVisible(true);
    const bool drawing = canvas.begin();
    if (drawing) {
        canvas.drawNode(dot);
        canvas.end();
    }
    dot.setVisible(false);
    return drawing;
}

int stampSegment(eng::Canvas& canvas, eng::Sprite& dot, eng::Vec2 current, eng::Vec2 previous, eng::Color3B colour) {
    dot.setColor(colour);
    dot.setVisible(true);
    const float d = current.distance(previous);
    int stamps = 0;
    if (canvas.begin()) {
        // With d = 2.5, i takes 0, 1 and 2, giving fractions 0, 0.4 and 0.8; with d = 0 the body
        // never runs, so nothing is divided by zero.
        for (int i = 0; float(i) < d; ++i) {
            dot.setPosition(current + (previous - current) * (float(i) / d));
            canvas.drawNode(dot);
            ++stamps;
        }
        canvas.end();
    }
    dot.setVisible(false);
    return stamps;
}

eng::Act pulse() {
    constexpr double kStep = 0.5;
    constexpr float kLow = 0.9f;
    return eng::forever(eng::seq(eng::scaleTo(kStep, kLow), eng::scaleTo(kStep, 1.0f), eng::scaleTo(kStep, kLow),
                                 eng::scaleTo(kStep, 1.0f)));
}

} // namespace creative
