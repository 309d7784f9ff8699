/*
 * Fires CEGUI events at local event sets and checks which subscribers run, in what order, and how
 * many report the event as handled. Subscribers mostly push their names into a shared journal, so
 * one comparison shows both the calls and their order. A local set passes events on to the global
 * set without being handed a reference to it, so the fixture makes a new global set for every
 * fixture test and no subscription carries over to the next. Connection lifetime, the kinds of
 * callable a subscriber wraps, scripted subscriptions and the default argument values are covered
 * as well.
 */
#include "ui/third/cegui/event/EventSet.h"

#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/script/TRecordingScriptModule.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/GlobalEventSet.h"
#include "ui/third/cegui/event/InputEvent.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using CEGUI::Event;
using CEGUI::EventArgs;
using CEGUI::EventSet;
using CEGUI::GlobalEventSet;

// A journal of subscriber calls; each subscriber returns its `result`.
class TJournal
{
public:
    // The callback keeps the address of this journal but its own copies of name and result. The
    // journal therefore has to outlive every firing that can reach the subscriber, and must not be
    // moved or copied in between.
    Event::Subscriber Record(const std::string& name, bool result = true)
    {
        return Event::Subscriber(
            [this, name, result](const EventArgs&)
            {
                // The name is pushed before the result is returned, so a subscriber that reports
                // false still shows up in the calls.
                calls.push_back(name);
                return result;
            });
    }
    std::vector<std::string> calls;
};

// Every test has its own global event set.
class EventSetTest : public ::testing::Test
{
protected:
    // Held by pointer so that a test can destroy the global set halfway through with reset().
    std::unique_ptr<GlobalEventSet> globalHolder{new GlobalEventSet};
    // Has to be declared after globalHolder, since members are initialised in declaration order
    // and this one dereferences it. It dangles once a test resets the holder.
    GlobalEventSet& global = *globalHolder;
    TJournal journal;
};

TEST_F(EventSetTest, OwnSubscribersRunBeforeGlobalOnes)
{
    EventSet set;
    global.subscribeEvent(CEGUI::EventClicked, journal.Record("global"));
    set.subscribeEvent(CEGUI::EventClicked, journal.Record("own"));
    EventArgs args;
    set.fireEvent(CEGUI::EventClicked, args);
    // The global subscriber was added first and still runs last, so the order comes from the sets
    // and not from the time of subscribing.
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"own", "global"}));
    // Each subscriber that returns true adds one: 0 + 1 + 1 = 2.
    EXPECT_EQ(args.handled, 2u);
}

TEST_F(EventSetTest, MutedSetStillReachesTheGlobalSet)
{
    EventSet set;
    global.subscribeEvent(CEGUI::EventShown, journal.Record("global"));
    set.subscribeEvent(CEGUI::EventShown, journal.Record("own"));
    // Muting silences the set's own subscribers only; the event is still passed on, which leaves
    // one call and a handled count of 1.
    set.setMutedState(true);
    EXPECT_TRUE(set.isMuted());
    EventArgs args;
    set.fireEvent(CEGUI::EventShown, args);
    EXPECT_EQ(journal.calls, std::vector<std::string>{"global"});
    EXPECT_EQ(args.handled, 1u);
}

TEST_F(EventSetTest, ClearingBUserKeepsTheEventLocal)
{
    EventSet set;
    global.subscribeEvent(CEGUI::EventHidden, journal.Record("global"));
    set.subscribeEvent(CEGUI::EventHidden, journal.Record("first"));
    set.subscribeEvent(CEGUI::EventHidden,
                       [this](const EventArgs& args)
                       {
                           journal.calls.push_back("local");
                           // Subscribers get the arguments as const, hence the cast. Writing
                           // through it is legal because args itself is declared non-const below.
                           // The cleared flag is read after the own subscribers have run, and it
                           // stops the event from reaching the global set.
                           const_cast<EventArgs&>(args).bUser = false;
                           return true;
                       });
    EventArgs args;
    // Starts above zero to show that firing adds to the count: 5, plus one each for "first" and
    // "local", gives 7.
    args.handled = 5;
    set.fireEvent(CEGUI::EventHidden, args);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"first", "local"}));
    EXPECT_EQ(args.handled, 7u) << "handled is never reset, own counts are kept";
}

TEST_F(EventSetTest, GroupsRunInAscendingOrderBeforeUngroupedOnes)
{
    EventSet set;
    // The subscriptions are mixed on purpose: an ungrouped one comes first and group 5 comes
    // before group 2, so the expected order cannot arise from insertion order alone. Within group
    // 5, and among the ungrouped ones, the order of subscribing does hold.
    set.subscribeEvent(CEGUI::EventMoved, journal.Record("none1"));
    set.subscribeEvent(CEGUI::EventMoved, 5, journal.Record("five1"));
    set.subscribeEvent(CEGUI::EventMoved, 2, journal.Record("two"));
    set.subscribeEvent(CEGUI::EventMoved, journal.Record("none2", false));
    set.subscribeEvent(CEGUI::EventMoved, 5, journal.Record("five2"));
    EventArgs args;
    set.fireEvent(CEGUI::EventMoved, args);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"two", "five1", "five2", "none1", "none2"}));
    // Five subscribers run, but "none2" returns false and is not counted.
    EXPECT_EQ(args.handled, 4u);
}

