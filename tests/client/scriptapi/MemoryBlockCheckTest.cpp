#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/script/SBinaryPacker.h"
#include "engine/script/SScriptBlocks.h"
#include "engine/script/SScriptMemory.h"
#include "tests/client/scriptapi/FileBindingTestSupport.h"

// The raw-memory functions take only the memory a script may use: SCFree and
// the reallocations a live block of SCMalloc, once; the packer and the parser
// the bytes inside one block. What reads or writes a block lets go of it when
// it goes.

namespace
{
// Size(n): a size_t value holding n (its 8 bytes in a packer the script
// keeps). Block(n): a block of n bytes, Keep(b): b, both freed by
// FreeBlocks() unless freed before.
constexpr const char* BLOCK_HELPERS =
    "keep = {} function Size(n) local p = SBinaryPacker() p:ChkReinit(8) "
    "  p:WriteUInt(n) p:WriteUInt(0) keep[#keep + 1] = p "
    "  return tolua.cast(p:GetPtr(), 'size_t') end "
    "Blocks = {} function Keep(b) Blocks[#Blocks + 1] = b return b end "
    "function Block(n) return Keep(SCMalloc(Size(n))) end "
    "function FreeBlocks() for _, b in ipairs(Blocks) do pcall(SCFree, b) end Blocks = {} end";

class MemoryBlockCheckTest : public FileBindingTest
{
protected:
    void SetUp() override
    {
        FileBindingTest::SetUp();
        Run(BLOCK_HELPERS);
    }

    void TearDown() override
    {
        Run("FreeBlocks()");
        FileBindingTest::TearDown();
    }

    struct Case
    {
        const char* code;
        const char* error;
    };

    void ExpectErrors(const std::vector<Case>& cases)
    {
        for (const Case& test : cases)
        {
            SCOPED_TRACE(test.code);
            ExpectError(test.code, test.error);
        }
    }
};

const char* const NO_BLOCK = "is no live block that SCMalloc made";
const char* const OUTSIDE = "are not inside memory a script may use";
} // namespace

TEST_F(MemoryBlockCheckTest, FreeingTakesOnlyALiveBlockOfSCMallocOnce)
{
    ExpectErrors({
        {"SCFree(Env)", NO_BLOCK},
        {"local b = SCMalloc(Size(8)) SCFree(b) SCFree(b)", NO_BLOCK},
        {"local p = SBinaryPacker() p:ChkReinit(8) SCFree(p:GetPtr())", NO_BLOCK},
        {"SCFree(io.stdout)", NO_BLOCK},
        {"SCFree(SBinaryPacker())", NO_BLOCK},
        {"SCRealloc(Env, Size(8))", NO_BLOCK},
        {"SCReallocKeep(Env, Size(8), Size(4))", NO_BLOCK},
        {"local b = SCMalloc(Size(8)) SCFree(b) SCRealloc(b, Size(4))", NO_BLOCK},
        {"local b = Block(8) Keep(SCRealloc(b, Size(4))) SCFree(b)", NO_BLOCK},
        {"local b = Block(8) Keep(SCReallocKeep(b, Size(4), Size(4))) SCFree(b)", NO_BLOCK},
    });
    // Sound calls as before.
    Run("b = SCMalloc(Size(8)) b = SCRealloc(b, Size(16)) b = SCReallocKeep(b, Size(32), "
        "Size(8)) SCFree(b) SCFree(nil) n = SCRealloc(nil, Size(0))");
    EXPECT_EQ(Eval("n"), "nil");
}

