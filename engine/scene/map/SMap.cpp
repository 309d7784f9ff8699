/*
 * Loads, saves, places and empties one map. Serialize fills the node list, the light maps and the
 * settings; when the load ends, FileOverlapAsynComplete reads the slot's navigation, publishes the
 * result, completes the nodes and places them in the slot's scene, then builds the batches. The
 * node list holds the references, while the fluid list, the name map and the batches only point at
 * its nodes, so these must not outlive it. Slots are reached through the scene host, which
 * therefore has to be set before the load completes. The readiness queries also act as requests:
 * they start or refresh the loads they find missing.
 */
#include "engine/scene/map/SMap.h"

#include <cstring>
#include <string>

#include "engine/audio/SAudioSystem.h"
#include "engine/base/io/SArchive.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/IResourceLoader.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/env/SFluid.h"
#include "engine/scene/env/SVolume.h"
#include "engine/scene/light/SLightMapResource.h"
#include "engine/scene/map/SNavigation.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SMap, SGraphicObject);

namespace
{
// The least a node entry takes in the file: its present flag.
constexpr uint32_t NODE_ENTRY_BYTES = 4;
// Files up to this version carry 48 bytes after the lighting scales that nothing reads.
constexpr uint32_t LAST_VERSION_WITH_SKIPPED_BLOCK = 302;
constexpr uint32_t SKIPPED_BLOCK_BYTES = 48;
// The first file version that carries each group of fields. For an older file ReadFields leaves
// the group alone, so its members keep what they held before the read, which on a fresh map is the
// defaults of Reset.
constexpr uint32_t SKELETAL_BUCKET_VERSION = 312;
constexpr uint32_t BLOOM_VERSION = 317;
constexpr uint32_t DEPTH_OF_FIELD_VERSION = 323;
constexpr uint32_t GLOBAL_LIGHT_VERSION = 339;
constexpr uint32_t GLOBAL_LIGHT_MODE_VERSION = 365;

// Gives 0 at or past the end, where the unsigned subtraction would wrap to a huge number and let
// the size checks built on it pass.
uint32_t BytesLeft(SArchive& archive)
{
    return archive.GetSize() > archive.Tell() ? archive.GetSize() - archive.Tell() : 0;
}
} // namespace

SMap::SMap()
{
    // Bounds has no default of its own in the class, so this call is what gives a new map its box
    // of 50000 to each side.
    Reset();
    m_batches.map = this;
}

SMap::~SMap()
{
    // The batches point at the instances: they go first.
    DestroyBatches();
    ReleaseSceneNodes();
    SetLightMapResource(nullptr);
    SetCameraAction(nullptr);
}

void SMap::Reset()
{
    RenderSettingA = 3;
    RenderSettingB = 0;
    SettingC = 0;
    SettingD = 0;
    Bounds = SBox{SVector3{-50000.0f, -50000.0f, -50000.0f}, SVector3{50000.0f, 50000.0f, 50000.0f},
                  SBox::FINITE};
    LightingScales[0] = 0.0f;
    LightingScales[1] = 1.0f;
    LightingScales[2] = 1.0f;
    SkeletalBucketSwitch = 0;
    BloomIntensity = 1.3f;
    BaseIntensity = 0.85f;
    BaseSaturation = 1.0f;
    BloomSaturation = 1.0f;
    BloomThreshold = 0.55f;
    BloomBlurSpread = 2.0f;
    DofDistances[0] = 40.0f;
    DofDistances[1] = 100.0f;
    DofDistances[2] = 28000.0f;
    DofStepScale = 2.0f;
    DofBlurSpread = 1.5f;
    GlobalLightVector = SVector3{0.3f, 1.0f, 0.8f};
    GlobalColor = 0xFFFFFFFFu;
    GlobalLightMode = 1;
}

// The name map and the fluid list hold bare pointers to the same nodes, so they are emptied
// together with the list that keeps those nodes alive.
void SMap::ReleaseSceneNodes()
{
    for (SSceneNode* node : m_sceneNodes)
        if (node != nullptr)
            node->Release();
    m_sceneNodes.clear();
    m_nodeNames.clear();
    m_fluids.clear();
}

