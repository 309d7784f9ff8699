/*
 * Exercises the script class SNpcRepresent: who owns a representation, when it is freed, and what
 * its methods pass to the unit layer. A recording unit layer stands in for the real one, so
 * effects are read from the journal and object ends from a count per handle. SetUp enters one NPC,
 * whose representation belongs to it, and makes rp, which belongs to Lua. Several tests run a
 * short form and its explicit form in turn and require the same journal text from both.
 */
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/movie/SMeshUnit.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/scriptapi/TActorBindingTest.h"

// NPC representations made by scripts and taken from NPCs, over recording
// units: handles 1, 2, ... with a scene node each (unless listed), the
// operations that matter here in the journal, and every unit object's end
// counted per handle.
namespace
{
class TCountedUnits : public TNpcRepresentUnits
{
public:
    explicit TCountedUnits(TBenchJournal* journal) : TNpcRepresentUnits(journal), m_log(journal) {}

    // Counts instead of passing the call on, so freeing the same unit twice shows as 2.
    void DeleteUnit(int32_t unit) override { ++deleted[unit]; }
    void Shake(int32_t unit, int32_t a, int32_t b, int32_t c) override
    {
        m_log->Call("Unit.Shake", unit, a, b, c);
    }
    void ChgMovement(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t value) override
    {
        m_log->Call("Unit.ChgMovement", unit, x, y, z, value);
    }
    // A fixed answer, so the test can recognise 640 and 360 in the vector a script receives.
    int32_t GetScreenPos(int32_t, int32_t* x, int32_t* y) override
    {
        *x = 640;
        *y = 360;
        return 1;
    }
    // At most one handle has an object; every other handle answers null, which scripts see as nil.
    SRepresentUnit* GetUnitObject(int32_t unit) override
    {
        return unit == meshHandle ? &mesh : nullptr;
    }

    // Reading a handle never deleted yields 0, because operator[] adds the missing entry with that
    // value.
    std::map<int32_t, int32_t> deleted;
    // The initial -1 matches no unit the tests use, so no object is handed out until a test sets a
    // handle.
    int32_t meshHandle = -1;
    SMeshUnit mesh;

private:
    TBenchJournal* m_log;
};

// The expected method list. ResetPickFlag stands in it twice, so its 39 entries name 38 different
// methods.
const std::vector<std::string>& RepresentNames()
{
    static const std::vector<std::string> names{"Init",
                                                "Unit",
                                                "IsValid",
                                                "GetRes",
                                                "SetFigure",
                                                "SetPos",
                                                "SetDir",
                                                "GetMainUnit",
                                                "CoverBeatEF",
                                                "ChgFigureColor",
                                                "EnableSound",
                                                "AddBodyEF",
                                                "RmvBodyEF",
                                                "ChgBodyEFDir",
                                                "RemoveAllBodyEF",
                                                "GetMainUnitId",
                                                "EnableSelEF",
                                                "ResetAlpha",
                                                "Shake",
                                                "EnableFade",
                                                "SetVisible",
                                                "ResetPickFlag",
                                                "GetBodyEF",
                                                "CastHitEF",
                                                "Seek",
                                                "CastImdEF",
                                                "ResetPickFlag",
                                                "ForceReleaseRes",
                                                "SetActionDeltaRate",
                                                "ExportSetAction",
                                                "ExportCastImdEF",
                                                "ExportShake",
                                                "ExportSeekAct",
                                                "NotifyCurActTrigger",
                                                "IsExportActDone",
                                                "ChgMovement",
                                                "ExportChgMovement",
                                                "GetExportScreenPos",
                                                "IsVisible"};
    return names;
}

class NpcRepresentBindingTest : public TActorBindingTest
{
protected:
    void SetUp() override
    {
        TActorBindingTest::SetUp();
        // The tables must be on disk before Start. Rows count from 0, so action 1 is run, the name
        // the action test looks for.
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, {{"idle"}, {"run"}});
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"body"}});
        Start({{{"npcta_type", "1"}}});
        m_npc = Enter(1);
        ASSERT_NE(m_npc, nullptr);
        PushNpc("npc", m_npc);
        // Made with new_local, so Lua owns it: it lives as long as the global rp refers to it.
        Run("rp = SNpcRepresent:new_local()");
        m_rp = Represent("rp");
        ASSERT_NE(m_rp, nullptr);
        // Making the NPC and rp may journal calls of its own; the tests compare exact entries and
        // need an empty start.
        Journal().Clear();
    }

    // The representation held by the Lua global `name`.
    SNpcRepresent* Represent(const char* name)
    {
        // Pushes one value, popped again below, so the Lua stack is left as it was found. The
        // returned pointer stays usable only while the object lives, since it does not keep it
        // alive.
        lua_getglobal(L, name); // value
        auto* rp = static_cast<SNpcRepresent*>(tolua_tousertype(L, -1, 0));
        lua_pop(L, 1); //
        return rp;
    }

    // The main unit's handle of the representation held by `name`; the representation's end
    // deletes that unit object once.
    int32_t MainUnitOf(const char* name) { return Represent(name)->GetMainUnit(); }

    // Constructed with the fixture, so it is in place before SetUp makes the first representation.
    TCountedUnits m_units{&Journal()};
    SNpc* m_npc = nullptr;
    // Borrowed from the Lua global rp; not to be used once a test has let that global go.
    SNpcRepresent* m_rp = nullptr;
};

