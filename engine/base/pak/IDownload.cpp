#include "engine/base/pak/IDownload.h"

#include <atomic>

namespace
{
// Installed by the host; read by the downloader threads' owners when they start.
std::atomic<SDownloadFactory> g_factory{nullptr};
} // namespace

void SSetDownloadFactory(SDownloadFactory factory)
{
    g_factory.store(factory);
}

IDownload* SCreateEngineDownload()
{
    SDownloadFactory factory = g_factory.load();
    return factory != nullptr ? factory() : nullptr;
}
