#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/script/SBinaryContainer.h"
#include "engine/script/SBinaryPacker.h"
#include "engine/script/SBinaryParser.h"
#include "engine/script/SScriptAllocator.h"
#include "engine/script/SScriptCounted.h"

/// An array of owned binary blocks (kind 12), indexed from 0; each element
/// is a packer (null for an empty element) and a parser for reading it.
/// Script thread only.
class SBinaryVector : public SBinaryContainer
{
public:
    /// One element: the block and its reader.
    struct SBinaryData : public SScriptCounted
    {
        SBinaryData() = default;
        /// A handle a script kept of the parser dies (SToluaForgetOnThread).
        ~SBinaryData();
        SBinaryData(const SBinaryData&) = delete;
        SBinaryData& operator=(const SBinaryData&) = delete;

        SBinaryPacker* packer = nullptr; // owned; null for an empty element
        SBinaryParser parser;
    };
    // Elements live at fixed addresses: a parser handed out by PrepareParse
    // stays valid while its element stays in the vector.
    typedef std::vector<std::unique_ptr<SBinaryData>,
                        SScriptAllocator<std::unique_ptr<SBinaryData>>>
        Items;

    SBinaryVector();
    ~SBinaryVector() override;

    /// A new packer without a buffer that belongs to nobody yet.
    static SBinaryPacker* Create();
    /// Create for a script of `L` (see SScriptContainer).
    static SBinaryPacker* Create(lua_State* L);
    /// Frees the packer's own buffer and the packer; nothing for null.
    static void Destroy(SBinaryPacker* packer);

    /// A new packer appended; returns it.
    SBinaryPacker* CreateAddBack();
    /// Appends `packer` (the vector owns it); null appends an empty element.
    void PushBack(SBinaryPacker* packer);
    /// CreateAddBack for a script of `L` (see SScriptContainer).
    SBinaryPacker* CreateAddBack(lua_State* L);
    /// PushBack for a script of `L`: `packer` is the vector's only once it is in.
    void PushBack(lua_State* L, SBinaryPacker* packer);
    /// Takes the last element out and returns its packer (not freed); null
    /// when empty.
    SBinaryPacker* RemoveBack();
    /// Takes the last element out and frees its packer.
    void RemoveDestroyBack();
    /// Takes element i out (later ones move down) and returns its packer;
    /// null for an invalid index.
    SBinaryPacker* RemoveVal(int32_t i);
    /// RemoveVal, then frees the packer.
    void RemoveDestroyVal(int32_t i);
    /// The packer of element i; null for an invalid index or an empty element.
    SBinaryPacker* GetVal(int32_t i) const;
    /// The parser of element i set to read what its packer wrote, from the
    /// start; null for an invalid index or an empty element.
    SBinaryParser* PrepareParse(int32_t i);
    /// At a valid index frees the packer there and stores `packer`; the very
    /// packer already there stays as it is.
    void SetVal(int32_t i, SBinaryPacker* packer);
    /// Frees every packer and empties the vector.
    void Clear() override;
    /// 1 for a valid index.
    int32_t IsValidIdx(int32_t i) const { return i >= 0 && i < GetCount() ? 1 : 0; }
    /// The number of elements.
    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    /// The elements.
    const Items& GetItems() const { return m_items; }

private:
    Items m_items;
};
