#include "engine/base/pak/SURIDownloader.h"

#include <cstdio>
#include <cstring>

#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"
#include "engine/base/codec/SMD5.h"
#include "engine/base/pak/SPakArchive.h"
#include "engine/base/system/SPath.h"
#include "engine/base/system/SSleep.h"

namespace
{
constexpr int32_t URI_SPIN_COUNT = 5000;
constexpr int32_t TASK_DOWNLOAD = 1;
constexpr const char* LOCAL_PREFIX = "file://";
// The cache file and its ".tmp" must fit the transfer record's 256 bytes.
constexpr size_t MAX_CACHE_PATH = 255 - 4;
} // namespace

SURIDownloader::SURIDownloader() = default;

SURIDownloader::~SURIDownloader()
{
    Stop();
}

int32_t SURIDownloader::Start(const char* cacheDir)
{
    if (cacheDir == nullptr || m_download != nullptr)
        return 0;
    if (!SDirCreate(cacheDir, 0))
        return 0;
    m_queueLock.SetSpinCount(URI_SPIN_COUNT);
    m_buffer.assign(RING_SIZE, 0);
    if (!m_ring.Init(m_buffer.data(), RING_SIZE, LARGEST_MESSAGE))
        return 0;
    m_download = SCreateEngineDownload();
    if (m_download == nullptr)
        return 0;
    m_cacheDir = cacheDir;
    m_stop.store(0);
    if (!SThread::Start(0))
    {
        m_download->Release();
        m_download = nullptr;
        return 0;
    }
    return 1;
}

void SURIDownloader::Stop()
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

int32_t SURIDownloader::AddTask(const char* uri, int32_t requestId, const char* subFolder)
{
    if (uri == nullptr || uri[0] == '\0' || strlen(uri) > MAX_URI_LENGTH)
        return 0;
    // The sub-folder names a folder inside the cache.
    if (subFolder != nullptr && !SPathIsInside(subFolder))
        return 0;
    m_queueLock.Lock();
    m_tasks.push_back(
        SURIDownloadTask{uri, subFolder != nullptr ? subFolder : "", requestId, TASK_DOWNLOAD});
    m_queueLock.Unlock();
    return 1;
}

const SURIDownloader::SURIDownloadMsg* SURIDownloader::GetMessage()
{
    if (m_buffer.empty())
        return nullptr;
    uint32_t length = 0;
    const uint8_t* payload = m_ring.GetPacket(&length);
    if (payload == nullptr || length != sizeof(SURIDownloadMsg))
        return nullptr;
    // Records sit at any byte of the ring: the answer is copied out to be read aligned.
    memcpy(&m_message, payload, sizeof(m_message));
    return &m_message;
}

int32_t SURIDownloader::ClearCache(const char* subFolder)
{
    if (m_cacheDir.empty())
        return 0;
    if (subFolder == nullptr || subFolder[0] == '\0')
        return SDirDelete(m_cacheDir.c_str());
    if (!SPathIsInside(subFolder))
        return 0;
    const std::string folder = m_cacheDir + "/" + subFolder;
    return SDirDelete(folder.c_str());
}

int32_t SURIDownloader::Run()
{
    while (!m_stop.load())
    {
        FlushPending();
        bool taken = false;
        SURIDownloadTask task;
        m_queueLock.Lock();
        if (!m_tasks.empty() && !(m_tasks.front().kind == TASK_DOWNLOAD && m_busy))
        {
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            taken = true;
        }
        m_queueLock.Unlock();
        if (taken)
            StartTask(task);
        if (m_busy)
            TakeEvent();
        SSleepOneMs();
    }
    m_download->Pause();
    // A transfer cut short by the stop leaves no lock behind.
    if (m_busy)
    {
        SFile::Close(m_lockFd);
        m_lockFd = -1;
        SDirDelete(m_lockFile.c_str());
        m_busy = 0;
    }
    return 1;
}

