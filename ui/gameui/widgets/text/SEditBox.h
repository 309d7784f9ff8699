#pragma once

#include "ui/gameui/layout/SLOColourRect.h"
#include "ui/gameui/layout/SLOElemInfo.h"
#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/widgets/Editbox.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ILayout;

namespace CEGUI
{
/// The game's text entry field. Without a layout it is the toolkit's edit box; with one
/// ("EditUseLayout") the content is a row of rich-text elements (text runs and images) held by
/// the layout, and typing, injected text, keys, touches, caret, selection, masking and scrolling
/// all work on the layout, never on the window text. Tells the scripts when editing starts and
/// ends, whether an input method may be used and where the caret is, so that they can drive the
/// platform keyboard. UI thread only.
class SEditBox : public PropertyChain<SEditBox, Editbox>
{
public:
    /// A handler of the key table: the key's arguments in, an unsigned result out.
    using KeyFunc = uint32_t (SEditBox::*)(const KeyEventArgs&);

    static const char* const WidgetTypeName;
    /// Seconds between caret toggles of a new box.
    static constexpr float CaretBlinkInterval = 0.5f;
    /// Seconds a character typed into a "submark" box stays readable.
    static constexpr float RevealSeconds = 1.0f;

    SEditBox(const String& type, const String& name);
    ~SEditBox() override;

    size_t GetUsedBytes() const override;

    /// Resets the program's one shared element to its defaults and hands it out; the next call
    /// resets it again.
    static SLOElemInfo* GetNewElemInfo();
    /// Stores the colour-rect text `colours` as the element's four colours; logs a null argument.
    static void SetElemInfoTextColor(SLOElemInfo* elem, const char* colours);

    /// Copies the layout's elements for `GetElemInfoByIdx`; their count (0 without a layout).
    /// The scripts' handles of the previous copy's elements die.
    int32_t GetElemInfosCount();
    /// Element `index` of the last copy; null outside it. Its script handle lives until the next
    /// copy or the box's end.
    SLOElemInfo* GetElemInfoByIdx(int32_t index);
    /// Empties the layout and lays it out afresh for the box's width and alignment.
    void ClearText();
    /// Parses `colours` (colour-rect text) as the text colours; nothing without a layout.
    void SetTextColor(const char* colours);
    void SetTextColours(const ColourRect& colours);
    /// Caret units of the layout, else characters of the window text.
    uint32_t GetTextLength();
    /// Selects from `start` to `end` (the caret) in the layout, else in the window text.
    void SetSelection(uint32_t start, uint32_t end);
    /// Bit 0 character-only, bit 1 number-only, bit 2 masked.
    int32_t GetEditMask() const;
    /// The text of the text elements as one text (images left out); a pair of surrogates is
    /// one code point, a lone surrogate U+FFFD.
    String GetUtf8Text();
    /// A screen y one and a half font heights below the top of the caret's line; the window's
    /// pixel height without a layout.
    float GetLayoutScreenYOffset();
    /// Inserts `text` (in the UI code page) at the caret as one text element; null does nothing.
    void Write(const char* text);
    /// Inserts a copy of `elem` at the caret, after fitting `elem` itself to the room left and
    /// the box's colours and font size; a null element is logged.
    void Write(SLOElemInfo* elem);
    /// `ClearText`, then `Write` (text).
    void Overwrite(const char* text);

    /// The concatenated text elements in the UI code page, game-object elements as their
    /// markup, images left out.
    std::string GetElemsText();
    /// Lays the layout out again after elements were inserted from outside.
    void RefreshLayout();
    /// Draws the layout into the window's geometry buffer, caret included while editing.
    void DrawLayout();

    /// Replaces the layout (the old one is destroyed; null leaves layout mode), rebuilds it and
    /// hands it to `onLayoutAttached`.
    void SetLayout(ILayout* layout);
    ILayout* GetLayout() const { return m_Layout; }
    bool IsUsingLayout() const { return m_Layout != nullptr; }
    void SetUseLayout(bool use);

