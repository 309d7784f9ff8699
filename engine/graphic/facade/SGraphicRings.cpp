#include "engine/graphic/facade/SGraphic.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/resource/IResourceHost.h"

int32_t SGraphic::PostCommandRecord(const void* record, uint32_t size, int32_t blocking,
                                    const char* name)
{
    if (!m_threaded.load())
    {
        RunRecord(static_cast<const uint8_t*>(record), size);
        return 1;
    }
    return m_commands.Send(record, size, blocking, name);
}

int32_t SGraphic::PostCallbackRecord(const void* record, uint32_t size, const char* name)
{
    return m_callbacks.Send(record, size, 0, name);
}

void SGraphic::RunRecord(const uint8_t* record, uint32_t size)
{
    SRecordHeader header;
    if (SReadRecord(record, size, &header) == 0 || header.handler == nullptr)
        return;
    header.handler(this, record, size);
}

void SGraphic::ExecuteCommands()
{
    int32_t first = 1;
    // A copy of each record: the main thread may put new records where it lay meanwhile.
    std::vector<uint8_t> record;
    for (;;)
    {
        if (m_discardCommands.exchange(0) != 0)
        {
            while (m_commands.ReadCopy(record) != 0)
            {
            }
        }
        if (m_commands.ReadCopy(record) == 0)
        {
            // After an overflow the ring starts again from its buffer's start
            // once it has run empty. The check and the reset hold the ring's
            // lock, so a record put meanwhile is never lost, and the overflow
            // mark is cleared with it: one reset per overflow.
            if (first && m_commands.ReInitWhenEmpty())
                SGraphicOutputLine("Warning: RingBuffer ReInit!");
            return;
        }
        first = 0;
        RunRecord(record.data(), static_cast<uint32_t>(record.size()));
    }
}

void SGraphic::ExecuteCallbacks()
{
    std::vector<uint8_t> record;
    while (m_callbacks.ReadCopy(record) != 0)
        RunRecord(record.data(), static_cast<uint32_t>(record.size()));
}

void SGraphic::ProcessCallbacks()
{
    ExecuteCallbacks();
    m_commands.ReSendCache();
}

void SGraphic::DiscardCommands()
{
    // Only the render thread reads the command ring, so it drops the records
    // itself, before the next one it would run.
    if (m_threaded.load())
        m_discardCommands.store(1);
}

void SGraphic::EnableFullScreenDialogMode(int32_t value)
{
    if (!m_threaded.load())
        return;
    struct SFlagArgs
    {
        int32_t value;
    };
    PostCommand(&SGraphic::ExecFullScreenDialogMode, SFlagArgs{value}, 0,
                "EnableFullScreenDialogMode");
}

void SGraphic::ExecFullScreenDialogMode(SGraphic* /*graphic*/, const uint8_t* /*record*/,
                                        uint32_t /*size*/)
{
    // Kept so that the posted record has an operation to run; the mode
    // changes nothing.
}

void SGraphic::PostTriggerCallback(const STriggerNotifyRecord& record)
{
    m_pendingTriggers.push_back(record);
}

void SGraphic::PostAnimCallback(const SAnimEndRecord& record)
{
    m_pendingAnims.push_back(record);
}

void SGraphic::PostTriggeredCallback(const STriggerPassRecord& record)
{
    m_pendingTriggered.push_back(record);
}

void SGraphic::PostClientCallback(const SClientNotifyRecord& record)
{
    m_pendingClients.push_back(record);
}

void SGraphic::PostNodeNotify(uint64_t callback, uint64_t userData)
{
    SClientNotifyRecord record{};
    record.header.handler = &SGraphic::ExecClientNotify;
    record.callback = reinterpret_cast<SClientCallBack>(static_cast<uintptr_t>(callback));
    record.userWord = userData;
    record.value = 1;
    // The two words of the payload: no trigger and no channel.
    std::memset(record.payload, 0xFF, 8);
    if (m_threaded.load())
        PostCallbackRecord(&record, static_cast<uint32_t>(sizeof(record)), "NotifyClient");
    else
        PostClientCallback(record);
}

void SGraphic::PostAnimEvent(const SAnimEndRecord& record, const char* name, int32_t early)
{
    SAnimEndRecord copy = record;
    copy.header.handler = &SGraphic::ExecAnimEnd;
    if (m_threaded.load() || early != 0)
        PostCallbackRecord(&copy, static_cast<uint32_t>(sizeof(copy)), name);
    else
        PostAnimCallback(copy);
}

void SGraphic::PostNotifyEvent(const STriggerNotifyRecord& record, const char* name)
{
    STriggerNotifyRecord copy = record;
    copy.header.handler = &SGraphic::ExecTriggerNotify;
    if (m_threaded.load())
        PostCallbackRecord(&copy, static_cast<uint32_t>(sizeof(copy)), name);
    else
        PostTriggerCallback(copy);
}

void SGraphic::PostTriggerText(const STriggerTextRecord& record, const char* name)
{
    STriggerTextRecord copy = record;
    copy.header.handler = &SGraphic::ExecTriggerText;
    PostCallbackRecord(&copy, static_cast<uint32_t>(sizeof(copy)), name);
}

void SGraphic::PostTriggeredEvent(const STriggerPassRecord& record, const char* name)
{
    STriggerPassRecord copy = record;
    copy.header.handler = &SGraphic::ExecTriggerPass;
    if (m_threaded.load())
        PostCallbackRecord(&copy, static_cast<uint32_t>(sizeof(copy)), name);
    else
        PostTriggeredCallback(copy);
}

void SGraphic::PostEffectEndEvent(const SEffectEndRecord& record, const char* name)
{
    SEffectEndRecord copy = record;
    copy.header.handler = &SGraphic::ExecEffectEnd;
    PostCallbackRecord(&copy, static_cast<uint32_t>(sizeof(copy)), name);
}

void SGraphic::PostDamageNotifyEvent(const SDamageNotifyRecord& record, const char* name)
{
    SDamageNotifyRecord copy = record;
    copy.header.handler = &SGraphic::ExecDamageNotify;
    PostCallbackRecord(&copy, static_cast<uint32_t>(sizeof(copy)), name);
}

void SGraphic::PostUiNotifyCallback(const SPlainNotifyRecord& record)
{
    m_pendingUiNotifies.push_back(record);
}

void SGraphic::RunPendingCallbacks()
{
    // Each list is taken whole before its callbacks run: a callback may raise
    // a new notification, which then waits for the next frame.
    std::vector<STriggerNotifyRecord> triggers;
    triggers.swap(m_pendingTriggers);
    for (const STriggerNotifyRecord& record : triggers)
        Deliver(record);
    std::vector<SAnimEndRecord> anims;
    anims.swap(m_pendingAnims);
    for (const SAnimEndRecord& record : anims)
        Deliver(record);
    std::vector<STriggerPassRecord> triggered;
    triggered.swap(m_pendingTriggered);
    for (const STriggerPassRecord& record : triggered)
        Deliver(record);
    std::vector<SClientNotifyRecord> clients;
    clients.swap(m_pendingClients);
    for (const SClientNotifyRecord& record : clients)
        Deliver(record);
    std::vector<SPlainNotifyRecord> notifies;
    notifies.swap(m_pendingUiNotifies);
    for (const SPlainNotifyRecord& record : notifies)
        Deliver(record);
}
