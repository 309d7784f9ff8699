#include "engine/script/SBinaryPacker.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "engine/script/SBinaryParser.h"
#include "engine/script/SScriptEnv.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/engine/script/ScriptTestSupport.h"

// Generated from pkg/TestPacker.pkg.
int tolua_TestPacker_open(lua_State* tolua_S);

namespace
{
typedef std::vector<uint8_t> Bytes;

Bytes Written(const SBinaryPacker& packer)
{
    const uint8_t* start = static_cast<const uint8_t*>(packer.GetPtr());
    return Bytes(start, start + packer.GetPackedSize());
}
} // namespace

TEST(BinaryPackerTest, NewPackerHasNoRoom)
{
    SBinaryPacker packer;
    EXPECT_EQ(packer.IsValid(), 0);
    EXPECT_EQ(packer.IsRefMem(), 1u);
    EXPECT_EQ(packer.GetLeftSize(), 0);
    EXPECT_EQ(packer.GetPtr(), nullptr);
    EXPECT_EQ(packer.GetCurPtr(), nullptr);
    EXPECT_EQ(packer.WriteByte(1), 0);
    EXPECT_EQ(packer.WriteString(""), 0);
    EXPECT_EQ(packer.MoveToPos(0), 0);
    EXPECT_EQ(packer.MoveFront(0), 0);
}

TEST(BinaryPackerTest, NeededCapacityRoundsToWholeUnits)
{
    struct Case
    {
        uint32_t size;
        uint32_t unit;
        uint64_t expected;
    };
    const Case cases[] = {
        {1, 1, 1024},
        {0, 1, 0},
        {1024, 1, 1024},
        {1025, 1, 2048},
        {3000, 1, 3072},
        {3000, 2, 4096},
        {5, 0, 5},
        {0xFFFFFFFFu, 1, 0x100000000ull},
        {100, 0x80000000u, 0x20000000000ull},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SBinaryPacker::NeededCapacity(c.size, c.unit), c.expected)
            << c.size << " " << c.unit;
    }
}

TEST(BinaryPackerTest, ChkReinitKeepsALargeEnoughOwnBuffer)
{
    SBinaryPacker packer;
    packer.ChkReinit(1);
    EXPECT_EQ(packer.GetLeftSize(), 1024);
    EXPECT_EQ(packer.IsRefMem(), 0u);
    EXPECT_EQ(packer.IsValid(), 1);
    packer.ChkReinit(3000);
    EXPECT_EQ(packer.GetLeftSize(), 3072);
    void* buffer = packer.GetPtr();
    ASSERT_EQ(packer.WriteInt(7), 1);
    packer.ChkReinit(100);
    EXPECT_EQ(packer.GetPtr(), buffer);
    EXPECT_EQ(packer.GetCurPos(), 0);
    EXPECT_EQ(packer.GetLeftSize(), 3072);
    packer.Reallocinit(10);
    EXPECT_EQ(packer.GetLeftSize(), 1024);
    packer.Reallocinit(5, 0);
    EXPECT_EQ(packer.GetLeftSize(), 5);
}

TEST(BinaryPackerTest, CapacitiesBeyondTheSignedRangeLeaveNoBuffer)
{
    // In 32 bits these sizes wrapped to a tiny capacity.
    const uint32_t sizes[][2] = {{0xFFFFFFFFu, 1}, {0x7FFFFFFFu, 1}, {100, 0x00400000u}};
    for (const auto& size : sizes)
    {
        SBinaryPacker packer;
        packer.ChkReinit(16);
        packer.ChkReinit(size[0], size[1]);
        EXPECT_EQ(packer.IsValid(), 0) << size[0] << " " << size[1];
        EXPECT_EQ(packer.GetPtr(), nullptr);
        EXPECT_EQ(packer.WriteByte(1), 0);
        EXPECT_EQ(packer.GetLeftSize(), 0);
    }
}

