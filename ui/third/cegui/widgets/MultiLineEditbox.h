#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

#include <cstddef>
#include <vector>

namespace CEGUI
{
class Image;
class Scrollbar;

/// A text entry of several lines ("CEGUI/MultiLineEditbox"). Its text always ends with a line
/// feed. The text is split into lines at line feeds and, with word wrap, at the last word
/// boundary that fits the text area (a longer word at the code point that overflows); the
/// scroll bars ("__auto_vscrollbar__", "__auto_hscrollbar__", when the look makes them) follow
/// the lines. A press (left button or touch) puts the caret at the point and a drag selects
/// from there; a double click or double tap selects the word at the caret. Where the text goes
/// is the renderer's business (`MultiLineEditboxWindowRenderer`). UI thread only.
class MultiLineEditbox : public PropertyChain<MultiLineEditbox, Window>
{
public:
    /// One formatted line: where it starts in the text, its code points and its width.
    struct LineInfo
    {
        size_t d_startIdx;
        size_t d_length;
        float d_extent;
    };

    static const char* const WidgetTypeName;
    static const char* const VertScrollbarNameSuffix;
    static const char* const HorzScrollbarNameSuffix;
    /// The largest maximum length, also the starting one.
    static constexpr size_t MAX_TEXT_LENGTH = 1073741824;
    /// The class table: "MultiLineReadOnly", "WordWrap", "CaratIndex", "SelectionStart",
    /// "SelectionLength", "MaxTextLength", "SelectionBrushImage", "ForceVertScrollbar".
    static PropertyInitializer d_propertyInitializer;

    MultiLineEditbox(const String& type, const String& name);

    /// Follows the scroll bars and formats the text.
    void initialiseComponents() override;
    /// Stores the text with a line feed at its end (added when missing).
    void setText(const String& text) override;
    using Window::setText;

    bool hasInputFocus() const { return isActive(); }
    bool isReadOnly() const { return d_readOnly; }
    bool isWordWrapped() const { return d_wordWrap; }
    size_t getCaratIndex() const { return d_caratPos; }
    /// The selection's start, or the caret index when nothing is selected.
    size_t getSelectionStartIndex() const;
    size_t getSelectionEndIndex() const;
    size_t getSelectionLength() const { return d_selectionEnd - d_selectionStart; }
    size_t getMaxTextLength() const { return d_maxTextLen; }
    bool isVertScrollbarAlwaysShown() const { return d_forceVertScroll; }
    const Image* getSelectionBrushImage() const { return d_selectionBrush; }
    const std::vector<LineInfo>& getFormattedLines() const { return d_lines; }
    /// The scroll-bar children; null when the look made none.
    Scrollbar* getVertScrollbar() const;
    Scrollbar* getHorzScrollbar() const;

    void setReadOnly(bool setting);
    void setWordWrapping(bool setting);
    /// Clamped to the last code point before the final line feed; EventCaratMoved on a change.
    void setCaratIndex(size_t caratPos);
    /// Both ends clamped and ordered; EventTextSelectionChanged on a change.
    void setSelection(size_t startPos, size_t endPos);
    /// EventMaximumTextLengthChanged on a change; a longer text is cut.
    void setMaxTextLength(size_t maxLen);
    void setShowVertScrollbar(bool setting);
    void setSelectionBrushImage(const Image* image);

    /// The renderer's text area; logs and answers an empty rectangle without a multi-line
    /// renderer.
    Rect getTextRenderArea() const;
    /// The line holding text index `index`; logs and answers 0 for an index past the text.
    size_t getLineNumberFromIndex(size_t index) const;
    /// The text index at `pt` (screen pixels).
    size_t getTextIndexFromPosition(const Point& pt) const;
    /// Scrolls the least that shows the caret.
    void ensureCaratIsVisible();
    /// Splits the text into lines again and sets the scroll bars up.
    void formatText();

protected:
    virtual void onReadOnlyChanged(WindowEventArgs& e);
    virtual void onWordWrapModeChanged(WindowEventArgs& e);
    virtual void onMaximumTextLengthChanged(WindowEventArgs& e);
    virtual void onCaratMoved(WindowEventArgs& e);
    virtual void onTextSelectionChanged(WindowEventArgs& e);
    virtual void onEditboxFullEvent(WindowEventArgs& e);
    virtual void onVertScrollbarModeChanged(WindowEventArgs& e);

    void onTextChanged(WindowEventArgs& e) override;
    void onSized(WindowEventArgs& e) override;
    void onFontChanged(WindowEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onMouseDoubleClicked(MouseEventArgs& e) override;
    void onMouseMove(MouseEventArgs& e) override;
    void onCaptureLost(WindowEventArgs& e) override;
    void onCharacter(KeyEventArgs& e) override;
    void onKeyDown(KeyEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onTouchDoubleClick(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;

private:
    // The pointer behaviour shared by the left button and touches; `position` in screen pixels.
    void beginDrag(const Point& position);
    void dragTo(const Point& position);
    void selectWordAtCaret();

    void clearSelection();
    /// Replaces the selection by `insert`, the caret after it; false when the text is full.
    bool replaceSelection(const String& insert);
    void moveCaret(size_t index);
    void handleLineUpDown(bool down);
    /// The width of a line's first `count` code points.
    float lineExtent(const LineInfo& line, size_t count) const;
    float lineSpacing() const;
    /// The renderer's text area without the missing-renderer message: the box formats its
    /// text from construction on, before any renderer is attached.
    Rect quietTextArea() const;
    void configureScrollbars();
    Scrollbar* findScrollbar(const char* suffix) const;
    bool handle_scrollChange(const EventArgs& e);

    bool d_readOnly = false;
    bool d_wordWrap = true;
    bool d_forceVertScroll = false;
    size_t d_maxTextLen = MAX_TEXT_LENGTH;
    size_t d_caratPos = 0;
    size_t d_selectionStart = 0;
    size_t d_selectionEnd = 0;
    bool d_dragging = false;
    size_t d_dragAnchorIdx = 0;
    std::vector<LineInfo> d_lines;
    float d_widestExtent = 0.0f;
    /// Null once the image goes.
    WeakRef<const Image> d_selectionBrush;
};
} // namespace CEGUI
