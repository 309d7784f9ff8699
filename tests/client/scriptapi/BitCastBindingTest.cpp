/*
 * Drives the bit and cast helpers from Lua and compares the text of each result with an expected
 * string. Tables of expressions go through Eval, Run prepares globals that later expressions use,
 * and ExpectError covers calls that must be refused. Together the tests fix the 32-bit results for
 * out-of-range input, the exact set of method names, and the passage between addresses, holders
 * and strings.
 */
#include <string>

#include <gtest/gtest.h>

#include "client/logic/core/SBitUtility.h"
#include "tests/client/scriptapi/FileBindingTestSupport.h"

namespace
{
using BitCastBindingTest = FileBindingTest;

struct Expression
{
    const char* code;
    const char* value;
};

TEST_F(BitCastBindingTest, BitOperationsOn32Bits)
{
    Run("b = SGetGBitUtility()");
    // Out-of-range arguments clamp: -1 enters UAnd as 0, and 4294967296 enters And as 2147483647.
    // A negative count shifts right, keeping the sign in BitAsh (-8 by -1 gives -4) and filling
    // with zeros in UBitAsh. Counts work modulo 32, so 33 shifts by 1, while 32 and -2147483648
    // shift by 0.
    const Expression cases[] = {
        {"b:And(-1, 255)", "255"},
        {"b:Or(1, 2)", "3"},
        {"b:BitNot(0)", "-1"},
        {"b:UBitNot(0)", "4294967295"},
        {"b:UAnd(-1, 255)", "0"},
        {"b:UAnd(4294967295, 255)", "255"},
        {"b:UOr(4294967040, 255)", "4294967295"},
        {"b:BitAsh(1, 31)", "-2147483648"},
        {"b:BitAsh(-8, -1)", "-4"},
        {"b:UBitAsh(4294967288, -1)", "2147483644"},
        {"b:BitAsh(5, 0)", "5"},
        {"b:BitAsh(1, 32)", "1"},
        {"b:BitAsh(1, 33)", "2"},
        {"b:BitAsh(-1, -40)", "-1"},
        {"b:BitAsh(-2147483648, -2147483648)", "-2147483648"},
        {"b:BitAsh(-2147483648, -31)", "-1"},
        {"b:UBitAsh(2147483648, -31)", "1"},
        {"b:UBitAsh(3, 31)", "2147483648"},
        {"b:And(4294967296, -1)", "2147483647"},
        {"SCastUtility:ICastUI32(-1)", "4294967295"},
        {"SCastUtility:UCastI32(4294967295)", "-1"},
        {"SCastUtility:UCastI32(-1)", "0"},
        {"SCastUtility:ICastUI32(4294967296)", "2147483647"},
        {"SCastUtility:UCastI32(2147483648)", "-2147483648"},
    };
    for (const Expression& test : cases)
        EXPECT_EQ(Eval(test.code), test.value) << test.code;
}

TEST_F(BitCastBindingTest, SharedObjectAndClassTables)
{
    EXPECT_EQ(Eval("rawequal(SGetGBitUtility(), SGetGBitUtility())"), "true");
    EXPECT_EQ(SGetGBitUtility(), SGetGBitUtility());
    // Only function values are listed, so nested tables drop out. The sort is needed because pairs
    // gives no fixed order.
    Run("function Names(class) local list = {} for k, v in pairs(class) do "
        "  if type(v) == 'function' and k:sub(1, 2) ~= '__' then list[#list + 1] = k end end "
        "  table.sort(list) return table.concat(list, ' ') end");
    EXPECT_EQ(Eval("Names(SBitUtility)"), "And BitAsh BitNot Or UAnd UBitAsh UBitNot UOr");
    EXPECT_EQ(Eval("Names(SCastUtility)"),
              "BCastI32P BCastI32PStr BCastPByteBack BCastPByteStr BCastStr BCastStrStr "
              "BCastUI32P BCastUI32PStr ICastUI32 PCastI32P PCastPByte PCastPByteStar PCastStr "
              "PCastUI32P UCastI32");
    // The dot call puts nil in the self slot, which has its own message; the next two calls fail
    // on one argument too few and one too many.
    ExpectError("SBitUtility.And(nil, 1, 2)", "invalid 'self' in function 'And'");
    ExpectError("SGetGBitUtility():And(1)", "error in function 'And'.");
    ExpectError("SGetGBitUtility():BitAsh(1, 2, 3)", "error in function 'BitAsh'.");
}

TEST_F(BitCastBindingTest, CastsBetweenAddressesHoldersAndTexts)
{
    // The zero byte ends the text, so a read from the address stops after 'ab'. Both names are
    // globals because later chunks use them.
    Run("p = Buffer('ab') p:WriteByte(0) a = p:GetPtr()");
    const Expression cases[] = {
        {"SCastUtility:PCastStr(nil)", "nil"},
        {"SCastUtility:BCastStr(SCastUtility:PCastPByte(nil))", "nil"},
        {"SCastUtility:BCastStr(nil)", "nil"},
        {"SCastUtility:BCastUI32P(nil)", "nil"},
        {"SCastUtility:BCastStr(p:GetBytePtr())", "ab"},
        {"SCastUtility:BCastStrStr(p:GetBytePtr())", "ab"},
        {"SCastUtility:PCastStr(a)", "ab"},
        {"rawequal(SCastUtility:BCastUI32P(SCastUtility:PCastPByte(a)), a)", "true"},
        {"rawequal(SCastUtility:BCastI32P(SCastUtility:PCastPByteStar(a)), a)", "true"},
        {"rawequal(SCastUtility:BCastUI32PStr(p:GetBytePtr()), a)", "true"},
        {"rawequal(SCastUtility:BCastI32PStr(p:GetBytePtr()), a)", "true"},
        {"rawequal(SCastUtility:PCastUI32P(a), a)", "true"},
        {"rawequal(SCastUtility:PCastI32P(a), a)", "true"},
        {"SCastUtility:BCastStr(SCastUtility:BCastPByteStr(p:GetBytePtr()))", "ab"},
        {"SCastUtility:BCastStr(SCastUtility:BCastPByteBack(p:GetBytePtr()))", "ab"},
        {"tolua.type(SCastUtility:PCastPByte(a))", "SPBYTE"},
    };
    for (const Expression& test : cases)
        EXPECT_EQ(Eval(test.code), test.value) << test.code;

    // Collecting the holders leaves the bytes alone.
    Run("for i = 1, 50 do SCastUtility:PCastPByte(a) SCastUtility:BCastPByteStr(p:GetBytePtr()) "
        "end collectgarbage('collect')");
    EXPECT_EQ(Eval("SCastUtility:PCastStr(a)"), "ab");

    ExpectError("SCastUtility.PCastStr(a)", "error in function 'PCastStr'.");
    // BCastStr wants a holder such as GetBytePtr returns, so the bare address that PCastStr
    // accepts is refused here.
    ExpectError("SCastUtility:BCastStr(a)", "error in function 'BCastStr'.");
    ExpectError("SCastUtility:ICastUI32('x')", "error in function 'ICastUI32'.");
}
} // namespace
