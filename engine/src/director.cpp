// The scene manager and the frame loop.
//
// Sections: scenes, resolution, frame loop, input, drawing.
//
// Scene changes wait for the start of the next frame, so that a scene replaced from one of its own callbacks
// finishes the frame it is in. With a fade, both scenes are stepped for its whole length (the incoming scene's
// clock runs from the start of the fade) but only one is drawn: the old one under a darkening overlay in the
// first half, the new one under a lightening overlay in the second. Where pictures are decoded on workers only (a
// window), a new scene whose pictures are not all on the device yet waits: a fade at its darkest, a direct
// replacement behind the old scene, which stays drawn and hears nothing meanwhile.
#include "engine/director.hpp"

#include "draw_tree_internal.hpp"
#include "engine/engine.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/render_context.hpp"
#include "node_internal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

namespace eng {
namespace {
// The longest a scene change waits for the new scene's pictures; past it, drawing waits for each.
constexpr std::chrono::seconds kMaxPictureWait{1};
} // namespace

struct Director::Impl {
    ScenePtr running;
    ScenePtr outgoing; // the old scene during a fade
    ScenePtr pending;
    NodePtr overlay;
    bool pendingFade = false;
    // A direct replacement waits behind the old scene for its pictures, since pendingHoldStarted.
    bool pendingHeld = false;
    std::chrono::steady_clock::time_point pendingHoldStarted;
    double pendingSeconds = 0;
    Color3B pendingColour = kBlack3B;

    // Work for after the frame's drawing (afterDrawing), while a loop runs it.
    bool runsAfterDrawing = false;
    std::vector<std::function<void()>> afterDrawing;

    bool fading = false;
    double fadeSeconds = 0;
    double fadeElapsed = 0;
    bool holding = false; // the fade has stayed at its darkest for the new scene's pictures, since holdStarted
    std::chrono::steady_clock::time_point holdStarted;
    Color3B fadeColour = kBlack3B;

    // One record serves both kinds of input: `isKey` tells whether `key` and `pressed` count, or
    // `phase`, `location` and `id`.
    struct QueuedInput {
        bool isKey = false;
        TouchPhase phase = TouchPhase::Began;
        Vec2 location;
        int id = 0;
        KeyCode key = KeyCode::None;
        bool pressed = false;
    };
    // Touches and keys share one queue so that they are dispatched in the order they arrived.
    std::deque<QueuedInput> queue;

