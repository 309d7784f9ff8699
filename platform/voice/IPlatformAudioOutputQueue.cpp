/*
 * Routes a request for an output queue to the factory held in one atomic pointer, or to the OpenAL
 * queue while that pointer is null.
 */
#include "platform/voice/IPlatformAudioOutputQueue.h"

#include <atomic>

#include "platform/voice/SPlatformALOutputQueue.h"

namespace
{
std::atomic<IPlatformAudioOutputFactory*> g_factory{nullptr};
} // namespace

int32_t SPlatformAudioQueueNewOutput(const SPlatformAudioStreamDescription& format,
                                     SPlatformAudioOutputCallback callback, void* userData,
                                     IPlatformAudioOutputQueue** queue)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread swaps it
    // meanwhile.
    IPlatformAudioOutputFactory* factory = g_factory.load();
    if (factory != nullptr)
        return factory->NewOutput(format, callback, userData, queue);
    return SPlatformALOutputQueue::Create(format, callback, userData, queue);
}

void SPlatformSetAudioOutputFactory(IPlatformAudioOutputFactory* factory)
{
    g_factory.store(factory);
}
