#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/window/Window.h"

#include <cstdint>

namespace CEGUI
{
class Animate;

/// A window that plays a frame animation of the toolkit over its whole area, for spinners and
/// glowing borders: one frame step per update once a frame's time is spent, counting finished
/// passes and stopping after the set number of them (-1: never). The animation belongs to its
/// imageset, not to the window.
class SAnimate : public PropertyChain<SAnimate, Window>
{
public:
    static const char* const WidgetTypeName;

    SAnimate(const String& type, const String& name);

    const Animate* GetAnimate() const { return m_Animate; }
    /// Shows `animate` (null: nothing); the current frame stays; redraws.
    void SetAnimate(const Animate* animate);
    int32_t GetLoopCount() const { return m_LoopCount; }
    void SetLoopCount(int32_t count) { m_LoopCount = count; }
    /// Starts from frame 0 with no pass done.
    void Play();
    /// Stops with the current frame on screen.
    void Stop() { m_Playing = 0; }
    uint32_t IsPlaying() const { return m_Playing; }
    /// Shows frame `index`, or the last frame for an index beyond it (a negative index too);
    /// redraws. Nothing without an animation.
    void SetCurFrameIdx(int32_t index);
    uint32_t GetCurFrameIdx() const { return m_CurFrame; }
    uint32_t GetLoopsDone() const { return m_LoopsDone; }
    /// The animation's frame count, 0 without one.
    uint32_t GetFrameCount() const;

    /// "set:<imageset> animate:<name>", empty without an animation.
    String GetPlayAnimateText() const;
    /// Looks the animation up by that text; an unknown imageset or animation leaves none.
    void SetPlayAnimateText(const String& text);

    /// The current frame over the window's pixel rectangle, white at the window's alpha.
    void populateGeometryBuffer() override;
    size_t GetUsedBytes() const override;

    static PropertyInitializer d_propertyInitializer;

protected:
    void updateSelf(float elapsed) override;

private:
    void redraw() { invalidate(true); }

    const Animate* m_Animate = nullptr;
    int32_t m_LoopCount = -1;
    uint32_t m_LoopsDone = 0;
    uint32_t m_Playing = 0;
    uint32_t m_CurFrame = 0;
    float m_Elapsed = 0.0f;
};

namespace SAnimateProperties
{
class SPlayAnimate : public SAccessorProperty<SAnimate, String, &SAnimate::GetPlayAnimateText,
                                              &SAnimate::SetPlayAnimateText>
{
public:
    SPlayAnimate() : SAccessorProperty("PlayAnimate", "", "string", "") {}
};

class SLoopCount
    : public SAccessorProperty<SAnimate, int, &SAnimate::GetLoopCount, &SAnimate::SetLoopCount>
{
public:
    SLoopCount() : SAccessorProperty("LoopCount", "", "int", "-1") {}
};
} // namespace SAnimateProperties

class SAnimateFactory : public SWidgetFactory<SAnimate>
{
public:
    SAnimateFactory() : SWidgetFactory(SAnimate::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SAnimateFactory Instance;
};
} // namespace CEGUI
