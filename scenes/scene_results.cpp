#include "scenes/scene_results.hpp"

#include "engine/actions.hpp"
#include "framework/choreography.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"

#include <string>

using eng::Vec2;

namespace {
// ButtonReplayCallback() passes GlobalVar::resultsGame on as the target, so a new quiz game needs
// its code and its row here as well.
const ClosingRow kClosing[] = {
    {.target = SceneResults::kMenu, .next = "SceneMenu", .fadeSeconds = kSceneFadeSeconds},
    {.target = SceneResults::kMemory, .next = "SceneGameMemory", .fadeSeconds = kSceneFadeSeconds},
    {.target = SceneResults::kCounting, .next = "SceneGameCounting", .fadeSeconds = kSceneFadeSeconds},
    {.target = SceneResults::kGuessTheNumber, .next = "SceneGameGuessTheNumber", .fadeSeconds = kSceneFadeSeconds},
    {.target = SceneResults::kCountObject, .next = "SceneGameCountObject", .fadeSeconds = kSceneFadeSeconds},
};

constexpr Vec2 kPanelEnd{512, 432};
constexpr Vec2 kExpressionEnd{512, 484};
// The panel and the expression drop in from this far above their places.
constexpr Vec2 kDrop{0, -1000};
} // namespace

std::span<const ClosingRow> SceneResults::closingTable() const {
    return kClosing;
}

void SceneResults::resetState() {
    expressionNumber = GlobalVar::getRandom(1, 5);
}

void SceneResults::createPictures() {
    m_background = addPicture("DialogResults/Background.png", {512, 384});
    m_rays = addPicture("DialogResults/GarisCahaya.png", {512, 384});
    m_panel = addPicture("DialogResults/PanelBintang.png", kPanelEnd);
    m_expression =
        addPictureFromFile("gfx/DialogResults/Expression" + std::to_string(expressionNumber) + ".png", kExpressionEnd);
}

void SceneResults::createButtons() {
    m_buttonHome = addButton({"ButtonHome1.png", "ButtonHome2.png", {430, 210}, &SceneResults::ButtonHomeCallback});
    m_buttonReplay = addButton({"DialogResults/ButtonReplay1.png",
                                "DialogResults/ButtonReplay2.png",
                                {594, 210},
                                &SceneResults::ButtonReplayCallback});
}

void SceneResults::playOpening() {
    m_freeze = true;
    KelvoAudio::playEffect("sfx/cringresult");

    // Two independent actions share this node: the turn starts at once but stays unseen at scale 0
    // until 0.5 s, when it has already gone 22.5 degrees.
    m_rays->setScale(0);
    m_rays->runAction(eng::seq(eng::wait(0.5), eng::scaleTo(0.2, 1.0f)));
    m_rays->runAction(eng::forever(eng::rotateBy(8.0, 360)));

    // Subtracting the negative drop raises the start: y is 432 + 1000 = 1432, and moveBy brings it
    // back to 432, with backOut overshooting a little.
    m_panel->setPosition(kPanelEnd - kDrop);
    m_panel->runAction(eng::backOut(eng::moveBy(0.5, kDrop)));
    m_expression->setPosition(kExpressionEnd - kDrop);
    m_expression->runAction(eng::backOut(eng::moveBy(0.5, kDrop)));

    for (eng::Node* button : {static_cast<eng::Node*>(m_buttonHome), static_cast<eng::Node*>(m_buttonReplay)}) {
        button->setScale(0);
        button->runAction(popIn(0.5, 0.5));
    }

    // The delay equals the 0.5 s drop, so the sounds begin as the panel lands; both start in the
    // same step and overlap.
    runAction(eng::seq(eng::wait(kPraiseDelay), eng::call([this] {
                           sApplause();
                           sTag();
                       })));
    afterOpening();
}

void SceneResults::sApplause() {
    KelvoAudio::playEffect(GlobalVar::resultsStar < 1 ? "sfx/lose" : "sfx/applause");
}

void SceneResults::sTag() {
    KelvoAudio::playEffect("sfx/result" + std::to_string(expressionNumber));
}

void SceneResults::ButtonHomeCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(kMenu);
}
void SceneResults::ButtonReplayCallback(eng::Node* /*sender*/) {
    pressButtonUnguarded(GlobalVar::resultsGame);
}
// Back replays the game.
void SceneResults::onBackKey() {
    ButtonReplayCallback(m_buttonReplay);
}