    // Remembers a listener that accepted a touch. The weak pointer does not keep a removed node
    // alive, and the id is looked up again before each call because the listener may be gone by
    // then.
    struct Claim {
        std::weak_ptr<Node> node;
        ListenerId listener = 0;
    };
    struct TouchState {
        Touch touch;
        std::vector<Claim> claims;
    };
    std::map<int, TouchState> touches;
};

namespace {

// Recorded when the scene is asked for, not when it starts, so a scene that is replaced before its
// first frame still appears in the log.
void logSceneEvent(const Scene& scene) {
    if (Engine::exists()) {
        Engine::get().events().record("scene", {{"name", scene.name()}});
    }
}

// The result points into the node's own list. Callers copy the callback out before calling it,
// since the callback may change that list.
const TouchListener* findTouchListener(const Node& node, ListenerId id) {
    for (const auto& [lid, l] : node.touchListeners()) {
        if (lid == id) {
            return &l;
        }
    }
    return nullptr;
}

const KeyListener* findKeyListener(const Node& node, ListenerId id) {
    for (const auto& [lid, l] : node.keyListeners()) {
        if (lid == id) {
            return &l;
        }
    }
    return nullptr;
}

} // namespace

Director::Director() : m_impl(std::make_unique<Impl>()) {}

Director::~Director() {
    if (m_impl->overlay) {
        m_impl->overlay->setRunning(false);
    }
    if (m_impl->outgoing) {
        m_impl->outgoing->setRunning(false);
    }
    if (m_impl->running) {
        m_impl->running->setRunning(false);
    }
}

// ----- scenes -----

void Director::runWithScene(ScenePtr scene) {
    if (!scene) {
        ENG_LOG(Error, "DIRECTOR", "runWithScene with no scene ignored");
        return;
    }
    // Only the very first scene starts at once. Any later one goes through replaceScene, which
    // also records the event, so it is logged once.
    if (m_impl->running || m_impl->pending) {
        replaceScene(std::move(scene));
        return;
    }
    logSceneEvent(*scene);
    m_impl->running = std::move(scene);
    m_impl->running->setRunning(true);
}

// The last request before the next frame wins: an earlier pending scene is dropped without ever
// running, and a fade asked for with it is dropped too.
void Director::replaceScene(ScenePtr scene) {
    if (!scene) {
        ENG_LOG(Error, "DIRECTOR", "replaceScene with no scene ignored");
        return;
    }
    logSceneEvent(*scene);
    m_impl->pending = std::move(scene);
    m_impl->pendingFade = false;
}

void Director::replaceSceneWithFade(ScenePtr scene, double seconds, Color3B colour) {
    if (!scene) {
        ENG_LOG(Error, "DIRECTOR", "replaceSceneWithFade with no scene ignored");
        return;
    }
    logSceneEvent(*scene);
    m_impl->pending = std::move(scene);
    // Zero or negative seconds give a plain swap, which also keeps render from dividing by a zero
    // length.
    m_impl->pendingFade = seconds > 0;
    m_impl->pendingSeconds = seconds;
    m_impl->pendingColour = colour;
}

// Before any scene runs, this gives the one waiting to start. During a fade it is the incoming
// scene.
Scene* Director::runningScene() const {
    return m_impl->running ? m_impl->running.get() : m_impl->pending.get();
}

bool Director::isInTransition() const {
    return m_impl->fading || (m_impl->pending && (m_impl->pendingFade || m_impl->pendingHeld));
}

void Director::setOverlay(NodePtr overlay) {
    if (overlay == m_impl->overlay) {
        return;
    }
    cancelAllTouches();
    if (m_impl->overlay) {
        m_impl->overlay->setRunning(false);
    }
    m_impl->overlay = std::move(overlay);
    if (m_impl->overlay) {
        m_impl->overlay->setRunning(true);
    }
}

Node* Director::overlay() const {
    return m_impl->overlay.get();
}

// Held touches are cancelled here because stepFrame discards queued input while stopped, so their
// end might never be delivered.
void Director::stopAnimation() {
    m_animating = false;
    cancelAllTouches();
}

void Director::end() {
    m_ended = true;
}

void Director::reset() {
    setOverlay(nullptr);
    cancelAllTouches();
    if (m_impl->outgoing) {
        m_impl->outgoing->setRunning(false);
    }
    if (m_impl->running) {
        m_impl->running->setRunning(false);
    }
    m_impl->outgoing.reset();
    m_impl->running.reset();
    m_impl->pending.reset();
    m_impl->pendingHeld = false;
    m_impl->fading = false;
    m_impl->queue.clear();
    m_ended = false;
}

void Director::cancelAllTouches() {
    // The map is emptied before any callback runs, so a callback that cancels touches again finds
    // nothing and cannot disturb this loop.
    auto touches = std::move(m_impl->touches);
    m_impl->touches.clear();
    for (auto& [id, state] : touches) {
        for (const auto& claim : state.claims) {
            const NodePtr node = claim.node.lock();
            if (!node) {
                continue;
            }
            if (const TouchListener* l = findTouchListener(*node, claim.listener); l && l->cancelled) {
                // Copied because the callback may remove its own listener, which would destroy the
                // function while it runs.
                auto fn = l->cancelled;
                fn(state.touch);
            }
        }
    }
}

void Director::swapInPendingScene() {
    if (!m_impl->pending) {
        return;
    }
    if (!m_impl->pendingFade && m_impl->running && Engine::exists() && Engine::get().textures().picturesPending()) {
        // Shown now, the new scene's first frame would wait for its pictures' decoding and upload: the old scene
        // stays a few frames more instead, as a fade stays at its darkest, bounded in real time. The fingers down
        // on it are let go, as at the change itself.
        const auto now = std::chrono::steady_clock::now();
        if (!m_impl->pendingHeld) {
            m_impl->pendingHeld = true;
            m_impl->pendingHoldStarted = now;
            cancelAllTouches();
        }
        if (now - m_impl->pendingHoldStarted < kMaxPictureWait) {
            return;
        }
    }
    m_impl->pendingHeld = false;
    cancelAllTouches();
    ScenePtr next = std::move(m_impl->pending);
    m_impl->pending.reset();
    // A fade still running is cut short: its old scene leaves now.
    if (m_impl->outgoing) {
        m_impl->outgoing->setRunning(false);
        m_impl->outgoing.reset();
    }
    m_impl->fading = false;
    if (m_impl->pendingFade && m_impl->running) {
        m_impl->outgoing = std::move(m_impl->running);
        m_impl->fading = true;
        m_impl->fadeSeconds = m_impl->pendingSeconds;
        m_impl->fadeElapsed = 0;
        m_impl->holding = false;
        m_impl->fadeColour = m_impl->pendingColour;
    } else if (m_impl->running) {
        m_impl->running->setRunning(false);
        m_impl->running.reset();
    }
    m_impl->pendingFade = false;
    m_impl->running = std::move(next);
    m_impl->running->setRunning(true);
}

// ----- resolution -----

void Director::setFrameSize(int widthPixels, int heightPixels) {
    // The previous size is kept. A zero size would give a zero scale, and pixelToDesign could not
    // invert the transform.
    if (widthPixels <= 0 || heightPixels <= 0) {
        ENG_LOG(Warning, "DIRECTOR", "frame size %dx%d ignored", widthPixels, heightPixels);
        return;
    }
    m_frameW = widthPixels;
    m_frameH = heightPixels;
}

Size Director::frameSize() const {
    return {float(m_frameW), float(m_frameH)};
}

void Director::setDesignResolution(Size design, ResolutionPolicy policy) {
    if (design.width <= 0 || design.height <= 0) {
        ENG_LOG(Warning, "DIRECTOR", "design resolution %gx%g ignored", double(design.width), double(design.height));
        return;
    }
    m_design = design;
    m_policy = policy;
}

float Director::designToPixelScale() const {
    // For a 1000x1000 frame and a 500x250 design, sx is 2 and sy is 4. FixedHeight takes 4 and
    // cuts off the sides; otherwise the smaller, 2, fits the whole design in and leaves bars.
    const float sx = float(m_frameW) / m_design.width, sy = float(m_frameH) / m_design.height;
    return m_policy == ResolutionPolicy::FixedHeight ? sy : std::min(sx, sy);
}

Size Director::winSize() const {
    if (m_policy == ResolutionPolicy::FixedHeight) {
        // In the same example, 1000 / 4 shows only 250 of the 500 design units across.
        return {float(m_frameW) / designToPixelScale(), m_design.height};
    }
    return m_design;
}

Size Director::visibleSize() const {
    return winSize();
}

Vec2 Director::visibleOrigin() const {
    if (m_policy == ResolutionPolicy::FixedHeight) {
        // The visible strip is centred on the design: (500 - 250) / 2 = 125 when the sides are
        // cut. In a frame wider than the design the result is negative.
        return {(m_design.width - winSize().width) / 2, 0};
    }
    return {0, 0};
}

// Pixel x = left + design x * scale; pixel y = frame height - (bottom + design y * scale).
Affine Director::designToPixelTransform() const {
    const float s = designToPixelScale();
    // With the numbers above, FixedHeight gives left = -125 * 4 = -500, so design x 125 lands on
    // pixel 0. The fitting case gives left 0 and bottom (1000 - 500) / 2 = 250, so design y 0
    // lands on pixel row 750.
    float left = 0, bottom = 0;
    if (m_policy == ResolutionPolicy::FixedHeight) {
        left = -visibleOrigin().x * s;
    } else {
        left = (float(m_frameW) - m_design.width * s) / 2;
        bottom = (float(m_frameH) - m_design.height * s) / 2;
    }
    return {s, 0, 0, -s, left, float(m_frameH) - bottom};
}

Vec2 Director::pixelToDesign(Vec2 pixel) const {
    return designToPixelTransform().inverse().apply(pixel);
}

Vec2 Director::designToPixel(Vec2 design) const {
    return designToPixelTransform().apply(design);
}

// ----- frame loop -----

double Director::timeAfterStep(double dt) const {
    if (!(dt >= 0)) {
        return time();
    }
    return dt == kFixedFrameStep ? clockTime(m_fixedSteps + 1, m_otherSeconds)
                                 : clockTime(m_fixedSteps, m_otherSeconds + dt);
}

void Director::stepFrame(double dt) {
    if (!m_animating) {
        m_impl->queue.clear();
        return;
    }
    if (!(dt >= 0)) {
        ENG_LOG(Warning, "DIRECTOR", "frame step %g treated as 0", dt);
        dt = 0;
    }
    if (dt == kFixedFrameStep) {
        ++m_fixedSteps;
    } else {
        m_otherSeconds += dt;
    }
    ++m_frames;

    swapInPendingScene();

    // Snapshot first: callbacks may add, remove or destroy nodes, and every node stepped stays alive for the frame.
    std::vector<NodePtr> nodes;
    if (m_impl->outgoing) {
        internal::collectInDrawOrder(*m_impl->outgoing, nodes, m_impl->outgoing);
    }
    if (m_impl->running) {
        internal::collectInDrawOrder(*m_impl->running, nodes, m_impl->running);
    }
    if (m_impl->overlay) {
        internal::collectInDrawOrder(*m_impl->overlay, nodes, m_impl->overlay);
    }
    auto attached = [this](const Node& n) {
        return n.parent() != nullptr || &n == m_impl->running.get() || &n == m_impl->outgoing.get() ||
               &n == m_impl->overlay.get();
    };
    internal::beginFrameStep();
    for (const NodePtr& n : nodes) {
        if (attached(*n)) {
            n->stepActionsAndTimers(dt);
        }
    }
    for (const NodePtr& n : nodes) {
        if (n->wantsUpdate() && attached(*n)) {
            n->update(dt);
        }
    }
    internal::endFrameStep();

    if (m_impl->fading) {
        const double half = m_impl->fadeSeconds / 2;
        const bool toNewScene = m_impl->fadeElapsed < half && m_impl->fadeElapsed + dt >= half;
        if (toNewScene && Engine::exists() && Engine::get().textures().picturesPending()) {
            // The new scene's pictures are still decoding or uploading: stay at the darkest, still drawing the
            // old scene, rather than show the new one before it is whole or wait inside one frame for it. The
            // wait is bounded in real time (a window's frame time is real time too); past it, drawing waits.
            const auto now = std::chrono::steady_clock::now();
            if (!m_impl->holding) {
                m_impl->holding = true;
                m_impl->holdStarted = now;
            }
            if (now - m_impl->holdStarted < kMaxPictureWait) {
                m_impl->fadeElapsed = std::nextafter(half, 0.0);
                dt = 0;
            }
        }
        m_impl->fadeElapsed += dt;
        if (m_impl->fadeElapsed >= m_impl->fadeSeconds - 1e-9) {
            m_impl->fading = false;
            if (m_impl->outgoing) {
                m_impl->outgoing->setRunning(false);
                m_impl->outgoing.reset();
            }
        }
    }

    std::deque<Impl::QueuedInput> queue;
    queue.swap(m_impl->queue);
    for (const auto& in : queue) {
        if (in.isKey) {
            dispatchKey(in.key, in.pressed);
        } else {
            dispatchTouch(in.phase, in.location, in.id);
        }
    }
}

// ----- input -----

void Director::queueTouch(TouchPhase phase, Vec2 design, int id) {
    Impl::QueuedInput in;
    in.phase = phase;
    in.location = design;
    in.id = id;
    m_impl->queue.push_back(in);
}

void Director::queueKey(KeyCode key, bool pressed) {
    Impl::QueuedInput in;
    in.isKey = true;
    in.key = key;
    in.pressed = pressed;
    m_impl->queue.push_back(in);
}

void Director::dispatchTouch(TouchPhase phase, Vec2 design, int id) {
    // The overlay, while there is one, hears every touch. Otherwise, during a fade neither scene hears anything;
    // a touch that was down when it began was cancelled then.
    const NodePtr root = m_impl->overlay ? m_impl->overlay : NodePtr(m_impl->running);
    if (!m_impl->overlay && (isInTransition() || !m_impl->running)) {
        return;
    }
    if (phase == TouchPhase::Began) {
        if (m_impl->touches.count(id)) {
            // A second "began" for a touch we still track: end the old one first.
            dispatchTouch(TouchPhase::Cancelled, m_impl->touches[id].touch.location, id);
        }
        Impl::TouchState state;
        state.touch = {id, design, design, design};

        // Listeners in drawing order, then asked from the front: a node's listeners sit at its own place in the
        // order, so a layer's listener is behind the layer's children.
        std::vector<NodePtr> nodes;
        internal::collectInDrawOrder(*root, nodes, root);
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            Node& node = **it;
            if (node.touchListeners().empty() || !node.listenersEnabled() || !node.isVisibleInTree()) {
                continue;
            }
            std::vector<ListenerId> ids;
            for (const auto& [lid, l] : node.touchListeners()) {
                ids.push_back(lid);
            }
            bool swallowed = false;
            bool leaving = false;
            for (const ListenerId lid : ids) {
                const TouchListener* l = findTouchListener(node, lid); // an earlier callback may have removed it
                if (!l || !l->began) {
                    continue;
                }
                const bool swallow = l->swallow;
                auto began = l->began;
                if (began(state.touch)) {
                    state.claims.push_back({*it, lid});
                    if (swallow) {
                        swallowed = true;
                        break;
                    }
                }
                // A listener that started a fade has ended input for this scene: nobody behind it hears the touch.
                if (root != m_impl->overlay && (!m_impl->running || isInTransition())) {
                    leaving = true;
                    break;
                }
            }
            if (swallowed || leaving) {
                break;
            }
        }
        if (!state.claims.empty()) {
            m_impl->touches[id] = std::move(state);
        }
        return;
    }

