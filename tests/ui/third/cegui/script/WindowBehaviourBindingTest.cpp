/*
 * Exercises the window methods that Lua can call: state, input, cursors, properties, events,
 * timers, animations, transforms and effects. The fixture nests two windows in the sheet and gives
 * Lua a table that collects event ids, so a test starts something from a chunk, moves time forward
 * with Pulse and then compares Fired, Lua getters and the C++ window. Time passes only through
 * Pulse, so durations turn into pulse counts, such as 20 pulses of 0.05 for one second. Tests that
 * change the game speed or install an effect service put the System back before they go on or end.
 * Many steps build on the geometry and the fired ids left by the steps before them.
 */
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"
#include "tests/ui/third/cegui/render/FakeUIEffectManager.h"
#include "tests/ui/third/cegui/script/WindowScriptFixture.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/property/Property.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A window property whose setter fails as a toolkit error, and whose getter as another.
class TFailingProperty : public CEGUI::Property
{
public:
    // The name is what the test passes to setProperty, getProperty and removeProperty.
    TFailingProperty() : CEGUI::Property("Failing", "fails", "string") {}
    CEGUI::String get(const CEGUI::PropertyReceiver*) const override
    {
        // A standard exception and not a toolkit one, so getProperty and setProperty take
        // different paths to their error text.
        throw std::runtime_error("cannot read");
    }
    void set(CEGUI::PropertyReceiver*, const CEGUI::String&) override
    {
        throw CEGUI::InvalidRequestException("Failing::set: refused");
    }
};

// Windows `a` (200 x 100 at 100, 50 in the sheet) with child `b` (100 x 50 at 20, 10), a Lua
// table `fired` that the chunk `Watch` fills with the ids of the events it subscribes to, and
// time pulses on the System's clock.
class WindowBehaviourBindingTest : public WindowScriptFixture
{
protected:
    WindowBehaviourBindingTest()
    {
        a = Make("a", sheet);
        // The four values are edges and not a size: 300 - 100 gives the width of 200 and 150 - 50
        // the height of 100.
        a->setArea(CEGUI::URect(CEGUI::UDim(0, 100), CEGUI::UDim(0, 50), CEGUI::UDim(0, 300),
                                CEGUI::UDim(0, 150)));
        b = Make("b", a);
        b->setArea(CEGUI::URect(CEGUI::UDim(0, 20), CEGUI::UDim(0, 10), CEGUI::UDim(0, 120),
                                CEGUI::UDim(0, 60)));
        // Each subscription closes over its own id, so one handler body serves all events. Calling
        // Watch again adds subscriptions and keeps the old ones. The check is an EXPECT because a
        // fatal assertion cannot be used in a constructor.
        EXPECT_TRUE(Run("fired = {} "
                        "function Watch(w, ...) for _, id in ipairs({...}) do "
                        "w:subscribeEvent(id, function(e) fired[#fired + 1] = id end) end end")
                        .ok);
        // Drops what the set-up logged, so a test can read its own first line at index 0.
        log.lines.clear();
    }

    /// `count` time pulses of `seconds` each.
    void Pulse(float seconds, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            CEGUI::System::getSingleton().injectTimePulse(seconds);
    }

    /// The ids in `fired`, joined by blanks.
    std::string Fired() { return Eval("table.concat(fired, ' ')"); }

    /// The pulses of `seconds` until `window` no longer runs the animation `flag` (0: never).
    int PulsesUntilDone(CEGUI::Window* window, CEGUI::uint32 flag, float seconds, int limit)
    {
        // The flag is looked at after each pulse, so the result includes the pulse that ended the
        // animation. One that outlasts the limit also gives 0, which no finished run can give.
        for (int i = 1; i <= limit; ++i)
        {
            Pulse(seconds);
            if ((window->getMotionFlags() & flag) == 0)
                return i;
        }
        return 0;
    }

    CEGUI::Window* a = nullptr;
    CEGUI::Window* b = nullptr;
};

TEST_F(WindowBehaviourBindingTest, StateFollowsTheAncestorsUnlessAskedLocally)
{
    // Only the parent is changed, so whatever b reports as disabled or hidden comes from its
    // ancestor.
    EXPECT_TRUE(Run("a:disable() a:hide()").ok);
    // With true a window answers for itself alone; with false or no argument its ancestors count
    // too. So b is disabled through a, yet not disabled locally.
    const std::pair<const char*, const char*> cases[] = {
        {"b:isDisabled()", "true"},      {"b:isDisabled(true)", "false"},
        {"b:isDisabled(false)", "true"}, {"b:isVisible()", "false"},
        {"b:isVisible(true)", "true"},   {"a:isDisabled(true)", "true"},
        {"a:isVisible(true)", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.first), c.second) << c.first;
    EXPECT_TRUE(Run("a:setEnabled(true) a:setVisible(true)").ok);
    EXPECT_EQ(Eval("b:isDisabled()"), "false");
    EXPECT_EQ(Eval("b:isVisible()"), "true");

    // The effective alpha is the product along the parents, 0.5 * 0.5 = 0.25. Once b stops
    // inheriting, its own 0.5 is left, and getAlpha gives the own value in both cases.
    EXPECT_TRUE(Run("a:setAlpha(0.5) b:setAlpha(0.5)").ok);
    EXPECT_EQ(Eval("b:getEffectiveAlpha()"), "0.25");
    EXPECT_TRUE(Run("b:setInheritsAlpha(false)").ok);
    EXPECT_EQ(Eval("b:inheritsAlpha()"), "false");
    EXPECT_EQ(Eval("b:getEffectiveAlpha()"), "0.5");
    EXPECT_EQ(Eval("b:getAlpha()"), "0.5");

    EXPECT_EQ(Eval("b:getUserUInt()"), "0");
    // The largest 32-bit unsigned value. A Lua number holds it exactly, so it must come back
    // without a sign or a rounding error.
    EXPECT_TRUE(Run("b:setUserUInt(4294967295)").ok);
    EXPECT_EQ(Eval("b:getUserUInt()"), "4294967295");
    // Several setters run in one chunk, so an error in one would also skip those after it. The
    // redraw calls are only required to run, and the settings are read back below.
    EXPECT_TRUE(Run("b:setNoRedraw(true) b:setDisableClickable(true) "
                    "b:setMousePassThroughEnabled(true) b:setUsingAutoRenderingSurface(true) "
                    "b:invalidateRenderingSurface() b:invalidate() a:invalidate(true)")
                    .ok);
    EXPECT_TRUE(b->isNoRedraw());
    EXPECT_EQ(Eval("b:isDisableClickable()"), "true");
    EXPECT_EQ(Eval("b:isMousePassThroughEnabled()"), "true");
    EXPECT_EQ(Eval("b:isUsingAutoRenderingSurface()"), "true");
}

