#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/WeakRef.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/text/RenderedString.h"

#include <vector>

namespace CEGUI
{
class BasicRenderedStringParser;
class Font;
class GeometryBuffer;
class Image;
class Tree;
class Window;

/// The base of tree items; it holds nothing.
class TreeData
{
public:
    virtual ~TreeData() = default;
};

/// One node of a tree: a text (given and read in the UI code page as well) with an optional
/// icon, open or closed, with child items the tree shows below it while open. An item that
/// cannot be selected is never selected by the tree. The item's subtree shares its owner tree.
/// UI thread only.
class TreeItem : public TreeData
{
public:
    using LBItemList = std::vector<TreeItem*>;
    static constexpr uchar DEFAULT_FONT_SIZE = 10;

    /// `text` is in the UI code page; null leaves the text empty.
    explicit TreeItem(const char* text, uint itemID = 0, void* itemData = nullptr,
                      bool disabled = false, bool autoDelete = true);
    TreeItem(const TreeItem&) = delete;
    TreeItem& operator=(const TreeItem&) = delete;
    /// Leaves the tree (forgetting a last selection in the subtree), then resets; a script that
    /// holds the item finds it dead. Its owner window, brush and icon go null when they go.
    ~TreeItem() override;

    /// The text in the UI code page; valid until the next conversion.
    virtual const char* getAnsiText() const;
    /// The text from the UI code page (empty when it cannot be converted); null changes
    /// nothing.
    virtual void setAnsiText(const char* text);
    /// (0, 0) without a font; else the widest line by the sum of the line heights.
    virtual Size getPixelSize() const;
    /// Draws the icon, the selection brush and the text into `targetRect`.
    virtual void draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha,
                      const Rect* clipper, uint glyphType, float scale) const;
    virtual bool operator<(const TreeItem& rhs) const { return getText() < rhs.getText(); }
    virtual bool operator>(const TreeItem& rhs) const { return getText() > rhs.getText(); }
    /// Deletes the auto-delete children, resets and lets go of the others, and leaves the
    /// owner; the tree is not told.
    virtual void reset();

    const String& getText() const { return d_itemText; }
    void setText(const String& text);
    const String& getTooltipText() const { return d_tooltipText; }
    void setTooltipText(const String& text) { d_tooltipText = text; }
    /// Null changes nothing; text the code page cannot convert empties the tooltip.
    void setAnsiTooltipText(const char* text);
    uint getID() const { return d_itemID; }
    void setID(uint itemID) { d_itemID = itemID; }
    void* getUserData() const { return d_itemData; }
    void setUserData(void* itemData) { d_itemData = itemData; }
    bool isSelected() const { return d_selected; }
    void setSelected(bool setting) { d_selected = setting; }
    bool canSelect() const { return d_canSelect; }
    void setCanSelect(bool setting) { d_canSelect = setting; }
    bool isDisabled() const { return d_disabled; }
    void setDisabled(bool setting) { d_disabled = setting; }
    bool isAutoDeleted() const { return d_autoDelete; }
    void setAutoDeleted(bool setting) { d_autoDelete = setting; }
    const Rect& getButtonLocation() const { return d_buttonLocation; }
    void setButtonLocation(const Rect& location) { d_buttonLocation = location; }
    const Window* getOwnerWindow() const { return d_owner; }
    /// The owner of this item and of every item below it.
    void setOwnerWindow(const Window* owner);
    ColourRect getSelectionColours() const { return d_selectCols; }
    void setSelectionColours(const ColourRect& cols) { d_selectCols = cols; }
    void setSelectionColours(colour topLeft, colour topRight, colour bottomLeft,
                             colour bottomRight);
    void setSelectionColours(colour col) { d_selectCols = ColourRect(col); }
    const Image* getSelectionBrushImage() const { return d_selectBrush; }
    void setSelectionBrushImage(const Image* image) { d_selectBrush = image; }
    /// The image `image` of imageset `imageset`; null when either is not loaded.
    void setSelectionBrushImage(const String& imageset, const String& image);
    ColourRect getTextColours() const { return d_textCols; }
    void setTextColours(const ColourRect& cols);
    void setTextColours(colour topLeft, colour topRight, colour bottomLeft, colour bottomRight);
    void setTextColours(colour col);
    /// The item's own font, else its tree's (with the System's default), else the System's
    /// default.
    Font* getFont() const;
    void setFont(Font* font);
    /// The font called `fontName`; none (the tree's) when it is not loaded.
    void setFont(const String& fontName);
    uchar getFontSize() const { return d_fontSize; }
    const Image* getIcon() const { return d_iconImage; }
    void setIcon(const Image* icon) { d_iconImage = icon; }
    bool getIsOpen() const { return d_isOpen; }
    void toggleIsOpen() { d_isOpen = !d_isOpen; }
    bool isRenderedStringValid() const { return d_renderedStringValid; }

    size_t getItemCount() const { return d_listItems.size(); }
    LBItemList& getItemList() { return d_listItems; }
    const LBItemList& getItemList() const { return d_listItems; }
    /// The child at `index`; null at or past the child count.
    TreeItem* getTreeItemFromIndex(size_t index) const;
    /// Adds `item` (in text order when the owner tree sorts, after equal texts) with this
    /// item's owner; the owner tree is told. Refused (logged) for this item or one of its
    /// ancestors, which would close a cycle, and for an item a tree or an item already lists.
    void addItem(TreeItem* item);
    /// Takes the child `item` out (deleting it when auto-delete); the owner tree is told.
    void removeItem(const TreeItem* item);
    /// True when `item` is this item or lies below it.
    bool isInSubtree(const TreeItem* item) const;
    /// True while a tree or an item lists this item.
    bool isListed() const { return d_listed; }

protected:
    friend class Tree;

    static ColourRect getModulateAlphaColourRect(const ColourRect& cols, float alpha);
    void parseTextString() const;
    static BasicRenderedStringParser& sharedParser();
    /// The owner as a tree; null when it is none.
    Tree* ownerTree() const;
    /// `reset` of this class, whatever a derived class makes of it.
    void resetSubtree();

    String d_itemText;
    String d_tooltipText;
    uint d_itemID;
    void* d_itemData;
    bool d_selected = false;
    bool d_canSelect = true;
    bool d_disabled;
    bool d_autoDelete;
    Rect d_buttonLocation{0.0f, 0.0f, 0.0f, 0.0f};
    WeakRef<const Window> d_owner;
    ColourRect d_selectCols{colour(0xFFFFFFFF)};
    WeakRef<const Image> d_selectBrush;
    ColourRect d_textCols{colour(0xFFFFFFFF)};
    Font* d_font = nullptr;
    uchar d_fontSize = DEFAULT_FONT_SIZE;
    WeakRef<const Image> d_iconImage;
    LBItemList d_listItems;
    bool d_isOpen = false;
    mutable RenderedString d_renderedString;
    mutable bool d_renderedStringValid = false;
    mutable uint d_lastGlyphType = 0;
    /// A tree or an item lists this item: it may not be added anywhere else.
    bool d_listed = false;
};
} // namespace CEGUI