    const auto found = m_impl->touches.find(id);
    if (found == m_impl->touches.end()) {
        return; // nobody claimed this touch
    }
    Touch& touch = found->second.touch;
    touch.previousLocation = touch.location;
    touch.location = design;
    const Touch copy = touch;
    const std::vector<Impl::Claim> claims = found->second.claims;
    if (phase != TouchPhase::Moved) {
        m_impl->touches.erase(found);
    }
    for (const auto& claim : claims) {
        const NodePtr node = claim.node.lock();
        if (!node) {
            continue;
        }
        const TouchListener* l = findTouchListener(*node, claim.listener);
        if (!l) {
            continue;
        }
        std::function<void(const Touch&)> fn = phase == TouchPhase::Moved   ? l->moved
                                               : phase == TouchPhase::Ended ? l->ended
                                                                            : l->cancelled;
        if (fn) {
            fn(copy);
        }
    }
}

void Director::dispatchKey(KeyCode key, bool pressed) {
    const NodePtr root = m_impl->overlay ? m_impl->overlay : NodePtr(m_impl->running);
    if (!m_impl->overlay && (isInTransition() || !m_impl->running)) {
        return;
    }
    std::vector<NodePtr> nodes;
    internal::collectInDrawOrder(*root, nodes, root);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        Node& node = **it;
        if (node.keyListeners().empty() || !node.listenersEnabled()) {
            continue;
        }
        std::vector<ListenerId> ids;
        for (const auto& [lid, l] : node.keyListeners()) {
            ids.push_back(lid);
        }
        for (const ListenerId lid : ids) {
            const KeyListener* l = findKeyListener(node, lid);
            if (!l) {
                continue;
            }
            auto fn = pressed ? l->pressed : l->released;
            if (fn) {
                fn(key);
            }
            if (root != m_impl->overlay && (!m_impl->running || isInTransition())) {
                return; // as with touches: once a fade has begun, nobody else hears the key
            }
        }
    }
}

