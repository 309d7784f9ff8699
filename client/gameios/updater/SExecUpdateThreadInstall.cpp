#include "client/gameios/updater/SExecUpdateThread.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/gameios/updater/SUpdateFileUtil.h"
#include "client/gameios/updater/SUpdateIni.h"
#include "client/gameios/updater/SUpdateLog.h"
#include "client/gameios/updater/SUpdateVersion.h"
#include "engine/base/codec/SExtract7z.h"
#include "engine/base/codec/SUnpackLimit.h"
#include "engine/base/io/SLog.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/pak/SPAK_LIST_FILE_INFO.h"
#include "engine/base/system/SDevice.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"
#include "engine/base/system/SPlatform.h"

namespace
{
// Bytes of one block when split parts are joined.
constexpr uint32_t MERGE_BLOCK = 65536;

// Appends the whole file at `path` to the open file `target`; 1, or 0 with
// `found` 0 when it does not open and 1 when a read or write fell short.
int32_t AppendFile(int32_t target, const std::string& path, int32_t& found)
{
    SFile source;
    source.SetDescriptor(SFile::Open(path.c_str(), 0));
    found = source.GetDescriptor() >= 0 ? 1 : 0;
    if (!found)
        return 0;
    const int64_t length = SFile::GetFileLength(source.GetDescriptor());
    if (length < 0)
        return 0;
    // Parts are copied in blocks: a part may be as large as any download.
    std::unique_ptr<char[]> block(new char[MERGE_BLOCK]);
    int64_t copied = 0;
    while (copied < length)
    {
        const uint32_t want =
            length - copied < MERGE_BLOCK ? static_cast<uint32_t>(length - copied) : MERGE_BLOCK;
        uint32_t got = 0;
        if (!SFile::Read(source.GetDescriptor(), block.get(), want, got) || got == 0)
            return 0;
        uint32_t written = 0;
        if (!SFile::Write(target, block.get(), got, written) || written != got)
            return 0;
        copied += got;
    }
    return 1;
}

// The decompression failure line: the archive, the entry and what went wrong.
void LogDecompressError(SLog* log, const SUpdateFileInfo& info, const char* error)
{
    char line[1024];
    snprintf(line, sizeof(line), "Failed decompress file. PathSave : %s Name : %s Error : %s",
             info.PathSave.c_str(), info.Name.c_str(), error);
    SUpdateLog(log, line);
}

// The line of an extraction that did not give the archive's one checked file; `limit` is the
// most it was allowed to unpack to.
void LogExtractFailure(SLog* log, const SUpdateFileInfo& info, int32_t result, int32_t error,
                       uint64_t limit)
{
    if (result == SEXTRACT7Z_SINGLE_WRONG_ENTRIES)
    {
        LogDecompressError(log, info, "The count of file in the package isn't equal to 1!");
        return;
    }
    if (result == SEXTRACT7Z_SINGLE_TOO_LARGE)
    {
        const std::string text = SUnpackRefusal(limit, info.PathSave.c_str()) + "!";
        LogDecompressError(log, info, text.c_str());
        return;
    }
    if (result == SEXTRACT7Z_SINGLE_CRC_MISMATCH)
    {
        SUpdateLog(log, "Failed check crc after decompress.", "name=", info.Name.c_str());
        return;
    }
    char line[1024];
    snprintf(line, sizeof(line), "Failed decompress file. PathSave : %s Name : %s LastError : %u",
             info.PathSave.c_str(), info.Name.c_str(), static_cast<uint32_t>(error));
    SUpdateLog(log, line);
}

// What an extraction that did not give the archive's one checked file says of the entry, after
// its URL.
std::string ExtractFailure(const SUpdateFileInfo& info, int32_t result, uint64_t limit)
{
    if (result == SEXTRACT7Z_SINGLE_WRONG_ENTRIES)
        return "the archive does not hold exactly one file";
    if (result == SEXTRACT7Z_SINGLE_TOO_LARGE)
        return "its file is refused: " + SUnpackRefusal(limit, info.PathSave.c_str());
    if (result == SEXTRACT7Z_SINGLE_CRC_MISMATCH)
        return "its unpacked file's CRC-32 is not the update list's " +
               std::to_string(info.CRCAfterDecomp);
    return "it is no 7z archive that unpacks";
}

// Deletes the file when it exists; 0 only when it exists and stays.
bool DeleteIfPresent(const std::string& path)
{
    return path.empty() || !SDirIsExist(path.c_str()) || SDirDelete(path.c_str());
}
} // namespace

