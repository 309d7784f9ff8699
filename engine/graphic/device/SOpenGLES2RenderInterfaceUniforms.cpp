// The uniform values of a draw: each uniform id of a program gets its value
// from the top snapshot, the interface's settings, the material state or the
// adapter; values that change rarely are compared with the program's cache
// before they go to GL.
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SUniformLocaltion.h"

namespace
{
// Blur taps sent at most.
constexpr uint32_t MAX_BLUR_TAPS = 5;
// Alpha-test references are bytes; the shader compares alpha in 0..1.
constexpr float ALPHA_REF_SCALE = 0.00392156f;

// The GL call that sends a uniform.
enum class Call
{
    Matrix4,
    Vector4,
    Vector3,
    Vector2,
    // The array form for single floats, used also for a single element; Float below is the scalar
    // call and sends one value regardless of Count.
    Floats,
    Float,
};

// A uniform's value as it goes to GL.
struct Value
{
    Call Kind = Call::Vector4;
    const float* Data = nullptr;
    GLsizei Count = 1;     // elements sent
    uint32_t Floats = 4;   // floats per element
    uint32_t Compared = 0; // leading floats compared with the cache; 0: sent every time
    uint32_t Packed = 0;   // 1: a colour from a packed ARGB, whose packed word is kept
    uint32_t Argb = 0;     // that word
    // Starts as zeros, which Light relies on for lights that are off. Data may point in here, so a
    // Value is passed by reference: a copy would still point into the first one.
    float Local[16] = {};  // storage of values computed here
};

// Ids whose values the texture-unit pass sends, and ids no program declares.
bool IsHandled(int32_t id)
{
    // True for ids that SendUniform should deal with. The bone palette passes too, although
    // ValueOf has no case for it.
    if (id < 0 || id >= SUT_COUNT || id == 1 || id == 2)
        return false;
    // A range test, so it depends on the enum keeping all texture and texture-matrix ids between
    // these two.
    if (id >= SUT_Texture0 && id <= SUT_TexMat7)
        return false;
    return id != SUT_NoiseBitmap && id != SUT_ViewportMaskBitmap;
}

// The matrix is copied because callers mostly pass a temporary product that is gone before the
// value is sent. All 16 floats are compared.
void Matrix(Value& value, const SMatrix4& matrix)
{
    value.Kind = Call::Matrix4;
    value.Floats = 16;
    value.Compared = 16;
    std::memcpy(value.Local, matrix.m, sizeof(matrix.m));
    value.Data = value.Local;
}

// Only the pointer is stored, so `data` must stay valid until the value is sent; the snapshot, the
// material state and the value's own storage do.
void Vector(Value& value, Call kind, uint32_t floats, const float* data, uint32_t compared)
{
    value.Kind = kind;
    value.Floats = floats;
    value.Compared = compared;
    value.Data = data;
}

// (x, y, z, w) into the local storage.
void Local4(Value& value, float x, float y, float z, float w, uint32_t compared)
{
    // `compared` may be below 4 when the trailing components are constant: the fog distances
    // compare 2, as z and w are 0 for every draw.
    value.Local[0] = x;
    value.Local[1] = y;
    value.Local[2] = z;
    value.Local[3] = w;
    Vector(value, Call::Vector4, 4, value.Local, compared);
}

// Unpacks ARGB into r, g, b, a order: 0x80FF0000 becomes (1, 0, 0, 0.502). Compared stays 0
// because the cache holds the packed word for colours, and Unchanged tests that instead of the
// floats.
void Colour(Value& value, uint32_t argb)
{
    Local4(value, static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
           static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
           static_cast<float>(argb & 0xFF) / 255.0f,
           static_cast<float>((argb >> 24) & 0xFF) / 255.0f, 0);
    value.Packed = 1;
    value.Argb = argb;
}

// A lighting value, or zeros where the light is off; compared either way, so that a light
// turned off sends its zeros once.
void Light(Value& value, Call kind, uint32_t floats, bool on, const float* data, uint32_t compared)
{
    // Needs a fresh Value, whose local storage is still all zeros.
    if (!on)
        data = value.Local; // zeros
    Vector(value, kind, floats, data, compared);
}

// Swaps rows and columns, so element 1 goes to 4 and element 4 to 1.
SMatrix4 Transposed(const SMatrix4& matrix)
{
    SMatrix4 transposed;
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            transposed.m[column * 4 + row] = matrix.m[row * 4 + column];
    return transposed;
}

// The value of `id` for a draw of `state` through `ri`. False for an id with no value here.
bool ValueOf(int32_t id, const SOpenGLES2RenderInterface& ri, const SOpenGLES2MaterialState& state,
             Value& value)
{
    // Most cases only point at data owned by the snapshot, the state or the interface; computed
    // values go into the local storage. The last argument of each helper decides whether the value
    // is compared with the cache (above 0) or sent on every call (0).
    const SOpenGLES2SavedState& top = *ri.GetCurrentSnapshot();
    // What the compile left in the snapshot's last state (the draw's own, as the snapshot
    // holds one).
    const SOpenGLES2MaterialState& last =
        top.MaterialStateCount != 0 && top.MaterialStates[top.MaterialStateCount - 1] != nullptr
            ? *top.MaterialStates[top.MaterialStateCount - 1]
            : state;
    const SOpenGLES2Adapter& adapter = *ri.GetAdapter();
    // A light counts only if lighting is enabled as a whole and the light itself is present;
    // otherwise its uniforms become zeros.
    const bool lit = top.LightingEnable != 0 && top.HasDirLight != 0;
    const bool pointLit = top.LightingEnable != 0 && top.HasPointLight != 0;
    switch (id)
    {
    case SUT_LocalToScreen:
        // Matrices apply from left to right: local to world, to view, to screen.
        Matrix(value, SMatrixMultiply(SMatrixMultiply(top.World, top.View), top.Projection));
        return true;
    case SUT_LocalToView:
        Matrix(value, SMatrixMultiply(top.World, top.View));
        return true;
    case SUT_AutoCoordMat:
        Matrix(value, state.AutoCoordMatrix);
        return true;
    case SUT_TFactor:
        Colour(value, state.TFactor);
        return true;
    case SUT_AlphaAndScale:
        // A reference of 128 becomes about 0.502, and 255 becomes 0.9999978, just below 1. The
        // constant fourth component is left out of the comparison.
        Local4(value, static_cast<float>(state.AlphaRef) * ALPHA_REF_SCALE, state.ColorScale,
               state.VertexColorScale, 0.0f, 3);
        return true;
    case SUT_FogDistance:
        Local4(value, top.FogStart, top.FogEnd, 0.0f, 0.0f, 2);
        return true;
    case SUT_FogColor:
        // The material's fog colour wins over the snapshot's when its override is set.
        Colour(value, state.FogColorOverride != 0 ? state.FogColor : top.FogColor);
        return true;
    case SUT_wAmbientColor:
        Vector(value, Call::Vector4, 4, top.AmbientColor, 4);
        return true;
    case SUT_BumpMat:
        // The 2x2 part of the matrix goes out with elements 0 and 4 first, then 1 and 5, packed
        // into one vector.
        Local4(value, state.BumpMatrix.m[0], state.BumpMatrix.m[4], state.BumpMatrix.m[1],
               state.BumpMatrix.m[5], 4);
        return true;
    case SUT_BumpScale:
        Vector(value, Call::Floats, 1, &state.BumpScale, 1);
        return true;
    case SUT_BumpOffset:
        Vector(value, Call::Floats, 1, &state.BumpOffset, 1);
        return true;
    case SUT_EdgeColor:
        Colour(value, state.EdgeColor);
        return true;
    case SUT_EyeDir:
        Vector(value, Call::Vector3, 3, state.EyeDir, 3);
        return true;
    case SUT_TotalTime:
        value.Local[0] = adapter.GetTotalTime();
        Vector(value, Call::Floats, 1, value.Local, 1);
        return true;
    case SUT_TexCoordSpeed:
        Vector(value, Call::Vector2, 2, state.TexCoordSpeed, 0);
        return true;
    case SUT_BloomLuminance:
        Vector(value, Call::Floats, 1, &state.BloomLuminance, 1);
        return true;
    case SUT_TexCoordOffset:
    case SUT_TexCoordWeight:
        Vector(value, Call::Floats, 1,
               id == SUT_TexCoordOffset ? state.TexCoordOffsets : state.TexCoordWeights, 0);
        // Offsets and weights are cut to the same length: 8 taps send 5. With 0 taps the count is
        // 0 and SendUniform makes no GL call.
        value.Count = static_cast<GLsizei>(std::min(state.BlurTapCount, MAX_BLUR_TAPS));
        return true;
    case SUT_BloomIntensity:
        Vector(value, Call::Floats, 1, &state.BloomIntensity, 0);
        return true;
    case SUT_BaseIntensity:
        Vector(value, Call::Floats, 1, &state.BaseIntensity, 0);
        return true;
    case SUT_BloomSaturation:
        Vector(value, Call::Floats, 1, &state.BloomSaturation, 0);
        return true;
    case SUT_BaseSaturation:
        Vector(value, Call::Floats, 1, &state.BaseSaturation, 0);
        return true;
    case SUT_DofParams:
        Vector(value, Call::Vector4, 4, ri.GetDofParams(), 0);
        return true;
    case SUT_DofCoCFilter:
        Vector(value, Call::Vector4, 4, &last.DofCoCFilter[0][0], 0);
        // Twelve vectors are 48 floats, more than Keep stores; that does no harm because this
        // value is never compared.
        value.Count = 12;
        return true;
    case SUT_PrePixelPercent:
        Vector(value, Call::Vector4, 4, last.PrePixelPercent, 0);
        return true;
    case SUT_BasePixelPercent:
        Vector(value, Call::Vector4, 4, last.BasePixelPercent, 0);
        return true;
    case SUT_ViewToLocal:
        // For a world and view without scaling, the transposed rotation part is also its inverse,
        // which takes directions from view back to local space.
        Matrix(value, Transposed(SMatrixMultiply(top.World, top.View)));
        return true;
    case SUT_wLightDirection:
        Light(value, Call::Vector3, 3, lit, top.DirLight.ViewDirection, 3);
        return true;
    case SUT_wLightDirectionNormalMap:
        // This sends the light's Direction, whereas the case above sends its ViewDirection, so the
        // two ids are not interchangeable.
        Light(value, Call::Vector3, 3, lit, top.DirLight.Direction, 0);
        return true;
    case SUT_wLightColor:
        Light(value, Call::Vector4, 4, lit, top.DirLight.Color, 4);
        return true;
    case SUT_wPointLightColor:
        Light(value, Call::Vector4, 4, pointLit, top.PointLight.Color, 4);
        return true;
    case SUT_wPointLightPR:
        // Position and range share one vector, with the range in w. When the light is off, four
        // zeros are sent, range included.
        if (pointLit)
            Local4(value, top.PointLight.ViewPosition[0], top.PointLight.ViewPosition[1],
                   top.PointLight.ViewPosition[2], top.PointLight.Range, 4);
        else
            Local4(value, 0.0f, 0.0f, 0.0f, 0.0f, 4);
        return true;
    case SUT_NoiseSpeed:
        Vector(value, Call::Vector2, 2, ri.GetNoiseSpeed(), 0);
        return true;
    case SUT_NoiseTime2:
        Vector(value, Call::Vector2, 2, ri.GetNoiseTime2(), 0);
        return true;
    case SUT_NoiseDistortionPower:
        value.Local[0] = ri.GetNoiseDistortionPower();
        Vector(value, Call::Floats, 1, value.Local, 0);
        return true;
    case SUT_NoiseHeightPower:
        Vector(value, Call::Vector4, 4, ri.GetNoiseHeightPower(), 0);
        return true;
    case SUT_CameraPos:
        Vector(value, Call::Vector3, 3, top.CameraPos, 0);
        return true;
    case SUT_CorrosionParam:
        Local4(value, last.CorrosionThreshold, last.CorrosionParamY, 0.0f, 0.0f, 0);
        return true;
    case SUT_CorrosionColor:
        Vector(value, Call::Vector4, 4, last.CorrosionColor, 0);
        return true;
    case SUT_CorrosionUVScale:
        // Scale goes in x and y, offset in z and w.
        Local4(value, last.CorrosionUVScale[0], last.CorrosionUVScale[1], last.CorrosionUVOffset[0],
               last.CorrosionUVOffset[1], 0);
        return true;
    case SUT_BlurFadePower:
        Vector(value, Call::Float, 1, &last.BlurFadePower, 0);
        return true;
    case SUT_RimLightingParam:
        Vector(value, Call::Vector4, 4, adapter.GetRimLightingParam(), 0);
        return true;
    case SUT_RimLightingColor:
        Vector(value, Call::Vector4, 4, adapter.GetRimLightingColor(), 0);
        return true;
    case SUT_SpecularPower:
        Vector(value, Call::Vector2, 2, state.SpecularPower, 0);
        return true;
    default:
        return false;
    }
}

// True when the cache already holds the compared part of the value.
bool Unchanged(const SUniformLocaltion& entry, const Value& value)
{
    // Bytes are compared, not numbers, so 0.0 and -0.0 count as different and cause at most one
    // needless send. An id uses either the packed or the float form for every draw, so the two
    // never meet in one cache entry.
    if (value.Packed != 0)
        return std::memcmp(entry.Value, &value.Argb, sizeof(value.Argb)) == 0;
    if (value.Compared == 0)
        return false;
    return std::memcmp(entry.Value, value.Data, value.Compared * sizeof(float)) == 0;
}

// Stores what Unchanged will look at next time: the packed word of a colour, or else the leading
// floats.
void Keep(SUniformLocaltion& entry, const Value& value)
{
    if (value.Packed != 0)
    {
        std::memcpy(entry.Value, &value.Argb, sizeof(value.Argb));
        return;
    }
    // Capped at 16 floats, one matrix, so longer arrays are stored only in part. A count of 0
    // stores nothing.
    const uint64_t floats =
        std::min<uint64_t>(uint64_t(value.Floats) * static_cast<uint64_t>(value.Count), 16);
    std::memcpy(entry.Value, value.Data, floats * sizeof(float));
}

// The glUniform calls act on the program in use, so the program that `location` belongs to must be
// current. Matrices are sent untransposed, in the order they lie in memory.
void Send(GLint location, const Value& value)
{
    const SGLDispatch& gl = SGLGetDispatch();
    switch (value.Kind)
    {
    case Call::Matrix4:
        gl.UniformMatrix4fv(location, value.Count, GL_FALSE, value.Data);
        break;
    case Call::Vector4:
        gl.Uniform4fv(location, value.Count, value.Data);
        break;
    case Call::Vector3:
        gl.Uniform3fv(location, value.Count, value.Data);
        break;
    case Call::Vector2:
        gl.Uniform2fv(location, value.Count, value.Data);
        break;
    case Call::Floats:
        gl.Uniform1fv(location, value.Count, value.Data);
        break;
    case Call::Float:
        gl.Uniform1f(location, value.Data[0]);
        break;
    }
}
} // namespace

