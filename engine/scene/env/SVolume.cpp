/*
 * Stores the settings of one environment volume and owns the optional sky that goes with them.
 * Serialize walks a single field list in both directions, the archive's mode deciding whether a
 * field is written or read, and leaves the tail to SerializeSky. A loaded sky is then completed by
 * PostLoad and moved on by Update. The volume's one reference to it comes in through SetSky or
 * SerializeSky and is given up in the destructor.
 */
#include "engine/scene/env/SVolume.h"

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/scene/env/SSky.h"
#include "engine/scene/env/SSkyMaterials.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SVolume, SSceneNode);

namespace
{
constexpr float VOLUME_DEFAULT_UNIT_SCALE = 100.0f;
constexpr float VOLUME_BOX_HALF = 10000.0f;

float UnitScale(ISceneSettings* settings)
{
    return settings != nullptr ? settings->GetWorldScale() : VOLUME_DEFAULT_UNIT_SCALE;
}

void VolumeString(SArchive& archive, std::string& text)
{
    if (archive.IsSaving() != 0)
        archive.WriteString(text);
    else
        archive.ReadString(text);
}
} // namespace

// With no host settings the unit scale is 100, so fog starts at 3000 and ends at 10000.
SVolume::SVolume()
    : FogStart(UnitScale(SceneHost().Settings) * 30.0f),
      FogEnd(UnitScale(SceneHost().Settings) * 100.0f)
{
    SetLocalBox(SBox{SVector3{-VOLUME_BOX_HALF, -VOLUME_BOX_HALF, -VOLUME_BOX_HALF},
                     SVector3{VOLUME_BOX_HALF, VOLUME_BOX_HALF, VOLUME_BOX_HALF}, SBox::FINITE});
}

SVolume::~SVolume()
{
    SetSky(nullptr);
}

void SVolume::SetSky(SSky* sky)
{
    if (m_sky != nullptr)
        m_sky->Release();
    m_sky = sky;
}

void SVolume::Serialize(SArchive& archive)
{
    SSceneNode::Serialize(archive);
    if (archive.HasFailed() != 0)
        return;
    using SSkyMaterials::Field;
    Field(archive, FogStart);
    Field(archive, FogEnd);
    Field(archive, FogColor);
    Field(archive, FogBlendTime);
    Field(archive, FogEnabled);
    Field(archive, AmbienceEnabled);
    Field(archive, AmbienceVolume);
    VolumeString(archive, AmbienceSound);
    Field(archive, AmbientColor);
    Field(archive, AmbientColorEnabled);
    Field(archive, AmbientColor2);
    Field(archive, VolumeValue);
    VolumeString(archive, VolumeText);
    for (float* value :
         {&AmbienceFadeTime, &AmbienceInterval, &CameraPitch, &CameraYaw, &VolumeDistance})
        Field(archive, *value);
    // The version decides the layout: a file of version 310 goes from VolumeDistance straight to
    // the sky flag, so reading music there would eat the sky's bytes. Saving goes by FILE_VERSION.
    const uint32_t version = archive.IsSaving() != 0 ? FILE_VERSION : archive.GetVersion();
    if (version >= MUSIC_VERSION)
    {
        VolumeString(archive, MusicName);
        Field(archive, MusicFadeIn);
        Field(archive, MusicFadeOut);
    }
    SerializeSky(archive);
}

void SVolume::SerializeSky(SArchive& archive)
{
    if (archive.IsSaving() != 0)
    {
        archive.WriteUInt32(m_sky != nullptr ? 1 : 0);
        if (m_sky != nullptr)
        {
            archive.WriteCString(m_sky->GetName());
            m_sky->Serialize(archive);
        }
        return;
    }
    // Reading replaces: the old sky goes first, so a file without one leaves null, and m_sky can
    // be assigned below without a release.
    SetSky(nullptr);
    uint32_t present = 0;
    archive.ReadUInt32(present);
    if (present == 0 || archive.HasFailed() != 0)
        return;
    char name[SKY_NAME_LIMIT + 1] = {};
    archive.ReadCString(name, sizeof(name));
    if (archive.HasFailed() != 0)
        return;
    SObject* object = SCRuntime::CreateObjectByName("SSky");
    SSky* sky = dynamic_cast<SSky*>(object);
    if (sky == nullptr)
    {
        if (object != nullptr)
            object->Release();
        // The sky's bytes have no stored length to skip by, so the archive is marked failed rather
        // than read on from the middle.
        archive.SetFailed();
        return;
    }
    sky->Serialize(archive);
    sky->SetName(name);
    // A sky cut short fails the volume: nothing half-read is kept.
    if (archive.HasFailed() != 0)
    {
        sky->Release();
        return;
    }
    m_sky = sky;
}

void SVolume::PostLoad()
{
    if (m_sky != nullptr)
        m_sky->PostLoad();
}

void SVolume::Render(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
}

void SVolume::Update(float seconds)
{
    SSceneNode::Update(seconds);
    if (m_sky != nullptr)
        m_sky->Breath(seconds);
}
