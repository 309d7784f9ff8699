#include "client/logic/login/SClientLoginMgr.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/login/SClientLoginMgrShared.h"
#include "client/logic/login/SClientSvrListReader.h"
#include "client/logic/login/SLoginEvent.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/codec/SExtract7z.h"
#include "engine/base/codec/SUnpackLimit.h"
#include "engine/base/pak/IDownload.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"

namespace
{
// The most events of the server-list downloader taken in one routine pass: a running transfer
// keeps producing progress events, and the routine must return to the frame.
constexpr int32_t MAX_DOWNLOAD_EVENTS = 16;

const char* const LAUNCHER_CFG = "./launcher.cfg";
const char* const SERVER_LIST = "./serverlist.cfg";
const char* const UPDATE_DIR = "./update";
const char* const CRC_FILE = "serverlist.crc";
const char* const LIST_ARCHIVE = "serverlist.tmp";
const char* const CRC_PATH = "./update/serverlist.crc";
const char* const ARCHIVE_PATH = "./update/serverlist.tmp";
const char* const EXTRACTED_LIST = "./update/serverlist.cfg";
// The one entry a server-list archive may hold.
const char* const LIST_ENTRY = "serverlist.cfg";
} // namespace

// ---- The server list ----

void SClientLoginMgr::ShowStartBackScence()
{
    LoadSvrList();
    if (ILoginServices* services = SGetLoginServices())
        services->SceneShowStartMovie();
}

void SClientLoginMgr::ReqDownloadSvrList()
{
    if (m_download != nullptr)
        return;
    SIniFile launcher;
    if (!launcher.Load(LAUNCHER_CFG))
        return;
    char listUrl[256];
    char crcUrl[256];
    if (!launcher.FindValue("Cfg", "SvrLsUrl", listUrl, sizeof(listUrl)) ||
        !launcher.FindValue("Cfg", "SvrLsCRCUrl", crcUrl, sizeof(crcUrl)))
        return;
    m_listUrl = listUrl;
    m_listCrcUrl = crcUrl;
    SClientLogLine("Downloading SvrList");
    if (m_listUrl.empty())
        return;
    m_download = SCreateEngineDownload();
    if (m_download == nullptr || !m_download->Init(SGetClientLog()))
    {
        if (m_download != nullptr)
            m_download->Release();
        m_download = nullptr;
        // Nothing to go on with: the refresh ends here.
        SClientLogLine("svrlist Downloader init failed");
        return;
    }
    SDirCreate(UPDATE_DIR, 0);
    m_downloadStep = 1;
    m_listCrc = 0;
    if (m_listCrcUrl.empty())
    {
        UpdateSvrListFile(1);
        return;
    }
    if (!StartSvrListTransfer(m_listCrcUrl, CRC_FILE))
    {
        SClientLogLine(m_listCrcUrl + " update crc download failed..");
        EndSvrListRefresh();
    }
}

int32_t SClientLoginMgr::StartSvrListTransfer(const std::string& url, const char* fileName)
{
    SDTaskInfo task = {};
    SClientLoginMgrShared::CopyField(task.url, sizeof(task.url), url);
    snprintf(task.path, sizeof(task.path), "%s/%s/%s", ".", "update", fileName);
    m_transferPath = task.path;
    return m_download->UnblockDownload(&task, 1, 0, 1) ? 1 : 0;
}

void SClientLoginMgr::EndSvrListRefresh()
{
    if (m_download != nullptr)
    {
        m_download->Clear();
        m_download->Release();
        m_download = nullptr;
    }
    m_transferPath.clear();
    m_downloadStep = 0;
}

void SClientLoginMgr::PollSvrListDownload()
{
    SDTaskEvent event;
    for (int32_t i = 0; i < MAX_DOWNLOAD_EVENTS && m_download != nullptr && m_downloadStep != 0 &&
                        m_download->PopTaskEvent(&event);
         ++i)
    {
        if (event.type == SDTE_FILE_DONE)
        {
            // A finished file of another transfer is not this step's.
            if (m_transferPath == event.name)
                UpdateSvrListFile(1);
        }
        else if (event.type == SDTE_FAILED || event.type == SDTE_RESUME_ERROR)
        {
            UpdateSvrListFile(0);
        }
    }
}

void SClientLoginMgr::StartSvrListDownload()
{
    m_downloadStep = 2;
    if (!StartSvrListTransfer(m_listUrl, LIST_ARCHIVE))
    {
        SClientLogLine(m_listUrl + " Cfg update download cfg failed");
        EndSvrListRefresh();
    }
}

