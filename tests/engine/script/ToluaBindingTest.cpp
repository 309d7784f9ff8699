#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/script/SScriptEnv.h"
#include "tests/engine/script/ScriptTestSupport.h"
#include "tests/engine/script/pkg/TBindProbe.h"

// Generated from pkg/TestBind.pkg.
int tolua_TestBind_open(lua_State* tolua_S);

int TBindValue::s_live = 0;
int g_tbindLimit = 5;

namespace
{
class ToluaBindingTest : public ::testing::Test
{
protected:
    ToluaBindingTest() : env(SCreateScriptEnv("Client"))
    {
        EXPECT_NE(env.env, nullptr);
        env->SetPrinter(&printer);
        EXPECT_EQ(tolua_TestBind_open(env->GetLuaState()), 1);
        Run("probe = TBindProbe:new()");
    }

    ~ToluaBindingTest() override { Run("probe:delete()"); }

    void Run(const std::string& text)
    {
        ASSERT_EQ(env->DoString(text.c_str()), 1) << text << "\n" << printer.Joined();
    }

    // The result of the Lua expression `expression` as text.
    std::string Eval(const std::string& expression)
    {
        Run("result = tostring(" + expression + ")");
        lua_State* L = env->GetLuaState();
        lua_getglobal(L, "result");
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // The error text of calling `call` protected.
    std::string ErrorOf(const std::string& call)
    {
        Run("local ok, message = pcall(function() " + call + " end) result = tostring(message)");
        lua_State* L = env->GetLuaState();
        lua_getglobal(L, "result");
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // The error text of calling `call` protected, from the line of the chunk that raised it on
    // (the chunk's name is its own text).
    std::string ErrorAt(const std::string& call)
    {
        const std::string message = ErrorOf(call);
        const size_t line = message.find("]:");
        return line == std::string::npos ? message : message.substr(line + 1);
    }

    RecordingPrinter printer;
    EnvHolder env;
};
} // namespace

TEST_F(ToluaBindingTest, NumbersSaturateInsteadOfWrapping)
{
    struct Case
    {
        const char* call;
        const char* expected;
    };
    const Case cases[] = {
        {"probe:Set(3.7)", "3"},
        {"probe:Set(-3.7)", "-3"},
        {"probe:Set(1e12)", "2147483647"},
        {"probe:Set(-1e12)", "-2147483648"},
        {"probe:Set(0/0)", "0"},
        {"probe:Set('42')", "42"},
        {"probe:SetUInt(-1)", "0"},
        {"probe:SetUInt(4294967296)", "4294967295"},
        {"probe:SetUInt8(300)", "44"},
        {"probe:SetUInt8(-1)", "0"},
        {"probe:SetInt8(200)", "-56"},
        {"probe:SetInt16(40000)", "-25536"},
        {"probe:SetUInt16(65537)", "1"},
        {"probe:SetInt64(-1e30)", "-9.2233720368548e+18"},
        {"probe:SetFloat(0.1) == 0.1 and 1 or 0", "0"},
        {"probe:SetFloat(1e300)", "inf"},
        {"probe:SetDouble(0.1)", "0.1"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Eval(c.call), c.expected) << c.call;
    }
    Run("probe:Set(12.9)");
    EXPECT_EQ(Eval("probe:Value()"), "12");
}

TEST_F(ToluaBindingTest, ArrayOfTypedefElementsHoldsNumbers)
{
    Run("probe.bytes[0] = 300 probe.bytes[3] = -1");
    EXPECT_EQ(Eval("probe.bytes[0]"), "44");
    EXPECT_EQ(Eval("probe.bytes[3]"), "0");
    EXPECT_NE(ErrorOf("return probe.bytes[4]").find(":1: array indexing out of range."),
              std::string::npos);
    EXPECT_NE(ErrorOf("return probe.bytes[-1]").find(":1: array indexing out of range."),
              std::string::npos);
    EXPECT_NE(ErrorOf("return probe.bytes[1e20]").find(":1: array indexing out of range."),
              std::string::npos);
}

TEST_F(ToluaBindingTest, ArgumentErrorsUseTheGeneratorTexts)
{
    EXPECT_EQ(ErrorOf("probe:Set(true)"),
              "[string \"local ok, message = pcall(function() probe:...\"]:1: "
              "error in function 'Set'.\n"
              "     argument #2 is 'boolean'; 'number' expected.\n");
    EXPECT_NE(ErrorOf("probe:Set(1, 2)")
                  .find("error in function 'Set'.\n"
                        "     argument #3 is 'number'; '[no object]' expected.\n"),
              std::string::npos);
    EXPECT_NE(ErrorOf("probe.Set(5)")
                  .find("error in function 'Set'.\n"
                        "     argument #1 is 'number'; 'TBindProbe' expected.\n"),
              std::string::npos);
}

TEST_F(ToluaBindingTest, NullSelfNamesTheLuaName)
{
    // Value is the Lua name of the C++ method GetInt.
    EXPECT_NE(ErrorOf("TBindProbe.Value(nil)").find("invalid 'self' in function 'Value'"),
              std::string::npos);
    EXPECT_NE(ErrorOf("TBindProbe.Set(nil, 1)").find("invalid 'self' in function 'Set'"),
              std::string::npos);
    EXPECT_NE(ErrorOf("TBindProbe.delete(nil)").find("invalid 'self' in function 'delete'"),
              std::string::npos);
}

TEST_F(ToluaBindingTest, DeleteLetsGoOfALuaOwnedObject)
{
    // The collector of a deleted Lua-owned object does not free it again; the userdata is
    // dead afterwards, and the next object, wherever it lands, is a userdata of its own.
    Run("local p = TBindProbe:new_local() p:Set(3) p:delete() dead = p p = nil "
        "collectgarbage() collectgarbage()");
    EXPECT_NE(ErrorOf("dead:Value()")
                  .find("attempt to use the destroyed TBindProbe (field "
                        "'Value')"),
              std::string::npos);
    EXPECT_NE(ErrorOf("TBindProbe.delete(dead)").find("argument #1 is 'destroyed object'"),
              std::string::npos);
    Run("fresh = TBindProbe:new_local() fresh:Set(7)");
    EXPECT_EQ(Eval("fresh:Value()"), "7");
    EXPECT_EQ(Eval("rawequal(fresh, dead)"), "false");
    Run("dead = nil fresh = nil collectgarbage()");
}

TEST_F(ToluaBindingTest, DeclaredOnlyValuesReturnedByValueAreDeleted)
{
    int before = TBindValue::s_live;
    Run("values = {} for i = 1, 5 do values[i] = probe:MakeValue(i) end");
    EXPECT_EQ(TBindValue::s_live, before + 5);
    EXPECT_EQ(Eval("TBindProbe:ValueOf(values[3])"), "3");
    EXPECT_EQ(Eval("tolua.type(values[1])"), "TBindValue");
    Run("values = nil");
    env->CollectGarbage(-1);
    EXPECT_EQ(TBindValue::s_live, before);
    EXPECT_EQ(Eval("TBindProbe:LiveValues()"), std::to_string(before));
}

TEST_F(ToluaBindingTest, LocalObjectsAreCollectedOnce)
{
    Run("local p = TBindProbe() p:Set(1) p = TBindProbe:new_local()");
    env->CollectGarbage(-1);
    EXPECT_EQ(Eval("probe:Set(2)"), "2");
}

TEST_F(ToluaBindingTest, AssigningAReadOnlyVariableRaisesAnErrorAndChangesNothing)
{
    Run("child = TBindChild:new()");
    const struct
    {
        const char* assignment;
        const char* name;
        const char* reading;
        const char* value;
    } cases[] = {
        {"probe.fixedCount = 9", "fixedCount", "probe.fixedCount", "7"},
        {"child.fixedCount = 9", "fixedCount", "child.fixedCount", "7"},
        {"TBIND_LIMIT = 9", "TBIND_LIMIT", "TBIND_LIMIT", "5"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ErrorAt(c.assignment),
                  std::string(":1: attempt to set read-only variable '") + c.name + "'")
            << c.assignment;
        EXPECT_EQ(Eval(c.reading), c.value) << c.assignment;
    }
    EXPECT_EQ(g_tbindLimit, 5);
    // Variables with a setter, and fields of a script's own, are written as before.
    Run("probe.count = 3 child.count = 4 probe.note = 'mine' TBIND_NOTE = 1");
    EXPECT_EQ(Eval("probe.count .. ' ' .. child.count .. ' ' .. probe.note .. ' ' .. TBIND_NOTE"),
              "3 4 mine 1");
    // The same package opened again guards its variables once.
    EXPECT_EQ(tolua_TestBind_open(env->GetLuaState()), 1);
    EXPECT_EQ(ErrorAt("probe.fixedCount = 9"),
              ":1: attempt to set read-only variable 'fixedCount'");
    Run("child:delete()");
}

TEST_F(ToluaBindingTest, ObjectChecksAnswerTheSameEveryTime)
{
    // Every call is made twice: the first answer for an object's class is noted, and the
    // second must be the same, for the const form of the class and the plain form apart.
    Run("child = TBindChild:new() shared = TBindProbe:Shared() value = probe:MakeValue(4)");
    EXPECT_EQ(Eval("tolua.type(shared)"), "const TBindProbe");
    const struct
    {
        const char* call;
        const char* expected;
    } cases[] = {
        {"return probe:Set(3)", "3"},
        {"return child:Set(4)", "4"},
        {"return child:Value()", "4"},
        {"return shared:Value()", "0"},
        {"return shared:Set(1)", "argument #1 is 'const TBindProbe'; 'TBindProbe' expected."},
        {"return TBindProbe.Value(value)",
         "argument #1 is 'TBindValue'; 'const TBindProbe' expected."},
        {"return TBindProbe.Set(value, 1)", "argument #1 is 'TBindValue'; 'TBindProbe' expected."},
        {"return TBindProbe.Value(TBindChild)",
         "argument #1 is 'class TBindChild'; 'const TBindProbe' expected."},
        {"return TBindProbe.Set(nil, 1)", "invalid 'self' in function 'Set'"},
    };
    for (int round = 0; round < 2; ++round)
    {
        for (const auto& c : cases)
        {
            // The call's first result, or the error it raised.
            Run("ok, message = pcall(function() " + std::string(c.call) + " end)");
            const std::string got = Eval("message");
            EXPECT_NE(got.find(c.expected), std::string::npos)
                << c.call << " (round " << round << "): " << got;
        }
    }
    Run("child:delete()");
}

TEST_F(ToluaBindingTest, LookupsFindPeersMethodsAndVariablesInOrder)
{
    Run("child = TBindChild:new() child:Set(6) child.count = 2");
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"type(probe.Set)", "function"},
        {"type(child.Set)", "function"},
        {"child:Value()", "6"},
        {"child.count", "2"},
        {"child.fixedCount", "7"},
        {"probe.bytes[1]", "0"},
        {"probe.missing", "nil"},
        {"probe[1]", "nil"},
        {"probe['1']", "nil"},
        {"probe[' 2 ']", "nil"},
        {"probe.inf", "nil"},
        {"probe.nan", "nil"},
        {"probe['']", "nil"},
        // As the runtime answers: a class table does not reach its base's functions.
        {"type(TBindProbe.Value)", "function"},
        {"TBindChild.Value", "nil"},
        {"TBindChild.missing", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;

    // A field of the script's own stands before the class's method of that name, for that
    // object only, until it is cleared.
    Run("child.Value = 5 child.inf = 'i' child[3] = 'three'");
    EXPECT_EQ(Eval("child.Value .. ' ' .. child.inf .. ' ' .. child[3]"), "5 i three");
    EXPECT_EQ(Eval("probe:Value()"), "0");
    Run("child.Value = nil");
    EXPECT_EQ(Eval("child:Value()"), "6");
    Run("child:delete()");
}

// An object of a derived class reaches the variables of its base: every assignment to it
// answers as the same assignment to an object of the base class, its errors too.
TEST_F(ToluaBindingTest, AssignmentsThroughTheBaseClassAnswerAsOnTheBaseClass)
{
    Run("child = TBindChild:new()");
    // A setter entry that is not a C function is passed over: the value stays beside the
    // object.
    Run("rawget(TBindProbe, '.set').loose = function() error('a Lua setter ran') end");
    const struct
    {
        const char* assignment; // of object X
        const char* reading;
        const char* expected;
        const char* error; // a part of the error text, "" when it succeeds
    } cases[] = {
        {"X.count = 5", "X.count", "5", ""},
        {"X.count = 2.9", "X.count", "2", ""},
        {"X.count = 'many'", "X.count", "2",
         "invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n"},
        {"X.fixedCount = 1", "X.fixedCount", "7",
         ":1: attempt to set read-only variable 'fixedCount'"},
        {"X.mine = 'own'", "X.mine", "own", ""},
        {"X.inf = 3", "X.inf", "3", ""},
        {"X.isShown = 4", "X.isShown", "4", ""},
        {"X.loose = 6", "X.loose", "6", ""},
        {"X[2] = 'two'", "X[2]", "two", ""},
    };
    for (const char* object : {"probe", "child"})
    {
        for (const auto& c : cases)
        {
            std::string assignment = c.assignment;
            std::string reading = c.reading;
            assignment.replace(0, 1, object);
            reading.replace(0, 1, object);
            Run("ok, message = pcall(function() " + assignment + " end)");
            const std::string error = Eval("ok and '' or message");
            if (*c.error == '\0')
                EXPECT_EQ(error, "") << assignment;
            else
                EXPECT_NE(error.find(c.error), std::string::npos) << assignment << ": " << error;
            EXPECT_EQ(Eval(reading), c.expected) << assignment;
        }
    }
    EXPECT_EQ(Eval("rawget(TBindProbe, 'mine')"), "nil") << "kept beside each object";
    Run("child:delete()");
}
