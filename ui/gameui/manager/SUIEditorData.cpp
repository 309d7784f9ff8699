/*
 * Lets an editor inspect, build and change CEGUI windows by name, using plain strings and records
 * instead of toolkit objects. A call enters SUIGuard::Run, looks its window up afresh and then
 * reads into the caller's record or writes to the window, so names are the only link between
 * calls. Output records are left as they were when the window is not found. The recursive helpers
 * mirror a window tree into records, and MakeTree goes the other way. CreateRootWnd, also reached
 * through LoadLayout without a parent, discards the present windows, so names gathered before it
 * no longer hold.
 */
#include "ui/gameui/manager/SUIEditorData.h"

#include <ostream>
#include <utility>

#include "ui/gameui/manager/SUIGuard.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/falagard/PropertyDefinitionBase.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/scheme/SoundEffectManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

namespace
{
using CEGUI::PropertyHelper;

const char* const ROOT_NAME = "Root";
const char* const ROOT_TYPE = "TaharezLook/Window";

std::string Text(const CEGUI::String& text)
{
    return text.c_str();
}

/// The registered window of `name`, or null (also for an empty name and without a window
/// manager); the toolkit's missing-window line is not wanted for every probe of the editor.
CEGUI::Window* FindWnd(const std::string& name)
{
    CEGUI::WindowManager* windows = CEGUI::WindowManager::getSingletonPtr();
    if (name.empty() || windows == nullptr || !windows->isWindowPresent(name.c_str()))
        return nullptr;
    return windows->getWindow(name.c_str());
}

/// The named window, or the GUI sheet for an empty name.
CEGUI::Window* FindWndOrSheet(const std::string& name)
{
    // A name that matches nothing gives null; it does not fall back to the sheet.
    if (!name.empty())
        return FindWnd(name);
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    return system != nullptr ? system->getGUISheet() : nullptr;
}

void LogThroughSystem(const char* message)
{
    if (const CEGUI::System* system = CEGUI::System::getSingletonPtr())
        system->logMessage(message);
}

/// The one rule for every property record: an empty name is ignored, a later entry replaces
/// an earlier one.
void PutEntry(SPropertyDataMap& properties, const CEGUI::String& name, SPropertyData data)
{
    if (name.empty())
        return;
    properties[Text(name)] = std::move(data);
}

/// Calls `visit` for each property of `window` that lookups by name reach: a base class's
/// property hidden by a derived one of the same name is skipped, so that each name stands for
/// the property that reads and writes it. The iteration cursor is class-wide, so `visit` must
/// not iterate properties itself; changes are made after the walk.
template <typename F> void ForEachLiveProperty(CEGUI::Window& window, F visit)
{
    window.beginPropertyIteration();
    while (const CEGUI::Property* property = window.nextProperty())
    {
        if (window.findProperty(property->getName()) == property)
            visit(*property);
    }
}

// The node is overwritten and its children cleared first, so a reused record does not collect old
// branches. The recursion fills node.children.back() in place; that reference holds because the
// vector of this level grows again only after the call returns.
void FillTree(const CEGUI::Window& window, SWndTreeNode& node)
{
    node.name = Text(window.getName());
    node.type = Text(window.getType());
    node.autoWindow = window.isAutoWindow() ? 1 : 0;
    node.children.clear();
    for (size_t i = 0; i < window.getChildCount(); ++i)
    {
        if (const CEGUI::Window* child = window.getChildAtIdx(i))
        {
            node.children.emplace_back();
            FillTree(*child, node.children.back());
        }
    }
}

// Reads the outer edges in pixels, before any clipping by a parent. The children of rect are left
// alone here; FillRectTree clears and fills them.
void FillRect(const CEGUI::Window& window, SCEWndRect& rect)
{
    const CEGUI::Rect& outer = window.getUnclippedOuterRect();
    rect.name = Text(window.getName());
    rect.type = Text(window.getType());
    rect.x = outer.d_left;
    rect.y = outer.d_top;
    rect.width = outer.getWidth();
    rect.height = outer.getHeight();
    rect.autoWindow = window.isAutoWindow() ? 1 : 0;
}

void FillRectTree(const CEGUI::Window& window, SCEWndRect& rect)
{
    FillRect(window, rect);
    rect.children.clear();
    for (size_t i = 0; i < window.getChildCount(); ++i)
    {
        if (const CEGUI::Window* child = window.getChildAtIdx(i))
        {
            rect.children.emplace_back();
            FillRectTree(*child, rect.children.back());
        }
    }
}

// Records only the properties the toolkit marks for writing to a layout, as text, and descends
// into the children, automatic ones included. Children are keyed by window name; the parent name
// is empty for a window without a parent.
void FillWindowData(CEGUI::Window& window, SCEWindow& data)
{
    const CEGUI::Window* parent = window.getParent();
    data.parent = parent != nullptr ? Text(parent->getName()) : std::string();
    data.name = Text(window.getName());
    data.type = Text(window.getType());
    data.properties.clear();
    ForEachLiveProperty(window,
                        [&window, &data](const CEGUI::Property& property)
                        {
                            if (property.doesWriteXML())
                                data.properties[Text(property.getName())] =
                                    Text(property.get(&window));
                        });
    data.children.clear();
    for (size_t i = 0; i < window.getChildCount(); ++i)
    {
        if (CEGUI::Window* child = window.getChildAtIdx(i))
            FillWindowData(*child, data.children[Text(child->getName())]);
    }
}

/// Walks the automatic children of `window` depth first, each one's own children before it.
void CollectAutoChildren(const CEGUI::Window& window, STextMap& renamed)
{
    for (size_t i = 0; i < window.getChildCount(); ++i)
    {
        const CEGUI::Window* child = window.getChildAtIdx(i);
        // A child that is not automatic ends the descent on its branch, so automatic windows below
        // it are not listed.
        if (child == nullptr || !child->isAutoWindow() || child->getName().empty())
            continue;
        CollectAutoChildren(*child, renamed);
        const std::string name = Text(child->getName());
        renamed[name] = name;
    }
}

/// `value` of declared type `type` with its pixel parts multiplied by `factor`, in the toolkit's
/// text form of the type; false for a type without pixel parts.
bool ScaleValue(const CEGUI::String& type, const CEGUI::String& value, float factor,
                CEGUI::String& scaled)
{
    // Type names are compared exactly. The point form is all pixels, so both coordinates take the
    // factor.
    if (type == "vector2")
    {
        CEGUI::Point point = PropertyHelper::stringToPoint(value);
        point.d_x *= factor;
        point.d_y *= factor;
        scaled = PropertyHelper::pointToString(point);
    }
    else if (type == "rect")
    {
        // All four edges are scaled, so position and size grow together: l:10 r:30 with factor 2
        // becomes l:20 r:60, and the width goes from 20 to 40.
        CEGUI::Rect rect = PropertyHelper::stringToRect(value);
        rect.d_left *= factor;
        rect.d_top *= factor;
        rect.d_right *= factor;
        rect.d_bottom *= factor;
        scaled = PropertyHelper::rectToString(rect);
    }
    else if (type == "udim")
    {
        // Only the offset is in pixels; the scale is a fraction of a base size and must not take
        // the factor. {0.5,10} with factor 2 becomes {0.5,20}.
        CEGUI::UDim dim = PropertyHelper::stringToUDim(value);
        dim.d_offset *= factor;
        scaled = PropertyHelper::udimToString(dim);
    }
    else if (type == "uvector2")
    {
        CEGUI::UVector2 vector = PropertyHelper::stringToUVector2(value);
        vector.d_x.d_offset *= factor;
        vector.d_y.d_offset *= factor;
        scaled = PropertyHelper::uvector2ToString(vector);
    }
    else if (type == "urect")
    {
        CEGUI::URect rect = PropertyHelper::stringToURect(value);
        // Min and max are edge positions, not a position and a size, so all four offsets take the
        // factor: offsets 4 and -4 with factor 1.5 become 6 and -6.
        rect.d_min.d_x.d_offset *= factor;
        rect.d_min.d_y.d_offset *= factor;
        rect.d_max.d_x.d_offset *= factor;
        rect.d_max.d_y.d_offset *= factor;
        scaled = PropertyHelper::urectToString(rect);
    }
    else
    {
        return false;
    }
    return true;
}

/// Makes the window under `parentName` (empty: the GUI sheet); null when refused.
CEGUI::Window* MakeWindow(const std::string& name, const std::string& type,
                          const std::string& parentName)
{
    CEGUI::WindowManager* windows = CEGUI::WindowManager::getSingletonPtr();
    if (type.empty() || windows == nullptr)
        return nullptr;
    // The parent is looked up first, so that a refused parent leaves no stray window.
    CEGUI::Window* parent = FindWndOrSheet(parentName);
    if (parent == nullptr)
        return nullptr;
    CEGUI::Window* window = windows->createWindow(type.c_str(), name.c_str());
    if (window != nullptr)
        parent->addChildWindow(window);
    return window;
}

/// SetWndProperty on a found window.
bool SetProperty(CEGUI::Window& window, const std::string& property, const std::string& value)
{
    const CEGUI::String name(property.c_str());
    // True does not prove a write: a property the window lacks also gives true, with nothing set.
    // False means the value was already there.
    if (!window.isPropertyPresent(name))
        return true;
    const CEGUI::String text(value.c_str());
    // The comparison is of text, in the form the toolkit returns, so an equal value spelled
    // another way is still set. Equal text spares the window a setter call that would change
    // nothing.
    if (window.getProperty(name) == text)
        return false;
    window.setProperty(name, text);
    return true;
}

/// CreateWndTree, with the window's parent given by the caller for the children.
bool MakeTree(const SCEWindow& record, const std::string& parent)
{
    CEGUI::Window* window = MakeWindow(record.name, record.type, parent);
    if (window == nullptr)
        return false;
    for (const auto& property : record.properties)
        SetProperty(*window, property.first, property.second);
    // The children belong under the window made here, whatever name they recorded.
    const std::string made = Text(window->getName());
    // What the calls return is dropped, so the result speaks for the top window alone. A refused
    // child is left out with its whole subtree, while its siblings are still tried.
    for (const auto& child : record.children)
        MakeTree(child.second, made);
    return true;
}
} // namespace