    const UDim& GetLayoutWidth() const { return m_LayoutWidth; }
    void SetLayoutWidth(const UDim& width);
    bool GetNumberOnly() const { return m_NumberOnly != 0; }
    void SetNumberOnly(bool on) { m_NumberOnly = on ? 1 : 0; }
    bool GetCharacterOnly() const { return m_CharacterOnly != 0; }
    void SetCharacterOnly(bool on) { m_CharacterOnly = on ? 1 : 0; }
    bool GetCanPasteElement() const { return m_CanPasteElement != 0; }
    void SetCanPasteElement(bool on) { m_CanPasteElement = on ? 1 : 0; }
    /// The selection brush's image name; empty without a layout.
    String GetSelectionBrush() const;
    void SetSelectionBrush(const String& image);
    /// The layout's selection colours; four opaque black corners without a layout.
    ColourRect GetSelectionColours() const;
    void SetSelectionColours(const ColourRect& colours);
    const URect& GetTextArea() const { return m_TextArea; }
    void SetTextArea(const URect& area);
    ColourRect GetTextColours() const;
    const String& GetTextHorzAlignment() const { return m_TextHorzAlignment; }
    /// "left" and "right" are kept, anything else becomes "center"; the layout is rebuilt.
    void SetTextHorzAlignment(const String& alignment);

    int32_t GetScrollX() const { return m_ScrollX; }
    int32_t GetScrollY() const { return m_ScrollY; }
    bool IsCaretVisible() const { return m_CaretVisible != 0; }
    float GetRevealTime() const { return m_RevealTime; }

    static PropertyInitializer d_propertyInitializer;

protected:
    /// Tells the script modules that the elements of the copy go.
    void ForgetElemInfos();
    /// Called once a new layout is in place; nothing here.
    virtual void onLayoutAttached() {}
    /// Keeps the caret inside the text area, then reports it.
    virtual void UpdateScroll();

