/*
 * Pins down the byte format in which script values travel: SScriptValPacker writes C++ or Lua
 * values into a buffer the caller supplies, and PushPackedValues of the script environment reads
 * such bytes back onto the Lua stack. Each value starts with a one-byte tag, and numbers and
 * lengths follow with the low byte first. The plain tests drive the packer alone through Packed.
 * The ScriptValTest ones go through Encode, Decode and KeepDecoded, which share one Lua stack and
 * expect or leave it empty, so their order matters. Binary blocks also need OpenPacker to have run
 * before they can be decoded.
 */
#include "engine/script/SScriptValPacker.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "engine/script/SBinaryPacker.h"
#include "engine/script/SScriptEnv.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/engine/script/ScriptEnvFixture.h"
#include "tests/engine/script/ScriptTestSupport.h"

// Generated from pkg/TestPacker.pkg.
int tolua_TestPacker_open(lua_State* tolua_S);

namespace
{
typedef std::vector<uint8_t> Bytes;

// The bytes a packer holds after `push` ran on it with a buffer of `size`.
template <class Push> Bytes Packed(Push push, int32_t size = 64)
{
    // Filled with 0x55 rather than zero, so a byte that the packer counts but forgets to write,
    // such as a string terminator, shows up in the comparison.
    std::vector<char> buffer(static_cast<size_t>(size), '\x55');
    SScriptValPacker packer;
    EXPECT_EQ(packer.Attach(buffer.data(), size), 1);
    EXPECT_EQ(push(packer), 1);
    return Bytes(buffer.begin(), buffer.begin() + packer.GetLength());
}

class ScriptValTest : public ScriptEnvFixture
{
protected:
    // Opens the test package, which registers SBinaryPacker with a collector.
    void OpenPacker() { EXPECT_EQ(tolua_TestPacker_open(L), 1); }

    // Encodes the values the Lua expression list `values` gives; `ok` gets
    // the result of PushScriptVals.
    Bytes Encode(const std::string& values, int32_t* ok, int32_t size = 256)
    {
        // The count comes from select('#') because a nil in the list would make the table's own
        // length unreliable. The expression text appears twice and so is evaluated twice; a
        // constructor call in it makes two objects.
        Run("values = {n = select('#', " + values + "), " + values + "}");
        lua_getglobal(L, "values");
        lua_getfield(L, -1, "n");
        int count = static_cast<int>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        for (int i = 1; i <= count; ++i)
        {
            // Index 1 is the values table, which holds only if the stack was empty on entry. The
            // values land at 2 to count + 1, which is why PushScriptVals starts at 2.
            lua_rawgeti(L, 1, i);
        }
        std::vector<char> buffer(static_cast<size_t>(size), '\x55');
        SScriptValPacker packer;
        packer.Attach(buffer.data(), size);
        *ok = packer.PushScriptVals(*env.env, 2, count);
        // One slot for the table plus one for each value; anything else means the encoder pushed
        // or popped something and did not undo it.
        EXPECT_EQ(lua_gettop(L), count + 1) << "the encoder leaves the stack as it was";
        lua_settop(L, 0);
        return Bytes(buffer.begin(), buffer.begin() + packer.GetLength());
    }

    // Decodes `bytes` onto an empty stack; the stack holds the values after.
    int32_t Decode(Bytes bytes)
    {
        // Starting empty lets a test read lua_gettop afterwards as the number of values the
        // decoder pushed.
        lua_settop(L, 0);
        // The decoder writes into the buffer it reads, so it gets a copy in a member, where tests
        // can look at the bytes afterwards.
        decoded.assign(bytes.begin(), bytes.end());
        return env->PushPackedValues(SSCRIPTPACKEDBUF{reinterpret_cast<char*>(decoded.data()),
                                                      static_cast<int32_t>(decoded.size())});
    }

    // Stores the decoded values as the global list `got`.
    void KeepDecoded()
    {
        // Taken before the list table is pushed, so the table is not counted as a value. A decoded
        // nil keeps its place: got[12] is simply absent while got[13] is still the thirteenth
        // value.
        int count = lua_gettop(L);
        lua_newtable(L);
        for (int i = 1; i <= count; ++i)
        {
            lua_pushvalue(L, i);
            lua_rawseti(L, -2, i);
        }
        lua_setglobal(L, "got");
        lua_settop(L, 0);
    }