void SMap::SetSceneHost(const SSceneHost* host)
{
    m_sceneHost = host;
    // The host may arrive before or after the light maps; this and SetLightMapResource together
    // cover both orders.
    if (m_lightMaps != nullptr)
        m_lightMaps->SetSceneHost(host);
}

void SMap::SetLightMapResource(SLightMapResource* resource)
{
    if (m_lightMaps != nullptr)
    {
        // The link is cleared only while it still names this map: if another map has claimed the
        // resource since, that map stays its owner.
        if (m_lightMaps->GetOwnerMap() == this)
            m_lightMaps->SetOwnerMap(nullptr);
        m_lightMaps->Release();
    }
    // The caller's reference is taken over as it is, without an AddRef, unlike in SetCameraAction.
    m_lightMaps = resource;
    if (m_lightMaps != nullptr)
    {
        m_lightMaps->SetOwnerMap(this);
        m_lightMaps->SetSceneHost(m_sceneHost);
    }
}

void SMap::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
        WriteFields(archive);
    else
        ReadFields(archive);
}

void SMap::ReadSceneNodes(SArchive& archive)
{
    // A second read replaces the nodes of the first instead of adding to them.
    ReleaseSceneNodes();
    uint32_t count = 0;
    archive.ReadUInt32(count);
    if (archive.HasFailed() != 0)
        return;
    // Every entry takes at least its flag: a larger count is not this file's.
    if (count > BytesLeft(archive) / NODE_ENTRY_BYTES)
    {
        archive.SetFailed();
        return;
    }
    // The check above bounds this allocation: with 40 bytes left in the file, any count over 10
    // has already failed.
    m_sceneNodes.reserve(count);
    for (uint32_t i = 0; i < count && archive.HasFailed() == 0; ++i)
    {
        SGraphicObject* object = nullptr;
        if (SReadEmbeddedObject(archive, object) == 0)
            break;
        SSceneNode* node = dynamic_cast<SSceneNode*>(object);
        // An object of another class is given back, and a null entry takes its place, so later
        // entries keep their positions in the list.
        if (node == nullptr && object != nullptr)
            object->Release();
        m_sceneNodes.push_back(node);
    }
}

void SMap::ReadFields(SArchive& archive)
{
    const uint32_t version = archive.GetVersion();
    ReadSceneNodes(archive);
    if (archive.HasFailed() != 0)
        return;
    SGraphicObject* reference = nullptr;
    if (SReadObjectRef(archive, reference) == 0)
        return;
    SLightMapResource* lightMaps = dynamic_cast<SLightMapResource*>(reference);
    // The reference that came with the read object must end up somewhere: SetLightMapResource
    // takes it, or it is released here when the object is of another class.
    if (lightMaps == nullptr && reference != nullptr)
        reference->Release();
    SetLightMapResource(lightMaps);

    archive.ReadUInt32(SettingC);
    archive.ReadFloat(Bounds.minimum.x).ReadFloat(Bounds.minimum.y).ReadFloat(Bounds.minimum.z);
    archive.ReadFloat(Bounds.maximum.x).ReadFloat(Bounds.maximum.y).ReadFloat(Bounds.maximum.z);
    archive.ReadInt32(Bounds.state);
    archive.ReadUInt32(RenderSettingA).ReadUInt32(RenderSettingB);
    for (float& scale : LightingScales)
        archive.ReadFloat(scale);
    if (version <= LAST_VERSION_WITH_SKIPPED_BLOCK)
    {
        // A block cut by the end of the file is a broken file, not one to read past.
        if (BytesLeft(archive) < SKIPPED_BLOCK_BYTES)
            archive.SetFailed();
        else
            archive.Skip(SKIPPED_BLOCK_BYTES);
    }
    // From here on each group depends on the version alone. A file of version 320, for example,
    // supplies the bucket switch and the bloom values, but no depth of field and no global light.
    if (version >= SKELETAL_BUCKET_VERSION)
        archive.ReadUInt32(SkeletalBucketSwitch);
    if (version >= BLOOM_VERSION)
    {
        archive.ReadFloat(BaseIntensity).ReadFloat(BaseSaturation).ReadFloat(BloomIntensity);
        archive.ReadFloat(BloomSaturation).ReadFloat(BloomThreshold).ReadFloat(BloomBlurSpread);
    }
    if (version >= DEPTH_OF_FIELD_VERSION)
    {
        archive.ReadUInt32(SettingD).ReadFloat(DofBlurSpread).ReadFloat(DofStepScale);
        // The file holds the distances as far, focus, near, the reverse of the array's order.
        archive.ReadFloat(DofDistances[2]).ReadFloat(DofDistances[1]).ReadFloat(DofDistances[0]);
    }
    if (version >= GLOBAL_LIGHT_VERSION)
    {
        archive.ReadFloat(GlobalLightVector.x).ReadFloat(GlobalLightVector.y);
        archive.ReadFloat(GlobalLightVector.z).ReadUInt32(GlobalColor);
    }
    if (version >= GLOBAL_LIGHT_MODE_VERSION)
        archive.ReadUInt32(GlobalLightMode);
}