// Gathers the properties a look declares in three passes: initialisers, property definitions, then
// link definitions. PutEntry lets the later pass win, so a name both initialised and defined ends
// up with the definition's type, default and help. The map is added to, not cleared, and stays as
// it is for an unknown look.
void SUIEditorData::GetLookProperties(const std::string& look, SPropertyDataMap& properties)
{
    SUIGuard::Run(
        [&look, &properties]
        {
            CEGUI::WidgetLookManager* looks = CEGUI::WidgetLookManager::getSingletonPtr();
            if (looks == nullptr || !looks->isWidgetLookAvailable(look.c_str()))
                return;
            const CEGUI::WidgetLookFeel* feel = looks->getWidgetLook(look.c_str());
            if (feel == nullptr)
                return;
            for (const CEGUI::PropertyInitialiser& initialiser : feel->getPropertyInitialisers())
            {
                PutEntry(properties, initialiser.getTargetPropertyName(),
                         {Text(initialiser.getPropertyType()),
                          Text(initialiser.getInitialiserValue()), std::string()});
            }
            for (const auto& entry : feel->getPropertyDefinitions())
            {
                const CEGUI::Property* definition = entry.second;
                if (definition == nullptr)
                    continue;
                // No window is involved, hence the null receiver: what is recorded is the default
                // of the definition, not a value in use.
                PutEntry(properties, definition->getName(),
                         {Text(definition->getDataType()), Text(definition->getDefault(nullptr)),
                          Text(definition->getHelp())});
            }
            for (const CEGUI::PropertyLinkDefinition& link : feel->getPropertyLinkDefinitions())
            {
                PutEntry(properties, link.getName(),
                         {Text(link.getDataType()), Text(link.getDefault(nullptr)),
                          Text(link.getHelp())});
            }
        });
}

