// The scene manager and the frame loop.
//
// One scene runs at a time. replaceScene swaps it at the start of the next frame; replaceSceneWithFade runs a
// fade through a colour: the old scene fades to the colour in the first half, the new one in from it in the
// second. The new scene's actions run from the start of the fade, and no input reaches either scene during it.
//
// A frame (stepFrame) does, in order: swap in a pending scene; step every action and timer of the running
// scene(s) in drawing order; update particle systems; step the fade; then dispatch queued touches and keys.
// Headless runs step a fixed 1/60 s; a window steps real frame time, a stall caught up in steps of at most
// kMaxFrameStep so that the picture keeps up with the sound without jumping animations across seconds. While the frame
// loop is stopped (stopAnimation) nothing advances.
//
// Resolution: the design resolution (1024 x 768 for the app) is mapped to the window by a policy.
// - FixedHeight: the design height fills the window height; the visible width follows the window's aspect
//   (window width x design height / window height). winSize() reports that width. The visible area is centred
//   on the design area, so a window narrower than the design cuts both sides evenly.
// - ShowAll: the whole design area is scaled to fit and centred, with bars at the sides or top and bottom.
#pragma once

#include "engine/input.hpp"
#include "engine/math.hpp"
#include "engine/node.hpp"
#include "engine/platform.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

enum class ResolutionPolicy { FixedHeight, ShowAll };

inline constexpr double kFixedFramesPerSecond = 60.0;
inline constexpr double kFixedFrameStep = 1.0 / kFixedFramesPerSecond;
inline constexpr double kMaxFrameStep = 0.1;

class RenderContext;

class Director {
public:
    Director();
    ~Director();

    // ----- scenes -----
    void runWithScene(ScenePtr scene);
    void replaceScene(ScenePtr scene);
    void replaceSceneWithFade(ScenePtr scene, double seconds, Color3B colour = kBlack3B);
    // The scene that runs now (the incoming one during a fade); nullptr before the first.
    Scene* runningScene() const;
    // During a fade, and while a replacing scene waits behind the old one for its pictures (decoding on workers
    // only): no scene hears touches or keys then.
    bool isInTransition() const;

    // ----- overlay -----
    // A node drawn above the running scene and any fade, which takes every touch and key while it is set (the
    // engine's own message box in a window). Its actions and timers run each frame as a scene's do; the scene
    // below keeps running and drawing, it only hears nothing. Setting or clearing it cancels the fingers down.
    void setOverlay(NodePtr overlay);
    Node* overlay() const;

    // ----- resolution -----
    // Window size in pixels; the desktop sets it from the window, headless from --size.
    void setFrameSize(int widthPixels, int heightPixels);
    Size frameSize() const;
    void setDesignResolution(Size design, ResolutionPolicy policy);
    Size designResolution() const { return m_design; }
    ResolutionPolicy policy() const { return m_policy; }
    // Window size in design units, as the policy makes it.
    Size winSize() const;
    Size visibleSize() const;
    Vec2 visibleOrigin() const;
    // Window pixels (origin top left, y down) to design units (origin bottom left, y up), and back.
    Vec2 pixelToDesign(Vec2 pixel) const;
    Vec2 designToPixel(Vec2 design) const;
    float designToPixelScale() const;
    // The whole design-to-pixel mapping (y flipped) that drawing uses.
    Affine designToPixelTransform() const;

    // ----- frame loop -----
    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double animationInterval() const { return m_interval; }
    void setDisplayStats(bool on) { m_displayStats = on; }
    bool displayStats() const { return m_displayStats; }
    // Stops the frame loop. Fingers down at that moment are cancelled (their listeners hear `cancelled`), since
    // their lift, arriving while stopped, is dropped with the rest of the input: no button stays pressed.
    void stopAnimation();
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    // Asks the program to end after this frame.
    void end();
    bool hasEnded() const { return m_ended; }
    // Forget the ended state and the scenes (the monkey restarts the app in the same process).
    void reset();

    // One frame of `dt` seconds (no-op while stopped, except that queued input is dropped).
    void stepFrame(double dt);
    // Scene time: total seconds the frame loop has advanced. Steps of exactly kFixedFrameStep (every headless
    // frame) are counted and their time derived from the count, so that a long run does not gather the rounding
    // of adding 1/60 over and over (a million seconds read 1000014, not 1000014.00145); other steps (a window's
    // measured ones) are added up.
    double time() const { return clockTime(m_fixedSteps, m_otherSeconds); }
    // The time the clock will read once a step of `dt` has been taken.
    double timeAfterStep(double dt) const;
    std::uint64_t frameCount() const { return m_frames; }

    // ----- input (dispatched at the end of the next frame) -----
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    void queueTouch(TouchPhase phase, Vec2 design, int id = 0);
    void queueKey(KeyCode key, bool pressed);
    // Dispatches at once (tests that want to poke between frames).
    void dispatchTouch(TouchPhase phase, Vec2 design, int id = 0);
    void dispatchKey(KeyCode key, bool pressed);

    // ----- drawing -----
    // Draws the running scene (and the fade) to the screen target; no-op without a graphics device.
    void render();
    // Renders and reads back the screen; an empty image without a graphics device.
    Image capture();
    // Work that reads back what a frame drew (the picture of a page being saved) waits for that frame's drawing
    // to be finished, where the loop says when that is (setRunsAfterDrawing): it then runs before the frame's
    // present, in the time the loop would sleep, instead of in the step, where reading back would first wait for
    // the drawing and make the frame late. Elsewhere (headless runs, the page) `work` runs at once.
    void afterDrawing(std::function<void()> work);
    // For a loop that finishes each frame's drawing before it presents: true from the loop's start (work waits
    // for drawingFinished), false at its end, which runs whatever still waits.
    void setRunsAfterDrawing(bool on);
    // The frame's drawing is finished (or it is not drawn, the window minimised): runs the waiting work in the
    // order it came; work that it queues waits for the next frame.
    void drawingFinished();
    void setSurfaceAttributes(SurfaceAttributes attrs) { m_surface = attrs; }
    SurfaceAttributes surfaceAttributes() const { return m_surface; }

private:
    void swapInPendingScene();
    // Sends "cancelled" to every listener holding a touch and forgets the touches.
    void cancelAllTouches();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    Size m_design{1024, 768};
    ResolutionPolicy m_policy = ResolutionPolicy::ShowAll;
    int m_frameW = 1024, m_frameH = 768;
    double m_interval = kFixedFrameStep;
    bool m_displayStats = false;
    bool m_animating = true;
    bool m_ended = false;
    static double clockTime(std::uint64_t fixedSteps, double otherSeconds) {
        return otherSeconds + double(fixedSteps) / kFixedFramesPerSecond;
    }
    std::uint64_t m_fixedSteps = 0; // steps of exactly kFixedFrameStep
    double m_otherSeconds = 0;      // the sum of every other step
    std::uint64_t m_frames = 0;
    SurfaceAttributes m_surface;
};

} // namespace eng
