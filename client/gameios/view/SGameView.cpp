/*
 * Connects the platform's touch and text-input events with the game. The constructor registers the
 * object with the driver, and OnPlatformEvent then sorts what arrives. Touches are multiplied by
 * the screen scale and handed to the game UI together with the finger's previous point. Text
 * events count only while the view is first responder: typed text is appended to a UTF-16 store
 * and sent to the application unit by unit, while marked text is held apart until it is committed.
 * The remaining methods answer the text-input system's questions about positions and ranges,
 * several of them with fixed values.
 */
#include "client/gameios/view/SGameView.h"

#include <algorithm>

#include "client/gameios/host/SIOSApp.h"
#include "engine/base/system/SConvert.h"
#include "engine/base/system/STime.h"
#include "platform/IPlatformTextInputDelegate.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformTextTokenizer.h"
#include "platform/SPlatformView.h"
#include "platform/console/SConsole.h"
#include "platform/driver/IPlatformDriver.h"
#include "ui/gameui/manager/IUiManager.h"

SGameView::SGameView(IPlatformDriver* driver, SPlatformView* view) : m_driver(driver)
{
    // Without a view from the caller one is allocated here, so the methods below can use m_view
    // without a null check.
    if (view != nullptr)
        m_view.Reset(view);
    else
        m_view.Adopt(SPlatformView::Alloc());
    m_view->SetName("game");
    if (m_driver != nullptr)
        m_driver->AddEventListener(this);
}

SGameView::~SGameView()
{
    // Ends the registration made in the constructor; otherwise the driver would keep calling a
    // destroyed listener.
    if (m_driver != nullptr)
        m_driver->RemoveEventListener(this);
}

std::unique_ptr<SGameView> SGameView::viewWithFrame(IPlatformDriver* driver,
                                                    const SPlatformRect& frame)
{
    // The null view makes the constructor allocate one, which then gets its frame; the text state
    // starts out empty with the selection at 0.
    auto view = std::make_unique<SGameView>(driver, nullptr);
    view->m_view->InitWithFrame(frame);
    view->m_textStore.clear();
    view->m_currentMarkedText.clear();
    view->m_selectedTextRange = TextRange(TextPosition(0), TextPosition(0));
    return view;
}

bool SGameView::becomeFirstResponder()
{
    // This flag is what OnPlatformEvent tests before it lets keyboard events through.
    m_firstResponder = true;
    return true;
}

bool SGameView::resignFirstResponder()
{
    m_firstResponder = false;
    return true;
}

bool SGameView::gestureRecognizerShouldReceiveTouch(const SPlatformView* touchView) const
{
    // Only touches on the game view itself count, not those on a view lying over it.
    return touchView == m_view.Get();
}

void SGameView::ForwardTouches(const std::vector<SGameTouch>& touches, int32_t kind)
{
    SIOSApp* app = g_App.load();
    // Without a ready UI the touches are dropped and no points are recorded. The uses of app below
    // rest on ReadyUi giving null for a null application.
    IUiManager* ui = SIOSApp::ReadyUi(app);
    if (ui == nullptr)
        return;
    const float scale = SPlatformScreen::GetMain().Scale;
    for (const SGameTouch& touch : touches)
    {
        // Read once per touch, so that Begin and Update stay paired even if the switch changes
        // while the UI handles the event.
        const uint32_t statistics = app->m_bStatEnabled.load();
        if (statistics != 0)
            app->m_KeyTime.Begin(SGetMilliSecondes());
        // The cast drops the fraction: at scale 2, 10.6 becomes 21.2 and then 21. Previous points
        // are stored after this step, so both points the UI gets are in the same units.
        const int32_t x = static_cast<int32_t>(touch.X * scale);
        const int32_t y = static_cast<int32_t>(touch.Y * scale);
        const std::pair<int32_t, int32_t> previous = TakePreviousPoint(touch.Id, kind, x, y);
        ui->OnTouchEvent(kind, touch.Id, x, y, previous.first, previous.second);
        if (statistics != 0)
            app->m_KeyTime.Update(SGetMilliSecondes());
    }
}

// Returns the finger's last point and records the new one in a single step. For a finger going
// down at (10,20), moving to (15,20) and lifting at (15,22), the results are (0,0), (10,20) and
// (15,20), and the lift removes its entry.
std::pair<int32_t, int32_t> SGameView::TakePreviousPoint(uint32_t id, int32_t kind, int32_t x,
                                                         int32_t y)
{
    std::pair<int32_t, int32_t> previous(0, 0);
    const auto held = m_touchPoints.find(id);
    if (held != m_touchPoints.end())
        previous = held->second;
    if (kind == TOUCH_ENDED)
    {
        // Erasing the end iterator is undefined, so an end for a finger that was never recorded
        // must skip this.
        if (held != m_touchPoints.end())
            m_touchPoints.erase(held);
    }
    else
    {
        m_touchPoints[id] = std::make_pair(x, y);
    }
    // A touch down has no previous point.
    return kind == TOUCH_BEGAN ? std::make_pair(0, 0) : previous;
}