// Gives each non-empty requested name an entry, with type and help left blank. A property the
// window lacks gets an empty value, so the caller cannot tell it from one whose value is empty.
// Without the window a line is logged and the map is left untouched.
void SUIEditorData::GetWndProperties(const std::string& window,
                                     const std::vector<std::string>& names,
                                     SPropertyDataMap& properties)
{
    SUIGuard::Run(
        [&window, &names, &properties]
        {
            CEGUI::Window* target = FindWnd(window);
            if (target == nullptr)
            {
                LogThroughSystem("SUIEditorData::GetWndProperties: pWnd is null. ");
                return;
            }
            for (const std::string& name : names)
            {
                const CEGUI::String property(name.c_str());
                const std::string value = target->isPropertyPresent(property)
                                              ? Text(target->getProperty(property))
                                              : std::string();
                PutEntry(properties, property, {std::string(), value, std::string()});
            }
        });
}

void SUIEditorData::GetWndProperties(const std::string& window, SPropertyDataMap& properties)
{
    SUIGuard::Run(
        [&window, &properties]
        {
            CEGUI::Window* target = FindWnd(window);
            if (target == nullptr)
            {
                LogThroughSystem("SUIEditorData::GetWndProperties: pTargetWnd is null. ");
                return;
            }
            ForEachLiveProperty(*target,
                                [target, &properties](const CEGUI::Property& property)
                                {
                                    // A property is dropped only when it is neither written to
                                    // layouts nor given a data type; one of the two is enough.
                                    // That is wider than FillWindowData, which asks for the first
                                    // alone, so this map can hold entries that a window record
                                    // lacks.
                                    if (!property.doesWriteXML() && property.getDataType().empty())
                                        return;
                                    PutEntry(properties, property.getName(),
                                             {Text(property.getDataType()),
                                              Text(property.get(target)),
                                              Text(property.getHelp())});
                                });
        });
}

