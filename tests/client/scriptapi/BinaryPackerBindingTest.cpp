/*
 * Checks the Lua bindings of the binary packer and parser down to single bytes, cursor positions
 * and addresses. Script code writes into a packer, then a parser is pointed at the packer's memory
 * to read it back, either directly or inside the `hex` helper. The parser works on that memory
 * itself, so the packer must stay alive while it is read. Many checks join several call results
 * into one string, so an expected "0110" is read one call per digit, from left to right.
 */
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "engine/script/SBinaryPacker.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"

namespace
{
class BinaryPackerBindingTest : public ClientScriptTest
{
protected:
    // Runs once per test, after the base constructor, whose script state it already needs in order
    // to define `hex`.
    BinaryPackerBindingTest()
    {
        // hex(p): the bytes p has written, as hexadecimal pairs.
        Run("function hex(p) "
            "  local r = SBinaryParser() r:Reinit(p:GetPtr(), p:GetPackedSize()) "
            "  local t = {} "
            "  for i = 1, p:GetPackedSize() do t[i] = string.format('%02X', r:ReadByte()) end "
            "  return table.concat(t, ' ') "
            "end");
    }

    // The address a global SPBYTE holder holds.
    SPBYTE HolderAddress(const char* name)
    {
        // The type name is checked first because the cast below is not. The userdata points to a
        // holder that in turn stores the byte address, hence the extra dereference.
        EXPECT_EQ(Eval(std::string("tolua.type(") + name + ")"), "SPBYTE") << name;
        lua_getglobal(L, name);
        SPBYTE* holder = static_cast<SPBYTE*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
        return holder != nullptr ? *holder : nullptr;
    }

    // Light userdata comes back as its raw pointer and nil as null, so the result can be compared
    // with buffer offsets.
    void* Address(const char* expression)
    {
        Run(std::string("address = ") + expression);
        lua_getglobal(L, "address");
        void* value = lua_touserdata(L, -1);
        lua_pop(L, 1);
        return value;
    }
};
} // namespace

TEST_F(BinaryPackerBindingTest, NewPackerRefusesEverything)
{
    Run("p = SBinaryPacker()");
    // A new packer is not valid, yet reports referenced memory and has 0 bytes left. Even an empty
    // string and a move by 0 are refused below.
    EXPECT_EQ(Eval("p:IsValid() .. p:IsRefMem() .. p:GetLeftSize()"), "010");
    EXPECT_EQ(Eval("p:WriteInt(1) .. p:WriteByte(1) .. p:WriteString('') .. p:MoveFront(0)"),
              "0000");
    EXPECT_EQ(Eval("p:GetPtr()"), "nil");
    EXPECT_EQ(Eval("p:GetCurPtr()"), "nil");
}

TEST_F(BinaryPackerBindingTest, OwnBuffersAreRoundedAndKept)
{
    Run("p = SBinaryPacker() p:Reallocinit(10)");
    // A request for 10 bytes is rounded up to 1024.
    EXPECT_EQ(Eval("p:GetLeftSize() .. ' ' .. p:IsRefMem()"), "1024 0");
    Run("first = p:GetPtr() p:WriteInt(1) p:ChkReinit(500)");
    // 500 bytes fit in the 1024 already there, so the buffer is kept and only the cursor returns
    // from 4 to 0. The `and` yields that position only if the pointers match, so "0" proves both.
    EXPECT_EQ(Eval("p:GetPtr() == first and p:GetCurPos()"), "0");
    Run("p:ChkReinit(2000)");
    EXPECT_EQ(Eval("p:GetLeftSize()"), "2048");
    // A second argument of 0 turns the rounding off and gives exactly 5 bytes.
    Run("p:Reallocinit(5, 0)");
    EXPECT_EQ(Eval("p:GetLeftSize()"), "5");
    Run("p:FreeRefMemory()");
    EXPECT_EQ(Eval("p:IsValid() .. p:GetLeftSize()"), "00");
}

