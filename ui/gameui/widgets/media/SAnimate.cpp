/*
 * Plays a frame animation in a window. Play resets the counters, each update moves time on and
 * steps the frame when its duration is over, and drawing shows the current frame stretched over
 * the window.
 */
#include "ui/gameui/widgets/media/SAnimate.h"

#include "ui/third/cegui/image/Animate.h"
#include "ui/third/cegui/render/GeometryBuffer.h"

namespace CEGUI
{
namespace
{
SAnimateProperties::SPlayAnimate s_PlayAnimate;
SAnimateProperties::SLoopCount s_LoopCount;
} // namespace

PropertyInitializer SAnimate::d_propertyInitializer{&s_PlayAnimate, &s_LoopCount};

const char* const SAnimate::WidgetTypeName = "CEGUI/Animate";

SAnimateFactory SAnimateFactory::Instance;

SAnimate::SAnimate(const String& type, const String& name) : PropertyChain(type, name)
{
}

void SAnimate::SetAnimate(const Animate* animate)
{
    m_Animate = animate;
    redraw();
}

void SAnimate::Play()
{
    m_LoopsDone = 0;
    m_Playing = 1;
    m_CurFrame = 0;
    m_Elapsed = 0.0f;
}

void SAnimate::SetCurFrameIdx(int32_t index)
{
    if (m_Animate == nullptr)
        return;
    const uint32_t count = m_Animate->getFrameCount();
    const uint32_t wanted = static_cast<uint32_t>(index);
    // A negative index becomes a huge unsigned one and ends at the last frame: with 8 frames, -1
    // and 20 both give 7.
    m_CurFrame = wanted < count ? wanted : (count > 0 ? count - 1 : 0);
    redraw();
}

uint32_t SAnimate::GetFrameCount() const
{
    return m_Animate != nullptr ? m_Animate->getFrameCount() : 0;
}

String SAnimate::GetPlayAnimateText() const
{
    return PropertyHelper::animateToString(m_Animate);
}

void SAnimate::SetPlayAnimateText(const String& text)
{
    SetAnimate(PropertyHelper::stringToAnimate(text));
}

void SAnimate::updateSelf(float elapsed)
{
    Window::updateSelf(elapsed);
    if (m_Playing == 0)
        return;
    // Widened to 64 bits so that a loop count of -1 stays negative and is not met by a count
    // rising from 0. A loop count of 0 stops at the first update.
    if (static_cast<int64_t>(m_LoopsDone) == static_cast<int64_t>(m_LoopCount))
    {
        m_Playing = 0;
        return;
    }
    if (m_Animate == nullptr)
        return;
    const float duration = static_cast<float>(m_Animate->getFrameDuration(m_CurFrame)) / 1000.0f;
    // One update advances one frame at most, and the surplus time is carried over. With 100 ms
    // frames and updates of 0.06 s, the third update finds 0.12, steps, and keeps 0.02.
    if (m_Elapsed >= duration)
    {
        const uint32_t count = m_Animate->getFrameCount();
        // The test for zero frames avoids a modulo by zero.
        m_CurFrame = count > 0 ? (m_CurFrame + 1) % count : m_CurFrame + 1;
        if (m_CurFrame == 0)
            ++m_LoopsDone;
        redraw();
        m_Elapsed -= duration;
    }
    m_Elapsed += elapsed;
}

void SAnimate::populateGeometryBuffer()
{
    GeometryBuffer* buffer = getGeometryBuffer();
    if (m_Animate == nullptr || buffer == nullptr)
        return;
    const Size size = getPixelSize();
    colour white(0xFFFFFFFF);
    white.setAlpha(getEffectiveAlpha());
    m_Animate->draw(m_CurFrame, *buffer, Rect(0.0f, 0.0f, size.d_width, size.d_height), nullptr,
                    ColourRect(white), TopLeftToBottomRight, getEffectiveScale());
}

size_t SAnimate::GetUsedBytes() const
{
    return Window::GetUsedBytes() + sizeof(SAnimate) - sizeof(Window);
}
} // namespace CEGUI
