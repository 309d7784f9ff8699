#include "client/gameios/launcher/SLauncherUpdateCtx.h"

#include <cstdio>
#include <cstdlib>

#include "client/gameios/launcher/ILauncherHost.h"
#include "client/gameios/transfer/SDownload.h"
#include "client/gameios/updater/IAutoUpdater.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/codec/SExtract7z.h"
#include "engine/base/codec/SUnpackLimit.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"
#include "engine/base/system/SFileReadFault.h"
#include "engine/base/system/SPlatform.h"

namespace
{
// The most bytes of a CRC file that are read.
constexpr uint32_t CRC_TEXT_BYTES = 255;

struct SRequiredKey
{
    const char* key;
    std::string SLauncherUpdateCtx::*field;
    const char* message;
};

// The keys of launcher.cfg that must be there, in the order they are read.
const SRequiredKey REQUIRED_KEYS[] = {
    {"BaseUrl", &SLauncherUpdateCtx::baseUrl, "BaseUrl Load failed!"},
    {"SelfUrl", &SLauncherUpdateCtx::selfUrl, "SelfUrl Load failed!"},
    {"SelfCRCUrl", &SLauncherUpdateCtx::selfCrcUrl, "SelfCRCUrl Load failed!"},
    {"SvrLsUrl", &SLauncherUpdateCtx::svrLsUrl, "SvrLsUrl Load failed!"},
    {"SvrLsCRCUrl", &SLauncherUpdateCtx::svrLsCrcUrl, "SvrLsCRCUrl Load failed!"},
    {"OpName", &SLauncherUpdateCtx::opName, "OpName Load failed!"},
};

// Reads a value of section "Cfg" whole (a value cut short would name another address); 1 with
// `value` set when the key is there, even with an empty value.
int32_t ReadCfg(SIniFile& cfg, const char* key, std::string& value)
{
    char probe[1];
    if (cfg.ReadString("Cfg", key, "", probe, sizeof(probe)) == 0)
        return 0;
    value = cfg.GetStr("Cfg", key, "");
    return 1;
}

// Fetches one file with `download`; 1 when it is in place.
int32_t Fetch(IDownload* download, const std::string& url, const std::string& path, uint32_t crc)
{
    SDTaskInfo task;
    return SLauncherUpdateCtx::MakeTask(task, url, path, crc) != 0 &&
                   download->BlockDownload(&task, 1) != 0
               ? 1
               : 0;
}

// Releases the downloader it holds when it goes.
class SDownloadHolder
{
public:
    explicit SDownloadHolder(IDownload* download) : m_download(download) {}
    ~SDownloadHolder()
    {
        if (m_download != nullptr)
            m_download->Release();
    }
    SDownloadHolder(const SDownloadHolder&) = delete;
    SDownloadHolder& operator=(const SDownloadHolder&) = delete;
    IDownload* Get() const { return m_download; }

private:
    IDownload* m_download;
};
} // namespace

SLauncherUpdateCtx::SLauncherUpdateCtx(ILauncherHost* appDelegate) : log("", 1)
{
    m_isJb = appDelegate != nullptr ? appDelegate->isJb() : 0;
    SInitHttp();
}

SLauncherUpdateCtx::~SLauncherUpdateCtx()
{
    Reset();
    SUninitHttp();
}

void SLauncherUpdateCtx::Reset()
{
    // The updater writes to the log until it goes.
    if (updater != nullptr)
    {
        updater->Release();
        updater = nullptr;
    }
    log.Reopen("", 1);
    dataDir.clear();
    libPath.clear();
    localVersion = SVERSION{};
    latestVersion = SVERSION{};
    lastEvent = SUpdateEvent{};
    for (std::string* url : {&baseUrl, &selfUrl, &selfCrcUrl, &verUrl, &svrLsUrl, &svrLsCrcUrl,
                             &opName, &updateTipsUrl})
        url->clear();
    tipText.clear();
}

