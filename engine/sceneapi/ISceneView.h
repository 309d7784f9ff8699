#pragma once

#include <cstdint>

class ICamera;
class SGraphicObject;
class SObject;
class SViewport;
struct SQuaternion;
struct SVector3;

/// The facade's cameras as the scene sees them: the camera the scene is updated around, the
/// focus node, the scene view, the camera controller and what the camera actions hand it.
/// Render thread only.
class ISceneView
{
public:
    /// The camera the scene is updated around: the second camera when one is set, else the
    /// main camera (borrowed), or null.
    virtual ICamera* GetSceneCamera() = 0;
    /// The node the camera controller focuses on (borrowed), or null; the controller updates it.
    virtual SGraphicObject* GetSceneFocusNode() = 0;
    /// The camera controller the facade made (borrowed), or null.
    virtual SObject* GetSceneViewController() = 0;
    /// The view of the scene camera, whose screen rays the nodes aim along (borrowed), or null.
    virtual SViewport* GetSceneView() = 0;
    /// The camera camera actions bind at their PostLoad: the off-screen view's when that view
    /// exists, else the main view's (borrowed), or null.
    virtual ICamera* GetCameraActionCamera() = 0;
    /// Raises `camera` until nothing covers its view rectangle (the camera controller's
    /// KeepCameraAboveGround).
    virtual void KeepSceneCameraAboveGround(ICamera* /*camera*/) = 0;
    /// Hands the pose a camera action placed the camera at to the camera controller (the
    /// facade's SetCameraOrientation with the keep flag, then ResetCameraToPosition).
    virtual void HandCameraPoseToController(const SQuaternion& /*orientation*/,
                                            const SVector3& /*position*/) = 0;

protected:
    ~ISceneView() = default;
};
