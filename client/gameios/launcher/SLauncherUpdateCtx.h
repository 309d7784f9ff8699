#pragma once

#include <cstdint>
#include <string>

#include "client/gameios/launcher/SLauncherUpdateWatch.h"
#include "client/gameios/updater/SUpdateEvent.h"
#include "engine/base/io/SLog.h"
#include "engine/base/system/SVERSION.h"

class IAutoUpdater;
struct SDTaskInfo;
class ILauncherHost;

/// The context of one update check: the launcher's configuration from `launcher.cfg`, the
/// versions, the updater and the log (`gameclient.log` while the check runs), and the refresh of
/// a configuration file by its CRC file. Constructing it starts libcurl's global state, destroying
/// it ends it. Lives inside one call on the launcher thread.
class SLauncherUpdateCtx
{
public:
    /// Reads the jailbroken flag of `appDelegate` (borrowed; null counts as not jailbroken);
    /// the log has no file yet, every text is empty, the versions are zero.
    explicit SLauncherUpdateCtx(ILauncherHost* appDelegate);
    /// Reset, then libcurl's global state ends.
    ~SLauncherUpdateCtx();
    SLauncherUpdateCtx(const SLauncherUpdateCtx&) = delete;
    SLauncherUpdateCtx& operator=(const SLauncherUpdateCtx&) = delete;

    /// Releases the updater, closes the log, empties the folders, the URLs and the tip, zeroes
    /// the local and latest versions and the last event.
    void Reset();
    /// Reads the section "Cfg" of `dataDir`/launcher.cfg; 1 when every required key was read,
    /// else 0 with a log line (the keys read before stay). The optional "UpdateAllowance" gives
    /// the watch its allowance (a value that is no number of seconds is logged and gives none).
    int32_t LoadLauncherCfg();
    /// Refreshes the file `localPath` from `fileUrl` unless the CRC file at `crcUrl` (fetched as
    /// `crcName` into the update folder) holds the local file's CRC-32; an archive (`archive`
    /// not 0) is a 7z that must hold the file `name` alone, which must have that CRC-32 and then
    /// replaces the local file in one rename. 1 when the local file is current, was replaced or
    /// was kept because the download failed, 0 when nothing could be decided or the archive was
    /// refused (the local file stays as it was).
    int32_t UpdateCfgByCrc(const std::string& name, const std::string& localPath,
                           const std::string& fileUrl, const std::string& crcUrl,
                           const std::string& crcName, int32_t archive);
    /// Refreshes `dataDir`/serverlist.cfg from its archive (a failure is logged); 1 when the file
    /// exists afterwards.
    int32_t UpdateServerList();
    /// Writes the pieces as one line of the log.
    void LogLine(const char* first, const std::string& second = std::string(),
                 const char* third = "");
    /// Fills a download task (size unknown); 0 when the URL or the path does not fit its field.
    static int32_t MakeTask(SDTaskInfo& task, const std::string& url, const std::string& path,
                            uint32_t crc);

    IAutoUpdater* updater = nullptr; ///< owned: one reference, released by Reset
    SLog log;
    /// Watches every transfer of the check (the downloaders the context and the launcher make):
    /// tells failed attempts, ends the check when its allowance has run out.
    SLauncherUpdateWatch watch{&log};
    std::string dataDir;
    /// Why the context could not be prepared (the file and what is wrong with it), for the end
    /// of the run.
    std::string cause;
    std::string libPath;
    std::string pkgName;
    std::string abi;
    SVERSION localVersion = {};
    SVERSION latestVersion = {};
    SVERSION pkgVersion = {};
    /// The application's own version (version.ini's package version), read by the version check.
    SVERSION appVersion = {};
    std::string baseUrl;
    std::string selfUrl;
    std::string selfCrcUrl;
    std::string verUrl;
    std::string svrLsUrl;
    std::string svrLsCrcUrl;
    std::string opName;
    std::string updateTipsUrl;
    std::string tipText;
    SUpdateEvent lastEvent = {};

private:
    // Reads the CRC file at `path` as an unsigned decimal number; 1 with `crc` set, or 0 after
    // its log line (`name` first) when it cannot be opened or read.
    int32_t ReadCrcFile(const std::string& name, const std::string& path, uint32_t& crc);
    // Unpacks the file `name` alone from the archive `downloaded` beside it, checks it against
    // `crc` (0: unchecked) and renames it over `localPath`; 1, or 0 after its log line with the
    // local file as it was and nothing unpacked left.
    int32_t PlaceUnpacked(const std::string& name, const std::string& localPath,
                          const std::string& downloaded, uint32_t crc);

    uint32_t m_isJb = 0;
};
