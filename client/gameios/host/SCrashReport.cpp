/*
 * Builds the archives that carry a crash dump or the client log out of a run. The crash callback
 * takes the crashed process's facts from the report texts, adds what the kernel can tell, appends
 * both to the client log and then packs dump and log under a name made of version, device
 * checksum, account and dump id. The order matters: the log must be written before it is packed,
 * and the dump may go once the archive is closed. The plain report shares the naming and archive
 * helpers but deletes nothing.
 */
#include "client/gameios/host/SCrashReport.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cstdio>
#include <vector>

#include "client/gameios/host/SZipWriter.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SLog.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/system/SDir.h"
#include "platform/console/SConsole.h"

namespace
{
const char* const VERSION_SECTION = "Version";
const char* const VERSION_KEYS[4] = {"MajorVersion", "MinorVersion", "RevisionVersion",
                                     "BuildVersion"};

// A missing array, a slot past the count and a null entry all read as an empty text, so callers
// can build strings from the result without checks of their own.
std::string Text(const char* const* texts, uint32_t textCount, uint32_t slot)
{
    return texts != nullptr && slot < textCount && texts[slot] != nullptr ? texts[slot] : "";
}

// The folder that holds `path` ("." for a bare name).
std::string ParentFolder(const std::string& path)
{
    // "/data/dmp" gives "/data"; "/dmp" has its slash at position 0, where the cut would leave an
    // empty path, so the root is returned instead.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
// "%d_%d_%d_%d_%u_" of the version and the device checksum of `deviceId`.
std::string NamePrefix(const int32_t version[4], const std::string& deviceId)
{
    const uint32_t checksum = SToCrc32(deviceId.data(), static_cast<int32_t>(deviceId.size()));
    // At its longest the text has four signed numbers of 11 characters, one unsigned number of 10,
    // five underscores and the terminator: 60 bytes, so 96 never cuts it.
    char prefix[96];
    snprintf(prefix, sizeof(prefix), "%d_%d_%d_%d_%u_", version[0], version[1], version[2],
             version[3], checksum);
    return prefix;
}

void AddEntryName(const char* name, void* names)
{
    // The untyped pointer must be the vector of strings that ZipReport hands to the walk. The name
    // is copied, so the list does not depend on the walker's buffer.
    static_cast<std::vector<std::string>*>(names)->push_back(name);
}

// The archive's steps are written to the console as they are taken. Starts the archive at
// `zipPath`; false when it cannot be made.
bool CreateArchive(SZipWriter& zip, const std::string& zipPath)
{
    SConsolePrintf("ZipTo:%s\n", zipPath.c_str());
    // The two console lines bracket the call: a "ZipTo" without a "ZipCreated" after it shows that
    // the archive could not be made.
    if (zip.Create(zipPath.c_str()) == 0)
        return false;
    SConsolePrintf("ZipCreated:%s\n", zipPath.c_str());
    return true;
}

// Adds the file at `path` as `entry`; false when it cannot be added.
bool AddToArchive(SZipWriter& zip, const std::string& path, const std::string& entry,
                  const std::string& zipPath)
{
    if (zip.AddFile(path.c_str(), entry.c_str()) == 0)
        return false;
    SConsolePrintf("ZipAdded:%s To:%s\n", path.c_str(), zipPath.c_str());
    return true;
}

// Writes the archive's directory; false when that fails.
bool CloseArchive(SZipWriter& zip)
{
    if (zip.Close() == 0)
        return false;
    SConsoleWrite("Zip saved ... \n");
    return true;
}
} // namespace

void SCrashReport::ReadVersion(const std::string& appDataPath, int32_t version[4])
{
    SIniFile file;
    const std::string path = appDataPath + "/" + VERSION_FILE;
    const bool loaded = file.Load(path.c_str()) != 0;
    // All four parts are written in either case, so the caller may pass an uninitialised array; an
    // unreadable file makes archive names start with "0_0_0_0_".
    for (int32_t i = 0; i < 4; ++i)
        version[i] = loaded ? file.GetInt(VERSION_SECTION, VERSION_KEYS[i], 0) : 0;
}

std::string SCrashReport::FileNameAccount(const char* account)
{
    if (account == nullptr || account[0] == '\0')
        return NO_ACCOUNT;
    std::string safe;
    for (const char* at = account; *at != '\0'; ++at)
    {
        // Taken as unsigned so that the bytes of a multi-byte UTF-8 character, 0x80 and above, are
        // not mistaken for control characters below 0x20; they pass unchanged.
        const unsigned char c = static_cast<unsigned char>(*at);
        // Looking one ahead is within bounds, since the last character is followed by the
        // terminator. A pair of dots is consumed together: "a..b" becomes "a_b" and "..." becomes
        // "_.", while a single dot stays.
        if (c == '.' && at[1] == '.')
        {
            safe += '_';
            ++at;
        }
        else if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F)
            safe += '_';
        else
            safe += static_cast<char>(c);
    }
    return safe;
}

