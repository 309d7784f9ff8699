/*
 * Drives the combat results of an owner NPC against a receiver and checks, mostly by the order of
 * journal lines, when and how each result is shown. A result comes in through Life or
 * OnCombatInfoCome. It is either shown at once, through the scripts, or held in a lent record
 * under the current delayed skill until a trigger for its group and receiver fires. TCombatUnits
 * keeps those triggers, so a test decides when the animation reaches one. Lent tells how many
 * records are still out, so most tests end by checking what was given back.
 */
#include "client/logic/action/SNpcCombatEFHelper.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "tests/client/logic/actor/TNpcCombatFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
using Lines = std::vector<std::string>;

// What G_CombatMgr.ShowCombatInfo does in C++: a script that reaches the engine back.
std::function<void()> g_combatEFOnShow;

// Lua takes a plain function pointer, which cannot carry a capture, so the running test's action
// is reached through the global. The zero returned is the number of Lua results.
int CombatEFCallOnShow(lua_State*)
{
    if (g_combatEFOnShow)
        g_combatEFOnShow();
    return 0;
}

// The models' units with every animation trigger the representation installs kept, so that a
// test can fire one on the logic thread as the animation would: the fired record carries the
// trigger's cookies and, as its group, the second of its integers.
class TCombatUnits : public TNpcRepresentUnits
{
public:
    // What Fire needs to call an installed trigger back: the callback, both cookies and the group.
    struct Trigger
    {
        SRepresentTriggerCallback callback;
        uint32_t cookieA;
        uint32_t cookieB;
        int32_t group;
    };

    explicit TCombatUnits(TBenchJournal* journal) : TNpcRepresentUnits(journal) {}
    // Calls the base first, so the journal still gets its line, then appends the trigger. Nothing
    // takes entries out again, so the index given to Fire counts every installation since the
    // start of the test, those of cancelled skills included.
    void SetActionTrigger(int32_t unit, const char* name, SRepresentTriggerCallback callback,
                          uint32_t cookieA, uint32_t cookieB, int32_t i1, int32_t i2, int32_t i3,
                          const char* name1, const char* name2, const char* name3) override
    {
        TNpcRepresentUnits::SetActionTrigger(unit, name, callback, cookieA, cookieB, i1, i2, i3,
                                             name1, name2, name3);
        triggers.push_back({callback, cookieA, cookieB, i2});
    }

    // Fires trigger `n`; the callback's result.
    uint32_t Fire(size_t n)
    {
        // An index past the installed triggers throws here, so a missing trigger fails the test
        // instead of reading past the vector.
        const Trigger& trigger = triggers.at(n);
        SRepresentTriggerRecord fired;
        fired.cookieA = trigger.cookieA;
        fired.groupIdx = trigger.group;
        fired.cookieB = trigger.cookieB;
        return trigger.callback(0, trigger.cookieA, &fired);
    }

    std::vector<Trigger> triggers;
};

// The bench of these tests: m_owner deals the results and its helper is Owner(), m_receiver takes
// them, and SKILL is the skill they normally belong to.
class SNpcCombatEFHelperTest : public TNpcCombatFixture
{
protected:
    void SetUp() override
    {
        TNpcCombatFixture::SetUp();
        StartCombat();
    }

    void TearDown() override
    {
        // Dropped before the base tears down, because an action may capture the test object or
        // locals of the test body, which must not be called from here on.
        g_combatEFOnShow = nullptr;
        TNpcCombatFixture::TearDown();
    }

    // Every show first runs `action` from the scripts.
    void OnShow(std::function<void()> action)
    {
        // The hooked script returns nothing, so the display goes on after the action; a script
        // returning 1 would end it, as ScriptThatShowsTheResultEndsTheDisplay checks. The pair of
        // null pointers ends the function list for Lua.
        g_combatEFOnShow = std::move(action);
        const luaL_Reg functions[] = {{"TCombatOnShow", &CombatEFCallOnShow}, {nullptr, nullptr}};
        ASSERT_EQ(Script().Env()->RegisterFunctions(nullptr, functions), 1);
        Script().Hook("G_CombatMgr.ShowCombatInfo", "function() TCombatOnShow() end");
    }

    std::string Info(int32_t dot) const
    {
        return "OnRepresentEvent.OnCombatInfo(" + Self(m_receiver) + ", 0, 0, " +
               std::to_string(dot) + ")";
    }

