#include "ui/gameui/scriptapi/widgets/TextWidgetsBind.h"

#include "ui/gameui/widgets/text/SComboBox.h"
#include "ui/gameui/widgets/text/SComboBoxItem.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/gameui/widgets/text/SLable.h"
#include "ui/third/cegui/system/System.h"

namespace CEGUI
{
namespace
{
void LogLine(const String& line)
{
    if (System* system = System::getSingletonPtr())
        system->logMessage(line);
}

/// The combo box's edit box when it is the game's; otherwise null, with one log line naming
/// `operation`.
SEditBox* GameEditBox(SComboBox* self, const char* operation)
{
    if (SEditBox* edit = self->GetEditBox())
        return edit;
    LogLine(String("SComboBox::") + operation + ": the edit box of " + self->getName() +
            " is not an SEditBox. ");
    return nullptr;
}
} // namespace

SComboBoxItem* SComboBoxItemScriptCreate(const char* text, uint id, void* data, bool disabled,
                                         bool autoDelete)
{
    return SComboBoxItem::CreateComboBoxItem(text, id, data, disabled, autoDelete);
}

void SComboBoxScriptClearAllItems(SComboBox* self)
{
    // The list is emptied whatever the edit box is; only its text needs the game's box.
    self->ClearAllItems();
    GameEditBox(self, "ClearAllItems");
}

void SComboBoxScriptSetNormalColor(SComboBox* self, const String& colours)
{
    self->SetNormalColor(colours.c_str());
}

void SComboBoxScriptClearText(SComboBox* self)
{
    if (GameEditBox(self, "ClearText") != nullptr)
        self->ClearText();
}

void SComboBoxScriptSetTextColor(SComboBox* self, const String& colours)
{
    if (GameEditBox(self, "SetTextColor") != nullptr)
        self->SetTextColor(colours.c_str());
}

void SEditBoxScriptSetElemInfoTextColor(SLOElemInfo* elem, const String& colours)
{
    SEditBox::SetElemInfoTextColor(elem, colours.c_str());
}

void SEditBoxScriptSetTextColor(SEditBox* self, const String& colours)
{
    self->SetTextColor(colours.c_str());
}

SLOElemInfo* SLableScriptPickupElem(SLable* self, float x, float y)
{
    // The label keeps the element for the scripts to read and fill; only its getter is const.
    return const_cast<SLOElemInfo*>(&self->PickupElem(x, y));
}
} // namespace CEGUI
