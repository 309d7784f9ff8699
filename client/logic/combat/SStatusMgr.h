#pragma once

#include <cstdint>

#include "client/logic/combat/SStatus.h"
#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/services/INpcStatusListServices.h"

class SNpc;

/// The status module: the status pool's creation and release, the status
/// scripts, the description status of the UI, two template queries and the
/// server messages 85 to 89 that add, remove and change statuses. It is the
/// Lua global `StatusMgr`, and while initialised it answers the NPC records'
/// status-list services (their embedded SNpcStatusList). Main thread only.
class SStatusMgr : public IClientLogicModule, public INpcStatusListServices
{
public:
    static constexpr int32_t MSG_FIRST = 85;
    static constexpr int32_t MSG_LAST = 89;

    SStatusMgr() = default;
    ~SStatusMgr() override;
    SStatusMgr(const SStatusMgr&) = delete;
    SStatusMgr& operator=(const SStatusMgr&) = delete;

    /// Creates the status pool (the core's start-up, before the modules); 1, or 0 when it
    /// exists already or cannot be made.
    static int32_t InitPool();
    /// Releases the status pool (after the modules are gone).
    static void UnInitPool();

    // IClientLogicModule.
    /// Publishes StatusMgr (0 when that fails), starts answering the status-list services and
    /// loads the status scripts (their failures do not count); 1.
    int32_t Init() override;
    void UnInit() override;
    /// "SStatusMgr:" and the bytes of the pool plus the module's own.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Messages 85 to 89 by id.
    void OnMsg(const uint8_t* message, uint32_t length) override;

    // INpcStatusListServices.
    void Init(int32_t npcIndex) override;
    void Step(int32_t npcIndex) override;
    void Release(int32_t npcIndex) override;
    void CopyStatusesFrom(int32_t npcIndex, int32_t sourceIndex) override;

    // Script methods.
    /// 1 when the template exists, `category` is not 0 and one of its categories is it.
    int32_t IsCate(int32_t templateId, int32_t category) const;
    /// The description status set up as instance 0 of the template; null for a template
    /// id of 0 or below or without a row. The same object each time.
    SStatus* GetDescStatus(int32_t templateId);
    /// True for the description status, which belongs to the module and never to a list.
    bool IsDescStatus(const SStatus* status) const { return status == &m_descStatus; }

    // Engine side.
    /// A status from the pool (SStatusPool::Create); null when that fails.
    static SStatus* CreateStatus(uint32_t templateId, uint32_t instanceId);
    /// Gives a status back to the pool without any event; null is ignored.
    static void ReleaseStatus(SStatus* status);
    /// The own player's NPC, null without the player or its NPC.
    static SNpc* ClientNpc();

private:
    void OnAddStatuses(const uint8_t* message, uint32_t length);
    void OnAddSelfLaunched(const uint8_t* message, uint32_t length);
    void OnAddClientStatus(const uint8_t* message, uint32_t length);
    void OnRmvStatus(const uint8_t* message, uint32_t length);
    void OnChgStatus(const uint8_t* message, uint32_t length);
    /// Runs the preload script and, when it ran, the event script of every template.
    void LoadScripts();

    SStatus m_descStatus;
};

/// The status module of the core's container, or null while no container is set.
SStatusMgr* SGetStatusMgr();
