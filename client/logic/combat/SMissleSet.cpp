/*
 * Keeps the missiles the server launches in the own player's map, with m_active leading from each
 * serial to a pool slot. OnMissleMsg checks a message's length and passes it to one handler; a
 * launch creates the record, files it in the map and shows its body unit, and later messages find
 * it by serial. An ended missile keeps its record and slot until DestroyMissle runs, for example
 * when its serial is launched again or a full pool needs room. The timer moves nothing.
 */
#include "client/logic/combat/SMissleSet.h"

#include <cstdio>
#include <cstring>

#include "client/logic/combat/SMissle.h"
#include "client/logic/combat/SMisslePool.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/combat/SStatusMgr.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapHandle.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/math/SLogicMath.h"

namespace
{
// Message 81 reads bytes 0 to 9.
constexpr uint32_t EVENT_LENGTH = 10;
// Values of byte 5 in message 81.
constexpr uint8_t EVENT_END = 0;
constexpr uint8_t EVENT_HIT = 1;
constexpr uint8_t EVENT_VANISH = 2;
// The launch messages' lengths; the dispatcher checks them, the handlers again.
constexpr uint32_t POS_LENGTH = 17;
constexpr uint32_t LAUNCH_LENGTH = 47;
constexpr uint32_t ANGLE_LAUNCH_LENGTH = 52;
constexpr uint32_t TRAJECTORY_LENGTH = 27;
constexpr uint32_t CELL_LENGTH = 22;
// Message 79's trajectory values start here (message 80's at byte 5).
constexpr uint32_t ANGLE_LAUNCH_TRAJECTORY = 30;
// The trajectory block is 22 bytes long: 5 + 22 gives the 27 of TRAJECTORY_LENGTH and 30 + 22 the
// 52 of ANGLE_LAUNCH_LENGTH. A change to the block changes both lengths.
constexpr uint32_t TRAJECTORY_VALUES = 5;

using SMsgBytes::ReadI16;
using SMsgBytes::ReadI32;
using SMsgBytes::ReadU16;

SLogicVectorBase ReadPos(const uint8_t* at)
{
    return SLogicVectorBase{ReadI32(at), ReadI32(at + 4), ReadI32(at + 8)};
}

// An 8-bit value whose 255 stands for -1.
int32_t ReadF(uint8_t value)
{
    return value == 255 ? -1 : value;
}

int32_t FindNpcIndex(uint32_t serial)
{
    const SNpcSet* set = SGetNpcSet();
    // Serial 0 is not looked up and gives -1, like a missing NPC set.
    return set && serial != 0 ? set->FindIndexBySerial(serial) : -1;
}

// Entry `angle` modulo the table size of a direction table; 0 without the tables.
int32_t TableAt(const int32_t* table, const SLogicMath* math, int32_t angle)
{
    if (!table || math->GetAngleSteps() <= 0)
        return 0;
    // With 64 steps, angle 70 reads entry 6. The unsigned operands keep the index inside the
    // table, but a negative angle would reach its matching entry only if the step count is a power
    // of two.
    return table[static_cast<uint32_t>(angle) % static_cast<uint32_t>(math->GetAngleSteps())];
}
} // namespace

SMissleSet::~SMissleSet()
{
    // Another set registered in the meantime stays in place.
    if (SLogicEnv::Get().missleServices == this)
        SLogicEnv::Get().missleServices = nullptr;
}

int32_t SMissleSet::InitPool()
{
    // Passes on the pool's result, which is 0 when the pool is already initialised.
    return SMisslePool::Get().Init();
}

void SMissleSet::UnInitPool()
{
    SMisslePool::Get().UnInit();
}

// Module -----------------------------------------------------------------------------------

int32_t SMissleSet::Init()
{
    constexpr int32_t TRIGGER_PAUSE_CLASS = 0;
    if (!SRegTimeTrigger(STTL_20FPS, &SMissleSet::TimeTrigger20FPSInvoker, this,
                         TRIGGER_PAUSE_CLASS))
        return 0;
    return 1;
}

void SMissleSet::TimeTrigger20FPSInvoker(void*)
{
    // Missiles move only by the server's messages.
}

uint32_t SMissleSet::DumpMemory(SOutput* stream)
{
    // Counts the records in use, not the whole memory of the pool.
    const uint32_t bytes = static_cast<uint32_t>(SMisslePool::Get().GetUsedCount()) *
                               static_cast<uint32_t>(sizeof(SMissle)) +
                           static_cast<uint32_t>(sizeof(*this));
    if (stream)
        stream->WriteText("SMissleSet:").WriteUInt32(bytes).EndLine(0);
    return bytes;
}

