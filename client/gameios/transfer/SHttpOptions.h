#pragma once

#include <atomic>
#include <cstdint>
#include <string>

/// The stall limit of the downloads: a transfer slower than a byte a second for this long fails
/// as a time-out.
constexpr int32_t SHTTP_DEFAULT_STALL_SECONDS = 60;

/// Sets the options every transfer of the client shares on a libcurl easy handle (a CURL*): only
/// http and https, for redirects too, with a bounded number of redirects, certificate checks, and
/// the stall limit: slower than a byte a second for `stallSeconds` fails as a time-out. Returns
/// libcurl's result (0 when every option was taken).
int32_t SHttpSetSafetyOptions(void* easy, int32_t stallSeconds);

/// True for an address of the two protocols the transfers speak ("http://", "https://").
bool SHttpIsWebUrl(const std::string& url);

/// Makes the transfer on `easy` (a CURL*) end as aborted once `cancelled` is set, which another
/// thread may do at any time; the flag must outlive the transfer. Returns libcurl's result.
int32_t SHttpStopWhenSet(void* easy, const std::atomic<bool>* cancelled);

/// Makes the transfer on `easy` (a CURL*) drop the body of the server's answer as it arrives
/// (left to libcurl, it would go to the standard output). Returns libcurl's result.
int32_t SHttpDropAnswer(void* easy);

/// Runs the transfer on `easy` (a CURL*) to its end, ended as aborted once `cancelled` is set
/// (SHttpStopWhenSet); the status of the server's answer goes to `status`, 0 when the transfer
/// failed. Returns libcurl's result.
int32_t SHttpPerform(void* easy, const std::atomic<bool>* cancelled, long* status);

/// Makes the transfer on `easy` (a CURL*) an upload whose body is read from the open descriptor
/// `*file` (which must outlive the transfer), announced as `length` bytes; the body is rewound
/// whenever libcurl must send it again (a redirect, an authentication round). Returns libcurl's
/// result.
int32_t SHttpSetFileBody(void* easy, int32_t* file, int64_t length);
