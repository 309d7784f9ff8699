/*
 * Moves a progress bar over time and works out where its fill edge lies on the screen. A start
 * method turns a range into a time per full unit and a queue of segment lengths; updateSelf
 * advances the current segment, gives the resulting value to the base bar and calls FinishSegment,
 * which takes the next length or ends the run with an event. A positive m_UnitTime is the one sign
 * of an active run, so stopping means setting it to zero. The position methods map a value onto
 * the pixel area named by the look.
 */
#include "ui/gameui/widgets/progress/SProgressBar.h"

#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/falagard/FalagardProgressBar.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <cmath>

namespace CEGUI
{
const char* const SProgressBar::WidgetTypeName = "CEGUI/SProgressBar";

SProgressBarFactory SProgressBarFactory::Instance;

SProgressBar::SProgressBar(const String& type, const String& name) : ProgressBar(type, name)
{
}

size_t SProgressBar::GetUsedBytes() const
{
    return ProgressBar::GetUsedBytes() + sizeof(m_Downward) + sizeof(m_RunStart) +
           sizeof(m_RunEnd) + sizeof(m_UnitTime) + sizeof(m_SegmentEnd) + sizeof(m_Elapsed) +
           sizeof(m_Segments) + m_Segments.size() * sizeof(float);
}

void SProgressBar::LogWithName(const char* what) const
{
    if (System* system = System::getSingletonPtr())
        system->logMessage(String(what) + getName());
}

bool SProgressBar::CheckFinite(float value, const char* param) const
{
    // The texts are the ones the scripts' tools know, not the C library's "nan" and "inf".
    if (std::isnan(value))
    {
        LogWithName((String("Param ") + param + " is 1.#IND. Window name is ").c_str());
        return false;
    }
    if (std::isinf(value))
    {
        LogWithName((String("Param ") + param + " is 1.#INF. Window name is ").c_str());
        return false;
    }
    return true;
}

void SProgressBar::StartAutoProgress(float time)
{
    // The time itself is the length of one full unit, so elapsed / unit time goes from 0 to 1.
    m_UnitTime = time;
    m_SegmentEnd = time > 0.0f ? time : 1.0f;
    m_Elapsed = 0.0f;
}

void SProgressBar::StartAutoProgress(float start, float end, float time)
{
    // The checks stop at the first bad argument, so one call logs at most one of them.
    if (!CheckFinite(start, "fStartPercent") || !CheckFinite(end, "fEndPercent") ||
        !CheckFinite(time, "fTime"))
        return;
    // Every whole unit up to the high value queues a segment: a huge value would queue without
    // end (and overflow the unit count), so it is refused before anything changes.
    if (start > MaxRunValue || end > MaxRunValue)
    {
        LogWithName("StartAutoProgress: a value above 1000 is refused. Window name is ");
        return;
    }
    // The run is computed upwards from the low to the high value in both directions; updateSelf
    // mirrors a downward one.
    float high = end;
    float low = start;
    if (start > end)
    {
        m_Downward = 1;
        m_RunStart = start;
        m_RunEnd = end;
        high = start;
        low = end;
    }
    else if (start == end)
        return;
    else
        m_Downward = 0;
    if (low < 0.0f || low > 1.0f)
        return;

    const float t = time > 0.0f ? time : 1.0f;
    // Progress per second. For 0.5 to 2.25 in 3.5 s it is 1.75 / 3.5 = 0.5, so one full unit takes
    // 2 s.
    const float rate = (high - low) / t;
    // A range too small for its time has no unit time a float can hold: nothing to run.
    if (!std::isfinite(1.0f / rate))
        return;
    m_Segments.clear();
    m_UnitTime = 1.0f / rate;
    // The first segment starts part-way: with low 0.5 and a unit of 2 s, 1 s counts as already
    // elapsed.
    m_Elapsed = low * m_UnitTime;
    const int whole = static_cast<int>(high);
    // One full-length segment per whole unit below the high value: from 0.5 to 2.25, low goes 0.5,
    // 1.5, 2.5 and two segments of 2 s are queued.
    for (int n = static_cast<int>(low); n < whole; n = static_cast<int>(low))
    {
        m_Segments.push_back(m_UnitTime);
        low += 1.0f;
    }
    // The part above the last whole unit, here 0.25 / 0.5 = 0.5 s. With the 1 s left of the first
    // segment and the 2 s of the second this makes the 3.5 s asked for.
    const float rest = (high - static_cast<float>(whole)) / rate;
    if (rest > 0.0f)
        m_Segments.push_back(rest);
    // The current segment is held outside the queue, so an empty queue means that the last segment
    // is running.
    m_SegmentEnd = m_Segments.front();
    m_Segments.pop_front();
}

void SProgressBar::DelayAutoProgress(float seconds)
{
    m_Elapsed = std::max(0.0f, m_Elapsed - seconds);
}

void SProgressBar::StopAutoProgress()
{
    if (m_UnitTime <= 0.0f)
        return;
    // The base bar keeps the value it was last given. The queue is dropped too, because a later
    // one-value start does not clear it and would run on into the old segments.
    m_UnitTime = 0.0f;
    m_Segments.clear();
}

void SProgressBar::CancelAutoProgress()
{
    StopAutoProgress();
}

float SProgressBar::getProgress() const
{
    if (m_UnitTime <= 0.0f)
        return ProgressBar::getProgress();
    const float v = (m_Segments.empty() ? m_Elapsed : m_Segments.back()) / m_UnitTime;
    return m_Downward != 0 ? 1.0f - v : v;
}

const Vector2& SProgressBar::GetProgressPosition()
{
    // Takes the value the base bar shows, not this class's getProgress, which reads the run's
    // state while one is active.
    return GetProgressPosition(ProgressBar::getProgress());
}

const Vector2& SProgressBar::GetProgressPosition(float value)
{
    // One result for every bar, as the scripts expect (UI thread only).
    static Vector2 s_Position;
    s_Position = Vector2(0.0f, 0.0f);
    Vector2 point(0.0f, 0.0f);
    if (WindowRenderer* renderer = getWindowRenderer())
    {
        const WidgetLookFeel* look = FindRendererLook(*this, "SProgressBar", "GetProgressPosition");
        if (look == nullptr)
            return s_Position;
        const Rect area = ProgressArea(*look, *this);
        // Another renderer has no direction flags: it counts as left to right.
        const auto* bar = dynamic_cast<const FalagardProgressBar*>(renderer);
        const bool vertical = bar != nullptr && bar->isVertical();
        const bool reversed = bar != nullptr && bar->isReversed();
        if (vertical)
        {
            // Vertical bars fill from the bottom unless reversed. With top 20, bottom 120 and
            // value 0.25 the edge is at 95, or at 45 when reversed.
            const float h = area.getHeight() * value;
            point.d_y = reversed ? area.d_top + h : area.d_bottom - h;
            point.d_x = (area.d_left + area.d_right) * 0.5f;
        }
        else
        {
            const float w = area.getWidth() * value;
            point.d_x = reversed ? area.d_right - w : area.d_left + w;
            point.d_y = (area.d_top + area.d_bottom) * 0.5f;
        }
    }
    s_Position = CoordConverter::windowToScreen(this, &point);
    return s_Position;
}

Rect SProgressBar::ProgressArea(const WidgetLookFeel& look, const Window& window)
{
    try
    {
        return look.getNamedArea("ProgressArea").getArea().getPixelRect(window);
    }
    catch (...)
    {
        // An area that cannot be evaluated leaves nothing to fill.
        return Rect(0, 0, 0, 0);
    }
}

void SProgressBar::updateSelf(float elapsed)
{
    ProgressBar::updateSelf(elapsed);
    if (m_UnitTime <= 0.0f)
        return;
    m_Elapsed += elapsed;
    // Time past the end is cut off and not carried into the next segment. The comparison is
    // strict, so a segment that lands exactly on its end is finished by a later update.
    const bool finished = m_Elapsed > m_SegmentEnd;
    if (finished)
        m_Elapsed = m_SegmentEnd;
    float v = m_Elapsed / m_UnitTime;
    // For a run from 0.8 to 0.2, v climbs from 0.2 to 0.8, and 0.8 - v + 0.2 falls from 0.8 to
    // 0.2.
    if (m_Downward != 0)
        v = m_RunStart - v + m_RunEnd;
    // The end value is set before FinishSegment fires the event, so its handlers find the bar
    // already there.
    setProgress(v);
    if (finished)
        FinishSegment();
}

void SProgressBar::FinishSegment()
{
    if (m_Segments.empty())
    {
        // Cleared before the event, so a handler sees no run and may start a new one; nothing
        // after the event touches the run's state.
        m_UnitTime = 0.0f;
        fireWindowEvent(SUIE_EndAutoProgress);
        return;
    }
    m_SegmentEnd = m_Segments.front();
    m_Segments.pop_front();
    m_Elapsed = 0.0f;
}

void SProgressBar::onTouchDown(TouchEventArgs& e)
{
    ProgressBar::onTouchDown(e);
    // Capture brings the release here even when the finger has left the bar; onTouchUp gives it
    // back.
    captureInput();
    ++e.handled;
}

void SProgressBar::onTouchUp(TouchEventArgs& e)
{
    ProgressBar::onTouchUp(e);
    releaseInput();
    ++e.handled;
}
} // namespace CEGUI
