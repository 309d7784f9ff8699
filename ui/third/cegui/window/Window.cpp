/*
 * Implements the base window: its place in the tree, area, state, texts, look, timers, input
 * capture and layout output. Most setters store a value and call an on... handler, which marks the
 * window for redraw and often fires an event. A parent lists its children in creation, draw and
 * tab order. Screen rectangles and the effective scale are computed on demand and cached, so code
 * that changes their inputs must drop the caches first. Handlers can run user code that changes
 * the tree, hence the loops by index and the order of steps in destruction.
 */
#include "ui/third/cegui/window/Window.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/render/RenderingRoot.h"
#include "ui/third/cegui/render/RenderingSurface.h"
#include "ui/third/cegui/render/RenderingWindow.h"
#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"
#include "ui/third/cegui/text/DefaultRenderedStringParser.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/widgets/Tooltip.h"
#include "ui/third/cegui/window/CoordConverter.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/window/WindowRenderer.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace CEGUI
{
namespace
{
// Window flags of a new window (the auto-window bit comes from the name).
constexpr uint32 INITIAL_WINDOW_FLAGS =
    Window::WF_NOT_YET_DRAWN | Window::WF_INHERITS_ALPHA | Window::WF_Z_ORDERING_ENABLED |
    Window::WF_ENABLED | Window::WF_VISIBLE | Window::WF_DESTROYED_BY_PARENT |
    Window::WF_CLIPPED_BY_PARENT | Window::WF_TEXT_PARSING_ENABLED | Window::WF_DRAG_DROP_TARGET |
    Window::WF_INHERITS_DISABLE | Window::WF_EFFECTS_NEED_PLACING | Window::WF_INHERITS_SPEED;

// Valid glyph types are 0 to 3; `setGlyphType` turns 4 and above into 0.
constexpr uint GLYPH_TYPE_COUNT = 4;
// A relative path, so the dump lands in the process's working directory.
const char* const WINDOW_TREE_FILE = "WindowTree.xml";

// Draw-list layers, back to front.
int layerOf(const Window& window)
{
    // Tested first, so a window with both flags set lies in the super-top layer.
    if (window.isSuperTop())
        return 2;
    return window.isAlwaysOnTop() ? 1 : 0;
}

// Getters that return a reference need an object that outlives the call; this one lives until the
// program ends.
const String& emptyString()
{
    static const String empty;
    return empty;
}

// Names and types go into a double-quoted attribute: the three characters that would end the
// value or start markup are escaped; everything else is written byte for byte.
std::string escapeAttribute(const String& text)
{
    std::string out;
    for (const char* c = text.c_str(); *c; ++c)
    {
        if (*c == '"')
            out += "&quot;";
        else if (*c == '&')
            out += "&amp;";
        else if (*c == '<')
            out += "&lt;";
        else
            out += *c;
    }
    return out;
}

bool appendToFile(const std::string& text)
{
    // Append mode puts each piece after the ones before it, and opening per call means that what
    // was written is on file even if the dump stops midway. Binary mode keeps the line ends as
    // given.
    FILE* file = std::fopen(WINDOW_TREE_FILE, "ab");
    if (!file)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // `fclose` stands on the left so that the file is closed even after a short write. It also
    // reports an error that shows up only when the buffered bytes are flushed.
    return std::fclose(file) == 0 && ok;
}

template <typename T> void freeStore(T*& store)
{
    delete store;
    store = nullptr;
}

// Takes the pointer by reference, so a store made here is kept by the window. Without `create` the
// answer may be null, which lets a reader ask without costing memory.
template <typename T> T* storeFor(T*& store, bool create)
{
    if (!store && create)
        store = new T();
    return store;
}

// Merges rather than replaces: entries of the source overwrite those with the same key, and other
// entries of the target stay. A null source leaves the target alone, and a missing target is made
// first.
template <typename T> void copyStore(T*& target, const T* source)
{
    if (!source)
        return;
    storeFor(target, true);
    for (const auto& entry : *source)
        (*target)[entry.first] = entry.second;
}

// The buffer of a window detached from the tree hears of it; the engine's buffer keeps no
// state for it, so the notice goes to a slot that does nothing.
void notifyBufferDetached(const Window& window)
{
    // The walk covers the window and its whole subtree, passing through windows that have no
    // buffer themselves.
    if (GeometryBuffer* buffer = window.getGeometryBuffer())
        buffer->reservedSlot30();
    for (size_t i = 0; i < window.getChildCount(); ++i)
        notifyBufferDetached(*window.getChildAtIdx(i));
}

// The window manager when it holds `window` itself under its name, else null.
std::string hexUpper(uint value)
{
    // Sixteen characters hold the eight digits of a 32-bit value and the end mark. The value 255
    // comes out as "FF", without leading zeros.
    char text[16];
    std::snprintf(text, sizeof(text), "%X", value);
    return text;
}

void logNoRendererForLook(const String& name)
{
    logThroughRoute(String("Window::setLookNFeel: There must be a window renderer assigned "
                           "to the window '") +
                    name + "' to set its look'n'feel");
}

/// The look of `name`, or null (logged by the manager) when it is unknown or no manager exists.
WidgetLookFeel* findLook(const String& name)
{
    WidgetLookManager* looks = WidgetLookManager::getSingletonPtr();
    return looks ? looks->getWidgetLook(name) : nullptr;
}

/// The known look of `look`, or null with the refusal logged.
WidgetLookFeel* findAssignableLook(const String& look)
{
    WidgetLookManager* looks = WidgetLookManager::getSingletonPtr();
    // Asked first, so that an unknown look is refused with the message below.
    if (looks && looks->isWidgetLookAvailable(look))
        return looks->getWidgetLook(look);
    logThroughRoute(String("Widget look \"") + look + "\" not available. ");
    return nullptr;
}

/// Whether `property` of `window` is at the default that `initialiser` gives it.
bool isAtInitialiserDefault(const Window& window, const Property& property,
                            const PropertyInitialiser& initialiser)
{
    // A self-default initialiser leaves the question to the property; otherwise the current value
    // must equal the initialiser's text exactly. "1" and "1.0" would count as different here.
    if (initialiser.isSelfDefault())
        return property.isDefault(&window);
    return property.get(&window) == initialiser.getInitialiserValue();
}
} // namespace

const char* const Window::AutoWidgetNameSuffix = "__auto_";
BasicRenderedStringParser Window::d_basicStringParser;
DefaultRenderedStringParser Window::d_defaultStringParser;
// Starts with the automatic suffix, so a tooltip named with it is flagged as an automatic window
// by the constructor.
const char* const Window::TooltipNameSuffix = "__auto_tooltip__";

Window::Window(const String& type, const String& name)
    : d_type(type), d_name(name), d_windowFlags(INITIAL_WINDOW_FLAGS)
{
    // Made once: a layout creates thousands of windows.
    static const String autoSuffix(AutoWidgetNameSuffix);
    // The marker is looked for anywhere in the name, not just at its end. A child of an automatic
    // child, whose name continues after the marker, is therefore flagged too.
    if (d_name.find(autoSuffix) != String::npos)
        d_windowFlags |= WF_AUTO_WINDOW;
    // Gives the cursor a valid position before the first `updateTimers` call.
    d_timerCursor = d_timers.end();
    if (System* system = System::getSingletonPtr())
    {
        // A window can be made without a system or a renderer; it then gets no buffer here, which
        // is why users of `d_geometry` test it first.
        if (Renderer* renderer = system->getRenderer())
            d_geometry = &renderer->createGeometryBuffer();
    }
}

Window::~Window()
{
    System* system = System::getSingletonPtr();
    // The renderer made the buffer, so the renderer has to destroy it; the window must not delete
    // it itself.
    if (d_geometry && system && system->getRenderer())
        system->getRenderer()->destroyGeometryBuffer(*d_geometry);
    d_geometry = nullptr;
    // The effect records live inside `d_face`, so they are let go one by one before that record is
    // deleted below.
    while (d_face && !d_face->uiEffects.empty())
        eraseLastUIEffectRecord();
    delete d_motion;
    delete d_face;
    delete d_repeat;
    freeStore(d_stringValues);
    freeStore(d_colourValues);
    freeStore(d_uvector2Values);
    freeStore(d_urectValues);
    freeStore(d_imageValues);
    freeStore(d_colourRectValues);
    // Nothing may keep pointing at a deleted window.
    if (d_captureWindow == this)
        d_captureWindow = nullptr;
    if (system)
        system->notifyWindowDestroyed(this);
    // Handles made after destroy (an event of the destruction) and windows freed without it.
    forgetEverywhere();
}

size_t Window::GetUsedBytes() const
{
    // An estimate: fixed costs per object and entry, plus the measured sizes of the strings and
    // the geometry buffer. For children only the list slots are counted, so summing over a tree
    // does not count a window twice.
    size_t bytes = 944 + d_type.GetUsedBytes() + d_name.GetUsedBytes() +
                   d_falagardType.GetUsedBytes() + d_lookName.GetUsedBytes() +
                   d_textLogical.GetUsedBytes() +
                   (d_renderedString ? d_renderedString->GetUsedBytes() : 0);
    for (const auto& entry : d_userStrings)
        bytes += entry.first.GetUsedBytes() + entry.second.GetUsedBytes();
    if (d_face)
    {
        bytes += d_face->shownSoundEffect.GetUsedBytes() +
                 d_face->hiddenSoundEffect.GetUsedBytes() + d_face->clickedSound.GetUsedBytes() +
                 d_face->entersSound.GetUsedBytes() + d_face->tooltipText.GetUsedBytes();
        for (const UIEffectRecord& record : d_face->uiEffects)
            bytes += 272 + record.effectName.GetUsedBytes();
    }
    // Capacity rather than size, since reserved but empty slots take memory too.
    bytes += 8 * (d_children.capacity() + d_drawList.capacity() + d_tabOrder.capacity());
    bytes += 24 * d_timers.size();
    if (d_geometry)
        bytes += d_geometry->getMemorySize();
    if (d_stringValues)
    {
        for (const auto& entry : *d_stringValues)
            bytes += entry.second.GetUsedBytes() + 4;
    }
    bytes += d_colourValues ? 28 * d_colourValues->size() : 0;
    bytes += d_uvector2Values ? 20 * d_uvector2Values->size() : 0;
    bytes += d_urectValues ? 36 * d_urectValues->size() : 0;
    bytes += d_imageValues ? 12 * d_imageValues->size() : 0;
    bytes += d_colourRectValues ? 100 * d_colourRectValues->size() : 0;
    return bytes;
}

// ---- Texts ------------------------------------------------------------------------------

void Window::setText(const String& text)
{
    d_textLogical = text;
    // Must come before the handler: anything that asks for the rendered string from there has to
    // have it parsed from the new text. The same two steps appear in the other text setters. There
    // is no check for an equal text, so setting the same one again fires the event again.
    d_renderedStringValid = false;
    WindowEventArgs args(this);
    onTextChanged(args);
}

void Window::setText(const char* text)
{
    // Null is ignored: the old text stays and no event is fired.
    if (text)
        setText(String(reinterpret_cast<const utf8*>(text)));
}

void Window::setAnsiText(const char* text)
{
    if (text)
        setText(String::ansiToUtf8(text));
}

void Window::insertText(const String& text, size_t position)
{
    // A position past the end is cut to the length, so the text is appended. With 5 characters and
    // position 9, it goes in at 5.
    d_textLogical.insert(std::min<size_t>(position, d_textLogical.length()), text);
    d_renderedStringValid = false;
    WindowEventArgs args(this);
    onTextChanged(args);
}

void Window::appendText(const String& text)
{
    insertText(text, d_textLogical.length());
}

void Window::insertText(const char* text, size_t position)
{
    if (text)
        insertText(String(reinterpret_cast<const utf8*>(text)), position);
}

void Window::appendText(const char* text)
{
    if (text)
        appendText(String(reinterpret_cast<const utf8*>(text)));
}

const char* Window::getAnsiText() const
{
    return String::utf8ToAnsi(getText());
}

void Window::setFontSize(uint size)
{
    // Kept in one byte, so the range is 0 to 255.
    d_fontSize = static_cast<uchar>(size);
    d_renderedStringValid = false;
    WindowEventArgs args(this);
    onFontSizeChanged(args);
}

void Window::setGlyphType(uint type)
{
    if (type == d_glyphType)
        return;
    d_glyphType = type;
    // The type is logged and replaced by 0, and the steps below still run. The getter can
    // therefore answer 0 after a call with 7.
    if (type >= GLYPH_TYPE_COUNT)
    {
        logThroughRoute(String("Window::setGlyphType: ") + d_type);
        d_glyphType = 0;
    }
    d_renderedStringValid = false;
    WindowEventArgs args(this);
    onGlyphTypeChanged(args);
}

uint Window::getGlyphType() const
{
    if (d_glyphType >= GLYPH_TYPE_COUNT)
        logThroughRoute(String("Window::getGlyphType: ") + d_name);
    return d_glyphType;
}

void Window::setUnderLine(bool setting)
{
    if (isUnderLine() == setting)
        return;
    setFlag(WF_UNDERLINE, setting);
    // Underline changes how the glyphs are drawn but not their text, so the parsed string stays
    // valid and no layout is run.
    invalidateWithFlags(RR_CONTENT);
}

void Window::setStrikeout(bool setting)
{
    if (isStrikeout() == setting)
        return;
    setFlag(WF_STRIKEOUT, setting);
    invalidateWithFlags(RR_CONTENT);
}

// ---- Names, IDs, user data ----------------------------------------------------------------

WindowManager* Window::registeringManager() const
{
    // Null means that the window itself must do the work. `rename` and `destroy` both hand over to
    // the manager when there is one and go on by themselves otherwise, so the manager has to clear
    // the registration before it calls back; otherwise the two would call each other without end.
    return d_registered ? WindowManager::getSingletonPtr() : nullptr;
}

bool Window::rename(const String& newName)
{
    // A registered window is renamed by the manager, which calls back once it has taken the
    // window out of its registry.
    if (WindowManager* manager = registeringManager())
        return manager->renameWindow(this, newName);
    WindowManager* manager = WindowManager::getSingletonPtr();
    // An unregistered window must not take the name of a registered one either.
    if (manager && manager->isWindowPresent(newName))
    {
        logThroughRoute(String("Window::rename - Failed to rename Window: ") + d_name +
                        " as: " + newName + ".  A Window named:" + newName +
                        "' already exists within the system.");
        return false;
    }
    // Automatic children carry this window's name as their prefix and follow it.
    const String autoPrefix = d_name + AutoWidgetNameSuffix;
    const String::size_type oldLength = d_name.length();
    for (Window* child : d_children)
    {
        // Only the front part is exchanged. Renaming "Frame" to "Box" turns the child
        // "Frame__auto_title" into "Box" plus "__auto_title". Children without the prefix keep
        // their names, and the call repeats itself for the children's own automatic children.
        if (child->d_name.compare(0, autoPrefix.length(), autoPrefix) == 0)
            child->rename(newName + child->d_name.substr(oldLength));
    }
    d_name = newName;
    return true;
}

void Window::setID(uint id)
{
    if (d_ID == id)
        return;
    d_ID = id;
    WindowEventArgs args(this);
    onIDChanged(args);
}

const String& Window::getUserString(const String& name) const
{
    const auto pos = d_userStrings.find(name);
    // An undefined name and a defined but empty value look the same here; `isUserStringDefined`
    // tells them apart.
    return pos == d_userStrings.end() ? emptyString() : pos->second;
}

bool Window::isUserStringDefined(const String& name) const
{
    return d_userStrings.find(name) != d_userStrings.end();
}

void Window::setUserString(const String& name, const String& value)
{
    d_userStrings[name] = value;
}

// ---- Hierarchy ------------------------------------------------------------------------------

Window* Window::getChild(const String& name) const
{
    // Looks at direct children only and logs a miss. `findChild` does the same search quietly, for
    // callers that expect the name may be missing.
    for (Window* child : d_children)
    {
        if (child->getName() == name)
            return child;
    }
    if (System::getSingletonPtr())
        logThroughRoute(String("Window::getChild - The Window object named '") + name +
                        "' is not attached to Window '" + d_name + "'.");
    return nullptr;
}

Window* Window::getChild(uint id) const
{
    for (Window* child : d_children)
    {
        if (child->getID() == id)
            return child;
    }
    if (System::getSingletonPtr())
        logThroughRoute(String("Window::getChild: A Window with ID: '") + hexUpper(id).c_str() +
                        "' is not attached to Window '" + d_name + "'.");
    return nullptr;
}

bool Window::isAncestor(uint id) const
{
    // Starts at the parent, so a window does not count as its own ancestor.
    for (const Window* up = d_parent; up; up = up->d_parent)
    {
        if (up->d_ID == id)
            return true;
    }
    return false;
}

bool Window::isAncestor(const String& name) const
{
    for (const Window* up = d_parent; up; up = up->d_parent)
    {
        if (up->d_name == name)
            return true;
    }
    return false;
}

bool Window::isChildRecursive(uint id) const
{
    return getChildRecursive(id) != nullptr;
}

Window* Window::getChildRecursive(uint id) const
{
    // Depth first: a child, then its whole subtree, then the next sibling. If an ID occurs more
    // than once, the first one in this order is returned, which may lie deeper than another.
    for (Window* child : d_children)
    {
        if (child->d_ID == id)
            return child;
        if (Window* found = child->getChildRecursive(id))
            return found;
    }
    return nullptr;
}

Window* Window::getChildRecursive(const String& name) const
{
    for (Window* child : d_children)
    {
        if (child->d_name == name)
            return child;
        if (Window* found = child->getChildRecursive(name))
            return found;
    }
    return nullptr;
}

Window* Window::findChild(const String& name) const
{
    const auto found =
        std::find_if(d_children.begin(), d_children.end(),
                     [&name](const Window* child) { return child->getName() == name; });
    return found == d_children.end() ? nullptr : *found;
}

bool Window::isChild(const String& name) const
{
    return std::any_of(d_children.begin(), d_children.end(),
                       [&name](const Window* child) { return child->getName() == name; });
}

bool Window::isChild(uint id) const
{
    return std::any_of(d_children.begin(), d_children.end(),
                       [id](const Window* child) { return child->getID() == id; });
}

bool Window::isChild(const Window* window) const
{
    return std::find(d_children.begin(), d_children.end(), window) != d_children.end();
}

bool Window::isAncestor(const Window* window) const
{
    for (const Window* up = d_parent; up; up = up->d_parent)
    {
        if (up == window)
            return true;
    }
    return false;
}

// ---- Letting all children go ----------------------------------------------------------------

/// The children go front first, each as removeChildWindow takes one out, with its events as
/// they come; their entries are marked where they lie (WindowList), so that each costs the same
/// whatever the number of its siblings. Where each child lies in a list is found in one walk
/// of the list, and again only after the list changed meanwhile (a handler read it, which
/// swept the marks out, or changed it). Releases nest: an inner one (a handler destroying the
/// window again) settles the lists as it ends, and the outer one finds them changed.
class Window::ChildRelease
{
public:
    explicit ChildRelease(Window& owner) : d_owner(owner), d_outer(owner.d_release)
    {
        // Registers itself with the window, so `takeOutOf` marks entries instead of erasing them
        // while this object lives. The previous release is remembered for nesting.
        d_owner.d_release = this;
        d_frontVersion = d_owner.d_children.version();
    }
    ~ChildRelease()
    {
        // Hands back to the outer release before the lists are settled. After the outermost one
        // this is null, and `takeOutOf` erases again.
        d_owner.d_release = d_outer;
        d_owner.d_children.settle();
        d_owner.d_drawList.settle();
        d_owner.d_tabOrder.settle();
    }
    ChildRelease(const ChildRelease&) = delete;
    ChildRelease& operator=(const ChildRelease&) = delete;

    /// The first child still there, or null.
    Window* nextChild()
    {
        const WindowList& children = d_owner.d_children;
        // A new version means that the entries may have moved, so the search for the front starts
        // over at 0.
        if (children.version() != d_frontVersion)
        {
            d_front = 0;
            d_frontVersion = children.version();
        }
        // The position never steps back while the version holds, so letting all children go walks
        // the list once and not once per child.
        while (d_front < children.rawSize() && children.isMark(children.rawAt(d_front)))
            ++d_front;
        return d_front < children.rawSize() ? children.rawAt(d_front) : nullptr;
    }

    /// Marks `window` gone from `list`; false when it is not there.
    bool takeOut(WindowList& list, const Window* window)
    {
        size_t at = window ? slotOf(list, *window) : list.rawSize();
        // Answers at once for a child known to be in no tab order, without a search through the
        // list.
        if (at == NOT_LISTED)
            return false;
        // The noted position is a hint, and it is checked before use: marking the wrong slot would
        // drop another child.
        if (at >= list.rawSize() || list.rawAt(at) != window)
        {
            // Not where the walk found it: looked for as an erase would look.
            at = 0;
            while (at < list.rawSize() && list.rawAt(at) != window)
                ++at;
            if (at == list.rawSize())
                return false;
        }
        // A mark leaves the later entries where they are, so their noted positions stay right; an
        // erase would shift them.
        list.markGone(at);
        return true;
    }

private:
    /// A child that was not in the tab order when the walk found where the entries lie. The tab
    /// order holds children of its window only, so no other walk notes where such a child lies
    /// in a tab order until it joins one, which changes that order and has it walked again.
    static constexpr size_t NOT_LISTED = ~size_t(0);

    // What is known about one list: which member of a child holds its position there, and for
    // which version of the list those positions were noted.
    struct Where
    {
        size_t Window::*slot;
        bool indexed = false;
        unsigned version = 0;
    };

    Where& whereOf(const WindowList& list)
    {
        if (&list == &d_owner.d_children)
            return d_children;
        return &list == &d_owner.d_drawList ? d_drawList : d_tabOrder;
    }

    /// Where `window` lay in `list` when the list was last walked, walking it first when it
    /// changed since.
    size_t slotOf(const WindowList& list, const Window& window)
    {
        Where& where = whereOf(list);
        // Walked once per version: ten thousand children cost one walk and then one lookup each,
        // as long as nothing else changes the list.
        if (!where.indexed || where.version != list.version())
            index(list, where.slot);
        where.indexed = true;
        where.version = list.version();
        return window.*where.slot;
    }

    /// Notes in each window of `list` where it lies. The tab order holds some children only:
    /// each of the others is noted as not there, so that letting it go looks for nothing.
    void index(const WindowList& list, size_t Window::*slot)
    {
        // The order matters: each child is first noted as not listed, then those in the tab order
        // get their real position over it.
        if (&list == &d_owner.d_tabOrder)
            note(d_owner.d_children, slot, true);
        note(list, slot, false);
    }

    static void note(const WindowList& list, size_t Window::*slot, bool notListed)
    {
        for (size_t i = 0; i < list.rawSize(); ++i)
        {
            Window* entry = list.rawAt(i);
            // Marks must be skipped: a mark stands for an entry that has gone, not for a child
            // whose position could be noted.
            if (entry && !list.isMark(entry))
                entry->*slot = notListed ? NOT_LISTED : i;
        }
    }

    Window& d_owner;
    ChildRelease* d_outer;
    size_t d_front = 0;
    unsigned d_frontVersion = 0;
    Where d_children{&Window::d_slotInChildren};
    Where d_drawList{&Window::d_slotInDrawList};
    Where d_tabOrder{&Window::d_slotInTabOrder};
};

bool Window::takeOutOf(WindowList& list, const Window* window)
{
    // A window is never in its own lists; its marks there are itself.
    if (window == this)
        return false;
    // While the children are being let go the entry is only marked; in the normal case below it is
    // erased at once.
    if (d_release)
        return d_release->takeOut(list, window);
    const auto pos = list.find(window);
    if (pos == list.end())
        return false;
    list.erase(pos);
    return true;
}

void Window::addChildWindow(Window* child)
{
    // A destroyed window waits in the dead pool to be freed: attached again it would be drawn
    // and walked after that.
    if (!child || child == this || child->isDestructionStarted() || isDestructionStarted())
        return;
    addChild_impl(child, false);
    WindowEventArgs args(child);
    onChildAdded(args);
}

void Window::addChildWindow(const String& name)
{
    // An unknown name must come back from the manager as null, which the pointer overload ignores.
    if (WindowManager* manager = WindowManager::getSingletonPtr())
        addChildWindow(manager->getWindow(name));
}

void Window::addChildWindowToFront(Window* child)
{
    if (!child || child == this || child->isDestructionStarted() || isDestructionStarted())
        return;
    addChild_impl(child, true);
    WindowEventArgs args(child);
    onChildAdded(args);
}

void Window::removeChildWindow(Window* child)
{
    // Direct children only: a deeper descendant has to be removed through its own parent.
    if (!child || child->d_parent != this)
        return;
    removeChild_impl(child);
    // The order holds children only: a window that left must not be activated by Tab later.
    removeFromTabOrder(child);
    WindowEventArgs args(child);
    onChildRemoved(args);
    // The child has no parent by now, so the z-order event goes to the child alone and not to its
    // former siblings.
    child->onZChange_impl();
}

void Window::removeChildWindow(const String& name)
{
    for (Window* child : d_children)
    {
        if (child->getName() == name)
        {
            // Returns right after the removal, as the list this loop walks has just changed.
            removeChildWindow(child);
            return;
        }
    }
}

void Window::removeChildWindow(uint id)
{
    for (Window* child : d_children)
    {
        if (child->getID() == id)
        {
            removeChildWindow(child);
            return;
        }
    }
}

void Window::removeAllChildWindow()
{
    {
        // The inner block ends the release, and with it settles the lists, before the tab order is
        // cleared. Unlike `cleanupChildren`, this destroys nothing and calls no `onChildRemoved`;
        // the children live on without a parent.
        ChildRelease release(*this);
        while (Window* child = release.nextChild())
            removeChild_impl(child);
    }
    d_tabOrder.clear();
}

void Window::addChild_impl(Window* child, bool first)
{
    // An ancestor as a child would close a cycle that update, drawing and destruction
    // would follow without end.
    if (child == this || isAncestor(child))
    {
        logThroughRoute(String("Add child to this. Window name is: ") + d_name);
        return;
    }
    // Adding a child again to the same parent changes nothing, not even its place in the order.
    if (child->d_parent == this)
        return;
    // A window has one parent at most. The full removal is used here, so the old parent drops the
    // child from its tab order and runs its handlers.
    if (child->d_parent)
        child->d_parent->removeChildWindow(child);
    addWindowToDrawList(*child, true);
    // `first` chooses the place in the child list only. In the draw list the child went to the
    // back of its layer in either case.
    if (first)
        d_children.insert(d_children.begin(), child);
    else
        d_children.push_back(child);
    // Must come before the calls below: size, scale and inherited transforms are worked out from
    // the parent. `onParentSized` then turns the child's relative area into pixels for the new
    // parent.
    child->setParent(this);
    WindowEventArgs args(this);
    child->onParentSized(args);
    child->notifyScaleChanged();
    if (child->isInheritTransform())
    {
        // Later changes are pushed down by the parent's setters; a child that joins in between has
        // to be brought up to date here.
        child->setTransformPivotValue(d_transformPivot);
        child->setTransformRotationValue(d_transformRotation);
        child->setTransformScaleValue(d_transformScale);
    }
}

void Window::removeChild_impl(Window* child)
{
    removeWindowFromDrawList(*child);
    // The parent pointer is cleared only when the child really was in the list, so a call for a
    // stranger does not detach it from its true parent.
    if (takeOutOf(d_children, child))
        child->setParent(nullptr);
    notifyBufferDetached(*child);
}

void Window::setParent(Window* parent)
{
    d_parent = parent;
    // Without a surface of its own the window draws into its parent's, so the rendering windows
    // further down have to move to the new target.
    if (!d_surface)
    {
        transferChildSurfaces();
        return;
    }
    if (!d_surface->isRenderingWindow())
        return;
    // A rendering window follows the window to its new target surface.
    RenderingSurface* target = d_parent ? d_parent->getTargetRenderingSurface() : nullptr;
    // A detached window has no parent surface; the renderer's default root takes it over.
    if (!target)
    {
        System* system = System::getSingletonPtr();
        if (system && system->getRenderer())
            target = &system->getRenderer()->getDefaultRenderingRoot();
    }
    if (target)
        target->transferRenderingWindow(static_cast<RenderingWindow&>(*d_surface));
}

void Window::transferChildSurfaces()
{
    RenderingSurface* target = getTargetRenderingSurface();
    if (!target)
        return;
    // The walk stops at a child with its own rendering window: whatever lies below draws into that
    // one and moves along with it. Other children are searched deeper.
    for (Window* child : d_children)
    {
        if (child->d_surface && child->d_surface->isRenderingWindow())
            target->transferRenderingWindow(static_cast<RenderingWindow&>(*child->d_surface));
        else
            child->transferChildSurfaces();
    }
}

RenderingSurface* Window::getTargetRenderingSurface() const
{
    // The nearest surface wins: the window's own, then the first one up the tree, then the
    // renderer's root. Null is left when there is no renderer.
    if (d_surface)
        return d_surface;
    if (d_parent)
        return d_parent->getTargetRenderingSurface();
    System* system = System::getSingletonPtr();
    if (system && system->getRenderer())
        return &system->getRenderer()->getDefaultRenderingRoot();
    return nullptr;
}

uint Window::GetChildWndCount() const
{
    // Counts the whole subtree, not just the direct children. Two children, one of which has three
    // of its own, give 5.
    uint count = static_cast<uint>(d_drawList.size());
    for (const Window* child : d_drawList)
        count += child->GetChildWndCount();
    return count;
}

void Window::GetWindowTree(uint depth) const
{
    const System* system = System::getSingletonPtr();
    if (system && system->getGUISheet() == this)
    {
        // Opening for writing empties the file, so a dump that starts at the sheet replaces the
        // last one. A dump started at another window is added to what is there.
        if (FILE* file = std::fopen(WINDOW_TREE_FILE, "wb"))
            std::fclose(file);
    }
    const std::string tabs(depth, '\t');
    std::string head = tabs + "<Window Name=\"" + escapeAttribute(d_name) + "\" Type=\"" +
                       escapeAttribute(d_type) + "\" ChildCount=\"";
    if (d_drawList.empty())
    {
        // A window without children is written as one closed element, so no end tag follows.
        appendToFile(head + "0\" />\n");
        return;
    }
    // When the start tag cannot be written, the children and the end tag are left out too.
    if (!appendToFile(head + std::to_string(GetChildWndCount()) + "\">\n"))
        return;
    for (const Window* child : d_drawList)
        child->GetWindowTree(depth + 1);
    appendToFile(tabs + "</Window>\n");
}

void Window::cleanupChildren()
{
    ChildRelease release(*this);
    while (Window* child = release.nextChild())
    {
        // The child is detached before it is destroyed, so its own `destroy` finds no parent to
        // leave. A child not destroyed by its parent simply lives on without one.
        removeChildWindow(child);
        if (!child->isDestroyedByParent())
            continue;
        // A registered child goes through the manager's dead pool; one made outside the
        // manager has no other owner and is freed here.
        if (WindowManager* manager = child->registeringManager())
        {
            manager->destroyWindow(child);
        }
        else
        {
            child->destroy();
            delete child;
        }
    }
}

void Window::destroy()
{
    // The manager unregisters the window first and then calls back.
    if (WindowManager* manager = registeringManager())
    {
        manager->destroyWindow(this);
        return;
    }
    // The order below counts. Capture and tooltip are given up while the window is still whole,
    // then the renderer goes, then the window leaves its parent, and its children go after that,
    // so nothing is done to the shown tree while the children are taken apart.
    releaseInput();
    // The tip in use must not keep pointing at a window that goes.
    if (auto* tooltip = dynamic_cast<Tooltip*>(getTooltip());
        tooltip && tooltip->getTargetWindow() == this)
        tooltip->setTargetWindow(nullptr);
    // An owned custom tooltip is registered under this window's name: left behind, it would
    // keep a window of this name from ever getting its tooltip again.
    releaseCustomTooltip();
    // Detached while the window still has its children and its buffer, which the renderer may want
    // to use in its last calls.
    releaseWindowRenderer();
    WindowEventArgs args(this);
    // Sets the flag that makes `addChildWindow` and `setTooltip` refuse this window from here on.
    onDestructionStarted(args);
    if (d_parent)
        d_parent->removeChildWindow(this);
    cleanupChildren();
    if (isUsingAutoRenderingSurface())
    {
        setFlag(WF_AUTO_RENDERING_SURFACE, false);
        if (d_surface && d_surface->isRenderingWindow())
        {
            RenderingWindow& window = static_cast<RenderingWindow&>(*d_surface);
            // Fetched before the rendering window is destroyed, because that object is the way to
            // it. The texture goes last, when nothing draws into it any more.
            TextureTarget& target = window.getTextureTarget();
            window.getOwner().destroyRenderingWindow(window);
            System* system = System::getSingletonPtr();
            if (system && system->getRenderer())
                system->getRenderer()->destroyTextureTarget(&target);
        }
        d_surface = nullptr;
        invalidateWithFlags(RR_CONTENT);
    }
    forgetEverywhere();
}

void Window::forgetEverywhere()
{
    // Items naming the window as their owner and windows using it as their tooltip let go;
    // scripts find their handles dead from here on, not only once the dead pool frees it.
    d_weakRefs.clear();
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::Window", d_name);
}

void Window::update(float elapsed)
{
    // A hidden window stops the update for its whole subtree, so time does not pass for the
    // windows below it.
    if (!isVisible())
        return;
    updateSelf(elapsed);
    // Children may leave the tree from their own update: walk by index.
    for (size_t i = 0; i < d_children.size(); ++i)
        d_children[i]->update(elapsed);
}

void Window::performChildWindowLayout()
{
    if (!d_lookName.empty())
    {
        // The look lays out its child widgets first and the renderer follows. Either may be
        // missing, and an unknown look is passed over.
        if (const WidgetLookFeel* look = findLook(d_lookName))
            look->layoutChildWidgets(*this);
    }
    if (d_windowRenderer)
        d_windowRenderer->performChildWindowLayout();
}

// ---- Draw list ------------------------------------------------------------------------------

void Window::addWindowToDrawList(Window& window, bool atBack)
{
    // Keeps the draw list sorted by layer, back to front. In a list with the layers 0, 0, 1, 2, a
    // new window of layer 1 goes to position 2 at the back of its layer and to position 3 at the
    // front.
    const int layer = layerOf(window);
    ChildList::iterator pos;
    if (atBack)
    {
        // The back of a layer: before the first window of the same or a higher layer.
        pos = layer == 0 ? d_drawList.begin()
                         : std::find_if(d_drawList.begin(), d_drawList.end(),
                                        [layer](const Window* w) { return layerOf(*w) >= layer; });
    }
    else
    {
        // The front of a layer: after the last window of the same or a lower layer.
        pos = d_drawList.end();
        // Steps back over the higher layers from the end, which finds the spot after the last
        // window of the same or a lower layer.
        while (pos != d_drawList.begin() && layerOf(**(pos - 1)) > layer)
            --pos;
    }
    d_drawList.insert(pos, &window);
    signalDrawingOrderChange(window);
}

void Window::removeWindowFromDrawList(const Window& window)
{
    // Nothing is signalled when the window was not in the list, as the order then did not change.
    if (takeOutOf(d_drawList, &window))
        signalDrawingOrderChange(window);
}

void Window::signalDrawingOrderChange(const Window& window) const
{
    // The window may not point at this parent yet (or any more): walk from the parent.
    if (!window.isVisible(true) || window.isNoRedraw())
        return;
    for (const Window* w = this; w; w = w->d_parent)
    {
        if (!w->isVisible(true) || w->isNoRedraw())
            return;
    }
    if (System* system = System::getSingletonPtr())
        system->setDrawingOrderChanged(true);
}

void Window::setAlwaysOnTop(bool setting)
{
    if (isAlwaysOnTop() == setting)
        return;
    setFlag(WF_ALWAYS_ON_TOP, setting);
    // The parent is kept in a local, since `removeChild_impl` clears `d_parent`.
    if (Window* parent = d_parent)
    {
        // Taking the window out and putting it back sorts it into its new layer. The inner methods
        // are used, so no added or removed handlers run and the tab order is left alone; in the
        // child list the window moves to the end.
        parent->removeChild_impl(this);
        parent->addChild_impl(this, false);
        onZChange_impl();
    }
    WindowEventArgs args(this);
    onAlwaysOnTopChanged(args);
}

void Window::setSuperTop(bool setting)
{
    if (isSuperTop() == setting)
        return;
    setFlag(WF_SUPER_TOP, setting);
    // Sorted in again in the same way as for always-on-top, but without a handler of its own.
    if (Window* parent = d_parent)
    {
        parent->removeChild_impl(this);
        parent->addChild_impl(this, false);
        onZChange_impl();
    }
}

void Window::moveToBack()
{
    const System* system = System::getSingletonPtr();
    // The sheet is the root of what is shown and has no siblings to go behind; this also ends the
    // climb at the end of the method.
    if (system && system->getGUISheet() == this)
        return;
    if (isActive())
    {
        ActivationEventArgs args(this);
        onDeactivated(args);
    }
    if (!d_parent)
        return;
    if (isZOrderingEnabled())
    {
        d_parent->removeWindowFromDrawList(*this);
        d_parent->addWindowToDrawList(*this, true);
        onZChange_impl();
    }
    // Sends the parent back as well, and so on up to the sheet: the whole branch goes behind its
    // neighbours.
    d_parent->moveToBack();
}

void Window::onZChange_impl()
{
    // With a parent, each of its children hears of the change, since moving one window alters the
    // relative place of the others. Without one, the window hears of it alone.
    if (!d_parent)
    {
        WindowEventArgs args(this);
        onZChanged(args);
        return;
    }
    // Handlers may change the list: walk by index.
    for (size_t i = 0; i < d_parent->d_children.size(); ++i)
    {
        WindowEventArgs args(d_parent->d_children[i]);
        d_parent->d_children[i]->onZChanged(args);
    }
}

// ---- State ----------------------------------------------------------------------------------

bool Window::isDisabled(bool localOnly) const
{
    // The window's own flag decides first. A disabled parent counts only when the window inherits
    // it and the caller did not ask for the local state.
    if (!testFlag(WF_ENABLED))
        return true;
    return inheritsDisable() && d_parent && !localOnly && d_parent->isDisabled();
}

void Window::setEnabled(bool setting)
{
    if (testFlag(WF_ENABLED) == setting)
        return;
    setFlag(WF_ENABLED, setting);
    WindowEventArgs args(this);
    // Enabling a window under a disabled parent stores the flag but fires nothing, as the window
    // stays disabled in effect. When the parent is enabled later, its `onEnabled` reaches the
    // children whose flag is set.
    if (!setting)
        onDisabled(args);
    else if (!(inheritsDisable() && d_parent && d_parent->isDisabled()))
        onEnabled(args);
}

bool Window::isVisible(bool localOnly) const
{
    if (!testFlag(WF_VISIBLE))
        return false;
    // The local state ends the question here; otherwise one hidden ancestor is enough to make the
    // answer false.
    return localOnly || !d_parent || d_parent->isVisible();
}

void Window::setVisible(bool setting)
{
    if (testFlag(WF_VISIBLE) == setting)
        return;
    setFlag(WF_VISIBLE, setting);
    WindowEventArgs args(this);
    if (setting)
        onShown(args);
    else
        onHidden(args);
}

bool Window::isActive() const
{
    // The flag alone is not enough: the ancestors must be active too, so deactivating a parent
    // makes its whole branch inactive.
    return testFlag(WF_ACTIVE) && (!d_parent || d_parent->isActive());
}

void Window::deactivate()
{
    ActivationEventArgs args(this);
    onDeactivated(args);
}

void Window::setClippedByParent(bool setting)
{
    if (isClippedByParent() == setting)
        return;
    setFlag(WF_CLIPPED_BY_PARENT, setting);
    WindowEventArgs args(this);
    onClippingChanged(args);
}

void Window::setNonClientWindow(bool setting)
{
    if (isNonClientWindow() == setting)
        return;
    setFlag(WF_NON_CLIENT, setting);
    WindowEventArgs args(this);
    onNonClientChanged(args);
}

void Window::setDestroyedByParent(bool setting)
{
    if (isDestroyedByParent() == setting)
        return;
    setFlag(WF_DESTROYED_BY_PARENT, setting);
    WindowEventArgs args(this);
    onParentDestroyChanged(args);
}

void Window::setDistributesCapturedInputs(bool setting)
{
    setFlag(WF_DISTRIBUTES_CAPTURED_INPUTS, setting);
}

const RenderedString& Window::getRenderedString() const
{
    // Parsing is put off until someone asks, so several changes in a row cost one parse. The
    // window's own font comes first, then the system's default font, and the parser may be handed
    // null when there is neither.
    if (!d_renderedStringValid)
    {
        Font* font = d_font;
        if (!font)
        {
            const System* system = System::getSingletonPtr();
            font = system ? system->getDefaultFont() : nullptr;
        }
        RenderedString parsed =
            getRenderedStringParser().parse(getText(), font, d_fontSize, getGlyphType(), nullptr);
        // Parsed into the same object each time: formatters keep pointing at it.
        if (d_renderedString)
            *d_renderedString = std::move(parsed);
        else
            d_renderedString = std::make_unique<RenderedString>(std::move(parsed));
        d_renderedStringValid = true;
    }
    return *d_renderedString;
}

RenderedStringParser& Window::getRenderedStringParser() const
{
    // With parsing off, the default parser is used; with it on, a custom parser set in the system
    // comes before the basic one.
    if (!isTextParsingEnabled())
        return d_defaultStringParser;
    const System* system = System::getSingletonPtr();
    if (system && system->getDefaultCustomRenderedStringParser())
        return *system->getDefaultCustomRenderedStringParser();
    return d_basicStringParser;
}

void Window::setTextParsingEnabled(bool setting)
{
    if (isTextParsingEnabled() == setting)
        return;
    setFlag(WF_TEXT_PARSING_ENABLED, setting);
    d_renderedStringValid = false;
    WindowEventArgs args(this);
    onTextParsingChanged(args);
}

void Window::setAlpha(float alpha)
{
    // Kept between 0 and 1: 1.7 becomes 1 and -0.2 becomes 0. The handler runs even when the value
    // did not change.
    d_alpha = std::max(std::min(alpha, 1.0f), 0.0f);
    WindowEventArgs args(this);
    onAlphaChanged(args);
}

void Window::setInheritsAlpha(bool setting)
{
    if (inheritsAlpha() == setting)
        return;
    setFlag(WF_INHERITS_ALPHA, setting);
    WindowEventArgs args(this);
    onInheritsAlphaChanged(args);
}

float Window::getEffectiveAlpha() const
{
    if (!d_parent || !inheritsAlpha())
        return d_alpha;
    // The values multiply up the tree until a window does not inherit. Three windows at 0.5 each
    // give 0.125 for the innermost.
    return d_alpha * d_parent->getEffectiveAlpha();
}

// ---- Records --------------------------------------------------------------------------------

void Window::checkFaceProperty()
{
    // The record is made on the first write, so windows that use none of its settings carry only a
    // null pointer. The getters answer with defaults in that case, and the setters must call this
    // first.
    if (!d_face)
        d_face = new FaceProperty();
}

void Window::checkRepeatProperty()
{
    if (!d_repeat)
        d_repeat = new RepeatProperty();
}

void Window::checkWindowMotion()
{
    if (!d_motion)
        d_motion = new WindowMotion();
}

void Window::setTooltipText(const String& tip)
{
    checkFaceProperty();
    d_face->tooltipText = tip;
    // If the tip is on show for this window right now, it gets the new text at once instead of at
    // its next appearance.
    if (auto* tooltip = dynamic_cast<Tooltip*>(getTooltip());
        tooltip && tooltip->getTargetWindow() == this)
        tooltip->setText(tip);
}

void Window::setAnsiTooltipText(const char* tip)
{
    if (tip)
        setTooltipText(String::ansiToUtf8(tip));
}

const String& Window::getTooltipText() const
{
    const String& own = d_face ? d_face->tooltipText : emptyString();
    // An empty own text means to ask the parent, and so on upwards. A window that should show no
    // tip under a parent that has one must turn the inheritance off.
    if (inheritsTooltipText() && d_parent && own.empty())
        return d_parent->getTooltipText();
    return own;
}

bool Window::inheritsTooltipText() const
{
    return d_face ? d_face->inheritsTooltipText : true;
}

void Window::setInheritsTooltipText(bool setting)
{
    checkFaceProperty();
    d_face->inheritsTooltipText = setting;
}

bool Window::isMouseAutoRepeatEnabled() const
{
    return d_repeat ? d_repeat->autoRepeat : false;
}

float Window::getAutoRepeatDelay() const
{
    // The default is read from a fresh record, so it is written down in one place and a window
    // without a record answers like one with an untouched record.
    return d_repeat ? d_repeat->repeatDelay : RepeatProperty().repeatDelay;
}

float Window::getAutoRepeatRate() const
{
    return d_repeat ? d_repeat->repeatRate : RepeatProperty().repeatRate;
}

void Window::setMouseAutoRepeatEnabled(bool setting)
{
    checkRepeatProperty();
    if (d_repeat->autoRepeat == setting)
        return;
    d_repeat->autoRepeat = setting;
    // The button held for repeating is forgotten on either change, so a repeat does not carry on
    // from the old setting.
    d_repeat->repeatButton = NoButton;
    // A capture held for repeating ends with the setting.
    if (!setting && isCapturedByThis())
        releaseInput();
}

void Window::setAutoRepeatDelay(float delay)
{
    checkRepeatProperty();
    d_repeat->repeatDelay = delay;
}

void Window::setAutoRepeatRate(float rate)
{
    checkRepeatProperty();
    d_repeat->repeatRate = rate;
}

void Window::setMouseCursor(const Image* image)
{
    checkFaceProperty();
    // The system default is passed as a small number cast to a pointer. It is recognised here and
    // kept as a flag, so that the number is not followed as an address later.
    const Image* const systemDefault =
        reinterpret_cast<const Image*>(static_cast<intptr_t>(DefaultMouseCursor));
    d_face->defaultMouseCursor = image == systemDefault;
    d_face->mouseCursor = image == systemDefault ? nullptr : image;
}

void Window::setMouseCursor(MouseCursorImage image)
{
    setMouseCursor(reinterpret_cast<const Image*>(static_cast<intptr_t>(image)));
}

void Window::setMouseCursor(int cursor)
{
    // Any other number would be kept as an image address and drawn from.
    if (cursor == BlankMouseCursor || cursor == DefaultMouseCursor)
        setMouseCursor(static_cast<MouseCursorImage>(cursor));
}

void Window::setMouseCursor(const String& imageset, const String& image)
{
    // Takes the image set manager by reference, so it must exist when this is called.
    setMouseCursor(ImagesetManager::getSingleton().get(imageset).getImage(image));
}

const Image* Window::getMouseCursor(bool useDefault) const
{
    if (d_face && !d_face->defaultMouseCursor)
        return d_face->mouseCursor;
    // The system has no default cursor image of its own.
    (void)useDefault;
    return nullptr;
}

// ---- Fonts, tooltip types, sounds ------------------------------------------------------

void Window::setFont(Font* font)
{
    d_font = font;
    d_renderedStringValid = false;
    WindowEventArgs args(this);
    onFontChanged(args);
}

void Window::setFont(const String& name)
{
    // An empty name removes the window's own font, and text then uses the system's default font.
    if (name.empty())
        setFont(static_cast<Font*>(nullptr));
    else
        setFont(&FontManager::getSingleton().get(name));
}

Font* Window::getFont(bool useDefault) const
{
    // With `useDefault` off, null tells the caller that the window has no font of its own.
    if (d_font || !useDefault)
        return d_font;
    const System* system = System::getSingletonPtr();
    return system ? system->getDefaultFont() : nullptr;
}

const String& Window::getTooltipType() const
{
    return isUsingDefaultTooltip() ? emptyString() : d_face->customTooltip->getType();
}

void Window::setTooltipType(const String& tooltipType)
{
    // The old tooltip has to go first: the new one is created under the same name, this window's
    // name plus the tooltip suffix. An empty type therefore just returns to the default tooltip.
    releaseCustomTooltip();
    WindowManager* manager = WindowManager::getSingletonPtr();
    if (tooltipType.empty() || !manager)
        return;
    checkFaceProperty();
    takeCustomTooltip(manager->createWindow(tooltipType, d_name + TooltipNameSuffix));
}

void Window::setTooltip(Window* tooltip)
{
    // Setting the present tooltip again must do nothing, because the release below would destroy
    // the very window that is to be taken.
    if (!tooltip || (d_face && d_face->customTooltip == tooltip))
        return;
    // A tooltip belongs to one window at a time; the owner noted in its face record is checked so
    // that two windows do not both destroy it.
    const Window* owner = tooltip->d_face ? tooltip->d_face->tooltipOwner.get() : nullptr;
    if (tooltip == this || tooltip->isDestructionStarted() || isDestructionStarted() ||
        (owner && owner != this))
    {
        logThroughRoute(String("Window::setTooltip - the window '") + tooltip->getName() +
                        "' cannot become the tooltip of window '" + d_name + "'.");
        return;
    }
    checkFaceProperty();
    releaseCustomTooltip();
    takeCustomTooltip(tooltip);
}

// `d_face` must exist, which both callers see to. The link is made in both directions: this window
// owns the tooltip, and the tooltip notes its owner for the check in `setTooltip`.
void Window::takeCustomTooltip(Window* tooltip)
{
    d_face->customTooltip = tooltip;
    d_face->ownsCustomTooltip = tooltip != nullptr;
    if (tooltip)
    {
        tooltip->checkFaceProperty();
        tooltip->d_face->tooltipOwner = this;
    }
}

Window* Window::getTooltip() const
{
    if (!isUsingDefaultTooltip())
        return d_face->customTooltip;
    // Without a custom tooltip the window shares the system's default one, which it does not own.
    const System* system = System::getSingletonPtr();
    return system ? system->getDefaultTooltip() : nullptr;
}

void Window::releaseCustomTooltip()
{
    if (!d_face || !d_face->customTooltip)
        return;
    Window* tooltip = d_face->customTooltip;
    const bool owned = d_face->ownsCustomTooltip;
    // Both fields are cleared before the tooltip is destroyed, so code running during its
    // destruction finds this window already without it, and a second call returns at the top.
    d_face->customTooltip = nullptr;
    d_face->ownsCustomTooltip = false;
    // Cleared only when the note still names this window, so another owner's claim is left alone.
    if (tooltip->d_face && tooltip->d_face->tooltipOwner == this)
        tooltip->d_face->tooltipOwner = nullptr;
    WindowManager* manager = WindowManager::getSingletonPtr();
    // A destroyed tooltip is no longer referred to, so this one lives; the manager destroys
    // only the window registered under its name.
    if (owned && manager)
        manager->destroyWindow(tooltip);
}

const String& Window::getShownSoundEffect() const
{
    return d_face ? d_face->shownSoundEffect : emptyString();
}

void Window::setShownSoundEffect(const String& name)
{
    checkFaceProperty();
    d_face->shownSoundEffect = name;
}

const String& Window::getHidenSoundEffect() const
{
    return d_face ? d_face->hiddenSoundEffect : emptyString();
}

void Window::setHidenSoundEffect(const String& name)
{
    checkFaceProperty();
    d_face->hiddenSoundEffect = name;
}

const String& Window::getClickedSound() const
{
    return d_face ? d_face->clickedSound : emptyString();
}

void Window::setClickedSound(const String& name)
{
    checkFaceProperty();
    d_face->clickedSound = name;
}

const String& Window::getEntersSound() const
{
    return d_face ? d_face->entersSound : emptyString();
}

void Window::setEntersSound(const String& name)
{
    checkFaceProperty();
    d_face->entersSound = name;
}

void Window::setBlowUpScale(float scale)
{
    checkWindowMotion();
    d_motion->blowUpScale = scale;
}

// ---- Renderer and look ------------------------------------------------------------------

String Window::getWindowRendererName() const
{
    return d_windowRenderer ? d_windowRenderer->getName() : String();
}

void Window::setWindowRenderer(const String& name)
{
    if (name.empty())
    {
        logThroughRoute(String("Window::setWindowRenderer: Attempt to assign a 'null' window "
                               "renderer to window '") +
                        d_type + "'.");
        return;
    }
    // The renderer already in use is kept, so its state and its tie to the look are not rebuilt
    // for nothing.
    if (d_windowRenderer && d_windowRenderer->getName() == name)
        return;
    // The old renderer is let go before the new one is made; if none can be made, the window is
    // left without a renderer.
    releaseWindowRenderer();
    WindowRendererManager* manager = WindowRendererManager::getSingletonPtr();
    d_windowRenderer = manager ? manager->createWindowRenderer(name) : nullptr;
    if (d_windowRenderer)
    {
        WindowEventArgs args(this);
        onWindowRendererAttached(args);
    }
}

void Window::releaseWindowRenderer()
{
    if (!d_windowRenderer)
        return;
    WindowEventArgs args(this);
    // Called while the pointer is still set, because the handler needs the renderer to call its
    // `onDetach`. The pointer is cleared only after the manager has destroyed it.
    onWindowRendererDetached(args);
    if (WindowRendererManager* manager = WindowRendererManager::getSingletonPtr())
        manager->destroyWindowRenderer(d_windowRenderer);
    d_windowRenderer = nullptr;
}

void Window::onWindowRendererAttached(WindowEventArgs&)
{
    const String& rendererClass = d_windowRenderer->getClass();
    const String refusal = String("Window::onWindowRendererAttached: The window renderer '") +
                           d_windowRenderer->getName() +
                           "' is not compatible with this widget type (" + getType();
    // Two separate tests: whether this window type accepts the renderer, and whether the window is
    // of the class the renderer asks for. The log tells which one failed.
    const bool valid = validateWindowRenderer(rendererClass);
    if (valid && testClassName(rendererClass))
    {
        // The renderer must know its window before `onAttach` runs, since that call may already
        // use it.
        d_windowRenderer->d_window = this;
        d_windowRenderer->onAttach();
        return;
    }
    if (!valid)
        logThroughRoute(refusal + ")");
    else
        logThroughRoute(refusal + "). It requires a '" + rendererClass + "' based window type.");
    // A refused renderer has no window to draw or measure: it is not kept.
    if (WindowRendererManager* manager = WindowRendererManager::getSingletonPtr())
        manager->destroyWindowRenderer(d_windowRenderer);
    d_windowRenderer = nullptr;
}

void Window::setLookNFeel(const String& look)
{
    if (!d_windowRenderer)
    {
        logNoRendererForLook(d_name);
        return;
    }
    // Looked up before anything is undone, so an unknown name leaves the window with its old look
    // intact.
    WidgetLookFeel* newLook = findAssignableLook(look);
    if (!newLook)
        return;
    if (!d_lookName.empty())
    {
        // The renderer lets go of the old look's parts first, then the look removes what it had
        // made in the window.
        d_windowRenderer->onLookNFeelUnassigned();
        if (WidgetLookFeel* oldLook = findLook(d_lookName))
            oldLook->cleanUpWidget(*this);
    }
    // Stored before the look initialises the window, so code called from there that asks for the
    // look gets the new one. `initialiseComponents` follows, as it may rely on the children the
    // look has created.
    d_lookName = look;
    newLook->initialiseWidget(*this);
    initialiseComponents();
    // The renderer may have been replaced from an initialiser.
    if (d_windowRenderer)
        d_windowRenderer->onLookNFeelAssigned();
    invalidateWithFlags(RR_CONTENT);
}

void Window::setSecondLookNFeel(const String& look)
{
    if (look.empty())
        return;
    if (!d_windowRenderer)
    {
        logNoRendererForLook(d_name);
        return;
    }
    if (!findAssignableLook(look))
        return;
    // Only the name is kept: the second look creates no children and sets no properties in the
    // window here.
    d_secondLookName = look;
    invalidateWithFlags(RR_CONTENT);
}

// ---- XML --------------------------------------------------------------------------------

void Window::writeXMLToStream(XMLSerializer& xml_stream, bool writeChildren) const
{
    xml_stream.openTag("Window").attribute("Type", getType());
    // A generated name is made again when the layout is loaded.
    const String generatedBase(WindowManager::GeneratedWindowNameBase);
    if (d_name.compare(0, generatedBase.length(), generatedBase) != 0)
        xml_stream.attribute("Name", d_name);
    // The properties are finished before the children start: the iteration cursors are shared by
    // the class, and each child sets them back to the beginning for its own properties.
    writePropertiesXML(xml_stream);
    if (writeChildren)
        writeChildWindowsXML(xml_stream);
    xml_stream.closeTag();
}

bool Window::isPropertyAtDefault(const Property* property) const
{
    if (!d_lookName.empty())
    {
        // An automatic child may get values from its parent's look, and those come before the ones
        // of its own look. The property's built-in default is the last resort.
        if (isAutoWindow() && d_parent && !d_parent->getLookNFeel().empty())
        {
            const WidgetLookFeel* parentLook = findLook(d_parent->getLookNFeel());
            if (!parentLook)
            {
                logThroughRoute("Window::isPropertyAtDefault: wlf is null. ");
                return false;
            }
            // What is left after the parent's name is the component's name in the look. For the
            // parent "Frame" and the child "Frame__auto_title" that is "__auto_title".
            const WidgetComponent* component =
                parentLook->findWidgetComponent(d_name.substr(d_parent->getName().length()));
            const PropertyInitialiser* initialiser =
                component ? component->findPropertyInitialiser(property->getName()) : nullptr;
            if (initialiser)
                return isAtInitialiserDefault(*this, *property, *initialiser);
        }
        const WidgetLookFeel* look = findLook(d_lookName);
        const PropertyInitialiser* initialiser =
            look ? look->findPropertyInitialiser(property->getName()) : nullptr;
        if (initialiser)
            return isAtInitialiserDefault(*this, *property, *initialiser);
    }
    return property->isDefault(this);
}

int Window::writePropertiesXML(XMLSerializer& xml_stream) const
{
    // The iteration cursors are class-wide state, not part of the window's value.
    Window* self = const_cast<Window*>(this);
    int written = 0;
    self->beginPropertyIteration();
    while (const Property* property = self->nextProperty())
    {
        try
        {
            // A value at its default is left out, which keeps layouts short and lets a later
            // change of the look reach the window.
            if (isPropertyAtDefault(property))
                continue;
            property->writeXMLToStream(this, xml_stream);
            ++written;
        }
        catch (const InvalidRequestException&)
        {
            // A property that cannot be read for this window has nothing to write.
        }
    }
    return written;
}

int Window::writeChildWindowsXML(XMLSerializer& xml_stream) const
{
    int written = 0;
    for (const Window* child : d_children)
        written += writeChildXML(*child, xml_stream);
    return written;
}

int Window::writeChildXML(const Window& child, XMLSerializer& xml_stream, const ChildFilter& keep)
{
    // A normal child is written as a full window and always counts. An automatic one is made by
    // its parent's look, so only its differences are written, and it counts only when there are
    // any.
    if (!child.isAutoWindow())
    {
        child.writeXMLToStream(xml_stream);
        return 1;
    }
    if (!keep)
        return child.writeAutoChildWindowXML(xml_stream) ? 1 : 0;
    return child.writeAutoWindowElement(xml_stream, keep) ? 1 : 0;
}

bool Window::writeAutoChildWindowXML(XMLSerializer& xml_stream) const
{
    return writeAutoWindowElement(xml_stream, ChildFilter());
}

bool Window::writeAutoWindowElement(XMLSerializer& xml_stream, const ChildFilter& keep) const
{
    // Shared by the trial and the real run: both must produce the same contents, or the decision
    // taken from the trial would not fit what is written.
    const auto writeContents = [this, &keep](XMLSerializer& xml)
    {
        writePropertiesXML(xml);
        if (!keep)
        {
            writeChildWindowsXML(xml);
            return;
        }
        // The filter applies to the direct children of this window; it is not passed on, so a kept
        // child is written in full.
        for (const Window* child : d_children)
        {
            if (keep(*child))
                writeChildXML(*child, xml);
        }
    };
    // A trial run decides whether the element holds anything: an empty one is left out.
    std::ostringstream trial;
    XMLSerializer probe(trial);
    probe.openTag("AutoWindow");
    writeContents(probe);
    probe.closeTag();
    // One tag is the element itself, so anything above one means that there are contents.
    if (probe.getTagCount() <= 1)
        return false;

    // The suffix is what the window's name adds to its parent's.
    String suffix = d_name;
    if (d_parent)
    {
        const String& parentName = d_parent->getName();
        if (d_name.compare(0, parentName.length(), parentName) == 0)
            suffix = d_name.substr(parentName.length());
    }
    xml_stream.openTag("AutoWindow").attribute("NameSuffix", suffix);
    writeContents(xml_stream);
    xml_stream.closeTag();
    return true;
}

// ---- Timers ---------------------------------------------------------------------------------

void Window::setTimer(uint32 id, float interval)
{
    // An existing timer with this ID is started afresh: its elapsed time and a pending removal are
    // both reset.
    TimerParam& timer = d_timers[id];
    timer = TimerParam();
    timer.interval = interval;
    if (System* system = System::getSingletonPtr())
        system->registerTimerWindow(this);
}

void Window::removeTimer(uint32 id)
{
    const auto pos = d_timers.find(id);
    // The entry is only marked here and erased in the next `updateTimers`, so a handler may remove
    // any timer, its own included, while the list is being walked.
    if (pos != d_timers.end())
        pos->second.removed = true;
}

void Window::removeAllTimer()
{
    for (auto& entry : d_timers)
        entry.second.removed = true;
}

void Window::updateTimers(float elapsed)
{
    // The cursor moves on before a timer fires: its handler may add or remove timers.
    d_timerCursor = d_timers.begin();
    while (d_timerCursor != d_timers.end())
    {
        const auto pos = d_timerCursor++;
        TimerParam& timer = pos->second;
        if (timer.removed)
        {
            d_timers.erase(pos);
            continue;
        }
        timer.elapsed += elapsed;
        // Fires at most once per update, and the next interval counts from the update that fired.
        // With an interval of 1 and steps of 0.6 it fires at 1.2 and then at 2.4, passing 1.2
        // seconds each time.
        if (timer.elapsed > timer.lastFireElapsed + timer.interval)
        {
            TimerEventArgs args(this, pos->first, timer.elapsed - timer.lastFireElapsed);
            // Written before the handler runs: if the handler sets the same ID again, its fresh
            // timer must not be changed afterwards.
            timer.lastFireElapsed = timer.elapsed;
            onTimer(args);
        }
    }
    // With no timers left the system need not call this window any more; `setTimer` registers it
    // again.
    if (d_timers.empty())
    {
        if (System* system = System::getSingletonPtr())
            system->unregisterTimerWindow(this);
    }
}

// ---- Value stores ---------------------------------------------------------------------------

Window::ValueStore<String>* Window::getStringValues(bool create)
{
    // Null without `create` when nothing was ever stored, so readers must test the result. The
    // other stores below work the same way.
    return storeFor(d_stringValues, create);
}

Window::ValueStore<colour>* Window::getColourValues(bool create)
{
    return storeFor(d_colourValues, create);
}

Window::ValueStore<UVector2>* Window::getUVector2Values(bool create)
{
    return storeFor(d_uvector2Values, create);
}

Window::ValueStore<URect>* Window::getURectValues(bool create)
{
    return storeFor(d_urectValues, create);
}

Window::ValueStore<PropertyHelper::ImageHashId>* Window::getImageValues(bool create)
{
    return storeFor(d_imageValues, create);
}

Window::ValueStore<ColourRect>* Window::getColourRectValues(bool create)
{
    return storeFor(d_colourRectValues, create);
}

void Window::copyValueStoresFrom(const Window* source)
{
    // Copying from itself would walk a map while writing to it, so it is refused along with null.
    if (!source || source == this)
        return;
    copyStore(d_stringValues, source->d_stringValues);
    copyStore(d_colourValues, source->d_colourValues);
    copyStore(d_uvector2Values, source->d_uvector2Values);
    copyStore(d_urectValues, source->d_urectValues);
    copyStore(d_imageValues, source->d_imageValues);
    copyStore(d_colourRectValues, source->d_colourRectValues);
}

// ---- Redraw ---------------------------------------------------------------------------------

void Window::invalidate(bool recursive)
{
    // A window already marked skips this part unless the children are wanted too. The request for
    // a frame below is still made.
    if (!d_needsRedraw || recursive)
    {
        d_needsRedraw = true;
        setFlag(WF_EFFECTS_NEED_PLACING, true);
        if (recursive)
        {
            for (Window* child : d_children)
                child->invalidate(true);
        }
    }
    // A hidden or frozen window is not drawn: asking for a frame would only cost one.
    if (isVisible() && !isFrozen())
    {
        if (System* system = System::getSingletonPtr())
            system->signalRedraw();
    }
}

void Window::invalidateWithFlags(uint32 reasons)
{
    // Reasons gather until they are cleared, so several changes before one frame are all
    // remembered.
    d_redrawReasons |= reasons;
    invalidate(false);
}

// ---- Capture --------------------------------------------------------------------------------

bool Window::captureInput()
{
    // Only an active window may take the capture; false tells the caller that nothing changed. A
    // window that already has it gets true without a new event.
    if (!isActive())
        return false;
    if (d_captureWindow != this)
    {
        Window* const current = d_captureWindow;
        // Changed before the old window is told, so its handler already sees the new owner.
        d_captureWindow = this;
        WindowEventArgs args(this);
        if (current && !restoresOldCapture())
            current->onCaptureLost(args);
        // In restore mode the old window is not told of a loss; it is remembered here and gets the
        // capture back in `releaseInput`.
        if (restoresOldCapture())
            d_oldCapture = current;
        onCaptureGained(args);
    }
    return true;
}

void Window::releaseInput()
{
    if (!isCapturedByThis())
        return;
    if (restoresOldCapture())
    {
        d_captureWindow = d_oldCapture;
        if (d_oldCapture)
        {
            // Cleared before the `onCaptureLost` call below, which would otherwise tell the
            // remembered window that it has lost the capture it is just getting back.
            d_oldCapture = nullptr;
            d_captureWindow->moveToFront();
        }
    }
    else
    {
        d_captureWindow = nullptr;
    }
    WindowEventArgs args(this);
    onCaptureLost(args);
}

void Window::setRestoreCapture(bool setting)
{
    setFlag(WF_RESTORE_OLD_CAPTURE, setting);
    for (Window* child : d_children)
        child->setRestoreCapture(setting);
}

// ---- Handlers -------------------------------------------------------------------------------

void Window::onSized(WindowEventArgs& e)
{
    // The texture has to match the new pixel size before anything is drawn into it.
    if (d_surface && d_surface->isRenderingWindow())
        static_cast<RenderingWindow*>(d_surface)->setSize(d_pixelSize);
    d_motionFlags |= MF_TRANSFORMS_STALE;
    // The cached rectangles still hold the old size; the layout and the children below measure
    // against them, so they are dropped first.
    invalidateCachedRects();
    d_relativeTransformPivotStale = true;
    performChildWindowLayout();
    for (size_t i = 0; i < d_children.size(); ++i)
    {
        WindowEventArgs args(this);
        d_children[i]->onParentSized(args);
    }
    // Fired after the layout and the children, so subscribers see the subtree at its new size.
    fireEvent(EventSized, e);
    invalidateWithFlags(RR_CONTENT);
}

void Window::onMoved(WindowEventArgs& e)
{
    // Also marks the whole subtree, since the screen rectangles of the children follow from this
    // window's position.
    markPlacementStale();
    // A window drawn into a texture target is seen only through its owner's redraw.
    const RenderingSurface* target = d_parent ? d_parent->getTargetRenderingSurface() : nullptr;
    System* system = System::getSingletonPtr();
    if (target && target->isRenderingWindow() && system)
        system->signalRedraw();
    notePlacementInClip();
    // Children may leave the tree from their handlers: walk by index.
    for (size_t i = 0; i < d_children.size(); ++i)
        d_children[i]->notifyScreenAreaChanged();
    fireEvent(EventMoved, e);
}

void Window::onTextChanged(WindowEventArgs& e)
{
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventTextChanged, e);
}

