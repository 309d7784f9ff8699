/*
 * Draws an effect, lights it, places it over the UI and reports its key times. A scene render
 * either hands the effect to the UI draw list or walks its emitters; RenderInUiLayer reaches the
 * same walk without that hand-over. The walk first stamps emitters with their owner and a distance
 * verdict and mixes scene light into LightColor, then lets them submit. Placement projects a
 * followed node's centre to UI pixels and moves the effect, or its space, there. Host services may
 * be null, and a step that needs a null one is skipped.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SFrustum.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISceneLighting.h"
#include "engine/sceneapi/ISkeletalInstance.h"

// The effect's draws, its light, its place over the UI and its notifications to the logic.
// Render thread only.

namespace
{
// The pass-flag bit of passes that draw effects.
constexpr uint32_t PASS_DRAWS_EFFECTS = 0x8;
// The most lights an effect is lit by.
constexpr int32_t EFFECT_MAX_LIGHTS = 8;
// A light closer than this lights from no direction.
constexpr float EFFECT_LIGHT_EPSILON = 1e-8f;

// Gives null without a map host, so callers need to test just the node.
SGraphicObject* EffectHostNode(ISceneMapSlots* maps, int32_t id)
{
    return maps != nullptr ? maps->FindSceneNode(id) : nullptr;
}

// A point through a row-vector matrix, divided by the homogeneous result (0 when it is 0).
SVector3 TransformPoint(const SMatrix4& matrix, const SVector3& p)
{
    const float* m = matrix.m;
    const float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    if (w == 0.0f)
        return SVector3::ZERO;
    return SVector3{x / w, y / w, z / w};
}

float ClampUnit(float value)
{
    // NaN fails the comparison and comes out as 0, just as -0.2 does; 1.7 comes out as 1.
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}
} // namespace

// Drawing.

void SEffect::Render(IRenderInterface* renderInterface, SViewport* view)
{
    SSceneNode::Render(renderInterface, view);
    if (!DrawsInPass(view))
        return;
    // A UI effect is queued, not drawn here. With no draw lists it still returns, so it never
    // falls through into the scene's own draws.
    if (IsUiEffect != 0)
    {
        if (ISceneDrawLists* drawLists = SceneHost().DrawLists)
            drawLists->SubmitUiEffect(this);
        return;
    }
    DrawEmitters(renderInterface, view);
}

// Goes straight to the emitters: calling Render here would queue a UI effect again instead of
// drawing it. The pass test is made again for the view given.
void SEffect::RenderInUiLayer(IRenderInterface* renderInterface, SViewport* view)
{
    if (DrawsInPass(view))
        DrawEmitters(renderInterface, view);
}

bool SEffect::DrawsInPass(SViewport* view)
{
    if (IsLoaded() == 0 || view == nullptr || (view->PassMask & PASS_DRAWS_EFFECTS) == 0)
        return false;
    // An effect that runs for ever on a node that is not shown is not shown either.
    if (SSceneNode* followed = dynamic_cast<SSceneNode*>(
            EffectHostNode(SceneHost().Maps, static_cast<int32_t>(GetFollowedId()))))
        if (IsActive() != 0 &&
            (followed->IsCullEnabled() == 0 || (followed->GetRenderFlags() & RENDER_VISIBLE) == 0))
            return false;
    return true;
}

void SEffect::DrawEmitters(IRenderInterface* renderInterface, SViewport* view)
{
    const SSceneHost host = SceneHost();
    // A draw that finds the effect not started starts it and submits nothing, so batches come with
    // a later draw.
    if (Started == 0)
    {
        Play();
        return;
    }
    // In range unless proved otherwise: only a perspective camera, with device and settings at
    // hand, can turn this off.
    uint32_t inRange = 1;
    // The view's own camera wins; the scene camera is the fallback.
    ICamera* camera = view->GetCamera();
    if (camera == nullptr && host.View != nullptr)
        camera = host.View->GetSceneCamera();
    if (camera != nullptr && host.Device != nullptr && host.Settings != nullptr &&
        camera->GetProjectionType() == SFrustum::PERSPECTIVE)
    {
        // A cull distance of 50 at a world scale of 100 gives a limit of 5000, and an effect
        // exactly 5000 away is still in range.
        const float limit =
            static_cast<float>(host.Device->GetQualityTable().Current().EffectCullDistance) *
            host.Settings->GetWorldScale();
        inRange = (camera->GetPosition(0) - m_position).Length() <= limit ? 1u : 0u;
    }
    // The light is sampled once, and only for an emitter that wants it.
    int32_t lit = 0;
    for (SParticleEmitter* emitter : Emitters)
    {
        if (emitter == nullptr)
            continue;
        if (emitter->Lighting != 0 && lit == 0)
        {
            float light[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            GetLightColor(light);
            // LightInfluence blends between white and the sampled light: 0 gives 1 whatever the
            // light, 0.25 gives 0.75 plus a quarter of it, 1 gives the light itself.
            for (int32_t k = 0; k < 4; ++k)
                LightColor[k] = (1.0f - LightInfluence) + light[k] * LightInfluence;
            lit = 1;
        }
        emitter->Owner = this;
        emitter->InRange = inRange;
    }
    // A second loop, so that owner, range and light are set on the whole effect before the first
    // batch goes out. Emitters out of range are called too; acting on InRange is left to them.
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr)
            emitter->SubmitBatch(renderInterface, view);
}

// Passes both values on as unsigned. Owner, range and light are not refreshed here, so emitters
// use what DrawEmitters last set.
void SEffect::SubmitEmitters(IRenderInterface* renderInterface, SViewport* /*view*/, int32_t value1,
                             int32_t value2)
{
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr)
            emitter->Render(renderInterface, static_cast<uint32_t>(value1),
                            static_cast<uint32_t>(value2));
}

