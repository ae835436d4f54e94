// The pattern every screen of the app is built on: one full-screen layer per screen class, wrapped by a static
// factory in an engine scene, which builds its pictures and buttons when it is created, runs an opening, and
// leaves through a closing that picks the next screen from a number kept in the scene (the closing target).
//
// How a screen uses it:
//
//   class SceneResults final : public KelvoScene<SceneResults> {
//   public:
//       static constexpr const char* kSceneName = "SceneResults";  // engine scene name and analytics screen name
//       // static constexpr const char* kScreenName = "scene_more"; // only where the analytics name differs
//       virtual void ButtonHomeCallback(eng::Node* sender);         // one virtual per button, in button order
//   protected:
//       void createPictures() override;     // pictures at z 0, in adding order
//       void createButtons() override;      // addButton({...}) rows; the menu is added at z 1 afterwards
//       void playOpening() override;        // entrance actions, then afterOpening()
//       void onBackKey() override;          // what the Back key does
//       std::span<const ClosingRow> closingTable() const override; // target -> next screen
//   };
//   eng::ScenePtr next = SceneResults::createScene();
//
// Creation (SceneBase::init, the creation hook), in order: report the screen to analytics; freeze flag false,
// closing target 0, then resetState() for the screen's own fields; createPictures(); a menu at (0, 0) filled by
// createButtons() and added at menuZOrder() (1 unless the screen says otherwise); createOverlays(); a
// one-touch-at-a-time swallowing touch listener and a key listener, both attached to the layer so they live and
// die with it; playOpening(); finally the pictures of the screens in closingTable() are decoded ahead.
//
// Freeze flag: true while the screen must not react. playOpening sets it and afterOpening clears it (at once, not
// when the entrance ends, so a screen can be touched while it still pops in). playClosing sets it for good.
// Buttons are served by the engine's menu before the layer's touch listener; the flag reaches them only through
// the check at the top of their callbacks (pressButton does it).
//
// Closing: playClosing -> afterClosing: stop the layer's actions, stop all effects, closingAudio(), then the row
// of closingTable() for the closing target replaces the running scene, directly or through a fade through black of
// the row's length. A target without a row, or with a row whose screen is not part of the build yet, logs a
// warning naming the screen and leaves the scene where it is, frozen.
#pragma once

#include "engine/director.hpp"
#include "engine/input.hpp"
#include "engine/menu.hpp"
#include "engine/node.hpp"
#include "engine/sprite.hpp"

#include <span>
#include <string>
#include <type_traits>

// One row of a screen's closing table: where a closing target leads. A screen names its successor by scene
// class name and never includes its header; the screen registry (framework/screen_registry.hpp) turns the name
// into the screen.
struct ClosingRow {
    int target = 0;
    // The next screen's scene class name, as registered.
    const char* next = "";
    // Seconds of the fade through black into the next screen; 0 replaces the running scene directly, at the
    // start of the next frame.
    double fadeSeconds = 0;
};

// Seconds of the usual fade through black between screens.
inline constexpr double kSceneFadeSeconds = 0.5;
// Tag of the screen's layer inside its engine scene.
inline constexpr int kSceneLayerTag = 1;
// The click every button makes.
inline constexpr const char* kTouchSound = "sfx/touch";

// One picture of a screen's layout table, made with KelvoRes::createSprite.
struct PictureRow {
    const char* image = "";
    eng::Vec2 pos;
    int z = 0;
};

class SceneBase : public eng::Layer {
public:
    // The creation hook; false when the screen could not be built.
    virtual bool init();

    virtual void playOpening();  // default: freeze, then afterOpening()
    virtual void afterOpening(); // default: clear the freeze flag
    virtual void playClosing();  // default: freeze, then afterClosing()
    virtual void afterClosing(); // default: the closing steps in the header comment
    void unfreeze() { m_freeze = false; }

    bool isFrozen() const { return m_freeze; }
    // True once a closing has replaced this screen by the next one; from then on closings and button presses of
    // this screen do nothing, so that two presses in one frame never build two next screens.
    bool hasHandedOver() const { return m_replaced; }
    int closingTarget() const { return m_closingTarget; }
    void setClosingTarget(int target) { m_closingTarget = target; }
    eng::Menu* menu() const { return m_menu; }
    const std::string& screenName() const { return m_screenName; }