int32_t SLauncherUpdateCtx::MakeTask(SDTaskInfo& task, const std::string& url,
                                     const std::string& path, uint32_t crc)
{
    task = SDTaskInfo{};
    if (url.size() >= sizeof(task.url) || path.size() >= sizeof(task.path))
        return 0;
    url.copy(task.url, url.size());
    path.copy(task.path, path.size());
    task.crc = crc;
    task.size = 0;
    return 1;
}

void SLauncherUpdateCtx::LogLine(const char* first, const std::string& second, const char* third)
{
    log.WriteCString(first);
    log.WriteString(second);
    log.WriteCString(third);
    log.EndLine(0);
}

int32_t SLauncherUpdateCtx::LoadLauncherCfg()
{
    const std::string path = dataDir + "/" + "launcher.cfg";
    SIniFile cfg;
    if (cfg.Load(path.c_str()) == 0)
    {
        LogLine("Base Cfg:", path, " Load failed!");
        const std::string fault = SFileReadFault(path.c_str());
        cause = path + ": " + (fault.empty() ? "cannot be read" : fault);
        return 0;
    }
    for (const SRequiredKey& required : REQUIRED_KEYS)
    {
        if (ReadCfg(cfg, required.key, this->*required.field) == 0)
        {
            LogLine("Base Cfg:", path, required.message);
            cause = path + ": has no " + required.key + " in its section [Cfg]";
            return 0;
        }
    }
    ReadCfg(cfg, "UpdateTips", updateTipsUrl); // optional: a missing key keeps the old value
    watch.SetServer(baseUrl);
    std::string allowance;
    uint32_t seconds = 0;
    if (ReadCfg(cfg, "UpdateAllowance", allowance) != 0)
    {
        // A deployment's bound on how long the check may wait for its server; without one the
        // downloader's attempt budget alone ends a transfer.
        if (SLauncherUpdateWatch::ReadAllowance(allowance, &seconds) == 0)
            LogLine("Base Cfg:", path,
                    " UpdateAllowance is not a whole number of seconds from 1 to 86400: the update "
                    "check has no allowance");
        watch.SetAllowance(seconds);
    }
    tipText.clear();
    const char* versionKey = m_isJb != 0 ? "JBVerUrl" : "VerUrl";
    if (ReadCfg(cfg, versionKey, verUrl) == 0)
    {
        LogLine("Base Cfg:", path, "VerUrl Load failed!");
        cause = path + ": has no " + versionKey + " in its section [Cfg]";
        return 0;
    }
    return 1;
}

int32_t SLauncherUpdateCtx::ReadCrcFile(const std::string& name, const std::string& path,
                                        uint32_t& crc)
{
    SFile file;
    file.SetDescriptor(SFile::Open(path.c_str(), 0));
    if (file.GetDescriptor() == -1)
    {
        LogLine(name.c_str(), std::string(), " update crc open file failed..");
        return 0;
    }
    char text[CRC_TEXT_BYTES + 1] = {};
    uint32_t count = 0;
    if (SFile::Read(file.GetDescriptor(), text, CRC_TEXT_BYTES, count) == 0)
    {
        LogLine(name.c_str(), std::string(), " update crc read file failed..");
        return 0;
    }
    // Not a number (or nothing) reads as 0, which means "unknown".
    crc = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
    return 1;
}