TEST_F(EventSetTest, SubscribingCreatesTheEventAndFiringWithoutOneStillReachesGlobal)
{
    EventSet set;
    EXPECT_FALSE(set.isEventPresent(CEGUI::EventMouseClick));
    // No addEvent call is needed beforehand; subscribing to an unknown id adds the event to the
    // set.
    set.subscribeEvent(CEGUI::EventMouseClick, journal.Record("own"));
    EXPECT_TRUE(set.isEventPresent(CEGUI::EventMouseClick));
    EventArgs args;
    set.fireEvent(CEGUI::EventMouseClick, args);
    EXPECT_EQ(journal.calls, std::vector<std::string>{"own"});

    global.subscribeEvent(CEGUI::EventUser, journal.Record("global user"));
    // The set has no entry for this id. Firing passes the event on all the same, and does not
    // create an entry as subscribing would.
    set.fireEvent(CEGUI::EventUser, args);
    EXPECT_FALSE(set.isEventPresent(CEGUI::EventUser));
    EXPECT_EQ(journal.calls.back(), "global user");
}

TEST_F(EventSetTest, DuplicateAddEventIsLogged)
{
    TRecordingLogRoute log;
    EventSet set;
    set.addEvent(CEGUI::EventTouchDown);
    Event::Connection connection = set.subscribeEvent(CEGUI::EventTouchDown, journal.Record("a"));
    set.addEvent(CEGUI::EventTouchDown);
    // The 158 is the numeric value of EventTouchDown, so renumbering the ids changes this text.
    // Exactly one message is expected: the first addEvent and the subscription to the existing
    // event log nothing.
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"An event id '158' already exists in the EventSet."});
    EXPECT_TRUE(connection->connected()) << "the existing event is kept";
    set.removeEvent(CEGUI::EventTouchDown);
    EXPECT_FALSE(set.isEventPresent(CEGUI::EventTouchDown));
    // Removing an event that is already gone has to be harmless; an exception here would fail the
    // test.
    set.removeEvent(CEGUI::EventTouchDown);
}

TEST_F(EventSetTest, WithoutAGlobalSetEventsStayLocal)
{
    std::unique_ptr<EventSet> set(new EventSet);
    set->subscribeEvent(CEGUI::EventSized, journal.Record("own"));
    global.subscribeEvent(CEGUI::EventSized, journal.Record("global"));
    // From here on the fixture's `global` reference is invalid, so the subscription on it has to
    // be made before this line.
    globalHolder.reset();
    ASSERT_EQ(GlobalEventSet::getSingletonPtr(), nullptr);
    EventArgs args;
    set->fireEvent(CEGUI::EventSized, args);
    EXPECT_EQ(journal.calls, std::vector<std::string>{"own"});
}

TEST_F(EventSetTest, ConnectionsDisconnectAndOutliveTheirEvent)
{
    EventSet set;
    // Declared apart from its assignment because the callback captures it by reference and needs
    // it only when the event fires, by which time it is set.
    Event::Connection self;
    self = set.subscribeEvent(CEGUI::EventActivated,
                              [&](const EventArgs&)
                              {
                                  journal.calls.push_back("once");
                                  // Disconnects while the event is still walking its subscribers.
                                  // The walk must survive this and go on to "other" in the same
                                  // firing.
                                  self->disconnect();
                                  return true;
                              });
    Event::Connection other = set.subscribeEvent(CEGUI::EventActivated, journal.Record("other"));
    EventArgs args;
    set.fireEvent(CEGUI::EventActivated, args);
    set.fireEvent(CEGUI::EventActivated, args);
    // The first firing gives "once" and "other", the second only "other".
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"once", "other", "other"}));
    EXPECT_FALSE(self->connected());

    EXPECT_TRUE(other->connected());
    set.removeEvent(CEGUI::EventActivated);
    EXPECT_FALSE(other->connected());
    // The event is gone by now, so disconnecting must not reach into it, and doing it a second
    // time must change nothing.
    other->disconnect();
    other->disconnect();
}

TEST_F(EventSetTest, HandlersMayRemoveTheirOwnEvent)
{
    EventSet set;
    set.subscribeEvent(CEGUI::EventDeactivated,
                       [&](const EventArgs&)
                       {
                           journal.calls.push_back("remover");
                           // Takes the event away in the middle of its own firing. The subscribers
                           // that have not run yet are dropped, so "after" is not called, while
                           // the true returned here still counts as handled.
                           set.removeEvent(CEGUI::EventDeactivated);
                           return true;
                       });
    set.subscribeEvent(CEGUI::EventDeactivated, journal.Record("after"));
    EventArgs args;
    set.fireEvent(CEGUI::EventDeactivated, args);
    EXPECT_EQ(journal.calls, std::vector<std::string>{"remover"});
    EXPECT_EQ(args.handled, 1u);
}

