/*
 * Implements a tree node that owns a text, optional icon and child list, and that measures and
 * draws its own row. Setters of the text, colours and font only mark the parsed text stale; the
 * next measuring or drawing call parses it again through one parser shared by the items. Adding
 * and removing children keeps the listed flag, the owner window and the owner tree's last
 * selection in step, then tells the tree. Teardown runs down the child lists, so these must stay
 * free of cycles and of items listed twice.
 */
#include "ui/third/cegui/widgets/TreeItem.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"
#include "ui/third/cegui/widgets/Tree.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
bool childItemLess(const TreeItem* a, const TreeItem* b)
{
    // The operator is virtual, so a derived item can bring its own order; the base compares the
    // texts.
    return *a < *b;
}
} // namespace

TreeItem::TreeItem(const char* text, uint itemID, void* itemData, bool disabled, bool autoDelete)
    : d_itemID(itemID), d_itemData(itemData), d_disabled(disabled), d_autoDelete(autoDelete)
{
    // The base's own setter: a derived item is not built yet.
    TreeItem::setAnsiText(text);
}

TreeItem::~TreeItem()
{
    // Scripts may hold the item (a parent deletes an auto-deleted child it lets go of).
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::TreeItem");
    if (Tree* tree = ownerTree())
        tree->forgetSubtree(*this);
    // The non-virtual version is called because the derived part of the item is already gone here.
    resetSubtree();
}

BasicRenderedStringParser& TreeItem::sharedParser()
{
    static BasicRenderedStringParser parser;
    return parser;
}

Tree* TreeItem::ownerTree() const
{
    // The cast gives null both for an item without an owner and for an owner that is some other
    // kind of window, so callers need a single null check.
    return dynamic_cast<Tree*>(const_cast<Window*>(d_owner.get()));
}

const char* TreeItem::getAnsiText() const
{
    return String::utf8ToAnsi(d_itemText);
}

void TreeItem::setAnsiText(const char* text)
{
    if (!text)
        return;
    setText(String(reinterpret_cast<const utf8*>(String::ansiToUtf8(text))));
}

void TreeItem::setText(const String& text)
{
    d_itemText = text;
    d_renderedStringValid = false;
}

void TreeItem::setAnsiTooltipText(const char* text)
{
    if (text)
        d_tooltipText = String(reinterpret_cast<const utf8*>(String::ansiToUtf8(text)));
}

void TreeItem::setOwnerWindow(const Window* owner)
{
    d_owner = owner;
    for (TreeItem* child : d_listItems)
        child->setOwnerWindow(owner);
}

void TreeItem::setSelectionColours(colour topLeft, colour topRight, colour bottomLeft,
                                   colour bottomRight)
{
    d_selectCols = ColourRect(topLeft, topRight, bottomLeft, bottomRight);
}

void TreeItem::setSelectionBrushImage(const String& imageset, const String& image)
{
    const ImagesetManager* manager = ImagesetManager::getSingletonPtr();
    d_selectBrush =
        manager && manager->isDefined(imageset) ? manager->get(imageset).getImage(image) : nullptr;
}

void TreeItem::setTextColours(const ColourRect& cols)
{
    d_textCols = cols;
    // The colours are handed to the parser and become part of the parsed text, so a change needs a
    // new parse.
    d_renderedStringValid = false;
}

void TreeItem::setTextColours(colour topLeft, colour topRight, colour bottomLeft,
                              colour bottomRight)
{
    setTextColours(ColourRect(topLeft, topRight, bottomLeft, bottomRight));
}

void TreeItem::setTextColours(colour col)
{
    setTextColours(ColourRect(col));
}

Font* TreeItem::getFont() const
{
    if (d_font)
        return d_font;
    if (d_owner && d_owner->getFont())
        return d_owner->getFont();
    const System* system = System::getSingletonPtr();
    return system ? system->getDefaultFont() : nullptr;
}

void TreeItem::setFont(Font* font)
{
    d_font = font;
    d_renderedStringValid = false;
}

void TreeItem::setFont(const String& fontName)
{
    const FontManager* fonts = FontManager::getSingletonPtr();
    setFont(fonts && fonts->isDefined(fontName) ? &fonts->get(fontName) : nullptr);
}

TreeItem* TreeItem::getTreeItemFromIndex(size_t index) const
{
    return index < d_listItems.size() ? d_listItems[index] : nullptr;
}

bool TreeItem::isInSubtree(const TreeItem* item) const
{
    if (item == this)
        return true;
    return std::any_of(d_listItems.begin(), d_listItems.end(),
                       [item](const TreeItem* child) { return child->isInSubtree(item); });
}

void TreeItem::addItem(TreeItem* item)
{
    if (!item)
        return;
    // Walks over the items (drawing, search, reset, deletion) follow the child lists: an
    // ancestor as a child would make them endless, and an item listed in two places would be
    // deleted twice.
    if (item->isInSubtree(this))
    {
        logThroughRoute("TreeItem::addItem - the item is this item or one of its ancestors.");
        return;
    }
    if (item->d_listed)
    {
        logThroughRoute("TreeItem::addItem - the item already belongs to a tree or an item.");
        return;
    }
    item->d_listed = true;
    Tree* tree = ownerTree();
    item->setOwnerWindow(d_owner);
    // The binary search relies on the list being in order already. Adding "b" to "a", "b", "c"
    // puts it at index 2, after its equal.
    if (tree && tree->isSortEnabled())
        d_listItems.insert(
            std::upper_bound(d_listItems.begin(), d_listItems.end(), item, childItemLess), item);
    else
        d_listItems.push_back(item);
    if (tree)
    {
        WindowEventArgs args(tree);
        tree->onListContentsChanged(args);
    }
}

