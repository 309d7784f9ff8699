#pragma once

#include <cstdint>
#include <vector>

#include "engine/script/SScriptAllocator.h"
#include "engine/script/SScriptObjectContainer.h"

/// An array of owned script objects (kind 4), indexed from 0; an index is
/// valid from 0 to below the count and no operation grows the array through
/// an index. Script thread only.
class SScriptObjectVector : public SScriptObjectContainer
{
public:
    typedef std::vector<SScriptObject*, SScriptAllocator<SScriptObject*>> Items;

    SScriptObjectVector();
    ~SScriptObjectVector() override;

    /// A new object appended; returns it.
    SScriptObject* CreateAddBack();
    /// CreateAddBack for a script of `L` (see SScriptContainer).
    SScriptObject* CreateAddBack(lua_State* L);
    /// Takes the last element out and returns it (not destroyed); null when
    /// empty.
    SScriptObject* RemoveBack();
    /// Takes the last element out and destroys it.
    void RemoveDestroyBack();
    /// Takes element i out (later ones move down) and returns it; null for an
    /// invalid index.
    SScriptObject* RemoveVal(int32_t i);
    /// RemoveVal, then destroys it.
    void RemoveDestroyVal(int32_t i);
    /// Element i; null for an invalid index.
    SScriptObject* GetVal(int32_t i) const;
    /// At a valid index destroys the element and stores `object` there; the
    /// very object already there stays as it is.
    void SetVal(int32_t i, SScriptObject* object);
    /// Destroys every element and empties the vector.
    void Clear() override;
    /// 1 for a valid index.
    int32_t IsValidIdx(int32_t i) const { return i >= 0 && i < GetCount() ? 1 : 0; }
    /// The number of elements.
    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    /// The elements.
    const Items& GetItems() const { return m_items; }
    /// The elements, for reordering in place.
    Items& GetItems() { return m_items; }

private:
    Items m_items;
};
