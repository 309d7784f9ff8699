/*
 * Checks how windows react to input by calling their handlers directly, on small window trees
 * built anew for each test or table row. A handler gets a fresh arguments object, and the tests
 * read back its `handled` count, the journal lines written by subscribers, and the state left in
 * System and Window: active window, modal target, touch target and capture. Tables of rows cover
 * families of handlers that differ in their counts or ids. The later tests follow longer
 * sequences, such as Tab navigation, changes of activation and timed mouse repeats, where each
 * step starts from the state the previous one left.
 */
#include "tests/ui/third/cegui/input/TInputFixture.h"
#include "ui/third/cegui/system/MouseCursor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using CEGUI::String;
using CEGUI::Window;
using Journal = std::vector<std::string>;

using WindowInputTest = TInputFixture;

// A sheet with two children: `front` active and drawn in front, `back` inactive behind it.
struct TScene
{
    TInputSheet* sheet;
    TInputWindow* front;
    TInputWindow* back;
};

// One handler called on a window of a fresh scene, and the `handled` it must leave.
struct THandledCase
{
    const char* label;
    // Put into System before the row runs, since the click handlers count or ignore an input
    // depending on this global switch.
    bool clickGeneration;
    // Calls one handler on one window of the scene and returns the final `handled` of the
    // arguments it built itself.
    std::function<CEGUI::uint(const TScene&)> run;
    CEGUI::uint expected;
};

// A count of 1 is the handler's own. A count of 2 means that the press also activated the window
// or brought it forward. A count of 0 means that the input is left for others to take.
TEST_F(WindowInputTest, EveryHandlerCountsHandledAsItsRowSays)
{
    auto touch = [](Window* w) { return CEGUI::TouchEventArgs(w); };
    // The button is set explicitly because the rows depend on it: a left press activates an
    // inactive window, a right press does not.
    auto mouse = [](Window* w, CEGUI::MouseButton button)
    {
        CEGUI::MouseEventArgs args(w);
        args.button = button;
        return args;
    };
    const std::vector<THandledCase> cases = {
        {"touch down, active and in front", true,
         [&](const TScene& s)
         {
             auto e = touch(s.front);
             s.front->onTouchDown(e);
             return e.handled;
         },
         1},
        {"touch down, activated and brought forward", true,
         [&](const TScene& s)
         {
             // The press goes to the inactive window here, so activating it adds one count to the
             // handler's own: 1 + 1 = 2.
             auto e = touch(s.back);
             s.back->onTouchDown(e);
             return e.handled;
         },
         2},
        {"touch move", true,
         [&](const TScene& s)
         {
             auto e = touch(s.front);
             s.front->onTouchMove(e);
             return e.handled;
         },
         1},
        {"touch up", true,
         [&](const TScene& s)
         {
             auto e = touch(s.front);
             s.front->onTouchUp(e);
             return e.handled;
         },
         1},
        {"touch click", true,
         [&](const TScene& s)
         {
             auto e = touch(s.front);
             s.front->onTouchClick(e);
             return e.handled;
         },
         1},
        {"touch double click, click generation on", true,
         [&](const TScene& s)
         {
             auto e = touch(s.front);
             s.front->onTouchDoubleClick(e);
             return e.handled;
         },
         1},
        {"touch double click, click generation off", false,
         [&](const TScene& s)
         {
             auto e = touch(s.front);
             s.front->onTouchDoubleClick(e);
             return e.handled;
         },
         0},
        {"touch long down", true,
         [&](const TScene& s)
         {
             auto e = touch(s.front);
             s.front->onTouchLongDown(e);
             return e.handled;
         },
         1},
        {"touch long down, disabled", true,
         [&](const TScene& s)
         {
             // Disabling comes before the call, so the same handler that counted 1 in the row
             // above must now leave the count at 0.
             s.front->disable();
             auto e = touch(s.front);
             s.front->onTouchLongDown(e);
             return e.handled;
         },
         0},
        {"mouse move", true,
         [&](const TScene& s)
         {
             auto e = mouse(s.front, CEGUI::NoButton);
             s.front->onMouseMove(e);
             return e.handled;
         },
         1},
        {"mouse wheel", true,
         [&](const TScene& s)
         {
             auto e = mouse(s.front, CEGUI::NoButton);
             s.front->onMouseWheel(e);
             return e.handled;
         },
         0},
        {"left button down, active and in front", true,
         [&](const TScene& s)
         {
             auto e = mouse(s.front, CEGUI::LeftButton);
             s.front->onMouseButtonDown(e);
             return e.handled;
         },
         1},
        {"left button down, activated", true,
         [&](const TScene& s)
         {
             // Same split as for touch: `front` gives 1 because nothing has to change, `back`
             // gives 2 because it is activated first.
             auto e = mouse(s.back, CEGUI::LeftButton);
             s.back->onMouseButtonDown(e);
             return e.handled;
         },
         2},
        {"right button down never activates", true,
         [&](const TScene& s)
         {
             auto e = mouse(s.back, CEGUI::RightButton);
             s.back->onMouseButtonDown(e);
             // 99 is a marker that no row expects. If the right press activated `back`, the row
             // would fail on 99 instead of passing on a count that happens to be 1.
             return s.back->isActive() ? 99u : e.handled;
         },
         1},
        {"button up", true,
         [&](const TScene& s)
         {
             auto e = mouse(s.front, CEGUI::LeftButton);
             s.front->onMouseButtonUp(e);
             return e.handled;
         },
         1},
        {"click, click generation on", true,
         [&](const TScene& s)
         {
             auto e = mouse(s.front, CEGUI::LeftButton);
             s.front->onMouseClicked(e);
             return e.handled;
         },
         1},
        {"click, click generation off", false,
         [&](const TScene& s)
         {
             // Same call as in the row above; the global switch alone turns the expected count
             // from 1 to 0.
             auto e = mouse(s.front, CEGUI::LeftButton);
             s.front->onMouseClicked(e);
             return e.handled;
         },
         0},
        {"double click, click generation on", true,
         [&](const TScene& s)
         {
             auto e = mouse(s.front, CEGUI::LeftButton);
             s.front->onMouseDoubleClicked(e);
             return e.handled;
         },
         1},
        {"double click, click generation off", false,
         [&](const TScene& s)
         {
             auto e = mouse(s.front, CEGUI::LeftButton);
             s.front->onMouseDoubleClicked(e);
             return e.handled;
         },
         0},
        {"triple click, click generation on", true,
         [&](const TScene& s)
         {
             auto e = mouse(s.front, CEGUI::LeftButton);
             s.front->onMouseTripleClicked(e);
             return e.handled;
         },
         1},
        {"triple click, click generation off", false,
         [&](const TScene& s)
         {
             auto e = mouse(s.front, CEGUI::LeftButton);
             s.front->onMouseTripleClicked(e);
             return e.handled;
         },
         0},
        {"mouse enters", true,
         [&](const TScene& s)
         {
             auto e = mouse(s.front, CEGUI::NoButton);
             s.front->onMouseEnters(e);
             return e.handled;
         },
         0},
        {"mouse leaves", true,
         [&](const TScene& s)
         {
             auto e = mouse(s.front, CEGUI::NoButton);
             s.front->onMouseLeaves(e);
             return e.handled;
         },
         0},
        {"key down on the sheet, no modal target", true,
         [&](const TScene& s)
         {
             // The key is given to the sheet itself, which has no parent to pass it on to. With no
             // modal target to keep it either, the count stays 0.
             CEGUI::KeyEventArgs e(s.sheet);
             s.sheet->onKeyDown(e);
             return e.handled;
         },
         0},
        {"acceleration", true,
         [&](const TScene& s)
         {
             // Device arguments are built without a window, unlike the touch, mouse and key
             // arguments.
             CEGUI::DeviceEventArgs e;
             s.front->onAccelerationChanged(e);
             return e.handled;
         },
         0},
    };
    // Each row builds its own scene, because a handler may change activation or, as in the long
    // down row, disable a window. Windows of earlier rows stay alive in the fixture until the test
    // ends, but the new sheet replaces theirs as the GUI sheet.
    for (const THandledCase& c : cases)
    {
        TScene scene{MakeSheet("sheet"), Make("front"), Make("back")};
        scene.sheet->addChildWindow(scene.front);
        scene.sheet->addChildWindow(scene.back);
        // Gives the rows their common start. The two assertions below stop the test at once if it
        // does not hold, because the 1 and 2 of the press rows would then mean nothing.
        scene.front->activate();
        ASSERT_TRUE(scene.front->isActive());
        ASSERT_FALSE(scene.back->isActive());
        // The switch belongs to System and outlives the row, so it is written for each row, also
        // when it should be on.
        Sys().setMouseClickEventGenerationEnabled(c.clickGeneration);
        EXPECT_EQ(c.run(scene), c.expected) << c.label;
    }
}

