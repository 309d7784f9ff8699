#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "client/gameios/updater/SUpdateAppInfo.h"
#include "client/gameios/updater/SUpdateEvent.h"
#include "client/gameios/updater/SUpdateKeyName.h"
#include "client/gameios/updater/SUpdateList.h"
#include "client/gameios/updater/SUpdateTryWatch.h"
#include "engine/base/core/SThread.h"
#include "engine/base/io/SFifo.h"

class IDownload;
class SIniCtrl;
class SLog;
struct SDTaskEvent;
struct SDTaskInfo;
struct SPAK_LIST_FILE_INFO;

/// The update thread object. It keeps its own copy of the updater's settings
/// and the update list, whose FileList is the plan of a run; the plan is
/// built here from the outer and inner lists on the caller's thread before
/// the thread starts. A run (Run, on the worker thread) downloads the plan in
/// one batch, joins split files, decompresses, places plain files, adds
/// package files to the update packages and rewrites the local version file,
/// reporting through the event ring.
///
/// Threads: while a run is in progress (IsInRun) the caller's thread may only
/// call SetStop, IsStopped, IsInRun, GetErrorCode, GetDownloadError, GetFailure
/// and PopUpdateEvent, and write the reply cell of SUEC_ASK; everything else
/// belongs to the caller's thread between runs. The event ring has one
/// writer at a time: the worker during a run, the caller between runs.
class SExecUpdateThread : public SThread
{
public:
    /// Thread error: a self-update file could not be deleted.
    static constexpr int32_t ERROR_DELETE_SELF_UPDATE = 4;
    /// Thread error: the totals of the outer list could not be read.
    static constexpr int32_t ERROR_OUTER_TOTAL_INFO = 5;
    /// Thread error: the totals of the inner list could not be read.
    static constexpr int32_t ERROR_INNER_TOTAL_INFO = 7;
    /// Thread error: the download tasks do not match the plan.
    static constexpr int32_t ERROR_TASK_INDEX = 8;
    /// Thread error: the downloader could not be made.
    static constexpr int32_t ERROR_DOWNLOADER = 9;
    /// Thread error: the download batch could not be started.
    static constexpr int32_t ERROR_START_DOWNLOAD = 10;
    /// Thread error: a download event did not fit the event ring.
    static constexpr int32_t ERROR_PUSH_DOWNLOAD_EVENT = 11;
    /// Thread error: an inner entry could not be read.
    static constexpr int32_t ERROR_INNER_FORMAT = 12;
    /// Thread error: no chain of package patches leads to the target package version.
    static constexpr int32_t ERROR_NO_PATCH_CHAIN = 13;
    /// Thread error: an outer entry could not be read.
    static constexpr int32_t ERROR_OUTER_FORMAT = 14;
    /// Thread error: the downloader reported the batch failed.
    static constexpr int32_t ERROR_DOWNLOAD_FAILED = 15;

    /// Bytes of the event ring.
    static constexpr uint32_t EVENT_RING_SIZE = 524288;
    /// The largest record of the event ring.
    static constexpr uint32_t EVENT_RECORD_LIMIT = 512;

    SExecUpdateThread();
    /// Stops and joins a run still in progress, then releases the downloader and the ring.
    ~SExecUpdateThread() override;

    /// Clears the stop flag, the settings, the update list, the log and the error code, and
    /// sets up an empty event ring; 1, or 0 when the ring cannot be allocated.
    int32_t Init();
    /// Keeps the log (not owned; null for none) and copies every field of the settings, then
    /// deletes the self-update files when they exist (error 4 when that fails); 1.
    int32_t SetInfo(SLog* log, const SUpdateAppInfo& info);
    /// Sets the stop flag; the steps of the plan and the run poll it. Only Init clears it.
    void SetStop() { m_stop.store(1); }
    /// 1 once SetStop was called.
    uint32_t IsStopped() const { return m_stop.load(); }
    /// The last thread error (0: none).
    int32_t GetErrorCode() const { return m_errorCode.load(); }
    /// The watch of the thread's downloads from the next batch on (borrowed, null for none).
    /// Between runs.
    void SetTryWatch(IDownloadTryWatch* watch);
    /// What made the plan or the run fail, in words that name the file: "<url>: <what is
    /// wrong>" ("...: the server answered HTTP 404", "...: its unpacked file's CRC-32 is not the
    /// update list's 123"), or what of the lists was refused ("no chain of package patches
    /// ..."). "" when nothing failed since ClearFailure. Any thread.
    std::string GetFailure() const;
    /// Forgets the failure kept. Between runs.
    void ClearFailure();
    /// The thread's copy of the settings.
    const SUpdateAppInfo& GetInfo() const { return m_info; }
    /// The update list; its FileList is the plan.
    const SUpdateList& GetUpdateList() const { return m_updateList; }