TEST_F(NpcRepresentBindingTest, ClassHoldsEveryMethodAndItsOwnLifeFunctions)
{
    EXPECT_EQ(RepresentNames().size(), 39u);
    std::vector<std::string> names = RepresentNames();
    // Expected besides the listed methods: the entry for the collector that ends objects owned by
    // Lua.
    names.push_back(".collector");
    TExpectClassSurface(L, "SNpcRepresent", names);
    // Looked up with rawget so that only functions held by the class table itself count.
    for (const char* name : {"new", "new_local", ".call", "delete"})
        EXPECT_EQ(Eval(std::string("type(rawget(SNpcRepresent, '") + name + "'))"), "function")
            << name;
    // Surplus arguments, an object in place of the class, and no class at all. Each way of making
    // an object reports its error under the name new, even new_local and the call form.
    for (const char* call :
         {"SNpcRepresent:new(1)", "SNpcRepresent:new_local(1)", "SNpcRepresent(1)",
          "SNpcRepresent.new(npc)", "SNpcRepresent.new_local()"})
    {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("error in function 'new'."), std::string::npos)
            << call << ": " << error;
    }
}

TEST_F(NpcRepresentBindingTest, NewLivesUntilDeleteAndLocalOnesUntilCollected)
{
    // Three ways to make one: new leaves the end to the script, while new_local and calling the
    // class give the object to Lua.
    Run("made = SNpcRepresent:new() a = SNpcRepresent:new_local() b = SNpcRepresent()");
    const int32_t made = MainUnitOf("made");
    const int32_t a = MainUnitOf("a");
    const int32_t b = MainUnitOf("b");
    ASSERT_GT(made, 0);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // The globals still refer to all three, so a full collection may free none of them.
    Run("collectgarbage('collect')");
    EXPECT_EQ(m_units.deleted[made] + m_units.deleted[a] + m_units.deleted[b], 0);

    // Dropping the last reference is enough for the two that Lua owns; the collection ends each
    // exactly once.
    Run("a = nil b = nil collectgarbage('collect')");
    EXPECT_EQ(m_units.deleted[a], 1);
    EXPECT_EQ(m_units.deleted[b], 1);
    EXPECT_EQ(m_units.deleted[made], 0);

    Run("made:delete()");
    EXPECT_EQ(m_units.deleted[made], 1);
    // Freed once: the handle died with it, so a second delete, or any use, raises and frees
    // nothing.
    for (const char* use : {"made:delete()", "made:GetRes()"})
    {
        const std::string error = ErrorOf(use);
        EXPECT_NE(error.find("attempt to use the destroyed SNpcRepresent"), std::string::npos)
            << use << ": " << error;
    }
    // Collecting the dead handle must not free the object a second time, so the count stays at 1.
    Run("made = nil collectgarbage('collect')");
    EXPECT_EQ(m_units.deleted[made], 1);
}

