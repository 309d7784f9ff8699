#pragma once

class ICamera;

/// What the graphics facade uses of its camera controller (`SViewController`,
/// made by class name): the camera it drives. Render thread only.
class IViewController
{
public:
    /// Stores the camera the controller writes (borrowed; the main view owns it).
    virtual void SetCamera(ICamera* camera) = 0;

protected:
    ~IViewController() = default;
};
