// When the window loop starts its next frame: in step with the display where presenting really waits for it,
// otherwise on a deadline clock that does not drift.
//
// A renderer that accepted vsync may still not wait for anything, or wait for a display of another rate (a
// virtual X server ticks every 16 ms, a gaming monitor at 144 Hz), so the display is trusted only once the first
// frames show it: frame periods within 2 % of the interval while the frame's own work takes clearly less. A
// display that waits at another rate is let go (the loop turns vsync off, see wantsVsyncOff), since the app's
// animations are made for 60 frames a second. Until then, and whenever presenting stops waiting later on (a hidden
// window), frames are paced by deadlines: each is due one interval after the previous deadline, not after the previous
// frame ended, so a late wake-up shortens the next wait instead of shifting every frame after it. A frame more than one
// interval late starts the clock again from now rather than hurrying a burst of frames to catch up.
//
// All times are seconds on the window's monotonic clock.
#pragma once

#include <vector>

class FramePacer {
public:
    // `vsyncAccepted`: the renderer says it presents in step with the display.
    explicit FramePacer(bool vsyncAccepted) : m_probing(vsyncAccepted) {}

    // A frame began at `frameStart` (before its events) and was presented from `presentStart` to `presentEnd`.
    // Returns the time the next frame is due; the loop waits until then (a time already past: no wait).
    double framePresented(double frameStart, double presentStart, double presentEnd, double intervalSeconds);
    // Forget the deadline (after a pause in drawing, such as a minimised window).
    void restart() { m_haveDeadline = false; }
    // True once presenting has shown that it waits for the display.
    bool pacedByDisplay() const { return m_display; }
    // True once the probe has shown that presents wait, but not at the app's rate: the loop should turn vsync off.
    bool wantsVsyncOff() const { return m_vsyncOff; }

private:
    static constexpr int kProbeFrames = 30;
    bool m_probing = false;
    bool m_display = false;
    bool m_vsyncOff = false;
    bool m_haveDeadline = false;
    double m_deadline = 0;
    double m_lastPresentEnd = -1;
    int m_quickFrames = 0; // display-paced frames in a row that came much sooner than the interval
    std::vector<double> m_periods, m_work;
};
