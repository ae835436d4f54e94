// The message box. Headless only the "msgbox" event; in a window the engine draws the box itself as the
// director's overlay, so the frame loop, the music's picture follower and automation all carry on while it is
// up (a system box would hold the loop until it is closed).
//
// The box: the scene dimmed, a white panel with a coloured edge in the middle of the visible area, the title,
// the text wrapped to the panel, and one wide OK button, big enough for a parent's finger.
#include "engine/engine.hpp"
#include "engine/event_log.hpp"
#include "engine/json.hpp"
#include "engine/label.hpp"
#include "engine/log.hpp"
#include "engine/menu.hpp"
#include "engine/services.hpp"

#include <algorithm>

namespace eng {
namespace {

constexpr const char* kFont = "fonts/GROBOLD.ttf";
constexpr float kPanelWidth = 620; // narrower only on a screen narrower than that
constexpr float kPadding = 32;
constexpr float kEdge = 6;
constexpr float kGap = 22;
constexpr Size kOkSize{220, 76};
constexpr Color4B kDim{0, 0, 0, 140};
constexpr Color4B kEdgeColour{255, 154, 46, 255};
constexpr Color4B kPanelColour{255, 255, 255, 255};
constexpr Color4B kTitleColour{40, 40, 60, 255};
constexpr Color4B kTextColour{70, 70, 90, 255};
constexpr Color3B kOkColour{32, 184, 176};
constexpr Color3B kOkPressedColour{22, 130, 124};

// The OK button: a coloured plate with its word, darker while the finger is on it.
class OkButton final : public MenuItem {
public:
    static std::shared_ptr<OkButton> create(MenuCallback cb) {
        auto b = std::make_shared<OkButton>();
        b->setContentSize(kOkSize);
        auto plate = ColorLayer::create({kOkColour.r, kOkColour.g, kOkColour.b, 255}, kOkSize);
        b->m_plate = plate.get();
        b->addChild(plate);
        auto word = Label::create("OK", kFont, 38);
        word->setAnchor({0.5f, 0.5f});
        word->setPosition(kOkSize.width / 2, kOkSize.height / 2);
        b->addChild(word);
        b->setCallback(std::move(cb));
        return b;
    }
    void selected() override {
        MenuItem::selected();
        m_plate->setColor(kOkPressedColour);
    }
    void unselected() override {
        MenuItem::unselected();
        m_plate->setColor(kOkColour);
    }
    const char* kind() const override { return "MessageBoxOk"; }

private:
    ColorLayer* m_plate = nullptr;
};

} // namespace

MessageBox::MessageBox(EventLog& events, bool headless) : m_events(events), m_headless(headless) {}

MessageBox::~MessageBox() = default;

void MessageBox::show(const std::string& title, const std::string& message) {
    m_events.record("msgbox", {{"title", title}, {"message", message}});
    if (m_headless) {
        return;
    }
    ENG_LOG(Info, "SHELL", "message box \"%s\": %s", title.c_str(), message.c_str());
    m_waiting.push_back({title, message});
    if (!m_shown) {
        showNext();
    }
}

std::optional<std::string> MessageBox::shownTitle() const {
    return m_shown;
}

std::optional<Vec2> MessageBox::okButtonCentre() const {
    return m_shown ? std::optional<Vec2>(m_okCentre) : std::nullopt;
}

void MessageBox::dismiss() {
    if (!m_shown) {
        return;
    }
    ENG_LOG(Info, "SHELL", "message box \"%s\" closed", m_shown->c_str());
    m_shown.reset();
    const NodePtr keep = std::move(m_box); // the OK's callback runs inside the box
    if (Engine::exists()) {
        Engine::get().director().setOverlay(nullptr);
    }
    showNext();
}

void MessageBox::showNext() {
    if (m_waiting.empty() || !Engine::exists()) {
        return;
    }
    const Pending box = std::move(m_waiting.front());
    m_waiting.pop_front();
    Director& director = Engine::get().director();
    const Vec2 origin = director.visibleOrigin();
    const Size visible = director.visibleSize();

    auto root = Scene::create("MessageBox");
    root->addChild(ColorLayer::create(kDim, visible));
    root->children().back()->setPosition(origin);
    // Every touch and key is the box's while it is up; a touch beside the panel does nothing.
    root->addTouchListener({.began = [](const Touch&) { return true; }});
    root->addKeyListener({.released = [this](KeyCode key) {
        if (key == KeyCode::Back || key == KeyCode::Enter) {
            dismiss();
        }
    }});

    const float panelWidth = std::min(kPanelWidth, visible.width - 40);
    const float textWidth = panelWidth - 2 * kPadding;
    auto title = Label::create(box.title, kFont, 36, {textWidth, 0});
    title->setTextColor(kTitleColour);
    auto text = Label::create(box.message, kFont, 26, {textWidth, 0});
    text->setTextColor(kTextColour);
    // The panel grows with its text, but never past the visible height (a very long text is cut at the bottom).
    const float textHeight = std::min(text->contentSize().height, visible.height - 300);
    const float panelHeight = std::min(visible.height - 40, kPadding + title->contentSize().height + kGap + textHeight +
                                                                kGap + kOkSize.height + kPadding);
    const Vec2 centre{origin.x + visible.width / 2, origin.y + visible.height / 2};
    const Vec2 corner{centre.x - panelWidth / 2, centre.y - panelHeight / 2};
    auto edge = ColorLayer::create(kEdgeColour, {panelWidth + 2 * kEdge, panelHeight + 2 * kEdge});
    edge->setPosition(corner.x - kEdge, corner.y - kEdge);
    root->addChild(edge);
    auto panel = ColorLayer::create(kPanelColour, {panelWidth, panelHeight});
    panel->setPosition(corner);
    root->addChild(panel);

    const float top = corner.y + panelHeight - kPadding;
    title->setAnchor({0.5f, 1});
    title->setPosition(centre.x, top);
    root->addChild(title);
    text->setAnchor({0.5f, 1});
    text->setPosition(centre.x, top - title->contentSize().height - kGap);
    root->addChild(text);

    m_okCentre = {centre.x, corner.y + kPadding + kOkSize.height / 2};
    auto menu = Menu::create();
    auto ok = OkButton::create([this](Node*) { dismiss(); });
    ok->setPosition(m_okCentre);
    menu->addChild(ok);
    root->addChild(menu);

    m_shown = box.title;
    m_box = root;
    director.setOverlay(root);
}

} // namespace eng
