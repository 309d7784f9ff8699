/*
 * Keeps one positional sound in step with the camera. Each Update asks the audio system for the
 * state of this node's sound, then stops it, resumes it or hands over to UpdateSound, which starts
 * it when the interval allows. The ambience switch is tested before the range, and either one can
 * silence the node. The only playback state held here is the time of the last start, which
 * StopOwnSound resets.
 */
#include "engine/scene/env/SAudio.h"

#include "engine/audio/SAudioSystem.h"
#include "engine/audio/SPlaySoundDesc.h"
#include "engine/base/io/SArchive.h"
#include "engine/base/system/STime.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SAudio, SSceneNode);

namespace
{
// What the sound of a node reaches: the facade's audio system, or null.
SAudioSystem* SceneAudio(ISceneSound* sound)
{
    return sound != nullptr ? sound->GetSceneAudioSystem() : nullptr;
}

// The sound states GetSoundState answers.
constexpr int32_t STATE_PLAYING = 0;
constexpr int32_t STATE_STOPPED = 1;
constexpr int32_t STATE_PAUSED = 2;
} // namespace

SAudio::SAudio()
{
    SetLocalBox(
        SBox{SVector3{-100.0f, -100.0f, -100.0f}, SVector3{100.0f, 100.0f, 100.0f}, SBox::FINITE});
}

SAudio::~SAudio()
{
    // The audio system knows the sound by this node's pointer, so it has to be stopped while the
    // node still exists.
    if (SceneAudio(SceneHost().Sound) != nullptr)
        StopOwnSound();
}

void SAudio::Serialize(SArchive& archive)
{
    SSceneNode::Serialize(archive);
    if (archive.IsSaving())
    {
        // Values are stored by position without tags, so the order here and in the read branch
        // below must stay identical.
        archive.WriteFloat(m_volume);
        archive.WriteFloat(m_reserved);
        archive.WriteFloat(m_referenceDistance);
        archive.WriteFloat(m_range);
        archive.WriteString(m_soundFile);
        archive.WriteFloat(m_rolloff);
        archive.WriteFloat(m_interval);
        return;
    }
    archive.ReadFloat(m_volume);
    archive.ReadFloat(m_reserved);
    archive.ReadFloat(m_referenceDistance);
    archive.ReadFloat(m_range);
    archive.ReadString(m_soundFile);
    archive.ReadFloat(m_rolloff);
    archive.ReadFloat(m_interval);
}

uint32_t SAudio::GetMemorySize()
{
    const uint64_t bytes = static_cast<uint64_t>(SSceneNode::GetMemorySize()) +
                           m_soundFile.capacity() + sizeof(SAudio);
    // The sum is built in 64 bits and capped, so a large total cannot wrap to a small one.
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

int32_t SAudio::LineCheck(const SVector3& /*start*/, const SVector3& /*end*/,
                          SCheckResult* /*result*/)
{
    return 0;
}

uint32_t SAudio::AcceptCheckFlags(uint32_t flags)
{
    return flags & SOUND_CHECK_FLAG;
}

bool SAudio::IsOutOfRange()
{
    ISceneSound* sceneSound = SceneHost().Sound;
    SVector3 eye;
    if (sceneSound == nullptr || sceneSound->GetSceneCameraEye(&eye) == 0)
        return true;
    const SVector3 at = GetWorldTranslation();
    const float dx = at.x - eye.x;
    const float dy = at.y - eye.y;
    const float dz = at.z - eye.z;
    // Compares squares to avoid a root. With the default range of 3200 the limit is 10,240,000: an
    // eye 3000 away on x and 1000 on z gives 10,000,000 and is in range, as is one exactly at the
    // range.
    return dx * dx + dy * dy + dz * dz > m_range * m_range;
}

void SAudio::Update(float seconds)
{
    SSceneNode::Update(seconds);
    SAudioSystem* audio = SceneAudio(SceneHost().Sound);
    if (audio == nullptr)
        return;
    const int32_t state = audio->GetSoundState(this, m_soundFile.c_str(), -1);
    // Needs no null check: a non-null audio system above was obtained through this same pointer.
    ISceneSound* sceneSound = SceneHost().Sound;
    if (sceneSound->IsSceneAmbientSoundDisabled() != 0 &&
        m_referenceDistance <= AMBIENT_REFERENCE_LIMIT)
    {
        if (state != STATE_STOPPED)
            StopOwnSound();
        return;
    }
    if (IsOutOfRange())
    {
        if (state == STATE_PLAYING || state == STATE_PAUSED)
            StopOwnSound();
        return;
    }
    // In range, a paused sound is resumed, a stopped one may start, and a playing one is left
    // alone.
    if (state == STATE_PAUSED)
        audio->PauseOwnerSound(this, audio->LoadAudioFile(m_soundFile.c_str()), 0, -1);
    else if (state == STATE_STOPPED)
        UpdateSound();
}

void SAudio::UpdateSound()
{
    SAudioSystem* audio = SceneAudio(SceneHost().Sound);
    if (audio == nullptr)
        return;
    const uint32_t now = SGetMilliSecondes();
    // The interval runs from start to start, not from the end of the sound. Unsigned subtraction
    // survives the counter's wrap: a start at 4294967196 and a now of 100 give 200 ms. With an
    // interval of 0 the test never holds, so a stopped loop restarts at once.
    if (m_lastPlayMs != 0 && static_cast<float>(now - m_lastPlayMs) < m_interval * 1000.0f)
        return;
    m_lastPlayMs = now;
    const uint32_t flags = m_interval <= 0.0f ? SOUND_FLAG_LOOP : 0;
    audio->PlayOwnerSound(this, m_soundFile.c_str(), flags, GetWorldTranslation(),
                          m_referenceDistance, m_volume, m_rolloff, m_range);
}

void SAudio::StopOwnSound()
{
    // Clearing the time lets the sound start without waiting when the camera comes back. A
    // one-shot that had already ended when the camera left does not pass through here and keeps
    // its interval.
    m_lastPlayMs = 0;
    if (SAudioSystem* audio = SceneAudio(SceneHost().Sound))
        audio->StopOwnerSound(this, audio->LoadAudioFile(m_soundFile.c_str()), -1);
}
