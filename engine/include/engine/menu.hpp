// Menus of buttons.
//
// A Menu (anchor (0, 0), usually at (0, 0)) holds MenuItems as children. It owns one touch listener: a touch
// that begins on an enabled, visible item belongs to the menu and is swallowed; the item shows its pressed image
// while the finger is on it and its callback runs when the finger lifts on it. A touch belongs to the item it began
// on: sliding onto another item neither presses nor activates that one, so a finger smeared across a dialog
// cannot end on its other button. A touch beginning elsewhere is not claimed and goes on to the listeners below.
// Items are hit front to back (highest z, latest added first).
#pragma once

#include "engine/node.hpp"
#include "engine/sprite.hpp"

#include <functional>
#include <vector>

namespace eng {

class MenuItem;
using MenuCallback = std::function<void(Node* sender)>;

class MenuItem : public Node {
public:
    MenuItem();
    void setCallback(MenuCallback cb) { m_callback = std::move(cb); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    // Finger down on / moved off the item.
    virtual void selected() { m_selected = true; }
    virtual void unselected() { m_selected = false; }
    // Finger lifted on the item: runs the callback with this item as sender.
    virtual void activate();
    // Hit test in world coordinates against the item's bounding box.
    bool hit(Vec2 world) const;

protected:
    virtual void onEnabledChanged() {}
    MenuCallback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

// Two-image button: normal and pressed pictures, optional disabled picture. Content size is the normal image's;
// anchor (0.5, 0.5). Opacity and colour cascade to the images.
class Button : public MenuItem {
public:
    static std::shared_ptr<Button> create(SpritePtr normal, SpritePtr pressed, SpritePtr disabled = nullptr,
                                          MenuCallback cb = {});
    Sprite* normalImage() const { return m_normal; }
    Sprite* pressedImage() const { return m_pressed; }
    Sprite* disabledImage() const { return m_disabled; }
    // Replace the pictures; a null pressed/disabled keeps the old one.
    void setImages(SpritePtr normal, SpritePtr pressed, SpritePtr disabled = nullptr);

    void selected() override;
    void unselected() override;
    const char* kind() const override { return "Button"; }
    void dumpFields(JsonWriter& out) const override;

protected:
    void onEnabledChanged() override;

private:
    void updateImages();
    Sprite* m_normal = nullptr;
    Sprite* m_pressed = nullptr;
    Sprite* m_disabled = nullptr;
};
using ButtonPtr = std::shared_ptr<Button>;

// Toggle button: shows one of its items. A press first advances to the next item (wrapping), then calls back.
class Toggle : public MenuItem {
public:
    static std::shared_ptr<Toggle> create(std::vector<std::shared_ptr<MenuItem>> items, MenuCallback cb = {});
    // Sets the shown item without calling back; out-of-range indexes are ignored.
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_index; }
    MenuItem* item(int index) const;
    int itemCount() const { return int(m_items.size()); }

    void selected() override;
    void unselected() override;
    void activate() override;
    const char* kind() const override { return "Toggle"; }
    void dumpFields(JsonWriter& out) const override;

private:
    std::vector<MenuItem*> m_items;
    int m_index = 0;
};
using TogglePtr = std::shared_ptr<Toggle>;

class Menu : public Node {
public:
    static std::shared_ptr<Menu> create();
    Menu();
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    const char* kind() const override { return "Menu"; }

private:
    MenuItem* itemAt(Vec2 world) const;
    // Whether `item` is still one of this menu's items (it may have been removed while a finger was on it).
    bool owns(const MenuItem* item) const;
    MenuItem* m_active = nullptr; // the item the current touch began on
    bool m_enabled = true;
};
using MenuPtr = std::shared_ptr<Menu>;

} // namespace eng
