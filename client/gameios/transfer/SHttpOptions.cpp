#include "client/gameios/transfer/SHttpOptions.h"

#include <curl/curl.h>

namespace SHttpOptionsDetail
{
// Redirects are followed, but not forever and never to another protocol.
constexpr long MAX_REDIRECTS = 10;
// The slowest transfer that is not stalled, in bytes per second.
constexpr long LOW_SPEED_LIMIT = 1;

int StopWhenSet(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}
} // namespace SHttpOptionsDetail

int32_t SHttpSetSafetyOptions(void* easy, int32_t stallSeconds)
{
    CURL* handle = static_cast<CURL*>(easy);
    if (handle == nullptr)
        return CURLE_BAD_FUNCTION_ARGUMENT;
    CURLcode code = curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_MAXREDIRS, SHttpOptionsDetail::MAX_REDIRECTS);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (code == CURLE_OK)
        code =
            curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, SHttpOptionsDetail::LOW_SPEED_LIMIT);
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
    CURLcode code =
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &SHttpOptionsDetail::StopWhenSet);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_XFERINFODATA, cancelled);
    if (code == CURLE_OK)
        code = curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    return code;
}
