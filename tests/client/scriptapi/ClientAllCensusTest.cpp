/*
 * Reads generated binding sources as plain text and checks what they register against fixed
 * numbers and tables. Simple totals come from substring counts and regex captures over the whole
 * text, whereas the search for repeated names needs a line scanner that tracks the open module and
 * skips one preprocessor branch. The client tests share a fixture that loads the source anew for
 * each test, and the configuration tool's test loads its own. A deliberate change to the bindings
 * therefore needs the matching number or table changed here as well.
 */
#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/scriptapi/TScriptSurface.h"

// Counts in the generated open functions of the build tree: what a dump of a
// state cannot see (names registered twice, overloads, declared types).

namespace
{
// A file that cannot be opened gives an empty string rather than an error, so callers check for
// emptiness before they trust a count.
std::string ReadGeneratedSource(const char* path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first capture of every match of `pattern`, in order.
std::vector<std::string> CapturesOf(const std::string& source, const std::string& pattern)
{
    // Matches do not overlap. A pattern without a group still yields one entry per match, each an
    // empty string, so only the size of the result is then of use.
    std::vector<std::string> found;
    // The iterators keep a pointer to this object, so it has to be a named local that outlives the
    // loop; a temporary would dangle.
    std::regex expression(pattern);
    for (auto it = std::sregex_iterator(source.begin(), source.end(), expression);
         it != std::sregex_iterator(); ++it)
    {
        found.push_back((*it)[1].str());
    }
    return found;
}

size_t OccurrencesOf(const std::string& source, const std::string& text)
{
    size_t count = 0;
    // The search resumes one character after the last hit, so overlapping hits count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = source.find(text); at != std::string::npos; at = source.find(text, at + 1))
    {
        ++count;
    }
    return count;
}

// Each name once, in the order of its first appearance.
std::vector<std::string> FirstAppearances(const std::vector<std::string>& names)
{
    std::vector<std::string> order;
    std::set<std::string> seen;
    for (const std::string& name : names)
    {
        // The insert reports true only for a name not seen before, so A, B, A becomes A, B. The
        // set answers the membership question, and the vector keeps the order that a set would
        // lose.
        if (seen.insert(name).second)
        {
            order.push_back(name);
        }
    }
    return order;
}

// The classes of client_all in registration order.
const std::vector<std::string> CLASS_ORDER = {
    "SStringRes",
    "SFile",
    "SPakfile",
    "SIniFile",
    "STabFile",
    "SDATETIME",
    "SBinaryPacker",
    "SBinaryParser",
    "SBitUtility",
    "SCastUtility",
    "SScriptObjectIntMap",
    "SScriptObjectUIntMap",
    "SScriptObjectStrMap",
    "SScriptObjectVector",
    "SBinaryVector",
    "SScriptObjectList",
    "SScriptIntList",
    "SScriptUIntList",
    "SScriptStringList",
    "SScriptIntVector",
    "SScriptUIntVector",
    "SScriptUIntIntMap",
    "SScriptObject",
    "SPakfileMgr",
    "SRepresentStyle",
    "SMultivalCfg",
    "SInstFightSet",
    "SShortDistanceMoveDesc",
    "SMapReviveCfg",
    "SMapPathPosDetail",
    "SMapPosPathCfg",
    "SMapPathSet",
    "SLogicVectorBase",
    "SLogicVector",
    "SLogicMath",
    "SEfStatMgr",
    "SVERSION",
    "SRepresentCamera",
    "SRepresentScence",
    "SNodeMoveTypeDesc",
    "SShakeNodeProperty",
    "SNodeActionLoop",
    "SPosParameter",
    "SRotParameter",
    "SRepresentEFParam",
    "SRepresentUnit",
    "SMeshUnit",
    "SEffectUnit",
    "IConnection",
    "IClient",
    "SCombatInfoNormalParam",
    "SCombatInfoParam",
    "SCombatInfoDesc",
    "SDlyInfo",
    "SNpcCombatEFHelper",
    "SNpc",
    "SNpcSet",
    "SNpcRepresent",
    "SNpcTemplateSet",
    "SClientRoleInfo",
    "SClientSvrInfo",
    "SClientLoginMgr",
    "SRoleTWayDsply",
    "SClientLoginScence",
    "SPlayerExp",
    "SPlayer",
    "SPlayerGodViewer",
    "SPlayerShortCut",
    "SPlayerSet",
    "SPlayerFaceSet",
    "SLogicPosParameter",
    "SLogicPickResult",
    "SClientPlayerCtrMgr",
    "SDamagePreData",
    "SDamageHelper",
    "SCapCombatEnv",
    "SSkillLvRtCfg",
    "SSkillMgr",
    "SSkill",
    "SSkillUserSelector",
    "SSkillDamageApplySelector",
    "SNpcSkillList",
    "SCombatCfgCfg",
    "SCombatPosCameraCfg",
    "SSkillNumeric",
    "SSkillDDTransKeyFrame",
    "SSkillDDDeferData",
    "SSkillDDData",
    "SSkillCtrlSet",
    "SDmgPreData",
    "SCombatDmgHelper",
    "SActState",
    "SCombatMgr",
    "SCombatUnit",
    "SStatus",
    "SNpcStatusList",
    "SStatusMgr",
    "SLMap",
    "SMapSet",
    "SDefPlayerRwder",
    "SAssistInfo",
    "SInstanceChoice",
    "SMapTrapCfg",
    "SMapSpawnCfg",
    "SObj",
    "SObjSet",
    "SSellItemInfo",
    "SPlayerBuySell",
    "SProcTaskQueryer",
    "SPlayerTask",
    "STaskGainItemDesc",
    "STaskKillNpcDesc",
    "STaskTimeDesc",
    "STaskDlgNpcDesc",
    "SComplexCondDesc",
    "SAutoPathDesc",
    "STaskMgr",
    "SUserFuncMgr",
    "STaskTimeObj",
    "SClientTeamMemberInfo",
    "SClientTeamSearchRet",
    "SClientTeamDest",
    "SClientTeamSearchDetailRet",
    "SClientPlayerSearchRet",
    "SClientTeamSearchMemInfoRet",
    "SClientTeamMgr",
    "SClientListMailInfo",
    "SClientMail",
    "SClientMailPlusHelper",
    "SClientMailMgr",
    "SClientAuctionMgr",
    "SSceneCtrlData",
    "SMovieEntityRole",
    "SMovieScriptRole",
    "SMovieEffectRole",
    "SMovieCameraRole",
    "SMovieAudioRole",
    "SMovieSubtitileRole",
    "SMovieDirector",
    "SImageRole",
    "SMovieSceneMgr",
    "SMovieDialogMgr",
    "SPlayerMovieDialog",
    "SMovieCfg",
    "SRkLsRecord",
    "SInstPlayerInfo",
    "SClientInstRkLsdata",
    "SClientRankingMgr",
    "SClientIbItemDesc",
    "SClientIbBuyMoneyDesc",
    "SClientIBShop",
    "SNpcAI",
    "STabConfigHelper",
    "STabConfigCreator",
    "SIniConfigHelper",
    "SIniConfigCreator",
    "SCompoundVar",
    "SNpcNumeric",
    "SMiniData",
    "SMiniDataMgr",
    "SComplexDataMgr",
    "SDataMapMgr",
    "SDataVectorMgr",
    "SInterval",
    "SIntervalTree",
    "SItemRecommendInfo",
    "SItemRecommendTree",
    "SDynamicDataMgr",
};

// The user types that have no class table.
const std::set<std::string> TYPES_WITHOUT_CLASS = {"ILogicGeometry",
                                                   "SActionControlSeekType",
                                                   "SEffectOffSetY",
                                                   "SFadingType",
                                                   "SItem",
                                                   "SItemTemplateId",
                                                   "SLPCSTR",
                                                   "SLUUID",
                                                   "SMoveScenenodeType",
                                                   "SMovieRole",
                                                   "SNavBaseShape",
                                                   "SNpcAttrParam",
                                                   "SNpcSyncCombatElemType",
                                                   "SPAKFILE_SET_ORIGIN",
                                                   "SPBYTE",
                                                   "SPlayerBattleMan",
                                                   "SPlayerItemViewer",
                                                   "SRepresentUserData",
                                                   "SRoleSkillSeries",
                                                   "SSeekFrameType",
                                                   "SlPSeed",
                                                   "size_t"};

// The names one table receives more than once, with their registrations.
const std::map<std::string, int> REPEATED_NAMES = {
    {"_G SGetInstFightSet", 2},
    {"_G STRUE", 3},
    {"_G SFALSE", 3},
    {"_G SNULL", 3},
    {"_G TVK_INICFG_DEF_STR_VAL_MAXLEN", 2},
    {"SInstFightSet GetTemplateNum", 2},
    {"SInstFightSet IsValidTemplateID", 2},
    {"SLogicMath Pow", 2},
    {"SNpc SetMasterName", 2},
    {"SNpc IsGamerType", 2},
    {"SNpc SetActAccPercent", 2},
    {"SNpc GetValueBuffVal", 2},
    {"SNpcSet RmvGroup", 2},
    {"SNpcRepresent ResetPickFlag", 2},
    {"SClientLoginMgr ShowLoginAccount", 2},
    {"SPlayer GetExpMan", 2},
    {"SClientPlayerCtrMgr StopAutoPath", 2},
    {"SSkillCtrlSet GetAtkerKeyFrameData", 2},
    {"SSkillCtrlSet GetDeferKeyFrameData", 2},
    {"SStatus GetParam", 2},
    {"STaskMgr GetTaskRwdDesc", 2},
    {"SMovieSceneMgr StopAllAudioRole", 2},
    {"SLogicVector new", 3},
    {"SLogicVector new_local", 3},
    {"SLogicVector .call", 3},
    {"SLogicMath AngleAtan", 2},
    {"SLogicMath RotByZAxis", 2},
    {"SLogicMath TransDeltaLocalToWorld", 2},
    {"SRepresentCamera CurveMove", 2},
    {"SMeshUnit StopAction", 2},
    {"SMeshUnit IsActionDone", 2},
    {"SNpc ModIgnoreRst", 2},
    {"SNpc ModDecreaseDmg", 2},
    {"SPlayerSet ApplyPlayerBaseAttr", 2},
    {"SCombatUnit PrecalcActSkill", 2},
    {"SMapSet BasicChkCanEnter", 2},
    {"SMovieSceneMgr CreateNpcRole", 2},
    {"Playerdef player_newrole_reward", 2},
    {"Npcdef rot_chg_normal", 2},
    {"Npcdef rot_chg_sync", 2},
    {"Npcdef rot_chg_null", 2},
    {"Taskdef tt_none", 2},
    {"Taskdef tt_main", 2},
    {"Taskdef tt_branch", 2},
    {"Taskdef tt_activity", 2},
    {"Taskdef tt_num", 2},
    {"Taskdef task_board_oneside", 2},
    {"Taskdef task_board_twoside", 2},
    {"Taskdef task_board_type_num", 2},
    {"Mapdef trap_trans", 2},
    {"Mapdef trap_instance_choice", 2},
    {"Mapdef trap_trans_outside", 2},
};

// The registrations of the compiled branch of `source`, by "table name" (the
// globals are _G), each with the kinds it was registered as.
struct Registrations
{
    // How often each key was registered, counting repeats of the same kind.
    std::map<std::string, int> counts;
    // A set, so registering a name twice as a function still leaves one kind; a size above one
    // means that the name was bound as different things.
    std::map<std::string, std::set<std::string>> kinds;
};

// Scans line by line and takes at most one registration from each line. Calls outside any open
// module are ignored, as are calls not named in the pattern, such as tolua_usertype.
Registrations RegistrationsOf(const std::string& source)
{
    Registrations found;
    // A stack of the modules now open, innermost last. Only the innermost name goes into a key, so
    // the path of enclosing modules is not recorded.
    std::vector<std::string> tables;
    std::istringstream lines(source);
    std::string line;
    std::smatch match;
    // The second group takes part only when the module has a quoted name; for NULL it stays
    // unmatched, which is how the global table is told apart.
    const std::regex begin("tolua_beginmodule\\(tolua_S,\\s*(NULL|\"([^\"]+)\")\\);");
    const std::regex call(
        "(tolua_function|tolua_variable|tolua_array|tolua_constant|tolua_cclass|tolua_module)"
        "\\(tolua_S,\\s*\"([^\"]+)\"");
    bool skipping = false; // the C branch of a class registration
    while (std::getline(lines, line))
    {
        // On a blank line find_first_not_of returns npos, and substr would throw for that
        // position. Clamping to the line's size gives an empty directive instead.
        const std::string directive =
            line.substr(std::min(line.find_first_not_of(' '), line.size()));
        // The directives are tested before the skipping flag; otherwise the #endif that ends a
        // skipped branch would itself be skipped. There is no nesting count: any #else starts a
        // skip and any #endif ends it.
        if (directive.compare(0, 5, "#else") == 0)
        {
            skipping = true;
        }
        else if (directive.compare(0, 6, "#endif") == 0)
        {
            skipping = false;
        }
        else if (skipping)
        {
            continue;
        }
        else if (std::regex_search(line, match, begin))
        {
            tables.push_back(match[2].matched ? match[2].str() : "_G");
        }
        else if (line.find("tolua_endmodule(tolua_S)") != std::string::npos && !tables.empty())
        {
            // The emptiness test in the condition keeps an unmatched end from popping an empty
            // stack.
            tables.pop_back();
        }
        else if (std::regex_search(line, match, call) && !tables.empty())
        {
            // Inside the module "SNpc", a tolua_function call for "SetMasterName" gives the key
            // "SNpc SetMasterName", the same form as in REPEATED_NAMES.
            const std::string key = tables.back() + " " + match[2].str();
            // Arrays count as variables, so one name bound both ways is a repeat and not a
            // conflict of kinds.
            const std::string kind =
                match[1].str() == "tolua_array" ? "tolua_variable" : match[1].str();
            ++found.counts[key];
            found.kinds[key].insert(kind);
        }
    }
    return found;
}

class GeneratedCensusTest : public ::testing::Test
{
protected:
    GeneratedCensusTest() : clientAll(ReadGeneratedSource(TOLVEK_CLIENT_ALL_SOURCE))
    {
        // A constructor cannot use the ASSERT macros, which return from the function. This check
        // only records the failure and prints the path, and the test body still runs on the empty
        // text.
        EXPECT_FALSE(clientAll.empty()) << TOLVEK_CLIENT_ALL_SOURCE;
    }

    std::string clientAll;
};
} // namespace

// These are raw text counts over the whole source: both sides of a preprocessor branch are
// included, and a name registered twice counts twice. The totals therefore differ from the number
// of distinct names a script can see.
TEST_F(GeneratedCensusTest, RegistrationCounts)
{
    // The binding tables' 2843 and SRepresentUnit's GetModelState.
    EXPECT_EQ(OccurrencesOf(clientAll, "tolua_function(tolua_S,"), 2844u);
    EXPECT_EQ(OccurrencesOf(clientAll, "tolua_variable(tolua_S,"), 239u);
    // The last argument of tolua_variable is the setter, so a NULL there marks a read-only
    // variable. The pattern has no group, and only the number of matches is used.
    EXPECT_EQ(CapturesOf(clientAll, "tolua_variable\\(tolua_S,\"\\w+\",\\w+,NULL\\);").size(), 23u);
    EXPECT_EQ(OccurrencesOf(clientAll, "tolua_array(tolua_S,"), 4u);
    EXPECT_EQ(OccurrencesOf(clientAll, "tolua_constant(tolua_S,"), 1779u);
    // Truth values cross as numbers.
    EXPECT_EQ(OccurrencesOf(clientAll, "boolean"), 0u);
}

TEST_F(GeneratedCensusTest, UserTypesAndClassOrder)
{
    // Kept as a list and not a set, so that a type declared twice shows up in the size check
    // below.
    std::vector<std::string> types =
        CapturesOf(clientAll, "tolua_usertype\\(tolua_S,\"([^\"]+)\"\\)");
    std::set<std::string> expected(CLASS_ORDER.begin(), CLASS_ORDER.end());
    expected.insert(TYPES_WITHOUT_CLASS.begin(), TYPES_WITHOUT_CLASS.end());
    // The task handle's type is named after the record it holds (see the surface test).
    expected.erase("SProcTaskQueryer");
    // One name replaces another, so the expected set keeps its size: 168 classes and 22 types
    // without a class make 190.
    expected.insert("SProcTaskQueryerRef");
    // Equal sets alone would hide duplicates. With 190 entries in the list and 190 names in the
    // expected set, each type must be declared exactly once.
    EXPECT_EQ(types.size(), 190u);
    EXPECT_EQ(std::set<std::string>(types.begin(), types.end()), expected);

    // Guards the table itself, so that an accidental edit of CLASS_ORDER is reported before the
    // comparison with the source.
    ASSERT_EQ(CLASS_ORDER.size(), 168u);
    // The captures ignore preprocessor branches and so can hold a class more than once; reducing
    // them to first appearances leaves the registration order to compare.
    EXPECT_EQ(FirstAppearances(CapturesOf(clientAll, "tolua_cclass\\(tolua_S,\"([^\"]+)\"")),
              CLASS_ORDER);
}

TEST_F(GeneratedCensusTest, NamesRegisteredMoreThanOnce)
{
    // Not const, because the lookups below use operator[], which may insert.
    Registrations registrations = RegistrationsOf(clientAll);
    std::map<std::string, int> repeated;
    int conflicts = 0;
    for (const auto& entry : registrations.counts)
    {
        // The scanner fills both maps with the same keys, so this lookup finds an existing entry
        // and adds none.
        const std::set<std::string>& kinds = registrations.kinds[entry.first];
        EXPECT_EQ(kinds.size(), 1u) << entry.first; // never two kinds under one name
        conflicts += kinds.size() != 1 ? 1 : 0;
        // A module opened again is the same table (the constants tests cover them).
        if (entry.second > 1 && kinds.count("tolua_module") == 0)
        {
            repeated[entry.first] = entry.second;
        }
    }
    // Comparing whole maps fails in both directions: on a new repeat missing from the table, and
    // on a listed one that is gone or has another count.
    EXPECT_EQ(repeated, REPEATED_NAMES);
    EXPECT_EQ(conflicts, 0);
    // The loop above leaves modules out of the comparison, so two are checked here by count. A
    // module that is absent would read as 0 and fail.
    EXPECT_EQ(registrations.counts["_G Playerdef"], 2);
    EXPECT_EQ(registrations.counts["_G SRepresentShare"], 1);
}

// Compares two independent records of the array lengths: the rows of the surface table and the
// index limits written into the generated accessors.
TEST_F(GeneratedCensusTest, ArrayLengthsMatchTheSurfaceTable)
{
    std::string error;
    std::vector<std::string> lengths;
    // TReadSurface reports trouble through error, which is checked only after the loop; without
    // that check a failed read would look like a table with no arrays.
    for (const std::string& row : TReadSurface(TOLVEK_CLIENT_ALL_SURFACE, error))
    {
        // The array of objects is bound by hand, which refuses nil for an element.
        if (row.compare(0, 6, "array ") == 0 && row.find(" PlayerInfo ") == std::string::npos)
        {
            // The length is the last field of the row, so the text after the final space is taken:
            // a row ending in " 8" gives "8". Lengths stay strings, as the captured bounds are
            // strings too.
            lengths.push_back(row.substr(row.rfind(' ') + 1));
        }
    }
    EXPECT_EQ(error, "");
    // The generated get and set functions bound the index, in registration order.
    std::vector<std::string> bounds = CapturesOf(clientAll, "tolua_index>=(\\d+)\\)");
    // Multisets ignore order but keep duplicates. A single array of length 8 must therefore
    // account for exactly two bounds of 8, one from its getter and one from its setter.
    std::multiset<std::string> generated(bounds.begin(), bounds.end());
    std::multiset<std::string> fromTable;
    for (const std::string& length : lengths)
    {
        fromTable.insert(length); // get
        fromTable.insert(length); // set
    }
    EXPECT_EQ(generated, fromTable);
}

// A plain TEST, since the fixture would load the client source, which is not needed here.
TEST(CfgToolCensusTest, RegistrationCounts)
{
    const std::string source = ReadGeneratedSource(TOLVEK_CFGTOOL_SOURCE);
    // Stops the test at once, so a missing file gives one clear message with its path and not a
    // series of wrong counts.
    ASSERT_FALSE(source.empty()) << TOLVEK_CFGTOOL_SOURCE;
    EXPECT_EQ(OccurrencesOf(source, "tolua_function(tolua_S,"), 111u);
    EXPECT_EQ(OccurrencesOf(source, "tolua_variable(tolua_S,"), 6u);
    EXPECT_EQ(OccurrencesOf(source, "tolua_constant(tolua_S,"), 15u);
    EXPECT_EQ(OccurrencesOf(source, "tolua_usertype(tolua_S,"), 20u);
    // Distinct names are counted, so a class that appears in both branches of a conditional adds
    // one and not two. Unlike the client test, this fixes only the number of classes and not their
    // order.
    EXPECT_EQ(FirstAppearances(CapturesOf(source, "tolua_cclass\\(tolua_S,\"([^\"]+)\"")).size(),
              16u);
    EXPECT_EQ(OccurrencesOf(source, "boolean"), 0u);
}
