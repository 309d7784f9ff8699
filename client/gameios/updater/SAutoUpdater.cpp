/*
 * Drives an update from the caller's side. CheckLocalEnv fills m_info with folders and local
 * versions; Start then downloads a 7z package of lists, lets the thread object turn them into a
 * plan, and starts that thread to carry the plan out. StartFromCfg first downloads a configuration
 * and feeds what it names through those same two methods. PrepareThread copies m_info into the
 * thread object, so a run never sees later changes. Results come back as events through the thread
 * object's ring, and PollEvent both hands them out and moves the local versions forward on
 * success.
 */
#include "client/gameios/updater/SAutoUpdater.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "client/gameios/transfer/SDownload.h"
#include "client/gameios/updater/SExecUpdateThread.h"
#include "client/gameios/updater/SUpdateFileUtil.h"
#include "client/gameios/updater/SUpdateIni.h"
#include "client/gameios/updater/SUpdateKeyName.h"
#include "client/gameios/updater/SUpdateLog.h"
#include "client/gameios/updater/SUpdateTryWatch.h"
#include "client/gameios/updater/SUpdateVersion.h"
#include "engine/base/codec/SExtract7z.h"
#include "engine/base/codec/SUnpackLimit.h"
#include "engine/base/io/SIniCtrl.h"
#include "engine/base/io/SLog.h"
#include "engine/base/pak/IDownload.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SPath.h"

namespace
{
// Bytes of the URL and path fields of a download task.
constexpr size_t TASK_FIELD_SIZE = sizeof(SDTaskInfo::url);

// Names of the lists inside the update list package.
const char* const OUTER_LIST = "outerlist.ini";
const char* const INNER_LIST = "innerlist.ini";
// Self-update names of an update started from a configuration file.
const char* const CFG_SELF_UPDATE_INI = "vxsfup.ini";
const char* const CFG_SELF_UPDATE_DAT = "vxsfup.dat";

// Building a std::string from a null pointer is undefined, so a null argument of the interface
// becomes an empty text here.
std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

// A download task, or 0 when the URL or path would not fit its field.
int32_t MakeTask(const std::string& url, const std::string& path, SDTaskInfo& task)
{
    // The comparison leaves room for the terminator: in a field of 256 bytes a URL of 255
    // characters passes and its zero takes the last byte, while one of 256 is refused rather than
    // cut.
    if (url.size() >= TASK_FIELD_SIZE || path.size() >= TASK_FIELD_SIZE)
        return 0;
    // The callers pass a task they have not initialised, so the fields not filled below must be
    // cleared here.
    task = {};
    memcpy(task.url, url.c_str(), url.size() + 1);
    memcpy(task.path, path.c_str(), path.size() + 1);
    return 1;
}

// A path the downloaded configuration names on the device: not empty and
// inside the folder it is taken relative to.
bool IsConfigPath(const std::string& path)
{
    return !path.empty() && SPathIsInside(path.c_str());
}
} // namespace

IAutoUpdater* SCreateAutoUpdater()
{
    // The object starts with a count of 1 that belongs to the caller, who gives it back with
    // Release. Without memory the result is null, not an exception.
    return new (std::nothrow) SAutoUpdater();
}

SAutoUpdater::SAutoUpdater() = default;

SAutoUpdater::~SAutoUpdater()
{
    // The run must end first, since its thread still uses the log and the watch. A log or watch
    // given by the caller therefore has to live until this join is over.
    StopThread();
    // The thread object and its downloader write to the log until they go.
    m_thread.reset();
    m_ownLog.reset();
}

uint32_t SAutoUpdater::AddRef()
{
    return m_refCount.fetch_add(1) + 1;
}

uint32_t SAutoUpdater::Release()
{
    // fetch_sub returns the count before the subtraction, so exactly one caller, the one taking it
    // from 1 to 0, sees 0 and deletes. The result sits in a local because no member may be read
    // after the delete.
    const uint32_t count = m_refCount.fetch_sub(1) - 1;
    if (count == 0)
        delete this;
    return count;
}

uint32_t SAutoUpdater::GetRefCount()
{
    return m_refCount.load();
}

void SAutoUpdater::Fail(int32_t code, const char* line, const char* piece2)
{
    // The code stays until another failure replaces it; a later success does not clear it.
    m_errorCode = code;
    SUpdateLog(m_log, line, piece2);
}

