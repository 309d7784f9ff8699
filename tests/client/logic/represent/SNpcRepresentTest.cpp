/*
 * Pins down which unit and graphic calls an NPC's representation makes, using fake unit services
 * and a fake graphic that write to one journal. Small tables written in SetUp give the figures,
 * parts, action names and body effects; their row order matters, because tests address the rows by
 * number. A test initialises a representation, clears the journal, makes its calls and compares
 * the lines, so both the order and the absence of calls are checked. The main model is unit 1 and
 * its companion unit 2.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "tests/client/logic/actor/TNpcResFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/support/TNoRepresentUnitServices.h"

namespace
{
using Lines = std::vector<std::string>;

// Body-effect rows (1-based ids) of the fixture table.
enum TBodyEF : int32_t
{
    EF_AURA = 1,      // position 0, attached, offsets (1, 2, 3)
    EF_HALO = 2,      // position 1, attached
    EF_SCRIPT = 3,    // position 2, scripted
    EF_UI = 4,        // position 3, over the UI at (500, 250) thousandths
    EF_UI_FLAG = 5,   // position 3, over the UI, third offset set
    EF_EMPTY = 6,     // position 4, attached without a name
    EF_ODD_TYPE = 7,  // position 4, type 7
    EF_FAR = 8,       // position 5
    EF_FILL_FIRST = 9 // 9 .. 16: position 0, attached "p0_1" .. "p0_8"
};

// The fakes do not simulate a model: angles, positions, part names and running actions are what a
// test puts into their containers, so a call made earlier in a test does not change what they
// answer later.
class SNpcRepresentTest : public TNpcResFixture
{
protected:
    void SetUp() override
    {
        TNpcResFixture::SetUp();
        // Actions are numbered from 0 in this order: 1 is "run", 2 is "walk", 3 has 64 characters
        // and 4 has 63. The two long names sit on either side of the length limit for bare nodes.
        WriteAniNames({"idle", "run", "walk", std::string(64, 'L'), std::string(63, 'M')});
        WriteAniGroups({"A"});
        // Figure 1 is complete, figure 2 has no usable height and figure 3 has a height but no
        // resource. Together with ids missing from the table they cover the ways a figure can be
        // incomplete.
        TWriteTabTable(FIGURE_FILE, {"npc_figure_id", "npc_figure_res", "npc_figure_h"},
                       {{"1", "hero", "340"}, {"2", "plain", "-1"}, {"3", "", "170"}});
        TWriteIniTable("./settings/npc/res/common.ini", "Data", {{"CommonNormalFaceName", "face"}});
        TWriteTabTable("./settings/npc/res/figuredesc.txt", {"figure_name"},
                       {{"body"}, {"head"}, {"weapon"}, {"wing"}, {"ride"}, {"aura"}});
        // Just the part "body" gets a table, with two records. The other part names exist without
        // records, which SetFigure has to cope with.
        TWriteTabTable("./settings/npc/res/hero/body.txt",
                       {"figure_resname", "figure_afact", "figure_desc"},
                       {{"hero_body", "A", ""}, {"hero_body2", "", ""}});
        std::vector<std::vector<std::string>> efs{
            {"0", "0", "aura", "1", "2", "3", "", ""},
            {"1", "0", "halo", "0", "0", "0", "", ""},
            {"2", "1", "", "0", "0", "0", "AddedBy = CurNpcRP ~= nil and 1 or 0", "Removed = 1"},
            {"3", "2", "uiglow", "500", "250", "0", "", ""},
            {"3", "2", "uiflag", "0", "0", "1", "", ""},
            {"4", "0", "", "0", "0", "0", "", ""},
            {"4", "7", "odd", "0", "0", "0", "", ""},
            {"5", "0", "far", "0", "0", "0", "", ""}};
        // Added after the eight rows above, so they get the ids 9 to 16; a row inserted before
        // them would shift the ids in TBodyEF. All eight share position 0 in order to fill its
        // slots.
        for (int32_t i = 1; i <= 8; ++i)
            efs.push_back({"0", "0", "p0_" + std::to_string(i), "0", "0", "0", "", ""});
        TWriteTabTable("./settings/npc/res/bodyef.txt",
                       {"body_ef_pos", "body_ef_type", "body_ef_resname", "body_ef_offset_x",
                        "body_ef_offset_y", "body_ef_offset_z", "body_ef_script_add",
                        "body_ef_script_rmv"},
                       efs);
        // Has to follow the writing of the tables, since it reads them from the files.
        LoadTables();
        // The bench's module container sets the logic's graphics; these tests record theirs.
        SLogicEnv::Get().logicGraphic = &m_graphic;
        Journal().Clear();
    }

    // A representation of figure 1 (units 1 and 2), initialised; the journal emptied.
    void InitHero(SNpcRepresent& rp, uint32_t flags = 0)
    {
        // A failed ASSERT leaves this helper but not the calling test, which then goes on with an
        // uninitialised representation and fails further.
        ASSERT_EQ(rp.Init(1, 7, 0, flags), 1);
        Journal().Clear();
    }

    // Units are handed out from 1, and the node of unit 1 is 101, which is the id seen where an
    // effect is tied to the model.
    TNpcRepresentUnits m_units{&Journal()};
    TNpcRepresentGraphic m_graphic{&Journal()};
};

TEST_F(SNpcRepresentTest, InitMakesTheMainModelInItsOrder)
{
    SNpcRepresent rp;
    // Each flag shows in one line: fade-in adds the SetFade right after the creation, and the
    // strong flag turns the camera shake from 30 to 100. The 7 given to Init goes into MeshCreate.
    EXPECT_EQ(rp.Init(1, 7, 0, SNpcRepresent::FLAG_STRONG | SNpcRepresent::FLAG_FADE_IN), 1);
    EXPECT_EQ(Journal().Take(), (Lines{
                                    "Unit.MeshCreate(1, 0, 1, 7, 1)",
                                    "Unit.SetFade(1, 1, 1250)",
                                    "Unit.ResetRes(1, 2, \"hero\")",
                                    "Unit.SetShadow(1, 0)",
                                    "Unit.EnableCallbackTrigger(1, 1)",
                                    "Unit.ExportSetAction(1, \"idle\", 0, -1, 2, 0, 1, 0, 100, 0)",
                                    "Unit.EnableCameraShake(1, 100)",
                                    "Unit.SetBodyRotation(1, 2, 0, 0, 0, 2)",
                                    "Unit.SetBaseFace(1, \"face\")",
                                }));
    EXPECT_EQ(rp.IsValid(), 1);
    EXPECT_EQ(rp.GetRes(), 1);
    EXPECT_EQ(rp.GetDirection(), 0);
    EXPECT_EQ(rp.GetMainUnitId(), 101u);

    // A new Init releases the old model first; figure 3 has no resource and stays hidden, the
    // creation option is left out with flag 0x80, shadows come with 0x2.
    EXPECT_EQ(rp.Init(3, -1, 1, SNpcRepresent::FLAG_NO_CREATE_OPTION | SNpcRepresent::FLAG_SHADOW),
              1);
    const Lines lines = Journal().Take();
    // Stops the test before the indexed reads if the list is far too short.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Unit.DettachFrom(1)");
    EXPECT_EQ(lines[1], "Unit.Destory(1)");
    // The companion unit is released after the main one and with its own fade call, although this
    // representation was made without the fade-out flag.
    EXPECT_EQ(lines[2], "Unit.SetFade(2, 2, 1250)");
    EXPECT_EQ(lines[3], "Unit.Destory(2)");
    EXPECT_EQ(lines[4], "Unit.MeshCreate(1, 1, 1, -1, 0)");
    // Takes the place of ResetRes: with no resource to load, the new model is hidden instead. The
    // remaining calls keep the order of the first Init, which puts the camera shake at index 9.
    EXPECT_EQ(lines[5], "Unit.ShowHide(1, 0, 0, 1250)");
    EXPECT_EQ(lines[6], "Unit.SetShadow(1, 2)");
    EXPECT_EQ(lines[9], "Unit.EnableCameraShake(1, 30)");
}

TEST_F(SNpcRepresentTest, InitOfFigureZeroOrAFailedUnitLeavesItUninitialised)
{
    SNpcRepresent rp;
    // Figure 0 means no model. Init reports success without asking for a unit, so its result alone
    // does not tell whether the representation is valid.
    EXPECT_EQ(rp.Init(0), 1);
    EXPECT_EQ(rp.IsValid(), 0);
    EXPECT_TRUE(Journal().Take().empty());

    // From here the fake refuses to create a unit. Init stops after that one attempt, returns 0
    // and makes no further calls on the unit.
    m_units.createResult = 0;
    EXPECT_EQ(rp.Init(1), 0);
    EXPECT_EQ(rp.IsValid(), 0);
    EXPECT_EQ(Journal().Take(), (Lines{"Unit.MeshCreate(1, 0, 1, -1, 1)"}));
}

TEST_F(SNpcRepresentTest, WithoutUnitServicesEverythingDoesNothing)
{
    // Unit services that make no unit (handle -1) and answer as for a unit without a node.
    TNoRepresentUnitServices none;
    // Points the environment at a local object, so it must be pointed back before the test
    // returns.
    SLogicEnv::Get().representUnitServices = &none;
    SNpcRepresent rp;
    EXPECT_EQ(rp.GetMainUnit(), -1);
    EXPECT_EQ(rp.Init(1), 0);
    rp.SetPos({10, 20, 30}, 4, 0, 30);
    rp.SetDir(500, 0);
    rp.SetVisible(3, 0);
    EXPECT_EQ(rp.AddBodyEF(EF_AURA), -1);
    // Odd starting values show that a failed GetPosition leaves the caller's vector as it was.
    SLogicVectorBase pos{-5, -5, -5};
    EXPECT_EQ(rp.GetPosition(&pos), 0);
    EXPECT_EQ(pos.x, -5);
    rp.Unit();
    // Set back while the local services still exist, and after Unit has run on them.
    SLogicEnv::Get().representUnitServices = &m_units;
}

TEST_F(SNpcRepresentTest, SetFigureAttachesEachRecordOnce)
{
    SNpcRepresent rp;
    InitHero(rp);
    // The first argument is the part and the second the record. Parts 4 and -1 are refused with 0
    // although the table of part names has six rows.
    EXPECT_EQ(rp.SetFigure(4, 1), 0);
    EXPECT_EQ(rp.SetFigure(-1, 1), 0);
    // Five accepted calls give four lines. Record 1 attaches, its repeat does nothing, record 2
    // detaches and attaches, record 9 just detaches, and part 1 has no records to attach.
    EXPECT_EQ(rp.SetFigure(0, 1), 1);
    EXPECT_EQ(rp.SetFigure(0, 1), 1);
    EXPECT_EQ(rp.SetFigure(0, 2), 1);
    // A record the part does not have is stored without attaching anything.
    EXPECT_EQ(rp.SetFigure(0, 9), 1);
    EXPECT_EQ(rp.GetFigurePart(0), 9);
    EXPECT_EQ(rp.SetFigure(1, 1), 1);
    EXPECT_EQ(Journal().Take(), (Lines{
                                    "Unit.Attach(1, \"body\", \"hero_body\")",
                                    "Unit.Dettach(1, \"body\")",
                                    "Unit.Attach(1, \"body\", \"hero_body2\")",
                                    "Unit.Dettach(1, \"body\")",
                                }));
}

TEST_F(SNpcRepresentTest, AttachedBodyEffectsTakeOneSlotEachAndScaleByFigureHeight)
{
    SNpcRepresent rp;
    InitHero(rp, SNpcRepresent::FLAG_EF);
    // The height of 340 in the figure table gives 200 percent, and this value is passed on with
    // the attached effects below.
    EXPECT_EQ(rp.GetEFScale(), 200);
    // The result is the handle of the playing effect, which RmvBodyEF later uses to stop it. The
    // offsets (1, 2, 3) come from the effect's row.
    EXPECT_EQ(rp.AddBodyEF(EF_AURA, 5, 6), 501);
    // The effect already holds a slot of its position, so a second one is refused and nothing is
    // played.
    EXPECT_EQ(rp.AddBodyEF(EF_AURA), -1);
    // Position 1 keeps the caller's first value; the others take 1.
    EXPECT_EQ(rp.AddBodyEF(EF_HALO, 5, 6), 502);
    EXPECT_EQ(Journal().Take(),
              (Lines{
                  "Unit.PlayAttachedEF(1, 0, \"aura\", 0, -1, (1, 2, 3), 200, 30, 1, 1, 6, -1)",
                  "Unit.PlayAttachedEF(1, 1, \"halo\", 0, -1, (0, 0, 0), 200, 30, 1, 5, 6, -1)",
              }));
    // The slots fill from the last one.
    EXPECT_EQ(rp.GetBodyEF(0, 7), EF_AURA);
    // Counts the used slots of position 0 to show that the refused repeat did not take a second
    // one.
    int32_t used = 0;
    for (int32_t slot = 0; slot < SNpcRepresent::BODY_EF_SLOTS; ++slot)
        used += rp.GetBodyEF(0, slot) != 0 ? 1 : 0;
    EXPECT_EQ(used, 1);
    // Positions run from 0 to 4 and slots from 0 to 7; the first number past either end reads 0,
    // the same as an empty slot.
    EXPECT_EQ(rp.GetBodyEF(5, 0), 0);
    EXPECT_EQ(rp.GetBodyEF(0, 8), 0);

    // Rows that name nothing, have no position or an unknown type play nothing and keep no slot.
    for (int32_t id : {int32_t{EF_EMPTY}, int32_t{EF_ODD_TYPE}, int32_t{EF_FAR}, 0, 99})
        EXPECT_EQ(rp.AddBodyEF(id), -1) << id;
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(rp.GetBodyEF(4, 7), 0);

    rp.RmvBodyEF(EF_AURA);
    // Stopped by the handle 501 that AddBodyEF returned, not by the table id.
    EXPECT_EQ(Journal().Take(), (Lines{"Unit.StopAttachedEF(1, 0, 501)"}));
    EXPECT_EQ(rp.GetBodyEF(0, 7), 0);
}

TEST_F(SNpcRepresentTest, TheScalePercentFollowsTheFigureRow)
{
    SNpcRepresent plain;
    ASSERT_EQ(plain.Init(2), 1);
    // A height of -1 falls back to 100 percent.
    EXPECT_EQ(plain.GetEFScale(), 100);
    SNpcRepresent none;
    // A figure without a row still initialises, but its scale is 0, unlike the 100 of a row with
    // an unusable height.
    ASSERT_EQ(none.Init(9), 1);
    EXPECT_EQ(none.GetEFScale(), 0);
}

TEST_F(SNpcRepresentTest, ANinthEffectInAFullPositionIsRefused)
{
    SNpcRepresent rp;
    InitHero(rp);
    // Seven effects fill slots 7 down to 1 and leave slot 0 free, so the main unit is still the
    // active one.
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_GT(rp.AddBodyEF(EF_FILL_FIRST + i), 0);
    EXPECT_EQ(rp.GetActiveUnit(), rp.GetMainUnit());
    // The eighth effect takes slot 0 and with it makes the second unit active; a ninth finds no
    // slot and is refused.
    EXPECT_GT(rp.AddBodyEF(EF_FILL_FIRST + 7), 0);
    EXPECT_EQ(rp.AddBodyEF(EF_AURA), -1);
    // Slot 0 of position 0 now holds an id of 2 or more: the second unit is the active one.
    EXPECT_EQ(rp.GetBodyEF(0, 0), EF_FILL_FIRST + 7);
    EXPECT_EQ(rp.GetActiveUnit(), rp.GetSecondUnit());
    Journal().Clear();
    // The position goes to the active unit alone, now unit 2, while the action is sent to both
    // units.
    rp.SetPos({1, 2, 3});
    rp.ExportSetAction(1, 0);
    EXPECT_EQ(Journal().Take(), (Lines{
                                    "Unit.SetPosition(2, 1, 2, 3)",
                                    "Unit.ExportSetAction(1, \"run\", 0, -1, 2, 0, 1, 0, 100, 0)",
                                    "Unit.ExportSetAction(2, \"run\", 0, -1, 2, 0, 1, 0, 100, 0)",
                                }));

    // Removing all goes in position and slot order and frees every slot.
    rp.RemoveAllBodyEF();
    const Lines lines = Journal().Take();
    ASSERT_EQ(lines.size(), 8u);
    // Slots are cleared from 0 upward but were filled from 7 downward, so the effect added last,
    // 508, stops first and 501 last.
    EXPECT_EQ(lines.front(), "Unit.StopAttachedEF(1, 0, 508)");
    EXPECT_EQ(lines.back(), "Unit.StopAttachedEF(1, 0, 501)");
    // With slot 0 empty again the main unit is back in charge.
    EXPECT_EQ(rp.GetActiveUnit(), rp.GetMainUnit());
}

TEST_F(SNpcRepresentTest, ScriptedEffectsRunWithCurNpcRPAndKeepTheirSlot)
{
    SNpcRepresent rp;
    InitHero(rp);
    // A scripted effect has no handle, so -1 is returned although it was added; the slot tells
    // success from refusal.
    EXPECT_EQ(rp.AddBodyEF(EF_SCRIPT), -1);
    EXPECT_EQ(rp.GetBodyEF(2, 7), EF_SCRIPT);
    // The script writes 1 only when CurNpcRP is set while it runs. The nil afterwards shows that
    // the global does not outlast the call.
    EXPECT_EQ(Script().Text("AddedBy"), "1");
    EXPECT_EQ(Script().Text("CurNpcRP"), "<nil>");
    // Also -1, but this time because the effect already holds its slot.
    EXPECT_EQ(rp.AddBodyEF(EF_SCRIPT), -1);
    rp.RmvBodyEF(EF_SCRIPT);
    EXPECT_EQ(Script().Text("Removed"), "1");
    EXPECT_EQ(rp.GetBodyEF(2, 7), 0);
    EXPECT_EQ(Script().Text("CurNpcRP"), "<nil>");
}

TEST_F(SNpcRepresentTest, UiEffectsArePlacedAndScaledByTheView)
{
    SNpcRepresent rp;
    InitHero(rp);
    // The row's offsets are thousandths of the view. 500 and 250 land on (800, 240), which fits a
    // starting view of 1600 by 960.
    EXPECT_EQ(rp.AddBodyEF(EF_UI), 901);
    // The view is made smaller between the effects, so the same row later lands on 500 * 800 /
    // 1000 = 400 and 250 * 600 / 1000 = 150, and the scale drops from 200 to 100.
    m_graphic.width = 800;
    m_graphic.height = 600;
    EXPECT_EQ(rp.AddBodyEF(EF_UI_FLAG), 902);
    // A cast effect is played with a last argument of 1 and takes no slot. The removal below
    // therefore stops 901, the one added before, and not 903.
    rp.CastImdEF(EF_UI);
    EXPECT_EQ(Journal().Take(), (Lines{
                                    "Graphic.PlayUiEffect(\"uiglow\", 800, 240, 1, 0)",
                                    "Graphic.SetUiEffectScale(901, 200)",
                                    "Graphic.PlayUiEffect(\"uiflag\", 0, 0, 0, 0)",
                                    "Graphic.SetUiEffectScale(902, 100)",
                                    "Graphic.PlayUiEffect(\"uiglow\", 400, 150, 1, 1)",
                                    "Graphic.SetUiEffectScale(903, 100)",
                                }));
    rp.RmvBodyEF(EF_UI);
    EXPECT_EQ(Journal().Take(), (Lines{"Graphic.StopUiEffect(901)"}));
}

TEST_F(SNpcRepresentTest, CastEffectsPlayOnceWithoutASlot)
{
    SNpcRepresent rp;
    InitHero(rp, SNpcRepresent::FLAG_STRONG);
    // The cast passes the offsets (0, 0, 0), not the row's (1, 2, 3), and the 42 in place of the
    // -1 seen with added effects. The strong flag shows as 100 where other tests have 30.
    rp.CastImdEF(EF_AURA, 42, 0);
    rp.CastImdEF(EF_EMPTY);
    // Mode 9 makes no call on the unit, yet the position is stored, and the "spark" effect below
    // is played at it.
    rp.SetPos({1000, 2000, 0}, 9);
    // Type 0 plays at the stored position, and a null offset counts as zeros. Type 1 is attached
    // to the unit with the offset it is given.
    rp.CastEF("spark", 0, nullptr, -1);
    const SLogicVectorBase offset{5, 6, 7};
    rp.CastEF("flash", 1, &offset, -1);
    EXPECT_EQ(Journal().Take(),
              (Lines{
                  "Unit.PlayAttachedEF(1, 0, \"aura\", 0, 42, (0, 0, 0), 200, 100, 0, 1, 1, -1)",
                  "Unit.PlayOneTimeEffect(\"spark\", 1000, 2000, 0, 0, 0, 0, 101)",
                  "Unit.PlayAttachedEF(1, 3, \"flash\", 1, -1, (5, 6, 7), 200, 100, 0, 1, 1, -1)",
              }));
    EXPECT_EQ(rp.GetBodyEF(0, 7), 0);
}

TEST_F(SNpcRepresentTest, VisibilityNeedsAllElevenVotes)
{
    SNpcRepresent rp;
    InitHero(rp);
    // Votes 3 and 5 both hide the model, so taking back vote 3 alone still gives a hide; it is
    // shown again once vote 5 is back as well. The votes are numbered 0 to 10, so 11 and -1 are
    // ignored. A valid vote is passed to both units even when the outcome stays the same.
    rp.SetVisible(3, 0, 0, 1250);
    rp.SetVisible(5, 0, 0, 1250);
    rp.SetVisible(3, 1, 0, 1250);
    rp.SetVisible(5, 1, 0, 1250);
    rp.SetVisible(11, 0, 0, 1250);
    rp.SetVisible(-1, 0, 0, 1250);
    EXPECT_EQ(Journal().Take(), (Lines{
                                    "Unit.ShowHide(1, 0, 0, 1250)",
                                    "Unit.ShowHide(2, 0, 0, 1250)",
                                    "Unit.ShowHide(1, 0, 0, 1250)",
                                    "Unit.ShowHide(2, 0, 0, 1250)",
                                    "Unit.ShowHide(1, 0, 0, 1250)",
                                    "Unit.ShowHide(2, 0, 0, 1250)",
                                    "Unit.ShowHide(1, 1, 0, 1250)",
                                    "Unit.ShowHide(2, 1, 0, 1250)",
                                }));
}

TEST_F(SNpcRepresentTest, SetDirTurnsInTimeByTheAngleDifference)
{
    SNpcRepresent rp;
    InitHero(rp);
    // The fake keeps this angle whatever is called, so the times below are measured from 0 and not
    // from the previous case.
    m_units.currentAngles[{1, 2}] = 0;
    struct Case
    {
        int32_t direction, time, mode;
        std::string line;
    };
    // With time -1 the duration comes from the angle. The expected values agree with the
    // difference divided by 13 and held between 20 and 300: 32768 gives 2520 and is cut to 300,
    // 536 gives 41, and 100 gives 7 and is raised to 20. A time of 0 is passed on as it is, and
    // mode 1 forces the rotation.
    const std::vector<Case> cases{
        {32768, -1, 0, "Unit.ChgBodyRotation(1, 2, 32768, 0, 0, 300, 2)"},
        {100, -1, 0, "Unit.ChgBodyRotation(1, 2, 100, 0, 0, 20, 2)"},
        // 65000 is 536 away the short way round.
        {65000, -1, 0, "Unit.ChgBodyRotation(1, 2, 65000, 0, 0, 41, 2)"},
        {100, 0, 0, "Unit.ChgBodyRotation(1, 2, 100, 0, 0, 0, 2)"},
        {100, -1, 1, "Unit.ForceBodyRotation(1, 2, 100, 0, 0, 20, 2)"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(rp.SetDir(c.direction, 0, 0, c.time, c.mode), c.direction);
        EXPECT_EQ(Journal().Take(), (Lines{c.line})) << c.direction;
        EXPECT_EQ(rp.GetDirection(), c.direction);
    }
    // A second argument of 1 sets the direction at once, so no time is passed.
    rp.SetDir(700, 1);
    EXPECT_EQ(Journal().Take(), (Lines{"Unit.SetBodyRotation(1, 2, 700, 0, 0, 2)"}));

    // No call: a restore check the unit already holds, mode 2, or a camera-follow rotation.
    m_units.restoreDirs.insert({1, 900});
    rp.SetDir(900, 1, 1);
    rp.SetDir(901, 1, 0, -1, 2);
    rp.SetAutoCameraFollow(1);
    rp.SetDir(902, 1);
    EXPECT_EQ(Journal().Take(), (Lines{}));
    // The calls that were skipped also leave the stored direction alone.
    EXPECT_EQ(rp.GetDirection(), 700);
}

TEST_F(SNpcRepresentTest, TurnPartAndRotatePartTurnEachUnit)
{
    SNpcRepresent rp;
    InitHero(rp);
    m_units.currentAngles[{1, 1}] = 1000;
    // Unit 1 turns by 2300 - 1000 = 1300, which takes 100. No angle was given for unit 2, and it
    // gets 200.
    rp.TurnPart(1, 2300, 0, 0, -1, 0);
    // Mode 1 forces the main unit alone; the second one gets the ordinary timed change.
    rp.TurnPart(1, 2300, 0, 0, 50, 1);
    rp.TurnPart(1, 2300, 1, 0, 0, 0);
    // With skip-if-same, a unit already there is left alone.
    m_units.storedRotations[{2, 1}] = 2300;
    rp.TurnPart(1, 2300, 1, 1, 0, 0);
    // Now both units hold 2300, so the next call makes no line at all; the one before still set
    // unit 1.
    m_units.storedRotations[{1, 1}] = 2300;
    rp.TurnPart(1, 2300, 1, 1, 0, 0);
    rp.TurnPart(1, 2300, 1, 0, 0, 2);
    // RotatePart needs the part's action name.
    rp.RotatePart(3, 400, 0, 0);
    // Part 3 gets a name, which lets the following calls through. They turn the main unit alone
    // and put the angle in the second place instead of the first.
    m_units.partNames.insert(3);
    rp.RotatePart(3, 400, 0, 0);
    rp.RotatePart(3, 400, 1, 0);
    rp.RotatePart(3, 400, 0, 1);
    EXPECT_EQ(Journal().Take(), (Lines{
                                    "Unit.ChgBodyRotation(1, 1, 2300, 0, 0, 100, 2)",
                                    "Unit.ChgBodyRotation(2, 1, 2300, 0, 0, 200, 2)",
                                    "Unit.ForceBodyRotation(1, 1, 2300, 0, 0, 50, 2)",
                                    "Unit.ChgBodyRotation(2, 1, 2300, 0, 0, 50, 2)",
                                    "Unit.SetBodyRotation(1, 1, 2300, 0, 0, 2)",
                                    "Unit.SetBodyRotation(2, 1, 2300, 0, 0, 2)",
                                    "Unit.SetBodyRotation(1, 1, 2300, 0, 0, 2)",
                                    "Unit.ChgBodyRotation(1, 3, 0, 400, 0, 200, 1)",
                                    "Unit.SetBodyRotation(1, 3, 0, 400, 0, 1)",
                                    "Unit.ForceBodyRotation(1, 3, 0, 400, 0, 200, 1)",
                                }));
}

TEST_F(SNpcRepresentTest, SetPosMovesTheActiveUnitByMode)
{
    SNpcRepresent rp;
    InitHero(rp);
    const SLogicVectorBase p{10, 20, 30};
    // Mode 1 sets the position, modes 2 to 4 move to it with different times and mode 5 forces it
    // along with an action. Mode 6 makes no call, so the loop gives five lines.
    for (int32_t mode : {1, 2, 3, 4, 5, 6})
        rp.SetPos(p, mode, 0, 30, mode == 5 ? 2 : -1, 8);
    // Without an action index the forced move carries an empty action name.
    rp.SetPos(p, 5, 0, 0, -1, 9);
    EXPECT_EQ(Journal().Take(), (Lines{
                                    "Unit.SetPosition(1, 10, 20, 30)",
                                    "Unit.ChgPosition(1, 10, 20, 30, 136)",
                                    "Unit.ChgPosition(1, 10, 20, 30, 100)",
                                    "Unit.ChgPosition(1, 10, 20, 30, 50)",
                                    "Unit.ForcePosition(1, 10, 20, 30, \"walk\", 8)",
                                    "Unit.ForcePosition(1, 10, 20, 30, \"\", 9)",
                                }));
    EXPECT_EQ(rp.GetStoredPos().y, 20);

    // The model's position is the unit's; none without a node.
    SLogicVectorBase out{-1, -1, -1};
    EXPECT_EQ(rp.GetPosition(&out), 0);
    // Gives unit 1 a node position. GetPosition answers from the unit, not from the position
    // stored by SetPos, so it returns 1 from here on.
    m_units.positions[1] = {7, 8, 9};
    EXPECT_EQ(rp.GetPosition(&out), 1);
    EXPECT_EQ(out.z, 9);
}

TEST_F(SNpcRepresentTest, ActionsPlayByNameAndEmptyNamesDoNothing)
{
    SNpcRepresent rp;
    InitHero(rp);
    // With no effect in slot 0 of position 0 the action goes to the main unit alone, whereas
    // pausing and resuming reach both units.
    rp.ExportSetAction(2, 1, 0, 50, 3, 4, 5);
    rp.ExportSetAction(120, 1);
    rp.PauseAction(300);
    rp.ResumeAction();
    EXPECT_EQ(Journal().Take(), (Lines{
                                    "Unit.ExportSetAction(1, \"walk\", 1, 0, 3, 0, 1, 4, 50, 5)",
                                    "Unit.Pause(1, 300)",
                                    "Unit.Pause(2, 300)",
                                    "Unit.GoOn(1)",
                                    "Unit.GoOn(2)",
                                }));
    EXPECT_EQ(rp.IsExportActDone(120), 1);
    // Makes the fake report "run" as still playing, so action 1 is not done, while the nameless
    // action 120 counts as done and not looping.
    m_units.actionsInSlot.insert("run");
    EXPECT_EQ(rp.IsExportActDone(1), 0);
    EXPECT_EQ(rp.IsActLooping(120), 0);
}

TEST_F(SNpcRepresentTest, UnitRemovesEffectsAndFadesOutWhenAsked)
{
    SNpcRepresent rp;
    InitHero(rp, SNpcRepresent::FLAG_FADE_OUT);
    rp.AddBodyEF(EF_AURA);
    Journal().Clear();
    // The effect is stopped while its unit still exists. With the fade-out flag the main unit is
    // then hidden with a fade before it is destroyed, and the second unit is released last.
    rp.Unit();
    EXPECT_EQ(Journal().Take(), (Lines{
                                    "Unit.DettachFrom(1)",
                                    "Unit.StopAttachedEF(1, 0, 501)",
                                    "Unit.ShowHide(1, 0, 1, 1250)",
                                    "Unit.Destory(1)",
                                    "Unit.SetFade(2, 2, 1250)",
                                    "Unit.Destory(2)",
                                }));
    EXPECT_EQ(rp.IsValid(), 0);
    EXPECT_EQ(rp.GetRes(), 0);
    // The slot is free again, so a later Init on the same object starts without leftover effects.
    EXPECT_EQ(rp.GetBodyEF(0, 7), 0);

    // EnableFade(0) clears the flag and stops the fades of both units.
    InitHero(rp, SNpcRepresent::FLAG_FADE_OUT);
    rp.EnableFade(0);
    EXPECT_EQ(rp.GetFlags() & SNpcRepresent::FLAG_FADE_OUT, 0u);
    EXPECT_EQ(Journal().Take(), (Lines{"Unit.SetFade(1, 0, 1250)", "Unit.SetFade(2, 0, 1250)"}));
}

TEST_F(SNpcRepresentTest, BareNodesGetFiguresPartsAndActions)
{
    // These static functions work on a plain node number, without a representation or units, and
    // so go straight to the graphic. Figure 9 has no row, so the second call does nothing.
    SNpcRepresent::SetNodeFigureRes(77, 1);
    SNpcRepresent::SetNodeFigureRes(77, 9);
    SNpcRepresent::ShowNode(77, 1);
    // Figure 1, part 0, record 2 resolves to "hero_body2". Record 5 does not exist and part 4
    // cannot be detached, so both calls are silent.
    SNpcRepresent::AttachNodePart(77, 1, 0, 2);
    SNpcRepresent::AttachNodePart(77, 1, 0, 5);
    SNpcRepresent::DetachNodePart(77, 0);
    SNpcRepresent::DetachNodePart(77, 4);
    SNpcRepresent::PlayNodeFacialAction(77, "smile");
    // A last argument of -1 arrives as 1 and a 0 as 0. Action 100 is past the end of the name list
    // and plays nothing.
    SNpcRepresent::PlayNodeAction(77, 1, 3, -1);
    SNpcRepresent::PlayNodeAction(77, 2, 3, 0);
    SNpcRepresent::PlayNodeAction(77, 100, 3, 0);
    // A name of 63 characters fits the record; one of 64 plays nothing, with a log line.
    SNpcRepresent::PlayNodeAction(77, 4, 1, 0);
    SNpcRepresent::PlayNodeAction(77, 3, 1, 0);
    EXPECT_EQ(Journal().Take(),
              (Lines{
                  "Graphic.SetAnimationRes(77, \"hero\")",
                  "Graphic.SetSceneNodeVisible(77, 1, 0, 1250)",
                  "Graphic.SceneNodeAttach(77, \"body\", \"hero_body2\")",
                  "Graphic.SceneNodeDetach(77, \"body\")",
                  "Graphic.PlayFacialAction(77, \"smile\", 1, 1, 100)",
                  "Graphic.PlaySceneNodeAction(77, \"run\", 1, 3, 2, 100, 0, 50)",
                  "Graphic.PlaySceneNodeAction(77, \"walk\", 0, 3, 2, 100, 0, 50)",
                  "Graphic.PlaySceneNodeAction(77, \"" + std::string(63, 'M') +
                      "\", 0, 1, 2, 100, 0, 50)",
              }));
    // The journal cannot tell a name that is too long from one that is missing, so the log line is
    // checked as well.
    EXPECT_NE(m_log.GetString().find("animation name of action 3 is too long"), std::string::npos)
        << m_log.GetString();
}
} // namespace