void SURIDownloader::StartTask(const SURIDownloadTask& task)
{
    // Only a URI that begins with the local scheme names a local file, and only one inside the
    // game's folder.
    if (task.uri.compare(0, strlen(LOCAL_PREFIX), LOCAL_PREFIX) == 0)
    {
        const std::string local = task.uri.substr(strlen(LOCAL_PREFIX));
        if (local.empty() || !SPathIsInside(local.c_str()))
        {
            Post(1, "", task.requestId);
            return;
        }
        std::string normalised(local.size() + 1, '\0');
        SPakNormalizeName(local.c_str(), normalised.data(), 0);
        Post(0, normalised.c_str(), task.requestId);
        return;
    }
    char digest[33];
    SMD5String(task.uri.data(), static_cast<uint32_t>(task.uri.size()), digest, sizeof(digest));
    std::string folder = m_cacheDir;
    if (!task.subFolder.empty())
        folder += "/" + task.subFolder;
    const std::string file = folder + "/" + digest;
    if (file.size() > MAX_CACHE_PATH || !SDirCreate(folder.c_str(), 0))
    {
        Post(1, "", task.requestId);
        return;
    }
    if (SDirIsExist(file.c_str()))
    {
        Post(0, file, task.requestId);
        return;
    }
    const std::string lock = file + ".lok";
    m_lockFd = SFile::Create(lock.c_str(), SFile::MODE_TRUNCATE);
    if (m_lockFd == -1)
    {
        Post(1, "", task.requestId);
        return;
    }
    m_currentUri = task.uri;
    m_localFile = file;
    m_lockFile = lock;
    m_requestId = task.requestId;
    m_record = SDTaskInfo{};
    snprintf(m_record.url, sizeof(m_record.url), "%s", task.uri.c_str());
    snprintf(m_record.path, sizeof(m_record.path), "%s", file.c_str());
    if (m_download->UnblockDownload(&m_record, 1, 1, 0))
        m_busy = 1;
    else
        FinishTask(false);
}

void SURIDownloader::TakeEvent()
{
    // One event per pass: while a transfer runs the downloader keeps producing progress events,
    // so draining until it has none would never return to the queue, and a cancel or the stop
    // would wait for ever. One event is also at most one step of the transfer.
    SDTaskEvent event;
    if (m_busy && m_download->PopTaskEvent(&event))
    {
        switch (event.type)
        {
        case SDTE_FILE_DONE:
            // Events of another file (left from an earlier batch) are not this transfer's.
            if (strncmp(event.name, m_localFile.c_str(), sizeof(event.name)) == 0)
                FinishTask(true);
            break;
        case 5:
        case 6:
        case SDTE_FAILED:
        case SDTE_RESUME_ERROR:
            FinishTask(false);
            break;
        default:
            break;
        }
    }
}

void SURIDownloader::FinishTask(bool succeeded)
{
    SFile::Close(m_lockFd);
    m_lockFd = -1;
    SDirDelete(m_lockFile.c_str());
    Post(succeeded ? 0 : 1, m_localFile, m_requestId);
    m_busy = 0;
    m_currentUri.clear();
    m_localFile.clear();
    m_lockFile.clear();
    m_requestId = 0;
}

void SURIDownloader::Post(int32_t status, const std::string& path, int32_t requestId)
{
    SURIDownloadMsg message = {};
    message.status = status;
    snprintf(message.localPath, sizeof(message.localPath), "%s", path.c_str());
    message.requestId = requestId;
    // Every answer is kept until the ring has room, in order: a lost answer would leave its
    // requester waiting for ever.
    if (!m_pending.empty() || !m_ring.PutPacket(&message, sizeof(message)))
        m_pending.push_back(message);
}

void SURIDownloader::FlushPending()
{
    while (!m_pending.empty() && m_ring.PutPacket(&m_pending.front(), sizeof(SURIDownloadMsg)))
        m_pending.pop_front();
}