TEST_F(NpcRepresentBindingTest, DeleteRefusesWhatTheScriptDoesNotOwn)
{
    // Both handles are read first, since the checks below need them whether or not a deletion
    // happens.
    const int32_t npcUnit = m_npc->GetRepresent().GetMainUnit();
    const int32_t local = MainUnitOf("rp");
    // The first belongs to the NPC and the second to Lua; in either case a delete by the script
    // would lead to a second free later.
    for (const char* call : {"npc:GetRepresent():delete()", "rp:delete()"})
    {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("invalid 'self' in function 'delete'"), std::string::npos)
            << call << ": " << error;
    }
    EXPECT_EQ(m_units.deleted[npcUnit], 0);
    EXPECT_EQ(m_units.deleted[local], 0);
    // Both stay whole and usable: the NPC's keeps the model its resource made, the script's
    // own was never given one.
    EXPECT_EQ(Eval("npc:GetRepresent():IsValid() .. ',' .. rp:IsValid()"), "1,0");
    // The refused delete left Lua's ownership intact, so the collection still ends the object, and
    // only once.
    Run("rp = nil collectgarbage('collect')");
    EXPECT_EQ(m_units.deleted[local], 1);

    // One that `new` made and the script gave to Lua goes with its collection, once.
    Run("given = SNpcRepresent:new() tolua.takeownership(given)");
    const int32_t given = MainUnitOf("given");
    Run("given = nil collectgarbage('collect')");
    EXPECT_EQ(m_units.deleted[given], 1);
    const std::string error = ErrorOf("SNpcRepresent.delete(nil)");
    EXPECT_NE(error.find("invalid 'self' in function 'delete'"), std::string::npos) << error;
}

TEST_F(NpcRepresentBindingTest, InitStateAndDirectReads)
{
    // Init answers 1, yet with resource 0 the representation is still not valid.
    EXPECT_EQ(Eval("rp:Init(0) .. ',' .. rp:IsValid() .. ',' .. rp:GetRes()"), "1,0,0");
    // Without a scene node the id reads as 4294967295, the unsigned form of -1. With one it is 100
    // plus the handle, for example 101 for handle 1.
    m_units.noNode.insert(m_rp->GetMainUnit());
    EXPECT_EQ(Eval("rp:GetMainUnitId()"), "4294967295");
    m_units.noNode.clear();
    EXPECT_EQ(Eval("rp:GetMainUnitId()"), std::to_string(100 + m_rp->GetMainUnit()));
    // The direction comes back after the operation's result.
    EXPECT_EQ(Eval("select('#', rp:SetDir(1234))"), "2");
    Run("result, direction = rp:SetDir(1234, 1, 0, -1, 0)");
    EXPECT_EQ(Eval("result .. ',' .. direction"), "1234,1234");
    EXPECT_EQ(m_rp->GetDirection(), 1234);
    // An unknown body effect has no handle.
    EXPECT_EQ(Eval("rp:AddBodyEF(77)"), "4294967295");
    // A missing body effect reads as 0 here, not as the 4294967295 that a failed add returns.
    EXPECT_EQ(Eval("rp:GetBodyEF(0, 0) .. ',' .. rp:GetBodyEF(9, 9)"), "0,0");
}

TEST_F(NpcRepresentBindingTest, MainUnitIsTheRepresentationLayersObject)
{
    // The main unit has a handle but no object yet, so the script gets nil.
    EXPECT_EQ(Eval("rp:GetMainUnit()"), "nil");
    m_units.meshHandle = m_rp->GetMainUnit();
    // The unit layer returns the base type SRepresentUnit, yet Lua receives the object under its
    // actual class.
    EXPECT_EQ(Eval("tolua.type(rp:GetMainUnit())"), "SMeshUnit");
    EXPECT_EQ(Eval("rawequal(rp:GetMainUnit(), rp:GetMainUnit())"), "true");
}

TEST_F(NpcRepresentBindingTest, ShakeAndActionRatesUseTheirFixedValues)
{
    const std::string unit = std::to_string(m_rp->GetMainUnit());
    // The defaults are 600, 100, 100: the bare call must leave the same journal entry as the
    // explicit one after it.
    Run("rp:Shake()");
    const std::vector<std::string> shake = Journal().Take();
    Run("rp:ExportShake(600, 100, 100)");
    EXPECT_EQ(Journal().Take(), shake);
    EXPECT_EQ(shake, std::vector<std::string>{"Unit.Shake(" + unit + ", 600, 100, 100)"});

    Run("rp:ExportSetAction(1, 0)");
    const std::vector<std::string> whole = Journal().Take();
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_NE(whole[0].find("\"run\""), std::string::npos) << whole[0];
    // Left out, the rate is 100; the fourth argument replaces it with 50 in the second call.
    EXPECT_NE(whole[0].find(", 100, "), std::string::npos) << whole[0];
    Run("rp:ExportSetAction(1, 0, -1, 50)");
    const std::vector<std::string> half = Journal().Take();
    ASSERT_EQ(half.size(), 1u);
    EXPECT_NE(half[0].find(", 50, "), std::string::npos) << half[0];
    // 99 lies outside the two-row name table and is reported as done.
    EXPECT_EQ(Eval("rp:IsExportActDone(99)"), "1");
}

