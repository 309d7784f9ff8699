/*
 * Checks the fixed-point vector and math classes as Lua scripts see them: construction, angle
 * arithmetic, table look-ups, distances and the errors for wrong arguments. The fixture installs
 * its own math object as the engine's global one, runs the snippets against it through the Lua
 * global m, and puts the former object back afterwards. Angles are whole steps, with 16384 as a
 * quarter turn, and sines, cosines and unit vectors are scaled by the factor 65536. Expected
 * values keep the integer effects such as truncation and wrapping, so they differ in places from
 * exact mathematics.
 */
#include <string>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/math/SLogicMath.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"

namespace
{
// The Client environment with the client's math object (65535, 65536,
// 65536) installed.
class LogicMathBindingTest : public ClientScriptTest
{
protected:
    void SetUp() override
    {
        // If the tables cannot be built the set-up stops here, before the global pointer is
        // changed.
        ASSERT_EQ(m_math.Init(65535, 65536, 65536), 1);
        // The former object is remembered because m_math dies with the fixture, and the global
        // pointer must not go on pointing at it.
        m_previous = SGetMathUtil();
        SSetMathUtil(&m_math);
        Run("m = g_pMathUtility");
    }

    void TearDown() override { SSetMathUtil(m_previous); }

    void ExpectAll(const std::string& setup,
                   std::initializer_list<std::pair<const char*, const char*>> cases)
    {
        // The setup runs once, and the cases then run in order in the same Lua state. They can
        // read the globals it made, and a change made by one case is seen by the next.
        Run(setup);
        for (const auto& [code, value] : cases)
            EXPECT_EQ(Eval(code), value) << code;
    }

    void ExpectError(const std::string& code, const std::string& text)
    {
        // Only a part of the message has to match, since Lua may put the place of the error in
        // front of it. The whole message is printed on failure.
        std::string error = ErrorOf(code);
        EXPECT_NE(error.find(text), std::string::npos) << code << "\n" << error;
    }

