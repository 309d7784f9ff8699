/*
 * Checks how generated Lua bindings convert arguments, choose overloads, word their errors and
 * turn C++ exceptions into Lua errors. The fixture opens the test package on the Lua state and
 * stores its instance in the global x, which the later chunks use. Tests then run short chunks and
 * compare the result as text, or the error message in full.
 */
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "tests/ui/third/cegui/script/pkg/TUiRulesProbe.h"

#include <string>

// Generated from pkg/TestUiRules.pkg, with the UI toolkit package's options.
int tolua_TestUiRules_open(lua_State* tolua_S);

namespace
{
// The binding rules of the UI packages, on a test-only package.
class ToluaUiRulesTest : public UiScriptFixture
{
protected:
    ToluaUiRulesTest()
    {
        // A failed check here is only reported; the constructor still goes on to set x.
        EXPECT_EQ(tolua_TestUiRules_open(L), 1);
        Run("x = X:Instance()");
    }
};
} // namespace

// Positions count self as argument 1, so the extra 1 in x:Exit(1) is argument 2, and '[no object]'
// there means that no further argument is allowed. X.Instance() with a dot passes no class table,
// which leaves argument 1 empty.
TEST_F(ToluaUiRulesTest, ArgumentErrorsNameThePositionAndTheExpectedKind)
{
    EXPECT_EQ(ErrorOf("x:Exit(1)"), "run:1: error in function 'Exit'.\n"
                                    "     argument #2 is 'number'; '[no object]' expected.\n");
    EXPECT_EQ(ErrorOf("X.Instance()"), "run:1: error in function 'Instance'.\n"
                                       "     argument #1 is '[no object]'; 'X' expected.\n");
    // A nil self passes the type check of argument 1 and is stopped by the separate self check,
    // hence the different wording.
    EXPECT_EQ(ErrorOf("X.Exit(nil)"), "run:1: invalid 'self' in function 'Exit'");
    // The C++ name, not the Lua name, in the self error.
    EXPECT_EQ(ErrorOf("X.key(nil)"), "run:1: invalid 'self' in function 'getCurrentKey'");
    EXPECT_EQ(Eval("x:key()"), "7");
    EXPECT_EQ(Eval("X:Instance() == x"), "true");
}

// Overloads are told apart by the number and types of the arguments. When none fits, as with a
// table, the message is the one of the overload that wants a number.
TEST_F(ToluaUiRulesTest, OverloadsFallBackToTheFirstRegisteredError)
{
    EXPECT_EQ(Eval("x:Pick(5)"), "5");
    EXPECT_EQ(Eval("x:Pick('abc', 1)"), "4");
    EXPECT_EQ(Eval("x:Pick(x, 1, 2)"), "103");
    // nil is accepted where an object is expected: the result is 3 instead of 103, so the object
    // accounts for the other 100.
    EXPECT_EQ(Eval("x:Pick(nil, 1, 2)"), "3");
    EXPECT_EQ(ErrorOf("x:Pick({})"), "run:1: error in function 'Pick'.\n"
                                     "     argument #2 is 'table'; 'number' expected.\n");
}

TEST_F(ToluaUiRulesTest, BooleansAreLuaBooleans)
{
    // nil converts to false, so flipping it gives true.
    EXPECT_EQ(Eval("x:Flip(nil)"), "true");
    EXPECT_EQ(Eval("x:Flip(false)"), "true");
    EXPECT_EQ(Eval("x:Flip(true)"), "false");
    EXPECT_EQ(Eval("type(x:Same(true))"), "boolean");
    // A missing argument is allowed here and gives true, unlike an explicit value of the wrong
    // type.
    EXPECT_EQ(Eval("x:Same()"), "true");
    // Lua treats 1 as true in conditions, but the binding refuses a number for a boolean.
    EXPECT_EQ(ErrorOf("x:Flip(1)"), "run:1: error in function 'Flip'.\n"
                                    "     argument #2 is 'number'; 'boolean' expected.\n");
}

