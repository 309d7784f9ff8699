/*
 * Answers measuring calls by plain arithmetic and draws nothing. Each measuring or drawing method
 * passes its name and font arguments to Record, which appends an entry, and then fills in the
 * remaining arguments through the reference it gets back. Results depend on the arguments alone,
 * except for image sizes, which a test has to register with AddImage beforehand. Tests read the
 * entries back through Calls or CallsOf.
 */
#include "tests/ui/gameui/layout/TFixedMetricsRender.h"

#include <algorithm>

namespace tlayout
{
// Null ends the loop before anything is read. The result is a copy, so a recorded text outlives
// the caller's buffer.
std::u16string ToU16(const uint16_t* text)
{
    std::u16string result;
    for (; text != nullptr && *text != 0; ++text)
        result.push_back(static_cast<char16_t>(*text));
    return result;
}

// Adding a name again replaces its size.
void TFixedMetricsRender::AddImage(const std::u16string& name, int32_t width, int32_t height)
{
    m_Images[name] = SLORect{0, 0, width, height};
}

// Returns copies, which stay valid after further calls or ClearCalls. `op` has to match the method
// name given to Record exactly.
std::vector<TRenderCall> TFixedMetricsRender::CallsOf(const std::string& op) const
{
    std::vector<TRenderCall> found;
    for (const TRenderCall& call : m_Calls)
    {
        if (call.op == op)
            found.push_back(call);
    }
    return found;
}

// Counts 16-bit units, so "ab\ncd" is 40 wide, the newline adding nothing, and a surrogate pair is
// 20.
int32_t TFixedMetricsRender::WidthOf(const std::u16string& text)
{
    int32_t width = 0;
    for (char16_t c : text)
        width += c >= 32 ? Advance : 0;
    return width;
}

// The reference points into m_Calls, and the next Record may move the entries, so a caller has to
// finish filling its entry before anything else is recorded. A null font name is stored as an
// empty string.
TRenderCall& TFixedMetricsRender::Record(const char* op, const char* fontName, uint8_t size,
                                         int32_t glyphType)
{
    TRenderCall call;
    call.op = op;
    call.font = fontName != nullptr ? fontName : "";
    call.size = size;
    call.glyphType = glyphType;
    m_Calls.push_back(call);
    return m_Calls.back();
}

SLORect TFixedMetricsRender::GetGlyphRect(uint16_t character, const char* fontName, uint8_t size,
                                          int32_t glyphType)
{
    // Built by count, so even a zero character is recorded as a text of one unit.
    Record("GetGlyphRect", fontName, size, glyphType).text = std::u16string(1, character);
    return SLORect{0, 0, character >= 32 ? Advance : 0, Height};
}

int32_t TFixedMetricsRender::GetFontHeight(const char* fontName, uint8_t size, int32_t glyphType)
{
    Record("GetFontHeight", fontName, size, glyphType);
    // Size 64 still gives 20 and 65 gives 0, which lets a test ask for a font without height.
    return size > LargestSize ? 0 : Height;
}

int32_t TFixedMetricsRender::GetTextWidth(const uint16_t* text, const char* fontName, uint8_t size,
                                          int32_t glyphType)
{
    const std::u16string value = ToU16(text);
    Record("GetTextWidth", fontName, size, glyphType).text = value;
    return WidthOf(value);
}

// For a positive pixel the index is counted from the beginning of the text and `start` is only
// recorded. Control characters count as 10 wide here, unlike in WidthOf. In "abcde" pixel 29 gives
// 2, and pixel 500 gives 50, cut to 5.
uint32_t TFixedMetricsRender::GetCharAtPixel(const uint16_t* text, uint32_t start, int32_t pixel,
                                             const char* fontName, uint8_t size, int32_t glyphType)
{
    const std::u16string value = ToU16(text);
    TRenderCall& call = Record("GetCharAtPixel", fontName, size, glyphType);
    call.text = value;
    call.start = start;
    call.pixel = pixel;
    // Has to come before the division: a negative quotient cast to unsigned would be huge and end
    // up as the text length.
    if (pixel <= 0)
        return start;
    return std::min(static_cast<uint32_t>(value.size()), static_cast<uint32_t>(pixel / Advance));
}

void TFixedMetricsRender::DrawText(const uint16_t* text, const char* fontName,
                                   const SLORect& position, const SLOColourRect& colours,
                                   const SLORect& clip, int32_t drawParam, bool underline,
                                   uint8_t size, int32_t glyphType, float alpha, float reserved,
                                   float scale)
{
    TRenderCall& call = Record("DrawText", fontName, size, glyphType);
    call.text = ToU16(text);
    call.rect = position;
    call.colours = colours;
    call.clip = clip;
    call.drawParam = drawParam;
    call.underline = underline;
    call.alpha = alpha;
    call.reserved = reserved;
    call.scale = scale;
}

SLORect TFixedMetricsRender::GetImageSize(const uint16_t* imageName)
{
    const std::u16string name = ToU16(imageName);
    // Recorded before the lookup, so requests for unknown images show up too.
    Record("GetImageSize", nullptr, 0, 0).text = name;
    const auto found = m_Images.find(name);
    return found != m_Images.end() ? found->second : SLORect{};
}

// Gives {0, 0} whether or not the image was added.
std::pair<int32_t, int32_t> TFixedMetricsRender::PrepareImage(const uint16_t* imageName)
{
    Record("PrepareImage", nullptr, 0, 0).text = ToU16(imageName);
    return {0, 0};
}

// The image name goes into `text` and the destination into `rect`, the fields DrawText uses for
// its text and position.
void TFixedMetricsRender::DrawImage(const uint16_t* imageName, const SLORect& destination,
                                    const SLOColourRect& colours, const SLORect& clip, float alpha,
                                    float reserved, float scale)
{
    TRenderCall& call = Record("DrawImage", nullptr, 0, 0);
    call.text = ToU16(imageName);
    call.rect = destination;
    call.colours = colours;
    call.clip = clip;
    call.alpha = alpha;
    call.reserved = reserved;
    call.scale = scale;
}

// The position goes into `x` and `y`, and `rect` keeps its default; caretAlpha is stored as
// `alpha`.
void TFixedMetricsRender::DrawCaret(int32_t x, int32_t y, const char* fontName,
                                    const SLOColourRect& colours, const SLORect& clip, uint8_t size,
                                    int32_t glyphType, float caretAlpha, float scale)
{
    TRenderCall& call = Record("DrawCaret", fontName, size, glyphType);
    call.x = x;
    call.y = y;
    call.colours = colours;
    call.clip = clip;
    call.alpha = caretAlpha;
    call.scale = scale;
}
} // namespace tlayout
