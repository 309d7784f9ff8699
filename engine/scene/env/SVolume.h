#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/IVolume.h"

class SSky;

/// A box of the world that describes the environment inside it: fog, an ambient sound, a piece
/// of music, two ambient colours, the camera's default angles and an optional sky of its own.
/// The scene keeps every placed volume and chooses the one holding the camera each frame.
/// Registered as "SVolume". Render thread only.
class SVolume : public SSceneNode, public IVolume
{
    S_DECLARE_CLASS(SVolume)

public:
    /// The render layer of volumes (the scene draws none of them).
    static constexpr uint32_t RENDER_LAYER = 9;
    /// The check flag of the picks that see volumes.
    static constexpr uint32_t VOLUME_CHECK_FLAG = 0x40;
    /// The file version from which the music group is stored.
    static constexpr uint32_t MUSIC_VERSION = 311;
    /// Longest sky name read (its buffer less the terminator).
    static constexpr uint32_t SKY_NAME_LIMIT = 255;

    SVolume();

    /// The common fields, the volume's groups, the music from MUSIC_VERSION, then the sky.
    void Serialize(SArchive& archive) override;
    /// The sky's PostLoad.
    void PostLoad() override;
    /// Nothing: volumes are not drawn.
    void Render(IRenderInterface* renderInterface, SViewport* view) override;
    /// The node's update, then the sky's advance.
    void Update(float seconds) override;
    uint32_t GetRenderLayer() override { return RENDER_LAYER; }
    uint32_t AcceptCheckFlags(uint32_t flags) override { return flags & VOLUME_CHECK_FLAG; }

    // IVolume.
    SVector3 GetPosition() override { return SSceneNode::GetPosition(); }
    float GetCameraYaw() override { return CameraYaw; }
    float GetCameraPitch() override { return CameraPitch; }

    /// The sky (borrowed), or null.
    SSky* GetSky() const { return m_sky; }
    /// Replaces the sky (the volume takes the reference given).
    void SetSky(SSky* sky);

    float FogStart;
    float FogEnd;
    uint32_t FogColor = 0xFFFF8040u;
    float FogBlendTime = 5.0f;
    float VolumeValue = 0.0f;
    uint32_t FogEnabled = 0;
    std::string AmbienceSound;
    float AmbienceVolume = 1.0f;
    float AmbienceFadeTime = 5.0f;
    float AmbienceInterval = 30.0f;
    uint32_t AmbienceEnabled = 0;
    uint32_t AmbientColor = 0xFF1A1A1Au;
    uint32_t AmbientColor2 = 0;
    uint32_t AmbientColorEnabled = 0;
    float CameraPitch = 45.0f;
    float CameraYaw = 0.0f;
    float VolumeDistance = 1000.0f;
    std::string VolumeText;
    std::string MusicName;
    float MusicFadeIn = 0.0f;
    float MusicFadeOut = 0.0f;

protected:
    /// Releases the sky.
    ~SVolume() override;

private:
    void SerializeSky(SArchive& archive);

    SSky* m_sky = nullptr; // owned
};