TEST(BinaryPackerTest, WritesAreLittleEndianAndRefusedWhole)
{
    uint8_t buffer[32];
    std::memset(buffer, 0xAA, sizeof(buffer));
    SBinaryPacker packer;
    packer.Reinit(buffer, 19);
    EXPECT_EQ(packer.IsRefMem(), 1u);
    EXPECT_EQ(packer.WriteInt(-2), 1);
    EXPECT_EQ(packer.WriteUInt(0x01020304u), 1);
    EXPECT_EQ(packer.WriteShort(-2), 1);
    EXPECT_EQ(packer.WriteUShort(0xBEEF), 1);
    EXPECT_EQ(packer.WriteChar(-1), 1);
    EXPECT_EQ(packer.WriteByte(0x2C), 1);
    EXPECT_EQ(packer.WriteString("ab"), 1);
    EXPECT_EQ(Written(packer), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF,
                                      0xEF, 0xBE, 0xFF, 0x2C, 0x61, 0x62, 0x00}));
    EXPECT_EQ(packer.GetLeftSize(), 2);
    EXPECT_EQ(packer.WriteInt(1), 0);
    EXPECT_EQ(packer.WriteString("ab"), 0);
    EXPECT_EQ(packer.WritePBuff(nullptr, 0), 0);
    EXPECT_EQ(packer.WritePBuff(buffer, -1), 0);
    EXPECT_EQ(packer.WritePBuff(buffer, 0), 1);
    EXPECT_EQ(packer.WriteString(nullptr), 0);
    EXPECT_EQ(packer.WriteShort(1), 1);
    EXPECT_EQ(packer.GetLeftSize(), 0);
    EXPECT_EQ(buffer[19], 0xAA) << "nothing is written past the capacity";

    SBinaryPacker exact;
    exact.Reinit(buffer, 7);
    exact.WriteInt(0);
    EXPECT_EQ(exact.WriteInt(5), 0) << "3 bytes left";
    exact.Reinit(buffer, 8);
    exact.WriteInt(0);
    EXPECT_EQ(exact.WriteInt(5), 1) << "4 bytes left";
    EXPECT_EQ(exact.GetLeftSize(), 0);
    EXPECT_EQ(exact.GetCurBytePtr(), buffer + 8);
}

TEST(BinaryPackerTest, MovesStayInsideTheBuffer)
{
    uint8_t buffer[16];
    SBinaryPacker packer;
    packer.Reinit(buffer, 16);
    EXPECT_EQ(packer.MoveToPos(16), 0);
    EXPECT_EQ(packer.MoveToPos(-1), 0);
    EXPECT_EQ(packer.MoveToPos(15), 1);
    EXPECT_EQ(packer.MoveToPos(8), 1);
    EXPECT_EQ(packer.MoveFront(-4), 1);
    EXPECT_EQ(packer.GetCurPos(), 4);
    EXPECT_EQ(packer.MoveFront(-5), 0);
    EXPECT_EQ(packer.GetCurPos(), 4);
    EXPECT_EQ(packer.MoveFront(12), 1);
    EXPECT_EQ(packer.MoveFront(1), 0);
    EXPECT_EQ(packer.MoveFront(-2147483647 - 1), 0);
    EXPECT_EQ(packer.GetCurPos(), 16);
}