    static SNpcRepresent& Model(int32_t npcIndex) { return Npc(npcIndex)->GetRepresent(); }
    static std::string MainUnit(int32_t npcIndex)
    {
        return std::to_string(Model(npcIndex).GetMainUnit());
    }
    // The journal line of the unit services' `operation` on `npcIndex`'s model with `args`.
    static std::string Unit(int32_t npcIndex, const std::string& operation, const std::string& args)
    {
        return "Unit." + operation + "(" + MainUnit(npcIndex) + ", " + args + ")";
    }
    // The journal lines of the unit services' `operation` on `npcIndex`'s model.
    Lines UnitCalls(int32_t npcIndex, const std::string& operation)
    {
        // The comma closes the unit number, so unit 1 does not also match the lines of unit 12.
        return Journal().Matching("Unit." + operation + "(" + MainUnit(npcIndex) + ",");
    }

    // The models' units, for the test's whole life (the combat bench names animations 0 to 43
    // "ani0" to "ani43").
    TCombatUnits m_units{&Journal()};
};

// The whole journal is compared, so this fixes the order too: the script is asked first, then come
// the head, the event, the blood number, the hurt effect and the turn. No record stays lent
// afterwards.
TEST_F(SNpcCombatEFHelperTest, ResultShownAtOnceGoesThroughTheScriptsInOrder)
{
    Life(SNpcCombatEFHelper::GROUP_NOW, -50);
    const std::string receiver = std::to_string(m_receiver);
    EXPECT_EQ(Journal().Take(), (Lines{"G_CombatMgr:ShowCombatInfo(" + Self(m_owner) + ", " +
                                           Self(m_receiver) + ", SCombatInfoDesc#?)",
                                       "NpcHead.RefreshAfterCombatInfo(" + receiver + ")",
                                       Info(-50), "NpcHead.ShowBloodInfo(" + receiver + ", -1)",
                                       // The skill's hurt effect on the receiver's model.
                                       Unit(m_receiver, "PlayAttachedEF",
                                            "0, \"burn\", 1, -1, (0, 0, 0), 0, 30, 0, 1, 1, -1"),
                                       // The receiver stands, so its model turns to direction 0
                                       // over the shortest turn time.
                                       Unit(m_receiver, "ChgBodyRotation", "2, 0, 0, 0, 20, 2")}));
    EXPECT_EQ(Lent(), 0);
}

TEST_F(SNpcCombatEFHelperTest, ElemDecidesWhetherAResultIsShown)
{
    // Without a delayed skill an elem 0 result of any group is shown at once; 1 and 3 are;
    // 2 and others are dropped.
    struct Case
    {
        int32_t elem;
        int32_t group;
        bool shown;
    };
    // The groups vary to show that they do not matter here: elem 0 is shown with group -2 and with
    // group 4, while elem 2 is dropped even with group -2.
    for (const Case& c : {Case{0, -2, true}, Case{0, 4, true}, Case{1, 0, true}, Case{3, 0, true},
                          Case{2, -2, false}, Case{7, 0, false}, Case{-1, 0, false}})
    {
        Journal().Clear();
        Life(c.group, -5, c.elem);
        EXPECT_EQ(CombatInfos().size(), c.shown ? 1u : 0u) << c.elem << " " << c.group;
    }
}

// A script answer of 1 means the script has shown the result itself, so neither the head, the
// event nor the model gets a call after it.
TEST_F(SNpcCombatEFHelperTest, ScriptThatShowsTheResultEndsTheDisplay)
{
    Script().Returns("G_CombatMgr.ShowCombatInfo", "1");
    Life(SNpcCombatEFHelper::GROUP_NOW, -50);
    EXPECT_EQ(Journal().Take(), (Lines{"G_CombatMgr:ShowCombatInfo(" + Self(m_owner) + ", " +
                                       Self(m_receiver) + ", SCombatInfoDesc#?)"}));
}

TEST_F(SNpcCombatEFHelperTest, UnknownReceiverIsDropped)
{
    // No NPC of the bench has serial 4321. The result is dropped before the scripts are asked, so
    // the journal stays empty.
    Owner().OnCombatInfoCome(-2, 4321, 0, 0, 0, SKILL, -5);
    EXPECT_TRUE(Journal().Take().empty());
}