// Sends the value whatever the cache holds, and still refreshes the cache, so that later calls to
// UploadUniformIfChanged compare against what GL really has.
void SOpenGLES2RenderInterface::UploadUniform(int32_t id, SUniformLocaltion& entry,
                                              const SOpenGLES2MaterialState& state)
{
    SendUniform(id, entry, state, 0);
}

// Skips the GL call when the cached part matches. Values with nothing to compare are sent here as
// well.
void SOpenGLES2RenderInterface::UploadUniformIfChanged(int32_t id, SUniformLocaltion& entry,
                                                       const SOpenGLES2MaterialState& state)
{
    SendUniform(id, entry, state, 1);
}

void SOpenGLES2RenderInterface::SendUniform(int32_t id, SUniformLocaltion& entry,
                                            const SOpenGLES2MaterialState& state, uint32_t compare)
{
    if (!IsHandled(id))
        return;
    // The bones bypass the cache and ValueOf, as the palette is far larger than a cache entry.
    if (id == SUT_BoneMatries)
    {
        // The palette goes once: every skinned draw sets its bones again.
        if (m_boneCount == 0)
            return;
        if (entry.Location != -1)
            SGLGetDispatch().UniformMatrix4fv(entry.Location, static_cast<GLsizei>(m_boneCount),
                                              GL_FALSE, m_bonePalette[0].m);
        // Reset even when the program has no location for the palette. Until bones are set again,
        // further calls send nothing.
        m_boneCount = 0;
        return;
    }
    Value value;
    if (!ValueOf(id, *this, state, value))
        return;
    if (compare != 0 && Unchanged(entry, value))
        return;
    // The cache is updated before the location test, so it follows the value even for a uniform
    // that GL does not have.
    Keep(entry, value);
    // GL ignores location -1; nothing need go.
    if (entry.Location != -1 && value.Count > 0)
        Send(entry.Location, value);
}