// Services of the maps -----------------------------------------------------------------------

int32_t SMissleSet::IsValid(int32_t slot)
{
    const SMissle* missle = SMisslePool::Get().Get(slot);
    // Create sets poolSlot after taking the slot, so a record that is not yet set up does not
    // pass.
    return missle && missle->poolSlot == slot ? 1 : 0;
}

int32_t SMissleSet::GetMapIndex(int32_t slot)
{
    const SMissle* missle = SMisslePool::Get().Get(slot);
    return missle ? missle->mapIndex : -1;
}

void SMissleSet::SetMapIndex(int32_t slot, int32_t mapIndex)
{
    if (SMissle* missle = SMisslePool::Get().Get(slot))
        missle->mapIndex = mapIndex;
}

int32_t SMissleSet::GetCellIndex(int32_t slot)
{
    const SMissle* missle = SMisslePool::Get().Get(slot);
    return missle ? missle->cellIndex : -1;
}

void SMissleSet::SetCellIndex(int32_t slot, int32_t cellIndex)
{
    // Only the number is stored; nothing is refiled in the map here.
    if (SMissle* missle = SMisslePool::Get().Get(slot))
        missle->cellIndex = cellIndex;
}

void SMissleSet::SetPos(int32_t slot, int32_t x, int32_t y, int32_t z)
{
    if (SMissle* missle = SMisslePool::Get().Get(slot))
        missle->SetPos(SLogicVectorBase{x, y, z});
}

// Missiles ---------------------------------------------------------------------------------

int32_t SMissleSet::Create(int32_t kind, int32_t mapIndex, const SLogicVectorBase& pos,
                           uint32_t serial)
{
    SLMap* map = SLMapHandle(mapIndex).GetMap();
    // m_active holds one slot per serial, so a serial still on record is refused; OnLaunch
    // destroys the old missile before it calls this.
    if (!map || m_active.count(serial))
        return -1;
    int32_t slot = SMisslePool::Get().Require();
    // Ended missiles would otherwise stay until their map unloads and fill the pool for good;
    // flying ones are never taken.
    if (slot < 0 && FreeOldestEnded())
        slot = SMisslePool::Get().Require();
    // A slot still at -1 gives null here, so this one test covers a pool that stayed full.
    SMissle* missle = SMisslePool::Get().Get(slot);
    if (!missle)
        return -1;
    missle->kind = kind;
    missle->serial = serial;
    missle->poolSlot = slot;
    // Registered before the map is asked, because DestroyMissle only frees a slot that m_active
    // names; without this entry the failure path below would leave the slot taken.
    m_active[serial] = slot;
    if (!map->AddMissile(slot, pos))
    {
        DestroyMissle(slot);
        return -1;
    }
    return slot;
}

bool SMissleSet::FreeOldestEnded()
{
    int32_t oldest = -1;
    uint64_t oldestSequence = 0;
    for (const auto& entry : m_active)
    {
        const SMissle* missle = SMisslePool::Get().Get(entry.second);
        // The first ended missile is accepted as it is, later ones only with a lower sequence.
        // With ended missiles 12 and 9 and a flying 3, number 9 is chosen.
        if (missle && missle->state == SMissle::STATE_ENDED &&
            (oldest < 0 || missle->sequence < oldestSequence))
        {
            oldest = entry.second;
            oldestSequence = missle->sequence;
        }
    }
    if (oldest < 0)
        return false;
    // Done after the loop, since DestroyMissle erases from the container the loop walks.
    DestroyMissle(oldest);
    return true;
}

void SMissleSet::DestroyMissle(int32_t slot)
{
    SMissle* missle = SMisslePool::Get().Get(slot);
    if (!missle)
        return;
    auto entry = m_active.find(missle->serial);
    // The serial must still lead to this very slot; erasing an entry that names another slot would
    // make that missile impossible to find.
    if (entry == m_active.end() || entry->second != slot)
        return;
    m_active.erase(entry);
    // The map and the effect units come before Free, while the record that holds their indexes
    // still exists.
    if (SLMap* map = SLMapHandle(missle->mapIndex).GetMap())
        map->RmvMissile(slot);
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.Destory(missle->GetSecondUnit());
    units.Vanish(missle->GetBodyUnit());
    missle->poolSlot = -1;
    SMisslePool::Get().Free(slot);
}

SMissle* SMissleSet::FindBySerial(uint32_t serial) const
{
    // An unknown serial gives slot -1, which the pool answers with null.
    return SMisslePool::Get().Get(FindSlotBySerial(serial));
}

int32_t SMissleSet::FindSlotBySerial(uint32_t serial) const
{
    auto entry = m_active.find(serial);
    return entry == m_active.end() ? -1 : entry->second;
}

