#pragma once

#include <cstdint>

#include "engine/base/pak/SPakDownloader.h"
#include "engine/base/pak/SURIDownloader.h"

/// The package file manager's download operations as the resource loader
/// uses them: whether a file must be fetched, the package downloader's queue
/// and messages, and the URI downloader's requests and answers. SPakfileMgr
/// implements it; tests put a recording fake in its place. Called on the
/// resource loader's thread only.
class IPakfileMgrDownloads
{
public:
    /// A package downloader message: type 0 ready, 1 failed, 2 progress, 3 speed, for `path`.
    using SDownloadMsg = SPakDownloader::SPakDownloadMsg;
    /// A URI downloader answer: status 0 the file is at `localPath`, 1 failed, for `requestId`.
    using SURIMsg = SURIDownloader::SURIDownloadMsg;

    /// 1 when the file must still be downloaded before it can be read.
    virtual int32_t NeedDownload(const char* path) const = 0;
    /// 1 when a package downloader exists.
    virtual int32_t DownloadSupport() const = 0;
    /// Queues a download of the path (at the end when `append` is nonzero); 0 without a
    /// package downloader.
    virtual int32_t AddDownloadTask(const char* path, int32_t append) = 0;
    /// Queues a cancel of the path's download.
    virtual void CancelDownload(const char* path) = 0;
    /// The next package downloader message (valid until the next call), or null.
    virtual const SDownloadMsg* GetDownloadMessage() = 0;
    /// Queues a URI download answered with `requestId`; 0 without a URI downloader.
    virtual int32_t LoadURI(const char* uri, int32_t requestId, const char* subFolder) = 0;
    /// The next URI answer (valid until the next call), or null.
    virtual const SURIMsg* GetURIMessage() = 0;

protected:
    virtual ~IPakfileMgrDownloads() = default;
};
