// When the window loop presents its next frame: in step with the display where presenting really waits for it,
// otherwise at deadlines on a clock that does not drift.
//
// A renderer that accepted vsync may still not wait for anything, or wait for a display of another rate (a
// virtual X server ticks every 16 ms, a gaming monitor at 144 Hz), so the display is trusted only once frames
// show it: over the probe's frames (the first few of a run are left out, since start-up work makes them uneven)
// the median period lies within 1 % of the interval while the frame's own work takes clearly less. A display that
// waits at another rate is let go (the loop turns vsync off, see wantsVsyncOff), since the app's animations are
// made for 60 frames a second. Until then, and whenever presenting stops waiting later on (a hidden window),
// frames are paced by deadlines: the loop draws a frame, has its drawing finished, waits for the deadline and
// presents, so the uneven work of a frame comes before the wait and frames reach the screen one interval apart.
// Each present is due one interval after the previous deadline, not after the previous present, so a late
// wake-up shortens the next wait instead of shifting every frame after it. A present more than one interval late
// starts the clock again from it rather than hurrying a burst of frames to catch up.
//
// All times are seconds on the window's monotonic clock.
#pragma once

#include <vector>

class FramePacer {
public:
    // `vsyncAccepted`: the renderer says it presents in step with the display.
    explicit FramePacer(bool vsyncAccepted) : m_probing(vsyncAccepted) {}

    // A frame began at `frameStart` (before its events) and was presented from `presentStart` to `presentEnd`.
    // Returns the time the next frame's present is due; the loop draws that frame, then waits until then (a time
    // already past: no wait) before presenting it. Display-paced (or while probing), the time returned is already
    // past, since presenting does the waiting.
    double framePresented(double frameStart, double presentStart, double presentEnd, double intervalSeconds);
    // Forget the deadline (after a pause in drawing, such as a minimised window).
    void restart() { m_haveDeadline = false; }
    // True once presenting has shown that it waits for the display.
    bool pacedByDisplay() const { return m_display; }
    // True while presents are left to the display: display-paced, or still finding out whether they wait.
    bool leavesWaitingToDisplay() const { return m_display || m_probing; }
    // True once the probe has shown that presents wait, but not at the app's rate: the loop should turn vsync off.
    bool wantsVsyncOff() const { return m_vsyncOff; }

    static constexpr int kWarmUpFrames = 10; // the first frames of a run, uneven with start-up work; not judged
    static constexpr int kProbeFrames = 120; // judged after these

private:
    bool m_probing = false;
    bool m_display = false;
    bool m_vsyncOff = false;
    bool m_haveDeadline = false;
    double m_deadline = 0;
    double m_lastPresentEnd = -1;
    int m_probed = 0;      // frames seen while probing, warm-up included
    int m_quickFrames = 0; // display-paced frames in a row that came much sooner than the interval
    std::vector<double> m_periods, m_work;
};