TEST_F(BinaryPackerBindingTest, WritesConvertTheirNumbers)
{
    struct Case
    {
        const char* write;
        const char* bytes;
    };
    // Bytes are little-endian. WriteUInt and WriteUShort clamp to their range, so -2 becomes 0,
    // while WriteByte and WriteShort keep the low bits: 300 - 256 = 44 = 2C, and 70000 - 65536 =
    // 4464 = 1170, stored as 70 11. Fractions are cut off, and strings carry a closing zero byte.
    const Case cases[] = {
        {"WriteInt(-2)", "FE FF FF FF"},
        {"WriteUInt(-2)", "00 00 00 00"},
        {"WriteUInt(4294967296)", "FF FF FF FF"},
        {"WriteByte(300)", "2C"},
        {"WriteChar(-1)", "FF"},
        {"WriteByte(255)", "FF"},
        {"WriteShort(70000)", "70 11"},
        {"WriteUShort(-1)", "00 00"},
        {"WriteInt(2.9)", "02 00 00 00"},
        {"WriteString('abc')", "61 62 63 00"},
    };
    for (const Case& c : cases)
    {
        Run("p = SBinaryPacker() p:ChkReinit(16)");
        EXPECT_EQ(Eval(std::string("p:") + c.write), "1") << c.write;
        EXPECT_EQ(Eval("hex(p)"), c.bytes) << c.write;
    }
    EXPECT_NE(ErrorOf("p:WriteInt(true)").find("error in function 'WriteInt'."), std::string::npos);
}

TEST_F(BinaryPackerBindingTest, WritesThatDoNotFitAreRefused)
{
    // p borrows q's memory and is told it has 7 bytes, so that size sets the limits below.
    Run("q = SBinaryPacker() q:ChkReinit(1) p = SBinaryPacker() p:Reinit(q:GetPtr(), 7)");
    // "abc" takes 4 bytes with its terminator, leaving 3. A second copy is refused whole and
    // changes nothing; then an int fails, and a short and a byte fill the rest.
    EXPECT_EQ(Eval("p:IsRefMem() .. p:WriteString('abc') .. p:GetPackedSize()"), "114");
    EXPECT_EQ(Eval("p:WriteString('abc') .. p:GetLeftSize()"), "03");
    EXPECT_EQ(Eval("p:WriteInt(1) .. p:WriteShort(1) .. p:WriteByte(1) .. p:GetLeftSize()"),
              "0110");
    // MoveToPos stops at 6, the last byte, whereas MoveFront may step on to 7, the end, but no
    // further.
    EXPECT_EQ(Eval("p:MoveToPos(7) .. p:MoveToPos(6) .. p:MoveFront(1) .. p:MoveFront(1)"), "0110");
    EXPECT_EQ(Eval("p:MoveToPos(0) .. p:MoveFront(-1) .. p:GetCurPos()"), "100");
}

TEST_F(BinaryPackerBindingTest, PacketsAndBlocksCopyBytes)
{
    Run("a = SBinaryPacker() a:ChkReinit(8) for i = 1, 6 do a:WriteByte(i) end "
        "b = SBinaryPacker() b:ChkReinit(8)");
    // Copies the 6 bytes written to `a`, not its whole capacity.
    EXPECT_EQ(Eval("b:WriteBinary(a) .. ' ' .. hex(b)"), "1 01 02 03 04 05 06");
    EXPECT_EQ(Eval("b:WriteBinary(SBinaryPacker())"), "0");
    EXPECT_EQ(Eval("b:WriteBinary(nil)"), "0");
    Run("c = SBinaryPacker() c:ChkReinit(8)");
    EXPECT_EQ(Eval("c:WritePBuff(a:GetPtr(), 3) .. ' ' .. hex(c)"), "1 01 02 03");
    // A negative length and a nil source are refused; a length of 0 succeeds.
    EXPECT_EQ(
        Eval("c:WritePBuff(a:GetPtr(), -1) .. c:WritePBuff(nil, 1) .. c:WritePBuff(a:GetPtr(), 0)"),
        "001");
}

TEST_F(BinaryPackerBindingTest, ParserReadsWithSignAndRange)
{
    Run("p = SBinaryPacker() p:ChkReinit(8) p:WriteInt(-2) "
        "r = SBinaryParser() r:Reinit(p:GetPtr(), p:GetPackedSize())");
    EXPECT_EQ(Eval("r:ReadInt()"), "-2");
    // The same four bytes, FE FF FF FF, are read again from the start: signed they give -2,
    // unsigned 4294967294.
    EXPECT_EQ(Eval("r:MoveToPos(0) .. ' ' .. r:ReadUInt()"), "1 4294967294");
    EXPECT_EQ(Eval("r:MoveToPos(0) .. ' ' .. r:ReadShort() .. ' ' .. r:ReadUShort()"),
              "1 -2 65535");
    EXPECT_EQ(Eval("r:MoveToPos(3) .. ' ' .. r:ReadChar() .. ' ' .. r:MoveToPos(3) .. ' ' .. "
                   "r:ReadByte()"),
              "1 -1 1 255");
    // Reading at the end returns 0 and leaves the cursor at 4.
    EXPECT_EQ(Eval("r:ReadByte() .. ' ' .. r:GetCurPos() .. ' ' .. r:GetLeftToParse()"), "0 4 0");
    // Unlike the packer, the parser accepts a move to the end position itself, here 4.
    EXPECT_EQ(Eval("r:MoveToPos(4) .. r:MoveToPos(5) .. r:MoveToPos(0) .. r:MoveFront(-1)"),
              "1010");
    EXPECT_EQ(Eval("r:IsValid() .. ' ' .. r:GetDataSize() .. ' ' .. r:GetParsedSize()"), "1 4 0");
    Run("r:MoveToPos(2) r:Clear()");
    EXPECT_EQ(Eval("r:GetCurPos()"), "0");
    EXPECT_EQ(Eval("SBinaryParser():ReadInt() .. SBinaryParser():IsValid()"), "00");
}

