#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/BaseDim.h"

namespace CEGUI
{
class Font;

/// A font measure (line spacing, baseline, or the width of a text) plus padding.
class FontDim : public BaseDim
{
public:
    FontDim(const String& nameSuffix, const String& font, const String& text, FontMetricType metric,
            float padding = 0.0f)
        : d_font(font), d_text(text), d_childSuffix(nameSuffix), d_metric(metric),
          d_padding(padding)
    {
    }

    /// 32 plus the three strings and the operand.
    size_t GetUsedBytes() const override;
    std::unique_ptr<BaseDim> clone() const override { return std::make_unique<FontDim>(*this); }

    const String& getFontName() const { return d_font; }
    const String& getText() const { return d_text; }
    const String& getWidgetNameSuffix() const { return d_childSuffix; }
    FontMetricType getMetric() const { return d_metric; }
    float getPadding() const { return d_padding; }

protected:
    float getValue_impl(const Window& wnd) const override;
    /// The window form, operand included (the operand then applies once more).
    float getValue_impl(const Window& wnd, const Rect& container) const override;

private:
    /// The named font, else the source window's; null when there is none.
    Font* findFont(const Window& sourceWindow) const;

    String d_font;
    String d_text;
    String d_childSuffix;
    FontMetricType d_metric;
    float d_padding;
};
} // namespace CEGUI