// Follows four results through holding and release. Groups 0, 1, 2 and 0 again take four records
// but only three triggers, as the second result of group 0 shares the first one's.
TEST_F(SNpcCombatEFHelperTest, ResultsAreHeldUntilTheTriggerOfTheirKey)
{
    const uint32_t ticket = StartDelayedSkill();
    ASSERT_EQ(ticket, 1u);
    Life(0, -10);
    Life(1, -11);
    Life(2, -12);
    Life(0, -13);
    EXPECT_TRUE(CombatInfos().empty());
    EXPECT_EQ(Lent(), 4);
    EXPECT_EQ(Owner().IsClean(), 0);
    // One trigger per group and receiver: cookie A is ticket | owner << 16, cookie B the
    // receiver; the receiver's represent id, the group and the weakness follow.
    const uint32_t cookieA = ticket | (static_cast<uint32_t>(m_owner) << 16);
    // The triggers go on the owner's model; action 140 is past the named animations, so each
    // rides the model's current one (no name).
    const Lines triggers = Journal().Matching("Unit.SetActionTrigger");
    ASSERT_EQ(triggers.size(), 3u);
    EXPECT_EQ(UnitCalls(m_owner, "SetActionTrigger"), triggers);
    EXPECT_EQ(triggers[1],
              Unit(m_owner, "SetActionTrigger",
                   "\"\", " + std::to_string(cookieA) + ", " + std::to_string(Serial(m_receiver)) +
                       ", " + std::to_string(Model(m_receiver).GetRPID()) +
                       ", 1, 0, \"\", \"\", \"\""));
    Journal().Clear();

    // The trigger of group 1 also releases the lower group: -10 and -13 of group 0 in order of
    // arrival, then -11. The -12 of group 2 keeps the one record still lent.
    EXPECT_EQ(m_units.Fire(1), 1u);
    EXPECT_EQ(CombatInfos(), (Lines{Info(-10), Info(-13), Info(-11)}));
    EXPECT_EQ(Lent(), 1);
    EXPECT_EQ(Owner().GetCurDlySkillAFGroupIdx(), 1);

    // A later result of a released group for that receiver is shown at once.
    Journal().Clear();
    // Group 1 is now the current group, so this result has no trigger left to wait for: it is
    // shown without a new trigger and without keeping a record.
    Life(1, -14);
    EXPECT_EQ(CombatInfos(), (Lines{Info(-14)}));
    EXPECT_TRUE(Journal().Matching("Unit.SetActionTrigger").empty());
    EXPECT_EQ(Lent(), 1);
}

// Only results of the current delayed skill are held. FETCH_SKILL is not that skill, so its result
// is shown although group 0 has not been triggered.
TEST_F(SNpcCombatEFHelperTest, ResultOfAnotherSkillIsShownAtOnce)
{
    StartDelayedSkill();
    Owner().OnCombatInfoCome(0, Serial(m_receiver), 0, 0, 0, FETCH_SKILL, -3);
    EXPECT_EQ(CombatInfos().size(), 1u);
    EXPECT_EQ(Lent(), 0);
}

// A trigger can outlive what it was installed for, so its cookies are looked up again when it
// fires. With the owner present but the ticket gone the callback answers 1 and shows nothing; with
// the owner gone it answers 0.
TEST_F(SNpcCombatEFHelperTest, TriggerOfAGoneOwnerOrSkillDoesNothing)
{
    StartDelayedSkill();
    Life(0, -10);
    Owner().OnDlySkillCancel();
    Journal().Clear();
    EXPECT_EQ(m_units.Fire(0), 1u);
    EXPECT_TRUE(CombatInfos().empty());

    StartDelayedSkill();
    Life(0, -10);
    Set().Destroy(m_owner);
    // Index 1 is the second skill's trigger; index 0 is still the cancelled one's.
    EXPECT_EQ(m_units.Fire(1), 0u);
    EXPECT_EQ(Lent(), 0);
}