TEST_F(MemoryBlockCheckTest, ThePackerAndTheParserReadAndWriteInsideTheirBlock)
{
    ExpectErrors({
        {"SBinaryParser():Reinit(Block(4), 256)", OUTSIDE},
        {"SBinaryParser():Reinit(Env, 8)", OUTSIDE},
        {"SBinaryPacker():Reinit(Env, 64)", OUTSIDE},
        // Another object is no memory to write over.
        {"SBinaryPacker():Reinit(SBinaryParser(), 16)", OUTSIDE},
        {"local a = SBinaryPacker() a:ChkReinit(4) SBinaryPacker():Reinit(a:GetPtr(), 2048)",
         OUTSIDE},
        {"local a = SBinaryPacker() a:ChkReinit(4) "
         "SBinaryParser():Reinit(a:GetCurPtr(), 1025)",
         OUTSIDE},
        {"local w = SBinaryPacker() w:ChkReinit(8) w:WritePBuff(Env, 64)", OUTSIDE},
        {"local w = SBinaryPacker() w:ChkReinit(64) w:WritePBuff(Block(4), 16)", OUTSIDE},
        {"local b = SCMalloc(Size(4)) SCFree(b) SBinaryParser():Reinit(b, 1)", OUTSIDE},
        {"local p = SBinaryPacker() p:ChkReinit(8) p:Reinit(p:GetPtr(), 8)",
         "inside the packer's own buffer"},
    });
    // Inside a block everything works as before.
    Run("b = SCMalloc(Size(8)) w = SBinaryPacker() w:Reinit(b, 8) w:WriteInt(7) w:WriteInt(-1) "
        "r = SBinaryParser() r:Reinit(b, 8) x, y = r:ReadInt(), r:ReadInt() "
        "e = SBinaryParser() e:Reinit(w:GetCurPtr(), 0) "
        "c = SBinaryPacker() c:ChkReinit(8) c:WritePBuff(b, 4) c:WritePBuff(w:GetCurPtr(), 0) "
        "SCFree(b)");
    EXPECT_EQ(Eval("x .. ' ' .. y .. ' ' .. c:GetPackedSize() .. ' ' .. e:IsValid()"), "7 -1 4 0");
    EXPECT_EQ(Eval("SBinaryPacker():WritePBuff(nil, 4) .. c:WritePBuff(c:GetPtr(), -1)"), "00");
}

TEST_F(MemoryBlockCheckTest, TheCodecsAndTheChecksumReadAndWriteInsideTheirBlocks)
{
    Run("env = SCastUtility:PCastPByte(Env) p = SBinaryPacker() p:ChkReinit(8) p:WriteByte(97) "
        "p:WriteByte(98) p:WriteByte(99) out = SBinaryPacker() out:ChkReinit(8)");
    ExpectErrors({
        {"SToCrc32(env, 100000)", OUTSIDE},
        {"SToCrc32(p:GetBytePtr(), 1025)", OUTSIDE},
        {"SBase64Encode(env, 100, p:GetBytePtr(), 3)", OUTSIDE},
        {"SBase64Encode(out:GetBytePtr(), 100, env, 300)", OUTSIDE},
        {"SBase64Decode(env, 100, out:GetBytePtr(), 4)", OUTSIDE},
        {"SBase64Decode(out:GetBytePtr(), 100, env, 400)", OUTSIDE},
    });
    // Inside their blocks they give what they gave.
    EXPECT_EQ(Eval("SToCrc32(p:GetBytePtr(), 3) .. ' ' .. SToCrc32(env, 0)"), "891568578 0");
    EXPECT_EQ(Eval("SBase64Encode(out:GetBytePtr(), 8, p:GetBytePtr(), 3)"), "4");
    EXPECT_EQ(Eval("SBase64Decode(SCastUtility:PCastPByte(nil), 0, out:GetBytePtr(), 4)"), "3");
}

TEST_F(MemoryBlockCheckTest, WhatReadsOrWritesABlockLetsGoOfItWhenItGoes)
{
    // A freed block, a block moved by a reallocation, a packer's buffer made
    // anew, an element of a binary vector removed: the packers and parsers
    // over them hold nothing afterwards.
    Run("b = SCMalloc(Size(8)) w = SBinaryPacker() w:Reinit(b, 8) r = SBinaryParser() "
        "r:Reinit(b, 8) SCFree(b)");
    EXPECT_EQ(Eval("w:WriteInt(1) .. w:IsValid() .. r:ReadInt() .. r:IsValid()"), "0000");
    Run("b = SCMalloc(Size(8)) w = SBinaryPacker() w:Reinit(b, 8) b = SCReallocKeep(b, Size(64), "
        "Size(8))");
    EXPECT_EQ(Eval("w:WriteInt(1) .. w:IsValid()"), "00");
    Run("SCFree(b)");
    Run("p = SBinaryPacker() p:ChkReinit(8) p:WriteInt(5) r = SBinaryParser() "
        "r:Reinit(p:GetPtr(), 4) p:Reallocinit(4096)");
    EXPECT_EQ(Eval("r:ReadInt() .. r:IsValid()"), "00");
    Run("v = SBinaryVector() q = v:CreateAddBack() q:ChkReinit(4) q:WriteInt(9) "
        "r = v:PrepareParse(0) q:Reallocinit(8192)");
    EXPECT_EQ(Eval("r:ReadInt() .. r:IsValid()"), "00");
    Run("v:Clear()");
    // A script that holds one still reaches the block while it lives.
    Run("b = SCMalloc(Size(8)) w = SBinaryPacker() w:Reinit(b, 8) w:WriteInt(3) "
        "r = SBinaryParser() r:Reinit(b, 4)");
    EXPECT_EQ(Eval("r:ReadInt()"), "3");
    Run("SCFree(b)");
}

