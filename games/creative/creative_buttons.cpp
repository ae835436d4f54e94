/*
 * Builds two-image buttons and toggles from KelvoRes sprites, places them and moves them into the
 * given menu, which then holds them; callers get a plain pointer back.
 */
#include "games/creative/creative_buttons.hpp"

#include "framework/kelvo_res.hpp"

namespace creative {

eng::Button* addButtonTo(eng::Menu& menu, const char* normal, const char* pressed, eng::Vec2 pos,
                         eng::MenuCallback callback) {
    auto button = eng::Button::create(KelvoRes::createSprite(normal), KelvoRes::createSprite(pressed), nullptr,
                                      std::move(callback));
    button->setPosition(pos);
    return eng::addTo(menu, std::move(button));
}

eng::Toggle* addToggleTo(eng::Menu& menu, const std::vector<std::pair<const char*, const char*>>& items, eng::Vec2 pos,
                         eng::MenuCallback callback) {
    std::vector<std::shared_ptr<eng::MenuItem>> buttons;
    for (const auto& [normal, pressed] : items) {
        // These items get no callback of their own: the toggle alone carries it, and their order
        // here is the order in which presses step through them.
        buttons.push_back(eng::Button::create(KelvoRes::createSprite(normal), KelvoRes::createSprite(pressed)));
    }
    auto toggle = eng::Toggle::create(std::move(buttons), std::move(callback));
    toggle->setPosition(pos);
    toggle->setSelectedIndex(0);
    return eng::addTo(menu, std::move(toggle));
}

} // namespace creative
