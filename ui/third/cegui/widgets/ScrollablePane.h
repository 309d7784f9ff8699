#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/event/Event.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

#include <vector>

namespace CEGUI
{
class Scrollbar;
class ScrolledContainer;

/// A window whose content scrolls under two scroll bars ("CEGUI/ScrollablePane"). It makes its
/// own content container ("__auto_container__"); windows added to the pane (other than auto
/// windows) go into the container. The bars take their document sizes from the content area and
/// their pages from the viewable area; their positions place the container at minus the
/// position (EventContentPaneScrolled). The wheel scrolls the vertical bar, else the horizontal
/// one, by its step. UI thread only.
class ScrollablePane : public PropertyChain<ScrollablePane, Window>
{
public:
    static const char* const WidgetTypeName;
    static const char* const VertScrollbarNameSuffix;
    static const char* const HorzScrollbarNameSuffix;
    static const char* const ScrolledContainerNameSuffix;
    /// The class table: "LableForceHorzScrollbar", "LableForceVertScrollbar",
    /// "ContentPaneAutoSized", "ContentArea", "HorzStepSize", "HorzOverlapSize",
    /// "HorzScrollPosition", "VertStepSize", "VertOverlapSize", "VertScrollPosition".
    static PropertyInitializer d_propertyInitializer;

    /// Makes the container through the window manager (none without one).
    ScrollablePane(const String& type, const String& name);
    ~ScrollablePane() override;

    /// Follows the bars and the container, then sets the bars up.
    void initialiseComponents() override;

    /// The container; null when it could not be made.
    ScrolledContainer* getContentPane() const;
    /// The bars; null when the look made none.
    Scrollbar* getVertScrollbar() const;
    Scrollbar* getHorzScrollbar() const;

    bool isVertScrollbarAlwaysShown() const { return d_forceVertScroll; }
    bool isHorzScrollbarAlwaysShown() const { return d_forceHorzScroll; }
    /// A change sets the bars up again and fires EventVertScrollbarModeChanged /
    /// EventHorzScrollbarModeChanged.
    void setShowVertScrollbar(bool setting);
    void setShowHorzScrollbar(bool setting);

    bool isContentPaneAutoSized() const;
    void setContentPaneAutoSized(bool setting);
    Rect getContentPaneArea() const;
    void setContentPaneArea(const Rect& area);

    /// Fractions of the page the bars step and overlap by.
    float getHorizontalStepSize() const { return d_horzStep; }
    void setHorizontalStepSize(float step);
    float getHorizontalOverlapSize() const { return d_horzOverlap; }
    void setHorizontalOverlapSize(float overlap);
    float getVerticalStepSize() const { return d_vertStep; }
    void setVerticalStepSize(float step);
    float getVerticalOverlapSize() const { return d_vertOverlap; }
    void setVerticalOverlapSize(float overlap);
    /// Scroll positions as fractions of the document (0 for an empty document).
    float getHorizontalScrollPosition() const;
    void setHorizontalScrollPosition(float position);
    float getVerticalScrollPosition() const;
    void setVerticalScrollPosition(float position);

    /// The renderer's viewable area in the pane's pixels; logged and empty without one.
    Rect getViewableArea() const;

protected:
    virtual void onContentPaneChanged(WindowEventArgs& e);
    virtual void onVertScrollbarModeChanged(WindowEventArgs& e);
    virtual void onHorzScrollbarModeChanged(WindowEventArgs& e);
    virtual void onAutoSizeSettingChanged(WindowEventArgs& e);
    virtual void onContentPaneScrolled(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;
    /// Auto windows join the pane; any other window goes into the container.
    void addChild_impl(Window* child, bool first) override;
    void removeChild_impl(Window* child) override;
    void onSized(WindowEventArgs& e) override;
    void onMouseWheel(MouseEventArgs& e) override;

private:
    /// Shows the bars the content needs and sets their sizes, steps and positions.
    void configureScrollbars();
    bool isVertScrollbarNeeded() const;
    bool isHorzScrollbarNeeded() const;
    /// Places the container at minus the bars' positions, less the content's top-left.
    void updateContainerPosition();
    Scrollbar* findScrollbar(const char* suffix) const;

    bool handleScrollChange(const EventArgs& e);
    bool handleContentAreaChange(const EventArgs& e);
    bool handleAutoSizePaneChanged(const EventArgs& e);

    bool d_forceVertScroll = false;
    bool d_forceHorzScroll = false;
    /// The content area last taken from the container.
    Rect d_contentRect{0.0f, 0.0f, 0.0f, 0.0f};
    float d_vertStep = 0.1f;
    float d_vertOverlap = 0.01f;
    float d_horzStep = 0.1f;
    float d_horzOverlap = 0.01f;
    /// The subscriptions to the container, dropped when the pane goes.
    std::vector<Event::Connection> d_containerConnections;
};
} // namespace CEGUI