void SAutoUpdater::Post(int32_t code, int64_t value)
{
    // Without a thread object there is no ring, and the event is dropped. The caller then has only
    // the method's result and GetFailureCause to go by.
    if (m_thread)
        m_thread->PushUpdateEvent(code, value, 0, 0);
}

bool SAutoUpdater::InRun() const
{
    return m_thread && m_thread->IsInRun();
}

void SAutoUpdater::StopThread()
{
    if (!m_thread || !m_thread->IsStarted())
        return;
    // A run that has ended needs no stop flag, but its thread still has to be joined. For a live
    // run the join blocks the caller until the run next looks at the flag.
    if (m_thread->IsInRun())
        m_thread->SetStop();
    m_thread->Join();
}

void SAutoUpdater::JoinFinished()
{
    if (m_thread && m_thread->IsStarted() && !m_thread->IsInRun())
        m_thread->Join();
}

int32_t SAutoUpdater::PrepareThread()
{
    if (!m_thread)
    {
        // The object stays in a local until its Init, which makes the event ring, has worked.
        // After a failure m_thread is still null, and the next call tries again from the start.
        std::unique_ptr<SExecUpdateThread> thread(new (std::nothrow) SExecUpdateThread());
        if (!thread || !thread->Init())
            return 0;
        m_thread = std::move(thread);
    }
    // The run works on its own copy of the settings: it gets new ones only
    // between runs.
    if (m_thread->IsInRun())
        return 0;
    m_thread->SetTryWatch(m_watch);
    // SetInfo copies the settings, so a change to m_info reaches the thread only with the next
    // hand-over. It also deletes self-update files left in the update folder by an earlier run.
    return m_thread->SetInfo(m_log, m_info);
}

int32_t SAutoUpdater::Init()
{
    // This may come before CheckLocalEnv: the thread object then holds empty settings, which
    // CheckLocalEnv and Start replace.
    return PrepareThread();
}

void SAutoUpdater::UnInit()
{
    // Stop joins the thread, so nothing writes to the log any more when it is deleted below.
    Stop();
    m_thread.reset();
    // Stop has just marked the thread object for replacement, but that object is gone, so the mark
    // must go too.
    m_recreate = 0;
    // A log given by the caller stays in use for a later CheckLocalEnv. The updater's own is
    // closed, and the null pointer makes the next CheckLocalEnv open a new one.
    if (!m_logGiven)
    {
        m_ownLog.reset();
        m_log = nullptr;
    }
    m_running.store(0);
}

int32_t SAutoUpdater::Reserved()
{
    return 1;
}

int32_t SAutoUpdater::CheckLocalEnv(const char* updateDir, const char* versionFile,
                                    const char* pakListFile, const char* selfUpdateIni,
                                    const char* selfUpdateDat, SLog* log, uint32_t packageNumber,
                                    const char* packageName)
{
    // The run uses the log and the folders: they change only between runs.
    if (InRun())
        return 0;
    m_info.UpdateDir = Text(updateDir);
    m_info.VersionFile = Text(versionFile);
    m_info.PakListFile = Text(pakListFile);
    m_info.DownloadDir = m_info.UpdateDir + "/Tmp";
    m_info.SelfUpdateIni = Text(selfUpdateIni);
    m_info.SelfUpdateDat = Text(selfUpdateDat);
    m_info.PackageNumber = packageNumber;
    m_info.PackageName = Text(packageName);

    // A null log keeps whichever log is already in use. Only when there is none does the block
    // below open update.log, so a later call with another folder goes on writing to the first
    // file.
    if (log != nullptr)
    {
        m_ownLog.reset();
        m_log = log;
        m_logGiven = 1;
    }
    const char* folder = m_info.UpdateDir.c_str();
    // A failure to make the folder is not reported here, as there is no log to write it to yet.
    // The check after this block tries again and reports it.
    if (m_log == nullptr)
    {
        // The log lives in the update folder, which may not exist yet.
        if (!SDirIsDirectory(folder))
            SDirCreate(folder, 0);
        m_ownLog.reset(new SLog((m_info.UpdateDir + "/update.log").c_str(), 1));
        m_log = m_ownLog.get();
        m_logGiven = 0;
    }
    if (!SDirIsDirectory(folder) && !SDirCreate(folder, 0))
    {
        Fail(ERROR_CREATE_UPDATE_DIR, "Failed create update dir.");
        return 0;
    }
    const char* downloads = m_info.DownloadDir.c_str();
    if (!SDirIsDirectory(downloads) && !SDirCreate(downloads, 0))
    {
        Fail(ERROR_CREATE_DOWNLOAD_DIR, "Failed create download dir.");
        return 0;
    }
    // The thread gets its copy before the local versions are read. They reach it when Start calls
    // PrepareThread again.
    if (!PrepareThread())
        return 0;
    return ReadLocalVersions();
}

