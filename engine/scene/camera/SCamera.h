#pragma once

#include <cstdint>
#include <string>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/camera/SCameraShakeSet.h"
#include "engine/scene/camera/SFrustum.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"

class IEffect;
class IRenderInterface;
class ISceneNode;
class SViewport;

/// The frustum the world is drawn through: it caches the view-projection product, runs up to
/// SCameraShakeSet::SLOT_COUNT shakes at once through the offset transform, and carries one
/// camera effect (an `SEffect` kept a distance ahead of and above the camera: weather around
/// the viewer). The facade's switches come through the scene host (ISceneHost); without one
/// the camera has no effect work, shakes are allowed and start no blur. Made by the view's
/// scene creator (Create). Render thread only.
class SCamera : public SFrustum, public ICamera
{
public:
    /// Default distance ahead of and height above the camera of its effect.
    static constexpr float EFFECT_DISTANCE = 10.0f;
    static constexpr float EFFECT_HEIGHT = 10.0f;

    /// The view's creator: a new camera holding one reference.
    static SGraphicObject* Create();

    SCamera();

    /// The bytes reserved for the shake slots.
    uint32_t GetMemorySize() override;

    // The frustum's setters, with the same effect.
    void SetRotation(const SQuaternion& rotation) override;
    void SetPosition(const SVector3& position) override;

    /// The frame's step by `seconds` of world time: the camera effect, the shakes and the
    /// matrices.
    void Update(float seconds) override;
    /// Brings the view, the projection and the planes up to date; the view-projection product
    /// is rebuilt at its next read.
    void UpdateMatrices() override;
    /// View x projection, rebuilt only when something changed.
    const SMatrix4& GetViewProjMatrix() override;
    /// The z, y and x axes turned by the orientation (see SFrustum::GetRotation for `raw`).
    SVector3 GetDirection(int32_t raw) override;
    SVector3 GetUp(int32_t raw) override;
    SVector3 GetRight(int32_t raw) override;
    /// False for no box or an empty one, true for an infinite one; else false exactly when the
    /// box lies wholly behind one of the six planes.
    bool IsBoxVisible(const SBox* box);
    /// Turns the camera to look at `target` with `up` as the upward hint; nothing when the
    /// target is the camera's position.
    void LookAt(const SVector3& target, const SVector3& up);
    /// The move since the last update (its position then minus now) on the view's axes.
    SVector3 GetViewMotion() override;

    /// Starts a shake in the first free slot (dropped when all are active, or while the host
    /// disables shakes): per axis frequency, angular amplitude (degrees), positional amplitude
    /// and phase; the camera-space and random-phase flags, duration (seconds) and decay. While
    /// the current quality row draws post effects, a fade-in, hold or fade-out above 0 with a
    /// strength above 0 starts the post processor's timed screen blur.
    void AddShake(const SVector3& frequency, const SVector3& angularAmplitude,
                  const SVector3& positionalAmplitude, const SVector3& phase, int32_t cameraSpace,
                  int32_t randomPhase, float duration, float decay, float fadeInTime,
                  float holdTime, float fadeOutTime, float strength);
    /// Every shake ends.
    void StopShake() override;
    SCameraShakeSet& GetShakeSet() { return m_shakes; }

    /// The camera effect named `name` at `distance` ahead and `height` above: not immediate,
    /// the current effect winds down and the new one is made by a later Update once the old one
    /// finished; immediate, the current one goes at once and a new one is made now.
    void SetCameraEffect(const char* name, int32_t immediate, float distance, float height);
    /// With `release` the effect goes and the waiting name is emptied; without, it winds down.
    void StopCameraEffect(int32_t release);
    /// The waiting name, else the effect's resource name while it does not wind down, else null.
    const char* GetCameraEffectName();
    /// The camera effect (borrowed), or null.
    SGraphicObject* GetCameraEffect() const { return m_effect; }
    /// Draws the camera effect while the host's ambient effects are on.
    void RenderAttachedEffect(IRenderInterface* renderInterface, SViewport* viewport);
    /// Clears the camera-effect state (releasing an effect it holds), the offset transform and
    /// the last position.
    void Reset();

    // ICamera.
    void SetAspect(float aspect) override;
    int32_t GetProjectionType() override;
    SVector3 GetPosition(int32_t raw) override;
    const SMatrix4& GetViewMatrix() override;
    const SMatrix4& GetProjMatrix() override;
    float GetFov() override;
    /// Type 0 with the field of view, or type 1 with the orthographic height.
    void SetProjection(int32_t orthographic, float fov, float height) override;
    float GetNearPlane() override;
    float GetFarPlane() override;
    void SetClipPlanes(float nearPlane, float farPlane) override;
    int32_t IsBoxVisible(const SBox& box) override;
    /// Copies the far and near distances, field of view, projection type, position,
    /// orientation and offset transform into a target that is a camera.
    void CopyViewTo(ICamera* target) override;
    void RenderAttachedEffect(IRenderInterface* renderInterface) override;
    int32_t HasAttachedEffect() override;
    /// The stored orientation.
    SQuaternion GetRotation() override;
    /// A camera-space shake of the facade: frequency, angular and positional amplitude, phase,
    /// the camera-space flag, duration and decay; no random phase and no blur.
    void AddShake(const SVector3& frequency, const SVector3& angularAmplitude,
                  const SVector3& positionalAmplitude, const SVector3& phase, int32_t cameraSpace,
                  float duration, float decay) override;
    /// The same name changes nothing; another one fades the current music out over its own
    /// fade-out time and starts the new one looping, rising to full volume over `fadeIn`
    /// milliseconds. The audio system comes from the scene host; without one only the name
    /// is kept.
    void PlayMusic(const char* name, int32_t mode, float fadeIn, float fadeOut) override;
    void StopMusic(int32_t mode) override;
    const char* GetMusicName() override;

    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    void SetSceneHost(const SSceneHost* host) override { m_sceneHost = host; }
    /// The facade's parts it was handed.
    SSceneHost SceneHost() const { return m_sceneHost != nullptr ? *m_sceneHost : SSceneHost(); }

protected:
    /// Releases the effect and resets the camera; the shake slots go with the set.
    ~SCamera() override;

private:
    const SSceneHost* m_sceneHost = nullptr; // borrowed
    void UpdateCameraEffect(float seconds);
    void CreateCameraEffect();
    void ReleaseCameraEffect();
    void WindDownCameraEffect();
    void PlaceCameraEffect(float seconds);
    void UpdateShakes(float seconds);
    IEffect* Effect() const;
    ISceneNode* EffectNode() const;

    std::string m_effectName;
    float m_effectDistance = EFFECT_DISTANCE;
    SGraphicObject* m_effect = nullptr; // one reference
    /// What the effect is handed: the camera's resources, which its file comes from; the camera
    /// places and updates it and it needs no other part. It lets go of them when released.
    SSceneHost m_effectParts;
    int32_t m_effectWindingDown = 0;
    float m_effectHeight = EFFECT_HEIGHT;
    SCameraShakeSet m_shakes;
    SVector3 m_lastPosition = SVector3::ZERO;
    SMatrix4 m_viewProjection = SMatrix4::IDENTITY;
    int32_t m_viewProjectionDirty = 1;
    uint32_t m_viewProjectionRevision = 0; // the frustum's matrix revision of the product
    std::string m_musicName;
    float m_musicFadeOut = 0.0f; // milliseconds
};
