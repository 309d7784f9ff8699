#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/gameios/view/TextPosition.h"
#include "client/gameios/view/TextRange.h"
#include "platform/SPlatformGeometry.h"
#include "platform/SPlatformObject.h"
#include "platform/driver/SPlatformEvent.h"

class IPlatformDriver;
class IPlatformTextInputDelegate;
class SPlatformTextTokenizer;
class SPlatformView;

/// One finger of a touch event: the driver's touch id (stable from down to
/// up, it stands for the touch's identity) and its place in view points.
struct SGameTouch
{
    uint32_t Id = 0;
    float X = 0.0f;
    float Y = 0.0f;
};

/// The view the game draws into and through which fingers and the keyboard
/// reach the UI. It stands on the platform view that the graphics device
/// initialises (the render view); touches go to the host's UI manager in
/// device pixels, and it takes keyboard text while it is the first
/// responder: typed characters, Return and Backspace become key and
/// character events, while the view keeps a plain UTF-16 buffer for the
/// keyboard's own needs. The driver's events reach it as a listener: touches
/// while the view is on screen (in a superview) and takes them, text while it
/// is the first responder. Main thread only.
class SGameView final : public IPlatformEventListener
{
public:
    /// The location of a selection that does not exist.
    static constexpr uint32_t NOT_FOUND = 0x7FFFFFFF;
    /// A selection inside the marked text: location and length in code units.
    struct MarkedRange
    {
        uint32_t Location = NOT_FOUND;
        uint32_t Length = 0;
    };
    /// The keyboard types offered to the system.
    static constexpr int32_t KEYBOARD_DEFAULT = 0;
    static constexpr int32_t KEYBOARD_NUMBERS_AND_PUNCTUATION = 1;
    static constexpr int32_t KEYBOARD_NUMBER_PAD = 4;
    /// The UI's key events and keys.
    static constexpr int32_t KEY_DOWN = 0;
    static constexpr int32_t KEY_BACKSPACE = 14;
    /// The touch kinds of the UI: a move, an end, a begin.
    static constexpr int32_t TOUCH_MOVED = 0;
    static constexpr int32_t TOUCH_ENDED = 1;
    static constexpr int32_t TOUCH_BEGAN = 2;
    /// Where the caret is said to be.
    static constexpr SPlatformRect CARET_RECT{0.0f, 200.0f, 2.0f, 20.0f};

    /// A game view on `view` (retained; null: a new platform view), not initialised: the
    /// graphics device gives the view its frame. Listens to `driver` (borrowed; may be null)
    /// until destroyed.
    SGameView(IPlatformDriver* driver, SPlatformView* view);
    ~SGameView();
    SGameView(const SGameView&) = delete;
    SGameView& operator=(const SGameView&) = delete;

    /// A game view whose platform view is initialised with `frame`, with empty texts and the
    /// selection at 0.
    static std::unique_ptr<SGameView> viewWithFrame(IPlatformDriver* driver,
                                                    const SPlatformRect& frame);

    /// The platform view (borrowed).
    SPlatformView* view() const { return m_view.Get(); }

    // Responder.
    bool canBecomeFirstResponder() const { return true; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return m_firstResponder; }
    /// The tap recognizer's action: a tap needs nothing beyond its touches.
    void ctap() {}
    /// Whether the tap recognizer takes a touch that began in `touchView`: only in this view.
    bool gestureRecognizerShouldReceiveTouch(const SPlatformView* touchView) const;

    // Touches.
    void touchesBegan(const std::vector<SGameTouch>& touches);
    void touchesMoved(const std::vector<SGameTouch>& touches);
    void touchesEnded(const std::vector<SGameTouch>& touches);
    /// A cancelled touch counts as ended.
    void touchesCancelled(const std::vector<SGameTouch>& touches);

    /// Shows (`show`) the keyboard for `text` (UTF-8) with the keyboard type of `mask` (bit 0
    /// numbers and punctuation, else bit 1 number pad), or hides it. While keyboardShown is set
    /// a request to show changes nothing. `cursor` is not used.
    void keyboard(bool show, int32_t cursor, const std::string& text, int32_t mask);