int32_t SExecUpdateThread::ProcessFiles(int32_t& selfUpdate)
{
    if (!ProcMergeFiles())
    {
        SUpdateLog(m_log, "ProcMergeFiles Fail");
        return 0;
    }
    if (!ProcCompressedFiles())
    {
        SUpdateLog(m_log, "ProcCompressedFiles Fail");
        return 0;
    }
    selfUpdate = 0;
    if (m_updateList.FileList.empty())
        return 1;
    if (m_updateList.FileList.front().IsUpdateSelf)
    {
        selfUpdate = 1;
        return 1;
    }
    if (IsStopped())
        return 0;
    SUpdateLog(m_log, "Do update files.");
    SPAK_LIST_FILE_INFO pakList;
    if (!pakList.Load(m_info.PakListFile.c_str()))
    {
        SetFailure("the package list " + m_info.PakListFile + " cannot be read");
        return 0;
    }
    const int32_t result = DoUpdateFiles(pakList);
    pakList.Unload();
    return result;
}

int32_t SExecUpdateThread::ProcMergeFiles()
{
    for (SUpdateFileInfo& info : m_updateList.FileList)
    {
        if (IsStopped())
            return 0;
        if (info.IsSplit && info.NeedMerge && !MergeFile(info))
            return 0;
    }
    return 1;
}

int32_t SExecUpdateThread::MergeFile(SUpdateFileInfo& info)
{
    SFile joined;
    joined.SetDescriptor(SFile::Create(info.PathSave.c_str(), SFile::MODE_TRUNCATE));
    if (joined.GetDescriptor() < 0)
    {
        SUpdateLog(m_log, "MergeFile create failed.", "name=", info.Name.c_str());
        SetFailure(info.Url + ": its parts cannot be joined into " + info.PathSave);
        return 0;
    }
    for (const SUpdateSplitFileInfo& part : info.SplitFiles)
    {
        int32_t found = 0;
        if (!AppendFile(joined.GetDescriptor(), part.PathSave, found))
        {
            SUpdateLog(m_log, found ? "Failed merge split-file." : "Failed find split file.",
                       "name=", part.Name.c_str());
            SetFailure(part.Url + (found ? ": the part cannot be joined into " + info.PathSave
                                         : std::string(": the part was not downloaded")));
            return 0;
        }
    }
    SFile::Close(joined.GetDescriptor());
    joined.SetDescriptor(-1);
    uint32_t crc = 0;
    if (!SCalcFileCrc32(info.PathSave.c_str(), &crc) || crc != info.CRCBeforeDecomp)
    {
        SUpdateLog(m_log, "Failed check file crc after merging.", "name=", info.Name.c_str());
        SetFailure(info.Url + ": the CRC-32 of its joined parts is not the update list's " +
                   std::to_string(info.CRCBeforeDecomp));
        return 0;
    }
    for (const SUpdateSplitFileInfo& part : info.SplitFiles)
    {
        if (!SDirDelete(part.PathSave.c_str()))
            SUpdateLog(m_log, "Failed delete splited-file. name=", part.Name.c_str());
    }
    info.NeedMerge = 0;
    return 1;
}

int32_t SExecUpdateThread::ProcCompressedFiles()
{
    for (SUpdateFileInfo& info : m_updateList.FileList)
    {
        if (IsStopped())
            return 0;
        if (!info.IsImUpdate && !DecompressFile(info))
            return 0;
    }
    return 1;
}