void Window::onFontChanged(WindowEventArgs&)
{
    performChildWindowLayout();
    invalidateWithFlags(RR_CONTENT);
}

void Window::onFontSizeChanged(WindowEventArgs&)
{
    performChildWindowLayout();
    invalidateWithFlags(RR_CONTENT);
}

void Window::onGlyphTypeChanged(WindowEventArgs&)
{
    performChildWindowLayout();
    invalidateWithFlags(RR_CONTENT);
}

void Window::onAlphaChanged(WindowEventArgs& e)
{
    for (size_t i = 0; i < d_children.size(); ++i)
    {
        // A child that does not inherit looks the same as before, so neither it nor its subtree is
        // told.
        if (d_children[i]->inheritsAlpha())
        {
            WindowEventArgs args(d_children[i]);
            d_children[i]->onAlphaChanged(args);
        }
    }
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventAlphaChanged, e);
}

void Window::onIDChanged(WindowEventArgs& e)
{
    fireEvent(EventIDChanged, e);
}

void Window::onShown(WindowEventArgs& e)
{
    invalidateWithFlags(RR_PLACEMENT);
    // The queue is rebuilt only when the window will take part in it.
    System* system = System::getSingletonPtr();
    if (system && !isFrozen() && isVisible())
        system->setDrawingOrderChanged(true);
    fireEvent(EventShown, e);
    playWindowSound(&FaceProperty::shownSoundEffect);
}