    // Text input.
    bool hasText() const { return !m_textStore.empty(); }
    void insertText(const std::u16string& text);
    void deleteBackward();
    void setMarkedText(const std::u16string& text, const MarkedRange& selectedRange);
    void unmarkText();
    /// Replaces the units from the range's start to its end (cut to the buffer) with `text`;
    /// nothing when the start is not inside the buffer or the end lies before the start.
    void replaceRange(const TextRange& range, const std::u16string* text);
    /// The whole buffer, whatever the range.
    std::u16string textInRange(const TextRange& range) const;
    /// The range from 0 to the marked text's length.
    TextRange selectedTextRange() const;
    /// Tells the input delegate; the reported selection does not change.
    void setSelectedTextRange(const TextRange& range);
    std::optional<TextRange> markedTextRange() const { return std::nullopt; }
    /// No style is kept for marked text: empty, and setting one does nothing.
    std::map<std::string, std::string> markedTextStyle() const { return {}; }
    void setMarkedTextStyle(const std::map<std::string, std::string>& style) { (void)style; }
    TextPosition beginningOfDocument() const { return TextPosition(0); }
    /// The position before the last unit (length - 1, in 32 bits).
    TextPosition endOfDocument() const;
    TextRange textRangeFromPosition(const TextPosition& from, const TextPosition& to) const;
    /// position + offset; not clamped, the direction is not used.
    TextPosition positionFromPosition(const TextPosition& position, int32_t offset) const;
    TextPosition positionFromPosition(const TextPosition& position, int32_t direction,
                                      int32_t offset) const;
    /// -1, 0 or 1, the positions compared as signed 32-bit values.
    int32_t comparePosition(const TextPosition& position, const TextPosition& other) const;
    /// `to` minus `from` as a signed 32-bit value.
    int32_t offsetFromPosition(const TextPosition& from, const TextPosition& to) const;
    /// The tokenizer, made on first use.
    SPlatformTextTokenizer* tokenizer();
    TextPosition closestPositionToPoint(float x, float y) const;
    TextPosition closestPositionToPoint(float x, float y, const TextRange& range) const;
    TextRange characterRangeAtPoint(float x, float y) const;
    std::optional<TextPosition> positionWithinRange(const TextRange& range,
                                                    int32_t direction) const;
    std::optional<TextRange> characterRangeByExtendingPosition(const TextPosition& position,
                                                               int32_t direction) const;
    /// Left to right (0).
    int32_t baseWritingDirectionForPosition(const TextPosition& position, int32_t direction) const;
    void setBaseWritingDirection(int32_t writingDirection, const TextRange& range);
    /// The null rectangle.
    SPlatformRect firstRectForRange(const TextRange& range) const;
    /// CARET_RECT.
    SPlatformRect caretRectForPosition(const TextPosition& position) const;
    /// The bounds inset by `inset` on all sides.
    SPlatformRect rectForTextWithInset(float inset) const;
    /// Writes its name to the console; no styling (empty).
    std::map<std::string, std::string> textStylingAtPosition(const TextPosition& position,
                                                             int32_t direction) const;
    /// Writes its name to the console; nil.
    std::optional<TextPosition>
    positionWithinRangeAtCharacterOffset(const TextRange& range, uint32_t characterOffset) const;
    /// Writes its name to the console; 0.
    uint32_t characterOffsetOfPosition(const TextPosition& position, const TextRange& range) const;
    /// The view itself.
    SPlatformView* textInputView() const { return m_view.Get(); }

    // Properties.
    const std::u16string& textStore() const { return m_textStore; }
    const std::u16string& currentMarkedText() const { return m_currentMarkedText; }
    MarkedRange currentMarkedSelectedRange() const { return m_currentMarkedSelectedRange; }
    int32_t keyboardType() const { return m_keyboardType; }
    int32_t autocapitalizationType() const { return m_autocapitalizationType; }
    bool keyboardShown() const { return m_keyboardShown; }
    void setKeyboardShown(bool shown) { m_keyboardShown = shown; }
    int32_t selectionAffinity() const { return m_selectionAffinity; }
    void setSelectionAffinity(int32_t affinity) { m_selectionAffinity = affinity; }
    /// The system's text-input delegate (borrowed; null: none).
    IPlatformTextInputDelegate* inputDelegate() const { return m_inputDelegate; }
    void setInputDelegate(IPlatformTextInputDelegate* delegate) { m_inputDelegate = delegate; }
    /// The kept selection (the protocol's own record; selectedTextRange reports another).
    const TextRange& keptSelection() const { return m_selectedTextRange; }

    /// UTF-8 as UTF-16 code units; empty for text that is not UTF-8.
    static std::u16string Utf16(const std::string& utf8);

    /// Hands the driver's touches and keyboard text to the operations above.
    void OnPlatformEvent(const SPlatformEvent& event) override;

private:
    void ForwardTouches(const std::vector<SGameTouch>& touches, int32_t kind);
    /// The point (pixels) the UI last got for `id`, (0, 0) for none; kept or forgotten after
    /// this `kind`.
    std::pair<int32_t, int32_t> TakePreviousPoint(uint32_t id, int32_t kind, int32_t x, int32_t y);
    // Passes each code unit to the host as a typed character.
    static void SendCharacters(const std::u16string& text);
    void TextWillChange();
    void TextDidChange();

    IPlatformDriver* m_driver; // non-owning
    SPlatformRef<SPlatformView> m_view;
    std::u16string m_textStore;
    std::u16string m_currentMarkedText;
    MarkedRange m_currentMarkedSelectedRange;
    TextRange m_selectedTextRange;
    IPlatformTextInputDelegate* m_inputDelegate = nullptr; // non-owning
    std::unique_ptr<SPlatformTextTokenizer> m_tokenizer;
    int32_t m_keyboardType = KEYBOARD_DEFAULT;
    int32_t m_autocapitalizationType = 0;
    bool m_keyboardShown = false;
    int32_t m_selectionAffinity = 0;
    bool m_firstResponder = false;
    // Each held touch's last point in pixels: the UI tells a drag from a tap by the distance a
    // move or an end covered from it.
    std::map<uint32_t, std::pair<int32_t, int32_t>> m_touchPoints;
};