void SGameView::touchesBegan(const std::vector<SGameTouch>& touches)
{
    ForwardTouches(touches, TOUCH_BEGAN);
}

void SGameView::touchesMoved(const std::vector<SGameTouch>& touches)
{
    ForwardTouches(touches, TOUCH_MOVED);
}

void SGameView::touchesEnded(const std::vector<SGameTouch>& touches)
{
    ForwardTouches(touches, TOUCH_ENDED);
}

void SGameView::touchesCancelled(const std::vector<SGameTouch>& touches)
{
    // A cancelled touch is reported as an ended one, so the UI sees the finger leave and its
    // recorded point is dropped.
    ForwardTouches(touches, TOUCH_ENDED);
}

void SGameView::keyboard(bool show, int32_t cursor, const std::string& text, int32_t mask)
{
    (void)cursor;
    // Hiding only gives up the first responder; the stored text and the keyboard type stay until
    // the next show replaces them.
    if (!show)
    {
        resignFirstResponder();
        return;
    }
    // While m_keyboardShown is set, a further show request must not replace the text being edited.
    if (m_keyboardShown)
        return;
    // Bit 1 of the mask wins over bit 2, so a mask of 3 selects numbers and punctuation.
    if ((mask & 1) != 0)
        m_keyboardType = KEYBOARD_NUMBERS_AND_PUNCTUATION;
    else if ((mask & 2) != 0)
        m_keyboardType = KEYBOARD_NUMBER_PAD;
    else
        m_keyboardType = KEYBOARD_DEFAULT;
    m_autocapitalizationType = 0;
    // The given text becomes the whole store. Marked text is dropped with it, so that an
    // unfinished composition from an earlier input cannot be committed into the new text.
    m_textStore = Utf16(text);
    m_currentMarkedText.clear();
    m_currentMarkedSelectedRange = MarkedRange();
    becomeFirstResponder();
}

void SGameView::SendCharacters(const std::u16string& text)
{
    SIOSApp* app = g_App.load();
    if (app == nullptr)
        return;
    // The units go out singly, so a character beyond U+FFFF arrives as two calls: U+1F600 as
    // 0xD83D, then 0xDE00.
    for (const char16_t unit : text)
        app->OnCharInput(static_cast<uint32_t>(unit));
}

void SGameView::TextWillChange()
{
    if (m_inputDelegate != nullptr)
        m_inputDelegate->textWillChange(m_view.Get());
}

void SGameView::TextDidChange()
{
    if (m_inputDelegate != nullptr)
        m_inputDelegate->textDidChange(m_view.Get());
}

void SGameView::insertText(const std::u16string& text)
{
    // The edit menu would be hidden here; this platform shows none.
    TextWillChange();
    // Text is added at the end of the store, wherever the selection is. The input delegate is told
    // before and after the change, and the application gets the characters last.
    m_textStore += text;
    TextDidChange();
    m_view->SetNeedsDisplay();
    SendCharacters(text);
}

void SGameView::deleteBackward()
{
    // With an empty store the key stops here, and the game UI gets no backspace either.
    if (m_textStore.empty())
        return;
    m_textStore.pop_back();
    // The caret follows the new end: "ab" becomes "a" with an empty selection at 1. This is done
    // before the UI is looked up, so the store changes even when no UI is ready.
    const TextPosition end(static_cast<uint32_t>(m_textStore.size()));
    m_selectedTextRange = TextRange(end, end);
    m_view->SetNeedsDisplay();
    SIOSApp* app = g_App.load();
    IUiManager* ui = SIOSApp::ReadyUi(app);
    if (ui == nullptr)
        return;
    const uint32_t statistics = app->m_bStatEnabled.load();
    if (statistics != 0)
        app->m_KeyTime.Begin(SGetMilliSecondes());
    // The UI learns of the deletion as a key-down event, unlike typed text, which goes through
    // OnCharInput.
    ui->OnKeyEvent(KEY_DOWN, KEY_BACKSPACE);
    if (statistics != 0)
        app->m_KeyTime.Update(SGetMilliSecondes());
}

void SGameView::setMarkedText(const std::u16string& text, const MarkedRange& selectedRange)
{
    // Each call replaces the whole composition. The application hears nothing of it until
    // unmarkText commits it.
    m_currentMarkedText = text;
    m_currentMarkedSelectedRange = selectedRange;
    m_view->SetNeedsDisplay();
}