void Window::onHidden(WindowEventArgs& e)
{
    // A hidden window must not stay active and go on receiving input; deactivating it also covers
    // its active children.
    if (isActive())
        deactivate();
    invalidateWithFlags(RR_PLACEMENT);
    // The hidden window's buffer must leave the queue: the queue is rebuilt without it.
    if (System* system = System::getSingletonPtr())
    {
        system->signalRedraw();
        if (!isFrozen())
            system->setDrawingOrderChanged(true);
    }
    fireEvent(EventHidden, e);
    playWindowSound(&FaceProperty::hiddenSoundEffect);
    // A hidden window keeps no effect alive at the manager; the playing ones come back when it
    // is drawn again.
    releaseUIEffectsOfTree();
}

void Window::onEnabled(WindowEventArgs& e)
{
    for (size_t i = 0; i < d_children.size(); ++i)
    {
        // Children disabled on their own account stay so and hear nothing.
        if (d_children[i]->testFlag(WF_ENABLED))
        {
            WindowEventArgs args(d_children[i]);
            d_children[i]->onEnabled(args);
        }
    }
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventEnabled, e);
}

void Window::onDisabled(WindowEventArgs& e)
{
    for (size_t i = 0; i < d_children.size(); ++i)
    {
        // As for enabling: a child that was already disabled by itself sees no change.
        if (d_children[i]->testFlag(WF_ENABLED))
        {
            WindowEventArgs args(d_children[i]);
            d_children[i]->onDisabled(args);
        }
    }
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventDisabled, e);
}

