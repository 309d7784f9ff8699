#pragma once

#include "ui/gameui/layout/SLOColourRect.h"
#include "ui/gameui/layout/SLOConstants.h"
#include "ui/gameui/layout/SLORect.h"

#include <cstdint>

/// The plain part of a rich-text element: geometry, style and game-object link. Copied and
/// compared as a whole. UI thread only.
struct SLOElemHeader
{
    /// When a segment's defaults are applied, the element takes the segment's line extra.
    static constexpr uint32_t LineExtraFromSeg = 2;
    /// When a segment's defaults are applied, the element takes the segment's colours.
    static constexpr uint32_t ColourFromSeg = 4;
    /// Set in every default value; nothing reads it.
    static constexpr uint32_t DefaultMark = 16;
    /// The text is drawn underlined.
    static constexpr uint32_t DrawUnderLine = 128;
    /// The element shows its description and counts as one caret unit.
    static constexpr uint32_t ShowDes = 256;
    /// The flags of every new element.
    static constexpr uint32_t DefaultFlags = LineExtraFromSeg | ColourFromSeg | DefaultMark;
    /// Bytes of the font name, terminator included.
    static constexpr int FontNameSize = 32;
    /// Number of game-object ids.
    static constexpr int GameObjIdCount = 6;

    SLORect m_Rect;
    int32_t m_ElemType = SLOET_TEXT;
    int32_t m_VertAlign = 1;
    char m_FontName[FontNameSize] = {};
    SLOColourRect m_Colours;
    int32_t m_GameObjType = SLOGOT_NOTHING;
    uint32_t m_GameObjId[GameObjIdCount] = {};
    uint8_t m_LineExtra = 0;
    int32_t m_PicWidth = 0;
    int32_t m_PicHeight = 0;
    uint8_t m_FontSize = 0;
    SLORect m_LineRect;
    int32_t m_GlyphType = 0;
    uint32_t m_HexColor = 0;
    uint32_t m_Flags = DefaultFlags;

    /// Whether every field equals the other's (the font name over all of its bytes, colours
    /// exactly).
    bool SameHeader(const SLOElemHeader& other) const;
    /// Whether all bits of `flag` are set.
    bool HasFlag(uint32_t flag) const { return (m_Flags & flag) == flag; }
    /// Sets or clears `flag`.
    void SetFlag(uint32_t flag, bool on);
};
