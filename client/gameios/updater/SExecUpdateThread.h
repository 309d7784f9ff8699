#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "client/gameios/updater/SUpdateAppInfo.h"
#include "client/gameios/updater/SUpdateList.h"
#include "engine/base/core/SThread.h"

class SIniCtrl;
class SLog;

/// The update thread object: it keeps its own copy of the updater's settings
/// and the update list, whose FileList is the plan of a run. The plan is
/// built here from the outer and inner lists on the caller's thread before the
/// thread starts; the stop flag and the error code may be used from any
/// thread.
class SExecUpdateThread : public SThread
{
public:
    /// Thread error: the totals of the outer list could not be read.
    static constexpr int32_t ERROR_OUTER_TOTAL_INFO = 5;
    /// Thread error: the totals of the inner list could not be read.
    static constexpr int32_t ERROR_INNER_TOTAL_INFO = 7;
    /// Thread error: an inner entry could not be read.
    static constexpr int32_t ERROR_INNER_FORMAT = 12;
    /// Thread error: no chain of package patches leads to the target package version.
    static constexpr int32_t ERROR_NO_PATCH_CHAIN = 13;
    /// Thread error: an outer entry could not be read.
    static constexpr int32_t ERROR_OUTER_FORMAT = 14;

    SExecUpdateThread();
    ~SExecUpdateThread() override;

    /// Keeps the log (not owned; null for none) and copies every field of the settings; 1.
    int32_t SetInfo(SLog* log, const SUpdateAppInfo& info);
    /// Sets the stop flag; the steps of the plan and the run poll it.
    void SetStop() { m_stop.store(1); }
    /// 1 once SetStop was called.
    uint32_t IsStopped() const { return m_stop.load(); }
    /// The last thread error (0: none).
    int32_t GetErrorCode() const { return m_errorCode.load(); }
    /// The thread's copy of the settings.
    const SUpdateAppInfo& GetInfo() const { return m_info; }
    /// The update list; its FileList is the plan.
    const SUpdateList& GetUpdateList() const { return m_updateList; }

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

protected:
    /// Sets the thread error and logs its line.
    void Fail(int32_t code, const char* line);
    /// The entry's local path: PathLocal rewritten by the replacement pairs.
    std::string LocalPath(const SUpdateFileInfo& info) const;

    std::atomic<uint32_t> m_stop{0};
    SUpdateAppInfo m_info;
    SUpdateList m_updateList;
    SLog* m_log = nullptr; // not owned
    std::atomic<int32_t> m_errorCode{0};
};