// An empty result has three possible causes: no such window, no such property, or a value that is
// itself empty.
std::string SUIEditorData::GetWndProperty(const std::string& window, const std::string& property)
{
    std::string value;
    SUIGuard::Run(
        [&window, &property, &value]
        {
            CEGUI::Window* target = FindWnd(window);
            if (target != nullptr && target->isPropertyPresent(property.c_str()))
                value = Text(target->getProperty(property.c_str()));
        });
    return value;
}

// An empty window name starts at the GUI sheet.
void SUIEditorData::GetWndTree(const std::string& window, SWndTreeNode& node)
{
    SUIGuard::Run(
        [&window, &node]
        {
            if (const CEGUI::Window* target = FindWndOrSheet(window))
                FillTree(*target, node);
        });
}

// False covers both a missing window and a value that was already set; SetProperty decides the
// case of an absent property.
bool SUIEditorData::SetWndProperty(const std::string& window, const std::string& property,
                                   const std::string& value)
{
    bool result = false;
    SUIGuard::Run(
        [&]
        {
            if (CEGUI::Window* target = FindWnd(window))
                result = SetProperty(*target, property, value);
        });
    return result;
}

bool SUIEditorData::SetWndProperties(const std::string& window, const SPropertyDataMap& properties)
{
    bool result = false;
    const bool ran = SUIGuard::Run(
        [&]
        {
            CEGUI::Window* target = FindWnd(window);
            if (target == nullptr)
                return;
            result = true;
            for (const auto& entry : properties)
                SetProperty(*target, entry.first, entry.second.value);
        });
    // The flag is raised before the writes, so by itself it tells only that the window was found;
    // the return value of Run has to agree as well. What SetProperty returns for single entries
    // does not count.
    return ran && result;
}

bool SUIEditorData::RenameWnd(const std::string& oldName, const std::string& newName,
                              STextMap& renamed)
{
    if (oldName.empty() || newName.empty())
        return false;
    bool result = false;
    SUIGuard::Run(
        [&]
        {
            CEGUI::WindowManager* windows = CEGUI::WindowManager::getSingletonPtr();
            if (windows == nullptr || FindWnd(oldName) == nullptr ||
                !windows->renameWindow(oldName.c_str(), newName.c_str()))
                return;
            // Looked up under the new name, since the old one no longer leads to the window. The
            // automatic children are entered by the names they carry after the rename; the window
            // itself is not entered.
            if (const CEGUI::Window* window = FindWnd(newName))
                CollectAutoChildren(*window, renamed);
            result = true;
        });
    return result;
}