// ----- drawing -----

void Director::render() {
    if (!Engine::exists()) {
        return;
    }
    GraphicsDevice* device = Engine::get().platform().graphics();
    if (!device) {
        return;
    }
    device->setRenderTarget(0);
    device->setClip(nullptr);
    device->clear({0, 0, 0, 255});

    const Affine toPixels = designToPixelTransform();
    // Content outside the design area stays in the black bars (show-all) or off screen.
    const Vec2 bl = toPixels.apply(visibleOrigin());
    const Vec2 tr = toPixels.apply(visibleOrigin() + Vec2{visibleSize().width, visibleSize().height});
    const PixelRect clip{int(std::lround(bl.x)), int(std::lround(tr.y)), int(std::lround(tr.x - bl.x)),
                         int(std::lround(bl.y - tr.y))};
    RenderContext ctx(*device, toPixels);
    ctx.setBaseClip(clip);
    double overlay = 0;
    Scene* shown = m_impl->running.get();
    if (m_impl->fading && m_impl->fadeSeconds > 0) {
        const double half = m_impl->fadeSeconds / 2;
        if (m_impl->fadeElapsed < half && m_impl->outgoing) {
            shown = m_impl->outgoing.get();
            overlay = m_impl->fadeElapsed / half;
        } else {
            overlay = 1 - (m_impl->fadeElapsed - half) / half;
        }
    }
    if (shown) {
        internal::drawTree(ctx, *shown, Affine{}, 255, kWhite3B, false, false);
    }
    if (overlay > 0) {
        const auto a = std::uint8_t(std::lround(std::clamp(overlay, 0.0, 1.0) * 255));
        const Color3B c = m_impl->fadeColour;
        ctx.drawQuad(nullptr, {}, {visibleOrigin(), visibleSize()}, Affine{}, {c.r, c.g, c.b, a}, BlendMode::Normal);
    }
    if (m_impl->overlay) {
        internal::drawTree(ctx, *m_impl->overlay, Affine{}, 255, kWhite3B, false, false);
    }
    ctx.flush();
    device->setClip(nullptr);
}

void Director::afterDrawing(std::function<void()> work) {
    if (!work) {
        return;
    }
    if (!m_impl->runsAfterDrawing) {
        work();
        return;
    }
    m_impl->afterDrawing.push_back(std::move(work));
}

void Director::setRunsAfterDrawing(bool on) {
    m_impl->runsAfterDrawing = on;
    if (!on) {
        drawingFinished(); // what still waits; work it queues then runs at once
    }
}

void Director::drawingFinished() {
    std::vector<std::function<void()>> due;
    due.swap(m_impl->afterDrawing);
    for (const auto& work : due) {
        work();
    }
}

Image Director::capture() {
    if (!Engine::exists() || !Engine::get().platform().graphics()) {
        return {};
    }
    // Draws afresh without stepping, so the picture shows the current state even if nothing was
    // rendered since the last step.
    render();
    return Engine::get().platform().graphics()->readPixels();
}

} // namespace eng
