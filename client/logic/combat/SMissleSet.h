#pragma once

#include <cstdint>
#include <map>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/services/IMissleServices.h"
#include "engine/base/math/SLogicVectorBase.h"

class SMissle;

/// The missile module: the missiles of the own player's map, kept in the
/// missile pool by slot and found by the server's serial id, and the handling
/// of the missile messages 77 to 82, which reach it through the skill module.
/// The client never moves a missile by itself: the server launches, steers
/// and ends them; the map files them in its cells and destroys them when it
/// unloads. While initialised it answers the maps' missile services. Main
/// thread only.
class SMissleSet : public IClientLogicModule, public IMissleServices
{
public:
    static constexpr int32_t MSG_FIRST = 77;
    static constexpr int32_t MSG_LAST = 82;
    /// The fade of a launched missile's body.
    static constexpr int32_t SHOW_FADE_MS = 1250;
    /// The target type of a missile whose skill has no template row (message 78).
    static constexpr int32_t NO_SKILL_TARGET_TYPE = 10;

    SMissleSet() = default;
    ~SMissleSet() override;
    SMissleSet(const SMissleSet&) = delete;
    SMissleSet& operator=(const SMissleSet&) = delete;

    /// Creates the missile pool (the core's start-up, before the modules); 1, or 0 when it
    /// exists already or cannot be made.
    static int32_t InitPool();
    /// Releases the missile pool (after the modules are gone).
    static void UnInitPool();

    // IClientLogicModule.
    /// Registers the (empty) 20-a-second trigger and starts answering the missile services;
    /// 0 when the trigger cannot be registered.
    int32_t Init() override;
    void UnInit() override {}
    /// "SMissleSet:" and the bytes of the pool plus the module's own.
    uint32_t DumpMemory(SOutput* stream) override;

    // IMissleServices.
    int32_t IsValid(int32_t slot) override;
    int32_t GetMapIndex(int32_t slot) override;
    void SetMapIndex(int32_t slot, int32_t mapIndex) override;
    int32_t GetCellIndex(int32_t slot) override;
    void SetCellIndex(int32_t slot, int32_t cellIndex) override;
    void SetPos(int32_t slot, int32_t x, int32_t y, int32_t z) override;
    /// Unlists the missile, unfiles it from its map, lets its effects go and frees its slot;
    /// a slot without a listed missile is left alone.
    void DestroyMissle(int32_t slot) override;

    /// A new missile of `kind` with `serial` filed in map `mapIndex` at `pos`; its slot, or -1
    /// when the map does not exist, the serial is listed, no slot is free (after the oldest
    /// ended missile gave its slot) or the map refuses it.
    int32_t Create(int32_t kind, int32_t mapIndex, const SLogicVectorBase& pos, uint32_t serial);
    /// The missile of a serial id, null when none.
    SMissle* FindBySerial(uint32_t serial) const;
    /// The slot of a serial id, -1 when none.
    int32_t FindSlotBySerial(uint32_t serial) const;
    /// What the map code asks of every kind of map object: 0.
    int32_t GetTemplateCol39() const { return 0; }
    int32_t GetCount() const { return static_cast<int32_t>(m_active.size()); }

    /// Messages 77 to 82 (the skill module hands them on).
    void OnMissleMsg(const uint8_t* message, uint32_t length);

private:
    static void TimeTrigger20FPSInvoker(void* object);
    void OnSecondUnitPos(const uint8_t* message);
    void OnLaunch(const uint8_t* message, bool withAngles);
    /// Stores the values of message 80's layout from `at` and forces the body to the position.
    void ApplyTrajectory(SMissle* missle, const uint8_t* at);
    void OnTrajectory(const uint8_t* message);
    void OnEvent(const uint8_t* message, uint32_t length);
    void OnCellUpdate(const uint8_t* message);
    /// Destroys the oldest ended missile; false when none has ended.
    bool FreeOldestEnded();

    std::map<uint32_t, int32_t> m_active;
};

/// The missile module of the core's container, or null while no container is set.
SMissleSet* SGetMissleSet();
