/*
 * Checks SGameView by pushing platform events through a test driver and comparing the calls that
 * reach the fake UI manager. Deliver builds an event, the driver routes it to the view, and the
 * view's calls land in a journal that THostJournal::Take returns and empties. Coordinates go in as
 * points and come out as whole pixels at scale 2. Text events need keyboard(true, ...) first,
 * since that makes the view first responder.
 */
#include "client/gameios/view/SGameView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SPlatformView.h"
#include "tests/client/gameios/view/TViewFixture.h"

// Touches and keyboard text of the game view, as the driver delivers them,
// down to the UI manager's key, character and touch events.
namespace
{
class SGameViewTest : public TViewTest
{
protected:
    void SetUp() override
    {
        TViewTest::SetUp();
        m_container = SPlatformView::Alloc();
        m_view = std::make_unique<SGameView>(&m_driver, nullptr);
        // The view has to hang in a container before a touch is delivered: without a superview it
        // passes none on.
        m_container->AddSubview(m_view->view());
    }

    void TearDown() override
    {
        m_view.reset();
        m_container->Release();
        TViewTest::TearDown();
    }

    void Deliver(SPlatformEventKind kind, uint32_t id = 0, float x = 0.0f, float y = 0.0f,
                 const std::string& text = "")
    {
        SPlatformEvent event;
        event.Kind = kind;
        event.TouchId = id;
        event.X = x;
        event.Y = y;
        event.Text = text;
        m_driver.Deliver(event);
    }

    SPlatformView* m_container = nullptr;
    std::unique_ptr<SGameView> m_view;
};
} // namespace

// An entry reads kind, id, x, y, previous x, previous y. Down is sent as 2, move as 0, and both up
// and cancel as 1. Pixels are points times two with the fraction dropped: 20.9 gives 41.8 and then
// 41.
TEST_F(SGameViewTest, TouchesReachTheUiInPixelsWithTheirKindsAndIds)
{
    Deliver(SPLATFORM_EVENT_TOUCH_DOWN, 1, 10.5f, 20.9f);
    Deliver(SPLATFORM_EVENT_TOUCH_DOWN, 2, 100.0f, 50.0f);
    Deliver(SPLATFORM_EVENT_TOUCH_MOVE, 1, 11.0f, 21.0f);
    Deliver(SPLATFORM_EVENT_TOUCH_UP, 1, 11.0f, 21.0f);
    Deliver(SPLATFORM_EVENT_TOUCH_CANCEL, 2, 100.0f, 50.0f);
    const std::vector<std::string> expected = {
        "ui.OnTouchEvent 2 1 21 41 0 0",       "ui.OnTouchEvent 2 2 200 100 0 0",
        "ui.OnTouchEvent 0 1 22 42 21 41",     "ui.OnTouchEvent 1 1 22 42 22 42",
        "ui.OnTouchEvent 1 2 200 100 200 100",
    };
    EXPECT_EQ(expected, THostJournal::Take());
}

TEST_F(SGameViewTest, MovesAndEndsCarryTheTouchsPreviousPoint)
{
    // A jitter of a few pixels after the down must reach the UI as a short step from the down
    // point, not as a long way from the screen origin (which the UI would take for a drag).
    Deliver(SPLATFORM_EVENT_TOUCH_DOWN, 3, 147.5f, 199.0f);
    // Carries the down point, 147.5 and 199.0 in pixels, as its previous pair 295 398. The next
    // move carries 300 400, and the up, at the same place as that move, has equal pairs.
    Deliver(SPLATFORM_EVENT_TOUCH_MOVE, 3, 150.0f, 200.0f);
    Deliver(SPLATFORM_EVENT_TOUCH_MOVE, 3, 151.0f, 200.5f);
    Deliver(SPLATFORM_EVENT_TOUCH_UP, 3, 151.0f, 200.5f);
    // The id is forgotten after its end: a move without a down has no previous point.
    Deliver(SPLATFORM_EVENT_TOUCH_MOVE, 3, 10.0f, 10.0f);
    const std::vector<std::string> expected = {
        "ui.OnTouchEvent 2 3 295 398 0 0",     "ui.OnTouchEvent 0 3 300 400 295 398",
        "ui.OnTouchEvent 0 3 302 401 300 400", "ui.OnTouchEvent 1 3 302 401 302 401",
        "ui.OnTouchEvent 0 3 20 20 0 0",
    };
    EXPECT_EQ(expected, THostJournal::Take());
}