// Writes every group without a version test and leaves out the skipped block, which is the layout
// ReadFields expects from version 365 on. The order must stay the same in both methods, since
// nothing in the file marks where a field begins.
void SMap::WriteFields(SArchive& archive)
{
    archive.WriteUInt32(static_cast<uint32_t>(m_sceneNodes.size()));
    // Null entries are passed on too, because the count written above includes them.
    for (SSceneNode* node : m_sceneNodes)
        SWriteEmbeddedObject(archive, node);
    SWriteObjectRef(archive, m_lightMaps);
    archive.WriteUInt32(SettingC);
    archive.WriteFloat(Bounds.minimum.x).WriteFloat(Bounds.minimum.y).WriteFloat(Bounds.minimum.z);
    archive.WriteFloat(Bounds.maximum.x).WriteFloat(Bounds.maximum.y).WriteFloat(Bounds.maximum.z);
    archive.WriteInt32(Bounds.state);
    archive.WriteUInt32(RenderSettingA).WriteUInt32(RenderSettingB);
    for (float scale : LightingScales)
        archive.WriteFloat(scale);
    archive.WriteUInt32(SkeletalBucketSwitch);
    archive.WriteFloat(BaseIntensity).WriteFloat(BaseSaturation).WriteFloat(BloomIntensity);
    archive.WriteFloat(BloomSaturation).WriteFloat(BloomThreshold).WriteFloat(BloomBlurSpread);
    archive.WriteUInt32(SettingD).WriteFloat(DofBlurSpread).WriteFloat(DofStepScale);
    archive.WriteFloat(DofDistances[2]).WriteFloat(DofDistances[1]).WriteFloat(DofDistances[0]);
    archive.WriteFloat(GlobalLightVector.x).WriteFloat(GlobalLightVector.y);
    archive.WriteFloat(GlobalLightVector.z).WriteUInt32(GlobalColor);
    archive.WriteUInt32(GlobalLightMode);
}

