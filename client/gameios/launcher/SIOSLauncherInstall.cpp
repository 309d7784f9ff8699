// The first-run install of the launcher thread: the version decision, the extraction of the
// bundle's archives (on two threads on a multi-core device) and the copies of the bundle's
// configuration.
#include "client/gameios/launcher/SIOSLauncher.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "client/gameios/launcher/ILauncherHost.h"
#include "engine/base/codec/SExtract7z.h"
#include "engine/base/io/SLog.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/system/SDevice.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"
#include "engine/base/system/SPlatform.h"

namespace
{
constexpr const char* VERSION_SECTION = "Version";
// The installed application version, as the install and the update check read it.
constexpr const char* APP_VERSION_KEYS[4] = {"AppVersionMajor", "AppVersionMinor",
                                             "AppVersionRevision", "AppVersionBuild"};
// The resource and package versions the updater reads from the same file: a file that this
// install creates must hold them too, or the updater refuses it.
constexpr const char* UPDATER_VERSION_KEYS[8] = {
    "MajorVersion",    "MinorVersion",    "RevisionVersion",    "BuildVersion",
    "PakVersionMajor", "PakVersionMinor", "PakVersionRevision", "PakVersionBuild"};
constexpr const char* EXTRACT_FAILED = "Extract failed";

// The files below `folder`, folders descended, sorted by path so that the split between the two
// extraction threads does not depend on the order the system lists them in. Empty when the folder
// cannot be read.
std::vector<std::string> ArchivesBelow(const std::string& folder)
{
    std::vector<std::string> paths;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, error);
    const std::filesystem::recursive_directory_iterator end;
    while (!error && it != end)
    {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            paths.push_back(it->path().string());
        it.increment(error);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The counter text "i/n" of the small label.
std::string Counter(size_t done, size_t total)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d/%d", static_cast<int32_t>(done),
                  static_cast<int32_t>(total));
    return text;
}

// Writes "<subject>Extract failed" as one line, followed by the full disk when `error` (the
// extraction's system error) says the disk holding `dataDir` took no more; returns what failed,
// for the program's end: the subject (without the space some subjects end in) and the same
// words.
std::string LogExtractFailed(SLog& log, const std::string& subject, int32_t error = 0,
                             const std::string& dataDir = std::string())
{
    std::string failed = EXTRACT_FAILED;
    if (error == ENOSPC || error == EDQUOT)
        failed += ": the disk holding " + dataDir + " is full";
    log.WriteCString(subject.c_str());
    log.WriteCString(failed.c_str());
    log.EndLine(0);
    std::string cause = subject;
    while (!cause.empty() && cause.back() == ' ')
        cause.pop_back();
    return cause + " " + failed;
}

std::string VersionNumber(uint32_t value)
{
    return std::to_string(value);
}
} // namespace

int32_t SIOSLauncher::ReadAppVersion(const std::string& path, SVERSION* version)
{
    *version = SVERSION{};
    SIniFile file;
    if (file.Load(path.c_str()) == 0)
        return 0;
    uint32_t* parts[4] = {&version->Major, &version->Minor, &version->Revision, &version->Build};
    for (int32_t i = 0; i < 4; ++i)
        *parts[i] = static_cast<uint32_t>(file.GetInt(VERSION_SECTION, APP_VERSION_KEYS[i], 0));
    return 1;
}

std::string SIOSLauncher::DataDir()
{
    return m_appDelegate != nullptr ? m_appDelegate->appDataPath() : std::string();
}

std::string SIOSLauncher::GameLogPath()
{
    // Without a data folder there is no log: an empty path opens nothing.
    const std::string dataDir = DataDir();
    return dataDir.empty() ? std::string() : dataDir + "/gameclient.log";
}

