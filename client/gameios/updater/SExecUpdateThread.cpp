#include "client/gameios/updater/SExecUpdateThread.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/gameios/transfer/SDownload.h"
#include "client/gameios/updater/SUpdateFileUtil.h"
#include "client/gameios/updater/SUpdateLog.h"
#include "engine/base/io/SLog.h"
#include "engine/base/pak/IDownload.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SSleep.h"

namespace
{
// Copies a text into a task field; the plan refuses URLs and paths that do
// not fit, so a cut never happens here.
void CopyField(char (&field)[256], const std::string& text)
{
    snprintf(field, sizeof(field), "%s", text.c_str());
}

// The download task of a file the plan keeps.
SDTaskInfo PlannedTask(const std::string& url, const std::string& path, uint32_t crc, int64_t size)
{
    SDTaskInfo task = {};
    CopyField(task.url, url);
    CopyField(task.path, path);
    task.crc = crc;
    task.size = size;
    return task;
}

// 1 when the file exists and has that CRC-32.
bool HasCrc(const std::string& path, uint32_t crc)
{
    uint32_t found = 0;
    return SDirIsExist(path.c_str()) && SCalcFileCrc32(path.c_str(), &found) && found == crc;
}

// Where a self-update file is looked up: inside the update folder, by a plain
// name; a name that is empty or would leave the folder gives no path.
std::string SelfUpdatePath(const SUpdateAppInfo& info, const std::string& name)
{
    if (name.empty() || name.find("..") != std::string::npos || !SIsPlainFileName(name.c_str()))
        return std::string();
    return info.UpdateDir + "/" + name;
}
} // namespace

SExecUpdateThread::SExecUpdateThread() = default;

SExecUpdateThread::~SExecUpdateThread()
{
    // The run reads every member: it must have ended before any goes. It
    // polls the stop flag between steps and downloader events.
    if (IsStarted())
    {
        SetStop();
        Join();
    }
    if (m_httpDownLoad != nullptr)
    {
        m_httpDownLoad->Clear();
        m_httpDownLoad->Release();
    }
}

int32_t SExecUpdateThread::Init()
{
    m_stop.store(0);
    m_info.Clear();
    m_selfUpdateIniPath.clear();
    m_selfUpdateDatPath.clear();
    m_updateList.Clear();
    if (m_httpDownLoad != nullptr)
    {
        m_httpDownLoad->Clear();
        m_httpDownLoad->Release();
        m_httpDownLoad = nullptr;
    }
    m_log = nullptr;
    m_errorCode.store(0);
    m_inRun.store(0);
    m_downloadError.store(0);
    return m_events.Create(EVENT_RING_SIZE, EVENT_RECORD_LIMIT);
}

void SExecUpdateThread::SetTryWatch(IDownloadTryWatch* watch)
{
    // The downloader keeps the thread's own watch, which passes everything on.
    m_tryWatch.SetOuter(watch);
}

std::string SExecUpdateThread::GetFailure() const
{
    const std::lock_guard<std::mutex> hold(m_failureLock);
    return m_failure;
}

void SExecUpdateThread::ClearFailure()
{
    SetFailure(std::string());
}

void SExecUpdateThread::SetFailure(const std::string& cause)
{
    const std::lock_guard<std::mutex> hold(m_failureLock);
    m_failure = cause;
}

int32_t SExecUpdateThread::SetInfo(SLog* log, const SUpdateAppInfo& info)
{
    m_log = log;
    m_info = info;
    m_selfUpdateIniPath = SelfUpdatePath(m_info, m_info.SelfUpdateIni);
    m_selfUpdateDatPath = SelfUpdatePath(m_info, m_info.SelfUpdateDat);
    // Self-update files of an earlier run are stale once the settings change.
    if (!m_selfUpdateIniPath.empty() && SDirIsExist(m_selfUpdateIniPath.c_str()) &&
        !SDirDelete(m_selfUpdateIniPath.c_str()))
        Fail(ERROR_DELETE_SELF_UPDATE, "Failed delete update-self config file.");
    if (!m_selfUpdateDatPath.empty() && SDirIsExist(m_selfUpdateDatPath.c_str()) &&
        !SDirDelete(m_selfUpdateDatPath.c_str()))
        Fail(ERROR_DELETE_SELF_UPDATE, "Failed delete update-self dat file.");
    return 1;
}

