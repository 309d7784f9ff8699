/*
 * Forwards the request for a new input queue to the shared capture device and returns that
 * device's result code unchanged.
 */
#include "platform/voice/IPlatformAudioInputQueue.h"

#include "platform/voice/SPlatformAudioInputDevice.h"

int32_t SPlatformAudioQueueNewInput(const SPlatformAudioStreamDescription& format,
                                    SPlatformAudioInputCallback callback, void* userData,
                                    IPlatformAudioInputQueue** queue)
{
    return SPlatformAudioInputDevice::Shared().NewInput(format, callback, userData, queue);
}