TEST_F(MemoryBlockCheckTest, BlocksCountAgainstTheStatesMemoryLimit)
{
    SScriptMemory* memory = SScriptMemory::Of(L);
    ASSERT_NE(memory, nullptr);
    memory->SetLimit(memory->GetUsed() + (uint64_t(8) << 20));
    EXPECT_EQ(Eval("SCMalloc(Size(16 * 2^20))"), "nil");
    Run("b = SCMalloc(Size(4 * 2^20))");
    EXPECT_EQ(Eval("type(b) .. ' ' .. tostring(SCMalloc(Size(6 * 2^20)))"), "userdata nil");
    Run("SCFree(b) b = SCMalloc(Size(6 * 2^20))");
    EXPECT_EQ(Eval("type(b)"), "userdata");
    Run("SCFree(b)");
}

TEST_F(MemoryBlockCheckTest, BlocksAScriptNeverFreedGoWhenItsStateCloses)
{
    // A second Client state whose script leaves two blocks, one of them lent to a packer the
    // engine keeps beyond the state.
    IScriptEnv* other = SCreateScriptEnv("Client");
    ASSERT_NE(other, nullptr);
    lua_State* O = other->GetLuaState();
    ASSERT_EQ(tolua_client_all_open(O), 1);
    ASSERT_EQ(other->DoString(BLOCK_HELPERS), 1);
    ASSERT_EQ(other->DoString("a = SCMalloc(Size(64)) b = SCMalloc(Size(32))"), 1);
    lua_getglobal(O, "a"); // a
    lua_getglobal(O, "b"); // a b
    void* a = lua_touserdata(O, -2);
    void* b = lua_touserdata(O, -1);
    lua_pop(O, 2); //
    ASSERT_TRUE(a != nullptr && b != nullptr);
    SBinaryPacker kept;
    kept.Reinit(b, 32);
    EXPECT_EQ(SScriptBlocks::Contains(a, 64), 1);
    // Only the state that made a block frees it.
    lua_pushlightuserdata(L, b);   // b
    lua_setglobal(L, "theOthers"); //
    ExpectError("SCFree(theOthers)", NO_BLOCK);

    other->Release();
    EXPECT_EQ(SScriptBlocks::Contains(a, 64), 0);
    EXPECT_EQ(SScriptBlocks::Contains(b, 32), 0);
    EXPECT_EQ(kept.IsValid(), 0) << "the packer let go of the block before it went";
    EXPECT_EQ(kept.WriteInt(1), 0);
    // This state's blocks stay.
    Run("mine = Block(16)");
    EXPECT_EQ(Eval("type(mine)"), "userdata");
}

