#include "engine/audio/SOggStream.h"

#include <cstring>

#include "engine/audio/SAudioFile.h"
#include "engine/audio/SOggStreamSlot.h"
#include "engine/base/pak/SPakfile.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"

SOggStream::SOggStream() : m_thread(this)
{
    m_fileLock.Init();
    m_thread.BindFirst(&SOggStream::Run);
}

SOggStream::~SOggStream()
{
    Stop();
}

void SOggStream::SetFillHook(SOggStreamFillHook hook, void* user)
{
    m_fillHook = hook;
    m_fillHookUser = user;
}

int32_t SOggStream::Init(uint32_t count)
{
    if (m_started.load())
        return 1;
    m_file = std::make_unique<SPakfile>();
    m_slots = std::make_unique<SOggStreamSlot[]>(count);
    m_count = count;
    if (!m_wake.IsValid() && !m_wake.Init(0, 0))
    {
        m_count = 0;
        m_slots.reset();
        m_file.reset();
        return 0;
    }
    m_stop.store(0);
    m_started.store(1);
    if (!m_thread.Start(0))
    {
        m_started.store(0);
        m_count = 0;
        m_slots.reset();
        m_file.reset();
        return 0;
    }
    return 1;
}

void SOggStream::Stop()
{
    if (!m_started.load())
        return;
    m_stop.store(1, std::memory_order_release);
    m_wake.Set();
    m_thread.Join();
    // The thread is gone: no fill can be in progress.
    for (uint32_t i = 0; i < m_count; ++i)
    {
        SScopedLock guard(m_slots[i].lock);
        m_slots[i].Clear();
    }
    m_slots.reset();
    m_file.reset();
    m_count = 0;
    m_started.store(0);
}

SOggStreamSlot* SOggStream::SlotAt(int32_t slot) const
{
    if (m_slots == nullptr || slot < 0 || uint32_t(slot) >= m_count)
        return nullptr;
    return &m_slots[slot];
}

int32_t SOggStream::OpenStream(SAudioFile* file, uint8_t* buffer, uint32_t length, int32_t loop,
                               int32_t openNow, uint32_t loopPause, double startPosition)
{
    if (file == nullptr || m_file == nullptr || m_slots == nullptr)
        return -1;
    // Only this thread takes slots, so a free one stays free until taken.
    int32_t index = -1;
    for (uint32_t i = 0; i < m_count; ++i)
    {
        if (!m_slots[i].inUse.load(std::memory_order_acquire))
        {
            index = int32_t(i);
            break;
        }
    }
    if (index < 0)
        return -1;
    SOggStreamSlot& slot = m_slots[index];
    SScopedLock guard(slot.lock);
    slot.ended.store(0, std::memory_order_release);
    slot.loop = loop ? 1 : 0;
    slot.filled.store(1, std::memory_order_release);
    slot.path = file->GetPath();
    slot.buffer = buffer;
    slot.length = length;
    slot.loopPause = loopPause;
    slot.pauseActive = 0;
    slot.pauseStart = 0;
    slot.position = 0.0;
    if (openNow)
    {
        if (OpenSlotStream(slot) != 1)
        {
            slot.Clear();
            return -1;
        }
        Fill(slot);
    }
    else
    {
        slot.opened = 0;
        slot.position = startPosition;
        slot.openPending.store(1, std::memory_order_release);
    }
    slot.inUse.store(1, std::memory_order_release);
    return index;
}

int32_t SOggStream::SubmitBuffer(int32_t index, uint8_t* buffer, uint32_t length)
{
    SOggStreamSlot* slot = SlotAt(index);
    // A pending fill is the decoder's: the owner waits for it instead of
    // waiting on the slot's lock.
    if (slot == nullptr || !slot->inUse.load(std::memory_order_acquire) ||
        !slot->filled.load(std::memory_order_acquire))
        return 0;
    SScopedLock guard(slot->lock);
    slot->buffer = buffer;
    slot->length = length;
    slot->filled.store(0, std::memory_order_release);
    m_wake.Set();
    return 1;
}

int32_t SOggStream::IsFilled(int32_t index)
{
    SOggStreamSlot* slot = SlotAt(index);
    return slot != nullptr && slot->filled.load(std::memory_order_acquire) ? 1 : 0;
}

int32_t SOggStream::IsFinished(int32_t index)
{
    SOggStreamSlot* slot = SlotAt(index);
    if (slot == nullptr || !slot->inUse.load(std::memory_order_acquire))
        return 1;
    return slot->ended.load(std::memory_order_acquire) ? 1 : 0;
}

int32_t SOggStream::IsSlotInUse(int32_t index)
{
    SOggStreamSlot* slot = SlotAt(index);
    return slot != nullptr && slot->inUse.load(std::memory_order_acquire) ? 1 : 0;
}