    // Replaces the running scene with the row for the closing target; false (and a warning) when there is none.
    bool replaceByClosingTarget();
    // Every place this screen can lead to (its closing table).
    std::span<const ClosingRow> closingRows() const { return closingTable(); }

protected:
    // ----- what a screen adds -----
    virtual void resetState() {}
    virtual void createPictures() {}
    virtual void createButtons() {}
    // The z-order at which the menu joins the layer; 1 puts the buttons above every picture at z 0.
    virtual int menuZOrder() const { return 1; }
    // What is drawn over the buttons, made once the menu has joined the layer.
    virtual void createOverlays() {}
    // Default: claim every touch while not frozen.
    virtual bool onTouchBegan(const eng::Touch& touch);
    virtual void onTouchMoved(const eng::Touch& /*touch*/) {}
    virtual void onTouchEnded(const eng::Touch& /*touch*/) {}
    // The engine took a claimed touch away without a lift (the frame loop stopped with a finger down, the scene
    // was replaced, a second "began" for the same finger). Default: nothing. A screen that keeps something
    // running for the length of a touch (a looped sound, a drag) ends it here.
    virtual void onTouchCancelled(const eng::Touch& /*touch*/) {}
    // Default: the Back key goes to onBackKey(); every other key is ignored.
    virtual void onKeyPressed(eng::KeyCode key);
    virtual void onBackKey() {}
    // Sounds of the closing, after effects are stopped and before the scene is replaced.
    virtual void closingAudio() {}
    virtual std::span<const ClosingRow> closingTable() const { return {}; }

    // ----- button callback forms -----
    // The common form: return when frozen; set the target; playClosing(); then the click, so it is heard over
    // the change of screen.
    void pressButton(int target);
    // The same without the freeze check (buttons that still work while a closing is under way), but doing nothing
    // once this screen has handed over to the next.
    void pressButtonUnguarded(int target);

    // ----- building -----
    // A picture from a name under "gfx/" (KelvoRes::createSprite), placed and added to the layer.
    eng::Sprite* addPicture(const std::string& name, eng::Vec2 pos, int z = 0);
    eng::Sprite* addPicture(const PictureRow& row) { return addPicture(row.image, row.pos, row.z); }
    // A picture loaded straight from its file (the path starts with "gfx/").
    eng::Sprite* addPictureFromFile(const std::string& path, eng::Vec2 pos, int z = 0);
    // A two-image button (normal, pressed) placed in the menu.
    eng::Button* addTwoImageButton(const std::string& normal, const std::string& pressed, eng::Vec2 pos,
                                   eng::MenuCallback callback);

    bool m_freeze = false;
    int m_closingTarget = 0;
    eng::Menu* m_menu = nullptr;

    // Makes a screen's engine scene: runs the layer's creation, then puts the layer at tag 1 inside an eng::Scene
    // named `sceneName`. nullptr (and an error) when the creation fails.
    static eng::ScenePtr wrapInScene(const std::shared_ptr<SceneBase>& layer, const char* sceneName,
                                     const char* screenName);

private:
    std::string m_screenName;
    bool m_replaced = false;
    bool m_waitingForFiles = false; // the next screen's files are still on their way
};

template <typename Derived> class KelvoScene : public SceneBase {
public:
    using Callback = void (Derived::*)(eng::Node* sender);

    // One button of a screen's button table.
    struct ButtonRow {
        const char* normal = "";
        const char* pressed = "";
        eng::Vec2 pos;
        Callback callback = nullptr;
    };

    // The static factory.
    static eng::ScenePtr createScene() {
        auto layer = std::make_shared<Derived>();
        if constexpr (requires { Derived::kScreenName; }) {
            return wrapInScene(layer, Derived::kSceneName, Derived::kScreenName);
        } else {
            return wrapInScene(layer, Derived::kSceneName, Derived::kSceneName);
        }
    }

protected:
    // Binds a scene operation as a menu callback; virtual callbacks dispatch as usual.
    eng::MenuCallback bind(Callback callback) {
        auto* self = static_cast<Derived*>(this);
        return [self, callback](eng::Node* sender) { (self->*callback)(sender); };
    }

    eng::Button* addButton(const ButtonRow& row) {
        return addTwoImageButton(row.normal, row.pressed, row.pos, row.callback ? bind(row.callback) : nullptr);
    }
};
