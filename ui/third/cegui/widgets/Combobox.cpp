/*
 * Joins an edit box, a push button and a drop list, found as named children, into one widget. Most
 * accessors look their part up on each call and hand the work on; a missing part gives a neutral
 * result or no action. `initialiseComponents` needs the three children in place and wires their
 * events to the handlers here, which open the list, copy an accepted item's text into the edit box
 * and fire the parts' events again as the combo box's own. Text set on either the combo box or the
 * edit box is copied to the other.
 */
#include "ui/third/cegui/widgets/Combobox.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/ComboDropList.h"
#include "ui/third/cegui/widgets/ComboboxProperties.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/widgets/ListboxItem.h"
#include "ui/third/cegui/widgets/PushButton.h"

namespace CEGUI
{
namespace
{
// Defined ahead of the class table that takes their addresses: objects in one file are initialised
// in the order they are defined.
ComboboxProperties::SortList s_comboSortList;
ComboboxProperties::ForceHorzScrollbar s_comboForceHorzScrollbar;
ComboboxProperties::ForceVertScrollbar s_comboForceVertScrollbar;
ComboboxProperties::ReadOnly s_comboReadOnly;
ComboboxProperties::ValidationString s_comboValidationString;
ComboboxProperties::MaxEditTextLength s_comboMaxEditTextLength;
ComboboxProperties::EditSelectionStart s_comboEditSelectionStart;
ComboboxProperties::EditSelectionLength s_comboEditSelectionLength;
ComboboxProperties::CaratIndex s_comboCaratIndex;
ComboboxProperties::SingleClickMode s_comboSingleClickMode;

const String& emptyString()
{
    // A static, because `getValidationString` returns a reference that must stay valid after the
    // call even without an edit box.
    static const String empty;
    return empty;
}

/// The edit box's events the combo box fires as its own.
constexpr int EDITBOX_FORWARDS[] = {EventReadOnlyModeChanged,
                                    EventValidationStringChanged,
                                    EventMaximumTextLengthChanged,
                                    EventTextInvalidated,
                                    EventInvalidEntryAttempted,
                                    EventCaratMoved,
                                    EventTextSelectionChanged,
                                    EventEditboxFull,
                                    EventTextAccepted};
} // namespace

PropertyInitializer Combobox::d_propertyInitializer{
    &s_comboSortList,           &s_comboForceHorzScrollbar,  &s_comboForceVertScrollbar,
    &s_comboReadOnly,           &s_comboValidationString,    &s_comboMaxEditTextLength,
    &s_comboEditSelectionStart, &s_comboEditSelectionLength, &s_comboCaratIndex,
    &s_comboSingleClickMode};

const char* const Combobox::WidgetTypeName = "CEGUI/Combobox";
const char* const Combobox::EditboxNameSuffix = "__auto_editbox__";
const char* const Combobox::DropListNameSuffix = "__auto_droplist__";
const char* const Combobox::ButtonNameSuffix = "__auto_button__";

Combobox::Combobox(const String& type, const String& name) : PropertyChain(type, name)
{
}

size_t Combobox::GetUsedBytes() const
{
    return Window::GetUsedBytes() + 8;
}

bool Combobox::testClassName_impl(const String& className) const
{
    return className == "Combobox" || Window::testClassName_impl(className);
}

bool Combobox::isHit(const Vector2&, bool) const
{
    // The combo box claims no point for itself; its mouse handling comes from the events of its
    // children, subscribed in `initialiseComponents`.
    return false;
}

Window* Combobox::findPart(const char* suffix) const
{
    // Part names start with the combo box's own: for "Colour" the edit box is
    // "Colour__auto_editbox__". The name is read on each call, so after a rename the parts are
    // found only if they were renamed too.
    const String wanted = getName() + suffix;
    for (size_t i = 0; i < getChildCount(); ++i)
    {
        Window* child = getChildAtIdx(i);
        if (child->getName() == wanted)
            return child;
    }
    return nullptr;
}

Editbox* Combobox::getEditbox() const
{
    // A child with the right name but another type counts as missing, since the cast gives null.
    // Callers must test the result, here and in the two lookups below.
    return dynamic_cast<Editbox*>(findPart(EditboxNameSuffix));
}

PushButton* Combobox::getPushButton() const
{
    return dynamic_cast<PushButton*>(findPart(ButtonNameSuffix));
}

ComboDropList* Combobox::getDropList() const
{
    return dynamic_cast<ComboDropList*>(findPart(DropListNameSuffix));
}

void Combobox::forwardEvent(Window& source, int sourceId, int id)
{
    // The subscriber gets new arguments naming the combo box as the window; the source's own
    // arguments are not passed on. The lambda holds a plain `this`, so `source` must not fire once
    // the combo box is gone.
    source.subscribeEvent(sourceId, Event::Subscriber(
                                        [this, id](const EventArgs&)
                                        {
                                            WindowEventArgs args(this);
                                            fireEvent(id, args);
                                            return true;
                                        }));
}

void Combobox::initialiseComponents()
{
    Editbox* editbox = getEditbox();
    ComboDropList* droplist = getDropList();
    PushButton* button = getPushButton();
    if (!editbox)
        logThroughRoute("Combobox::initialiseComponents(void): editbox is null. ");
    if (!droplist)
        logThroughRoute("Combobox::initialiseComponents(void): droplist is null. ");
    if (!button)
        logThroughRoute("Combobox::initialiseComponents(void): button is null. ");
    // Wiring is all or nothing, as the code below uses the three parts unchecked. The tests above
    // log first, so one call reports each missing part.
    if (!editbox || !droplist || !button)
        return;

    // Covers a font set before the parts existed; later changes arrive through `onFontChanged`.
    droplist->setFont(getFont());
    editbox->setFont(getFont());

    // The list opens on the press, not on a completed click, so the button can stay down while the
    // pointer moves into the list.
    button->subscribeEvent(EventMouseButtonDown,
                           Event::Subscriber(&Combobox::button_PressHandler, this));
    droplist->subscribeEvent(EventListSelectionAccepted,
                             Event::Subscriber(&Combobox::droplist_SelectionAcceptedHandler, this));
    droplist->subscribeEvent(EventHidden,
                             Event::Subscriber(&Combobox::droplist_HiddenHandler, this));
    editbox->subscribeEvent(EventMouseButtonDown,
                            Event::Subscriber(&Combobox::editbox_MouseDownHandler, this));

    for (int id : EDITBOX_FORWARDS)
        forwardEvent(*editbox, id, id);
    // Not in the forwarding loop, because this event has to copy the text into the combo box, not
    // just be fired again.
    editbox->subscribeEvent(EventTextChanged,
                            Event::Subscriber(&Combobox::editbox_TextChangedHandler, this));
    forwardEvent(*droplist, EventListContentsChanged, EventListContentsChanged);
    // The one event that changes its id on the way: the list's EventSelectionChanged comes out as
    // EventListSelectionChanged.
    forwardEvent(*droplist, EventSelectionChanged, EventListSelectionChanged);
    forwardEvent(*droplist, EventSortModeChanged, EventSortModeChanged);
    forwardEvent(*droplist, EventVertScrollbarModeChanged, EventVertScrollbarModeChanged);
    forwardEvent(*droplist, EventHorzScrollbarModeChanged, EventHorzScrollbarModeChanged);

    performChildWindowLayout();
}

// ---- Edit box ------------------------------------------------------------------------------

bool Combobox::hasInputFocus() const
{
    const Editbox* editbox = getEditbox();
    // The focus is the edit box's alone; focus on the list or the button does not count.
    return editbox && editbox->hasInputFocus();
}

bool Combobox::isReadOnly() const
{
    const Editbox* editbox = getEditbox();
    return editbox && editbox->isReadOnly();
}

const String& Combobox::getValidationString() const
{
    const Editbox* editbox = getEditbox();
    return editbox ? editbox->getValidationString() : emptyString();
}

size_t Combobox::getCaratIndex() const
{
    const Editbox* editbox = getEditbox();
    return editbox ? editbox->getCaratIndex() : 0;
}

size_t Combobox::getSelectionStartIndex() const
{
    const Editbox* editbox = getEditbox();
    return editbox ? editbox->getSelectionStartIndex() : 0;
}

size_t Combobox::getSelectionEndIndex() const
{
    const Editbox* editbox = getEditbox();
    return editbox ? editbox->getSelectionEndIndex() : 0;
}

bool Combobox::isTextValid() const
{
    const Editbox* editbox = getEditbox();
    // Without an edit box there is no text that could fail validation, so the answer is true,
    // where the other yes-or-no queries here fall back to false.
    return editbox ? editbox->isTextValid() : true;
}

size_t Combobox::getSelectionLength() const
{
    const Editbox* editbox = getEditbox();
    return editbox ? editbox->getSelectionLength() : 0;
}

size_t Combobox::getMaxTextLength() const
{
    const Editbox* editbox = getEditbox();
    return editbox ? editbox->getMaxTextLength() : 0;
}

void Combobox::activateEditbox()
{
    Editbox* editbox = getEditbox();
    if (editbox && !editbox->isActive())
        editbox->activate();
}

void Combobox::setReadOnly(bool setting)
{
    if (Editbox* editbox = getEditbox())
        editbox->setReadOnly(setting);
}

void Combobox::setValidationString(const String& validation)
{
    if (Editbox* editbox = getEditbox())
        editbox->setValidationString(validation);
}

void Combobox::setCaratIndex(size_t caratPos)
{
    if (Editbox* editbox = getEditbox())
        editbox->setCaratIndex(caratPos);
}

void Combobox::setSelection(size_t startPos, size_t endPos)
{
    if (Editbox* editbox = getEditbox())
        editbox->setSelection(startPos, endPos);
}

void Combobox::setMaxTextLength(size_t maxLen)
{
    if (Editbox* editbox = getEditbox())
        editbox->setMaxTextLength(maxLen);
}

// ---- Drop list -----------------------------------------------------------------------------

size_t Combobox::getItemCount() const
{
    const ComboDropList* droplist = getDropList();
    return droplist ? droplist->getItemCount() : 0;
}

ListboxItem* Combobox::getSelectedItem() const
{
    const ComboDropList* droplist = getDropList();
    return droplist ? droplist->getFirstSelectedItem() : nullptr;
}

ListboxItem* Combobox::getListboxItemFromIndex(size_t index) const
{
    const ComboDropList* droplist = getDropList();
    return droplist ? droplist->getListboxItemFromIndex(index) : nullptr;
}

size_t Combobox::getItemIndex(const ListboxItem* item) const
{
    const ComboDropList* droplist = getDropList();
    // The fallback is the list box's own not-found value, as 0 would name the first item.
    return droplist ? droplist->getItemIndex(item) : Listbox::ITEM_NOT_FOUND;
}

bool Combobox::isItemSelected(size_t index) const
{
    const ComboDropList* droplist = getDropList();
    return droplist && droplist->isItemSelected(index);
}

ListboxItem* Combobox::findItemWithText(const String& text, const ListboxItem* startItem)
{
    const ComboDropList* droplist = getDropList();
    return droplist ? droplist->findItemWithText(text, startItem) : nullptr;
}

bool Combobox::isListboxItemInList(const ListboxItem* item) const
{
    const ComboDropList* droplist = getDropList();
    return droplist && droplist->isListboxItemInList(item);
}

bool Combobox::isSortEnabled() const
{
    const ComboDropList* droplist = getDropList();
    return droplist && droplist->isSortEnabled();
}

bool Combobox::isVertScrollbarAlwaysShown() const
{
    const ComboDropList* droplist = getDropList();
    return droplist && droplist->isVertScrollbarAlwaysShown();
}

bool Combobox::isHorzScrollbarAlwaysShown() const
{
    const ComboDropList* droplist = getDropList();
    return droplist && droplist->isHorzScrollbarAlwaysShown();
}

bool Combobox::isDropDownListVisible() const
{
    const ComboDropList* droplist = getDropList();
    return droplist && droplist->isVisible();
}

void Combobox::resetList()
{
    if (ComboDropList* droplist = getDropList())
        droplist->resetList();
}

void Combobox::addItem(ListboxItem* item)
{
    // Without a drop list nothing takes the item, so it stays with the caller.
    if (ComboDropList* droplist = getDropList())
        droplist->addItem(item);
}

void Combobox::insertItem(ListboxItem* item, const ListboxItem* position)
{
    if (ComboDropList* droplist = getDropList())
        droplist->insertItem(item, position);
}

void Combobox::removeItem(const ListboxItem* item)
{
    if (ComboDropList* droplist = getDropList())
        droplist->removeItem(item);
}

void Combobox::clearAllSelections()
{
    if (ComboDropList* droplist = getDropList())
        droplist->clearAllSelections();
}

void Combobox::setSortingEnabled(bool setting)
{
    if (ComboDropList* droplist = getDropList())
        droplist->setSortingEnabled(setting);
}

void Combobox::setShowVertScrollbar(bool setting)
{
    if (ComboDropList* droplist = getDropList())
        droplist->setShowVertScrollbar(setting);
}

void Combobox::setShowHorzScrollbar(bool setting)
{
    if (ComboDropList* droplist = getDropList())
        droplist->setShowHorzScrollbar(setting);
}

void Combobox::setItemSelectState(ListboxItem* item, bool state)
{
    ComboDropList* droplist = getDropList();
    if (!droplist)
    {
        logThroughRoute(
            "Combobox::setItemSelectState(ListboxItem* item, bool state): droplist is null. ");
        return;
    }
    // Read before the change, because afterwards the item only shows its new state and
    // `itemSelectChangeTextUpdate` needs both.
    const bool wasSelected = item && item->isSelected();
    droplist->setItemSelectState(item, state);
    // An item that is not in this list must not change the text.
    if (droplist->isListboxItemInList(item))
        itemSelectChangeTextUpdate(item, state, wasSelected);
}

void Combobox::setItemSelectState(size_t itemIndex, bool state)
{
    ComboDropList* droplist = getDropList();
    if (!droplist)
    {
        logThroughRoute(
            "Combobox::setItemSelectState(size_t item_index, bool state): droplist is null. ");
        return;
    }
    // Fetched before the call, both for the old state and for the text update; with no item at the
    // index the text is left alone.
    const ListboxItem* item = droplist->getListboxItemFromIndex(itemIndex);
    const bool wasSelected = item && item->isSelected();
    droplist->setItemSelectState(itemIndex, state);
    if (item)
        itemSelectChangeTextUpdate(item, state, wasSelected);
}

void Combobox::itemSelectChangeTextUpdate(const ListboxItem* item, bool newState, bool oldState)
{
    if (!newState)
    {
        // The text is cleared only while it still shows this item: deselecting "Red" empties a
        // text of "Red" but leaves "Blue" as it is.
        if (getText() == item->getText())
            setText(String());
    }
    else if (!oldState)
    {
        // Reached only when the item was not selected before, so selecting it again does not
        // overwrite text entered since. The edit box gets the text through `onTextChanged`.
        setText(item->getText());
    }
}

void Combobox::setSingleClickEnabled(bool setting)
{
    // With auto-arm the list starts following the pointer as soon as it moves over the items, so
    // one can press the button, drag to an item and let go, with no second press inside the list.
    d_singleClickOperation = setting;
    if (ComboDropList* droplist = getDropList())
        droplist->setAutoArmEnabled(setting);
}

void Combobox::handleUpdatedListItemData()
{
    if (ComboDropList* droplist = getDropList())
        droplist->handleUpdatedItemData();
}

void Combobox::showDropList()
{
    ComboDropList* droplist = getDropList();
    if (!droplist)
    {
        logThroughRoute("Combobox::showDropList(void): droplist is null. ");
        return;
    }
    droplist->show();
    // Once the list is active, `ComboDropList::onSelectionChanged` no longer records changes as
    // the settled choice, so a selection meant to be settled has to be made before this.
    droplist->activate();
    // The capture is what keeps the list open: when it is lost, the list hides itself.
    droplist->captureInput();
    WindowEventArgs args(this);
    onDropListDisplayed(args);
}

void Combobox::hideDropList()
{
    // Closing goes through the capture instead of `hide`, so that the list's `onCaptureLost` also
    // disarms it and restores the settled selection.
    if (ComboDropList* droplist = getDropList())
        droplist->releaseInput();
}

void Combobox::selectListItemWithEditboxText()
{
    ComboDropList* droplist = getDropList();
    const Editbox* editbox = getEditbox();
    if (!droplist || !editbox)
        return;
    if (ListboxItem* item = droplist->findItemWithText(editbox->getText(), nullptr))
    {
        // Goes straight to the list and not through this class's `setItemSelectState`, which could
        // write the item's text back while that text is being matched.
        droplist->setItemSelectState(item, true);
        droplist->ensureItemIsVisible(item);
    }
    else
    {
        // Text that matches no item leaves nothing selected, so an earlier choice does not linger
        // beside different text.
        droplist->clearAllSelections();
    }
}

// ---- Notifications -------------------------------------------------------------------------

void Combobox::onListSelectionAccepted(WindowEventArgs& e)
{
    fireEvent(EventListSelectionAccepted, e);
}

void Combobox::onDropListDisplayed(WindowEventArgs& e)
{
    fireEvent(EventDropListDisplayed, e);
}

void Combobox::onDroplistRemoved(WindowEventArgs& e)
{
    fireEvent(EventDropListRemoved, e);
}

void Combobox::onFontChanged(WindowEventArgs& e)
{
    // Both parts get the font before the window's own handling runs, so whatever that sets off
    // finds them up to date.
    if (Editbox* editbox = getEditbox())
        editbox->setFont(getFont());
    if (ComboDropList* droplist = getDropList())
        droplist->setFont(getFont());
    Window::onFontChanged(e);
}

void Combobox::onTextChanged(WindowEventArgs& e)
{
    Editbox* editbox = getEditbox();
    if (!editbox)
    {
        // With no edit box to mirror into, the change is handled as in a plain window.
        Window::onTextChanged(e);
        return;
    }
    // Only a real difference is passed on, so that the two texts do not chase each other.
    if (editbox->getText() == getText())
        return;
    // If the combo box changes to "Red" while the edit box holds "Blue", the edit box gets "Red"
    // and its handler calls `setText` with "Red" again. Both texts are equal by then, so the round
    // ends at the check above at the latest.
    editbox->setText(getText());
    ++e.handled;
    // Must follow the copy, since the search reads the edit box's text and not the combo box's.
    selectListItemWithEditboxText();
    Window::onTextChanged(e);
}

// ---- Part handlers -------------------------------------------------------------------------

bool Combobox::button_PressHandler(const EventArgs&)
{
    if (!getDropList())
    {
        logThroughRoute("Combobox::button_PressHandler(const EventArgs&): droplist is null. ");
        return true;
    }
    if (!getEditbox())
    {
        logThroughRoute("Combobox::button_PressHandler(const EventArgs&): editbox is null. ");
        return true;
    }
    // Comes before the list is shown so that it opens on the item matching the edit box. A change
    // made while the list is still inactive also becomes its settled choice, the one restored if
    // hovering ends without an accept.
    selectListItemWithEditboxText();
    showDropList();
    return true;
}

bool Combobox::droplist_SelectionAcceptedHandler(const EventArgs& e)
{
    // Anyone may fire the event, with any arguments: only a window's are read.
    const auto* given = dynamic_cast<const WindowEventArgs*>(&e);
    // Arguments from a window that is not a drop list give no item, and the handler then changes
    // nothing.
    const auto* droplist = given ? dynamic_cast<const ComboDropList*>(given->window) : nullptr;
    ListboxItem* item = droplist ? droplist->getFirstSelectedItem() : nullptr;
    Editbox* editbox = getEditbox();
    if (!item || !editbox)
        return true;
    // A copy, because `setText` below runs handlers that may change or remove the item while the
    // text is still needed.
    const String text = item->getText();
    editbox->setText(text);
    if (!isReadOnly())
    {
        // Editable text is selected whole, "Red" from 0 to 3, so that typing replaces it;
        // read-only text has no use for that.
        editbox->setSelection(0, text.length());
        editbox->setCaratIndex(text.length());
    }
    // The carat ends at the start of the text in both modes.
    editbox->setCaratIndex(0);
    editbox->activate();
    // Fired last, with the combo box as the window, so subscribers already find the new text in
    // the edit box.
    WindowEventArgs args(this);
    onListSelectionAccepted(args);
    return true;
}

bool Combobox::droplist_HiddenHandler(const EventArgs&)
{
    // Reached however the list came to be hidden: after an accept, a press outside it or
    // `hideDropList`.
    WindowEventArgs args(this);
    onDroplistRemoved(args);
    return true;
}

bool Combobox::editbox_MouseDownHandler(const EventArgs& e)
{
    const auto* mouse = dynamic_cast<const MouseEventArgs*>(&e);
    // False tells the sender that the press was not dealt with here; other buttons and an editable
    // edit box are left to their usual handling.
    if (!mouse || mouse->button != LeftButton)
        return false;
    Editbox* editbox = getEditbox();
    ComboDropList* droplist = getDropList();
    // A read-only edit box opens the list, as the button does.
    if (!editbox || !droplist || !editbox->isReadOnly())
        return false;
    // The same order as in `button_PressHandler`, and for the same reason: match first, then show.
    selectListItemWithEditboxText();
    showDropList();
    droplist->captureInput();
    return true;
}

bool Combobox::editbox_TextChangedHandler(const EventArgs& e)
{
    const auto* args = dynamic_cast<const WindowEventArgs*>(&e);
    // When typing makes the edit box "Re", the combo box takes "Re" too, and `onTextChanged` finds
    // the texts equal and writes nothing back, so the edit is not disturbed. The list's selection
    // is not matched on this path; that happens when the list is opened.
    if (args && args->window)
        setText(args->window->getText());
    return true;
}
} // namespace CEGUI
