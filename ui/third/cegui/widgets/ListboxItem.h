#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/WeakRef.h"

namespace CEGUI
{
class GeometryBuffer;
class Image;
class Window;

/// One entry of a list box: its text (given and read in the UI code page as well), tooltip,
/// numeric ID, user data, selection and disabled state, whether the list deletes it, the list
/// that holds it, and how a selection is shown (colours and an optional brush image). What it
/// looks like is the derived item's business. It sits in one list at a time; its owner window
/// and brush go null when they go, and scripts that hold a deleted item find it dead. UI
/// thread only.
class ListboxItem
{
public:
    /// `text` is in the UI code page; null leaves the text empty.
    explicit ListboxItem(const char* text, uint itemID = 0, void* itemData = nullptr,
                         bool disabled = false, bool autoDelete = true);
    ListboxItem(const ListboxItem&) = delete;
    ListboxItem& operator=(const ListboxItem&) = delete;
    /// Scripts that hold the item find it dead.
    virtual ~ListboxItem();

    /// The text becomes `text` converted from the UI code page (empty when it cannot be
    /// converted); null changes nothing.
    virtual void setAnsiText(const char* text);
    /// The width and height the item takes in a list.
    virtual Size getPixelSize() const = 0;
    /// Draws the item into `targetRect` of `buffer`, faded by `alpha`, clipped to `clipper`
    /// (none: null), its text in `glyphType`, everything scaled by `scale`.
    virtual void draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha,
                      const Rect* clipper, uint glyphType, float scale) const = 0;
    /// Items order by their texts.
    virtual bool operator<(const ListboxItem& rhs) const { return getText() < rhs.getText(); }
    virtual bool operator>(const ListboxItem& rhs) const { return getText() > rhs.getText(); }

    const String& getText() const { return d_itemText; }
    /// The text in the UI code page; valid until the next conversion.
    const char* getAnsiText() const;
    const String& getTooltipText() const { return d_tooltipText; }
    uint getID() const { return d_itemID; }
    void* getUserData() const { return d_itemData; }
    bool isSelected() const { return d_selected; }
    bool isDisabled() const { return d_disabled; }
    bool isAutoDeleted() const { return d_autoDelete; }
    const Window* getOwnerWindow() const { return d_owner; }
    ColourRect getSelectionColours() const { return d_selectCols; }
    const Image* getSelectionBrushImage() const { return d_selectBrush; }

    void setTooltipText(const String& text) { d_tooltipText = text; }
    void setID(uint itemID) { d_itemID = itemID; }
    void setUserData(void* itemData) { d_itemData = itemData; }
    void setSelected(bool setting) { d_selected = setting; }
    void setDisabled(bool setting) { d_disabled = setting; }
    void setAutoDeleted(bool setting) { d_autoDelete = setting; }
    void setOwnerWindow(const Window* owner);
    void setSelectionColours(const ColourRect& cols) { d_selectCols = cols; }
    void setSelectionColours(colour topLeft, colour topRight, colour bottomLeft,
                             colour bottomRight);
    void setSelectionColours(colour col) { d_selectCols = ColourRect(col); }
    void setSelectionBrushImage(const Image* image);
    /// The image `image` of imageset `imageset`; null when either is not loaded.
    void setSelectionBrushImage(const String& imageset, const String& image);
    /// True while a list box lists the item: it may not be added to another one.
    bool isListed() const { return d_listed; }

protected:
    friend class Listbox;

    /// `cols` with each corner's alpha multiplied by `alpha`.
    static ColourRect getModulateAlphaColourRect(const ColourRect& cols, float alpha);

    String d_itemText;
    String d_tooltipText;
    uint d_itemID;
    void* d_itemData;
    bool d_selected = false;
    bool d_disabled;
    bool d_autoDelete;
    WeakRef<const Window> d_owner;
    ColourRect d_selectCols{colour(0xFFFFFFFF)};
    WeakRef<const Image> d_selectBrush;
    /// A list box lists the item.
    bool d_listed = false;
};
} // namespace CEGUI
