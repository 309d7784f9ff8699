/*
 * Loads, saves, advances and releases what a sky is made of. Serialize walks the body in one fixed
 * order, PostLoad then copies the dome settings into the generated streams, and Breath turns the
 * domes and bands and moves the effects with the camera. The sky holds a reference to each band,
 * effect and material in its lists, and ReleaseContents drops them before a load and at
 * destruction. A failed read ends the load early, and what was read until then stays owned.
 */
#include "engine/scene/env/SSky.h"

#include <algorithm>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/SGetMaterial.h"
#include "engine/scene/env/SAmbience.h"
#include "engine/scene/env/SSkyEffect.h"
#include "engine/scene/env/SSkyMaterials.h"
#include "engine/scene/env/SSkyMeshOBject.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"

// The sky's four classes register here, together.
S_IMPLEMENT_CLASS(SSky, SGraphicObject);
S_IMPLEMENT_CLASS(SSkyMeshOBject, SGraphicObject);
S_IMPLEMENT_CLASS(SSkyEffect, SGraphicObject);
S_IMPLEMENT_CLASS(SAmbience, SGraphicObject);

namespace
{
// The smallest entry of a counted list: its u32 present flag or reference flag.
constexpr uint32_t SKY_FILE_MIN_ENTRY_BYTES = 4;
constexpr int32_t SKY_FILE_DOME_LOAD_PRIORITY = 0;

void SkyFileBands(SArchive& archive, float* bands)
{
    for (int i = 0; i < 4; ++i)
        SSkyMaterials::Field(archive, bands[i]);
}

// Reads a list count and checks that so many entries can still follow; 0 marks the archive
// failed.
int32_t SkyFileReadCount(SArchive& archive, uint32_t* count)
{
    archive.ReadUInt32(*count);
    if (archive.HasFailed() != 0)
        return 0;
    const uint32_t size = archive.GetSize();
    const uint32_t position = archive.Tell();
    // A position past the end counts as no bytes left instead of wrapping to a huge number.
    const uint32_t left = position < size ? size - position : 0;
    // With 40 bytes left at most 10 entries fit, so a count of 11 fails before any entry is read.
    // Dividing the bytes, rather than multiplying the count, cannot overflow.
    if (*count > left / SKY_FILE_MIN_ENTRY_BYTES)
    {
        archive.SetFailed();
        return 0;
    }
    return 1;
}

// A texture of the first dome to wait for: the material itself or the texture under it.
STexture* SkyFileDomeTexture(SMaterial* material)
{
    if (STexture* texture = dynamic_cast<STexture*>(material))
        return texture;
    // The result is null when no texture is found, which AreMaterialsLoaded takes as nothing to
    // wait for.
    IMaterialSource* found = SGetMaterial<SMaterialKind::STexture>(material, nullptr);
    return found != nullptr ? dynamic_cast<STexture*>(found->GetMaterialObject()) : nullptr;
}
} // namespace

SSky::~SSky()
{
    ReleaseContents();
    for (SDome& dome : m_domes)
    {
        // The streams are members of the dome, so ReleaseContents does not cover their device
        // resources; they are released by key.
        SMaterialReleaseResource(dome.vertices.GetResourceKey());
        SMaterialReleaseResource(dome.indices.GetResourceKey());
    }
    SMaterialReleaseResource(m_coronaStream.GetResourceKey());
    ReleaseSunNode();
}

void SSky::ReleaseSunNode()
{
    if (m_sunNode == nullptr)
        return;
    // The sun leaves the scene with the sky: nothing else would ever take it out.
    if (IOctreeSceneManager* scene = m_sunNode->GetSceneManager())
        scene->RemoveSceneNode(m_sunNode);
    // The reference is dropped after the removal, so the node stays alive while the scene manager
    // works on it.
    m_sunNode->Release();
    m_sunNode = nullptr;
    // The corona stream must not keep pointing at a node the sky no longer holds.
    m_coronaStream.Node = nullptr;
}

// Leaves the lists empty and the pointers null, so a second call does nothing. Null slots are
// expected, since loading stores one for an entry of another class. Settings, streams and the sun
// node are untouched.
void SSky::ReleaseContents()
{
    for (SSkyMeshOBject* mesh : m_meshes)
        if (mesh != nullptr)
            mesh->Release();
    m_meshes.clear();
    for (SDome& dome : m_domes)
    {
        for (SMaterial*& material : dome.materials)
            SSkyMaterials::Release(material);
        dome.materials.clear();
    }
    for (SSkyEffect* effect : m_effects)
        if (effect != nullptr)
            effect->Release();
    m_effects.clear();
    if (m_ambience != nullptr)
        m_ambience->Release();
    m_ambience = nullptr;
    if (m_sunMaterial != nullptr)
        m_sunMaterial->Release();
    m_sunMaterial = nullptr;
}

