#pragma once

#include <cstdint>
#include <string>

#include "client/gameios/updater/SUpdateEvent.h"
#include "engine/base/core/ITolvek.h"
#include "engine/base/system/SVERSION.h"

class IDownloadTryWatch;
class SLog;

/// The resource and application updater: it fetches the update lists, decides what the device
/// needs and runs the update on a thread of its own, reporting through events. Every operation
/// runs on the caller's thread; the outcome comes only from the events PollEvent hands out.
class IAutoUpdater : public ITolvek
{
public:
    /// Prepares the update thread object; 1, or 0 when it cannot be made.
    virtual int32_t Init() = 0;
    /// Stops a run (posting SUEC_STOPPED), drops the thread object and the updater's own log.
    virtual void UnInit() = 0;
    /// Does nothing; 1.
    virtual int32_t Reserved() = 0;
    /// Sets the update folder (made with its download folder "Tmp" when missing), the local
    /// version file, the package list file and the two self-update file names (looked up inside
    /// the update folder), the log (null: the updater writes "update.log" in the update folder)
    /// and the package number and name, then reads the local versions. 1, or 0 when a folder
    /// cannot be made, the version file exists but cannot be read or lacks a key, or a run is in
    /// progress. A missing version file reads as 0.0.0.0.
    virtual int32_t CheckLocalEnv(const char* updateDir, const char* versionFile,
                                  const char* pakListFile, const char* selfUpdateIni,
                                  const char* selfUpdateDat, SLog* log, uint32_t packageNumber,
                                  const char* packageName) = 0;
    /// Fetches the update list package at `listUrl`, builds the plan and starts the run (1), or
    /// posts SUEC_SUCCESS when nothing is needed (1); posts SUEC_FAILED and returns 0 when the
    /// lists or the plan fail. A run in progress is stopped first. `flags`: SUPDATE_START_*.
    virtual int32_t Start(const char* listUrl, const char* outerUrl, const char* innerUrl,
                          int32_t flags) = 0;
    /// Fetches an update configuration file (scrambled when SetCfgScrambled was set), takes the
    /// folders, files, URLs and flags from it and starts as CheckLocalEnv and Start do; Start's
    /// result, or 0 with SUEC_FAILED (reason SUFR_LISTS) when the file fails.
    virtual int32_t StartFromCfg(const char* cfgUrl) = 0;
    /// Stops and joins a run, empties the events and posts SUEC_STOPPED; 1.
    virtual int32_t Stop() = 0;
    /// 0 while a started run is in progress, else 1.
    virtual int32_t IsFinished() = 0;
    /// The next event, or null. The record stays valid until the next call; SUEC_SUCCESS makes
    /// the target versions the local ones.
    virtual const SUpdateEvent* PollEvent() = 0;
    /// Copies the local application version into `version` (nothing for null).
    virtual void GetLocalVersion(SVERSION* version) = 0;
    /// Nonzero: the update configuration file is scrambled.
    virtual void SetCfgScrambled(int32_t scrambled) = 0;
    /// Stores a path replacement pair in the first free place; 1, or 0 when either text is null,
    /// `from` is empty or all ten places are in use. Pairs reach the thread at the next Init,
    /// CheckLocalEnv or Start.
    virtual int32_t AddPathReplace(const char* from, const char* to) = 0;
    /// Empties every path replacement pair.
    virtual void ClearPathReplaces() = 0;
    /// Keeps the text with the settings (nothing for null).
    virtual void SetExtraInfo(const char* text) = 0;
    /// Writes the updater error, the thread error and the downloader's last error (the latter two
    /// 0 without a thread object; null pointers are skipped); returns the downloader's error.
    virtual int32_t GetErrorCodes(int32_t* updaterError, int32_t* threadError,
                                  int32_t* downloadError) = 0;
    /// Every transfer of the updater from then on (the update list of Start on the caller's
    /// thread, the run's files on the update thread) tells `watch` of its failed attempts and ends
    /// when it asks; null watches none (the start). `watch` is borrowed: it must outlive every
    /// run and is called from both threads. Refused (0) while a run is in progress, else 1.
    virtual int32_t SetTryWatch(IDownloadTryWatch* watch) = 0;
    /// What made the last Start or StartFromCfg fail (it returned 0), or else its run (SUEC_FAILED
    /// came), in words that name the file by its URL and what is wrong with it: "<url>: the
    /// server answered HTTP 404", "<list package URL>: no chain of package patches of its inner
    /// list leads from the package version 1.0.3.0 to 1.0.4.0", "<url>: its unpacked file's
    /// CRC-32 is not the update list's 123". "" when neither failed since the last Start.
    virtual std::string GetFailureCause() const = 0;

protected:
    ~IAutoUpdater() override = default;
};

/// A new updater with a count of 1 (the caller releases it), or null.
IAutoUpdater* SCreateAutoUpdater();
