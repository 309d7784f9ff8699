/*
 * Checks the number constants that the generated binding puts into Lua, both as module tables such
 * as Playerdef and as globals. Some tests read the live script environment and compare it with
 * expected values; the last two search the text of the generated source instead, because repeated
 * registrations and the order of openings cannot be seen in the finished tables. MODULE_COUNTS
 * ties the two together: its name counts are held against the expected rows, its registration
 * counts against the source.
 */
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/core/SClientCoreValues.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"
#include "tests/client/scriptapi/ExpectedConstants.h"

namespace
{
// The two counts differ where a name is registered more than once, since the later registration
// writes the same field again: Taskdef has 111 registrations but 103 fields.
struct ModuleCount
{
    const char* module;
    int registrations;
    int names;
};

// Registrations (a name opened twice counts twice) and distinct names per
// module, in the order the modules are first opened.
const ModuleCount MODULE_COUNTS[] = {
    {"Playerdef", 282, 281},     {"Npcdef", 236, 233}, {"Skilldef", 329, 329},
    {"Itemdef", 123, 123},       {"Chatdef", 53, 53},  {"Frienddef", 25, 25},
    {"Maildef", 31, 31},         {"Teamdef", 0, 0},    {"Aucdef", 0, 0},
    {"Taskdef", 111, 103},       {"Mapdef", 161, 158}, {"Ibdef", 53, 53},
    {"Leaguedef", 167, 167},     {"Oflmsgdef", 6, 6},  {"GMdef", 3, 3},
    {"SRepresentShare", 32, 32}, {"Ctrldef", 20, 20},  {"Moviedef", 48, 48},
    {"Rankdef", 27, 27},
};

typedef std::map<std::string, double> Fields;

// Empty when the file cannot be opened. Both callers assert on that first, as a wrong path would
// otherwise look like missing modules.
std::string GeneratedSource()
{
    std::ifstream in(TOLVEK_CLIENT_ALL_SOURCE);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ConstantModulesTest : public ClientScriptTest
{
protected:
    // Every field of the global table `module`; a field that is not a number
    // is recorded as NaN so that it fails any comparison.
    Fields FieldsOf(const std::string& module)
    {
        Fields fields;
        lua_getglobal(L, module.c_str());
        EXPECT_TRUE(lua_istable(L, -1)) << module;
        if (lua_istable(L, -1))
        {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0)
            {
                // The key's type is checked first because lua_tostring would turn a number key
                // into a string in place and upset lua_next. Only the value is popped below; the
                // key stays on the stack for the next step.
                std::string key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : "?";
                fields[key] = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : NAN;
                lua_pop(L, 1);
            }
        }
        // Pops the global in either case, so the stack is level even when it was no table; the
        // result is then empty.
        lua_pop(L, 1);
        return fields;
    }

    std::map<std::string, Fields> Expected()
    {
        std::map<std::string, Fields> modules;
        for (const ModuleCount& count : MODULE_COUNTS)
        {
            // The lookup alone creates an empty entry, so Teamdef and Aucdef, which have no
            // constants, are compared too.
            modules[count.module];
        }
        for (const ExpectedConstant& row : ExpectedModuleConstants())
        {
            // Checked before the assignment, which would otherwise hide a name listed twice for
            // one module.
            EXPECT_EQ(modules[row.module].count(row.name), 0u) << row.module << "." << row.name;
            modules[row.module][row.name] = row.value;
        }
        return modules;
    }
};
} // namespace

TEST_F(ConstantModulesTest, ExpectedTableMatchesTheModuleCounts)
{
    std::map<std::string, Fields> expected = Expected();
    // A row whose module is not in MODULE_COUNTS would have added a twentieth entry.
    EXPECT_EQ(expected.size(), 19u);
    for (const ModuleCount& count : MODULE_COUNTS)
    {
        EXPECT_EQ(expected[count.module].size(), static_cast<size_t>(count.names)) << count.module;
    }
    // This is the sum of the name counts in MODULE_COUNTS.
    EXPECT_EQ(ExpectedModuleConstants().size(), 1692u);
}

// Compares in both directions: the first loop finds missing or changed names, the second names the
// extra ones, for which the size check gives only a number.
TEST_F(ConstantModulesTest, EveryModuleHoldsExactlyItsNumbers)
{
    for (const auto& module : Expected())
    {
        Fields actual = FieldsOf(module.first);
        EXPECT_EQ(actual.size(), module.second.size()) << module.first;
        for (const auto& field : module.second)
        {
            auto found = actual.find(field.first);
            // Fatal because the next line dereferences the iterator.
            ASSERT_NE(found, actual.end()) << module.first << "." << field.first;
            EXPECT_EQ(found->second, field.second) << module.first << "." << field.first;
        }
        for (const auto& field : actual)
        {
            EXPECT_EQ(module.second.count(field.first), 1u)
                << "extra " << module.first << "." << field.first;
        }
        // Without a metatable a module is a plain table, so a name it lacks reads as nil and
        // raises no error.
        EXPECT_EQ(Eval("getmetatable(" + module.first + ")"), "nil") << module.first;
    }
}

