#pragma once

#include "ui/gameui/layout/SLOColourRect.h"
#include "ui/gameui/layout/SLOElemPool.h"
#include "ui/gameui/layout/SLORect.h"
#include "ui/gameui/layout/SLayoutElement.h"

#include <cstdint>
#include <list>
#include <string>

/// The elements of a segment; a layout gives its segments' lists its node pool when it lays
/// them out.
using SLayoutElemList = std::list<SLayoutElement, SLOElemAllocator<SLayoutElement>>;

/// One segment of layout markup: alignment, flow, the default style of its elements and the
/// elements themselves, owned by value (copies are deep). UI thread only.
class SLayoutSeg
{
public:
    /// Left-aligned, no flow, opaque white, font size 10, no glyph type, no elements.
    SLayoutSeg() = default;

    /// Appends a copy of `elem`.
    void AddElem(const SLayoutElement& elem);
    /// Applies one attribute text of a segment tag; what does not fit is ignored.
    void SetAttribute(const std::string& text);
    /// Hands the segment's style down to every element that did not set its own.
    void ApplyDefaults();
    /// Caret units of all elements, line-end markers left out.
    int32_t GetLength() const;
    /// Bytes of the record and of every element's header and texts.
    uint32_t GetMemSize() const;

    SLORect m_Rect;
    int32_t m_HorzAlign = 0;
    int32_t m_Flow = 0;
    SLOColourRect m_Colours;
    char m_FontName[SLOElemHeader::FontNameSize] = {};
    SLayoutElemList m_Elems;
    uint8_t m_LineExtra = 0;
    int32_t m_SegWidth = 0;
    int32_t m_GlyphType = -1;
    uint8_t m_FontSize = 10;
};