// Compares names, so the slot it finds may hold a different object of the same name;
// FindSlotByPointer accepts only this very map. Load completion uses the first for the navigation
// and the second for placing nodes.
int32_t SMap::FindSlotByName()
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    if (sceneMaps == nullptr)
        return -1;
    for (uint32_t i = 0; i < sceneMaps->GetSceneMapSlotCount(); ++i)
    {
        SGraphicObject* map = sceneMaps->GetSlotSceneMap(i);
        if (map != nullptr && std::strcmp(map->GetName(), GetName()) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t SMap::FindSlotByPointer()
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    if (sceneMaps == nullptr)
        return -1;
    for (uint32_t i = 0; i < sceneMaps->GetSceneMapSlotCount(); ++i)
        if (sceneMaps->GetSlotSceneMap(i) == this)
            return static_cast<int32_t>(i);
    return -1;
}

void SMap::FileOverlapAsynComplete(void* reserved, int32_t result)
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    const int32_t named = FindSlotByName();
    // The navigation is read whatever the result: the logic walks on it while the map fails. It
    // is read before the map's outcome is published: a navigation file that is there but
    // damaged fails the map, since nothing could be placed on it, and whoever waits for the map
    // must never see it loaded first.
    INavigation* slotNavigation = sceneMaps != nullptr && named >= 0
                                      ? sceneMaps->GetSlotNavigation(static_cast<uint32_t>(named))
                                      : nullptr;
    if (SNavigation* navigation = dynamic_cast<SNavigation*>(slotNavigation))
    {
        // The navigation of the map's slot works with the map's parts.
        navigation->SetSceneHost(m_sceneHost);
        navigation->PrepareLoad();
        std::string fault;
        // A failed read turns a loaded map into a failed one only when it also gives a reason.
        // With an empty text the map's own result stands, and a result that was not 1 is never
        // changed here.
        if (navigation->Read(&fault) == 0 && !fault.empty() && result == 1)
        {
            SGraphicOutputLine(std::string("Warning: Map ") + GetName() + ": its navigation file " +
                               navigation->GetName() + " " + fault);
            result = 0;
        }
        navigation->SetLoaded(1);
    }
    SGraphicObject::FileOverlapAsynComplete(reserved, result);
    if (result == 0)
        SGraphicOutputLine(std::string("Warning: Map ") + GetName() + " Load Failed!");
    if (sceneMaps == nullptr || named < 0)
        return;
    if (result == 1)
    {
        // If the slot found by name holds another object, the pointer search gives -1: the nodes
        // are still completed and listed, but they enter no scene and register no collision.
        PlaceSceneNodes(FindSlotByPointer());
        sceneMaps->BindSceneMapCurves();
    }
    // Comes after the placing, so that the nodes have been through PostLoad and their missing
    // meshes have been requested.
    BuildStaticMeshBatches();
    sceneMaps->ReportSceneMapLoaded(this);
    sceneMaps->ApplySceneMapGlobalLight(GlobalLightMode, GlobalColor, GlobalLightVector);
}

void SMap::PlaceSceneNodes(int32_t slot)
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    // A slot of 0 or more comes from FindSlotByPointer, which finds one only when the host has its
    // map slots, so the pointer is set whenever it is used here.
    IOctreeSceneManager* scene =
        slot >= 0 ? sceneMaps->GetSlotSceneManager(static_cast<uint32_t>(slot)) : nullptr;
    m_fluids.clear();
    for (SSceneNode* node : m_sceneNodes)
    {
        if (node == nullptr)
            continue;
        // The host goes first, so that PostLoad can already reach the facade's parts.
        node->SetSceneHost(m_sceneHost);
        node->PostLoad();
        if (scene != nullptr)
            scene->AddSceneNode(node);
        RegisterCollision(node, slot);
        if (SFluid* fluid = dynamic_cast<SFluid*>(node))
            m_fluids.push_back(fluid);
        if (SEffect* effect = dynamic_cast<SEffect*>(node))
            effect->IsMapEffect = 1;
        SStaticMeshInstance* instance = dynamic_cast<SStaticMeshInstance*>(node);
        SStaticMesh* mesh = instance != nullptr ? instance->GetMesh() : nullptr;
        // Several instances can share one mesh; the pending test keeps the later ones from
        // requesting it again.
        if (mesh != nullptr && mesh->IsLoaded() == 0 && mesh->IsPending() == 0)
            mesh->LoadOverlapped(2);
    }
    BuildNameMap();
}

