#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/script/SBinaryPacker.h"
#include "engine/script/SBinaryParser.h"
#include "engine/script/SScriptAllocator.h"
#include "engine/script/SScriptCounted.h"

class SScriptContainer;
class SScriptObjectIntMap;
class SScriptObjectUIntMap;
class SScriptObjectStrMap;
class SScriptObjectVector;
class SScriptObjectList;
class SScriptIntList;
class SScriptUIntList;
class SScriptStringList;
class SScriptIntVector;
class SScriptUIntVector;
class SScriptUIntIntMap;
class SBinaryVector;

/// The id value that stands for no script object.
constexpr uint32_t TVK_INVALID_SCRIPTOBJECT_ID = 0;

/// One binary property of a script object: a packer and a reader over the
/// bytes it wrote.
struct SBinaryAttr : public SScriptCounted
{
    SBinaryPacker packer;
    SBinaryParser parser;
};

/// A record the engine and scripts share: four arrays of properties
/// (32-bit numbers, texts, binary blocks and container slots), each addressed
/// by a 0-based index; an index outside an array is ignored on writing and
/// reads as 0, "" or null. Counts change only through the Reset...Cnt
/// operations. The object owns its texts, its binary buffers and the
/// containers in its slots, so a tree of objects goes with its root. What a
/// script makes it hold counts against the script's state, as a container's
/// does: the operations that grow it have a form taking the script's state,
/// which raises a Lua error past the state's memory limit and leaves the
/// object as it was (SScriptGrowth). Script thread only.
class SScriptObject : public SScriptCounted
{
public:
    SScriptObject();
    virtual ~SScriptObject();

    SScriptObject(const SScriptObject&) = delete;
    SScriptObject& operator=(const SScriptObject&) = delete;

    /// n zero numbers (old values dropped); nothing for a negative n.
    void ResetNumProbCnt(int32_t n);
    /// n empty texts; nothing for a negative n.
    void ResetStringProbCnt(int32_t n);
    /// Frees the old properties' own buffers, then n empty properties;
    /// nothing for a negative n.
    void ResetBinaryProbCnt(int32_t n);
    /// Clears and destroys every container, then n empty slots; nothing for a
    /// negative n.
    void ResetContainerCnt(int32_t n);
    /// Replaces container `i` by a new empty one of `type` (1 to 12; other
    /// kinds leave the slot empty); nothing for an invalid index.
    void ResetContainer(int32_t i, int32_t type);

    /// Stores the value at a valid index.
    void SetNumAsInt(int32_t i, int32_t value);
    /// Stores the value at a valid index.
    void SetNumAsUInt(int32_t i, uint32_t value);
    /// Stores a copy of the text at a valid index; nothing for null.
    void SetStr(int32_t i, const char* text);
    /// The forms of the operations above for a script of `L`.
    void ResetNumProbCnt(lua_State* L, int32_t n);
    void ResetStringProbCnt(lua_State* L, int32_t n);
    void ResetBinaryProbCnt(lua_State* L, int32_t n);
    void ResetContainerCnt(lua_State* L, int32_t n);
    void ResetContainer(lua_State* L, int32_t i, int32_t type);
    void SetStr(lua_State* L, int32_t i, const char* text);
    /// Every number 0; the count stays.
    void ClearNumProbs();
    /// Every text empty; the count stays.
    void ClearStringProbs();
    /// Clear of every container; containers and count stay.
    void ClearContainers();
    /// Every binary property back to position 0, own buffers freed; the count
    /// stays.
    void ClearBinaryProbs();