// While a user function runs, the global pRole is the NPC it is meant for: the attacker for
// function 7, the receiver for function 8. The earlier value, 'before', is put back afterwards.
TEST_F(SNpcCombatEFHelperTest, SelfUserFunctionRunsOncePerFrameAndTheTargetOneEveryTime)
{
    Script().Hook("G_CombatMgr.ShowCombatInfo",
                  "function(self, owner, receiver) Attacker = owner; Hurt = receiver end");
    Script().Hook("UserFunc[7]", "function() SelfRole = tostring(rawequal(pRole, Attacker)) end");
    Script().Hook("UserFunc[8]", "function() TargetRole = tostring(rawequal(pRole, Hurt)) end");
    // Scripts change only globals that exist once pRole has been set.
    Script().Run("pRole = 'before'; Attacker = 0; Hurt = 0; SelfRole = 0; TargetRole = 0");
    // Both results carry the key 5, under which GetDlyInfo remembers that the attacker's function
    // has run. That mark stops the second call of function 7 but not of function 8, and it lasts
    // until ClearDlyInfo.
    for (int32_t i = 0; i < 2; ++i)
        Owner().OnCombatInfoCome(0, Serial(m_receiver), 3, 3, 0, SKILL, 0, -1, 0, 5, nullptr,
                                 nullptr, nullptr, 7, 8);
    EXPECT_EQ(Journal().Matching("UserFunc[7]").size(), 1u);
    EXPECT_EQ(Journal().Matching("UserFunc[8]").size(), 2u);
    EXPECT_EQ(Script().Text("SelfRole"), "true");
    EXPECT_EQ(Script().Text("TargetRole"), "true");
    EXPECT_EQ(Script().Text("pRole"), "before");
    ASSERT_NE(Owner().GetDlyInfo(5), nullptr);
    EXPECT_EQ(Owner().GetDlyInfo(5)->OneTimesFlag, SDlyInfo::DONE_SELF_FUNC);
    EXPECT_EQ(Owner().GetDlyInfo(6), nullptr);
    Owner().ClearDlyInfo();
    EXPECT_EQ(Owner().GetDlyInfo(5), nullptr);
}

TEST_F(SNpcCombatEFHelperTest, LifeResultWithPauseFlagPausesTheAttackerOncePerFrame)
{
    for (int32_t i = 0; i < 2; ++i)
        Owner().OnCombatInfoCome(-2, Serial(m_receiver), 0, 0, 0, SKILL, -1, -1, 1, 9);
    // The attacker's model pauses for the two frames of 50 ms.
    EXPECT_EQ(UnitCalls(m_owner, "Pause"), Lines{Unit(m_owner, "Pause", "100")});
    // Two results with the key 9 leave 2 pause frames, not 4, so the second one does not add to
    // the pause.
    EXPECT_EQ(Npc(m_owner)->GetAction().GetPauseFrames(), 2);
}

TEST_F(SNpcCombatEFHelperTest, HitEffectsPlayOnceAndBeatenEffectsEveryTime)
{
    for (int32_t i = 0; i < 2; ++i)
        Owner().OnCombatInfoCome(-2, Serial(m_receiver), 3, 0, 0, SKILL, 0, -1, 0, 4, "spark",
                                 "blood", "cb", 0, 0, -1, -1, -1, -1, 0, 6);
    // At the owner's place, height and radius, aimed at the owner's model, weakness 6.
    const std::string tail = "1000, 1000, 0, " + std::to_string(Npc(m_owner)->GetH()) + ", " +
                             std::to_string(Npc(m_owner)->GetR()) + ", " +
                             std::to_string(Model(m_owner).GetRPID()) + ", 6";
    // Both results carry the key 4, so the attacker's "spark" plays for the first only, while the
    // receiver's "blood" plays for each.
    EXPECT_EQ(Journal().Matching("Unit.ShowHitEF"),
              (Lines{Unit(m_owner, "ShowHitEF", "\"spark\", " + tail),
                     Unit(m_receiver, "ShowHitEF", "\"blood\", " + tail),
                     Unit(m_receiver, "ShowHitEF", "\"blood\", " + tail)}));
}

TEST_F(SNpcCombatEFHelperTest, ManaDodgeAndKillResultsUseTheirOwnEvents)
{
    Owner().OnCombatInfoCome(-2, Serial(m_receiver), 1, 3, 1, SKILL, 30);
    Owner().OnCombatInfoCome(-2, Serial(m_receiver), 2, 3, 2, SKILL, 30);
    Owner().OnCombatInfoCome(-2, Serial(m_receiver), 4, 3, 0, SKILL, 0);
    // The mana result passes its 30 on, while the dodge reports 0 although 30 was given. The kill
    // adds no line here: it goes to OnDisplayDead, with the receiver before the owner.
    EXPECT_EQ(CombatInfos(),
              (Lines{"OnRepresentEvent.OnCombatInfo(" + Self(m_receiver) + ", 1, 1, 30)",
                     "OnRepresentEvent.OnCombatInfo(" + Self(m_receiver) + ", 2, 2, 0)"}));
    EXPECT_EQ(
        Journal().Matching("G_CombatMgr:OnDisplayDead"),
        (Lines{"G_CombatMgr:OnDisplayDead(" + Self(m_receiver) + ", " + Self(m_owner) + ")"}));
}

