#pragma once

#include <cstdint>
#include <vector>

class IClientLogicModule;

/// The order and the message routing of logic modules: a list that fixes the
/// order of their Init, UnInit and OnExit, and a table of 256 module pointers
/// that routes each server message by its id byte. The modules are not owned.
/// Logic thread only.
class SLogicModuleList
{
public:
    /// The number of message ids.
    static constexpr int32_t MSG_ID_NUM = 256;

    /// An empty module list and an empty message table.
    SLogicModuleList();
    virtual ~SLogicModuleList() = default;
    SLogicModuleList(const SLogicModuleList&) = delete;
    SLogicModuleList& operator=(const SLogicModuleList&) = delete;

    /// Appends the module to the list and, when 0 <= first <= last <= 255, routes the ids first
    /// to last to it (a later registration of an id replaces an earlier one); nothing for a null
    /// module.
    void Register(IClientLogicModule* module, int32_t first, int32_t last);
    /// Hands the message to the module registered for its id byte (OnMsg); nothing for a null
    /// message, a length of 0 or an id without a module.
    void Dispatch(const uint8_t* message, uint32_t length);

    /// Init of every module in list order, each followed by the host wait callback; 1 when every
    /// Init returned nonzero, else 0 (the modules after a failing one are initialised all the
    /// same).
    int32_t InitAll();
    /// UnInit of every module in list order.
    void UnInitAll();
    /// OnExit of every module in list order, then the method Exit of the Lua table G_LogicEnv in
    /// the logic's script environment (not called when missing).
    void OnExit();

protected:
    /// Called after each module's Init with its result; nothing here.
    virtual void OnModuleInit(IClientLogicModule* module, int32_t result)
    {
        (void)module, (void)result;
    }
    /// Called after each module's UnInit; nothing here.
    virtual void OnModuleUnInit(IClientLogicModule* module) { (void)module; }

public:
    /// The number of registered modules.
    uint32_t GetModuleCount() const { return static_cast<uint32_t>(m_modules.size()); }
    /// The module at `index` of the list, or null when there is none.
    IClientLogicModule* GetModule(uint32_t index) const;
    /// The module registered for the message id, or null.
    IClientLogicModule* GetMsgModule(uint8_t id) const { return m_msgTable[id]; }

private:
    // Not owned: the modules are members of the list's owner.
    std::vector<IClientLogicModule*> m_modules;
    IClientLogicModule* m_msgTable[MSG_ID_NUM];
};

/// The core's module container as the list the communication routes server messages by, or
/// null while no container is set (the container is the composition root's: see
/// SClientModules).
SLogicModuleList* SGetLogicModuleList();
