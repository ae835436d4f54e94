// Menus, two-image buttons and toggles.
//
// The menu's single touch listener decides which item a touch belongs to; items only react to being selected,
// unselected and activated. A touch belongs to the item it began on: sliding off that item unselects it, sliding
// back on selects it again, and it is activated only if the finger lifts on it. Other items never hear the touch
// (the rejected alternative, following the finger from item to item, lets a slide end on a button the child never
// pressed, such as an exit dialog's quit button).
#include "engine/menu.hpp"

#include "engine/engine.hpp"
#include "engine/json.hpp"

#include <algorithm>

namespace eng {

// ----- MenuItem -----

MenuItem::MenuItem() {
    setAnchor({0.5f, 0.5f});
    setCascadeOpacity(true);
    setCascadeColor(true);
}

void MenuItem::setEnabled(bool enabled) {
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (!enabled) {
        m_selected = false;
    }
    onEnabledChanged();
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback) {
        return;
    }
    const NodePtr keep = weak_from_this().lock(); // the callback may remove the menu
    MenuCallback cb = m_callback;                 // ... or replace the callback
    cb(this);
}

bool MenuItem::hit(Vec2 world) const {
    // A button scaled to nothing (popping in from scale 0, or squeezed flat) covers no point of the screen.
    if (nodeToWorld().determinant() == 0) {
        return false;
    }
    const Vec2 local = toNodeSpace(world);
    return Rect{{0, 0}, contentSize()}.containsPoint(local);
}

// ----- Button -----

namespace {
// Pictures sit centred in the button, so a pressed picture of another size stays centred on the normal one.
void placeImage(Node& button, Sprite* image) {
    if (!image) {
        return;
    }
    image->setAnchor({0.5f, 0.5f});
    image->setPosition({button.contentSize().width / 2, button.contentSize().height / 2});
}
} // namespace

std::shared_ptr<Button> Button::create(SpritePtr normal, SpritePtr pressed, SpritePtr disabled, MenuCallback cb) {
    auto b = std::make_shared<Button>();
    b->setImages(std::move(normal), std::move(pressed), std::move(disabled));
    b->setCallback(std::move(cb));
    return b;
}

void Button::setImages(SpritePtr normal, SpritePtr pressed, SpritePtr disabled) {
    auto swapIn = [this](Sprite*& slot, SpritePtr image) {
        if (!image) {
            return;
        }
        if (slot) {
            slot->removeFromParent();
        }
        slot = image.get();
        addChild(std::move(image));
    };
    swapIn(m_normal, std::move(normal));
    swapIn(m_pressed, std::move(pressed));
    swapIn(m_disabled, std::move(disabled));
    if (m_normal) {
        setContentSize(m_normal->contentSize());
    }
    for (Sprite* s : {m_normal, m_pressed, m_disabled}) {
        placeImage(*this, s);
    }
    updateImages();
}

void Button::updateImages() {
    Sprite* shown = m_normal;
    if (!m_enabled && m_disabled) {
        shown = m_disabled;
    } else if (m_enabled && m_selected && m_pressed) {
        shown = m_pressed;
    }
    for (Sprite* s : {m_normal, m_pressed, m_disabled}) {
        if (s) {
            s->setVisible(s == shown);
        }
    }
}

void Button::selected() {
    MenuItem::selected();
    updateImages();
}

void Button::unselected() {
    MenuItem::unselected();
    updateImages();
}

void Button::onEnabledChanged() {
    updateImages();
}

void Button::dumpFields(JsonWriter& out) const {
    out.key("image").value(m_normal ? m_normal->imagePath() : std::string());
    out.key("enabled").value(m_enabled);
}

// ----- Toggle -----

