/*
 * Chooses the lights that matter to one frame and answers queries about them. ClassifyLight sets
 * each light's Active flag and sort key, then SelectLights orders the light bucket by them and
 * fills two capped arrays, one for lighting and one for shadow casters. CollectLights and
 * FindLightAt read those arrays, so they give nothing until SelectLights has run for the frame.
 * The arrays hold borrowed pointers, which is why ForgetLight has to drop a light that leaves the
 * scene.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
float LightDistanceSquared(const SVector3& a, const SVector3& b)
{
    return (a - b).LengthSquared();
}

// The angle between two directions, each normalised first (a zero one gives a right angle).
float LightAxisAngle(const SVector3& a, const SVector3& b)
{
    const float la = a.Length();
    const float lb = b.Length();
    if (la < SLight::MIN_LENGTH || lb < SLight::MIN_LENGTH)
        return 1.57079633f;
    const float cosine = a.Dot(b) / (la * lb);
    // Rounding can carry the cosine of two parallel vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    return std::acos(std::max(-1.0f, std::min(1.0f, cosine)));
}
} // namespace

void SOctreeSceneManager::ClassifyLight(SSceneNode* node, ICamera* camera)
{
    SLight* light = dynamic_cast<SLight*>(node);
    if (light == nullptr)
        return;
    // Only a light gathered this frame is active: one left active from an earlier frame would
    // light the scene while disabled or out of view.
    light->Active = 0;
    if (light->Enabled == 0 || light->IsVisible(camera) == 0)
        return;
    if (light->Kind == SLight::KIND_DIRECTIONAL)
    {
        // Directional lights skip the lightness test below. Their equal keys leave active ones in
        // bucket order, since the sort is stable.
        light->SortKey = 0.0f;
        light->Active = 1;
        return;
    }
    // Written as a negated test so that a NaN lightness is refused too.
    if (!(light->Lightness > 0.0f))
        return;
    light->Active = 1;
    // Negative when the camera is inside the range: distance 500 with range 300 gives 250000 -
    // 90000 = 160000, distance 200 gives -50000.
    light->SortKey = LightDistanceSquared(light->GetPosition(), camera->GetPosition(0)) -
                     light->Range * light->Range;
}

int32_t SOctreeSceneManager::CompareLights(const SLight* a, const SLight* b)
{
    const int32_t aDirectional = a->Kind == SLight::KIND_DIRECTIONAL ? 1 : 0;
    const int32_t bDirectional = b->Kind == SLight::KIND_DIRECTIONAL ? 1 : 0;
    if (aDirectional != bDirectional)
        return aDirectional != 0 ? -1 : 1;
    if (a->Active != b->Active)
        return a->Active > b->Active ? -1 : 1;
    if (a->SortKey < b->SortKey)
        return -1;
    if (b->SortKey < a->SortKey)
        return 1;
    return 0;
}

void SOctreeSceneManager::SelectLights(ICamera* camera)
{
    // Comes before the early return, so a frame without lights or camera doesn't keep the previous
    // frame's lists.
    ResetLights();
    const std::vector<SSceneNode*>& bucket = m_buckets[LAYER_LIGHT];
    if (bucket.empty() || camera == nullptr)
        return;
    m_lightOrder.clear();
    for (SSceneNode* node : bucket)
        if (SLight* light = dynamic_cast<SLight*>(node))
            m_lightOrder.push_back(light);
    // A stable merge sort: a sort key read as NaN never sends it past the list.
    std::stable_sort(m_lightOrder.begin(), m_lightOrder.end(),
                     [](const SLight* a, const SLight* b) { return CompareLights(a, b) < 0; });
    const SVector3 eye = camera->GetPosition(0);
    for (SLight* light : m_lightOrder)
    {
        // Both lists must be full to stop: with the active list full, a later light can still
        // enter the casting list.
        if (m_activeLightCount >= MAX_FRAME_LIGHTS && m_castingLightCount >= MAX_FRAME_LIGHTS)
            break;
        // Measures to the edge of the range: at distance 6500 a range of 600 passes (5900) and one
        // of 400 doesn't (6100). The negated test also skips a NaN distance.
        if (light->Kind != SLight::KIND_DIRECTIONAL &&
            !(std::sqrt(LightDistanceSquared(light->GetPosition(), eye)) - light->Range <=
              LIGHT_SELECT_DISTANCE))
            continue;
        if (m_activeLightCount < MAX_FRAME_LIGHTS)
            m_activeLights[m_activeLightCount++] = light;
        if (light->CastsShadow != 0 && m_castingLightCount < MAX_FRAME_LIGHTS)
            m_castingLights[m_castingLightCount++] = light;
    }
    m_lightOrder.clear();
}

void SOctreeSceneManager::CollectLights(SLight** out, uint32_t* count, int32_t fromActive,
                                        uint32_t max)
{
    if (count == nullptr)
        return;
    *count = 0;
    ISceneDevice* sceneDevice = SceneHost().Device;
    if (out == nullptr || sceneDevice == nullptr ||
        sceneDevice->GetQualityTable().Current().UseDynamicLighting == 0)
        return;
    SLight* const* lights = fromActive != 0 ? m_activeLights : m_castingLights;
    const uint32_t available = fromActive != 0 ? m_activeLightCount : m_castingLightCount;
    // Inactive lights are passed over without using up any of `max`.
    for (uint32_t i = 0; i < available && *count < max; ++i)
        if (lights[i]->Active != 0)
            out[(*count)++] = lights[i];
}

int32_t SOctreeSceneManager::CollectLights(const SVector3& /*centre*/, float /*range*/,
                                           ISceneLight** lights, int32_t capacity)
{
    if (lights == nullptr || capacity <= 0)
        return 0;
    // Collected in a local array first because an SLight** can't serve as an ISceneLight**; the
    // loop below converts each pointer singly.
    SLight* found[MAX_FRAME_LIGHTS] = {};
    uint32_t count = 0;
    // The capacity is known to be positive here; a negative one would turn into a huge unsigned
    // value.
    CollectLights(found, &count, 1, std::min(static_cast<uint32_t>(capacity), MAX_FRAME_LIGHTS));
    for (uint32_t i = 0; i < count; ++i)
        lights[i] = found[i];
    return static_cast<int32_t>(count);
}

