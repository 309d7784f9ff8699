#pragma once

#include <cstdint>

/// The stall limit of the downloads: a transfer slower than a byte a second for this long fails
/// as a time-out.
constexpr int32_t SHTTP_DEFAULT_STALL_SECONDS = 60;

/// Sets the options every transfer of the client shares on a libcurl easy handle (a CURL*): only
/// http and https, for redirects too, with a bounded number of redirects, certificate checks, and
/// the stall limit: slower than a byte a second for `stallSeconds` fails as a time-out. Returns
/// libcurl's result (0 when every option was taken).
int32_t SHttpSetSafetyOptions(void* easy, int32_t stallSeconds);