void SGameView::unmarkText()
{
    // Commits the composition: it joins the store, goes to the application and is then cleared, so
    // a second call adds and sends nothing.
    const std::u16string committed = m_currentMarkedText;
    m_textStore += committed;
    SendCharacters(committed);
    m_currentMarkedText.clear();
    m_currentMarkedSelectedRange = MarkedRange();
}

void SGameView::replaceRange(const TextRange& range, const std::u16string* text)
{
    if (text == nullptr)
        return;
    TextWillChange();
    const uint32_t length = static_cast<uint32_t>(m_textStore.size());
    const uint32_t a = range.start().position();
    // The end is cut to the buffer, and an end before the start replaces nothing, so that no
    // range reaches past the text.
    const uint32_t b = std::min(range.end().position(), length);
    if (a >= length || b < a)
        return;
    // For "hello" and the range 1 to 9 the end is cut to 5, so replacing with "i" gives "hi" and
    // puts the caret at 2.
    m_textStore.replace(a, b - a, *text);
    const TextPosition caret(a + static_cast<uint32_t>(text->size()));
    m_selectedTextRange = TextRange(caret, caret);
    TextDidChange();
    m_view->SetNeedsDisplay();
}

std::u16string SGameView::textInRange(const TextRange& range) const
{
    (void)range;
    return m_textStore;
}

TextRange SGameView::selectedTextRange() const
{
    // Spans the marked text from 0 to its length, and is empty at 0 when nothing is marked;
    // m_selectedTextRange is not consulted.
    return TextRange(TextPosition(0),
                     TextPosition(static_cast<uint32_t>(m_currentMarkedText.size())));
}

void SGameView::setSelectedTextRange(const TextRange& range)
{
    (void)range;
    if (m_inputDelegate != nullptr)
    {
        m_inputDelegate->selectionWillChange(m_view.Get());
        m_inputDelegate->selectionDidChange(m_view.Get());
    }
    m_view->SetNeedsDisplay();
}

TextPosition SGameView::endOfDocument() const
{
    return TextPosition(static_cast<uint32_t>(m_textStore.size()) - 1u);
}

TextRange SGameView::textRangeFromPosition(const TextPosition& from, const TextPosition& to) const
{
    return TextRange(from, to);
}

TextPosition SGameView::positionFromPosition(const TextPosition& position, int32_t offset) const
{
    // A negative offset works through unsigned wrap-around: 5 with -2 adds 0xFFFFFFFE and gives 3.
    return TextPosition(position.position() + static_cast<uint32_t>(offset));
}

TextPosition SGameView::positionFromPosition(const TextPosition& position, int32_t direction,
                                             int32_t offset) const
{
    (void)direction;
    return positionFromPosition(position, offset);
}

