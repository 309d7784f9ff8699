/*
 * Parses the input twice under the gbk code page and checks the result in two ways: the first list
 * is tested field by field, from the list through its segments to their elements, and then
 * compared with the second. Both parses go through one shared parser instance, so a difference can
 * come from state the first one left behind. The code page is a global setting, so the target
 * switches it before the first parse and puts it back after the comparison.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "tests/fuzz/TFuzzTarget.h"
#include "ui/gameui/layout/SLayoutParser.h"
#include "ui/gameui/layout/SLayoutSegList.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/base/String.h"

// Layout markup as widgets and chat hand it to a layout: reset, parse, hand
// the segments' defaults down. Every field must stay inside what its readers
// allow, and the same bytes must parse to the same layout again.
namespace fuzz_layout_markup
{
// Each call fills a new list, and the defaults are applied before it is returned, so the checks
// also cover values that elements take from their segment.
SLayoutSegList ParseOnce(const std::string& markup)
{
    SLayoutSegList list;
    list.Reset();
    SLayoutParser::Instance().Parse(markup.c_str(), list);
    list.ApplyDefaults();
    return list;
}

bool FiniteColours(const SLOColourRect& colours)
{
    for (const SLOColour* c :
         {&colours.m_TopLeft, &colours.m_TopRight, &colours.m_BottomLeft, &colours.m_BottomRight})
    {
        if (!std::isfinite(c->r) || !std::isfinite(c->g) || !std::isfinite(c->b) ||
            !std::isfinite(c->a))
            return false;
    }
    return true;
}

void CheckElement(const SLayoutElement& elem)
{
    // strnlen stops at the end of the field, so a name without a terminator gives the field's full
    // size: 32 for a 32-byte field, which fails the check.
    TFUZZ_CHECK(strnlen(elem.m_FontName, sizeof(elem.m_FontName)) <= 31);
    TFUZZ_CHECK(elem.m_ElemType == SLOET_IMAGE || elem.m_ElemType == SLOET_TEXT);
    TFUZZ_CHECK(elem.m_VertAlign >= 0 && elem.m_VertAlign <= 2);
    TFUZZ_CHECK(elem.m_GameObjType >= SLOGOT_NOTHING && elem.m_GameObjType <= SLOGOT_COM6CD);
    TFUZZ_CHECK(elem.m_GlyphType >= -1 && elem.m_GlyphType <= 5);
    TFUZZ_CHECK(FiniteColours(elem.m_Colours));
    TFUZZ_CHECK(elem.m_Content.Length() <= elem.m_Content.Size());
}

void CheckSegment(const SLayoutSeg& seg)
{
    TFUZZ_CHECK(strnlen(seg.m_FontName, sizeof(seg.m_FontName)) <= 31);
    TFUZZ_CHECK(seg.m_HorzAlign >= 0 && seg.m_HorzAlign <= 2);
    TFUZZ_CHECK(seg.m_Flow >= 0 && seg.m_Flow <= 4);
    TFUZZ_CHECK(seg.m_SegWidth >= 0);
    TFUZZ_CHECK(seg.m_GlyphType >= -1 && seg.m_GlyphType <= 5);
    TFUZZ_CHECK(FiniteColours(seg.m_Colours));
    for (const SLayoutElement& elem : seg.m_Elems)
        CheckElement(elem);
}

bool SameSegment(const SLayoutSeg& a, const SLayoutSeg& b)
{
    // The font name is compared over its whole field, so differing bytes behind the terminator
    // also count as a difference. The element counts must match here, because the loop below
    // advances the second iterator without testing for its end.
    if (a.m_HorzAlign != b.m_HorzAlign || a.m_Flow != b.m_Flow || !(a.m_Colours == b.m_Colours) ||
        std::memcmp(a.m_FontName, b.m_FontName, sizeof(a.m_FontName)) != 0 ||
        a.m_LineExtra != b.m_LineExtra || a.m_SegWidth != b.m_SegWidth ||
        a.m_GlyphType != b.m_GlyphType || a.m_FontSize != b.m_FontSize ||
        a.m_Elems.size() != b.m_Elems.size())
        return false;
    auto other = b.m_Elems.begin();
    for (const SLayoutElement& elem : a.m_Elems)
    {
        if (!elem.SameHeader(*other) || !(elem.m_Content == other->m_Content) ||
            !(elem.m_Description == other->m_Description))
            return false;
        ++other;
    }
    return true;
}

bool SameLayout(const SLayoutSegList& a, const SLayoutSegList& b)
{
    // Equal segment counts are what keep the paired walk below inside the second list.
    if (a.m_Width != b.m_Width || a.m_Height != b.m_Height || a.m_MarginLeft != b.m_MarginLeft ||
        a.m_MarginRight != b.m_MarginRight || a.m_MarginTop != b.m_MarginTop ||
        a.m_MarginBottom != b.m_MarginBottom || a.m_ClipFlag != b.m_ClipFlag ||
        a.m_Segs.size() != b.m_Segs.size())
        return false;
    auto other = b.m_Segs.begin();
    for (const SLayoutSeg& seg : a.m_Segs)
    {
        if (!SameSegment(seg, *other))
            return false;
        ++other;
    }
    return true;
}
} // namespace fuzz_layout_markup

TFUZZ_TARGET(layout_markup)
{
    // Markup is a C text: it ends at the first zero byte.
    const std::string markup(reinterpret_cast<const char*>(data), size);
    // Held by value, so the name outlasts the switch on the next line.
    const CEGUI::String previous = CEGUI::getCodePageName();
    CEGUI::setCodePageName(CEGUI::String("gbk"));
    const SLayoutSegList first = fuzz_layout_markup::ParseOnce(markup);
    TFUZZ_CHECK(first.m_Width >= 0 && first.m_Height >= 0 && first.m_MarginLeft >= 0 &&
                first.m_MarginRight >= 0 && first.m_MarginTop >= 0 && first.m_MarginBottom >= 0);
    TFUZZ_CHECK(first.m_ClipFlag == 0 || first.m_ClipFlag == 1);
    for (const SLayoutSeg& seg : first.m_Segs)
        fuzz_layout_markup::CheckSegment(seg);
    const SLayoutSegList second = fuzz_layout_markup::ParseOnce(markup);
    TFUZZ_CHECK(fuzz_layout_markup::SameLayout(first, second));
    // An early return added above would have to restore the page too, or later inputs would start
    // with gbk.
    CEGUI::setCodePageName(previous);
}
