#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/event/Event.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

#include <map>
#include <vector>

namespace CEGUI
{
/// The moving content window of a scrollable pane ("ScrolledContainer"). Its inner rectangle
/// starts at its own top-left with the size of its parent's inner rectangle, so relative
/// children refer to the visible area; it clips and hit-tests by its parent's inner area, so
/// children scrolled out of view are neither drawn nor hit. Auto-sized (the default), its
/// content area is the union of its children's areas (and the origin), recomputed whenever a
/// child comes, goes, moves or is sized (EventContentChanged). Unlike a plain window it fires
/// EventChildRemoved, naming the child, so that an item list using it as its pane hears of
/// items that leave. UI thread only.
class ScrolledContainer : public PropertyChain<ScrolledContainer, Window>
{
public:
    static const char* const WidgetTypeName;
    /// The class table: "ContentPaneAutoSized", "ContentArea", "ChildExtentsArea".
    static PropertyInitializer d_propertyInitializer;

    ScrolledContainer(const String& type, const String& name);
    ~ScrolledContainer() override;

    bool isContentPaneAutoSized() const { return d_autosizePane; }
    /// A change fires EventAutoSizeSettingChanged (and recomputes the content when turned on).
    void setContentPaneAutoSized(bool setting);
    /// The content area in the container's pixels.
    const Rect& getContentArea() const { return d_contentArea; }
    /// Taken only while not auto-sized (EventContentChanged).
    void setContentArea(const Rect& area);
    /// The union of the children's areas and the origin, in the container's pixels.
    Rect getChildExtentsArea() const;

protected:
    virtual void onContentChanged(WindowEventArgs& e);
    virtual void onAutoSizeSettingChanged(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;
    Rect getUnclippedInnerRect_impl() const override;
    Rect getInnerRectClipper_impl() const override;
    Rect getHitTestRect_impl() const override;
    void onChildAdded(WindowEventArgs& e) override;
    void onChildRemoved(WindowEventArgs& e) override;

private:
    bool handleChildSized(const EventArgs& e);
    bool handleChildMoved(const EventArgs& e);
    void disconnectChild(const Window* child);

    Rect d_contentArea{0.0f, 0.0f, 0.0f, 0.0f};
    bool d_autosizePane = true;
    /// The subscriptions to each child's moves and sizes.
    std::map<const Window*, std::vector<Event::Connection>> d_childConnections;
};
} // namespace CEGUI