void SOggStream::CloseSlot(int32_t index)
{
    SOggStreamSlot* slot = SlotAt(index);
    if (slot == nullptr)
        return;
    // The decoder holds the lock for a whole fill: taking it waits for a
    // fill in progress, and one that has not started will not start.
    SScopedLock guard(slot->lock);
    slot->Clear();
}

void SOggStream::Run()
{
    while (!m_stop.load(std::memory_order_acquire))
    {
        bool waiting = false;
        for (uint32_t i = 0; i < m_count; ++i)
        {
            ServeSlot(m_slots[i], int32_t(i));
            waiting = waiting || NeedsFill(m_slots[i]);
        }
        // A fill still asked for (a loop pause running out, a file to open again) keeps the
        // 1 ms passes; otherwise the thread sleeps until a buffer is submitted (or Stop). A
        // submission during the pass has set the event, so the wait returns at once.
        if (waiting || m_wake.Wait(SEvent::INFINITE_WAIT) == 0)
            SSleepOneMs();
    }
}

bool SOggStream::NeedsFill(const SOggStreamSlot& slot)
{
    return slot.inUse.load(std::memory_order_acquire) &&
           !slot.filled.load(std::memory_order_acquire) &&
           !slot.ended.load(std::memory_order_acquire);
}

void SOggStream::ServeSlot(SOggStreamSlot& slot, int32_t index)
{
    // An ended stream leaves its request pending: there is nothing more.
    if (!slot.inUse.load(std::memory_order_acquire) ||
        slot.filled.load(std::memory_order_acquire) || slot.ended.load(std::memory_order_acquire))
        return;
    SScopedLock guard(slot.lock);
    // The slot may have been closed between the look and the lock.
    if (!slot.inUse.load(std::memory_order_acquire) || slot.filled.load(std::memory_order_acquire))
        return;
    if (m_fillHook != nullptr)
        m_fillHook(m_fillHookUser, index);
    uint32_t ended = 0;
    const int32_t opened =
        slot.openPending.load(std::memory_order_acquire) ? OpenSlotStream(slot) : 1;
    if (opened == 1)
    {
        ended = Fill(slot);
    }
    else
    {
        // A file missing for now is silence and is opened again at the
        // next request; one that is no stream ends here. Either way the
        // buffer holds nothing of an earlier fill.
        if (slot.buffer != nullptr)
            std::memset(slot.buffer, 0, slot.length);
        ended = opened < 0 ? 1 : 0;
    }
    // The buffer's bytes and the end come before the flag that hands the
    // buffer back.
    if (ended)
        slot.ended.store(1, std::memory_order_release);
    slot.filled.store(1, std::memory_order_release);
}

int32_t SOggStream::OpenSlotStream(SOggStreamSlot& slot)
{
    SScopedLock fileGuard(m_fileLock);
    if (!m_file->Open(slot.path.c_str()))
        return 0;
    const int32_t opened = slot.vorbis.Open(m_file.get());
    if (opened)
    {
        slot.channels = slot.vorbis.GetChannels();
        slot.rate = slot.vorbis.GetRate();
        slot.openPending.store(0, std::memory_order_release);
        slot.opened = 1;
    }
    m_file->Close();
    return opened ? 1 : -1;
}

uint32_t SOggStream::Fill(SOggStreamSlot& slot)
{
    if (slot.buffer == nullptr || slot.length == 0 || m_file == nullptr)
        return 0;
    if (slot.pauseActive)
    {
        if (SGetMilliSecondes() - slot.pauseStart <= slot.loopPause)
        {
            std::memset(slot.buffer, 0, slot.length);
            return 0;
        }
        // The pause is over: the next pass starts at the beginning.
        slot.pauseActive = 0;
        slot.position = 0.0;
    }
    SScopedLock fileGuard(m_fileLock);
    if (!m_file->Open(slot.path.c_str()))
    {
        std::memset(slot.buffer, 0, slot.length);
        return 0;
    }
    // The handle was closed since the last fill: the stream goes back to
    // where that fill stopped. One that cannot get there cannot go on.
    if (!slot.vorbis.TimeSeek(slot.position))
    {
        std::memset(slot.buffer, 0, slot.length);
        m_file->Close();
        return 1;
    }
    const SOggDecodeEnd end =
        slot.vorbis.Decode(slot.buffer, slot.length, slot.loop, slot.loopPause);
    if (end == SOGG_DECODE_PAUSED)
    {
        slot.pauseActive = 1;
        slot.pauseStart = SGetMilliSecondes();
    }
    slot.position = slot.vorbis.TimeTell();
    m_file->Close();
    return end == SOGG_DECODE_ENDED ? 1 : 0;
}
