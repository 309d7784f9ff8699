/*
 * Runs one blocking GET from start to end. SHttpGet checks the address, starts libcurl, lends
 * Fetch a new easy handle and ends libcurl again. Fetch sets the options and performs the
 * transfer, while WriteBody gathers the answer in a string local to the call. The caller's `reply`
 * is replaced only after success, so a failed call leaves it as it was.
 */
#include "client/gameios/transfer/SHttpGet.h"

#include <curl/curl.h>

#include "client/gameios/transfer/SDownload.h"
#include "client/gameios/transfer/SHttpOptions.h"

namespace
{
struct SBody
{
    std::string* text;
    size_t limit;
};

// libcurl's body writer: a body past the limit ends the transfer (a short count aborts it).
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    SBody* body = static_cast<SBody*>(user);
    const size_t bytes = size * count;
    // Checked before appending, so the text never outgrows the limit: with a limit of 10 and 8
    // bytes held, 2 more are kept but 3 are refused.
    if (body->text->size() + bytes > body->limit)
        return 0;
    body->text->append(data, bytes);
    return bytes;
}

int32_t Fetch(CURL* easy, const char* url, uint32_t timeoutMs, SBody* body)
{
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    if (headers != nullptr)
    {
        // A failed append returns null and leaves the list as it was, so the first header is still
        // sent and still freed.
        curl_slist* more = curl_slist_append(headers, "Pragma: no-cache");
        if (more != nullptr)
            headers = more;
    }
    // The stall limit is rounded up past a non-zero total time-out, which therefore ends the
    // transfer first: 2500 ms gives 3 seconds. Adding 1 also keeps it from 0, which would switch
    // the stall check off.
    CURLcode code = static_cast<CURLcode>(
        SHttpSetSafetyOptions(easy, static_cast<int32_t>(timeoutMs / 1000 + 1)));
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_URL, url);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // Keeps libcurl from using signals for its time-outs, which would be unsafe in a program with
    // several threads.
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    if (code == CURLE_OK && headers != nullptr)
        code = curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    if (code == CURLE_OK)
        code = curl_easy_setopt(easy, CURLOPT_WRITEDATA, body);
    if (code == CURLE_OK)
        code = curl_easy_perform(easy);
    // libcurl does not copy the header list, so it must live until the transfer is over.
    curl_slist_free_all(headers);
    return code == CURLE_OK ? 1 : 0;
}
} // namespace

int32_t SHttpGet(const char* url, uint32_t timeoutMs, size_t maxBytes, std::string* reply)
{
    if (url == nullptr || reply == nullptr || !SHttpIsWebUrl(url))
        return 0;
    if (SInitHttp() == 0)
        return 0;
    int32_t result = 0;
    if (CURL* easy = curl_easy_init())
    {
        std::string text;
        SBody body{&text, maxBytes};
        result = Fetch(easy, url, timeoutMs, &body);
        curl_easy_cleanup(easy);
        if (result != 0)
            *reply = std::move(text);
    }
    SUninitHttp();
    return result;
}
