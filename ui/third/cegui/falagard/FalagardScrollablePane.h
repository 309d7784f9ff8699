#pragma once

#include "ui/third/cegui/widgets/ScrollablePaneWindowRenderer.h"

namespace CEGUI
{
/// "Falagard/ScrollablePane": the viewable area is the look's "ViewableArea", or its variant
/// for the bars that show ("ViewableAreaHScroll", "ViewableAreaVScroll",
/// "ViewableAreaHVScroll") where the look has one; it is also the pane's inner rectangle, which
/// the content container clips to. It draws nothing of its own; the content and the bars draw
/// themselves. UI thread only.
class FalagardScrollablePane : public ScrollablePaneWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardScrollablePane(const String& type);

    /// Draws nothing.
    void render() override {}
    /// Empty without a look.
    Rect getViewableArea() const override;
    /// The viewable area on the screen; the outer rectangle without a look.
    Rect getUnclippedInnerRect() const override;
};
} // namespace CEGUI
