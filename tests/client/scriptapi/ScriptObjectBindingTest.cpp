/*
 * Drives the script object class through Lua: Run executes a chunk, Eval turns an expression into
 * text, and ErrorOf returns the message of a call that must fail. The fixture makes a fresh global
 * `o`, which holds four separate arrays: numbers, strings, binaries and containers. An array has
 * to be sized by its Reset call before a slot can be written. Beyond that size writes are dropped
 * and reads give 0, an empty string or nil, never an error.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/client/scriptapi/ClientScriptTestSupport.h"

namespace
{
class ScriptObjectBindingTest : public ClientScriptTest
{
protected:
    ScriptObjectBindingTest() { Run("o = SScriptObject()"); }
};

// Runs parallel to CLASSES: entry i belongs to container kind i + 1, so kind 5 is
// GetContainerAsObjList and SScriptObjectList. Adding or moving an entry in one array needs the
// same change in the other.
const char* const ACCESSORS[] = {
    "GetContainerAsObjIntMap",  "GetContainerAsObjUIntMap", "GetContainerAsObjStrMap",
    "GetContainerAsObjVector",  "GetContainerAsObjList",    "GetContainerAsIntList",
    "GetContainerAsUIntList",   "GetContainerAsStringList", "GetContainerAsIntVector",
    "GetContainerAsUIntVector", "GetContainerAsUIntIntMap", "GetContainerAsBinaryVector"};
const char* const CLASSES[] = {"SScriptObjectIntMap", "SScriptObjectUIntMap", "SScriptObjectStrMap",
                               "SScriptObjectVector", "SScriptObjectList",    "SScriptIntList",
                               "SScriptUIntList",     "SScriptStringList",    "SScriptIntVector",
                               "SScriptUIntVector",   "SScriptUIntIntMap",    "SBinaryVector"};
} // namespace

TEST_F(ScriptObjectBindingTest, NewObjectIsEmpty)
{
    // The four counts are joined without separators, so each digit of the expected text is one
    // array's size.
    EXPECT_EQ(Eval("o:GetNumCnt() .. o:GetStrCnt() .. o:GetBinCnt() .. o:GetContainerCnt()"),
              "0000");
    EXPECT_EQ(Eval("o:IsValidNumIdx(0) .. '[' .. o:GetStr(0) .. ']' .. o:GetNumAsInt(0)"), "0[]0");
    EXPECT_EQ(Eval("o:GetContainerAsObjList(0)"), "nil");
    EXPECT_EQ(Eval("o:GetBinary(0)"), "nil");
    EXPECT_EQ(Eval("o:BinParse(0)"), "nil");
}

TEST_F(ScriptObjectBindingTest, NumbersAreOneWordReadTwoWays)
{
    // Both setters write the same 32 bits, so -1 stored as signed reads back as 4294967295
    // unsigned, and the reverse.
    Run("o:ResetNumProbCnt(2) o:SetNumAsInt(0, -1) o:SetNumAsUInt(1, 4294967295)");
    EXPECT_EQ(Eval("o:GetNumAsUInt(0) .. ' ' .. o:GetNumAsInt(1)"), "4294967295 -1");
    // Values outside the setter's range are clamped, not wrapped: -5 becomes 0 for the unsigned
    // setter and 1e12 becomes 2147483647 for the signed one.
    Run("o:SetNumAsUInt(0, -5) o:SetNumAsInt(1, 1e12)");
    EXPECT_EQ(Eval("o:GetNumAsUInt(0) .. ' ' .. o:GetNumAsInt(1)"), "0 2147483647");
}

TEST_F(ScriptObjectBindingTest, ArraysNeverGrowThroughAnIndex)
{
    // A reset to the size the array already has still zeroes it, so the 9 in slot 2 is lost.
    Run("o:ResetNumProbCnt(3) o:SetNumAsInt(2, 9) o:ResetNumProbCnt(3)");
    EXPECT_EQ(Eval("o:GetNumAsInt(2) .. o:GetNumAsInt(3)"), "00");
    Run("o:SetNumAsInt(3, 7) o:SetNumAsInt(-1, 7)");
    EXPECT_EQ(Eval("o:GetNumCnt() .. o:GetNumAsInt(3)"), "30");
    // Writing at index GetStrCnt() does not append, and a nil string leaves the old 'x' in place.
    Run("o:ResetStringProbCnt(1) o:SetStr(0, 'x') o:SetStr(o:GetStrCnt(), 'y') o:SetStr(0, nil)");
    EXPECT_EQ(Eval("o:GetStrCnt() .. o:GetStr(0) .. '[' .. o:GetStr(1) .. ']'"), "1x[]");
    // A negative count is ignored and keeps the current size: 3 numbers, 1 string and no binaries
    // or containers.
    Run("o:ResetNumProbCnt(-1) o:ResetStringProbCnt(-2) o:ResetBinaryProbCnt(-1) "
        "o:ResetContainerCnt(-1)");
    EXPECT_EQ(Eval("o:GetNumCnt() .. o:GetStrCnt() .. o:GetBinCnt() .. o:GetContainerCnt()"),
              "3100");
    // Clearing empties the values but keeps the slots, unlike a reset to another size.
    Run("o:ClearNumProbs() o:ClearStringProbs()");
    EXPECT_EQ(Eval("o:GetNumCnt() .. o:GetNumAsInt(2) .. '[' .. o:GetStr(0) .. ']'"), "30[]");
    EXPECT_EQ(Eval("o:IsValidStrIdx(0) .. o:IsValidStrIdx(1) .. o:IsValidBinIdx(0) .. "
                   "o:IsValidConIdx(0)"),
              "1000");
}

TEST_F(ScriptObjectBindingTest, EachKindHasItsAccessor)
{
    Run("o:ResetContainerCnt(1)");
    for (int kind = 1; kind <= 12; ++kind)
    {
        // The same slot is reused for each kind, so every reset must also replace the container
        // left by the previous round.
        Run("o:ResetContainer(0, " + std::to_string(kind) + ")");
        for (int i = 0; i < 12; ++i)
        {
            std::string got = Eval("tolua.type(o:" + std::string(ACCESSORS[i]) + "(0))");
            EXPECT_EQ(got, i + 1 == kind ? CLASSES[i] : "nil") << kind << " " << ACCESSORS[i];
        }
    }
    // Kind 6 is the signed int list; asking for it as the unsigned list gives nil instead of a
    // converted view.
    Run("o:ResetContainer(0, 6)");
    EXPECT_EQ(Eval("o:GetContainerAsUIntList(0)"), "nil");
    // An unknown kind drops the kind 6 list left in the slot and puts nothing in its place, while
    // the slot itself stays counted.
    for (const char* kind : {"0", "13", "-1"})
    {
        Run(std::string("o:ResetContainer(0, ") + kind + ")");
        EXPECT_EQ(Eval("o:GetContainerCnt()"), "1");
        for (const char* accessor : ACCESSORS)
        {
            EXPECT_EQ(Eval("o:" + std::string(accessor) + "(0)"), "nil") << kind;
        }
    }
    Run("o:ResetContainer(1, 5)");
    EXPECT_EQ(Eval("o:GetContainerAsObjList(1)"), "nil");
}

TEST_F(ScriptObjectBindingTest, ContainersGoWithTheirSlots)
{
    // Builds a tree three levels deep (list, object, int map) so that dropping slot 0 has nested
    // contents to release.
    Run("o:ResetContainerCnt(2) o:ResetContainer(0, 5) "
        "l = o:GetContainerAsObjList(0) l:CreateAddBack():ResetContainerCnt(1) "
        "l:GetFront():ResetContainer(0, 1) l:GetFront():GetContainerAsObjIntMap(0):CreateAdd(3)");
    // The first reset drops filled slots, the second runs over empty ones; both must leave two
    // slots without containers.
    Run("o:ResetContainerCnt(2)");
    Run("o:ResetContainerCnt(2)");
    EXPECT_EQ(Eval("o:GetContainerCnt()"), "2");
    EXPECT_EQ(Eval("o:GetContainerAsObjList(0)"), "nil");

    Run("o:ResetContainer(0, 5) o:ResetContainer(1, 6) "
        "o:GetContainerAsObjList(0):CreateAddBack() o:GetContainerAsIntList(1):PushBack(4) "
        "l = o:GetContainerAsObjList(0)");
    // Here the containers survive and only their contents go: `l` is still the handle of the list
    // in slot 0.
    Run("o:ClearContainers()");
    EXPECT_EQ(Eval("o:GetContainerAsObjList(0) == l and l:GetCount() .. "
                   "o:GetContainerAsIntList(1):GetCount()"),
              "00");
    Run("o:GetContainerAsIntList(1):PushBack(4) o:ClearContainer(1) o:ClearContainer(5)");
    EXPECT_EQ(Eval("o:GetContainerAsIntList(1):GetCount()"), "0");
    // Deleting a tree's root deletes the tree (the leak check sees it).
    Run("o:GetContainerAsObjList(0):CreateAddBack():ResetBinaryProbCnt(1) "
        "o:GetContainerAsObjList(0):GetFront():BinPack(0):ChkReinit(4)");
}

TEST_F(ScriptObjectBindingTest, BinaryPropertiesPairAWriterWithAReader)
{
    // A four-byte int and one byte make the packed size 5.
    Run("o:ResetBinaryProbCnt(2) p = o:BinPack(0) p:ChkReinit(16) p:WriteInt(7) p:WriteByte(1)");
    EXPECT_EQ(Eval("o:GetBinary(0) == p and o:GetBinary(0):GetPackedSize()"), "5");
    Run("r = o:BinParse(0)");
    EXPECT_EQ(Eval("r:GetDataSize() .. ' ' .. r:ReadInt() .. ' ' .. r:ReadByte()"), "5 7 1");
    // Asking for the writer again starts it over, so the 5 packed bytes are gone for the reader
    // too.
    EXPECT_EQ(Eval("o:BinPack(0):GetPackedSize() .. ' ' .. o:BinParse(0):GetDataSize()"), "0 0");
    EXPECT_EQ(Eval("o:GetBinary(0):GetLeftSize()"), "1024");
    // `r` is taken before the clear on purpose, to hold a reader whose buffer is then freed; the
    // two slots remain, with no valid buffer.
    Run("o:BinPack(0):WriteInt(9) r = o:BinParse(0) o:ClearBinaryProbs()");
    EXPECT_EQ(Eval("o:GetBinCnt() .. ' ' .. o:GetBinary(0):IsValid() .. ' ' .. "
                   "o:GetBinary(0):GetPackedSize()"),
              "2 0 0");
    // The reader of the freed buffer reads nothing until it is set again.
    EXPECT_EQ(Eval("r:GetLeftToParse() .. ' ' .. r:ReadInt()"), "0 0");
    EXPECT_EQ(Eval("o:GetBinary(1):IsRefMem() .. ' ' .. tostring(o:GetBinary(2))"), "1 nil");
}

TEST_F(ScriptObjectBindingTest, DeleteFreesOnlyWhatNewMade)
{
    // Made by new: freed once (the leak check sees it otherwise); its handle died with it, so a
    // second delete or any use is refused.
    Run("n = SScriptObject:new() n:ResetStringProbCnt(1) n:SetStr(0, 'x') n:delete()");
    for (const char* use : {"n:delete()", "n:GetStr(0)"})
        EXPECT_NE(ErrorOf(use).find("attempt to use the destroyed SScriptObject"),
                  std::string::npos)
            << use;
    // Owned by Lua: its collector frees it, delete refuses it.
    for (const char* made : {"o", "SScriptObject:new_local()"})
    {
        EXPECT_NE(ErrorOf(std::string("local v = ") + made + " v:delete()")
                      .find("invalid 'self' in function 'delete'"),
                  std::string::npos)
            << made;
    }
    // The refused deletes left `o` alive, so it must still take a call.
    Run("o:SetNumAsInt(0, 1)");
    // nil gets the same message as an object owned by Lua, while a number gets the one for a wrong
    // argument.
    EXPECT_NE(ErrorOf("SScriptObject.delete(nil)").find("invalid 'self' in function 'delete'"),
              std::string::npos);
    EXPECT_NE(ErrorOf("SScriptObject.delete(1)").find("error in function 'delete'."),
              std::string::npos);
}