int32_t SIOSLauncher::InstallAndCheckVersion()
{
    const std::string bundle = m_appDelegate != nullptr ? m_appDelegate->bundlePath() : "";
    const std::string dataDir = DataDir();
    m_installCause = "no bundle to install from, or no data folder";
    if (bundle.empty() || SDirIsDirectory(bundle.c_str()) == 0 || dataDir.empty())
        return 0;
    m_installCause.clear();
    const std::string installedPath = dataDir + "/version.ini";
    SVERSION installed{};
    ReadAppVersion(installedPath, &installed);
    // A bundle that carries its packages unpacked only records its version.
    SVERSION packaged{};
    if (ReadAppVersion(bundle + "/pkgversion.ini", &packaged) != 0)
    {
        if (installed < packaged && RecordPackagedVersion(dataDir, packaged) == 0)
            return 0;
        PostMsg(LMSG_PREPARE_GAME, 0, 0, nullptr);
        return 1;
    }
    SVERSION bundled{};
    ReadAppVersion(bundle + "/version.ini", &bundled);
    const int32_t hasInstalled = SDirIsExist(installedPath.c_str());
    if (hasInstalled != 0 && SVersionIsNewerOrEqual(installed, bundled) != 0)
    {
        PostMsg(LMSG_PREPARE_GAME, 0, 0, nullptr);
        return 1;
    }
    if (hasInstalled != 0)
    {
        // An older installation: its packages, updates, dumps and logs all go.
        SDirDelete(dataDir.c_str());
        SDirCreate(dataDir.c_str(), 0);
    }
    return InstallBundle(bundle, dataDir);
}

int32_t SIOSLauncher::RecordPackagedVersion(const std::string& dataDir, const SVERSION& packaged)
{
    const std::string path = dataDir + "/version.ini";
    SIniFile file;
    if (file.Load(path.c_str()) == 0)
    {
        // A new file: the updater also reads the resource and package versions from it, and
        // with zeros there it fetches the resources as for a missing file.
        for (const char* key : UPDATER_VERSION_KEYS)
            file.WriteVal(VERSION_SECTION, key, "0");
    }
    const uint32_t parts[4] = {packaged.Major, packaged.Minor, packaged.Revision, packaged.Build};
    for (int32_t i = 0; i < 4; ++i)
        file.WriteVal(VERSION_SECTION, APP_VERSION_KEYS[i], VersionNumber(parts[i]).c_str());
    SDirCreate(dataDir.c_str(), 0);
    if (file.Save(path.c_str()) != 0)
        return 1;
    SLog log(GameLogPath().c_str(), 0);
    m_installCause = LogExtractFailed(log, "Version Cfg ");
    return 0;
}

int32_t SIOSLauncher::InstallBundle(const std::string& bundle, const std::string& dataDir)
{
    PostMsg(LMSG_DETAIL_TEXT, 0, 0, "FirstRun");
    SLog log(GameLogPath().c_str(), 0);
    log.WriteCString("Begin prepare for first run");
    log.EndLine(0);
    PostMsg(LMSG_TIPS, 1, 0, nullptr);
    const std::string base = bundle + "/base/resbase.spk";
    if (ExtractArchive(base, dataDir) == 0)
    {
        m_installCause = LogExtractFailed(log, base, SGetLastError(), dataDir);
        return 0;
    }
    // The screen starts the mini-game and the host is created while the rest unpacks.
    PostMsg(LMSG_PREPARE_GAME, 0, 0, nullptr);
    SDEVICEINFO device;
    SGetDeviceInfo(&device);
    const std::string resDir = bundle + "/res";
    const int32_t unpacked = device.CpuCount <= 1 ? ExtractResOneCore(resDir, dataDir, log)
                                                  : ExtractResTwoThreads(resDir, dataDir, log);
    if (unpacked == 0)
        return 0;
    if (CopyBundleFile(bundle + "/launcher.cfg", dataDir, "launcher.cfg") == 0)
    {
        m_installCause = LogExtractFailed(log, "Launcher Cfg ");
        return 0;
    }
    if (CopyBundleFile(bundle + "/version.ini", dataDir, "version.ini") == 0)
    {
        m_installCause = LogExtractFailed(log, "Version Cfg ");
        return 0;
    }
    PostMsg(LMSG_PROGRESS, 0, 0, nullptr);
    PostMsg(LMSG_SMALL_TEXT, 0, 0, "");
    return 1;
}

int32_t SIOSLauncher::ExtractResOneCore(const std::string& resDir, const std::string& dataDir,
                                        SLog& log)
{
    const std::vector<std::string> archives = ArchivesBelow(resDir);
    const size_t total = archives.size();
    PostMsg(LMSG_SMALL_TEXT, 0, 0, Counter(0, total).c_str());
    for (size_t i = 0; i < total; ++i)
    {
        PostMsg(LMSG_PROGRESS, 0, 0, nullptr);
        PostMsg(LMSG_PROGRESS, 99, 20000, nullptr);
        if (ExtractArchive(archives[i], dataDir) == 0)
        {
            m_installCause = LogExtractFailed(log, archives[i], SGetLastError(), dataDir);
            return 0;
        }
        PostMsg(LMSG_SMALL_TEXT, 0, 0, Counter(i + 1, total).c_str());
        PostMsg(LMSG_PROGRESS, 100, 0, nullptr);
    }
    return 1;
}

