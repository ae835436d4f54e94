#include "desktop/frame_pacer.hpp"

#include <algorithm>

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
        if (period > 0) {
            m_periods.push_back(period);
            m_work.push_back(presentStart - frameStart);
        }
        if (int(m_periods.size()) < kProbeFrames) {
            return presentEnd;
        }
        m_probing = false;
        const double typicalPeriod = median(m_periods), typicalWork = median(m_work);
        const bool waits = typicalWork < 0.7 * typicalPeriod;
        m_display = waits && typicalPeriod > 0.98 * intervalSeconds && typicalPeriod < 1.02 * intervalSeconds;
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

    if (!m_haveDeadline) {
        m_haveDeadline = true;
        m_deadline = frameStart;
    }
    m_deadline += intervalSeconds;
    if (presentEnd > m_deadline + intervalSeconds) {
        m_deadline = presentEnd;
    }
    return m_deadline;
}
