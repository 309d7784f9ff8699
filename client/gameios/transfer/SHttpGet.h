#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Fetches `url` with a blocking GET on the calling thread that asks every cache on the way for
/// a fresh copy (no local cache is kept), ending after `timeoutMs`. Only http and https
/// addresses (redirects too), certificates checked. The body of the server's answer, whatever
/// its status, goes to `reply`; a body longer than `maxBytes` counts as no answer. 1 with a
/// reply, 0 when the address is refused, nothing arrived in time or the body was too long.
int32_t SHttpGet(const char* url, uint32_t timeoutMs, size_t maxBytes, std::string* reply);