// A ticket shares cookie A with the owner's index, which starts at bit 16, so it must fit in 16
// bits. Zero is left out of the cycle because it stands for no ticket: a null skill gets it, and
// so does the current ticket after a cancel.
TEST_F(SNpcCombatEFHelperTest, TicketsRunFrom1To65534)
{
    SSkill* skill = List(m_owner).FindSkill(SKILL);
    EXPECT_EQ(Owner().OnDlySkillOut(nullptr), 0u);
    uint32_t ticket = 0;
    for (uint32_t i = 0; i < SNpcCombatEFHelper::MAX_TICKET; ++i)
        ticket = Owner().OnDlySkillOut(skill);
    EXPECT_EQ(ticket, 65534u);
    EXPECT_EQ(Owner().OnDlySkillOut(skill), 1u);
    EXPECT_EQ(Owner().GetCurDlySkillTicket(), 1u);
    EXPECT_EQ(Owner().GetCurDlySkillAFId(), static_cast<uint32_t>(SKILL));
}

// Starting a skill while another holds results shows the held kill at once but leaves the life
// result waiting under the old ticket, so two skills and one record remain.
TEST_F(SNpcCombatEFHelperTest, NewSkillShowsTheKillsOfTheCurrentOneAndKeepsTheRest)
{
    StartDelayedSkill();
    Life(0, -10);
    Owner().OnCombatInfoCome(0, Serial(m_receiver), 4, 0, 0, SKILL, 0);
    Journal().Clear();
    EXPECT_EQ(StartDelayedSkill(), 2u);
    EXPECT_EQ(Journal().Matching("G_CombatMgr:OnDisplayDead").size(), 1u);
    EXPECT_TRUE(CombatInfos().empty());
    EXPECT_EQ(Lent(), 1);
    EXPECT_EQ(Owner().GetDlySkillCount(), 2);
}

// After a cancel no trigger will release the held results, so the kill is shown now, lest the
// death go undisplayed, and the life result is given back unshown. The helper ends with ticket 0,
// group -1 and clean.
TEST_F(SNpcCombatEFHelperTest, CancelShowsHeldKillsAndDropsTheOthers)
{
    StartDelayedSkill();
    Life(0, -10);
    Owner().OnCombatInfoCome(1, Serial(m_receiver), 4, 0, 0, SKILL, 0);
    Journal().Clear();
    Owner().OnDlySkillCancel();
    EXPECT_EQ(Journal().Matching("G_CombatMgr:OnDisplayDead").size(), 1u);
    EXPECT_TRUE(CombatInfos().empty());
    EXPECT_EQ(Lent(), 0);
    EXPECT_EQ(Owner().GetCurDlySkillTicket(), 0u);
    EXPECT_EQ(Owner().GetCurDlySkillAFGroupIdx(), -1);
    EXPECT_EQ(Owner().IsClean(), 1);
}

// Death clears the older skill as well as the current one: each holds one record here and none
// stays lent. Destroying the owner gives its records back too, without showing them.
TEST_F(SNpcCombatEFHelperTest, DeathAndReleaseGiveEveryRecordBack)
{
    StartDelayedSkill();
    Life(0, -10);
    StartDelayedSkill();
    Life(0, -11);
    Owner().OnDead();
    EXPECT_EQ(Lent(), 0);
    EXPECT_EQ(Owner().GetDlySkillCount(), 0);

    StartDelayedSkill();
    Life(0, -12);
    Set().Destroy(m_owner);
    EXPECT_EQ(Lent(), 0);
    EXPECT_TRUE(CombatInfos().empty());
}

