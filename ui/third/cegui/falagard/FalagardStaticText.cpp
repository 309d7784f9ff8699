/*
 * Draws a window's text after the static's frame and background, and keeps the laid-out text
 * between redraws. The formatter in d_formattedRenderedString does both layout and drawing, and
 * d_formatValid says whether its last layout can be reused. Text and size events and a new
 * horizontal formatting clear that flag, so the next render lays the text out again. Colours,
 * shadow and vertical alignment are applied while drawing, so their setters only ask for a redraw.
 * The event subscriptions hold this object's address and must be released before it goes.
 */
#include "ui/third/cegui/falagard/FalagardStaticText.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/falagard/FalagardStaticTextProperties.h"
#include "ui/third/cegui/falagard/HorizontalFormatter.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedStringVertWordWrapper.h"
#include "ui/third/cegui/text/VerticalRenderedString.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
FalagardStaticTextProperties::TextColours s_staticTextTextColours;
FalagardStaticTextProperties::VertFormatting s_staticTextVertFormatting;
FalagardStaticTextProperties::HorzFormatting s_staticTextHorzFormatting;
FalagardStaticTextProperties::VertScrollbar s_staticTextVertScrollbar;
FalagardStaticTextProperties::HorzScrollbar s_staticTextHorzScrollbar;
FalagardStaticTextProperties::HorzExtent s_staticTextHorzExtent;
FalagardStaticTextProperties::VertExtent s_staticTextVertExtent;
FalagardStaticTextProperties::PolychromeTopColour s_staticTextPolychromeTopColour;
FalagardStaticTextProperties::PolychromeCentreColour s_staticTextPolychromeCentreColour;
FalagardStaticTextProperties::PolychromeBottomColour s_staticTextPolychromeBottomColour;
FalagardStaticTextProperties::UsePolychromeText s_staticTextUsePolychromeText;
FalagardStaticTextProperties::UseTextShadow s_staticTextUseTextShadow;

// The font's decoration flags: the low byte asks for the underline, the high byte for the
// strike-out line.
constexpr uint STATIC_TEXT_UNDERLINE = 0x0001;
constexpr uint STATIC_TEXT_STRIKEOUT = 0x0100;
// Nothing fires this id; the renderer still listens to it as to a text change.
constexpr int UNNAMED_EVENT_ID = 3;

// The static text lays top-to-bottom text out with the vertical word wrapper, and falls back to
// left alignment for a value without a formatter.
std::unique_ptr<FormattedRenderedString>
makeStaticTextFormatter(HorizontalTextFormatting formatting, const RenderedString& text)
{
    // Tested before makeHorizontalFormatter is asked, so this value gets the wrapping formatter
    // whatever that function would return for it.
    if (formatting == HTF_VERTICL_ALIGNED)
        return std::make_unique<RenderedStringVertWordWrapper<VerticalRenderedString>>(text);
    if (std::unique_ptr<FormattedRenderedString> formatter =
            makeHorizontalFormatter(formatting, text))
        return formatter;
    // Keeps the result from being null, which updateFormatting relies on when it uses the
    // formatter straight after creating it.
    return std::make_unique<LeftAlignedRenderedString>(text);
}
} // namespace

const char* const FalagardStaticText::TypeName = "Falagard/StaticText";

FalagardStaticText::FalagardStaticText(const String& type) : FalagardStatic(type)
{
    // The casts give the list one element type; a braced list of different pointer types could not
    // be deduced.
    for (Property* property : {static_cast<Property*>(&s_staticTextTextColours),
                               static_cast<Property*>(&s_staticTextVertFormatting),
                               static_cast<Property*>(&s_staticTextHorzFormatting),
                               static_cast<Property*>(&s_staticTextVertScrollbar),
                               static_cast<Property*>(&s_staticTextHorzScrollbar),
                               static_cast<Property*>(&s_staticTextHorzExtent),
                               static_cast<Property*>(&s_staticTextVertExtent),
                               static_cast<Property*>(&s_staticTextPolychromeTopColour),
                               static_cast<Property*>(&s_staticTextPolychromeCentreColour),
                               static_cast<Property*>(&s_staticTextPolychromeBottomColour),
                               static_cast<Property*>(&s_staticTextUsePolychromeText),
                               static_cast<Property*>(&s_staticTextUseTextShadow)})
        registerProperty(property);
}

// Covers a renderer destroyed while a look is still assigned. After onLookNFeelUnassigned the list
// is already empty and nothing happens.
FalagardStaticText::~FalagardStaticText()
{
    // The subscriptions call back into this object.
    releaseConnections();
}