TEST_F(WindowBehaviourBindingTest, CaptureModalStateAndActivation)
{
    // Called on the class table, since the capture window is shared by all windows and needs no
    // object.
    EXPECT_EQ(Eval("CEGUI.Window:getCaptureWindow()"), "nil");
    EXPECT_EQ(Eval("b:captureInput()"), "false") << "only an active window captures";
    // Activation has to come before the capture, because the same call was refused a moment ago
    // while b was inactive.
    EXPECT_TRUE(Run("b:activate()").ok);
    EXPECT_EQ(Eval("b:isActive()"), "true");
    EXPECT_EQ(Eval("b:captureInput()"), "true");
    EXPECT_EQ(Eval("CEGUI.Window:getCaptureWindow() == b"), "true");
    // Only direct children count for isCapturedByChild: b makes it true for its parent a, but not
    // for the sheet two levels up. The capturing window is not its own ancestor, so the last two
    // are false.
    const std::pair<const char*, const char*> cases[] = {
        {"b:isCapturedByThis()", "true"},      {"a:isCapturedByThis()", "false"},
        {"a:isCapturedByChild()", "true"},     {"sheet:isCapturedByChild()", "false"},
        {"b:isCapturedByAncestor()", "false"}, {"a:isCapturedByAncestor()", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.first), c.second) << c.first;
    // The release clears the shared capture window, so the answer of the parent changes with it.
    EXPECT_TRUE(Run("b:releaseInput()").ok);
    EXPECT_EQ(Eval("CEGUI.Window:getCaptureWindow()"), "nil");
    EXPECT_EQ(Eval("a:isCapturedByChild()"), "false");

    // Set on a and read on b, which shows that the setting is handed down.
    EXPECT_TRUE(Run("a:setRestoreCapture(true) a:setDistributesCapturedInputs(true)").ok);
    EXPECT_EQ(Eval("b:restoresOldCapture()"), "true") << "applies to the descendants";
    EXPECT_EQ(Eval("a:distributesCapturedInputs()"), "true");

    EXPECT_EQ(Eval("a:getModalState()"), "false");
    EXPECT_TRUE(Run("a:setModalState(true)").ok);
    EXPECT_EQ(Eval("a:getModalState()"), "true");
    // The modal state is the System's modal target, so C++ must see the same window Lua named.
    EXPECT_EQ(CEGUI::System::getSingleton().getModalTarget(), a);
    EXPECT_TRUE(Run("a:setModalState(false) b:deactivate()").ok);
    EXPECT_EQ(Eval("a:getModalState()"), "false");
    EXPECT_EQ(Eval("b:isActive()"), "false");
}

TEST_F(WindowBehaviourBindingTest, InputSettingsReachTheWindow)
{
    // 0.5 and 0.25 are exact in a float, so their text comes back without stray digits.
    EXPECT_TRUE(Run("b:setWantsMultiClickEvents(false) b:setMouseAutoRepeatEnabled(true) "
                    "b:setAutoRepeatDelay(0.5) b:setAutoRepeatRate(0.25) "
                    "b:setDragDropTarget(true)")
                    .ok);
    const std::pair<const char*, const char*> cases[] = {
        {"b:wantsMultiClickEvents()", "false"}, {"b:isMouseAutoRepeatEnabled()", "true"},
        {"b:getAutoRepeatDelay()", "0.5"},      {"b:getAutoRepeatRate()", "0.25"},
        {"b:isDragDropTarget()", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.first), c.second) << c.first;

    // The dragged item reaches the subscriber; nil notifies nothing.
    CEGUI::Window* drag =
        CEGUI::WindowManager::getSingleton().createWindow("DragContainer", "drag");
    // Pushed as a plain window, so the chunk has to go through toDragContainer to get the type the
    // notify calls take.
    SToluaPushUserType(L, drag, "CEGUI::Window");
    lua_setglobal(L, "drag");
    // The handlers note the event id and a plus when the item in the arguments is the one passed
    // in. Four calls are made, but the last passes nil, so three entries are expected and no
    // error.
    EXPECT_TRUE(Run("item = CEGUI.toDragContainer(drag) got = {} "
                    "for _, id in ipairs({CEGUI.EventDragDropItemEnters, "
                    "CEGUI.EventDragDropItemLeaves, CEGUI.EventDragDropItemDropped}) do "
                    "b:subscribeEvent(id, function(e) "
                    "got[#got + 1] = id .. (CEGUI.toDragDropEventArgs(e).dragDropItem == item "
                    "and '+' or '-') end) end "
                    "b:notifyDragDropItemEnters(item) b:notifyDragDropItemLeaves(item) "
                    "b:notifyDragDropItemDropped(item) b:notifyDragDropItemEnters(nil)")
                    .ok);
    EXPECT_EQ(Eval("table.concat(got, ' ')"), "17+ 18+ 19+");
}