void SMap::RegisterCollision(SSceneNode* node, int32_t slot)
{
    SStaticMeshInstance* instance = dynamic_cast<SStaticMeshInstance*>(node);
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    // Nodes that are not static mesh instances, or that carry no shape, are passed over silently,
    // and so is every node when the map sits in no slot.
    if (instance == nullptr || instance->HasCollisionShape == 0 || slot < 0 || sceneMaps == nullptr)
        return;
    INavigation* slotNavigation = sceneMaps->GetSlotNavigation(static_cast<uint32_t>(slot));
    if (SNavigation* navigation = dynamic_cast<SNavigation*>(slotNavigation))
        navigation->AddCollision(static_cast<int32_t>(instance->GetObjectId()),
                                 instance->CollisionShape, 0);
}

void SMap::Unload()
{
    // A load still running would complete into a half-emptied map.
    const SSceneHost host = SceneHost();
    IResourceLoader* loader =
        host.Resources != nullptr ? host.Resources->GetResourceLoader() : nullptr;
    // The load is driven from this thread until it ends. Without a loader the loop is skipped,
    // because nothing in it could then bring the load to an end.
    while (IsPending() != 0 && loader != nullptr)
        loader->ProcessTasks(0);
    // Looked up after the wait, because completing the load can run other code on the slots.
    const int32_t slot = FindSlotByPointer();
    // The scene is cleared while the nodes it was given still have this map's references. A found
    // slot also proves that the host's map slots are set.
    if (IOctreeSceneManager* scene =
            slot >= 0 ? host.Maps->GetSlotSceneManager(static_cast<uint32_t>(slot)) : nullptr)
        scene->Clear();
    // The batches point at the instances: they go before the nodes.
    DestroyBatches();
    ReleaseSceneNodes();
    // Emptied explicitly, since releasing this map's reference frees nothing while someone else
    // still holds the resource.
    if (m_lightMaps != nullptr)
        m_lightMaps->Clear();
    SetLightMapResource(nullptr);
    if (SAudioSystem* audio = host.Sound != nullptr ? host.Sound->GetSceneAudioSystem() : nullptr)
        audio->_StopAllSound(1);
}

void SMap::BuildNameMap()
{
    m_nodeNames.clear();
    for (SSceneNode* node : m_sceneNodes)
        if (node != nullptr)
            m_nodeNames[node->GetName()] = node;
}

// Uses the name map, so among nodes sharing a name it gives the last one, whereas
// FindMapNodeByName walks the list and gives the first. That walk also works before the load has
// completed, when the name map is not yet filled.
SSceneNode* SMap::FindSceneNodeByName(const char* name)
{
    if (IsLoaded() == 0 || name == nullptr)
        return nullptr;
    const auto found = m_nodeNames.find(name);
    return found != m_nodeNames.end() ? found->second : nullptr;
}

SGraphicObject* SMap::GetFluid(uint32_t index)
{
    return index < m_fluids.size() ? m_fluids[index] : nullptr;
}

SGraphicObject* SMap::FindMapNodeByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (SSceneNode* node : m_sceneNodes)
        if (node != nullptr && std::strcmp(node->GetName(), name) == 0)
            return node;
    return nullptr;
}

SLightMap* SMap::GetLightMap(int32_t index)
{
    if (m_lightMaps == nullptr)
        return nullptr;
    if (m_lightMaps->IsLoaded() != 0)
        return m_lightMaps->GetItem(index);
    // A load already under way is only refreshed; starting one is left for a resource that is
    // idle. The caller gets null either way and has to ask again later.
    if (m_lightMaps->IsPending() != 0)
        m_lightMaps->UpdateDownLoadRevision();
    else
        m_lightMaps->LoadOverlapped(0);
    return nullptr;
}

void SMap::LoadMapCurve(const char* /*curveName*/)
{
}

void SMap::UnLoadMapCurve(const char* /*curveName*/)
{
}

int32_t SMap::CheckResourcesReady()
{
    ISceneSettings* sceneSettings = SceneHost().Settings;
    if (sceneSettings == nullptr || sceneSettings->IsSceneDownloadOnDemand() == 0)
        return 1;
    if (IsLoaded() == 0)
        return 0;
    // A loaded map that no slot holds counts as ready, and nothing is requested for it.
    if (FindSlotByPointer() < 0)
        return 1;
    // Every unready resource is asked for, not only the first.
    int32_t ready = VolumeMaterialsReady();
    // With the light maps absent or loaded, the volumes alone decide. Otherwise the answer is 0,
    // even when every volume is ready.
    if (m_lightMaps == nullptr || m_lightMaps->IsLoaded() != 0)
        return ready;
    if (m_lightMaps->IsPending() != 0)
        m_lightMaps->UpdateDownLoadRevision();
    else
        m_lightMaps->LoadOverlapped(0);
    return 0;
}

