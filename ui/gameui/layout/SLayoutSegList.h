#pragma once

#include "ui/gameui/layout/SLayoutSeg.h"

#include <cstdint>
#include <list>
#include <string>

/// The parsed markup of one layout: the box, its margins, the clip flag and the segments, owned
/// by value. UI thread only.
class SLayoutSegList
{
public:
    /// Width 2000, height 10000, no margins, no clip flag, no segments.
    SLayoutSegList() = default;

    /// Back to the defaults, every segment destroyed.
    void Reset();
    /// Appends a copy of `seg`.
    void AddSeg(const SLayoutSeg& seg);
    /// Applies one attribute text of the layout tag; what does not fit is ignored.
    void SetAttribute(const std::string& text);
    /// `SLayoutSeg::ApplyDefaults` on every segment.
    void ApplyDefaults();
    /// The lowest bottom edge of the segments (at least 0) minus the top margin.
    int32_t GetContentHeight() const;
    /// Without `measured` the box width minus both side margins; with it the rightmost edge of
    /// the segments (at least 0) minus the left margin.
    int32_t GetContentWidth(bool measured) const;
    /// Bytes of the record and of every segment.
    uint32_t GetMemSize() const;

    int32_t m_Width = 2000;
    int32_t m_Height = 10000;
    int32_t m_MarginLeft = 0;
    int32_t m_MarginRight = 0;
    int32_t m_MarginTop = 0;
    int32_t m_MarginBottom = 0;
    std::list<SLayoutSeg> m_Segs;
    int32_t m_ClipFlag = 0;
};
