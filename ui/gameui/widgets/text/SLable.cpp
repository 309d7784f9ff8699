/*
 * Shows static text that can switch to rich-text markup held by an owned layout. Text given to
 * setAnsiText or the LayoutText property is unescaped, laid out and measured for AutoResize before
 * the change is reported; without a layout just the report is left. RollText hides the text with a
 * draw limit of 0, and updateSelf then raises that limit step by step. The layout may be absent at
 * any time, so the methods here test for it before using it.
 */
#include "ui/gameui/widgets/text/SLable.h"

#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/layout/SLayoutRender.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace CEGUI
{
namespace
{
// Objects at file scope are constructed in the order of their definition, so these exist before
// d_propertyInitializer below takes their addresses.
SAutoResize s_LableAutoResize;
SLayoutText s_LableLayoutText;
SUseLayout s_LableUseLayout;
SNormalTextColor s_LableNormalTextColor;
SResizeMode s_LableResizeMode;
SRollInterval s_LableRollInterval;

/// Truncation toward zero of a pixel value, kept inside 32 bits (NaN gives 0).
int32_t LablePixels(float value)
{
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so these cases
    // are settled before the cast. 12.9 gives 12 and -3.7 gives -3.
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    // 2147483520 is the largest float below 2^31; the next one, 2147483648, no longer fits in 32
    // signed bits.
    if (value >= 2147483520.0f)
        return 2147483520;
    return static_cast<int32_t>(value);
}
} // namespace

SAutoResize::SAutoResize() : SAccessorProperty("AutoResize", "", "bool", "False")
{
}

SLayoutText::SLayoutText() : SAccessorProperty("LayoutText", "", "string", "")
{
}

SUseLayout::SUseLayout() : SAccessorProperty("LableUseLayout", "", "bool", "False")
{
}

SNormalTextColor::SNormalTextColor() : SAccessorProperty("NormalTextColor", "", "color", "FFFFFFFF")
{
}

SResizeMode::SResizeMode()
    : SAccessorProperty("ResizeMode", " Value is either \"Complete\" or \"RenderArea\".", "string",
                        "")
{
}

SRollInterval::SRollInterval() : SAccessorProperty("RollInterval", "", "float", "0.1")
{
}

PropertyInitializer SLable::d_propertyInitializer{&s_LableAutoResize, &s_LableLayoutText,
                                                  &s_LableUseLayout,  &s_LableNormalTextColor,
                                                  &s_LableResizeMode, &s_LableRollInterval};

const char* const SLable::WidgetTypeName = "CEGUI/Lable";

SLableFactory SLableFactory::Instance;

SLable::SLable(const String& type, const String& name)
    : PropertyChain(type, name), m_Layout(nullptr), m_NormalTextColour(0x00000000u),
      m_ResizeMode("Complete"), m_AutoResize(0), m_Rolling(0), m_RollInterval(StartRollInterval),
      m_RollTime(0.0f)
{
    // The label's text is markup for its layout or drawn by its look: the window's own parse
    // waits until a text is set, and meanwhile the window holds an empty rendered string.
    d_renderedString = std::make_unique<RenderedString>();
    d_renderedStringValid = true;
}

SLable::~SLable()
{
    // PickupElem hands the scripts the label's own element.
    ScriptModule::notifyObjectDestroyed(&m_PickedElem, "SLOElemInfo");
    delete m_Layout;
}

size_t SLable::GetUsedBytes() const
{
    size_t bytes = Window::GetUsedBytes() + sizeof(m_Layout) + sizeof(m_NormalTextColour) +
                   m_ResizeMode.GetUsedBytes() + sizeof(m_AutoResize) + sizeof(m_Rolling) +
                   sizeof(m_PickedElem) + sizeof(m_RollInterval) + sizeof(m_RollTime);
    if (m_Layout != nullptr)
        bytes += m_Layout->GetMemSize();
    return bytes;
}

void SLable::setAnsiText(const char* text)
{
    if (text == nullptr)
        return;
    if (m_Layout != nullptr)
    {
        // The layout unescapes in place; the caller's text stays untouched.
        std::vector<char> markup(text, text + std::strlen(text) + 1);
        m_Layout->UnescapeNewlines(markup.data());
        m_Layout->SetMarkup(markup.data());
        m_Layout->Relayout();
    }
    // Has to follow Relayout, since the size is read from the laid-out text.
    AutoResize();
    WindowEventArgs args(this);
    onTextChanged(args);
}

void SLable::SetUseLayout(bool use)
{
    if (use)
        SetLayout(SLayout::Create(&SLayoutRender::Instance()));
    else
        SetLayout(nullptr);
}

void SLable::SetLayout(ILayout* layout)
{
    // Setting the current layout again must stop here; otherwise it would be deleted and then kept
    // as a dangling pointer.
    if (layout == m_Layout)
        return;
    delete m_Layout;
    m_Layout = layout;
    if (m_Layout != nullptr)
        AutoResize();
    Redraw();
}

void SLable::SetNormalTextColor(const colour& colour)
{
    m_NormalTextColour = colour;
    Redraw();
}

void SLable::SetLayoutText(const String& text)
{
    setAnsiText(String::utf8ToAnsi(text));
}

const SLOElemInfo& SLable::PickupElem(float x, float y)
{
    // Cleared first, so that a miss returns a default element and not the previous pick.
    m_PickedElem = SLOElemInfo();
    if (m_Layout == nullptr)
        return m_PickedElem;
    const Vector2 screen(x, y);
    const Vector2 local = CoordConverter::screenToWindow(this, &screen);
    m_Layout->GetElemInfoAt(LablePixels(local.d_x), LablePixels(local.d_y), m_PickedElem);
    return m_PickedElem;
}

void SLable::RollText()
{
    if (m_Layout == nullptr)
        return;
    m_Rolling = 1;
    m_RollTime = 0.0f;
    // Nothing is drawn at limit 0; updateSelf counts up from here, so a call during a roll starts
    // it over.
    m_Layout->SetDrawLimit(0);
    Redraw();
}

void SLable::StopRollText()
{
    if (m_Rolling == 0)
        return;
    m_Rolling = 0;
    if (m_Layout != nullptr)
        m_Layout->ResetDrawLimit();
    Redraw();
}

void SLable::updateSelf(float elapsed)
{
    Window::updateSelf(elapsed);
    if (m_Rolling == 0 || m_Layout == nullptr)
        return;
    // With an interval of 2 and frames of 1.5 seconds, the time reaches 1.5, then 3.0; that
    // reveals one character and leaves 1.0 for the next frame.
    m_RollTime += elapsed;
    if (m_RollTime < m_RollInterval)
        return;
    // One character per update at most: a long frame carries its remainder to the next.
    const uint32_t shown = m_Layout->GetDrawLimit() + 1;
    m_Layout->SetDrawLimit(shown);
    Redraw();
    m_RollTime -= m_RollInterval;
    // A layout with no units ends its roll at the first reveal, as 1 >= 0.
    if (shown >= m_Layout->GetUnitCount())
    {
        // Cleared before the event, so a handler that calls RollText starts a new roll that is not
        // cancelled on return.
        m_Rolling = 0;
        WindowEventArgs args(this);
        fireEvent(SUIE_RollTextFinished, args);
    }
}

void SLable::updateGeometryClipping()
{
    Window::updateGeometryClipping();
    if (m_Layout == nullptr)
        return;
    // The rich text is cut where the label's parents cut the label.
    const Rect outer = getOuterRectClipper();
    const Rect local = CoordConverter::screenToWindow(this, &outer);
    SLORect clip;
    // The size is truncated from the difference of the edges, not from truncated edges: 10.6 to
    // 20.4 gives left 10 and width 9.
    clip.Set(LablePixels(local.d_left), LablePixels(local.d_top),
             LablePixels(local.d_right - local.d_left), LablePixels(local.d_bottom - local.d_top));
    m_Layout->SetClipRect(clip);
}

void SLable::AutoResize()
{
    if (m_Layout == nullptr || m_AutoResize == 0)
        return;
    const SLORect extent =
        m_ResizeMode == "Complete" ? m_Layout->GetBoxExtent() : m_Layout->GetExtent(true);
    // The scale parts are 0, so the size is in plain pixels and does not depend on the parent's
    // size.
    setSize(UVector2(UDim(0.0f, static_cast<float>(extent.w)),
                     UDim(0.0f, static_cast<float>(extent.h))));
}

void SLable::Redraw()
{
    invalidateWithFlags(RR_CONTENT);
}
} // namespace CEGUI
