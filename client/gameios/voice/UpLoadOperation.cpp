/*
 * Reads a voice file into memory, wraps it in a multipart form, posts it with libcurl and hands
 * the delegate one result string. UpLoadingT is the whole sequence, and each of its paths ends in
 * one report. The background route stores the request in members, and run passes them to
 * UpLoadingT. The cancel flag is shared between the owner and the transfer and is not cleared
 * here, so it stays set for later requests of the same object.
 */
#include "client/gameios/voice/UpLoadOperation.h"

#include <curl/curl.h>

#include <fstream>
#include <iterator>

#include "client/gameios/transfer/SHttpOptions.h"
#include "client/gameios/voice/SVoiceLog.h"
#include "client/gameios/voice/UpLoadDelegate.h"

namespace
{
constexpr const char* PATH = "/acceptVoice/index.php";

// The whole file, when it exists and is no larger than the limit.
bool ReadWhole(const std::string& path, std::string& bytes)
{
    // Opened at its end, so that tellg gives the size before a byte is read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure. A file of exactly 4194304 bytes passes; one byte more is refused.
    if (size < 0 || size > UpLoadOperation::MAX_FILE_BYTES)
        return false;
    in.seekg(0);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that changed size or failed while being read gives another count and is refused, not
    // sent in part.
    return static_cast<std::streamoff>(bytes.size()) == size;
}
} // namespace

UpLoadOperation::UpLoadOperation(UpLoadDelegate* delegate, int32_t timeoutSeconds)
    : m_delegate(delegate), m_timeoutSeconds(timeoutSeconds > 0 ? timeoutSeconds : TIMEOUT_SECONDS),
      m_thread(this)
{
    m_thread.BindFirst(&UpLoadOperation::run);
}

// The thread uses this object's members, so they must outlive it. Nothing is cancelled here:
// without an earlier cancel() the join waits for the request to end by itself.
UpLoadOperation::~UpLoadOperation()
{
    if (m_thread.IsStarted())
        m_thread.Join();
}

std::string UpLoadOperation::makeBody(const std::string& voiceId, const std::string& file)
{
    const std::string line = std::string("--") + BOUNDARY;
    std::string body;
    // The 256 bytes are room for the fixed text and the two copies of the id; a longer id only
    // costs a reallocation.
    body.reserve(file.size() + 256);
    body += line + "\r\n";
    body += "Content-Disposition: form-data; name=\"name\"\r\n\r\n";
    body += voiceId + "\r\n";
    body += line + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + voiceId + "\"\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n";
    body += file;
    // The line break before the boundary belongs to the delimiter, not to the file; the trailing
    // "--" marks the end of the form.
    body += "\r\n" + line + "--";
    return body;
}

void UpLoadOperation::UpLoadingT(const std::string& path, const std::string& serverUrl,
                                 const std::string& voiceId)
{
    std::string file;
    if (!ReadWhole(path, file))
    {
        SVoiceLog("....cannot read %s", path.c_str());
        report(false, voiceId);
        return;
    }
    SVoiceLog("----------------%s", voiceId.c_str());
    if (!SHttpIsWebUrl(serverUrl))
    {
        SVoiceLog("....unsupported voice server URL \"%s\"", serverUrl.c_str());
        report(false, voiceId);
        return;
    }
    report(send(serverUrl + PATH, makeBody(voiceId, file)), voiceId);
}

bool UpLoadOperation::send(const std::string& url, const std::string& body)
{
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
    {
        SVoiceLog("....cannot make a request");
        return false;
    }
    const std::string type = std::string("Content-Type: multipart/form-data; boundary=") + BOUNDARY;
    const std::string length = "Content-Length: " + std::to_string(body.size());
    curl_slist* headers = curl_slist_append(nullptr, type.c_str());
    headers = curl_slist_append(headers, length.c_str());
    // Without this, libcurl would ask the server for a "100 Continue" first.
    headers = curl_slist_append(headers, "Expect:");
    // Each step runs only while the ones before it succeeded, so the first failure skips the
    // request and still reaches the cleanup below.
    CURLcode code = static_cast<CURLcode>(SHttpSetSafetyOptions(easy, m_timeoutSeconds));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so the body must stay unchanged until the
    // transfer ends.
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
    // The size is given because voice data may hold zero bytes, at which libcurl would otherwise
    // stop counting.
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                static_cast<curl_off_t>(body.size()));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_timeoutSeconds));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    // Keeps libcurl from using signals for its timeouts, which does not work with several threads.
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The answer's body is not used.
    if (code == CURLE_OK)
        code = static_cast<CURLcode>(SHttpDropAnswer(easy));
    long status = 0;
    if (code == CURLE_OK)
        code = static_cast<CURLcode>(SHttpPerform(easy, &m_cancelled, &status));
    // The handle refers to the header list, so the list is freed after it.
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    if (code != CURLE_OK)
    {
        SVoiceLog("....%s", curl_easy_strerror(code));
        return false;
    }
    // A completed transfer may still carry a refusal: 204 counts as accepted, 404 does not.
    if (status < 200 || status > 299)
    {
        SVoiceLog("....the voice server answered %ld", status);
        return false;
    }
    return true;
}

// Failures go through upLoadSuccess too; only the first character differs, as in "0:0:a_b_1" for a
// refused "a_b_1".
void UpLoadOperation::report(bool accepted, const std::string& voiceId)
{
    if (m_delegate != nullptr)
        m_delegate->upLoadSuccess(std::string(accepted ? "1" : "0") + ":0:" + voiceId);
}

// The members are written without a lock, so this must not be called again while the thread runs.
// On false no report follows, and the caller has to handle the failure itself.
bool UpLoadOperation::runInBackground(const std::string& path, const std::string& serverUrl,
                                      const std::string& voiceId)
{
    m_path = path;
    m_serverUrl = serverUrl;
    m_voiceId = voiceId;
    return m_thread.Start(0) != 0;
}

void UpLoadOperation::run()
{
    UpLoadingT(m_path, m_serverUrl, m_voiceId);
}