// Each handler must fire the window's own event first and then the same id on the global set. With
// 13 ids this gives 26 journal lines.
TEST_F(WindowInputTest, HandlersFireTheirEventsThenTheGlobalSet)
{
    TInputSheet* sheet = MakeSheet("sheet");
    TInputWindow* w = Make("w");
    sheet->addChildWindow(w);
    // The order matters: the expected journal is built from this list, so the handler calls below
    // must follow the same sequence. A new id needs its call at the matching place.
    const std::vector<int> ids = {CEGUI::EventTouchDown,
                                  CEGUI::EventTouchUp,
                                  CEGUI::EventTouchMove,
                                  CEGUI::EventTouchClick,
                                  CEGUI::EventTouchDoubleClick,
                                  CEGUI::EventTouchLongDown,
                                  CEGUI::EventMouseEnters,
                                  CEGUI::EventMouseLeaves,
                                  CEGUI::EventMouseWheel,
                                  CEGUI::EventAccelerationChanged,
                                  CEGUI::EventGyroscopeChanged,
                                  CEGUI::EventNotClickedShieldingWindow,
                                  CEGUI::EventClickedShieldingWindow};
    // Both subscribers answer false, so they journal the firing without adding to `handled`.
    for (int id : ids)
    {
        Watch(w, id);
        WatchGlobal(id);
    }
    // Fresh arguments each: a touch move already counted handled fires nothing.
    const std::vector<void (TInputWindow::*)(CEGUI::TouchEventArgs&)> touchHandlers = {
        &TInputWindow::onTouchDown,        &TInputWindow::onTouchUp,
        &TInputWindow::onTouchMove,        &TInputWindow::onTouchClick,
        &TInputWindow::onTouchDoubleClick, &TInputWindow::onTouchLongDown};
    for (auto handler : touchHandlers)
    {
        CEGUI::TouchEventArgs t(w);
        (w->*handler)(t);
    }
    // These three share one arguments type and so one pointer type, which lets the list be written
    // in place. The device and shielding calls below are written out one by one.
    for (auto handler :
         {&TInputWindow::onMouseEnters, &TInputWindow::onMouseLeaves, &TInputWindow::onMouseWheel})
    {
        CEGUI::MouseEventArgs m(w);
        (w->*handler)(m);
    }
    CEGUI::DeviceEventArgs acceleration;
    w->onAccelerationChanged(acceleration);
    CEGUI::DeviceEventArgs gyroscope;
    w->onGyroscopeChanged(gyroscope);
    CEGUI::TouchEventArgs notClicked(w);
    w->onNotClickedShieldingWindow(notClicked);
    CEGUI::TouchEventArgs clicked(w);
    w->onClickedShieldingWindow(clicked);
    // For each id the window's line comes directly before the global one, so an event that reached
    // the global set first would fail the comparison.
    Journal expected;
    for (int id : ids)
    {
        expected.push_back("w " + std::to_string(id));
        expected.push_back("global " + std::to_string(id));
    }
    EXPECT_EQ(journal, expected);
}

// A container that wants every touch of its subtree first, as scrolling containers do.
class TScrollingContainer : public TInputWindow
{
public:
    // The journal is kept by reference and must outlive the window. The fixture's journal does,
    // because the fixture's destructor clears its windows in its body, before any member is
    // destroyed.
    TScrollingContainer(const String& name, Journal& journal, bool takesMoves)
        : TInputWindow(name), m_journal(journal), m_takesMoves(takesMoves)
    {
    }

protected:
    // Journals the window named by the arguments, which shows that the preview still names the
    // touched window and not the container. The base version is called afterwards, so the preview
    // goes on as it would in a plain window.
    void onTouchDownPreview(CEGUI::TouchEventArgs& e) override
    {
        m_journal.push_back("preview down of " + std::string(e.window->getName().c_str()));
        TInputWindow::onTouchDownPreview(e);
    }
    // Does not call the base version. Raising the count is the way a container claims the move:
    // the touched window then finds it already handled and fires nothing.
    void onTouchMovePreview(CEGUI::TouchEventArgs& e) override
    {
        m_journal.push_back("preview move");
        if (m_takesMoves)
            ++e.handled;
    }

private:
    Journal& m_journal;
    // False makes the container a mere observer of moves, true makes it claim each one. Downs are
    // not affected.
    bool m_takesMoves;
};

// The tree is sheet > list > plain > item, and the touch is given to `item`. The preview must
// reach `list` although `plain`, which does not preview anything itself, lies between the two.
TEST_F(WindowInputTest, ContainerPreviewsTouchesBeforeTheTouchedWindowFires)
{
    TInputSheet* sheet = MakeSheet("sheet");
    auto* container = Own(std::make_unique<TScrollingContainer>(String("list"), journal, false));
    TInputWindow* plain = Make("plain");
    TInputWindow* item = Make("item");
    sheet->addChildWindow(container);
    container->addChildWindow(plain);
    plain->addChildWindow(item);
    // Watched on the item alone, so the journal holds just the container's previews and the item's
    // own firings, in the order they happen.
    Watch(item, CEGUI::EventTouchDown);
    Watch(item, CEGUI::EventTouchMove);

    CEGUI::TouchEventArgs down(item);
    item->onTouchDown(down);
    CEGUI::TouchEventArgs move(item);
    item->onTouchMove(move);
    // The ids are written out as numbers here, 158 for the touch down and 160 for the touch move,
    // so a change of these ids also fails this test.
    EXPECT_EQ(journal, (Journal{"preview down of item", "item 158", "preview move", "item 160"}))
        << "the preview passes through the plain window between them";
    // The container counted nothing in its preview, so the 1 is the item's own count.
    EXPECT_EQ(move.handled, 1u);
}

