#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/node/SSceneNode.h"

class SAudioSystem;

/// A positional sound placed in a map: it plays while the camera is within its range, looping
/// or once every interval, and stops when the camera leaves. The audio system keeps every bit
/// of the sound's state with this node as its owner; the node only remembers when it last
/// started the sound. Registered as "SAudio" so that map and scene files create it. Render
/// thread only.
class SAudio : public SSceneNode
{
    S_DECLARE_CLASS(SAudio)

public:
    /// The check flag of the picks that see sound nodes.
    static constexpr uint32_t SOUND_CHECK_FLAG = 0x20;
    /// A reference distance up to this marks the sound as ambient (silenced with the ambience).
    static constexpr float AMBIENT_REFERENCE_LIMIT = 1000000.0f;

    SAudio();

    /// The common fields, then volume, the reserved value, reference distance, range, sound
    /// name, roll-off and interval.
    void Serialize(SArchive& archive) override;
    uint32_t GetMemorySize() override;
    /// Never hits.
    int32_t LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result) override;
    /// The flags masked with SOUND_CHECK_FLAG.
    uint32_t AcceptCheckFlags(uint32_t flags) override;
    /// The node's own update, then the sound against the camera and the ambience switch.
    void Update(float seconds) override;

    /// Starts the sound unless it started less than an interval ago.
    void UpdateSound();
    /// Forgets the last start and stops the node's sound.
    void StopOwnSound();

    float GetVolume() const { return m_volume; }
    float GetReserved() const { return m_reserved; }
    float GetReferenceDistance() const { return m_referenceDistance; }
    float GetRange() const { return m_range; }
    const std::string& GetSoundFile() const { return m_soundFile; }
    float GetRolloff() const { return m_rolloff; }
    float GetInterval() const { return m_interval; }
    uint32_t GetLastPlayTime() const { return m_lastPlayMs; }
    void SetVolume(float volume) { m_volume = volume; }
    void SetReserved(float value) { m_reserved = value; }
    void SetReferenceDistance(float distance) { m_referenceDistance = distance; }
    void SetRange(float range) { m_range = range; }
    void SetSoundFile(const std::string& name) { m_soundFile = name; }
    void SetRolloff(float rolloff) { m_rolloff = rolloff; }
    void SetInterval(float seconds) { m_interval = seconds; }

protected:
    /// Stops the sound before the node goes.
    ~SAudio() override;

private:
    /// Whether the current camera's eye is farther than the range from where the node is
    /// drawn; true without a camera.
    bool IsOutOfRange();

    float m_volume = 1.0f;
    float m_reserved = 1.0f;
    float m_referenceDistance = 32.0f;
    float m_range = 3200.0f;
    std::string m_soundFile;
    float m_rolloff = 1.0f;
    float m_interval = 0.0f;
    uint32_t m_lastPlayMs = 0; // 0: never started
};
