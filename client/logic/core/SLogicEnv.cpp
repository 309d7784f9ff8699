/*
 * Holds the single environment and keeps its entry table in step with the entries' lifetimes:
 * constructors append, destructors remove.
 */
#include "client/logic/core/SLogicEnv.h"

#include <algorithm>

SLogicEnv& SLogicEnv::Get()
{
    static SLogicEnv env;
    return env;
}

SLogicEnvEntry::SLogicEnvEntry(SLogicEnv& env, const char* name, SNeed need)
    : m_env(env), m_name(name), m_need(need)
{
    m_env.m_entries.push_back(this);
}

SLogicEnvEntry::~SLogicEnvEntry()
{
    std::vector<SLogicEnvEntry*>& entries = m_env.m_entries;
    entries.erase(std::remove(entries.begin(), entries.end(), this), entries.end());
}

// Leaves the entry empty, so reading it gives null until Put or a new install.
SLogicEnvEntry::SHeld SLogicEnvEntry::Take()
{
    SHeld held;
    held.m_entry = this;
    held.m_service = m_service;
    m_service = nullptr;
    return held;
}

void SLogicEnvEntry::Put(const SHeld& held)
{
    if (held.m_entry == this)
        m_service = held.m_service;
}
