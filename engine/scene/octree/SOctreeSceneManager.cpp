#include "engine/scene/octree/SOctreeSceneManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeCell.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IEffect.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "engine/sceneapi/IVolume.h"

namespace
{
// Room the late list has from the start.
constexpr size_t LATE_LIST_CAPACITY = 12;

SSceneNode* NodeOf(SGraphicObject* object)
{
    return dynamic_cast<SSceneNode*>(object);
}

float SquaredDistance(const SVector3& a, const SVector3& b)
{
    const SVector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Whether the box reaches into the world on every axis (an infinite box always does, an
// empty one is placed by its stored corners).
int32_t InsideWorld(const SBox& box)
{
    if (box.state == SBox::INFINITE)
        return 1;
    const float e = SOctreeSceneManager::WORLD_EXTENT;
    return box.maximum.x < -e || box.minimum.x > e || box.maximum.y < -e || box.minimum.y > e ||
                   box.maximum.z < -e || box.minimum.z > e
               ? 0
               : 1;
}

const char* NameOf(SSceneNode* node)
{
    return node->GetName() != nullptr ? node->GetName() : "";
}
} // namespace

SOctreeSceneManager::SOctreeSceneManager(const SSceneHost* host) : m_host(host)
{
    m_corona.SetSceneHost(host);
    m_lateList.reserve(LATE_LIST_CAPACITY);
}

SOctreeSceneManager::~SOctreeSceneManager()
{
    RemoveEverything();
    m_corona.Clear();
    SetCurrentSky(nullptr);
    ResetAmbientWeather();
}

IOctreeSceneManager* SOctreeSceneManager::Create(const SSceneHost* host)
{
    return new SOctreeSceneManager(host);
}

void SOctreeSceneManager::Destroy()
{
    delete this;
}

// Nodes.

int32_t SOctreeSceneManager::AddSceneNode(SGraphicObject* object)
{
    SSceneNode* node = NodeOf(object);
    if (node == nullptr || node->IsDead() != 0)
        return 0;
    if (!m_root)
        m_root = std::make_unique<SOctreeCell>();
    // Re-placing drops the id map's reference, which may be the node's only one: a local
    // reference keeps it alive until it is filed again.
    node->AddRef();
    if (node->GetOctreeCell() != nullptr)
    {
        // A node filed by another scene leaves that one.
        IOctreeSceneManager* holder = node->GetSceneManager();
        (holder != nullptr ? holder : this)->RemoveSceneNode(node);
    }
    int32_t placed = 0;
    if (InsideWorld(node->GetWorldBox()) == 0)
        SGraphicOutputLine(std::string("Warning: SceneNode ") + NameOf(node) +
                           " Is Outside the world!!");
    else
    {
        SOctreeCell::Insert(m_root.get(), node, SOctreeCell::RootCentre(),
                            SOctreeCell::ROOT_HALF_SIZE, this);
        if (node->GetOctreeCell() == nullptr)
            SGraphicOutputLine(std::string("Warning: SceneNode ") + NameOf(node) +
                               " Add Scene Failed! ");
        else
            placed = 1;
    }
    if (placed != 0)
    {
        auto entry = m_nodeMap.find(node->GetObjectId());
        if (entry == m_nodeMap.end())
        {
            node->AddRef();
            m_nodeMap.emplace(node->GetObjectId(), node);
        }
        if (dynamic_cast<IVolume*>(node) != nullptr &&
            std::find(m_volumes.begin(), m_volumes.end(), node) == m_volumes.end())
            m_volumes.push_back(node);
    }
    node->Release();
    return placed;
}

SSceneNode* SOctreeSceneManager::CreateSceneNode(const char* className)
{
    SObject* object = className != nullptr ? SCRuntime::CreateObjectByName(className) : nullptr;
    if (object == nullptr)
        return nullptr;
    SSceneNode* node = dynamic_cast<SSceneNode*>(object);
    if (node == nullptr)
    {
        object->Release();
        return nullptr;
    }
    const int32_t placed = AddSceneNode(node);
    // The id map keeps its own reference; a refused node goes with this release.
    node->Release();
    return placed != 0 ? node : nullptr;
}

void SOctreeSceneManager::RemoveSceneNode(SGraphicObject* object)
{
    SSceneNode* node = NodeOf(object);
    if (node == nullptr || node->GetOctreeCell() == nullptr)
        return;
    // A node of another scene is that scene's to remove: its cell, counts and id map are there.
    IOctreeSceneManager* holder = node->GetSceneManager();
    if (holder != nullptr && holder != this)
    {
        holder->RemoveSceneNode(node);
        return;
    }
    ForgetLight(node);
    if (node->GetOctreeCell()->RemoveNode(node) == 0)
        SGraphicOutputLine("Warning: Node Error");
    node->SetPlacement(nullptr, nullptr);
    // No corona reads a node after it left the scene.
    m_corona.ForgetNode(node);
    auto volume = std::find(m_volumes.begin(), m_volumes.end(), node);
    if (volume != m_volumes.end())
        m_volumes.erase(volume);
    ForgetVolume(node);

    const uint32_t id = node->GetObjectId();
    auto entry = m_nodeMap.find(id);
    if (entry == m_nodeMap.end())
        return;
    SSceneNode* held = entry->second;
    if (held == node)
    {
        m_nodeMap.erase(entry);
        // A node removed from its own destructor has no reference left to drop.
        if (node->GetRefCount() > 0)
            node->Release();
        return;
    }
    SGraphicOutputLine("Warning: ID Error " + std::to_string(id));
    if (held == nullptr)
    {
        SGraphicOutputLine("Octree Node Is SNULL!");
        m_nodeMap.erase(entry);
        return;
    }
    // The entry belongs to another node: it keeps its reference and its entry.
    IEffect* effect = dynamic_cast<IEffect*>(node);
    const char* resource = effect != nullptr ? effect->GetEffectResName() : nullptr;
    if (resource != nullptr && resource[0] != '\0')
        SGraphicOutputLine(std::string("Effect Name: ") + resource);
}

SSceneNode* SOctreeSceneManager::FindSceneNode(uint32_t id) const
{
    auto found = m_nodeMap.find(id);
    return found != m_nodeMap.end() ? found->second : nullptr;
}

void SOctreeSceneManager::ReplaceNode(SGraphicObject* object)
{
    SSceneNode* node = NodeOf(object);
    if (node == nullptr || node->GetOctreeCell() == nullptr || !m_root)
        return;
    node->GetOctreeCell()->RemoveNode(node);
    node->SetPlacement(nullptr, nullptr);
    SOctreeCell::Insert(m_root.get(), node, SOctreeCell::RootCentre(), SOctreeCell::ROOT_HALF_SIZE,
                        this);
}

// The frame's update.

void SOctreeSceneManager::Update(float seconds)
{
    const SSceneHost host = SceneHost();
    ICamera* camera = host.View != nullptr ? host.View->GetSceneCamera() : nullptr;
    SGraphicObject* focus = host.View != nullptr ? host.View->GetSceneFocusNode() : nullptr;
    if (IMap* map =
            dynamic_cast<IMap*>(host.Maps != nullptr ? host.Maps->GetLoadedSceneMap() : nullptr))
        map->UpdateCameraActions(seconds);
    const SVector3 eye = camera != nullptr ? camera->GetPosition(1) : SVector3::ZERO;
    m_pusherGrid.Reset(eye);

    // A node's update may add, remove or release others: the frame works on its own list, with
    // a reference on each node for as long as it runs.
    m_updateList.clear();
    for (const auto& entry : m_nodeMap)
        if (entry.second != nullptr)
        {
            entry.second->AddRef();
            m_updateList.push_back(entry.second);
        }
    for (SSceneNode* node : m_updateList)
    {
        if (node->GetOctreeCell() == nullptr && FindSceneNode(node->GetObjectId()) != node)
            continue; // removed by an earlier node's update
        if (node->IsDead() != 0)
        {
            node->AddRef();
            m_deadList.push_back(node);
        }
        ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(node);
        if (node == focus || node->GetOwner() != nullptr)
        {
            if (skeletal != nullptr)
                EnterPusher(node);
            continue;
        }
        const uint8_t flags = node->GetRenderFlags();
        if ((flags & SSceneNode::RENDER_FORCE_UPDATE) == 0 && node->IsAlwaysUpdate() == 0 &&
            !(SquaredDistance(node->GetPosition(), eye) < UPDATE_RANGE_SQUARED))
            continue;
        node->SetRenderFlags(
            static_cast<uint8_t>(node->GetRenderFlags() & ~SSceneNode::RENDER_SEEN_LAST_FRAME));
        node->Update(seconds);
        if (skeletal != nullptr && (node->GetRenderFlags() & SSceneNode::RENDER_DYNAMIC) != 0)
            EnterPusher(node);
    }
    for (SSceneNode* node : m_updateList)
        node->Release();
    m_updateList.clear();

    for (SSceneNode* node : m_deadList)
    {
        if ((node->GetRenderFlags() & SSceneNode::RENDER_DYNAMIC) != 0 && host.Maps != nullptr)
            host.Maps->DestroySceneNodeById(static_cast<int32_t>(node->GetObjectId()));
        else
            RemoveSceneNode(node);
        node->Release();
    }
    m_deadList.clear();
    UpdateAmbientVolume(camera, seconds);
    UpdateMapMusic(camera);
}

void SOctreeSceneManager::EnterPusher(SSceneNode* node)
{
    const SBox box = node->GetWorldBox();
    if (box.state == SBox::EMPTY)
        return;
    SVector3 position = node->GetPosition();
    float radius = INFINITY;
    if (box.state == SBox::FINITE)
    {
        const SVector3 half = (box.maximum - box.minimum) * 0.5f;
        position = SVector3{(box.minimum.x + box.maximum.x) * 0.5f, box.minimum.y,
                            (box.minimum.z + box.maximum.z) * 0.5f};
        const float hy = std::min(half.y, PUSHER_MAX_HALF_HEIGHT);
        radius = 1.2f * std::sqrt(half.x * half.x + hy * hy + half.z * half.z);
    }
    radius = std::min(radius, PUSHER_MAX_RADIUS);
    m_pusherGrid.Insert(position, radius);
}

// Map close and destruction.

void SOctreeSceneManager::Clear()
{
    RemoveEverything();
    m_weatherEffect.clear();
    m_corona.Clear();
    SetCurrentSky(nullptr);
    SetFogState(0, 0, 0.0f, 0.0f);
    m_fogBlend = SFogBlend{};
    ResetAmbience();
    ResetAmbientWeather();
}

void SOctreeSceneManager::RemoveEverything()
{
    ResetLights();
    if (m_root)
        SOctreeCell::RemoveAll(m_root.get(), this);
    m_root.reset();
    // What the octree did not hold (an id entry whose node was never placed) goes too.
    std::map<uint32_t, SSceneNode*> rest;
    rest.swap(m_nodeMap);
    for (auto& entry : rest)
        if (entry.second != nullptr)
            entry.second->Release();
    m_volumes.clear();
    for (std::vector<SSceneNode*>& bucket : m_buckets)
        bucket.clear();
    m_lateList.clear();
}

// The environment-volume operations.

void SOctreeSceneManager::SetWeathEffect(const char* effectName)
{
    m_weatherEffect = effectName != nullptr ? effectName : "";
}
