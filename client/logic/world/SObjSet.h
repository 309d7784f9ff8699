#pragma once

#include <cstdint>
#include <map>

#include "client/logic/core/IClientLogicModule.h"
#include "engine/base/math/SLogicVectorBase.h"

class SObj;

/// The logic module of the objects lying on the client's current map (Lua
/// global `ObjSet`, messages 92 and 93): creates them from the server's
/// messages and for the scripts, plays their drop flight, ages them once a
/// second and destroys them; the game decisions about them are the script
/// item manager's (G_ItemMgr). The objects live in the world-object pool
/// (SObjPool) and are listed in the cells of the map that holds them; the
/// module keeps them by id. Logic thread only, apart from the client serial
/// counter, which is taken atomically.
class SObjSet : public IClientLogicModule
{
public:
    static constexpr int32_t MSG_FIRST = 92;
    static constexpr int32_t MSG_LAST = 93;
    /// Bytes of message 92 before the name, and of message 93.
    static constexpr uint32_t ADD_MSG_HEAD = 25;
    static constexpr uint32_t RMV_MSG_SIZE = 10;
    /// The reason of message 93 for an object picked up.
    static constexpr int32_t REASON_PICKED_UP = 4;
    /// The drop mode of message 92 whose object a living dropper holds.
    static constexpr int32_t DROP_MODE_HELD = 3;
    /// The kind whose pick-up by the own player raises OnPlayerEvent.OnPickUp.
    static constexpr int32_t KIND_PICKUP_EVENT = 1;
    /// The size DumpMemory reports.
    static constexpr uint32_t DUMP_SIZE = 64;
    /// The first client serial of the process.
    static constexpr int32_t FIRST_SERIAL = -1000;

    SObjSet();
    /// Empties the id map.
    ~SObjSet() override;
    SObjSet(const SObjSet&) = delete;
    SObjSet& operator=(const SObjSet&) = delete;

    /// Publishes the module as `ObjSet` and registers its 1-per-second and 10-per-second ticks;
    /// 0 without a script environment or when a step fails.
    int32_t Init() override;
    /// Does nothing.
    void UnInit() override;
    /// Writes "SObjSet:" and DUMP_SIZE as a line; returns DUMP_SIZE.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Messages 92 and 93.
    void OnMsg(const uint8_t* message, uint32_t length) override;

    /// Message 92: an object added, flown from its dropper when the dropper lets it go.
    void OnMsgObjAdd(const uint8_t* message, uint32_t length);
    /// Message 93: an object removed, or picked up by the own player.
    void OnMsgObjRmv(const uint8_t* message, uint32_t length);

    /// Creates an object of `kind` named `name` (NAME_SIZE - 1 bytes kept) from template
    /// `templateId` at `pos` in the client's current map, with id `*serverId`, or keeping its
    /// client serial as id when `serverId` is null; then its model. The pool index, or -1 when
    /// the pool is full, there is no current map or the map refuses the position.
    int32_t CreateObj(int32_t kind, const char* name, int32_t templateId,
                      const SLogicVectorBase& pos, const uint32_t* serverId);
    /// Takes the object out of its map and of the id map and returns its slot; nothing for an
    /// index that holds no object.
    void DestroyByIndex(int32_t index);
    /// The pool index of the live object with that id, -1 when none.
    int32_t FindIdxById(uint32_t id) const;

    /// The 1-per-second step: every object ages; those whose life ran out are destroyed.
    void TimeTrigger1FPS();
    /// The 10-per-second step: drop flights are looked after.
    void TimeTrigger10FPS();
    static void TimeTrigger1FPSInvoker(void* object);
    static void TimeTrigger10FPSInvoker(void* object);

    // Script interface.

    /// Creates a script object at (x, y, z); its id, or 0 when it could not be created.
    uint32_t ClientCreateObj(int32_t kind, const char* name, int32_t templateId, int32_t ignored,
                             int32_t x, int32_t y, int32_t z);
    /// The object with that id, null when none.
    SObj* FindObjByID(uint32_t id) const;
    void DestroyByID(uint32_t id);
    void DestroyAll();
    /// G_ItemMgr.NotifyObjRmv for every object with a pending notify, which is then cleared.
    void NotifyRmvAll();
    /// Puts the cursor on the smallest id.
    void BeginIter();
    /// The object under the cursor, the cursor moved on; null at the end.
    SObj* NextIter();
    /// The number of objects kept by id.
    int32_t GetObjNum() const { return static_cast<int32_t>(m_ids.size()); }

    /// The next client serial: the counter's value, taken again when it is 0; never 0.
    static int32_t NextSerial();
    /// Sets the serial counter (its next value); for tests.
    static void SetSerialCounter(int32_t value);

private:
    using SIdMap = std::map<uint32_t, int32_t>;

    /// The live object of a pool index, null when none.
    static SObj* ObjAt(int32_t index);
    /// Removes the entry of `id` when it names pool index `index`, moving the cursor off it.
    void EraseId(uint32_t id, int32_t index);
    /// Raises OnPlayerEvent.OnPickUp().
    static void RaisePickUp();

    SIdMap m_ids;
    SIdMap::iterator m_cursor;
};

/// The world-object module of the core's container, or null while no container is set.
SObjSet* SGetObjSet();
