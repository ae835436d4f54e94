// Saving a creative page as a picture, shared by the colouring book and the sticker book.
//
// The camera press slides the tool panels away, takes a picture of the page as the screen shows it, writes it as
// a PNG into the writable directory, asks the host to copy it into the user's pictures, and shows a "saved" notice
// with an Ok button. Each screen keeps what is its own (which buttons it disables, what slides where, its flash
// layer's colour, when the notice comes) and hands the rest to one PictureCapture it owns:
//
//   // creation, after the screen's own pictures and menus:
//   m_capture.attach(*this, *m_flashLayer, PictureCapture::addNotice(*this), *m_buttonOk);
//   // ButtonCameraCallback, after the freeze check and the disabling:
//   m_capture.start({.panelHide = [this] { panelHide(); }, .capturing = [this] { capturing(); },
//                    .panelBack = [this] { panelBack(); }});
//   void capturing() { m_capture.capture(); }
//   void closeAds() { m_capture.showNotice(); }
//
// Timeline of start() (t = 0 at the press): the click; the layer runs panelHide, waits 0.5 s, capturing, waits
// 0.5 s, panelBack; the flash layer is at opacity 25 at once, waits 0.5 s and fades out over 0.5 s (so it is in
// the picture at its opacity 25). With closeAdsAfterSeconds >= 0 the layer also calls closeAds that long after the
// press. Everything runs as actions on the layer and the flash layer: a closing that stops the layer's actions
// stops the later steps.
//
// The picture (capture()): a surface of the window's size in design units (each side truncated to an integer),
// laid over the visible area (so on a screen narrower or wider than 4:3 it holds exactly what the screen shows),
// into which the whole scene is drawn as it stands; then "sfx/photo". The file is kSavedPictureName under the
// writable directory; its folders are made first. Encoding and writing happen on a worker thread, through a
// temporary file renamed into place, so a reader never sees a half-written picture and an earlier picture stays
// whole until the new one replaces it.
//
// When the write has completed (on the engine thread; headless at the next frame):
// - written: the host is asked to copy the file (GlobalVar::jniCopyScreenshot with kSavedPictureName), and only
//   then; the copy request is made even when the screen has been left in the meantime;
// - failed (folders cannot be made, disk full, no drawing device): no copy is asked for, no saved notice ever
//   shows, and the platform's message box says that the picture was not saved (title kNotSavedTitle). The Ok,
//   Home and Back buttons keep working as before.
//
// The notice (showNotice(), the screen's closeAds): dim layer to opacity 100; the saved box and text shown and
// dropped from 500 above their places over 0.5 s with back-out easing; the Ok button from scale 0, after 0.5 s,
// to 1 over 0.5 s with back-out easing. Asked for while the write is still under way, it comes as soon as the
// write has completed. After a failure it never comes; only the Ok button grows in the same way, since the tools
// stay off once a save was tried and Ok leads to a fresh page.
#pragma once

#include "engine/canvas.hpp"
#include "engine/menu.hpp"
#include "engine/node.hpp"
#include "engine/sprite.hpp"

#include <functional>
#include <memory>
#include <span>

class PictureCapture {
public:
    // Relative to the writable directory.
    static constexpr const char* kSavedPictureName = "data/data/com.kelvo.tavitvelora/imageforphotolib.png";
    static constexpr const char* kNotSavedTitle = "Picture Not Saved";
    static constexpr const char* kNotSavedMessage = "The picture could not be saved.";
    static constexpr const char* kPhotoSound = "sfx/photo";

    enum class State {
        Idle,    // no picture taken yet
        Writing, // taken; the file is being written
        Written, // written; the host was asked to copy it
        Failed,  // not written; the user was told
    };

    // The notice's pieces, made by addNotice in this order: the dim layer (black, alpha 150, opacity 0, z 10), the
    // saved box ("Box.png", scale 0.9, at (512, 384), z 10, hidden) and the saved text ("TextSavedPicture.png", at
    // (512, 434), z 11, hidden), added to `layer`.
    struct Notice {
        eng::ColorLayer* dimLayer = nullptr;
        eng::Sprite* savedBox = nullptr;
        eng::Sprite* savedText = nullptr;
    };
    static Notice addNotice(eng::Node& layer);

    // One move of a screen's panelHide: a node and its offset (design units); panelBack moves it back by the
    // opposite offset. Each screen lists its own moves.
    struct PanelMove {
        eng::Node* node;
        eng::Vec2 hide;
    };
    // Starts every move at once, each a move-by over `seconds`: by its hide offset, or, with `back`, by the
    // opposite one.
    static void movePanels(std::span<const PanelMove> moves, double seconds, bool back);

    PictureCapture();
    ~PictureCapture();
    PictureCapture(const PictureCapture&) = delete;
    PictureCapture& operator=(const PictureCapture&) = delete;

    // The screen's layer (which runs the chain and whose scene is captured), its flash layer, the notice and its
    // Ok button (kept at scale 0 by the screen until the notice). All must live as long as this object, which
    // the screen's layer owns.
    void attach(eng::Node& layer, eng::Node& flashLayer, Notice notice, eng::Node& okButton);

    struct Steps {
        std::function<void()> panelHide;
        std::function<void()> capturing;
        std::function<void()> panelBack;
        // When >= 0: the layer also waits this many seconds after the press, then calls closeAds.
        double closeAdsAfterSeconds = -1;
        std::function<void()> closeAds;
    };
    // The camera press after the screen's own checks and disabling: see the timeline above.
    void start(const Steps& steps);
    // Takes the picture and starts the write; see above. A second call while a write is under way is ignored.
    void capture();
    // Shows the saved notice once the picture is written; see above.
    void showNotice();

    State state() const;
    // The file's full path: the writable directory followed by kSavedPictureName.
    static std::string savedPicturePath();

private:
    // A transparent surface of the window's size laid over the visible area.
    static eng::CanvasPtr makeSurface();
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
