#pragma once

#include <cstdint>

/// What a download tells its caller of its attempts, and how the caller ends the transfers under
/// way: a caller that waits on a server which stalls or stays silent learns of each attempt that
/// failed, and gives up when it has waited long enough. A blocking call (IDownload::BlockDownload)
/// and a batch (IDownload::UnblockDownload, driven by PopTaskEvent) are both watched. Called on
/// the thread that runs the download, inside its calls: a watch shared by downloads on several
/// threads is called from each of them.
class IDownloadTryWatch
{
public:
    /// Attempt `attempt` (from 1) of the `budget` attempts the transfer may make failed at `url`
    /// with libcurl's `code`, whose text is `reason`: a failure the download asks again after its
    /// pause (a time-out, a server error, a name not resolved, a file of a batch whose CRC-32 is
    /// not the one its task gives: code 0 then) unless the budget is spent or StopNow answers
    /// true, or the attempt StopNow ended. A blocking call's budget is shared by its files; each
    /// file of a batch has its own (the first transfer and its retries). An answer that ends the
    /// download at once (a file the server does not have, a refused connection) is not told
    /// here, but as the download's end (OnGaveUp).
    virtual void OnTryFailed(const char* url, int32_t attempt, int32_t budget, int32_t code,
                             const char* reason) = 0;
    /// The download ended as a failure at `url` (its task's address), for the reason `reason`
    /// says in words: "the server answered HTTP 404", libcurl's text of its error, "its CRC-32 is
    /// not the expected 123", what could not be written. Told once, for the task that ended a
    /// blocking call or a batch, whether an answer ended it at once or its attempts ran out; not
    /// when StopNow ended it. By default nothing is done with it.
    virtual void OnGaveUp(const char* url, const char* reason)
    {
        (void)url;
        (void)reason;
    }
    /// True once the download must end: asked while a transfer runs (about once a second while
    /// it waits for bytes) and before each attempt of a blocking call; the transfer then ends as
    /// a failure (a batch's as its failure event).
    virtual bool StopNow() = 0;

protected:
    ~IDownloadTryWatch() = default;
};