void Window::onClippingChanged(WindowEventArgs&)
{
    invalidateWithFlags(RR_CONTENT);
    refreshClipping();
}

void Window::onInheritsAlphaChanged(WindowEventArgs&)
{
    invalidateWithFlags(RR_CONTENT);
}

void Window::onAlwaysOnTopChanged(WindowEventArgs&)
{
    if (System* system = System::getSingletonPtr())
        system->signalRedraw();
}

void Window::onCaptureGained(WindowEventArgs& e)
{
    fireEvent(EventInputCaptureGained, e);
}

void Window::onCaptureLost(WindowEventArgs& e)
{
    // Whatever the reason for the loss, auto-repeat must not go on for a button this window no
    // longer follows.
    if (d_repeat)
        d_repeat->repeatButton = NoButton;
    if (restoresOldCapture() && d_oldCapture)
    {
        Window* const old = d_oldCapture;
        // Cleared before the call, so the remembered window is told once, even if its handler
        // leads back here.
        d_oldCapture = nullptr;
        old->onCaptureLost(e);
    }
    fireEvent(EventInputCaptureLost, e);
}

void Window::onZChanged(WindowEventArgs& e)
{
    if (System* system = System::getSingletonPtr())
        system->signalRedraw();
    fireEvent(EventZOrderChanged, e);
}

