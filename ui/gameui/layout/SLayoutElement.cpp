/*
 * Edits and measures one element of a layout. Text edits go through the content string, while the
 * length counts caret units, so a picture, or a description shown in place of text, is a single
 * step whatever its content holds.
 */
#include "ui/gameui/layout/SLayoutElement.h"

#include "ui/gameui/layout/SLOElemInfo.h"

#include <algorithm>
#include <cstring>
#include <vector>

SLayoutElement::SLayoutElement()
{
    m_FontSize = 255;
    m_GlyphType = -1;
    RegisterAttributes();
}

void SLayoutElement::FromElemInfo(const SLOElemInfo& info)
{
    // Assigns only the header part, so the placement flag and the wrapping state keep their old
    // values.
    static_cast<SLOElemHeader&>(*this) = info;
    m_Content = info.m_Content;
    m_Description = info.m_Description;
}

uint32_t SLayoutElement::GetLength() const
{
    if (m_ElemType == SLOET_IMAGE || HasFlag(ShowDes))
        return 1;
    return m_Content.Length();
}

bool SLayoutElement::HasDescription() const
{
    return m_Description.Length() != 0;
}

void SLayoutElement::SetAnsiContent(const char* ansi)
{
    m_Content.SetAnsi(ansi);
}

void SLayoutElement::SetContent(const uint16_t* utf16)
{
    m_Content.SetUtf16(utf16);
}

void SLayoutElement::InsertContent(const uint16_t* utf16, uint32_t index)
{
    m_Content.Insert(utf16, index);
}

void SLayoutElement::RemoveTextRange(uint32_t first, uint32_t last)
{
    const uint32_t length = m_Content.Length();
    // Cutting `last` before the comparison covers ranges past the end: with 5 units, 2 to 9
    // removes units 2 to 4, while 6 to 9 returns unchanged.
    last = std::min(last, length);
    if (first >= last)
        return;
    std::vector<uint16_t> units(m_Content.At(0), m_Content.At(0) + first);
    units.insert(units.end(), m_Content.At(last), m_Content.At(0) + length);
    // SetUtf16 is given no length, so the rebuilt text needs its own closing zero.
    units.push_back(0);
    m_Content.SetUtf16(units.data());
}

bool SLayoutElement::CanMerge(const SLayoutElement& a, const SLayoutElement& b)
{
    return a.m_ElemType == SLOET_TEXT && b.m_ElemType == SLOET_TEXT && !a.HasFlag(ShowDes) &&
           !b.HasFlag(ShowDes) && a.m_FontSize == b.m_FontSize &&
           std::strncmp(a.m_FontName, b.m_FontName, sizeof(a.m_FontName)) == 0 &&
           a.m_GameObjType == b.m_GameObjType && a.m_Colours.EqualsRounded(b.m_Colours);
}
