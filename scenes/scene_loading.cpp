/*
 * Shows a bar at 0 percent and, once the opening is over, runs a single chain of actions that
 * fills it, holds it and closes the scene.
 */
#include "scenes/scene_loading.hpp"

#include "engine/actions.hpp"
#include "framework/kelvo_res.hpp"

namespace {
const ClosingRow kClosing[] = {
    {.target = 0, .next = "SceneMenu"},
};
} // namespace

std::span<const ClosingRow> SceneLoading::closingTable() const {
    return kClosing;
}

void SceneLoading::createPictures() {
    m_background = addPicture("SceneLoading/BackgroundLoading.png", {512, 384});
    m_barFrame = addPicture("SceneLoading/Loading1.png", {512, 219});
    auto bar = eng::ProgressIndicator::create(KelvoRes::createSprite("SceneLoading/Loading2.png"));
    bar->setType(eng::ProgressType::Bar);
    bar->setMidpoint({0, 0});
    // Only the width follows the percentage; the height stays full.
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setPosition(512, 219);
    m_bar = eng::addTo(*this, std::move(bar));
}

void SceneLoading::afterOpening() {
    m_freeze = false;
    // The menu is due after 1.0 + 0.15 = 1.15 s.
    m_bar->runAction(
        eng::seq(eng::progressTo(kFillSeconds, 100), eng::wait(kHoldSeconds), eng::call([this] { afterClosing(); })));
}
