/*
 * Runs Lua snippets against the bindings for memory blocks, CRC-32, Base64, the stack dump and
 * date records, and compares the results as text. One fixture adds a helper that makes size
 * values; the other pins the process to UTC and puts the old zone back afterwards. Snippets leave
 * their results in Lua globals that later snippets read, so the statements of a test depend on the
 * ones before them.
 */
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/system/STime.h"
#include "tests/client/scriptapi/FileBindingTestSupport.h"

namespace
{
// Lua helpers: a size_t value holding n (its 8 bytes in a packer the
// script keeps), and the holder of a packer's bytes.
constexpr const char* SIZE_HELPERS =
    "keep = {} function Size(n) local p = SBinaryPacker() p:ChkReinit(8) "
    "  p:WriteUInt(n) p:WriteUInt(0) keep[#keep + 1] = p "
    "  return tolua.cast(p:GetPtr(), 'size_t') end";

// Supplies Size to the scripts because the memory functions refuse plain numbers. The value is
// written as two 32-bit halves, low half first, so Size(10) reads as 10 on a little-endian 64-bit
// machine. The packers stay in the Lua table keep, as the value is read from their buffers.
class MemoryCodecTimeBindingTest : public FileBindingTest
{
protected:
    void SetUp() override
    {
        FileBindingTest::SetUp();
        Run(SIZE_HELPERS);
    }
};

// Dates in UTC, whatever the machine's zone.
class DateTimeBindingTest : public FileBindingTest
{
protected:
    void SetUp() override
    {
        FileBindingTest::SetUp();
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        // An unset variable comes back as a null pointer, which must not be assigned to a string.
        // The text is copied because setenv may invalidate what getenv returned.
        if (m_hadZone)
            m_oldZone = zone;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the new TZ before a conversion runs.
        tzset();
    }