// Reading and writing.

void SSky::Serialize(SArchive& archive)
{
    SGraphicObject::Serialize(archive);
    // Loading appends to the lists and overwrites the ambience and sun pointers, so earlier
    // contents must go first or they would leak and mix with the new ones.
    if (archive.IsSaving() == 0)
        ReleaseContents();
    SSkyMaterials::Field(archive, Radius);
    if (SerializeObjects(archive, m_meshes) == 0)
        return;
    SerializeSettings(archive);
    if (SerializeObjects(archive, m_effects) == 0)
        return;
    if (SerializeMaterials(archive, m_domes[0].materials) == 0 ||
        SerializeMaterials(archive, m_domes[1].materials) == 0 ||
        SerializeSunMaterial(archive) == 0)
        return;
    // A file of version 324 ends after the sun material, and the ambience then stays null from
    // ReleaseContents.
    const uint32_t version = archive.IsSaving() != 0 ? FILE_VERSION : archive.GetVersion();
    if (version >= AMBIENCE_VERSION)
        SerializeAmbience(archive);
}

// The sequence is the file layout for both directions, so moving a line breaks existing files. The
// first dome stores just its bands, azimuth offset, turning flag and angle; its other settings
// keep their values in memory. Read failures are not tested here: the count read that follows in
// Serialize tests for them.
void SSky::SerializeSettings(SArchive& archive)
{
    SDome& first = m_domes[0];
    SDome& second = m_domes[1];
    SSkyMaterials::Field(archive, SphereMode);
    SSkyMaterials::Field(archive, ValueA);
    SkyFileBands(archive, first.bands);
    SSkyMaterials::Field(archive, SunOn);
    for (float* value :
         {&SunFadeSpeed, &SunSize, &SunPitch, &SunYaw, &ValueC, &ValueD, &FogAmount, &ValueE})
        SSkyMaterials::Field(archive, *value);
    SSkyMaterials::Field(archive, ColorG);
    SSkyMaterials::Field(archive, ValueF);
    SSkyMaterials::Field(archive, ValueH);
    SSkyMaterials::Field(archive, first.azimuthOffset);
    SSkyMaterials::Field(archive, first.turning);
    SSkyMaterials::Field(archive, first.angle);
    SSkyMaterials::Field(archive, second.on);
    SSkyMaterials::Field(archive, second.value);
    SSkyMaterials::Field(archive, second.azimuthOffset);
    SSkyMaterials::Field(archive, second.turning);
    SSkyMaterials::Field(archive, second.rate);
    SSkyMaterials::Field(archive, second.angle);
    SSkyMaterials::Field(archive, second.tilt);
    SkyFileBands(archive, second.bands);
    SSkyMaterials::Field(archive, SunDrawnDirectly);
}

// Writes or reads a count followed by that many embedded objects. When reading fails midway, the
// objects already read stay in the list for ReleaseContents to release.
template <class T> int32_t SSky::SerializeObjects(SArchive& archive, std::vector<T*>& objects)
{
    if (archive.IsSaving() != 0)
    {
        archive.WriteUInt32(static_cast<uint32_t>(objects.size()));
        for (T* object : objects)
            SWriteEmbeddedObject(archive, object);
        return 1;
    }
    uint32_t count = 0;
    if (SkyFileReadCount(archive, &count) == 0)
        return 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        SGraphicObject* object = nullptr;
        if (SReadEmbeddedObject(archive, object) == 0)
            return 0;
        T* kept = dynamic_cast<T*>(object);
        if (kept == nullptr && object != nullptr)
            object->Release();
        // An object of another class has been released by now, but its null slot is kept, so the
        // list length still equals the stored count.
        objects.push_back(kept);
    }
    return 1;
}

int32_t SSky::SerializeMaterials(SArchive& archive, std::vector<SMaterial*>& materials)
{
    if (archive.IsSaving() != 0)
    {
        archive.WriteUInt32(static_cast<uint32_t>(materials.size()));
        for (SMaterial*& material : materials)
            SSkyMaterials::SerializeRef(archive, material);
        return 1;
    }
    uint32_t count = 0;
    if (SkyFileReadCount(archive, &count) == 0)
        return 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        SMaterial* material = nullptr;
        if (SSkyMaterials::SerializeRef(archive, material) == 0)
            return 0;
        // Null materials are kept too: PostLoad takes the number of dome segments from the list
        // length, so dropping one would shift the others.
        materials.push_back(material);
    }
    return 1;
}