TEST_F(MemoryBlockCheckTest, CastsReadATextOnlyInsideMemoryAScriptMayUse)
{
    // Text(b, s): the block b holding the bytes of s (no zero byte unless s has one).
    Run("function Fill(b, s) local w = SBinaryPacker() w:Reinit(b, #s) "
        "  for i = 1, #s do w:WriteByte(s:byte(i)) end return b end "
        "forged = SBinaryPacker() forged:ChkReinit(8) forged:WriteUInt(3735928559) "
        "forged:WriteUInt(0) full = SBinaryPacker() full:ChkReinit(1, 0) full:WriteByte(0)");
    const char* const NO_END = "does not end inside memory a script may use";
    ExpectErrors({
        {"SCastUtility:PCastStr(Env)", NO_END},
        {"SCastUtility:BCastStr(SCastUtility:PCastPByte(Env))", NO_END},
        {"SCastUtility:BCastStrStr(SCastUtility:PCastPByte(Env))", NO_END},
        // No zero byte before the block's end.
        {"SCastUtility:PCastStr(Fill(Block(4), 'abcd'))", NO_END},
        {"SCastUtility:BCastStr(SCastUtility:PCastPByte(Fill(Block(4), 'abcd')))", NO_END},
        // Just past the end of a full buffer: no bytes there.
        {"SCastUtility:PCastStr(full:GetCurPtr())", NO_END},
        // An address a script wrote into memory of its own.
        {"SCastUtility:PCastStr(SCastUtility:BCastUI32P(tolua.cast(forged:GetPtr(), 'SPBYTE')))",
         NO_END},
        {"SCastUtility:BCastStr(tolua.cast(forged:GetPtr(), 'SPBYTE'))", NO_END},
        // A freed block.
        {"local b = Fill(SCMalloc(Size(4)), 'ab\\0') SCFree(b) SCastUtility:PCastStr(b)", NO_END},
    });
    // Texts that end inside their block read as before.
    EXPECT_EQ(Eval("SCastUtility:PCastStr(Fill(Block(4), 'abc\\0'))"), "abc");
    EXPECT_EQ(Eval("SCastUtility:PCastStr(Fill(Block(3), 'a\\0z'))"), "a");
    EXPECT_EQ(Eval("SCastUtility:BCastStrStr(SCastUtility:PCastPByte(Fill(Block(1), '\\0')))"), "");
    EXPECT_EQ(Eval("SCastUtility:PCastStr(full:GetPtr())"), "");
    EXPECT_EQ(Eval("SCastUtility:BCastStr(SCastUtility:PCastPByte(nil))"), "nil");
}

TEST_F(MemoryBlockCheckTest, ACastMakesAValueOnlyOfBytesInsideMemoryAScriptMayUse)
{
    Run("forged = SBinaryPacker() forged:ChkReinit(8) forged:WriteUInt(3735928559) "
        "forged:WriteUInt(0) far = SCastUtility:BCastUI32P(tolua.cast(forged:GetPtr(), 'SPBYTE'))");
    const std::vector<std::pair<const char*, const char*>> casts = {
        // The address a script wrote: no value is made over it.
        {"tolua.cast(far, 'SPBYTE')", "nil"},
        {"tolua.cast(far, 'size_t')", "nil"},
        {"tolua.cast(Env, 'size_t')", "nil"},
        // A value needs all its bytes inside the block.
        {"tolua.cast(Block(4), 'size_t')", "nil"},
        {"tolua.cast(Block(8), 'SNavBaseShape')", "nil"},
        // Objects are never made of a script's bytes.
        {"tolua.cast(Block(256), 'SItem')", "nil"},
        {"tolua.cast(Block(256), 'ILogicGeometry')", "nil"},
        {"tolua.cast(Block(256), 'SPlayerItemViewer')", "nil"},
        // The values of plain data are made as before.
        {"tolua.type(tolua.cast(Block(8), 'size_t'))", "size_t"},
        {"tolua.type(tolua.cast(Block(44), 'SNavBaseShape'))", "SNavBaseShape"},
        {"tolua.type(tolua.cast(Block(4), 'SPAKFILE_SET_ORIGIN'))", "SPAKFILE_SET_ORIGIN"},
    };
    for (const auto& [code, value] : casts)
    {
        EXPECT_EQ(Eval(code), value) << code;
    }
    ExpectError("SCMalloc(tolua.cast(Block(4), 'size_t'))", "error in function 'SCMalloc'.");
    EXPECT_EQ(Eval("SCastUtility:BCastUI32P(tolua.cast(far, 'SPBYTE'))"), "nil");
    // The value holds the bytes it was made of: a size stays what it was when its block
    // changes or goes, and a cast of the value gives the value itself.
    Run("b = SCMalloc(Size(8)) w = SBinaryPacker() w:Reinit(b, 8) w:WriteUInt(24) w:WriteUInt(0) "
        "size = tolua.cast(b, 'size_t') w:MoveToPos(0) w:WriteUInt(1) SCFree(b) "
        "c = SCMalloc(size) again = tolua.cast(size, 'size_t') "
        "parsed = SBinaryParser() parsed:Reinit(c, 24)");
    EXPECT_EQ(Eval("parsed:GetDataSize() .. ' ' .. tostring(rawequal(again, size))"), "24 true");
    Run("SCFree(c) collectgarbage('collect')");
    EXPECT_EQ(Eval("tolua.type(again)"), "size_t");
}