// Three conditions are broken one at a time: no superview, no UI manager, and a ready flag of
// zero. Each is restored before the next is broken, so every touch here is held back for a single
// reason.
TEST_F(SGameViewTest, TouchesNeedTheViewOnScreenAndAReadyUi)
{
    m_view->view()->RemoveFromSuperview();
    Deliver(SPLATFORM_EVENT_TOUCH_DOWN, 1, 1.0f, 1.0f);
    m_container->AddSubview(m_view->view());
    m_app->m_pUIManager = nullptr;
    Deliver(SPLATFORM_EVENT_TOUCH_DOWN, 1, 1.0f, 1.0f);
    m_app->m_pUIManager = &m_ui;
    m_app->m_bReady.store(0);
    Deliver(SPLATFORM_EVENT_TOUCH_DOWN, 1, 1.0f, 1.0f);
    EXPECT_TRUE(THostJournal::Take().empty());
}

TEST_F(SGameViewTest, ACharacterBeyondTheBasicPlaneReachesTheUiWhole)
{
    // The four bytes below are UTF-8 for U+1F600, decimal 128512. The literal is split before the
    // b because b is a hex digit and would be read as part of the last escape.
    m_view->keyboard(true, 0, "", 0);
    // U+1F600 is one character but two UTF-16 units; a lone half is no character at all.
    Deliver(SPLATFORM_EVENT_INSERT_TEXT, 0, 0, 0,
            "\xf0\x9f\x98\x80"
            "b");
    // First a low half alone, then a high half alone. The high half is not kept to be joined with
    // later text: the c after it arrives as plain 99.
    m_view->insertText(std::u16string(1, static_cast<char16_t>(0xDC00)));
    m_view->insertText(std::u16string(1, static_cast<char16_t>(0xD83D)));
    m_view->insertText(u"c");
    EXPECT_EQ((std::vector<std::string>{"ui.OnKeyEvent 2 128512", "ui.OnKeyEvent 2 98",
                                        "ui.OnKeyEvent 2 99"}),
              THostJournal::Take());
}

// Characters go out as kind 2 with their code point: a is 97, and the bytes e4 bd a0 are U+4F60,
// or 20320. Return becomes key 28 with kinds 0 and 1, while backspace sends key 14 with kind 0
// alone.
TEST_F(SGameViewTest, TypedCharactersReturnAndBackspaceBecomeKeyEvents)
{
    Deliver(SPLATFORM_EVENT_INSERT_TEXT, 0, 0, 0, "a");
    EXPECT_TRUE(THostJournal::Take().empty()) << "text reaches only the first responder";

    m_view->keyboard(true, 0, "", 0);
    Deliver(SPLATFORM_EVENT_INSERT_TEXT, 0, 0, 0, "a");
    Deliver(SPLATFORM_EVENT_INSERT_TEXT, 0, 0, 0, "\n");
    Deliver(SPLATFORM_EVENT_INSERT_TEXT, 0, 0, 0, "\xe4\xbd\xa0");
    Deliver(SPLATFORM_EVENT_BACKSPACE);
    const std::vector<std::string> expected = {
        "ui.OnKeyEvent 2 97",    "ui.OnKeyEvent 0 28", "ui.OnKeyEvent 1 28",
        "ui.OnKeyEvent 2 20320", "ui.OnKeyEvent 0 14",
    };
    EXPECT_EQ(expected, THostJournal::Take());
    // Return is stored as a newline besides being sent as a key. Backspace took the last character
    // off again, so two units remain and the selection starts behind them.
    EXPECT_EQ(u"a\n", m_view->textStore());
    EXPECT_EQ(2u, m_view->keptSelection().start().position());

    m_view->keyboard(false, 0, "", 0);
    EXPECT_FALSE(m_view->isFirstResponder());
}

TEST_F(SGameViewTest, BackspaceOnAnEmptyBufferSendsNothing)
{
    m_view->keyboard(true, 0, "", 0);
    Deliver(SPLATFORM_EVENT_BACKSPACE);
    EXPECT_TRUE(THostJournal::Take().empty());
    EXPECT_TRUE(m_view->textStore().empty());
}

// Mask value 1 gives type 1 and value 2 gives type 4; with both set, as in 3, type 1 wins.
TEST_F(SGameViewTest, KeyboardMaskPicksTheTypeAndAShownKeyboardKeepsItsState)
{
    const struct
    {
        int32_t Mask;
        int32_t Type;
    } cases[] = {{0, 0}, {1, 1}, {2, 4}, {3, 1}};
    for (const auto& item : cases)
    {
        m_view->keyboard(true, 0, "field", item.Mask);
        EXPECT_EQ(item.Type, m_view->keyboardType()) << item.Mask;
        EXPECT_EQ(0, m_view->autocapitalizationType());
        EXPECT_EQ(u"field", m_view->textStore());
        EXPECT_EQ(SGameView::NOT_FOUND, m_view->currentMarkedSelectedRange().Location);
    }
    // Once the keyboard counts as shown, a further request to open it is ignored: the type stays 1
    // from mask 3, although mask 2 would give 4.
    m_view->setKeyboardShown(true);
    m_view->keyboard(true, 0, "other", 2);
    EXPECT_EQ(1, m_view->keyboardType());
    EXPECT_EQ(u"field", m_view->textStore());
}