TEST_F(ConstantModulesTest, RootConstantsReadAsGlobals)
{
    for (const ExpectedConstant& row : ExpectedRootConstants())
    {
        // A missing or non-numeric global makes `result` false, which the type check below then
        // reports under the constant's name.
        Run(std::string("result = type(") + row.name + ") == 'number' and " + row.name);
        lua_getglobal(L, "result");
        EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER) << row.name;
        EXPECT_EQ(lua_tonumber(L, -1), row.value) << row.name;
        lua_pop(L, 1);
    }
    EXPECT_EQ(ExpectedRootConstants().size(), 34u);
    // Scripts compare with the client core's own application types.
    const std::pair<const char*, int> appTypes[] = {{"TVK_APP_NORMAL", TVK_APP_NORMAL},
                                                    {"TVK_APP_TINY", TVK_APP_TINY},
                                                    {"TVK_APP_WEB", TVK_APP_WEB},
                                                    {"TVK_APP_PARSER", TVK_APP_PARSER}};
    for (const auto& appType : appTypes)
    {
        EXPECT_EQ(Eval(appType.first), std::to_string(appType.second)) << appType.first;
    }
}

// Playerdef, Npcdef and Taskdef are the modules that the generated code opens twice. If the second
// opening made a fresh table, the names from the first would be gone.
TEST_F(ConstantModulesTest, LaterOpeningsAddToTheSameTables)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Playerdef.player_newrole_reward", "4096"},
        {"Playerdef.player_guide_walk", "0"},
        {"Playerdef.UnknownStatus", "-1"},
        {"Playerdef.Maintaining", "10"},
        {"Npcdef.rot_chg_null", "2"},
        {"Npcdef.rot_chg_sync", "1"},
        {"Npcdef.ray_pick_effect", "8"},
        {"Npcdef.npc_func_shop", "64"},
        {"Taskdef.task_board_billboard", "2"},
        {"Taskdef.task_board_type_num", "3"},
        {"Taskdef.tt_main", "1"},
        {"Taskdef.tasknpc_none", "-1"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Eval(c.first), c.second) << c.first;
    }
}

TEST_F(ConstantModulesTest, NamesStayInTheirOwnTable)
{
    // Two modules may hold the same name as separate fields: oflmsg_type_num is 6 in both
    // Oflmsgdef and Leaguedef, while oflmsg_league_title is in Leaguedef only. Names such as
    // ib_op_result_bagfull are globals and do not appear in the module of similar name.
    const std::pair<const char*, const char*> cases[] = {
        {"Oflmsgdef.oflmsg_league_title", "nil"},
        {"Leaguedef.oflmsg_league_title", "5"},
        {"Oflmsgdef.oflmsg_type_num", "6"},
        {"Leaguedef.oflmsg_type_num", "6"},
        {"ib_op_result_bagfull", "8"},
        {"Ibdef.ib_op_result_bagfull", "nil"},
        {"Npcdef.task_state_gain", "1"},
        {"Taskdef.task_state_gain", "nil"},
        {"Maintaining", "nil"},
        {"player_newrole_reward", "nil"},
        {"Skilldef.skill_dmg_honor_speedkill", "nil"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Eval(c.first), c.second) << c.first;
    }
    // Changing a module's field leaves the other module's copy alone.
    Run("Leaguedef.oflmsg_sysmsg = 99");
    EXPECT_EQ(Eval("Oflmsgdef.oflmsg_sysmsg"), "1");
}