TEST_F(MemoryBlockCheckTest, FilesReadIntoAndWriteFromMemoryAScriptMayUseOnly)
{
    TWriteFileBytes("in.txt", std::string(300, 'r'));
    Run("f = SFile() f:Open('in.txt') o = SFile() o:Create('out.txt', 8)");
    ExpectErrors({
        {"f:Read(Block(4), 256, 0)", OUTSIDE},
        {"f:Read(Env, 8, 0)", OUTSIDE},
        {"local b = SCMalloc(Size(8)) SCFree(b) f:Read(b, 8, 0)", OUTSIDE},
        {"o:Write(Block(4), 256, 0)", OUTSIDE},
        {"o:Write(Env, 64, 0)", OUTSIDE},
        // Checked before the file: a closed object too.
        {"SFile():Read(Env, 8, 0)", OUTSIDE},
    });
    EXPECT_EQ(TReadFileBytes("out.txt"), "");
    EXPECT_EQ(Eval("f:GetPosition()"), "0");
    // Inside their blocks reads and writes go as before.
    Run("b = Block(16) n = select(2, f:Read(b, 16, 0)) p = Buffer('written') "
        "ok, m = o:Write(p:GetPtr(), 7, 0) o:Close()");
    EXPECT_EQ(Eval("n .. ' ' .. Text(b, 16) .. ' ' .. ok .. ' ' .. m"), "16 rrrrrrrrrrrrrrrr 1 7");
    EXPECT_EQ(TReadFileBytes("out.txt"), "written");
    EXPECT_EQ(Eval("table.concat({f:Read(nil, 4, 9)}, ' ')"), "0 9");
    EXPECT_EQ(Eval("table.concat({SFile():Read(b, 16, 5)}, ' ')"), "0 5");
}

TEST_F(MemoryBlockCheckTest, PackerBuffersCountAgainstTheStatesMemoryLimit)
{
    SScriptMemory* memory = SScriptMemory::Of(L);
    ASSERT_NE(memory, nullptr);
    Run("collectgarbage('collect')");
    memory->SetLimit(memory->GetUsed() + (uint64_t(8) << 20));
    // Past the limit a packer is left as after a failed allocation.
    Run("big = SBinaryPacker() big:Reallocinit(16 * 2^20) "
        "huge = SBinaryPacker() huge:ChkReinit(2^31 - 4096, 0)");
    EXPECT_EQ(Eval("big:IsValid() .. big:WriteInt(1) .. huge:IsValid()"), "000");
    Run("a = SBinaryPacker() a:Reallocinit(4 * 2^20) b = SBinaryPacker() b:ChkReinit(6 * 2^20)");
    EXPECT_EQ(Eval("a:IsValid() .. b:IsValid()"), "10");
    // A buffer kept by ChkReinit counts once; one freed, made anew or collected counts no more.
    Run("a:ChkReinit(2 * 2^20) b:ChkReinit(3 * 2^20)");
    EXPECT_EQ(Eval("a:IsValid() .. b:IsValid()"), "11");
    Run("b:FreeRefMemory() a:Reallocinit(7 * 2^20)");
    EXPECT_EQ(Eval("a:IsValid()"), "1");
    Run("a = nil collectgarbage('collect') b:ChkReinit(7 * 2^20)");
    EXPECT_EQ(Eval("b:IsValid()"), "1");
    // The packers of an engine object a script grows count too, and so does a copy made for
    // the script, which is not made past the limit.
    OpenExtension();
    Run("b = nil collectgarbage('collect') o = SScriptObject() o:ResetBinaryProbCnt(1) "
        "bp = o:BinPack(0) bp:ChkReinit(5 * 2^20) bp:WriteInt(5) bp:MoveFront(5 * 2^20 - 4)");
    EXPECT_EQ(Eval("bp:IsValid() .. tostring(o:ToTable().tbBins[0])"), "1nil");
    Run("o = nil bp = nil collectgarbage('collect') c = SBinaryPacker() c:Reallocinit(7 * 2^20)");
    EXPECT_EQ(Eval("c:IsValid()"), "1");
    // So does a packer a record of packed values gives back.
    Run("c = nil v = SBinaryPacker() v:ChkReinit(60000, 0) v:MoveFront(60000) "
        "rec = SBinaryPacker() rec:ChkReinit(61000, 0) rec:WriteScriptVal(v) v = nil "
        "function Decoded() local r = SBinaryParser() r:Reinit(rec:GetPtr(), rec:GetPackedSize()) "
        "  local value = r:ReadScriptVal() return value and value:GetPackedSize() end "
        "collectgarbage('collect')");
    const uint64_t limit = memory->GetLimit();
    memory->SetLimit(memory->GetUsed() + (uint64_t(40) << 10));
    EXPECT_EQ(Eval("Decoded()"), "nil");
    memory->SetLimit(limit);
    EXPECT_EQ(Eval("Decoded()"), "60000");
    Run("rec = nil collectgarbage('collect')");
}

