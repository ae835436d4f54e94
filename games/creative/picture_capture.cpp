// The save of a creative page: the press's timeline, the picture, the write's outcome and the saved notice.
//
// The outcome of the write arrives on the engine thread after the picture was taken, possibly after the screen
// was left. It therefore holds only a weak reference to the shared state: the host copy (or the failure message)
// happens whatever became of the screen, the notice only while the screen still exists.
#include "games/creative/picture_capture.hpp"

#include "engine/actions.hpp"
#include "engine/canvas.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "framework/global_var.hpp"
#include "framework/kelvo_audio.hpp"
#include "framework/kelvo_res.hpp"

#include <filesystem>

namespace {

constexpr std::uint8_t kFlashOpacity = 25;
constexpr double kPanelSeconds = 0.5;
constexpr double kFlashHoldSeconds = 0.5;
constexpr double kFlashFadeSeconds = 0.5;
constexpr std::uint8_t kDimOpacity = 100;
constexpr float kNoticeDrop = 500;
constexpr double kNoticeDropSeconds = 0.5;
constexpr double kOkWaitSeconds = 0.5;
constexpr double kOkGrowSeconds = 0.5;
constexpr const char* kTouchSound = "sfx/touch";

eng::Node& rootOf(eng::Node& node) {
    eng::Node* n = &node;
    while (n->parent()) {
        n = n->parent();
    }
    return *n;
}

} // namespace

struct PictureCapture::Shared {
    eng::Node* layer = nullptr;
    eng::Node* flashLayer = nullptr;
    Notice notice;
    eng::Node* okButton = nullptr;
    State state = State::Idle;
    bool noticeWanted = false;
    // The surface the next picture is drawn into, made at the press.
    eng::CanvasPtr surface;

    void show() {
        noticeWanted = false;
        if (!layer || !notice.dimLayer || !notice.savedBox || !notice.savedText || !okButton) {
            ENG_LOG(Warning, "CAPTURE", "saved notice asked for before its pieces were attached");
            return;
        }
        notice.dimLayer->setOpacity(kDimOpacity);
        for (eng::Node* piece : {static_cast<eng::Node*>(notice.savedBox), static_cast<eng::Node*>(notice.savedText)}) {
            piece->setVisible(true);
            piece->setPosition(piece->position() + eng::Vec2{0, kNoticeDrop});
            piece->runAction(eng::backOut(eng::moveBy(kNoticeDropSeconds, {0, -kNoticeDrop})));
        }
        growOk();
    }

    // The Ok button grows in after a save, written or not: the tools stay off once a save was tried, and Ok is
    // the way to a fresh page.
    void growOk() {
        if (!okButton) {
            return;
        }
        okButton->setScale(0);
        okButton->runAction(eng::seq(eng::wait(kOkWaitSeconds), eng::backOut(eng::scaleTo(kOkGrowSeconds, 1.0f))));
    }
};

PictureCapture::PictureCapture() : m_shared(std::make_shared<Shared>()) {}

PictureCapture::~PictureCapture() = default;

PictureCapture::Notice PictureCapture::addNotice(eng::Node& layer) {
    Notice notice;
    auto dim = eng::ColorLayer::create({0, 0, 0, 150});
    dim->setOpacity(0);
    notice.dimLayer = eng::addTo(layer, std::move(dim), 10);
    auto box = KelvoRes::createSprite("Box.png");
    box->setScale(0.9f);
    box->setPosition(512, 384);
    box->setVisible(false);
    notice.savedBox = eng::addTo(layer, std::move(box), 10);
    auto text = KelvoRes::createSprite("TextSavedPicture.png");
    text->setPosition(512, 434);
    text->setVisible(false);
    notice.savedText = eng::addTo(layer, std::move(text), 11);
    return notice;
}

void PictureCapture::movePanels(std::span<const PanelMove> moves, double seconds, bool back) {
    for (const PanelMove& m : moves) {
        m.node->runAction(eng::moveBy(seconds, back ? -m.hide : m.hide));
    }
}

void PictureCapture::attach(eng::Node& layer, eng::Node& flashLayer, Notice notice, eng::Node& okButton) {
    m_shared->layer = &layer;
    m_shared->flashLayer = &flashLayer;
    m_shared->notice = notice;
    m_shared->okButton = &okButton;
}

