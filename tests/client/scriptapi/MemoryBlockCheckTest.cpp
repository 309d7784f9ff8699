#include <string>
#include <vector>

#include <gtest/gtest.h>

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