void SUIEditorData::WriteWndLayout(const std::string& window, std::ostream& out)
{
    SUIGuard::Run(
        [&window, &out]
        {
            // The singleton needs no check of its own: FindWnd returns a window only when the
            // window manager exists.
            if (const CEGUI::Window* target = FindWnd(window))
                CEGUI::WindowManager::getSingleton().writeWindowLayoutToStream(*target, out, false,
                                                                               true);
        });
}

// With a parent name the layout is added to the windows already there, and an unknown parent stops
// the call before the file is loaded. With an empty one CreateRootWnd first destroys the present
// windows, and they are gone even if the load then fails. The root name is written only after the
// loaded window has been attached.
bool SUIEditorData::LoadLayout(const std::string& file, std::string& rootName,
                               const std::string& parent)
{
    if (file.empty())
        return false;
    CEGUI::Window* target = nullptr;
    if (!parent.empty())
    {
        SUIGuard::Run([&] { target = FindWnd(parent); });
    }
    else if (CreateRootWnd())
    {
        // CreateRootWnd has its own guarded block and hands back no window, so the new sheet is
        // fetched in a second one.
        SUIGuard::Run(
            [&]
            {
                if (CEGUI::System* system = CEGUI::System::getSingletonPtr())
                    target = system->getGUISheet();
            });
    }
    if (target == nullptr)
        return false;
    bool result = false;
    SUIGuard::Run(
        [&]
        {
            CEGUI::Window* root =
                CEGUI::WindowManager::getSingleton().loadWindowLayout(file.c_str());
            if (root == nullptr)
                return;
            target->addChildWindow(root);
            rootName = Text(root->getName());
            result = true;
        });
    return result;
}

bool SUIEditorData::CreateWnd(const std::string& name, const std::string& type,
                              const std::string& parent)
{
    bool result = false;
    SUIGuard::Run([&] { result = MakeWindow(name, type, parent) != nullptr; });
    return result;
}

bool SUIEditorData::CreateWndWithProperties(const std::string& name, const std::string& type,
                                            const std::string& parent, const STextMap& properties)
{
    bool result = false;
    SUIGuard::Run(
        [&]
        {
            CEGUI::Window* window = MakeWindow(name, type, parent);
            if (window == nullptr)
                return;
            // From here on the result says that the window exists; how the properties fare does
            // not change it.
            result = true;
            // Set on the window made: an empty name gets a generated one.
            for (const auto& property : properties)
                SetProperty(*window, property.first, property.second);
        });
    return result;
}

bool SUIEditorData::CreateWndTree(const SCEWindow& window)
{
    bool result = false;
    SUIGuard::Run([&] { result = MakeTree(window, window.parent); });
    return result;
}

// The result is that of Run alone: whether there was a window manager, or a window of that name,
// is not reported.
bool SUIEditorData::DestroyWnd(const std::string& name)
{
    return SUIGuard::Run(
        [&name]
        {
            if (CEGUI::WindowManager* windows = CEGUI::WindowManager::getSingletonPtr())
                windows->destroyWindow(CEGUI::String(name.c_str()));
        });
}

bool SUIEditorData::CreateRootWnd()
{
    bool result = false;
    SUIGuard::Run(
        [&result]
        {
            CEGUI::System* system = CEGUI::System::getSingletonPtr();
            CEGUI::WindowManager* windows = CEGUI::WindowManager::getSingletonPtr();
            if (system == nullptr || windows == nullptr)
                return;
            // The old windows go first so that the name Root is free for the new one, as window
            // names are unique. If the root cannot be made after this, there is no former layout
            // to return to.
            windows->destroyAllWindows();
            CEGUI::Window* root = windows->createWindow(ROOT_TYPE, ROOT_NAME);
            if (root == nullptr)
                return;
            CEGUI::Window* previous = system->setGUISheet(root);
            // Scale 1 and offset 0 on both axes: the root fills the display whatever its
            // resolution, with no pixel part to adjust.
            root->setSize(CEGUI::UVector2(CEGUI::UDim(1.0f, 0.0f), CEGUI::UDim(1.0f, 0.0f)));
            root->setProperty("FrameEnabled", "False");
            root->setProperty("ClientAreaBackgroundExt", "set:tvk_editor_bg image:bg");
            root->setProperty("VertImageFormatting", "CentreAligned");
            root->setProperty("HorzImageFormatting", "CentreAligned");
            // The old sheet is destroyed only while the registry still lists that very object. Its
            // name is not enough: if it too was called Root, the lookup now finds the new window,
            // and the pointer comparison tells them apart.
            if (previous != nullptr && previous != root &&
                windows->isWindowPresent(previous->getName()) &&
                windows->getWindow(previous->getName()) == previous)
                windows->destroyWindow(previous);
            result = true;
        });
    return result;
}

