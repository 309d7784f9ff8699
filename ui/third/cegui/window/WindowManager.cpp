#include "ui/third/cegui/window/WindowManager.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LoadScaleScope.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/layout/GUILayout_xmlHandler.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/xml/XMLParser.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>

namespace CEGUI
{
const char* const WindowManager::GeneratedWindowNameBase = "__cewin_uid_";

WindowManager::WindowManager() : Singleton<WindowManager>(this)
{
}

WindowManager::~WindowManager()
{
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::WindowManager");
    destroyAllWindows();
    freeDeadPool();
    forgetLastRegistered();
    d_windowRegistry.clear();
    d_loadedLayouts.clear();
}

String WindowManager::generateUniqueWindowName()
{
    const std::string name = GeneratedWindowNameBase + std::to_string(d_uidCounter);
    ++d_uidCounter;
    return String(name);
}

Window* WindowManager::createWindow(const String& type, const String& name)
{
    if (isLocked())
    {
        logThroughRoute("WindowManager::createWindow - WindowManager is in the locked state.");
        return nullptr;
    }
    const String finalName = name.empty() ? generateUniqueWindowName() : name;
    // One look at the registry: where the name is, or where it goes.
    bool taken = false;
    const auto place = registryPlace(finalName, taken);
    if (taken)
    {
        logThroughRoute(String("WindowManager::createWindow - A Window object with the name '") +
                        finalName + "' already exists within the system.");
        return nullptr;
    }
    const size_t entriesBefore = d_windowRegistry.size();
    WindowFactoryManager* factories = WindowFactoryManager::getSingletonPtr();
    WindowFactory* factory = factories ? factories->getFactory(type) : nullptr;
    Window* window = factory ? factory->createWindow(finalName) : nullptr;
    if (!window)
        return nullptr;
    if (factories->isFalagardMappedType(type))
    {
        const WindowFactoryManager::FalagardWindowMapping* mapping =
            factories->getFalagardMappingForType(type);
        window->d_falagardType = type;
        window->setWindowRenderer(mapping->d_rendererType);
        window->setLookNFeel(mapping->d_lookName);
        window->setSecondLookNFeel(mapping->d_secondLookName);
    }
    // The hint stays valid: entries made meanwhile (a window's own parts) do not move it.
    // Nothing registered or unregistered meanwhile: `place` is where the name goes, and it
    // is the entry after the new one.
    const bool placeHolds = d_windowRegistry.size() == entriesBefore;
    const auto entry = d_windowRegistry.emplace_hint(place, finalName, window);
    entry->second = window;
    window->d_registered = true;
    window->d_registryEntry = entry;
    d_lastRegistered = entry;
    d_lastRegisteredValid = true;
    d_afterLastRegistered = place;
    d_afterLastRegisteredValid = placeHolds;
    d_registryChanged.bump();
    return window;
}

WindowManager::WindowRegistry::iterator WindowManager::registryPlace(const String& name,
                                                                     bool& taken)
{
    const auto less = d_windowRegistry.key_comp();
    if (d_lastRegisteredValid)
    {
        // Strictly between the last entry and the one after it: not there, and it goes there.
        const auto next =
            d_afterLastRegisteredValid ? d_afterLastRegistered : std::next(d_lastRegistered);
        if (less(d_lastRegistered->first, name) &&
            (next == d_windowRegistry.end() || less(name, next->first)))
        {
            taken = false;
            return next;
        }
    }
    const auto place = d_windowRegistry.lower_bound(name);
    taken = place != d_windowRegistry.end() && !less(name, place->first);
    return place;
}

Window* WindowManager::createWindowUnique(const String& type, const String& name)
{
    const auto pos = name.empty() ? d_windowRegistry.end() : d_windowRegistry.find(name);
    return pos != d_windowRegistry.end() ? pos->second : createWindow(type, name);
}

void WindowManager::destroyWindow(Window* window)
{
    // Only the registered window itself: another window that merely carries a registered
    // name must not take the registered one down with it.
    if (window && window->d_registered)
        destroyAt(window->d_registryEntry);
}

void WindowManager::destroyWindow(const String& name)
{
    const auto pos = d_windowRegistry.find(name);
    if (pos != d_windowRegistry.end())
        destroyAt(pos);
}

void WindowManager::destroyAt(WindowRegistry::iterator pos)
{
    Window* window = pos->second;
    forgetLastRegistered();
    d_windowRegistry.erase(pos);
    window->d_registered = false;
    d_registryChanged.bump();
    window->destroy();
    d_deathrow.push_back(window);
    if (System* system = System::getSingletonPtr())
        system->notifyWindowDestroyed(window);
}

void WindowManager::destroyAllWindows()
{
    while (!d_windowRegistry.empty())
        destroyAt(d_windowRegistry.begin());
}

Window* WindowManager::getWindow(const String& name) const
{
    const auto pos = d_windowRegistry.find(name);
    if (pos != d_windowRegistry.end())
        return pos->second;
    logThroughRoute(String("WindowManager::getWindow - A Window object with the name '") + name +
                    "' does not exist within the system");
    return nullptr;
}

bool WindowManager::isWindowPresent(const String& name) const
{
    return d_windowRegistry.find(name) != d_windowRegistry.end();
}

Window* WindowManager::loadWindowLayout(const String& filename, const String& namePrefix,
                                        const String& resourceGroup, PropertyCallback* callback,
                                        void* userdata)
{
    String fault;
    try
    {
        return parseWindowLayout(filename, namePrefix, resourceGroup, callback, userdata);
    }
    catch (const Exception& error)
    {
        fault = error.getMessage();
    }
    catch (...)
    {
        fault = "other exception has been thrown.";
    }
    // The caller sees only null: the log names the file and the parser's cause (a parse error
    // is no line of its own, unlike the handler's aborts).
    System* system = System::getSingletonPtr();
    ResourceProvider* provider = system != nullptr ? system->getResourceProvider() : nullptr;
    const String group =
        DefaultResourceGroups::resolve(DefaultResourceGroups::WindowManager, resourceGroup);
    logThroughRoute("WindowManager::loadWindowLayout - " +
                    (provider != nullptr ? provider->getFinalFilename(filename, group) : filename) +
                    " did not load: " + fault);
    return nullptr;
}

Window* WindowManager::parseWindowLayout(const String& filename, const String& namePrefix,
                                         const String& resourceGroup, PropertyCallback* callback,
                                         void* userdata)
{
    if (filename.empty())
    {
        logThroughRoute("WindowManager::loadWindowLayout - Filename supplied for gui-layout "
                        "loading must be valid.");
        return nullptr;
    }
    System* system = System::getSingletonPtr();
    if (!system || !system->getXMLParser())
        return nullptr;
    const String group =
        DefaultResourceGroups::resolve(DefaultResourceGroups::WindowManager, resourceGroup);
    const String loadKey = group + "/" + filename;
    if (std::find(d_layoutsInLoad.begin(), d_layoutsInLoad.end(), loadKey) != d_layoutsInLoad.end())
    {
        logThroughRoute("WindowManager::loadWindowLayout - the layout '" + filename +
                        "' imports itself.");
        throw InvalidRequestException("WindowManager::loadWindowLayout - the layout '" + filename +
                                      "' imports itself.");
    }
    GUILayout_xmlHandler handler(namePrefix, callback, userdata);
    // Lengths in the layout's property values are multiplied by the System scale while it is
    // read, and never outside the read.
    const LoadScaleScope scaleScope(&system->getSystemScaleValue());
    d_layoutsInLoad.push_back(loadKey);
    try
    {
        system->getXMLParser()->parseXMLFile(handler, filename, "GUILayout.xsd", group);
    }
    catch (...)
    {
        d_layoutsInLoad.pop_back();
        handler.cleanupLoadedWindows();
        throw;
    }
    d_layoutsInLoad.pop_back();
    return handler.getLayoutRootWindow();
}

Window* WindowManager::loadWindowLayoutUnique(const String& filename, const String& namePrefix,
                                              const String& resourceGroup,
                                              PropertyCallback* callback, void* userdata)
{
    return loadWindowLayout(filename, namePrefix, resourceGroup, callback, userdata);
}

bool WindowManager::windowLayoutLoaded(const String& name) const
{
    return d_loadedLayouts.find(name) != d_loadedLayouts.end();
}

void WindowManager::writeWindowLayoutToStream(const Window& window, std::ostream& out,
                                              bool writeParent, bool writeChildren) const
{
    XMLSerializer xml(out, 4);
    xml.openTag("GUILayout");
    if (writeParent && window.getParent())
        xml.attribute("Parent", window.getParent()->getName());
    window.writeXMLToStream(xml, writeChildren);
    xml.closeTag();
}

void WindowManager::writeWindowLayoutToStream(const String& name, std::ostream& out,
                                              bool writeParent, bool writeChildren) const
{
    if (const Window* window = getWindow(name))
        writeWindowLayoutToStream(*window, out, writeParent, writeChildren);
}

bool WindowManager::renameWindow(Window* window, const String& newName)
{
    if (!window || !window->d_registered)
        return false;
    forgetLastRegistered();
    d_windowRegistry.erase(window->d_registryEntry);
    // Out of the registry the window renames itself (and its automatic children, through us).
    window->d_registered = false;
    const bool renamed = window->rename(newName);
    const auto [entry, made] = d_windowRegistry.try_emplace(window->getName(), window);
    if (!made)
    {
        // A window the registry held under that name is held no more.
        entry->second->d_registered = false;
        entry->second = window;
    }
    window->d_registryEntry = entry;
    window->d_registered = true;
    d_registryChanged.bump();
    return renamed;
}

bool WindowManager::renameWindow(const String& window, const String& newName)
{
    return renameWindow(getWindow(window), newName);
}

void WindowManager::cleanDeadPool()
{
    // A subscriber that destroyed a window (its parent, say) returns into the code of that
    // window, which fired the event: the window must outlive the delivery.
    if (Event::isDelivering())
        return;
    freeDeadPool();
}

void WindowManager::freeDeadPool()
{
    WindowFactoryManager* factories = WindowFactoryManager::getSingletonPtr();
    // Taken out first: a window freed here may destroy others, which join the pool anew.
    while (!d_deathrow.empty())
    {
        std::vector<Window*> dead;
        dead.swap(d_deathrow);
        for (auto it = dead.rbegin(); it != dead.rend(); ++it)
        {
            Window* window = *it;
            WindowFactory* factory = factories ? factories->getFactory(window->getType()) : nullptr;
            // A window whose factory left the system is still freed, or it would leak.
            if (factory)
                factory->destroyWindow(window);
            else
                delete window;
        }
    }
}

void WindowManager::unlock()
{
    if (d_lockCount > 0)
        --d_lockCount;
}

void WindowManager::copyWindowProperties(Window* src, Window* dst)
{
    if (!src || !dst)
        return;
    if (src->getType() != dst->getType())
    {
        logThroughRoute(String("Copy poperty to wrong type window! Src: ") + src->getName() +
                        " Dst: " + dst->getName());
        return;
    }
    try
    {
        dst->copyPropertiesFrom(*src);
    }
    catch (const Exception& e)
    {
        // A property that refuses its value must not carry an exception out of the manager.
        logThroughRoute(e.getMessage());
    }
    dst->copyValueStoresFrom(src);
}

Window* WindowManager::copyWindow(Window* src, const String& name)
{
    if (!src)
        return nullptr;
    Window* dst = createWindowUnique(src->getType(), name);
    copyWindowProperties(src, dst);
    return dst;
}

Window* WindowManager::copyWindowWithChild(Window* src, const String& prefix)
{
    if (!src)
        return nullptr;
    Window* dst = copyWindow(src, prefix + src->getName());
    if (!dst)
        return nullptr;
    // By position: copying may change the child list (a copy reused from among the children).
    for (size_t i = 0; i < src->getChildCount(); ++i)
    {
        if (Window* copy = copyWindowWithChild(src->getChildAtIdx(i), prefix))
            dst->addChildWindow(copy);
    }
    return dst;
}

void WindowManager::setDefaultResourceGroup(const String& group)
{
    DefaultResourceGroups::set(DefaultResourceGroups::WindowManager, group);
}

const String& WindowManager::getDefaultResourceGroup()
{
    return DefaultResourceGroups::get(DefaultResourceGroups::WindowManager);
}
} // namespace CEGUI