void SExecUpdateThread::Fail(int32_t code, const char* line)
{
    m_errorCode.store(code);
    SUpdateLog(m_log, line);
}

int32_t SExecUpdateThread::StartRun()
{
    // Set before the thread exists, so that the caller never sees a started
    // run as finished before it has begun.
    m_inRun.store(1);
    if (!Start(0))
    {
        m_inRun.store(0);
        return 0;
    }
    return 1;
}

int32_t SExecUpdateThread::PushUpdateEvent(int32_t code, int64_t value, int64_t size, int64_t extra)
{
    SUpdateEvent event = {};
    event.Kind = SUPDATE_EVENT_UPDATER;
    event.Code = code;
    event.Value = value;
    event.Size = size;
    event.Extra = extra;
    if (!m_events.PutPacket(&event, sizeof(event)))
    {
        SUpdateLog(m_log, "Failed push update event.");
        return 0;
    }
    return 1;
}

int32_t SExecUpdateThread::PushDownloadEvent(const SDTaskEvent& downloadEvent)
{
    SUpdateEvent event = {};
    event.Kind = SUPDATE_EVENT_DOWNLOAD;
    event.Code = downloadEvent.type;
    // The downloader's name may fill its field without a terminator.
    const size_t length = strnlen(downloadEvent.name, sizeof(downloadEvent.name));
    const size_t copied = length < sizeof(event.Text) - 1 ? length : sizeof(event.Text) - 1;
    memcpy(event.Text, downloadEvent.name, copied);
    event.Text[copied] = '\0';
    event.Value = downloadEvent.value1;
    event.Size = downloadEvent.value2;
    event.Extra = downloadEvent.value3;
    if (!m_events.PutPacket(&event, sizeof(event)))
    {
        SUpdateLog(m_log, "Failed push download event.");
        return 0;
    }
    return 1;
}

const SUpdateEvent* SExecUpdateThread::PopUpdateEvent()
{
    uint32_t length = 0;
    const uint8_t* payload = m_events.GetPacket(&length);
    if (payload == nullptr || length != sizeof(SUpdateEvent))
        return nullptr;
    // Records lie in the ring at any 4-byte boundary: the copy gives the
    // caller an aligned record.
    memcpy(&m_popped, payload, sizeof(m_popped));
    return &m_popped;
}

int32_t SExecUpdateThread::ResetEvents()
{
    if (m_events.GetBase() != nullptr)
        m_events.Reset();
    return 1;
}

int32_t SExecUpdateThread::Run()
{
    const int32_t result = RunSteps();
    // Cleared after the run's last event, so that a caller who sees the run
    // finished finds every event in the ring.
    m_inRun.store(0);
    return result;
}

int32_t SExecUpdateThread::RunSteps()
{
    SUpdateLog(m_log, "Start update.");
    PushUpdateEvent(SUEC_BEGUN, 0, 0, 0);

    int32_t selfUpdate = 0;
    if (!DownloadFiles(selfUpdate))
    {
        // A stopped run ends quietly: Stop posts its own event.
        if (IsStopped())
            return 0;
        SUpdateLog(m_log, "Update failed.");
        PushUpdateEvent(SUEC_FAILED, SUFR_RUN, 0, 0);
        return 0;
    }
    if (selfUpdate)
    {
        if (!CopySelfUpdateFiles())
        {
            if (!IsStopped())
                PushUpdateEvent(SUEC_FAILED, SUFR_FINISH, 0, 0);
            return 0;
        }
        PushUpdateEvent(SUEC_SELF_UPDATE, 0, 0, 0);
        return 1;
    }
    if (!DoAfterUpdateSuccess())
    {
        // Stopped inside the last step: the version file may not have been
        // written, so no success is reported.
        if (IsStopped())
            return 1;
        PushUpdateEvent(SUEC_FAILED, SUFR_FINISH, 0, 0);
        return 0;
    }
    SUpdateLog(m_log, "Success update.");
    PushUpdateEvent(SUEC_SUCCESS, 0, 0, 0);
    return 1;
}