// Counterpart of the test above with a container that claims moves. Its preview raises the count
// to 1 before the item's turn, so the item neither fires its event nor adds a count, and the
// global set hears nothing.
TEST_F(WindowInputTest, ContainerTakingTheMoveInItsPreviewSuppressesTheChildsMove)
{
    TInputSheet* sheet = MakeSheet("sheet");
    auto* container = Own(std::make_unique<TScrollingContainer>(String("list"), journal, true));
    TInputWindow* item = Make("item");
    sheet->addChildWindow(container);
    container->addChildWindow(item);
    Watch(item, CEGUI::EventTouchMove);
    WatchGlobal(CEGUI::EventTouchMove);

    CEGUI::TouchEventArgs move(item);
    item->onTouchMove(move);
    EXPECT_EQ(journal, (Journal{"preview move"}));
    EXPECT_EQ(move.handled, 1u) << "only the container's count";
}

// A chain sheet > dialog > panel > field for the passing-on tests.
struct TChain
{
    TInputSheet* sheet;
    TInputWindow* dialog;
    TInputWindow* panel;
    TInputWindow* field;
};

// Adds a four-level chain of windows to the fixture, to see how far an input climbs from the
// innermost window and which window the arguments name at each level.
class WindowInputChainTest : public TInputFixture
{
protected:
    // Makes four new windows each time, under the same names, and makes the new sheet the GUI
    // sheet. No modal target is set here, so a test that made one must end it before it builds the
    // next chain.
    TChain MakeChain()
    {
        TChain chain{MakeSheet("sheet"), Make("dialog"), Make("panel"), Make("field")};
        chain.sheet->addChildWindow(chain.dialog);
        chain.dialog->addChildWindow(chain.panel);
        chain.panel->addChildWindow(chain.field);
        return chain;
    }

    /// Journals "<window> <id> names <arguments' window>" for each firing on the chain.
    void WatchChain(const TChain& chain, int id)
    {
        // The casts give the list one element type; the sheet and the other windows are of
        // different classes that share only the Window base.
        for (Window* w : {static_cast<Window*>(chain.sheet), static_cast<Window*>(chain.dialog),
                          static_cast<Window*>(chain.panel), static_cast<Window*>(chain.field)})
        {
            const std::string label =
                std::string(w->getName().c_str()) + " " + std::to_string(id) + " names ";
            w->subscribeEvent(id, CEGUI::Event::Subscriber(
                                      [this, label](const CEGUI::EventArgs& args)
                                      {
                                          // The cast holds only for events whose arguments derive
                                          // from WindowEventArgs, as the key and joystick
                                          // arguments do. Do not use this helper for device
                                          // events.
                                          const auto& e =
                                              static_cast<const CEGUI::WindowEventArgs&>(args);
                                          journal.push_back(label + e.window->getName().c_str());
                                          // Answering false leaves the input unhandled, so it goes
                                          // on climbing and the journal shows its full path.
                                          return false;
                                      }));
        }
    }
};

// Key and character handlers: each passes an unhandled input up and stops at the modal target,
// which counts it.
struct TKeyCase
{
    const char* label;
    int id;
    void (TInputWindow::*handler)(CEGUI::KeyEventArgs&);
};

// Each row is run twice on one chain. Without a modal target the input climbs from the field to
// the sheet, is renamed at each level and ends with a count of 0. With the dialog modal it ends at
// the dialog with a count of 1, and the sheet hears nothing.
TEST_F(WindowInputChainTest, UnhandledKeysGoUpAndStopAtTheModalTargetWhichCountsThem)
{
    const TKeyCase cases[] = {
        {"key down", CEGUI::EventKeyDown, &TInputWindow::onKeyDown},
        {"double key down", CEGUI::EventDoubleKeyDown, &TInputWindow::onDoubleKeyDown},
        {"key up", CEGUI::EventKeyUp, &TInputWindow::onKeyUp},
        {"character", CEGUI::EventCharacterKey, &TInputWindow::onCharacter},
    };
    for (const TKeyCase& c : cases)
    {
        const std::string id = std::to_string(c.id);
        TChain chain = MakeChain();
        WatchChain(chain, c.id);
        // Drops the lines of the previous row, so that the comparison sees this row's firings
        // alone.
        journal.clear();
        CEGUI::KeyEventArgs free(chain.field);
        (chain.field->*c.handler)(free);
        EXPECT_EQ(journal,
                  (Journal{"field " + id + " names field", "panel " + id + " names panel",
                           "dialog " + id + " names dialog", "sheet " + id + " names sheet"}))
            << c.label;
        EXPECT_EQ(free.handled, 0u) << c.label << ": nobody took it";

        // The dialog is in the middle of the chain, so the cut is visible: field, panel and dialog
        // fire, while the sheet above it stays silent.
        chain.dialog->setModalState(true);
        ASSERT_EQ(Sys().getModalTarget(), chain.dialog);
        journal.clear();
        CEGUI::KeyEventArgs modal(chain.field);
        (chain.field->*c.handler)(modal);
        EXPECT_EQ(journal, (Journal{"field " + id + " names field", "panel " + id + " names panel",
                                    "dialog " + id + " names dialog"}))
            << c.label;
        EXPECT_EQ(modal.handled, 1u) << c.label << ": the modal target keeps it";
        // The modal target lives in System and would outlast the row. The next chain would then
        // start with a modal target, and its first half expects none.
        chain.dialog->setModalState(false);
    }
}

// A subscriber that answers true at the panel ends the climb below the modal dialog. The dialog's
// own count must not be added, since the key does not get that far.
TEST_F(WindowInputChainTest, HandledKeyStopsWhereItWasTaken)
{
    TChain chain = MakeChain();
    WatchChain(chain, CEGUI::EventKeyDown);
    // Second subscriber on the same event of the panel. It runs after the one from WatchChain, so
    // the panel gives two journal lines, the longer one first.
    Watch(chain.panel, CEGUI::EventKeyDown, true);
    chain.dialog->setModalState(true);
    journal.clear();
    CEGUI::KeyEventArgs e(chain.field);
    chain.field->onKeyDown(e);
    EXPECT_EQ(journal, (Journal{"field 30 names field", "panel 30 names panel", "panel 30"}));
    EXPECT_EQ(e.handled, 1u) << "the panel's subscriber only; the modal target adds nothing";
}

struct TJoystickCase
{
    const char* label;
    int id;
    // Builds the arguments itself, because buttons, axes and directions each take another
    // arguments type. A single member pointer, as used for the keys, would not fit all rows.
    std::function<CEGUI::uint(TInputWindow*)> run;
};