int32_t SAutoUpdater::ReadLocalVersions()
{
    const char* path = m_info.VersionFile.c_str();
    SIniFile file;
    // The version file may also come from the packages.
    if (!file.Load(path))
    {
        if (SDirIsExist(path))
        {
            SUpdateLog(m_log, "Failed load local version file.");
            return 0;
        }
        SUpdateLog(m_log, "Local version file not exist.");
        m_info.LocalVersion = SVERSION{0, 0, 0, 0};
        m_info.LocalPakVersion = SVERSION{0, 0, 0, 0};
        return 1;
    }
    // Both versions are read into locals first, so a file that holds only one of them changes
    // nothing in m_info.
    SVERSION local{};
    SVERSION localPak{};
    SUpdateKeyIndex missing = SUKN_MAJOR_VERSION;
    if (!SUpdateReadVersion(file, SUKN_MAJOR_VERSION, local, &missing) ||
        !SUpdateReadVersion(file, SUKN_PAK_VERSION_MAJOR, localPak, &missing))
    {
        if (missing == SUKN_MAJOR_VERSION)
            SUpdateLog(m_log, "pFile->GetVal Failed");
        SUpdateLog(m_log, "Failed get info from local version file.");
        return 0;
    }
    m_info.LocalVersion = local;
    m_info.LocalPakVersion = localPak;
    return 1;
}

int32_t SAutoUpdater::Start(const char* listUrl, const char* outerUrl, const char* innerUrl,
                            int32_t flags)
{
    // A run still in progress is not disturbed by these writes, because it works on its own copy.
    m_info.OuterPakUrl = Text(outerUrl);
    m_info.InnerPakUrl = Text(innerUrl);
    // A run in progress is stopped: its thread object keeps the stop flag,
    // unless Stop marked it for a new one.
    StopThread();
    m_running.store(0);
    if (m_thread && m_recreate)
    {
        // The old object was kept after Stop only so that PollEvent could deliver the stopped
        // event. Events still unread go with it, and so does the record PollEvent last returned,
        // which lives inside it.
        m_thread.reset();
        m_recreate = 0;
    }
    // The flags must be set before PrepareThread, as the run reads them from the copy made there.
    m_info.StartFlags = flags;
    m_failure.clear();
    if (!PrepareThread())
    {
        Fail(ERROR_INIT_THREAD, "Failed init update-thread.");
        m_failure = "the update thread could not be prepared";
        Post(SUEC_FAILED, SUFR_PREPARE);
        return 0;
    }
    // Otherwise GetFailureCause could still report what an earlier run refused.
    m_thread->ClearFailure();

    // This blocks the caller until the lists are fetched and read. The result is acted on only
    // after both list files are deleted, so they go after a failed build as well; a delete that
    // fails sets the error code but does not hold up the start.
    const int32_t built = BuildUpdateList(Text(listUrl).c_str());
    const std::string outer = m_info.UpdateDir + "/" + OUTER_LIST;
    if (SDirIsExist(outer.c_str()) && !SDirDelete(outer.c_str()))
        Fail(ERROR_DELETE_OUTER_LIST, "Failed delete outerList-file.");
    const std::string inner = m_info.UpdateDir + "/" + INNER_LIST;
    if (SDirIsExist(inner.c_str()) && !SDirDelete(inner.c_str()))
        Fail(ERROR_DELETE_INNER_LIST, "Failed delete innerList-file.");

    switch (built)
    {
    case BUILD_UPDATE:
        if (!m_thread->StartRun())
            return 0;
        m_running.store(1);
        return 1;
    // With equal versions no thread is started, yet the caller polls the same success event as
    // after a run.
    case BUILD_NOTHING:
        Post(SUEC_SUCCESS, 0);
        return 1;
    case BUILD_NO_LISTS:
        Post(SUEC_FAILED, SUFR_LISTS);
        return 0;
    // This covers BUILD_NO_PLAN, where the lists were read but one of them could not be used.
    default:
        Post(SUEC_FAILED, SUFR_PLAN);
        return 0;
    }
}

