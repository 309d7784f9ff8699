/*
 * Keeps the view the world is drawn through and what travels with it: shakes, one surrounding
 * effect and the background music. A frame's step first places the effect, then turns the running
 * shakes into the frustum's offset transform, and last rebuilds the matrices, so that reads after
 * it see the shaken view. Requests for an effect are partly deferred: a waiting name is stored and
 * a later step turns it into an effect once the old one is gone. Switches, sound and resources
 * come through the scene host, which is asked again at each use because it may be absent.
 */
#include "engine/scene/camera/SCamera.h"

#include <algorithm>

#include "engine/audio/SAudioSystem.h"
#include "engine/base/core/SCRuntime.h"
#include "engine/graphic/device/SEngineCapability.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/sceneapi/IEffect.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISceneNode.h"

namespace
{
// The post processor's timed blur that may come with a shake.
constexpr int32_t CAMERA_FUZZY_MODE = 1;

// Without settings the ambient effects count as off, so neither the effect's step nor its drawing
// runs.
int32_t AmbientEffectsOn(ISceneSettings* settings)
{
    return settings != nullptr ? settings->GetAmbientEffect() : 0;
}

int32_t PostRenderOn(ISceneDevice* device)
{
    return device->GetQualityTable().Current().UsePostRender;
}
} // namespace

SGraphicObject* SCamera::Create()
{
    // An object starts with the one reference the caller takes.
    return new SCamera();
}

SCamera::SCamera()
{
    Reset();
}

// Reset releases the effect as well; by then the pointer is null, so the reference is given back
// once.
SCamera::~SCamera()
{
    ReleaseCameraEffect();
    Reset();
}

uint32_t SCamera::GetMemorySize()
{
    return m_shakes.GetMemorySize();
}

void SCamera::SetRotation(const SQuaternion& rotation)
{
    SFrustum::SetRotation(rotation);
}

void SCamera::SetPosition(const SVector3& position)
{
    SFrustum::SetPosition(position);
}

// Running shakes and the music are left alone: a shake that is active across a reset switches the
// offset on again at the next Update.
void SCamera::Reset()
{
    ReleaseCameraEffect();
    m_effectName.clear();
    m_effectDistance = EFFECT_DISTANCE;
    m_effectHeight = EFFECT_HEIGHT;
    SetOffsetActive(0);
    m_lastPosition = SVector3::ZERO;
    m_viewProjectionDirty = 1;
}

// The frame's step.

void SCamera::Update(float seconds)
{
    // The effect is placed with the previous frame's offset transform.
    if (AmbientEffectsOn(SceneHost().Settings) != 0)
        UpdateCameraEffect(seconds);
    // The offset is off unless a shake runs this frame, so the frame after the last shake ended is
    // drawn from the unshaken pose.
    SetOffsetActive(0);
    if (m_shakes.IsAnyActive() != 0)
        UpdateShakes(seconds);
    // Taken after the effect and the shakes, as the reference for GetViewMotion: only moves made
    // from here on show up there.
    m_lastPosition = SFrustum::GetPosition(1);
    UpdateMatrices();
}

// The shake set hands over one matrix and a separate world offset. The matrix is split into the
// rotation and translation the frustum stores; the scale is needed by the call but not used. The
// view has to be marked dirty, since a new offset changes it even when the camera itself stands
// still.
void SCamera::UpdateShakes(float seconds)
{
    SetOffsetActive(1);
    m_shakes.Update(seconds);
    SVector3 translation = SVector3::ZERO;
    SQuaternion rotation = SQuaternion::IDENTITY;
    SVector3 scale = SVector3::ZERO;
    m_shakes.GetMatrix().Decompose(&translation, &rotation, &scale);
    SetOffsetTransform(rotation, translation, m_shakes.GetWorldOffset());
    MarkViewDirty();
}

void SCamera::UpdateMatrices()
{
    UpdateView();
    UpdateProjection();
    UpdatePlanes();
    m_viewProjectionDirty = 1;
}

