// The task module's handlers of server message 94, one per sub-code (byte 1).

#include "client/logic/core/SMsgBytes.h"
#include "client/logic/task/STaskMgr.h"

#include "client/logic/npc/SClientDialogMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcTaskServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/task/SPlayerTask.h"

namespace
{
using SMsgBytes::ReadI32;
using SMsgBytes::ReadU16;
using SMsgBytes::ReadU32;

// The handlers read their fields from byte 2 on, right behind the sub-code.
constexpr uint32_t SUB_CODE_OFFSET = 1;
// Shorter messages carry no sub-code.
constexpr uint32_t MIN_LENGTH = 2;
// The full task state: progress, 4096 done counts, then the process tasks.
constexpr uint32_t TASK_STATE_LENGTH = 4104;

// The task state of the own player, null without one.
SPlayerTask* OwnTasks()
{
    IPlayerServices& players = SGetPlayerServices();
    // The player is looked up again for each message, so no handler holds on to a task state from
    // an earlier one. A negative index means no own player, and the handlers then drop the
    // message.
    const int32_t own = players.GetClientPlayer();
    return own >= 0 ? players.GetPlayerTask(own) : nullptr;
}
} // namespace

// Each sub-code with the bytes its fields need; a shorter message is ignored.
const STaskMgr::SMsgEntry STaskMgr::MSG_TABLE[STaskMgr::MSG_SUB_COUNT] = {
    {&STaskMgr::OnTaskState, TASK_STATE_LENGTH},
    {&STaskMgr::OnProcTaskTimer, 14},
    {&STaskMgr::OnNpcTaskMark, 7},
    {&STaskMgr::OnFixDialog, 10},
    {&STaskMgr::OnDialogClose, 2},
    {&STaskMgr::OnSayText, 4},
    {&STaskMgr::OnSayFormatText, 6},
    {&STaskMgr::OnProcTaskAdded, 6},
    {&STaskMgr::OnProcTaskParam, 11},
    {&STaskMgr::OnProcTaskRemoved, 8},
    {&STaskMgr::OnNothing, 2},
    {&STaskMgr::OnDoneCount, 7},
    {&STaskMgr::OnActivityEnable, 5},
    {&STaskMgr::OnTaskValue, 8},
};

void STaskMgr::OnMsg(const uint8_t* message, uint32_t length)
{
    if (!message || length < MIN_LENGTH)
        return;
    // The sub-code is the row in MSG_TABLE, so the order of the rows is part of the protocol.
    const uint32_t sub = message[SUB_CODE_OFFSET];
    // The range test must come first, as the length test already reads the table. Handlers read
    // their fixed fields without checking again, so a handler that reads further needs a larger
    // length in its row: OnProcTaskTimer reads 4 bytes at offset 10 and therefore asks for 14.
    // Longer messages pass.
    if (sub >= MSG_SUB_COUNT || length < MSG_TABLE[sub].fixedLength)
        return;
    (this->*MSG_TABLE[sub].handler)(message, length);
}

void STaskMgr::OnTaskState(const uint8_t* message, uint32_t length)
{
    if (SPlayerTask* tasks = OwnTasks())
    {
        // The whole message goes on, header included, with its real length. IncProcTaskVer follows
        // only after the new state is stored, and not at all without an own player.
        tasks->SetAll(message, length);
        IncProcTaskVer();
    }
}

void STaskMgr::OnProcTaskTimer(const uint8_t* message, uint32_t)
{
    SPlayerTask* tasks = OwnTasks();
    // The timer belongs to a process task that is already known; for another id the message has no
    // effect.
    SProcTaskQueryer* query = tasks ? tasks->GetProcTaskQuery(ReadU32(message + 2)) : nullptr;
    if (query)
        query->SetTimer(ReadU32(message + 6), ReadI32(message + 10));
}

void STaskMgr::OnNpcTaskMark(const uint8_t* message, uint32_t)
{
    const SNpcSet* npcs = SGetNpcSet();
    // The message names the NPC by its id, while the task service wants its pool index. An NPC
    // that is not found is skipped, and its mark is not kept for later.
    const SNpc* npc = npcs ? npcs->FindNpcByID(ReadU32(message + 2)) : nullptr;
    if (npc)
        SGetNpcTaskServices().SetTaskState(npc->GetPoolIndex(), message[6]);
}

void STaskMgr::OnFixDialog(const uint8_t* message, uint32_t length)
{
    // The table has checked only the minimum size, so the real length goes along with the message.
    // The three handlers below forward theirs in the same way.
    SClientDialogMgr::OnFixDialog(message, length);
}

void STaskMgr::OnDialogClose(const uint8_t* message, uint32_t length)
{
    SClientDialogMgr::OnDialogClose(message, length);
}

void STaskMgr::OnSayText(const uint8_t* message, uint32_t length)
{
    SClientDialogMgr::OnSayText(message, length);
}

void STaskMgr::OnSayFormatText(const uint8_t* message, uint32_t length)
{
    SClientDialogMgr::OnSayFormatText(message, length);
}

void STaskMgr::OnProcTaskAdded(const uint8_t* message, uint32_t)
{
    if (SPlayerTask* tasks = OwnTasks())
        tasks->AddProcTask(ReadU32(message + 2));
}

void STaskMgr::OnProcTaskParam(const uint8_t* message, uint32_t)
{
    // Byte 6 selects the parameter and the signed value follows unaligned at byte 7, which is why
    // the fields are read by offset and not through a struct.
    if (SPlayerTask* tasks = OwnTasks())
        tasks->ChgProcTaskParam(ReadU32(message + 2), message[6], ReadI32(message + 7));
}

void STaskMgr::OnProcTaskRemoved(const uint8_t* message, uint32_t)
{
    SPlayerTask* tasks = OwnTasks();
    if (!tasks)
        return;
    const uint32_t t = ReadU32(message + 2);
    // The new done count is in place before the scripts hear of the removal.
    tasks->SetTaskDoneCnt(t, message[7]);
    tasks->DelProcTask(t, message[6]);
}

// Sub-code 10 is accepted without effect. Its row keeps the later ones in place: without it,
// sub-code 11 would reach the handler of 12.
void STaskMgr::OnNothing(const uint8_t*, uint32_t)
{
}

void STaskMgr::OnDoneCount(const uint8_t* message, uint32_t)
{
    // The count is a single byte, so a message can carry 0 to 255.
    if (SPlayerTask* tasks = OwnTasks())
        tasks->ChgTaskDoneCnt(ReadU32(message + 2), message[6]);
}

void STaskMgr::OnActivityEnable(const uint8_t* message, uint32_t)
{
    // The task id is 16 bits wide here and in OnTaskValue, unlike the 32-bit ids of the other task
    // messages; the fields behind it start at byte 4.
    if (SPlayerTask* tasks = OwnTasks())
        tasks->EnableTask(ReadU16(message + 2), message[4]);
}

void STaskMgr::OnTaskValue(const uint8_t* message, uint32_t)
{
    if (SPlayerTask* tasks = OwnTasks())
        tasks->ChgTaskVal(ReadU16(message + 2), ReadI32(message + 4));
}