// Joystick input climbs like a key and also stops at the modal target, but with one difference:
// the modal target adds no count, so `handled` is 0 in both halves.
TEST_F(WindowInputChainTest, UnhandledJoystickInputGoesUpButNotPastTheModalTarget)
{
    const std::vector<TJoystickCase> cases = {
        {"button down", CEGUI::EventJoystickButtonDown,
         [](TInputWindow* w)
         {
             CEGUI::JoystickEventArgs e(w);
             w->onJoystickButtonDown(e);
             return e.handled;
         }},
        {"button up", CEGUI::EventJoystickButtonUp,
         [](TInputWindow* w)
         {
             CEGUI::JoystickEventArgs e(w);
             w->onJoystickButtonUp(e);
             return e.handled;
         }},
        {"axis position", CEGUI::EventJoystickAxisPosition,
         [](TInputWindow* w)
         {
             CEGUI::JoystickAxisEventArgs e(w);
             w->onJoystickAxisPosition(e);
             return e.handled;
         }},
        {"axis rotation", CEGUI::EventJoystickAxisRotation,
         [](TInputWindow* w)
         {
             CEGUI::JoystickAxisEventArgs e(w);
             w->onJoystickAxisRotation(e);
             return e.handled;
         }},
        {"direction", CEGUI::EventJoystickDirection,
         [](TInputWindow* w)
         {
             CEGUI::JoystickPOVDirectionEventArgs e(w);
             w->onJoystickDirection(e);
             return e.handled;
         }},
    };
    for (const TJoystickCase& c : cases)
    {
        const std::string id = std::to_string(c.id);
        TChain chain = MakeChain();
        WatchChain(chain, c.id);
        journal.clear();
        EXPECT_EQ(c.run(chain.field), 0u) << c.label;
        // Four lines stand for field, panel, dialog and sheet, one firing each.
        EXPECT_EQ(journal.size(), 4u) << c.label << ": up to the sheet without a modal target";

        chain.dialog->setModalState(true);
        journal.clear();
        EXPECT_EQ(c.run(chain.field), 0u) << c.label << ": the modal target counts nothing";
        EXPECT_EQ(journal, (Journal{"field " + id + " names field", "panel " + id + " names panel",
                                    "dialog " + id + " names dialog"}))
            << c.label;
        // Must be undone before the next row for the same reason as with the keys: the first half
        // of each row expects no modal target.
        chain.dialog->setModalState(false);
    }
}

// A text window that takes every string input it sees.
class TTextWindow : public TInputWindow
{
public:
    // The string is kept by reference and may be a local of the test body, which ends before the
    // fixture destroys the window. It is written only when a string input arrives, so none may be
    // sent after the body has ended.
    TTextWindow(const String& name, std::u16string& taken) : TInputWindow(name), m_taken(taken) {}

protected:
    // Does not call the base version, so the input stops here: the text is stored and one count is
    // added.
    void onStringInput(CEGUI::StringEventArgs& e) override
    {
        // Copies up to the terminating zero, so the text given to the arguments must be
        // zero-terminated. The cast is there because the arguments carry 16-bit integers and the
        // string wants char16_t.
        m_taken.assign(reinterpret_cast<const char16_t*>(e.text));
        ++e.handled;
    }

private:
    std::u16string& m_taken;
};

// The first tree is sheet > editor > frame > caret, where only the editor takes text. The second,
// sheet > other > inner, has no taker, so its count depends on whether a modal target lies on the
// way up.
TEST_F(WindowInputTest, StringInputGoesUpUntilAWindowTakesIt)
{
    std::u16string taken;
    TInputSheet* sheet = MakeSheet("sheet");
    auto* editor = Own(std::make_unique<TTextWindow>(String("editor"), taken));
    TInputWindow* frame = Make("frame");
    TInputWindow* caret = Make("caret");
    sheet->addChildWindow(editor);
    editor->addChildWindow(frame);
    frame->addChildWindow(caret);

    // Two 16-bit units and the terminating zero that the literal adds.
    const char16_t text[] = u"\u4f60\u597d";
    CEGUI::StringEventArgs e(caret, reinterpret_cast<const uint16_t*>(text));
    caret->onStringInput(e);
    EXPECT_EQ(taken, u"\u4f60\u597d");
    EXPECT_EQ(e.handled, 1u);
    // Unlike the key handlers, which rename the arguments at each level, the string input still
    // names the first window after the climb.
    EXPECT_EQ(e.window, caret) << "the arguments keep naming the window the text was given to";

    TInputWindow* other = Make("other");
    TInputWindow* inner = Make("inner");
    sheet->addChildWindow(other);
    other->addChildWindow(inner);
    CEGUI::StringEventArgs untaken(inner, reinterpret_cast<const uint16_t*>(text));
    inner->onStringInput(untaken);
    EXPECT_EQ(untaken.handled, 0u) << "nobody took it, no modal target";
    // `other` is the parent of `inner`, so the climb now meets the modal target, and the count
    // goes from 0 to 1 for the same text.
    other->setModalState(true);
    CEGUI::StringEventArgs modal(inner, reinterpret_cast<const uint16_t*>(text));
    inner->onStringInput(modal);
    EXPECT_EQ(modal.handled, 1u) << "the modal target keeps it";
}

// A right button up fires two events on the window, first the button up (26) and then the pop menu
// (138). A left one fires only the first.
TEST_F(WindowInputTest, ButtonUpFiresPopMenuAfterItsEventForTheRightButtonOnly)
{
    TInputSheet* sheet = MakeSheet("sheet");
    TInputWindow* w = Make("w");
    sheet->addChildWindow(w);
    Watch(w, CEGUI::EventMouseButtonUp);
    Watch(w, CEGUI::EventPopMenu);
    CEGUI::MouseEventArgs right(w);
    right.button = CEGUI::RightButton;
    w->onMouseButtonUp(right);
    EXPECT_EQ(journal, (Journal{"w 26", "w 138"}));
    journal.clear();
    CEGUI::MouseEventArgs left(w);
    left.button = CEGUI::LeftButton;
    w->onMouseButtonUp(left);
    EXPECT_EQ(journal, (Journal{"w 26"}));
}

// Sheet pass-through: one handler of a sheet with or without a parent and pass-through.
struct TSheetCase
{
    const char* label;
    bool clickGeneration;
    // Receives a sheet prepared by the test and returns the count of one handler call on it, so
    // that one row can be run on three differently placed sheets.
    std::function<CEGUI::uint(TInputSheet*)> run;
    CEGUI::uint bare;    // without parent, pass-through on
    CEGUI::uint counted; // pass-through off, or with a parent
};