    /// The number at i read as signed; 0 for an invalid index.
    int32_t GetNumAsInt(int32_t i) const;
    /// The number at i read as unsigned; 0 for an invalid index.
    uint32_t GetNumAsUInt(int32_t i) const;
    /// The text at i; "" for an invalid index.
    const char* GetStr(int32_t i) const;
    /// The packer of binary property i as it is; null for an invalid index.
    SBinaryPacker* GetBinary(int32_t i);
    /// The packer of binary property i with its position reset to 0; null
    /// for an invalid index.
    SBinaryPacker* BinPack(int32_t i);
    /// The parser of binary property i set to read what its packer wrote,
    /// from the start; null for an invalid index.
    SBinaryParser* BinParse(int32_t i);

    /// Container i when it is of the accessor's kind; null otherwise.
    SScriptObjectIntMap* GetContainerAsObjIntMap(int32_t i) const;
    SScriptObjectUIntMap* GetContainerAsObjUIntMap(int32_t i) const;
    SScriptObjectStrMap* GetContainerAsObjStrMap(int32_t i) const;
    SScriptObjectVector* GetContainerAsObjVector(int32_t i) const;
    SScriptObjectList* GetContainerAsObjList(int32_t i) const;
    SScriptIntList* GetContainerAsIntList(int32_t i) const;
    SScriptUIntList* GetContainerAsUIntList(int32_t i) const;
    SScriptStringList* GetContainerAsStringList(int32_t i) const;
    SScriptIntVector* GetContainerAsIntVector(int32_t i) const;
    SScriptUIntVector* GetContainerAsUIntVector(int32_t i) const;
    SScriptUIntIntMap* GetContainerAsUIntIntMap(int32_t i) const;
    SBinaryVector* GetContainerAsBinaryVector(int32_t i) const;
    /// Container i of any kind; null for an empty slot or an invalid index.
    SScriptContainer* GetContainer(int32_t i) const;
    /// Clear of container i; nothing for an invalid index or an empty slot.
    void ClearContainer(int32_t i);

    /// The number of numeric properties.
    int32_t GetNumCnt() const { return static_cast<int32_t>(m_nums.size()); }
    /// The number of text properties.
    int32_t GetStrCnt() const { return static_cast<int32_t>(m_strs.size()); }
    /// The number of binary properties.
    int32_t GetBinCnt() const { return m_binCount; }
    /// The number of container slots, empty ones included.
    int32_t GetContainerCnt() const { return static_cast<int32_t>(m_containers.size()); }
    /// 1 when i is a valid index of the numbers.
    int32_t IsValidNumIdx(int32_t i) const { return i >= 0 && i < GetNumCnt() ? 1 : 0; }
    /// 1 when i is a valid index of the texts.
    int32_t IsValidStrIdx(int32_t i) const { return i >= 0 && i < GetStrCnt() ? 1 : 0; }
    /// 1 when i is a valid index of the container slots.
    int32_t IsValidConIdx(int32_t i) const { return i >= 0 && i < GetContainerCnt() ? 1 : 0; }
    /// 1 when i is a valid index of the binary properties.
    int32_t IsValidBinIdx(int32_t i) const { return i >= 0 && i < m_binCount ? 1 : 0; }

private:
    // The handles scripts kept of the binary properties die: the properties are going.
    void ForgetBinaryProbs();
    // Container i when it is of `type`; null otherwise.
    SScriptContainer* ContainerOfType(int32_t i, int32_t type) const;
    // Clears and destroys every container and empties the slots.
    void DestroyContainers();
    // Clears and destroys the containers on `work` and everything they own,
    // without recursing once per level of objects; empties `work`.
    static void DestroyContainerTree(std::vector<SScriptContainer*>& work);

    std::vector<uint32_t, SScriptAllocator<uint32_t>> m_nums;
    std::vector<SScriptString, SScriptAllocator<SScriptString>> m_strs;
    // A fixed array: packers and parsers handed out keep their addresses
    // until the next ResetBinaryProbCnt.
    std::unique_ptr<SBinaryAttr[]> m_bins;
    int32_t m_binCount;
    // Owned; null for an empty slot.
    std::vector<SScriptContainer*, SScriptAllocator<SScriptContainer*>> m_containers;
};
