#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/falagard/FalagardComponentBase.h"
#include "ui/third/cegui/falagard/FalagardEnums.h"

namespace CEGUI
{
class PropertyDefinitionBase;

/// The text of a look: fixed or from a window property, in a fixed or named font, with its
/// formatting, and optionally a drop shadow and three-colour text whose colours are fixed or
/// come from "color" definitions of the look (not owned). The switches can also be read from
/// window properties.
class TextComponent : public FalagardComponentBase
{
public:
    TextComponent();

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

private:
    String d_textLogical;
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
};
} // namespace CEGUI