int32_t SLauncherUpdateCtx::UpdateCfgByCrc(const std::string& name, const std::string& localPath,
                                           const std::string& fileUrl, const std::string& crcUrl,
                                           const std::string& crcName, int32_t archive)
{
    LogLine("Downloading:", fileUrl);
    if (name.empty() || localPath.empty())
        return 0;
    if (fileUrl.empty())
    {
        LogLine(name.c_str(), std::string(), " no way to upate..");
        return 0;
    }
    SDownloadHolder download(SCreateDownload(&watch));
    if (download.Get() == nullptr)
    {
        LogLine("BaseCfg update CreateDownloader failed");
        return 0;
    }
    if (download.Get()->Init(&log) == 0)
    {
        LogLine("BaseCfg update Downloader init failed");
        return 0;
    }
    const std::string updateDir = dataDir + "/update";
    SDirCreate(updateDir.c_str(), 0); // the downloads need their folder
    uint32_t expectedCrc = 0;
    if (!crcUrl.empty())
    {
        const std::string crcPath = updateDir + "/" + crcName;
        if (Fetch(download.Get(), crcUrl, crcPath, 0) == 0)
        {
            LogLine(name.c_str(), std::string(), " update crc download failed..");
            return 0;
        }
        if (ReadCrcFile(name, crcPath, expectedCrc) == 0)
            return 0;
        if (expectedCrc == 0)
            return 0; // no usable CRC: the file stays for a look at what the server sent
        SDirDelete(crcPath.c_str());
        const uint32_t localCrc = SGetFileCrcExt(localPath.c_str());
        if (localCrc != 0 && localCrc == expectedCrc)
        {
            LogLine("Base Cfg no need upate..");
            return 1;
        }
    }
    // An archive's CRC is that of the unpacked file, not of the download.
    const std::string downloaded = updateDir + "/" + name;
    if (Fetch(download.Get(), fileUrl, downloaded, archive != 0 ? 0 : expectedCrc) == 0)
    {
        LogLine(name.c_str(), std::string(), " Cfg update download cfg failed");
        return 1;
    }
    if (archive != 0)
    {
        if (PlaceUnpacked(name, localPath, downloaded, expectedCrc) == 0)
            return 0;
        SDirDelete(downloaded.c_str());
    }
    // One rename replaces the file whole: a failure leaves the old file in place, never none.
    else if (std::rename(downloaded.c_str(), localPath.c_str()) != 0)
        LogLine("Base Cfg update move cfg failed");
    LogLine("Done.");
    return 1;
}

int32_t SLauncherUpdateCtx::PlaceUnpacked(const std::string& name, const std::string& localPath,
                                          const std::string& downloaded, uint32_t crc)
{
    // The archive comes from the network: only the one file it is meant to hold is taken, and
    // only once it is whole and checked, so the old file stays until then.
    const std::string unpacked = downloaded + ".unpacked";
    // Nothing states the unpacked size but the archive: it is bounded by its packed size and the
    // room on the disk it unpacks onto, beside itself.
    const uint64_t limit = SUnpackLimit(downloaded.c_str(), downloaded.c_str());
    const int32_t result =
        SExtract7zSingle(downloaded.c_str(), name.c_str(), unpacked.c_str(), crc, limit);
    const int32_t error = SGetLastError();
    if (result == SEXTRACT7Z_SINGLE_WRONG_ENTRIES)
    {
        log.Printf("Failed decompress file. PathSave : %s Name : %s Error : %s", downloaded.c_str(),
                   name.c_str(), "The package must hold this file alone!");
        return 0;
    }
    if (result == SEXTRACT7Z_SINGLE_TOO_LARGE)
    {
        log.Printf("Failed decompress file. PathSave : %s Name : %s Error : %s!",
                   downloaded.c_str(), name.c_str(),
                   SUnpackRefusal(limit, downloaded.c_str()).c_str());
        return 0;
    }
    if (result == SEXTRACT7Z_SINGLE_CRC_MISMATCH)
    {
        LogLine(name.c_str(), std::string(), " Cfg update crc check failed");
        return 0;
    }
    if (result != 1)
    {
        const size_t slash = localPath.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string() : localPath.substr(0, slash + 1);
        log.Printf("Failed decompress file. PathSave : %s Name : %s LastError : %u",
                   downloaded.c_str(), folder.c_str(), static_cast<uint32_t>(error));
        return 0;
    }
    if (std::rename(unpacked.c_str(), localPath.c_str()) != 0)
    {
        SDirDelete(unpacked.c_str());
        LogLine("Base Cfg update move cfg failed");
        return 0;
    }
    return 1;
}

int32_t SLauncherUpdateCtx::UpdateServerList()
{
    const std::string path = dataDir + "/" + "serverlist.cfg";
    if (UpdateCfgByCrc("serverlist.cfg", path, svrLsUrl, svrLsCrcUrl, "serverlist.crc", 1) == 0)
        LogLine("serverlist.cfg update failed..");
    return SDirIsExist(path.c_str());
}
