#pragma once

#include <string>

/// Receives the outcome of a download (DownLoading), on the download's worker thread.
class DownLoadingDelegate
{
public:
    /// The file was saved at `path`.
    virtual void downLoadingSuccess(const std::string& path, const std::string& voiceId) = 0;
    /// The download failed: `code` is the transport's error code, or the HTTP status of an answer
    /// that is not a success, printed with "%i".
    virtual void downLoadingFail(const std::string& code, const std::string& voiceId) = 0;

protected:
    virtual ~DownLoadingDelegate() = default;
};