int32_t SAutoUpdater::BuildUpdateList(const char* listUrl)
{
    SIniCtrl outer;
    SIniCtrl inner;
    if (!FetchLists(listUrl, outer, inner))
    {
        SUpdateLog(m_log, "Failed download list file.", "=out-list file");
        return BUILD_NO_LISTS;
    }
    SVERSION target{};
    if (!SUpdateReadVersion(outer, SUKN_MAJOR_VERSION, target, nullptr))
    {
        Fail(ERROR_OUTER_VERSION, "Failed get outlist-file version info.");
        m_failure = std::string(listUrl) + ": its outer list names no version";
        return BUILD_NO_LISTS;
    }
    // The outer list names a single version, which is the target for both the program and the
    // paks.
    m_info.TargetVersion = target;
    m_info.TargetPakVersion = target;
    // This comes before the versions are compared, so an unusable outer list fails the start even
    // when there would be nothing to update.
    if (!m_thread->ReadOuterList(outer))
    {
        Fail(ERROR_OUTER_LIST, "Failed gen update list.", "=out-list file");
        m_failure = PlanFailure(listUrl, "its outer list cannot be used");
        return BUILD_NO_PLAN;
    }
    const std::string versions = "Local:" + SVersionText(m_info.LocalVersion, '.') + " To " +
                                 SVersionText(m_info.TargetVersion, '.');
    SUpdateLog(m_log, "UpdateInfo ", versions.c_str());
    if (m_info.StartFlags & SUPDATE_START_FORCE)
        SUpdateLog(m_log, "Do force update..", "Version ignore");
    else if (m_info.LocalVersion == m_info.TargetVersion)
        return BUILD_NOTHING;
    // The thread needs the target versions for the inner list and its run.
    m_thread->SetInfo(m_log, m_info);
    // With this flag FetchLists has not read the inner list, so `inner` is empty and must not
    // reach the thread.
    if (m_info.StartFlags & SUPDATE_START_NO_INNER)
    {
        SUpdateLog(m_log, "Do Ignore innerlist..", "do no pak update");
        return BUILD_UPDATE;
    }
    if (m_info.LocalPakVersion != m_info.TargetPakVersion && !m_thread->ReadInnerList(inner))
    {
        Fail(ERROR_INNER_LIST, "Failed gen update list.", "=inner-list file");
        m_failure = PlanFailure(listUrl, "its inner list cannot be used");
        return BUILD_NO_PLAN;
    }
    return BUILD_UPDATE;
}

std::string SAutoUpdater::PlanFailure(const char* listUrl, const char* otherwise) const
{
    // The thread says what of the lists it refused; the list package names where they came from.
    const std::string refused = m_thread->GetFailure();
    return std::string(listUrl) + ": " + (!refused.empty() ? refused : std::string(otherwise));
}

int32_t SAutoUpdater::UrlFileName(const char* url, std::string& name)
{
    // Everything behind the last slash is taken: "base/lists.7z" gives "lists.7z", while
    // "lists.7z" alone has no slash and is refused. `name` is written only on success.
    const char* slash = strrchr(url, '/');
    // The name becomes a file of the update folder: a name that would be
    // none, or another place, is refused as a URL without one.
    if (slash == nullptr || !SIsPlainFileName(slash + 1))
    {
        Fail(ERROR_SPLIT_URL, "Failed split file url = ", url);
        m_failure = std::string(url) + ": it names no file";
        return 0;
    }
    name = slash + 1;
    return 1;
}

