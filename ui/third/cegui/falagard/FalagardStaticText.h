#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/event/Event.h"
#include "ui/third/cegui/falagard/FalagardEnums.h"
#include "ui/third/cegui/falagard/FalagardStatic.h"

#include <memory>
#include <vector>

namespace CEGUI
{
class FormattedRenderedString;

/// "Falagard/StaticText": the static's frame and background, then the window text formatted in
/// the look's text area ("WithFrameTextRenderArea" or "NoFrameTextRenderArea"), with an optional
/// drop shadow and optional three-colour text. The scroll-bar settings are only stored: the text
/// is never scrolled.
///
/// The text is laid out again only after something invalidated the layout (a new formatter, a
/// text change, a size change); the other settings only redraw. While a look is assigned the
/// renderer listens to its window's text, size and wheel events. UI thread only.
class FalagardStaticText : public FalagardStatic
{
public:
    static const char* const TypeName;

    explicit FalagardStaticText(const String& type);
    ~FalagardStaticText() override;

    /// The static's drawing, then the text: shadow first, then three-colour or plain text.
    void render() override;
    /// The renderer's estimate plus 224, plus the formatter's.
    size_t GetUsedBytes() const override;

    /// The pixel rectangle of the look's text area for the frame setting, in window pixels;
    /// without a look (logged) the empty rectangle.
    Rect getTextRenderArea() const;
    /// Lays the text out for `areaSize` (creating the formatter first if there is none) and marks
    /// the layout valid. Nothing without a window.
    void updateFormatting(const Size& areaSize) const;
    /// `updateFormatting` with the size of the text area.
    void updateFormatting() const;

    HorizontalTextFormatting getHorizontalFormatting() const { return d_horzFormatting; }
    /// A different formatting replaces the formatter and invalidates the layout.
    void setHorizontalFormatting(HorizontalTextFormatting formatting);
    VerticalTextFormatting getVerticalFormatting() const { return d_vertFormatting; }
    void setVerticalFormatting(VerticalTextFormatting formatting);
    const ColourRect& getTextColours() const { return d_textCols; }
    void setTextColours(const ColourRect& colours);
    bool isVerticalScrollbarEnabled() const { return d_enableVertScrollbar; }
    /// Stores the flag and lays the window's children out; no scroll bar is touched.
    void setVerticalScrollbarEnabled(bool setting);
    bool isHorizontalScrollbarEnabled() const { return d_enableHorzScrollbar; }
    void setHorizontalScrollbarEnabled(bool setting);
    /// The formatted extents, laid out first when the layout is not valid; 0 without a formatter.
    float getHorizontalTextExtent() const;
    float getVerticalTextExtent() const;
    bool isUsingPolychromeText() const { return d_usePolychromeText; }
    void setUsePolychromeText(bool setting);
    bool isUsingTextShadow() const { return d_useTextShadow; }
    void setUseTextShadow(bool setting);
    const colour& getPolychromeTopColour() const { return d_topColour; }
    void setPolychromeTopColour(const colour& value);
    const colour& getPolychromeCentreColour() const { return d_centreColour; }
    void setPolychromeCentreColour(const colour& value);
    const colour& getPolychromeBottomColour() const { return d_bottomColour; }
    void setPolychromeBottomColour(const colour& value);

    /// The formatter, or null before the first layout.
    const FormattedRenderedString* getFormatter() const { return d_formattedRenderedString.get(); }
    bool isFormattingValid() const { return d_formatValid; }
    /// The event connections held while a look is assigned.
    size_t getConnectionCount() const { return d_connections.size(); }

protected:
    /// Lays the children out, then listens to the window's text-changed (2), sized (0), id 3 and
    /// wheel (24) events.
    void onLookNFeelAssigned() override;
    /// Lets go of every event connection.
    void onLookNFeelUnassigned() override;

private:
    /// A formatter of the current horizontal formatting over the window's rendered string.
    void createFormatter() const;
    void releaseConnections();

    bool handleTextChanged(const EventArgs& args);
    bool handleSized(const EventArgs& args);
    bool handleWheel(const EventArgs& args);

    HorizontalTextFormatting d_horzFormatting = HTF_LEFT_ALIGNED;
    VerticalTextFormatting d_vertFormatting = VTF_CENTRE_ALIGNED;
    ColourRect d_textCols{colour(0xFFFFFFFF)};
    bool d_enableVertScrollbar = false;
    bool d_enableHorzScrollbar = false;
    bool d_usePolychromeText = false;
    bool d_useTextShadow = false;
    mutable std::unique_ptr<FormattedRenderedString> d_formattedRenderedString;
    std::vector<Event::Connection> d_connections;
    mutable bool d_formatValid = false;
    colour d_topColour{0xFFFFFFFF};
    colour d_centreColour{0xFFFFFFFF};
    colour d_bottomColour{0xFFFFFFFF};
};
} // namespace CEGUI
