/*
 * Keeps the state that list entries have in common and leaves measuring and drawing to derived
 * items. Text enters and leaves in the UI code page but is held as a String, so both accessors
 * convert. Owner window and brush are weak references, so the item keeps neither alive and must
 * test them before use.
 */
#include "ui/third/cegui/widgets/ListboxItem.h"

#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
ListboxItem::ListboxItem(const char* text, uint itemID, void* itemData, bool disabled,
                         bool autoDelete)
    : d_itemID(itemID), d_itemData(itemData), d_disabled(disabled), d_autoDelete(autoDelete)
{
    // The base's own setter: a derived item is not built yet.
    ListboxItem::setAnsiText(text);
}

ListboxItem::~ListboxItem()
{
    // A list deletes an auto-deleted item it lets go of while a script may still hold it.
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::ListboxItem");
}

void ListboxItem::setOwnerWindow(const Window* owner)
{
    d_owner = owner;
}

void ListboxItem::setSelectionBrushImage(const Image* image)
{
    d_selectBrush = image;
}

void ListboxItem::setAnsiText(const char* text)
{
    if (!text)
        return;
    d_itemText = String(reinterpret_cast<const utf8*>(String::ansiToUtf8(text)));
}

const char* ListboxItem::getAnsiText() const
{
    return String::utf8ToAnsi(d_itemText);
}

void ListboxItem::setSelectionColours(colour topLeft, colour topRight, colour bottomLeft,
                                      colour bottomRight)
{
    d_selectCols = ColourRect(topLeft, topRight, bottomLeft, bottomRight);
}

void ListboxItem::setSelectionBrushImage(const String& imageset, const String& image)
{
    // An absent manager or undefined imageset clears the brush instead of keeping the previous
    // one; the test comes first so that get is asked only for a defined imageset.
    const ImagesetManager* manager = ImagesetManager::getSingletonPtr();
    if (!manager || !manager->isDefined(imageset))
    {
        d_selectBrush = nullptr;
        return;
    }
    d_selectBrush = manager->get(imageset).getImage(image);
}

// Works on a copy, so the caller's stored colours do not fade further with each draw.
ColourRect ListboxItem::getModulateAlphaColourRect(const ColourRect& cols, float alpha)
{
    ColourRect result(cols);
    result.modulateAlpha(alpha);
    return result;
}
} // namespace CEGUI
