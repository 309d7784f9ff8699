#include "ui/third/cegui/layout/GUILayout_xmlHandler.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LoadScaleScope.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/xml/XMLAttributes.h"

namespace CEGUI
{
namespace
{
// The element and attribute names as UI strings, made once: a layout of thousands of elements
// compares and looks them up without converting a text each time.
struct LayoutNames
{
    const String guiLayout{"GUILayout"};
    const String window{"Window"};
    const String autoWindow{"AutoWindow"};
    const String property{"Property"};
    const String layoutImport{"LayoutImport"};
    const String event{"Event"};
    const String parent{"Parent"};
    const String type{"Type"};
    const String name{"Name"};
    const String nameSuffix{"NameSuffix"};
    const String value{"Value"};
    const String prefix{"Prefix"};
    const String filename{"Filename"};
    const String resourceGroup{"ResourceGroup"};
    const String eventId{"EventId"};
    const String function{"Function"};
};

const LayoutNames& names()
{
    static const LayoutNames layoutNames;
    return layoutNames;
}
} // namespace

GUILayout_xmlHandler::GUILayout_xmlHandler(const String& namePrefix, PropertyCallback* callback,
                                           void* userdata)
    : d_namingPrefix(namePrefix), d_propertyCallback(callback), d_userData(userdata)
{
}

GUILayout_xmlHandler::~GUILayout_xmlHandler() = default;

void GUILayout_xmlHandler::elementStart(const String& element, const XMLAttributes& attributes)
{
    ++d_depth;
    if (d_skipDepth != 0)
        return;
    try
    {
        dispatchStart(element, attributes);
    }
    catch (...)
    {
        // Nothing a window throws leaves the reader; the element has no further effect.
    }
}

GUILayout_xmlHandler::ElementKind GUILayout_xmlHandler::elementKind(const String& element)
{
    // A representation is not written to while it is shared: the one held here keeps its text.
    for (const KnownElement& known : d_knownElements)
    {
        if (known.name.sharesRepWith(element))
            return known.kind;
    }
    ElementKind kind = ElementKind::Other;
    if (element == names().guiLayout)
        kind = ElementKind::GUILayout;
    else if (element == names().window)
        kind = ElementKind::Window;
    else if (element == names().autoWindow)
        kind = ElementKind::AutoWindow;
    else if (element == names().property)
        kind = ElementKind::Property;
    else if (element == names().layoutImport)
        kind = ElementKind::LayoutImport;
    else if (element == names().event)
        kind = ElementKind::Event;
    constexpr size_t KNOWN_LIMIT = 8;
    if (d_knownElements.size() < KNOWN_LIMIT)
        d_knownElements.push_back(KnownElement{element, kind});
    return kind;
}

void GUILayout_xmlHandler::dispatchStart(const String& element, const XMLAttributes& attributes)
{
    switch (elementKind(element))
    {
    case ElementKind::GUILayout:
        elementGUILayoutStart(attributes);
        break;
    case ElementKind::Window:
        elementWindowStart(attributes);
        break;
    case ElementKind::AutoWindow:
        elementAutoWindowStart(attributes);
        break;
    case ElementKind::Property:
        elementPropertyStart(attributes);
        break;
    case ElementKind::LayoutImport:
        elementLayoutImportStart(attributes);
        break;
    case ElementKind::Event:
        elementEventStart(attributes);
        break;
    case ElementKind::Other:
        break;
    }
}

void GUILayout_xmlHandler::elementEnd(const String& element)
{
    const size_t depth = d_depth--;
    if (d_skipDepth != 0)
    {
        // The failed tree's own end closes the passing over.
        if (depth == d_skipDepth)
            d_skipDepth = 0;
        return;
    }
    try
    {
        dispatchEnd(element);
    }
    catch (...)
    {
        // Nothing a window throws leaves the reader.
    }
}

void GUILayout_xmlHandler::dispatchEnd(const String& element)
{
    switch (elementKind(element))
    {
    case ElementKind::GUILayout:
        elementGUILayoutEnd();
        break;
    case ElementKind::Window:
        elementWindowEnd();
        break;
    case ElementKind::AutoWindow:
        elementAutoWindowEnd();
        break;
    case ElementKind::Property:
        elementPropertyEnd();
        break;
    default:
        break;
    }
}

void GUILayout_xmlHandler::text(const String& text)
{
    if (d_skipDepth == 0)
        d_propertyValue += text;
}

void GUILayout_xmlHandler::elementGUILayoutStart(const XMLAttributes& attributes)
{
    d_layoutParent = attributes.getValueAsString(names().parent);
    if (!d_layoutParent.empty() && !WindowManager::getSingleton().isWindowPresent(d_layoutParent))
        logThroughRoute("GUILayout_xmlHandler::startElement - layout loading has been aborted "
                        "since the specified parent Window ('" +
                        d_layoutParent + "') does not exist.");
}

void GUILayout_xmlHandler::elementWindowStart(const XMLAttributes& attributes)
{
    const String type = attributes.getValueAsString(names().type);
    // Without a prefix the name is the attribute's own text: no copy is made of it. (The reader
    // may answer a default made for the call: the name holds its text, not a reference.)
    const String given = attributes.getValueAsString(names().name);
    const String name = d_namingPrefix.empty() ? given : d_namingPrefix + given;
    if (d_stack.empty() && d_root)
    {
        // A layout answers one root: a second top-level tree would be held by nobody.
        d_skipDepth = d_depth;
        logThroughRoute("GUILayout_xmlHandler::startElement - the layout has its root Window "
                        "already; the top-level Window named '" +
                        name + "' and what it holds are passed over.");
        return;
    }
    Window* window = nullptr;
    try
    {
        window = WindowManager::getSingleton().createWindow(type, name);
    }
    catch (const AlreadyExistsException&)
    {
        abortTree();
        logThroughRoute("GUILayout_xmlHandler::startElement - layout loading has been aborted "
                        "since Window named '" +
                        name + "' already exists.");
        return;
    }
    catch (const UnknownObjectException&)
    {
        abortTree();
        logThroughRoute("GUILayout_xmlHandler::startElement - layout loading has been aborted "
                        "since no WindowFactory is available for '" +
                        type + "' objects.");
        return;
    }
    if (!window)
    {
        logThroughRoute("GUILayout_xmlHandler::elementWindowStart(const XMLAttributes& "
                        "attributes): wnd is null. ");
        abortTree();
        return;
    }
    if (d_stack.empty())
    {
        d_root = window;
        d_rootDepth = d_depth;
    }
    else
        d_stack.back().first->addChildWindow(window);
    d_stack.emplace_back(window, true);
    window->beginInitialisation();
}

void GUILayout_xmlHandler::elementAutoWindowStart(const XMLAttributes& attributes)
{
    if (d_stack.empty())
        return;
    const String name =
        d_stack.back().first->getName() + attributes.getValueAsString(names().nameSuffix);
    WindowManager& windows = WindowManager::getSingleton();
    if (windows.isWindowPresent(name))
    {
        d_stack.emplace_back(windows.getWindow(name), false);
        return;
    }
    abortTree();
    logThroughRoute("GUILayout_xmlHandler::startElement - layout loading has been aborted since "
                    "no auto window named '" +
                    name + "' exists.");
}

void GUILayout_xmlHandler::elementPropertyStart(const XMLAttributes& attributes)
{
    // A layout sets the same few properties over and over: each name becomes one string for the
    // whole file, its hash made once.
    size_t size = 0;
    const char* bytes = attributes.findUtf8(names().name, size);
    const String name =
        bytes ? d_propertyNames.get(bytes, size) : attributes.getValueAsString(names().name);
    const String value = attributes.getValueAsString(names().value);
    if (value.empty())
    {
        // A long property: its value is the element's text, applied at its end.
        d_propertyName = name;
        d_propertyValue.clear();
        return;
    }
    d_propertyName.clear();
    if (!d_stack.empty())
        applyProperty(*d_stack.back().first, name, value);
}

void GUILayout_xmlHandler::elementLayoutImportStart(const XMLAttributes& attributes)
{
    const String prefix = d_namingPrefix + attributes.getValueAsString(names().prefix);
    try
    {
        Window* imported = WindowManager::getSingleton().parseWindowLayout(
            attributes.getValueAsString(names().filename), prefix,
            attributes.getValueAsString(names().resourceGroup), d_propertyCallback, d_userData);
        if (imported && !d_stack.empty())
            d_stack.back().first->addChildWindow(imported);
        else if (imported)
        {
            // Outside any window the imported tree has no place and nobody to hold it.
            destroyLoadedWindow(imported);
            logThroughRoute("GUILayout_xmlHandler::startElement - the layout '" +
                            attributes.getValueAsString(names().filename) +
                            "' imported outside any Window has no window to join; its windows "
                            "are destroyed.");
        }
    }
    catch (...)
    {
        abortTree();
        logThroughRoute("GUILayout_xmlHandler::startElement - layout loading aborted due to "
                        "imported layout load failure (see error(s) above).");
    }
}

void GUILayout_xmlHandler::elementEventStart(const XMLAttributes& attributes)
{
    if (d_stack.empty())
        return;
    const int id = attributes.getValueAsInteger(names().eventId, 0);
    const String function = attributes.getValueAsString(names().function);
    try
    {
        // The connection handle goes at once; the subscription stays with the window.
        d_stack.back().first->subscribeScriptedEvent(id, function);
    }
    catch (...)
    {
        // A script module that refuses the subscription leaves the window as it was.
    }
}

void GUILayout_xmlHandler::elementGUILayoutEnd()
{
    if (d_layoutParent.empty() || !d_root)
        return;
    WindowManager& windows = WindowManager::getSingleton();
    if (windows.isWindowPresent(d_layoutParent))
        windows.getWindow(d_layoutParent)->addChildWindow(d_root);
}

void GUILayout_xmlHandler::elementWindowEnd()
{
    if (d_stack.empty())
        return;
    d_stack.back().first->endInitialisation();
    d_stack.pop_back();
}

void GUILayout_xmlHandler::elementAutoWindowEnd()
{
    if (!d_stack.empty())
        d_stack.pop_back();
}

void GUILayout_xmlHandler::elementPropertyEnd()
{
    if (d_propertyName.empty())
        return;
    // Copies: the callback may change what it is given.
    const String name = d_propertyName;
    d_propertyName.clear();
    if (!d_stack.empty())
        applyProperty(*d_stack.back().first, name, d_propertyValue);
}

void GUILayout_xmlHandler::applyProperty(Window& window, const String& name,
                                         const String& value) const
{
    try
    {
        String callbackName = name;
        String callbackValue = value;
        if (d_propertyCallback &&
            !(*d_propertyCallback)(&window, callbackName, callbackValue, d_userData))
            return;
        // What the callback leaves in the name and value is what is set. The property found
        // for the load-scale rule is the one set: no second search by name.
        Property* property = window.findProperty(callbackName);
        const bool unscaled = property &&
                              property->getDataType() == PropertyDataType::floatType() &&
                              !property->isScaleOnLoad();
        const LoadScaleScope scale(unscaled ? nullptr : PropertyHelper::getActiveLoadScale());
        if (property)
            property->set(&window, callbackValue);
        else
            window.setProperty(callbackName, callbackValue);
    }
    catch (...)
    {
        // A value the property refuses leaves the window as it was.
    }
}

void GUILayout_xmlHandler::abortTree()
{
    d_skipDepth = d_stack.empty() ? d_depth : d_rootDepth;
    cleanupLoadedWindows();
}

void GUILayout_xmlHandler::destroyLoadedWindow(Window* window)
{
    // Below a window of this load every window is of this load too. Those that do not go with
    // their parent (a layout may say so of any) would stay registered with nobody holding them:
    // they are noted first and destroyed after it, each while its name still names it (a
    // destruction runs scripted handlers, which may have destroyed it meanwhile).
    std::vector<std::pair<String, const Window*>> keptByParent;
    std::vector<const Window*> pending{window};
    while (!pending.empty())
    {
        const Window* current = pending.back();
        pending.pop_back();
        if (current != window && !current->isDestroyedByParent())
            keptByParent.emplace_back(current->getName(), current);
        for (size_t i = 0; i < current->getChildCount(); ++i)
            pending.push_back(current->getChildAtIdx(i));
    }
    if (Window* parent = window->getParent())
        parent->removeChildWindow(window);
    WindowManager& windows = WindowManager::getSingleton();
    windows.destroyWindow(window);
    for (const auto& kept : keptByParent)
    {
        const auto entry = windows.getRegistry().find(kept.first);
        if (entry != windows.getRegistry().end() && entry->second == kept.second)
            windows.destroyWindow(kept.first);
    }
}

void GUILayout_xmlHandler::cleanupLoadedWindows()
{
    // A root whose element has ended is no longer on the stack.
    Window* finishedRoot = d_stack.empty() ? d_root : nullptr;
    while (!d_stack.empty())
    {
        const WindowStackEntry entry = d_stack.back();
        d_stack.pop_back();
        if (entry.second)
            destroyLoadedWindow(entry.first);
    }
    if (finishedRoot)
        destroyLoadedWindow(finishedRoot);
    d_root = nullptr;
}
} // namespace CEGUI
