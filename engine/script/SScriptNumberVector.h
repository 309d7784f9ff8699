#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/script/SScriptAllocator.h"
#include "engine/script/SScriptContainer.h"
#include "engine/script/SScriptGrowth.h"

/// An array of 32-bit numbers indexed from 0; reads outside it give 0 and
/// writes outside it do nothing (it never grows through an index). Script
/// thread only.
template <class T> class SScriptNumberVector : public SScriptContainer
{
    static_assert(sizeof(T) == sizeof(uint32_t), "32-bit values");

public:
    typedef std::vector<T, SScriptAllocator<T>> Items;

    SScriptNumberVector() : SScriptContainer(std::is_signed_v<T> ? ssc_ivector : ssc_uvector) {}
    ~SScriptNumberVector() override { Clear(); }

    /// 1 when i is at least 0 and below the count.
    int32_t IsValidIdx(int32_t i) const { return i >= 0 && i < GetCount() ? 1 : 0; }
    /// Appends the value.
    void PushBack(T value) { m_items.push_back(value); }
    /// PushBack for a script of `L` (see SScriptContainer).
    void PushBack(lua_State* L, T value)
    {
        SScriptGrowth::Run(L, [&] { PushBack(value); });
    }
    /// Takes the last value out and returns it; 0 when empty.
    T RemoveBack()
    {
        if (m_items.empty())
        {
            return 0;
        }
        T value = m_items.back();
        m_items.pop_back();
        return value;
    }
    /// The first value; 0 when empty.
    T GetFront() const { return m_items.empty() ? 0 : m_items.front(); }
    /// The value at i; 0 for an invalid index.
    T GetVal(int32_t i) const { return IsValidIdx(i) ? m_items[static_cast<size_t>(i)] : 0; }
    /// Stores the value at a valid index.
    void SetVal(int32_t i, T value)
    {
        if (IsValidIdx(i))
        {
            m_items[static_cast<size_t>(i)] = value;
        }
    }
    /// The last value; 0 when empty.
    T GetBack() const { return m_items.empty() ? 0 : m_items.back(); }
    /// Empties the vector.
    void Clear() override { m_items.clear(); }
    /// The number of values.
    int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
    /// The values.
    const Items& GetItems() const { return m_items; }

private:
    Items m_items;
};

/// A vector of signed numbers (kind 9).
class SScriptIntVector : public SScriptNumberVector<int>
{
};

/// A vector of unsigned numbers (kind 10).
class SScriptUIntVector : public SScriptNumberVector<unsigned int>
{
};