int32_t SExecUpdateThread::DownloadFiles(int32_t& selfUpdate)
{
    selfUpdate = 0;
    if (IsStopped())
        return 0;
    std::vector<SUpdateFileInfo>& files = m_updateList.FileList;
    if (files.empty())
        return 1;
    // A self-update run handles nothing else.
    if (files.front().IsUpdateSelf)
    {
        std::vector<SUpdateFileInfo> selfFiles;
        for (SUpdateFileInfo& info : files)
        {
            if (info.IsUpdateSelf)
                selfFiles.push_back(std::move(info));
        }
        files.swap(selfFiles);
    }

    std::vector<SDTaskInfo> tasks;
    int64_t totalBytes = 0;
    if (!PrepareTasks(tasks, totalBytes))
        return 0;
    const int32_t count = static_cast<int32_t>(tasks.size());
    if (count > 0)
    {
        if ((m_info.StartFlags & SUPDATE_START_ASK) && !AskBeforeDownload(count, totalBytes))
            return 0;
        // A successful run deletes the download folder; the next one makes it again.
        if (!SDirIsExist(m_info.DownloadDir.c_str()))
            SDirCreate(m_info.DownloadDir.c_str(), 0);
        if (!DoDownLoadTask(1, tasks.data(), count))
            return 0;
    }
    PushUpdateEvent(SUEC_DOWNLOADED, 0, 0, 0);
    return ProcessFiles(selfUpdate);
}

int32_t SExecUpdateThread::PrepareTasks(std::vector<SDTaskInfo>& tasks, int64_t& totalBytes)
{
    int32_t taskCount = 0;
    for (SUpdateFileInfo& info : m_updateList.FileList)
    {
        if (IsStopped())
            return 0;
        if (info.IsImUpdate)
        {
            info.NeedDownload = 1;
        }
        else if (info.IsSplit)
        {
            // Without a CRC the joined file cannot be told whole: it is not
            // fetched, and joining it fails.
            if (info.CRCBeforeDecomp == 0)
                info.NeedDownload = 0;
            else if (HasCrc(info.PathSave, info.CRCBeforeDecomp))
                info.NeedDownload = info.NeedMerge = 0;
        }
        else if (info.CRCBeforeDecomp != 0)
        {
            // What an interrupted run left complete is not fetched again.
            if (HasCrc(info.PathSave, info.CRCBeforeDecomp))
                info.NeedDownload = 0;
            const std::string unpacked = info.PathSave + ".dbk";
            if (info.IsCompressed && info.CRCAfterDecomp != 0 &&
                HasCrc(unpacked, info.CRCAfterDecomp))
            {
                info.NeedDownload = 0;
                info.IsCompressed = 0;
                info.PathSave = unpacked;
            }
        }
        if (!info.NeedDownload)
            continue;
        taskCount +=
            info.IsSplit && !info.IsImUpdate ? static_cast<int32_t>(info.SplitFiles.size()) : 1;
        if (info.IsSplit)
        {
            for (const SUpdateSplitFileInfo& part : info.SplitFiles)
            {
                tasks.push_back(PlannedTask(part.Url, part.PathSave, part.FileCRC, part.Size));
                totalBytes += part.Size;
            }
        }
        else
        {
            tasks.push_back(PlannedTask(info.Url, info.PathSave, info.CRCBeforeDecomp, info.Size));
            totalBytes += info.Size;
        }
    }
    // An immediate entry is one task, which a split file cannot be.
    if (static_cast<int32_t>(tasks.size()) != taskCount)
    {
        Fail(ERROR_TASK_INDEX, "Wrong index for downloading file.");
        SetFailure("an entry of the update list placed as it arrives is split into parts");
        return 0;
    }
    return 1;
}