    void TearDown() override
    {
        // The test clock is shared by the process, so a time set here would otherwise carry over
        // into later tests.
        STimeClearTestClock();
        // An empty TZ and an unset one both leave m_oldZone empty, so the flag decides which state
        // to restore.
        if (m_hadZone)
            setenv("TZ", m_oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        FileBindingTest::TearDown();
    }

    // The seven fields of the record `name`, space-separated.
    std::string Fields(const std::string& name)
    {
        // The name is pasted in as Lua source, so it has to be a global that the expression can
        // see.
        return Eval("table.concat({" + name + ".Year, " + name + ".Month, " + name + ".Day, " +
                    name + ".Hour, " + name + ".Minute, " + name + ".Second, " + name +
                    ".WeekDay}, ' ')");
    }

    bool m_hadZone = false;
    std::string m_oldZone;
};

TEST_F(MemoryCodecTimeBindingTest, BlocksNeedSizeValues)
{
    ExpectError("SCMalloc(10)", "error in function 'SCMalloc'.");
    ExpectError("SCMalloc(nil)", "error in function 'SCMalloc'.");
    ExpectError("SCRealloc(nil, 10)", "error in function 'SCRealloc'.");
    // The new size is a proper size value here; the plain 2 shows that the count of bytes to keep
    // is checked too.
    ExpectError("SCReallocKeep(nil, Size(4), 2)", "error in function 'SCReallocKeep'.");
    Run("b = SCMalloc(Size(10))");
    EXPECT_EQ(Eval("type(b)"), "userdata");
    Run("SCFree(b) SCFree(nil)");

    // Realloc drops the contents; size 0 frees and gives nil.
    Run("b = SCRealloc(nil, Size(6))");
    EXPECT_EQ(Eval("type(b)"), "userdata");
    // The variable b still holds the old block after this and must not be used again.
    EXPECT_EQ(Eval("SCRealloc(b, Size(0))"), "nil");
}

TEST_F(MemoryCodecTimeBindingTest, ReallocKeepKeepsTheFirstBytes)
{
    // Reinit lays the packer over the block itself, so the codes 97 to 100 land in b as "abcd".
    Run("b = SCMalloc(Size(4)) w = SBinaryPacker() w:Reinit(b, 4) "
        "for _, c in ipairs({97, 98, 99, 100}) do w:WriteByte(c) end w:Clear()");
    EXPECT_EQ(Eval("Text(b, 4)"), "abcd");
    Run("b = SCReallocKeep(b, Size(8), Size(2))");
    EXPECT_EQ(Eval("Text(b, 2)"), "ab");
    // Never more than the new size.
    Run("b = SCReallocKeep(b, Size(1), Size(8))");
    EXPECT_EQ(Eval("Text(b, 1)"), "a");
    EXPECT_EQ(Eval("SCReallocKeep(b, Size(0), Size(1))"), "nil");
}

TEST_F(MemoryCodecTimeBindingTest, Crc32OfHoldersAndFiles)
{
    TWriteFileBytes("abc.txt", "abc");
    TWriteFileBytes("empty.txt", "");
    Run("h = Buffer('abc'):GetBytePtr()");
    // 891568578 is 0x352441C2, the standard CRC-32 of "abc", read as an unsigned number.
    EXPECT_EQ(Eval("SToCrc32(h, 3)"), "891568578");
    EXPECT_EQ(Eval("SToCrc32(h, 0) .. ' ' .. SToCrc32(h, -1)"), "0 0");
    EXPECT_EQ(Eval("SGetFileCrcExt('abc.txt')"), "891568578");
    // A missing file gives the same 0 as an empty one, so the number alone can't tell them apart.
    EXPECT_EQ(Eval("SGetFileCrcExt('empty.txt') .. ' ' .. SGetFileCrcExt('missing.txt')"), "0 0");
    EXPECT_EQ(Eval("SGetFileCrcExt('./abc.txt')"), "891568578");
    // Files outside the application's folders (the working folder here) are refused.
    for (const char* path : {"/etc/hostname", "../abc.txt"})
        ExpectError(std::string("SGetFileCrcExt('") + path + "')",
                    std::string("SGetFileCrcExt: '") + path +
                        "' is outside the application's folders");
    ExpectError("SToCrc32(nil, 3)", "error in function 'SToCrc32'.");
    ExpectError("SToCrc32(0, 3)", "error in function 'SToCrc32'.");
}

// Asked for a size, the decoder counts three bytes for four characters without deducting the
// padding: "YWI=" is reported as 3 although it decodes to 2.
TEST_F(MemoryCodecTimeBindingTest, Base64BetweenPackerBuffers)
{
    struct Case
    {
        const char* data;
        const char* text;
    };
    // One, two and three bytes cover the endings with two padding signs, one and none.
    for (const Case& test : {Case{"a", "YQ=="}, Case{"ab", "YWI="}, Case{"abc", "YWJj"}})
    {
        SCOPED_TRACE(test.data);
        Run(std::string("out = Buffer('', 16) data = Buffer('") + test.data +
            "') "
            "n = SBase64Encode(out:GetBytePtr(), 16, data:GetBytePtr(), #'" +
            test.data + "')");
        EXPECT_EQ(Eval("n .. ' ' .. Text(out:GetPtr(), n)"), std::string("4 ") + test.text);
    }

    // Too small: 0 and nothing written.
    Run("out = Buffer('zzzzz') n = SBase64Encode(out:GetBytePtr(), 3, Buffer('a'):GetBytePtr(), "
        "1)");
    // One byte needs four characters, one more than the 3 offered.
    EXPECT_EQ(Eval("n .. ' ' .. Text(out:GetPtr(), 5)"), "0 zzzzz");
    // Empty input still returns exactly one value.
    EXPECT_EQ(Eval("select('#', SBase64Encode(out:GetBytePtr(), 5, out:GetBytePtr(), 0))"), "1");

    Run("out = Buffer('', 8) n = SBase64Decode(out:GetBytePtr(), 8, Buffer('YWI='):GetBytePtr(), "
        "4)");
    EXPECT_EQ(Eval("n .. ' ' .. Text(out:GetPtr(), n)"), "2 ab");
    // A holder of no address asks for the size.
    EXPECT_EQ(
        Eval("SBase64Decode(SBinaryPacker():GetBytePtr(), 0, Buffer('YWI='):GetBytePtr(), 4)"),
        "3");
    EXPECT_EQ(Eval("SBase64Decode(out:GetBytePtr(), 2, Buffer('YWJj'):GetBytePtr(), 4)"), "0");
    ExpectError("SBase64Decode(nil, 8, out:GetBytePtr(), 4)", "error in function 'SBase64Decode'.");
}

// The request prints nothing by itself; the text comes with the next Lua function call, provided a
// client script environment is set.
TEST_F(MemoryCodecTimeBindingTest, DumpStackPrintsAtTheNextCallOnce)
{
    SSetClientScriptEnv(nullptr);
    Run("SScriptEnvDumpStack() local function f() end f()");
    EXPECT_EQ(printer.Joined().find("Stack for Client"), std::string::npos);

    SSetClientScriptEnv(env.env);
    Run("SScriptEnvDumpStack()");
    EXPECT_EQ(printer.Joined().find("Stack for Client"), std::string::npos);
    // Two calls follow one request, so a request that stayed armed would print twice.
    Run("local function f() end f() f()");
    SSetClientScriptEnv(nullptr);
    int dumps = 0;
    for (const std::string& piece : printer.pieces)
    {
        if (piece.find("Stack for Client") != std::string::npos)
            ++dumps;
    }
    EXPECT_EQ(dumps, 1) << printer.Joined();
}

TEST_F(DateTimeBindingTest, RecordAndConversions)
{
    Run("dt = SDATETIME:new()");
    EXPECT_EQ(Fields("dt"), "0 0 0 0 0 0 0");
    Run("SToDataTime(0, dt)");
    EXPECT_EQ(Fields("dt"), "1970 1 1 0 0 0 4");
    Run("SToDataTime(1700000000, dt)");
    // Weekdays count from Sunday as 0, so this Tuesday is 2.
    EXPECT_EQ(Fields("dt"), "2023 11 14 22 13 20 2");
    EXPECT_EQ(Eval("SFromDataTime(dt)"), "1700000000");

    // The system normalises a month past December; WeekDay is not read.
    Run("dt.Month = 13 dt.WeekDay = 6 later = SDATETIME:new_local() "
        "SToDataTime(SFromDataTime(dt), later)");
    EXPECT_EQ(Fields("later"), "2024 1 14 22 13 20 0");

    // Assignments convert as the record's signed fields: what is read back is what the record
    // holds, negative values kept, values past the signed range saturated.
    const struct
    {
        const char* assignment;
        const char* field;
        const char* value;
    } cases[] = {
        {"dt.Month = -1", "Month", "-1"},
        {"dt.Day = 2.9", "Day", "2"},
        {"dt.Hour = -2.9", "Hour", "-2"},
        {"dt.Year = 2147483647", "Year", "2147483647"},
        {"dt.Year = 2147483648", "Year", "2147483647"},
        {"dt.Minute = 4294967295", "Minute", "2147483647"},
        {"dt.Second = -2147483649", "Second", "-2147483648"},
    };
    // Fractions are cut towards zero, and 2147483648, one past the signed maximum, stays at
    // 2147483647.
    for (const auto& c : cases)
    {
        Run(c.assignment);
        EXPECT_EQ(Eval(std::string("dt.") + c.field), c.value) << c.assignment;
    }
    lua_getglobal(L, "dt");
    // The pointer outlives the pop because the record exists until dt:delete() at the end.
    const auto* record = static_cast<const SDATETIME*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Month, -1);
    EXPECT_EQ(record->Year, 2147483647);
    EXPECT_EQ(record->Second, INT32_MIN);
    ExpectError("dt.Hour = 'x'", "invalid type in variable assignment.");

    // No such date.
    Run("dt.Year = 2147483647 dt.Month = 2147483647");
    // The failure value -1 reaches the script as an unsigned 32-bit number.
    EXPECT_EQ(Eval("SFromDataTime(dt)"), "4294967295");
    Run("dt:delete()");
}

TEST_F(DateTimeBindingTest, NowComesFromTheTimeSeam)
{
    STimeSetTestTime(1700000000);
    EXPECT_EQ(Eval("SGetTime()"), "1700000000");
    Run("now = SDATETIME() SGetDateTime(now)");
    EXPECT_EQ(Fields("now"), "2023 11 14 22 13 20 2");
    STimeSetTestTime(-1);
    EXPECT_EQ(Eval("SGetTime()"), "4294967295");
    // The script gets the low 32 bits: 4294967301 becomes 5, just as -1 became 4294967295 above.
    STimeSetTestTime(4294967296LL + 5);
    EXPECT_EQ(Eval("SGetTime()"), "5");
    ExpectError("SGetDateTime(5)", "error in function 'SGetDateTime'.");
    ExpectError("SToDataTime(0)", "error in function 'SToDataTime'.");
    ExpectError("SDATETIME.delete(nil)", "invalid 'self' in function 'delete'");
}
} // namespace