void Window::onDestructionStarted(WindowEventArgs&)
{
    // Stays set for the rest of the window's life; the checks in `addChildWindow`, `setTooltip`
    // and their like depend on it.
    setFlag(WF_DESTRUCTION_STARTED, true);
}

void Window::onActivated(ActivationEventArgs& e)
{
    // Only a window inside the shown tree becomes active.
    const System* system = System::getSingletonPtr();
    const Window* sheet = system ? system->getGUISheet() : nullptr;
    // A window outside the shown tree gets the flag cleared instead of set, though the event is
    // fired in both cases.
    setFlag(WF_ACTIVE, sheet && (sheet == this || isAncestor(sheet)));
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventActivated, e);
}

void Window::onDeactivated(ActivationEventArgs& e)
{
    // The active children go first, while this window's flag is still set: their `isActive` asks
    // the ancestors and would answer false afterwards. `otherWindow` is passed on, so each of them
    // learns who takes over.
    for (size_t i = 0; i < d_children.size(); ++i)
    {
        if (d_children[i]->isActive())
        {
            ActivationEventArgs args(d_children[i]);
            args.otherWindow = e.otherWindow;
            d_children[i]->onDeactivated(args);
        }
    }
    setFlag(WF_ACTIVE, false);
    invalidateWithFlags(RR_CONTENT);
    fireEvent(EventDeactivated, e);
}