int32_t SAutoUpdater::FetchLists(const char* listUrl, SIniCtrl& outer, SIniCtrl& inner)
{
    std::string name;
    if (!UrlFileName(listUrl, name))
        return 0;
    const std::string path = m_info.UpdateDir + "/" + name;
    SDTaskInfo task;
    // The caller's watch hears of the attempts; what ended the download names the failure.
    SUpdateTryWatch watch;
    watch.SetOuter(m_watch);
    // Without an update folder the file would land at the root of the file system.
    IDownload* download = SCreateDownload(&watch);
    // The tests run from left to right and stop at the first that fails, so the transfer begins
    // only with a filled task and an initialised downloader. BlockDownload returns when the
    // transfer has ended.
    const int32_t fetched = download != nullptr && !m_info.UpdateDir.empty() &&
                            MakeTask(listUrl, path, task) && download->Init(m_log) &&
                            download->BlockDownload(&task, 1);
    // The downloader was given the address of the local `watch`, so it is released while that
    // still exists.
    if (download != nullptr)
        download->Release();
    if (!fetched)
    {
        SUpdateLog(m_log, "DoDownLoadTask Failed");
        const std::string gaveUp = watch.TakeGaveUp();
        // The watch has nothing to tell when the transfer never began, for instance because the
        // URL did not fit the task. The URL and the folder are named then.
        m_failure = !gaveUp.empty()
                        ? gaveUp
                        : std::string(listUrl) + ": it cannot be fetched into " +
                              (m_info.UpdateDir.empty() ? "no update folder" : m_info.UpdateDir);
        return 0;
    }
    std::vector<std::string> names;
    // The lists' package comes from the network: it unpacks to no more than its packed size and
    // the room on the disk allow.
    const uint64_t limit = SUnpackLimit(path.c_str(), m_info.UpdateDir.c_str());
    if (!SExtract7z(path.c_str(), names, 1, (m_info.UpdateDir + "/").c_str(), limit))
    {
        SUpdateLog(m_log, "Failed decompress file inluding inner list and outter list files");
        // Start deletes only the two list files, so a package that does not unpack has to be
        // removed here.
        SDirDelete(path.c_str());
        m_failure = std::string(listUrl) + ": it is no 7z archive of update lists that unpacks";
        return 0;
    }
    // The lists are already unpacked at this point, so a package that cannot be deleted is logged
    // and does not fail the fetch.
    if (!SDirDelete(path.c_str()))
        SUpdateLog(m_log, "Failed delete extract file.name=", path.c_str());

    const std::string outerPath = m_info.UpdateDir + "/" + OUTER_LIST;
    const std::string innerPath = m_info.UpdateDir + "/" + INNER_LIST;
    // The outer list comes first, so leaving the loop at the inner one still returns 1 with the
    // outer list read. Unless the flag is set, the inner list must be readable even when the
    // versions later make it unneeded.
    for (const std::string* list : {&outerPath, &innerPath})
    {
        if (list == &innerPath && (m_info.StartFlags & SUPDATE_START_NO_INNER))
            break;
        if (!ReadIni(list->c_str(), list == &outerPath ? outer : inner))
        {
            char line[512];
            // snprintf cuts a long path to fit the buffer and still ends the line with a zero.
            snprintf(line, sizeof(line), "Failed analyze file %s", list->c_str());
            SUpdateLog(m_log, line);
            m_failure = std::string(listUrl) + ": it holds no readable " +
                        (list == &outerPath ? OUTER_LIST : INNER_LIST);
            return 0;
        }
    }
    return 1;
}

int32_t SAutoUpdater::StartFromCfg(const char* cfgUrl)
{
    // The fetch uses the thread object's downloader and the events its ring:
    // neither may be in use by a run.
    if (InRun())
        return 0;
    JoinFinished();
    // Stop leaves the stop flag set in the object, and DoDownLoadTask returns 0 at once while it
    // is set. A marked object must therefore be replaced before the configuration is fetched.
    if (m_thread && m_recreate)
    {
        m_thread.reset();
        m_recreate = 0;
    }
    m_failure.clear();
    if (!PrepareThread())
    {
        m_failure = "the update thread could not be prepared";
        return 0;
    }
    m_thread->ClearFailure();
    std::string listUrl;
    std::string outerUrl;
    std::string innerUrl;
    int32_t flags = 0;
    SUpdateAppInfo paths;
    // The configuration is stored in the update folder known so far, so CheckLocalEnv must have
    // been called with one before; with an empty folder this fails.
    if (!ReadConfig(Text(cfgUrl).c_str(), listUrl, outerUrl, innerUrl, flags, paths))
    {
        Post(SUEC_FAILED, SUFR_LISTS);
        return 0;
    }
    // From here on the folders named by the configuration replace those used to fetch it. The null
    // log keeps the current one.
    CheckLocalEnv(paths.UpdateDir.c_str(), paths.VersionFile.c_str(), paths.PakListFile.c_str(),
                  CFG_SELF_UPDATE_INI, CFG_SELF_UPDATE_DAT, nullptr, 0, "");
    const int32_t started = Start(listUrl.c_str(), outerUrl.c_str(), innerUrl.c_str(), flags);
    // Start also returns 1 when there was nothing to update. IsFinished still answers 1 then,
    // because it asks for a live run as well.
    if (started)
        m_running.store(1);
    return started;
}