TEST(BinaryPackerTest, WriteBinaryCopiesWhatTheOtherWrote)
{
    SBinaryPacker source;
    source.ChkReinit(64);
    for (uint8_t i = 1; i <= 6; ++i)
    {
        source.WriteByte(i);
    }
    SBinaryPacker target;
    target.ChkReinit(64);
    EXPECT_EQ(target.WriteBinary(&source), 1);
    EXPECT_EQ(Written(target), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(target.WriteBinary(&target), 1);
    EXPECT_EQ(target.GetPackedSize(), 12);
    EXPECT_EQ(Written(target)[11], 6);
    SBinaryPacker empty;
    EXPECT_EQ(target.WriteBinary(&empty), 0);
    EXPECT_EQ(target.WriteBinary(nullptr), 0);
    uint8_t small[4];
    SBinaryPacker tooSmall;
    tooSmall.Reinit(small, 4);
    EXPECT_EQ(tooSmall.WriteBinary(&source), 0);
    EXPECT_EQ(tooSmall.GetCurPos(), 0);
}

TEST(BinaryPackerTest, OwnedBuffersAreFreedAndLentOnesKept)
{
    uint8_t lent[8];
    SBinaryPacker packer;
    packer.ChkReinit(10);
    packer.FreeRefMemory();
    EXPECT_EQ(packer.GetPtr(), nullptr);
    EXPECT_EQ(packer.GetLeftSize(), 0);
    packer.ChkReinit(10);
    packer.Reinit(lent, 8); // frees the owned buffer (the leak check sees it)
    packer.FreeRefMemory();
    EXPECT_EQ(packer.GetPtr(), lent);
    // A lent buffer is replaced, not freed, by an own one.
    packer.ChkReinit(4);
    EXPECT_NE(packer.GetPtr(), lent);
    EXPECT_EQ(packer.IsRefMem(), 0u);
    packer.Reinit(lent, -5);
    EXPECT_EQ(packer.GetLeftSize(), 0);
}

TEST(BinaryParserTest, ReadsAreLittleEndianAndRefusedPastTheEnd)
{
    uint8_t bytes[] = {0xFE, 0xFF, 0xFF, 0xFF};
    SBinaryParser parser;
    EXPECT_EQ(parser.IsValid(), 0);
    EXPECT_EQ(parser.ReadInt(), 0);
    parser.Reinit(bytes, 4);
    EXPECT_EQ(parser.IsValid(), 1);
    EXPECT_EQ(parser.ReadInt(), -2);
    EXPECT_EQ(parser.ReadByte(), 0);
    EXPECT_EQ(parser.GetCurPos(), 4);
    parser.MoveToPos(0);
    EXPECT_EQ(parser.ReadUInt(), 4294967294u);
    parser.MoveToPos(0);
    EXPECT_EQ(parser.ReadShort(), -2);
    EXPECT_EQ(parser.ReadUShort(), 65535);
    parser.MoveToPos(3);
    EXPECT_EQ(parser.ReadChar(), -1);
    parser.MoveToPos(3);
    EXPECT_EQ(parser.ReadByte(), 255);
    parser.MoveToPos(2);
    EXPECT_EQ(parser.ReadInt(), 0);
    EXPECT_EQ(parser.GetCurPos(), 2);
    EXPECT_EQ(parser.GetLeftToParse(), 2);
    EXPECT_EQ(parser.GetParsedSize(), 2);
    EXPECT_EQ(parser.GetCurBytePtr(), bytes + 2);
}

TEST(BinaryParserTest, ReadStringNeedsItsZeroByte)
{
    uint8_t noZero[] = {0x61, 0x62};
    SBinaryParser parser;
    parser.Reinit(noZero, 2);
    EXPECT_STREQ(parser.ReadString(), "");
    EXPECT_EQ(parser.GetCurPos(), 0);
    uint8_t text[] = {0x61, 0x62, 0x00, 0x63};
    parser.Reinit(text, 4);
    EXPECT_STREQ(parser.ReadString(), "ab");
    EXPECT_EQ(parser.GetCurPos(), 3);
    EXPECT_STREQ(parser.ReadString(), "");
    EXPECT_EQ(parser.GetCurPos(), 3);
    parser.MoveToPos(4);
    EXPECT_STREQ(parser.ReadString(), "");
}

TEST(BinaryParserTest, MovesMayReachTheEnd)
{
    uint8_t bytes[8] = {};
    SBinaryParser parser;
    EXPECT_EQ(parser.MoveToPos(0), 0);
    parser.Reinit(bytes, 8);
    EXPECT_EQ(parser.MoveToPos(8), 1);
    EXPECT_EQ(parser.MoveToPos(9), 0);
    EXPECT_EQ(parser.MoveFront(-8), 1);
    EXPECT_EQ(parser.MoveFront(-1), 0);
    EXPECT_EQ(parser.MoveFront(9), 0);
    EXPECT_EQ(parser.GetCurPos(), 0);
}

namespace
{
// The packer and parser classes of the test package, with the two record
// functions added as the container extension adds them. Scripts run on the
// state's own thread and inside a coroutine, whose stack is another.
class ScriptRecordTest : public ::testing::TestWithParam<bool>
{
protected:
    ScriptRecordTest() : env(SCreateScriptEnv("Client"))
    {
        EXPECT_NE(env.env, nullptr);
        env->SetPrinter(&printer);
        L = env->GetLuaState();
        EXPECT_EQ(tolua_TestPacker_open(L), 1);
        Add("SBinaryPacker", "WriteScriptVal", SBinaryPacker::WriteScriptVal);
        Add("SBinaryParser", "ReadScriptVal", SBinaryParser::ReadScriptVal);
        packer.ChkReinit(64);
        SToluaPushUserType(L, &packer, "SBinaryPacker");
        lua_setglobal(L, "p");
    }

    void Add(const char* type, const char* name, lua_CFunction function)
    {
        luaL_getmetatable(L, type);
        lua_pushcfunction(L, function);
        lua_setfield(L, -2, name);
        lua_pop(L, 1);
    }

    void Run(const std::string& text)
    {
        std::string code = GetParam() ? TInCoroutine(text) : text;
        ASSERT_EQ(env->DoString(code.c_str()), 1) << code << "\n" << printer.Joined();
    }

    std::string Eval(const std::string& expression)
    {
        Run("result = tostring(" + expression + ")");
        lua_getglobal(L, "result");
        std::string value = lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

    RecordingPrinter printer;
    SBinaryPacker packer;
    EnvHolder env;
    lua_State* L;
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Threads, ScriptRecordTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Coroutine" : "MainThread"; });

TEST_P(ScriptRecordTest, WriteScriptValStoresALengthAndTheValues)
{
    EXPECT_EQ(Eval("p:WriteScriptVal(1, 'a')"), "1");
    EXPECT_EQ(Written(packer), (Bytes{0x04, 0x00, 0x00, 0x00, 0x52, 0x01, 0x6F, 0x61}));
    Run("r = SBinaryParser:new_local() r:Reinit(p:GetPtr(), p:GetPackedSize())");
    Run("n = select('#', r:ReadScriptVal()) x, y = r:ReadScriptVal()");
    EXPECT_EQ(Eval("n"), "2");
    Run("r:Reinit(p:GetPtr(), p:GetPackedSize()) x, y = r:ReadScriptVal()");
    EXPECT_EQ(Eval("x .. ' ' .. y .. ' ' .. r:GetCurPos()"), "1 a 8");
    EXPECT_EQ(Eval("select('#', r:ReadScriptVal())"), "0");
}

TEST_P(ScriptRecordTest, FailedEncodingLeavesAnEmptyRecord)
{
    EXPECT_EQ(Eval("p:WriteScriptVal(1, true)"), "0");
    EXPECT_EQ(Written(packer), (Bytes{0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Eval("p:WriteScriptVal()"), "1");
    EXPECT_EQ(Eval("p:WriteScriptVal({1, {2}}, 'x')"), "1");
    Run("r = SBinaryParser:new_local() r:Reinit(p:GetPtr(), p:GetPackedSize())");
    EXPECT_EQ(Eval("select('#', r:ReadScriptVal())"), "0");
    EXPECT_EQ(Eval("select('#', r:ReadScriptVal())"), "0");
    Run("t, s = r:ReadScriptVal()");
    EXPECT_EQ(Eval("t[1] .. t[2][1] .. s"), "12x");
}

TEST_P(ScriptRecordTest, WrongArgumentsAndFullPackers)
{
    EXPECT_EQ(Eval("SBinaryPacker.WriteScriptVal()"), "0");
    EXPECT_EQ(Eval("SBinaryPacker.WriteScriptVal(5, 1)"), "0");
    EXPECT_EQ(Eval("SBinaryPacker.WriteScriptVal(SBinaryParser:new_local(), 1)"), "0");
    EXPECT_EQ(Eval("select('#', SBinaryParser.ReadScriptVal(p))"), "0");
    EXPECT_EQ(Eval("select('#', SBinaryParser.ReadScriptVal())"), "0");
    // Fewer than 4 free bytes: nothing is written.
    uint8_t small[5];
    SBinaryPacker tiny;
    tiny.Reinit(small, 3);
    SToluaPushUserType(L, &tiny, "SBinaryPacker");
    lua_setglobal(L, "tiny");
    EXPECT_EQ(Eval("tiny:WriteScriptVal()"), "0");
    EXPECT_EQ(tiny.GetCurPos(), 0);
    // A value that does not fit the rest: the empty record stays.
    tiny.Reinit(small, 5);
    EXPECT_EQ(Eval("tiny:WriteScriptVal(1)"), "0");
    EXPECT_EQ(tiny.GetCurPos(), 4);
}

TEST_P(ScriptRecordTest, BadRecordsGiveNoValues)
{
    // A stated length beyond the bytes: nothing, the position behind the word.
    uint8_t overlong[] = {0x09, 0x00, 0x00, 0x00, 0x52, 0x01};
    SBinaryParser parser;
    parser.Reinit(overlong, sizeof(overlong));
    SToluaPushUserType(L, &parser, "SBinaryParser");
    lua_setglobal(L, "r");
    EXPECT_EQ(Eval("select('#', r:ReadScriptVal())"), "0");
    EXPECT_EQ(parser.GetCurPos(), 4);
    // Values that do not decode: nothing, the position behind the word.
    uint8_t undecodable[] = {0x03, 0x00, 0x00, 0x00, 0x52, 0x01, 0x78,
                             0x03, 0x00, 0x00, 0x00, 0x52, 0x01, 0x6E};
    parser.Reinit(undecodable, sizeof(undecodable));
    EXPECT_EQ(Eval("select('#', r:ReadScriptVal())"), "0");
    EXPECT_EQ(parser.GetCurPos(), 4);
    parser.MoveToPos(7);
    EXPECT_EQ(Eval("select('#', r:ReadScriptVal())"), "2");
    uint8_t shortHead[] = {0x01, 0x00, 0x00};
    parser.Reinit(shortHead, sizeof(shortHead));
    EXPECT_EQ(Eval("select('#', r:ReadScriptVal())"), "0");
    EXPECT_EQ(parser.GetCurPos(), 0);
}
