/*
 * Joins a combo box's edit box and drop list with handlers of its own. initialiseComponents
 * replaces several of the base's subscriptions, after which mouse moves mark the hovered item, an
 * accepted selection is copied into the edit box, and a click on a read-only edit box opens the
 * list. The combo box and its edit box each hold the text: OnEditBoxTextChanged copies it one way
 * and onTextChanged the other, stopping once both agree. The three item colours are also offered
 * as properties.
 */
#include "ui/gameui/widgets/text/SComboBox.h"

#include "ui/gameui/widgets/text/SComboBoxItem.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/ComboDropList.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/widgets/ListboxItem.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <string>

namespace CEGUI
{
namespace
{
// These objects are registered by address in d_propertyInitializer, so they have static lifetime
// and are defined above it, which also has them constructed first.
SComboBoxProperties::SItemHoveredColor s_ItemHoveredColor;
SComboBoxProperties::SItemNormalColor s_ItemNormalColor;
SComboBoxProperties::SItemSelectedColor s_ItemSelectedColor;

// The property objects above read this in their constructors, although it is defined after them.
// That works because constexpr fixes the pointer before any constructor runs; keep it constexpr.
constexpr const char* WhiteCorners = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";

void LogComboError(const char* message)
{
    if (System* system = System::getSingletonPtr())
        system->logMessage(String(message));
}
} // namespace

namespace SComboBoxProperties
{
SItemHoveredColor::SItemHoveredColor()
    : SAccessorProperty("ItemHoveredColor", "", "colorrect", WhiteCorners)
{
}

SItemNormalColor::SItemNormalColor()
    : SAccessorProperty("ItemNormalColor", "", "colorrect", WhiteCorners)
{
}

SItemSelectedColor::SItemSelectedColor()
    : SAccessorProperty("ItemSelectedColor", "", "colorrect", WhiteCorners)
{
}
} // namespace SComboBoxProperties

PropertyInitializer SComboBox::d_propertyInitializer{&s_ItemHoveredColor, &s_ItemNormalColor,
                                                     &s_ItemSelectedColor};

const char* const SComboBox::WidgetTypeName = "CEGUI/SComboBox";

SComboBoxFactory SComboBoxFactory::Instance;

// The starting colours equal WhiteCorners, the default that the properties declare. Change both
// together, or an untouched box would differ from its declared default.
SComboBox::SComboBox(const String& type, const String& name)
    : PropertyChain(type, name), m_ItemHoveredColours(colour(0xFFFFFFFFu)),
      m_ItemNormalColours(colour(0xFFFFFFFFu)), m_ItemSelectedColours(colour(0xFFFFFFFFu)),
      m_HoveredItem(nullptr)
{
}

size_t SComboBox::GetUsedBytes() const
{
    return Combobox::GetUsedBytes() + sizeof(m_ItemHoveredColours) + sizeof(m_ItemNormalColours) +
           sizeof(m_ItemSelectedColours) + sizeof(m_HoveredItem);
}

SEditBox* SComboBox::GetEditBox() const
{
    // The cast gives null both when there is no edit box and when it is of another class, so
    // callers have one test for the two cases.
    return dynamic_cast<SEditBox*>(getEditbox());
}

void SComboBox::initialiseComponents()
{
    // The base goes first: it sets up the child windows and the subscriptions that are replaced
    // below.
    Combobox::initialiseComponents();
    if (ComboDropList* list = getDropList())
    {
        // Added beside whatever already listens to mouse moves, unlike the next event, whose
        // existing subscribers are taken off.
        list->subscribeEvent(EventMouseMove,
                             Event::Subscriber(&SComboBox::OnDropListMouseMove, this));
        // removeEvent drops the event with all its subscribers, so it has to come before
        // subscribing; afterwards it would remove this class's handler as well.
        list->removeEvent(EventListSelectionAccepted);
        list->subscribeEvent(EventListSelectionAccepted,
                             Event::Subscriber(&SComboBox::OnDropListSelectionAccepted, this));
    }
    if (Editbox* edit = getEditbox())
    {
        // Taken off so that only the handlers below answer clicks and text changes; with the
        // base's still attached, both would act on the same event.
        edit->removeEvent(EventMouseButtonDown);
        edit->removeEvent(EventTextChanged);
        edit->subscribeEvent(EventMouseButtonDown,
                             Event::Subscriber(&SComboBox::OnEditBoxMouseDown, this));
        edit->subscribeEvent(EventTextChanged,
                             Event::Subscriber(&SComboBox::OnEditBoxTextChanged, this));
    }
}

// ---- Script operations --------------------------------------------------------------------

void SComboBox::ClearAllItems()
{
    // Forgotten before the list is emptied, because items can be deleted with it and the pointer
    // would be left dangling.
    m_HoveredItem = nullptr;
    resetList();
    ClearText();
}

void SComboBox::ClearText()
{
    if (SEditBox* edit = GetEditBox())
        edit->ClearText();
}

void SComboBox::SetItemSelectStateByID(uint32_t id, bool state)
{
    ComboDropList* list = getDropList();
    if (list == nullptr)
    {
        LogComboError("SComboBox::SetItemSelectStateByID( SUI32 uID, bool bState ): pDropList is "
                      "null. ");
        return;
    }
    ListboxItem* item = list->getListboxItemByID(id);
    if (item != nullptr && !item->isSelected())
        setItemSelectState(item, state);
}

void SComboBox::SetNormalColor(const char* colours)
{
    if (colours == nullptr)
        return;
    // Goes through the setter so that the change also asks for a redraw.
    SetItemNormalColours(PropertyHelper::stringToColourRect(String(colours)));
}

void SComboBox::SetTextColor(const char* colours)
{
    if (SEditBox* edit = GetEditBox())
        edit->SetTextColor(colours);
}

void SComboBox::SetItemNormalColours(const ColourRect& colours)
{
    m_ItemNormalColours = colours;
    invalidateWithFlags(RR_CONTENT);
}

// ---- Handlers -------------------------------------------------------------------------------

bool SComboBox::OnDropListMouseMove(const EventArgs& e)
{
    ComboDropList* list = getDropList();
    if (list == nullptr)
    {
        LogComboError("SComboBox::DropListMouseMoveHandler( const EventArgs& e ): pDropList is "
                      "null. ");
        return false;
    }
    // Anyone may fire the event, with any arguments: only a mouse event's are read.
    const auto* args = dynamic_cast<const MouseEventArgs*>(&e);
    if (args == nullptr)
        return false;
    // The event carries screen coordinates, while the list looks items up by a point relative to
    // itself.
    const Vector2 local = CoordConverter::screenToWindow(list, &args->position);
    ListboxItem* item = list->getItemAtPoint(local);
    // Moves within one item end here, so a redraw is requested only when the hovered item changes.
    // Off the items, `item` is null: the first such move goes on and unmarks the old one, later
    // ones stop here.
    if (item == m_HoveredItem)
        return false;
    // An item that left the list since it was hovered is gone: only one still listed is
    // unmarked. Only the game's items carry the hovering flag; others are tracked unmarked.
    if (m_HoveredItem != nullptr && list->isListboxItemInList(m_HoveredItem))
    {
        if (auto* previous = dynamic_cast<SComboBoxItem*>(m_HoveredItem))
            previous->SetHovering(0);
    }
    // Casting a null item gives null, so leaving the items marks nothing.
    if (auto* next = dynamic_cast<SComboBoxItem*>(item))
        next->SetHovering(1);
    m_HoveredItem = item;
    // With true the request also reaches the child windows, the drop list among them, where the
    // marking shows.
    invalidate(true);
    return true;
}

bool SComboBox::OnDropListSelectionAccepted(const EventArgs&)
{
    ComboDropList* list = getDropList();
    if (list == nullptr)
    {
        LogComboError("SComboBox::DropListSelectionAcceptedHandler( const EventArgs& e ): "
                      "pDropList is null. ");
        return false;
    }
    SEditBox* edit = GetEditBox();
    if (edit == nullptr)
    {
        LogComboError("SComboBox::DropListSelectionAcceptedHandler( const EventArgs& e ): "
                      "pEditBox is null. ");
        return false;
    }
    const ListboxItem* item = list->getFirstSelectedItem();
    // An accepted event with nothing selected counts as handled, but the edit box stays as it is
    // and no event is passed on.
    if (item == nullptr)
        return true;
    // The converted text lives in a shared buffer: keep a copy while the box converts again.
    const std::string text = item->getAnsiText();
    edit->Overwrite(text.c_str());
    // Counted in characters of the String, not in bytes of `text`, since the two differ once a
    // character takes several bytes.
    const auto length = static_cast<uint32_t>(item->getText().length());
    // An editable box has the whole text selected, 0 to 5 for five characters, so that typing
    // replaces it. A read-only box gets the empty range 0 to 0.
    edit->SetSelection(0, isReadOnly() ? 0 : length);
    WindowEventArgs args(this);
    // The base's subscriber was removed in initialiseComponents, so the combo box's own event has
    // to be raised from here. It comes after Overwrite, so listeners already find the new text in
    // the edit box.
    onListSelectionAccepted(args);
    edit->activate();
    return true;
}

bool SComboBox::OnEditBoxMouseDown(const EventArgs& e)
{
    const auto* mouse = dynamic_cast<const MouseEventArgs*>(&e);
    if (mouse == nullptr || mouse->button != LeftButton)
        return false;
    SEditBox* edit = GetEditBox();
    if (edit == nullptr)
    {
        LogComboError("SComboBox::EditBoxMouseDownHandler( const EventArgs& e ): pEditBox is "
                      "null. ");
        return false;
    }
    ComboDropList* list = getDropList();
    if (list == nullptr)
    {
        LogComboError("SComboBox::EditBoxMouseDownHandler( const EventArgs& e ): pDropList is "
                      "null. ");
        return false;
    }
    // In an editable box the click belongs to the text, and false reports it as not handled. Only
    // a read-only box acts as a button for the list.
    if (!edit->isReadOnly())
        return false;
    const std::string ansi = edit->GetElemsText();
    // The edit box returns its text in the local code page, while the list compares Strings, so it
    // is converted through UTF-8 first.
    const String text(reinterpret_cast<const utf8*>(String::ansiToUtf8(ansi.c_str())));
    // The null start item makes the search begin at the top of the list, so of several equal texts
    // the first is chosen.
    if (ListboxItem* item = list->findItemWithText(text, nullptr))
    {
        list->setItemSelectState(item, true);
        list->ensureItemIsVisible(item);
    }
    else
    {
        // A text that matches no item must not leave an earlier choice highlighted.
        list->clearAllSelections();
    }
    // Shown last, so the list opens with the selection and scroll position already right.
    showDropList();
    return true;
}

bool SComboBox::OnEditBoxTextChanged(const EventArgs&)
{
    SEditBox* edit = GetEditBox();
    if (edit == nullptr)
        return false;
    // Changing the combo box's text leads to onTextChanged below, which finds both texts equal and
    // does not write back to the edit box.
    setAnsiText(edit->GetElemsText().c_str());
    return true;
}

void SComboBox::onTextChanged(WindowEventArgs& e)
{
    SEditBox* edit = GetEditBox();
    if (edit == nullptr)
    {
        LogComboError("SComboBox::onTextChanged( WindowEventArgs& e ): pEditBox is null. ");
        return;
    }
    // Equal texts end the exchange with the edit box's own text-changed handler.
    const std::string own = getAnsiText();
    // With the edit box at "x" and the combo box set to "abc", Overwrite brings the edit box to
    // "abc"; if that raises its text event, the combo box is given "abc" again, the test finds no
    // difference and the exchange ends. Without the test the two would keep calling each other.
    if (edit->GetElemsText() != own)
    {
        edit->Overwrite(own.c_str());
        ++e.handled;
    }
    // Names Window's version directly and so steps over Combobox's handling, since the copy to the
    // edit box has been made above. It runs for equal texts too, so listeners are told either way.
    Window::onTextChanged(e);
}
} // namespace CEGUI