TEST_F(WindowBehaviourBindingTest, MouseCursorsByNumberImageAndName)
{
    CEGUI::Imageset& set =
        CEGUI::ImagesetManager::getSingleton().create("Cursors", renderer.createTexture());
    // The name form below looks this image up by imageset and image name, and the pointer taken
    // next is what all cursor checks compare with.
    set.defineImage("Hand", CEGUI::Rect(0, 0, 8, 8), CEGUI::Point(0, 0));
    const CEGUI::Image* hand = set.getImage("Hand");

    // The System has no default cursor image, so the default marker reads as none too.
    EXPECT_TRUE(Run("b:setMouseCursor(CEGUI.DefaultMouseCursor)").ok);
    EXPECT_EQ(Eval("b:getMouseCursor()"), "nil");
    EXPECT_TRUE(Run("b:setMouseCursor('Cursors', 'Hand')").ok);
    EXPECT_EQ(b->getMouseCursor(), hand);
    EXPECT_EQ(Eval("b:getMouseCursor():getName()"), "Hand");
    // Passes an image object from one window to the other, so the same pointer must arrive without
    // a lookup by name.
    EXPECT_TRUE(Run("a:setMouseCursor(b:getMouseCursor())").ok);
    EXPECT_EQ(a->getMouseCursor(), hand);
    // A number naming no cursor would be kept as an image address: it changes nothing.
    EXPECT_TRUE(Run("a:setMouseCursor(5)").ok);
    EXPECT_EQ(a->getMouseCursor(), hand);
    EXPECT_TRUE(Run("a:setMouseCursor(CEGUI.BlankMouseCursor)").ok);
    EXPECT_EQ(Eval("a:getMouseCursor()"), "nil");
    // The blank marker must not be stored as if it were an image address, so the face property
    // holds null.
    EXPECT_EQ(a->getFaceProperty()->mouseCursor, nullptr);

    // The two failing names behave differently. An unknown imageset raises an error and leaves the
    // cursor as it was, while an unknown image in a known imageset raises nothing and leaves the
    // window without a cursor.
    EXPECT_EQ(ErrorOf("b:setMouseCursor('Nope', 'Hand')"),
              "Exception of type 'CEGUI::UnknownObjectException' was thrown by function "
              "'setMouseCursor'\nMessage: NamedXMLResourceManager::get: No object of type "
              "'Imageset' named 'Nope' is present in the collection.");
    EXPECT_EQ(b->getMouseCursor(), hand) << "unchanged";
    EXPECT_TRUE(Run("b:setMouseCursor('Cursors', 'Missing')").ok);
    EXPECT_EQ(Eval("b:getMouseCursor()"), "nil");
}

TEST_F(WindowBehaviourBindingTest, UserStringsAndProperties)
{
    // A user string that was not set reads as empty text, so only isUserStringDefined tells it
    // from one set to empty.
    EXPECT_EQ(Eval("b:getUserString('k')"), "");
    EXPECT_EQ(Eval("b:isUserStringDefined('k')"), "false");
    // The second value replaces the first under the same key.
    EXPECT_TRUE(Run("b:setUserString('k', 'v1') b:setUserString('k', 'v2')").ok);
    EXPECT_EQ(Eval("b:getUserString('k')"), "v2");
    EXPECT_EQ(Eval("b:isUserStringDefined('k')"), "true");

    // The text is parsed into the real alpha of the window, so the C++ getter sees it as well.
    EXPECT_TRUE(Run("b:setProperty('Alpha', '0.5')").ok);
    EXPECT_FLOAT_EQ(b->getAlpha(), 0.5f);
    EXPECT_EQ(Eval("b:getProperty('Alpha')"), "0.5");
    EXPECT_EQ(Eval("b:isPropertyPresent('Alpha')"), "true");
    // The value 0.5 differs from the default of 1 that the next check reads.
    EXPECT_EQ(Eval("b:isPropertyDefault('Alpha')"), "false");
    EXPECT_EQ(Eval("b:getPropertyDefault('Alpha')"), "1");
    EXPECT_NE(Eval("b:getPropertyHelp('Alpha')"), "");

    // An unknown name is logged and not raised. The set comes first and the get second, which
    // fixes the order of the two lines checked below.
    EXPECT_TRUE(Run("b:setProperty('Nope', '1')").ok);
    EXPECT_EQ(Eval("b:getProperty('Nope')"), "");
    EXPECT_EQ(Eval("b:isPropertyPresent('Nope')"), "false");
    // Fatal on purpose: the next checks index the first two lines and would read past the end of a
    // shorter log.
    ASSERT_GE(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("There is no Property named 'Nope' available in the set."),
              std::string::npos)
        << log.lines[0];
    EXPECT_NE(log.lines[1].find("There is no Property named 'Nope' available in the get."),
              std::string::npos)
        << log.lines[1];

    TFailingProperty failing;
    b->addProperty(&failing);
    // setProperty reports the toolkit exception under the base type name although a derived class
    // was thrown, while getProperty below names the standard base type.
    EXPECT_EQ(ErrorOf("b:setProperty('Failing', 'x')"),
              "Exception of type 'CEGUI::Exception' was thrown by function 'setProperty'\n"
              "Message: Failing::set: refused");
    EXPECT_EQ(ErrorOf("b:getProperty('Failing')"),
              "Exception of type 'std::exception' was thrown by function 'getProperty'\n"
              "Message: cannot read");
    // The property is a local object and the window outlives it, so the window has to give up the
    // pointer before the test ends.
    b->removeProperty("Failing");
}

TEST_F(WindowBehaviourBindingTest, SoundsTakeTheirKindOfString)
{
    // This setter takes a plain Lua string and gives it back as its result. The two setters below
    // take a CEGUI.String object and refuse both a plain string and nil.
    EXPECT_EQ(Eval("b:setClickedSound('c')"), "c");
    EXPECT_EQ(b->getClickedSound(), CEGUI::String("c"));
    EXPECT_EQ(ErrorOf("b:setShownSoundEffect('s')"),
              "run:1: error in function 'setShownSoundEffect'.\n"
              "     argument #2 is 'string'; 'const CEGUI::String' expected.\n");
    EXPECT_EQ(ErrorOf("b:setHidenSoundEffect(nil)"),
              "run:1: error in function 'setHidenSoundEffect'.\n"
              "     argument #2 is 'nil'; 'value' expected.\n");
    EXPECT_TRUE(Run("b:setShownSoundEffect(CEGUI.String('s')) "
                    "b:setHidenSoundEffect(CEGUI.String('h'))")
                    .ok);
    EXPECT_EQ(b->getShownSoundEffect(), CEGUI::String("s"));
    EXPECT_EQ(b->getHidenSoundEffect(), CEGUI::String("h"));
    // The three values are joined in the order shown, hidden, clicked, so a mix-up between the
    // properties would change the letters.
    EXPECT_EQ(Eval("b:getProperty('ShownSoundEffect') .. b:getProperty('HidenSoundEffect') .. "
                   "b:getProperty('ClickedSound')"),
              "shc");
}