// Messages ---------------------------------------------------------------------------------

void SMissleSet::OnMissleMsg(const uint8_t* message, uint32_t length)
{
    if (!message || length == 0)
        return;
    // The fixed lengths are the dispatcher's; a shorter message from elsewhere is not read.
    static const uint32_t NEEDED[] = {POS_LENGTH,        LAUNCH_LENGTH, ANGLE_LAUNCH_LENGTH,
                                      TRAJECTORY_LENGTH, EVENT_LENGTH,  CELL_LENGTH};
    const uint8_t id = message[0];
    if (id < MSG_FIRST || id > MSG_LAST)
        return;
    // NEEDED must stay in id order with one entry per id: message 79, the angle launch, needs 52
    // bytes. The handlers read fixed offsets and rely on this test. Longer messages pass, and
    // their extra bytes are ignored.
    if (length < NEEDED[id - MSG_FIRST])
    {
        SClientLogShortMessage("SMissleSet", id, length);
        return;
    }
    switch (id)
    {
    case 77:
        OnSecondUnitPos(message);
        break;
    case 78:
        OnLaunch(message, false);
        break;
    case 79:
        OnLaunch(message, true);
        break;
    case 80:
        OnTrajectory(message);
        break;
    case 81:
        OnEvent(message, length);
        break;
    default:
        OnCellUpdate(message);
        break;
    }
}

void SMissleSet::OnSecondUnitPos(const uint8_t* message)
{
    // Bytes 1 to 4 hold the missile's serial in all the messages handled here.
    const SMissle* missle = FindBySerial(static_cast<uint32_t>(ReadI32(message + 1)));
    if (!missle)
        return;
    const SLogicVectorBase pos = ReadPos(message + 5);
    // Only the effect unit moves; the position on record stays as it was.
    SGetRepresentUnitServices().SetPosition(missle->GetSecondUnit(), pos.x, pos.y, pos.z);
}

void SMissleSet::OnLaunch(const uint8_t* message, bool withAngles)
{
    // The missile is placed in the own NPC's map, so without that NPC there is nowhere to put it.
    SNpc* own = SStatusMgr::ClientNpc();
    if (!own)
        return;
    const uint32_t serial = static_cast<uint32_t>(ReadI32(message + 1));
    // A repeated serial replaces the missile on record, whether it is flying or ended, because
    // Create would refuse the serial.
    if (const int32_t old = FindSlotBySerial(serial); old >= 0)
        DestroyMissle(old);
    // The two layouts part after byte 8. A plain launch has its start at 9 and its direction at
    // 21; an angle launch takes the start from the head of its trajectory block at 30.
    const SLogicVectorBase start = ReadPos(message + (withAngles ? 30 : 9));
    const int32_t slot = Create(ReadU16(message + 5), own->GetMapIndex(), start, serial);
    SMissle* missle = SMisslePool::Get().Get(slot);
    if (!missle)
        return;

    const SLogicMath* math = SGetMathUtil();
    // These two values are used only for an angle launch. In a plain launch bytes 24 to 27 lie
    // inside the direction, which spans 21 to 32.
    const int32_t launchYaw = ReadU16(message + 24);
    const int32_t launchPitch = ReadU16(message + 26);
    if (!withAngles)
        missle->direction = ReadPos(message + 21);
    else if (math)
        missle->direction = SLogicVectorBase{TableAt(math->GetSinTable(), math, launchYaw),
                                             TableAt(math->GetCosTable(), math, launchYaw),
                                             TableAt(math->GetTanTable(), math, launchPitch)};
    if (math)
    {
        // The body is turned by the direction in both layouts, so the stored yaw is computed back
        // from x and y and is separate from launchYaw.
        missle->yaw = math->RotByZAxis(missle->direction.x, missle->direction.y);
        SGetRepresentUnitServices().SetRotation(missle->GetBodyUnit(), missle->yaw,
                                                -math->AngleAtan(missle->direction.z), 0);
    }

    const uint32_t launcher = static_cast<uint32_t>(ReadI32(message + (withAngles ? 9 : 37)));
    const uint32_t target = static_cast<uint32_t>(ReadI32(message + (withAngles ? 13 : 41)));
    missle->launcherSerial = launcher;
    // This is the index at launch time, -1 when no NPC with the serial is found. No later message
    // here refreshes it, so the serial is kept beside it.
    missle->launcherIndex = FindNpcIndex(launcher);
    missle->targetSerial = target;
    missle->targetIndex = FindNpcIndex(target);

    missle->skillId = ReadU16(message + 7);
    STabConfigRow row;
    const SSkillTemplateSet* skills = SGetSkillTemplateSet();
    // Without a skill row a plain launch gets NO_SKILL_TARGET_TYPE, while an angle launch keeps
    // the 0 of the new record.
    if (skills && skills->FetchRow(&row, missle->skillId))
        missle->targetType = row.GetInt(SSkillTemplateCol::TARGET);
    else if (!withAngles)
        missle->targetType = NO_SKILL_TARGET_TYPE;

    missle->state = SMissle::STATE_FLYING;
    if (withAngles)
    {
        // Four bytes wide here but an unsigned 16-bit value in a plain launch. valueB and valueC
        // are absent from this layout and stay 0 until a cell update brings them.
        missle->valueA = ReadI32(message + 17);
    }
    else
    {
        missle->valueA = ReadU16(message + 45);
        missle->valueB = ReadI16(message + 33);
        missle->valueC = ReadI16(message + 35);
    }
    missle->shown = 1;
    SGetRepresentUnitServices().ShowHide(missle->GetBodyUnit(), 0, 0, SHOW_FADE_MS);
    if (withAngles)
    {
        missle->launchYaw = launchYaw;
        missle->launchPitch = launchPitch;
        missle->launchThird = ReadU16(message + 28);
        // The block begins with bytes 30 to 41, already read as the start; this call adds the
        // remaining values and puts the body unit there.
        ApplyTrajectory(missle, message + ANGLE_LAUNCH_TRAJECTORY);
    }
}

