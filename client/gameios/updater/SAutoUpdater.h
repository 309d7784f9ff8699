#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "client/gameios/updater/IAutoUpdater.h"
#include "client/gameios/updater/SUpdateAppInfo.h"

class SExecUpdateThread;
class SIniCtrl;
class SLog;

/// The updater behind IAutoUpdater. It keeps the settings, fetches and reads
/// the update lists and builds the plan inside Start, on the caller's thread,
/// and leaves the run to its SExecUpdateThread. One caller thread uses it;
/// the update thread shares only the thread object's event ring, stop flag
/// and error codes with it, and the caller's try watch, which both call.
class SAutoUpdater final : public IAutoUpdater
{
public:
    /// Updater error: the thread object could not be prepared.
    static constexpr int32_t ERROR_INIT_THREAD = 1;
    /// Updater error: the outer list could not be deleted.
    static constexpr int32_t ERROR_DELETE_OUTER_LIST = 3;
    /// Updater error: the inner list could not be deleted.
    static constexpr int32_t ERROR_DELETE_INNER_LIST = 4;
    /// Updater error: the update folder could not be made.
    static constexpr int32_t ERROR_CREATE_UPDATE_DIR = 5;
    /// Updater error: the download folder could not be made.
    static constexpr int32_t ERROR_CREATE_DOWNLOAD_DIR = 6;
    /// Updater error: a URL has no file name behind its last '/'.
    static constexpr int32_t ERROR_SPLIT_URL = 7;
    /// Updater error: the outer list has no target version.
    static constexpr int32_t ERROR_OUTER_VERSION = 8;
    /// Updater error: the plan could not be built from the outer list.
    static constexpr int32_t ERROR_OUTER_LIST = 9;
    /// Updater error: the plan could not be built from the inner list.
    static constexpr int32_t ERROR_INNER_LIST = 11;

    /// Results of BuildUpdateList.
    enum SBuildResult : int32_t
    {
        BUILD_UPDATE = 0,   ///< the plan is ready: start the run
        BUILD_NOTHING = 1,  ///< the versions are equal: nothing to do
        BUILD_NO_LISTS = 2, ///< the lists could not be fetched or read
        BUILD_NO_PLAN = 4,  ///< the plan could not be built
    };

    SAutoUpdater();
    SAutoUpdater(const SAutoUpdater&) = delete;
    SAutoUpdater& operator=(const SAutoUpdater&) = delete;

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;

    int32_t Init() override;
    void UnInit() override;
    int32_t Reserved() override;
    int32_t CheckLocalEnv(const char* updateDir, const char* versionFile, const char* pakListFile,
                          const char* selfUpdateIni, const char* selfUpdateDat, SLog* log,
                          uint32_t packageNumber, const char* packageName) override;
    int32_t Start(const char* listUrl, const char* outerUrl, const char* innerUrl,
                  int32_t flags) override;
    int32_t StartFromCfg(const char* cfgUrl) override;
    int32_t Stop() override;
    int32_t IsFinished() override;
    const SUpdateEvent* PollEvent() override;
    void GetLocalVersion(SVERSION* version) override;
    void SetCfgScrambled(int32_t scrambled) override;
    int32_t AddPathReplace(const char* from, const char* to) override;
    void ClearPathReplaces() override;
    void SetExtraInfo(const char* text) override;
    int32_t GetErrorCodes(int32_t* updaterError, int32_t* threadError,
                          int32_t* downloadError) override;
    int32_t SetTryWatch(IDownloadTryWatch* watch) override;
    std::string GetFailureCause() const override;

    /// Makes the thread object when there is none (and runs its Init), then hands it the log
    /// and the settings; 1, or 0 when it cannot be made or a run is in progress.
    int32_t PrepareThread();
    /// Fetches and reads the lists and builds the plan; an SBuildResult.
    int32_t BuildUpdateList(const char* listUrl);
    /// Fetches the update list package into the update folder, unpacks it and reads the outer
    /// list and (without SUPDATE_START_NO_INNER) the inner list; 1/0.
    int32_t FetchLists(const char* listUrl, SIniCtrl& outer, SIniCtrl& inner);

private:
    ~SAutoUpdater() override;

    // The updater error and its log line (pieces as SUpdateLog takes them).
    void Fail(int32_t code, const char* line, const char* piece2 = nullptr);
    // Posts an updater event through the thread object's ring; only while no run is in progress.
    void Post(int32_t code, int64_t value);
    // 1 while the thread object's run is in progress.
    bool InRun() const;
    // Stops and joins the thread object's thread when it has one.
    void StopThread();
    // Joins a thread whose run has ended, so that it can be started again.
    void JoinFinished();
    // Reads the local versions from the version file; CheckLocalEnv's result.
    int32_t ReadLocalVersions();
    // What the plan's failure names: the list package's URL and what of its lists the thread
    // refused (or `otherwise`).
    std::string PlanFailure(const char* listUrl, const char* otherwise) const;
    // The file name behind the URL's last '/'; 0 with updater error 7 when there is none.
    int32_t UrlFileName(const char* url, std::string& name);
    // The steps of StartFromCfg that read the configuration; 1/0.
    int32_t ReadConfig(const char* cfgUrl, std::string& listUrl, std::string& outerUrl,
                       std::string& innerUrl, int32_t& flags, SUpdateAppInfo& paths);

    std::atomic<uint32_t> m_refCount{1};
    SUpdateAppInfo m_info;
    SLog* m_log = nullptr; // the log in use: the caller's (not owned) or m_ownLog
    std::unique_ptr<SLog> m_ownLog;
    /// 1 when the caller gave the log and keeps it; 0 when the updater made it (or has none).
    int32_t m_logGiven = 0;
    std::atomic<uint32_t> m_running{0};
    int32_t m_cfgScrambled = 0;
    std::unique_ptr<SExecUpdateThread> m_thread;
    IDownloadTryWatch* m_watch = nullptr; // not owned
    int32_t m_recreate = 0;
    int32_t m_errorCode = 0;
    std::string m_failure; // what made the last Start or StartFromCfg fail; "" for none
};