    /// Starts the worker thread on Run; 1, or 0 when it cannot be started.
    int32_t StartRun();
    /// 1 from StartRun until the run has posted its last event.
    uint32_t IsInRun() const { return m_inRun.load(); }
    /// The thread body: the whole update run; 1 when it ended well or was stopped, 0 on failure.
    int32_t Run() override;

    /// Puts an updater event into the ring; 1, or 0 when there is no ring or it is full.
    int32_t PushUpdateEvent(int32_t code, int64_t value, int64_t size, int64_t extra);
    /// Puts a downloader event into the ring as a download event; 1, or 0 as PushUpdateEvent.
    int32_t PushDownloadEvent(const SDTaskEvent& event);
    /// The next event, or null when there is none. The record is a copy that stays valid until
    /// the next call.
    const SUpdateEvent* PopUpdateEvent();
    /// Empties the ring; 1 (also without a ring).
    int32_t ResetEvents();
    /// The downloader's last error as of its last batch; 0 before the first batch.
    int32_t GetDownloadError() const { return m_downloadError.load(); }

    /// One download batch on the thread's downloader: 1 when every task is in place, 0 when it
    /// could not be started, failed or was stopped (its temporary files are then deleted). With
    /// `forward` every downloader event is passed on into the event ring.
    int32_t DoDownLoadTask(int32_t forward, const SDTaskInfo* tasks, int32_t count);

    /// Rewrites the text with the path replacement pairs in order (each pair replaces all its
    /// matches) up to the first free pair. 1 with the result in `out` when a free pair was
    /// reached or any pair matched; 0 with `out` untouched when all pairs are in use and none
    /// matched (the caller then uses the text as it is).
    int32_t ApplyPathReplaces(const char* text, std::string& out) const;
    /// Fills `info` from the entry section of an outer (listKind 0) or inner (1) list; 1, or 0 at
    /// the first missing or unfit key, `info` then partly filled. Entries whose local path is
    /// absolute or leaves its folder, or whose name is no plain file name, are refused.
    int32_t ReadFileInfo(int32_t listKind, SIniCtrl& store, const char* section,
                         SUpdateFileInfo& info);

    /// Starts a new plan from the outer list: empties the update list, then ReadOuterTotalInfo
    /// and CollectOuterFiles; 1/0.
    int32_t ReadOuterList(SIniCtrl& store);
    /// Reads the outer list's totals into the update list; 1, or 0 with error 5.
    int32_t ReadOuterTotalInfo(SIniCtrl& store);
    /// Appends the outer entries the device needs and orders the list; 1, or 0 (error 14 for an
    /// entry that cannot be read; no code when stopped).
    int32_t CollectOuterFiles(SIniCtrl& store);
    /// Adds the package patches from the inner list: ReadInnerTotalInfo, then CollectInnerFiles;
    /// 1/0.
    int32_t ReadInnerList(SIniCtrl& store);
    /// Reads the inner list's entry count; 1, or 0 with error 7.
    int32_t ReadInnerTotalInfo(SIniCtrl& store);
    /// Appends the chain of package patches from the local to the target package version; 1,
    /// or 0 (error 12 for an entry that cannot be read, 13 when there is no chain; no code for a
    /// missing name or when stopped).
    int32_t CollectInnerFiles(SIniCtrl& store);
    /// 1 when the entry is up to date on the device, 0 when it is needed.
    int32_t PkgUpdateDetail(const SUpdateFileInfo& info);