void Window::onParentSized(WindowEventArgs&)
{
    // Taken before the area is worked out again, for the comparison below.
    const Size oldInner = getUnclippedInnerRect().getSize();
    // Events are held back because this method decides itself what counts as moved or sized.
    setArea_impl(d_area.d_min, d_area.getSize(), false, false);
    const UVector2& pos = d_area.d_min;
    const UVector2& far = d_area.d_max;
    // A window at position zero, aligned left and top, stays at its parent's corner, so it does
    // not count as moved. Any offset, scale or other alignment may shift it.
    const bool moved = pos.d_x.d_scale != 0.0f || pos.d_x.d_offset != 0.0f ||
                       pos.d_y.d_scale != 0.0f || pos.d_y.d_offset != 0.0f ||
                       d_horzAlign != HA_LEFT || d_vertAlign != VA_TOP;
    const bool sized = far.d_x.d_scale != 0.0f || far.d_x.d_offset != 0.0f ||
                       far.d_y.d_scale != 0.0f || far.d_y.d_offset != 0.0f ||
                       getUnclippedInnerRect().getSize() != oldInner;
    WindowEventArgs args(this);
    if (moved)
        onMoved(args);
    if (sized)
        onSized(args);
    // Even then the child widgets are laid out, as `onSized`, which would have done it, was not
    // called.
    if (!moved && !sized)
        performChildWindowLayout();
}

void Window::notifyScaleChanged()
{
    onScaleChanged();
}

void Window::onScaleChanged()
{
    // Marked stale first, because `applyTransforms` asks for the effective scale and would
    // otherwise use the old one. The children follow, since their effective scale is a product
    // that contains this one.
    d_motionFlags |= MF_EFFECTIVE_SCALE_STALE;
    applyTransforms();
    for (size_t i = 0; i < d_children.size(); ++i)
        d_children[i]->onScaleChanged();
    invalidateWithFlags(RR_CONTENT);
}

void Window::onChildAdded(WindowEventArgs&)
{
    if (System* system = System::getSingletonPtr())
        system->signalRedraw();
}

void Window::onChildRemoved(WindowEventArgs&)
{
    if (System* system = System::getSingletonPtr())
        system->signalRedraw();
}

void Window::notifyDragDropItemEnters(DragContainer* item)
{
    if (!item)
        return;
    DragDropEventArgs args(this);
    args.dragDropItem = item;
    onDragDropItemEnters(args);
}

void Window::notifyDragDropItemLeaves(DragContainer* item)
{
    if (!item)
        return;
    DragDropEventArgs args(this);
    args.dragDropItem = item;
    onDragDropItemLeaves(args);
}