int32_t SGameView::comparePosition(const TextPosition& position, const TextPosition& other) const
{
    // Compared as signed numbers, so a position that was moved below 0 and wrapped still sorts
    // before 0.
    const int32_t a = static_cast<int32_t>(position.position());
    const int32_t b = static_cast<int32_t>(other.position());
    return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t SGameView::offsetFromPosition(const TextPosition& from, const TextPosition& to) const
{
    // The unsigned difference turns negative in the cast when to lies before from: from 5 to 3
    // gives -2.
    return static_cast<int32_t>(to.position() - from.position());
}

SPlatformTextTokenizer* SGameView::tokenizer()
{
    // Created on the first request and reused afterwards. The object keeps ownership, so the
    // returned pointer must not be deleted or outlive it.
    if (!m_tokenizer)
        m_tokenizer = std::make_unique<SPlatformTextTokenizer>(m_view.Get());
    return m_tokenizer.get();
}

TextPosition SGameView::closestPositionToPoint(float x, float y) const
{
    (void)x;
    (void)y;
    return TextPosition(0);
}

TextPosition SGameView::closestPositionToPoint(float x, float y, const TextRange& range) const
{
    (void)range;
    return closestPositionToPoint(x, y);
}

TextRange SGameView::characterRangeAtPoint(float x, float y) const
{
    const TextPosition position = closestPositionToPoint(x, y);
    // An empty range: both ends are the one closest position.
    return TextRange(position, position);
}

std::optional<TextPosition> SGameView::positionWithinRange(const TextRange& range,
                                                           int32_t direction) const
{
    (void)range;
    (void)direction;
    return std::nullopt;
}

std::optional<TextRange> SGameView::characterRangeByExtendingPosition(const TextPosition& position,
                                                                      int32_t direction) const
{
    (void)position;
    (void)direction;
    return std::nullopt;
}

int32_t SGameView::baseWritingDirectionForPosition(const TextPosition& position,
                                                   int32_t direction) const
{
    (void)position;
    (void)direction;
    return 0;
}

void SGameView::setBaseWritingDirection(int32_t writingDirection, const TextRange& range)
{
    (void)writingDirection;
    (void)range;
}

SPlatformRect SGameView::firstRectForRange(const TextRange& range) const
{
    (void)range;
    return SPlatformRect{};
}

SPlatformRect SGameView::caretRectForPosition(const TextPosition& position) const
{
    (void)position;
    return CARET_RECT;
}

SPlatformRect SGameView::rectForTextWithInset(float inset) const
{
    const SPlatformRect bounds = m_view->GetBounds();
    // The inset applies on all four sides, so width and height lose it twice: bounds of 100 by 40
    // at (0,0) with inset 5 give 90 by 30 at (5,5).
    return SPlatformRect{bounds.X + inset, bounds.Y + inset, bounds.Width - 2.0f * inset,
                         bounds.Height - 2.0f * inset};
}

std::map<std::string, std::string> SGameView::textStylingAtPosition(const TextPosition& position,
                                                                    int32_t direction) const
{
    (void)position;
    (void)direction;
    SConsoleWrite("-[SGameView textStylingAtPosition:inDirection:]\n");
    return {};
}

std::optional<TextPosition>
SGameView::positionWithinRangeAtCharacterOffset(const TextRange& range,
                                                uint32_t characterOffset) const
{
    (void)range;
    (void)characterOffset;
    SConsoleWrite("-[SGameView positionWithinRange:atCharacterOffset:]\n");
    return std::nullopt;
}

uint32_t SGameView::characterOffsetOfPosition(const TextPosition& position,
                                              const TextRange& range) const
{
    (void)position;
    (void)range;
    SConsoleWrite("-[SGameView characterOffsetOfPosition:withinRange:]\n");
    return 0;
}

std::u16string SGameView::Utf16(const std::string& utf8)
{
    // A UTF-8 byte never gives more than one UTF-16 unit.
    std::vector<uint16_t> units(utf8.size() + 1);
    // The converter counts in bytes on both sides, hence the doubled capacity here and the halved
    // result below: "abc" gives 6 bytes, thus 3 units. The extra unit keeps the buffer from being
    // empty for empty text.
    const int32_t bytes =
        SConvertToUtf16(utf8.data(), static_cast<uint32_t>(utf8.size()), units.data(),
                        static_cast<uint32_t>(units.size() * 2), "utf-8");
    // A negative count means the conversion failed; the caller then gets empty text.
    if (bytes < 0)
        return std::u16string();
    return std::u16string(units.begin(), units.begin() + bytes / 2);
}

void SGameView::OnPlatformEvent(const SPlatformEvent& event)
{
    const SGameTouch touch{event.TouchId, event.X, event.Y};
    // Fingers reach the view only while it is on screen and takes them.
    const bool touchable =
        m_view->GetSuperview() != nullptr && m_view->IsUserInteractionEnabled() != 0;
    // Touch events are settled in this first switch and return even when the view takes no
    // touches, so they never depend on the first-responder state. Every other kind goes on to the
    // check below.
    switch (event.Kind)
    {
    case SPLATFORM_EVENT_TOUCH_DOWN:
        if (touchable)
            touchesBegan({touch});
        return;
    case SPLATFORM_EVENT_TOUCH_MOVE:
        if (touchable)
            touchesMoved({touch});
        return;
    case SPLATFORM_EVENT_TOUCH_UP:
        if (touchable)
            touchesEnded({touch});
        return;
    case SPLATFORM_EVENT_TOUCH_CANCEL:
        if (touchable)
            touchesCancelled({touch});
        return;
    default:
        break;
    }
    // The keyboard types only into the first responder.
    if (!m_firstResponder)
        return;
    switch (event.Kind)
    {
    case SPLATFORM_EVENT_INSERT_TEXT:
        insertText(Utf16(event.Text));
        break;
    case SPLATFORM_EVENT_MARKED_TEXT:
    {
        const std::u16string marked = Utf16(event.Text);
        // The selection inside the composition is an empty range behind its last unit: for "ab" it
        // is {2, 0}.
        setMarkedText(marked, MarkedRange{static_cast<uint32_t>(marked.size()), 0});
        break;
    }
    case SPLATFORM_EVENT_COMMIT_TEXT:
        // What gets committed is the composition kept from the last marked-text event; the text of
        // this event is not read.
        unmarkText();
        break;
    case SPLATFORM_EVENT_BACKSPACE:
        deleteBackward();
        break;
    default:
        break;
    }
}
