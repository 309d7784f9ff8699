#pragma once

#include <cstdint>

/// What a blocking download (IDownload::BlockDownload) tells its caller of its attempts, and how
/// the caller ends the transfer under way: a caller that waits on a server which stalls or stays
/// silent learns of each attempt that failed, and gives up when it has waited long enough.
/// Called on the thread that runs the download, inside its calls.
class IDownloadTryWatch
{
public:
    /// Attempt `attempt` (from 1) of the `budget` attempts the call may make failed at `url` with
    /// libcurl's `code`, whose text is `reason`: a failure the call asks again after its pause (a
    /// time-out, a server error, a name not resolved) unless the budget is spent or StopNow
    /// answers true, or the attempt StopNow ended. An answer that ends the call at once (a file
    /// the server does not have, a refused connection) is not told here.
    virtual void OnTryFailed(const char* url, int32_t attempt, int32_t budget, int32_t code,
                             const char* reason) = 0;
    /// True once the call must end: asked while a transfer runs (about once a second while it
    /// waits for bytes) and before each attempt; the transfer then ends as a failure.
    virtual bool StopNow() = 0;

protected:
    ~IDownloadTryWatch() = default;
};