void Window::notifyDragDropItemDropped(DragContainer* item)
{
    if (!item)
        return;
    DragDropEventArgs args(this);
    args.dragDropItem = item;
    onDragDropItemDropped(args);
}

void Window::onDragDropItemEnters(DragDropEventArgs& e)
{
    fireEvent(EventDragDropItemEnters, e);
}

void Window::onDragDropItemLeaves(DragDropEventArgs& e)
{
    fireEvent(EventDragDropItemLeaves, e);
}

void Window::onDragDropItemDropped(DragDropEventArgs& e)
{
    fireEvent(EventDragDropItemDropped, e);
}

void Window::onVerticalAlignmentChanged(WindowEventArgs&)
{
    // The zero point of the position changes with the alignment, so the rectangles of this window
    // and its subtree are dropped. No event is fired.
    markPlacementStale();
}

void Window::onHorizontalAlignmentChanged(WindowEventArgs&)
{
    markPlacementStale();
}

void Window::onWindowRendererDetached(WindowEventArgs&)
{
    // A renderer that was refused never belonged to this window, so it gets no `onDetach`.
    if (d_windowRenderer && d_windowRenderer->d_window == this)
    {
        d_windowRenderer->onDetach();
        d_windowRenderer->d_window = nullptr;
    }
}

void Window::onRotated(WindowEventArgs& e)
{
    // Given to the buffer directly, with the pivot in pixels, so the rotation does not wait for
    // the next `applyTransforms`.
    if (d_geometry)
    {
        d_geometry->setRotation(d_rotation);
        d_geometry->setPivot(Vector3(getAbsolutePivotX(), getAbsolutePivotY(), 0.0f));
    }
    fireEvent(EventRotated, e);
}

void Window::onTimer(TimerEventArgs& e)
{
    // Timers are the window's own business; only the sheet's reach the global subscribers.
    const System* system = System::getSingletonPtr();
    if (system && system->getGUISheet() == this)
        fireEvent(EventTimer, e);
    else
        fireEvent_impl(EventTimer, e);
}

bool Window::testClassName_impl(const String& className) const
{
    return className == "Window";
}
// ---- Area -----------------------------------------------------------------------------------

void Window::setArea(const UDim& xpos, const UDim& ypos, const UDim& width, const UDim& height)
{
    setArea_impl(UVector2(xpos, ypos), UVector2(width, height));
}

void Window::setArea(const UVector2& pos, const UVector2& size)
{
    setArea_impl(pos, size);
}

void Window::setArea(const URect& area)
{
    setArea_impl(area.d_min, area.getSize());
}

void Window::setPosition(const UVector2& pos)
{
    setArea_impl(pos, d_area.getSize());
}

void Window::setPosition(float xScale, float xOffset, float yScale, float yOffset)
{
    setPosition(UVector2(UDim(xScale, xOffset), UDim(yScale, yOffset)));
}

void Window::setXPosition(const UDim& x)
{
    setArea_impl(UVector2(x, d_area.d_min.d_y), d_area.getSize());
}

void Window::setYPosition(const UDim& y)
{
    setArea_impl(UVector2(d_area.d_min.d_x, y), d_area.getSize());
}

void Window::setSize(const UVector2& size)
{
    setArea_impl(d_area.d_min, size);
}

void Window::setWidth(const UDim& width)
{
    setArea_impl(d_area.d_min, UVector2(width, d_area.getHeight()));
}

void Window::setHeight(const UDim& height)
{
    setArea_impl(d_area.d_min, UVector2(d_area.getWidth(), height));
}

void Window::setArea_impl(const UVector2& pos, const UVector2& size, bool topLeftSizing,
                          bool fireEvents)
{
    // Dropped before the parent is asked, as both position and size may change below; no caller
    // can then read a rectangle of the old area.
    invalidateCachedRects();
    // A client child is sized against its parent's inner rectangle; there is no minimum or
    // maximum size.
    const Size base = d_parent && !isNonClientWindow() ? d_parent->getUnclippedInnerRect().getSize()
                                                       : getParentPixelSize();
    const Size oldSize = d_pixelSize;
    d_pixelSize = Size(size.d_x.asAbsolute(base.d_width), size.d_y.asAbsolute(base.d_height));
    d_area.setSize(size);
    const bool sized = d_pixelSize != oldSize;
    bool moved = false;
    // When the top left corner is being dragged, the position follows only if the pixel size
    // really changed. Otherwise a drag that does not change the size would push the window along.
    if ((!topLeftSizing || sized) && pos != d_area.d_min)
    {
        d_area.setPosition(pos);
        moved = true;
    }
    if (!fireEvents)
        return;
    WindowEventArgs args(this);
    // Moved comes before sized, so that size handlers already find the window at its new place.
    if (moved)
        onMoved(args);
    if (sized)
        onSized(args);
}

void Window::setHorizontalAlignment(HorizontalAlignment alignment)
{
    if (d_horzAlign == alignment)
        return;
    d_horzAlign = alignment;
    WindowEventArgs args(this);
    onHorizontalAlignmentChanged(args);
}

void Window::setHorizontalAlignment(int alignment)
{
    // A number outside the enumeration is ignored instead of being cast into a value that no
    // branch knows.
    if (alignment >= HA_LEFT && alignment <= HA_RIGHT)
        setHorizontalAlignment(static_cast<HorizontalAlignment>(alignment));
}

void Window::setVerticalAlignment(int alignment)
{
    if (alignment >= VA_TOP && alignment <= VA_BOTTOM)
        setVerticalAlignment(static_cast<VerticalAlignment>(alignment));
}

void Window::setVerticalAlignment(VerticalAlignment alignment)
{
    if (d_vertAlign == alignment)
        return;
    d_vertAlign = alignment;
    WindowEventArgs args(this);
    onVerticalAlignmentChanged(args);
}

Size Window::getParentPixelSize() const
{
    // The parent's whole size, frame included; a client child's layout in `setArea_impl` uses the
    // inner rectangle instead.
    return d_parent ? d_parent->getPixelSize() : displayRect().getSize();
}

Rect Window::displayRect()
{
    const System* system = System::getSingletonPtr();
    if (!system || !system->getRenderer())
        return Rect();
    return Rect(Vector2(0.0f, 0.0f), system->getRenderer()->getDisplaySize());
}

// ---- Absolute pixels ------------------------------------------------------------------------

float Window::getAbsoluteXPosition() const
{
    return d_area.d_min.d_x.asAbsolute(getParentPixelSize().d_width);
}

float Window::getAbsoluteYPosition() const
{
    return d_area.d_min.d_y.asAbsolute(getParentPixelSize().d_height);
}

Vector2 Window::getAbsolutePosition() const
{
    return Vector2(getAbsoluteXPosition(), getAbsoluteYPosition());
}

float Window::getAbsoluteWidth() const
{
    const UDim width = d_area.getWidth();
    // Scale times the parent's width plus the offset: a scale of 0.5 and an offset of 10 in a
    // parent 200 wide give 110.
    return width.d_offset + width.d_scale * getParentPixelSize().d_width;
}

float Window::getAbsoluteHeight() const
{
    const UDim height = d_area.getHeight();
    return height.d_offset + height.d_scale * getParentPixelSize().d_height;
}

Size Window::getAbsoluteSize() const
{
    return Size(getAbsoluteWidth(), getAbsoluteHeight());
}

void Window::setAbsoluteXPosition(float x)
{
    const UDim& current = d_area.d_min.d_x;
    // Only the offset is changed, so the window still follows its parent's size. With a scale of
    // 0.5, an offset of 10 and a parent 200 wide, x is 110; asking for 150 gives the offset 150 -
    // 110 + 10 = 50, and 100 + 50 is 150.
    setXPosition(UDim(current.d_scale, x - getAbsoluteXPosition() + current.d_offset));
}

void Window::setAbsoluteYPosition(float y)
{
    const UDim& current = d_area.d_min.d_y;
    setYPosition(UDim(current.d_scale, y - getAbsoluteYPosition() + current.d_offset));
}

void Window::setAbsolutePosition(float x, float y)
{
    const UVector2& current = d_area.d_min;
    setPosition(
        UVector2(UDim(current.d_x.d_scale, x - getAbsoluteXPosition() + current.d_x.d_offset),
                 UDim(current.d_y.d_scale, y - getAbsoluteYPosition() + current.d_y.d_offset)));
}

void Window::setAbsoluteWidth(float w)
{
    const UDim width = d_area.getWidth();
    // The same correction for the width: the difference between the wanted and the present width
    // goes into the offset, and the scale is kept.
    setWidth(UDim(width.d_scale, w - getAbsoluteWidth() + width.d_offset));
}

void Window::setAbsoluteHeight(float h)
{
    const UDim height = d_area.getHeight();
    setHeight(UDim(height.d_scale, h - getAbsoluteHeight() + height.d_offset));
}

float Window::getAbsoluteScreenXPosition() const
{
    const float x = getAbsoluteXPosition();
    // Without a parent the position is already relative to the screen.
    return d_parent ? CoordConverter::windowToScreenX(d_parent, x) : x;
}

float Window::getAbsoluteScreenYPosition() const
{
    const float y = getAbsoluteYPosition();
    return d_parent ? CoordConverter::windowToScreenY(d_parent, y) : y;
}

float Window::getAbsolutePivotX() const
{
    return d_pivot.d_x.asAbsolute(d_pixelSize.d_width);
}

float Window::getAbsolutePivotY() const
{
    return d_pivot.d_y.asAbsolute(d_pixelSize.d_height);
}

// ---- Screen rectangles ----------------------------------------------------------------------

const Rect& Window::getUnclippedOuterRect() const
{
    // The cached rectangle is returned by reference, so a caller that needs the old value across a
    // move must copy it. The getters below work the same way.
    if (!d_outerUnclippedRectValid)
    {
        d_outerUnclippedRect = getUnclippedOuterRect_impl();
        d_outerUnclippedRectValid = true;
    }
    return d_outerUnclippedRect;
}

const Rect& Window::getUnclippedInnerRect() const
{
    if (!d_innerUnclippedRectValid)
    {
        d_innerUnclippedRect = getUnclippedInnerRect_impl();
        d_innerUnclippedRectValid = true;
    }
    return d_innerUnclippedRect;
}

const Rect& Window::getUnclippedRect(bool inner) const
{
    return inner ? getUnclippedInnerRect() : getUnclippedOuterRect();
}

const Rect& Window::getOuterRectClipper() const
{
    if (!d_outerRectClipperValid)
    {
        d_outerRectClipper = getOuterRectClipper_impl();
        d_outerRectClipperValid = true;
    }
    return d_outerRectClipper;
}

const Rect& Window::getInnerRectClipper() const
{
    if (!d_innerRectClipperValid)
    {
        d_innerRectClipper = getInnerRectClipper_impl();
        d_innerRectClipperValid = true;
    }
    return d_innerRectClipper;
}

const Rect& Window::getClipRect(bool nonClient) const
{
    return nonClient ? getOuterRectClipper() : getInnerRectClipper();
}

const Rect& Window::getHitTestRect() const
{
    if (!d_hitTestRectValid)
    {
        d_hitTestRect = getHitTestRect_impl();
        d_hitTestRectValid = true;
    }
    return d_hitTestRect;
}

Rect Window::getUnclippedOuterRect_impl() const
{
    return Rect(CoordConverter::getBaseValue(this), d_pixelSize);
}

Rect Window::getUnclippedInnerRect_impl() const
{
    // Only the renderer knows how thick the frame is; without one, inner and outer are the same.
    return d_windowRenderer ? d_windowRenderer->getUnclippedInnerRect() : getUnclippedOuterRect();
}

Rect Window::getOuterRectClipper_impl() const
{
    // A rendering window draws into its own texture, so the parent's clipping must not cut it
    // here.
    if (d_surface && d_surface->isRenderingWindow())
        return getUnclippedOuterRect();
    // A non-client child is cut at the parent's outer clipper, a client child at the inner one,
    // and a window that ignores its parent at the display.
    const Rect limit = d_parent && isClippedByParent() ? d_parent->getClipRect(isNonClientWindow())
                                                       : displayRect();
    return getUnclippedOuterRect().getIntersection(limit);
}

Rect Window::getInnerRectClipper_impl() const
{
    if (d_surface && d_surface->isRenderingWindow())
        return getUnclippedInnerRect();
    const Rect limit = d_parent && isClippedByParent() ? d_parent->getClipRect(isNonClientWindow())
                                                       : displayRect();
    return getUnclippedInnerRect().getIntersection(limit);
}

Rect Window::getHitTestRect_impl() const
{
    // Cut by the parent's hit area and by its clipper: a spot that cannot be seen or hit in the
    // parent cannot be hit in the child either. Here a window with its own texture is cut as well.
    if (d_parent && isClippedByParent())
        return getUnclippedOuterRect().getIntersection(
            d_parent->getHitTestRect().getIntersection(d_parent->getClipRect(isNonClientWindow())));
    return getUnclippedOuterRect().getIntersection(displayRect());
}

