/*
 * Splits a fuzz input into files and feeds them to the scene engine over a fake host, as a running
 * program would load, update, draw and pick them. Serve ties a class name to one of the files and
 * has to come before TakeResource or OpenMap starts a load of that class. Loads queue up in
 * m_requests through Overlapped, and FinishLoads completes them in order until the bench's load
 * limit is spent. Frames and DrawMaterial then move the host's clocks and stand in for the device,
 * while Probe queries the scene. The destructor unwinds it all, so that the next input starts
 * afresh.
 */
#include "tests/fuzz/TFuzzSceneBench.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SMapTrackStore.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/IAniTextureSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/ITextureSource.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/camera/SCameraAction.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/map/SNavigation.h"
#include "engine/scene/material/SMeshEdgeMateiral.h"
#include "engine/scene/mesh/SStaticMeshTree.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/overlay/SCasualDrawList.h"
#include "engine/scene/overlay/SImageUnit.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/texture/SCubeMapTexture.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ISceneHost.h"
#include "tests/fuzz/TFuzzTarget.h"

namespace
{
// The main view's size, as a tablet's screen.
constexpr uint32_t VIEW_WIDTH = 1024;
constexpr uint32_t VIEW_HEIGHT = 768;
// How far from a box's centre the camera stands, in box sizes, and at least.
constexpr float AIM_DISTANCE = 1.5f;
constexpr float AIM_LEAST_DISTANCE = 200.0f;
// The faces of a cube map.
constexpr uint32_t CUBE_FACES = 6;
// Picks see every kind of node and list every hit.
constexpr uint32_t PICK_FLAGS = ~SOctreeSceneManager::PICK_NEAREST_ONLY;
// The material services' wrapped time runs from 0 to this.
constexpr float WRAPPED_SECONDS = 1000.0f;
// The render interface's transform kinds of the view and the projection.
constexpr uint32_t VIEW_TRANSFORM = 1;
constexpr uint32_t PROJECTION_TRANSFORM = 2;

// The input's files: the bytes between separators.
std::vector<std::string> SplitFiles(const uint8_t* data, size_t size)
{
    std::vector<std::string> files;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t separator = std::strlen(TFuzzSceneBench::SEPARATOR);
    size_t at = 0;
    // An empty input gives one empty file, and two separators in a row give an empty file between
    // them. Once MAX_FILES files are taken, the bytes after the last separator used are dropped.
    while (files.size() < TFuzzSceneBench::MAX_FILES)
    {
        const size_t next = input.find(TFuzzSceneBench::SEPARATOR, at);
        if (next == std::string::npos)
        {
            files.push_back(input.substr(at));
            break;
        }
        files.push_back(input.substr(at, next - at));
        at = next + separator;
    }
    return files;
}

// The program's scene creators (client/gameios/program/main.cpp).
SSceneCreators SceneCreators()
{
    SSceneCreators creators;
    creators.CreateCamera = &SCamera::Create;
    creators.CreateStaticMeshTree = &SStaticMeshTree::Create;
    creators.CreateCasualDrawList = &SCasualDrawList::Create;
    creators.CreateSceneManager = &SOctreeSceneManager::Create;
    creators.CreateImageUnit = &SImageUnit::Create;
    creators.LoadNavigation = &SNavigation::LoadNavigation;
    creators.CreateEdgePass = &SMeshEdgeMateiral::CreatePass;
    return creators;
}
} // namespace

// The initialisers keep the resource host and the creators in force now, before the body installs
// the scene's own. The host is only remembered here, not replaced.
TFuzzSceneBench::TProcessSeams::TProcessSeams()
    : resourceHost(SGetResourceHost()), creators(SGetSceneCreators())
{
    const SSceneCreators scene = SceneCreators();
    SSetSceneCreators(&scene);
    SSetSceneNodeSerializeFunc(&SSceneNode::SerializeNodePart);
    SSetEffectResSerializeFunc(&SEffect::SerializeEffectResPart);
    SSetCameraActionMapNameFunc(&SCameraAction::SetMapNameFunc);
}