void SUIEditorData::GetWndData(const std::string& name, SCEWindow& window)
{
    SUIGuard::Run(
        [&name, &window]
        {
            if (CEGUI::Window* target = FindWnd(name))
                FillWindowData(*target, window);
        });
}

// Fills in this window's own rectangle only; children already in the record stay as they were.
void SUIEditorData::GetWndRect(const std::string& window, SCEWndRect& rect)
{
    SUIGuard::Run(
        [&window, &rect]
        {
            if (const CEGUI::Window* target = FindWnd(window))
                FillRect(*target, rect);
        });
}

void SUIEditorData::GetRootWndRects(SCEWndRect& rect)
{
    GetWndRects(std::string(), rect);
}

// An empty name walks the whole tree from the GUI sheet, which is what GetRootWndRects relies on.
void SUIEditorData::GetWndRects(const std::string& window, SCEWndRect& rect)
{
    SUIGuard::Run(
        [&window, &rect]
        {
            if (const CEGUI::Window* target = FindWndOrSheet(window))
                FillRectTree(*target, rect);
        });
}

// Moves each edge by the difference between the wanted pixel rectangle and the present one, so the
// part of the area not chosen by `offsets` keeps its value. With an outer rectangle from 100 to
// 300 across, x 110 and width 250 give dx = 10 and dr = 110 + 250 - 300 = 60. With `offsets` these
// are added to the left and right offsets; without it, over a base width of 800, the left and
// right scales grow by 0.0125 and 0.075.
bool SUIEditorData::SetWndRect(const std::string& window, bool offsets, float x, float y,
                               float width, float height)
{
    bool result = false;
    SUIGuard::Run(
        [&]
        {
            CEGUI::Window* target = FindWnd(window);
            if (target == nullptr)
                return;
            const CEGUI::Rect outer = target->getUnclippedOuterRect();
            CEGUI::URect area = target->getArea();
            float dx = x - outer.d_left;
            float dy = y - outer.d_top;
            float dr = x + width - outer.d_right;
            float db = y + height - outer.d_bottom;
            if (offsets)
            {
                area.d_min.d_x.d_offset += dx;
                area.d_min.d_y.d_offset += dy;
                area.d_max.d_x.d_offset += dr;
                area.d_max.d_y.d_offset += db;
            }
            else
            {
                // Scale parts are fractions of the parent's inner size, or of the display for a
                // window without a parent, so the pixel change has to be divided by that extent.
                CEGUI::Size base;
                if (const CEGUI::Window* parent = target->getParent())
                    base = parent->getUnclippedInnerRect().getSize();
                else if (const CEGUI::System* system = CEGUI::System::getSingletonPtr())
                    base = system->getRenderer() != nullptr
                               ? system->getRenderer()->getDisplaySize()
                               : CEGUI::Size();
                // A zero extent leaves the change as pixels rather than dividing by it.
                if (base.d_width != 0.0f)
                {
                    dx /= base.d_width;
                    dr /= base.d_width;
                }
                if (base.d_height != 0.0f)
                {
                    dy /= base.d_height;
                    db /= base.d_height;
                }
                area.d_min.d_x.d_scale += dx;
                area.d_min.d_y.d_scale += dy;
                area.d_max.d_x.d_scale += dr;
                area.d_max.d_y.d_scale += db;
            }
            // All four edges are applied in one call, so the window does not pass through a
            // half-changed area.
            target->setArea(area);
            result = true;
        });
    return result;
}

