/*
 * Checks the Lua view of the toolkit's events by subscribing Lua functions or names to an event
 * set, firing from Lua or C++, and reading back what the handlers left in globals. Three results
 * are followed throughout: the handled count in the arguments, the order of the calls and the
 * lines in the log. A script's args object is often fired several times, and its count keeps
 * growing, so the expected numbers are running totals. The later tests turn to lifetimes:
 * connections, coroutines and whole Lua states that go before their subscriptions do.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/EventSet.h"
#include "ui/third/cegui/event/GlobalEventSet.h"
#include "ui/third/cegui/event/InputEvent.h"

#include <tolua++.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::string UiLogLine(const std::string& text)
{
    return std::string("Tolvek GameUI ") + text;
}

// Event sets, event arguments and Lua subscribers from Lua: a C++ event set is
// handed to the scripts as the global `set`, the UI System's global event set
// is reached through CEGUI.GlobalEventSet.
class EventBindingTest : public UiScriptFixture
{
protected:
    // Lua gets a plain pointer and the unique_ptr stays the only owner. That works because
    // CEGUI.EventSet has no collector, so garbage collection never deletes the set.
    EventBindingTest() : set(std::make_unique<CEGUI::EventSet>())
    {
        SToluaPushUserType(L, set.get(), "CEGUI::EventSet");
        lua_setglobal(L, "set");
    }

    // Runs before the base class's destructor, while the Lua state is still there to be collected.
    ~EventBindingTest() override
    {
        // The scripts' connections and arguments go first, then the set.
        lua_gc(L, LUA_GCCOLLECT, 0);
        set.reset();
    }

    std::unique_ptr<CEGUI::EventSet> set;
};

// The expected strings are complete lists, so a binding added, dropped or renamed in one of these
// classes has to be changed here too.
TEST_F(EventBindingTest, ClassesHoldTheirRows)
{
    EXPECT_EQ(Functions("CEGUI.EventArgs"),
              ".call new new_local toActivationEventArgs toDeviceEventArgs toDragDropEventArgs "
              "toHeaderSequenceEventArgs toKeyEventArgs toMouseCursorEventArgs toMouseEventArgs "
              "toRenderQueueEventArgs toTouchEventArgs toTreeEventArgs toWindowEventArgs");
    EXPECT_EQ(Variables("CEGUI.EventArgs"), "bUser handled");
    // Only a class's own fields are listed. handled and bUser are inherited from EventArgs, so
    // they are missing here although scripts can use them on mouse arguments.
    EXPECT_EQ(Variables("CEGUI.MouseEventArgs"),
              "button mouseKeys moveDelta position sysKeys wheelChange");
    EXPECT_EQ(Variables("CEGUI.TouchEventArgs"),
              "clickCount id pointcount position previousposition touchtimes "
              "unprojectposition");
    EXPECT_EQ(Functions("CEGUI.DeviceEventArgs"), "");
    // Scripts have no constructor for DeviceEventArgs, so Lua never owns one and needs no
    // collector for it. TimerEventArgs can be made in Lua and therefore has one.
    EXPECT_EQ(Eval("rawget(CEGUI.DeviceEventArgs, '.collector')"), "nil");
    EXPECT_EQ(Eval("type(rawget(CEGUI.TimerEventArgs, '.collector'))"), "function");
    EXPECT_EQ(Variables("CEGUI.DeviceEventArgs"), "valueW valueX valueY valueZ");
    EXPECT_EQ(Functions("CEGUI.Event"), "getId");
    EXPECT_EQ(Functions("CEGUI.EventConnection"), "connected disconnect");
    EXPECT_EQ(Eval("type(rawget(CEGUI.EventConnection, '.collector'))"), "function");
    EXPECT_EQ(
        Functions("CEGUI.EventSet"),
        "addEvent fireEvent getEventIterator isEventPresent isMuted removeAllEvents removeEvent "
        "setMutedState subscribeEvent");
    EXPECT_EQ(Functions("CEGUI.GlobalEventSet"), "getSingleton");
    EXPECT_EQ(Eval("rawget(CEGUI.EventSet, '.collector')"), "nil");
    // The casts: every one in CEGUI, the timer and joystick ones not on EventArgs.
    EXPECT_EQ(Eval("type(CEGUI.toTimerEventArgs)"), "function");
    EXPECT_EQ(Eval("rawget(CEGUI.EventArgs, 'toTimerEventArgs')"), "nil");
    EXPECT_EQ(Eval("CEGUI.EventArgs.toMouseEventArgs == CEGUI.toMouseEventArgs"), "true");
}

TEST_F(EventBindingTest, ArgumentsReadAndWriteTheirFields)
{
    EXPECT_EQ(Eval("CEGUI.EventArgs().handled"), "0");
    EXPECT_EQ(Eval("CEGUI.EventArgs().bUser"), "true");
    EXPECT_EQ(Eval("(function() local t = CEGUI.TimerEventArgs(nil, 7, 0.5) "
                   "return t.id .. ' ' .. t.elapsed end)()"),
              "7 0.5");
    EXPECT_EQ(Eval("(function() local h = CEGUI.HeaderSequenceEventArgs(nil, 3, 1) "
                   "return h.oldIdx .. ' ' .. h.newIdx end)()"),
              "3 1");
    EXPECT_EQ(Eval("(function() local j = CEGUI.JoystickAxisEventArgs:new_local(nil) "
                   "return table.concat({j.key, j.axis, j.power, j.hodingState, "
                   "j.lastHodingState, j.handled}, ' ') end)()"),
              "-1 -1 0 0 0 0");
    EXPECT_EQ(Eval("(function() local t = CEGUI.TouchEventArgs(nil) "
                   "return table.concat({t.id, t.pointcount, t.touchtimes, t.clickCount, "
                   "t.position.x, t.previousposition.y, t.unprojectposition.x}, ' ') end)()"),
              "0 0 0 0 0 0 0");
    // The count is a whole number, so 2.7 loses its fraction and reads back as 2.
    EXPECT_EQ(Eval("(function() local e = CEGUI.EventArgs() e.handled = 2.7 return e.handled "
                   "end)()"),
              "2");
    EXPECT_EQ(
        ErrorOf("local e = CEGUI.EventArgs() e.bUser = 1"),
        "invalid type in variable assignment.\n     value is 'number'; 'boolean' expected.\n");
    // The getter is fetched with rawget and called directly, because ordinary indexing could not
    // reach it with a nil self. The message gives the C++ member's name, 'timerId', not the
    // script's name, 'id'.
    EXPECT_EQ(ErrorOf("rawget(CEGUI.TimerEventArgs, '.get').id(nil)"),
              "run:1: invalid 'self' in accessing variable 'timerId'");
    EXPECT_EQ(ErrorOf("rawget(CEGUI.TimerEventArgs, '.get').elapsed(nil)"),
              "run:1: invalid 'self' in accessing variable 'delta_elapsed'");
    EXPECT_EQ(ErrorOf("rawget(CEGUI.HeaderSequenceEventArgs, '.set').oldIdx(nil, 1)"),
              "run:1: invalid 'self' in accessing variable 'd_oldIdx'");
    // The vector fields refer into the arguments.
    EXPECT_EQ(Eval("(function() local m = CEGUI.MouseEventArgs(nil) local p = m.position "
                   "m.position.x = 5 local before = p.x m.position = CEGUI.Vector2(1, 2) "
                   "return before .. ' ' .. p.x .. ' ' .. p.y end)()"),
              "5 1 2");
    EXPECT_EQ(ErrorOf("local m = CEGUI.MouseEventArgs(nil) m.position = nil"),
              "invalid type in variable assignment.\n     value is 'nil'; 'value' expected.\n");
    // image is read-only: a getter and no setter.
    EXPECT_EQ(Eval("type(rawget(CEGUI.MouseCursorEventArgs, '.get').image) .. ' ' .. "
                   "type(rawget(CEGUI.MouseCursorEventArgs, '.set').image)"),
              "function nil");
    // Arguments are counted from the class as #1 and the nil window as #2, so 'x' is #3. The short
    // call form reports itself as 'new'.
    EXPECT_EQ(ErrorOf("CEGUI.TimerEventArgs(nil, 'x', 1)"),
              "error in function 'new'.\n     argument #3 is 'string'; 'number' expected.\n");
}

TEST_F(EventBindingTest, HandlersReceiveTheFirersArgumentsAndCastThem)
{
    Run("c1 = set:subscribeEvent(CEGUI.EventGyroscopeChanged, function(e) "
        "  local d = CEGUI.toDeviceEventArgs(e) "
        "  seen = table.concat({d.valueX, d.valueY, d.valueZ, d.valueW, tostring(d.window)}, ' ') "
        "  d.valueW = 9 end) "
        "c2 = set:subscribeEvent(CEGUI.EventTimer, function(e) "
        "  timer = CEGUI.toTimerEventArgs(e).id end)");
    CEGUI::DeviceEventArgs device;
    device.valueX = 1.5f;
    device.valueY = -2.0f;
    device.valueZ = 0.25f;
    set->fireEvent(CEGUI::EventGyroscopeChanged, device);
    // valueW was read before the handler set it to 9, so it shows its default 0. The write lands
    // in the C++ object itself, as the next check proves, and the null window reads as nil.
    EXPECT_EQ(Eval("seen"), "1.5 -2 0.25 0 nil");
    EXPECT_EQ(device.valueW, 9.0f);
    EXPECT_EQ(device.handled, 1u);
    CEGUI::TimerEventArgs timer(nullptr, 77, 0.5f);
    set->fireEvent(CEGUI::EventTimer, timer);
    EXPECT_EQ(Eval("timer"), "77");
    // The scan code is written signed and read unsigned.
    EXPECT_EQ(Eval("(function() local k = CEGUI.KeyEventArgs(nil) k.scancode = -1 "
                   "return k.scancode end)()"),
              "4294967295");
}

// Subscribers run in the order they subscribed, and one that returns false does not stop the rest.
// A table given as third argument is passed to the function before the event arguments.
TEST_F(EventBindingTest, SubscribersCountHandledUnlessTheyReturnFalse)
{
    Run("calls = {} "
        "function Refuses(e) calls[#calls + 1] = 'refuses' return false end "
        "function Silent(e) calls[#calls + 1] = 'silent' end "
        "c1 = set:subscribeEvent(1, Refuses) "
        "c2 = set:subscribeEvent(1, Silent) "
        "c3 = set:subscribeEvent(1, function(self, e) calls[#calls + 1] = self.name end, "
        "{name = 'self'}) "
        "args = CEGUI.EventArgs()");
    EXPECT_EQ(ErrorOf("set:fireEvent(1, args)"), "(no error)");
    // Refuses returned false and adds nothing; the other two return nothing and add 1 each. The
    // second firing adds 2 more to the same object, giving 4.
    EXPECT_EQ(Eval("args.handled"), "2");
    EXPECT_EQ(Eval("table.concat(calls, ' ')"), "refuses silent self");
    // Firing again counts on.
    Run("set:fireEvent(1, args)");
    EXPECT_EQ(Eval("args.handled"), "4");
    EXPECT_EQ(Eval("c1:connected()"), "true");
    EXPECT_TRUE(log.lines.empty());
}

// A name is only stored at subscription, so the function may be defined later, and a dotted name
// is walked through nested tables. With a self table the handler gets two arguments, without one
// just the event arguments.
TEST_F(EventBindingTest, NamesResolveAtTheFirstFiring)
{
    Run("c1 = set:subscribeEvent(2, 'Later') "
        "c2 = set:subscribeEvent(3, 'a.b.c') "
        "c3 = set:subscribeEvent(4, 'x.y') "
        "c4 = set:subscribeEvent(5, 'Later', {tag = 't'}) "
        "function Later(a, b) seen = (b ~= nil) and 'two' or 'one' end "
        "a = {b = {c = function() deep = true end}} x = 5 "
        "args = CEGUI.EventArgs()");
    Run("set:fireEvent(2, args)");
    EXPECT_EQ(Eval("seen"), "one");
    Run("set:fireEvent(5, args)");
    EXPECT_EQ(Eval("seen"), "two");
    Run("set:fireEvent(3, args)");
    EXPECT_EQ(Eval("deep"), "true");
    // One for each of the three firings so far. The unresolved 'x.y' below adds nothing, so the
    // total stays at 3.
    EXPECT_EQ(Eval("args.handled"), "3");
    Run("set:fireEvent(4, args) set:fireEvent(4, args)");
    EXPECT_EQ(Eval("args.handled"), "3");
    const std::string missing =
        UiLogLine("Unable to get the Lua event handler: 'x.y' as first part is not a table");
    // x is the number 5, so the path cannot be followed. The line appears twice because a failed
    // lookup is not remembered and the next firing tries again.
    EXPECT_EQ(log.lines, std::vector<std::string>({missing, missing}));
}

// An error handler receives the message, and what it returns is logged in its place. Like a
// subscriber, it can be a function or a name that is defined later. Level 0 in error keeps the
// source position out of the messages, so they can be compared exactly.
TEST_F(EventBindingTest, FailingSubscribersAreLoggedAndCountHandled)
{
    Run("c1 = set:subscribeEvent(6, function() error('broke', 0) end) "
        "c2 = set:subscribeEvent(7, function() error('broke', 0) end, nil, "
        "function(m) got = m return 'handled: ' .. m end) "
        "c3 = set:subscribeEvent(8, function() error('named', 0) end, nil, 'Handler') "
        "function Handler(m) return 'by name: ' .. m end "
        "args = CEGUI.EventArgs()");
    // The errors stop at the subscriber: the firing script sees none, and all three firings are
    // made.
    EXPECT_EQ(ErrorOf("set:fireEvent(6, args) set:fireEvent(7, args) set:fireEvent(8, args)"),
              "(no error)");
    EXPECT_EQ(Eval("args.handled"), "3");
    EXPECT_EQ(Eval("got"), "broke");
    EXPECT_EQ(log.lines, std::vector<std::string>(
                             {UiLogLine("Unable to call Lua event handler:\n\nbroke\n"),
                              UiLogLine("Unable to call Lua event handler:\n\nhandled: broke\n"),
                              UiLogLine("Unable to call Lua event handler:\n\nby name: named\n")}));
    // A failed call must take its message and handler off the Lua stack, or repeated failures
    // would make it grow.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(EventBindingTest, SubscribeArgumentErrors)
{
    EXPECT_EQ(ErrorOf("set:subscribeEvent(1, print, nil, 5)"),
              "run:1: bad error handler function passed to subscribe function. must be a real "
              "function, or a string for late binding");
    EXPECT_EQ(
        ErrorOf("set:subscribeEvent(1, 5)"),
        "run:1: bad function passed to subscribe function. must be a real function, or a string "
        "for late binding");
    EXPECT_EQ(
        ErrorOf("set:subscribeEvent(1, nil)"),
        "run:1: bad function passed to subscribe function. must be a real function, or a string "
        "for late binding");
    // The longest valid form: id, function, self table and error handler. With self as #1 these
    // are #2 to #5, so the extra 1 in the next check is #6.
    EXPECT_EQ(ErrorOf("set:subscribeEvent(1, print, {}, print)"), "(no error)");
    EXPECT_EQ(
        ErrorOf("set:subscribeEvent(1, print, {}, print, 1)"),
        "run:1: error in function 'subscribeEvent'.\n     argument #6 is 'number'; '[no object]' "
        "expected.\n");
    // The type of the third argument picks the binding, and the error names the one picked: a
    // function leads to LuaFunctorSubscribeEvent, a string to subscribeScriptedEvent.
    EXPECT_EQ(ErrorOf("CEGUI.EventSet.subscribeEvent(nil, 1, print)"),
              "run:1: invalid 'self' in function 'LuaFunctorSubscribeEvent'");
    EXPECT_EQ(ErrorOf("CEGUI.EventSet.subscribeEvent(nil, 1, 'f')"),
              "run:1: invalid 'self' in function 'subscribeScriptedEvent'");
    EXPECT_EQ(ErrorOf("set:fireEvent(1, nil)"),
              "run:1: error in function 'fireEvent'.\n     argument #3 is 'nil'; 'value' "
              "expected.\n");
    // Without a script module the name form reports the toolkit's exception.
    CEGUI::System::getSingleton().setScriptingModule(nullptr);
    // Only the form with an id and a name goes through the script module. A third argument, even
    // nil, selects the other form, as the last check shows.
    EXPECT_EQ(ErrorOf("set:subscribeEvent(1, 'f')"),
              "Exception of type 'CEGUI::InvalidRequestException' was thrown by function "
              "'subscribeScriptedEvent'\nMessage: [EventSet::subscribeScriptedEvent] No scripting "
              "module is available");
    // The value form needs none.
    EXPECT_EQ(ErrorOf("set:subscribeEvent(1, 'f', nil)"), "(no error)");
}

// A set calls its own subscribers first and then passes the event to the global set. Muting
// silences only the set's own subscribers, and bUser set to false keeps the event from the global
// set.
TEST_F(EventBindingTest, MutingAndForwardingToTheGlobalSet)
{
    Run("calls = {} "
        "g = CEGUI.GlobalEventSet:getSingleton() "
        "cg = g:subscribeEvent(9, function() calls[#calls + 1] = 'global' end) "
        "cl = set:subscribeEvent(9, function() calls[#calls + 1] = 'local' end) "
        "args = CEGUI.EventArgs()");
    Run("set:fireEvent(9, args)");
    EXPECT_EQ(Eval("table.concat(calls, ' ')"), "local global");
    Run("calls = {} set:setMutedState(true) set:fireEvent(9, args)");
    EXPECT_EQ(Eval("table.concat(calls, ' ') .. ' ' .. tostring(set:isMuted())"), "global true");
    Run("calls = {} args.bUser = false set:fireEvent(9, args)");
    EXPECT_EQ(Eval("#calls"), "0");
    Run("calls = {} set:setMutedState(false) set:fireEvent(9, args)");
    EXPECT_EQ(Eval("table.concat(calls, ' ')"), "local");
    // An id the set lacks still reaches the global set.
    Run("calls = {} args.bUser = true set:fireEvent(42, args) g:fireEvent(9, args)");
    EXPECT_EQ(Eval("table.concat(calls, ' ')"), "global");
    // The count runs through the whole test: 2 for the first firing, 1 while muted, 0 while muted
    // with bUser false, 1 after unmuting, and 1 from the last firing on the global set.
    EXPECT_EQ(Eval("args.handled"), "5");
}

TEST_F(EventBindingTest, ConnectionsAndEvents)
{
    Run("n = 0 "
        "c = set:subscribeEvent(3, function() n = n + 1 end) "
        "kept = set:subscribeEvent(4, function() m = (m or 0) + 1 end) "
        "args = CEGUI.EventArgs()");
    EXPECT_EQ(Eval("set:isEventPresent(3)"), "true");
    Run("set:fireEvent(3, args) c:disconnect() c:disconnect() set:fireEvent(3, args)");
    // Only the firing before the disconnect counted. The second disconnect is harmless, so scripts
    // need not check connected first.
    EXPECT_EQ(Eval("n .. ' ' .. tostring(c:connected())"), "1 false");
    // Collecting a connection keeps its subscription.
    Run("kept = nil collectgarbage('collect') set:fireEvent(4, args)");
    EXPECT_EQ(Eval("m"), "1");
    // addEvent of an existing id keeps it and its subscribers.
    Run("set:addEvent(4) set:fireEvent(4, args)");
    EXPECT_EQ(Eval("m"), "2");
    EXPECT_EQ(log.lines, std::vector<std::string>(
                             {UiLogLine("An event id '4' already exists in the EventSet.")}));
    Run("c2 = set:subscribeEvent(5, print) set:removeEvent(5)");
    // Removing an event cuts its subscriptions, and a connection still held by a script sees that.
    // Disconnecting it afterwards does nothing.
    EXPECT_EQ(Eval("tostring(c2:connected()) .. ' ' .. tostring(set:isEventPresent(5))"),
              "false false");
    EXPECT_EQ(ErrorOf("c2:disconnect()"), "(no error)");
    Run("set:removeAllEvents()");
    EXPECT_EQ(Eval("set:isEventPresent(4)"), "false");
    EXPECT_EQ(ErrorOf("CEGUI.Event.getId(nil)"), "run:1: invalid 'self' in function 'getId'");
}

// A subscriber must not keep the coroutine's own Lua thread, which may be collected before the
// event fires. The first resume stops at the yield with the subscription made; the second lets the
// coroutine finish.
TEST_F(EventBindingTest, SubscribersMadeInCoroutinesRunOnTheMainState)
{
    Run("co = coroutine.create(function() "
        "  c = set:subscribeEvent(1, function(e) where = coroutine.running() end) "
        "  coroutine.yield() end) "
        "coroutine.resume(co) args = CEGUI.EventArgs()");
    // The coroutine is finished and collected before the event fires.
    Run("coroutine.resume(co) co = nil collectgarbage('collect') set:fireEvent(1, args)");
    // In Lua 5.1 coroutine.running gives nil on the main thread, which shows where the handler
    // ran.
    EXPECT_EQ(Eval("where"), "nil");
    EXPECT_EQ(Eval("args.handled"), "1");
}

TEST_F(EventBindingTest, SubscriptionsMayOutliveTheirState)
{
    // A set that outlives a Lua state: its subscriber neither calls into the
    // closed state nor releases references there.
    CEGUI::EventSet survivor;
    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    // The bindings must be registered in this state before an object can be pushed with its class
    // name.
    tolua_CEGUI_open(other);
    SToluaPushUserType(other, &survivor, "CEGUI::EventSet");
    lua_setglobal(other, "survivor");
    // The second subscription also holds a self table and an error handler, so there are more
    // references that must not be released after the close.
    ASSERT_EQ(luaL_dostring(other, "survivor:subscribeEvent(1, function() end) "
                                   "survivor:subscribeEvent(1, 'Named', {}, 'Handler')"),
              0);
    lua_close(other);
    CEGUI::EventArgs args;
    survivor.fireEvent(1, args);
    // Neither subscriber ran, and a subscriber whose state is gone does not count as having
    // handled the event.
    EXPECT_EQ(args.handled, 0u);
    // Destroys the subscribers while their state is already closed, the moment when releasing a
    // reference would touch freed memory.
    survivor.removeAllEvents();
}
} // namespace
