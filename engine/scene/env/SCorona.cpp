/*
 * Draws camera-facing glows for registered scene nodes and fades them as they come into or go out
 * of sight. Prepare runs first in a frame: it dims every occupied slot, lets UpdateNode brighten
 * the nodes that IsHidden finds visible, and builds a quad for each slot that can be drawn. Draw
 * then submits those quads. A node occupies one of a fixed number of slots while its glow is lit,
 * and the slot also caches its last visibility test. Slots hold plain node pointers, so Prepare
 * checks them against the scene before using them.
 */
#include "engine/scene/env/SCorona.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/base/system/SRandom.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/env/SSkyStreams.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/node/ISceneQueries.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
constexpr uint32_t CORONA_TRIANGLE_FAN = 5;
constexpr uint32_t CORONA_DEPTH_ALWAYS = 7;
constexpr int32_t CORONA_TEXTURE_LOAD_PRIORITY = 2;
constexpr float CORONA_RAY_START = 100.0f;
constexpr float CORONA_RAY_UNBOUNDED = 100000.0f;
constexpr float CORONA_PI = 3.14159265358979f;

float CoronaLength(const SVector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

float CoronaDot(const SVector3& a, const SVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The material's colour times the intensity, red and blue exchanged, opaque.
uint32_t CoronaGlowColor(uint32_t argb, float intensity)
{
    // Alpha stays opaque, so the fade shows as darkening. For example 0xFF804020 at intensity 0.5
    // becomes 0xFF102040: red 0x80 halves to 0x40 and moves to the low byte, blue 0x20 halves to
    // 0x10 and moves up.
    const float k = std::min(std::max(intensity, 0.0f), 1.0f);
    auto channel = [&](int shift)
    { return static_cast<uint32_t>(static_cast<float>((argb >> shift) & 0xFFu) * k) & 0xFFu; };
    return 0xFF000000u | channel(16) | (channel(8) << 8) | (channel(0) << 16);
}

SParticleMaterial* GlowMaterial(SSceneNode* node)
{
    // Null when the node has no material or one of another type; callers take that as no glow.
    return dynamic_cast<SParticleMaterial*>(node->GetCoronaMaterial());
}
} // namespace

SCorona::SCorona()
{
    Clear();
}

SCorona::~SCorona()
{
    for (SSlot& slot : m_slots)
        SMaterialReleaseResource(slot.quad.GetResourceKey());
}

ISceneQueries* SCorona::CurrentScene() const
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    return sceneMaps != nullptr ? dynamic_cast<ISceneQueries*>(sceneMaps->GetCurrentSceneManager())
                                : nullptr;
}

void SCorona::Clear()
{
    for (SSlot& slot : m_slots)
    {
        FreeSlot(slot);
        slot.draw = 0;
    }
    std::fill(std::begin(m_registered), std::end(m_registered), nullptr);
    m_count = 0;
    m_lastPrepare = 0.0;
    m_fadeStep = 0.0f;
    m_hint = 0;
    m_now = 0.0;
}

// Leaves the draw flag alone. Callers that must keep the slot out of the next Draw clear it
// themselves.
void SCorona::FreeSlot(SSlot& slot)
{
    slot.node = nullptr;
    slot.objectId = 0;
    slot.intensity = 0.0f;
    slot.testTime = 0.0;
    slot.hidden = 0;
}

SCorona::SSlot* SCorona::FindSlot(const SSceneNode* node)
{
    for (SSlot& slot : m_slots)
        if (slot.node != nullptr && slot.node == node)
            return &slot;
    return nullptr;
}

void SCorona::Register(SSceneNode* node)
{
    if (node == nullptr)
        return;
    // Just the first m_count entries are searched for a duplicate. When the count reaches
    // REGISTER_COUNT it returns to 0, and later nodes replace entries from the front.
    SSceneNode** end = m_registered + m_count;
    if (std::find(m_registered, end, node) == end)
        m_registered[m_count++] = node;
    m_count %= REGISTER_COUNT;
}

// UpdateNode reads registered nodes without looking them up in the scene, so a node must be
// forgotten before it is destroyed. Entries are nulled in place, which keeps the count and the
// other positions valid.
void SCorona::ForgetNode(SSceneNode* node)
{
    if (node == nullptr)
        return;
    for (SSceneNode*& entry : m_registered)
        if (entry == node)
            entry = nullptr;
    for (SSlot& slot : m_slots)
        if (slot.node == node)
        {
            FreeSlot(slot);
            slot.draw = 0;
        }
}