    // The global pointer refers to this member from SetUp to TearDown.
    SLogicMath m_math;
    SLogicMath* m_previous = nullptr;
};

// Show(v) gives the three coordinates; Owned(v) hands an engine-owned
// vector to Lua, which frees it.
constexpr const char* SHOW = "function Show(v) return v.X .. ' ' .. v.Y .. ' ' .. v.Z end "
                             "function Owned(v) tolua.takeownership(v) return v end";

TEST_F(LogicMathBindingTest, VectorsAndTheirConstructors)
{
    // A vector made without arguments is -1 -1 -1, which IsValidPos rejects, and a missing third
    // number becomes 0. An object from new is not owned by Lua, so Owned passes it to the
    // collector, while the call form and new_local need no such step.
    ExpectAll(SHOW,
              {
                  {"Show(SLogicVector())", "-1 -1 -1"},
                  {"SLogicVector():IsValidPos()", "0"},
                  {"Show(SLogicVector(1, 2))", "1 2 0"},
                  {"Show(Owned(SLogicVector:new(4, 5, 6)))", "4 5 6"},
                  {"Show(Owned(SLogicVector:new()))", "-1 -1 -1"},
                  {"Show(SLogicVector:new_local())", "-1 -1 -1"},
                  {"Show(SLogicVector(SLogicVector(7, 8, 9)))", "7 8 9"},
                  {"tolua.type(SLogicVector(1, 2))", "SLogicVector"},
                  {"SLogicVector(0, 0, 0):IsValidPos() .. SLogicVector(0, 0, 0):IsZero()", "11"},
                  {"SLogicVector(0, -1, 0):IsValidPos() .. SLogicVector(0, 1, 0):IsZero()", "00"},
              });
    // A text, a nil and a single number fit none of the constructors. The error names 'new'
    // although the class was called directly.
    ExpectError("SLogicVector('a')", "error in function 'new'.");
    ExpectError("SLogicVector(nil)", "error in function 'new'.");
    ExpectError("SLogicVector(1)", "error in function 'new'.");

    // Normalize scales to the factor and cuts the fraction: for (3, 4, 0) it gives 3/5 * 65536 =
    // 39321.6, hence 39321, and 4/5 * 65536 = 52428.8, hence 52428. A zero vector stays zero, so
    // there is no division by its length. Clear sets -1 where Zero sets 0. The Z value
    // -2147483648.5 is cut towards zero and so still fits 32 bits.
    ExpectAll("v = SLogicVector(3, 4, 0) v:Normalize() z = SLogicVector(0, 0, 0) z:Normalize() "
              "e = SLogicVector(0, 0, 0) e:ExtendByAngle(16384, 100) "
              "f = SLogicVector(0, 0, 0) f:ExtendByAngle(0, 100) "
              "g = SLogicVector(1, 1, 1) g:Extend(SLogicVector(0, 10, 0), 5) "
              "c = SLogicVector(5, 5, 5) c:Clear() d = SLogicVector(5, 5, 5) d:Zero() "
              "t = SLogicVector(100, 0, 7) t:TransLocalToWorld(16384) "
              "w = SLogicVector(0, 100, 7) w:TransWorldToLocal(16384) "
              "v.Z = -2147483648.5",
              {
                  {"Show(v)", "39321 52428 -2147483648"},
                  {"Show(z)", "0 0 0"},
                  {"Show(e)", "0 100 0"},
                  {"Show(f)", "100 0 0"},
                  {"Show(g)", "1 6 1"},
                  {"Show(c) .. ' ' .. Show(d)", "-1 -1 -1 0 0 0"},
                  {"Show(t)", "0 100 7"},
                  {"Show(w)", "100 0 7"},
                  {"SLogicVector(1, 0, 0):AngleTo(SLogicVector(0, 1, 0))", "16383"},
                  {"select('#', SLogicVector(3, 4, 0):Normalize())", "0"},
              });
}

// ClampAngle brings 70000 to 70000 - 65536 = 4464, but -65536 becomes 65536 and not 0. AngleDiff
// takes the shorter way round, so 10 and 65530 are 16 apart; for -2147483648 and 1 the 32-bit
// difference wraps to 2147483647, and 65536 minus that is -2147418111. AngleNagtive adds half a
// turn up to 32768 and subtracts it above, as in 40000 - 32768 = 7232.
TEST_F(LogicMathBindingTest, AnglesAndClamps)
{
    // SFixAngle holds the first angle within the given distance of the second: 100 against 50 with
    // 10 gives 60. Across the end of the circle it wraps by 65535, so 100 - 200 + 65535 = 65435.
    // Clamp looks at the lower bound first, which is why 2 between the swapped bounds 3 and 1
    // gives 3. Abs leaves -2147483648 as it is, because 32 bits hold no positive counterpart.
    ExpectAll("", {
                      {"m:ClampAngle(-1)", "65535"},
                      {"m:ClampAngle(70000)", "4464"},
                      {"m:ClampAngle(-65536)", "65536"},
                      {"m:AngleDiff(10, 65530)", "16"},
                      {"m:AngleDiff(0, 32768)", "32768"},
                      {"m:AngleDiff(-2147483648, 1)", "-2147418111"},
                      {"m:AngleNagtive(0)", "32768"},
                      {"m:AngleNagtive(32768)", "65536"},
                      {"m:AngleNagtive(40000)", "7232"},
                      {"m:AngleNagtive(2147483647)", "2147450879"},
                      {"SFixAngle(100, 50, 10)", "60"},
                      {"SFixAngle(50, 100, 10)", "90"},
                      {"SFixAngle(65000, 100, 200)", "65435"},
                      {"SFixAngle(100, 65000, 600)", "65"},
                      {"SFixAngle(7, 7, 10)", "7"},
                      {"SIsDestDirRightSide(100, 0)", "1"},
                      {"SIsDestDirRightSide(40000, 0)", "0"},
                      {"SIsDestDirRightSide(32768, 0)", "1"},
                      {"SIsDestDirRightSide(100, 40000)", "1"},
                      {"SIsDestDirRightSide(35000, 40000)", "0"},
                      {"m:Clamp(5, 1, 3) .. m:Clamp(0, 1, 3) .. m:Clamp(2, 3, 1)", "313"},
                      {"m:Abs(-5) .. ' ' .. m:Abs(-2147483648)", "5 -2147483648"},
                      {"table.concat({SAngleToSI32(7.9)}, ' ')", "7 7"},
                      {"SSI32ToAngle(-3.5)", "-3"},
                  });
}

// Several bindings return an argument after the result, so the cosine of 5 comes back as "65535
// 5". table.concat and select show these extra values, while a plain Eval is compared with the
// first one only.
TEST_F(LogicMathBindingTest, TablesAndEngineOperations)
{
    // TransDeltaLocalToWorld returns two numbers for the flat form and three for the spatial one,
    // and the trailing 9, 9, 9 do not enter the result. Pow with the whole exponent 3 cuts the
    // base 2.9 to 2 and gives 8, while the exponent 0.5 keeps its fraction. For the shape case a
    // packer's 64-byte buffer lends its address to the cast, and the local p keeps that buffer
    // alive during the call.
    ExpectAll(
        "",
        {
            {"table.concat({m:AngleCos(5)}, ' ')", "65535 5"},
            {"m:AngleCos(0)", "65536"},
            {"m:AngleSin(16384)", "65536"},
            {"m:AngleCos(-1) == m:AngleCos(65534)", "true"},
            {"m:AngleCos(-65536) == m:AngleCos(65535)", "true"},
            {"select(2, m:AngeleTan(8192))", "8192"},
            {"m:Sqrt(1000000) .. ' ' .. m:Sqrt(-4)", "1000 0"},
            {"m:GetFactor()", "65536"},
            {"m:AngleACos(65536) .. ' ' .. m:AngleASin(65536)", "0 16384"},
            {"m:AngleAtan(0, 10)", "16384"},
            {"m:RotByZAxis(0, 10) .. ' ' .. m:RotByZAxis(SLogicVector(0, 10, 0))", "16383 16383"},
            {"table.concat({m:TransDeltaLocalToWorld(100, 0, 16384, 0, 0)}, ' ')", "0 100"},
            {"select('#', m:TransDeltaLocalToWorld(1, 2, 3, 0, 0, 0, 0, 0, 0))", "3"},
            {"table.concat({m:TransDeltaLocalToWorld(1, 2, 3, 0, 0, 0, 9, 9, 9)}, ' ')", "1 2 3"},
            {"m:Pow(2.9, 3)", "8"},
            {"string.format('%.5f', m:Pow(2, 0.5))", "1.41421"},
            // No binding makes a shape: only an address is cast to one (a vector is none).
            {"tolua.cast(SLogicVector(1, 2, 3), 'SNavBaseShape')", "nil"},
            {"(function() local p = SBinaryPacker() p:ChkReinit(64) "
             "local s = tolua.cast(p:GetPtr(), 'SNavBaseShape') "
             "return m:ShapeIntersetShape(s, s) end)()",
             "0"},
        });
}

TEST_F(LogicMathBindingTest, DistancesWrapWithoutOverflow)
{
    // For (3, 4, 12) the flat square is 9 + 16 = 25 and the full one 25 + 144 = 169, with the
    // roots 5 and 13. The two large results are the wrapped integers as Lua prints a double, with
    // 14 significant digits.
    ExpectAll("u = SLogicVector(0, 0, 0) v = SLogicVector(3, 4, 12) "
              "far = SLogicVector(2000000000, -2000000000, 2000000000) "
              "near = SLogicVector(-2000000000, 2000000000, -2000000000)",
              {
                  {"m:DistanceSquare2D(u, v) .. ' ' .. m:Distance2D(u, v)", "25 5"},
                  {"m:DistanceSquare(u, v) .. ' ' .. m:Distance(u, v)", "169 13"},
                  {"m:DotProduct(v, v) .. ' ' .. m:Length(v) .. ' ' .. m:Length2D(v)", "169 13 5"},
                  // 4,000,000,000 wraps to -294,967,296 as a 32-bit difference.
                  {"m:DistanceSquare2D(far, near)", "1.740114114191e+17"},
                  // 3 * 4e18 wraps past 2^63 like every 64-bit sum.
                  {"m:DotProduct(far, far)", "-6.4467440737096e+18"},
                  {"m:AngleBetweenLine(SLogicVector(1, 0, 0), SLogicVector(0, 1, 0))", "16383"},
              });
    // The expected value is read from the object's own table, so the test does not depend on how
    // the entry was rounded.
    EXPECT_EQ(Eval("m:AngeleTan(8192)"), std::to_string(m_math.GetTanTable()[8192]));
    // One number reaches the slope form, two the direction form.
    EXPECT_EQ(Eval("m:AngleAtan(65536)"), std::to_string(m_math.AngleAtan(65536)));
    EXPECT_EQ(Eval("m:AngleAtan(65536, 0)"), std::to_string(m_math.AngleAtan(65536, 0)));
    // The rotated vector is written into out, and the call itself returns the angle. With nil in
    // place of out, as in the next case, the angle still comes back.
    Run("out = SLogicVector(0, 0, 0) n = m:RotVectorByZAxis(SLogicVector(100, 0, 5), 16384, out)");
    EXPECT_EQ(Eval("n .. ' ' .. out.X .. ' ' .. out.Y .. ' ' .. out.Z"), "16384 0 100 5");
    EXPECT_EQ(Eval("m:RotVectorByZAxis(SLogicVector(1, 0, 0), 5, nil)"), "5");
    // The second vector is projected on the first: the part of (3, 4, 0) along the X axis is (3,
    // 0, 0). The same call with nil as the target, below, only has to end without an error.
    Run("m:ProjectVector(SLogicVector(10, 0, 0), SLogicVector(3, 4, 0), out)");
    EXPECT_EQ(Eval("out.X .. ' ' .. out.Y"), "3 0");
    Run("m:ProjectVector(SLogicVector(10, 0, 0), SLogicVector(3, 4, 0), nil)");
    // Reflecting (1, -1, 0) at the normal (0, 1, 0) turns the Y part round. The result has the
    // base vector type, which carries the coordinates but no methods.
    Run("r = m:ReflectDir(SLogicVector(1, -1, 0), SLogicVector(0, 1, 0))");
    EXPECT_EQ(Eval("tolua.type(r) .. ' ' .. r.X .. ' ' .. r.Y"), "SLogicVectorBase 1 1");
}

TEST_F(LogicMathBindingTest, MathObjectVariableAndReinit)
{
    // The variable and the function give the very same Lua value, not two wrappers of one object.
    EXPECT_EQ(Eval("rawequal(g_pMathUtility, SGetMathUtil())"), "true");
    EXPECT_EQ(Eval("tolua.type(g_pMathUtility)"), "SLogicMath");
    Run("g_pMathUtility = nil");
    // Assigning nil raises no error and leaves the C++ pointer alone. A value of a wrong type
    // raises an error and changes nothing either.
    EXPECT_EQ(SGetMathUtil(), &m_math);
    ExpectError("g_pMathUtility = 5", "invalid type in variable assignment.");
    EXPECT_EQ(SGetMathUtil(), &m_math);

    // Counts the tables cannot work with leave the tables as they were.
    for (const char* call : {"m:Init(1, 65536, 65536)", "m:Init(65535, 3, 65536)",
                             "m:Init(65535, 65536, 0)", "m:Init(65535, 65536, 4294967295)"})
        EXPECT_EQ(Eval(call), "0") << call;
    // The length still comes out as 5, so the refused calls before it did not touch the working
    // tables.
    EXPECT_EQ(Eval("m:Length(SLogicVector(3, 4, 0))"), "5");
    // With 360 steps to the turn and the factor 1000, step 90 is a quarter turn and its sine is
    // the factor itself.
    EXPECT_EQ(Eval("m:Init(100, 360, 1000) .. ' ' .. m:GetFactor() .. ' ' .. m:AngleSin(90)"),
              "1 1000 1000");
    // Init without arguments goes back to the factor 65536 and the quarter turn at 16384.
    EXPECT_EQ(Eval("m:Init()"), "1");
    EXPECT_EQ(Eval("m:GetFactor() .. ' ' .. m:AngleSin(16384)"), "65536 65536");

    // Without tables every look-up answers 0 and nothing reads freed memory.
    Run("m:UnInit()");
    EXPECT_EQ(Eval("m:AngleCos(0) .. m:AngleSin(5) .. m:AngeleTan(1) .. m:Sqrt(1000000)"), "0000");
    EXPECT_EQ(Eval("m:Length(SLogicVector(3, 4, 0)) .. m:AngleACos(5) .. m:AngleAtan(3, 4) .. "
                   "m:RotByZAxis(3, 4) .. m:AngleAtan(7)"),
              "00000");
    // Without tables Normalize and ExtendByAngle leave the vector as it was instead of setting it
    // to zero. The local-to-world step, in contrast, answers 0 0.
    Run("v = SLogicVector(3, 4, 0) v:Normalize() v:ExtendByAngle(100, 100)");
    EXPECT_EQ(Eval("v.X .. ' ' .. v.Y"), "3 4");
    EXPECT_EQ(Eval("table.concat({m:TransDeltaLocalToWorld(100, 0, 16384, 0, 0)}, ' ')"), "0 0");
    // The object can be initialised again after UnInit.
    EXPECT_EQ(Eval("m:Init()"), "1");
}

TEST_F(LogicMathBindingTest, ClassTablesAndArgumentErrors)
{
    // The keys are sorted because pairs has no fixed order. Names with '__' and '.collector' are
    // skipped here, and the collector is checked on its own further down.
    Run("function Names(class) local list = {} for k, v in pairs(class) do "
        "  if type(v) == 'function' and k:sub(1, 2) ~= '__' and k ~= '.collector' then "
        "    list[#list + 1] = k end end table.sort(list) return table.concat(list, ' ') end");
    EXPECT_EQ(Eval("Names(SLogicVectorBase)"), "");
    EXPECT_EQ(Eval("Names(SLogicVector)"),
              ".call AngleTo Clear Extend ExtendByAngle IsValidPos IsZero Normalize "
              "TransLocalToWorld TransWorldToLocal Zero new new_local");
    EXPECT_EQ(Eval("Names(SLogicMath)"),
              "Abs AngeleTan AngleACos AngleASin AngleAtan AngleBetweenLine AngleCos AngleDiff "
              "AngleNagtive AngleSin CaluLastSpeed Clamp ClampAngle Distance Distance2D "
              "DistanceSquare DistanceSquare2D DotProduct GetFactor Init Length Length2D "
              "PointIntersetShape Pow ProjectVector ReflectDir RotByZAxis RotVectorByZAxis "
              "ShapeIntersetShape Sqrt TransDeltaLocalToWorld UnInit");
    // rawget looks only into the class's own table, so a collector inherited from the base class
    // would not count for SLogicVector.
    EXPECT_EQ(Eval("type(rawget(SLogicVectorBase, '.collector')) .. "
                   "type(rawget(SLogicVector, '.collector'))"),
              "functionfunction");
    ExpectError("m:AngleCos()", "error in function 'AngleCos'.");
    // The dot call hands nil over as the object, so the binding's own check has to answer.
    ExpectError("SLogicMath.Abs(nil, 1)", "invalid 'self' in function 'Abs'");
    ExpectError("m:Length(nil)", "error in function 'Length'.");
    ExpectError("SLogicVector.Normalize(nil)", "invalid 'self' in function 'Normalize'");
    ExpectError("SLogicVector(1, 2).X = 'x'", "invalid type in variable assignment.");
}
} // namespace