int32_t SIOSLauncher::ExtractResTwoThreads(const std::string& resDir, const std::string& dataDir,
                                           SLog& log)
{
    // Each archive goes to the list with the smaller total so far (the first to list 1); the
    // second thread takes the lighter list.
    uint32_t totals[2] = {0, 0};
    m_extractLists[0].clear();
    m_extractLists[1].clear();
    for (const std::string& path : ArchivesBelow(resDir))
    {
        const int64_t length = SFileGetFileLength(path.c_str());
        const int32_t list = totals[0] < totals[1] ? 0 : 1;
        totals[list] += static_cast<uint32_t>(length > 0 ? length : 0);
        m_extractLists[list].push_back(path);
    }
    m_extractListFlag = totals[0] >= totals[1] ? 1 : 0;
    m_secondListResult = 0;
    // The lists and the flag are final before the thread starts; it only reads them.
    SThreadHelper<SIOSLauncher> second(this);
    second.BindFirst(&SIOSLauncher::ExtractSecondList);
    const int32_t started = second.Start(0);
    const std::list<std::string>& own = m_extractLists[m_extractListFlag == 1 ? 0 : 1];
    const size_t total = own.size();
    PostMsg(LMSG_SMALL_TEXT, 0, 0, Counter(0, total).c_str());
    size_t done = 0;
    int32_t result = 1;
    for (const std::string& path : own)
    {
        PostMsg(LMSG_PROGRESS, 0, 0, nullptr);
        PostMsg(LMSG_PROGRESS, 95, 10000, nullptr);
        if (ExtractArchive(path, dataDir) == 0)
        {
            m_installCause = LogExtractFailed(log, path, SGetLastError(), dataDir);
            result = 0;
            break;
        }
        ++done;
        PostMsg(LMSG_SMALL_TEXT, 0, 0, Counter(done, total).c_str());
        PostMsg(LMSG_PROGRESS, 100, 0, nullptr);
    }
    // Also after a failure: the second thread reads this object's lists, so it must end before
    // the run can go on to end with the launcher.
    if (started != 0)
        second.Join();
    else
        m_secondListResult = ExtractSecondList();
    // The version file copied next would stop every later start from installing what the
    // second thread could not unpack.
    if (m_secondListResult == 0)
    {
        if (result != 0)
            m_installCause = m_secondListCause;
        result = 0;
    }
    return result;
}

int32_t SIOSLauncher::ExtractSecondList()
{
    SLog log(GameLogPath().c_str(), 0);
    const std::string dataDir = DataDir();
    const std::list<std::string>& list = m_extractLists[m_extractListFlag == 1 ? 1 : 0];
    int32_t result = 1;
    for (const std::string& path : list)
    {
        if (ExtractArchive(path, dataDir) == 0)
        {
            m_secondListCause = LogExtractFailed(log, path, SGetLastError(), dataDir);
            result = 0;
            break;
        }
    }
    m_secondListResult = result;
    return result;
}

int32_t SIOSLauncher::ExtractArchive(const std::string& archivePath, const std::string& destDir)
{
    std::vector<std::string> names;
    return SExtract7z(archivePath.c_str(), names, 1, (destDir + "/").c_str());
}

int32_t SIOSLauncher::CopyBundleFile(const std::string& sourcePath, const std::string& destDir,
                                     const std::string& name)
{
    const std::string bundle = m_appDelegate != nullptr ? m_appDelegate->bundlePath() : "";
    if (bundle.empty())
        return 0;
    if (SDirIsDirectory(destDir.c_str()) == 0 && SDirCreate(destDir.c_str(), 0) == 0)
        return 0;
    if (SDirIsExist(sourcePath.c_str()) == 0 || SDirIsDirectory(sourcePath.c_str()) != 0)
        return 0;
    // A copy cut short must not stand as the destination: it goes beside it first.
    const std::string destination = destDir + "/" + name;
    const std::string temporary = destination + ".tmp";
    SDirDelete(temporary.c_str());
    if (SDirCopy(sourcePath.c_str(), temporary.c_str(), 1) == 0)
    {
        SDirDelete(temporary.c_str());
        return 0;
    }
    if (std::rename(temporary.c_str(), destination.c_str()) != 0)
    {
        SDirDelete(temporary.c_str());
        return 0;
    }
    return 1;
}