void SCorona::Prepare(IRenderInterface* renderInterface, SViewport* view)
{
    ISceneClock* sceneClock = SceneHost().Clock;
    m_now = sceneClock != nullptr ? static_cast<double>(sceneClock->GetSceneTotalTime()) : 0.0;
    // The step is three times the elapsed seconds, capped at 1: a frame of 0.1 s gives 0.3, and
    // anything from a third of a second up gives the full step.
    m_fadeStep = static_cast<float>(std::min((m_now - m_lastPrepare) * 3.0, 1.0));
    m_lastPrepare = m_now;
    ISceneQueries* scene = CurrentScene();
    if (scene == nullptr)
        return;
    for (SSlot& slot : m_slots)
    {
        if (slot.node == nullptr)
            continue;
        // The stored id is looked up and the result compared with the pointer before the node is
        // touched, so a node that has left the scene is dropped without being dereferenced.
        if (scene->FindSceneNode(slot.objectId) != slot.node)
        {
            FreeSlot(slot);
            continue;
        }
        // Every slot dims first, and UpdateNode then adds twice this amount for visible nodes.
        // With step 0.3 and fade speed 1, an intensity of 0.5 drops to 0.2 and rises to 0.8 when
        // visible; when hidden it stays at 0.2 and the next such frame frees the slot.
        slot.intensity -= m_fadeStep * slot.node->GetCoronaFadeSpeed();
        if (slot.intensity < 0.0f)
            FreeSlot(slot);
    }
    for (SSceneNode* entry : m_registered)
        UpdateNode(view, entry);
    m_hint = 0;

    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    const SVector3 eye = camera != nullptr ? camera->GetPosition(0) : SVector3{0.0f, 0.0f, 0.0f};
    const SVector3 up = camera != nullptr ? SSkyNormalise(camera->GetUp(0)) : SVector3{};
    const SVector3 right = camera != nullptr ? SSkyNormalise(camera->GetRight(0)) : SVector3{};
    for (SSlot& slot : m_slots)
    {
        // Checked again because UpdateNode may have filled slots since the first loop. This pass
        // also clears the draw flag of slots freed there.
        if (slot.node == nullptr || scene->FindSceneNode(slot.objectId) != slot.node ||
            GlowMaterial(slot.node) == nullptr)
        {
            FreeSlot(slot);
            slot.draw = 0;
            continue;
        }
        slot.draw = 1;
        STexture* texture = dynamic_cast<STexture*>(GlowMaterial(slot.node)->GetTexture());
        // A failed texture is not requested again, a pending one is polled, and any other is asked
        // to load. A glow without a texture object goes on to be drawn.
        if (texture != nullptr && texture->IsLoaded() == 0)
        {
            if (texture->IsFailed() == 0)
            {
                if (texture->IsPending() != 0)
                    texture->UpdateDownLoadRevision();
                else
                    texture->LoadOverlapped(CORONA_TEXTURE_LOAD_PRIORITY);
            }
            slot.draw = 0;
            continue;
        }
        BuildQuad(slot, eye, up, right);
        if (renderInterface != nullptr)
            renderInterface->UpdateVertexStream(&slot.quad, BUFFER);
    }
}

void SCorona::BuildQuad(SSlot& slot, const SVector3& eye, const SVector3& up, const SVector3& right)
{
    SSceneNode* node = slot.node;
    const SVector3& position = node->GetPosition();
    // Growing the quad with distance offsets perspective, so the glow keeps roughly the same size
    // on screen between 10 and 10000 units. A corona size of 50 with scale 1 at distance 2000
    // gives s = 100, before the node's own minimum and maximum apply.
    const float d = std::min(std::max(CoronaLength(eye - position) / 1000.0f, 0.01f), 10.0f);
    const SVector3& scale = node->GetScale();
    float s = node->GetCoronaSize() * d * std::max(std::max(scale.x, scale.y), scale.z);
    if (s < node->GetCoronaMinSize())
        s = node->GetCoronaMinSize();
    else if (s >= node->GetCoronaMaxSize())
        s = node->GetCoronaMaxSize();
    const uint32_t color = CoronaGlowColor(GlowMaterial(node)->TintColor, slot.intensity);
    const SVector3 c = position + node->GetCoronaOffset();
    const SVector3 r = right * s;
    const SVector3 u = up * s;
    // Corners run around the quad from the upper left, as the triangle fan in Draw needs; uv
    // follows the same order.
    const SVector3 corners[4] = {c - r + u, c + r + u, c + r - u, c - r - u};
    const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    std::vector<SParticleVertex>& vertices = slot.quad.GetVertices();
    vertices.resize(4);
    for (int i = 0; i < 4; ++i)
        vertices[i] =
            SParticleVertex{corners[i].x, corners[i].y, corners[i].z, color, uv[i][0], uv[i][1]};
    slot.quad.IncrementRevision();
}

