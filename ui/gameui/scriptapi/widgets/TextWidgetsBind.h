#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/String.h"

class SLOElemInfo;

// What the text-widget bindings call where the script form differs from the widget's. The
// bindings check self before calling, so `self` is never null here. UI thread only.
namespace CEGUI
{
class SComboBox;
class SComboBoxItem;
class SEditBox;
class SLable;

/// `CreateComboBoxItem`: a new item that belongs to the caller or the list it joins.
SComboBoxItem* SComboBoxItemScriptCreate(const char* text, uint id, void* data, bool disabled,
                                         bool autoDelete);

/// Forgets the hovered item and empties the list, then clears the edit box text as
/// `SComboBoxScriptClearText` does.
void SComboBoxScriptClearAllItems(SComboBox* self);
/// "ItemNormalColor" from colour-rectangle text.
void SComboBoxScriptSetNormalColor(SComboBox* self, const String& colours);
/// Clears the game edit box of the combo box; an edit box of another kind is left alone and
/// logged.
void SComboBoxScriptClearText(SComboBox* self);
/// The text colours of the game edit box of the combo box; another kind is left alone and
/// logged.
void SComboBoxScriptSetTextColor(SComboBox* self, const String& colours);

/// `SetElemInfoTextColor`: the element's colours from colour-rectangle text; a null element is
/// logged.
void SEditBoxScriptSetElemInfoTextColor(SLOElemInfo* elem, const String& colours);
/// The box's text colours from colour-rectangle text; nothing without a layout.
void SEditBoxScriptSetTextColor(SEditBox* self, const String& colours);

/// The label's picked element, reset and filled with the element under the screen point.
SLOElemInfo* SLableScriptPickupElem(SLable* self, float x, float y);
} // namespace CEGUI
