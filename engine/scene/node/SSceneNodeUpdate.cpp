/*
 * Advances a node by one frame and keeps its matrices and world box in step with its transform.
 * Update turns the frame time into the node's own step through StepTime, passes that step to
 * rotation, fade, animation, movement and shake, and ends with NotifyMoved. A changed transform is
 * announced by m_transformChanged; NotifyMoved turns that into dirty flags and has the scene
 * manager place the node again, and the getters rebuild a matrix or box when it is next asked for.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

namespace
{
constexpr float NODE_TWO_PI = 6.28318530717958f;
constexpr float NODE_HALF_PI = 1.57079632679490f;

// The node's rotation as yaw (about y), pitch (about x) and roll (about z).
SVector3 NodeYawPitchRoll(const SQuaternion& q)
{
    // Both arguments are half of the usual ones, which leaves the angle unchanged. For a quarter
    // turn about y (y = w = 0.7071) this is atan2(0.5, 0), or pi / 2.
    const float yaw = std::atan2(q.x * q.z + q.w * q.y, 0.5f - q.x * q.x - q.y * q.y);
    const float sine = -2.0f * (q.y * q.z - q.w * q.x);
    // Rounding can push the sine just past 1, where asin would return NaN, so both ends are
    // clamped to a quarter turn.
    const float pitch =
        sine <= -1.0f ? -NODE_HALF_PI : (sine >= 1.0f ? NODE_HALF_PI : std::asin(sine));
    const float roll = std::atan2(q.x * q.y + q.w * q.z, 0.5f - q.x * q.x - q.z * q.z);
    return SVector3{yaw, pitch, roll};
}
} // namespace

const SMatrix4& SSceneNode::GetLocalToWorld()
{
    if (m_matrixDirty != 0)
    {
        const SQuaternion& q = m_rotation;
        const SVector3& s = m_scale;
        float* m = m_localToWorld.m;
        // Each row is a scaled local axis, and m[12] to m[14] hold the translation; the formula
        // expects a unit quaternion. A quarter turn about y makes m[0] 0 and m[2] -s.x, so local x
        // points along -z.
        m[0] = s.x * (1.0f - 2.0f * q.y * q.y - 2.0f * q.z * q.z);
        m[1] = s.x * (2.0f * q.x * q.y + 2.0f * q.z * q.w);
        m[2] = s.x * (2.0f * q.x * q.z - 2.0f * q.y * q.w);
        m[3] = 0.0f;
        m[4] = s.y * (2.0f * q.x * q.y - 2.0f * q.z * q.w);
        m[5] = s.y * (1.0f - 2.0f * q.x * q.x - 2.0f * q.z * q.z);
        m[6] = s.y * (2.0f * q.y * q.z + 2.0f * q.x * q.w);
        m[7] = 0.0f;
        m[8] = s.z * (2.0f * q.x * q.z + 2.0f * q.y * q.w);
        m[9] = s.z * (2.0f * q.y * q.z - 2.0f * q.x * q.w);
        m[10] = s.z * (1.0f - 2.0f * q.x * q.x - 2.0f * q.y * q.y);
        m[11] = 0.0f;
        m[12] = m_position.x;
        m[13] = m_position.y + m_offsetHeight;
        m[14] = m_position.z;
        m[15] = 1.0f;
        m_matrixDirty = 0;
    }
    if (m_shakeActive == 0)
        return m_localToWorld;
    // The shake goes into a copy, so offsets never pile up in the cached matrix. The copy is
    // rewritten by each call while the shake runs, so a reference kept from an earlier call
    // changes with it.
    m_shakenMatrix = m_localToWorld;
    m_shakenMatrix.m[12] += m_shakeOffset.x;
    m_shakenMatrix.m[13] += m_shakeOffset.y;
    m_shakenMatrix.m[14] += m_shakeOffset.z;
    return m_shakenMatrix;
}

SVector3 SSceneNode::GetWorldTranslation()
{
    const float* m = GetLocalToWorld().m;
    return SVector3{m[12], m[13], m[14]};
}

const SMatrix4& SSceneNode::GetWorldToLocal()
{
    if (m_inverseDirty != 0)
    {
        m_worldToLocal.MakeInverseAffine(m_position, m_scale, m_rotation);
        m_inverseDirty = 0;
    }
    return m_worldToLocal;
}

SBox SSceneNode::GetWorldBox()
{
    // Without m_boxFollowsTransform the stored box is returned as it stands, even when dirty.
    if (m_boxFollowsTransform != 0 && m_boxDirty != 0)
        RebuildWorldBox();
    return m_worldBox;
}

void SSceneNode::RebuildWorldBox()
{
    SBox box = m_localBox;
    if (m_boundRadius > 0.0f)
    {
        const float r = m_boundRadius;
        // The radius is merged in local space, before the transform, so the node's scale applies
        // to it too.
        box.Merge(SBox{SVector3{-r, -r, -r}, SVector3{r, r, r}, SBox::FINITE});
    }
    box.Transform(GetLocalToWorld());
    m_worldBox = box;
    m_boxDirty = 0;
}

void SSceneNode::NotifyMoved()
{
    if (m_transformChanged != 0)
    {
        // These flags must be set before ReplaceNode: filing a node in the octree reads
        // GetWorldBox, which would otherwise return the old box.
        m_inverseDirty = 1;
        m_matrixDirty = 1;
        m_boxDirty = 1;
        m_transformChanged = 0;
        m_needsReplace = 0;
    }
    else if (m_needsReplace == 0)
    {
        return;
    }
    if (m_sceneManager != nullptr)
        m_sceneManager->ReplaceNode(this);
}

float SSceneNode::StepTime(float seconds)
{
    if ((m_pauseFlags & PAUSE_PAUSED) != 0)
    {
        m_pauseElapsed += seconds;
        // With a pause of 1.0, 0.9 elapsed and a step of 0.3, the total is 1.2 and the node runs
        // for the remaining 0.2.
        if (m_pauseElapsed < m_pauseDuration)
            return 0.0f;
        // The pause ends within this step: the rest of it runs.
        m_pauseFlags = static_cast<uint8_t>(m_pauseFlags & ~PAUSE_PAUSED);
        return m_pauseElapsed - m_pauseDuration;
    }
    ISceneClock* sceneClock = SceneHost().Clock;
    if (m_ignoreSceneTime == 0 && sceneClock != nullptr && sceneClock->IsScenePaused() == 0)
        return sceneClock->GetSceneDelta();
    return seconds;
}

void SSceneNode::StepAutoRotation(float seconds)
{
    const SVector3 angles = NodeYawPitchRoll(m_rotation);
    // m_rotateSpeed.x drives yaw, about the y axis, and m_rotateSpeed.y drives pitch, about x.
    // Speeds are in radians per second: a speed of 1 and a step of 0.5 add half a radian.
    const float yaw = angles.x + seconds * m_rotateSpeed.x;
    const float pitch = angles.y + seconds * m_rotateSpeed.y;
    const float roll = angles.z + seconds * m_rotateSpeed.z;
    float sy = 0.0f, cy = 0.0f, sp = 0.0f, cp = 0.0f, sr = 0.0f, cr = 0.0f;
    SFastSinCos(yaw * 0.5f, &sy, &cy);
    SFastSinCos(pitch * 0.5f, &sp, &cp);
    SFastSinCos(roll * 0.5f, &sr, &cr);
    m_rotation = SQuaternion{cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr,
                             cy * cp * sr - sy * sp * cr, cy * cp * cr + sy * sp * sr};
    m_transformChanged = 1;
}

void SSceneNode::Update(float seconds)
{
    const float dt = StepTime(seconds);
    if (m_autoRotate != 0)
        StepAutoRotation(dt);
    if ((m_fade.flags & SNodeFade::FADING) != 0 && m_alphaFrozen == 0)
        UpdateVisibleAlpha(dt);
    UpdateAnimation(0, dt);
    UpdateLogic(dt);
    if ((m_renderFlags & RENDER_DYNAMIC) != 0)
    {
        UpdateTransformBlends(dt);
        // Skeletal instances run their movement step from their own update.
        if (dynamic_cast<ISkeletalInstance*>(this) == nullptr)
            UpdateMove(dt);
    }
    if (m_shakeActive != 0)
        BreathShake(dt);
    NotifyMoved();
}

void SSceneNode::UpdateVisibleAlpha(float seconds)
{
    if ((m_fade.flags & SNodeFade::FADING) == 0)
        return;
    if ((m_fade.flags & SNodeFade::FADING_IN) != 0)
    {
        m_fade.value += m_fade.rate * seconds;
        if (m_fade.value >= 1.0f)
        {
            m_fade.value = 1.0f;
            m_fade.flags =
                static_cast<uint8_t>(m_fade.flags & ~(SNodeFade::FADING | SNodeFade::FADING_IN));
        }
    }
    else if ((m_fade.flags & SNodeFade::FADING_OUT) != 0)
    {
        m_fade.value -= m_fade.rate * seconds;
        if (m_fade.value <= 0.0f)
        {
            // The node stays under alpha control at 0.
            m_fade.value = 0.0f;
            // FADING stays set, so later steps come back here, match neither direction and change
            // nothing.
            m_fade.flags = static_cast<uint8_t>(m_fade.flags & ~SNodeFade::FADING_OUT);
        }
    }
}

void SSceneNode::BreathShake(float seconds)
{
    m_shakeElapsed += seconds;
    // A shake of no length ends at its first step: 0 / 0 would carry NaN into the matrix.
    float t = m_shakeDuration > 0.0f ? m_shakeElapsed / m_shakeDuration : 2.0f;
    if (t > 1.0f)
    {
        m_shakeActive = 0;
        m_shakeElapsed = 0.0f;
        m_shakeDuration = 0.0f;
        t = 1.0f;
    }
    // Read after the reset above, so the ending step takes the sine of 0, not of the full
    // duration.
    const float e = m_shakeElapsed;
    // The amplitude falls as 1 / (1 + t * damping)^2: with m_shakeDamping at 1 the factor is 1 at
    // the start, 0.44 halfway and 0.25 at the end.
    const float damping = t * m_shakeDamping + 1.0f;
    const float k = 1.0f / (damping * damping);
    m_shakeOffset =
        SVector3{k * m_shakeAmplitude.x * SFastSin(NODE_TWO_PI * e * m_shakeFrequency.x),
                 k * m_shakeAmplitude.y * SFastSin(NODE_TWO_PI * e * m_shakeFrequency.y),
                 k * m_shakeAmplitude.z * SFastSin(NODE_TWO_PI * e * m_shakeFrequency.z)};
}
