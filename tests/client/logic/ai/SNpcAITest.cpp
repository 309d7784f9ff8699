/*
 * Checks an NPC's AI by what it reports to the script: an NPC enters from a numbered template, its
 * AI is set up by direct calls, ticks of 50 ms are run, and the recorded script events are
 * compared with the expected ones. Template 1 gives an enabled AI of type 3, template 2 the same
 * type with the fast flag, and template 3 type 0, which leaves the AI disabled. Timers, statistics
 * and the interaction queue are worked off in steps whose phase comes from the NPC's serial, so
 * tests that expect exact ticks enter the NPC with a chosen serial.
 */
#include "client/logic/ai/SNpcAI.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicRand.h"
#include "tests/client/logic/actor/TNpcAIFixture.h"

namespace
{
using Lines = std::vector<std::string>;
using Ticks = std::vector<uint32_t>;

class SNpcAITest : public TNpcAIFixture
{
};

TEST_F(SNpcAITest, TheTemplateSetsTypeAndFlagsOfNpcsThatAreNotPlayers)
{
    EXPECT_EQ(Enter(1)->GetAICtrl().GetAIType(), 3u);
    EXPECT_EQ(Enter(2)->GetAICtrl().GetAIFlags(), SNpcAI::FLAG_FAST);
    EXPECT_EQ(Enter(3)->GetAICtrl().GetAIType(), 0u);
    SNpc* player = Enter(4);
    EXPECT_EQ(player->GetAICtrl().GetAIType(), 0u);
    EXPECT_EQ(player->GetAICtrl().IsEnabled(), 0);
    // A negative type reads as 0; the flags are taken all the same.
    SNpc* odd = Enter(6);
    EXPECT_EQ(odd->GetAICtrl().GetAIType(), 0u);
    EXPECT_EQ(odd->GetAICtrl().GetAIFlags(), SNpcAI::FLAG_KEEP_RUN_TYPE_ATOM);
}

// The accepted types run from 0 to 4 here. A type outside that range is ignored and the current
// one stays: after 5 and -1 the template's type 3 is still set.
TEST_F(SNpcAITest, SetAITypeTakesOnlyTypesBelowTheConfiguredCount)
{
    SNpcAI& ai = Enter(1)->GetAICtrl();
    ai.SetAIType(5);
    ai.SetAIType(-1);
    EXPECT_EQ(ai.GetAIType(), 3u);
    ai.SetAIType(4);
    EXPECT_EQ(ai.GetAIType(), 4u);
    // Type 0 is a valid value, not a refused one: it is stored and switches the AI off.
    ai.SetAIType(0);
    EXPECT_EQ(ai.GetAIType(), 0u);
    EXPECT_EQ(ai.IsEnabled(), 0);
}

TEST_F(SNpcAITest, AnAIOfTypeZeroRaisesNoLifeEvents)
{
    SNpc* stone = Enter(3);
    SNpcAI& ai = stone->GetAICtrl();
    ai.SetStscSwitch(0, 1);
    ai.SetStscInfo(0, 1000, -1);
    ai.OnRevive();
    ai.OnDeath(stone->GetPoolIndex());
    Clock().Advance(3000);
    // Forty ticks hold two slow steps whatever the serial is. In an enabled AI the threshold of -1
    // would notify at both, so the silence comes from type 0 alone.
    for (int32_t i = 0; i < 40; ++i)
        stone->TimeTrigger20FPS();
    EXPECT_TRUE(TakeEvents().empty());
    // The tick counter goes on all the same.
    EXPECT_EQ(ai.GetTickCount(), stone->GetTickCount());
}

TEST_F(SNpcAITest, ReviveResetsTheScriptStateAndKeepsTypeFlagsAndQueue)
{
    SNpc* wolf = Enter(2);
    SNpc* other = Enter(1);
    SNpcAI& ai = wolf->GetAICtrl();
    // The ticks move the counter off 0, so that the reset to 0 after the revive can be seen.
    for (int32_t i = 0; i < 7; ++i)
        wolf->TimeTrigger20FPS();
    ai.SetAIIntData(3, 9);
    ai.SetAIStrData(1, "memory");
    // This fills the two atom targets as well, which are the last two slots. The revive empties
    // the others but leaves these, so both targets still name the other NPC below.
    for (int32_t slot = 0; slot < SNpcAI::NPC_DATA_COUNT; ++slot)
        ai.SetAINpcData(slot, other);
    ai.SetState(4);
    ai.SetTimer(0, 1000, 11);
    ai.SetStscInfo(1, 500, 2);
    ai.SetStscSwitch(1, 1);
    ai.SetActSel(1, 10, 50);
    ai.BegCrtActChain(8, 0, 0);
    ai.PushOneAct(1, 0, 0);
    other->SendInterActEvent(wolf, 1, 2, 3, 4, 5);
    ai.OnRevive();
    EXPECT_EQ(TakeEvents(), Lines{Event(wolf, "OnRevive")});
    EXPECT_EQ(ai.GetTickCount(), 0u);
    EXPECT_EQ(ai.GetAIIntData(3), 0);
    EXPECT_STREQ(ai.GetAIStrData(1), "");
    EXPECT_EQ(ai.GetAINpcData(0), nullptr);
    EXPECT_EQ(ai.GetCurAtomTarget(), other);
    EXPECT_EQ(ai.GetAtomOpTarget(), other);
    EXPECT_EQ(ai.GetState(), 0);
    // An interval of -1 marks a timer that is not set.
    EXPECT_EQ(ai.GetTimer(0)->interval, -1);
    EXPECT_EQ(ai.GetActSelProb(1), 0);
    EXPECT_EQ(ai.GetActChainCount(), 0);
    EXPECT_EQ(ai.GetAIType(), 3u);
    EXPECT_EQ(ai.GetAIFlags(), SNpcAI::FLAG_FAST);
    EXPECT_EQ(ai.GetInterEventCount(), 1);
}

// The killer is given by pool index. Both -1 and an index at which no NPC is found reach the
// script as nil, and the event is still raised.
TEST_F(SNpcAITest, DeathNamesTheKillerOrNil)
{
    SNpc* wolf = Enter(1);
    SNpc* killer = Enter(3);
    wolf->GetAICtrl().OnDeath(killer->GetPoolIndex());
    wolf->GetAICtrl().OnDeath(-1);
    wolf->GetAICtrl().OnDeath(498);
    EXPECT_EQ(TakeEvents(), (Lines{Event(wolf, "OnDeath", Self(killer)),
                                   Event(wolf, "OnDeath", "nil"), Event(wolf, "OnDeath", "nil")}));
}

// The NPC starts with type 0, where a revive would be silent. The OnRevive event therefore shows
// that the new type is in force before the restart, and the emptied slot shows that the restart
// clears the script's data.
TEST_F(SNpcAITest, ResetAITypeRestartsTheAI)
{
    SNpc* stone = Enter(3);
    stone->GetAICtrl().SetAIIntData(0, 5);
    stone->GetAICtrl().ResetAIType(AI_TYPE);
    EXPECT_EQ(TakeEvents(), Lines{Event(stone, "OnRevive")});
    EXPECT_EQ(stone->GetAICtrl().GetAIIntData(0), 0);
}

TEST_F(SNpcAITest, ACreatedNpcRestartsItsAIAndADeadOneIsDisabled)
{
    const int32_t index = Set().ClientCreateNpc(1, 1, 1000, 2000, 0, m_map, 1);
    ASSERT_GE(index, 0);
    // The revive's reaction, then the restart of the creation.
    EXPECT_EQ(TakeEvents(), (Lines{Event(Npc(index), "OnRevive"), Event(Npc(index), "OnRevive")}));
    EXPECT_EQ(Npc(index)->GetAICtrl().IsEnabled(), 1);
    // Death disables the AI although its type is not 0, so the type alone does not tell whether an
    // AI runs.
    Npc(index)->SetCombatUnitDead(1, 0);
    EXPECT_EQ(Npc(index)->GetAICtrl().IsEnabled(), 0);
}

// Timers of an NPC with serial 20: its fast steps come at the ticks 10, 20, 30 ... (every
// second tick, 2, 4, 6 ..., with the fast flag), its slow steps at 20, 40, 60 ...
struct TimerCase
{
    const char* name;
    int32_t templateId;
    // Turned into whole steps, rounded down but at least 1. A slow step lasts 1000 ms, a fast one
    // 500 ms, or 100 ms with the fast flag: 2500 ms slow gives 2 steps, 250 ms fast gives 1, and
    // 250 ms fast with the flag gives 2.
    int32_t intervalMs;
    int32_t fast;
    // Also counted in steps, at least 1, and passed before the countdown goes on. 1200 ms of a
    // fast timer are 2 steps, so ticks 10 and 20 are slept through and the 2-step interval ends at
    // tick 40. 0 sets no sleep.
    int32_t sleepMs;
    int32_t updates;
    // The ticks, counted from the NPC's entry, at which the timer event is expected.
    Ticks fired;
};

TEST_F(SNpcAITest, TimersFireAtTheirSteps)
{
    const TimerCase cases[] = {
        {"slow 2500 ms fires every second slow step", 1, 2500, 0, 0, 100, {40, 80}},
        {"slow below a second fires at every slow step", 1, 300, 0, 0, 60, {20, 40, 60}},
        {"fast 250 ms fires at every fast step", 1, 250, 1, 0, 40, {10, 20, 30, 40}},
        {"fast 250 ms of a fast AI every other fast step", 2, 250, 1, 0, 16, {4, 8, 12, 16}},
        {"slow 2000 ms sleeping 300 ms skips one step", 1, 2000, 0, 300, 140, {60, 100, 140}},
        {"fast 1000 ms sleeping 1200 ms skips two steps", 1, 1000, 1, 1200, 80, {40, 60, 80}},
    };
    // Serials that are multiples of 20 share one phase, so the expected ticks hold for every case
    // while each NPC still has a serial of its own.
    uint32_t serial = 20;
    for (const TimerCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SNpc* npc = Enter(c.templateId, serial);
        serial += 20;
        npc->GetAICtrl().SetTimer(2, c.intervalMs, 77, c.fast);
        if (c.sleepMs)
            npc->GetAICtrl().SetTimerSleepTime(2, c.sleepMs);
        EXPECT_EQ(TicksOf(npc, c.updates, Event(npc, "OnTimeTrigger", "77")), c.fired);
    }
}

// Four ways to stay silent: an id of 0 (even when triggered), an interval of 0, which leaves the
// timer unset, a timer switched off, and an index outside 0 to 4.
TEST_F(SNpcAITest, TimersThatCannotFire)
{
    SNpc* npc = Enter(1, 20);
    SNpcAI& ai = npc->GetAICtrl();
    ai.SetTimer(0, 1000, 0);
    ai.TriggerTimer(0);
    ai.SetTimer(1, 0, 5);
    ai.SetTimer(2, 1000, 6);
    ai.SetTimerEnable(2, 0);
    ai.SetTimer(5, 1000, 7);
    ai.SetTimer(-1, 1000, 8);
    EXPECT_EQ(ai.GetTimer(1)->interval, -1);
    EXPECT_EQ(ai.GetTimer(5), nullptr);
    EXPECT_TRUE(TicksOf(npc, 60, "NpcAi:OnTimeTrigger").empty());
    // An unset timer keeps its flag; a set one switched on restarts its countdown.
    ai.SetTimerEnable(1, 0);
    EXPECT_EQ(ai.GetTimer(1)->enabled, 1);
    ai.SetTimerEnable(2, 1);
    EXPECT_EQ(ai.GetTimer(2)->countdown, 1);
    // Sixty ticks have gone by, so the next slow step is tick 80. The countdown of 1 runs out
    // there, and timer 0 with its id of 0 still adds nothing.
    EXPECT_EQ(TicksOf(npc, 20, "NpcAi:OnTimeTrigger"), Ticks{80});
}

TEST_F(SNpcAITest, TriggerIntervalAndClearChangeARunningTimer)
{
    SNpc* npc = Enter(1, 20);
    SNpcAI& ai = npc->GetAICtrl();
    ai.SetTimer(4, 5000, 9);
    // Triggering makes the timer due at its next step: it fires at tick 20 instead of waiting 5
    // steps until tick 100.
    ai.TriggerTimer(4);
    EXPECT_EQ(TicksOf(npc, 20, "NpcAi:OnTimeTrigger"), Ticks{20});
    // The new interval replaces the running countdown and keeps the id. The 5 steps begun at tick
    // 20 no longer count, and the timer fires at 40 and 60.
    ai.SetTimerInterval(4, 1000);
    EXPECT_EQ(ai.GetTimer(4)->id, 9);
    EXPECT_EQ(TicksOf(npc, 40, "NpcAi:OnTimeTrigger"), (Ticks{40, 60}));
    ai.ClearAllTimer();
    EXPECT_TRUE(TicksOf(npc, 40, "NpcAi:OnTimeTrigger").empty());
    // Sleeping needs a set timer; a fast timer of a fast AI steps 100 ms.
    ai.SetTimerSleepTime(4, 3000);
    EXPECT_EQ(ai.GetTimer(4)->sleep, 0);
    ai.SetAIFlags(SNpcAI::FLAG_FAST);
    // 350 ms are 3 whole steps of 100 ms. The sleep of 50 ms below would round down to 0 and is
    // raised to 1.
    ai.SetTimer(3, 350, 1, 1);
    EXPECT_EQ(ai.GetTimer(3)->interval, 3);
    ai.SetTimerSleepTime(3, 50);
    EXPECT_EQ(ai.GetTimer(3)->sleep, 1);
}

// Slow steps fall on the ticks that leave the same remainder by 20 as the serial, here 7, 27 and
// 47. This spreads the work of many NPCs over the second.
TEST_F(SNpcAITest, TheOnceASecondWorkRunsInThePhaseOfTheSerial)
{
    SNpc* npc = Enter(1, 7);
    SNpc* sender = Enter(3);
    npc->GetAICtrl().SetTimer(0, 1000, 1);
    sender->SendInterActEvent(npc, 1, 2, 3, 4, 5);
    // The interaction queue and the slow timer both in tick 7.
    EXPECT_EQ(TicksOf(npc, 50, "NpcAi:"), (Ticks{7, 7, 27, 47}));
}

// Here the clock drives the updates instead of direct calls: 1000 ms give 20 ticks, and serial 20
// puts one slow step at the last of them.
TEST_F(SNpcAITest, TheSetsUpdatesRunTheAITwentyTimesASecond)
{
    SNpc* npc = Enter(1, 20);
    npc->GetAICtrl().SetTimer(0, 1000, 1);
    Journal().Clear();
    Clock().Advance(1000);
    EXPECT_EQ(npc->GetAICtrl().GetTickCount(), 20u);
    EXPECT_EQ(TakeEvents(), Lines{Event(npc, "OnTimeTrigger", "1")});
}

// Valid number slots are 0 to 15 and valid text slots 0 and 1. Writes outside are dropped, reads
// outside give 0 or an empty text, and a null text is stored as an empty one.
TEST_F(SNpcAITest, DataSlotsKeepTheirBounds)
{
    SNpcAI& ai = Enter(1)->GetAICtrl();
    ai.SetAIIntData(15, -4);
    ai.SetAIIntData(16, 1);
    ai.SetAIIntData(-1, 1);
    ai.ModAIIntData(15, 10);
    ai.ModAIIntData(16, 10);
    EXPECT_EQ(ai.GetAIIntData(15), 6);
    EXPECT_EQ(ai.GetAIIntData(16), 0);
    EXPECT_EQ(ai.GetAIIntData(-1), 0);
    // The signed and unsigned accessors share one slot and its bits: 0xFFFFFFFF reads as -1, and
    // adding 1 brings it to 0.
    ai.SetAIUIntData(0, 0xFFFFFFFFu);
    EXPECT_EQ(ai.GetAIIntData(0), -1);
    EXPECT_EQ(ai.GetAIUIntData(0), 0xFFFFFFFFu);
    ai.ModAIIntData(0, 1);
    EXPECT_EQ(ai.GetAIIntData(0), 0);
    ai.SetAIStrData(0, "a");
    ai.SetAIStrData(2, "b");
    ai.SetAIStrData(1, nullptr);
    EXPECT_STREQ(ai.GetAIStrData(0), "a");
    EXPECT_STREQ(ai.GetAIStrData(1), "");
    EXPECT_STREQ(ai.GetAIStrData(2), "");
    ai.ClearAllAINumData();
    EXPECT_EQ(ai.GetAIIntData(15), 0);
}

// Writing through another AI needs an NPC whose AI is enabled, and the NPC may be the owner
// itself. The disabled stone, slot 16 and a null NPC are all skipped without effect; slot 2 ends
// at 5 + 3 = 8.
TEST_F(SNpcAITest, OtherNpcsDataChangesOnlyInEnabledAIs)
{
    SNpc* wolf = Enter(1);
    SNpc* stone = Enter(3);
    SNpcAI& ai = wolf->GetAICtrl();
    ai.SetNpcAIIntData(stone, 0, 5);
    ai.SetNpcAIIntData(wolf, 2, 5);
    ai.ModNpcAIIntData(wolf, 2, 3);
    ai.SetNpcAIIntData(wolf, 16, 5);
    ai.SetNpcAIIntData(nullptr, 0, 5);
    EXPECT_EQ(stone->GetAICtrl().GetAIIntData(0), 0);
    EXPECT_EQ(ai.GetAIIntData(2), 8);
}

TEST_F(SNpcAITest, NpcSlotsNameNpcsOfTheOwnersMap)
{
    SNpc* wolf = Enter(1);
    SNpc* a = Enter(3);
    SNpc* b = Enter(3);
    SNpcAI& ai = wolf->GetAICtrl();
    for (int32_t slot = 0; slot < SNpcAI::NPC_DATA_COUNT; ++slot)
        ai.SetAINpcData(slot, a);
    // The operation target is slot 7 and the current target slot 6. Clearing the NPC data stops
    // before them, at slot 5, so both survive it.
    ai.SetAtomOpTarget(b);
    ai.SetAINpcData(8, b);
    ai.ClearAllAINpcData();
    for (int32_t slot = 0; slot < 6; ++slot)
        EXPECT_EQ(ai.GetAINpcData(slot), nullptr) << slot;
    EXPECT_EQ(ai.GetCurAtomTarget(), a);
    EXPECT_EQ(ai.GetAINpcData(7), b);
    EXPECT_EQ(ai.GetAINpcData(8), nullptr);
    // The slot is not written here. The map is compared when the slot is read, so an NPC that
    // leaves the owner's map is no longer named.
    MoveToOtherMap(b);
    EXPECT_EQ(ai.GetAINpcData(7), nullptr);
    ai.SetCurAtomTarget(nullptr);
    EXPECT_EQ(ai.GetCurAtomTarget(), nullptr);
    // A slot whose NPC was replaced in its pool slot names nothing.
    const int32_t index = a->GetPoolIndex();
    ai.SetAINpcData(0, a);
    Set().Destroy(index);
    EXPECT_EQ(ai.GetAINpcData(0), nullptr);
}

TEST_F(SNpcAITest, AIParametersComeFromTheOwnersTemplate)
{
    SNpc* wolf = Enter(1);
    EXPECT_EQ(wolf->GetAICtrl().GetAIParam(19), 41);
    EXPECT_EQ(wolf->GetAICtrl().GetAIParam(20), 0);
    // An AI initialised with owner index -1 has no NPC and so no template to read; it answers 0.
    SNpcAI loose;
    loose.Init(-1);
    EXPECT_EQ(loose.GetAIParam(0), 0);
}

TEST_F(SNpcAITest, InteractionEventsArriveOnceASecondWithSenderAndValues)
{
    SNpc* wolf = Enter(1, 20);
    SNpc* a = Enter(3);
    SNpc* b = Enter(3);
    a->SendInterActEvent(wolf, 1, 2, 3, 4, 5);
    b->SendInterActEvent(wolf, -1, 0, 0, 0, 9);
    // The sender is looked up at delivery, not when the event is queued. Once on another map it
    // arrives as nil, but the event and its values are still delivered.
    MoveToOtherMap(b);
    EXPECT_EQ(TicksOf(wolf, 19, "NpcAi:").size(), 0u);
    wolf->TimeTrigger20FPS();
    EXPECT_EQ(TakeEvents(), (Lines{Event(wolf, "OnRecvInterAct", Self(a) + ", 1, 2, 3, 4, 5"),
                                   Event(wolf, "OnRecvInterAct", "nil, -1, 0, 0, 0, 9")}));
    EXPECT_EQ(wolf->GetAICtrl().GetInterEventCount(), 0);
}

TEST_F(SNpcAITest, EventsOfADisabledAIWaitAndThoseOfADeadGuardAreLost)
{
    SNpc* stone = Enter(3, 20);
    SNpc* guard = Enter(5, 40);
    SNpc* wolf = Enter(1, 60);
    SNpc* sender = Enter(3);
    // The stone has the flag but is alive, so its event is queued: the flag drops events only for
    // a dead NPC. The wolf is dead without it and keeps its event too.
    stone->GetAICtrl().SetAIFlags(SNpcAI::FLAG_DEAD_NO_EVENTS);
    guard->SetCombatUnitDead(1, 0);
    wolf->SetCombatUnitDead(1, 0);
    for (SNpc* npc : {stone, guard, wolf})
        sender->SendInterActEvent(npc, 7, 0, 0, 0, 0);
    EXPECT_EQ(stone->GetAICtrl().GetInterEventCount(), 1);
    EXPECT_EQ(guard->GetAICtrl().GetInterEventCount(), 0);
    EXPECT_EQ(wolf->GetAICtrl().GetInterEventCount(), 1);
    // A null sender queues nothing.
    stone->GetAICtrl().PushInterEvent(nullptr, 1, 1, 1, 1, 1);
    EXPECT_EQ(TicksOf(stone, 40, "NpcAi:").size(), 0u);
    stone->GetAICtrl().SetAIType(AI_TYPE);
    // Forty ticks have passed with the event waiting. Once the type is set, the next slow step,
    // tick 60, delivers it.
    EXPECT_EQ(TicksOf(stone, 20, Event(stone, "OnRecvInterAct", Self(sender) + ", 7, 0, 0, 0, 0")),
              Ticks{60});
    wolf->SetCombatUnitDead(0, 0);
    EXPECT_EQ(TicksOf(wolf, 60, "NpcAi:OnRecvInterAct").size(), 1u);
}

// The handler sends a new event for each one it receives. What arrives during the delivery is
// discarded with the worked-off queue; otherwise the handler would feed itself again at ticks 40
// and 60.
TEST_F(SNpcAITest, EventsQueuedByTheHandlersAreDropped)
{
    SNpc* wolf = Enter(1, 20);
    SNpc* sender = Enter(3);
    BindAction("TSendAgain", [&] { sender->SendInterActEvent(wolf, 8, 8, 8, 8, 8); });
    Script().Hook("NpcAi.OnRecvInterAct", "function() TSendAgain() end");
    sender->SendInterActEvent(wolf, 1, 0, 0, 0, 0);
    sender->SendInterActEvent(wolf, 2, 0, 0, 0, 0);
    EXPECT_EQ(TicksOf(wolf, 60, "NpcAi:OnRecvInterAct"), (Ticks{20, 20}));
    EXPECT_EQ(wolf->GetAICtrl().GetInterEventCount(), 0);
}

TEST_F(SNpcAITest, AFullQueueDropsItsOldestEventsWithOneLogLine)
{
    SNpc* stone = Enter(3, 20);
    SNpc* sender = Enter(3);
    // The queue holds 256 events and 258 are sent, numbered from 1. Events 1 and 2 make room for
    // the last two, so delivery runs from 3 to 258.
    for (int32_t i = 1; i <= SNpcAI::MAX_INTER_EVENTS + 2; ++i)
        sender->SendInterActEvent(stone, i, 0, 0, 0, 0);
    EXPECT_EQ(stone->GetAICtrl().GetInterEventCount(), SNpcAI::MAX_INTER_EVENTS);
    const std::string line =
        "SNpcAI: interaction queue of NPC 20 is full, dropping its oldest events";
    const std::string& log = m_log.GetString();
    EXPECT_NE(log.find(line), std::string::npos) << log;
    // The first and last match are the same place, so the line was logged once although two events
    // were dropped.
    EXPECT_EQ(log.find(line), log.rfind(line));
    stone->GetAICtrl().SetAIType(AI_TYPE);
    TicksOf(stone, 19, "NpcAi:");
    stone->TimeTrigger20FPS();
    const Lines events = TakeEvents();
    ASSERT_EQ(events.size(), static_cast<size_t>(SNpcAI::MAX_INTER_EVENTS));
    EXPECT_EQ(events.front(), Event(stone, "OnRecvInterAct", Self(sender) + ", 3, 0, 0, 0, 0"));
    EXPECT_EQ(events.back(), Event(stone, "OnRecvInterAct", Self(sender) + ", 258, 0, 0, 0, 0"));
    // Once drained, a new overflow logs again.
    for (int32_t i = 0; i <= SNpcAI::MAX_INTER_EVENTS; ++i)
        sender->SendInterActEvent(stone, i, 0, 0, 0, 0);
    EXPECT_NE(m_log.GetString().find(line), m_log.GetString().rfind(line));
}

TEST_F(SNpcAITest, StatisticsNotifyWhenTheirIncrementReachesTheThreshold)
{
    SNpc* wolf = Enter(1, 20);
    SNpcAI& ai = wolf->GetAICtrl();
    // Nothing feeds the sources: the increments stay 0, so only thresholds of 0 or below fire,
    // and 0 is no threshold.
    ai.SetStscInfo(0, 1000, -1);
    ai.SetStscSwitch(0, 1);
    ai.SetStscInfo(1, 1000, 0);
    ai.SetStscSwitch(1, 1);
    // Each tick appears once, so only statistic 0 notifies. Its increment 0 reaches the threshold
    // -1, while statistic 1 with threshold 0 stays silent.
    EXPECT_EQ(TicksOf(wolf, 60, "NpcAi:"), (Ticks{20, 40, 60}));
    ai.SetStscSwitch(0, 0);
    EXPECT_TRUE(TicksOf(wolf, 40, "NpcAi:").empty());
    ai.SetStscSwitch(0, 1);
    ai.SetStscInfo(0, 1000, 1);
    EXPECT_TRUE(TicksOf(wolf, 40, "NpcAi:").empty());
    ai.SetStscInfo(0, 1000, -5);
    EXPECT_EQ(TicksOf(wolf, 20, Event(wolf, "OnStscNoti", "0, 0")), Ticks{160});
    EXPECT_EQ(ai.GetStscIncVal(0), 0);
    EXPECT_EQ(ai.GetStscIncVal(2), 0);
    EXPECT_EQ(ai.JudgeStscType(1, 1), 1);
    EXPECT_EQ(ai.JudgeStscType(0, 1), 0);
}

// The event's text and NPC may be left out and then reach the script as an empty text and nil.
// With a disabled AI both calls raise nothing.
TEST_F(SNpcAITest, ScriptCalledEventsNeedAnEnabledAI)
{
    SNpc* wolf = Enter(1);
    SNpc* other = Enter(3);
    wolf->GetAICtrl().OnCombatChoice();
    wolf->GetAICtrl().OnCommonEvent(1, 2, 3, "go", other);
    wolf->GetAICtrl().OnCommonEvent(4, 5, 6);
    other->GetAICtrl().OnCombatChoice();
    other->GetAICtrl().OnCommonEvent(1, 2, 3, "go", wolf);
    EXPECT_EQ(TakeEvents(), (Lines{Event(wolf, "OnCombatSchule", "nil"),
                                   Event(wolf, "OnCommonEvent", "1, 2, 3, \"go\", " + Self(other)),
                                   Event(wolf, "OnCommonEvent", "4, 5, 6, \"\", nil")}));
}

TEST_F(SNpcAITest, RandDrawsOnlyForALiveOwner)
{
    SNpc* wolf = Enter(1);
    Clock().SetSeed(1);
    EXPECT_EQ(wolf->GetAICtrl().Rand(100), 0);
    // Both draws return 0, so the result cannot tell them apart. The seed can: it moves when a
    // number is drawn and stays 1 when the AI has no owner.
    EXPECT_NE(SGetCurSeed(), 1u);
    SNpcAI loose;
    loose.Init(-1);
    Clock().SetSeed(1);
    EXPECT_EQ(loose.Rand(100), 0);
    EXPECT_EQ(SGetCurSeed(), 1u);
}

// Both timers are due at tick 20. The first handler destroys the NPC, so the step has to stop
// before the second timer; a second event would mean that it ran on in a destroyed NPC.
TEST_F(SNpcAITest, AHandlerThatDestroysItsNpcEndsTheStep)
{
    SNpc* wolf = Enter(1, 20);
    const int32_t index = wolf->GetPoolIndex();
    wolf->GetAICtrl().SetTimer(0, 1000, 1);
    wolf->GetAICtrl().SetTimer(1, 1000, 2);
    BindAction("TDestroy", [&] { Set().Destroy(index); });
    Script().Hook("NpcAi.OnTimeTrigger", "function() TDestroy() end");
    // The index is checked before each update, so the NPC is not updated again once its slot is
    // empty.
    for (int32_t i = 0; i < 20 && Npc(index); ++i)
        wolf->TimeTrigger20FPS();
    EXPECT_EQ(Npc(index), nullptr);
    EXPECT_EQ(Journal().Matching("NpcAi:OnTimeTrigger").size(), 1u);
}

TEST_F(SNpcAITest, ReleaseEmptiesTheQueue)
{
    SNpc* stone = Enter(3);
    SNpc* sender = Enter(3);
    sender->SendInterActEvent(stone, 1, 0, 0, 0, 0);
    stone->GetAICtrl().Unit();
    EXPECT_EQ(stone->GetAICtrl().GetInterEventCount(), 0);
}

TEST_F(SNpcAITest, AnNpcInAFreedSlotStartsWithAFreshAI)
{
    SNpc* wolf = Enter(2);
    SNpc* sender = Enter(3);
    const int32_t index = wolf->GetPoolIndex();
    SNpcAI& ai = wolf->GetAICtrl();
    ai.SetAIIntData(3, 9);
    ai.SetAIStrData(0, "memory");
    ai.SetCurAtomTarget(sender);
    ai.SetAtomOpTarget(sender);
    ai.SetTimer(0, 1000, 11);
    ai.BegCrtActChain(8, 0, 0);
    ai.PushOneAct(1, 0, 0);
    sender->SendInterActEvent(wolf, 1, 2, 3, 4, 5);
    ASSERT_EQ(ai.GetInterEventCount(), 1);
    Set().Destroy(index);
    ASSERT_EQ(Npc(index), nullptr);

    // The slot's next NPC keeps nothing of the AI before it, not even what a new use of the
    // same record keeps (the atom targets and the queue).
    SNpc* next = Enter(1);
    // The checks below mean something only if the new NPC got the same slot, hence an assertion
    // that ends the test.
    ASSERT_EQ(next->GetPoolIndex(), index);
    const SNpcAI& fresh = next->GetAICtrl();
    EXPECT_EQ(fresh.GetAIType(), 3u);
    EXPECT_EQ(fresh.GetAIIntData(3), 0);
    EXPECT_STREQ(fresh.GetAIStrData(0), "");
    EXPECT_EQ(fresh.GetCurAtomTarget(), nullptr);
    EXPECT_EQ(fresh.GetAtomOpTarget(), nullptr);
    EXPECT_EQ(fresh.GetTimer(0)->interval, -1);
    EXPECT_EQ(fresh.GetActChainCount(), 0);
    EXPECT_EQ(fresh.GetInterEventCount(), 0);
    EXPECT_EQ(fresh.GetOwnerIndex(), index);
}
} // namespace
