#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/text/SEditBox.h"

#include <cstdint>
#include <map>

namespace CEGUI
{
class Scrollbar;

/// The game's multi-line text entry: the layout edit box with line breaks, line-wise caret keys
/// (Up, Down, Home, End), stricter character filters and vertical scrolling by the caret's
/// line, with two scrollbar children ("__auto_hscrollbar__", "__auto_vscrollbar__") that follow
/// and drive the scroll position. Without a layout it ignores keys and characters. UI thread
/// only.
class SMultiLineEditor : public SEditBox
{
public:
    /// A line key's handler: the key's arguments in, an unsigned result out.
    using LineKeyHandler = uint32_t (SMultiLineEditor::*)(const KeyEventArgs&);
    /// One entry of the line key table; it runs only while `m_Enabled` is exactly 1.
    struct SKeyFunc
    {
        uint32_t m_Enabled;
        LineKeyHandler m_Func;
    };

    static const char* const WidgetTypeName;

    SMultiLineEditor(const String& type, const String& name);
    ~SMultiLineEditor() override = default;

    size_t GetUsedBytes() const override;
    /// Finds the two scrollbars and follows their positions; a missing one is logged.
    void initialiseComponents() override;

    /// The line key `scancode` runs only while `enable` is 1; a key without an entry is left
    /// alone. A disabled key is handled as the edit box handles it.
    void SetKeyFuncEnable(uint32_t scancode, uint32_t enable);

    Scrollbar* GetHScrollbar() const { return m_HScrollbar; }
    Scrollbar* GetVScrollbar() const { return m_VScrollbar; }

protected:
    void onMouseMove(MouseEventArgs& e) override;
    void onKeyDown(KeyEventArgs& e) override;
    void onDoubleKeyDown(KeyEventArgs& e) override;
    void onCharacter(KeyEventArgs& e) override;
    /// Lets a text that ends in a line break keep a line for the caret.
    void onLayoutAttached() override;
    /// Keeps the caret's line inside the text area and moves the scrollbars with it.
    void UpdateScroll() override;

private:
    /// Runs the enabled line key of `e`; false when there is none.
    bool RunLineKey(KeyEventArgs& e);
    /// Whether a typed `codePoint` passes the editor's filters.
    bool AcceptsLineChar(utf32 codePoint) const;
    /// The pixel height of a line in the window's font.
    int32_t LineHeight() const;

    uint32_t KeyUp(const KeyEventArgs& e);
    uint32_t KeyDown(const KeyEventArgs& e);
    uint32_t KeyLineHome(const KeyEventArgs& e);
    uint32_t KeyLineEnd(const KeyEventArgs& e);
    uint32_t KeyNewLine(const KeyEventArgs& e);

    bool OnHScrolled(const EventArgs& e);
    bool OnVScrolled(const EventArgs& e);

    std::map<uint32_t, SKeyFunc> m_LineKeyFuncs;
    Scrollbar* m_HScrollbar;
    Scrollbar* m_VScrollbar;
};

class SMultiLineEditorFactory : public SWidgetFactory<SMultiLineEditor>
{
public:
    SMultiLineEditorFactory() : SWidgetFactory(SMultiLineEditor::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SMultiLineEditorFactory Instance;
};
} // namespace CEGUI
