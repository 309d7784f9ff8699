/*
 * Picks the first crash report of a folder, streams it out by HTTP PUT and removes the local copy
 * once the request counts as accepted. SendOne drives the rest: it sorts the names, gets the
 * server from ReadDumpUrl, joins the address in MakeUrl and hands both to Send. Send holds the
 * file, header list and curl handle of one request, while SetRequest fills in its options. No
 * state is kept between calls, so the folder itself is the queue.
 */
#include "client/gameios/launcher/SLauncherDumpUpload.h"

#include <algorithm>
#include <vector>

#include <curl/curl.h>

#include "client/gameios/transfer/SHttpOptions.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"
#include "platform/console/SConsole.h"

namespace
{
// The longest "DumpURL" taken; a longer one is refused rather than cut to another address.
constexpr size_t DUMP_URL_MAX = 255;
// The statuses by which the server says it kept a report.
constexpr long FIRST_ACCEPTED = 200;
constexpr long LAST_ACCEPTED = 204;

void AddName(const char* name, void* names)
{
    // Copies the name into a string of its own, so the list does not depend on the walker's
    // buffer.
    static_cast<std::vector<std::string>*>(names)->push_back(name);
}

// The request of one report: a PUT of the file's bytes, streamed, with its length announced.
CURLcode SetRequest(CURL* easy, const std::string& url, int32_t* file, int64_t length,
                    curl_slist* headers)
{
    // Each option is set only while the ones before it succeeded, so the caller gets the first
    // error and never performs a half-configured request.
    CURLcode code = curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    if (code == CURLE_OK)
        code = static_cast<CURLcode>(SHttpSetFileBody(easy, file, length));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (code == CURLE_OK)
        code = static_cast<CURLcode>(SHttpDropAnswer(easy));
    // Keeps libcurl from using signals for its timeouts, which would not suit a process with
    // several threads.
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT,
                                static_cast<long>(SLauncherDumpUpload::TIMEOUT_SECONDS));
    if (code == CURLE_OK)
        code = static_cast<CURLcode>(
            SHttpSetSafetyOptions(easy, SLauncherDumpUpload::TIMEOUT_SECONDS));
    return code;
}
} // namespace

int32_t SLauncherDumpUpload::SendOne(const std::string& dataDir, const std::string& dumpFolder)
{
    const std::string& folder = dumpFolder;
    std::vector<std::string> names;
    SDirWalk(folder.c_str(), &AddName, &names);
    // The listing's own order is the file system's; name order makes the choice repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string path = folder + "/" + name;
        if (SDirIsExist(path.c_str()) == 0)
            continue;
        const std::string dumpUrl = ReadDumpUrl(dataDir);
        if (dumpUrl.empty())
            continue;
        const std::string url = MakeUrl(dumpUrl, name);
        if (url.empty())
            continue;
        SConsolePrintf("Sending:%s To:%s\n", path.c_str(), url.c_str());
        // The first report tried ends the call either way: after a failure the later names are not
        // tried, and the same report comes first again next time.
        if (Send(path, url) == 0)
            return 0;
        SDirDelete(path.c_str());
        return 1;
    }
    return 0;
}

std::string SLauncherDumpUpload::MakeUrl(const std::string& dumpUrl, const std::string& name)
{
    std::string base = dumpUrl;
    // One separator only is dropped: "base/up/" and "a b" give "base/up/a%20b", while a '/' inside
    // the name becomes %2F and adds no path level.
    if (!base.empty() && (base.back() == '/' || base.back() == '\\'))
        base.pop_back();
    // Report names carry the player's account: they are sent as one encoded path segment.
    char* encoded = curl_easy_escape(nullptr, name.c_str(), static_cast<int>(name.size()));
    if (encoded == nullptr)
        return std::string();
    std::string url = base + "/" + encoded;
    curl_free(encoded);
    return url;
}

std::string SLauncherDumpUpload::ReadDumpUrl(const std::string& dataDir)
{
    SIniFile settings;
    if (settings.Load((dataDir + "/gamesettings.ini").c_str()) == 0)
        return std::string();
    const std::string value = settings.GetStr("Game", "DumpURL", "");
    return value.size() <= DUMP_URL_MAX ? value : std::string();
}

int32_t SLauncherDumpUpload::Send(const std::string& path, const std::string& url)
{
    SFile source;
    source.SetDescriptor(SFile::Open(path.c_str(), 0));
    int32_t file = source.GetDescriptor();
    const int64_t length = file == -1 ? -1 : SFile::GetFileLength(file);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
    // The length goes out as Content-Length, and the body right behind the headers.
    if (headers != nullptr && curl_slist_append(headers, "Expect:") == nullptr)
    {
        // A failed append leaves the old list allocated, so it is freed here and the null then
        // stops the request.
        curl_slist_free_all(headers);
        headers = nullptr;
    }
    CURL* easy = curl_easy_init();
    // Stands when the handle or the headers could not be made; a file that did not open has length
    // -1 and becomes a read error without touching the network.
    CURLcode code = CURLE_OUT_OF_MEMORY;
    long status = 0;
    if (length < 0)
        code = CURLE_READ_ERROR;
    else if (easy != nullptr && headers != nullptr)
    {
        code = SetRequest(easy, url, &file, length, headers);
        if (code == CURLE_OK)
            code = curl_easy_perform(easy);
        // Leaves status at 0 when no answer arrived.
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    }
    if (easy != nullptr)
        curl_easy_cleanup(easy);
    // Freed only after the handle, which refers to the list without copying it.
    curl_slist_free_all(headers);
    // By default libcurl counts an answer such as 404 as a successful transfer, so the status is
    // judged as well.
    if (code == CURLE_OK && (status == 0 || (status >= FIRST_ACCEPTED && status <= LAST_ACCEPTED)))
        return 1;
    SConsolePrintf("Sending Error:%s RetCode:%d\n", path.c_str(), static_cast<int32_t>(status));
    if (code != CURLE_OK)
        SConsolePrintf("Sending LocalError:%d \n", static_cast<int32_t>(code));
    return 0;
}