int32_t SExecUpdateThread::DecompressFile(SUpdateFileInfo& info)
{
    if (!info.IsCompressed)
        return 1;
    // The one file of the archive comes out under a name of its own, no larger than the archive
    // states it and checked, before it becomes the ".dbk" file that a later run trusts by its
    // CRC-32; whatever is refused leaves nothing behind.
    const std::string unpacked = info.PathSave + ".dbk";
    const std::string partial = unpacked + ".part";
    // The list states no unpacked size: the bound is what the archive cannot choose, its packed
    // size and the room on the disk it unpacks onto (beside itself), checked before anything is
    // written.
    const uint64_t limit = SUnpackLimit(info.PathSave.c_str(), info.PathSave.c_str());
    const int32_t extracted = SExtract7zSingle(info.PathSave.c_str(), nullptr, partial.c_str(),
                                               info.CRCAfterDecomp, limit);
    const int32_t error = SGetLastError();
    if (extracted != 1)
    {
        LogExtractFailure(m_log, info, extracted, error, limit);
        SetFailure(info.Url + ": " + ExtractFailure(info, extracted, limit));
        // The same archive would fail the same way: the next run fetches it again.
        SDirDelete(info.PathSave.c_str());
        return 0;
    }
    const char* failure = nullptr;
    if (!DeleteIfPresent(unpacked))
        failure = "Cann't delete file when the dbk file exist!";
    else if (!SDirMove(partial.c_str(), unpacked.c_str(), 0))
        failure = "Cann't rename decompression file!";
    if (failure != nullptr)
    {
        SDirDelete(partial.c_str());
        LogDecompressError(m_log, info, failure);
        SetFailure(info.Url + ": its unpacked file cannot be put in place at " + unpacked);
        return 0;
    }
    if (!SDirDelete(info.PathSave.c_str()))
        SUpdateLog(m_log, "Failed delete origin compressed-file.", "name=", info.Name.c_str());
    info.PathSave = unpacked;
    info.IsCompressed = 0;
    return 1;
}

int32_t SExecUpdateThread::MoveToLocal(const SUpdateFileInfo& info)
{
    const std::string target = LocalPath(info);
    if (IsPlaceInside(target) &&
        SMoveFileKeepMode(info.PathSave.c_str(), target.c_str(), SMOVE_FILE_COPY))
        return 1;
    char line[1024];
    snprintf(line, sizeof(line), "Failed move file [%s] to [%s] Error Code : %u",
             info.PathSave.c_str(), info.PathLocal.c_str(), static_cast<uint32_t>(SGetLastError()));
    SUpdateLog(m_log, line);
    SetFailure(info.Url + ": it cannot be put in place at " + target);
    return 0;
}

int32_t SExecUpdateThread::DoUpdateFiles(const SPAK_LIST_FILE_INFO& pakList)
{
    // Immediate entries were placed as they arrived.
    for (const SUpdateFileInfo& info : m_updateList.FileList)
    {
        if (IsStopped())
            return 0;
        if (!info.IsUpdateSelf && info.UpdateMethod == SUPDATE_METHOD_FILE && !info.IsImUpdate &&
            !MoveToLocal(info))
            return 0;
    }
    std::vector<std::string> packageFiles;
    std::string firstPackageUrl;
    SVERSION pakVersion{0, 0, 0, 0};
    for (const SUpdateFileInfo& info : m_updateList.FileList)
    {
        if (!info.IsUpdateSelf && info.UpdateMethod == SUPDATE_METHOD_PACKAGE && !info.IsImUpdate)
        {
            if (packageFiles.empty())
                firstPackageUrl = info.Url;
            packageFiles.push_back(info.PathSave);
            pakVersion = info.ToVersion;
        }
    }
    if (IsStopped())
        return 0;
    // Without a package folder the update packages would be written at the
    // root of the file system.
    if (!packageFiles.empty() &&
        (pakList.PakDir.empty() || !pakList.UpdatePackages(packageFiles, nullptr)))
    {
        SUpdateLog(m_log, "Failed update pak-file. failed");
        SetFailure(firstPackageUrl + ": the update packages of " + m_info.PakListFile +
                   " cannot take its entries");
        return 0;
    }
    const SVERSION none{0, 0, 0, 0};
    if (pakVersion != none && !UpdateLocalVersionFile(m_info.LocalVersion, pakVersion))
    {
        SUpdateLog(m_log, "UpdateLocalVersionFile..");
        SetFailure("the version file " + m_info.VersionFile + " cannot be written");
        return 0;
    }
    SUpdateLog(m_log, "SExecUpdateThread::DoUpdateFiles to ",
               SVersionText(pakVersion, '_').c_str());
    for (const std::string& path : packageFiles)
    {
        if (!SDirDelete(path.c_str()))
            SUpdateLog(m_log, "Failed delete file. name=", path.c_str());
    }
    return 1;
}