// A skill expires only when more than EXPIRY_MS has passed since its last touch: exactly EXPIRY_MS
// keeps it, 1 ms more ends it.
TEST_F(SNpcCombatEFHelperTest, DelayedSkillUntouchedFor10SecondsExpiresUnshown)
{
    const uint32_t ticket = StartDelayedSkill();
    Life(0, -10);
    Clock().Frame(SNpcCombatEFHelper::EXPIRY_MS);
    Owner().Step();
    ASSERT_NE(Owner().GetDlySkill(ticket), nullptr);
    // A trigger counts as a touch.
    m_units.Fire(0);
    Clock().Frame(SNpcCombatEFHelper::EXPIRY_MS);
    Owner().Step();
    ASSERT_NE(Owner().GetDlySkill(ticket), nullptr);
    // This result is held, as group 1 has not been triggered, but holding it does not count as a
    // touch: the skill still expires one millisecond later.
    Life(1, -11);
    Journal().Clear();
    Clock().Frame(1);
    Owner().Step();
    EXPECT_EQ(Owner().GetDlySkill(ticket), nullptr);
    EXPECT_TRUE(CombatInfos().empty());
    EXPECT_EQ(Lent(), 0);
}

// Three results more than the pool has records: the surplus is neither held nor shown. After the
// cancel the same number can be lent again, so every record has come back.
TEST_F(SNpcCombatEFHelperTest, ExhaustedPoolDropsHeldResultsAndRefills)
{
    StartDelayedSkill();
    for (int32_t i = 0; i < SNpcCombatEFServices::RECORD_COUNT + 3; ++i)
        Life(i % 4, -1 - i);
    EXPECT_EQ(Lent(), SNpcCombatEFServices::RECORD_COUNT);
    EXPECT_EQ(SNpcSet::AllocCombatEFRecord(), nullptr);
    Owner().OnDlySkillCancel();
    EXPECT_EQ(Lent(), 0);
    EXPECT_TRUE(CombatInfos().empty());

    StartDelayedSkill();
    Journal().Clear();
    for (int32_t i = 0; i < SNpcCombatEFServices::RECORD_COUNT; ++i)
        Life(0, -1 - i);
    EXPECT_EQ(Lent(), SNpcCombatEFServices::RECORD_COUNT);
    // All results of the second skill are of group 0 and share one trigger, the last installed;
    // earlier entries belong to the cancelled skill. Firing it shows the results in order of
    // arrival, the last being -RECORD_COUNT.
    m_units.Fire(m_units.triggers.size() - 1);
    EXPECT_EQ(CombatInfos().size(), static_cast<size_t>(SNpcCombatEFServices::RECORD_COUNT));
    EXPECT_EQ(CombatInfos().back(), Info(-SNpcCombatEFServices::RECORD_COUNT));
    EXPECT_EQ(Lent(), 0);
}

// The trigger of group 1 would show three results, but the first script call destroys the owner.
// The flush must notice this when the script returns: no second call follows, no event is sent for
// the first result, and all three records are back.
TEST_F(SNpcCombatEFHelperTest, ScriptThatDestroysTheOwnerDuringAFlushStopsSafely)
{
    StartDelayedSkill();
    Life(0, -10);
    Life(0, -11);
    Life(1, -12);
    OnShow([this]() { Set().Destroy(m_owner); });
    EXPECT_EQ(m_units.Fire(1), 1u);
    EXPECT_EQ(Journal().Matching("G_CombatMgr:ShowCombatInfo").size(), 1u);
    EXPECT_TRUE(CombatInfos().empty());
    EXPECT_EQ(Lent(), 0);
}

// While a result is being shown the helper is busy, and a cancel or a death coming from the script
// is ignored. Otherwise the records would be given back under the running flush. Both results are
// shown, the ticket stays, and the busy state ends with the flush.
TEST_F(SNpcCombatEFHelperTest, CancelAndDeathDuringAShowDoNothing)
{
    const uint32_t ticket = StartDelayedSkill();
    Life(0, -10);
    Life(0, -11);
    OnShow(
        [this]()
        {
            Owner().OnDlySkillCancel();
            Owner().OnDead();
        });
    m_units.Fire(0);
    EXPECT_EQ(CombatInfos().size(), 2u);
    EXPECT_NE(Owner().GetDlySkill(ticket), nullptr);
    EXPECT_EQ(Owner().GetCurDlySkillTicket(), ticket);
    EXPECT_EQ(Owner().IsBusy(), 0u);
}