TEST_F(NpcRepresentBindingTest, HitEffectPacksItsNumbersWithoutTheLast)
{
    const std::string unit = std::to_string(m_rp->GetMainUnit());
    // Without a seventh argument the unit receives -1 in that place.
    Run("rp:CastHitEF('spark', 1, 2, 3, 4, 5)");
    const std::vector<std::string> plain = Journal().Take();
    EXPECT_EQ(plain, std::vector<std::string>{"Unit.ShowHitEF(" + unit +
                                              ", \"spark\", 1, 2, 3, 4, 5, -1, 0)"});
    // 4294967295 becomes -1, the same as leaving it out. The eighth argument, 9, is accepted but
    // not passed on, so the entry still ends in 0.
    Run("rp:CastHitEF('spark', 1, 2, 3, 4, 5, 4294967295, 9)");
    EXPECT_EQ(Journal().Take(), plain);
    Run("rp:CastHitEF('spark', 1, 2, 3, 4, 5, 7)");
    EXPECT_EQ(Journal().Take(), std::vector<std::string>{"Unit.ShowHitEF(" + unit +
                                                         ", \"spark\", 1, 2, 3, 4, 5, 7, 0)"});
    // Nine arguments are one more than the method takes.
    const std::string error = ErrorOf("rp:CastHitEF('spark', 1, 2, 3, 4, 5, 6, 7, 8)");
    EXPECT_NE(error.find("error in function 'CastHitEF'."), std::string::npos) << error;
}

TEST_F(NpcRepresentBindingTest, PositionsAreReadThroughVectorsThatMustBeGiven)
{
    // The vector form and the three-number form must produce the same unit call, so changing one
    // means changing the other.
    Run("rp:ChgMovement(SLogicVector:new_local(10, 20, 30), 5)");
    const std::vector<std::string> byVector = Journal().Take();
    ASSERT_EQ(byVector.size(), 1u);
    Run("rp:ExportChgMovement(10, 20, 30, 5)");
    EXPECT_EQ(Journal().Take(), byVector);
    // A nil vector and a missing one are both argument errors, reported under the name of the
    // method called.
    for (const char* call : {"rp:SetPos(nil)", "rp:ChgMovement(nil, 5)", "rp:SetPos()"})
    {
        const std::string name =
            std::string(call).find("SetPos") != std::string::npos ? "SetPos" : "ChgMovement";
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("error in function '" + name + "'."), std::string::npos)
            << call << ": " << error;
    }
    Run("rp:SetPos(SLogicVector:new_local(7, 8, 9))");
    EXPECT_EQ(m_rp->GetStoredPos().x, 7);
    EXPECT_EQ(m_rp->GetStoredPos().z, 9);

    // The screen position is a new vector of Lua's each call.
    Run("p = rp:GetExportScreenPos() q = rp:GetExportScreenPos()");
    EXPECT_EQ(Eval("rawequal(p, q)"), "false");
    // X and Y are the fixed answers of GetScreenPos; Z, for which the unit layer has no output, is
    // 0.
    EXPECT_EQ(Eval("tolua.type(p) .. ':' .. p.X .. ',' .. p.Y .. ',' .. p.Z"),
              "SLogicVector:640,360,0");
    // Both vectors are Lua's to free, and one is written to before the collection ends them.
    Run("p.X = 1 p = nil q = nil collectgarbage('collect')");
}

TEST_F(NpcRepresentBindingTest, NpcRepresentationAnswersThroughTheSameClass)
{
    EXPECT_EQ(Eval("tolua.type(npc:GetRepresent())"), "SNpcRepresent");
    // The same NPC always yields the same Lua handle, and that handle reaches the NPC's own
    // representation, as the C++ reads below confirm.
    EXPECT_EQ(Eval("rawequal(npc:GetRepresent(), npc:GetRepresent())"), "true");
    Run("npc:GetRepresent():SetVisible(3, 0) npc:GetRepresent():SetVisible(11, 0)");
    EXPECT_EQ(m_npc->GetRepresent().GetVote(3), 0);
    // Vote 4 was not addressed by either call and must still be 1.
    EXPECT_EQ(m_npc->GetRepresent().GetVote(4), 1);
    Run("npc:GetRepresent():ResetPickFlag(6)");
    EXPECT_EQ(m_npc->GetRepresent().GetPickFlag(), 6);
    const std::string error = ErrorOf("npc:GetRepresent():ResetPickFlag('x')");
    EXPECT_NE(error.find("error in function 'ResetPickFlag'."), std::string::npos) << error;
}
} // namespace
