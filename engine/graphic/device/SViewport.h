#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"
#include "engine/graphic/device/SGraphicViewport.h"

class ICamera;
class SGraphicObject;
class SPlatformView;

/// A view: a screen rectangle (the device's viewport record it extends) with
/// its camera and flag words, passed to every render call. It converts points
/// between the screen and the world through the camera's view-projection
/// matrix. The camera comes from the scene module's creator (SSceneCreators);
/// without one the view has none and the conversions use the identity.
/// Render thread only.
class SViewport : public SGraphicViewport
{
public:
    /// The flag word of a new view.
    static constexpr uint32_t DEFAULT_FLAGS = 541990;
    /// The flag word the facade gives its main and off-screen views.
    static constexpr uint32_t SCENE_FLAGS = 0x111117F;
    /// The flag bit that lets the view draw projected shadows.
    static constexpr uint32_t FLAG_SHADOWS = 0x100000;

    /// A view of no size with the default words and a new camera.
    SViewport();
    /// A view of `width` x `height` pixels on `view` with the flag word, whose camera takes the
    /// aspect ratio.
    SViewport(SPlatformView* view, uint32_t width, uint32_t height, uint32_t flags, float aspect);
    /// Releases the camera.
    ~SViewport();
    SViewport(const SViewport&) = delete;
    SViewport& operator=(const SViewport&) = delete;

    /// The width-to-height ratio of a view of `width` x `height` pixels; 1 for a size without
    /// height, which has no shape and keeps a square projection.
    static float AspectOf(uint32_t width, uint32_t height);

    /// The camera (borrowed), or null when the view has none.
    ICamera* GetCamera() const { return m_camera; }
    /// The screen point of a world point: x and y in pixels (the view's offset added), z the
    /// depth after the perspective divide.
    SVector3 Project(const SVector3& world) const;
    /// The world point on the near plane under the screen point (the view's offset is not
    /// subtracted); the identity stands for a singular view-projection matrix.
    SVector3 Unproject(float x, float y) const;
    /// The ray through the screen point: from the camera (a perspective camera) or from the
    /// unprojected point along the camera's direction (an orthographic one); the direction is of
    /// unit length, or zero when shorter than 1e-8 (also without a camera).
    void ScreenToWorldRay(float x, float y, SVector3* origin, SVector3* direction) const;

    SPlatformView* View = nullptr; ///< the native view drawn into (borrowed)
    uint32_t Reserved = 0;
    uint32_t PassMask = 0xFFFFFFFFu;
    uint32_t Flags = DEFAULT_FLAGS;
    uint32_t Enabled = 1;
    /// The normal of the mirror plane of a reflection pass (the plane runs through the camera).
    SVector3 MirrorNormal{0.0f, 1.0f, 0.0f};

private:
    void TakeCamera();

    SGraphicObject* m_cameraObject = nullptr; // one reference
    ICamera* m_camera = nullptr;              // the same object's camera view
};