TEST_F(SGameViewTest, MarkedTextReachesTheUiOnlyWhenCommitted)
{
    // The starting x fills the buffer without becoming a key event. Marked text is held apart
    // until the commit, which sends it character by character, n as 110 and i as 105, and appends
    // it.
    m_view->keyboard(true, 0, "x", 0);
    Deliver(SPLATFORM_EVENT_MARKED_TEXT, 0, 0, 0, "ni");
    EXPECT_TRUE(THostJournal::Take().empty());
    EXPECT_EQ(u"ni", m_view->currentMarkedText());
    EXPECT_EQ(2u, m_view->selectedTextRange().end().position());
    Deliver(SPLATFORM_EVENT_COMMIT_TEXT);
    EXPECT_EQ((std::vector<std::string>{"ui.OnKeyEvent 2 110", "ui.OnKeyEvent 2 105"}),
              THostJournal::Take());
    EXPECT_EQ(u"xni", m_view->textStore());
    EXPECT_TRUE(m_view->currentMarkedText().empty());
    EXPECT_EQ(SGameView::NOT_FOUND, m_view->currentMarkedSelectedRange().Location);
}

// The end is exclusive: 1..3 takes b and c out of abcdef and gives aXdef. A null text leaves the
// buffer as it was.
TEST_F(SGameViewTest, ReplaceRangeStaysInsideTheBuffer)
{
    const std::u16string x = u"X";
    const struct
    {
        uint32_t Start;
        uint32_t End;
        const std::u16string* Text;
        std::u16string Result;
    } cases[] = {
        {1, 3, &x, u"aXdef"},       {2, 100, &x, u"abX"}, // the end is cut to the buffer
        {4, 2, &x, u"abcdef"},                            // an end before the start changes nothing
        {6, 7, &x, u"abcdef"},                            // a start at the end changes nothing
        {0, 1, nullptr, u"abcdef"},
    };
    for (const auto& item : cases)
    {
        m_view->keyboard(false, 0, "", 0);
        m_view->keyboard(true, 0, "abcdef", 0);
        m_view->replaceRange(TextRange(TextPosition(item.Start), TextPosition(item.End)),
                             item.Text);
        EXPECT_EQ(item.Result, m_view->textStore()) << item.Start << ".." << item.End;
    }
    m_view->keyboard(true, 0, "abcdef", 0);
    m_view->replaceRange(TextRange(TextPosition(1), TextPosition(3)), &x);
    // The selection moves behind the inserted text: start 1 plus one unit makes 2.
    EXPECT_EQ(2u, m_view->keptSelection().start().position());
    EXPECT_TRUE(THostJournal::Take().empty()) << "nothing reaches the engine";
}

TEST_F(SGameViewTest, TextInputQueriesAnswerAsTheKeyboardExpects)
{
    m_view->keyboard(true, 0, "abc", 0);
    // The end is the index of the last character, so abc gives 2 and not 3.
    EXPECT_EQ(2u, m_view->endOfDocument().position());
    EXPECT_EQ(0u, m_view->beginningOfDocument().position());
    EXPECT_EQ(u"abc", m_view->textInRange(TextRange()));
    EXPECT_EQ(-1, m_view->comparePosition(TextPosition(1), TextPosition(2)));
    // Positions compare as signed numbers: 0xFFFFFFFF counts as -1 and comes before 0, so the call
    // returns -1.
    EXPECT_EQ(1, m_view->comparePosition(TextPosition(0xFFFFFFFFu), TextPosition(0)) * -1);
    EXPECT_EQ(0, m_view->comparePosition(TextPosition(5), TextPosition(5)));
    EXPECT_EQ(-3, m_view->offsetFromPosition(TextPosition(5), TextPosition(2)));
    EXPECT_EQ(7u, m_view->positionFromPosition(TextPosition(5), 2).position());
    EXPECT_FALSE(m_view->markedTextRange().has_value());
    EXPECT_FLOAT_EQ(200.0f, m_view->caretRectForPosition(TextPosition(0)).Y);
    EXPECT_EQ(m_view->tokenizer(), m_view->tokenizer());
    EXPECT_TRUE(m_view->hasText());
    const TextRange range = TextRange::rangeWithStart(TextPosition(2), TextPosition(5));
    EXPECT_EQ(3, range.length());
    EXPECT_FALSE(range.isEmpty());
    EXPECT_TRUE(m_view->characterRangeAtPoint(1.0f, 1.0f).isEmpty());
    EXPECT_FALSE(m_view->positionWithinRangeAtCharacterOffset(range, 1).has_value());
    EXPECT_TRUE(m_console.Contains("-[SGameView positionWithinRange:atCharacterOffset:]"));
    EXPECT_TRUE(m_view->gestureRecognizerShouldReceiveTouch(m_view->view()));
    EXPECT_FALSE(m_view->gestureRecognizerShouldReceiveTouch(m_container));
}
