#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/xml/XMLHandler.h"
#include "ui/third/cegui/xml/XMLNameCache.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace CEGUI
{
class Window;

/// Builds a window tree from a layout file ("GUILayout" with "Window", "AutoWindow",
/// "Property", "LayoutImport" and "Event" elements) for `WindowManager::loadWindowLayout`.
/// Failures are logged and the windows this load created destroyed; nothing is thrown out of
/// the handler. After such a clean-up the rest of the failed tree is passed over and a later
/// top-level "Window" starts a new root. While a root stands a second top-level "Window" is
/// passed over, and a layout imported outside any window is destroyed again (both logged): no
/// window of the load is left registered that its root does not hold. UI thread only.
class GUILayout_xmlHandler : public XMLHandler
{
public:
    /// Window names get `namePrefix` in front; `callback` (may be null) may veto each property.
    GUILayout_xmlHandler(const String& namePrefix, PropertyCallback* callback, void* userdata);
    ~GUILayout_xmlHandler() override;

    void elementStart(const String& element, const XMLAttributes& attributes) override;
    void elementEnd(const String& element) override;
    void text(const String& text) override;

    /// The root window of the layout, or null.
    Window* getLayoutRootWindow() const { return d_root; }
    /// Detaches and destroys, from the top of the stack down, every window this load created
    /// (automatic windows stay), and a finished root no longer on the stack, each with every
    /// window below it, those that do not go with their parent too; empties the stack and clears
    /// the root.
    void cleanupLoadedWindows();

private:
    using WindowStackEntry = std::pair<Window*, bool>;
    enum class ElementKind
    {
        Other,
        GUILayout,
        Window,
        AutoWindow,
        Property,
        LayoutImport,
        Event
    };
    /// An element name met before, held so that its representation stays what it was.
    struct KnownElement
    {
        String name;
        ElementKind kind;
    };

    /// What `element` names. A parser hands every element of one name the same string
    /// representation, so the kinds of the names met are kept by representation.
    ElementKind elementKind(const String& element);

    void dispatchStart(const String& element, const XMLAttributes& attributes);
    void dispatchEnd(const String& element);
    void elementGUILayoutStart(const XMLAttributes& attributes);
    void elementWindowStart(const XMLAttributes& attributes);
    void elementAutoWindowStart(const XMLAttributes& attributes);
    void elementPropertyStart(const XMLAttributes& attributes);
    void elementLayoutImportStart(const XMLAttributes& attributes);
    void elementEventStart(const XMLAttributes& attributes);
    void elementGUILayoutEnd();
    void elementWindowEnd();
    void elementAutoWindowEnd();
    void elementPropertyEnd();

    /// Sets a property of `window` as the layout asks: the callback may veto it, a "float"
    /// property that does not scale on load is set without the load scale, and whatever the
    /// set throws is swallowed.
    void applyProperty(Window& window, const String& name, const String& value) const;
    /// Cleans up and passes over the rest of the tree the failure happened in.
    void abortTree();
    /// Detaches and destroys a window of this load with every window below it.
    static void destroyLoadedWindow(Window* window);

    Window* d_root = nullptr;
    std::vector<WindowStackEntry> d_stack;
    String d_layoutParent;
    String d_namingPrefix;
    PropertyCallback* d_propertyCallback;
    void* d_userData;
    String d_propertyName;
    String d_propertyValue;
    std::vector<KnownElement> d_knownElements;
    /// The names of the properties the file sets.
    XMLNameCache d_propertyNames;
    /// How many elements are open.
    size_t d_depth = 0;
    /// The depth of the root's element.
    size_t d_rootDepth = 0;
    /// While not 0: the depth of the element whose remaining content is passed over.
    size_t d_skipDepth = 0;
};
} // namespace CEGUI