void SEffect::GetLightColor(float* rgba)
{
    // White goes in first, so the early return below leaves the caller a neutral colour.
    for (int32_t k = 0; k < 4; ++k)
        rgba[k] = 1.0f;
    ISceneSettings* sceneSettings = SceneHost().Settings;
    ISceneLighting* lighting = dynamic_cast<ISceneLighting*>(m_sceneManager);
    if (sceneSettings == nullptr || sceneSettings->HasSceneLightEnvironment() == 0 ||
        lighting == nullptr)
        return;
    const SBox box = GetWorldBox();
    const SVector3 centre = (box.minimum + box.maximum) * 0.5f;
    // The box diagonal: 5 for a box of 3 by 4 by 0, which makes the search radius 10. An empty box
    // keeps 0, and a box neither finite nor empty searches without bound.
    float size = 0.0f;
    if (box.state == SBox::FINITE)
        size = (box.maximum - box.minimum).Length();
    else if (box.state != SBox::EMPTY)
        size = std::numeric_limits<float>::infinity();
    ISceneLight* lights[EFFECT_MAX_LIGHTS] = {};
    // Capped at the array's size as well, so a larger returned count cannot take the loop past its
    // end.
    const int32_t count = std::min(
        lighting->CollectLights(centre, 2.0f * size, lights, EFFECT_MAX_LIGHTS), EFFECT_MAX_LIGHTS);
    for (int32_t i = 0; i < count; ++i)
    {
        ISceneLight* light = lights[i];
        if (light == nullptr)
            continue;
        float intensity = 0.0f;
        if (light->GetLightKind() == ISceneLight::KIND_POINT)
        {
            const SVector3 towards = light->GetLightPosition() - centre;
            // Normalising a vector this short would divide by almost nothing, so the zero
            // direction is passed instead.
            const SVector3 direction =
                towards.Length() < EFFECT_LIGHT_EPSILON ? SVector3::ZERO : towards.Normalised();
            intensity = light->GetIntensityAt(centre, direction);
        }
        else if (light->GetLightKind() == ISceneLight::KIND_DIRECTIONAL)
        {
            // Sampled at the origin with a fixed upward direction: where the effect stands plays
            // no part.
            intensity = light->GetIntensityAt(SVector3::ZERO, SVector3{0.0f, 1.0f, 0.0f});
        }
        else
        {
            continue;
        }
        uint8_t bytes[4] = {0, 0, 0, 0};
        light->GetLightColorBytes(bytes);
        for (int32_t k = 0; k < 4; ++k)
            rgba[k] += static_cast<float>(bytes[k]) / 255.0f * intensity;
    }
    uint8_t ambient[4] = {0, 0, 0, 0};
    // Ambient is read at the effect's position, not at the box centre used for the lights.
    lighting->GetAmbientColorAt(m_position, ambient);
    const float strength = sceneSettings->GetSceneLightIntensity();
    for (int32_t k = 0; k < 4; ++k)
        rgba[k] = ClampUnit(rgba[k] + static_cast<float>(ambient[k]) / 255.0f * strength);
}

// Placement.