const SMatrix4& SCamera::GetViewProjMatrix()
{
    // A change since the last read reaches the matrices first; a rebuild of either (here or
    // through another read) makes the cached product stale.
    UpdateView();
    UpdateProjection();
    if (m_viewProjectionDirty != 0 || m_viewProjectionRevision != m_matrixRevision)
    {
        // The view comes first because points are row vectors here, the layout in which
        // GetViewMotion also reads the axes from the matrix columns.
        m_viewProjection = m_view * m_projection;
        m_viewProjectionDirty = 0;
        m_viewProjectionRevision = m_matrixRevision;
    }
    return m_viewProjection;
}

// Axes and queries.

SVector3 SCamera::GetDirection(int32_t raw)
{
    return SFrustum::GetRotation(raw).Rotate(SVector3::UNIT_Z);
}

SVector3 SCamera::GetUp(int32_t raw)
{
    return SFrustum::GetRotation(raw).Rotate(SVector3::UNIT_Y);
}

SVector3 SCamera::GetRight(int32_t raw)
{
    return SFrustum::GetRotation(raw).Rotate(SVector3::UNIT_X);
}

// Being behind one plane is the only ground for rejection, so a box outside the frustum near a
// corner can still count as visible. The test may draw too much, but it does not drop a box that
// reaches into the view.
bool SCamera::IsBoxVisible(const SBox* box)
{
    if (box == nullptr || box->state == SBox::EMPTY)
        return false;
    if (box->state == SBox::INFINITE)
        return true;
    UpdatePlanes();
    // Corners (0, 0, 0) and (4, 2, 2) give the centre (2, 1, 1) and the half size (2, 1, 1).
    const SVector3 centre = (box->minimum + box->maximum) * 0.5f;
    const SVector3 half = (box->maximum - box->minimum) * 0.5f;
    for (const SPlane& plane : m_planes)
        if (plane.BoxSide(centre, half) == SPlane::BEHIND)
            return false;
    return true;
}

void SCamera::LookAt(const SVector3& target, const SVector3& up)
{
    const SVector3 d = target - m_position;
    // A zero vector has no direction to normalise, so the old orientation stays.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
        return;
    const SVector3 forward = d.Normalised();
    // Up cross forward gives right in this left-handed frame: (0, 1, 0) cross (0, 0, 1) is (1, 0,
    // 0). The hint must not be parallel to the line of sight, because the product is then zero and
    // leaves no right axis.
    const SVector3 right = up.Cross(forward).Normalised();
    const SVector3 trueUp = forward.Cross(right).Normalised();
    // The axes as columns: the matrix that takes world directions into the view.
    SMatrix4 columns = SMatrix4::IDENTITY;
    columns.m[0] = right.x;
    columns.m[4] = right.y;
    columns.m[8] = right.z;
    columns.m[1] = trueUp.x;
    columns.m[5] = trueUp.y;
    columns.m[9] = trueUp.z;
    columns.m[2] = forward.x;
    columns.m[6] = forward.y;
    columns.m[10] = forward.z;
    // The columns lead from world to view, while the stored orientation turns the camera's axes
    // into the world, as GetDirection does with the z axis; hence the inverse.
    m_rotation = SQuaternion::FromRotationMatrix(columns).Inverse();
    MarkViewDirty();
}

// An unturned camera that went from z = 5 to z = 7 since the last update gets (0, 0, -2): the
// result points back to where it was.
SVector3 SCamera::GetViewMotion()
{
    const SMatrix4& view = GetViewMatrix();
    const SVector3 motion = m_lastPosition - m_position;
    return {motion.Dot({view.m[0], view.m[4], view.m[8]}),
            motion.Dot({view.m[1], view.m[5], view.m[9]}),
            motion.Dot({view.m[2], view.m[6], view.m[10]})};
}

// Shakes.