    // The buffer of the latest Decode call, including the changes the decoder made to it.
    Bytes decoded;
};
} // namespace

TEST(ScriptValPackerTest, IntegersTakeTheNarrowestFormOfTheirSign)
{
    struct Case
    {
        // 64 bits wide so that one field can hold both the signed and the unsigned inputs before
        // they are cast down.
        int64_t value;
        bool isUnsigned;
        Bytes expected;
    };
    // The signed forms are symmetric: one byte covers -127 to 127, so -128 already takes two, and
    // -32768 likewise takes four. Unsigned values have tags of their own and also leave the
    // one-byte form after 127. As an example, 40000 is 0x9C40, too large for the signed two-byte
    // form, and is written as 0x69 followed by 40 9C 00 00.
    const Case cases[] = {
        {5, false, {0x72, 0x05}},
        {-1, false, {0x72, 0xFF}},
        {127, false, {0x72, 0x7F}},
        {-127, false, {0x72, 0x81}},
        {-128, false, {0x68, 0x80, 0xFF}},
        {128, false, {0x68, 0x80, 0x00}},
        {200, false, {0x68, 0xC8, 0x00}},
        {32767, false, {0x68, 0xFF, 0x7F}},
        {-32767, false, {0x68, 0x01, 0x80}},
        {-32768, false, {0x69, 0x00, 0x80, 0xFF, 0xFF}},
        {40000, false, {0x69, 0x40, 0x9C, 0x00, 0x00}},
        {0, true, {0x52, 0x00}},
        {127, true, {0x52, 0x7F}},
        {128, true, {0x48, 0x80, 0x00}},
        {255, true, {0x48, 0xFF, 0x00}},
        {65535, true, {0x48, 0xFF, 0xFF}},
        {65536, true, {0x75, 0x00, 0x00, 0x01, 0x00}},
        {70000, true, {0x75, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases)
    {
        Bytes got = Packed(
            [&](SScriptValPacker& p)
            {
                return c.isUnsigned ? p.PushUInt(static_cast<uint32_t>(c.value))
                                    : p.PushInt(static_cast<int32_t>(c.value));
            });
        EXPECT_EQ(got, c.expected) << c.value << (c.isUnsigned ? " unsigned" : " signed");
    }
}

TEST(ScriptValPackerTest, StringsByLength)
{
    // There are three forms: the empty string has tag 0x53 with a one-byte length and a
    // terminator, a single character is just 0x6F and the character, and longer strings have 0x73,
    // a two-byte length, the text and a terminator.
    EXPECT_EQ(Packed([](SScriptValPacker& p) { return p.PushString(""); }),
              (Bytes{0x53, 0x00, 0x00}));
    EXPECT_EQ(Packed([](SScriptValPacker& p) { return p.PushString("a"); }), (Bytes{0x6F, 0x61}));
    EXPECT_EQ(Packed([](SScriptValPacker& p) { return p.PushString("ab"); }),
              (Bytes{0x73, 0x02, 0x00, 0x61, 0x62, 0x00}));
    EXPECT_EQ(Packed([](SScriptValPacker& p) { return p.PushString("abc"); }),
              (Bytes{0x73, 0x03, 0x00, 0x61, 0x62, 0x63, 0x00}));
    std::string long300(300, 'x');
    Bytes got = Packed([&](SScriptValPacker& p) { return p.PushString(long300.c_str()); }, 400);
    // One tag byte, two length bytes, 300 characters and the terminator make 304. The length 300
    // is 0x012C, so 0x2C comes before 0x01.
    ASSERT_EQ(got.size(), 304u);
    EXPECT_EQ(got[0], 0x73);
    EXPECT_EQ(got[1], 0x2C);
    EXPECT_EQ(got[2], 0x01);
    EXPECT_EQ(got[303], 0x00);

    SScriptValPacker packer;
    std::vector<char> big(70000);
    packer.Attach(big.data(), 70000);
    EXPECT_EQ(packer.PushString(nullptr), 0);
    std::string tooLong(65536, 'y');
    EXPECT_EQ(packer.PushString(tooLong.c_str()), 0);
    std::string longest(65535, 'y');
    EXPECT_EQ(packer.PushString(longest.c_str()), 1);
    // 1 + 2 + 65535 + 1 bytes. The total also shows that the two refused strings left nothing
    // behind; 65536 fails because the length field has 16 bits.
    EXPECT_EQ(packer.GetLength(), 65539);
}

TEST(ScriptValPackerTest, AValueThatDoesNotFitIsNotWritten)
{
    char buffer[8] = {};
    SScriptValPacker packer;
    ASSERT_EQ(packer.Attach(buffer, 7), 1);
    // Tag, two length bytes, three characters and the terminator fill the buffer exactly, so not
    // even the single byte of a nil fits after it.
    ASSERT_EQ(packer.PushString("abc"), 1); // 7 bytes
    EXPECT_EQ(packer.PushNil(), 0);

    SScriptValPacker one;
    ASSERT_EQ(one.Attach(buffer, 1), 1);
    // An integer needs at least a tag and one byte. The room is checked before the tag is written,
    // so the one free byte is still there for the table tag below.
    EXPECT_EQ(one.PushInt(0), 0);
    EXPECT_EQ(one.GetLength(), 0);
    EXPECT_EQ(one.PushTableBegin(), 1);
    EXPECT_EQ(buffer[0], 't');

    SScriptValPacker other;
    ASSERT_EQ(other.Attach(buffer, 1), 1);
    EXPECT_EQ(other.PushNil(), 1);
    EXPECT_EQ(buffer[0], 'n');
    EXPECT_EQ(other.Attach(buffer + 1, 7), 0) << "a second buffer is refused";

    // A packer that was never given a buffer refuses values instead of writing.
    SScriptValPacker none;
    EXPECT_EQ(none.PushNil(), 0);
}

TEST(ScriptValPackerTest, PushValAndTableKeyVal)
{
    Bytes got = Packed(
        [](SScriptValPacker& p)
        {
            short small = -2;
            unsigned char byte = 200;
            // The argument type picks the form: 300u takes the unsigned tag 0x48, while the
            // unsigned char 200 goes the signed way and becomes 0x68 C8 00, since 200 is above
            // 127.
            return p.PushVal(7, 300u, "hi", small, byte);
        });
    EXPECT_EQ(got, (Bytes{0x72, 0x07, 0x48, 0x2C, 0x01, 0x73, 0x02, 0x00, 0x68, 0x69, 0x00, 0x72,
                          0xFE, 0x68, 0xC8, 0x00}));
    got = Packed(
        [](SScriptValPacker& p)
        {
            // Keys are written signed (0x72) and these values unsigned (0x52 and 0x75). Nothing
            // closes a table by itself: the nil pushed last is its end mark.
            return p.PushTableBegin() && p.PushTableKeyVal(1, 10) && p.PushTableKeyVal(2, 70000) &&
                   p.PushNil();
        });
    EXPECT_EQ(
        got, (Bytes{0x74, 0x72, 0x01, 0x52, 0x0A, 0x72, 0x02, 0x75, 0x70, 0x11, 0x01, 0x00, 0x6E}));

    // The values before the first that does not fit stay written.
    char buffer[5] = {};
    SScriptValPacker packer;
    packer.Attach(buffer, 5);
    // The two integers take 2 bytes each; the string needs 13 and finds one left, so the call
    // fails with the length standing at 4.
    EXPECT_EQ(packer.PushVal(1, 2, "long text"), 0);
    EXPECT_EQ(packer.GetLength(), 4);
}

TEST_F(ScriptValTest, LuaValuesEncodeByType)
{
    struct Case
    {
        const char* values;
        Bytes expected;
    };
    // Lua numbers carry no integer type, so the form depends on the value. Positive whole numbers,
    // with a little tolerance (1.00001 counts as 1), go unsigned up to 4294967295. The others go
    // signed, cut toward zero (-2.5 gives -2) and held to the 32-bit range, so 4294967296 becomes
    // 2147483647; NaN becomes 0. A string ends at its first NUL, which leaves 'a' in the
    // one-character form.
    const Case cases[] = {
        {"{10, 20}", {0x74, 0x52, 0x01, 0x52, 0x0A, 0x52, 0x02, 0x52, 0x14, 0x6E}},
        {"2.5", {0x72, 0x02}},
        {"-2.5", {0x72, 0xFE}},
        {"0", {0x72, 0x00}},
        {"-1", {0x72, 0xFF}},
        {"1.00001", {0x52, 0x01}},
        {"0.5", {0x72, 0x00}},
        {"4294967295", {0x75, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"4294967296", {0x69, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"-1e12", {0x69, 0x00, 0x00, 0x00, 0x80}},
        {"0/0", {0x72, 0x00}},
        {"{}", {0x74, 0x6E}},
        {"nil, 'a'", {0x6E, 0x6F, 0x61}},
        {"'a\\0b'", {0x6F, 0x61}},
        {"{[{1}] = 'x'}", {0x74, 0x74, 0x52, 0x01, 0x52, 0x01, 0x6E, 0x6F, 0x78, 0x6E}},
    };
    for (const Case& c : cases)
    {
        int32_t ok = 0;
        Bytes got = Encode(c.values, &ok);
        EXPECT_EQ(ok, 1) << c.values;
        EXPECT_EQ(got, c.expected) << c.values;
    }
}

TEST_F(ScriptValTest, UnsupportedValuesFailTheEncoding)
{
    // One unsupported value fails the whole call, wherever it stands: after a good value or inside
    // a nested table.
    const char* refused[] = {"true", "1, false", "print", "{1, {true}}",
                             "coroutine.create(function() end)"};
    for (const char* values : refused)
    {
        int32_t ok = 1;
        Encode(values, &ok);
        EXPECT_EQ(ok, 0) << values;
    }
    // Failing half-way leaves what was written before.
    int32_t ok = 1;
    EXPECT_EQ(Encode("5, true", &ok), (Bytes{0x52, 0x05}));
    EXPECT_EQ(ok, 0);
    // Light userdata is not a packer.
    lua_pushlightuserdata(L, this);
    char buffer[16];
    SScriptValPacker packer;
    packer.Attach(buffer, 16);
    EXPECT_EQ(packer.PushScriptVals(*env.env, 1, 1), 0);
    lua_settop(L, 0);
}

TEST_F(ScriptValTest, StackIndicesAreChecked)
{
    char buffer[16];
    SScriptValPacker packer;
    packer.Attach(buffer, 16);
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    EXPECT_EQ(packer.PushScriptVals(*env.env, 0, 1), 0);
    // Index 2 exists but the second value would be at 3, above the top. The range is checked as a
    // whole first, so the value at 2 is not written either.
    EXPECT_EQ(packer.PushScriptVals(*env.env, 2, 2), 0);
    EXPECT_EQ(packer.GetLength(), 0);
    // An empty range succeeds, even one that starts just above the top.
    EXPECT_EQ(packer.PushScriptVals(*env.env, 3, 0), 1);
    EXPECT_EQ(packer.PushEnvValues(nullptr, 1, 1), 0);
    EXPECT_EQ(packer.PushEnvValues(env.env, 1, 2), 1);
    EXPECT_EQ(packer.GetLength(), 4);
    lua_settop(L, 0);
}

TEST_F(ScriptValTest, TablesNestedTooDeepOrHoldingThemselvesFail)
{
    int32_t ok = 0;
    // nest(n) gives n tables in all: the loop starts at 2 because the innermost one exists
    // already.
    Run("function nest(n) local t = {} for i = 2, n do t = {t} end return t end");
    Bytes got = Encode("nest(32)", &ok);
    EXPECT_EQ(ok, 1);
    // Each of the 31 outer tables costs 4 bytes, its tag, the key 1 in two bytes and its end mark;
    // the innermost has only tag and end. That makes 126.
    EXPECT_EQ(got.size(), 31u * 4 + 2);
    Encode("nest(33)", &ok);
    EXPECT_EQ(ok, 0);
    // A table that contains itself has no deepest level, so the encoder must give up rather than
    // recurse without end.
    Run("self = {} self[1] = self");
    Encode("self", &ok);
    EXPECT_EQ(ok, 0);

    // The same depths on the decoding side.
    for (int depth : {32, 33})
    {
        // Built by hand because the encoder refuses depth 33. A depth of 2 reads 't', 'R', 1, 't',
        // 'n', 'n': each inner table is the value at key 1, and the end marks follow together.
        Bytes nested;
        for (int i = 0; i < depth; ++i)
        {
            nested.push_back('t');
            if (i + 1 < depth)
            {
                nested.insert(nested.end(), {'R', 1});
            }
        }
        nested.insert(nested.end(), static_cast<size_t>(depth), 'n');
        EXPECT_EQ(Decode(nested), depth == 32 ? 1 : 0) << depth;
    }
}

TEST_F(ScriptValTest, DecoderPushesEveryKind)
{
    // The same byte is paired with both signs: 0xFE is -2 after 0x72 and 254 after 0x52. The four
    // bytes after 0x66 are a float, 0x3FC00000, or 1.5. The lone 0x62 decodes to an empty string,
    // and 0x6E outside a table is a nil that still takes a stack slot, hence 13 values.
    Bytes bytes = {0x72, 0xFE, 0x52, 0xFE, 0x68, 0x80, 0xFF, 0x48, 0x80, 0xFF, 0x69, 0x00, 0x00,
                   0x00, 0x80, 0x75, 0xFF, 0xFF, 0xFF, 0xFF, 0x66, 0x00, 0x00, 0xC0, 0x3F, 0x6F,
                   0x61, 0x53, 0x00, 0x00, 0x73, 0x03, 0x00, 0x61, 0x62, 0x63, 0x00, 0x62, 0x6E,
                   0x74, 0x52, 0x01, 0x6F, 0x6B, 0x6F, 0x6B, 0x52, 0x02, 0x6E};
    ASSERT_EQ(Decode(bytes), 1);
    ASSERT_EQ(lua_gettop(L), 13);
    KeepDecoded();
    EXPECT_EQ(Eval("table.concat({got[1], got[2], got[3], got[4], got[5], got[6], got[7]}, ' ')"),
              "-2 254 -128 65408 -2147483648 4294967295 1.5");
    EXPECT_EQ(Eval("got[8] .. '|' .. got[9] .. '|' .. got[10] .. '|' .. got[11]"), "a||abc|");
    EXPECT_EQ(Eval("got[12] == nil and type(got[13])"), "table");
    EXPECT_EQ(Eval("got[13][1] .. '/' .. got[13].k .. '/' .. #got[13]"), "k/2/1");
    // A buffer written by the writer is unchanged by decoding.
    EXPECT_EQ(decoded, bytes);
}

TEST_F(ScriptValTest, DecoderPushesThousandsOfTopLevelValues)
{
    // Far more values than Lua's default stack room: the decoder must ask for
    // room as it goes.
    Bytes bytes;
    for (int i = 0; i < 5000; ++i)
    {
        bytes.push_back(0x52);
        // The remainder keeps each number within one byte while neighbours differ, so a lost or
        // shifted value would show at the far end: slot 5000 holds 4999 % 251, which is 230.
        bytes.push_back(static_cast<unsigned char>(i % 251));
    }
    ASSERT_EQ(Decode(bytes), 1);
    ASSERT_EQ(lua_gettop(L), 5000);
    EXPECT_EQ(lua_tonumber(L, 1), 0);
    EXPECT_EQ(lua_tonumber(L, 4999), 4998 % 251);
    EXPECT_EQ(lua_tonumber(L, 5000), 4999 % 251);
    lua_settop(L, 0);
}

TEST_F(ScriptValTest, DecoderWritesTheStringTerminators)
{
    // The terminator places hold other bytes: the decoder writes zeros there.
    ASSERT_EQ(Decode({0x73, 0x02, 0x00, 0x61, 0x62, 0x63, 0x53, 0x01, 0x7A, 0x7A}), 1);
    EXPECT_EQ(decoded, (Bytes{0x73, 0x02, 0x00, 0x61, 0x62, 0x00, 0x53, 0x01, 0x7A, 0x00}));
    KeepDecoded();
    EXPECT_EQ(Eval("got[1] .. '|' .. got[2]"), "ab|z");
}

TEST_F(ScriptValTest, DecoderFailuresKeepEarlierValues)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        // How many complete top-level values stay on the stack. A table that fails half-way is
        // removed as a whole: in "table with a bad value" the leading 7 stays and the count is 1.
        int pushed;
    };
    // The NaN row has valid bytes, but Lua raises an error when a table is indexed with NaN for
    // storing, so the decoder has to fail the key itself.
    const Case cases[] = {
        {"string past the end", {0x52, 0x01, 0x73, 0x05, 0x00, 0x61, 0x62, 0x00}, 1},
        {"short string length missing", {0x73, 0x01}, 0},
        {"empty-string tag without room", {0x53, 0x01, 0x61}, 0},
        {"truncated integer", {0x52, 0x01, 0x69, 0x00, 0x00}, 1},
        {"truncated byte", {0x72}, 0},
        {"unknown tag", {0x52, 0x01, 0x78}, 1},
        {"table without end", {0x74, 0x52, 0x01, 0x52, 0x02}, 0},
        {"table with a bad value", {0x52, 0x07, 0x74, 0x52, 0x01, 0x78, 0x6E}, 1},
        {"NaN key", {0x74, 0x66, 0x00, 0x00, 0xC0, 0x7F, 0x52, 0x01, 0x6E}, 0},
        {"block past the end", {0x42, 0x03, 0x00, 0x01, 0x02}, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Decode(c.bytes), 0) << c.what;
        EXPECT_EQ(lua_gettop(L), c.pushed) << c.what;
    }
    lua_settop(L, 0);
}

TEST_F(ScriptValTest, DecoderStaysInsideBuffersCutAtEveryByte)
{
    // Some records hold binary blocks, which would fail at full length without the registered
    // type.
    OpenPacker();
    // One value per record; each string's terminator place is the last byte
    // of its value, so a bound that is one byte off writes past the cut.
    Bytes longString = {0x73, 0x2C, 0x01};
    // 0x2C, 0x01 is the length 300, so this record needs both length bytes and can be cut between
    // them.
    longString.insert(longString.end(), 300, 0x78);
    longString.push_back(0x00);
    const Bytes records[] = {
        {0x72, 0xFE},
        {0x52, 0x7F},
        {0x6F, 0x61},
        {0x68, 0x80, 0xFF},
        {0x48, 0x80, 0x00},
        {0x69, 0x01, 0x02, 0x03, 0x84},
        {0x75, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x66, 0x00, 0x00, 0xC0, 0x3F},
        {0x53, 0x00, 0x00},
        {0x53, 0x01, 0x61, 0x00},
        {0x53, 0x05, 0x68, 0x65, 0x6C, 0x6C, 0x6F, 0x00},
        {0x73, 0x00, 0x00, 0x00},
        {0x73, 0x02, 0x00, 0x61, 0x62, 0x00},
        longString,
        {0x42, 0x00, 0x00},
        {0x42, 0x03, 0x00, 0x01, 0x02, 0x03},
        {0x62},
        {0x6E},
        {0x74, 0x6E},
        {0x74, 0x52, 0x01, 0x73, 0x02, 0x00, 0x61, 0x62, 0x00, 0x6E},
        {0x74, 0x73, 0x02, 0x00, 0x6B, 0x6B, 0x00, 0x53, 0x01, 0x7A, 0x00, 0x6E},
        {0x74, 0x6F, 0x6B, 0x74, 0x52, 0x01, 0x42, 0x01, 0x00, 0x07, 0x6E, 0x6E},
    };
    // Not zero, so a terminator written past the cut would change it and be noticed.
    const Bytes canary(16, 0xA5);
    for (const Bytes& record : records)
    {
        for (size_t cut = 0; cut <= record.size(); ++cut)
        {
            SCOPED_TRACE("tag " + std::to_string(record[0]) + ", " + std::to_string(cut) + " of " +
                         std::to_string(record.size()) + " bytes");
            // An empty buffer is a success that pushes nothing, and the full record is a success
            // that pushes one value. At each cut between them the value is incomplete, and even a
            // table that was already begun must leave the stack empty.
            int32_t expected = cut == 0 || cut == record.size() ? 1 : 0;
            int32_t length = static_cast<int32_t>(cut);
            // A heap block of exactly the cut: any access past it is one the
            // address sanitizer reports.
            std::unique_ptr<char[]> exact(new char[cut]);
            std::memcpy(exact.get(), record.data(), cut);
            lua_settop(L, 0);
            EXPECT_EQ(env->PushPackedValues(SSCRIPTPACKEDBUF{exact.get(), length}), expected);
            EXPECT_EQ(lua_gettop(L), cut == record.size() ? 1 : 0);
            // Bytes behind the cut stay as they were, and so do the bytes
            // before it: the terminator places hold zeros already.
            Bytes guarded(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut));
            guarded.insert(guarded.end(), canary.begin(), canary.end());
            Bytes before = guarded;
            lua_settop(L, 0);
            // The length passed is the cut, not the size of the vector, so the canary lies
            // directly behind what the decoder may touch.
            EXPECT_EQ(env->PushPackedValues(
                          SSCRIPTPACKEDBUF{reinterpret_cast<char*>(guarded.data()), length}),
                      expected);
            EXPECT_EQ(guarded, before);
        }
    }
    lua_settop(L, 0);
}

TEST_F(ScriptValTest, NilValuesInTablesStoreNothing)
{
    // 0x6E has two meanings by position: as the value of key 1 it is a nil that stores nothing,
    // and where a key is expected it ends the table. Key 2 gets the empty string, which shows that
    // reading went on after the nil.
    ASSERT_EQ(Decode({0x74, 0x52, 0x01, 0x6E, 0x52, 0x02, 0x62, 0x6E}), 1);
    KeepDecoded();
    EXPECT_EQ(Eval("got[1][1] == nil and got[1][2]"), "");
}

TEST_F(ScriptValTest, TableKeysRoundTrip)
{
    int32_t ok = 0;
    Bytes bytes = Encode("{[{1, 'two'}] = 'x', y = {z = -3}}", &ok);
    ASSERT_EQ(ok, 1);
    ASSERT_EQ(Decode(bytes), 1);
    KeepDecoded();
    // A table key is found only by identity, and the decoder made a new table, so the pair has to
    // be looked for by walking the entries.
    Run("for k, v in pairs(got[1]) do if type(k) == 'table' then key, val = k, v end end");
    EXPECT_EQ(Eval("key[1] .. key[2] .. val .. got[1].y.z"), "1twox-3");
}

TEST_F(ScriptValTest, BinaryBlocksNeedTheRegisteredPacker)
{
    Bytes block = {0x42, 0x03, 0x00, 0x01, 0x02, 0x03};
    EXPECT_EQ(Decode(block), 0) << "SBinaryPacker is not registered";
    EXPECT_EQ(lua_gettop(L), 0);

    OpenPacker();
    ASSERT_EQ(Decode(block), 1);
    ASSERT_EQ(lua_gettop(L), 1);
    KeepDecoded();
    EXPECT_EQ(Eval("tolua.type(got[1])"), "SBinaryPacker");
    // The packer holds just the 3 bytes of the block and reports room for 1021 more, 1024
    // together.
    EXPECT_EQ(Eval("got[1]:GetPackedSize() .. ' ' .. got[1]:GetLeftSize()"), "3 1021");
    // Lua owns the packer: collecting it deletes it (the leak check sees it).
    Run("got = nil");
    env->CollectGarbage(-1);

    ASSERT_EQ(Decode({0x42, 0x00, 0x00}), 1);
    KeepDecoded();
    EXPECT_EQ(Eval("got[1]:GetPackedSize()"), "0");
}

TEST_F(ScriptValTest, PackersEncodeAsBinaryBlocks)
{
    OpenPacker();
    Run("p = SBinaryPacker:new_local() p:ChkReinit(8) p:WriteByte(1) p:WriteByte(2) "
        "p:WriteByte(3) empty = SBinaryPacker:new_local()");
    int32_t ok = 0;
    // The block carries the three bytes written, not the 8 asked for in ChkReinit, and a packer
    // with nothing in it becomes a block of length 0 rather than a failure.
    EXPECT_EQ(Encode("p, empty", &ok),
              (Bytes{0x42, 0x03, 0x00, 0x01, 0x02, 0x03, 0x42, 0x00, 0x00}));
    EXPECT_EQ(ok, 1);
    // The whole block must fit.
    Encode("p", &ok, 5);
    EXPECT_EQ(ok, 0);
    // A block's length has 16 bits: 65535 bytes fit, 65536 do not.
    std::vector<uint8_t> bytes(65536, 0xAB);
    SBinaryPacker big;
    big.Reinit(bytes.data(), 65536);
    big.MoveFront(65535);
    // Lua gets a pointer to this local object, not a copy: after MoveFront(1) below, the same
    // global "big" is encoded with the new size. Setting the global also takes the value off the
    // stack, which Encode needs empty.
    SToluaPushUserType(L, &big, "SBinaryPacker");
    lua_setglobal(L, "big");
    // 1 + 2 + 65535 bytes. The buffer of 70000 has room for the larger block as well, so the
    // failure after MoveFront(1) comes from the length limit and not from lack of room.
    EXPECT_EQ(Encode("big", &ok, 70000).size(), 65538u);
    EXPECT_EQ(ok, 1);
    big.MoveFront(1);
    Encode("big", &ok, 70000);
    EXPECT_EQ(ok, 0);
    // Other tolua++ objects are refused.
    Encode("SBinaryParser:new_local()", &ok);
    EXPECT_EQ(ok, 0);
}
