/*
 * Draws a text in a rectangle of a window, choosing font, text, formatting and colours anew for
 * each draw. The order is fixed: the font decides whether the window's own parsed text can be
 * reused, the text is given to the formatter, the formatter lays it out, and only then is the
 * height known that vertical alignment needs. Two things survive between draws, the last parsed
 * text with the inputs it came from, and the formatter with the formatting it was made for. Each
 * pair must change together, in copying and assignment too, or a later draw would take stale
 * content for current.
 */
#include "ui/third/cegui/falagard/TextComponent.h"

#include "ui/third/cegui/falagard/FalagardXMLHelper.h"
#include "ui/third/cegui/falagard/HorizontalFormatter.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/FormattedRenderedString.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedStringParser.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// The font's decoration flags: the low byte asks for the underline, the high byte for the
// strike-out line.
constexpr uint UNDERLINE_FLAG = 0x0001;
constexpr uint STRIKEOUT_FLAG = 0x0100;

// Exact comparison without tolerance: the slightest change in a channel counts as a different
// colour.
bool sameChannels(const colour& a, const colour& b)
{
    return a.getAlpha() == b.getAlpha() && a.getRed() == b.getRed() &&
           a.getGreen() == b.getGreen() && a.getBlue() == b.getBlue();
}

bool sameColours(const ColourRect& a, const ColourRect& b)
{
    return sameChannels(a.d_top_left, b.d_top_left) && sameChannels(a.d_top_right, b.d_top_right) &&
           sameChannels(a.d_bottom_left, b.d_bottom_left) &&
           sameChannels(a.d_bottom_right, b.d_bottom_right);
}

// The flags occupy separate bytes and can be combined: underline and strike-out together give
// 0x0101.
uint decorationsOf(const Window& wnd)
{
    return (wnd.isUnderLine() ? UNDERLINE_FLAG : 0u) | (wnd.isStrikeout() ? STRIKEOUT_FLAG : 0u);
}

/// The font the window draws its own text in: its own, else the System's default.
Font* windowFont(const Window& wnd)
{
    if (Font* own = wnd.getFont())
        return own;
    // Without a System there is no default either. The null then passes through chooseFont, and
    // render_impl draws nothing.
    const System* system = System::getSingletonPtr();
    return system ? system->getDefaultFont() : nullptr;
}
} // namespace

// Decides whether the kept parse can be used again, so every input of the parse has to be compared
// here. Fonts and parsers are compared by address. The colours count only when both sides have
// them, since otherwise the field holds nothing that was used.
bool TextComponent::ParseSource::operator==(const ParseSource& other) const
{
    return text.compare(other.text) == 0 && font == other.font && fontSize == other.fontSize &&
           glyphType == other.glyphType && parser == other.parser &&
           hasColours == other.hasColours && (!hasColours || sameColours(colours, other.colours));
}

// The three colours of three-colour text start opaque black.
TextComponent::TextComponent()
    : d_formattedRenderedString(std::make_unique<LeftAlignedRenderedString>(d_renderedString)),
      d_topColour(0xFF000000), d_centreColour(0xFF000000), d_bottomColour(0xFF000000)
{
}

TextComponent::TextComponent(const TextComponent& other)
    : FalagardComponentBase(other), d_textLogical(other.d_textLogical),
      d_renderedString(other.d_renderedString), d_lastHorzFormatting(other.d_lastHorzFormatting),
      d_font(other.d_font), d_vertFormatting(other.d_vertFormatting),
      d_horzFormatting(other.d_horzFormatting), d_textPropertyName(other.d_textPropertyName),
      d_fontPropertyName(other.d_fontPropertyName), d_topColour(other.d_topColour),
      d_centreColour(other.d_centreColour), d_bottomColour(other.d_bottomColour),
      d_topColourSource(other.d_topColourSource), d_centreColourSource(other.d_centreColourSource),
      d_bottomColourSource(other.d_bottomColourSource),
      d_usePolychromeText(other.d_usePolychromeText),
      d_polychromeProperty(other.d_polychromeProperty), d_useTextShadow(other.d_useTextShadow),
      d_textShadowProperty(other.d_textShadowProperty),
      d_parsedFrom(other.d_parsedFrom ? std::make_unique<ParseSource>(*other.d_parsedFrom)
                                      : nullptr)
{
    // A formatter of the same kind over this copy's own text, never over the other's.
    d_formattedRenderedString = makeHorizontalFormatter(d_lastHorzFormatting, d_renderedString);
    // prepareFormatter keeps the current formatter when it cannot make another and then uses it
    // without a null test, so there must be one from the start. The recorded formatting is changed
    // with it to stay truthful.
    if (!d_formattedRenderedString)
    {
        d_lastHorzFormatting = HTF_LEFT_ALIGNED;
        d_formattedRenderedString = std::make_unique<LeftAlignedRenderedString>(d_renderedString);
    }
}