void SCamera::AddShake(const SVector3& frequency, const SVector3& angularAmplitude,
                       const SVector3& positionalAmplitude, const SVector3& phase,
                       int32_t cameraSpace, int32_t randomPhase, float duration, float decay,
                       float fadeInTime, float holdTime, float fadeOutTime, float strength)
{
    const SSceneHost host = SceneHost();
    // Tested ahead of the blur, so that disabled shakes start neither.
    if (host.Settings != nullptr && host.Settings->IsCameraShakeDisabled() != 0)
        return;
    // The blur does not depend on a slot: it is started before one is looked for, also when the
    // shake itself is then dropped.
    if (host.Device != nullptr && PostRenderOn(host.Device) != 0 &&
        (fadeInTime > 0.0f || holdTime > 0.0f || fadeOutTime > 0.0f) && strength > 0.0f)
        host.Device->BeginFuzzy(CAMERA_FUZZY_MODE, holdTime, fadeOutTime,
                                fadeOutTime > 0.0f ? 1 : 0, fadeInTime, fadeInTime > 0.0f ? 1 : 0);
    SCameraShake* slot = m_shakes.FindFreeSlot();
    if (slot == nullptr)
        return;
    // Slots are used again after a shake ends, so the time and the world offset of the previous
    // one must be cleared.
    slot->elapsed = 0.0f;
    slot->worldOffset = SVector3::ZERO;
    slot->duration = duration;
    slot->frequency = frequency;
    slot->angularAmplitude = angularAmplitude;
    slot->positionalAmplitude = positionalAmplitude;
    slot->phase = phase;
    slot->decay = decay;
    slot->randomPhase = randomPhase;
    slot->cameraSpace = cameraSpace;
    if (randomPhase != 0)
        slot->RandomizePhase();
    slot->active = 1;
}

// The strength of 0 is already enough to fail the blur's condition.
void SCamera::AddShake(const SVector3& frequency, const SVector3& angularAmplitude,
                       const SVector3& positionalAmplitude, const SVector3& phase,
                       int32_t cameraSpace, float duration, float decay)
{
    AddShake(frequency, angularAmplitude, positionalAmplitude, phase, cameraSpace, 0, duration,
             decay, 0.0f, 0.0f, 0.0f, 0.0f);
}

void SCamera::StopShake()
{
    m_shakes.StopAll();
}

// The background music.

namespace
{
SAudioSystem* CameraAudio(ISceneSound* sound)
{
    return sound != nullptr ? sound->GetSceneAudioSystem() : nullptr;
}

// The upper bound of 3,600,000 ms, one hour, keeps the value within what the integer can hold;
// 2500.7 becomes 2500 and -5 becomes 0.
int32_t CameraMusicMilliseconds(float milliseconds)
{
    return static_cast<int32_t>(std::min(std::max(milliseconds, 0.0f), 3.6e6f));
}
} // namespace

void SCamera::PlayMusic(const char* name, int32_t /*mode*/, float fadeIn, float fadeOut)
{
    if (name == nullptr || name[0] == '\0')
    {
        StopMusic(0);
        return;
    }
    if (m_musicName == name)
        return;
    // Has to run before the name and fade-out are overwritten, since it fades the old music by the
    // stored values. The fade-out given now is used when the new music ends.
    StopMusic(0);
    m_musicName = name;
    m_musicFadeOut = fadeOut;
    SAudioSystem* audio = CameraAudio(SceneHost().Sound);
    if (audio == nullptr)
        return;
    // The whole milliseconds decide, so a fade-in of 0.4 ms counts as none and the music starts at
    // full volume.
    const int32_t fadeInMs = CameraMusicMilliseconds(fadeIn);
    // Started silent and raised, unless it comes in at once.
    audio->_PlaySound(name, 1, -1, 0, fadeInMs > 0 ? 0.0f : 1.0f);
    if (fadeInMs > 0)
        audio->_IncreaseSound(name, fadeInMs, 0, -1, 1.0f);
}