TFuzzSceneBench::TProcessSeams::~TProcessSeams()
{
    // The three functions are cleared rather than put back to what they were before; only the
    // creators and the resource host return to their kept values.
    SSetCameraActionMapNameFunc(nullptr);
    SSetEffectResSerializeFunc(nullptr);
    SSetSceneNodeSerializeFunc(nullptr);
    SSetSceneCreators(&creators);
    SSetResourceHost(resourceHost);
}

TFuzzSceneBench::TFuzzSceneBench(const uint8_t* data, size_t size)
    : m_files(SplitFiles(data, size)),
      m_view(nullptr, VIEW_WIDTH, VIEW_HEIGHT, SViewport::SCENE_FLAGS,
             SViewport::AspectOf(VIEW_WIDTH, VIEW_HEIGHT))
{
    // A fixed seed gives each input the same random numbers, so that a failing input fails again
    // when it is replayed.
    std::srand(RANDOM_SEED);
    // Loads asked of the host's resources come to this bench's Overlapped from here on.
    m_host.Resources.m_loader = this;
    for (int32_t i = 0; i < 2; ++i)
    {
        // The bench owns the batches and the host holds bare pointers to them, which the
        // destructor must clear before the batches go.
        m_terrainBatches[i] = std::make_unique<SHWTerrainRoseBatch>(this);
        m_meshBatches[i] = std::make_unique<SHWStaticMeshRoseVertexStreamBatch>(this);
        m_host.EmitterBatches[i] = &m_emitterBatches[i];
        m_host.TerrainBatches[i] = m_terrainBatches[i].get();
        m_host.MeshBatches[i] = m_meshBatches[i].get();
    }
    m_meshTree = SStaticMeshTree::Create(m_host.Parts());
    m_casualDrawList = SCasualDrawList::Create();
    m_host.StaticMeshTree = m_meshTree;
    m_host.CasualDrawList = m_casualDrawList;
    m_scene = new SOctreeSceneManager(m_host.Parts());
    m_host.SlotScenes[0] = m_scene;
    m_host.Camera = m_view.GetCamera();
    TSceneHost::Adopt(dynamic_cast<SObject*>(m_view.GetCamera()));
    m_host.View = &m_view;
    // Gives the camera a position and computed matrices before the first frame or pick.
    AimAt(SBox{});
}

TFuzzSceneBench::~TFuzzSceneBench()
{
    // The camera actions of the tracks go before the view's camera they are bound to.
    m_host.Resources.m_store.reset();
    // What still waits for its file is cancelled, as the loader's stop does.
    while (!m_requests.empty())
    {
        const TRequest request = m_requests.front();
        m_requests.pop_front();
        // The request holds a key and not a pointer, so an object freed since it asked is simply
        // not found. A found object comes with a reference, given back by the Release below.
        SResourceRegistry* registry = m_host.Resources.GetResourceRegistry();
        if (SGraphicObject* object = SResourceFindRef(registry, request.key))
        {
            // The -1 marks a cancelled load, as against the 1 or 0 that Complete passes for a load
            // that worked or failed.
            if (object->IsPending() != 0 && object->GetLoadRequest() == request.request)
                object->FileOverlapAsynComplete(nullptr, -1);
            object->Release();
        }
    }
    // The scene is destroyed while the host still offers the camera, view, mesh tree and draw
    // list. Those pointers are cleared before the tree and the list are released, so that nothing
    // reaches a released object through the host.
    m_scene->Destroy();
    m_host.SlotScenes[0] = nullptr;
    m_host.Camera = nullptr;
    m_host.View = nullptr;
    m_host.StaticMeshTree = nullptr;
    m_host.CasualDrawList = nullptr;
    m_meshTree->Release();
    m_casualDrawList->Release();
    for (SEmitterBatch& batch : m_emitterBatches)
        batch.Clear();
    // What every terrain shares for drawing starts empty for the next input.
    STerrain::ReleaseSharedDrawState();
    // Objects freed by the purge can still reach the batches through the host, which loses them
    // only in the loop below.
    SResourcePurge(m_host.Resources.GetResourceRegistry());
    // What the registry frees when it goes finds no batches of a bench that has gone.
    for (int32_t i = 0; i < 2; ++i)
    {
        m_host.EmitterBatches[i] = nullptr;
        m_host.TerrainBatches[i] = nullptr;
        m_host.MeshBatches[i] = nullptr;
    }
    m_host.Resources.TakeLines();
}