void PictureCapture::start(const Steps& steps) {
    if (!m_shared->layer || !m_shared->flashLayer) {
        ENG_LOG(Warning, "CAPTURE", "camera pressed before the save was attached to its screen");
        return;
    }
    KelvoAudio::playEffect(kTouchSound);
    // The picture's surface and its shutter sound are made ready at the press, whose frame has little else to
    // do, so that the frame of the picture itself only draws it and reads it back.
    m_shared->surface = makeSurface();
    m_shared->surface->clear({0, 0, 0, 0});
    KelvoAudio::preloadEffect(kPhotoSound);
    auto callIf = [](const std::function<void()>& fn) {
        return eng::call([fn] {
            if (fn) {
                fn();
            }
        });
    };
    m_shared->layer->runAction(eng::seq(callIf(steps.panelHide), eng::wait(kPanelSeconds), callIf(steps.capturing),
                                        eng::wait(kPanelSeconds), callIf(steps.panelBack)));
    m_shared->flashLayer->setOpacity(kFlashOpacity);
    m_shared->flashLayer->runAction(eng::seq(eng::wait(kFlashHoldSeconds), eng::fadeOut(kFlashFadeSeconds)));
    if (steps.closeAdsAfterSeconds >= 0) {
        m_shared->layer->runAction(eng::seq(eng::wait(steps.closeAdsAfterSeconds), callIf(steps.closeAds)));
    }
}

eng::CanvasPtr PictureCapture::makeSurface() {
    const eng::Director& director = eng::engine().director();
    const eng::Size win = director.winSize();
    const int w = int(win.width), h = int(win.height);
    // The surface lies over the visible area, which is centred on the design area: at (w / 2, h / 2) it would
    // show a shifted picture on any screen that is not 4:3.
    auto surface = eng::Canvas::create(w, h);
    surface->setPosition(director.visibleOrigin() + eng::Vec2{float(w) / 2, float(h) / 2});
    return surface;
}

std::string PictureCapture::savedPicturePath() {
    return eng::engine().files().writablePath() + kSavedPictureName;
}

void PictureCapture::capture() {
    if (!m_shared->layer) {
        ENG_LOG(Warning, "CAPTURE", "picture asked for before the save was attached to its screen");
        return;
    }
    if (m_shared->state == State::Writing) {
        return;
    }
    eng::CanvasPtr surface = std::move(m_shared->surface);
    if (const eng::CanvasPtr fitting = makeSurface(); !surface || surface->pixelWidth() != fitting->pixelWidth() ||
                                                      surface->pixelHeight() != fitting->pixelHeight() ||
                                                      surface->position() != fitting->position()) {
        surface = fitting; // no press made it ready, or the window changed since
    }
    if (surface->begin()) {
        surface->drawNode(rootOf(*m_shared->layer));
        surface->end();
    }
    KelvoAudio::playEffect(kPhotoSound);

    const std::string path = savedPicturePath();
    m_shared->state = State::Writing;
    std::weak_ptr<Shared> weak = m_shared;
    auto finish = [weak](bool ok) {
        if (ok) {
            GlobalVar::jniCopyScreenshot(kSavedPictureName);
        } else {
            eng::engine().messageBox().show(kNotSavedTitle, kNotSavedMessage);
        }
        if (auto shared = weak.lock()) {
            shared->state = ok ? State::Written : State::Failed;
            if (ok && shared->noticeWanted) {
                shared->show();
            }
            shared->noticeWanted = false;
        }
    };
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!eng::FileSystem::createDirectories(folder)) {
        ENG_LOG(Warning, "CAPTURE", "cannot make the folder %s; the picture is not saved", folder.c_str());
        finish(false);
        return;
    }
    // Read back once the frame's drawing is finished, which then includes the page's.
    eng::engine().director().afterDrawing([surface, path, finish] { surface->saveToFile(path, finish); });
}

void PictureCapture::showNotice() {
    switch (m_shared->state) {
    case State::Written:
        m_shared->show();
        break;
    case State::Writing:
        m_shared->noticeWanted = true;
        break;
    case State::Failed:
        // Nothing was saved: a notice would say otherwise. The message box has told the user.
        m_shared->growOk();
        break;
    case State::Idle:
        break;
    }
}

PictureCapture::State PictureCapture::state() const {
    return m_shared->state;
}