int32_t SExecUpdateThread::WriteLocalVersions(
    const std::vector<std::pair<SUpdateKeyIndex, SVERSION>>& versions, int32_t create)
{
    const char* path = m_info.VersionFile.c_str();
    const int32_t exists = SDirIsExist(path);
    SIniFile file;
    // An existing file that cannot be read would lose its other keys.
    if (!file.Load(path) && exists)
        return 0;
    for (const auto& version : versions)
    {
        if (!SUpdateWriteVersion(file, version.first, version.second))
            return 0;
    }
    // The save writes a new file and renames it over the old one, so a
    // failure leaves the old file whole.
    if ((exists || create) && !file.Save(path))
        return 0;
    return 1;
}

int32_t SExecUpdateThread::UpdateLocalVersionFile(const SVERSION& appVersion,
                                                  const SVERSION& pakVersion)
{
    if (!WriteLocalVersions(
            {{SUKN_MAJOR_VERSION, appVersion}, {SUKN_PAK_VERSION_MAJOR, pakVersion}}, 0))
        return 0;
    m_info.LocalVersion = appVersion;
    m_info.LocalPakVersion = pakVersion;
    return 1;
}

int32_t SExecUpdateThread::UpdateLocalAppVersion(const SVERSION& version)
{
    return WriteLocalVersions({{SUKN_APP_VERSION_MAJOR, version}}, 1);
}

int32_t SExecUpdateThread::DoAfterUpdateSuccess()
{
    const char* downloads = m_info.DownloadDir.c_str();
    if (SDirIsExist(downloads) && !SDirDelete(downloads))
        SUpdateLog(m_log, "Failed delete dwload dir. name=", downloads);
    if (!DeleteIfPresent(m_selfUpdateIniPath))
        SUpdateLog(m_log, "Failed delete updatesef config file.");
    if (!DeleteIfPresent(m_selfUpdateDatPath))
        SUpdateLog(m_log, "Failed delete updatesef dat file.");
    if (IsStopped())
        return 0;
    if (SVersionIsNewer(m_info.TargetVersion, m_info.LocalVersion))
    {
        SUpdateLog(m_log, "SExecUpdateThread::DoAfterUpdateSuccess to ",
                   SVersionText(m_info.TargetPakVersion, '_').c_str());
        if (!UpdateLocalVersionFile(m_info.TargetVersion, m_info.TargetPakVersion))
        {
            SUpdateLog(m_log, "Failed update local version after update.");
            SetFailure("the version file " + m_info.VersionFile + " cannot be written");
            return 0;
        }
    }
    SUpdateLog(m_log, "Success update local version.");
    return 1;
}

int32_t SExecUpdateThread::CopySelfUpdateFiles()
{
    // Only where the platform lets an application replace its own files;
    // elsewhere the caller learns from the event that the application itself
    // must be updated.
    if (!SIsJailbroken())
        return 1;
    for (const SUpdateFileInfo& info : m_updateList.FileList)
    {
        const std::string target = LocalPath(info);
        const int32_t moved =
            IsPlaceInside(target) &&
            SMoveFileKeepMode(info.PathSave.c_str(), target.c_str(), SMOVE_FILE_COPY);
        char line[1024];
        snprintf(line, sizeof(line), "Write Move From:%s To %s Error:%u", info.PathSave.c_str(),
                 target.c_str(), static_cast<uint32_t>(SGetLastError()));
        SUpdateLog(m_log, line);
        if (!moved)
        {
            if (!IsStopped())
            {
                snprintf(line, sizeof(line), "Failed Move From:%s To %s Error:%u",
                         info.PathSave.c_str(), target.c_str(),
                         static_cast<uint32_t>(SGetLastError()));
                SUpdateLog(m_log, line);
            }
            SetFailure(info.Url + ": it cannot be put in place at " + target);
            return 0;
        }
        // The placed program must not start as the version it replaced.
        if ((info.CompareType & SUPDATE_COMPARE_APP_VERSION) &&
            !UpdateLocalAppVersion(info.ToVersion))
        {
            SUpdateLog(m_log, "Failed update app version in local version file.");
            SetFailure("the version file " + m_info.VersionFile + " cannot be written");
            return 0;
        }
    }
    return 1;
}