TEST_F(WindowBehaviourBindingTest, EventsByIdFromLua)
{
    // An event can be asked for before it exists, and the answer is false until addEvent adds it.
    EXPECT_EQ(Eval("b:isEventPresent(CEGUI.EventUser)"), "false");
    EXPECT_TRUE(Run("b:addEvent(CEGUI.EventUser)").ok);
    EXPECT_EQ(Eval("b:isEventPresent(CEGUI.EventUser)"), "true");

    // The value form passes self first; the name form resolves a global at the firing.
    EXPECT_TRUE(Run("calls = {} t = {tag = 'T'} "
                    "c1 = b:subscribeEvent(CEGUI.EventUser, function(self, e) "
                    "calls[#calls + 1] = self.tag .. ':' .. e.window:getName() end, t) "
                    "c2 = b:subscribeEvent(CEGUI.EventUser, 'Named') "
                    "function Named(e) calls[#calls + 1] = 'N' end "
                    "b:fireEvent(CEGUI.EventUser, CEGUI.WindowEventArgs(b))")
                    .ok);
    // The handlers run in the order they were subscribed. T shows that the table arrived as self,
    // and N that a function defined after its subscription is still found.
    EXPECT_EQ(Eval("table.concat(calls, ' ')"), "T:b N");
    EXPECT_EQ(Eval("tolua.type(c1) .. ' ' .. tolua.type(c2)"),
              "CEGUI::EventConnection CEGUI::EventConnection");
    EXPECT_EQ(SToluaHasCollector(L, "CEGUI::EventConnection"), 1) << "Lua owns connections";

    // The muted window drops the firing, so the number of calls stays at the two made before.
    EXPECT_TRUE(Run("b:setMutedState(true) b:fireEvent(CEGUI.EventUser, "
                    "CEGUI.WindowEventArgs(b))")
                    .ok);
    EXPECT_EQ(Eval("b:isMuted()"), "true");
    EXPECT_EQ(Eval("#calls"), "2");
    EXPECT_TRUE(Run("b:setMutedState(false)").ok);

    // The iterator walks events and not subscribers: two handlers on one event still count as 1.
    EXPECT_EQ(Eval("(function() local n = 0 local it = b:getEventIterator() "
                   "while not it:isAtEnd() do n = n + 1 it:next() end return n end)()"),
              "1");
    // Removing the event disconnects its subscribers, so a connection Lua still holds reports
    // false and remains usable.
    EXPECT_TRUE(Run("b:removeEvent(CEGUI.EventUser)").ok);
    EXPECT_EQ(Eval("c1:connected()"), "false");
    EXPECT_TRUE(Run("b:addEvent(1) b:addEvent(2) b:removeAllEvents()").ok);
    EXPECT_EQ(Eval("b:getEventIterator():isAtEnd()"), "true");
}