Rect FalagardStaticText::getTextRenderArea() const
{
    const WidgetLookFeel* look = getLookNFeel();
    if (!look)
    {
        logThroughRoute("FalagardStaticText::getTextRenderArea: wlf is null. ");
        return Rect(0, 0, 0, 0);
    }
    const String withFrame("WithFrameTextRenderArea");
    const String name = d_frameEnabled ? withFrame : String("NoFrameTextRenderArea");
    try
    {
        // With the frame off, a look that lacks "NoFrameTextRenderArea" uses the framed area
        // instead. The reference binds to one of the two local strings, and both outlive it.
        const String& areaName = look->isNamedAreaDefined(name) ? name : withFrame;
        return look->getNamedArea(areaName).getArea().getPixelRect(*d_window);
    }
    catch (...)
    {
        // An area that cannot be evaluated leaves no room for the text.
        return Rect(0, 0, 0, 0);
    }
}

void FalagardStaticText::createFormatter() const
{
    // Uses d_window unchecked, so callers test it first. Assigning the new formatter destroys the
    // previous one.
    d_formattedRenderedString =
        makeStaticTextFormatter(d_horzFormatting, d_window->getRenderedString());
}

void FalagardStaticText::updateFormatting(const Size& areaSize) const
{
    if (!d_window)
        return;
    // There is no formatter before the first layout, or after the formatting was changed while no
    // window was attached.
    if (!d_formattedRenderedString)
        createFormatter();
    // Parses the text again when it changed; the formatter keeps pointing at the same string.
    d_window->getRenderedString();
    d_formattedRenderedString->format(areaSize);
    // The flag does not record the size. A caller that passes its own areaSize leaves that layout
    // for the next render to use.
    d_formatValid = true;
}

void FalagardStaticText::updateFormatting() const
{
    updateFormatting(getTextRenderArea().getSize());
}

void FalagardStaticText::render()
{
    FalagardStatic::render();
    // Read on each render, so the position and the area handed to the formatter are current even
    // when the layout is reused.
    const Rect area = getTextRenderArea();
    if (!d_formatValid)
        updateFormatting(area.getSize());
    GeometryBuffer* buffer = d_window ? d_window->getGeometryBuffer() : nullptr;
    if (!d_formattedRenderedString || !buffer)
        return;

    const float textHeight = d_formattedRenderedString->getVerticalExtent();
    // With an area from 10 to 50 and text 16 high, top alignment gives 10, bottom gives 50 - 16 =
    // 34 and centre gives 10 + (40 - 16) * 0.5 = 22. Text 60 high when centred starts at 10 + (40
    // - 60) * 0.5 = 0, so it sticks out by 10 at both ends.
    float top = area.d_top;
    if (d_vertFormatting == VTF_BOTTOM_ALIGNED)
        top = area.d_bottom - textHeight;
    else if (d_vertFormatting == VTF_CENTRE_ALIGNED)
        top = area.d_top + (area.getHeight() - textHeight) * 0.5f;
    const Vector2 position(area.d_left, top);

    const float alpha = d_window->getEffectiveAlpha();
    // The flags sit in separate bytes, so both together give 0x0101.
    const uint decorations = (d_window->isUnderLine() ? STATIC_TEXT_UNDERLINE : 0u) |
                             (d_window->isStrikeout() ? STATIC_TEXT_STRIKEOUT : 0u);
    const float scale = d_window->getEffectiveScale();
    // The shadow is black, faded by the window's alpha and moved one pixel right and down. It must
    // be drawn before the text so that the text covers it. The offset stays one pixel whatever the
    // scale.
    if (d_useTextShadow)
    {
        ColourRect shadow(colour(0.0f, 0.0f, 0.0f, 1.0f));
        shadow.modulateAlpha(alpha);
        d_formattedRenderedString->draw(*buffer, Vector2(position.d_x + 1.0f, position.d_y + 1.0f),
                                        &shadow, &area, decorations, scale);
    }
    if (d_usePolychromeText)
    {
        // Three-colour text keeps its colours' own alpha, whatever the window's.
        d_formattedRenderedString->drawPolychrome(*buffer, position, d_topColour, d_centreColour,
                                                  d_bottomColour, &area, decorations, scale);
        return;
    }
    // The alpha is applied to a copy. Modulating d_textCols itself would fade the text further
    // with each render: at alpha 0.5, to 0.5, then 0.25.
    ColourRect colours = d_textCols;
    colours.modulateAlpha(alpha);
    d_formattedRenderedString->draw(*buffer, position, &colours, &area, decorations, scale);
}

size_t FalagardStaticText::GetUsedBytes() const
{
    return FalagardStatic::GetUsedBytes() + 224 +
           (d_formattedRenderedString ? d_formattedRenderedString->GetUsedBytes() : 0);
}

