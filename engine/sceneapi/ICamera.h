#pragma once

#include <cstdint>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"

class IRenderInterface;
struct SSceneHost;

/// What the graphics facade and its views use of a camera (`SCamera`, the
/// frustum the world is drawn through). The scene module's camera object
/// implements it; the facade reaches it from the camera object with a cast.
/// Render thread only.
class ICamera
{
public:
    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    virtual void SetSceneHost(const SSceneHost* host) = 0;
    /// The move since the last update (its position then minus now) on the view's axes; zero
    /// for a camera that does not follow its moves.
    virtual SVector3 GetViewMotion() = 0;
    /// Sets the aspect ratio (width / height) of the projection.
    virtual void SetAspect(float aspect) = 0;
    /// The projection type: 0 perspective, else orthographic.
    virtual int32_t GetProjectionType() = 0;
    /// Stores the orientation.
    virtual void SetRotation(const SQuaternion& rotation) = 0;
    /// Stores the position.
    virtual void SetPosition(const SVector3& position) = 0;
    /// The position: the stored one when `raw` is 1, else the one the camera shakes move.
    virtual SVector3 GetPosition(int32_t raw) = 0;
    /// The viewing direction (the local +z axis turned by the orientation, see GetPosition).
    virtual SVector3 GetDirection(int32_t raw) = 0;
    /// Brings the view and projection matrices and the clip planes up to date.
    virtual void UpdateMatrices() = 0;
    /// View x projection, rows for row vectors.
    virtual const SMatrix4& GetViewProjMatrix() = 0;
    /// The view matrix and the projection matrix, rows for row vectors.
    virtual const SMatrix4& GetViewMatrix() = 0;
    virtual const SMatrix4& GetProjMatrix() = 0;
    /// The vertical field of view of the perspective projection, radians.
    virtual float GetFov() = 0;
    /// A perspective projection of the vertical field of view (radians), or an orthographic one
    /// (`orthographic` set) of the height in world units.
    virtual void SetProjection(int32_t orthographic, float fov, float height) = 0;
    /// The distance of the near clip plane.
    virtual float GetNearPlane() = 0;
    virtual float GetFarPlane() = 0;
    /// Sets the distances of the near and far clip planes.
    virtual void SetClipPlanes(float nearPlane, float farPlane) = 0;
    /// 1 when some of the box lies inside the view (the matrices brought up to date first).
    virtual int32_t IsBoxVisible(const SBox& box) = 0;
    /// The up vector (see GetPosition).
    virtual SVector3 GetUp(int32_t raw) = 0;
    /// Copies the far and near planes, position, rotation, projection type and flags to `target`.
    virtual void CopyViewTo(ICamera* target) = 0;
    /// The frame's step: shakes, moves and the attached effect, by `seconds` of world time.
    virtual void Update(float seconds) = 0;
    /// Draws the effect attached to the camera, when it has one.
    virtual void RenderAttachedEffect(IRenderInterface* renderInterface) = 0;
    /// 1 when RenderAttachedEffect may draw anything (1 when the camera cannot tell).
    virtual int32_t HasAttachedEffect() = 0;
    /// The orientation and the right axis (see GetPosition).
    virtual SQuaternion GetRotation() = 0;
    virtual SVector3 GetRight(int32_t raw) = 0;
    /// Adds a shake: frequency, second and power vectors, its source, a flag, seconds and the
    /// fade.
    virtual void AddShake(const SVector3& frequency, const SVector3& second, const SVector3& power,
                          const SVector3& source, int32_t flag, float seconds, float fade) = 0;
    /// Stops every shake.
    virtual void StopShake() = 0;
    /// The background music: plays `name` looping (`mode` is the caller's, kept for it), fading
    /// the current music out; `fadeIn` and `fadeOut` are milliseconds.
    virtual void PlayMusic(const char* /*name*/, int32_t /*mode*/, float /*fadeIn*/,
                           float /*fadeOut*/) = 0;
    /// Fades the music out and forgets its name.
    virtual void StopMusic(int32_t /*mode*/) = 0;
    /// The name of the music playing, or null when none.
    virtual const char* GetMusicName() = 0;

protected:
    ~ICamera() = default;
};