// A sheet without parent and with pass-through on must look transparent to pointer input. Having a
// parent or switching pass-through off each brings the normal counts back. Clicks are the
// exception: while click generation is on they count 1 on the bare sheet too.
TEST_F(WindowInputTest, BareSheetWithMousePassThroughCountsNoPointerInput)
{
    auto touchCase = [](void (TInputSheet::*handler)(CEGUI::TouchEventArgs&))
    {
        // The handler is captured by value, because the returned function is called long after the
        // factory's own parameter is gone.
        return [handler](TInputSheet* s)
        {
            CEGUI::TouchEventArgs e(s);
            (s->*handler)(e);
            return e.handled;
        };
    };
    auto mouseCase = [](void (TInputSheet::*handler)(CEGUI::MouseEventArgs&))
    {
        return [handler](TInputSheet* s)
        {
            CEGUI::MouseEventArgs e(s);
            e.button = CEGUI::LeftButton;
            (s->*handler)(e);
            return e.handled;
        };
    };
    // The down rows expect 2 for a counted sheet because each sheet is new and not yet active, so
    // activating it adds one count, as in the handler table above. The other rows leave activation
    // alone and expect 1.
    const std::vector<TSheetCase> cases = {
        {"touch down", true, touchCase(&TInputSheet::onTouchDown), 0, 2},
        {"touch up", true, touchCase(&TInputSheet::onTouchUp), 0, 1},
        {"touch move", true, touchCase(&TInputSheet::onTouchMove), 0, 1},
        {"touch click", true, touchCase(&TInputSheet::onTouchClick), 0, 1},
        {"touch double click", true, touchCase(&TInputSheet::onTouchDoubleClick), 0, 1},
        {"button down", true, mouseCase(&TInputSheet::onMouseButtonDown), 0, 2},
        {"button up", true, mouseCase(&TInputSheet::onMouseButtonUp), 0, 1},
        {"mouse move", true, mouseCase(&TInputSheet::onMouseMove), 0, 1},
        {"click, click generation on", true, mouseCase(&TInputSheet::onMouseClicked), 1, 1},
        {"double click, click generation on", true, mouseCase(&TInputSheet::onMouseDoubleClicked),
         1, 1},
    };
    for (const TSheetCase& c : cases)
    {
        Sys().setMouseClickEventGenerationEnabled(c.clickGeneration);
        TInputSheet* bare = MakeSheet("bare");
        // This sheet has no parent, so both conditions for pass-through hold.
        bare->setMousePassThroughEnabled(true);
        EXPECT_EQ(c.run(bare), c.bare) << c.label << ": bare sheet";

        TInputSheet* solid = MakeSheet("solid");
        EXPECT_EQ(c.run(solid), c.counted) << c.label << ": pass-through off";

        TInputSheet* root = MakeSheet("root");
        TInputSheet* nested = Make<TInputSheet>("nested");
        // Pass-through is on here as well. It has no effect because the sheet is added to a parent
        // below, so the count must match that of the solid sheet.
        nested->setMousePassThroughEnabled(true);
        root->addChildWindow(nested);
        EXPECT_EQ(c.run(nested), c.counted) << c.label << ": sheet with a parent";
    }
}

// Subscribers that answer true add a count of their own. On a bare sheet the wheel and the ignored
// click end at 0 all the same, while a click with generation on keeps both counts.
TEST_F(WindowInputTest, BareSheetTakesBackOneCountFromSubscribersOnlyWhereItsHandlerDoesNotCount)
{
    TInputSheet* sheet = MakeSheet("sheet");
    sheet->setMousePassThroughEnabled(true);
    Watch(sheet, CEGUI::EventMouseWheel, true);
    Watch(sheet, CEGUI::EventMouseClick, true);
    CEGUI::MouseEventArgs wheel(sheet);
    sheet->onMouseWheel(wheel);
    EXPECT_EQ(wheel.handled, 0u) << "the subscriber's count is taken back";

    Sys().setMouseClickEventGenerationEnabled(false);
    CEGUI::MouseEventArgs click(sheet);
    sheet->onMouseClicked(click);
    // The click event still has a subscriber that answers true, yet with click generation off its
    // count is taken back just as for the wheel.
    EXPECT_EQ(click.handled, 0u);

    Sys().setMouseClickEventGenerationEnabled(true);
    CEGUI::MouseEventArgs counted(sheet);
    sheet->onMouseClicked(counted);
    // One count comes from the subscriber and one from the handler itself, and nothing is taken
    // back.
    EXPECT_EQ(counted.handled, 2u) << "clicks count in full while click generation is on";

    CEGUI::MouseEventArgs none(sheet);
    sheet->onMouseLeaves(none);
    // Without a subscriber there is no count to take back, and the value stays at 0 instead of
    // dropping below it.
    EXPECT_EQ(none.handled, 0u);
    EXPECT_FALSE(sheet->moveToFront_impl(false, false)) << "reports no action";
    EXPECT_TRUE(sheet->isActive()) << "but the sheet is activated";
}

// Tab is sent to the dialog that holds the order a, b, c. With no child active it picks a, from b
// it goes to c, and from c it wraps round to a. The key's count stays 0 throughout.
TEST_F(WindowInputTest, TabMovesActivationThroughTheTabOrderWithoutCountingTheKey)
{
    TInputSheet* sheet = MakeSheet("sheet");
    TInputWindow* dialog = Make("dialog");
    TInputWindow* a = Make("a");
    TInputWindow* b = Make("b");
    TInputWindow* c = Make("c");
    sheet->addChildWindow(dialog);
    for (TInputWindow* w : {a, b, c})
    {
        // The child must be added first, because the tab order accepts only children of the
        // dialog.
        dialog->addChildWindow(w);
        dialog->addToTabOrder(w);
    }
    // Navigation needs an active dialog; the last step of the test shows that an inactive one
    // ignores the key.
    dialog->activate();
    auto pressTab = [&]()
    {
        // The key goes straight to the dialog, since the window that owns the tab order does the
        // navigating, not the child that is active.
        CEGUI::KeyEventArgs e(dialog);
        e.scancode = 15;
        dialog->onKeyDown(e);
        return e.handled;
    };
    auto activeName = [&]() -> std::string
    {
        for (TInputWindow* w : {a, b, c})
        {
            if (w->isActive())
                return w->getName().c_str();
        }
        return "none";
    };
    ASSERT_EQ(activeName(), "none");
    EXPECT_EQ(pressTab(), 0u);
    EXPECT_EQ(activeName(), "a") << "none active: the first";
    // Moves the starting point to the middle, so the next press must give c. Going back to the
    // first child would give a.
    b->activate();
    EXPECT_EQ(pressTab(), 0u);
    EXPECT_EQ(activeName(), "c");
    EXPECT_EQ(pressTab(), 0u);
    EXPECT_EQ(activeName(), "a") << "the last active: the first again";

    CEGUI::KeyEventArgs other(dialog);
    other.scancode = 16;
    dialog->onKeyDown(other);
    EXPECT_EQ(activeName(), "a") << "another key moves nothing";

    // No child reports itself active after this, and the key press that follows must not change
    // that.
    dialog->deactivate();
    pressTab();
    EXPECT_EQ(activeName(), "none") << "an inactive window does not navigate";
}