TextComponent& TextComponent::operator=(const TextComponent& other)
{
    if (this != &other)
    {
        // Copying first means that an exception during the copy leaves this object as it was.
        TextComponent copy(other);
        FalagardComponentBase::operator=(copy);
        d_textLogical = copy.d_textLogical;
        d_renderedString = copy.d_renderedString;
        d_lastHorzFormatting = copy.d_lastHorzFormatting;
        // Built anew rather than moved from the copy, whose formatter works on the copy's own text
        // and would outlive it. The text must already be assigned. The formatting comes from the
        // copy, whose constructor has replaced a kind without a formatter by left aligned.
        d_formattedRenderedString = makeHorizontalFormatter(d_lastHorzFormatting, d_renderedString);
        d_font = copy.d_font;
        d_vertFormatting = copy.d_vertFormatting;
        d_horzFormatting = copy.d_horzFormatting;
        d_textPropertyName = copy.d_textPropertyName;
        d_fontPropertyName = copy.d_fontPropertyName;
        d_topColour = copy.d_topColour;
        d_centreColour = copy.d_centreColour;
        d_bottomColour = copy.d_bottomColour;
        d_topColourSource = copy.d_topColourSource;
        d_centreColourSource = copy.d_centreColourSource;
        d_bottomColourSource = copy.d_bottomColourSource;
        d_usePolychromeText = copy.d_usePolychromeText;
        d_polychromeProperty = copy.d_polychromeProperty;
        d_useTextShadow = copy.d_useTextShadow;
        d_textShadowProperty = copy.d_textShadowProperty;
        // Moves along with the parsed text assigned above, so the next draw with the same inputs
        // need not parse again.
        d_parsedFrom = std::move(copy.d_parsedFrom);
    }
    return *this;
}

// Defaulted here, where FormattedRenderedString is a complete type, as deleting it through the
// unique_ptr requires.
TextComponent::~TextComponent() = default;

// A named property overrides the component's own flag entirely: with the flag on and the property
// reading "False", the result is off.
bool TextComponent::switchedOn(const Window& wnd, const String& property, bool own)
{
    if (property.empty())
        return own;
    const String value = wnd.getProperty(property);
    // Exactly these two spellings: compared in full, not by hash.
    return value.compare("True") == 0 || value.compare("true") == 0;
}

bool TextComponent::isUsingPolychromeText(const Window& wnd) const
{
    return switchedOn(wnd, d_polychromeProperty, d_usePolychromeText);
}

bool TextComponent::isUsingTextShadow(const Window& wnd) const
{
    return switchedOn(wnd, d_textShadowProperty, d_useTextShadow);
}

Font* TextComponent::chooseFont(const Window& wnd) const
{
    // When a font property is named, d_font is ignored, even if the property is empty; an empty
    // name leads to the window's font.
    String name = d_fontPropertyName.empty() ? d_font : wnd.getProperty(d_fontPropertyName);
    if (name.empty())
        return windowFont(wnd);
    const FontManager* fonts = FontManager::getSingletonPtr();
    // A named font that is not defined gives null instead of falling back to the window's font, so
    // the text is not drawn at all.
    if (!fonts || !fonts->isDefined(name))
        return nullptr;
    return &fonts->get(name);
}

// The result refers either to the window's own string or to d_renderedString, which the next parse
// overwrites, so use it before calling again. Only one parse is kept: drawing two windows with
// different texts in turn through the same component parses on every draw.
const RenderedString& TextComponent::chooseText(const Window& wnd, Font& font,
                                                const ColourRect* modColours) const
{
    // The first source that is configured wins: the named property, the fixed text, then the
    // window's text. A named property with an empty value gives empty text and does not fall
    // through. The window's ready string serves only when the chosen font is the one the window
    // itself uses; with another font its text is parsed here.
    ParseSource source;
    if (!d_textPropertyName.empty())
        source.text = wnd.getProperty(d_textPropertyName);
    else if (!d_textLogical.empty())
        source.text = d_textLogical;
    else if (&font == windowFont(wnd))
        return wnd.getRenderedString();
    else
        source.text = wnd.getText();

    RenderedStringParser& parser = wnd.getRenderedStringParser();
    source.font = &font;
    source.fontSize = wnd.getFontSize();
    source.glyphType = wnd.getGlyphType();
    source.parser = &parser;
    source.hasColours = modColours != nullptr;
    if (modColours)
        source.colours = *modColours;
    // The modulating colours are part of the key because they are passed to the parser, so a
    // caller that changes them on each draw causes a parse each time.
    if (!d_parsedFrom || !(*d_parsedFrom == source))
    {
        d_renderedString = parser.parse(source.text, &font, static_cast<uchar>(source.fontSize),
                                        source.glyphType, modColours);
        // Recorded after the parse, which still needs the text that is moved away here. If the
        // parser throws, the old text and its old key remain a matching pair.
        d_parsedFrom = std::make_unique<ParseSource>(std::move(source));
    }
    return d_renderedString;
}