TEST_F(ConstantModulesTest, LargeNegativeAndMisspelledValuesAreExact)
{
    // 1073741825 is 2^30 + 1; a float with its 24 bits of precision would round it to 1073741824,
    // the value of npc_func_tabguide_click. The spellings "honer", "frined" and "sucess" are the
    // registered ones, and a corrected name reads as nil, as NamesStayInTheirOwnTable shows for
    // skill_dmg_honor_speedkill.
    const std::pair<const char*, const char*> cases[] = {
        {"Npcdef.npc_func_type", "1073741825"},
        {"Npcdef.npc_func_tabguide_click", "1073741824"},
        {"Npcdef.append_attr_null", "-1"},
        {"Playerdef.player_newrole_lottery", "536870912"},
        {"Mapdef.trap_invalid", "-1"},
        {"Itemdef.itempart_unidentified", "-1"},
        {"Skilldef.skill_attr_cast_radius", "54"},
        {"Mapdef.map_attr_num", "160"},
        {"Skilldef.skill_dmg_honer_speedkill", "512"},
        {"Frienddef.frined_already_exist", "8"},
        {"Maildef.TVK_MAIL_MAX_MONEY", "100000000"},
        {"ib_op_result_sucess", "0"},
        {"ib_op_result_num", "23"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Eval(c.first), c.second) << c.first;
    }
    // Tests the number itself, since its printed text could hide a small fraction.
    EXPECT_EQ(Eval("math.floor(Npcdef.npc_func_type) == Npcdef.npc_func_type"), "true");
}

TEST_F(ConstantModulesTest, EmptyModulesAndTruthValues)
{
    // next gives nil for an empty table, while a module that is no table would give "false", so
    // the two can be told apart.
    EXPECT_EQ(Eval("type(Teamdef) == 'table' and next(Teamdef)"), "nil");
    EXPECT_EQ(Eval("type(Aucdef) == 'table' and next(Aucdef)"), "nil");
    EXPECT_EQ(Eval("type(Teamdef)"), "table");
    EXPECT_EQ(Eval("type(Aucdef)"), "table");
    EXPECT_EQ(Eval("getmetatable(Playerdef)"), "nil");
    EXPECT_EQ(Eval("STRUE .. SFALSE .. SNULL"), "100");
    EXPECT_EQ(Eval("TVK_APP_WEB"), "2");
    EXPECT_EQ(Eval("net_state_mobile"), "2");
}

TEST_F(ConstantModulesTest, ModulesOpenInRegistrationOrder)
{
    std::string source = GeneratedSource();
    ASSERT_FALSE(source.empty()) << TOLVEK_CLIENT_ALL_SOURCE;
    std::vector<std::string> opened;
    std::regex moduleLine("tolua_module\\(tolua_S,\"([^\"]+)\",0\\);");
    // The iterator refers to both `source` and `moduleLine`, so neither may change or go away
    // during the loop. Capture 1 is the module's name.
    for (auto it = std::sregex_iterator(source.begin(), source.end(), moduleLine);
         it != std::sregex_iterator(); ++it)
    {
        opened.push_back((*it)[1].str());
    }
    // There are 22 openings for 19 modules, as Npcdef, Playerdef and Taskdef come a second time.
    const std::vector<std::string> expected = {
        "Playerdef", "Npcdef",    "Skilldef", "Itemdef",         "Chatdef", "Frienddef",
        "Maildef",   "Teamdef",   "Aucdef",   "Taskdef",         "Mapdef",  "Ibdef",
        "Leaguedef", "Oflmsgdef", "GMdef",    "SRepresentShare", "Npcdef",  "Playerdef",
        "Ctrldef",   "Taskdef",   "Moviedef", "Rankdef"};
    EXPECT_EQ(opened, expected);
}

TEST_F(ConstantModulesTest, RegistrationsPerModule)
{
    // Counted in the generated open function: the constants between a
    // module's begin and end, over all of its openings.
    std::string source = GeneratedSource();
    ASSERT_FALSE(source.empty()) << TOLVEK_CLIENT_ALL_SOURCE;
    std::set<std::string> modules;
    for (const ModuleCount& count : MODULE_COUNTS)
    {
        modules.insert(count.module);
    }
    std::map<std::string, int> registrations;
    std::istringstream lines(source);
    std::string line;
    // The module whose block the scan is in, or empty outside such a block. Counts add up over
    // repeated openings because the map is keyed by name.
    std::string current;
    std::smatch match;
    std::regex begin("tolua_beginmodule\\(tolua_S,\"([^\"]+)\"\\);");
    std::regex constant("tolua_constant\\(tolua_S,\"[^\"]+\",");
    while (std::getline(lines, line))
    {
        if (std::regex_search(line, match, begin))
        {
            // A block that is not one of the listed modules leaves `current` empty, so its
            // constants are passed over, as are those outside any named block.
            current = modules.count(match[1].str()) ? match[1].str() : "";
            if (!current.empty())
            {
                registrations[current];
            }
        }
        else if (line.find("tolua_endmodule") != std::string::npos)
        {
            current.clear();
        }
        else if (!current.empty() && std::regex_search(line, constant))
        {
            ++registrations[current];
        }
    }
    for (const ModuleCount& count : MODULE_COUNTS)
    {
        EXPECT_EQ(registrations[count.module], count.registrations) << count.module;
    }
    EXPECT_EQ(registrations.size(), 19u);
}
