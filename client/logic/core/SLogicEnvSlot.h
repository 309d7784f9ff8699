#pragma once

#include <cstdint>

class SLogicEnv;

/// One entry of the logic's environment: the service's name, whether the start may go without
/// it, and the service itself (none is owned). An entry adds itself to its environment's table
/// when it is made and leaves it when it goes, so that declaring an entry is all it takes for
/// the start check to ask for it. Logic thread only.
class SLogicEnvEntry
{
public:
    /// Whether the start may go without the service.
    enum SNeed : int32_t
    {
        SERVICE_REQUIRED = 0,
        /// The logic's graphics calls: a host without a graphics facade has none.
        SERVICE_OPTIONAL = 1,
    };

    /// What Take took out of an entry; only that entry's Put reads it.
    class SHeld
    {
        friend class SLogicEnvEntry;
        const SLogicEnvEntry* m_entry = nullptr;
        void* m_service = nullptr;
    };

    SLogicEnvEntry(const SLogicEnvEntry&) = delete;
    SLogicEnvEntry& operator=(const SLogicEnvEntry&) = delete;

    /// The name the start check logs ("Service not installed: <name>").
    const char* GetName() const { return m_name; }
    /// 1 when the start may go without the service.
    int32_t IsOptional() const { return m_need == SERVICE_OPTIONAL ? 1 : 0; }
    /// 1 while the entry holds a service.
    int32_t IsInstalled() const { return m_service != nullptr ? 1 : 0; }
    /// Empties the entry; what it held, for Put.
    SHeld Take();
    /// Gives the entry back what its Take took; a held of another entry changes nothing.
    void Put(const SHeld& held);

protected:
    /// Adds the entry to the table of `env`, where it stays until it is destroyed.
    SLogicEnvEntry(SLogicEnv& env, const char* name, SNeed need);
    ~SLogicEnvEntry();

    // The typed slot stores and reads its own type only: a T* round trip.
    void* m_service = nullptr;

private:
    SLogicEnv& m_env;
    const char* m_name;
    SNeed m_need;
};

/// An entry that holds a `T` (borrowed; null while not installed). It reads and is set like the
/// pointer it holds.
template <class T> class SLogicEnvSlot : public SLogicEnvEntry
{
public:
    SLogicEnvSlot(SLogicEnv& env, const char* name, SNeed need = SERVICE_REQUIRED)
        : SLogicEnvEntry(env, name, need)
    {
    }

    /// The service, null while not installed.
    T* Get() const { return static_cast<T*>(m_service); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    /// Installs `service` (null removes it).
    SLogicEnvSlot& operator=(T* service)
    {
        m_service = service;
        return *this;
    }
};