    void onSized(WindowEventArgs& e) override;
    void onMoved(WindowEventArgs& e) override;
    void onActivated(ActivationEventArgs& e) override;
    void onDeactivated(ActivationEventArgs& e) override;
    void notifyScreenAreaChanged() override;
    void onMouseMove(MouseEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onMouseDoubleClicked(MouseEventArgs& e) override;
    void onKeyDown(KeyEventArgs& e) override;
    void onDoubleKeyDown(KeyEventArgs& e) override;
    void onKeyUp(KeyEventArgs& e) override;
    void onCharacter(KeyEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchDoubleClick(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    void updateSelf(float elapsed) override;
    void onStringInput(StringEventArgs& e) override;
    void onReadOnlyChanged(WindowEventArgs& e) override;
    void onMaskedRenderingModeChanged(WindowEventArgs& e) override;
    void onMaskCodePointChanged(WindowEventArgs& e) override;

    // The editing machinery below is shared with the boxes derived from this one.
    bool IsEditable() const { return hasInputFocus() && !isReadOnly(); }
    /// The layout's wrap width in pixels for the window's current width.
    int32_t LayoutPixelWidth() const;
    /// The mask code point as the layout takes it.
    uint16_t LayoutMaskChar() const;
    /// The text area in window pixels.
    Rect TextAreaPixels() const;
    void ApplyLayoutClip();
    void Redraw();
    void FireEvent(int id);
    /// Fires the caret events for a caret that moved since the last report.
    void ReportCaret();

    /// Writes `elem` at the caret: fits it to the room left, colours and sizes it, inserts it.
    void WriteElem(SLOElemInfo& elem, bool typed);
    /// Writes a zero-terminated UTF-16 text as one text element.
    void WriteUtf16(const uint16_t* text, bool typed);
    /// Whether the UI code page can represent the `units` UTF-16 units of `text`.
    static bool CodePageAccepts(const uint16_t* text, uint32_t units);
    /// Whether a typed `codePoint` passes the box's filters.
    bool AcceptsTyped(utf32 codePoint) const;

    /// The caret at the point (window pixels) of a press, a drag or a move.
    void PlaceCaret(const Vector2& windowPoint, bool extend);
    void PressAt(const Vector2& screenPoint, WindowEventArgs& e);
    void DragTo(const Vector2& screenPoint, WindowEventArgs& e);
    void Release(WindowEventArgs& e);
    void SelectToCaret(WindowEventArgs& e);
    /// Looks the key up in the table and runs its handler; false when it has none.
    bool RunKey(const KeyEventArgs& e);

    uint32_t KeyLeft(const KeyEventArgs& e);
    uint32_t KeyRight(const KeyEventArgs& e);
    uint32_t KeyHome(const KeyEventArgs& e);
    uint32_t KeyEnd(const KeyEventArgs& e);
    uint32_t KeyBackspace(const KeyEventArgs& e);
    uint32_t KeyDelete(const KeyEventArgs& e);
    uint32_t KeyReturn(const KeyEventArgs& e);
    uint32_t KeyNothing(const KeyEventArgs& e);
    /// Sets the selection to (anchor or `caret` as Shift says, `caret`), then scrolls.
    void MoveCaretTo(uint32_t caret, const KeyEventArgs& e);

    ILayout* m_Layout;
    int32_t m_ScrollX;
    int32_t m_ScrollY;
    int32_t m_LastCaretX;
    int32_t m_LastCaretY;
    uint32_t m_Dragging;
    uint32_t m_CaretVisible;
    uint32_t m_NumberOnly;
    uint32_t m_CharacterOnly;
    uint32_t m_CanPasteElement;
    float m_CaretBlinkInterval;
    float m_LastBlinkTime;
    float m_ElapsedTime;
    std::map<Key::Scan, KeyFunc> m_KeyFuncs;
    SLOColourRect m_TextColours;
    float m_RevealTime;
    std::vector<SLOElemInfo> m_ElemInfos;
    URect m_TextArea;
    UDim m_LayoutWidth;
    String m_TextHorzAlignment;
};

namespace SEditBoxProperties
{
class SLayoutWidth : public SWidgetProperty
{
public:
    SLayoutWidth();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class SUseLayout
    : public SAccessorProperty<SEditBox, bool, &SEditBox::IsUsingLayout, &SEditBox::SetUseLayout>
{
public:
    SUseLayout();
};

class SInputNumberOnly
    : public SAccessorProperty<SEditBox, bool, &SEditBox::GetNumberOnly, &SEditBox::SetNumberOnly>
{
public:
    SInputNumberOnly();
};

class SInputCharacterOnly : public SAccessorProperty<SEditBox, bool, &SEditBox::GetCharacterOnly,
                                                     &SEditBox::SetCharacterOnly>
{
public:
    SInputCharacterOnly();
};

class SSelectionBrush : public SAccessorProperty<SEditBox, String, &SEditBox::GetSelectionBrush,
                                                 &SEditBox::SetSelectionBrush>
{
public:
    SSelectionBrush();
};

class SSelectionColor
    : public SAccessorProperty<SEditBox, ColourRect, &SEditBox::GetSelectionColours,
                               &SEditBox::SetSelectionColours>
{
public:
    SSelectionColor();
};

class STextArea
    : public SAccessorProperty<SEditBox, URect, &SEditBox::GetTextArea, &SEditBox::SetTextArea>
{
public:
    STextArea();
};

class STextColors : public SAccessorProperty<SEditBox, ColourRect, &SEditBox::GetTextColours,
                                             &SEditBox::SetTextColours>
{
public:
    STextColors();
};

class STextHorzAlignment
    : public SAccessorProperty<SEditBox, String, &SEditBox::GetTextHorzAlignment,
                               &SEditBox::SetTextHorzAlignment>
{
public:
    STextHorzAlignment();
};

class SCanPasteElement : public SAccessorProperty<SEditBox, bool, &SEditBox::GetCanPasteElement,
                                                  &SEditBox::SetCanPasteElement>
{
public:
    SCanPasteElement();
};
} // namespace SEditBoxProperties

class SEditBoxFactory : public SWidgetFactory<SEditBox, SAllocFailure::ReturnNull>
{
public:
    SEditBoxFactory() : SWidgetFactory(SEditBox::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SEditBoxFactory Instance;
};
} // namespace CEGUI