std::string SCrashReport::CrashArchiveName(const int32_t version[4], const std::string& deviceId,
                                           const char* account, const char* dumpId)
{
    return NamePrefix(version, deviceId) + FileNameAccount(account) + "_" +
           (dumpId != nullptr ? dumpId : "") + ".dmpios";
}

std::string SCrashReport::ReportArchiveName(const int32_t version[4], const std::string& deviceId,
                                            const char* guid, const char* account)
{
    // The GUID comes before the account here, where the crash name has the account first. The
    // account alone goes through FileNameAccount; the GUID text is used as given.
    return NamePrefix(version, deviceId) + (guid != nullptr ? guid : "") + "_" +
           FileNameAccount(account) + "_report_ios";
}

void SCrashReport::ReadMachineFacts(const std::string& appDataPath, Facts* facts)
{
    utsname system{};
    // When the query fails the field keeps what the caller put there, which is empty in fresh
    // Facts.
    if (uname(&system) == 0)
        facts->SystemName = system.sysname;
    struct sysinfo memory = {};
    if (sysinfo(&memory) == 0)
    {
        // The kernel counts memory in units of mem_unit bytes. Widening before the multiplication
        // keeps the product from overflowing where the counters are 32 bits wide: 1048576 units of
        // 4096 bytes give 4194304 KiB.
        facts->FreeMemoryKiB = static_cast<uint64_t>(memory.freeram) * memory.mem_unit / 1024;
        facts->PhysicalMemoryKiB = static_cast<uint64_t>(memory.totalram) * memory.mem_unit / 1024;
    }
    else
        SConsoleWrite("Failed to fetch vm statistics\n");
    struct statvfs disk = {};
    // Free blocks are counted in fragments of f_frsize bytes, not in f_bsize, so that is the
    // factor to use; the product is formed in 64 bits before it is cut to KiB.
    facts->DiskSpaceLeftKiB =
        statvfs(appDataPath.c_str(), &disk) == 0
            ? static_cast<int64_t>(static_cast<uint64_t>(disk.f_frsize) * disk.f_bfree / 1024)
            : 0;
}

void SCrashReport::WriteReportLines(SOutput& log, const Facts& facts)
{
    log.Printf("%s", "Crash report:.......................................");
    log.Printf("MODEL: %s", facts.Model.c_str());
    log.Printf("VERSION.RELEASE: %s %s", facts.SystemName.c_str(), facts.SystemVersion.c_str());
    log.Printf("DeviceId(IMEI) = %s", facts.DeviceId.c_str());
    // The casts make the arguments match "%llu" on platforms where uint64_t is another type, such
    // as unsigned long.
    log.Printf("Memory:%lluK/%lluK", static_cast<unsigned long long>(facts.FreeMemoryKiB),
               static_cast<unsigned long long>(facts.PhysicalMemoryKiB));
    log.Printf("DiskSpaceLeft:%lldK", static_cast<long long>(facts.DiskSpaceLeftKiB));
    log.Printf("JailBreak:%s", facts.IsJb != 0 ? "Yes" : "Not yet");
}

uint32_t SCrashReport::ZipCrash(const std::string& dumpFolder, const char* dumpId,
                                const std::string& logPath, const std::string& name)
{
    // The dump id must not be null here; the callback checks it before it calls.
    const std::string dumpPath = dumpFolder + "/" + dumpId + ".dmp";
    const std::string zipPath = dumpFolder + "/" + name + ".zip";
    const std::string dumpEntry = name + ".dmp";
    const std::string logEntry = name + ".log";
    SZipWriter zip;
    // The chain stops at the first failing step, so the dump is reached for deletion only after
    // both files are in and the directory is written. A failure on the way returns 0 and can leave
    // an unfinished archive beside the dump.
    if (!CreateArchive(zip, zipPath) || !AddToArchive(zip, dumpPath, dumpEntry, zipPath) ||
        !AddToArchive(zip, logPath, logEntry, zipPath) || !CloseArchive(zip))
        return 0;
    // Only a complete archive replaces the dump: otherwise the dump is all there is.
    if (remove(dumpPath.c_str()) != 0)
        return 0;
    return 1;
}

