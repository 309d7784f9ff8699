#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/widgets/ScrollbarWindowRenderer.h"

namespace CEGUI
{
class Scrollbar;
class Thumb;
class WidgetLookFeel;

/// "Falagard/Scrollbar": the bar's state imagery ("Enabled"/"Disabled"), and the placement of
/// the thumb along the look's "ThumbTrackArea" for the bar's position (vertical or horizontal,
/// "VerticalScrollbar"). A document no larger than the page puts the thumb at the start. UI
/// thread only.
class FalagardScrollbar : public ScrollbarWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardScrollbar(const String& type);

    void render() override;
    /// Places the thumb after the look has laid out the children.
    void performChildWindowLayout() override;
    void updateThumb() override;
    float getValueFromThumb() const override;
    float getAdjustDirectionFromPoint(const Point& pt) const override;

    bool isVertical() const { return d_vertical; }
    void setVertical(bool setting) { d_vertical = setting; }

private:
    Scrollbar* scrollbar() const;
    /// The track in the bar's pixels; empty when it cannot be evaluated.
    static Rect trackArea(const WidgetLookFeel& look, const Window& window);
    /// How far the thumb travels in the track along the bar's axis.
    float slideLength(const Rect& track, const Thumb& thumb) const;

    bool d_vertical = false;
};
} // namespace CEGUI