// The sun material is embedded as a present flag, a name and its own body, not as a reference like
// the dome materials.
int32_t SSky::SerializeSunMaterial(SArchive& archive)
{
    if (archive.IsSaving() != 0)
    {
        archive.WriteUInt32(m_sunMaterial != nullptr ? 1 : 0);
        if (m_sunMaterial != nullptr)
        {
            archive.WriteCString(m_sunMaterial->GetName() != nullptr ? m_sunMaterial->GetName()
                                                                     : "");
            m_sunMaterial->Serialize(archive);
        }
        return 1;
    }
    uint32_t present = 0;
    archive.ReadUInt32(present);
    // A flag other than 1 means no sun material, which is a success, and nothing more is read for
    // it.
    if (present != 1 || archive.HasFailed() != 0)
        return archive.HasFailed() == 0 ? 1 : 0;
    // Room for 256 characters and the terminator.
    char name[SUN_NAME_LIMIT + 1] = {};
    archive.ReadCString(name, sizeof(name));
    if (archive.HasFailed() != 0)
        return 0;
    // Stored in the member before its body is read, so ReleaseContents still finds and releases it
    // if that read fails.
    m_sunMaterial = new SParticleMaterial();
    m_sunMaterial->SetName(name);
    m_sunMaterial->Serialize(archive);
    return archive.HasFailed() == 0 ? 1 : 0;
}

void SSky::SerializeAmbience(SArchive& archive)
{
    if (archive.IsSaving() != 0)
    {
        SWriteEmbeddedObject(archive, m_ambience);
        return;
    }
    SGraphicObject* object = nullptr;
    if (SReadEmbeddedObject(archive, object) == 0)
        return;
    // The ambience takes over the reference; an object of another class is released and leaves
    // none.
    m_ambience = dynamic_cast<SAmbience*>(object);
    if (m_ambience == nullptr && object != nullptr)
        object->Release();
}

void SSky::PostLoad()
{
    for (uint32_t d = 0; d < 2; ++d)
    {
        SDome& dome = m_domes[d];
        // Each material slot makes one segment, up to the stream's limit. Vertices and indices
        // must get the same number, or the indices would not match the vertices.
        dome.vertices.Segments = static_cast<uint32_t>(
            std::min<size_t>(dome.materials.size(), SSkySphereVertexStream::MAX_SEGMENTS));
        dome.indices.Segments = dome.vertices.Segments;
        for (int i = 0; i < 4; ++i)
            dome.vertices.Bands[i] = dome.bands[i];
        dome.vertices.AzimuthOffset = dome.azimuthOffset;
        // The sphere mode applies to the first dome; the second is built with 0.
        dome.vertices.SphereMode = d == 0 ? SphereMode : 0;
        // The revisions move after the settings are in place, so that the device uploads the new
        // geometry.
        dome.vertices.IncrementRevision();
        dome.indices.IncrementRevision();
    }
    m_lastSphereMode = SphereMode;
    for (SSkyMeshOBject* mesh : m_meshes)
        if (mesh != nullptr)
            mesh->PrepareStreams();
    // The sun material was read from the sky's own body, so its load is completed here by a direct
    // call.
    if (m_sunMaterial != nullptr)
        m_sunMaterial->FileOverlapAsynComplete(nullptr, 1);
}

// The frame.

void SSky::Breath(float seconds)
{
    const SSceneHost host = SceneHost();
    // Without a loaded scene map nothing advances, so the angles hold still too.
    if (host.Maps == nullptr || host.Maps->GetLoadedSceneMap() == nullptr)
        return;
    for (SDome& dome : m_domes)
        if (dome.turning != 0)
            dome.angle = SSkyAdvanceAngle(dome.angle, dome.rate, seconds);
    for (SSkyMeshOBject* mesh : m_meshes)
        if (mesh != nullptr)
            mesh->Breath(seconds);
    ICamera* camera = host.View->GetSceneCamera();
    SVector3 eye{0.0f, 0.0f, 0.0f};
    if (camera != nullptr)
        eye = camera->GetPosition(0);
    // Without a camera the effects get null rather than the origin, so they can tell that the
    // position is unknown. The pointer is to a local and is valid during the call alone.
    for (SSkyEffect* effect : m_effects)
        if (effect != nullptr)
            effect->Breath(seconds, camera != nullptr ? &eye : nullptr, host.Resources);
}

int32_t SSky::AreMaterialsLoaded()
{
    IResourceHost* resources = SceneHost().Resources;
    if (resources == nullptr || resources->IsDownloadEnabled() == 0)
        return 1;
    // The loop goes on after the first missing texture, so one call asks for all of them. Callers
    // repeat the call until it returns 1.
    int32_t loaded = 1;
    for (SMaterial* material : m_domes[0].materials)
    {
        STexture* texture = material != nullptr ? SkyFileDomeTexture(material) : nullptr;
        // A failed texture counts as done, or the wait would never end.
        if (texture == nullptr || texture->IsLoaded() != 0 || texture->IsFailed() != 0)
            continue;
        SSkyMaterials::RequestLoad(texture, SKY_FILE_DOME_LOAD_PRIORITY);
        loaded = 0;
    }
    return loaded;
}
