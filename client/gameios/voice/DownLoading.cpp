/*
 * Downloads a voice file into memory with libcurl on a worker thread, then stores it and tells the
 * delegate. The request is checked and its URL built on the caller's thread; the worker then
 * fetches, and only a complete 2xx answer goes on to be saved. The request's fields are written
 * before the worker starts and only read by it, so they need no lock; the cancel flag is atomic
 * because it is set while a transfer runs.
 */
#include "client/gameios/voice/DownLoading.h"

#include <curl/curl.h>

#include <atomic>

#include "client/gameios/transfer/SHttpOptions.h"
#include "client/gameios/voice/DownLoadingDelegate.h"
#include "client/gameios/voice/FileHelper.h"
#include "client/gameios/voice/SVoiceLog.h"

namespace
{
constexpr const char* QUERY = "/acceptVoice/index.php?act=sendVoice&file=";
// The code of a failure that is neither libcurl's nor the server's (no worker, refused id).
constexpr int32_t LOCAL_FAILURE = -1;

// Lets both libcurl callbacks work on one buffer, and lets fetch tell an answer over the limit
// from other write errors.
struct SReceiver
{
    std::string* data;
    bool tooLarge;
};

size_t Receive(char* bytes, size_t size, size_t count, void* userData)
{
    auto* receiver = static_cast<SReceiver*>(userData);
    const size_t got = size * count;
    // Tested before the bytes are added, so the buffer never grows past the limit; an answer of
    // exactly 4194304 bytes still passes.
    if (static_cast<int64_t>(receiver->data->size() + got) > DownLoading::MAX_FILE_BYTES)
    {
        receiver->tooLarge = true;
        return 0; // ends the transfer as failed
    }
    SVoiceLog("Received data");
    receiver->data->append(bytes, got);
    return got;
}

// A later answer (after a redirect) starts the data again.
size_t OnHeader(char* bytes, size_t size, size_t count, void* userData)
{
    const size_t got = size * count;
    // libcurl passes each header line here, and a status line opens every new answer. The length
    // is tested first because the bytes are not null-terminated.
    if (got >= 5 && std::string(bytes, 5) == "HTTP/")
        static_cast<SReceiver*>(userData)->data->clear();
    return got;
}

} // namespace

DownLoading::DownLoading(DownLoadingDelegate* delegate) : m_delegate(delegate), m_thread(this)
{
    m_thread.BindFirst(&DownLoading::run);
}

DownLoading::~DownLoading()
{
    // Without the cancel first, the join could last as long as the whole transfer.
    cancel();
    if (m_thread.IsStarted())
        m_thread.Join();
}

void DownLoading::download(const std::string& type, const std::string& serverUrl,
                           const std::string& voiceId)
{
    // Stored before the checks, because fail reports m_voiceId for a refused request too.
    m_type = type;
    m_voiceId = voiceId;
    // The id goes into the query without escaping and also names the stored file, so it is checked
    // before either use.
    if (!FileHelper::isSafeName(voiceId) || !SHttpIsWebUrl(serverUrl))
    {
        SVoiceLog("Could not create the connection");
        fail(LOCAL_FAILURE);
        return;
    }
    m_url = serverUrl + QUERY + voiceId;
    SVoiceLog("-urlAsString---%s", m_url.c_str());
    if (!m_thread.Start(0))
    {
        SVoiceLog("Could not create the connection");
        fail(LOCAL_FAILURE);
        return;
    }
    SVoiceLog("Successfully created the connection");
}

void DownLoading::run()
{
    std::string data;
    const int32_t code = fetch(data);
    if (code != 0)
    {
        fail(code);
        return;
    }
    SVoiceLog("下载成功");
    const std::string path = save(data);
    if (path.empty())
    {
        SVoiceLog("保存失败.");
        return;
    }
    // Called on the worker thread, with the file already in place at `path`.
    if (m_delegate != nullptr)
        m_delegate->downLoadingSuccess(path, m_voiceId);
    SVoiceLog("保存成功.");
}

int32_t DownLoading::fetch(std::string& data)
{
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
        return CURLE_FAILED_INIT;
    SReceiver receiver{&data, false};
    // The first option that fails stops the chain: its code is kept, the transfer is skipped and
    // the handle is still freed. The options set below come after the shared ones, so they win
    // where both set the same one.
    CURLcode code = static_cast<CURLcode>(SHttpSetSafetyOptions(easy, TIMEOUT_SECONDS));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str());
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(TIMEOUT_SECONDS));
    // Keeps libcurl from using signals for its timeouts, which does not suit a transfer off the
    // main thread.
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Receive);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_WRITEDATA, &receiver);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_HEADERDATA, &receiver);
    long status = 0;
    if (code == CURLE_OK)
        code = static_cast<CURLcode>(SHttpPerform(easy, &m_cancelled, &status));
    curl_easy_cleanup(easy);
    // When Receive refuses bytes, libcurl itself reports a write error; this puts the real cause
    // in its place.
    if (receiver.tooLarge)
        code = CURLE_FILESIZE_EXCEEDED;
    if (code != CURLE_OK)
    {
        SVoiceLog("An error happened");
        SVoiceLog("%s", curl_easy_strerror(code));
        return code;
    }
    // A transfer can succeed for libcurl and still bring an error page. A 404 is returned as 404,
    // so its body is never saved as a voice file.
    if (status < 200 || status > 299)
    {
        SVoiceLog("An error happened");
        SVoiceLog("the voice server answered %ld", status);
        return static_cast<int32_t>(status);
    }
    return 0;
}

std::string DownLoading::save(const std::string& data)
{
    FileHelper* files = FileHelper::sharedInstance();
    const std::string path = files->pathForType(m_type, m_voiceId);
    if (path.empty())
        return std::string();
    if (files->isExistPath(path))
        SVoiceLog("----%s", path.c_str());
    // Written beside the stored copy and renamed over it: the copy is replaced whole or kept.
    if (!files->writeObject(data, path))
        return std::string();
    return path;
}

void DownLoading::fail(int32_t code)
{
    // The delegate gets the code as text: "-1" for a request that never started, otherwise a
    // libcurl error such as "28" for a timeout, or an HTTP status such as "404".
    if (m_delegate != nullptr)
        m_delegate->downLoadingFail(std::to_string(code), m_voiceId);
}