void SCamera::StopMusic(int32_t /*mode*/)
{
    if (m_musicName.empty())
        return;
    SAudioSystem* audio = CameraAudio(SceneHost().Sound);
    if (audio != nullptr)
        audio->FadeOutSound(m_musicName.c_str(), CameraMusicMilliseconds(m_musicFadeOut));
    // Cleared even without an audio system; otherwise PlayMusic would take the same name for music
    // still playing and do nothing.
    m_musicName.clear();
    m_musicFadeOut = 0.0f;
}

// The pointer leads into the stored string and holds only until the music is next changed or
// stopped.
const char* SCamera::GetMusicName()
{
    return m_musicName.empty() ? nullptr : m_musicName.c_str();
}

// The camera effect.

IEffect* SCamera::Effect() const
{
    return dynamic_cast<IEffect*>(m_effect);
}

ISceneNode* SCamera::EffectNode() const
{
    return dynamic_cast<ISceneNode*>(m_effect);
}

// A finished effect goes first, so a waiting name can become the new effect within the same step.
void SCamera::UpdateCameraEffect(float seconds)
{
    IEffect* effect = Effect();
    if (effect != nullptr && effect->IsFinished() != 0)
        ReleaseCameraEffect();
    if (!m_effectName.empty() && m_effect == nullptr)
        CreateCameraEffect();
    if (m_effect != nullptr)
        PlaceCameraEffect(seconds);
}

void SCamera::CreateCameraEffect()
{
    SObject* object = SCRuntime::CreateObjectByName("SEffect");
    SGraphicObject* node = dynamic_cast<SGraphicObject*>(object);
    const SCRuntime* effectClass = SCRuntime::FindClass("SEffect");
    IEffect* effect = dynamic_cast<IEffect*>(object);
    if (node != nullptr && effect != nullptr && effectClass != nullptr &&
        node->IsKindOf(effectClass) != 0)
    {
        // The reference from the creation passes to the camera here; an object of another kind is
        // released below instead.
        m_effect = node;
        m_effectWindingDown = 0;
        m_effectParts = SSceneHost();
        m_effectParts.Resources = SceneHost().Resources;
        // The host must be set before the resource name, because the effect gets its file through
        // the resources in it.
        if (ISceneNode* effectNode = EffectNode())
            effectNode->SetSceneHost(&m_effectParts);
        effect->SetEffectRes(m_effectName.c_str());
    }
    else if (object != nullptr)
        object->Release();
    // Emptied also when the creation failed: the effect is not retried until a new name comes.
    m_effectName.clear();
}

// The view direction is flattened to the ground plane, so looking up or down does not change the
// height. With the default distances, a camera at (0, 5, 0) facing along z puts the effect at (0,
// 15, 10).
void SCamera::PlaceCameraEffect(float seconds)
{
    const SVector3 forward = GetDirection(0);
    const SVector3 ahead = SVector3{forward.x, 0.0f, forward.z}.Normalised();
    const SVector3 position =
        SFrustum::GetPosition(0) + ahead * m_effectDistance + SVector3::UNIT_Y * m_effectHeight;
    ISceneNode* node = EffectNode();
    if (node == nullptr)
        return;
    node->SetPosition(position, 0);
    // Added to the node's other flags before its Update, so that step sees the move.
    node->SetEventFlags(
        static_cast<uint8_t>(node->GetEventFlags() | ISceneNode::EVENT_TRANSFORM_CHANGED));
    node->Update(seconds);
}

void SCamera::ReleaseCameraEffect()
{
    // The host handed over is a member of this camera, so the effect must let go of it in case
    // another holder keeps the effect alive.
    if (ISceneNode* effectNode = EffectNode())
        effectNode->SetSceneHost(nullptr);
    if (m_effect != nullptr)
        m_effect->Release();
    m_effect = nullptr;
    m_effectWindingDown = 0;
}

// The effect stays held and goes on being updated until it reports that it has finished;
// UpdateCameraEffect then releases it.
void SCamera::WindDownCameraEffect()
{
    IEffect* effect = Effect();
    if (effect == nullptr)
        return;
    effect->ResetEmitters();
    m_effectWindingDown = 1;
}

