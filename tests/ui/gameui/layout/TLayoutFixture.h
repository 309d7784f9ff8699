#pragma once

#include "tests/ui/gameui/layout/TFixedMetricsRender.h"
#include "tests/ui/gameui/layout/TLayoutText.h"
#include "ui/gameui/layout/SLayout.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tlayout
{
/// A layout bound to the fixed-metrics renderer, with helpers that show where its elements
/// went. Shared by the layout, drawing and editing tests.
class TLayoutFixture : public ::testing::Test
{
public:
    /// "x,y,w,h".
    static std::string RectText(const SLORect& r)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%d,%d,%d,%d", r.x, r.y, r.w, r.h);
        return text;
    }

    /// "content x,y,w,h" of one element (ASCII content, a newline written as "|").
    static std::string Describe(const SLayoutElement& e)
    {
        std::string text;
        for (uint32_t i = 0; i < e.m_Content.Length(); ++i)
        {
            const uint16_t unit = *e.m_Content.At(i);
            text += unit == 10 ? '|' : static_cast<char>(unit);
        }
        return text + " " + RectText(e.m_Rect);
    }

protected:
    /// `SetMarkup` then `Relayout`.
    void Build(const std::string& markup)
    {
        m_layout->SetMarkup(markup.c_str());
        m_layout->Relayout();
    }

    /// The concrete layout, for its box.
    SLayout& Concrete() { return static_cast<SLayout&>(*m_layout); }

    /// Every element as `Describe` gives it, placed or not.
    std::vector<std::string> Placed()
    {
        std::vector<std::string> out;
        for (const SLayoutSeg& seg : Concrete().GetSegList().m_Segs)
        {
            for (const SLayoutElement& e : seg.m_Elems)
                out.push_back(Describe(e));
        }
        return out;
    }

    /// The rectangles of the segments as "x,y,w,h".
    std::vector<std::string> SegRects()
    {
        std::vector<std::string> out;
        for (const SLayoutSeg& seg : Concrete().GetSegList().m_Segs)
            out.push_back(RectText(seg.m_Rect));
        return out;
    }

    ScopedCodePage m_codePage{"gbk"};
    TFixedMetricsRender m_render;
    std::unique_ptr<ILayout> m_layout{SLayout::Create(&m_render)};
};
} // namespace tlayout
