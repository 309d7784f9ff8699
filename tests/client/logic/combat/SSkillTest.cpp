/*
 * Tests SSkill against a fixture that starts a small game world with skill templates, a hero and a
 * wolf. Each test passes attribute rows to Start, creates skills through the manager and checks
 * return codes, computed values or recorded calls. Fakes held by the bench stand in for attack
 * permission, body radii, navigation and the client player, so a test changes those to steer a
 * skill into one branch. The cast tests share one skill set, whose ids depend on the order of its
 * rows. Start has to run before NPCs enter or skills are created, and the fixture destroys the
 * skills before the bench shuts down.
 */
#include "client/logic/combat/SSkill.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SCombatUnit.h"
#include "engine/base/math/SLogicMath.h"
#include "tests/client/logic/combat/TSkillBench.h"

namespace
{
// Holds the skill set, NPC ids and created skills that the tests share. Tests that call Start
// themselves use their own ids, counted from 1, and not the enum below.
class SSkillTest : public TSkillBench
{
protected:
    // Skills of the cast checks, by id.
    enum : int32_t
    {
        // Ids are positions in the rows that StartCastSkills gives to Start, the first row being
        // 1. Insert or move a row and these values must move with it.
        SELF = 1,
        AT_NPC = 2,
        AT_DIR = 3,
        AT_POINT = 4,
        FAR_NPC = 5,
        LIMITED = 6,
        LIMITED_NPC = 7,
    };

    // The map forbids category 9, which skills LIMITED and LIMITED_NPC have.
    void StartCastSkills()
    {
        TMapRow map;
        map.skillLimits = {0, 9, 0, 0, 0};
        // Style 0 aims at an NPC, 1 at the caster itself, 2 along a direction and 3 at a point.
        // The radius 1601 of FAR_NPC is one above 1600, the limit past which the sight line is
        // tested. AT_POINT has different cast and attack radii, so a range check that took the
        // wrong one would show up.
        Start({{{"skill_attr_style", "1"}},
               {{"skill_attr_style", "0"},
                {"skill_attr_attack_radius", "100"},
                {"skill_attr_target", "6"}},
               {{"skill_attr_style", "2"}},
               {{"skill_attr_style", "3"},
                {"skill_attr_cast_radius", "100"},
                {"skill_attr_attack_radius", "5"}},
               {{"skill_attr_style", "0"}, {"skill_attr_attack_radius", "1601"}},
               {{"skill_attr_style", "1"}, {"skill_attr_category_2", "9"}},
               {{"skill_attr_style", "0"}, {"skill_attr_category_2", "9"}}},

              map);
        // Hero and wolf stand 2000 apart along x, which is out of range for AT_NPC and FAR_NPC
        // alike. Tests that need them closer move the wolf.
        m_hero = EnterClientPlayer({1000, 1000, 0});
        m_wolf = Enter(WOLF, {3000, 1000, 0});
        // The two radii differ so that the range tests can tell which one was added: a point cast
        // adds the caster's 20, an NPC cast the target's 30.
        m_use.radius[m_hero] = 20;
        m_use.radius[m_wolf] = 30;
    }

    // Creates a new skill on each call and keeps it for TearDown, so attributes set on one result
    // do not show in the next. A test that changes a skill and then reads it has to hold on to the
    // pointer.
    SSkill* Skill(int32_t id)
    {
        SSkill* skill = Mgr().CreateSkill(id);
        EXPECT_NE(skill, nullptr);
        m_created.push_back(skill);
        return skill;
    }

    void TearDown() override
    {
        // Skills go back to the manager while the bench is still up; the base TearDown comes last
        // for that reason.
        for (SSkill* skill : m_created)
            Mgr().DestorySkill(skill);
        TSkillBench::TearDown();
    }

