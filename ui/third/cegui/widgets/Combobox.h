#pragma once

#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

#include <cstddef>

namespace CEGUI
{
class ComboDropList;
class Editbox;
class ListboxItem;
class PushButton;

/// An edit box with a list to choose its text from ("CEGUI/Combobox"). Its parts are auto
/// children the look makes: the edit box "__auto_editbox__", the drop list "__auto_droplist__"
/// and the button "__auto_button__". The combo box fires the edit box's and the list's events
/// as its own, keeps its text and the edit box's the same, and mirrors the edit box's and the
/// list's settings; without a part, its settings read neutral and changes to it do nothing.
/// UI thread only.
class Combobox : public PropertyChain<Combobox, Window>
{
public:
    static const char* const WidgetTypeName;
    static const char* const EditboxNameSuffix;
    static const char* const DropListNameSuffix;
    static const char* const ButtonNameSuffix;
    /// The class table: "SortList", "ComForceHorzScrollbar", "ComForceVertScrollbar",
    /// "ComboReadOnly", "ValidationString", "MaxEditTextLength", "EditSelectionStart",
    /// "EditSelectionLength", "CaratIndex", "SingleClickMode".
    static PropertyInitializer d_propertyInitializer;

    Combobox(const String& type, const String& name);

    /// The Window's count plus 8.
    size_t GetUsedBytes() const override;
    /// Wires the parts up and lays them out; logs each missing part and then does nothing.
    void initialiseComponents() override;
    /// Never: the parts take the input.
    bool isHit(const Vector2& position, bool allowDisabled = false) const override;

    /// The parts; null when the look made none.
    Editbox* getEditbox() const;
    PushButton* getPushButton() const;
    ComboDropList* getDropList() const;

    // ---- Edit box ----------------------------------------------------------------------
    bool hasInputFocus() const;
    bool isReadOnly() const;
    bool isTextValid() const;
    const String& getValidationString() const;
    size_t getCaratIndex() const;
    size_t getSelectionStartIndex() const;
    size_t getSelectionEndIndex() const;
    size_t getSelectionLength() const;
    size_t getMaxTextLength() const;
    void activateEditbox();
    void setReadOnly(bool setting);
    void setValidationString(const String& validation);
    void setCaratIndex(size_t caratPos);
    void setSelection(size_t startPos, size_t endPos);
    void setMaxTextLength(size_t maxLen);

    // ---- Drop list ---------------------------------------------------------------------
    size_t getItemCount() const;
    ListboxItem* getSelectedItem() const;
    ListboxItem* getListboxItemFromIndex(size_t index) const;
    size_t getItemIndex(const ListboxItem* item) const;
    bool isItemSelected(size_t index) const;
    ListboxItem* findItemWithText(const String& text, const ListboxItem* startItem);
    bool isListboxItemInList(const ListboxItem* item) const;
    bool isSortEnabled() const;
    bool isVertScrollbarAlwaysShown() const;
    bool isHorzScrollbarAlwaysShown() const;
    bool isDropDownListVisible() const;
    bool getSingleClickEnabled() const { return d_singleClickOperation; }

    void resetList();
    void addItem(ListboxItem* item);
    void insertItem(ListboxItem* item, const ListboxItem* position);
    void removeItem(const ListboxItem* item);
    void clearAllSelections();
    void setSortingEnabled(bool setting);
    void setShowVertScrollbar(bool setting);
    void setShowHorzScrollbar(bool setting);
    /// Selects or unselects `item` in the list; the text follows: a newly selected item's text
    /// becomes the text, and unselecting the item whose text is shown empties it.
    void setItemSelectState(ListboxItem* item, bool state);
    void setItemSelectState(size_t itemIndex, bool state);
    void setSingleClickEnabled(bool setting);
    void handleUpdatedListItemData();

    /// Shows the list, activates it and gives it the input capture; EventDropListDisplayed.
    void showDropList();
    /// Takes the capture from the list, which hides it.
    void hideDropList();

protected:
    virtual void onListSelectionAccepted(WindowEventArgs& e);
    virtual void onDropListDisplayed(WindowEventArgs& e);
    virtual void onDroplistRemoved(WindowEventArgs& e);

    void onFontChanged(WindowEventArgs& e) override;
    void onTextChanged(WindowEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;

    /// Selects the list item showing the edit text, or clears the selection.
    void selectListItemWithEditboxText();
    /// The text after `item` went from `oldState` to `newState`.
    void itemSelectChangeTextUpdate(const ListboxItem* item, bool newState, bool oldState);

    bool button_PressHandler(const EventArgs& e);
    bool droplist_SelectionAcceptedHandler(const EventArgs& e);
    bool droplist_HiddenHandler(const EventArgs& e);
    bool editbox_MouseDownHandler(const EventArgs& e);
    bool editbox_TextChangedHandler(const EventArgs& e);

    bool d_singleClickOperation = false;

private:
    Window* findPart(const char* suffix) const;
    /// Fires `id` of this combo box whenever `source` fires `sourceId`.
    void forwardEvent(Window& source, int sourceId, int id);
};
} // namespace CEGUI
