/*
 * Checks what Lua scripts see of the skill control data and the combat tables. The tests hand Lua
 * snippets to m_lua and compare the string that comes back with a literal, so many expectations
 * join several values into one text. SetUp writes the files, opens the bench and leaves the
 * globals set and data behind, which the tests then use. Key frames, defer groups and the damage
 * cursor are shared engine objects, so what one script call changes is seen by later calls and by
 * C++.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/combat/SSkillCtrlSet.h"
#include "tests/client/logic/combat/TDamageBench.h"
#include "tests/client/logic/support/TBytes.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TBindingProbe.h"

// The cast-control data and the combat configuration tables on the combat
// bench, with client_all opened on its script state. Skill 1 names control
// data 5, read from a hand-made file: attacker key frames 3 (damage), 5, 9
// (damage, text "hit") and 12 (damage and another flag), defer groups 2 (end
// 40, key frame 1) and 6 (end 60, key frame 4).
namespace
{
// Lays out one key frame as seven 16-bit values followed by the text, which has a length in front
// and no terminator. The values after the frame number come back as DeltaX, DeltaY, DeltaZ and
// DeltaFrame, here -3, 4, 5 and 6, and then as Flag.
std::string KeyFrame(uint32_t frame, uint32_t flag, const std::string& text = "")
{
    return U16(frame) + U16(uint16_t(-3)) + U16(4) + U16(5) + U16(6) + U16(flag) +
           U16(uint32_t(text.size())) + text;
}

// Flags 2, 30 frames, done at 25, radius 150.
std::string ControlData()
{
    // The key frames stand in the order 9, 3, 5, 12 and group 6 comes before group 2, so the tests
    // also cover input that is not sorted. The counts U16(4) and U16(2) must match the number of
    // records that follow them.
    return Bytes("00 00 02 00 1E 00 19 00 96 00") + U16(4) + KeyFrame(9, 1, "hit") +
           KeyFrame(3, 1) + KeyFrame(5, 0) + KeyFrame(12, 3) + U16(2) + Bytes("06 01") + U16(60) +
           KeyFrame(4, 0, "late") + Bytes("02 01") + U16(40) + KeyFrame(1, 1);
}

class SkillDataBindingTest : public TDamageBench
{
protected:
    void SetUp() override
    {
        TDamageBench::SetUp();
        m_lua.Open(&Script());
        WriteGameFile("settings/skill/data/5.sdd", ControlData());
        // One row of 20 cells, in step with the 20 headers below. Counted from 0, p0 to p5 fill
        // columns 3 to 8 and res fills column 9; GetSpawnGrpName(1, n) is expected to answer with
        // column 3 + n.
        std::vector<std::vector<std::string>> camera{
            {"1",      "first",   "7", "p0", "p1", "p2", "p3", "p4", "p5", "res",
             "circle", "routine", "1", "2",  "3",  "4",  "5",  "6",  "7",  "8"}};
        TWriteTabTable("./settings/map/combatposcamera.txt",
                       {"combatpc_id",
                        "combatpc_desc",
                        "combatpc_mapid",
                        "combatpc_map_posname0",
                        "combatpc_map_posname1",
                        "combatpc_map_posname2",
                        "combatpc_map_posname3",
                        "combatpc_map_posname4",
                        "combatpc_map_posname5",
                        "camera_combat_resname",
                        "camera_combat_circlename",
                        "camera_combat_routinename",
                        "camera_combat_pos_x",
                        "camera_combat_pos_y",
                        "camera_combat_pos_z",
                        "camera_combat_camerapos_x",
                        "camera_combat_camerapos_y",
                        "camera_combat_camerapos_z",
                        "camera_combat_dir",
                        "camera_combat_dist"},
                       camera);
        WriteFights({{}});
        // The control id 5 has to agree with the file name 5.sdd and with GetSkillDDData(5) below.
        // The last argument gives numeric table 0 its single row, whose column 4 holds 15.
        Open({{{"skill_attr_cast_ctrl_id", "5"}}}, {}, {}, {{0, {{"11", "12", "13", "14", "15"}}}});
        // Both names are globals, because the snippets run as separate chunks and a local would be
        // gone by the next one. This has to come after 5.sdd is written and the bench is open.
        Run("set = SGetSkillCtrlSet() data = set:GetSkillDDData(5)");
        // The sort is needed because pairs promises no order. A nil table counts as empty and
        // gives an empty string instead of an error.
        Run("function TKeys(t) local r = {} for k in pairs(t or {}) do r[#r + 1] = k end "
            "table.sort(r) return table.concat(r, ',') end");
    }

    void Run(const std::string& code) { m_lua.Run(code); }
    std::string Eval(const std::string& expression) { return m_lua.Eval(expression); }
    std::string ErrorOf(const std::string& code) { return m_lua.ErrorOf(code); }
    // Gives the readable names, then ' / ', then the writable ones. rawget keeps inherited entries
    // out, so a class without fields of its own yields just the separator.
    std::string Fields(const std::string& className)
    {
        return Eval("TKeys(rawget(" + className + ", '.get')) .. ' / ' .. TKeys(rawget(" +
                    className + ", '.set'))");
    }
    // The frames NextDmgKeyIter yields until nil, comma-separated.
    std::string Walk()
    {
        // The cursor is not reset here: the walk starts wherever it stands and uses it up, so a
        // full walk needs ResetDmgKeyIter first.
        return Eval("(function() local r = {} local k = set:NextDmgKeyIter() "
                    "while k do r[#r + 1] = k.Frame k = set:NextDmgKeyIter() end "
                    "return table.concat(r, ',') end)()");
    }

    TBindingProbe m_lua;
};

TEST_F(SkillDataBindingTest, EveryClassHoldsExactlyItsFunctionsAndFields)
{
    lua_State* L = m_lua.L;
    TExpectClassSurface(L, "SSkillDDTransKeyFrame", {"GetScript"});
    TExpectClassSurface(L, "SSkillDDDeferData", {"GetKeyFrame"});
    TExpectClassSurface(L, "SSkillDDData", {"GetAtkerKeyFrame", "GetDeferData"});
    TExpectClassSurface(L, "SSkillCtrlSet",
                        {"GetAtkerKeyFrameData", "GetDeferKeyFrameData", "ResetDmgKeyIter",
                         "NextDmgKeyIter", "GetSkillDDData", "GetSkillDDeferData"});
    TExpectClassSurface(L, "SCombatCfgCfg", {"GetComVar", "GetComStr"});
    TExpectClassSurface(L, "SCombatPosCameraCfg", {"GetSpawnMapId", "GetSpawnGrpName"});
    // No functions of its own, although a later test calls GetInt and GetRowNum on such a table:
    // those are inherited, and the surface check looks at the class table alone.
    TExpectClassSurface(L, "SSkillNumeric", {});

    const std::string key = "DeltaFrame,DeltaX,DeltaY,DeltaZ,Flag,Frame,SpecialParam";
    EXPECT_EQ(Fields("SSkillDDTransKeyFrame"), key + " / " + key);
    EXPECT_EQ(Fields("SSkillDDDeferData"), "EndFrame,Flag / EndFrame,Flag");
    const std::string data = "DoneFrame,EndDmgKeyFrame,Flags,Radius,StartDmgKeyFrame,TotalFrames";
    EXPECT_EQ(Fields("SSkillDDData"), data + " / " + data);
    for (const char* name :
         {"SSkillCtrlSet", "SCombatCfgCfg", "SCombatPosCameraCfg", "SSkillNumeric"})
    {
        EXPECT_EQ(Fields(name), " / ") << name;
        EXPECT_EQ(Eval(std::string("rawget(") + name + ", 'new')"), "nil") << name;
        EXPECT_EQ(Eval(std::string("rawget(") + name + ", '.collector')"), "nil") << name;
    }
    for (const char* root : {"SGetInstFightSet", "SGetCombatCfgCfg", "SGetCombatPosCameraCfg",
                             "SGetSkillNumeric", "SGetSkillCtrlSet"})
        EXPECT_EQ(Eval(std::string("type(") + root + ")"), "function") << root;
}

TEST_F(SkillDataBindingTest, TheDamageKeyWalkIsOneCursorForEveryCaller)
{
    EXPECT_EQ(Eval("set:NextDmgKeyIter()"), "nil"); // never reset
    Run("set:ResetDmgKeyIter(5)");
    // Key frame 5 has flag 0 and is skipped. Key frame 12 has flag 3, so damage is one bit of the
    // flag and not an exact value of 1.
    EXPECT_EQ(Walk(), "3,9,12");
    EXPECT_EQ(Eval("set:NextDmgKeyIter()"), "nil");
    // A second reset restarts it, whoever calls it.
    Run("set:ResetDmgKeyIter(5) first = set:NextDmgKeyIter() "
        "SGetSkillCtrlSet():ResetDmgKeyIter(5)");
    // The first call took frame 3. Without the reset made through the second handle the next call
    // would give 9; it gives 3 again.
    EXPECT_EQ(Eval("first.Frame .. ' ' .. set:NextDmgKeyIter().Frame"), "3 3");
    // The cursor hands out the loaded key frame itself, not a copy, so edits made through either
    // handle meet in one object.
    EXPECT_EQ(Eval("rawequal(first, data:GetAtkerKeyFrame(3))"), "true");
    // Resetting to an id with no data empties the cursor instead of leaving the old walk in place.
    Run("set:ResetDmgKeyIter(99)");
    EXPECT_EQ(Eval("set:NextDmgKeyIter()"), "nil");
    EXPECT_EQ(SkillMgr().GetDmgKeyIter().ctrlId, 0);
}

TEST_F(SkillDataBindingTest, LookupsFindOnlyTheFramesAndGroupsTheFileHolds)
{
    // The damage frames stand in the file as 9, 3, 12. The expected start and end, 9 and 12, are
    // the first and last in that order, not the smallest and largest.
    EXPECT_EQ(Eval("table.concat({data.TotalFrames, data.DoneFrame, data.Flags, data.Radius, "
                   "data.StartDmgKeyFrame, data.EndDmgKeyFrame}, ',')"),
              "30,25,2,150,9,12");
    EXPECT_EQ(Eval("data:GetAtkerKeyFrame(4)"), "nil"); // between two key frames
    EXPECT_EQ(Eval("data:GetAtkerKeyFrame(9):GetScript()"), "hit");
    EXPECT_EQ(Eval("data:GetAtkerKeyFrame(5):GetScript()"), "");
    EXPECT_EQ(
        Eval("table.concat({data:GetAtkerKeyFrame(9).DeltaX, data:GetAtkerKeyFrame(9).DeltaY, "
             "data:GetAtkerKeyFrame(9).DeltaZ, data:GetAtkerKeyFrame(9).DeltaFrame, "
             "data:GetAtkerKeyFrame(12).Flag, data:GetAtkerKeyFrame(12).SpecialParam}, ',')"),
        "-3,4,5,6,3,0");
    // Flag is not a copy of the byte after the group id, which is 01 for both groups, nor of the
    // key frame's flag, which is 0 in group 6 and 1 in group 2.
    EXPECT_EQ(Eval("data:GetDeferData(6).Flag .. ' ' .. data:GetDeferData(2).Flag"), "1 0");
    EXPECT_EQ(Eval("data:GetDeferData(6).EndFrame"), "60");
    EXPECT_EQ(Eval("data:GetDeferData(3)"), "nil");
    EXPECT_EQ(Eval("data:GetDeferData(6):GetKeyFrame(4):GetScript()"), "late");
    // Key frame 1 exists, but in group 2: the lookup stays within its own group.
    EXPECT_EQ(Eval("data:GetDeferData(6):GetKeyFrame(1)"), "nil");
    EXPECT_EQ(Eval("set:GetSkillDDData(4)"), "nil");
    EXPECT_EQ(Eval("set:GetSkillDDeferData(5, 3)"), "nil");
    EXPECT_EQ(Eval("rawequal(set:GetSkillDDeferData(5, 2), data:GetDeferData(2))"), "true");
    EXPECT_EQ(Eval("set:GetAtkerKeyFrameData(5, 9):GetScript()"), "hit");
    EXPECT_EQ(Eval("set:GetAtkerKeyFrameData(5, 4)"), "nil");
    EXPECT_EQ(Eval("set:GetDeferKeyFrameData(5, 2, 1).Flag"), "1");
    EXPECT_EQ(Eval("set:GetDeferKeyFrameData(5, 6, 1)"), "nil");

    // The second registrations fall back to the first, which names itself in the error.
    EXPECT_NE(
        ErrorOf("set:GetAtkerKeyFrameData(5)").find("error in function 'GetAtkerKeyFrameData'."),
        std::string::npos);
    EXPECT_NE(ErrorOf("set:GetDeferKeyFrameData(5, 2, 1, 0)")
                  .find("error in function 'GetDeferKeyFrameData'."),
              std::string::npos);
}

TEST_F(SkillDataBindingTest, ScriptsChangeTheSharedDataBeyondTheFileRanges)
{
    Run("g = data:GetDeferData(2) g.EndFrame = 77");
    EXPECT_EQ(Eval("set:GetSkillDDeferData(5, 2).EndFrame"), "77");
    Run("k = data:GetAtkerKeyFrame(3) k.Frame = -1 k.DeltaFrame = -1 k.SpecialParam = 8");
    EXPECT_EQ(Eval("k.Frame .. ' ' .. k.DeltaFrame .. ' ' .. k.SpecialParam"), "-1 -1 8");
    // The key frame stays where it was loaded.
    EXPECT_EQ(Eval("rawequal(data:GetAtkerKeyFrame(3), k)"), "true");
    // Lookups go by the frame number the key frame was loaded under, so the new value of Frame is
    // not found.
    EXPECT_EQ(Eval("data:GetAtkerKeyFrame(-1)"), "nil");
    Run("data.TotalFrames = -1 data.Radius = 100000 data.Flags = -1 k.Flag = 4294967296");
    // The signed fields keep -1 and 100000. The unsigned flags are held to their range instead of
    // wrapping: -1 becomes 0, and 4294967296, one past the largest 32-bit value, becomes
    // 4294967295.
    EXPECT_EQ(Eval("data.TotalFrames .. ' ' .. data.Radius .. ' ' .. data.Flags .. ' ' .. k.Flag"),
              "-1 100000 0 4294967295");
    SSkillDDData* loaded = SGetSkillCtrlSet()->GetSkillDDData(5);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->TotalFrames, -1);
    EXPECT_EQ(loaded->GetAtkerKeyFrame(3)->Frame, -1);
}

TEST_F(SkillDataBindingTest, CombatTablesAnswerByTheirRowsAndKeys)
{
    Run("cfg = SGetCombatCfgCfg() cam = SGetCombatPosCameraCfg()");
    EXPECT_EQ(Eval("cfg:GetComVar(0) .. ' ' .. cfg:GetComVar(3)"), "1000 3");
    EXPECT_EQ(Eval("cfg:GetComVar(28) .. ' ' .. cfg:GetComVar(-1)"), "-1 -1");
    EXPECT_EQ(Eval("cfg:GetComStr(28) .. '|' .. cfg:GetComStr(-1)"), "|");

    // The argument is matched against combatpc_id, not the row position: the row at position 0 has
    // id 1, so 0 and 2 find nothing and give -1.
    EXPECT_EQ(Eval("cam:GetSpawnMapId(1) .. ' ' .. cam:GetSpawnMapId(0) .. ' ' .. "
                   "cam:GetSpawnMapId(2)"),
              "7 -1 -1");
    EXPECT_EQ(Eval("cam:GetSpawnGrpName(1, 0) .. cam:GetSpawnGrpName(1, 5)"), "p0p5");
    // Past the six names lie the camera's texts; past the last column nothing.
    EXPECT_EQ(Eval("cam:GetSpawnGrpName(1, 6)"), "res");
    // Name 17 would be column 3 + 17 = 20, one past the last column, 19. Unknown ids give the same
    // empty text.
    EXPECT_EQ(Eval("cam:GetSpawnGrpName(1, 17) .. '|' .. cam:GetSpawnGrpName(2, 0) .. '|' .. "
                   "cam:GetSpawnGrpName(0, 0)"),
              "||");
    // GetStr, unlike the two lookups above, counts rows and columns from 0.
    EXPECT_EQ(Eval("cam:GetRowNum() .. ' ' .. cam:GetStr(0, 1)"), "1 first");

    EXPECT_EQ(Eval("SGetSkillNumeric(0):GetInt(0, 4) .. ' ' .. SGetSkillNumeric(0):GetRowNum()"),
              "15 1");
    for (const char* index : {"5", "-1", "1"})
        EXPECT_EQ(Eval(std::string("SGetSkillNumeric(") + index + ")"), "nil") << index;

    EXPECT_EQ(Eval("SGetInstFightSet() ~= nil"), "true");
    EXPECT_EQ(Eval("tolua.type(SGetInstFightSet())"), "SInstFightSet");
    EXPECT_NE(ErrorOf("SGetInstFightSet(1)").find("error in function 'SGetInstFightSet'."),
              std::string::npos);
}
} // namespace
