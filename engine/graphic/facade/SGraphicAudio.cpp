#include "engine/graphic/facade/SGraphic.h"

#include <cstring>

#include "engine/audio/SAudioSystem.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneNode.h"

namespace
{
// The largest argument block of an audio record (the node sound's is 88 bytes).
constexpr uint32_t MAX_AUDIO_ARGS = 112;

// Serialises the first GetAudioSystem calls of the host's threads.
std::mutex g_audioCreation;
} // namespace

SAudioSystem* SGraphic::GetAudioSystem()
{
    std::lock_guard<std::mutex> guard(g_audioCreation);
    SAudioSystem* audio = m_audioSystem.load();
    if (audio == nullptr)
    {
        // The creation's reference is the facade's.
        audio = new SAudioSystem(this);
        m_audioSystem.store(audio);
        g_AudioSystem.store(audio);
    }
    audio->AddRef();
    return audio;
}

SAudioSystem* SGraphic::AudioSystem() const
{
    return m_audioSystem.load();
}

void SGraphic::StopOwnerSounds(SGraphicObject* owner)
{
    if (SAudioSystem* audio = AudioSystem())
        audio->StopOwnerSound(owner, nullptr, -1);
}

int32_t SGraphic::HasSceneAudio()
{
    return AudioSystem() != nullptr ? 1 : 0;
}

int32_t SGraphic::PlaySceneOwnerSound(SGraphicObject* owner, const char* name, uint32_t flags,
                                      const SVector3& position, float referenceDistance,
                                      float volume, float rolloff, float maxDistance)
{
    SAudioSystem* audio = AudioSystem();
    if (audio == nullptr)
        return 0;
    return audio->PlayOwnerSound(owner, name, flags, position, referenceDistance, volume, rolloff,
                                 maxDistance);
}

int32_t SGraphic::GetSceneSoundState(SGraphicObject* owner, const char* name, int32_t key)
{
    SAudioSystem* audio = AudioSystem();
    return audio != nullptr ? audio->GetSoundState(owner, name, key) : 1;
}

void SGraphic::StopSceneOwnerSound(SGraphicObject* owner, const char* name, int32_t key)
{
    SAudioSystem* audio = AudioSystem();
    if (audio == nullptr || name == nullptr)
        return;
    // An unknown file plays nothing for anyone: there is nothing to stop.
    if (SAudioFile* file = audio->LoadAudioFile(name))
        audio->StopOwnerSound(owner, file, key);
}

void SGraphic::AddLiveParticles(int32_t count)
{
    if (count > 0)
        m_emitterCount += static_cast<uint32_t>(count);
}

void SGraphic::ReleaseAudioSystem()
{
    SAudioSystem* audio = m_audioSystem.exchange(nullptr);
    if (audio == nullptr)
        return;
    // Posted audio records find no system from now on, even while a holder keeps it alive.
    SAudioSystem* expected = audio;
    g_AudioSystem.compare_exchange_strong(expected, nullptr);
    audio->Release();
}

int32_t SGraphic::PostCommand(const char* name, SAudioCommandFunc run, const void* record,
                              uint32_t size)
{
    if (run == nullptr || (record == nullptr && size != 0) || size > MAX_AUDIO_ARGS)
        return 0;
    if (!m_threaded.load())
    {
        if (SAudioSystem* audio = AudioSystem())
            run(audio, record);
        return 1;
    }
    // An audio record carries the audio's own operation where the facade's records carry
    // their adjustment: the executor hands the arguments to it.
    alignas(8) uint8_t bytes[sizeof(SRecordHeader) + MAX_AUDIO_ARGS] = {};
    SRecordHeader header{&SGraphic::ExecAudioCommand, reinterpret_cast<uintptr_t>(run)};
    std::memcpy(bytes, &header, sizeof(header));
    if (size != 0)
        std::memcpy(bytes + sizeof(header), record, size);
    const uint32_t total = static_cast<uint32_t>(sizeof(header)) + ((size + 7u) & ~7u);
    return m_commands.Send(bytes, total, 0, name);
}

void SGraphic::ExecAudioCommand(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SRecordHeader header;
    if (!SReadRecord(record, size, &header) || header.adjustment == 0)
        return;
    // The records of a system already gone do nothing.
    SAudioSystem* audio = graphic->AudioSystem();
    if (audio == nullptr)
        return;
    const SAudioCommandFunc run = reinterpret_cast<SAudioCommandFunc>(header.adjustment);
    run(audio, record + sizeof(SRecordHeader));
}

SGraphicObject* SGraphic::FindSceneNode(int32_t nodeId)
{
    auto found = m_nodes.find(static_cast<uint32_t>(nodeId));
    return found != m_nodes.end() ? found->second : nullptr;
}

int32_t SGraphic::GetOwnerWorldPosition(SGraphicObject* owner, SVector3* position)
{
    // Only scene nodes stand somewhere; an owner that is not one keeps its sound where it began.
    auto* node = dynamic_cast<ISceneNode*>(owner);
    if (node == nullptr || position == nullptr)
        return 0;
    *position = node->GetWorldTranslation();
    return 1;
}

int32_t SGraphic::GetSceneCameraEye(SVector3* eye)
{
    ICamera* camera = MainCamera();
    if (camera == nullptr || eye == nullptr)
        return 0;
    *eye = camera->GetPosition(0);
    return 1;
}
