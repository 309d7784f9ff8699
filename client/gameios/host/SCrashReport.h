#pragma once

#include <cstdint>
#include <string>

class SOutput;

/// The pieces of the host's report archives: the version and account parts of
/// their names, the device report lines a crash appends to the client log, and
/// the crash archive itself. A crash is reported in a fresh copy of the program
/// (see SPlatformCrashHandler), so what only the crashed process knew (the
/// account, the device model, the system version and the device identifier)
/// reaches the report through the crash handler's report texts.
class SCrashReport
{
public:
    /// The crash handler's report text slots.
    static constexpr uint32_t TEXT_ACCOUNT = 0;
    static constexpr uint32_t TEXT_MODEL = 1;
    static constexpr uint32_t TEXT_SYSTEM_VERSION = 2;
    static constexpr uint32_t TEXT_DEVICE_ID = 3;
    /// The application-data folder, which holds the client log and the version file; the
    /// dump folder is elsewhere.
    static constexpr uint32_t TEXT_DATA_FOLDER = 4;
    /// The account when none is known.
    static constexpr const char* NO_ACCOUNT = "Unkown";
    static constexpr const char* DUMP_FOLDER = "dmp";
    static constexpr const char* CLIENT_LOG = "gameclient.log";
    static constexpr const char* VERSION_FILE = "version.ini";

    /// What the device report says.
    struct Facts
    {
        std::string Model;
        std::string SystemName;
        std::string SystemVersion;
        std::string DeviceId;
        uint64_t FreeMemoryKiB = 0;
        uint64_t PhysicalMemoryKiB = 0;
        int64_t DiskSpaceLeftKiB = 0;
        uint32_t IsJb = 0;
    };

    /// Major, minor, revision and build from "version.ini" in `appDataPath`; each 0 when
    /// missing or when the file cannot be read.
    static void ReadVersion(const std::string& appDataPath, int32_t version[4]);
    /// The account as a part of a file name: "/", "\", ":", control characters and ".."
    /// become "_" (a name from the store must not lead into another folder); empty or null:
    /// NO_ACCOUNT.
    static std::string FileNameAccount(const char* account);
    /// "%d_%d_%d_%d_%u_%s_%s.dmpios" of version, the device checksum of `deviceId`, the
    /// account (made safe) and the dump id.
    static std::string CrashArchiveName(const int32_t version[4], const std::string& deviceId,
                                        const char* account, const char* dumpId);

    /// "%d_%d_%d_%d_%u_%s_%s_report_ios" of version, the device checksum of `deviceId`, the
    /// GUID text and the account (made safe).
    static std::string ReportArchiveName(const int32_t version[4], const std::string& deviceId,
                                         const char* guid, const char* account);
    /// Packs the client log as "<name>.log" and every file of `dumpFolder` under its own name
    /// (not the archive itself) into "<dumpFolder>/<name>.zip"; 1 when the archive was saved,
    /// else 0 (a partial archive may be left).
    static uint32_t ZipReport(const std::string& dumpFolder, const std::string& logPath,
                              const std::string& name);

    /// The machine's facts for the report lines: system name from the kernel, memory from
    /// sysinfo, disk space from statvfs of `appDataPath` (0 when it cannot be queried).
    static void ReadMachineFacts(const std::string& appDataPath, Facts* facts);
    /// Writes the seven crash report lines, one log entry each.
    static void WriteReportLines(SOutput& log, const Facts& facts);

    /// Packs the dump "<dumpFolder>/<dumpId>.dmp" and the client log into
    /// "<dumpFolder>/<name>.zip" (entries "<name>.dmp" and "<name>.log") and deletes the dump
    /// when both were added and the archive closed; 1 then, else 0 (the dump stays).
    static uint32_t ZipCrash(const std::string& dumpFolder, const char* dumpId,
                             const std::string& logPath, const std::string& name);
};

/// The crash handler's report (run in report mode): appends the device report to the client
/// log of the data folder that the TEXT_DATA_FOLDER text names (when it is empty, the folder
/// that holds `dumpFolder`) and packs dump and log into a crash archive in `dumpFolder`. `texts`
/// are the report texts by the SCrashReport::TEXT_* slots. Returns 1.
int32_t SHandleMinidumpCallback(const char* dumpFolder, const char* dumpId,
                                const char* const* texts, uint32_t textCount);