TEST_F(BinaryPackerBindingTest, ParserStrings)
{
    Run("p = SBinaryPacker() p:ChkReinit(8) p:WriteByte(0x61) p:WriteByte(0x62) "
        "r = SBinaryParser() r:Reinit(p:GetPtr(), p:GetPackedSize())");
    // Without a terminator in the data, ReadString consumes nothing and the cursor stays put.
    EXPECT_EQ(Eval("'[' .. r:ReadString() .. ']' .. r:GetCurPos()"), "[]0");
    // The parser keeps the size it was given, so it needs a new Reinit to see the two added bytes.
    // It then reads "ab" and passes the zero, stopping at 3; the lone last byte has no terminator.
    Run("p:WriteByte(0) p:WriteByte(0x63) r:Reinit(p:GetPtr(), p:GetPackedSize())");
    EXPECT_EQ(Eval("'[' .. r:ReadString() .. ']' .. r:GetCurPos()"), "[ab]3");
    EXPECT_EQ(Eval("'[' .. r:ReadString() .. ']' .. r:GetCurPos()"), "[]3");
}

TEST_F(BinaryPackerBindingTest, BytePointersAreNewLuaOwnedHolders)
{
    Run("p = SBinaryPacker() p:ChkReinit(8) p:WriteInt(5) "
        "h1 = p:GetBytePtr() h2 = p:GetBytePtr() cur = p:GetCurBytePtr()");
    void* buffer = Address("p:GetPtr()");
    ASSERT_NE(buffer, nullptr);
    // Two holders, one address: each call makes a new Lua object around the same buffer pointer.
    EXPECT_EQ(Eval("h1 ~= h2"), "true");
    EXPECT_EQ(HolderAddress("h1"), buffer);
    EXPECT_EQ(HolderAddress("h2"), buffer);
    EXPECT_EQ(HolderAddress("cur"), static_cast<uint8_t*>(buffer) + 4);
    EXPECT_EQ(Address("p:GetCurPtr()"), static_cast<uint8_t*>(buffer) + 4);
    Run("r = SBinaryParser() r:Reinit(p:GetPtr(), 4) r:ReadByte() rh = r:GetCurBytePtr() "
        "rb = r:GetBytePtr()");
    EXPECT_EQ(HolderAddress("rh"), static_cast<uint8_t*>(buffer) + 1);
    EXPECT_EQ(HolderAddress("rb"), buffer);
    EXPECT_EQ(Address("r:GetCurPtr()"), static_cast<uint8_t*>(buffer) + 1);
    // Collecting the holders frees the holders only (the sanitizer build
    // sees both a leak and a wrong free).
    Run("h1, h2, cur, rh, rb = nil");
    env->CollectGarbage(-1);
    EXPECT_EQ(Eval("p:GetPackedSize()"), "4");
}

TEST_F(BinaryPackerBindingTest, ScriptValueRecords)
{
    OpenExtension();
    Run("p = SBinaryPacker() p:ChkReinit(16)");
    // The first four bytes hold the length, 4, of the payload that follows.
    EXPECT_EQ(Eval("p:WriteScriptVal(1, 'a') .. ' ' .. hex(p)"), "1 04 00 00 00 52 01 6F 61");
    Run("r = SBinaryParser() r:Reinit(p:GetPtr(), p:GetPackedSize()) x, y = r:ReadScriptVal()");
    EXPECT_EQ(Eval("x .. y"), "1a");
    Run("p:Clear()");
    // Clear has rewound the packer, so these bytes are new: a boolean is refused with 0, yet four
    // zero bytes count as written.
    EXPECT_EQ(Eval("p:WriteScriptVal(true) .. ' ' .. hex(p)"), "0 00 00 00 00");
}
