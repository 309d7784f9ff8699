#include "engine/audio/SAudioDevicePause.h"

#include <AL/alc.h>
#include <AL/alext.h>

void SAudioDevicePause::Attach(void* device)
{
    m_device = device;
    m_pause = nullptr;
    m_resume = nullptr;
    m_paused = 0;
    ALCdevice* alDevice = static_cast<ALCdevice*>(device);
    if (alDevice == nullptr || alcIsExtensionPresent(alDevice, "ALC_SOFT_pause_device") != ALC_TRUE)
        return;
    void* pause = alcGetProcAddress(alDevice, "alcDevicePauseSOFT");
    void* resume = alcGetProcAddress(alDevice, "alcDeviceResumeSOFT");
    if (pause == nullptr || resume == nullptr)
        return;
    m_pause = pause;
    m_resume = resume;
}

void SAudioDevicePause::Detach()
{
    Attach(nullptr);
}

int32_t SAudioDevicePause::Pause()
{
    if (m_paused)
        return 1;
    if (m_pause == nullptr)
        return 0;
    ALCdevice* device = static_cast<ALCdevice*>(m_device);
    // An error left from an earlier call would read as the pause's own.
    alcGetError(device);
    reinterpret_cast<LPALCDEVICEPAUSESOFT>(m_pause)(device);
    if (alcGetError(device) != ALC_NO_ERROR)
    {
        // The device cannot pause (a loopback device): it keeps running, and is not asked again.
        m_pause = nullptr;
        m_resume = nullptr;
        return 0;
    }
    m_paused = 1;
    return 1;
}

void SAudioDevicePause::Resume()
{
    if (!m_paused)
        return;
    m_paused = 0;
    reinterpret_cast<LPALCDEVICERESUMESOFT>(m_resume)(static_cast<ALCdevice*>(m_device));
}
