#pragma once

class ICamera;

/// What the graphics facade uses of its camera controller (`SViewController`,
/// made by class name): the camera it drives and its frame's steps. Render thread only.
class IViewController
{
public:
    /// Stores the camera the controller writes (borrowed; the main view owns it).
    virtual void SetCamera(ICamera* camera) = 0;
    /// The frame's step of the camera it drives, then its step after every other update.
    virtual void Update(float seconds) = 0;
    virtual void PostUpdate(float seconds) = 0;

protected:
    ~IViewController() = default;
};