int32_t SExecUpdateThread::AskBeforeDownload(int32_t taskCount, int64_t totalBytes)
{
    char line[128];
    snprintf(line, sizeof(line), "TotalUpdate Num:%d Size:%lld", taskCount,
             static_cast<long long>(totalBytes));
    SUpdateLog(m_log, "UpdateInfo ", line);
    m_reply.store(-1);
    PushUpdateEvent(SUEC_ASK, taskCount, totalBytes,
                    static_cast<int64_t>(reinterpret_cast<uintptr_t>(&m_reply)));
    // A stop ends the wait too: the caller may stop instead of answering.
    while (m_reply.load() == -1 && !IsStopped())
        SSleepOneMs();
    if (IsStopped())
        return 0;
    if (m_reply.load() == 0)
    {
        PushUpdateEvent(SUEC_STOPPED, 0, 0, 0);
        return 0;
    }
    return 1;
}

int32_t SExecUpdateThread::DoDownLoadTask(int32_t forward, const SDTaskInfo* tasks, int32_t count)
{
    if (tasks == nullptr || count <= 0)
        return 1;
    if (IsStopped())
        return 0;
    if (m_httpDownLoad == nullptr)
    {
        m_httpDownLoad = SCreateDownload(&m_tryWatch);
        if (m_httpDownLoad == nullptr || !m_httpDownLoad->Init(m_log))
        {
            Fail(ERROR_DOWNLOADER, "DoDownLoadTask -> m_HttpDownLoad->Init Failed");
            SetFailure("the downloader could not be made");
            return 0;
        }
    }
    // Only what this batch gives up on names its failure.
    m_tryWatch.TakeGaveUp();
    if (!m_httpDownLoad->UnblockDownload(tasks, count, 1, 1))
    {
        m_downloadError.store(m_httpDownLoad->GetLastError());
        Fail(ERROR_START_DOWNLOAD, "DoDownLoadTask -> Failed start download.");
        SetFailure(DownloadFailure(tasks[0].url, "its download could not start"));
        return 0;
    }
    int32_t done = 0;
    SDTaskEvent event;
    while (!done && !IsStopped())
    {
        // The downloader paces this loop: it waits for its sockets.
        if (!m_httpDownLoad->PopTaskEvent(&event))
            continue;
        if (event.type == SDTE_FILE_DONE)
            PlaceImmediate(event.name);
        if (forward && !PushDownloadEvent(event))
            Fail(ERROR_PUSH_DOWNLOAD_EVENT,
                 "DoDownLoadTask -> Failed push download event to update thread.");
        if (event.type == SDTE_ALL_DONE)
        {
            SUpdateLog(m_log, "Success download files.");
            done = 1;
        }
        else if (event.type == SDTE_FAILED)
        {
            m_errorCode.store(ERROR_DOWNLOAD_FAILED);
            SetFailure(DownloadFailure(tasks[0].url, "the download of the files failed"));
            break;
        }
    }
    m_downloadError.store(m_httpDownLoad->GetLastError());
    // Stopped or failed: the unfinished temporary files go; finished files
    // stay for the next run, which checks them by their CRC-32.
    m_httpDownLoad->Clear();
    return done;
}

void SExecUpdateThread::PlaceImmediate(const char* pathSave)
{
    for (SUpdateFileInfo& info : m_updateList.FileList)
    {
        if (info.PathSave != pathSave)
            continue;
        // Immediate files go into place as they arrive; the later steps skip
        // them, and their results do not decide the run, nor name its failure.
        const std::string kept = GetFailure();
        if (info.IsImUpdate && DecompressFile(info))
            MoveToLocal(info);
        SetFailure(kept);
        return;
    }
}

std::string SExecUpdateThread::DownloadFailure(const char* firstUrl, const char* otherwise)
{
    // The downloader names the file it gave up on and the server's answer; when it could not,
    // the batch is named by its first file.
    const std::string gaveUp = m_tryWatch.TakeGaveUp();
    return !gaveUp.empty() ? gaveUp : std::string(firstUrl) + ": " + otherwise;
}