uint32_t SCrashReport::ZipReport(const std::string& dumpFolder, const std::string& logPath,
                                 const std::string& name)
{
    const std::string fileName = name + ".zip";
    const std::string zipPath = dumpFolder + "/" + fileName;
    const std::string logEntry = name + ".log";
    SZipWriter zip;
    // The client log is the one file this report requires; without it the result is 0 before the
    // folder is even listed.
    if (!CreateArchive(zip, zipPath) || !AddToArchive(zip, logPath, logEntry, zipPath))
        return 0;
    std::vector<std::string> names;
    // The names are gathered first and the files added afterwards. The archive already exists in
    // this folder by now, so the listing can contain it.
    SDirWalk(dumpFolder.c_str(), &AddEntryName, &names);
    for (const std::string& entry : names)
    {
        // The archive would hold a torn copy of itself; a name the listing turned into a path
        // (a backslash turned into a slash) would reach outside the folder.
        if (entry == fileName || entry.find('/') != std::string::npos)
            continue;
        // A folder has no bytes to add (its name alone would be an empty entry).
        const std::string path = dumpFolder + "/" + entry;
        // An entry that has vanished since the listing or cannot be added is passed over, and the
        // report goes on with the rest. The result therefore depends on closing the archive, not
        // on these files.
        if (SDirIsExist(path.c_str()) != 0 && SDirIsDirectory(path.c_str()) == 0 &&
            zip.AddFile(path.c_str(), entry.c_str()) != 0)
            SConsolePrintf("ZipAdded:%s\n", entry.c_str());
    }
    return CloseArchive(zip) ? 1 : 0;
}

int32_t SHandleMinidumpCallback(const char* dumpFolder, const char* dumpId,
                                const char* const* texts, uint32_t textCount)
{
    // The game's "DumpError" script is not run: the crashed process's main thread may have
    // stopped inside Lua, and this report process has no game of its own.
    SConsoleWrite("SHandleMinidumpCallback \n");
    if (dumpFolder == nullptr || dumpId == nullptr)
        return 1;
    const std::string folder = dumpFolder;
    const std::string named = Text(texts, textCount, SCrashReport::TEXT_DATA_FOLDER);
    // Without a folder text, a dump folder "/data/dmp" makes "/data" the place of the log and the
    // version file.
    const std::string appDataPath = named.empty() ? ParentFolder(folder) : named;
    const std::string logPath = appDataPath + "/" + SCrashReport::CLIENT_LOG;

    SCrashReport::Facts facts;
    facts.Model = Text(texts, textCount, SCrashReport::TEXT_MODEL);
    facts.SystemVersion = Text(texts, textCount, SCrashReport::TEXT_SYSTEM_VERSION);
    facts.DeviceId = Text(texts, textCount, SCrashReport::TEXT_DEVICE_ID);
    // This platform has no jailbreak: the delegate's flag is always 0.
    facts.IsJb = 0;
    SCrashReport::ReadMachineFacts(appDataPath, &facts);
    {
        // The inner block ends the log object's life before ZipCrash opens the same file by its
        // path.
        SLog log(logPath.c_str(), 0);
        SConsoleWrite("Log ... \n");
        SCrashReport::WriteReportLines(log, facts);
    }

    SConsoleWrite("Before zip\n");
    int32_t version[4];
    SCrashReport::ReadVersion(appDataPath, version);
    // An empty text is left as it is here; FileNameAccount turns it into NO_ACCOUNT when the name
    // is built.
    const std::string account = Text(texts, textCount, SCrashReport::TEXT_ACCOUNT);
    const std::string name =
        SCrashReport::CrashArchiveName(version, facts.DeviceId, account.c_str(), dumpId);
    // The result is not passed on: the callback returns 1 even when packing fails, and the dump
    // then stays in its folder.
    SCrashReport::ZipCrash(folder, dumpId, logPath, name);
    return 1;
}