// Covers adding and removing. A window that is not a child and a null pointer are both ignored,
// and adding a child again moves it to the end instead of listing it twice.
TEST_F(WindowInputTest, TabOrderHoldsChildrenOnceInTheOrderAdded)
{
    TInputSheet* sheet = MakeSheet("sheet");
    TInputWindow* dialog = Make("dialog");
    TInputWindow* a = Make("a");
    TInputWindow* b = Make("b");
    TInputWindow* c = Make("c");
    TInputWindow* stranger = Make("stranger");
    sheet->addChildWindow(dialog);
    sheet->addChildWindow(stranger);
    for (TInputWindow* w : {a, b, c})
        dialog->addChildWindow(w);
    // Reads the list anew at each call, so one helper serves to check the order after every
    // change.
    auto names = [&]()
    {
        std::vector<std::string> out;
        for (const Window* w : dialog->getTabOrder())
            out.emplace_back(w->getName().c_str());
        return out;
    };
    dialog->addToTabOrder(a);
    dialog->addToTabOrder(b);
    dialog->addToTabOrder(c);
    dialog->addToTabOrder(stranger);
    dialog->addToTabOrder(nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"})) << "only children";
    // The order was a, b, c. The old entry of b is dropped and a new one appended, which gives a,
    // c, b.
    dialog->addToTabOrder(b);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c", "b"})) << "one b, at the end";

    // Three entries have the indexes 0 to 2, so 3 is the first one out of range and is ignored.
    dialog->removeFromTabOrderByIdx(3);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c", "b"}));
    // Index 1 is c at this point, not b, because b was moved to the end.
    dialog->removeFromTabOrderByIdx(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
    dialog->removeFromTabOrder(a);
    EXPECT_EQ(names(), (std::vector<std::string>{"b"}));

    // Empties the log so that the comparison below sees just the message of the next call.
    log->Clear();
    // Removal by name looks for the child first. An unknown name gives one log message and leaves
    // the tab order as it is.
    dialog->removeFromTabOrder(String("missing"));
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{"Window::getChild - The Window object named 'missing' is "
                                        "not attached to Window 'dialog'."}));
    dialog->removeFromTabOrder(String("b"));
    EXPECT_TRUE(names().empty());
}

TEST_F(WindowInputTest, ChildThatLeavesItsParentLeavesItsTabOrder)
{
    TInputSheet* sheet = MakeSheet("sheet");
    TInputWindow* dialog = Make("dialog");
    TInputWindow* a = Make("a");
    TInputWindow* b = Make("b");
    sheet->addChildWindow(dialog);
    dialog->addChildWindow(a);
    dialog->addChildWindow(b);
    dialog->addToTabOrder(a);
    dialog->addToTabOrder(b);
    // Adding b to the sheet takes it away from the dialog without an explicit removal. The
    // dialog's tab order must drop it too, or Tab could activate a window that is no longer a
    // child.
    sheet->addChildWindow(b);
    ASSERT_EQ(dialog->getTabOrder().size(), 1u);
    EXPECT_EQ(dialog->getTabOrder().front(), a);

    dialog->activate();
    a->activate();
    CEGUI::KeyEventArgs e(dialog);
    e.scancode = 15;
    // With a single entry, a is both the last and the first, so wrapping round lands on a again.
    dialog->onKeyDown(e);
    EXPECT_TRUE(a->isActive()) << "Tab finds only a";
    EXPECT_FALSE(b->isActive());

    // Changing a child's layer moves it within the draw list; it stays in the tab order.
    a->setAlwaysOnTop(true);
    a->setSuperTop(true);
    EXPECT_EQ(dialog->getTabOrder().size(), 1u);

    // The children are only detached here, not destroyed, because the fixture marks its windows as
    // not destroyed by their parent. Both pointers stay valid.
    dialog->removeAllChildWindow();
    EXPECT_TRUE(dialog->getTabOrder().empty());
}

// The old window is deactivated first and the new one activated second, and each event names the
// other window as its counterpart. The journal lines carry both names and the count, so order and
// arguments are checked together.
TEST_F(WindowInputTest, ActivationDeactivatesTheOldSiblingBeforeActivatingTheNewOne)
{
    TInputSheet* sheet = MakeSheet("sheet");
    TInputWindow* a = Make("a");
    TInputWindow* b = Make("b");
    sheet->addChildWindow(a);
    sheet->addChildWindow(b);
    // Done before the subscriptions, so this first activation leaves no journal line.
    a->activate();
    auto record = [this](Window* w, int id, const char* what)
    {
        w->subscribeEvent(
            id, CEGUI::Event::Subscriber(
                    [this, what](const CEGUI::EventArgs& args)
                    {
                        // Valid only for the two activation events, whose arguments carry
                        // `otherWindow`. That pointer is null when there is no counterpart, which
                        // the journal shows as "none".
                        const auto& e = static_cast<const CEGUI::ActivationEventArgs&>(args);
                        journal.push_back(
                            std::string(what) + " " + e.window->getName().c_str() + " other " +
                            (e.otherWindow ? e.otherWindow->getName().c_str() : "none") +
                            " handled " + std::to_string(e.handled));
                        return false;
                    }));
    };
    for (Window* w : {static_cast<Window*>(a), static_cast<Window*>(b)})
    {
        record(w, CEGUI::EventActivated, "activated");
        record(w, CEGUI::EventDeactivated, "deactivated");
    }
    b->activate();
    EXPECT_EQ(journal,
              (Journal{"deactivated a other b handled 0", "activated b other a handled 0"}));
    EXPECT_TRUE(b->isActive());
    EXPECT_FALSE(a->isActive());

    TInputWindow* c = Make("c");
    sheet->addChildWindow(c);
    record(c, CEGUI::EventActivated, "activated");
    // Leaves the sheet without an active child. The journal is cleared afterwards because this
    // call writes a deactivation line of its own.
    b->deactivate();
    journal.clear();
    c->activate();
    EXPECT_EQ(journal, (Journal{"activated c other none handled 0"})) << "no active sibling";
}

// A window counts as on top if only always-on-top siblings lie in front of it. The draw list runs
// from back to front, so the test looks at its end and steps backwards over such siblings.
TEST_F(WindowInputTest, OnTopTestStepsBackOnlyOverAlwaysOnTopSiblings)
{
    TInputSheet* sheet = MakeSheet("sheet");
    TInputWindow* top = Make("top");
    TInputWindow* normal = Make("normal");
    sheet->addChildWindow(top);
    top->setAlwaysOnTop(true);
    sheet->addChildWindow(normal);
    normal->activate();
    // Subscribed after the activation, so that only changes of order made by the calls below are
    // journaled.
    Watch(normal, CEGUI::EventZOrderChanged);
    journal.clear();

    EXPECT_TRUE(normal->isTopOfZOrder()) << "behind an always-on-top sibling only";
    // The window is already active and counts as on top, so there is nothing to do: the result is
    // false and no event fires.
    EXPECT_FALSE(normal->moveToFront_impl(false, false));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(sheet->isTopOfZOrder()) << "a window without parent";

    // A super-top child that is not always on top ends the list: neither counts as on top,
    // and each is put at the front of its layer again (where it already is) every time.
    TInputWindow* super = Make("super");
    sheet->addChildWindow(super);
    super->setSuperTop(true);
    // A copy taken before the calls, to prove afterwards that they left the order as it was.
    const Window::ChildList order = sheet->getDrawList();
    journal.clear();
    // The step back stops at the last entry, because `super` is not always on top. That one
    // sibling is enough to make the answer false for both windows.
    EXPECT_FALSE(normal->isTopOfZOrder());
    EXPECT_FALSE(top->isTopOfZOrder());
    EXPECT_TRUE(normal->moveToFront_impl(false, false));
    EXPECT_TRUE(top->moveToFront_impl(false, false));
    EXPECT_TRUE(top->moveToFront_impl(false, false));
    // Only `normal` is watched, yet there are three lines for one move of `normal` and two of
    // `top`: a move within the sheet is reported to the sibling as well.
    EXPECT_EQ(journal, (Journal{"normal 16", "normal 16", "normal 16"}));
    EXPECT_EQ(sheet->getDrawList(), order);

    // An always-on-top window does not step back, even over the super-top layer.
    super->setAlwaysOnTop(true);
    // `super` is now always on top itself, so the step back passes over it and over `top` and
    // reaches `normal`.
    EXPECT_TRUE(normal->isTopOfZOrder());
    EXPECT_FALSE(top->isTopOfZOrder());
}