TEST_F(ToluaUiRulesTest, GuardedCallsRaiseTheComposedTextUnchanged)
{
    struct Case
    {
        const char* call;
        std::string error;
    };
    // Each row pairs a call with its whole error text. The row with 50%s%n shows that a message is
    // copied as it is and not used as a format string.
    const Case cases[] = {
        {"x:Overwrite(0)",
         "Exception of type 'CEGUI::Exception' was thrown by function 'Overwrite'\nMessage: boom"},
        {"x:Overwrite(2)", "Exception of type 'CEGUI::Exception' was thrown by function "
                           "'Overwrite'\nMessage: 50%s%n"},
        // Not on the list: the unknown text, never an exception through Lua.
        {"x:Overwrite(3)", "Unknown exception thrown by function 'Overwrite'"},
        {"x:Overwrite(4)", "Unknown exception thrown by function 'Overwrite'"},
        {"x:Find(3)", "Exception of type 'std::exception' was thrown by function 'Find'\n"
                      "Message: std boom"},
        // A toolkit exception is a std::exception too.
        {"x:Find(0)", "Exception of type 'std::exception' was thrown by function 'Find'\n"
                      "Message: boom"},
        {"x:Describe(4)", "Unknown exception thrown by function 'Describe'"},
        {"x:Describe(0)", "Unknown exception thrown by function 'Describe'"},
        // A wrapper without a list catches everything as unknown.
        {"x:Explode()", "Unknown exception thrown by function 'Explode'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.call), c.error) << c.call;

    // The composed text ends at 1023 characters, which is 1024 bytes with the closing zero.
    const std::string longError = ErrorOf("x:Overwrite(1)");
    EXPECT_EQ(longError.size(), 1023u);
    // rfind from position 0 returns 0 only when the text begins with the prefix, so the head
    // survives the limit.
    EXPECT_EQ(longError.rfind("Exception of type 'CEGUI::Exception' was thrown by function "
                              "'Overwrite'\nMessage: mmm",
                              0),
              0u);
    // An unknown object gives no result; the call goes on.
    Result found = Run("return x:Find(5), 'after'");
    ASSERT_TRUE(found.ok) << found.error;
    // Lua adjusts a call that is not last in a list to one value, so the missing result shows as
    // nil and 'after' stays second.
    EXPECT_EQ(found.values, (std::vector<std::string>{"nil", "after"}));
    EXPECT_EQ(Eval("x:Find(6)"), "6");
    // Neither the raised errors nor the plain calls may leave values on the Lua stack.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ToluaUiRulesTest, UiStringsTakeOneCodePointPerByteAndGiveUtf8)
{
    // The three escapes are the bytes E4 B8 AD, one character in UTF-8, but each byte counts as a
    // code point of its own.
    EXPECT_EQ(Eval("x:CodePoints('\\228\\184\\173')"), "3");
    // Going back, U+00E4, U+00B8 and U+00AD take two UTF-8 bytes each, so three bytes in become
    // six out and the text does not round-trip.
    EXPECT_EQ(Eval("x:Echo('\\228\\184\\173')"), "\xC3\xA4\xC2\xB8\xC2\xAD");
    EXPECT_EQ(Eval("#x:Echo('\\228\\184\\173')"), "6");
    EXPECT_EQ(Eval("x:Echo(12)"), "12");
    // nil is taken as an empty string, while a table is refused below.
    EXPECT_EQ(Eval("x:Echo(nil)"), "");
    // The conversion stops at the embedded zero, so only 'a' and 'b' count.
    EXPECT_EQ(Eval("x:CodePoints('ab\\0cd')"), "2");
    EXPECT_EQ(ErrorOf("x:Echo({})"), "run:1: error in function 'Echo'.\n"
                                     "     argument #2 is 'table'; 'string' expected.\n");
    // The converted argument is gone before the self error is raised.
    EXPECT_EQ(ErrorOf("X.Store(nil, string.rep('long text ', 100))"),
              "run:1: invalid 'self' in function 'Store'");
    EXPECT_EQ(Eval("x:Store(string.rep('z', 300))"), "300");
}