// Shared by the angle launch and message 80. The position goes straight into the record without
// refiling the missile, so cellIndex can lag behind until OnCellUpdate compares the two.
void SMissleSet::ApplyTrajectory(SMissle* missle, const uint8_t* at)
{
    // The layout of message 80 from its byte 5: position, G, H, I, F, E, D.
    missle->position = ReadPos(at);
    missle->valueG = ReadI16(at + 12);
    missle->valueH = ReadI16(at + 14);
    missle->valueI = ReadI16(at + 16);
    missle->valueF = ReadF(at[18]);
    missle->valueE = ReadU16(at + 19);
    missle->valueD = at[21];
    SGetRepresentUnitServices().ForcePosition(missle->GetBodyUnit(), missle->position.x,
                                              missle->position.y, missle->position.z, nullptr, 0);
}

void SMissleSet::OnTrajectory(const uint8_t* message)
{
    // Dropped without an own NPC, as a launch is.
    if (!SStatusMgr::ClientNpc())
        return;
    if (SMissle* missle = FindBySerial(static_cast<uint32_t>(ReadI32(message + 1))))
        ApplyTrajectory(missle, message + TRAJECTORY_VALUES);
}

void SMissleSet::OnEvent(const uint8_t* message, uint32_t length)
{
    (void)length;
    SMissle* missle = FindBySerial(static_cast<uint32_t>(ReadI32(message + 1)));
    if (!missle)
        return;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    switch (message[5])
    {
    case EVENT_VANISH:
    case EVENT_HIT:
        // Both events take the effect units down at once, but the record stays in m_active and in
        // its map. The ended state is what lets FreeOldestEnded pick it later.
        units.Destory(missle->GetSecondUnit());
        units.Vanish(missle->GetBodyUnit());
        missle->state = SMissle::STATE_ENDED;
        break;
    case EVENT_END:
        // Only the state changes here; this event leaves the effect units alone.
        if (missle->state != SMissle::STATE_ENDED)
            missle->state = SMissle::STATE_ENDED;
        break;
    default:
        break;
    }
}

void SMissleSet::OnCellUpdate(const uint8_t* message)
{
    // The slot is kept as well as the record because the map moves missiles by slot.
    const int32_t slot = FindSlotBySerial(static_cast<uint32_t>(ReadI32(message + 1)));
    SMissle* missle = SMisslePool::Get().Get(slot);
    if (!missle)
        return;
    missle->valueD = message[21];
    SLMap* map = SLMapHandle(missle->mapIndex).GetMap();
    // A negative cellIndex means there is no cell to move the missile out of.
    if (map && missle->cellIndex >= 0)
    {
        // The cell is worked out from the position on record, which a trajectory may have changed
        // since the missile was last filed. The height is passed as 0.
        const int32_t cell =
            map->PosToCellIdx(SLogicVectorBase{missle->position.x, missle->position.y, 0});
        // A negative result or an unchanged cell leaves the filing as it is.
        if (cell >= 0 && cell != missle->cellIndex)
            map->MoveMissileCell(slot, missle->cellIndex, cell);
    }
    // Stored even when the missile changes no cell, as is valueD above.
    missle->valueB = ReadI16(message + 17);
    missle->valueC = ReadI16(message + 19);
}