// The first show starts a new skill, which changes the current ticket while the old skill's
// results are still being walked. Each of the three held results is nevertheless shown exactly
// once.
TEST_F(SNpcCombatEFHelperTest, NewSkillStartedDuringAShowLeavesTheWalkWhole)
{
    StartDelayedSkill();
    Life(0, -10);
    Owner().OnCombatInfoCome(0, Serial(m_receiver), 4, 0, 0, SKILL, 0);
    Life(1, -11);
    int32_t shows = 0;
    OnShow(
        [this, &shows]()
        {
            // Only the first show starts a skill; without the count every show would start another
            // one.
            if (++shows == 1)
                StartDelayedSkill();
        });
    m_units.Fire(1);
    EXPECT_EQ(shows, 3);
    EXPECT_EQ(Owner().GetCurDlySkillTicket(), 2u);
    EXPECT_EQ(Lent(), 0);
}

TEST_F(SNpcCombatEFHelperTest, OwnPlayerHurtPlaysTheEffectOnTheAttackersSide)
{
    const int32_t hero = EnterClientPlayer({1100, 1000, 0});
    struct Case
    {
        int32_t viewAngle;
        const char* effect;
        int32_t angle;
    };
    // Cases on both sides of each limit: from 90 up and below -90 the effect is "left", from -90
    // to 89 it is "right". "left" keeps the view angle and "right" takes 180 off it, so 89 gives
    // -91 and -90 gives -270.
    for (const Case& c : {Case{90, "left", 90}, Case{-91, "left", -91}, Case{89, "right", -91},
                          Case{-90, "right", -270}})
    {
        m_graphic.viewAngle = c.viewAngle;
        Journal().Clear();
        Owner().OnCombatInfoCome(-2, Serial(hero), 0, 0, 0, SKILL, -10);
        EXPECT_EQ(Journal().Matching("Graphic.PlayUiEffectRotated"),
                  (Lines{"Graphic.PlayUiEffectRotated(\"" + std::string(c.effect) +
                         "\", 400, 300, " + std::to_string(c.angle) + ", 100)"}))
            << c.viewAngle;
    }
    Journal().Clear();
    // A positive amount does not hurt, so no effect plays.
    Owner().OnCombatInfoCome(-2, Serial(hero), 0, 0, 0, SKILL, 10);
    EXPECT_TRUE(Journal().Matching("Graphic.PlayUiEffectRotated").empty());
}

// The client makes results itself from the owner's motion: two records and two triggers here, one
// for each damage key. Firing the later trigger releases the earlier group too, so both are shown.
TEST_F(SNpcCombatEFHelperTest, ClientResultsAreHeldOnePerDamageKeyOfTheMotion)
{
    // Without a current delayed skill nothing is made.
    Owner().ClientAutoSkillResult(100, 100, Npc(m_receiver));
    EXPECT_EQ(Lent(), 0);
    const uint32_t ticket = StartDelayedSkill();
    // The owner shows no figure yet, so no motion gives keys: flagged, no result.
    Owner().ClientAutoSkillResult(100, 100, Npc(m_receiver));
    EXPECT_EQ(Owner().GetDlySkill(ticket)->flags, SCombatDlyEF::FLAG_CLIENT_AUTO);
    EXPECT_EQ(Lent(), 0);
    Npc(m_owner)->SetSyncState(3, 1);
    Owner().ClientAutoSkillResult(100, 100, Npc(m_receiver));
    EXPECT_EQ(Lent(), 2);
    ASSERT_EQ(m_units.triggers.size(), 2u);
    Journal().Clear();
    m_units.Fire(1);
    const Lines infos = CombatInfos();
    ASSERT_EQ(infos.size(), 2u);
    for (const std::string& line : infos)
    {
        // The amount is the last argument of the line; std::stoi stops at the closing bracket, so
        // "..., 0, -120)" gives -120. The amount varies, hence a range: -149 to -100.
        const int32_t dot = std::stoi(line.substr(line.rfind(", ") + 2));
        EXPECT_LE(dot, -100) << line;
        EXPECT_GT(dot, -150) << line;
    }
}

TEST_F(SNpcCombatEFHelperTest, PauseShakeShakesTheCameraFor50MsAFrame)
{
    Owner().PauseShake(3);
    // The whole journal is taken, so this also shows that the shake pauses no model.
    EXPECT_EQ(Journal().Take(), (Lines{"Graphic.ShakeCamera(150, 100, 100, 1000)"}));
}
} // namespace
