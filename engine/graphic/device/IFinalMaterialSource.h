#pragma once

class IMaterialSource;

/// What the device reads of a final material ("SFinalMaterial"): the
/// materials of its roles (borrowed, each possibly null). Render thread only.
class IFinalMaterialSource
{
public:
    virtual IMaterialSource* GetDiffuse() = 0;
    virtual IMaterialSource* GetOpacity() = 0;
    virtual IMaterialSource* GetSpecular() = 0;
    /// The specular level: a texture whose alpha, or a colour argument whose colour, weighs the
    /// specular layer.
    virtual IMaterialSource* GetSpecularMask() = 0;
    virtual IMaterialSource* GetSelfIllum() = 0;
    virtual IMaterialSource* GetSelfIllumMask() = 0;
    virtual IMaterialSource* GetDetail() = 0;
    /// Sets the diffuse and the opacity roles (borrowed, each possibly null): the device fills
    /// a scratch final material of its own through them.
    virtual void SetDiffuse(IMaterialSource* diffuse) = 0;
    virtual void SetOpacity(IMaterialSource* opacity) = 0;

protected:
    ~IFinalMaterialSource() = default;
};
