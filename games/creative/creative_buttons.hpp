// Buttons of the creative pages, which keep them in two menus of their own (tools under the saved notice's dim
// layer, navigation above it) instead of the screen's one menu.
#pragma once

#include "engine/menu.hpp"

#include <utility>
#include <vector>

namespace creative {

// A two-image button (pictures named as KelvoRes takes them) placed in `menu`.
eng::Button* addButtonTo(eng::Menu& menu, const char* normal, const char* pressed, eng::Vec2 pos,
                         eng::MenuCallback callback);

// A toggle of two-image items (normal, pressed), showing item 0, placed in `menu`. Each press advances to the
// next item, then calls back.
eng::Toggle* addToggleTo(eng::Menu& menu, const std::vector<std::pair<const char*, const char*>>& items, eng::Vec2 pos,
                         eng::MenuCallback callback);

} // namespace creative
