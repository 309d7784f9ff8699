#pragma once

#include <cstdint>

class IColorFilterSource;
class IFilterSource;
class ITexCoordFilterSource;
class ITextureSource;
class SGraphicObject;

/// What the device reads of every engine material (the material family's
/// classes, "SMaterial" and its kinds): the object behind it, whose class is
/// the material's kind and whose reference count is the material's, the
/// handle and revision of its GPU texture, and the views of the kinds whose
/// data the device reads. The device tells kinds apart with IsKindOf against
/// the registered class names (SMaterialKind) and reads a kind's data through
/// its view only. Render thread only.
class IMaterialSource
{
public:
    /// The engine object behind the view (borrowed).
    virtual SGraphicObject* GetMaterialObject() = 0;
    /// The resource key the device keeps the material's GPU texture under; all bits set when
    /// the material has no texture.
    virtual uint64_t GetTextureHandle() = 0;
    /// The texture's revision: the device uploads again when it differs from its own copy's.
    virtual uint32_t GetTextureFlags() = 0;

    /// The texture data of a bitmap material ("SBitmapMaterial" and below), else null.
    virtual ITextureSource* AsTextureSource() { return nullptr; }
    /// The filter of a filter ("SFilter" and below), else null.
    virtual IFilterSource* AsFilter() { return nullptr; }
    /// The texture-coordinate filter of one ("STexCoordFilter" and below), else null.
    virtual ITexCoordFilterSource* AsTexCoordFilter() { return nullptr; }
    /// The colour filter of one ("SColorFilter"), else null.
    virtual IColorFilterSource* AsColorFilter() { return nullptr; }

    /// Material handle meaning "no texture".
    static constexpr uint64_t NO_TEXTURE = ~uint64_t(0);

protected:
    ~IMaterialSource() = default;
};
