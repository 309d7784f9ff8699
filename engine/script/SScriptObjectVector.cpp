/*
 * Holds owned script objects in a contiguous array of raw pointers. Removal hands an object back
 * to the caller, while the destroying variants pass that result straight to Destroy. Indexed
 * access is checked through IsValidIdx first.
 */
#include "engine/script/SScriptObjectVector.h"

#include <memory>

#include "engine/script/SScriptGrowth.h"
#include "engine/script/SScriptObject.h"

SScriptObjectVector::SScriptObjectVector() : SScriptObjectContainer(ssc_objvector)
{
}

// Destroying the array alone would release only the pointers, so the objects go first.
SScriptObjectVector::~SScriptObjectVector()
{
    Clear();
}

SScriptObject* SScriptObjectVector::CreateAddBack()
{
    // The new object is the vector's only once it is in.
    std::unique_ptr<SScriptObject> object(Create());
    m_items.push_back(object.get());
    return object.release();
}

SScriptObject* SScriptObjectVector::CreateAddBack(lua_State* L)
{
    return SScriptGrowth::Run(L, [this] { return CreateAddBack(); });
}

SScriptObject* SScriptObjectVector::RemoveBack()
{
    // back() and pop_back() need a non-empty vector.
    if (m_items.empty())
    {
        return nullptr;
    }
    SScriptObject* object = m_items.back();
    m_items.pop_back();
    return object;
}

void SScriptObjectVector::RemoveDestroyBack()
{
    Destroy(RemoveBack());
}

SScriptObject* SScriptObjectVector::RemoveVal(int32_t i)
{
    if (!IsValidIdx(i))
    {
        return nullptr;
    }
    SScriptObject* object = m_items[static_cast<size_t>(i)];
    // From A, B, C, removing index 1 returns B and leaves C at index 1, so indexes held past i
    // shift.
    m_items.erase(m_items.begin() + i);
    return object;
}

void SScriptObjectVector::RemoveDestroyVal(int32_t i)
{
    Destroy(RemoveVal(i));
}

SScriptObject* SScriptObjectVector::GetVal(int32_t i) const
{
    return IsValidIdx(i) ? m_items[static_cast<size_t>(i)] : nullptr;
}

void SScriptObjectVector::SetVal(int32_t i, SScriptObject* object)
{
    // With three elements, i = 3 is refused, not appended, and the object is not taken over.
    if (!IsValidIdx(i))
    {
        return;
    }
    SScriptObject*& slot = m_items[static_cast<size_t>(i)];
    // Storing the object that is already there must not destroy it.
    if (slot != object)
    {
        Destroy(slot);
        slot = object;
    }
}

void SScriptObjectVector::Clear()
{
    for (SScriptObject* object : m_items)
    {
        Destroy(object);
    }
    m_items.clear();
}
