#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/base/core/ITolvek.h"

/// One property as the UI editor shows it: its declared type name ("udim", "urect", ...; empty
/// where none is known), its value and its help text.
struct SPropertyData
{
    std::string type;
    std::string value;
    std::string help;
};

/// A window and, in child order, its children: name, type and whether the window was made
/// automatically as a part of its parent's look.
struct SWndTreeNode
{
    std::string name;
    std::string type;
    int32_t autoWindow = 0;
    std::vector<SWndTreeNode> children;
};

/// A window's unclipped outer rectangle in screen pixels, with its children's.
struct SCEWndRect
{
    std::string name;
    std::string type;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int32_t autoWindow = 0;
    std::vector<SCEWndRect> children;
};

/// A window as layouts hold it: its parent's name (empty without parent), name, type, the
/// values of the properties written to layouts, and its children by name.
struct SCEWindow
{
    std::string parent;
    std::string name;
    std::string type;
    std::map<std::string, std::string> properties;
    std::map<std::string, SCEWindow> children;
};

/// Property records by property name.
using SPropertyDataMap = std::map<std::string, SPropertyData>;
/// Texts by text (property values, renamed windows, sound effects).
using STextMap = std::map<std::string, std::string>;

/// The UI editor's access to the running UI: window trees and rectangles, properties, window
/// creation, renaming, moving, scaling and destruction, layouts, and the UI sound-effect table.
/// Windows are named by their full names; the root sheet is the UI system's GUI sheet. A missing
/// window gives 0, false or the empty text, and nothing the toolkit throws leaves an operation.
/// Not reference counted: AddRef, Release and GetRefCount do nothing (the UI manager owns the
/// object). The slot order is fixed. UI thread only.
class IUiData : public ITolvek
{
public:
    /// The look's initialisers, then its definitions (in its hash order), then its links; a
    /// later entry of a name replaces an earlier one.
    virtual void GetLookProperties(const std::string& look, SPropertyDataMap& properties) = 0;
    /// For each listed name, the window's current value (empty type and help).
    virtual void GetWndProperties(const std::string& window, const std::vector<std::string>& names,
                                  SPropertyDataMap& properties) = 0;
    /// Every property of the window that is written to layouts or declares a type.
    virtual void GetWndProperties(const std::string& window, SPropertyDataMap& properties) = 0;
    /// The current value; "" for a missing window or property.
    virtual std::string GetWndProperty(const std::string& window, const std::string& property) = 0;
    /// The tree of the window (empty name: the root sheet); a missing window leaves `node`.
    virtual void GetWndTree(const std::string& window, SWndTreeNode& node) = 0;
    /// True when set, and for a property the window lacks (nothing done); false for a missing
    /// window or a value already held.
    virtual bool SetWndProperty(const std::string& window, const std::string& property,
                                const std::string& value) = 0;
    /// Sets each entry the window has whose value differs; true when the window exists.
    virtual bool SetWndProperties(const std::string& window,
                                  const SPropertyDataMap& properties) = 0;
    /// Renames the window; its automatic children, renamed with it, go into `renamed` (new name
    /// as key and value). False for an empty name or a refused rename.
    virtual bool RenameWnd(const std::string& oldName, const std::string& newName,
                           STextMap& renamed) = 0;
    /// The window and its children as layout XML; nothing for an empty or missing name.
    virtual void WriteWndLayout(const std::string& window, std::ostream& out) = 0;
    /// Loads the layout under `parent` (empty: on a new root sheet, every window destroyed
    /// first) and names its root in `rootName`; false when nothing was loaded.
    virtual bool LoadLayout(const std::string& file, std::string& rootName,
                            const std::string& parent) = 0;
    /// A new window of `type` under `parent` (empty: the root sheet); false for an empty type,
    /// a missing parent or a window the toolkit refuses.
    virtual bool CreateWnd(const std::string& name, const std::string& type,
                           const std::string& parent) = 0;
    /// CreateWnd, then every property in map order.
    virtual bool CreateWndWithProperties(const std::string& name, const std::string& type,
                                         const std::string& parent, const STextMap& properties) = 0;
    /// The record's window with its properties, then its children in name order, each under
    /// the window made for its parent; false when the first window is not made.
    virtual bool CreateWndTree(const SCEWindow& window) = 0;
    /// Destroys the window; true unless the toolkit failed.
    virtual bool DestroyWnd(const std::string& name) = 0;
    /// Destroys every window and makes "Root" the GUI sheet over the whole screen.
    virtual bool CreateRootWnd() = 0;
    /// The window's parent, name, type, layout properties and children; a missing window
    /// leaves `window`.
    virtual void GetWndData(const std::string& name, SCEWindow& window) = 0;
    /// The window's rectangle (children untouched).
    virtual void GetWndRect(const std::string& window, SCEWndRect& rect) = 0;
    /// The rectangle tree of the root sheet.
    virtual void GetRootWndRects(SCEWndRect& rect) = 0;
    /// Moves and sizes the window so that its outer rectangle becomes the given one, through
    /// the area's pixel offsets (`offsets`) or its scales; false for a missing window.
    virtual bool SetWndRect(const std::string& window, bool offsets, float x, float y, float width,
                            float height) = 0;
    /// The rectangle tree of the window.
    virtual void GetWndRects(const std::string& window, SCEWndRect& rect) = 0;
    /// Makes `child` a child of `parent`; false when either is missing or `child` is `parent`
    /// or one of its ancestors.
    virtual bool AddChildWnd(const std::string& child, const std::string& parent) = 0;
    /// Brings the window in front of its siblings.
    virtual void MoveWndToFront(const std::string& window) = 0;
    /// Sets the sound file of a UI sound effect.
    virtual void SetSoundEffect(const std::string& name, const std::string& file) = 0;
    /// Nothing when the names are equal or the old one is unknown.
    virtual void RenameSoundEffect(const std::string& oldName, const std::string& newName) = 0;
    virtual void RemoveSoundEffect(const std::string& name) = 0;
    /// Adds every effect name with its file to `effects`.
    virtual void GetSoundEffects(STextMap& effects) = 0;
    /// The table as a sound-effect file ("SoundEffect" of "Effect" elements, indentation 4).
    virtual void WriteSoundEffects(std::ostream& out) = 0;
    /// Multiplies the window's pixel sizes and offsets by `factor` and sets its UI effects'
    /// scale to it; the number of UI effects (0 for a missing window).
    virtual int32_t ScaleWnd(const std::string& window, float factor) = 0;

protected:
    ~IUiData() override = default;
};