SLight* SOctreeSceneManager::FindLightAt(const SVector3& point)
{
    SLight* best = nullptr;
    // Starting at the limit rather than infinity makes the comparison below also reject lights
    // more than 10000 units away.
    float bestDistance = FIND_LIGHT_SQUARED_DISTANCE;
    for (uint32_t i = 0; i < m_activeLightCount; ++i)
    {
        SLight* light = m_activeLights[i];
        // The list holds the frame's inactive lights too: they light nothing.
        if (light->Active == 0)
            continue;
        // Returns at once, whatever the distance; CompareLights puts directional lights ahead of
        // the others.
        if (light->Kind == SLight::KIND_DIRECTIONAL)
            return light;
        const float distance = LightDistanceSquared(point, light->GetPosition());
        int32_t reaches = 0;
        if (light->Kind == SLight::KIND_POINT)
            reaches = distance <= light->Range * light->Range ? 1 : 0;
        else
            reaches = LightAxisAngle(light->GetAxis(), point - light->GetPosition()) <
                              light->OuterCone * 0.5f
                          ? 1
                          : 0;
        // Of equal distances the later light wins.
        if (reaches != 0 && distance <= bestDistance)
        {
            best = light;
            bestDistance = distance;
        }
    }
    return best;
}

void SOctreeSceneManager::ResetLights()
{
    // Only the counts are reset. Old pointers stay in the arrays, so every reader must stop at the
    // count.
    m_activeLightCount = 0;
    m_castingLightCount = 0;
}

void SOctreeSceneManager::ForgetLight(SSceneNode* node)
{
    SLight* light = dynamic_cast<SLight*>(node);
    if (light == nullptr)
        return;
    const auto drop = [light](SLight** lights, uint32_t& count)
    {
        // Closes the gap and keeps the order: A, light, B with count 3 becomes A, B with count 2.
        SLight** end = std::remove(lights, lights + count, light);
        count = static_cast<uint32_t>(end - lights);
    };
    drop(m_activeLights, m_activeLightCount);
    drop(m_castingLights, m_castingLightCount);
}

// `rgba` needs room for four bytes. The literal 0 in the call selects the int32_t overload, an
// exact match, so this method doesn't call itself. For example, 0xFF4D4D4D is written as 4D, 4D,
// 4D, FF.
void SOctreeSceneManager::GetAmbientColorAt(const SVector3& position, uint8_t* rgba)
{
    // The volume's first ambient colour, 0xAARRGGBB, as red, green, blue, alpha bytes.
    const uint32_t colour = GetAmbientColorAt(position, 0);
    rgba[0] = static_cast<uint8_t>(colour >> 16);
    rgba[1] = static_cast<uint8_t>(colour >> 8);
    rgba[2] = static_cast<uint8_t>(colour);
    rgba[3] = static_cast<uint8_t>(colour >> 24);
}
