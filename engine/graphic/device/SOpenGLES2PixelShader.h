#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphic/device/SOpenGLES2Shader.h"

class SShaderText;
struct SPreShaderConfig;

/// A compiled fragment shader. The adapter caches it by the program key of
/// the key it was built for; render thread only.
class SOpenGLES2PixelShader : public SOpenGLES2Shader
{
public:
    /// Takes over the GL shader `name` (-1: none) and the uniforms its text declares.
    SOpenGLES2PixelShader(int32_t name, SShaderUniformMap uniforms);
};

/// The text of a material key whose vertex type has no material body: solid red, so that
/// such a key shows on screen.
extern const char* const SOLID_RED_FRAGMENT_TEXT;

/// Fills `text` with the fragment text of `key`'s pixel class under the precision header of
/// `precisionLevel`, registering the uniforms it declares; false when the key gets no text (a
/// class outside 0 to 15, texture numbers beyond the eight samplers). Keys without a body get
/// the header alone.
bool GenerateFragmentText(const SPreShaderConfig& key, uint32_t precisionLevel, SShaderText* text);

/// Generates the fragment text of `key`'s pixel class under the precision header of
/// `precisionLevel` and compiles it. Null, without a message, for a class outside 0 to 15
/// and for a class that has no text for the key; null, logged, when the text does not
/// compile.
std::unique_ptr<SOpenGLES2PixelShader> BuildFragmentShader(const SPreShaderConfig& key,
                                                           uint32_t precisionLevel);
