/*
 * Measures and draws layout text, images and the caret through the UI toolkit. Each call looks up
 * its font or image by name and converts rectangles, colours and UTF-16 text into toolkit types,
 * so the target buffer is the only state kept between calls. Measuring works without a target,
 * while drawing does nothing until one is set. Sizes are cut down to whole pixels on the way back
 * to the layout.
 */
#include "ui/gameui/layout/SLayoutRender.h"

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/system/System.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
// Sizes above this have no line height: such text takes only its line extra.
constexpr uint8_t LargestFontSize = 64;
constexpr uint UnderlineDecoration = 0x0001;

// The toolkit knows the normal, bold and bordered types only; the shadowed ones and "the
// segment's style" are drawn as normal glyphs.
uint ToolkitGlyphType(int32_t glyphType)
{
    // The range test relies on the toolkit numbering its types in the layout's order: 3 passes
    // through, while 4, 5 and -1 become normal.
    if (glyphType >= GT_Normal && glyphType <= GT_BoldBordered)
        return static_cast<uint>(glyphType);
    return GT_Normal;
}

// One code point per UTF-16 unit, as the layout counts its units, so that indexes the font
// answers are unit indexes of the layout's text.
String ToUiString(const uint16_t* text)
{
    // The text must not be null and must end in a zero unit; the callers test for null before they
    // convert.
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    // Sized once and then overwritten unit by unit. A surrogate pair therefore becomes two
    // characters, which keeps later indexes in step with the layout.
    String result(length, ' ');
    for (size_t i = 0; i < length; ++i)
        result[i] = text[i];
    return result;
}

// The widget's alpha scales the colour's own: 0.5 under a widget at 0.5 gives 0.25.
colour ToUiColour(const SLOColour& c, float alpha)
{
    return colour(c.r, c.g, c.b, c.a * alpha);
}

ColourRect ToUiColours(const SLOColourRect& colours, float alpha)
{
    return ColourRect(ToUiColour(colours.m_TopLeft, alpha), ToUiColour(colours.m_TopRight, alpha),
                      ToUiColour(colours.m_BottomLeft, alpha),
                      ToUiColour(colours.m_BottomRight, alpha));
}

const Image* FindImage(const uint16_t* imageName)
{
    // Null has to be caught here because the conversion reads the first unit straight away.
    if (imageName == nullptr)
        return nullptr;
    return PropertyHelper::stringToImage(ToUiString(imageName));
}

// Sets position and colour but no texture coordinates, so it suits only untextured lines such as
// the caret's.
Vertex LineVertex(float x, float y, const SLOColour& c, float alpha)
{
    Vertex vertex;
    vertex.position = Vector3(x, y, 0.0f);
    vertex.colour_val = ToUiColour(c, alpha);
    return vertex;
}
} // namespace

SLayoutRender& SLayoutRender::Instance()
{
    static SLayoutRender instance;
    return instance;
}

Font* SLayoutRender::FindFont(const char* name)
{
    if (name != nullptr && name[0] != 0)
    {
        const FontManager* fonts = FontManager::getSingletonPtr();
        const String fontName(name);
        // Testing the name first lets an unknown one fall through to the default font and never
        // reach `get`.
        if (fonts != nullptr && fonts->isDefined(fontName))
            return &fonts->get(fontName);
    }
    // There may be no UI system yet, or no default font, so every caller has to handle a null
    // result.
    const System* system = System::getSingletonPtr();
    return system != nullptr ? system->getDefaultFont() : nullptr;
}

Rect SLayoutRender::ToUiRect(const SLORect& rect)
{
    const float left = static_cast<float>(rect.x);
    const float top = static_cast<float>(rect.y);
    // Width and height become edges: (10, 20, 30, 5) turns into left 10, top 20, right 40, bottom
    // 25.
    return Rect(left, top, left + static_cast<float>(rect.w), top + static_cast<float>(rect.h));
}

uint32_t SLayoutRender::AddRef()
{
    return 0;
}

uint32_t SLayoutRender::Release()
{
    return 0;
}

uint32_t SLayoutRender::GetRefCount()
{
    return 0;
}

SLORect SLayoutRender::GetGlyphRect(uint16_t character, const char* fontName, uint8_t size,
                                    int32_t glyphType)
{
    SLORect rect;
    Font* font = FindFont(fontName);
    if (font == nullptr)
        return rect;
    const FontGlyph* glyph = font->getGlyphData(character, size, ToolkitGlyphType(glyphType));
    if (glyph == nullptr)
        return rect;
    // The width is the advance, the distance to the next glyph, and not the width of the image. A
    // glyph without an image thus still takes up room, with height 0.
    rect.w = static_cast<int32_t>(glyph->d_advance);
    rect.h = glyph->d_image != nullptr ? static_cast<int32_t>(glyph->d_image->getHeight()) : 0;
    return rect;
}

int32_t SLayoutRender::GetFontHeight(const char* fontName, uint8_t size, int32_t glyphType)
{
    Font* font = FindFont(fontName);
    if (size > LargestFontSize || font == nullptr)
        return 0;
    // This is the spacing from line to line; the caret uses the font height instead, which may
    // differ.
    return static_cast<int32_t>(font->getLineSpacing(size, ToolkitGlyphType(glyphType), 1.0f));
}

