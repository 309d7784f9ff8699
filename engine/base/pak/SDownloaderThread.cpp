#include "engine/base/pak/SDownloaderThread.h"

#include <cstdio>
#include <cstring>

#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"
#include "engine/base/system/SSleep.h"

namespace
{
constexpr int32_t QUEUE_SPIN_COUNT = 5000;
} // namespace

SDownloaderThread::~SDownloaderThread()
{
    Stop();
}

void SDownloaderThread::Stop()
{
    m_stop.store(1);
    if (IsStarted())
        Join();
    if (m_download != nullptr)
    {
        m_download->Release();
        m_download = nullptr;
    }
    m_ring.Reset();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}

bool SDownloaderThread::Prepare(const char* folder, uint32_t ringSize, uint32_t largestMessage)
{
    if (folder == nullptr || m_download != nullptr)
        return false;
    if (!SDirCreate(folder, 0))
        return false;
    m_queueLock.SetSpinCount(QUEUE_SPIN_COUNT);
    m_buffer.assign(ringSize, 0);
    if (!m_ring.Init(m_buffer.data(), ringSize, largestMessage))
        return false;
    m_download = SCreateEngineDownload();
    return m_download != nullptr;
}

int32_t SDownloaderThread::Launch()
{
    m_stop.store(0);
    if (!SThread::Start(0))
    {
        m_download->Release();
        m_download = nullptr;
        return 0;
    }
    return 1;
}

int32_t SDownloaderThread::Run()
{
    while (!m_stop.load())
    {
        FlushPending();
        if (!RunNextTask())
            continue;
        if (m_busy)
            TakeEvent();
        OnPass();
        SSleepOneMs();
    }
    m_download->Pause();
    // A transfer cut short by the stop leaves no lock behind.
    if (m_busy)
    {
        ReleaseLock();
        ForgetTransfer();
        m_busy = 0;
    }
    return 1;
}

bool SDownloaderThread::TakeLock(const std::string& lock)
{
    m_lockFd = SFile::Create(lock.c_str(), SFile::MODE_TRUNCATE);
    if (m_lockFd == -1)
        return false;
    m_lockFile = lock;
    return true;
}

void SDownloaderThread::ReleaseLock()
{
    SFile::Close(m_lockFd);
    m_lockFd = -1;
    SDirDelete(m_lockFile.c_str());
}

bool SDownloaderThread::StartTransfer(const std::string& url, const std::string& path)
{
    m_record = SDTaskInfo{};
    snprintf(m_record.url, sizeof(m_record.url), "%s", url.c_str());
    snprintf(m_record.path, sizeof(m_record.path), "%s", path.c_str());
    if (!m_download->UnblockDownload(&m_record, 1, 1, 0))
        return false;
    m_busy = 1;
    return true;
}

void SDownloaderThread::TakeEvent()
{
    // One event per pass: while a transfer runs the downloader keeps producing progress events,
    // so draining until it has none would never return to the queue, and a cancel or the stop
    // would wait for ever. One event is also at most one step of the transfer.
    SDTaskEvent event;
    if (!m_busy || !m_download->PopTaskEvent(&event))
        return;
    // Events of another file (left from an earlier batch) are not this transfer's.
    const bool ours = strncmp(event.name, m_record.path, sizeof(event.name)) == 0;
    switch (event.type)
    {
    case SDTE_FILE_DONE:
        if (ours)
            FinishTask(true);
        break;
    case 5:
    case 6:
    case SDTE_FAILED:
    case SDTE_RESUME_ERROR:
        FinishTask(false);
        break;
    default:
        OnTransferEvent(event, ours);
        break;
    }
}

void SDownloaderThread::OnTransferEvent(const SDTaskEvent&, bool)
{
}

void SDownloaderThread::OnPass()
{
}

void SDownloaderThread::Deliver(const void* message, uint32_t size, bool mustArrive)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(message);
    if (!m_pending.empty())
    {
        if (mustArrive)
            m_pending.emplace_back(bytes, bytes + size);
        return;
    }
    if (!m_ring.PutPacket(message, size) && mustArrive)
        m_pending.emplace_back(bytes, bytes + size);
}

void SDownloaderThread::FlushPending()
{
    while (!m_pending.empty() && m_ring.PutPacket(m_pending.front().data(),
                                                  static_cast<uint32_t>(m_pending.front().size())))
        m_pending.pop_front();
}

bool SDownloaderThread::TakeMessage(void* out, uint32_t size)
{
    if (m_buffer.empty())
        return false;
    uint32_t length = 0;
    const uint8_t* payload = m_ring.GetPacket(&length);
    if (payload == nullptr || length != size)
        return false;
    // Records sit at any byte of the ring: the message is copied out to be read aligned.
    memcpy(out, payload, size);
    return true;
}
