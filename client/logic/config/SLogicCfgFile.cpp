/*
 * Carries the lifetime and file handling shared by table types, and the step that puts a new table
 * into the registry.
 */
#include "client/logic/config/SLogicCfgFile.h"

#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/core/SClientCoreValues.h"

SLogicCfgFile::SLogicCfgFile(const char* path) : m_path(path ? path : "")
{
}

SLogicCfgFile::~SLogicCfgFile() = default;

uint32_t SLogicCfgFile::AddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t SLogicCfgFile::Release()
{
    // Acquire-release ordering makes other threads' earlier writes visible before the delete. The
    // count is kept in a local because the object may be gone by the return.
    int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

uint32_t SLogicCfgFile::GetRefCount()
{
    return static_cast<uint32_t>(m_refCount.load(std::memory_order_relaxed));
}

void SLogicCfgFile::ReadFile()
{
    m_content.Read(m_path.c_str());
}

ILogicCfgMgr* SLogicCfgFile::Registry()
{
    return SGetLogicCfgMgr();
}

bool SLogicCfgFile::Register(ILogicCfgMgr* registry, SLogicCfgFile* table)
{
    table->ReadFile();
    // A failed read is not reported by ReadFile; it shows up here, when the load finds no text.
    if (!table->Load(nullptr))
    {
        // Drops the birth reference, 1 to 0, which destroys the table.
        table->Release();
        return false;
    }
    registry->AddAutoDelCfg(table);
    return true;
}