// An index past the last file is ignored: with two files, index 2 leaves the class without a file,
// and its loads complete as failed. Complete relies on this check when it indexes m_files.
void TFuzzSceneBench::Serve(const char* className, size_t index)
{
    if (index < m_files.size())
        m_served[className] = index;
}

SGraphicObject* TFuzzSceneBench::TakeResource(const char* className, const char* name)
{
    SGraphicObject* object =
        SResourceFindOrCreate(m_host.Resources.GetResourceRegistry(), className, name, 1);
    if (object == nullptr)
        return nullptr;
    TSceneHost::Adopt(object);
    // Asking again for the same class and name starts no second load, not even after a failure.
    if (object->IsLoaded() == 0 && object->IsPending() == 0 && object->IsFailed() == 0)
        object->LoadOverlapped(1);
    // The object returned may have failed, or may still be pending if the load limit is spent, so
    // callers can't take it as loaded.
    FinishLoads();
    return object;
}

void TFuzzSceneBench::FinishLoads()
{
    // Completing one file can queue others, which this same loop picks up. m_loads carries on from
    // call to call, so files that keep asking for more files come to an end; what is left in the
    // queue is cancelled by the destructor.
    while (!m_requests.empty() && m_loads < MAX_LOADS)
    {
        const TRequest request = m_requests.front();
        m_requests.pop_front();
        ++m_loads;
        Complete(request);
    }
}

void TFuzzSceneBench::Complete(const TRequest& request)
{
    // As the loader's completion: the object found by its key and held while its file is
    // read; a request it no longer waits for is dropped.
    SGraphicObject* object = SResourceFindRef(m_host.Resources.GetResourceRegistry(), request.key);
    if (object == nullptr)
        return;
    if (object->IsPending() != 0 && object->GetLoadRequest() == request.request)
    {
        // Stays 0 when no file is served for the object's class, which completes the load as
        // failed.
        int32_t result = 0;
        auto served = m_served.find(object->GetRuntimeClass()->className);
        if (served != m_served.end())
        {
            const std::string& file = m_files[served->second];
            const uint32_t count = static_cast<uint32_t>(file.size());
            // An exact-size copy, as the loader reads a file into a buffer of its size.
            std::unique_ptr<uint8_t[]> buffer(new uint8_t[count == 0 ? 1 : count]);
            std::memcpy(buffer.get(), file.data(), count);
            // The buffer is freed at the end of this block, before the completion below, so the
            // object must have copied whatever it wants to keep.
            result = SGraphicObject::LoadFromBuffer(object, buffer.get(), count);
        }
        object->FileOverlapAsynComplete(nullptr, result != 0 ? 1 : 0);
    }
    // Gives back the reference SResourceFindRef took; the object may be freed here.
    object->Release();
}

// Only queues the load, so an object is never completed inside its own call for a file. The file
// name plays no part, as Complete picks the bytes by class. The request number is noted now so
// that a later load of the same object can be told from this one.
int32_t TFuzzSceneBench::Overlapped(SGraphicObject* object, const char* /*fileName*/,
                                    int32_t /*priority*/)
{
    if (object == nullptr)
        return 0;
    m_requests.push_back(
        {SResourceKey(nullptr, object->GetRuntimeClass()->className, object->GetName()),
         object->GetLoadRequest()});
    return 1;
}

void TFuzzSceneBench::ProcessTasks(int32_t /*timeBudget*/)
{
    // The time budget is ignored: a run must not depend on the speed of the machine.
    FinishLoads();
}

IOctreeSceneManager* TFuzzSceneBench::GetCurrentSceneManager()
{
    return m_scene;
}

