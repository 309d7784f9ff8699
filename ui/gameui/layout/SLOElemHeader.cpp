/*
 * Compares element headers member by member and switches flag bits in place. SLOElemInfo builds
 * its equality on this comparison, so a field added to the header has to be added here too.
 */
#include "ui/gameui/layout/SLOElemHeader.h"

#include <cstring>

namespace
{
bool SameRect(const SLORect& a, const SLORect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
} // namespace

bool SLOElemHeader::SameHeader(const SLOElemHeader& other) const
{
    // memcmp also reads the bytes behind the font name's terminator, so names that read alike
    // still differ when leftovers there differ.
    return SameRect(m_Rect, other.m_Rect) && m_ElemType == other.m_ElemType &&
           m_VertAlign == other.m_VertAlign &&
           std::memcmp(m_FontName, other.m_FontName, sizeof(m_FontName)) == 0 &&
           m_Colours == other.m_Colours && m_GameObjType == other.m_GameObjType &&
           std::memcmp(m_GameObjId, other.m_GameObjId, sizeof(m_GameObjId)) == 0 &&
           m_LineExtra == other.m_LineExtra && m_PicWidth == other.m_PicWidth &&
           m_PicHeight == other.m_PicHeight && m_FontSize == other.m_FontSize &&
           SameRect(m_LineRect, other.m_LineRect) && m_GlyphType == other.m_GlyphType &&
           m_HexColor == other.m_HexColor && m_Flags == other.m_Flags;
}

void SLOElemHeader::SetFlag(uint32_t flag, bool on)
{
    // From the default flags 22, setting 128 gives 150; clearing it gives 22 again.
    if (on)
        m_Flags |= flag;
    else
        m_Flags &= ~flag;
}
