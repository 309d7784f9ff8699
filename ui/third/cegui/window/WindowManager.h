#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/ChangeStamp.h"
#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/event/EventSet.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <vector>

namespace CEGUI
{
class Window;

/// Called for each property a layout sets; false skips the property.
using PropertyCallback = bool(Window* window, String& propname, String& propvalue, void* userdata);

/// Creates every window by type and name, keeps the registry of named windows and frees
/// destroyed windows from a dead pool at the end of a frame. Failures are logged and answered
/// with null or no effect; nothing is thrown, nothing logged on success and no event fired.
/// UI thread only.
class WindowManager : public Singleton<WindowManager>, public EventSet
{
public:
    using WindowRegistry = std::map<String, Window*, String::FastLessCompare>;

    /// The start of every generated window name.
    static const char* const GeneratedWindowNameBase;

    WindowManager();
    /// Destroys every window, frees the dead pool and empties both tables.
    ~WindowManager() override;

    /// A new window of `type` named `name` (a generated name when empty), registered; null
    /// (logged) while locked, for a taken name or an unknown type.
    Window* createWindow(const String& type, const String& name = String());
    /// The registered window of `name` whatever its type, else `createWindow(type, name)`.
    Window* createWindowUnique(const String& type, const String& name = String());
    /// Unregisters the window, lets it destroy itself and moves it to the dead pool; a null
    /// window or one the registry does not hold changes nothing.
    void destroyWindow(Window* window);
    void destroyWindow(const String& name);
    /// Destroys the first window of the registry until it is empty.
    void destroyAllWindows();
    /// The registered window of `name`; null (logged) when none.
    Window* getWindow(const String& name) const;
    bool isWindowPresent(const String& name) const;
    const WindowRegistry& getRegistry() const { return d_windowRegistry; }
    /// Moves whenever a window is registered or leaves the registry.
    const ChangeStamp& getRegistryStamp() const { return d_registryChanged; }

    /// The root window of the layout file (of `resourceGroup`, else the default group), or
    /// null. An empty file name is logged; a file that cannot be read or parsed answers null,
    /// leaves no window of the load and is logged with its path and the cause. While the file is
    /// read the values of its properties are scaled by the System scale.
    Window* loadWindowLayout(const String& filename, const String& namePrefix = String(),
                             const String& resourceGroup = String(),
                             PropertyCallback* callback = nullptr, void* userdata = nullptr);
    /// Loads like `loadWindowLayout`: no layout is recorded as loaded.
    Window* loadWindowLayoutUnique(const String& filename, const String& namePrefix = String(),
                                   const String& resourceGroup = String(),
                                   PropertyCallback* callback = nullptr, void* userdata = nullptr);
    /// Whether a layout of `name` was recorded as loaded: never, so false.
    bool windowLayoutLoaded(const String& name) const;
    /// Writes a "GUILayout" element (with "Parent" when `writeParent` and the window has a
    /// parent) holding the window, with its children when `writeChildren`; indentation 4.
    void writeWindowLayoutToStream(const Window& window, std::ostream& out,
                                   bool writeParent = false, bool writeChildren = true) const;
    /// As above for the window of `name`; writes nothing when there is none.
    void writeWindowLayoutToStream(const String& name, std::ostream& out, bool writeParent = false,
                                   bool writeChildren = true) const;

    /// Renames a registered window and registers it under the name it then has; false for a
    /// null or unregistered window and when the window refuses the name.
    bool renameWindow(Window* window, const String& newName);
    bool renameWindow(const String& window, const String& newName);

    bool isDeadPoolEmpty() const { return d_deathrow.empty(); }
    /// Frees the destroyed windows, last to first, through the factory of each one's type.
    /// Nothing while an event is calling its subscribers (one of them may have destroyed the
    /// window whose code fired it): the next cleaning after it frees them.
    void cleanDeadPool();

    void lock() { ++d_lockCount; }
    /// One lock less; nothing at 0.
    void unlock();
    bool isLocked() const { return d_lockCount != 0; }

    /// Sets `dst`'s written properties to `src`'s values and copies `src`'s look value stores;
    /// windows of different types are logged and left alone; null changes nothing.
    void copyWindowProperties(Window* src, Window* dst);
    /// The window of `name` (reused when registered, else created with `src`'s type) with
    /// `src`'s properties; null for a null `src`.
    Window* copyWindow(Window* src, const String& name);
    /// `copyWindow(src, prefix + src's name)` with copies of `src`'s children added to it.
    Window* copyWindowWithChild(Window* src, const String& prefix);

    static void setDefaultResourceGroup(const String& group);
    static const String& getDefaultResourceGroup();

private:
    friend class GUILayout_xmlHandler;

    String generateUniqueWindowName();
    /// Frees the dead pool now.
    void freeDeadPool();
    /// Takes the window of the entry at `pos` out of the registry, lets it destroy itself and
    /// moves it to the dead pool.
    void destroyAt(WindowRegistry::iterator pos);
    /// `loadWindowLayout` without its catch: a file that cannot be read or parsed throws, after
    /// the windows the load created are destroyed. Layout imports report their failure so.
    Window* parseWindowLayout(const String& filename, const String& namePrefix,
                              const String& resourceGroup, PropertyCallback* callback,
                              void* userdata);

    /// Where `name` goes in the registry (the entry not before it), and whether a window holds
    /// it already: from the last entry made, without a search, when the name goes right after
    /// it (names made in order, as a layout's are), else by a search.
    WindowRegistry::iterator registryPlace(const String& name, bool& taken);
    /// Every change of the registry but a new entry calls this: the last entry made may be gone.
    void forgetLastRegistered()
    {
        d_lastRegisteredValid = false;
        d_afterLastRegisteredValid = false;
    }

    WindowRegistry d_windowRegistry;
    ChangeStamp d_registryChanged;
    /// The entry last made, while `d_lastRegisteredValid`.
    WindowRegistry::iterator d_lastRegistered;
    bool d_lastRegisteredValid = false;
    /// The entry after it (the end included), while `d_afterLastRegisteredValid`.
    WindowRegistry::iterator d_afterLastRegistered;
    bool d_afterLastRegisteredValid = false;
    std::vector<Window*> d_deathrow;
    uint64_t d_uidCounter = 0;
    uint32 d_lockCount = 0;
    /// Layouts recorded as loaded; nothing records one, so it stays empty.
    std::map<String, Window*> d_loadedLayouts;
    /// The layouts being read, outermost first: a layout importing one of them would never end.
    std::vector<String> d_layoutsInLoad;
};
} // namespace CEGUI