TEST_F(EventSetTest, ConnectionOutlivesItsSet)
{
    Event::Connection connection;
    {
        EventSet set;
        // The set is destroyed at the end of this block while the connection is still held
        // outside, so the connection must learn that its event is gone.
        connection = set.subscribeEvent(CEGUI::EventEnabled, journal.Record("a"));
    }
    EXPECT_FALSE(connection->connected());
    connection->disconnect();
}

// Reads the count as it stands when it is called. EverySubscriberKind subscribes it first, so it
// sees 0 and returns true.
bool FreeHandler(const EventArgs& args)
{
    return args.handled == 0;
}

// The two entry points add different steps, 1 and 10, so the final count tells which of them was
// called and how often.
struct TCounter
{
    bool operator()(const EventArgs&)
    {
        ++count;
        return true;
    }
    bool OnEvent(const EventArgs&)
    {
        count += 10;
        return false;
    }
    int count = 0;
};

TEST_F(EventSetTest, EverySubscriberKind)
{
    EventSet set;
    TCounter byPointer;
    TCounter byReference;
    TCounter member;
    TCounter byCopy;
    set.subscribeEvent(CEGUI::EventTimer, &FreeHandler);
    // A pointer to a functor, like the reference binder below, calls the caller's own object, so
    // the object has to stay alive as long as the subscription can fire.
    set.subscribeEvent(CEGUI::EventTimer, &byPointer);
    set.subscribeEvent(CEGUI::EventTimer,
                       Event::Subscriber(CEGUI::FunctorReferenceBinder<TCounter>(byReference)));
    set.subscribeEvent(CEGUI::EventTimer, Event::Subscriber(&TCounter::OnEvent, &member));
    set.subscribeEvent(CEGUI::EventTimer, byCopy);
    // Fired as a derived argument type; subscribers see the EventArgs base, and the timer id has
    // to come back unchanged.
    CEGUI::TimerEventArgs args(nullptr, 7, 0.5f);
    set.fireEvent(CEGUI::EventTimer, args);
    // Five subscribers run and only OnEvent returns false, which leaves 4.
    EXPECT_EQ(args.handled, 4u) << "all but the member function report handled";
    EXPECT_EQ(byPointer.count, 1);
    EXPECT_EQ(byReference.count, 1);
    EXPECT_EQ(member.count, 10);
    EXPECT_EQ(byCopy.count, 0) << "the event holds its own copy";
    EXPECT_EQ(args.timerId, 7u);
}

TEST_F(EventSetTest, ScriptedSubscriptionsNeedAScriptModule)
{
    EventSet set;
    // Caught by hand because the message is checked too. FAIL returns from the test, so the part
    // below runs only if the exception was thrown.
    try
    {
        set.subscribeScriptedEvent(CEGUI::EventClicked, CEGUI::String("onClick"));
        FAIL() << "no exception";
    }
    catch (const CEGUI::InvalidRequestException& e)
    {
        EXPECT_STREQ(e.getMessage().c_str(),
                     "[EventSet::subscribeScriptedEvent] No scripting module is available");
    }
    // Constructing the module is enough to make it available: the same call that threw above now
    // succeeds and is recorded by it.
    TRecordingScriptModule module;
    Event::Connection connection =
        set.subscribeScriptedEvent(CEGUI::EventClicked, CEGUI::String("onClick"));
    ASSERT_EQ(module.subscriptions.size(), 1u);
    EXPECT_EQ(module.subscriptions[0].target, &set);
    EXPECT_EQ(module.subscriptions[0].eventId, 72);
    EXPECT_EQ(module.subscriptions[0].name, "onClick");
    EXPECT_TRUE(connection->connected());
}

TEST(EventArgsTest, ArgumentsStartLocalCountsAtZeroAndPassOnToTheGlobalSet)
{
    EventArgs args;
    EXPECT_EQ(args.handled, 0u);
    EXPECT_TRUE(args.bUser);
    CEGUI::JoystickAxisEventArgs axis(nullptr);
    EXPECT_EQ(axis.key, -1);
    EXPECT_EQ(axis.axis, -1);
    EXPECT_EQ(axis.power, 0);
    EXPECT_EQ(axis.combination.first.key, -1);
    EXPECT_FALSE(axis.combination.second.valid);
    CEGUI::TouchEventArgs touch(nullptr);
    EXPECT_EQ(touch.pointcount, 0u);
    EXPECT_EQ(touch.unprojectposition, CEGUI::Vector2(0, 0));
    EXPECT_TRUE(touch.bUser);
    // With id 3 unnamed, the two neighbours are 2 and 4. The gap belongs to the numbering, as do
    // the fixed values checked below.
    EXPECT_EQ(CEGUI::EventTextChanged + 2, CEGUI::EventAlphaChanged) << "id 3 has no name";
    EXPECT_EQ(CEGUI::EventUser, 175);
    EXPECT_EQ(CEGUI::EventButtonHoverChanged, 174);
    EXPECT_EQ(CEGUI::EventTouchLongDown, 163);
    EXPECT_EQ(CEGUI::X2Button, 4);
    EXPECT_EQ(CEGUI::Alt, 128);
}
} // namespace
