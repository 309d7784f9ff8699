#pragma once

#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/widgets/ItemListBase.h"

namespace CEGUI
{
class Scrollbar;

/// An item list whose items scroll under two scroll bars: the items live in a content pane it
/// makes itself ("__auto_content_pane__", a scrolled container sized to the items), placed at
/// the item area less the bars' positions. A bar shows when the items do not fit or when forced.
/// UI thread only.
class ScrolledItemListBase : public PropertyChain<ScrolledItemListBase, ItemListBase>
{
public:
    static const char* const VertScrollbarNameSuffix;
    static const char* const HorzScrollbarNameSuffix;
    static const char* const ContentPaneNameSuffix;
    /// The class table: "ItemForceVertScrollbar", "ItemForceHorzScrollbar".
    static PropertyInitializer d_propertyInitializer;

    /// Makes the content pane through the window manager (the list itself without one).
    ScrolledItemListBase(const String& type, const String& name);

    /// Follows the bars, then the base's set-up.
    void initialiseComponents() override;

    bool isVertScrollbarAlwaysShown() const { return d_forceVScroll; }
    bool isHorzScrollbarAlwaysShown() const { return d_forceHScroll; }
    /// A change fires EventVertScrollbarModeChanged / EventHorzScrollbarModeChanged.
    void setShowVertScrollbar(bool setting);
    void setShowHorzScrollbar(bool setting);

    /// The bars; null when the look made none.
    Scrollbar* getVertScrollbar() const;
    Scrollbar* getHorzScrollbar() const;

protected:
    virtual void onVertScrollbarModeChanged(WindowEventArgs& e);
    virtual void onHorzScrollbarModeChanged(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;
    /// Scrolls by the height of one item on average per wheel step.
    void onMouseWheel(MouseEventArgs& e) override;

    /// Sizes the pane for items of `docSize`, shows the bars needed and sets them up.
    void configureScrollbars(const Size& docSize);

private:
    /// Places the pane at the item area less the bars' positions.
    void placePane();
    bool handleScroll(const EventArgs& e);

    bool d_forceVScroll = false;
    bool d_forceHScroll = false;
};
} // namespace CEGUI