int32_t SLayoutRender::GetTextWidth(const uint16_t* text, const char* fontName, uint8_t size,
                                    int32_t glyphType)
{
    Font* font = FindFont(fontName);
    if (text == nullptr || font == nullptr)
        return 0;
    // The units measured one by one, as the UI string made of them would be (each unit one
    // code point): a relayout measures every line, and needs no string for it.
    Font::ExtentMeter meter(*font, size, ToolkitGlyphType(glyphType), 1.0f);
    for (const uint16_t* unit = text; *unit != 0; ++unit)
        meter.add(*unit);
    // The fraction is dropped once, after the last unit: an extent of 22.5 gives 22, whereas three
    // glyph widths of 7.5 cut one by one would add up to 21. Don't replace this with a sum over
    // GetGlyphRect.
    return static_cast<int32_t>(meter.getExtent());
}

uint32_t SLayoutRender::GetCharAtPixel(const uint16_t* text, uint32_t start, int32_t pixel,
                                       const char* fontName, uint8_t size, int32_t glyphType)
{
    Font* font = FindFont(fontName);
    if (text == nullptr || font == nullptr)
        return 0;
    // The whole text is passed together with `start`, not a piece cut at it, so the answer needs
    // no offset added for the part before.
    return static_cast<uint32_t>(font->getCharAtPixel(ToUiString(text), start, size,
                                                      ToolkitGlyphType(glyphType),
                                                      static_cast<float>(pixel), 1.0f));
}

void SLayoutRender::DrawText(const uint16_t* text, const char* fontName, const SLORect& position,
                             const SLOColourRect& colours, const SLORect& clip, int32_t,
                             bool underline, uint8_t size, int32_t glyphType, float alpha, float,
                             float scale)
{
    Font* font = FindFont(fontName);
    if (text == nullptr || m_Target == nullptr || font == nullptr)
        return;
    // The clip is handed over by address, so it needs a named local that lives until the call
    // returns.
    const Rect uiClip = ToUiRect(clip);
    font->drawText(*m_Target, ToUiString(text),
                   Vector2(static_cast<float>(position.x), static_cast<float>(position.y)), &uiClip,
                   ToUiColours(colours, alpha), size, ToolkitGlyphType(glyphType), scale, 0.0f,
                   1.0f, 1.0f, underline ? UnderlineDecoration : 0);
}

SLORect SLayoutRender::GetImageSize(const uint16_t* imageName)
{
    SLORect rect;
    if (const Image* image = FindImage(imageName))
    {
        // Fractions are dropped, so an image 15.5 pixels wide is reported as 15.
        rect.w = static_cast<int32_t>(image->getWidth());
        rect.h = static_cast<int32_t>(image->getHeight());
    }
    return rect;
}

std::pair<int32_t, int32_t> SLayoutRender::PrepareImage(const uint16_t*)
{
    return {0, 0};
}

void SLayoutRender::DrawImage(const uint16_t* imageName, const SLORect& destination,
                              const SLOColourRect& colours, const SLORect& clip, float alpha, float,
                              float scale)
{
    // Tested before the lookup, so that no name is converted when there is nothing to draw into.
    if (m_Target == nullptr)
        return;
    const Image* image = FindImage(imageName);
    if (image == nullptr)
        return;
    const Rect uiClip = ToUiRect(clip);
    image->draw(*m_Target, ToUiRect(destination), &uiClip, ToUiColours(colours, alpha),
                TopLeftToBottomRight, false, scale);
}

void SLayoutRender::DrawCaret(int32_t x, int32_t y, const char* fontName,
                              const SLOColourRect& colours, const SLORect& clip, uint8_t size,
                              int32_t glyphType, float caretAlpha, float)
{
    Font* font = FindFont(fontName);
    if (m_Target == nullptr || font == nullptr)
        return;
    const float height = font->getFontHeight(size, ToolkitGlyphType(glyphType), 1.0f);
    const Rect view = ToUiRect(clip);
    const float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    // The comparisons leave the edges inside: with a clip from 0 to 100, a caret at x 100 is still
    // drawn and one at 101 is not. Past this test the caret and the clip meet vertically, so the
    // cut below cannot turn the line upside down.
    if (view.d_bottom < top || top + height < view.d_top || left < view.d_left ||
        left > view.d_right)
        return;
    // Lines are appended without a clip rectangle, so the cut is made by hand: a caret from 10 to
    // 30 in a clip from 15 to 25 is drawn from 15 to 25.
    const float from = std::max(top, view.d_top);
    const float to = std::min(top + height, view.d_bottom);
    // Text or images drawn earlier may have left their texture active; it has to be unset before
    // the lines are added, or they would be drawn with it.
    m_Target->setActiveTexture(nullptr, false);
    m_Target->appendLine(LineVertex(left, from, colours.m_TopLeft, caretAlpha),
                         LineVertex(left, to, colours.m_BottomLeft, caretAlpha));
    // The second line makes the caret two pixels wide and takes the right-hand corner colours, so
    // a colour that varies across the rectangle shows in the caret too.
    m_Target->appendLine(LineVertex(left + 1.0f, from, colours.m_TopRight, caretAlpha),
                         LineVertex(left + 1.0f, to, colours.m_BottomRight, caretAlpha));
}
} // namespace CEGUI