void TFuzzSceneBench::AimAt(const SBox& box)
{
    SCamera* camera = dynamic_cast<SCamera*>(m_view.GetCamera());
    if (camera == nullptr)
        return;
    SVector3 centre = SVector3::ZERO;
    float size = 0.0f;
    if (box.state == SBox::FINITE)
    {
        const SVector3 middle = (box.minimum + box.maximum) * 0.5f;
        const float length = (box.maximum - box.minimum).Length();
        // A box marked finite can still overflow here: corners near 3e38 add up to infinity. The
        // camera then looks at the origin from the least distance instead of taking on infinite
        // values.
        if (std::isfinite(middle.x) && std::isfinite(middle.y) && std::isfinite(middle.z) &&
            std::isfinite(length))
        {
            centre = middle;
            size = length;
        }
    }
    // A diagonal of 400 gives a distance of 600, with the camera 300 above the centre and 600
    // towards negative z. A diagonal of 100 gives 150, which is raised to 200.
    const float distance = std::max(AIM_LEAST_DISTANCE, size * AIM_DISTANCE);
    camera->SetPosition(centre + SVector3{0.0f, distance * 0.5f, -distance});
    camera->LookAt(centre, SVector3{0.0f, 1.0f, 0.0f});
    camera->UpdateMatrices();
}

void TFuzzSceneBench::Frames(int32_t count, float seconds)
{
    ICamera* camera = m_view.GetCamera();
    for (int32_t frame = 0; frame < count; ++frame)
    {
        // Clocks move first so that the camera, the scene and the drawing see the same time, and
        // loads finish before the update so that it works on what has just arrived.
        AdvanceClocks(seconds);
        if (camera != nullptr)
            camera->Update(seconds);
        FinishLoads();
        m_scene->Update(seconds);
        if (camera != nullptr)
        {
            m_renderInterface.SetTransform(VIEW_TRANSFORM, &camera->GetViewMatrix());
            m_renderInterface.SetTransform(PROJECTION_TRANSFORM, &camera->GetProjMatrix());
        }
        m_scene->Render(&m_renderInterface, &m_view);
        // Counted before Calls is cleared, as the count comes from the recorded calls.
        m_deviceWork += static_cast<uint32_t>(m_renderInterface.Of("DrawPrimitive").size());
        // The calls of a frame are not kept; the streams read stay until the bench ends.
        m_renderInterface.Calls.clear();
        m_renderInterface.Materials.clear();
        m_host.Resources.TakeLines();
    }
}

void TFuzzSceneBench::AdvanceClocks(float seconds)
{
    m_host.SceneDelta = seconds;
    m_host.TotalTime += seconds;
    ++m_host.FrameCounter;
    TMaterialServices::SetTime(m_host.TotalTime);
    // A total of 1000.5 seconds wraps to 0.5.
    TMaterialServices::SetWrappedTime(std::fmod(m_host.TotalTime, WRAPPED_SECONDS));
}

void TFuzzSceneBench::DrawMaterial(IMaterialSource* material, int32_t count, float seconds)
{
    for (int32_t frame = 0; frame < count; ++frame)
    {
        AdvanceClocks(seconds);
        // Repeated each frame, so that a texture asked for during one frame can be uploaded in the
        // next.
        FinishLoads();
        UploadMaterial(material, 0);
    }
}

// Depth 0 is the material itself and depth 1 a frame or alpha texture it names; depth 2 returns at
// once. A texture that is its own alpha therefore can't recurse without end, and the alpha of a
// flip-book's frame is not uploaded.
void TFuzzSceneBench::UploadMaterial(IMaterialSource* material, int32_t depth)
{
    // A flip-book's frame is a texture of its own, drawn in the book's place.
    if (material == nullptr || depth > 1)
        return;
    if (IAniTextureSource* book = material->AsAniTexture())
        UploadMaterial(book->GetCurrentTexture(), depth + 1);
    if (ITextureSource* texture = material->AsTextureSource())
        UploadTexture(texture);
    // A texture's alpha comes from a texture of its own.
    if (STexture* texture = dynamic_cast<STexture*>(material->GetMaterialObject()))
        UploadMaterial(texture->GetAlphaTexture(), depth + 1);
}

