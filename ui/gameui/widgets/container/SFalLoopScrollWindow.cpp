/*
 * Draws the look's frame and, over it, the window's own text as one justified line. The strip's
 * width and offset come from the window on every draw, so dragging needs no state here; the
 * formatter is the only thing kept between draws. A missing look, area or frame image is tolerated
 * rather than passed on as an exception.
 */
#include "ui/gameui/widgets/container/SFalLoopScrollWindow.h"

#include "ui/gameui/widgets/container/SLoopScrollWindow.h"
#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/text/JustifiedRenderedString.h"

namespace CEGUI
{
namespace
{
/// The decoration bits of the formatted string's draw.
constexpr uint LOOP_UNDERLINE = 0x0001;
constexpr uint LOOP_STRIKEOUT = 0x0100;
} // namespace

const char* const SFalLoopScrollWindow::TypeName = "Falagard/LoopScrollWindow";

SFalLoopScrollWindow::SFalLoopScrollWindow(const String& type)
    : WindowRenderer(type, String("Window"))
{
}

SFalLoopScrollWindow::~SFalLoopScrollWindow() = default;

Rect SFalLoopScrollWindow::getTextRenderArea() const
{
    const Window* window = getWindow();
    if (window == nullptr)
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    const WidgetLookFeel* look =
        FindRendererLook(*window, "SFalLoopScrollWindow", "getTextRenderArea");
    if (look == nullptr)
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    try
    {
        return look->getNamedArea(String("TextRenderArea")).getArea().getPixelRect(*window);
    }
    catch (const Exception&)
    {
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

void SFalLoopScrollWindow::render()
{
    auto* strip = dynamic_cast<SLoopScrollWindow*>(getWindow());
    if (strip == nullptr)
        return;
    const WidgetLookFeel* look = FindRendererLook(*strip, "SFalLoopScrollWindow", "render");
    if (look == nullptr)
        return;
    GeometryBuffer* buffer = strip->getGeometryBuffer();
    if (buffer == nullptr)
        return;
    // The window parses its text into the same string each time: the formatter follows it.
    const RenderedString& text = strip->getRenderedString();
    // Created lazily, then pointed at the window's current string before each format, since the
    // width or the text may have changed since the last draw.
    if (!m_Formatter)
        m_Formatter = std::make_unique<JustifiedRenderedString>(text);
    else
        m_Formatter->setRenderedString(text);
    const float scale = strip->getEffectiveScale();
    try
    {
        // A look without this state throws; the exception is swallowed so that the strip is still
        // drawn.
        look->getStateImagery(String("EnabledFrame")).render(*strip, nullptr, nullptr, scale);
    }
    catch (const Exception&)
    {
    }
    const Rect area = getTextRenderArea();
    // Justified over the whole strip, not the visible area: 17 slots of 50 pixels format to 850
    // pixels, and the clip rectangle cuts out the page.
    m_Formatter->format(Size(strip->GetTextWidth(), strip->getPixelSize().d_height));
    // The strip's offset is usually negative and shifts the text left; vertically, a 20-pixel line
    // in a 40-pixel area starts 10 pixels down.
    const Vector2 position(area.d_left + strip->GetTextLeft(),
                           area.d_top +
                               (area.getHeight() - m_Formatter->getVerticalExtent()) * 0.5f);
    const ColourRect colours{colour(TextColour)};
    const uint decorations =
        (strip->isUnderLine() ? LOOP_UNDERLINE : 0u) | (strip->isStrikeout() ? LOOP_STRIKEOUT : 0u);
    m_Formatter->draw(*buffer, position, &colours, &area, decorations, scale);
}
} // namespace CEGUI
