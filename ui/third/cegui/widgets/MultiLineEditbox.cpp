/*
 * Edits text of several lines, with a caret, a selection, optional word wrap and two scrollbars.
 * The stored text ends in a line feed, and the caret and selection are indices into it that go no
 * further than that line feed. Each change of text, size, font or wrapping runs formatText, which
 * cuts the text into lines and then sets up the scrollbars. Typing and deleting go through
 * replaceSelection, while presses and drags turn a screen point into a text index and move the
 * caret and selection there.
 */
#include "ui/third/cegui/widgets/MultiLineEditbox.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/widgets/MultiLineEditboxProperties.h"
#include "ui/third/cegui/widgets/MultiLineEditboxWindowRenderer.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/widgets/TextUtils.h"
#include "ui/third/cegui/window/CoordConverter.h"

#include <algorithm>

namespace CEGUI
{
namespace
{
MultiLineEditboxProperties::ReadOnly s_mleReadOnly;
MultiLineEditboxProperties::WordWrap s_mleWordWrap;
MultiLineEditboxProperties::CaratIndex s_mleCaratIndex;
MultiLineEditboxProperties::SelectionStart s_mleSelectionStart;
MultiLineEditboxProperties::SelectionLength s_mleSelectionLength;
MultiLineEditboxProperties::MaxTextLength s_mleMaxTextLength;
MultiLineEditboxProperties::SelectionBrushImage s_mleSelectionBrushImage;
MultiLineEditboxProperties::ForceVertScrollbar s_mleForceVertScrollbar;

const utf32 LINE_FEED = '\n';

// A line feed is not listed here, because formatText ends a paragraph on it before it looks for
// wrap points.
bool isWrapPoint(utf32 codePoint)
{
    return codePoint == ' ' || codePoint == '\t';
}
} // namespace

// The property objects are defined above the table, since statics of one source file are built in
// the order of their definition.
PropertyInitializer MultiLineEditbox::d_propertyInitializer{&s_mleReadOnly,
                                                            &s_mleWordWrap,
                                                            &s_mleCaratIndex,
                                                            &s_mleSelectionStart,
                                                            &s_mleSelectionLength,
                                                            &s_mleMaxTextLength,
                                                            &s_mleSelectionBrushImage,
                                                            &s_mleForceVertScrollbar};

const char* const MultiLineEditbox::WidgetTypeName = "CEGUI/MultiLineEditbox";
const char* const MultiLineEditbox::VertScrollbarNameSuffix = "__auto_vscrollbar__";
const char* const MultiLineEditbox::HorzScrollbarNameSuffix = "__auto_hscrollbar__";

MultiLineEditbox::MultiLineEditbox(const String& type, const String& name)
    : PropertyChain(type, name)
{
    // Sets up the final line feed from the start, as later code subtracts one from the text length
    // without testing for an empty text.
    setText(String("\n"));
}

bool MultiLineEditbox::testClassName_impl(const String& className) const
{
    return className == "MultiLineEditbox" || Window::testClassName_impl(className);
}

// The bars are children named after this window plus a suffix. They are looked up on each call, so
// no pointer to a bar is kept that could go stale. The result is null when the child is missing or
// is not a Scrollbar.
Scrollbar* MultiLineEditbox::findScrollbar(const char* suffix) const
{
    const String name = getName() + suffix;
    for (size_t i = 0; i < getChildCount(); ++i)
    {
        Window* child = getChildAtIdx(i);
        if (child->getName() == name)
            return dynamic_cast<Scrollbar*>(child);
    }
    return nullptr;
}

Scrollbar* MultiLineEditbox::getVertScrollbar() const
{
    return findScrollbar(VertScrollbarNameSuffix);
}

Scrollbar* MultiLineEditbox::getHorzScrollbar() const
{
    return findScrollbar(HorzScrollbarNameSuffix);
}

// The scrollbar children must exist before this runs, because a bar that is missing here gets no
// subscription and its scrolling would not redraw the text.
void MultiLineEditbox::initialiseComponents()
{
    for (Scrollbar* bar : {getVertScrollbar(), getHorzScrollbar()})
    {
        if (bar)
            bar->subscribeEvent(EventScrollPositionChanged,
                                Event::Subscriber(&MultiLineEditbox::handle_scrollChange, this));
    }
    formatText();
    performChildWindowLayout();
}

// Adds the final line feed only where it is missing: "ab" becomes "ab\n", an empty text becomes
// "\n", and "ab\n" stays as it is.
void MultiLineEditbox::setText(const String& text)
{
    String terminated(text);
    if (terminated.empty() || terminated[terminated.length() - 1] != LINE_FEED)
        terminated.append(1, LINE_FEED);
    Window::setText(terminated);
}

size_t MultiLineEditbox::getSelectionStartIndex() const
{
    // Equal ends mean that nothing is selected. The caret then stands in for both ends, which lets
    // replaceSelection insert at the caret without a case of its own.
    return d_selectionStart != d_selectionEnd ? d_selectionStart : d_caratPos;
}

size_t MultiLineEditbox::getSelectionEndIndex() const
{
    return d_selectionStart != d_selectionEnd ? d_selectionEnd : d_caratPos;
}

Rect MultiLineEditbox::getTextRenderArea() const
{
    if (const auto* renderer =
            dynamic_cast<const MultiLineEditboxWindowRenderer*>(getWindowRenderer()))
        return renderer->getTextRenderArea();
    logThroughRoute("MultiLineEditbox::getTextRenderArea - This function must be implemented by "
                    "the window renderer module");
    return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

// Gives the same area as getTextRenderArea but logs nothing, since formatting and scrolling may
// ask for it while no renderer is attached. Callers then get an empty area.
Rect MultiLineEditbox::quietTextArea() const
{
    if (const auto* renderer =
            dynamic_cast<const MultiLineEditboxWindowRenderer*>(getWindowRenderer()))
        return renderer->getTextRenderArea();
    return Rect(0.0f, 0.0f, 0.0f, 0.0f);
}

void MultiLineEditbox::setReadOnly(bool setting)
{
    if (d_readOnly == setting)
        return;
    d_readOnly = setting;
    WindowEventArgs args(this);
    onReadOnlyChanged(args);
}

void MultiLineEditbox::setWordWrapping(bool setting)
{
    if (d_wordWrap == setting)
        return;
    d_wordWrap = setting;
    // The lines are rebuilt before the event, so subscribers already see the new wrapping.
    formatText();
    WindowEventArgs args(this);
    onWordWrapModeChanged(args);
}

// Clamps the index instead of refusing it: in "abc\n" the largest position is 3, just before the
// line feed, and a request for 10 lands there. A caret that does not move causes no scrolling and
// no event.
void MultiLineEditbox::setCaratIndex(size_t caratPos)
{
    // The final line feed is no place for the caret.
    const size_t last = getText().length() - 1;
    caratPos = std::min(caratPos, last);
    if (caratPos == d_caratPos)
        return;
    d_caratPos = caratPos;
    ensureCaratIsVisible();
    WindowEventArgs args(this);
    onCaratMoved(args);
}

// The selection is half open, from the start up to but not including the end. The ends may come in
// either order, so a drag backwards from 7 to 3 is stored as 3 and 7. As both are clamped to the
// final line feed, that line feed can never be selected or erased.
void MultiLineEditbox::setSelection(size_t startPos, size_t endPos)
{
    const size_t last = getText().length() - 1;
    startPos = std::min(startPos, last);
    endPos = std::min(endPos, last);
    if (startPos > endPos)
        std::swap(startPos, endPos);
    if (startPos == d_selectionStart && endPos == d_selectionEnd)
        return;
    d_selectionStart = startPos;
    d_selectionEnd = endPos;
    WindowEventArgs args(this);
    onTextSelectionChanged(args);
}

// Text over the new limit is cut and goes back through setText, which restores the line feed: with
// a limit of 3, "abcde\n" is cut to "abc" and stored as "abc\n". The limit event fires before the
// cut.
void MultiLineEditbox::setMaxTextLength(size_t maxLen)
{
    if (d_maxTextLen == maxLen)
        return;
    d_maxTextLen = maxLen;
    WindowEventArgs args(this);
    onMaximumTextLengthChanged(args);
    // The limit counts the text without its final line feed.
    if (getText().length() - 1 > d_maxTextLen)
        setText(getText().substr(0, d_maxTextLen));
}

void MultiLineEditbox::setShowVertScrollbar(bool setting)
{
    if (d_forceVertScroll == setting)
        return;
    d_forceVertScroll = setting;
    configureScrollbars();
    WindowEventArgs args(this);
    onVertScrollbarModeChanged(args);
}

void MultiLineEditbox::setSelectionBrushImage(const Image* image)
{
    // Only the pointer is stored, so the image must stay alive while it is set here.
    d_selectionBrush = image;
    invalidate();
}

float MultiLineEditbox::lineSpacing() const
{
    const Font* font = getFont(true);
    return font ? font->getLineSpacing(static_cast<uchar>(getFontSize()), getGlyphType(), 1.0f)
                : 0.0f;
}

// Measures the first `count` code points of a line, which gives the x of a caret standing after
// them. A count of 0 measures an empty string.
float MultiLineEditbox::lineExtent(const LineInfo& line, size_t count) const
{
    Font* font = getFont(true);
    if (!font)
        return 0.0f;
    return font->getTextExtent(getText().substr(line.d_startIdx, count),
                               static_cast<uchar>(getFontSize()), getGlyphType(), 1.0f);
}

// Rebuilds d_lines from nothing. The lines follow each other without gaps and together cover the
// whole text, line feeds included, which the index lookups depend on. Without a font every extent
// is 0, so no line wraps.
void MultiLineEditbox::formatText()
{
    d_lines.clear();
    d_widestExtent = 0.0f;
    const String& text = getText();
    Font* font = getFont(true);
    const auto fontSize = static_cast<uchar>(getFontSize());
    const uint glyphType = getGlyphType();
    const float areaWidth = quietTextArea().getWidth();
    auto extentOf = [&](size_t start, size_t count)
    { return font ? font->getTextExtent(text.substr(start, count), fontSize, glyphType) : 0.0f; };

    size_t start = 0;
    while (start < text.length())
    {
        size_t end = text.find(LINE_FEED, start);
        if (end == String::npos)
            end = text.length() - 1;
        // Each paragraph keeps its line feed on its last line.
        size_t paraEnd = end + 1;
        while (start < paraEnd)
        {
            size_t length = paraEnd - start;
            // The test leaves out the last code point, normally the line feed, so a paragraph
            // whose visible text just fits is not wrapped. An area without width, as when no
            // renderer is attached, turns wrapping off.
            if (d_wordWrap && areaWidth > 0.0f && extentOf(start, length - 1) > areaWidth)
            {
                // The longest run that fits, broken after its last space if it has one.
                size_t fit = 1;
                // Starting at one code point keeps the outer loop moving even when the area is
                // narrower than a single glyph.
                while (fit < length && extentOf(start, fit + 1) <= areaWidth)
                    ++fit;
                size_t wrap = fit;
                // With room for 8 code points, "hello world\n" gives a fit of 8. Stepping back
                // from there stops at 6, just after the space, so the lines become "hello " and
                // "world\n". A word without a wrap point brings this to 0 and is cut at the fit
                // instead.
                while (wrap > 0 && !isWrapPoint(text[start + wrap - 1]))
                    --wrap;
                length = wrap > 0 ? wrap : fit;
            }
            const float extent = extentOf(start, length);
            d_lines.push_back(LineInfo{start, length, extent});
            d_widestExtent = std::max(d_widestExtent, extent);
            start += length;
        }
    }
    configureScrollbars();
    invalidate();
}

// Does nothing unless both bars exist. Visibility is decided first, and the page sizes are then
// taken from the area that this leaves.
void MultiLineEditbox::configureScrollbars()
{
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    if (!vert || !horz)
        return;
    const float totalHeight = static_cast<float>(d_lines.size()) * lineSpacing();
    Rect area = quietTextArea();
    vert->setVisible(d_forceVertScroll || totalHeight > area.getHeight());
    horz->setVisible(!d_wordWrap && d_widestExtent > area.getWidth());
    // The area depends on the bars shown.
    area = quietTextArea();
    vert->setDocumentSize(totalHeight);
    vert->setPageSize(area.getHeight());
    // One step is a tenth of the visible height but at least one pixel: 20 for a height of 200,
    // and 1 for a height of 5.
    vert->setStepSize(std::max(1.0f, area.getHeight() / 10.0f));
    // The position is written back after the sizes have changed, so that the bar can fit the old
    // value to the new range.
    vert->setScrollPosition(vert->getScrollPosition());
    horz->setDocumentSize(d_widestExtent);
    horz->setPageSize(area.getWidth());
    horz->setStepSize(std::max(1.0f, area.getWidth() / 10.0f));
    horz->setScrollPosition(horz->getScrollPosition());
}

bool MultiLineEditbox::handle_scrollChange(const EventArgs&)
{
    // Scrolling does not alter the lines, so a redraw is enough.
    invalidate();
    return true;
}

size_t MultiLineEditbox::getLineNumberFromIndex(size_t index) const
{
    if (d_lines.empty())
        return 0;
    if (index < getText().length())
    {
        for (size_t line = 0; line < d_lines.size(); ++line)
        {
            if (index < d_lines[line].d_startIdx + d_lines[line].d_length)
                return line;
        }
    }
    logThroughRoute("MultiLineEditbox::getLineNumberFromIndex - Unable to identify a line from "
                    "the given, invalid, index.");
    return 0;
}

// Maps a screen point to a text index in steps: to window pixels, to the text area, then to the
// whole document by adding the scroll positions. Points above the text give the first line and
// points below it the last.
size_t MultiLineEditbox::getTextIndexFromPosition(const Point& pt) const
{
    if (d_lines.empty())
        return 0;
    Vector2 local = CoordConverter::screenToWindow(this, &pt);
    const Rect area = quietTextArea();
    local.d_x -= area.d_left;
    local.d_y -= area.d_top;
    if (const Scrollbar* horz = getHorzScrollbar())
        local.d_x += horz->getScrollPosition();
    if (const Scrollbar* vert = getVertScrollbar())
        local.d_y += vert->getScrollPosition();
    const float spacing = lineSpacing();
    size_t line = 0;
    if (spacing > 0.0f && local.d_y > 0.0f)
        line = std::min(static_cast<size_t>(local.d_y / spacing), d_lines.size() - 1);
    const LineInfo& info = d_lines[line];
    Font* font = getFont(true);
    size_t column = 0;
    if (font)
        column = font->getCharAtPixel(getText().substr(info.d_startIdx, info.d_length), 0,
                                      static_cast<uchar>(getFontSize()), getGlyphType(), local.d_x);
    // Not past the line's last code point (its line feed or wrap point).
    if (info.d_length > 0)
        column = std::min(column, info.d_length - 1);
    return info.d_startIdx + column;
}

// Scrolls just far enough to show the caret and leaves the bars alone when it is already in view.
// Needs d_lines to match the current text, because the caret's line is looked up there.
void MultiLineEditbox::ensureCaratIsVisible()
{
    Scrollbar* vert = getVertScrollbar();
    Scrollbar* horz = getHorzScrollbar();
    if (!vert || !horz || d_lines.empty())
        return;
    const size_t line = getLineNumberFromIndex(d_caratPos);
    const float spacing = lineSpacing();
    const float top = static_cast<float>(line) * spacing;
    const Rect area = quietTextArea();
    const float vpos = vert->getScrollPosition();
    if (top < vpos)
        vert->setScrollPosition(top);
    else if (top + spacing > vpos + area.getHeight())
        vert->setScrollPosition(top + spacing - area.getHeight());
    const LineInfo& info = d_lines[line];
    const float x = lineExtent(info, d_caratPos - info.d_startIdx);
    const float hpos = horz->getScrollPosition();
    if (x < hpos)
        horz->setScrollPosition(x);
    else if (x > hpos + area.getWidth())
        horz->setScrollPosition(x - area.getWidth());
}

void MultiLineEditbox::clearSelection()
{
    setSelection(0, 0);
}

// Replaces the selection, or inserts at the caret when there is none; an empty string just
// deletes. The work is done on a copy, so a result that is too long fires the full event and
// returns false with text, caret and selection untouched.
bool MultiLineEditbox::replaceSelection(const String& insert)
{
    String text(getText());
    const size_t start = getSelectionStartIndex();
    text.erase(start, getSelectionLength());
    // The final line feed is not counted. Replacing "bc" in "abcd\n" by "X" first leaves "ad\n",
    // so 2 + 1 = 3 is compared with the limit.
    if (text.length() - 1 + insert.length() > d_maxTextLen)
    {
        WindowEventArgs args(this);
        onEditboxFullEvent(args);
        return false;
    }
    text.insert(start, insert);
    // These members are set directly because setSelection and setCaratIndex clamp to the text
    // still stored, which may be too short for the new caret. No selection event fires here.
    d_selectionStart = d_selectionEnd = 0;
    // The caret moves first, so that text-changed subscribers see it after the insert.
    d_caratPos = start + insert.length();
    setText(text);
    WindowEventArgs args(this);
    onCaratMoved(args);
    return true;
}

// Used by the movement keys, which drop the selection even when the caret cannot move any further.
void MultiLineEditbox::moveCaret(size_t index)
{
    clearSelection();
    setCaratIndex(index);
}

// On the first line going up, or the last going down, nothing happens and the selection stays. The
// x is measured afresh from the caret on each move, so passing through a short line loses the
// former column.
void MultiLineEditbox::handleLineUpDown(bool down)
{
    const size_t line = getLineNumberFromIndex(d_caratPos);
    if ((!down && line == 0) || (down && line + 1 >= d_lines.size()))
        return;
    // The same pixel x on the neighbouring line.
    const float x = lineExtent(d_lines[line], d_caratPos - d_lines[line].d_startIdx);
    const LineInfo& next = d_lines[down ? line + 1 : line - 1];
    Font* font = getFont(true);
    size_t column = font
                        ? font->getCharAtPixel(getText().substr(next.d_startIdx, next.d_length), 0,
                                               static_cast<uchar>(getFontSize()), getGlyphType(), x)
                        : 0;
    // Keeps the caret before the line's last code point, as the index after it already belongs to
    // the following line.
    if (next.d_length > 0)
        column = std::min(column, next.d_length - 1);
    moveCaret(next.d_startIdx + column);
}

// The press becomes the fixed end of the selection, and dragTo moves the other end. Without the
// input capture no drag starts, since its end is noticed in onCaptureLost.
void MultiLineEditbox::beginDrag(const Point& position)
{
    if (!captureInput())
        return;
    clearSelection();
    d_dragging = true;
    d_dragAnchorIdx = getTextIndexFromPosition(position);
    setCaratIndex(d_dragAnchorIdx);
}

void MultiLineEditbox::dragTo(const Point& position)
{
    if (!d_dragging)
        return;
    // The caret moves first because setSelection uses the clamped position it ends up at.
    setCaratIndex(getTextIndexFromPosition(position));
    setSelection(d_caratPos, d_dragAnchorIdx);
}

void MultiLineEditbox::selectWordAtCaret()
{
    const String& text = getText();
    // The anchor moves to the start of the word as well, so a drag that is still active extends
    // from there.
    d_dragAnchorIdx = TextUtils::getWordStartIdx(text, d_caratPos + 1);
    const size_t end = TextUtils::getNextWordStartIdx(text, d_caratPos);
    setCaratIndex(end);
    setSelection(d_dragAnchorIdx, end);
}

// Clamping has to come before the layout and scrolling steps, because a shorter text could leave
// the caret past its end, where no line can be found for it.
void MultiLineEditbox::onTextChanged(WindowEventArgs& e)
{
    Window::onTextChanged(e);
    // The caret and the selection stay inside the new text.
    const size_t last = getText().length() - 1;
    d_caratPos = std::min(d_caratPos, last);
    d_selectionStart = std::min(d_selectionStart, last);
    d_selectionEnd = std::min(d_selectionEnd, last);
    formatText();
    ensureCaratIsVisible();
    ++e.handled;
}

void MultiLineEditbox::onSized(WindowEventArgs& e)
{
    Window::onSized(e);
    // Needed without word wrap too, as the scrollbar page sizes depend on the area.
    formatText();
}

void MultiLineEditbox::onFontChanged(WindowEventArgs& e)
{
    Window::onFontChanged(e);
    formatText();
}

void MultiLineEditbox::onMouseButtonDown(MouseEventArgs& e)
{
    Window::onMouseButtonDown(e);
    if (e.button != LeftButton)
        return;
    beginDrag(e.position);
    ++e.handled;
}

void MultiLineEditbox::onMouseButtonUp(MouseEventArgs& e)
{
    Window::onMouseButtonUp(e);
    if (e.button != LeftButton)
        return;
    // The drag flag is not touched here but in onCaptureLost, which also covers losing the input
    // to another window.
    releaseInput();
    ++e.handled;
}

void MultiLineEditbox::onMouseDoubleClicked(MouseEventArgs& e)
{
    Window::onMouseDoubleClicked(e);
    if (e.button != LeftButton)
        return;
    selectWordAtCaret();
    ++e.handled;
}

void MultiLineEditbox::onMouseMove(MouseEventArgs& e)
{
    Window::onMouseMove(e);
    dragTo(e.position);
    ++e.handled;
}

void MultiLineEditbox::onCaptureLost(WindowEventArgs& e)
{
    d_dragging = false;
    Window::onCaptureLost(e);
    ++e.handled;
}

void MultiLineEditbox::onTouchDown(TouchEventArgs& e)
{
    Window::onTouchDown(e);
    beginDrag(e.position);
    ++e.handled;
}

void MultiLineEditbox::onTouchUp(TouchEventArgs& e)
{
    Window::onTouchUp(e);
    releaseInput();
    ++e.handled;
}

void MultiLineEditbox::onTouchDoubleClick(TouchEventArgs& e)
{
    Window::onTouchDoubleClick(e);
    selectWordAtCaret();
    ++e.handled;
}

void MultiLineEditbox::onTouchMove(TouchEventArgs& e)
{
    Window::onTouchMove(e);
    dragTo(e.position);
    ++e.handled;
}

// Subscribers see the character first and can keep it out of the text by marking the event
// handled. A character that does not fit is left unhandled.
void MultiLineEditbox::onCharacter(KeyEventArgs& e)
{
    fireEvent(EventCharacterKey, e);
    if (e.handled != 0 || !hasInputFocus() || d_readOnly)
        return;
    if (replaceSelection(String(1, e.codepoint)))
        ++e.handled;
}

// Subscribers come first here too. Keys with a case below count as handled even if they changed
// nothing, while other keys return early and stay unhandled.
void MultiLineEditbox::onKeyDown(KeyEventArgs& e)
{
    fireEvent(EventKeyDown, e);
    if (e.handled != 0 || !hasInputFocus())
        return;
    const size_t lineStart =
        d_lines.empty() ? 0 : d_lines[getLineNumberFromIndex(d_caratPos)].d_startIdx;
    switch (e.scancode)
    {
    case Key::Return:
    case Key::NumpadEnter:
        if (!d_readOnly)
            replaceSelection(String(1, LINE_FEED));
        break;
    case Key::Backspace:
        if (d_readOnly)
            break;
        // With no selection, the code point before the caret is selected and then removed like any
        // other selection. At index 0 there is nothing to select, so nothing is removed.
        if (getSelectionLength() == 0 && d_caratPos > 0)
            setSelection(d_caratPos - 1, d_caratPos);
        if (getSelectionLength() != 0)
            replaceSelection(String());
        break;
    case Key::Delete:
        if (d_readOnly)
            break;
        // At the end of "abc\n" the caret is 3, and the range 3 to 4 is clamped to 3 and 3. The
        // selection stays empty and the final line feed survives.
        if (getSelectionLength() == 0)
            setSelection(d_caratPos, d_caratPos + 1);
        if (getSelectionLength() != 0)
            replaceSelection(String());
        break;
    case Key::ArrowLeft:
        moveCaret(d_caratPos > 0 ? d_caratPos - 1 : 0);
        break;
    case Key::ArrowRight:
        // May ask for one past the last position, which setCaratIndex clamps.
        moveCaret(d_caratPos + 1);
        break;
    case Key::ArrowUp:
        handleLineUpDown(false);
        break;
    case Key::ArrowDown:
        handleLineUpDown(true);
        break;
    case Key::Home:
        moveCaret((e.sysKeys & Control) ? 0 : lineStart);
        break;
    case Key::End:
    {
        size_t end = getText().length() - 1;
        if (!(e.sysKeys & Control) && !d_lines.empty())
        {
            const LineInfo& line = d_lines[getLineNumberFromIndex(d_caratPos)];
            // Lands before the line's last code point: a line that starts at 6 with length 6 gives
            // 11, the index of its line feed. With Control held, the end of the whole text is used
            // instead.
            end = line.d_startIdx + line.d_length - 1;
        }
        moveCaret(end);
        break;
    }
    default:
        return;
    }
    ++e.handled;
}

void MultiLineEditbox::onReadOnlyChanged(WindowEventArgs& e)
{
    invalidate();
    fireEvent(EventReadOnlyModeChanged, e);
}

void MultiLineEditbox::onWordWrapModeChanged(WindowEventArgs& e)
{
    invalidate();
    fireEvent(EventWordWrapModeChanged, e);
}

void MultiLineEditbox::onMaximumTextLengthChanged(WindowEventArgs& e)
{
    fireEvent(EventMaximumTextLengthChanged, e);
}

void MultiLineEditbox::onCaratMoved(WindowEventArgs& e)
{
    invalidate();
    fireEvent(EventCaratMoved, e);
}

void MultiLineEditbox::onTextSelectionChanged(WindowEventArgs& e)
{
    invalidate();
    fireEvent(EventTextSelectionChanged, e);
}

void MultiLineEditbox::onEditboxFullEvent(WindowEventArgs& e)
{
    fireEvent(EventEditboxFull, e);
}

void MultiLineEditbox::onVertScrollbarModeChanged(WindowEventArgs& e)
{
    invalidate();
    fireEvent(EventVertScrollbarModeChanged, e);
}
} // namespace CEGUI