void TFuzzSceneBench::UploadTexture(ITextureSource* texture)
{
    // As the device: once per revision, only with pixels; each level's bytes as the texture
    // counts them, a cube map's six faces, the upload given up at the first level without
    // bytes; then the pixels are let go.
    auto taken = m_uploaded.find(texture);
    if ((taken != m_uploaded.end() && taken->second == texture->GetTextureFlags()) ||
        texture->HasImageData() == 0)
        return;
    const bool cube = texture->GetTextureObject() != nullptr &&
                      texture->GetTextureObject()->IsKindOf(&SCubeMapTexture::s_runtime) != 0;
    const uint32_t faces = cube ? CUBE_FACES : 1;
    for (uint32_t level = 0; level < texture->GetMipCount(); ++level)
    {
        for (uint32_t face = 0; face < faces; ++face)
        {
            uint32_t width = 0;
            uint32_t height = 0;
            uint32_t byteCount = 0;
            const void* data =
                cube ? texture->GetFaceMipData(face, level, &width, &height, &byteCount)
                     : texture->GetMipSize(level, &width, &height, &byteCount);
            const uint8_t* bytes = static_cast<const uint8_t*>(data);
            // Leaves the texture unrecorded and its pixels held, so the next call tries it again
            // from level 0.
            if (bytes == nullptr)
                return;
            // Reading every byte makes a count larger than the texture's block show up as a read
            // past its end under a memory checker. The sum gives the reads a use.
            for (uint32_t i = 0; i < byteCount; ++i)
                m_readSum += bytes[i];
            ++m_deviceWork;
        }
    }
    m_uploaded[texture] = texture->GetTextureFlags();
    texture->ReleaseImageData();
}

void TFuzzSceneBench::PlaceMap(SGraphicObject* map)
{
    m_host.Map = map;
    // Slot 0 is also where the constructor put the scene.
    m_host.SlotMaps[0] = map;
}

SGraphicObject* TFuzzSceneBench::OpenMap(const char* name)
{
    SGraphicObject* map =
        SResourceFindOrCreate(m_host.Resources.GetResourceRegistry(), "SMap", name, 1);
    if (map == nullptr)
        return nullptr;
    TSceneHost::Adopt(map);
    // Placed before the load starts, so that whatever is read during it already finds this map in
    // the host.
    PlaceMap(map);
    if (map->IsLoaded() == 0 && map->IsPending() == 0 && map->IsFailed() == 0)
        map->LoadOverlapped(1);
    FinishLoads();
    return map;
}

void TFuzzSceneBench::Probe(const SBox& box)
{
    if (box.state != SBox::FINITE)
        return;
    const SVector3 centre = (box.minimum + box.maximum) * 0.5f;
    // The extra unit keeps a ray from shrinking to a point on a flat box. A box from 0 to 10 along
    // x has its centre at 5 and a reach of 11, so that ray runs from -6 to 16.
    const SVector3 reach = box.maximum - box.minimum + SVector3{1.0f, 1.0f, 1.0f};
    const SVector3 ways[] = {{reach.x, 0.0f, 0.0f},
                             {0.0f, reach.y, 0.0f},
                             {0.0f, 0.0f, reach.z},
                             {reach.x, reach.y, reach.z}};
    // Pick hands its result to the caller, who deletes it; deleting null does nothing.
    for (const SVector3& way : ways)
        delete m_scene->Pick(centre - way, centre + way, PICK_FLAGS, nullptr);
    SVector3 hit;
    // The answers of these queries are dropped, as the calls are made only to walk the loaded data
    // at the centre.
    m_scene->GetSceneGroundHeight(centre, &hit);
    m_scene->IsCoveredFromAbove(centre);
    m_scene->GetGroundTypeName(centre);
    m_scene->UpdateVolumeAt(centre);
}