int32_t SMap::VolumeMaterialsReady()
{
    int32_t ready = 1;
    // Only volumes can hold the map back here; the materials of other nodes are not looked at.
    for (SSceneNode* node : m_sceneNodes)
    {
        if (dynamic_cast<SVolume*>(node) == nullptr)
            continue;
        for (size_t i = 0; i < node->GetMaterialCount(); ++i)
        {
            SGraphicObject* material = node->GetMaterial(static_cast<int32_t>(i));
            // A failed material never gets ready: the map shows without it rather than never.
            if (material == nullptr || material->IsLoaded() != 0 || material->IsFailed() != 0)
                continue;
            ready = 0;
            if (material->IsPending() != 0)
                material->UpdateDownLoadRevision();
            else
                material->LoadOverlapped(2);
        }
    }
    return ready;
}

void SMap::SetCameraAction(SGraphicObject* action)
{
    // The new reference is taken before the old one is dropped: setting the same action again
    // could otherwise destroy it when this map holds its last reference.
    if (action != nullptr)
        action->AddRef();
    if (m_cameraAction != nullptr)
        m_cameraAction->Release();
    m_cameraAction = action;
}

ICameraAction* SMap::GetRunningCameraAction()
{
    // Null when no action is set, and also when the set object does not implement the interface;
    // in that second case IsCameraActionPlayerBusy still answers 1.
    return dynamic_cast<ICameraAction*>(m_cameraAction);
}

void SMap::SetActiveCameraAction(ICameraAction* action)
{
    // An action that is not also a graphic object casts to null and so clears the current one,
    // just as passing null does.
    SetCameraAction(dynamic_cast<SGraphicObject*>(action));
}

ICameraAction* SMap::GetCameraAction(const char* curveName)
{
    // The track is looked up by this map's name, not by its slot, so two maps of one name get the
    // same track.
    return GetCameraActionByMapName(curveName, GetName());
}

ICameraAction* SMap::GetCameraActionByMapName(const char* curveName, const char* mapName)
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    if (curveName == nullptr || mapName == nullptr || sceneMaps == nullptr)
        return nullptr;
    return sceneMaps->GetSceneMapCurve(mapName, curveName);
}

// The three depth-of-field distances are not part of this structure; GetDepthOfFieldDistances
// hands them out. The pointer must be valid, as it is written to without a test.
void SMap::GetPostRenderValues(SMapPostRenderValues* values)
{
    values->BloomThreshold = BloomThreshold;
    values->BloomBlurSpread = BloomBlurSpread;
    values->BloomIntensity = BloomIntensity;
    values->BaseIntensity = BaseIntensity;
    values->BloomSaturation = BloomSaturation;
    values->BaseSaturation = BaseSaturation;
    values->DofBlurSpread = DofBlurSpread;
    values->DofStepScale = DofStepScale;
}

// All three pointers are written without a test, so each must be valid. A map that still has its
// defaults gives 40, 100 and 28000.
void SMap::GetDepthOfFieldDistances(float* nearDistance, float* focusDistance, float* farDistance)
{
    *nearDistance = DofDistances[0];
    *focusDistance = DofDistances[1];
    *farDistance = DofDistances[2];
}

SGraphicObject* SFindGraphicObjectByName(const std::vector<SGraphicObject*>& objects,
                                         const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Null entries are skipped, the comparison is case-sensitive, and the earliest of several
    // equal names wins.
    for (SGraphicObject* object : objects)
        if (object != nullptr && std::strcmp(object->GetName(), name) == 0)
            return object;
    return nullptr;
}