// Both windows must already exist; an empty parent name is refused here rather than taken as the
// GUI sheet.
bool SUIEditorData::AddChildWnd(const std::string& child, const std::string& parent)
{
    bool result = false;
    SUIGuard::Run(
        [&]
        {
            CEGUI::Window* target = FindWnd(parent);
            CEGUI::Window* window = FindWnd(child);
            // A window under itself or under its own descendant would close a loop in the tree.
            if (target == nullptr || window == nullptr || window == target ||
                target->isAncestor(window))
                return;
            target->addChildWindow(window);
            result = true;
        });
    return result;
}

void SUIEditorData::MoveWndToFront(const std::string& window)
{
    SUIGuard::Run(
        [&window]
        {
            if (CEGUI::Window* target = FindWnd(window))
                target->moveToFront();
        });
}

// The sound methods pass straight through to the sound manager and do nothing without one; the
// caller gets no sign of it.
void SUIEditorData::SetSoundEffect(const std::string& name, const std::string& file)
{
    SUIGuard::Run(
        [&name, &file]
        {
            if (CEGUI::SoundEffectManager* sounds = CEGUI::SoundEffectManager::getSingletonPtr())
                sounds->addSoundEffect(name.c_str(), file.c_str());
        });
}

void SUIEditorData::RenameSoundEffect(const std::string& oldName, const std::string& newName)
{
    SUIGuard::Run(
        [&oldName, &newName]
        {
            if (CEGUI::SoundEffectManager* sounds = CEGUI::SoundEffectManager::getSingletonPtr())
                sounds->renameSoundEffect(oldName.c_str(), newName.c_str());
        });
}

void SUIEditorData::RemoveSoundEffect(const std::string& name)
{
    SUIGuard::Run(
        [&name]
        {
            if (CEGUI::SoundEffectManager* sounds = CEGUI::SoundEffectManager::getSingletonPtr())
                sounds->removeSoundEffect(name.c_str());
        });
}

// Adds to the map without clearing it: an entry under the same name is replaced, others stay.
void SUIEditorData::GetSoundEffects(STextMap& effects)
{
    SUIGuard::Run(
        [&effects]
        {
            const CEGUI::SoundEffectManager* sounds = CEGUI::SoundEffectManager::getSingletonPtr();
            if (sounds == nullptr)
                return;
            for (const auto& effect : sounds->getSoundEffects())
                effects[Text(effect.first)] = Text(effect.second);
        });
}

void SUIEditorData::WriteSoundEffects(std::ostream& out)
{
    SUIGuard::Run(
        [&out]
        {
            if (const CEGUI::SoundEffectManager* sounds =
                    CEGUI::SoundEffectManager::getSingletonPtr())
                sounds->writeSoundEffects(out);
        });
}

// Scales this window alone, not its children, and returns its number of UI effects, not the number
// of properties changed; 0 also stands for a missing window.
int32_t SUIEditorData::ScaleWnd(const std::string& window, float factor)
{
    int32_t effects = 0;
    SUIGuard::Run(
        [&]
        {
            CEGUI::Window* target = FindWnd(window);
            if (target == nullptr)
                return;
            // The values are all read before the first is written. That leaves the class-wide
            // cursor undisturbed, and it keeps two properties that show the same offset from
            // scaling it twice: with 10 and factor 2 both write 20, where reading after the first
            // write would give 40.
            std::vector<std::pair<CEGUI::String, CEGUI::String>> changes;
            ForEachLiveProperty(*target,
                                [target, factor, &changes](const CEGUI::Property& property)
                                {
                                    const CEGUI::String value = property.get(target);
                                    CEGUI::String scaled;
                                    if (ScaleValue(property.getDataType(), value, factor, scaled) &&
                                        scaled != value)
                                        changes.emplace_back(property.getName(), scaled);
                                });
            for (const auto& change : changes)
                target->setProperty(change.first, change.second);
            const CEGUI::uint count = target->getUIEffectCount();
            // Each effect is given the factor itself; it is not multiplied into a scale read from
            // the effect.
            for (CEGUI::uint n = 0; n < count; ++n)
                target->setUIEffectScale(n, factor);
            effects = static_cast<int32_t>(count);
        });
    return effects;
}