void TreeItem::removeItem(const TreeItem* item)
{
    const auto found = std::find(d_listItems.begin(), d_listItems.end(), item);
    if (!item || found == d_listItems.end())
        return;
    TreeItem* child = *found;
    Tree* tree = ownerTree();
    // This must come before the owner is cleared and the child deleted: the tree needs the subtree
    // intact, and afterwards the child's destructor finds no owner tree to tell.
    if (tree)
        tree->forgetSubtree(*child);
    child->setOwnerWindow(nullptr);
    d_listItems.erase(found);
    // A child that is not auto-deleted lives on, and clearing the flag lets it be added elsewhere.
    child->d_listed = false;
    if (child->isAutoDeleted())
        delete child;
    if (tree)
    {
        WindowEventArgs args(tree);
        tree->onListContentsChanged(args);
    }
}

void TreeItem::reset()
{
    resetSubtree();
}

void TreeItem::resetSubtree()
{
    // The child list must still be filled here, or a last selected item further down would not be
    // recognised as part of this subtree.
    if (Tree* tree = ownerTree())
        tree->forgetSubtree(*this);
    LBItemList children;
    // The children move to a local list first, so whatever runs while they are deleted or reset
    // sees this item without children and the loop's list stays unchanged.
    children.swap(d_listItems);
    for (TreeItem* child : children)
    {
        child->d_listed = false;
        if (child->isAutoDeleted())
        {
            delete child;
            continue;
        }
        // A kept child is reset too: it drops its owner and its own auto-delete children, but the
        // object itself remains with whoever holds it.
        child->reset();
    }
    // The owner goes last because the tree lookup above depends on it.
    d_owner = nullptr;
}

ColourRect TreeItem::getModulateAlphaColourRect(const ColourRect& cols, float alpha)
{
    ColourRect result(cols);
    result.modulateAlpha(alpha);
    return result;
}

void TreeItem::parseTextString() const
{
    d_renderedString =
        sharedParser().parse(d_itemText, getFont(), d_fontSize, d_lastGlyphType, &d_textCols);
    d_renderedStringValid = true;
}

Size TreeItem::getPixelSize() const
{
    if (!getFont())
        return Size(0.0f, 0.0f);
    if (!d_renderedStringValid)
        parseTextString();
    Size size(0.0f, 0.0f);
    for (size_t line = 0; line < d_renderedString.getLineCount(); ++line)
    {
        const Size lineSize = d_renderedString.getPixelSize(line);
        size.d_width = std::max(size.d_width, lineSize.d_width);
        // Lines of 40 x 12 and 60 x 14 pixels give a size of 60 x 26.
        size.d_height += lineSize.d_height;
    }
    return size;
}

void TreeItem::draw(GeometryBuffer& buffer, const Rect& targetRect, float alpha,
                    const Rect* clipper, uint glyphType, float scale) const
{
    Rect textRect(targetRect);
    if (d_iconImage)
    {
        // The icon is a square as high as the row: in a row 200 wide and 20 high it takes 20 x 20,
        // and the brush and text start 20 pixels further right.
        const float side = targetRect.getHeight();
        const Rect iconRect(targetRect.d_left, targetRect.d_top, targetRect.d_left + side,
                            targetRect.d_top + side);
        d_iconImage->draw(buffer, iconRect, clipper, ColourRect(colour(1.0f, 1.0f, 1.0f, alpha)),
                          TopLeftToBottomRight, false, scale);
        textRect.d_left += side;
    }
    // Drawn before the text so that it lies behind it, and before the font check, so a selected
    // item shows its brush even without a font.
    if (d_selected && d_selectBrush)
        d_selectBrush->draw(buffer, textRect, clipper,
                            getModulateAlphaColourRect(d_selectCols, alpha), TopLeftToBottomRight,
                            false, scale);
    const Font* font = getFont();
    if (!font)
        return;
    // The glyph type is an input of the parse, so text parsed for another type cannot be reused.
    if (glyphType != d_lastGlyphType)
    {
        d_lastGlyphType = glyphType;
        d_renderedStringValid = false;
    }
    // The text is raised by half the space below the baseline plus one pixel: a line spacing of 20
    // and a baseline of 16 put it 3 pixels above the top of the row.
    Vector2 position(textRect.d_left,
                     textRect.d_top - ((font->getLineSpacing(d_fontSize, glyphType, 1.0f) -
                                        font->getBaseline(d_fontSize, glyphType, 1.0f)) /
                                           2.0f +
                                       1.0f));
    if (!d_renderedStringValid)
        parseTextString();
    // White leaves the colours from the parse as they are, so only the alpha takes effect here.
    const ColourRect colours = getModulateAlphaColourRect(ColourRect(colour(0xFFFFFFFF)), alpha);
    for (size_t line = 0; line < d_renderedString.getLineCount(); ++line)
    {
        d_renderedString.draw(line, buffer, position, &colours, clipper, 0.0f, 0, scale);
        position.d_y += d_renderedString.getPixelSize(line).d_height;
    }
}
} // namespace CEGUI
