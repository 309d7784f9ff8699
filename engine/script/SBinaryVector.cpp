#include "engine/script/SBinaryVector.h"

#include "engine/script/SScriptGrowth.h"
#include "engine/script/SToluaHandles.h"

SBinaryVector::SBinaryData::~SBinaryData()
{
    // The element leaves the vector: a parser handed out by PrepareParse goes with it.
    SToluaForgetOnThread(&parser, "SBinaryParser");
}

SBinaryVector::SBinaryVector() : SBinaryContainer(ssc_binvector)
{
}

SBinaryVector::~SBinaryVector()
{
    Clear();
}

SBinaryPacker* SBinaryVector::Create()
{
    return new SBinaryPacker();
}

void SBinaryVector::Destroy(SBinaryPacker* packer)
{
    // A handle a script kept of the packer must not reach freed memory.
    SToluaForgetOnThread(packer, "SBinaryPacker");
    delete packer;
}

SBinaryPacker* SBinaryVector::Create(lua_State* L)
{
    return SScriptGrowth::Run(L, [] { return Create(); });
}

SBinaryPacker* SBinaryVector::CreateAddBack()
{
    // The new packer is the vector's only once it is in; no script has a handle of it yet.
    std::unique_ptr<SBinaryPacker> packer(Create());
    PushBack(packer.get());
    return packer.release();
}

SBinaryPacker* SBinaryVector::CreateAddBack(lua_State* L)
{
    return SScriptGrowth::Run(L, [this] { return CreateAddBack(); });
}

void SBinaryVector::PushBack(lua_State* L, SBinaryPacker* packer)
{
    SScriptGrowth::Run(L, [&] { PushBack(packer); });
}

void SBinaryVector::PushBack(SBinaryPacker* packer)
{
    std::unique_ptr<SBinaryData> item(new SBinaryData());
    item->packer = packer;
    m_items.push_back(std::move(item));
}

SBinaryPacker* SBinaryVector::RemoveBack()
{
    if (m_items.empty())
    {
        return nullptr;
    }
    SBinaryPacker* packer = m_items.back()->packer;
    m_items.pop_back();
    return packer;
}

void SBinaryVector::RemoveDestroyBack()
{
    Destroy(RemoveBack());
}

SBinaryPacker* SBinaryVector::RemoveVal(int32_t i)
{
    if (!IsValidIdx(i))
    {
        return nullptr;
    }
    SBinaryPacker* packer = m_items[static_cast<size_t>(i)]->packer;
    m_items.erase(m_items.begin() + i);
    return packer;
}

void SBinaryVector::RemoveDestroyVal(int32_t i)
{
    Destroy(RemoveVal(i));
}

SBinaryPacker* SBinaryVector::GetVal(int32_t i) const
{
    return IsValidIdx(i) ? m_items[static_cast<size_t>(i)]->packer : nullptr;
}

SBinaryParser* SBinaryVector::PrepareParse(int32_t i)
{
    if (!IsValidIdx(i) || m_items[static_cast<size_t>(i)]->packer == nullptr)
    {
        return nullptr;
    }
    SBinaryData& item = *m_items[static_cast<size_t>(i)];
    item.parser.Reinit(item.packer->GetPtr(), item.packer->GetPackedSize());
    return &item.parser;
}

void SBinaryVector::SetVal(int32_t i, SBinaryPacker* packer)
{
    if (!IsValidIdx(i))
    {
        return;
    }
    SBinaryData& item = *m_items[static_cast<size_t>(i)];
    // Storing the packer that is already there must not free it.
    if (item.packer != packer)
    {
        Destroy(item.packer);
        item.packer = packer;
        // The parser read the freed block: it reads nothing until prepared.
        item.parser.Reinit(nullptr, 0);
    }
}

void SBinaryVector::Clear()
{
    for (std::unique_ptr<SBinaryData>& item : m_items)
    {
        Destroy(item->packer);
    }
    m_items.clear();
}
