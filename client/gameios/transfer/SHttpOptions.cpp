/*
 * Sets the shared transfer rules on libcurl easy handles and supplies the callbacks behind them.
 * Each setter stops at the first option libcurl refuses and returns that code, so after a non-zero
 * result the handle is only partly set up. SHttpPerform ties the cancel flag to a handle and then
 * runs it. Flags and descriptors are passed on as borrowed pointers, read again while the transfer
 * runs.
 */
#include "client/gameios/transfer/SHttpOptions.h"

#include <cstdio>

#include <curl/curl.h>

#include "engine/base/system/SFile.h"

namespace
{
// Redirects are followed, but not forever and never to another protocol.
constexpr long MAX_REDIRECTS = 10;
// The slowest transfer that is not stalled, in bytes per second.
constexpr long LOW_SPEED_LIMIT = 1;

// A non-zero return makes libcurl abort the transfer. It calls this about once a second even when
// no data moves, so a cancelled transfer may take that long to end.
int StopWhenSet(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

// Claims every byte as consumed; a smaller count would make libcurl fail the transfer.
size_t DropAnswer(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// Hands over the next piece from the descriptor's current position. A piece shorter than asked for
// is fine, as libcurl calls again until it has the whole body.
size_t ReadBody(char* buffer, size_t size, size_t count, void* source)
{
    const int32_t file = *static_cast<int32_t*>(source);
    const size_t wanted = size * count;
    uint32_t got = 0;
    if (wanted == 0 || SFile::Read(file, buffer, static_cast<uint32_t>(wanted), got) == 0)
        return 0;
    return got;
}

int SeekBody(void* source, curl_off_t offset, int origin)
{
    const int32_t file = *static_cast<int32_t*>(source);
    // SFile::Seek takes 0 for the start, 1 for the current position and 2 for the end.
    const int32_t from = origin == SEEK_CUR ? 1 : origin == SEEK_END ? 2 : 0;
    return SFile::Seek(file, from, offset) < 0 ? CURL_SEEKFUNC_FAIL : CURL_SEEKFUNC_OK;
}
} // namespace

int32_t SHttpSetSafetyOptions(void* easy, int32_t stallSeconds)
{
    CURL* handle = static_cast<CURL*>(easy);
    if (handle == nullptr)
        return CURLE_BAD_FUNCTION_ARGUMENT;
    CURLcode code = curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // This only bounds the redirects; following them at all needs CURLOPT_FOLLOWLOCATION, which
    // the caller sets, as Fetch does.
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host asked for; the option above checks
    // only who signed it.
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, LOW_SPEED_LIMIT);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallSeconds));
    return static_cast<int32_t>(code);
}

bool SHttpIsWebUrl(const std::string& url)
{
    return url.compare(0, 7, "http://") == 0 || url.compare(0, 8, "https://") == 0;
}

int32_t SHttpStopWhenSet(void* easy, const std::atomic<bool>* cancelled)
{
    CURL* handle = static_cast<CURL*>(easy);
    if (handle == nullptr || cancelled == nullptr)
        return CURLE_BAD_FUNCTION_ARGUMENT;
    CURLcode code = curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &StopWhenSet);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_XFERINFODATA, cancelled);
    // libcurl has progress reports off by default, and without this it would never call
    // StopWhenSet.
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    return code;
}

int32_t SHttpDropAnswer(void* easy)
{
    CURL* handle = static_cast<CURL*>(easy);
    if (handle == nullptr)
        return CURLE_BAD_FUNCTION_ARGUMENT;
    return curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &DropAnswer);
}

int32_t SHttpPerform(void* easy, const std::atomic<bool>* cancelled, long* status)
{
    *status = 0;
    // Replaces any progress callback set earlier on the handle. A null handle or flag ends here,
    // before anything is sent.
    CURLcode code = static_cast<CURLcode>(SHttpStopWhenSet(easy, cancelled));
    if (code == CURLE_OK)
        code = curl_easy_perform(static_cast<CURL*>(easy));
    // An error status such as 404 still counts as a finished transfer unless the handle was told
    // to fail on it, so callers need to look at both the result and `status`.
    if (code == CURLE_OK)
        curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_RESPONSE_CODE, status);
    return code;
}

int32_t SHttpSetFileBody(void* easy, int32_t* file, int64_t length)
{
    CURL* handle = static_cast<CURL*>(easy);
    if (handle == nullptr || file == nullptr)
        return CURLE_BAD_FUNCTION_ARGUMENT;
    // Over HTTP this turns the request into a PUT.
    CURLcode code = curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_READFUNCTION, &ReadBody);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_READDATA, file);
    // Rewinding goes to an offset counted from the file's start, whereas the first read begins
    // where the descriptor stands, so the file should be handed over at its beginning.
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_SEEKFUNCTION, &SeekBody);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_SEEKDATA, file);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(length));
    return code;
}