void FalagardStaticText::setHorizontalFormatting(HorizontalTextFormatting formatting)
{
    if (formatting == d_horzFormatting)
        return;
    d_horzFormatting = formatting;
    // The old formatter belongs to the old formatting, so it goes even when no window is attached;
    // updateFormatting then creates the new one later.
    d_formattedRenderedString.reset();
    if (d_window)
        createFormatter();
    d_formatValid = false;
    invalidateWindow();
}

void FalagardStaticText::setVerticalFormatting(VerticalTextFormatting formatting)
{
    if (formatting == d_vertFormatting)
        return;
    // The vertical setting only moves the top edge computed in render, so the layout stays valid.
    d_vertFormatting = formatting;
    invalidateWindow();
}

void FalagardStaticText::setTextColours(const ColourRect& colours)
{
    d_textCols = colours;
    invalidateWindow();
}

void FalagardStaticText::setVerticalScrollbarEnabled(bool setting)
{
    // There is no comparison with the old value, so setting the same one again still lays the
    // children out.
    d_enableVertScrollbar = setting;
    if (d_window)
        d_window->performChildWindowLayout();
}

void FalagardStaticText::setHorizontalScrollbarEnabled(bool setting)
{
    d_enableHorzScrollbar = setting;
    if (d_window)
        d_window->performChildWindowLayout();
}

float FalagardStaticText::getHorizontalTextExtent() const
{
    // Lays the text out on each call without looking at d_formatValid, so a query costs a full
    // layout. Without a window nothing is laid out, and the result is that of the existing
    // formatter, or 0 if there is none.
    updateFormatting();
    return d_formattedRenderedString ? d_formattedRenderedString->getHorizontalExtent() : 0.0f;
}

float FalagardStaticText::getVerticalTextExtent() const
{
    // Reading both extents lays the text out twice, as neither getter reuses the other's work.
    updateFormatting();
    return d_formattedRenderedString ? d_formattedRenderedString->getVerticalExtent() : 0.0f;
}

void FalagardStaticText::setUsePolychromeText(bool setting)
{
    // Neither this switch nor the three colours affect the layout, so a redraw is enough.
    d_usePolychromeText = setting;
    invalidateWindow();
}

void FalagardStaticText::setUseTextShadow(bool setting)
{
    d_useTextShadow = setting;
    invalidateWindow();
}

void FalagardStaticText::setPolychromeTopColour(const colour& value)
{
    d_topColour = value;
    invalidateWindow();
}

void FalagardStaticText::setPolychromeCentreColour(const colour& value)
{
    d_centreColour = value;
    invalidateWindow();
}

void FalagardStaticText::setPolychromeBottomColour(const colour& value)
{
    d_bottomColour = value;
    invalidateWindow();
}

void FalagardStaticText::onLookNFeelAssigned()
{
    // The window must be attached by now. The subscriptions below are appended to d_connections
    // without dropping earlier ones, so each assignment needs a matching onLookNFeelUnassigned;
    // otherwise an event would reach its handler more than once.
    d_window->performChildWindowLayout();
    d_connections.push_back(d_window->subscribeEvent(
        EventTextChanged, Event::Subscriber(&FalagardStaticText::handleTextChanged, this)));
    d_connections.push_back(d_window->subscribeEvent(
        EventSized, Event::Subscriber(&FalagardStaticText::handleSized, this)));
    d_connections.push_back(d_window->subscribeEvent(
        UNNAMED_EVENT_ID, Event::Subscriber(&FalagardStaticText::handleTextChanged, this)));
    d_connections.push_back(d_window->subscribeEvent(
        EventMouseWheel, Event::Subscriber(&FalagardStaticText::handleWheel, this)));
}

void FalagardStaticText::onLookNFeelUnassigned()
{
    releaseConnections();
}

void FalagardStaticText::releaseConnections()
{
    for (Event::Connection& connection : d_connections)
        connection->disconnect();
    // Emptying the list lets releaseConnections run again without disconnecting anything twice.
    d_connections.clear();
}

bool FalagardStaticText::handleTextChanged(const EventArgs&)
{
    // The formatter is kept: updateFormatting has the window parse its text again and then formats
    // the same string object.
    d_formatValid = false;
    invalidateWindow();
    return true;
}

bool FalagardStaticText::handleSized(const EventArgs&)
{
    // The new size only makes the layout stale; unlike a text change, this handler asks for no
    // redraw itself.
    d_formatValid = false;
    return true;
}

bool FalagardStaticText::handleWheel(const EventArgs&)
{
    // The wheel over a static text counts as handled, so it does not scroll what lies behind.
    return true;
}
} // namespace CEGUI