TEST_F(WindowBehaviourBindingTest, EventErrorsNameTheToolkitFunctions)
{
    // Some texts name the inner function and not the Lua method: a string handler leads to
    // subscribeScriptedEvent, a function handler to LuaFunctorSubscribeEvent. Self is argument 1,
    // so in the call with five values after it the last one, 3, is argument 6.
    const std::pair<const char*, const char*> cases[] = {
        {"CEGUI.Window.subscribeEvent(nil, 1, 'f')",
         "run:1: invalid 'self' in function 'subscribeScriptedEvent'"},
        {"CEGUI.Window.subscribeEvent(nil, 1, print)",
         "run:1: invalid 'self' in function 'LuaFunctorSubscribeEvent'"},
        {"CEGUI.Window.getEventIterator(nil)",
         "run:1: invalid 'self' in function 'ceguiLua_getEventIterator'"},
        {"b:subscribeEvent(1, print, 1, 2, 3)",
         "run:1: error in function 'subscribeEvent'.\n"
         "     argument #6 is 'number'; '[no object]' expected.\n"},
        {"b:subscribeEvent(1, 5)",
         "run:1: bad function passed to subscribe function. must be a real function, or a "
         "string for late binding"},
        {"b:fireEvent(1, nil)", "run:1: error in function 'fireEvent'.\n"
                                "     argument #3 is 'nil'; 'value' expected.\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.first), c.second) << c.first;

    // Nil is refused where an object is taken by reference; the error is that of the form
    // tried last.
    const std::pair<const char*, const char*> nils[] = {
        {"b:setScalePivot(nil)", "run:1: error in function 'setScalePivot'.\n"
                                 "     argument #2 is 'nil'; 'value' expected.\n"},
        {"b:setTransformPivot(nil)", "run:1: error in function 'setTransformPivot'.\n"
                                     "     argument #2 is 'nil'; 'value' expected.\n"},
        {"b:setUIEffectPosition(0, nil)", "run:1: error in function 'setUIEffectPosition'.\n"
                                          "     argument #3 is 'nil'; 'number' expected.\n"},
    };
    for (const auto& c : nils)
        EXPECT_EQ(ErrorOf(c.first), c.second) << c.first;

    // Without a script module the name form cannot subscribe.
    CEGUI::System::getSingleton().setScriptingModule(nullptr);
    EXPECT_EQ(ErrorOf("b:subscribeEvent(1, 'f')"),
              "Exception of type 'CEGUI::InvalidRequestException' was thrown by function "
              "'subscribeScriptedEvent'\nMessage: [EventSet::subscribeScriptedEvent] No "
              "scripting module is available");
    EXPECT_TRUE(Run("b:subscribeEvent(1, 'f', nil)").ok) << "the value form needs no module";
}

TEST_F(WindowBehaviourBindingTest, TimersFireToLuaSubscribers)
{
    // Each firing notes the timer id and the window, so timer 1 on b reads as 1@b.
    EXPECT_TRUE(Run("ticks = {} b:subscribeEvent(CEGUI.EventTimer, function(e) "
                    "local t = CEGUI.toTimerEventArgs(e) "
                    "ticks[#ticks + 1] = t.id .. '@' .. t.window:getName() end) "
                    "b:setTimer(1, 0.5)")
                    .ok);
    EXPECT_EQ(Eval("b:isTimerPresent(1)"), "true");
    Pulse(0.05f, 40); // 2 s of UI time
    const std::string ticks = Eval("#ticks");
    // 2 s at an interval of 0.5 s make four firings at most. Steps of 0.05 need not add up to
    // exactly 0.5, so a late firing may push the last one out of the span and three are accepted.
    EXPECT_TRUE(ticks == "3" || ticks == "4") << ticks;
    EXPECT_EQ(Eval("ticks[1]"), "1@b");

    // Twice the game speed: twice the firings in the same real time.
    EXPECT_TRUE(Run("ticks = {} b:setTimer(1, 0.5)").ok);
    CEGUI::System::getSingleton().setGameSpeed(2.0f);
    // 20 pulses are 1 s of real time, which counts as 2 s at double speed, so the same range
    // applies as above.
    Pulse(0.05f, 20);
    const std::string fast = Eval("#ticks");
    EXPECT_TRUE(fast == "3" || fast == "4") << fast;
    // The remaining steps count pulses at normal speed.
    CEGUI::System::getSingleton().setGameSpeed(1.0f);

    // Interval 0 fires at every pulse with a step.
    EXPECT_TRUE(Run("ticks = {} b:removeTimer(1) b:setTimer(2, 0)").ok);
    // A pulse of length 0 lets no time pass, so even a timer with interval 0 stays quiet.
    Pulse(0.0f);
    EXPECT_EQ(Eval("#ticks"), "0");
    // One firing for each pulse, however short the pulse is.
    Pulse(0.01f, 3);
    EXPECT_EQ(Eval("table.concat(ticks, ' ')"), "2@b 2@b 2@b");

    // A removed timer counts until the next pulse; setting it again before then keeps it.
    EXPECT_TRUE(Run("b:removeTimer(2)").ok);
    // Still present, since the removal takes effect with the next pulse and none has run yet.
    EXPECT_EQ(Eval("b:isTimerPresent(2)"), "true");
    Pulse(0.01f);
    EXPECT_EQ(Eval("b:isTimerPresent(2)"), "false");
    EXPECT_TRUE(Run("b:setTimer(3, 0) b:removeAllTimer() b:setTimer(3, 0)").ok);
    Pulse(0.01f);
    EXPECT_EQ(Eval("b:isTimerPresent(3)"), "true");
}

TEST_F(WindowBehaviourBindingTest, FadingMovingAndTheirEvents)
{
    // All these ids land in one list, so a wrong or extra event would show in the comparisons as
    // well as a missing one.
    EXPECT_TRUE(Run("Watch(b, CEGUI.EventAlphaFadingFinished, CEGUI.EventAutoMovingFinished, "
                    "CEGUI.EventAutoResizeFinished, CEGUI.EventAutoAreaFinished, "
                    "CEGUI.EventBlowUpFinished)")
                    .ok);
    EXPECT_TRUE(Run("b:startAlphaFading(0.5, 0)").ok);
    EXPECT_EQ(Eval("b:isAlphaFading()"), "true");
    EXPECT_EQ(Fired(), "");
    // Even with a duration of 0 the fading waits for a pulse before it ends and fires.
    Pulse(0.05f);
    EXPECT_EQ(Fired(), "133");
    EXPECT_EQ(Eval("b:getAlpha()"), "1") << "a zero duration leaves the alpha";

    // A curve number outside the curves is linear.
    EXPECT_TRUE(Run("fired = {} b:startAlphaFading(0, 0.1, 99) b:stopAlphaFading()").ok);
    EXPECT_EQ(Eval("b:isAlphaFading()"), "false");
    EXPECT_EQ(Fired(), "") << "stopping fires nothing";

    // b sits at 20, 10 from the set-up, which is exactly the target.
    EXPECT_TRUE(Run("b:startAutoMoving(0, 20, 0, 10, 1)").ok);
    EXPECT_EQ(Fired(), "135") << "already there: fired before the call returns";
    EXPECT_EQ(Eval("b:isAutoMoving()"), "false");

    // The form without seconds takes the auto-moving time.
    EXPECT_EQ(Eval("b:getAutoMovingTime()"), "0.5");
    // The time set here replaces the 0.5 just read. The move therefore takes 1 s, which is 20
    // pulses of 0.05.
    EXPECT_TRUE(Run("b:setAutoMovingTime(1) b:startAutoXMoving(0, 60)").ok);
    EXPECT_EQ(PulsesUntilDone(b, CEGUI::Window::MF_AUTO_MOVING, 0.05f, 100), 20);

    // A 1 s move at game speed 2 ends after about half the time; without inheriting the
    // speed after about all of it.
    CEGUI::System::getSingleton().setGameSpeed(2.0f);
    // At double speed each pulse counts as 0.1 s, so 1 s takes about 10 pulses, with one more
    // allowed for rounding.
    EXPECT_TRUE(Run("b:startAutoMoving(0, 0, 0, 0, 1, 0)").ok);
    const int fast = PulsesUntilDone(b, CEGUI::Window::MF_AUTO_MOVING, 0.05f, 100);
    EXPECT_TRUE(fast == 10 || fast == 11) << fast;
    // Cut off from the game speed, the window sees 0.05 s per pulse again, so about 20 pulses are
    // needed although the speed is still 2.
    b->setInheritsSpeed(false);
    EXPECT_TRUE(Run("b:startAutoMoving(0, 40, 0, 0, 1, 0)").ok);
    const int real = PulsesUntilDone(b, CEGUI::Window::MF_AUTO_MOVING, 0.05f, 100);
    EXPECT_TRUE(real == 20 || real == 21) << real;
    CEGUI::System::getSingleton().setGameSpeed(1.0f);

    // The position is held in pixels: half of the 400-px parent is {0, 200}.
    a->setWidth(CEGUI::UDim(0, 400));
    EXPECT_TRUE(Run("fired = {} b:startAutoMoving(0.5, 0, 0.5, 0, 0.2, CEGUI.CURVE_LINEAR)").ok);
    // The move takes 0.2 s, which is four pulses. The fifth leaves room for rounding.
    Pulse(0.05f, 5);
    EXPECT_EQ(Eval("b:getXPosition().scale .. ' ' .. b:getXPosition().offset"), "0 200");
    EXPECT_EQ(Fired(), "135");
    // Both ways of ending a move early, stop and cancel, must leave the list of fired ids as it
    // was.
    EXPECT_TRUE(Run("b:startAutoYMoving(0, 0, 1) b:stopAutoMoving() "
                    "b:startAutoMoving(0, 0, 0, 0, 1) b:cancelAutoMoving()")
                    .ok);
    EXPECT_EQ(Eval("b:isAutoMoving()"), "false");
    EXPECT_EQ(Fired(), "135");
}

TEST_F(WindowBehaviourBindingTest, ResizeAreaScaleBlowUpAndShake)
{
    // The scaling event is watched from the start, so the comparisons before it also show that
    // resizing does not fire it.
    EXPECT_TRUE(Run("Watch(b, CEGUI.EventAutoResizeFinished, CEGUI.EventAutoAreaFinished, "
                    "CEGUI.EventBlowUpFinished, CEGUI.EventScalingFinished)")
                    .ok);
    // A slow resizing runs until cancelled, without an event. (The toolkit takes the target
    // at once for a speed that moves nothing in a step, 0 included.)
    EXPECT_TRUE(Run("b:startAutoResize(0, 50, 0, 20, 10)").ok);
    // 20 pulses are 1 s at a speed of 10 pixels per second, so the width goes from 100 to 90 and
    // the height from 50 to 40, still short of the target.
    Pulse(0.05f, 20);
    EXPECT_NE(b->getMotionFlags() & CEGUI::Window::MF_AUTO_RESIZE, 0u);
    EXPECT_TRUE(Run("b:cancelAutoResize()").ok);
    EXPECT_EQ(b->getMotionFlags() & CEGUI::Window::MF_AUTO_RESIZE, 0u);
    // Cancelling keeps the size reached so far and does not jump to the target of 50.
    EXPECT_FLOAT_EQ(b->getAbsoluteWidth(), 90.0f);
    EXPECT_EQ(Fired(), "");
    // A pulse covers 1000 * 0.05 = 50 pixels, more than the 30 left from 90 to 60, so one pulse
    // ends it at the target without overshooting. Only the width moves, and the height keeps its
    // 40.
    EXPECT_TRUE(Run("b:startXAutoResize(0, 60, 1000)").ok);
    Pulse(0.05f);
    EXPECT_FLOAT_EQ(b->getAbsoluteWidth(), 60.0f);
    EXPECT_FLOAT_EQ(b->getAbsoluteHeight(), 40.0f);
    EXPECT_TRUE(Run("b:startYAutoResize(0, 50, 0)").ok);
    Pulse(0.05f);
    EXPECT_FLOAT_EQ(b->getAbsoluteHeight(), 50.0f);
    // One event for each of the two finished resizings. The cancelled one added none.
    EXPECT_EQ(Fired(), "137 137");

    // stopAutoArea jumps to the target, cancelAutoArea stays.
    EXPECT_TRUE(Run("fired = {} b:startAutoArea(0, 0, 0, 0, 0, 40, 0, 30, 1)").ok);
    EXPECT_EQ(Eval("b:isAutoAreaing()"), "true");
    Pulse(0.05f);
    // One pulse of a 1 s animation has passed, so the values checked next can only come from the
    // jump.
    EXPECT_TRUE(Run("b:stopAutoArea()").ok);
    EXPECT_FLOAT_EQ(b->getAbsoluteXPosition(), 0.0f);
    EXPECT_FLOAT_EQ(b->getAbsoluteWidth(), 40.0f);
    EXPECT_FLOAT_EQ(b->getAbsoluteHeight(), 30.0f);
    EXPECT_TRUE(Run("b:startAutoAreaX(0, 100, 0, 100, 1)").ok);
    Pulse(0.05f, 2);
    // Taken in the middle of the movement, after 0.1 s of 1 s. Cancelling and one more pulse must
    // leave it alone, and the bounds below show that it had left the start and not reached the
    // target.
    const float x = b->getAbsoluteXPosition();
    EXPECT_TRUE(Run("b:cancelAutoArea()").ok);
    Pulse(0.05f);
    EXPECT_FLOAT_EQ(b->getAbsoluteXPosition(), x);
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 100.0f);
    EXPECT_EQ(Eval("b:isAutoAreaing()"), "false");
    EXPECT_EQ(Fired(), "") << "neither fires";

    EXPECT_TRUE(Run("b:setScale(1.5)").ok);
    EXPECT_EQ(Eval("b:getScale()"), "1.5");
    EXPECT_EQ(Eval("b:getScalingSpeed()"), "0");
    EXPECT_TRUE(Run("b:setScalingSpeed(4) b:setScalePivot(CEGUI.UVector2(CEGUI.UDim(0.5, 0), "
                    "CEGUI.UDim(0.5, 0))) b:startScaling(1, 10)")
                    .ok);
    EXPECT_EQ(b->getScalePivot(), CEGUI::UVector2(CEGUI::UDim(0.5f, 0), CEGUI::UDim(0.5f, 0)));
    // Half a second is enough for the way from 1.5 back to 1, and the end fires once.
    Pulse(0.05f, 10);
    EXPECT_EQ(Eval("b:getScale()"), "1");
    EXPECT_EQ(Fired(), "134");

    // A second blow-up keeps the first base scale.
    EXPECT_TRUE(Run("fired = {} b:setBlowUpScale(3) b:blowUp()").ok);
    // One pulse takes the scale away from 1 before the second call. Were that current scale taken
    // as the new base, the window would not come back to 1. Only one finishing event is expected
    // for both calls.
    Pulse(0.05f);
    EXPECT_TRUE(Run("b:blowUp()").ok);
    EXPECT_EQ(Eval("b:isBlowing()"), "true");
    Pulse(0.05f, 20);
    EXPECT_EQ(Eval("b:isBlowing()"), "false");
    EXPECT_EQ(Eval("b:getScale()"), "1");
    EXPECT_EQ(Fired(), "142");

    // Neither call has any motion to run, so no flag may be set, not even until the next pulse.
    EXPECT_TRUE(Run("b:startAutoShake(10, 0, 0, 1, 0) b:startAutozZRotation(0, 1)").ok);
    EXPECT_EQ(
        b->getMotionFlags() & (CEGUI::Window::MF_SHAKE | CEGUI::Window::MF_TRANSFORM_ROTATION), 0u);
    EXPECT_TRUE(Run("b:startAutoShake(10, 0, 0, 0.2)").ok);
    // The shake lasts 0.2 s. After one pulse the rotation must be off its base, and four more
    // pulses carry it past the end.
    Pulse(0.05f);
    EXPECT_NE(b->getRotation().d_x, 0.0f);
    Pulse(0.05f, 4);
    EXPECT_EQ(b->getRotation(), CEGUI::Vector3(0, 0, 0)) << "back to the base";

    // To-and-fro ignores a second start and goes home when stopped.
    b->setProperty("AutoToAndFroDistance", "10");
    b->setProperty("AutoToAndFroInterval", "0.2");
    // Remembered because the earlier steps moved the window, so the checks below are relative to
    // it.
    const float home = b->getAbsoluteXPosition();
    EXPECT_TRUE(
        Run("b:startAutoToAndFro(CEGUI.TAFM_RIGHT) b:startAutoToAndFro(CEGUI.TAFM_LEFT)").ok);
    Pulse(0.05f, 5);
    // Ten to the right of home. Had the second start counted, the window would have gone to the
    // left.
    EXPECT_FLOAT_EQ(b->getAbsoluteXPosition(), home + 10.0f);
    // Stopping returns the window home before the new start, so with the unknown mode it has to
    // stay exactly there.
    EXPECT_TRUE(Run("b:stopAutoToAndFro() b:setConstantMove(true) b:startAutoToAndFro(-7)").ok);
    EXPECT_FLOAT_EQ(b->getAbsoluteXPosition(), home);
    Pulse(0.05f, 4);
    EXPECT_FLOAT_EQ(b->getAbsoluteXPosition(), home) << "an unknown mode moves nothing";

    // Fading in and fading out each end with their own 133, and 139 follows once for the pair. The
    // 12 pulses give 0.6 s for the 0.2 s needed.
    EXPECT_TRUE(Run("fired = {} Watch(b, CEGUI.EventAlphaFadingFinished, "
                    "CEGUI.EventAutoFadeInOutFinished) "
                    "b:setAlpha(0) b:startAutoFadeInOut(0.1, 0.1)")
                    .ok);
    Pulse(0.05f, 12);
    EXPECT_EQ(Fired(), "133 133 139");
}

TEST_F(WindowBehaviourBindingTest, TransformsAndTheirAnimations)
{
    EXPECT_TRUE(Run("Watch(b, CEGUI.EventTransformScalingFinished, "
                    "CEGUI.EventTransformRotationFinished)")
                    .ok);
    // The scale is 1, 1 from the start, so the target is already reached and no pulse is needed
    // for the event.
    EXPECT_TRUE(Run("b:startTransformScaling(1, 1, 0)").ok);
    EXPECT_EQ(Fired(), "172") << "already there: before the call returns";
    EXPECT_EQ(Eval("b:isTransformScaling()"), "false");
    EXPECT_TRUE(Run("fired = {} b:startTransformRotation(0, 0, 0, 1, 0)").ok);
    // 30 pulses are 1.5 s, longer than the 1 s asked for, so a late event would have been seen.
    Pulse(0.05f, 30);
    EXPECT_EQ(Fired(), "") << "no angle: nothing";

    // The turns add up and wrap at 360: 350 + 350 = 700, and 700 - 360 = 340. Each takes 0.1 s and
    // gets three pulses.
    EXPECT_TRUE(Run("b:startTransformRotation(0, 0, 350, 0.1, 0)").ok);
    Pulse(0.05f, 3);
    EXPECT_TRUE(Run("b:startTransformRotation(0, 0, 350, 0.1, CEGUI.CURVE_LINEAR)").ok);
    Pulse(0.05f, 3);
    EXPECT_FLOAT_EQ(b->getTransformRotation().d_z, 340.0f);
    EXPECT_EQ(Fired(), "173 173");
    EXPECT_TRUE(Run("b:setTransformXRotation(10) b:setTransformYRotation(20) "
                    "b:setTransformZRotation(30)")
                    .ok);
    EXPECT_EQ(b->getTransformRotation(), CEGUI::Vector3(10, 20, 30));
    // The rotation is stopped before any pulse runs, so the angles set just before it must be
    // intact.
    EXPECT_TRUE(Run("b:setTransformRotation(1, 2, 3) b:startAutozXRotation(90, 1) "
                    "b:stopTransformRotation()")
                    .ok);
    EXPECT_EQ(b->getTransformRotation(), CEGUI::Vector3(1, 2, 3));

    // Children that do not inherit keep their own transform.
    a->setInheritTransform(true);
    b->setInheritTransform(false);
    // Changes a only. b does not inherit, so its own scale is still 1 below.
    EXPECT_TRUE(Run("a:setTransformScale(2, 2)").ok);
    // The form with two numbers leaves z at 1.
    EXPECT_EQ(Eval("a:getTransfromScale().z"), "1");
    EXPECT_EQ(Eval("tolua.type(a:getTransfromScale())"), "const CEGUI::Vector3");
    EXPECT_EQ(Eval("a:getTransfromScaleX() .. ' ' .. a:getTransformScaleY()"), "2 2");
    EXPECT_EQ(Eval("b:getTransfromScaleX()"), "1");
    EXPECT_EQ(SToluaHasCollector(L, "const CEGUI::Vector3"), 1) << "a copy Lua owns";

    // Two plain numbers give a pivot in pixels with z at 0. The form below takes a UVector2 and an
    // optional z, and the window remembers which kind it was given.
    EXPECT_TRUE(Run("a:setTransformPivot(10, 20)").ok);
    EXPECT_EQ(a->getTransformPivot(), CEGUI::Vector3(10, 20, 0));
    EXPECT_FALSE(a->isTransformPivotGivenAsUVector2());
    EXPECT_TRUE(
        Run("a:setTransformPivot(CEGUI.UVector2(CEGUI.UDim(0.5, 0), CEGUI.UDim(0, 0)), 3)").ok);
    EXPECT_TRUE(a->isTransformPivotGivenAsUVector2());
    EXPECT_EQ(a->getTransformPivot().d_z, 3.0f);

    // Only x is set to 3, and y and z stay at 1. The next steps start from this scale.
    EXPECT_TRUE(Run("fired = {} b:startTransformScalingX(3, 0, 0)").ok);
    EXPECT_EQ(Fired(), "172") << "no time: set at once";
    EXPECT_EQ(b->getTransfromScale(), CEGUI::Vector3(3, 1, 1));
    // The second start takes over before the first has moved. Its delta is added to the scale at
    // that moment, 3 + 1 = 4 and 1 + 1 = 2, and not to the pending y target, which would give 3.
    // The pair fires only one event.
    EXPECT_TRUE(
        Run("b:startTransformScalingY(2, 0.1, 0) b:startTransformDeltaScale(1, 1, 0.1, 0)").ok);
    Pulse(0.05f, 3);
    EXPECT_EQ(b->getTransfromScale(), CEGUI::Vector3(4, 2, 1));
    // The same call as at the start of the test, but now the scale is 4, 2 and there is a way to
    // go, so one pulse does not finish it. Stopping it adds no event.
    EXPECT_TRUE(Run("b:startTransformScaling(1, 1, 0)").ok);
    Pulse(0.05f);
    EXPECT_EQ(Eval("b:isTransformScaling()"), "true");
    EXPECT_TRUE(Run("b:stopTransformScaling()").ok);
    EXPECT_EQ(Eval("b:isTransformScaling()"), "false");
    EXPECT_EQ(Fired(), "172 172");
}

TEST_F(WindowBehaviourBindingTest, UIEffectsReachTheEffectService)
{
    FakeUIEffectManager effects;
    CEGUI::System::getSingleton().setUIEffectManager(&effects);
    // The setter gives the name back even though the window has no effect record yet, so the
    // result does not show whether anything was stored.
    EXPECT_EQ(Eval("b:setUIEffect(0, 'X')"), "X");
    EXPECT_EQ(b->getUIEffectCount(), 0u);
    // Creates the record with index 0, which the following calls need.
    EXPECT_TRUE(Run("b:setUIEffectNumber(1)").ok);
    EXPECT_EQ(Eval("b:setUIEffect(0, 'X')"), "X");
    // The property name counts from 1 while the methods count from 0, so UIEffect1 is the record
    // with index 0.
    EXPECT_EQ(Eval("b:getProperty('UIEffect1')"), "X");

    EXPECT_TRUE(Run("b:setUIEffectPosition(0, CEGUI.UVector2(CEGUI.UDim(0.5, 1), "
                    "CEGUI.UDim(0, 2))) b:setUIEffectScale(0, 2)")
                    .ok);
    EXPECT_EQ(b->getUIEffectRecord(0)->position,
              CEGUI::UVector2(CEGUI::UDim(0.5f, 1), CEGUI::UDim(0, 2)));
    EXPECT_FLOAT_EQ(b->getUIEffectRecord(0)->scale, 2.0f);
    // The number form lists scale and offset of x and then of y, so 0, 3, 1, 4 is {0, 3} and {1,
    // 4}.
    EXPECT_TRUE(Run("b:setUIEffectPosition(0, 0, 3, 1, 4) b:setPlayUIEffectOnce(0, true)").ok);
    EXPECT_EQ(b->getUIEffectRecord(0)->position,
              CEGUI::UVector2(CEGUI::UDim(0, 3), CEGUI::UDim(1, 4)));
    EXPECT_TRUE(b->getUIEffectRecord(0)->playOnce);

    // Earlier calls may have written to the journal, and only what the next chunk causes is to be
    // counted.
    effects.journal.clear();
    // The first call starts playing without an index and the second names index 0. As the effect
    // plays already, only one journal line may begin with "show".
    EXPECT_TRUE(Run("b:setPlayUIEffect(true) b:setPlayUIEffect(true, 0)").ok);
    EXPECT_EQ(std::count_if(effects.journal.begin(), effects.journal.end(),
                            [](const std::string& line) { return line.rfind("show", 0) == 0; }),
              1)
        << "started once";
    EXPECT_TRUE(b->getUIEffectRecord(0)->playing);
    EXPECT_TRUE(Run("b:setPlayUIEffect(false)").ok);
    EXPECT_FALSE(b->getUIEffectRecord(0)->playing);
    EXPECT_TRUE(Run("b:setPlayUIEffect(true) b:stopUIEffect() ").ok);
    EXPECT_FALSE(b->getUIEffectRecord(0)->playing);
    // The one-shot effect is kept in a list of its own, so the record stays stopped while that
    // list grows to one.
    EXPECT_TRUE(Run("b:setPlayUIEffect(true) b:stopAllUIEffect() b:addPlayOneceEffect()").ok);
    EXPECT_FALSE(b->getUIEffectRecord(0)->playing);
    EXPECT_EQ(b->getOneShotUIEffects().size(), 1u);

    // An index without a record does nothing and raises nothing.
    effects.journal.clear();
    EXPECT_TRUE(Run("b:setPlayUIEffect(true, 5) b:stopUIEffect(5) b:setUIEffect(5, 'Y') "
                    "b:setUIEffectScale(5, 2) b:setUIEffectPosition(5, 0, 0, 0, 0) "
                    "b:setPlayUIEffectOnce(5, false)")
                    .ok);
    // The journal was cleared before the calls, so an empty one shows that none of them reached
    // the service.
    EXPECT_TRUE(effects.journal.empty());
    // The fake service is a local object and the System lives on into the fixture's teardown, so
    // the pointer has to be taken back first.
    CEGUI::System::getSingleton().setUIEffectManager(nullptr);
}

TEST_F(WindowBehaviourBindingTest, AWindowDestroyedWhileItsTimersAndAnimationsRun)
{
    // Puts the window into as many running lists as possible: a timer due at every pulse, a
    // fading, a move, a rotation and a blow-up.
    EXPECT_TRUE(Run("b:setTimer(1, 0) b:startAlphaFading(0, 1) b:startAutoMoving(0, 90, 0, 0, 1) "
                    "b:startTransformRotation(0, 0, 90, 1, 0) b:blowUp()")
                    .ok);
    // One step lets everything start, and the animations of 1 s are still under way when the
    // window goes.
    Pulse(0.05f);
    CEGUI::WindowManager::getSingleton().destroyWindow(b);
    b = nullptr;
    // These pulses must not touch the destroyed window through a timer or an animation left
    // behind.
    Pulse(0.05f, 3);
    // Drops Lua's own reference and forces a collection, so a collector that touched the dead
    // window would do so here.
    EXPECT_TRUE(Run("b = nil collectgarbage()").ok);
}
} // namespace