// The first argument of moveToFront_impl marks a click. For a window that is already active, a
// click changes the order only if rise on click is enabled; an inactive window is activated in any
// case.
TEST_F(WindowInputTest, ClickRaisesOnlyWithRiseOnClick)
{
    TInputSheet* sheet = MakeSheet("sheet");
    TInputWindow* a = Make("a");
    TInputWindow* b = Make("b");
    sheet->addChildWindow(a);
    sheet->addChildWindow(b);
    // With z ordering off, the activation leaves the draw list alone. This sets up a window that
    // is active but not in front, which a normal activation would not give; the assertion below
    // confirms it.
    b->setZOrderingEnabled(false);
    b->activate();
    b->setZOrderingEnabled(true);
    ASSERT_EQ(sheet->getDrawList().back(), a);
    EXPECT_FALSE(b->moveToFront_impl(true, false)) << "clicked, active, rise on click off";
    EXPECT_EQ(sheet->getDrawList().back(), a);
    b->setRiseOnClickEnabled(true);
    EXPECT_TRUE(b->moveToFront_impl(true, false));
    EXPECT_EQ(sheet->getDrawList().back(), b);
    // Here `a` is inactive, so the call still reports an action, but with z ordering off it stays
    // behind `b`.
    a->setZOrderingEnabled(false);
    EXPECT_TRUE(a->moveToFront_impl(false, false)) << "activated";
    EXPECT_EQ(sheet->getDrawList().back(), b) << "z ordering off";
}

// The touch target is released when a window is activated that does not contain it. The tree is
// sheet > a > item and sheet > b, so activating a keeps a touch on the item, and activating b ends
// it.
TEST_F(WindowInputTest, ActivatingAnUnrelatedWindowEndsTheTouchSequence)
{
    TInputSheet* sheet = MakeSheet("sheet");
    TInputWindow* a = Make("a");
    TInputWindow* b = Make("b");
    TInputWindow* item = Make("item");
    sheet->addChildWindow(a);
    sheet->addChildWindow(b);
    a->addChildWindow(item);
    item->subscribeEvent(CEGUI::EventTouchUp,
                         CEGUI::Event::Subscriber(
                             [this](const CEGUI::EventArgs& args)
                             {
                                 const auto& e = static_cast<const CEGUI::TouchEventArgs&>(args);
                                 journal.push_back(std::string("item touch up bUser ") +
                                                   (e.bUser ? "true" : "false") + " id " +
                                                   std::to_string(e.id) + " window " +
                                                   e.window->getName().c_str());
                                 return false;
                             }));
    // An ordinary touch up also reaches the global set. This subscriber is here to prove that the
    // one sent on activation does not.
    WatchGlobal(CEGUI::EventTouchUp);

    Sys().setTouchTarget(item);
    a->activate();
    EXPECT_EQ(Sys().getTouchTarget(), item) << "the target lies inside a";
    EXPECT_TRUE(journal.empty());
    b->moveToFront();
    EXPECT_EQ(Sys().getTouchTarget(), item) << "moving to the front releases nothing";
    // Hands the activation back to a, so that the next call is a real change of the active window.
    // The target lies inside a and survives this step.
    a->activate();

    b->activate();
    EXPECT_EQ(Sys().getTouchTarget(), nullptr);
    // The item still gets a touch up to end its sequence, marked by `bUser` false and id 0, and
    // naming the item itself.
    EXPECT_EQ(journal, (Journal{"item touch up bUser false id 0 window item"}))
        << "no global subscriber sees it";

    // Here the target is the old window itself and not a child of it; activating its sibling must
    // release it in the same way.
    Sys().setTouchTarget(b);
    a->activate();
    EXPECT_EQ(Sys().getTouchTarget(), nullptr) << "b's own sequence ends when a is activated";
}

// Activating another window makes the current holder lose the capture, and the holder is told by
// an event. The new window does not inherit it: afterwards nobody has the capture.
TEST_F(WindowInputTest, ActivationTakesTheCaptureFromAnotherWindow)
{
    TInputSheet* sheet = MakeSheet("sheet");
    TInputWindow* a = Make("a");
    TInputWindow* b = Make("b");
    sheet->addChildWindow(a);
    sheet->addChildWindow(b);
    EXPECT_FALSE(a->captureInput()) << "only an active window captures";
    a->activate();
    ASSERT_TRUE(a->captureInput());
    Watch(a, CEGUI::EventInputCaptureLost);
    // A hidden window cannot be activated, so the attempt must leave both the capture and the
    // activation with a. The same call succeeds once b is shown.
    b->hide();
    b->activate();
    EXPECT_EQ(Window::getCaptureWindow(), a) << "an invisible window is not activated";
    EXPECT_FALSE(b->isActive());
    b->show();
    b->activate();
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);
    EXPECT_EQ(journal, (Journal{"a 13"}));
    EXPECT_TRUE(b->isActive());
}

// Entering the modal state also activates the window, so no separate activate() call is needed.
// Leaving it clears the target only when the caller is the modal target itself.
TEST_F(WindowInputTest, ModalStateActivatesAndMakesTheModalTarget)
{
    TInputSheet* sheet = MakeSheet("sheet");
    TInputWindow* dialog = Make("dialog");
    sheet->addChildWindow(dialog);
    dialog->setModalState(true);
    EXPECT_TRUE(dialog->isActive());
    EXPECT_TRUE(dialog->getModalState());
    EXPECT_EQ(Sys().getModalTarget(), dialog);
    sheet->setModalState(false);
    EXPECT_EQ(Sys().getModalTarget(), dialog) << "only the modal target clears itself";
    dialog->setModalState(false);
    EXPECT_EQ(Sys().getModalTarget(), nullptr);
}

// A window that journals each button-down it gets, with the arguments that matter to repeats.
class TRepeatWindow : public TInputWindow
{
public:
    TRepeatWindow(const String& name, Journal& journal) : TInputWindow(name), m_journal(journal) {}

    // Lets a test move the window's own repeat timer on by `elapsed` seconds, without waiting for
    // real time.
    void Step(float elapsed) { updateSelf(elapsed); }