TEST_F(MemoryBlockCheckTest, AnEnginePackerCountsAgainstTheStateThatGrewIt)
{
    SBinaryPacker shared;
    SSetGBinaryPacker(&shared);
    SScriptMemory* memory = SScriptMemory::Of(L);
    ASSERT_NE(memory, nullptr);
    Run("collectgarbage('collect')");
    memory->SetLimit(memory->GetUsed() + (uint64_t(3) << 20));
    // "Fits(n)": whether a packer of n MiB fits beside what the state holds.
    Run("function Fits(n) local p = SBinaryPacker() p:Reallocinit(n * 2^20) "
        "  local fits = p:IsValid() p:FreeRefMemory() return fits end");
    Run("SGetGBinaryPacker():Reallocinit(2 * 2^20)");
    EXPECT_EQ(Eval("Fits(2)"), "0");
    {
        // Another state grows it anew and goes before the engine frees the buffer.
        EnvHolder other(SCreateScriptEnv("Client"));
        ASSERT_NE(other.env, nullptr);
        ASSERT_EQ(tolua_client_all_open(other->GetLuaState()), 1);
        ASSERT_EQ(other->DoString("SGetGBinaryPacker():Reallocinit(2^20)"), 1);
        EXPECT_EQ(Eval("Fits(2)"), "1");
    }
    EXPECT_EQ(shared.IsValid(), 1);
    shared.FreeRefMemory();
    EXPECT_EQ(Eval("Fits(2) .. Fits(4)"), "10");
    SSetGBinaryPacker(nullptr);
}

namespace
{
// The package files of PakfileBindingTest with the block helpers.
class PakfileMemoryCheckTest : public PakfileBindingTest
{
protected:
    void SetUp() override
    {
        PakfileBindingTest::SetUp();
        Run(BLOCK_HELPERS);
    }

    void TearDown() override
    {
        Run("FreeBlocks()");
        PakfileBindingTest::TearDown();
    }
};
} // namespace

TEST_F(PakfileMemoryCheckTest, GameFilesReadIntoAndWriteFromMemoryAScriptMayUseOnly)
{
    Run("h = SPakfile() h:Open('pak/only.txt') o = SPakfile() o:Create('out.txt')");
    for (const char* code :
         {"h:ReadFile(Block(4), 14, 0)", "h:ReadFile(Env, 8, 0)", "o:WriteFile(Block(4), 256, 0)",
          "o:WriteFile(Env, 64, 0)", "SPakfile():ReadFile(Env, 8, 0)"})
    {
        ExpectError(code, OUTSIDE);
    }
    EXPECT_EQ(TReadFileBytes("out.txt"), "");
    // Inside their blocks they go as before.
    Run("b = Block(14) ok, n = h:ReadFile(b, 14, 0) p = Buffer('bytes') "
        "w, m = o:WriteFile(p:GetPtr(), 5, 0) o:Close()");
    EXPECT_EQ(Eval("ok .. ' ' .. n .. ' ' .. Text(b, 14) .. ' ' .. w .. ' ' .. m"),
              "1 14 packaged bytes 1 5");
    EXPECT_EQ(TReadFileBytes("out.txt"), "bytes");
    EXPECT_EQ(Eval("table.concat({h:WriteFile(b, 4, 3)}, ' ')"), "0 3");
}
