/*
 * Places Home and Back off screen at once, then lets each wait 0.5 s and slide for 0.5 s, so they
 * arrive together after 1 s.
 */
#include "games/quiz/game_buttons.hpp"

#include "engine/actions.hpp"

namespace quiz {

void slideInHomeAndBack(eng::Node& home, eng::Node& back) {
    home.setPosition(kHomeStart);
    back.setPosition(kBackStart);
    home.runAction(eng::seq(eng::wait(kButtonSlideDelay), eng::backOut(eng::moveTo(kButtonSlide, kHomePos))));
    back.runAction(eng::seq(eng::wait(kButtonSlideDelay), eng::backOut(eng::moveTo(kButtonSlide, kBackPos))));
}

} // namespace quiz