    // Repeats arrive through the same handler as real presses, so both are journaled here. The
    // base version must still be called: it takes the capture and starts the repeat.
    void onMouseButtonDown(CEGUI::MouseEventArgs& e) override
    {
        m_journal.push_back("down " + std::to_string(e.button) + " at " +
                            std::to_string(static_cast<int>(e.position.d_x)) + "," +
                            std::to_string(static_cast<int>(e.position.d_y)) + " keys " +
                            std::to_string(e.sysKeys) + " clicks " + std::to_string(e.clickCount));
        TInputWindow::onMouseButtonDown(e);
    }

private:
    Journal& m_journal;
};

class WindowAutoRepeatTest : public TInputFixture
{
protected:
    // The window is activated because only an active window can take the capture, and without the
    // capture nothing repeats.
    TRepeatWindow* MakeRepeater()
    {
        TInputSheet* sheet = MakeSheet("sheet");
        auto* w = Own(std::make_unique<TRepeatWindow>(String("spin"), journal));
        sheet->addChildWindow(w);
        w->activate();
        w->setMouseAutoRepeatEnabled(true);
        return w;
    }

    /// Presses `button` on `w` and clears the journal of that press.
    void Press(TRepeatWindow* w, CEGUI::MouseButton button)
    {
        CEGUI::MouseEventArgs e(w);
        e.button = button;
        // Tells a press from a repeat: this press carries 1, while a repeat arrives with a click
        // count of 0.
        e.clickCount = 1;
        w->onMouseButtonDown(e);
        journal.clear();
    }

    /// The 1-based steps (of `step` seconds) among `count` at which a repeat arrived.
    std::vector<int> RepeatSteps(TRepeatWindow* w, float step, int count)
    {
        std::vector<int> steps;
        for (int i = 1; i <= count; ++i)
        {
            // A step is listed once if the journal grew during it, however many lines were added.
            // The journal must not receive lines from elsewhere in the meantime.
            const size_t before = journal.size();
            w->Step(step);
            if (journal.size() > before)
                steps.push_back(i);
        }
        return steps;
    }
};

TEST_F(WindowAutoRepeatTest, FirstRepeatAfterTheDelayThenOneWheneverTheRatePassed)
{
    TRepeatWindow* w = MakeRepeater();
    Press(w, CEGUI::LeftButton);
    EXPECT_EQ(Window::getCaptureWindow(), w) << "the press captures";
    // Steps of 1/32 s: 0.28125 s after 9, 0.3125 s after 10 (the delay is 0.3 s); then
    // 0.0625 s passes the 0.06 s rate after every second step.
    EXPECT_EQ(RepeatSteps(w, 0.03125f, 14), (std::vector<int>{10, 12, 14}));
}

TEST_F(WindowAutoRepeatTest, RateRemainderCarriesOver)
{
    TRepeatWindow* w = MakeRepeater();
    // The rate is 4/64 s and the step 3/64 s, both exact in binary, so an elapsed time equal to
    // the rate can be told from one above it. The delay is passed at 21/64 s, and the time then
    // starts again from zero.
    w->setAutoRepeatRate(0.0625f);
    Press(w, CEGUI::LeftButton);
    // Steps of 3/64 s (exact in binary): the delay passes at step 7; then in 64ths the elapsed
    // time runs 3, 6 (repeat, 2 left), 5 (repeat, 1), 4 (not above 4), 7 (repeat, 3), 6, 5, 4,
    // 7 ... A repeat that zeroed the time would come every second step instead.
    EXPECT_EQ(RepeatSteps(w, 0.046875f, 20),
              (std::vector<int>{7, 9, 10, 12, 13, 14, 16, 17, 18, 20}));
}

TEST_F(WindowAutoRepeatTest, RepeatIsAButtonDownAtTheCursorWithTheSystemKeys)
{
    TRepeatWindow* w = MakeRepeater();
    // The press below carries no position of its own, so 30,40 in the journal can only come from
    // the cursor.
    CEGUI::MouseCursor::getSingleton().setPosition(CEGUI::Point(30.0f, 40.0f));
    Press(w, CEGUI::RightButton);
    // Half a second passes the 0.3 s delay in one step. It gives a single repeat, although the
    // remaining 0.2 s would hold several periods of the 0.06 s rate.
    w->Step(0.5f);
    EXPECT_EQ(journal, (Journal{"down 1 at 30,40 keys 0 clicks 0"}));
}

TEST_F(WindowAutoRepeatTest, ButtonUpEndsTheRepeatAndReleasesTheCapture)
{
    TRepeatWindow* w = MakeRepeater();
    Press(w, CEGUI::LeftButton);
    CEGUI::MouseEventArgs up(w);
    up.button = CEGUI::LeftButton;
    w->onMouseButtonUp(up);
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);
    // The repeat state is reset along with the capture, so the full second stepped below, well
    // past the delay, brings nothing.
    EXPECT_EQ(w->getRepeatProperty()->repeatButton, CEGUI::NoButton);
    w->Step(1.0f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(WindowAutoRepeatTest, NothingRepeatsWhenDisabledOrWithoutCapture)
{
    TRepeatWindow* w = MakeRepeater();
    // With repeating switched off, the press does not take the capture either, although the window
    // is active.
    w->setMouseAutoRepeatEnabled(false);
    Press(w, CEGUI::LeftButton);
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);
    w->Step(1.0f);
    EXPECT_TRUE(journal.empty());

    // A right press on an inactive window cannot capture, so it does not repeat.
    w->setMouseAutoRepeatEnabled(true);
    w->deactivate();
    // It has to be the right button: a left press would activate the window first, which is what
    // it needs to be able to capture.
    Press(w, CEGUI::RightButton);
    EXPECT_EQ(Window::getCaptureWindow(), nullptr);
    w->Step(1.0f);
    EXPECT_TRUE(journal.empty());
}

// `plain` has no sound set and must stay silent. Setting one sound on `voiced` is enough for touch
// click, mouse click and mouse enter to reach the player, so the enter plays although only a
// clicked sound was given.
TEST_F(WindowInputTest, ClickAndEntersPlayTheirSoundsOnlyWithAnExtraDataRecord)
{
    TInputSheet* sheet = MakeSheet("sheet");
    TInputWindow* plain = Make("plain");
    TInputWindow* voiced = Make("voiced");
    sheet->addChildWindow(plain);
    sheet->addChildWindow(voiced);
    voiced->setClickedSound(String("click"));
    // Drops whatever the setup may have played, so that the checks count only the handler calls.
    sound.journal.clear();

    CEGUI::TouchEventArgs touch(plain);
    plain->onTouchClick(touch);
    CEGUI::MouseEventArgs mouse(plain);
    plain->onMouseClicked(mouse);
    plain->onMouseEnters(mouse);
    EXPECT_TRUE(sound.journal.empty());

    CEGUI::TouchEventArgs voicedTouch(voiced);
    voiced->onTouchClick(voicedTouch);
    CEGUI::MouseEventArgs voicedMouse(voiced);
    voiced->onMouseClicked(voicedMouse);
    voiced->onMouseEnters(voicedMouse);
    // No sound-effect registry exists yet: every name resolves to the empty file name.
    EXPECT_EQ(sound.journal, (std::vector<std::string>{"play ''", "play ''", "play ''"}));
}
} // namespace
