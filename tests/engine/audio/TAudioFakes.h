#pragma once

// Stand-ins for what the audio system reaches: the graphics facade (its
// command posting, sound switches and scene nodes), the platform's audio
// session, and a device opener that opens an OpenAL Soft loopback device the
// test renders itself.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/IAudioDeviceOpener.h"
#include "engine/audio/IAudioHost.h"
#include "engine/audio/IAudioSession.h"
#include "engine/base/resource/SGraphicObject.h"

// OpenAL Soft reads its backend list once, at its first use: tests that open
// the default device use the null backend (CTest sets it too).
inline void TUseNullAudioDriver()
{
    setenv("ALSOFT_DRIVERS", "null", 0);
}

// An owner or scene node: any engine resource object.
class TOwner
{
public:
    TOwner() : m_object(new SGraphicObject()) {}
    ~TOwner() { m_object->Release(); }
    TOwner(const TOwner&) = delete;
    TOwner& operator=(const TOwner&) = delete;
    SGraphicObject* Get() const { return m_object; }

private:
    SGraphicObject* m_object;
};

// The facade: records posted commands and runs them when asked, on the
// asking thread (the render stand-in), in the order posted.
class SAudioSystem;

class TAudioHost : public IAudioHost
{
public:
    struct Command
    {
        std::string name;
        SAudioCommandFunc run;
        std::vector<uint8_t> record;
    };

    int32_t IsThreaded() override { return m_threaded.load(); }
    int32_t PostCommand(const char* name, SAudioCommandFunc run, const void* record,
                        uint32_t size) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const uint8_t* bytes = static_cast<const uint8_t*>(record);
        m_commands.push_back({name, run,
                              bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + size)
                                               : std::vector<uint8_t>()});
        m_posted.push_back(name);
        return 1;
    }
    float GetSoundPlayRate() override { return m_playRate; }
    int32_t IsRenderSuspended() override { return m_suspended; }
    SGraphicObject* FindSceneNode(int32_t nodeId) override
    {
        auto found = m_nodes.find(nodeId);
        return found != m_nodes.end() ? found->second : nullptr;
    }
    int32_t GetOwnerWorldPosition(SGraphicObject* owner, SVector3* position) override
    {
        auto found = m_positions.find(owner);
        if (found == m_positions.end() && m_ownerPosition)
            return m_ownerPosition(owner, position);
        if (found == m_positions.end())
            return 0;
        *position = found->second;
        return 1;
    }

    // Runs the commands posted so far; how many ran.
    size_t RunPosted()
    {
        std::deque<Command> batch;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            batch.swap(m_commands);
        }
        for (const Command& command : batch)
        {
            command.run(m_system, command.record.data());
            std::lock_guard<std::mutex> guard(m_lock);
            m_executed.push_back(command.name);
        }
        return batch.size();
    }
    std::vector<std::string> Posted()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_posted;
    }
    std::vector<std::string> Executed()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_executed;
    }

    std::atomic<int32_t> m_threaded{0};
    SAudioSystem* m_system = nullptr; // borrowed: what the posted commands run on
    float m_playRate = 1.0f;
    int32_t m_suspended = 0;
    std::map<int32_t, SGraphicObject*> m_nodes;      // borrowed
    std::map<SGraphicObject*, SVector3> m_positions; // by borrowed owner
    // The answer for owners not in m_positions, when set (scene tests ask their nodes).
    std::function<int32_t(SGraphicObject*, SVector3*)> m_ownerPosition;

private:
    std::mutex m_lock;
    std::deque<Command> m_commands;
    std::vector<std::string> m_posted;
    std::vector<std::string> m_executed;
};

// The platform's audio session: answers as told and keeps the listener so
// the test can raise interruptions.
class TAudioSession : public IAudioSession
{
public:
    int32_t Initialize(SAudioInterruptionListener listener, void* userData) override
    {
        m_listener = listener;
        m_userData = userData;
        return m_initializeResult;
    }
    int32_t SetActive(int32_t active) override
    {
        m_activeCalls.push_back(active);
        if (active && m_refuseActivations > 0)
        {
            --m_refuseActivations;
            return 561017449; // the session's "in use" code
        }
        return 0;
    }
    int32_t SetAmbientCategory() override
    {
        ++m_categoryCalls;
        return 0;
    }
    void Raise(uint32_t state)
    {
        if (m_listener != nullptr)
            m_listener(m_userData, state);
    }

    int32_t m_initializeResult = 0;
    int32_t m_refuseActivations = 0;
    int32_t m_categoryCalls = 0;
    std::vector<int32_t> m_activeCalls;
    SAudioInterruptionListener m_listener = nullptr;
    void* m_userData = nullptr;
};

// Opens an OpenAL Soft loopback device (stereo float at 44100 Hz): sources
// advance only when the test renders samples.
class TLoopbackOpener : public IAudioDeviceOpener
{
public:
    static constexpr ALCint RATE = 44100;

    void* OpenDevice(const char* name) override
    {
        if (name != nullptr)
            return nullptr;
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m_device = open != nullptr ? open(nullptr) : nullptr;
        return m_device;
    }
    void* CreateContext(void* device, const int32_t* /*attributes*/) override
    {
        ++m_contextCalls;
        if (m_failContexts > 0)
        {
            --m_failContexts;
            return nullptr;
        }
        // A loopback context needs its format; the system's list is for
        // real devices.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     RATE,
                                     0};
        return alcCreateContext(static_cast<ALCdevice*>(device), attributes);
    }

    // Mixes `frames` frames, which moves every playing source on.
    void Render(uint32_t frames)
    {
        auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(m_device, "alcRenderSamplesSOFT"));
        std::vector<float> out(size_t(frames) * 2);
        if (render != nullptr && m_device != nullptr)
            render(m_device, out.data(), static_cast<ALCsizei>(frames));
    }

    ALCdevice* m_device = nullptr;
    int32_t m_failContexts = 0;
    int32_t m_contextCalls = 0;
};