void SCamera::SetCameraEffect(const char* name, int32_t immediate, float distance, float height)
{
    // Both values also apply to an effect that is still winding down, since placing reads them
    // each frame.
    m_effectDistance = distance;
    m_effectHeight = height;
    const bool named = name != nullptr && name[0] != '\0';
    if (immediate == 0)
    {
        WindDownCameraEffect();
        if (named)
            m_effectName = name;
        return;
    }
    ReleaseCameraEffect();
    if (!named)
        return;
    m_effectName = name;
    CreateCameraEffect();
}

void SCamera::StopCameraEffect(int32_t release)
{
    if (release == 0)
    {
        WindDownCameraEffect();
        return;
    }
    ReleaseCameraEffect();
    m_effectName.clear();
}

const char* SCamera::GetCameraEffectName()
{
    if (!m_effectName.empty())
        return m_effectName.c_str();
    IEffect* effect = Effect();
    if (effect != nullptr && m_effectWindingDown == 0)
        return effect->GetEffectResName();
    return nullptr;
}

void SCamera::RenderAttachedEffect(IRenderInterface* renderInterface, SViewport* viewport)
{
    if (AmbientEffectsOn(SceneHost().Settings) == 0)
        return;
    if (IEffect* effect = Effect())
        effect->Render(renderInterface, viewport);
}

// ICamera.

void SCamera::SetAspect(float aspect)
{
    SFrustum::SetAspect(aspect);
}

int32_t SCamera::GetProjectionType()
{
    return SFrustum::GetProjectionType();
}

SVector3 SCamera::GetPosition(int32_t raw)
{
    return SFrustum::GetPosition(raw);
}

const SMatrix4& SCamera::GetViewMatrix()
{
    return SFrustum::GetViewMatrix();
}

const SMatrix4& SCamera::GetProjMatrix()
{
    return SFrustum::GetProjMatrix();
}

float SCamera::GetFov()
{
    return SFrustum::GetFOV();
}

void SCamera::SetProjection(int32_t orthographic, float fov, float height)
{
    if (orthographic != 0)
    {
        SetProjectionType(1);
        SetOrthoHeight(height);
        return;
    }
    SetProjectionType(PERSPECTIVE);
    SetFOV(fov);
}

float SCamera::GetNearPlane()
{
    return SFrustum::GetNearPlane();
}

float SCamera::GetFarPlane()
{
    return SFrustum::GetFarPlane();
}

void SCamera::SetClipPlanes(float nearPlane, float farPlane)
{
    SetNearPlane(nearPlane);
    SetFarPlane(farPlane);
}

int32_t SCamera::IsBoxVisible(const SBox& box)
{
    UpdatePlanes();
    return TestBox(&box) != 0 ? 1 : 0;
}

// The target keeps its own aspect, shakes and effect. It receives a snapshot, so later changes
// here do not reach it.
void SCamera::CopyViewTo(ICamera* target)
{
    SCamera* camera = dynamic_cast<SCamera*>(target);
    if (camera == nullptr || camera == this)
        return;
    camera->SetFarPlane(m_far);
    camera->SetNearPlane(m_near);
    camera->SetFOV(m_fov);
    camera->SetProjectionType(m_projectionType);
    camera->SetPosition(m_position);
    camera->SetRotation(m_rotation);
    // The shakes move the copy as they move this view.
    camera->SetOffsetTransform(m_offsetRotation, m_offsetCamera, m_offsetWorld);
    camera->SetOffsetActive(m_offsetActive);
}

void SCamera::RenderAttachedEffect(IRenderInterface* renderInterface)
{
    RenderAttachedEffect(renderInterface, nullptr);
}

int32_t SCamera::HasAttachedEffect()
{
    return AmbientEffectsOn(SceneHost().Settings) != 0 && Effect() != nullptr ? 1 : 0;
}

// Leaves the shake offset out, so a pose read here and set again does not build up shake.
SQuaternion SCamera::GetRotation()
{
    return m_rotation;
}
