/*
 * Maps points between pixels and world space through the camera's view-projection matrix, and
 * builds picking rays from the result. Each constructor tries to obtain a camera once, and the
 * destructor gives back its reference. Every conversion tolerates a missing camera.
 */
#include "engine/graphic/device/SViewport.h"

#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/sceneapi/ICamera.h"

namespace
{
SVector3 Subtract(const SVector3& a, const SVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

SVector3 Normalise(const SVector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Dividing by a length this close to zero would give huge or non-finite components.
    if (length < 1e-8f)
        return SVector3::ZERO;
    return {v.x / length, v.y / length, v.z / length};
}
} // namespace

float SViewport::AspectOf(uint32_t width, uint32_t height)
{
    return height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

SViewport::SViewport()
{
    TakeCamera();
}

SViewport::SViewport(SPlatformView* view, uint32_t width, uint32_t height, uint32_t flags,
                     float aspect)
{
    View = view;
    Width = width;
    Height = height;
    Flags = flags;
    // The camera has to exist before the aspect can be set on it; when none was obtained, the
    // aspect is dropped.
    TakeCamera();
    if (m_camera != nullptr)
        m_camera->SetAspect(aspect);
}

SViewport::~SViewport()
{
    if (m_cameraObject != nullptr)
        m_cameraObject->Release();
}

void SViewport::TakeCamera()
{
    SSceneCreators creators = SGetSceneCreators();
    if (creators.CreateCamera == nullptr)
        return;
    SGraphicObject* object = creators.CreateCamera();
    // The cast also yields null for a null object, so one test covers both failures. An object
    // that is not a camera is released here, because no member will hold it.
    ICamera* camera = dynamic_cast<ICamera*>(object);
    if (camera == nullptr)
    {
        if (object != nullptr)
            object->Release();
        return;
    }
    // Both pointers are set together or stay null together. Only the object pointer carries the
    // reference; the camera pointer must not be released separately.
    m_cameraObject = object;
    m_camera = camera;
}

SVector3 SViewport::Project(const SVector3& world) const
{
    const SMatrix4& matrix =
        m_camera != nullptr ? m_camera->GetViewProjMatrix() : SMatrix4::IDENTITY;
    SVector3 ndc;
    STransformPointsProjected(matrix, &ndc, &world, 1);
    // Flips y, since screen rows grow downwards. With an 800 x 600 view at offset 0, ndc (0.5,
    // 0.5) lands on pixel (600, 150).
    return {(ndc.x + 1.0f) * static_cast<float>(Width) * 0.5f + static_cast<float>(X),
            (1.0f - ndc.y) * static_cast<float>(Height) * 0.5f + static_cast<float>(Y), ndc.z};
}

SVector3 SViewport::Unproject(float x, float y) const
{
    SMatrix4 inverse = SMatrix4::IDENTITY;
    if (m_camera != nullptr)
        SMatrixInverse(m_camera->GetViewProjMatrix(), &inverse);
    const float halfWidth = static_cast<float>(Width) * 0.5f;
    // Reverses the mapping of Project for a view at offset 0: pixel (600, 150) of 800 x 600 gives
    // (0.5, 0.5) again.
    const float halfHeight = static_cast<float>(Height) * 0.5f;
    // A view of no size has no screen to map from: its centre line stands for it.
    const SVector3 ndc = {halfWidth > 0.0f ? (x - halfWidth) / halfWidth : 0.0f,
                          halfHeight > 0.0f ? (halfHeight - y) / halfHeight : 0.0f, 0.0f};
    SVector3 world;
    STransformPointsProjected(inverse, &world, &ndc, 1);
    return world;
}

void SViewport::ScreenToWorldRay(float x, float y, SVector3* origin, SVector3* direction) const
{
    const SVector3 point = Unproject(x, y);
    if (m_camera == nullptr)
    {
        *origin = point;
        *direction = SVector3::ZERO;
        return;
    }
    // Orthographic rays are parallel, so the start point varies with the pixel and the direction
    // does not. In perspective it is the other way round: all rays leave the camera position.
    if (m_camera->GetProjectionType() != 0)
    {
        *origin = point;
        *direction = Normalise(m_camera->GetDirection(0));
        return;
    }
    *origin = m_camera->GetPosition(0);
    *direction = Normalise(Subtract(point, *origin));
}