void Window::invalidateCachedRects() const
{
    // Covers this window alone. Use `markPlacementStale` when the children's rectangles change
    // too.
    d_outerUnclippedRectValid = false;
    d_innerUnclippedRectValid = false;
    d_outerRectClipperValid = false;
    d_innerRectClipperValid = false;
    d_hitTestRectValid = false;
}

void Window::markPlacementStale()
{
    d_motionFlags |= MF_TRANSFORMS_STALE;
    invalidateCachedRects();
    d_relativeTransformPivotStale = true;
    for (Window* child : d_children)
        child->markPlacementStale();
}

void Window::refreshClipping()
{
    // The unclipped rectangles stay valid, as only the cutting has changed.
    d_outerRectClipperValid = false;
    d_innerRectClipperValid = false;
    d_hitTestRectValid = false;
    applyTransforms();
    for (Window* child : d_children)
    {
        // A child that ignores its parent is cut at the display, so the change does not reach it
        // or its subtree.
        if (child->isClippedByParent())
            child->refreshClipping();
    }
}

// ---- Scale and rotation ---------------------------------------------------------------------

void Window::setScale(float scale)
{
    if (scale == d_scale)
        return;
    d_scale = scale;
    onScaleChanged();
}

float Window::getEffectiveScale() const
{
    // Worked out once per change: the window's own scale times the parent's effective one, so 0.5
    // inside 0.5 gives 0.25.
    if (d_motionFlags & MF_EFFECTIVE_SCALE_STALE)
    {
        d_effectiveScale = d_parent ? d_scale * d_parent->getEffectiveScale() : d_scale;
        d_motionFlags &= ~MF_EFFECTIVE_SCALE_STALE;
    }
    return d_effectiveScale;
}

Vector2 Window::mapScaledPoint(const Vector2& point) const
{
    Vector2 p = point;
    for (const Window* w = this; w; w = w->d_parent)
    {
        const Vector2 pivot = w->d_scalePivot.asAbsolute(w->d_pixelSize);
        // The point moves towards or away from the pivot. With the pivot at (50, 50) and a scale
        // of 0.5, (0, 0) becomes (25, 25). It is then expressed in the parent's coordinates and
        // scaled again there, up to the root.
        p = pivot + (p - pivot) * w->d_scale;
        if (w->d_parent)
            p = CoordConverter::windowToWindow(w, w->d_parent, &p);
    }
    return p;
}

void Window::setRotation(const Vector3& degrees)
{
    if (degrees == d_rotation)
        return;
    d_rotation = degrees;
    WindowEventArgs args(this);
    onRotated(args);
    invalidateWithFlags(RR_CONTENT);
}

void Window::setXRotation(float degrees)
{
    setRotation(Vector3(degrees, d_rotation.d_y, d_rotation.d_z));
}

void Window::setYRotation(float degrees)
{
    setRotation(Vector3(d_rotation.d_x, degrees, d_rotation.d_z));
}

void Window::setZRotation(float degrees)
{
    setRotation(Vector3(d_rotation.d_x, d_rotation.d_y, degrees));
}

void Window::setPivot(const UVector2& pivot)
{
    d_pivot = pivot;
    if (d_surface && d_surface->isRenderingWindow())
    {
        // A window with its own texture is turned by that surface, so the new pivot must reach it
        // now.
        static_cast<RenderingWindow*>(d_surface)->setPivot(
            Vector3(getAbsolutePivotX(), getAbsolutePivotY(), 0.0f));
        invalidateWithFlags(RR_CONTENT);
    }
}

// ---- Transforms -----------------------------------------------------------------------------

void Window::setTransformPivot(float x, float y, float z)
{
    setTransformPivotValue(Vector3(x, y, z));
}

void Window::setTransformPivot(const UVector2& position, float z)
{
    // The relative form is kept beside the pixel value, because the pixels worked out below hold
    // only for the present size and place. The stored pivot is in screen coordinates.
    d_transformPivotUV = position;
    d_transformPivotGivenAsUV = true;
    const Vector2 local = position.asAbsolute(d_pixelSize);
    const Vector2 screen = CoordConverter::windowToScreen(this, &local);
    setTransformPivotValue(Vector3(screen.d_x, screen.d_y, z));
}

void Window::setTransformRotation(float x, float y, float z)
{
    setTransformRotationValue(Vector3(x, y, z));
}

void Window::setTransformXRotation(float degrees)
{
    setTransformRotation(degrees, d_transformRotation.d_y, d_transformRotation.d_z);
}

void Window::setTransformYRotation(float degrees)
{
    setTransformRotation(d_transformRotation.d_x, degrees, d_transformRotation.d_z);
}

void Window::setTransformZRotation(float degrees)
{
    setTransformRotation(d_transformRotation.d_x, d_transformRotation.d_y, degrees);
}

void Window::setTransformScale(float x, float y, float z)
{
    setTransformScaleValue(Vector3(x, y, z));
}

void Window::setTransformPivotValue(const Vector3& pivot)
{
    if (!(pivot == d_transformPivot))
    {
        if (System* system = System::getSingletonPtr())
            system->signalRedraw();
        d_motionFlags |= MF_TRANSFORMS_STALE;
        d_transformPivot = pivot;
        d_relativeTransformPivotStale = true;
    }
    // Passed on even when the value here did not change, since a child may have been given another
    // one in the meantime. A child that does not inherit ends the line for its subtree.
    for (Window* child : d_children)
    {
        if (child->isInheritTransform())
            child->setTransformPivotValue(pivot);
    }
}

void Window::setTransformRotationValue(const Vector3& rotation)
{
    if (!(rotation == d_transformRotation))
    {
        if (System* system = System::getSingletonPtr())
            system->signalRedraw();
        d_motionFlags |= MF_TRANSFORMS_STALE;
        d_transformRotation = rotation;
        setFlag(WF_EFFECTS_NEED_PLACING, true);
    }
    for (Window* child : d_children)
    {
        if (child->isInheritTransform())
            child->setTransformRotationValue(rotation);
    }
}

void Window::setTransformScaleValue(const Vector3& scale)
{
    // The scale is compared bit for bit, not within the vector tolerance.
    if (std::memcmp(&scale, &d_transformScale, sizeof(Vector3)) != 0)
    {
        if (System* system = System::getSingletonPtr())
            system->signalRedraw();
        d_motionFlags |= MF_TRANSFORMS_STALE;
        d_transformScale = scale;
        setFlag(WF_EFFECTS_NEED_PLACING, true);
    }
    for (Window* child : d_children)
    {
        if (child->isInheritTransform())
            child->setTransformScaleValue(scale);
    }
}

void Window::applyTransforms()
{
    if (d_geometry)
    {
        const Vector2 topLeft = getUnclippedOuterRect().getPosition();
        // The top left corner after the scaling of this window and those above it. Without scaling
        // it is the plain corner, which saves the walk up the tree.
        const Vector2 origin =
            getEffectiveScale() != 1.0f ? mapScaledPoint(Vector2(0.0f, 0.0f)) : topLeft;
        d_geometry->setTranslation(Vector3(topLeft.d_x, topLeft.d_y, 0.0f));
        d_geometry->setTransformPosition(Vector3(origin.d_x, origin.d_y, 0.0f));
        d_geometry->setPivot(Vector3(getAbsolutePivotX(), getAbsolutePivotY(), 0.0f));
        d_geometry->setRotation(d_rotation);
        d_geometry->setTransformRotation(d_transformRotation);
        // The pivot is stored in screen pixels but the buffer wants it relative to the window. The
        // conversion is kept until the pivot, the size or the position changes.
        if (d_relativeTransformPivotStale)
        {
            d_relativeTransformPivot = Vector3(
                CoordConverter::screenToWindowX(this, d_transformPivot.d_x),
                CoordConverter::screenToWindowY(this, d_transformPivot.d_y), d_transformPivot.d_z);
            d_relativeTransformPivotStale = false;
        }
        d_geometry->setTransformPivot(d_relativeTransformPivot);
        d_geometry->setTransformScale(d_transformScale);
        updateGeometryClipping();
    }
    onTransformApplied();
    // Cleared last, when the buffer holds the new values.
    d_motionFlags &= ~MF_TRANSFORMS_STALE;
}

void Window::updateGeometryClipping()
{
    if (!d_geometry)
        return;
    // The region is the parent's clipper, so a window does not cut itself; one that ignores its
    // parent may use the whole display.
    if (d_parent && isClippedByParent())
        d_geometry->setClippingRegion(d_parent->getClipRect(isNonClientWindow()));
    else
        d_geometry->setClippingRegion(displayRect());
}

// ---- Hit tests and rendering context --------------------------------------------------------

bool Window::isHit(const Vector2& position, bool allowDisabled) const
{
    // A disabled window lets the hit go past it, unless the caller accepts such windows or the
    // window is set to be clickable while disabled.
    if (!allowDisabled && !isDisableClickable() && isDisabled())
        return false;
    const Rect& area = getHitTestRect();
    // A window that is clipped away entirely has an empty rectangle and cannot be hit, not even on
    // its edge.
    if (area.getWidth() == 0.0f || area.getHeight() == 0.0f)
        return false;
    return area.isPointInRect(position);
}

Vector2 Window::mapPointIntoWindow(const Vector2& position) const
{
    // The surface undoes its own projection, and the result is used as it is.
    if (d_surface && d_surface->isRenderingWindow())
    {
        Vector2 mapped;
        static_cast<const RenderingWindow*>(d_surface)->unprojectPoint(position, mapped);
        return mapped;
    }
    if (!d_geometry)
        return position;
    // The buffer undoes the window's transforms into its own pixels; the hit rectangles are
    // in untransformed screen pixels.
    Vector2 local;
    d_geometry->unprojectPoint(position, local);
    return CoordConverter::windowToScreen(this, &local);
}

Window* Window::getChildAtPosition(const Vector2& position) const
{
    // Each level undoes its own transform before passing the point on, so a child is tested with
    // the point as its parent sees it.
    const Vector2 p = mapPointIntoWindow(position);
    // From the front to the back, so the topmost window wins. A child's own children are asked
    // before the child, because they are drawn over it.
    for (auto child = d_drawList.rbegin(); child != d_drawList.rend(); ++child)
    {
        if (!(*child)->isVisible())
            continue;
        // Asked without testing the child first, so a grandchild reaching beyond its parent's
        // rectangle can still be found if it is not clipped there.
        if (Window* deeper = (*child)->getChildAtPosition(p))
            return deeper;
        if ((*child)->isHit(p))
            return *child;
    }
    return nullptr;
}

Window* Window::getTargetChildAtPosition(const Vector2& position, bool allowDisabled) const
{
    const Vector2 p = mapPointIntoWindow(position);
    for (auto child = d_drawList.rbegin(); child != d_drawList.rend(); ++child)
    {
        if (!(*child)->isVisible())
            continue;
        if (Window* deeper = (*child)->getTargetChildAtPosition(p, allowDisabled))
            return deeper;
        // A pass-through window is never the target itself, but its children were asked above and
        // may be.
        if (!(*child)->isMousePassThroughEnabled() && (*child)->isHit(p, allowDisabled))
            return *child;
    }
    return nullptr;
}

Vector2 Window::getUnprojectedPosition(const Vector2& position) const
{
    RenderingSurface* surface = getTargetRenderingSurface();
    if (!surface || !surface->isRenderingWindow())
        return mapPointIntoWindow(position);
    Vector2 out = position;
    while (surface && surface->isRenderingWindow())
    {
        const RenderingWindow* window = static_cast<const RenderingWindow*>(surface);
        const Vector2 in = out;
        window->unprojectPoint(in, out);
        surface = &window->getOwner();
    }
    return out;
}

void Window::getRenderingContext_impl(RenderingContext& ctx) const
{
    // A window with a surface starts a new context: it and the windows below it draw there, and
    // `owner` names the window the surface belongs to.
    if (d_surface)
    {
        ctx.surface = d_surface;
        ctx.owner = this;
        ctx.offset = mapScaledPoint(Vector2(0.0f, 0.0f));
        ctx.queue = RQ_BASE;
        return;
    }
    if (d_parent)
    {
        // Without a surface the parent's context is used unchanged, so the question climbs to the
        // nearest window that has one.
        d_parent->getRenderingContext(ctx);
        return;
    }
    const System* system = System::getSingletonPtr();
    ctx.surface = system && system->getRenderer()
                      ? &system->getRenderer()->getDefaultRenderingRoot()
                      : nullptr;
    // Null tells that no window owns the surface, as is the case for the renderer's default root.
    ctx.owner = nullptr;
    ctx.offset = Vector2(0.0f, 0.0f);
    ctx.queue = RQ_BASE;
}
} // namespace CEGUI