int32_t SAutoUpdater::ReadConfig(const char* cfgUrl, std::string& listUrl, std::string& outerUrl,
                                 std::string& innerUrl, int32_t& flags, SUpdateAppInfo& paths)
{
    std::string name;
    if (!UrlFileName(cfgUrl, name))
        return 0;
    const std::string path = m_info.UpdateDir + "/" + name;
    SDTaskInfo task;
    // The first argument, 0, keeps the download events of this fetch out of the ring, so the
    // caller does not poll them as part of an update. The transfer runs on the caller's thread.
    if (m_info.UpdateDir.empty() || !MakeTask(cfgUrl, path, task) ||
        !m_thread->DoDownLoadTask(0, &task, 1))
    {
        SUpdateLog(m_log, "DoDownLoadTask Failed");
        const std::string failed = m_thread->GetFailure();
        m_failure = !failed.empty() ? failed : std::string(cfgUrl) + ": it cannot be fetched";
        return 0;
    }
    SIniCtrl store;
    // SetCfgScrambled must have been called before StartFromCfg for the choice to count.
    const int32_t read =
        m_cfgScrambled ? ReadScrambledIni(path.c_str(), store) : ReadIni(path.c_str(), store);
    if (!read)
    {
        SUpdateLog(m_log, m_cfgScrambled ? "Failed decrpyt list file." : "Failed read list file.",
                   " name=", path.c_str());
        m_failure = std::string(cfgUrl) + ": it cannot be read";
        return 0;
    }
    const char* section = SUpdateKeyName[SUKN_UPDATE_CFG];
    auto text = [&](SUpdateKeyIndex key, std::string& value)
    { return SUpdateReadText(store, section, SUpdateKeyName[key], SUPDATE_TEXT_SIZE, value); };
    // Reading stops at the first key that fails, and the values after it stay empty.
    const int32_t complete = text(SUKN_UPDATE_DIR_NAME, paths.UpdateDir) &&
                             text(SUKN_VERSION_FILE_NAME, paths.VersionFile) &&
                             text(SUKN_PAK_LIST_FILE_NAME, paths.PakListFile) &&
                             text(SUKN_OUT_INNER_LIST_URL, listUrl) &&
                             text(SUKN_OUT_PAK_FILE_URL, outerUrl) &&
                             text(SUKN_IN_PAK_FILE_URL, innerUrl);
    // The flags are optional: a configuration without the key starts with 0, and the result of the
    // read does not count towards `complete`.
    flags = 0;
    store.ReadInt(section, SUpdateKeyName[SUKN_FLAG], 0, &flags);
    // The file is deleted before its contents are judged, so it goes when they are refused too.
    if (!SDirDelete(path.c_str()))
        SUpdateLog(m_log, "Failed delete update-cfg file.name=", path.c_str());
    // The file comes from the network: the places it names stay inside the
    // application's folder.
    if (complete && IsConfigPath(paths.UpdateDir) && IsConfigPath(paths.VersionFile) &&
        IsConfigPath(paths.PakListFile))
        return 1;
    m_failure = std::string(cfgUrl) + ": it lacks a key of [" + section +
                "] or names a place outside the data folder";
    return 0;
}

int32_t SAutoUpdater::Stop()
{
    // With no thread object there is nothing to stop, and no stopped event can be posted.
    if (!m_thread)
        return 1;
    if (m_thread->IsStarted())
    {
        m_thread->SetStop();
        m_thread->Join();
    }
    // After the join no record of the stopped run is handed out.
    m_thread->ResetEvents();
    // Posted after the ring was emptied, so the stopped event is the next record the caller polls.
    Post(SUEC_STOPPED, 0);
    // The object stays alive to deliver that event, but its stop flag is set, so the next Start or
    // StartFromCfg replaces it.
    m_recreate = 1;
    m_running.store(0);
    return 1;
}

