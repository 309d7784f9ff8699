#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Writes an engine texture file from RGBA pixels: the resource file the engine's texture class
/// reads when a texture resource "<name>.STexture" is asked for, found at
/// "Texture/<name>.STexture" below the game's data folder. The file holds one texture of 32-bit
/// RGBA texels (rows top first), with the material settings the engine draws it by: its blend
/// mode, its addressing and filters, and either the picture alone or a chain of mip levels, each
/// the box-filtered half of the one before down to 1 x 1.
///
/// The defaults suit UI pictures: alpha blending, clamped to the edges, linear filtering, one
/// level. Map textures take repeat addressing and mip levels.
class TTextureFileWriter
{
public:
    /// The engine's pixel format of 32-bit RGBA.
    static constexpr uint32_t FORMAT_RGBA8 = 1;
    /// Blend modes of the material: drawn opaque, or blended by the texels' alpha.
    static constexpr uint32_t BLEND_OPAQUE = 0;
    static constexpr uint32_t BLEND_ALPHA = 2;
    /// Addressing: the picture repeats, or its edge texels continue.
    static constexpr uint32_t ADDRESS_REPEAT = 1;
    static constexpr uint32_t ADDRESS_CLAMP = 3;
    /// Filters: the nearest texel, or linear between texels (and levels).
    static constexpr uint32_t FILTER_NEAREST = 1;
    static constexpr uint32_t FILTER_LINEAR = 2;
    /// The longest side a picture may have.
    static constexpr uint32_t MAX_SIDE = 8192;
    /// The longest resource name the engine's registry takes.
    static constexpr uint32_t MAX_NAME = 127;

    /// A texture resource `name` (as the engine is asked for it, without ".STexture": letters,
    /// digits, '_', '-', '.' and '/' between non-empty folder names) of `width` x `height` texels
    /// from `rgba` (4 bytes a texel, rows top first). What is wrong with them is told when the
    /// file is made.
    TTextureFileWriter(std::string name, uint32_t width, uint32_t height,
                       std::vector<uint8_t> rgba);

    TTextureFileWriter& SetBlendMode(uint32_t mode);
    /// The same addressing in both directions.
    TTextureFileWriter& SetAddressing(uint32_t mode);
    /// The same filter when magnifying, minifying and between levels.
    TTextureFileWriter& SetFilter(uint32_t filter);
    /// Whether the file holds the chain of mip levels (true) or the picture alone.
    TTextureFileWriter& SetMipmaps(bool mipmaps);

    /// The name the engine is given for the texture: "<name>.STexture".
    std::string ResourceName() const;
    /// Where the file lies below the data folder: "Texture/<name>.STexture".
    std::string RelativePath() const;
    /// The file's bytes into `bytes`; 1, or 0 with `error` saying what is wrong with the name,
    /// the size or the pixels.
    int32_t Bytes(std::string* bytes, std::string* error) const;
    /// Writes the file below `dataFolder` (its folders made); 1, or 0 with `error` saying why.
    int32_t Write(const std::string& dataFolder, std::string* error) const;

    /// The level below an RGBA level of `width` x `height`: each side halved (rounded down, at
    /// least 1), each texel the rounded mean of the texels it covers (two each way, three where
    /// an odd side leaves one over); empty when `rgba` is not such a level.
    static std::vector<uint8_t> HalfLevel(const std::vector<uint8_t>& rgba, uint32_t width,
                                          uint32_t height);

private:
    // An empty text when the name, size and pixels make a file; otherwise what is wrong.
    std::string Problem() const;

    std::string m_name;
    uint32_t m_width;
    uint32_t m_height;
    std::vector<uint8_t> m_rgba;
    uint32_t m_blendMode = BLEND_ALPHA;
    uint32_t m_addressing = ADDRESS_CLAMP;
    uint32_t m_filter = FILTER_LINEAR;
    bool m_mipmaps = false;
};
