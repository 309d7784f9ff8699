#include "engine/base/pak/SURIDownloader.h"

#include <cstdio>
#include <cstring>

#include "engine/base/codec/SMD5.h"
#include "engine/base/pak/SPakArchive.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SPath.h"

namespace
{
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
    if (!Prepare(cacheDir, RING_SIZE, LARGEST_MESSAGE))
        return 0;
    m_cacheDir = cacheDir;
    return Launch();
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
    return TakeMessage(&m_message, sizeof(m_message)) ? &m_message : nullptr;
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

bool SURIDownloader::RunNextTask()
{
    SURIDownloadTask task;
    if (PopTask(m_tasks, task))
        StartTask(task);
    return true;
}

void SURIDownloader::ForgetTransfer()
{
    // Only the lock needs to go; the next task sets the rest anew.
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
    if (!TakeLock(file + ".lok"))
    {
        Post(1, "", task.requestId);
        return;
    }
    m_currentUri = task.uri;
    m_localFile = file;
    m_requestId = task.requestId;
    if (!StartTransfer(task.uri, file))
        FinishTask(false);
}

void SURIDownloader::FinishTask(bool succeeded)
{
    ReleaseLock();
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
    Deliver(&message, sizeof(message), true);
}