    /// Loads the local version file, sets its application and package versions and, when the
    /// file exists, saves it whole in place of the old one; then the thread's local versions
    /// take the two. 1, or 0 when the existing file cannot be read or saved (it is then left as
    /// it was).
    int32_t UpdateLocalVersionFile(const SVERSION& appVersion, const SVERSION& pakVersion);
    /// Loads the local version file (none: an empty one), sets its installed application
    /// version and saves it whole in place of the old one. 1, or 0 when an existing file cannot
    /// be read or the save fails (the file is then left as it was).
    int32_t UpdateLocalAppVersion(const SVERSION& version);

protected:
    /// One version per first key of its four, written into the local version file: loaded
    /// (an existing file that cannot be read fails), set and saved whole, or only set in memory
    /// when there is no file and `create` is 0. 1, or 0 with the file left as it was.
    int32_t WriteLocalVersions(const std::vector<std::pair<SUpdateKeyIndex, SVERSION>>& versions,
                               int32_t create);
    /// Sets the thread error and logs its line.
    void Fail(int32_t code, const char* line);
    /// Keeps `cause` as what made the plan or the run fail (GetFailure), in place of what was
    /// kept before.
    void SetFailure(const std::string& cause);
    /// The entry's local path: PathLocal rewritten by the replacement pairs.
    std::string LocalPath(const SUpdateFileInfo& info) const;
    /// 1 when a file may be written at the local path `target`: its folder, links resolved,
    /// stays in the working folder (a relative path) or in the folder of the replacement pair
    /// that made it absolute; else 0 with a log line.
    int32_t IsPlaceInside(const std::string& target) const;

    // The steps of a run, each 1 on success and 0 on failure or when stopped.
    int32_t DownloadFiles(int32_t& selfUpdate);
    // Decides which entries must be fetched and fills their tasks.
    int32_t PrepareTasks(std::vector<SDTaskInfo>& tasks, int64_t& totalBytes);
    // Posts SUEC_ASK and waits for the answer; 1 to go on.
    int32_t AskBeforeDownload(int32_t taskCount, int64_t totalBytes);
    // Decompresses and places an immediate entry whose download has just ended.
    void PlaceImmediate(const char* pathSave);
    // What made a batch fail: the file the downloader gave up on and why, or else the batch's
    // first file (`firstUrl`) and `otherwise`.
    std::string DownloadFailure(const char* firstUrl, const char* otherwise);
    int32_t ProcessFiles(int32_t& selfUpdate);
    int32_t ProcMergeFiles();
    int32_t MergeFile(SUpdateFileInfo& info);
    int32_t ProcCompressedFiles();
    int32_t DecompressFile(SUpdateFileInfo& info);
    int32_t MoveToLocal(const SUpdateFileInfo& info);
    int32_t DoUpdateFiles(const SPAK_LIST_FILE_INFO& pakList);
    int32_t DoAfterUpdateSuccess();
    // Places the self-update files where the platform allows it.
    int32_t CopySelfUpdateFiles();
    // The run without the running flag.
    int32_t RunSteps();

    std::atomic<uint32_t> m_stop{0};
    SUpdateAppInfo m_info;
    /// Paths of the self-update files inside the update folder; empty for none.
    std::string m_selfUpdateIniPath;
    std::string m_selfUpdateDatPath;
    SUpdateList m_updateList;
    IDownload* m_httpDownLoad = nullptr; // owned; made by the first download batch
    SUpdateTryWatch m_tryWatch;          // watches m_httpDownLoad for the caller's watch
    mutable std::mutex m_failureLock;    // guards m_failure, which both threads read
    std::string m_failure;
    SFifo m_events;
    SUpdateEvent m_popped{};
    SLog* m_log = nullptr; // not owned
    std::atomic<int32_t> m_errorCode{0};
    std::atomic<uint32_t> m_inRun{0};
    std::atomic<int32_t> m_downloadError{0};
    /// The reply cell of SUEC_ASK: -1 until the caller answers.
    std::atomic<int32_t> m_reply{-1};
};
