/*
 * Keeps the installed host in one atomic pointer, so that loading threads can fetch it or log
 * through it while another thread installs it.
 */
#include "engine/base/resource/IResourceHost.h"

#include <atomic>

namespace
{
std::atomic<IResourceHost*> g_host{nullptr};
} // namespace

void SSetResourceHost(IResourceHost* host)
{
    g_host.store(host);
}

IResourceHost* SGetResourceHost()
{
    return g_host.load();
}

void SGraphicOutputLine(const std::string& message)
{
    IResourceHost* host = g_host.load();
    if (host == nullptr)
        return;
    std::string line = "Tolvek Graphic ";
    line += message;
    host->OutputLine(line.c_str());
}