void SClientLoginMgr::UpdateSvrListFile(int32_t success)
{
    if (m_downloadStep == 1)
    {
        if (m_listCrcUrl.empty())
        {
            StartSvrListDownload();
            return;
        }
        if (!success)
        {
            EndSvrListRefresh();
            return;
        }
        const int32_t file = SFile::Open(CRC_PATH, 0);
        if (file == -1)
        {
            SClientLogLine(m_listCrcUrl + " update crc open file failed..");
            EndSvrListRefresh();
            return;
        }
        char text[256] = {};
        uint32_t count = 0;
        const int32_t read = SFile::Read(file, text, 255, count);
        SFile::Close(file);
        if (!read)
        {
            SClientLogLine(std::string(CRC_PATH) + " update crc read file failed..");
            EndSvrListRefresh();
            return;
        }
        text[count < 255 ? count : 255] = '\0';
        uint32_t expected = 0;
        const char* digits = text;
        while (*digits == ' ' || *digits == '\t' || *digits == '\r' || *digits == '\n')
            ++digits;
        if (isdigit(static_cast<unsigned char>(*digits)))
        {
            errno = 0;
            const unsigned long long value = strtoull(digits, nullptr, 10);
            // A number beyond 32 bits is no checksum.
            if (errno == 0 && value <= 0xFFFFFFFFull)
                expected = static_cast<uint32_t>(value);
        }
        if (expected == 0)
        {
            SClientLogLine(std::string(CRC_PATH) + " update format failed..");
            EndSvrListRefresh();
            return;
        }
        SDirDelete(CRC_PATH);
        m_listCrc = expected;
        uint32_t current = 0;
        if (!SGetFileCrc(SERVER_LIST, &current) || current == 0 || current != expected)
        {
            StartSvrListDownload();
            return;
        }
        SClientLogLine("Svr list no need upate..");
        EndSvrListRefresh();
        return;
    }
    if (m_downloadStep != 2)
        return;
    if (!success)
    {
        EndSvrListRefresh();
        return;
    }
    // The archive comes from the network: only the list itself is taken from it, whole and
    // checked against the checksum file, into a new file of the update folder; nothing else of
    // it reaches the disk, and the old list stays until the new one is renamed over it.
    // Unpacked no larger than the archive's packed size and the room on the disk allow.
    const uint64_t limit = SUnpackLimit(ARCHIVE_PATH, ARCHIVE_PATH);
    const int32_t extracted =
        SExtract7zSingle(ARCHIVE_PATH, LIST_ENTRY, EXTRACTED_LIST, m_listCrc, limit);
    // Asked while the archive is there: the room it leaves is what the list had to fit in.
    const std::string refusal = SUnpackRefusal(limit, ARCHIVE_PATH);
    SDirDelete(ARCHIVE_PATH);
    if (extracted == SEXTRACT7Z_SINGLE_WRONG_ENTRIES)
        SClientLogLine(std::string("Svr list update refused: ") + ARCHIVE_PATH + " must hold " +
                       LIST_ENTRY + " alone");
    else if (extracted == SEXTRACT7Z_SINGLE_TOO_LARGE)
        SClientLogLine(std::string("Svr list update refused: ") + ARCHIVE_PATH + ": " + refusal);
    else if (extracted == SEXTRACT7Z_SINGLE_CRC_MISMATCH)
        SClientLogLine(std::string("Svr list update refused: ") + EXTRACTED_LIST +
                       " fails its checksum");
    if (extracted != 1)
    {
        EndSvrListRefresh();
        return;
    }
    // A list the reader refuses (damaged, past its bounds, no element) is a broken download:
    // it would leave no server to choose at every start, so the old list stays.
    std::vector<SClientSvrInfo> checked;
    SClientSvrListReader reader;
    if (reader.Read(EXTRACTED_LIST, &checked) != SClientSvrListReader::READ_OK)
    {
        SDirDelete(EXTRACTED_LIST);
        SClientLogLine(std::string("Svr list update refused: ") + EXTRACTED_LIST + ": " +
                       reader.GetCause());
        EndSvrListRefresh();
        return;
    }
    if (rename(EXTRACTED_LIST, SERVER_LIST) != 0)
    {
        SDirDelete(EXTRACTED_LIST);
        SClientLogLine("Base Cfg update move cfg failed");
        EndSvrListRefresh();
        return;
    }
    EndSvrListRefresh();
    SClientLogLine("Done.");
    LoadSvrList();
}

void SClientLoginMgr::LoadSvrList()
{
    // A server handed out is good until the list is read again.
    SClientForgetHandles(m_servers.data(), m_servers.size(), "SClientSvrInfo");
    m_servers.clear();
    SClientSvrListReader reader;
    const int32_t read = reader.Read(SERVER_LIST, &m_servers);
    if (read == SClientSvrListReader::READ_REFUSED)
        SClientLogLine(std::string("Server list ") + SERVER_LIST +
                       " refused: " + reader.GetCause());
    if (read != SClientSvrListReader::READ_OK)
        return;
    for (const std::string& note : reader.GetNotes())
        SClientLogLine(std::string("Server list ") + SERVER_LIST + ": " + note);
    if (m_servers.empty() && reader.GetEntryCount() != 0)
        SClientLogLine(std::string("Server list ") + SERVER_LIST + ": none of its " +
                       std::to_string(reader.GetEntryCount()) + " servers can be used");
    RaiseLoginEvent("SvrListRefresh");
}
