#include "engine/base/pak/SPakDownloader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/codec/SLzmaFileCoder.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/pak/SPieceFile.h"
#include "engine/base/pak/STabRFile.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SPath.h"
#include "engine/base/system/STime.h"

namespace
{
constexpr uint32_t INSTALL_RETRY_MS = 100;
// The longest name the transfer record and the derived files (".ctmp" is the longest ending)
// may have.
constexpr size_t MAX_NAME = 255;

bool HasControl(const std::string& text)
{
    for (unsigned char c : text)
    {
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

// A file name from a descriptor: one plain component.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos && !HasControl(name);
}

} // namespace

SPakDownloader::SPakDownloader(const SPakfileMgr* manager, const char* pakDir)
    : m_manager(manager), m_pakDir(pakDir != nullptr ? pakDir : "")
{
}

SPakDownloader::~SPakDownloader()
{
    Stop();
}

int32_t SPakDownloader::Start(const char* downloadDir, const char* serverUrl)
{
    if (serverUrl == nullptr || m_manager == nullptr)
        return 0;
    if (!Prepare(downloadDir, RING_SIZE, LARGEST_MESSAGE))
        return 0;
    m_downloadDir = downloadDir;
    m_serverUrl = serverUrl;
    return Launch();
}

int32_t SPakDownloader::AddTask(const char* path, int32_t append)
{
    if (path == nullptr || path[0] == '\0' || strlen(path) > MAX_PATH_LENGTH)
        return 0;
    m_queueLock.Lock();
    if (append)
        m_tasks.push_back(SPakDownloadTask{path, TASK_DOWNLOAD});
    else
        m_tasks.push_front(SPakDownloadTask{path, TASK_DOWNLOAD});
    m_queueLock.Unlock();
    return 1;
}

void SPakDownloader::Cancel(const char* path)
{
    if (path == nullptr || path[0] == '\0' || strlen(path) > MAX_PATH_LENGTH)
        return;
    m_queueLock.Lock();
    m_tasks.remove_if([path](const SPakDownloadTask& task) { return task.path == path; });
    m_tasks.push_front(SPakDownloadTask{path, TASK_CANCEL});
    m_queueLock.Unlock();
}

const SPakDownloader::SPakDownloadMsg* SPakDownloader::GetMessage()
{
    return TakeMessage(&m_message, sizeof(m_message)) ? &m_message : nullptr;
}

bool SPakDownloader::RunNextTask()
{
    SPakDownloadTask task;
    // A download waits at the front while a transfer runs; a cancel never waits.
    if (!PopTask(m_tasks, task))
        return true;
    if (task.kind == TASK_CANCEL)
    {
        if (m_busy && task.path == m_currentPath)
            m_download->Clear();
        return false;
    }
    StartTask(task.path);
    return true;
}

void SPakDownloader::OnPass()
{
    RetryInstalls();
}

void SPakDownloader::ForgetTransfer()
{
    ClearCurrent();
}

uint32_t SPakDownloader::ReadExpectedCrc(const std::string& path) const
{
    char descriptor[SPATH_SIZE];
    if (!m_manager->GetShadowFilePath(path.c_str(), descriptor, SPATH_SIZE))
        return 0;
    STabRFile table;
    if (!table.Load(descriptor))
        return 0;
    char cell[SPATH_SIZE];
    table.GetStr(1, 2, "", cell, SPATH_SIZE);
    return static_cast<uint32_t>(strtoul(cell, nullptr, 10));
}

void SPakDownloader::StartTask(const std::string& path)
{
    // A piece delivered with the packages is put in place first; the piece folder must exist for
    // it and for the download's installation.
    uint32_t key[3];
    char folder[SPATH_SIZE];
    char piece[SPATH_SIZE];
    if (m_manager->GetNameKey(path.c_str(), key) &&
        m_manager->GetPieceFolder(path.c_str(), folder, SPATH_SIZE) &&
        m_manager->GetPieceFilePath(path.c_str(), piece, SPATH_SIZE))
    {
        SDirCreate(folder, 0);
        char delivered[SPATH_SIZE];
        int written = snprintf(delivered, sizeof(delivered), "%s/%u_%u_%u.ssk", m_pakDir.c_str(),
                               key[0], key[1], key[2]);
        if (written > 0 && static_cast<uint32_t>(written) < sizeof(delivered) &&
            SDirIsExist(delivered) && !SDirIsDirectory(delivered))
            SDirMove(delivered, piece, 1);
    }
    if (!m_manager->NeedDownload(path.c_str()))
    {
        Post(MSG_READY, path, 0, 0);
        return;
    }
    char fileName[SPATH_SIZE];
    char serverFolder[SPATH_SIZE];
    if (!m_manager->GetShadowInfo(path.c_str(), fileName, serverFolder))
    {
        Post(MSG_FAILED, path, 0, 0);
        return;
    }
    // The cells build a URL and a local path: a name that leaves the download folder, or a
    // result that would have to be cut, is refused.
    const std::string name = fileName;
    const std::string serverDir = serverFolder;
    const std::string temp = m_downloadDir + "/" + name;
    const std::string url = m_serverUrl + "/" + serverDir + "/" + name;
    if (!IsPlainFileName(name) || !SPathIsInside(serverDir.c_str()) || url.size() > MAX_NAME ||
        temp.size() + strlen(".ctmp") > MAX_NAME)
    {
        Post(MSG_FAILED, path, 0, 0);
        return;
    }
    if (!TakeLock(temp + ".lok"))
    {
        Post(MSG_FAILED, path, 0, 0);
        return;
    }
    m_currentPath = path;
    m_tempFile = temp;
    m_fileName = name;
    m_serverFolder = serverDir;
    // Every download is LZMA-compressed.
    m_compressed = 1;
    m_expectedCrc = ReadExpectedCrc(path);
    if (!StartTransfer(url, temp))
        FinishTask(false);
}

void SPakDownloader::OnTransferEvent(const SDTaskEvent& event, bool ours)
{
    switch (event.type)
    {
    case SDTE_PROGRESS:
        if (ours)
            Post(MSG_PROGRESS, m_currentPath, static_cast<uint64_t>(event.value1),
                 static_cast<uint64_t>(event.value2));
        break;
    case SDTE_SPEED:
        // The downloader measures per millisecond; messages carry bytes per second.
        Post(MSG_SPEED, m_currentPath, static_cast<uint64_t>(event.value1) * 1000, 0);
        break;
    default:
        break;
    }
}

void SPakDownloader::FinishTask(bool succeeded)
{
    ReleaseLock();
    const std::string path = m_currentPath;
    if (!succeeded)
    {
        ClearCurrent();
        Post(MSG_FAILED, path, 0, 0);
        return;
    }
    std::string file = m_tempFile;
    bool ok = true;
    if (m_compressed)
    {
        const std::string unpacked = m_tempFile + ".ctmp";
        const char* arguments[] = {"d", m_tempFile.c_str(), unpacked.c_str()};
        ok = SLzmaFileCoder(3, arguments) != 0;
        SDirDelete(m_tempFile.c_str());
        file = unpacked;
    }
    if (ok)
        ok = SPieceFile::Verify(file.c_str()) != 0;
    // The piece must also be the one the descriptor names, when it names one.
    if (ok && m_expectedCrc != 0)
    {
        SPieceFile* piece = SPieceFile::Open(file.c_str());
        ok = piece != nullptr && SPieceFile::GetCrc(piece) == m_expectedCrc;
        SPieceFile::Close(piece);
    }
    if (!ok)
    {
        // Gone before the outcome is told.
        SDirDelete(file.c_str());
        ClearCurrent();
        Post(MSG_FAILED, path, 0, 0);
        return;
    }
    uint32_t retryTime = 0;
    if (!Install(path, file, retryTime))
        m_installs.push_back(SPakCombineTask{path, file, retryTime, 0});
    ClearCurrent();
}

bool SPakDownloader::Install(const std::string& path, const std::string& file, uint32_t& retryTime)
{
    if (!m_manager->InstallPiece(path.c_str(), file.c_str()))
    {
        retryTime = SGetMilliSecondes() + INSTALL_RETRY_MS;
        return false;
    }
    SDirDelete(file.c_str());
    Post(MSG_READY, path, 0, 0);
    return true;
}

void SPakDownloader::RetryInstalls()
{
    const uint32_t now = SGetMilliSecondes();
    for (auto it = m_installs.begin(); it != m_installs.end();)
    {
        // The clock wraps: "before" is a negative difference.
        if (static_cast<int32_t>(now - it->retryTime) < 0)
        {
            ++it;
            continue;
        }
        if (Install(it->path, it->file, it->retryTime))
        {
            it = m_installs.erase(it);
            continue;
        }
        // A piece that can never be put in place (a path too long, a folder that cannot be
        // written) ends as a failed download rather than being tried for ever.
        if (++it->retries < MAX_INSTALL_RETRIES)
        {
            ++it;
            continue;
        }
        SDirDelete(it->file.c_str());
        const std::string path = it->path;
        it = m_installs.erase(it);
        Post(MSG_FAILED, path, 0, 0);
    }
}

void SPakDownloader::ClearCurrent()
{
    m_busy = 0;
    m_currentPath.clear();
    m_tempFile.clear();
    m_lockFile.clear();
    m_fileName.clear();
    m_serverFolder.clear();
    m_expectedCrc = 0;
    m_lockFd = -1;
}

void SPakDownloader::Post(int32_t type, const std::string& path, uint64_t a, uint64_t b)
{
    SPakDownloadMsg message = {};
    message.type = type;
    snprintf(message.path, sizeof(message.path), "%s", path.c_str());
    message.a = a;
    message.b = b;
    const bool outcome = type == MSG_READY || type == MSG_FAILED;
    // Outcomes keep their order behind those still waiting for room; progress and speed are
    // dropped when there is none, as the next report replaces them.
    Deliver(&message, sizeof(message), outcome);
}