void SEffect::FollowNodeOnScreen()
{
    if (FollowUiNode == 0)
        return;
    const SSceneHost host = SceneHost();
    SSceneNode* node = dynamic_cast<SSceneNode*>(EffectHostNode(SceneHost().Maps, FollowUiNodeId));
    ICamera* camera = host.View != nullptr ? host.View->GetSceneCamera() : nullptr;
    if (node == nullptr || camera == nullptr)
        return;
    const SBox box = node->GetWorldBox();
    const SVector3 v = TransformPoint(camera->GetViewMatrix(), (box.minimum + box.maximum) * 0.5f);
    // A point at or behind the eye has no place on the screen.
    if (!(v.z > 0.0f))
        return;
    if (host.DrawLists == nullptr)
        return;
    // The screen point in the UI effect layer's pixels, which it turns into its position: the
    // layer's screen, not the scene's view, which may be drawn at a lower resolution.
    float width = 0.0f, height = 0.0f;
    host.DrawLists->GetUiEffectBox(&width, &height);
    // Pixels per view unit at depth v.z. With a height of 1080, a field of view of 90 degrees (in
    // radians here) and a depth of 10, k is 540 / (1 * 10) = 54, so a point 2 units to the right
    // lands 108 pixels right of the middle.
    const float k = (height * 0.5f) / (std::tan(camera->GetFov() * 0.5f) * v.z);
    // A field of view of 0 or a vanishing depth makes k infinite; the effect then keeps its last
    // place.
    if (!std::isfinite(k))
        return;
    SVector3 position = m_position;
    // Screen y is subtracted because it grows downwards while view y grows upwards.
    host.DrawLists->UiScreenToPosition(width * 0.5f + v.x * k, height * 0.5f - v.y * k, &position);
    // A screen-space effect stays at the origin of its own space: the space follows.
    if (UiFields.screenSpace != 0)
    {
        UiFields.spaceOrigin = position;
        return;
    }
    m_position = position;
    m_transformChanged = 1;
}

// Only -1 means no node; id 0 turns following on. Placement runs at once, and after -1 it returns
// early, leaving the effect where it was.
void SEffect::SetFollowUiNode(int32_t nodeId)
{
    FollowUiNode = nodeId != -1 ? 1u : 0u;
    FollowUiNodeId = nodeId;
    FollowNodeOnScreen();
}

void SEffect::ResetLocalTransform(int32_t /*flag*/)
{
    // An effect in the scene keeps its transform and is only told that it moved; the reset is for
    // UI effects.
    if (IsUiEffect == 0)
    {
        NotifyMoved();
        return;
    }
    m_position = SVector3::ZERO;
    m_rotation = SQuaternion::IDENTITY;
    m_transformChanged = 1;
    // A step of zero time runs the emitters' update right after the reset without advancing the
    // effect.
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr)
            emitter->Update(0.0f);
}

// Notifications.

void SEffect::UINotifyCall()
{
    ISceneEvents* sceneEvents = SceneHost().Events;
    if (m_clientCallback != 0 && sceneEvents != nullptr)
        sceneEvents->PostEffectUiNotify(m_clientCallback, m_clientData);
}

int32_t SEffect::NotifyClientCall(int32_t isEnd, int32_t index)
{
    // Only an end notification carries NotifyValue; a key notification carries 0.
    const uint32_t value = isEnd != 0 ? NotifyValue : 0;
    ISceneEvents* sceneEvents = SceneHost().Events;
    // With nobody to notify, the skeletal node's channel count is not raised either.
    if (m_clientCallback == 0 || sceneEvents == nullptr)
        return 1;
    if (ISkeletalInstance* skeletal =
            dynamic_cast<ISkeletalInstance*>(EffectHostNode(SceneHost().Maps, NotifyNodeId)))
        skeletal->RaiseChannelNotifyCount(NotifyChannel.c_str());
    // The base and the index wrap rather than overflow.
    const int32_t numbers[3] = {
        NotifyId0,
        static_cast<int32_t>(static_cast<uint32_t>(NotifyIdBase) + static_cast<uint32_t>(index)),
        NotifyId2};
    sceneEvents->PostEffectClientNotify(m_clientCallback, m_clientData, numbers, value);
    return 1;
}

// Returns 1 while more notifications may come and 0 once the end is reported or in move mode 6. A
// nonzero isEnd skips the key search and reports the end with index 0.
int32_t SEffect::NotifyKeyTimes(int32_t isEnd, float time)
{
    if (m_moveBlend.mode == 6)
        return 0;
    int32_t endIndex = 0;
    if (isEnd == 0)
    {
        // Each call covers the time since the previous one. With keys 0.5 and 1.0, going from 0.4
        // to 0.6 reports key 0; going on to 1.2 reports the end with index 1.
        const float previous = LastNotifyTime;
        LastNotifyTime = time;
        const size_t count = NotifyTimes.size();
        bool ended = false;
        for (size_t i = 0; i < count && !ended; ++i)
        {
            const float key = NotifyTimes[i];
            // Half open, so a key equal to the current time waits for the next call and is not
            // reported twice.
            if (!(previous <= key && key < time))
                continue;
            // The last key is the end itself and gets no plain key notification. An empty list
            // therefore never ends by time.
            if (i + 1 == count)
            {
                endIndex = static_cast<int32_t>(count - 1);
                ended = true;
            }
            else
            {
                NotifyClientCall(0, static_cast<int32_t>(i));
            }
        }
        if (!ended)
            return 1;
    }
    NotifyClientCall(1, endIndex);
    if (Stopping != 0)
        ResetEmitters();
    return 0;
}
