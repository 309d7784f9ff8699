#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/widgets/ProgressBar.h"

#include <deque>

namespace CEGUI
{
class WidgetLookFeel;

/// The game's progress bar: the toolkit's bar plus a timed run, in which the bar moves by itself
/// from a start value to an end value and tells the scripts when it got there
/// (SUIE_EndAutoProgress). A run is a chain of segments; each shows elapsed / unit time, and a
/// range wider than one unit fills the bar once per unit. UI thread only.
class SProgressBar : public ProgressBar
{
public:
    static const char* const WidgetTypeName;
    /// The highest value a three-value run may reach: every unit below it queues a segment.
    static constexpr float MaxRunValue = 1000.0f;

    SProgressBar(const String& type, const String& name);

    size_t GetUsedBytes() const override;

    /// A run from 0 to 1 over `time` seconds (mirrored after a downward three-value start); the
    /// queue and the direction are kept. Time <= 0 leaves no run.
    void StartAutoProgress(float time);
    /// A run from `start` to `end` over `time` seconds (time <= 0 counts as 1 s). NaN or
    /// infinite arguments are logged and change nothing; a low end outside 0..1 or equal ends
    /// start nothing; a high end above MaxRunValue is logged and changes nothing.
    void StartAutoProgress(float start, float end, float time);
    /// Sets the current segment back by `seconds`, not below its start.
    void DelayAutoProgress(float seconds);
    /// Ends a run where it stands, without the end event.
    void StopAutoProgress();
    void CancelAutoProgress();
    /// The progress value, or during a run the value the run is heading for.
    float getProgress() const;
    float GetCurProgress() const { return ProgressBar::getProgress(); }
    bool IsAutoProgressRunning() const { return m_UnitTime > 0.0f; }
    /// The screen position of the fill edge for the current progress / for `value`. The
    /// result is one vector shared by every call, overwritten by the next.
    const Vector2& GetProgressPosition();
    const Vector2& GetProgressPosition(float value);

    /// The pixel rectangle of `look`'s "ProgressArea" for `window`; empty when the area is
    /// missing (the look logs it) or cannot be evaluated.
    static Rect ProgressArea(const WidgetLookFeel& look, const Window& window);

protected:
    void updateSelf(float elapsed) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;

private:
    /// Logs `what` + this window's name, when the UI system exists.
    void LogWithName(const char* what) const;
    /// False (logged) when `value` is NaN or infinite; `param` names it in the message.
    bool CheckFinite(float value, const char* param) const;
    /// The next segment of the run, or its end (event 177).
    void FinishSegment();

    int m_Downward = 0;
    float m_RunStart = 0.0f;
    float m_RunEnd = 0.0f;
    float m_UnitTime = 0.0f;
    float m_SegmentEnd = 0.0f;
    float m_Elapsed = 0.0f;
    std::deque<float> m_Segments;
};

class SProgressBarFactory : public SWidgetFactory<SProgressBar>
{
public:
    SProgressBarFactory() : SWidgetFactory(SProgressBar::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SProgressBarFactory Instance;
};
} // namespace CEGUI
