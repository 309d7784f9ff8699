// The attributes of element tags, keyed by the hash of the key.
#include "ui/gameui/layout/SLayoutElement.h"

#include "ui/gameui/layout/SLayoutAttribute.h"
#include "ui/gameui/layout/SLayoutParser.h"

#include <cstring>
#include <unordered_map>

namespace
{
using AttributeHandler = void (*)(SLayoutElement&, const SLayoutAttribute&);
using AttributeTable = std::unordered_map<uint32_t, AttributeHandler>;

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0xFF8000 gives 1.0, about
// 0.5 and 0. Higher bits are dropped, so a number cannot carry an alpha.
SLOColour OpaqueRgb(uint32_t rgb)
{
    return SLOColour{static_cast<float>((rgb >> 16) & 255u) / 255.0f,
                     static_cast<float>((rgb >> 8) & 255u) / 255.0f,
                     static_cast<float>(rgb & 255u) / 255.0f, 1.0f};
}

int32_t IntOr(const SLayoutAttribute& attr, int32_t fallback)
{
    int32_t number = 0;
    return attr.ReadInt(number) ? number : fallback;
}

void SetColour(SLayoutElement& e, const SLayoutAttribute& attr)
{
    SLOColour colour;
    const int read = attr.ReadFloatColour(colour);
    e.m_Colours.SetAll(colour);
    // One or two numbers are no full colour: the segment's still replaces it.
    if (read == 3 || read == 4)
        e.SetFlag(SLOElemHeader::ColourFromSeg, false);
}

void SetColourNumber(SLayoutElement& e, const SLayoutAttribute& attr)
{
    uint32_t rgb = 0;
    // An unreadable number leaves both the colours and the flag alone, so an element that took its
    // segment's colour still does.
    if (!attr.ReadHex(rgb))
        return;
    e.m_Colours.SetAll(OpaqueRgb(rgb));
    e.SetFlag(SLOElemHeader::ColourFromSeg, false);
}

void SetColourRamp(SLayoutElement& e, const SLayoutAttribute& attr)
{
    uint32_t top = 0;
    uint32_t bottom = 0;
    if (attr.ReadHexPair(top, bottom) == 0)
        return;
    // The first number goes to both upper corners and the second to both lower ones, which makes
    // the ramp run from top to bottom.
    e.m_Colours.m_TopLeft = e.m_Colours.m_TopRight = OpaqueRgb(top);
    e.m_Colours.m_BottomLeft = e.m_Colours.m_BottomRight = OpaqueRgb(bottom);
    e.SetFlag(SLOElemHeader::ColourFromSeg, false);
}

// Any other value keeps the type the element already has.
void SetType(SLayoutElement& e, const SLayoutAttribute& attr)
{
    if (attr.Value() == "text")
        e.m_ElemType = SLOET_TEXT;
    else if (attr.Value() == "pic")
        e.m_ElemType = SLOET_IMAGE;
}

void SetFontName(SLayoutElement& e, const SLayoutAttribute& attr)
{
    // `copy` writes no terminator, so the buffer is zeroed first and its last byte is kept back. A
    // longer name is cut, and CanMerge then compares the cut names.
    std::memset(e.m_FontName, 0, sizeof(e.m_FontName));
    attr.Value().copy(e.m_FontName, sizeof(e.m_FontName) - 1);
}

void SetFontSize(SLayoutElement& e, const SLayoutAttribute& attr)
{
    // A value that is no number gives size 10. The mask keeps the low byte, so 300 becomes 44, and
    // -1 becomes 255, the value that stands for the segment's size.
    e.m_FontSize = static_cast<uint8_t>(IntOr(attr, 10) & 0xFF);
}

void SetGlyphType(SLayoutElement& e, const SLayoutAttribute& attr)
{
    // An unknown name yields 0 and not -1, so it still stops the element from taking its segment's
    // glyph type.
    e.m_GlyphType = SLayoutParser::ParseGlyphType(attr.Value());
}

void SetVertAlign(SLayoutElement& e, const SLayoutAttribute& attr)
{
    const std::string& value = attr.Value();
    if (value == "top")
        e.m_VertAlign = 0;
    else if (value == "bottom")
        e.m_VertAlign = 1;
    else if (value == "center")
        e.m_VertAlign = 2;
}

// "c1" ... "c6" give 1 ... 6, with "c" after the digit 7 ... 12, with "cd" 13 ... 18.
int GameObjTypeOf(const std::string& value)
{
    // The size test comes first so that reading the second character is within the text.
    if (value.size() < 2 || value.size() > 4 || value[0] != 'c' || value[1] < '1' || value[1] > '6')
        return SLOGOT_NOTHING;
    // The digit picks the number within a group and the suffix picks the group: "c3" gives 3,
    // "c3c" gives 9 and "c3cd" gives 15.
    const int ids = value[1] - '0';
    const std::string rest = value.substr(2);
    if (rest.empty())
        return ids;
    if (rest == "c")
        return SLOGOT_COM6 + ids;
    if (rest == "cd")
        return SLOGOT_COM6C + ids;
    return SLOGOT_NOTHING;
}

void SetGameObjType(SLayoutElement& e, const SLayoutAttribute& attr)
{
    // Unlike the element type, an unrecognised value is not ignored here: it resets the type to
    // SLOGOT_NOTHING.
    e.m_GameObjType = GameObjTypeOf(attr.Value());
}

// The index is a template argument because a table entry is a plain function pointer and cannot
// carry it. A negative number wraps, so -1 is stored as 4294967295, and an unreadable one keeps
// the old id.
template <int Index> void SetGameObjId(SLayoutElement& e, const SLayoutAttribute& attr)
{
    int32_t number = 0;
    if (attr.ReadInt(number))
        e.m_GameObjId[Index] = static_cast<uint32_t>(number);
}

void SetDescription(SLayoutElement& e, const SLayoutAttribute& attr)
{
    e.m_Description.SetAnsi(attr.Value().c_str());
}

void SetShowDes(SLayoutElement& e, const SLayoutAttribute& attr)
{
    e.SetFlag(SLOElemHeader::ShowDes, attr.ReadBool());
}

void SetLineExtra(SLayoutElement& e, const SLayoutAttribute& attr)
{
    // The flag is cleared before the value is looked at, so even an unreadable value overrides the
    // segment's line extra, with 0.
    e.SetFlag(SLOElemHeader::LineExtraFromSeg, false);
    e.m_LineExtra = static_cast<uint8_t>(IntOr(attr, 0) & 0xFF);
}

void SetUnderLine(SLayoutElement& e, const SLayoutAttribute& attr)
{
    e.SetFlag(SLOElemHeader::DrawUnderLine, attr.ReadBool());
}

void SetPicWidth(SLayoutElement& e, const SLayoutAttribute& attr)
{
    // Text that is no number sets the width to 0 and does not keep the old one.
    e.m_PicWidth = IntOr(attr, 0);
}

void SetPicHeight(SLayoutElement& e, const SLayoutAttribute& attr)
{
    e.m_PicHeight = IntOr(attr, 0);
}

const AttributeTable& ElementAttributes()
{
    static const AttributeTable table = []
    {
        AttributeTable t;
        // Assigning through the index operator means that a key whose hash equals an earlier one
        // would silently replace that handler, so check new keys against the existing ones.
        auto add = [&t](const char* key, AttributeHandler handler)
        { t[SLayoutAttribute::Hash(key)] = handler; };
        add("c", &SetColour);
        add("cn", &SetColourNumber);
        add("cr", &SetColourRamp);
        add("t", &SetType);
        add("ff", &SetFontName);
        add("fs", &SetFontSize);
        add("fgt", &SetGlyphType);
        add("tva", &SetVertAlign);
        add("gt", &SetGameObjType);
        add("id0", &SetGameObjId<0>);
        add("id1", &SetGameObjId<1>);
        add("id2", &SetGameObjId<2>);
        add("id3", &SetGameObjId<3>);
        add("id4", &SetGameObjId<4>);
        add("id5", &SetGameObjId<5>);
        add("d", &SetDescription);
        add("sd", &SetShowDes);
        add("le", &SetLineExtra);
        add("ul", &SetUnderLine);
        add("pw", &SetPicWidth);
        add("ph", &SetPicHeight);
        return t;
    }();
    return table;
}
} // namespace

void SLayoutElement::RegisterAttributes()
{
    // Filled once, on first use; the guard of the static makes that safe
    // even if elements are ever built off the UI thread.
    ElementAttributes();
}

// Each attribute takes effect at once, so their order in a tag matters: a readable "cn" after a
// "cr" overwrites all four corners of the ramp.
void SLayoutElement::SetAttribute(const std::string& text)
{
    SLayoutAttribute attr;
    if (!attr.Read(text, SLayoutAttribute::MAX_VALUE))
        return;
    const AttributeTable& table = ElementAttributes();
    const auto found = table.find(SLayoutAttribute::Hash(attr.Key()));
    if (found != table.end())
        found->second(*this, attr);
}
