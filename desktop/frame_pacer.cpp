#include "desktop/frame_pacer.hpp"

#include <algorithm>
#include <cmath>

namespace {
double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}
} // namespace

double FramePacer::framePresented(double frameStart, double presentStart, double presentEnd, double intervalSeconds) {
    const double period = m_lastPresentEnd >= 0 ? presentEnd - m_lastPresentEnd : -1;
    m_lastPresentEnd = presentEnd;

    if (m_probing) {
        // Frames run unpaced while presenting shows whether it waits.
        if (period > 0 && ++m_probed > kWarmUpFrames) {
            m_periods.push_back(period);
            m_work.push_back(presentStart - frameStart);
        }
        if (int(m_periods.size()) < kProbeFrames) {
            return presentEnd;
        }
        m_probing = false;
        const double typicalPeriod = median(m_periods), typicalWork = median(m_work);
        const bool waits = typicalWork < 0.7 * typicalPeriod;
        // The display's period: the time the probe's frames spanned over the display ticks they took. A loaded
        // machine wakes the program late now and then, which makes one period long and the next short, so the
        // median alone drifts by a millisecond; the span does not, and a frame that missed a tick counts two.
        double span = 0, ticks = 0;
        for (const double p : m_periods) {
            span += p;
            ticks += std::max(1.0, std::round(p / typicalPeriod));
        }
        const double displayPeriod = span / ticks;
        // Displays sold as 60 Hz run within a few hundredths of a hertz of it (59.94 Hz is 0.1 % slow); a
        // virtual server's 16 ms tick is 4 % fast.
        m_display = waits && displayPeriod > 0.99 * intervalSeconds && displayPeriod < 1.01 * intervalSeconds;
        m_vsyncOff = waits && !m_display;
        m_periods = {};
        m_work = {};
        m_haveDeadline = false;
        if (m_display) {
            return presentEnd;
        }
    } else if (m_display) {
        // A window that is hidden or moved to another screen may stop waiting; then the deadlines take over.
        m_quickFrames = period >= 0 && period < 0.5 * intervalSeconds ? m_quickFrames + 1 : 0;
        if (m_quickFrames < 10) {
            return presentEnd;
        }
        m_display = false;
        m_haveDeadline = false;
    }

    // m_deadline is when this present was due.
    if (!m_haveDeadline || presentStart > m_deadline + intervalSeconds) {
        m_haveDeadline = true;
        m_deadline = presentStart;
    }
    m_deadline += intervalSeconds;
    return m_deadline;
}