int32_t SAutoUpdater::IsFinished()
{
    // Both parts are needed: m_running is not cleared when a run ends by itself, and InRun tells
    // that. The run's last events may still be in the ring when this turns 1, so the caller should
    // go on polling.
    return m_running.load() && InRun() ? 0 : 1;
}

const SUpdateEvent* SAutoUpdater::PollEvent()
{
    if (!m_thread)
        return nullptr;
    const SUpdateEvent* event = m_thread->PopUpdateEvent();
    // The local versions move when the caller reads the event, not when the run ends; until then a
    // new Start compares with the old ones. The kind is checked because download events carry
    // their own codes in the same field. A self-update event leaves the versions alone.
    if (event != nullptr && event->Kind == SUPDATE_EVENT_UPDATER && event->Code == SUEC_SUCCESS)
    {
        m_info.LocalVersion = m_info.TargetVersion;
        m_info.LocalPakVersion = m_info.TargetPakVersion;
    }
    // The record is overwritten by the next poll that finds one, so the caller must use or copy it
    // before.
    return event;
}

void SAutoUpdater::GetLocalVersion(SVERSION* version)
{
    if (version != nullptr)
        *version = m_info.LocalVersion;
}

void SAutoUpdater::SetCfgScrambled(int32_t scrambled)
{
    m_cfgScrambled = scrambled;
}

int32_t SAutoUpdater::AddPathReplace(const char* from, const char* to)
{
    // An empty `from` would store nothing: its place would stay free.
    if (from == nullptr || to == nullptr || from[0] == '\0')
        return 0;
    // The first free place is taken: with two pairs stored, the third goes to index 2. A full
    // table gives 0. A `from` already present is not looked for, so adding it twice uses two
    // places. The pairs reach the thread with the next PrepareThread.
    for (int32_t i = 0; i < SUPDATE_REPLACE_PAIRS; ++i)
    {
        if (m_info.ReplaceFrom[i].empty())
        {
            m_info.ReplaceFrom[i] = from;
            m_info.ReplaceTo[i] = to;
            return 1;
        }
    }
    return 0;
}

void SAutoUpdater::ClearPathReplaces()
{
    for (int32_t i = 0; i < SUPDATE_REPLACE_PAIRS; ++i)
    {
        m_info.ReplaceFrom[i].clear();
        m_info.ReplaceTo[i].clear();
    }
}

void SAutoUpdater::SetExtraInfo(const char* text)
{
    // Null keeps the earlier text, while an empty text clears it.
    if (text != nullptr)
        m_info.ExtraInfo = text;
}

int32_t SAutoUpdater::SetTryWatch(IDownloadTryWatch* watch)
{
    if (InRun())
        return 0;
    // The pointer is only borrowed, and the update thread calls it during a run, which is why it
    // cannot be changed then. It has to outlive the runs and fetches that use it.
    m_watch = watch;
    // A thread object made before takes the watch now; one made later takes it when it is made.
    if (m_thread)
        m_thread->SetTryWatch(watch);
    return 1;
}

std::string SAutoUpdater::GetFailureCause() const
{
    // What Start refused is the updater's own; what the run refused, its thread's.
    if (!m_failure.empty() || !m_thread)
        return m_failure;
    // The thread guards its text with a lock, so this may be asked while a run is in progress. The
    // text is empty while the run has refused nothing, as Start cleared it.
    return m_thread->GetFailure();
}

int32_t SAutoUpdater::GetErrorCodes(int32_t* updaterError, int32_t* threadError,
                                    int32_t* downloadError)
{
    if (updaterError != nullptr)
        *updaterError = m_errorCode;
    // Without a thread object both codes are 0. The download error is also the result, so a caller
    // may pass null for all three pointers and still get it.
    const int32_t thread = m_thread ? m_thread->GetErrorCode() : 0;
    const int32_t download = m_thread ? m_thread->GetDownloadError() : 0;
    if (threadError != nullptr)
        *threadError = thread;
    if (downloadError != nullptr)
        *downloadError = download;
    return download;
}
