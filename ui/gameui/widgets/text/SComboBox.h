#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/widgets/Combobox.h"

#include <cstdint>

namespace CEGUI
{
class ListboxItem;
class SEditBox;

/// The game's combo box: the toolkit's combo box whose edit box is the game's layout edit box
/// (its text exchanged in the UI code page) and whose list items light up under the pointer and
/// take their text colours from the combo box: hovered, selected or normal. UI thread only.
class SComboBox : public PropertyChain<SComboBox, Combobox>
{
public:
    static const char* const WidgetTypeName;

    SComboBox(const String& type, const String& name);

    size_t GetUsedBytes() const override;
    /// The toolkit's wiring, then the game's handlers in place of the list's accept and the
    /// edit box's press and text handlers.
    void initialiseComponents() override;

    /// Forgets the hovered item, empties the list and clears the edit box.
    void ClearAllItems();
    /// Clears the edit box; nothing without one.
    void ClearText();
    /// Gives the item of `id` the state `state` unless it is selected already: an item can be
    /// selected but never deselected here. Logs a missing drop list.
    void SetItemSelectStateByID(uint32_t id, bool state);
    /// The normal colours from colour-rect text, shown at once.
    void SetNormalColor(const char* colours);
    /// The edit box's text colours from colour-rect text; nothing without an edit box.
    void SetTextColor(const char* colours);

    const ColourRect& GetItemHoveredColours() const { return m_ItemHoveredColours; }
    void SetItemHoveredColours(const ColourRect& colours) { m_ItemHoveredColours = colours; }
    const ColourRect& GetItemNormalColours() const { return m_ItemNormalColours; }
    /// Redraws at once.
    void SetItemNormalColours(const ColourRect& colours);
    const ColourRect& GetItemSelectedColours() const { return m_ItemSelectedColours; }
    void SetItemSelectedColours(const ColourRect& colours) { m_ItemSelectedColours = colours; }
    /// The list item under the pointer; not owned.
    ListboxItem* GetHoveredItem() const { return m_HoveredItem; }
    /// The edit box child when it is the game's edit box.
    SEditBox* GetEditBox() const;

    static PropertyInitializer d_propertyInitializer;

protected:
    /// Writes a text that differs from the edit box's into it, then reports the change.
    void onTextChanged(WindowEventArgs& e) override;

private:
    bool OnDropListMouseMove(const EventArgs& e);
    bool OnDropListSelectionAccepted(const EventArgs& e);
    bool OnEditBoxMouseDown(const EventArgs& e);
    bool OnEditBoxTextChanged(const EventArgs& e);

    ColourRect m_ItemHoveredColours;
    ColourRect m_ItemNormalColours;
    ColourRect m_ItemSelectedColours;
    ListboxItem* m_HoveredItem;
};

namespace SComboBoxProperties
{
class SItemHoveredColor
    : public SAccessorProperty<SComboBox, ColourRect, &SComboBox::GetItemHoveredColours,
                               &SComboBox::SetItemHoveredColours>
{
public:
    SItemHoveredColor();
};

class SItemNormalColor
    : public SAccessorProperty<SComboBox, ColourRect, &SComboBox::GetItemNormalColours,
                               &SComboBox::SetItemNormalColours>
{
public:
    SItemNormalColor();
};

class SItemSelectedColor
    : public SAccessorProperty<SComboBox, ColourRect, &SComboBox::GetItemSelectedColours,
                               &SComboBox::SetItemSelectedColours>
{
public:
    SItemSelectedColor();
};
} // namespace SComboBoxProperties

class SComboBoxFactory : public SWidgetFactory<SComboBox>
{
public:
    SComboBoxFactory() : SWidgetFactory(SComboBox::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SComboBoxFactory Instance;
};
} // namespace CEGUI