    // The value -1 stands for no NPC until StartCastSkills fills both ids.
    int32_t m_hero = -1;
    int32_t m_wolf = -1;
    std::vector<SSkill*> m_created;
};

TEST_F(SSkillTest, CastChecksReturnTheFirstCodeThatApplies)
{
    StartCastSkills();
    m_use.attackable.insert({m_hero, m_wolf});
    m_use.attackable.insert({m_wolf, m_hero});
    // The meaning of a and b depends on mode. Mode -1 takes an NPC id in a, mode -2 a direction in
    // a, and other modes are the x of a point with y in a and z in b. In checks, bit 4 turns on
    // the range test: 7 includes it and 3 leaves it out.
    struct Case
    {
        const char* what;
        int32_t skill;
        int32_t mode;
        int32_t a;
        int32_t b;
        int32_t checks;
        int32_t code;
    };
    const int32_t wolf = m_wolf;
    // Directions run from 0 to 65535 for a full turn, so 65536 and -1 are both refused. The point
    // limit is 100 + 20 = 120 and is exclusive: x 1119 is 119 away and passes, while 1120 passes
    // here just because checks is 3. Id 450 belongs to no NPC.
    const std::vector<Case> cases{
        {"no tests asked", AT_NPC, 5, 5, 5, 1, 0},
        {"self style", SELF, 0, 0, 0, 7, 0},
        {"npc style with a direction", AT_NPC, -2, 0, 0, 7, 6},
        {"npc style without a live target", AT_NPC, -1, 450, 0, 7, 6},
        {"direction style with a direction of a full turn", AT_DIR, -2, 65536, 0, 7, 1},
        {"direction style with a negative direction", AT_DIR, -2, -1, 0, 7, 1},
        {"direction style with a point", AT_DIR, 10, 10, 0, 7, 1},
        {"direction style", AT_DIR, -2, 65535, 0, 7, 0},
        {"a category the map forbids", LIMITED_NPC, -1, wolf, 0, 7, 11},
        {"self style ignores the map", LIMITED, 0, 0, 0, 7, 0},
        {"a point with a negative coordinate", AT_POINT, -5, 1000, 0, 7, 1},
        {"a point just in range", AT_POINT, 1119, 1000, 0, 7, 0},
        {"a point out of range without the range check", AT_POINT, 1120, 1000, 0, 3, 0},
        {"a target out of range without the range check", AT_NPC, -1, wolf, 0, 3, 0},
    };
    for (const Case& c : cases)
    {
        // A fresh record for each case shows that neither success nor a failure other than out of
        // range sets its flags.
        SSkillApproach approach;
        EXPECT_EQ(Skill(c.skill)->ChkCastCondition(m_hero, c.mode, c.a, c.b, c.checks, &approach),
                  c.code)
            << c.what;
        EXPECT_EQ(approach.flags, 0u) << c.what;
    }
    // The value is the skill_attr_target of AT_NPC, the skill of the last case. A case with
    // another NPC skill added at the end could change it.
    EXPECT_EQ(m_use.lastFlags, 6);
}

TEST_F(SSkillTest, OutOfRangeFillsTheApproachRecordWithThePointOrTheTarget)
{
    StartCastSkills();
    m_use.attackable.insert({m_hero, m_wolf});
    SSkillApproach approach;
    // 100 + the caster's radius 20: a point 120 away is out.
    EXPECT_EQ(Skill(AT_POINT)->ChkCastCondition(m_hero, 1120, 1000, 77, 7, &approach), 10);
    // Flag 1 marks the record as filled, and the position then says where the caster has to go.
    // The null record further down shows that the code 10 does not depend on having one.
    EXPECT_EQ(approach.flags, 1u);
    EXPECT_EQ(approach.x, 1120);
    EXPECT_EQ(approach.y, 1000);
    EXPECT_EQ(approach.z, 77);
    EXPECT_EQ(Skill(AT_POINT)->ChkCastCondition(m_hero, 1120, 1000, 77, 7, nullptr), 10);
    // 100 + the target's radius 30 against 2000.
    SSkillApproach toWolf;
    EXPECT_EQ(Skill(AT_NPC)->ChkCastCondition(m_hero, -1, m_wolf, 0, 7, &toWolf), 10);
    EXPECT_EQ(toWolf.flags, 1u);
    EXPECT_EQ(toWolf.x, 3000);
    EXPECT_EQ(toWolf.y, 1000);
    // The limit is 100 + 30 = 130 and exclusive again: x 1129 is 129 away and in range, x 1130 is
    // 130 away and out.
    Npc(m_wolf)->StorePosition({1129, 1000, 0});
    EXPECT_EQ(Skill(AT_NPC)->ChkCastCondition(m_hero, -1, m_wolf, 0, 7, nullptr), 0);
    Npc(m_wolf)->StorePosition({1130, 1000, 0});
    EXPECT_EQ(Skill(AT_NPC)->ChkCastCondition(m_hero, -1, m_wolf, 0, 7, nullptr), 10);
}

TEST_F(SSkillTest, CastChecksOfCasterAndTargetStates)
{
    StartCastSkills();
    // A target the caster may not attack.
    EXPECT_EQ(Skill(AT_NPC)->ChkCastCondition(m_hero, -1, m_wolf, 0, 7, nullptr), 7);
    // Pairs are attacker first, target second. Both directions are needed because the wolf casts
    // at the hero below.
    m_use.attackable.insert({m_hero, m_wolf});
    m_use.attackable.insert({m_wolf, m_hero});
    // A non-player caster passes without range or sight tests.
    Maps().Navigation().result = 0;
    // The hero is 2000 away and the line is blocked, so a player caster would fail here on either
    // count.
    EXPECT_EQ(Skill(FAR_NPC)->ChkCastCondition(m_wolf, -1, m_hero, 0, 7, nullptr), 0);
    EXPECT_EQ(Skill(AT_NPC)->ChkCastCondition(m_wolf, -1, m_hero, 0, 7, nullptr), 0);
    // A blocked sight line for a check radius above 1600.
    EXPECT_EQ(Skill(FAR_NPC)->ChkCastCondition(m_hero, -1, m_wolf, 0, 7, nullptr), 9);
    Maps().Navigation().result = 1;
    // With the line clear, checks 3 drops the range test that would otherwise give 10.
    EXPECT_EQ(Skill(FAR_NPC)->ChkCastCondition(m_hero, -1, m_wolf, 0, 3, nullptr), 0);
    // A player NPC without its player.
    Fakes().players->clientPlayer = -1;
    EXPECT_EQ(Skill(AT_NPC)->ChkCastCondition(m_hero, -1, m_wolf, 0, 7, nullptr), 1);
    // Put back before the next checks, since a missing client player gives code 1 as well and
    // would hide what the dead caster returns.
    Fakes().players->clientPlayer = 0;
    // A dead caster fails but for a self skill; a caster outside the pool always fails.
    Npc(m_hero)->SetCombatUnitDead(1, 0);
    EXPECT_EQ(Skill(SELF)->ChkCastCondition(m_hero, 0, 0, 0, 7, nullptr), 0);
    EXPECT_EQ(Skill(AT_DIR)->ChkCastCondition(m_hero, -2, 0, 0, 7, nullptr), 1);
    EXPECT_EQ(Skill(SELF)->ChkCastCondition(600, 0, 0, 0, 7, nullptr), 1);
    // The caster id is tested even with checks 1, the value that skips the other tests in the
    // first case of the table.
    EXPECT_EQ(Skill(SELF)->ChkCastCondition(-1, 0, 0, 0, 1, nullptr), 1);
}

TEST_F(SSkillTest, TheSightLineRunsAboveTheFeetOfBoth)
{
    StartCastSkills();
    m_use.attackable.insert({m_hero, m_wolf});
    Npc(m_wolf)->StorePosition({2000, 1000, 40});
    // Drops calls recorded during set-up, so that the count of one below belongs to the cast check
    // alone.
    Maps().Navigation().calls.clear();
    EXPECT_EQ(Skill(FAR_NPC)->ChkCastCondition(m_hero, -1, m_wolf, 0, 3, nullptr), 0);
    ASSERT_EQ(Maps().Navigation().calls.size(), 1u);
    const auto& call = Maps().Navigation().calls[0];
    EXPECT_EQ(call.name, "CheckLine");
    EXPECT_EQ(call.start.x, Npc(m_hero)->GetPosition().x);
    // Both ends are raised by 128 above the stored height. The wolf stands at 40, so its end is 40
    // + 128 = 168; the hero's height is read back from the NPC and not assumed.
    EXPECT_EQ(call.start.z, Npc(m_hero)->GetPosition().z + 128);
    EXPECT_EQ(call.end.x, 2000);
    EXPECT_EQ(call.end.z, 168);
    EXPECT_EQ(call.ints.at(0), 3);
}

TEST_F(SSkillTest, CostsAreNeverTestedForNpcsOfThisClient)
{
    StartCastSkills();
    SSkill* skill = Skill(SELF);
    skill->SetAttrVal(SSkill::ATTR_FIXED_COST, 1000000);
    const int32_t life = Npc(m_hero)->GetLifeValue();
    // Here 1 means the cost is met, the reverse of ChkCastCondition, where 0 is success. The fixed
    // cost of 1000000 neither fails the test nor touches the life value.
    EXPECT_EQ(skill->ChkCost(m_hero, 0), 1);
    EXPECT_EQ(Npc(m_hero)->GetLifeValue(), life);
    // An id without an NPC still fails.
    EXPECT_EQ(skill->ChkCost(450, 1), 0);
}

TEST_F(SSkillTest, CastDirectionsComeFromTheTargetModeWithThePitchClamped)
{
    Start({{}});
    const SLogicVectorBase from{1000, 1000, 0};
    struct Case
    {
        int32_t mode;
        int32_t a;
        int32_t b;
        int32_t dir;
        int32_t pitch;
    };
    // For mode -1, b packs the direction in its high 16 bits and the pitch in the low 16:
    // 0x12345000 gives 0x1234 and 0x5000, which is cut to 0x4000. Pitch wraps like an angle, so 0
    // to 0x4000 and 0xC000 to 0xFFFF are kept, 0x4001 to 0x7FFF become 0x4000 and 0x8000 to 0xBFFF
    // become 0xC000. The row 0xFFFF7FFF is negative as an int and catches a sign-extending shift.
    const std::vector<Case> cases{
        {-1, 0, 0x12345000, 0x1234, 0x4000},
        {-1, 0, 0x12344000, 0x1234, 0x4000},
        {-1, 0, 0x1234FFFF, 0x1234, 0xFFFF},
        {-1, 0, static_cast<int32_t>(0xFFFF7FFF), 0xFFFF, 0x4000},
        {-2, 77, 0x8000, 77, 0xC000},
        {-2, 77, 0xBFFF, 77, 0xC000},
        {-2, 77, 0xC000, 77, 0xC000},
        {-2, 77, 0x4001, 77, 0x4000},
        {-2, 77, 0x1000, 77, 0x1000},
    };
    for (const Case& c : cases)
    {
        int32_t dir = -5;
        int32_t pitch = -5;
        EXPECT_EQ(SSkill::CalcCastDir(from, c.mode, c.a, c.b, &dir, &pitch), 1);
        EXPECT_EQ(dir, c.dir) << c.mode << " " << c.b;
        EXPECT_EQ(pitch, c.pitch) << c.mode << " " << c.b;
    }
    int32_t dir = -5;
    int32_t pitch = -5;
    // With a point, the direction comes from the offset (1000 - 1000, 3000 - 1000) = (0, 2000).
    // The last value is then a height, so 0x6000 does not turn into a pitch.
    SSkill::CalcCastDir(from, 1000, 3000, 0x6000, &dir, &pitch);
    EXPECT_EQ(dir, TBenchMaps::Math()->RotByZAxis(0, 2000));
    EXPECT_EQ(pitch, 0);
}

TEST_F(SSkillTest, CastTargetsFollowTheStyle)
{
    StartCastSkills();
    // The own player's casts take their direction from the screen (SNpcClientCmdTest); here the
    // hero casts as any other NPC.
    Npc(m_hero)->SetPlayerIndex(1);
    m_use.dirs[m_hero] = 0x2000;
    const SLogicVectorBase point{1000, 3000, 5};
    const int32_t towardPoint = TBenchMaps::Math()->RotByZAxis(0, 2000);
    // Starting at 9 shows that each output is written, since no expected result below contains
    // that value.
    int32_t mode = 9;
    int32_t a = 9;
    int32_t b = 9;
    EXPECT_EQ(Skill(AT_POINT)->CalcCastTarget(Npc(m_hero), nullptr, &point, &mode, &a, &b, nullptr),
              0);
    // The three outputs have the form that ChkCastCondition takes as mode, a and b, here the
    // point's own coordinates.
    EXPECT_EQ(std::vector<int32_t>({mode, a, b}), std::vector<int32_t>({1000, 3000, 5}));
    EXPECT_EQ(
        Skill(AT_POINT)->CalcCastTarget(Npc(m_hero), nullptr, nullptr, &mode, &a, &b, nullptr), 1);
    EXPECT_EQ(Skill(AT_DIR)->CalcCastTarget(Npc(m_hero), nullptr, &point, &mode, &a, &b, nullptr),
              0);
    EXPECT_EQ(std::vector<int32_t>({mode, a, b}), std::vector<int32_t>({-2, towardPoint, 0}));
    // Without a point or a target: the caster's own facing.
    EXPECT_EQ(Skill(AT_DIR)->CalcCastTarget(Npc(m_hero), nullptr, nullptr, &mode, &a, &b, nullptr),
              0);
    EXPECT_EQ(a, 0x2000);
    EXPECT_EQ(Skill(SELF)->CalcCastTarget(Npc(m_hero), nullptr, &point, &mode, &a, &b, nullptr), 0);
    EXPECT_EQ(std::vector<int32_t>({mode, a, b}), std::vector<int32_t>({0, 0, 0}));
    // An NPC skill at an attackable target NPC.
    m_use.attackable.insert({m_hero, m_wolf});
    int32_t fetch = 3;
    EXPECT_EQ(
        Skill(AT_NPC)->CalcCastTarget(Npc(m_hero), Npc(m_wolf), nullptr, &mode, &a, &b, &fetch), 0);
    EXPECT_EQ(mode, -1);
    EXPECT_EQ(a, m_wolf);
    // The direction toward the wolf, offset (2000, 0), goes into the high 16 bits and the pitch
    // stays 0. This is the packing that CalcCastDir takes apart for mode -1. The shift is done
    // unsigned because directions from 0x8000 up would reach the sign bit.
    EXPECT_EQ(b, static_cast<int32_t>(static_cast<uint32_t>(TBenchMaps::Math()->RotByZAxis(2000, 0))
                                      << 16));
    // The optional last output is reset to 0 on this path; the other calls pass null for it.
    EXPECT_EQ(fetch, 0);
    // Not attackable, no self bit, no point: no target.
    m_use.attackable.clear();
    EXPECT_EQ(
        Skill(AT_NPC)->CalcCastTarget(Npc(m_hero), Npc(m_wolf), nullptr, &mode, &a, &b, nullptr),
        6);
    EXPECT_EQ(Skill(AT_NPC)->CalcCastTarget(nullptr, Npc(m_wolf), nullptr, &mode, &a, &b, nullptr),
              1);
}

TEST_F(SSkillTest, TheAutomaticSearchTakesTheNearestAttackableNpcInTheStrip)
{
    TMapRow map;
    map.width = 3 * SLMap::CELL_SIZE;
    map.height = 3 * SLMap::CELL_SIZE;
    Start({{{"skill_attr_style", "0"}, {"skill_attr_attack_radius", "5000"}}}, map);
    // The hero stands near the east edge of the middle cell; the others stand in it or in its
    // east neighbour.
    const int32_t x = 2 * SLMap::CELL_SIZE - 1000;
    const int32_t y = SLMap::CELL_SIZE + 20000;
    const int32_t hero = EnterClientPlayer({x, y, 0});
    auto place = [](int32_t npc, SLogicVectorBase pos)
    {
        Npc(npc)->StorePosition(pos);
        return npc;
    };
    // Along +x: one near but beside the strip, one far in it, one nearer but too high up, and
    // the nearest just low enough.
    const int32_t beside = place(Enter(WOLF, {x + 600, y + 9000, 0}), {x + 600, y + 9000, 0});
    const int32_t far = place(Enter(WOLF, {x + 4000, y + 200, 0}), {x + 4000, y + 200, 0});
    // The height limit is 500 either way: 501 above is refused although this NPC is nearer than
    // the next one, and 500 below is accepted.
    const int32_t high = place(Enter(WOLF, {x + 1500, y, 0}), {x + 1500, y, 501});
    const int32_t next = place(Enter(WOLF, {x + 2500, y, 0}), {x + 2500, y, -500});
    for (int32_t npc : {beside, far, high, next})
        m_use.attackable.insert({hero, npc});
    const int32_t east = TBenchMaps::Math()->RotByZAxis(1000, 0);
    SSkill* skill = Skill(1);
    EXPECT_EQ(skill->SearchAutoTarget(*Npc(hero), east), next);
    // Without permission for the nearest, the search moves on to the farther one at about 4004,
    // still inside the attack radius of 5000.
    m_use.attackable.erase({hero, next});
    EXPECT_EQ(skill->SearchAutoTarget(*Npc(hero), east), far);
    // Westward nothing lies in the strip.
    EXPECT_EQ(skill->SearchAutoTarget(*Npc(hero), TBenchMaps::Math()->RotByZAxis(-1000, 0)), -1);
    // An NPC waiting to be destroyed is skipped although it is still in place and attackable.
    Npc(far)->SetPendingDestroy(1);
    EXPECT_EQ(skill->SearchAutoTarget(*Npc(hero), east), -1);
    // Through the cast target of a point.
    Npc(far)->SetPendingDestroy(0);
    // The point lies straight east of the hero, so the search runs in the same direction as above.
    // The nearest NPC is still not attackable, which leaves the far one as the target.
    const SLogicVectorBase point{x + 3000, y, 0};
    int32_t mode = 0;
    int32_t a = 0;
    int32_t b = 0;
    EXPECT_EQ(skill->CalcCastTarget(Npc(hero), nullptr, &point, &mode, &a, &b, nullptr), 0);
    EXPECT_EQ(mode, -1);
    EXPECT_EQ(a, far);
}

TEST_F(SSkillTest, TheStripTestMeasuresTheLateralDistance)
{
    Start({{}});
    const SLogicVectorBase origin{0, 0, 0};
    const int32_t east = TBenchMaps::Math()->RotByZAxis(1000, 0);
    SSkillStripParam param;
    param.direction = east;
    param.size = 100;
    EXPECT_EQ(SSkill::StripTest(origin, {1000, 0, 0}, 10, &param), 1);
    EXPECT_EQ(param.output, 0);
    // Behind: more than a quarter turn off.
    EXPECT_EQ(SSkill::StripTest(origin, {-1000, 10, 0}, 10, &param), 0);
    EXPECT_EQ(param.output, 2147483647);
    // Inside its own radius it always passes.
    EXPECT_EQ(SSkill::StripTest(origin, {-5, 0, 0}, 10, &param), 1);
    EXPECT_EQ(param.output, 0);
    // A size outside 2 .. 81919 passes.
    param.size = 1;
    EXPECT_EQ(SSkill::StripTest(origin, {-1000, 10, 0}, 10, &param), 1);
    param.size = 81920;
    EXPECT_EQ(SSkill::StripTest(origin, {-1000, 10, 0}, 10, &param), 1);
}

TEST_F(SSkillTest, DerivedValuesGrowWithTheLevel)
{
    Start({{{"skill_attr_damage_val_0", "100"},
            {"skill_attr_damage_lvp_0", "5000"},
            {"skill_attr_damage_lvp2_0", "2500"},
            {"skill_attr_npcdamage_percent", "900"},
            {"skill_attr_npcdamage_percent_lv_scale", "50"},
            {"skill_special_userdata_1", "4"},
            {"skill_special_userdatalvchg_1", "3"},
            {"skill_special_userdatalvchg2_1", "2"},
            {"skill_user_data_valdisplaytype_1", "6"},
            {"skill_attr_combatval_calc_c_square", "1000"},
            {"skill_attr_combatval_calc_c_scale", "2000"},
            {"skill_attr_combatval_calc_c_fix", "3000"}},
           {{"skill_attr_basictype", "1"}, {"skill_attr_damage_val_1", "0"}}});
    SSkill* skill = Skill(1);
    // Growth counts the steps above level 1, so level 3 means n = 2. Damage is 100 + 2 x (2 x 2500
    // + 5000) / 10000 = 102, and the percentage is 900 + 2 x 50 = 1000.
    skill->SetLevel(3);
    EXPECT_EQ(skill->GetDamageVal(0), 102);
    EXPECT_EQ(skill->GetDamagePercent(), 1000);
    // ((2 x (2 x 2500 + 5000)) + 100 x 10000) x 1000 / 10000.
    EXPECT_EQ(skill->GetShowDamageVal(0), 102000);
    // User data grows by the same pattern but without the division by 10000: 4 + 2 x 7 = 18.
    EXPECT_EQ(skill->GetCurUserDataVal(1), 4 + 2 * (2 * 2 + 3));
    EXPECT_EQ(skill->ClientShowCurUserValType(1), 6);
    // The combat value uses the level itself and not the steps above 1: 3 x 8000 = 24000, and the
    // integer division by 10000 leaves 2.
    EXPECT_EQ(skill->GetCombatVal(), 3 * (3 * 1000 + 5000) / 10000);
    // An index past the end or below zero reads as 0.
    for (int32_t k : {3, -1})
    {
        EXPECT_EQ(skill->GetDamageVal(k), 0);
        EXPECT_EQ(skill->GetCurUserDataVal(k), 0);
        EXPECT_EQ(skill->ClientShowCurUserValType(k), 0);
    }
    EXPECT_EQ(skill->IsNoDamage(), 0);
    EXPECT_EQ(Skill(2)->IsNoDamage(), 1);
}

TEST_F(SSkillTest, FlagsCombineTemplateBitsWithTheOverrideAttribute)
{
    // The mode 65 is 64 + 1, so it sets both bits that the two interrupt checks ask for.
    Start({{{"skill_attr_interruptmode", "65"},
            {"skill_attr_canmovecast", "1"},
            {"skill_attr_canturncast", "0"}},
           {}});
    SSkill* set = Skill(1);
    SSkill* plain = Skill(2);
    EXPECT_EQ(set->ChkInterruptMode40(), 1);
    EXPECT_EQ(set->ChkInterruptMode1(), 1);
    EXPECT_EQ(set->CanMoveCast(), 1);
    EXPECT_EQ(plain->ChkInterruptMode40(), 0);
    EXPECT_EQ(plain->ChkInterruptMode1(), 0);
    EXPECT_EQ(plain->CanMoveCast(), 0);
    EXPECT_EQ(plain->CanTurnCast(), 0);
    // The override attribute belongs to the skill object and switches on all four abilities that
    // its template leaves off.
    plain->SetAttrVal(SSkill::ATTR_OVERRIDES, 0x1 | 0x4 | 0x8 | 0x20);
    EXPECT_EQ(plain->ChkInterruptMode40(), 1);
    EXPECT_EQ(plain->ChkInterruptMode1(), 1);
    EXPECT_EQ(plain->CanMoveCast(), 1);
    EXPECT_EQ(plain->CanTurnCast(), 1);
    // The flag number wraps at 32: 33 addresses bit 1, the mask 0x2, and the call with 1 below
    // clears that same bit.
    plain->ModTriggerFlag(33, 1);
    EXPECT_EQ(plain->GetTriggerFlags() & 0x2u, 0x2u);
    plain->ModTriggerFlag(1, 0);
    EXPECT_EQ(plain->GetTriggerFlags() & 0x2u, 0u);
}

TEST_F(SSkillTest, AttributeValuesStayInsideTheBlock)
{
    Start({{}});
    SSkill* skill = Skill(1);
    skill->SetAttrVal(3, 9);
    // Slot 3 is the last valid one. Writes to 4 and -1 are dropped and reads of them give 0.
    skill->SetAttrVal(4, 9);
    skill->SetAttrVal(-1, 9);
    skill->ModAttrVal(3, 2);
    EXPECT_EQ(skill->GetAttrVal(3), 11);
    EXPECT_EQ(skill->GetAttrVal(4), 0);
    EXPECT_EQ(skill->GetAttrVal(-1), 0);
}

TEST_F(SSkillTest, TipsComeFromTheTemplateOrTheirUserFunction)
{
    Start({{{"skill_attr_tips_desc", "plain"}, {"skill_attr_tips_desc_user_id", "0"}},
           {{"skill_attr_tips_desc", "plain"}, {"skill_attr_tips_desc_user_id_ex", "7"}}});
    EXPECT_STREQ(Skill(1)->GetTipDesc(), "plain");
    // The function receives the skill as its argument, which the text proves by its "true". The
    // result also stays in the manager's tip buffer.
    Script().Hook("UserFunc[7]", "function(s) return 'made ' .. tostring(s ~= nil) end");
    EXPECT_STREQ(Skill(2)->GetTipDescEx(), "made true");
    EXPECT_EQ(Mgr().GetTipBuffer(), "made true");
    // A function that gives no text leaves the buffer empty.
    Script().Remove("UserFunc[7]");
    EXPECT_STREQ(Skill(2)->GetTipDescEx(), "");
}

TEST_F(SSkillTest, StatusUserFunctionsRunForMatchingMasks)
{
    Start({{{"skill_attr_incostatus_0", "11"},
            {"skill_attr_incostatus_tgt0", "4"},
            {"skill_attr_passive_statusdettach", "12"}}});
    const int32_t hero = EnterClientPlayer();
    const int32_t wolf = Enter(WOLF, {2000, 1000, 0});
    SSkill* skill = Skill(1);
    // The template mask is 4. A status of 3 shares no bit with it, and the second call has a
    // matching mask but no NPC behind 450, so neither runs the function. The later 5 contains bit
    // 4 and does.
    skill->ApplyStatus(hero, wolf, 3);
    skill->ApplyStatus(hero, 450, 4);
    EXPECT_TRUE(Journal().Take().empty());
    skill->ApplyStatus(hero, wolf, 5);
    skill->DeppendStatus(wolf);
    const std::string h = "SNpc#" + std::to_string(hero);
    const std::string w = "SNpc#" + std::to_string(wolf);
    EXPECT_EQ(Journal().Take(),
              (std::vector<std::string>{"UserFunc[11](" + h + ", SSkill#1, " + w + ")",
                                        "UserFunc[12](" + w + ", SSkill#1, nil)"}));
}
TEST_F(SSkillTest, CoolDownsCountTheOwnersCombatRounds)
{
    Start({{{"skill_attr_combat_cd", "3"}}});
    const int32_t wolf = Enter(WOLF, {2000, 1000, 0});
    SSkill* skill = Skill(1);
    // The next cast round is the given round plus the cooldown: 10 + 3 = 13.
    EXPECT_EQ(skill->CoolDown(10), 3);
    EXPECT_EQ(skill->GetNextCastRound(), 13);
    // Without an owner, or an owner without a combat unit, there is no round.
    EXPECT_EQ(skill->IsCooling(), 0);
    EXPECT_EQ(skill->GetLeftCoolDown(), 0);
    // This cooldown starts from the owner's current round. With no round to read, the stored 13
    // stays as it was.
    skill->CoolDownRound(4);
    EXPECT_EQ(skill->GetNextCastRound(), 13);
    skill->SetOwner(wolf);
    EXPECT_EQ(skill->IsCooling(), 0);

    SCombatUnit unit;
    Npc(wolf)->SetCombatUnit(&unit);
    // The NPC refers to this unit and does not copy it, so rounds set afterwards count at once. At
    // round 12 one round is left, 13 - 12; from there on the remainder stops at 0 and does not go
    // negative.
    unit.SetCurRound(12);
    EXPECT_EQ(skill->IsCooling(), 1);
    EXPECT_EQ(skill->GetLeftCoolDown(), 1);
    unit.SetCurRound(15);
    EXPECT_EQ(skill->IsCooling(), 0);
    EXPECT_EQ(skill->GetLeftCoolDown(), 0);
    skill->CoolDownRound(4);
    // Counted from the current round and not from the earlier end: 15 + 4 = 19.
    EXPECT_EQ(skill->GetNextCastRound(), 19);
    // The unit is a local of this test, so the NPC has to let go of it before it is destroyed and
    // TearDown runs.
    Npc(wolf)->ClearCombatUnit();
}
} // namespace
