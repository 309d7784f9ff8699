#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/falagard/FalagardComponentBase.h"
#include "ui/third/cegui/falagard/FalagardEnums.h"
#include "ui/third/cegui/text/RenderedString.h"

#include <memory>

namespace CEGUI
{
class Font;
class FormattedRenderedString;
class PropertyDefinitionBase;
class RenderedStringParser;

/// The text of a look: fixed or from a window property, in a fixed or named font, with its
/// formatting, and optionally a drop shadow and three-colour text whose colours are fixed or
/// come from "color" definitions of the look (not owned). The switches can also be read from
/// window properties.
///
/// The parsed text and its formatter are kept between draws: a text is parsed again only when
/// what it is parsed from changed, and the formatter is replaced only when the horizontal
/// formatting changes to another one it has a formatter for. A copy has its own parsed text and
/// formatter.
class TextComponent : public FalagardComponentBase
{
public:
    TextComponent();
    TextComponent(const TextComponent& other);
    TextComponent& operator=(const TextComponent& other);
    ~TextComponent() override;

    const String& getText() const { return d_textLogical; }
    void setText(const String& text) { d_textLogical = text; }
    const String& getFont() const { return d_font; }
    void setFont(const String& font) { d_font = font; }
    VerticalTextFormatting getVerticalFormatting() const { return d_vertFormatting; }
    void setVerticalFormatting(VerticalTextFormatting fmt) { d_vertFormatting = fmt; }
    HorizontalTextFormatting getHorizontalFormatting() const { return d_horzFormatting; }
    void setHorizontalFormatting(HorizontalTextFormatting fmt) { d_horzFormatting = fmt; }
    /// The window property the text is read from, or "".
    const String& getTextPropertySource() const { return d_textPropertyName; }
    void setTextPropertySource(const String& property) { d_textPropertyName = property; }
    /// The window property the font name is read from, or "".
    const String& getFontPropertySource() const { return d_fontPropertyName; }
    void setFontPropertySource(const String& property) { d_fontPropertyName = property; }

    const colour& getTopColour() const { return d_topColour; }
    void setTopColour(const colour& col) { d_topColour = col; }
    const colour& getCentreColour() const { return d_centreColour; }
    void setCentreColour(const colour& col) { d_centreColour = col; }
    const colour& getBottomColour() const { return d_bottomColour; }
    void setBottomColour(const colour& col) { d_bottomColour = col; }
    PropertyDefinitionBase* getTopColourPropertySource() const { return d_topColourSource; }
    void setTopColourPropertySource(PropertyDefinitionBase* definition)
    {
        d_topColourSource = definition;
    }
    PropertyDefinitionBase* getCentreColourPropertySource() const { return d_centreColourSource; }
    void setCentreColourPropertySource(PropertyDefinitionBase* definition)
    {
        d_centreColourSource = definition;
    }
    PropertyDefinitionBase* getBottomColourPropertySource() const { return d_bottomColourSource; }
    void setBottomColourPropertySource(PropertyDefinitionBase* definition)
    {
        d_bottomColourSource = definition;
    }

    bool getUsePolychromeText() const { return d_usePolychromeText; }
    void setUsePolychromeText(bool setting) { d_usePolychromeText = setting; }
    const String& getUsePolychromeTextPropertySource() const { return d_polychromeProperty; }
    void setUsePolychromeTextPropertySource(const String& property)
    {
        d_polychromeProperty = property;
    }
    bool getUseTextShadow() const { return d_useTextShadow; }
    void setUseTextShadow(bool setting) { d_useTextShadow = setting; }
    const String& getUseTextShadowPropertySource() const { return d_textShadowProperty; }
    void setUseTextShadowPropertySource(const String& property) { d_textShadowProperty = property; }

    /// Three-colour text for `wnd`: when a switch property is named, exactly when the window's
    /// value of it is "True" or "true"; else the fixed setting.
    bool isUsingPolychromeText(const Window& wnd) const;
    /// The drop shadow for `wnd`, decided as `isUsingPolychromeText`.
    bool isUsingTextShadow(const Window& wnd) const;
    /// The formatter the last draw laid the text out with.
    const FormattedRenderedString& getFormattedRenderedString() const
    {
        return *d_formattedRenderedString;
    }

protected:
    /// Chooses the font and the text, lays the text out in `destRect` by the horizontal and
    /// vertical formattings, then draws the shadow (if on) and the text into the window's
    /// geometry buffer. Without a font nothing is drawn.
    void render_impl(const Window& srcWindow, const Rect& destRect, const ColourRect* modColours,
                     const Rect* clipper, bool clipToDisplay, float scale) const override;

private:
    /// What the kept rendered string was parsed from.
    struct ParseSource
    {
        String text;
        const Font* font = nullptr;
        uint fontSize = 0;
        uint glyphType = 0;
        const RenderedStringParser* parser = nullptr;
        bool hasColours = false;
        ColourRect colours;

        bool operator==(const ParseSource& other) const;
    };

    /// The font named by the font property, else by the component, else the window's; null when
    /// a named font does not exist or there is none.
    Font* chooseFont(const Window& wnd) const;
    /// The rendered string to draw: the window's own when neither the component nor the font
    /// asks for another, else the kept one, parsed again when its source changed.
    const RenderedString& chooseText(const Window& wnd, Font& font,
                                     const ColourRect* modColours) const;
    /// Points the formatter at `text`, replacing it first when the horizontal formatting changed
    /// to one with a formatter of its own.
    void prepareFormatter(const Window& wnd, const RenderedString& text) const;
    /// The three colours of three-colour text, each times the top-left modulating colour.
    void polychromeColours(const Window& wnd, const ColourRect* modColours, colour& top,
                           colour& centre, colour& bottom) const;
    /// The colour of a "color" definition for `wnd` (its default when the window has none),
    /// else `fixed`.
    static colour colourFrom(const Window& wnd, const PropertyDefinitionBase* source,
                             const colour& fixed);
    /// Whether the window's value of `property` (if named) reads "True" or "true", else `own`.
    static bool switchedOn(const Window& wnd, const String& property, bool own);

    String d_textLogical;
    /// The parsed text when the component parses its own (not the window's).
    mutable RenderedString d_renderedString;
    /// Never null; starts left aligned over `d_renderedString`.
    mutable std::unique_ptr<FormattedRenderedString> d_formattedRenderedString;
    mutable HorizontalTextFormatting d_lastHorzFormatting = HTF_LEFT_ALIGNED;
    String d_font;
    VerticalTextFormatting d_vertFormatting = VTF_TOP_ALIGNED;
    HorizontalTextFormatting d_horzFormatting = HTF_LEFT_ALIGNED;
    String d_textPropertyName;
    String d_fontPropertyName;
    colour d_topColour;
    colour d_centreColour;
    colour d_bottomColour;
    PropertyDefinitionBase* d_topColourSource = nullptr;
    PropertyDefinitionBase* d_centreColourSource = nullptr;
    PropertyDefinitionBase* d_bottomColourSource = nullptr;
    bool d_usePolychromeText = false;
    String d_polychromeProperty;
    bool d_useTextShadow = false;
    String d_textShadowProperty;
    /// The source of `d_renderedString`; none until the first parse.
    mutable std::unique_ptr<ParseSource> d_parsedFrom;
};
} // namespace CEGUI