void TextComponent::prepareFormatter(const Window& wnd, const RenderedString& text) const
{
    const HorizontalTextFormatting formatting =
        d_horzFormatProperty
            ? FalagardXMLHelper::stringToHorzTextFormat(d_horzFormatProperty->get(&wnd))
            : d_horzFormatting;
    if (formatting != d_lastHorzFormatting)
    {
        // A formatting without a formatter keeps the current one, and the formatting it was
        // made for, so that switching back finds it in place.
        if (std::unique_ptr<FormattedRenderedString> replacement =
                makeHorizontalFormatter(formatting, text))
        {
            d_formattedRenderedString = std::move(replacement);
            d_lastHorzFormatting = formatting;
        }
    }
    // Needed even when the formatter is unchanged: the previous draw may have used another
    // window's string, or this component's own where the window's is used now.
    d_formattedRenderedString->setRenderedString(text);
}

// A definition takes precedence over the fixed colour, which is used only when there is no
// definition at all.
colour TextComponent::colourFrom(const Window& wnd, const PropertyDefinitionBase* source,
                                 const colour& fixed)
{
    if (!source)
        return fixed;
    // A definition of another type gives the colour type's default.
    colour value;
    if (const auto* definition = dynamic_cast<const PropertycolourTmpl*>(source))
        definition->getTypedValue(&wnd, value);
    return value;
}

void TextComponent::polychromeColours(const Window& wnd, const ColourRect* modColours, colour& top,
                                      colour& centre, colour& bottom) const
{
    top = colourFrom(wnd, d_topColourSource, d_topColour);
    centre = colourFrom(wnd, d_centreColourSource, d_centreColour);
    bottom = colourFrom(wnd, d_bottomColourSource, d_bottomColour);
    if (modColours)
    {
        // Each of the three colours covers the whole text width rather than a corner, so a single
        // corner of the modulating rectangle, the top left, scales all of them.
        top *= modColours->d_top_left;
        centre *= modColours->d_top_left;
        bottom *= modColours->d_top_left;
    }
}

void TextComponent::render_impl(const Window& srcWindow, const Rect& destRect,
                                const ColourRect* modColours, const Rect* clipper, bool,
                                float scale) const
{
    Font* font = chooseFont(srcWindow);
    GeometryBuffer* buffer = srcWindow.getGeometryBuffer();
    if (!font || !buffer)
        return;
    prepareFormatter(srcWindow, chooseText(srcWindow, *font, modColours));
    // The height is read after this call because it belongs to the layout made for this area.
    d_formattedRenderedString->format(destRect.getSize());
    const float textHeight = d_formattedRenderedString->getVerticalExtent();

    const VerticalTextFormatting vertical =
        d_vertFormatProperty
            ? FalagardXMLHelper::stringToVertTextFormat(d_vertFormatProperty->get(&srcWindow))
            : d_vertFormatting;
    // Any formatting other than the two below keeps the top. With an area from 100 to 140 and text
    // 20 high, centred text starts at 110 and bottom-aligned text at 120. Text 60 high starts at
    // 90 when centred, sticking out by 10 at both ends.
    Vector2 position(destRect.d_left, destRect.d_top);
    if (vertical == VTF_CENTRE_ALIGNED)
        position.d_y += (destRect.getHeight() - textHeight) * 0.5f;
    else if (vertical == VTF_BOTTOM_ALIGNED)
        position.d_y = destRect.d_bottom - textHeight;

    const uint decorations = decorationsOf(srcWindow);
    if (isUsingTextShadow(srcWindow))
    {
        // Drawn first so that the text covers it, one unit right and down whatever the scale. It
        // follows the window's alpha but not the modulating colours.
        ColourRect shadow(colour(0.0f, 0.0f, 0.0f, 1.0f));
        shadow.modulateAlpha(srcWindow.getEffectiveAlpha());
        d_formattedRenderedString->draw(*buffer, Vector2(position.d_x + 1.0f, position.d_y + 1.0f),
                                        &shadow, clipper, decorations, scale);
    }
    if (isUsingPolychromeText(srcWindow))
    {
        colour top;
        colour centre;
        colour bottom;
        polychromeColours(srcWindow, modColours, top, centre, bottom);
        d_formattedRenderedString->drawPolychrome(*buffer, position, top, centre, bottom, clipper,
                                                  decorations, scale);
        // Three-colour text replaces the ordinary draw, which would otherwise paint over it.
        return;
    }
    const ColourRect colours = getRenderColours(srcWindow, modColours);
    d_formattedRenderedString->draw(*buffer, position, &colours, clipper, decorations, scale);
}
} // namespace CEGUI