void SCorona::Draw(IRenderInterface* renderInterface)
{
    if (renderInterface == nullptr || CurrentScene() == nullptr)
        return;
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    renderInterface->SetIndexStream(nullptr);
    for (SSlot& slot : m_slots)
    {
        if (slot.draw == 0)
        {
            // A slot that Prepare left undrawn, for instance while its texture loads, is freed
            // here. The node must then win a slot again and fades in from the start.
            FreeSlot(slot);
            continue;
        }
        if (slot.node == nullptr)
            continue;
        SParticleMaterial* material = GlowMaterial(slot.node);
        if (material == nullptr ||
            renderInterface->SetVertexStream(VERTEX_TYPE, &slot.quad, BUFFER) == 0)
            continue;
        // Set before the material is bound so that scene geometry does not cut into the quad;
        // occlusion comes from the ray test in IsHidden.
        material->DepthFunc = CORONA_DEPTH_ALWAYS;
        if (renderInterface->SetMaterial(material) != 0)
            renderInterface->DrawPrimitive(CORONA_TRIANGLE_FAN, 0, 2, 0, 4, 0);
    }
}

int32_t SCorona::IsHidden(SViewport* view, SSceneNode* node)
{
    if (node == nullptr || node->GetSceneManager() == nullptr)
        return 1;
    SSlot* slot = FindSlot(node);
    if (slot != nullptr)
    {
        // A cached answer is reused for 0.33 s plus a random share of another 0.33 s, which
        // spreads the ray casts of many glows over different frames. Nodes without a slot have no
        // cache and are tested on each call.
        const double r = static_cast<double>(SRand()) * (1.0 / 2147483648.0);
        if (m_now - slot->testTime < 0.33 + 0.33 * r)
            return static_cast<int32_t>(slot->hidden);
    }
    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    const SVector3 eye = camera != nullptr ? camera->GetPosition(0) : SVector3{0.0f, 0.0f, 0.0f};
    const SVector3 glow = node->GetPosition() + node->GetCoronaOffset();
    const float g = CoronaLength(glow - eye);
    // A glow practically at the eye gets a zero direction instead of a division by almost zero.
    const SVector3 d = g < 1e-8f ? SVector3{0.0f, 0.0f, 0.0f} : (glow - eye) * (1.0f / g);
    const SVector3 start = eye + d * CORONA_RAY_START;
    const SVector3 end = node->GetCoronaAtInfinity() != 0
                             ? eye + d * CORONA_RAY_UNBOUNDED
                             : eye + d * (g - node->GetCoronaStopDistance());
    int32_t hidden = 0;
    if (node->GetCoronaOneSided() != 0 && camera != nullptr)
    {
        const SVector3 facing = node->GetOrientation().Rotate(SVector3{0.0f, 0.0f, 1.0f});
        // The sine of 90 degrees plus the cone angle is the angle's cosine. A cone of 60 degrees
        // gives 0.5, so the glow is hidden once the dot product exceeds -0.5; a node facing
        // straight against the view direction gives -1 and shows.
        const float cosine =
            SFastSin(CORONA_PI * 0.5f + node->GetCoronaConeAngle() * CORONA_PI / 180.0f);
        hidden = CoronaDot(facing, camera->GetDirection(0)) > -cosine ? 1 : 0;
    }
    if (hidden == 0)
    {
        ISceneQueries* scene = dynamic_cast<ISceneQueries*>(node->GetSceneManager());
        // Any hit hides the glow, wherever it lies on the ray. The node is passed along to the
        // pick, and the result belongs to this function, which deletes it.
        SCheckResult* hits = scene != nullptr ? scene->Pick(start, end, PICK_MASK, node) : nullptr;
        hidden = hits != nullptr ? 1 : 0;
        delete hits;
    }
    if (slot != nullptr)
    {
        slot->hidden = static_cast<uint32_t>(hidden);
        slot->testTime = m_now;
    }
    return hidden;
}

void SCorona::UpdateNode(SViewport* view, SSceneNode* node)
{
    if (node == nullptr || node->GetCoronaEnabled() == 0 || GlowMaterial(node) == nullptr ||
        node->IsDead() != 0)
        return;
    if (IsHidden(view, node) != 0)
        return;
    // Twice the amount Prepare subtracted, so a visible glow gains one net step per frame.
    const float rise = 2.0f * m_fadeStep * node->GetCoronaFadeSpeed();
    if (SSlot* slot = FindSlot(node))
    {
        slot->intensity = std::min(slot->intensity + rise, 1.0f);
        return;
    }
    // The hint persists across the calls of one Prepare, so slots already found occupied are not
    // scanned again; Prepare resets it afterwards. With no free slot left the node gets no glow
    // this frame.
    for (; m_hint < static_cast<int32_t>(SLOT_COUNT); ++m_hint)
    {
        SSlot& slot = m_slots[m_hint];
        if (slot.node != nullptr)
            continue;
        slot.node = node;
        slot.objectId = node->GetObjectId();
        slot.intensity = std::min(rise, 1.0f);
        slot.hidden = 0;
        // The node has just passed the visibility test, so the slot starts with that result cached
        // as fresh.
        slot.testTime = m_now;
        ++m_hint;
        return;
    }
}
