#pragma once

#include <cstdint>

/// What the UI renderer writes of a texture (`STexture`, made by class name or found in the
/// resource registry) when it makes font and URL textures and copies glyphs into them. The
/// material module's texture implements it; the renderer reaches it with a cast. The device
/// reads the same texture through its own view. Render thread only.
class ITexture
{
public:
    /// Addressing in s and t (3 clamps).
    virtual void SetAddressing(uint32_t addressU, uint32_t addressV) = 0;
    /// Minifying, magnifying and mip filters.
    virtual void SetFilters(uint32_t minFilter, uint32_t magFilter, uint32_t mipFilter) = 0;
    /// Width and height of the top level in texels.
    virtual void SetSize(uint32_t width, uint32_t height) = 0;
    virtual void SetMipCount(uint32_t count) = 0;
    /// The engine pixel format code.
    virtual void SetPixelFormat(uint32_t format) = 0;
    /// 1 keeps the texels on the CPU side after the upload, so that they can change later.
    virtual void SetKeepData(int32_t keep) = 0;
    /// The texture's load state (2: it fills itself, from its data or its URL).
    virtual void SetLoadState(int32_t state) = 0;
    /// Marks the texture as one that loads itself from `url` (copied).
    virtual void SetUrl(const char* url) = 0;
    /// Makes level 0 `byteCount` zero bytes of `width` x `height` texels, dropping any levels
    /// it had; 1, or 0 when it cannot be had.
    virtual int32_t AllocateLevel(uint32_t byteCount, uint32_t width, uint32_t height) = 0;
    /// The bytes of level 0 with its width, height and byte count, or null when it has none.
    virtual uint8_t* GetLevelData(uint32_t* width, uint32_t* height, uint32_t* byteCount) = 0;
    /// Moves the revision on: the device uploads the texels again.
    virtual void IncrementRevision() = 0;

protected:
    ~ITexture() = default;
};
