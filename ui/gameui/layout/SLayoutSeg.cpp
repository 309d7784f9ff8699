/*
 * Collects the style and elements of one layout segment and passes the style down to the elements.
 * SetAttribute turns attribute texts into the segment's own fields, and AddElem stores copies of
 * elements. ApplyDefaults then writes the style into the stored copies, so it belongs after both:
 * an element or attribute that arrives later misses that pass. The length and memory getters just
 * add up over the element list.
 */
#include "ui/gameui/layout/SLayoutSeg.h"

#include "ui/gameui/layout/SLayoutAttribute.h"
#include "ui/gameui/layout/SLayoutParser.h"

#include <cstring>

namespace
{
// The index of `value` in `names`, or -1.
template <size_t N> int KeywordIndex(const std::string& value, const char* const (&names)[N])
{
    for (size_t i = 0; i < N; ++i)
    {
        // The match is exact and case-sensitive, so "Left" is not "left".
        if (value == names[i])
            return static_cast<int>(i);
    }
    return -1;
}
} // namespace

void SLayoutSeg::AddElem(const SLayoutElement& elem)
{
    m_Elems.push_back(elem);
}

void SLayoutSeg::SetAttribute(const std::string& text)
{
    SLayoutAttribute attr;
    if (!attr.Read(text, SLayoutAttribute::MAX_VALUE))
        return;
    const std::string& key = attr.Key();
    int32_t number = 0;
    if (key == "tha")
    {
        static const char* const aligns[] = {"left", "right", "center", "justify"};
        const int index = KeywordIndex(attr.Value(), aligns);
        // "justify" (index 3) is stored as 2, the same value as "center"; an unknown word leaves
        // the earlier alignment in place.
        if (index >= 0)
            m_HorzAlign = index == 3 ? 2 : index;
    }
    else if (key == "f")
    {
        static const char* const flows[] = {"none", "left", "right", "wrap", "width"};
        // The position in the table is the stored value, "wrap" giving 3, so reordering the names
        // changes what m_Flow means.
        const int index = KeywordIndex(attr.Value(), flows);
        if (index >= 0)
            m_Flow = index;
    }
    else if (key == "sw")
        m_SegWidth = attr.ReadInt(number) && number > 0 ? number : 0;
    else if (key == "ff")
    {
        // std::string::copy writes no terminator. Clearing the array and copying at most one byte
        // less than its size keeps the name terminated and leaves no tail of a longer earlier
        // name.
        std::memset(m_FontName, 0, sizeof(m_FontName));
        attr.Value().copy(m_FontName, sizeof(m_FontName) - 1);
    }
    else if (key == "c")
    {
        SLOColour colour;
        attr.ReadFloatColour(colour);
        m_Colours.SetAll(colour);
    }
    else if (key == "cn")
    {
        uint32_t argb = 0;
        // The top byte is alpha: 80FF0000 becomes red 1, green 0, blue 0 and alpha 128/255, about
        // 0.5. Unreadable text keeps the old colours.
        if (attr.ReadHex(argb))
            m_Colours.SetAll(SLOColour{static_cast<float>((argb >> 16) & 255u) / 255.0f,
                                       static_cast<float>((argb >> 8) & 255u) / 255.0f,
                                       static_cast<float>(argb & 255u) / 255.0f,
                                       static_cast<float>((argb >> 24) & 255u) / 255.0f});
    }
    else if (key == "le")
    {
        if (attr.ReadInt(number))
            m_LineExtra = static_cast<uint8_t>(number & 0xFF);
    }
    else if (key == "fgt")
        m_GlyphType = SLayoutParser::ParseGlyphType(attr.Value());
    else if (key == "fs")
    {
        // Only the low byte is kept, so 300 is stored as 44.
        if (attr.ReadInt(number))
            m_FontSize = static_cast<uint8_t>(number & 0xFF);
    }
    // "we" is accepted by older markup and has no effect.
}

void SLayoutSeg::ApplyDefaults()
{
    for (SLayoutElement& elem : m_Elems)
    {
        if (elem.HasFlag(SLOElemHeader::ColourFromSeg))
            elem.m_Colours = m_Colours;
        // 255 marks a size the element did not set. Once it is replaced, a later pass with another
        // segment size no longer reaches the element.
        if (elem.m_FontSize == 255)
            elem.m_FontSize = m_FontSize;
        if (elem.m_GlyphType == -1)
            elem.m_GlyphType = m_GlyphType;
        if (m_FontName[0] != '\0' && elem.m_FontName[0] == '\0')
            std::memcpy(elem.m_FontName, m_FontName, sizeof(m_FontName));
        if (elem.HasFlag(SLOElemHeader::LineExtraFromSeg))
            elem.m_LineExtra = m_LineExtra;
    }
}

int32_t SLayoutSeg::GetLength() const
{
    int32_t length = 0;
    for (const SLayoutElement& elem : m_Elems)
    {
        if (elem.m_ElemType != 2)
            length += static_cast<int32_t>(elem.GetLength());
    }
    return length;
}

uint32_t SLayoutSeg::GetMemSize() const
{
    // Each element counts with its header size and its two texts; the list's own nodes are not
    // included.
    uint32_t size = sizeof(SLayoutSeg);
    for (const SLayoutElement& elem : m_Elems)
        size += sizeof(SLOElemHeader) + elem.m_Content.MemSize() + elem.m_Description.MemSize();
    return size;
}