std::shared_ptr<Toggle> Toggle::create(std::vector<std::shared_ptr<MenuItem>> items, MenuCallback cb) {
    auto t = std::make_shared<Toggle>();
    Size size;
    for (const auto& item : items) {
        if (!item) {
            continue;
        }
        size.width = std::max(size.width, item->contentSize().width);
        size.height = std::max(size.height, item->contentSize().height);
    }
    t->setContentSize(size);
    for (auto& item : items) {
        if (!item) {
            continue;
        }
        item->setAnchor({0.5f, 0.5f});
        item->setPosition({size.width / 2, size.height / 2});
        t->m_items.push_back(item.get());
        t->addChild(std::move(item));
    }
    t->setCallback(std::move(cb));
    t->setSelectedIndex(0);
    return t;
}

void Toggle::setSelectedIndex(int index) {
    if (index < 0 || index >= int(m_items.size())) {
        return;
    }
    if (MenuItem* old = item(m_index); old && m_selected) {
        old->unselected();
    }
    m_index = index;
    for (int i = 0; i < int(m_items.size()); ++i) {
        m_items[std::size_t(i)]->setVisible(i == m_index);
    }
    if (m_selected) {
        m_items[std::size_t(m_index)]->selected();
    }
}

MenuItem* Toggle::item(int index) const {
    return index >= 0 && index < int(m_items.size()) ? m_items[std::size_t(index)] : nullptr;
}

void Toggle::selected() {
    MenuItem::selected();
    if (MenuItem* i = item(m_index)) {
        i->selected();
    }
}

void Toggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* i = item(m_index)) {
        i->unselected();
    }
}

void Toggle::activate() {
    if (!m_enabled) {
        return;
    }
    if (!m_items.empty()) {
        setSelectedIndex((m_index + 1) % int(m_items.size()));
    }
    MenuItem::activate();
}

void Toggle::dumpFields(JsonWriter& out) const {
    out.key("item").value(m_index);
    out.key("enabled").value(m_enabled);
}

// ----- Menu -----

namespace {
// Whether a finger at `world` is on `item` and the item can take it: enabled, shown, not squashed.
bool takesTouchAt(const MenuItem& item, Vec2 world) {
    return item.isEnabled() && item.isVisibleInTree() && item.hit(world);
}
} // namespace

std::shared_ptr<Menu> Menu::create() {
    return std::make_shared<Menu>();
}

Menu::Menu() {
    setCascadeOpacity(true);
    setCascadeColor(true);
    if (Engine::exists()) {
        setContentSize(Engine::get().director().winSize());
    }
    TouchListener l;
    l.swallow = true;
    l.began = [this](const Touch& t) {
        if (!m_enabled || !isVisibleInTree()) {
            return false;
        }
        m_active = itemAt(t.location);
        if (!m_active) {
            return false;
        }
        m_active->selected();
        return true;
    };
    l.moved = [this](const Touch& t) {
        MenuItem* item = owns(m_active) ? m_active : nullptr;
        if (!item) {
            return;
        }
        const bool over = takesTouchAt(*item, t.location);
        if (over && !item->isSelected()) {
            item->selected();
        } else if (!over && item->isSelected()) {
            item->unselected();
        }
    };
    l.ended = [this](const Touch& t) {
        MenuItem* was = owns(m_active) ? m_active : nullptr;
        m_active = nullptr;
        if (!was) {
            return;
        }
        was->unselected();
        if (takesTouchAt(*was, t.location)) {
            was->activate();
        }
    };
    l.cancelled = [this](const Touch&) {
        if (MenuItem* was = owns(m_active) ? m_active : nullptr) {
            was->unselected();
        }
        m_active = nullptr;
    };
    addTouchListener(std::move(l));
}

bool Menu::owns(const MenuItem* item) const {
    if (!item) {
        return false;
    }
    const auto& kids = children();
    return std::any_of(kids.begin(), kids.end(), [item](const NodePtr& c) { return c.get() == item; });
}

MenuItem* Menu::itemAt(Vec2 world) const {
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isEnabled() && item->isVisible() && item->hit(world)) {
            return item;
        }
    }
    return nullptr;
}

} // namespace eng
