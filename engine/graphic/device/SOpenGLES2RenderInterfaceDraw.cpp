// The draw of the render interface: the pending device state prepared from the
// material state and the top snapshot, GL brought to it through the mirror of
// what GL holds, and the GL draw itself.
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2DeviceState.h"
#include "engine/graphic/device/SOpenGLES2IndexStream_IOB.h"
#include "engine/graphic/device/SOpenGLES2Program.h"
#include "engine/graphic/device/SOpenGLES2Texture.h"
#include "engine/graphic/device/SOpenGLES2VertexDecl.h"
#include "engine/graphic/device/SOpenGLES2VertexStream_VBO.h"

namespace
{
// Cull modes of a snapshot: 1 culls back faces, 2 front faces.
constexpr uint32_t CULL_BACK = 1;
constexpr uint32_t CULL_FRONT = 2;

// The reference of the depth-of-field alpha pass's alpha test.
constexpr uint8_t DOF_ALPHA_REF = 200;

// Vertex types drawn without the depth-of-field alpha pass.
bool SkipsDepthOfFieldPass(int32_t vertexType)
{
    return vertexType == 14 || vertexType == 16;
}

// Vertex types whose lit keys take the quality row's specular setting.
bool TakesSpecular(int32_t vertexType)
{
    return vertexType == 12 || vertexType == 14 || vertexType == 18;
}

// Clears as well as sets. The flags live in the material's key and keep the values of its last
// draw, so a plain OR would leave fog or gray on after it was turned off.
void SetBit(int32_t& flags, int32_t bit, bool set)
{
    flags = set ? (flags | bit) : (flags & ~bit);
}

// The depth compare of an override index; any index outside 0..7 compares less-or-equal.
GLenum DepthCompare(int32_t index)
{
    static constexpr GLenum COMPARES[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                          GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    // The index is signed, so the lower bound matters as much as the upper one: -1 would otherwise
    // read in front of the table.
    return index >= 0 && index < 8 ? COMPARES[index] : GL_LEQUAL;
}

// The attribute format of a declaration element type.
struct AttributeFormat
{
    GLint Components;
    GLenum Type;
    // With GL_TRUE GL maps a byte from 0..255 to 0..1 for the shader; with GL_FALSE the shader
    // sees the integer value as a float, 255 as 255.0.
    GLboolean Normalised;
};

// False for a type outside 0..9, which no attribute can take.
bool FormatOf(int32_t type, AttributeFormat* format)
{
    // Indexed directly by the element type, so the order of the rows is part of the vertex
    // declaration format. A new type needs a row here and a higher bound in the check below.
    static constexpr AttributeFormat FORMATS[] = {
        {1, GL_FLOAT, GL_FALSE},          {2, GL_FLOAT, GL_FALSE},
        {3, GL_FLOAT, GL_FALSE},          {4, GL_FLOAT, GL_FALSE},
        {1, GL_UNSIGNED_SHORT, GL_FALSE}, {2, GL_UNSIGNED_SHORT, GL_FALSE},
        {3, GL_UNSIGNED_SHORT, GL_FALSE}, {4, GL_UNSIGNED_SHORT, GL_FALSE},
        {4, GL_UNSIGNED_BYTE, GL_FALSE},  {4, GL_UNSIGNED_BYTE, GL_TRUE},
    };
    if (type < 0 || type > SVertexElement::TYPE_COLOR)
        return false;
    *format = FORMATS[type];
    return true;
}

// The GL primitive and vertex (or index) count of a primitive type and count.
struct PrimitiveDraw
{
    GLenum Mode;
    // Held in 64 bits so that multiplying a 32-bit primitive count by 2 or 3 cannot wrap. GLCount
    // narrows it at the GL call.
    uint64_t Count;
};

// Lists multiply and strips and fans add: 4 triangles take 12 vertices as a list but 6 as a strip.
// A strip of 0 primitives still yields 2 vertices, too few for a triangle, so GL draws nothing.
PrimitiveDraw PrimitivesOf(uint32_t type, uint32_t count)
{
    switch (type)
    {
    case 0:
        return {GL_POINTS, count};
    case 1:
        return {GL_LINES, uint64_t(count) * 2};
    case 3:
        return {GL_TRIANGLES, uint64_t(count) * 3};
    case 4:
        return {GL_TRIANGLE_STRIP, uint64_t(count) + 2};
    case 5:
        return {GL_TRIANGLE_FAN, uint64_t(count) + 2};
    default:
        // Type 2 and every unknown type draw nothing.
        return {GL_TRIANGLES, 0};
    }
}

GLsizei GLCount(uint64_t count)
{
    // GLsizei is signed, so a count above INT32_MAX would turn negative and GL would reject the
    // draw. It is capped instead.
    return static_cast<GLsizei>(std::min<uint64_t>(count, INT32_MAX));
}

// A unit that carries nothing.
SOpenGLES2TextureUnit DisabledUnit()
{
    SOpenGLES2TextureUnit unit;
    unit.Target = GL_TEXTURE_2D;
    return unit;
}

// A unit carrying `texture`.
SOpenGLES2TextureUnit CarryingUnit(const SOpenGLES2Texture& texture)
{
    SOpenGLES2TextureUnit unit;
    unit.Enabled = 1;
    unit.IsCubeMap = texture.IsCubeMap() != 0 ? 1 : 0;
    unit.TextureName = texture.GetTextureName();
    // The target must match the kind of texture, because GL refuses to bind a texture name to a
    // different target from the one it was first bound to.
    unit.Target = unit.IsCubeMap != 0 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    return unit;
}

// The number by which the fragment program names sampler `index`'s texture ("Texture%d"):
// the number the key records for the normal and specular maps, else the count of textured
// stages before the sampler's own; -1 when the key gives the sampler no texture.
int32_t TextureNumber(const SPreShaderConfig& key, uint32_t index)
{
    // Untextured stages leave no gap in the numbering. With textures on stages 0 and 2 only,
    // sampler 2 counts one textured stage before it and becomes Texture1. A normal or specular map
    // skips the count: sampler 3 recorded as the normal map stays Texture3.
    const int32_t sampler = static_cast<int32_t>(index);
    if (sampler == key.NormalMapTexture || sampler == key.SpecularMapTexture)
        return sampler;
    // The count comes from the key and bounds the index into Stages below, so it is held within
    // the array's size.
    const int32_t stages =
        std::clamp(key.StageCount, 0, static_cast<int32_t>(SPreShaderConfig::STAGE_COUNT));
    if (sampler >= stages || key.Stages[sampler].HasTexture == 0)
        return -1;
    int32_t number = 0;
    for (int32_t j = 0; j < sampler; ++j)
        number += key.Stages[j].HasTexture != 0 ? 1 : 0;
    return number;
}

// The sampler uniform of a unit, or -1 when the program can have none.
int32_t SamplerIdOf(const SOpenGLES2TextureUnit& unit, const SPreShaderConfig& key)
{
    if (unit.IsNoiseTexture != 0)
        return SUT_NoiseBitmap;
    if (unit.IsViewportMask != 0)
        return SUT_ViewportMaskBitmap;
    // An alpha texture is numbered by the stage of the texture it accompanies, so the pair share
    // one number and differ only in the uniform block they are looked up in.
    const uint32_t stage = unit.IsAlphaTexture != 0 ? unit.AlphaStage : unit.TextureStage;
    const int32_t number = TextureNumber(key, stage);
    // The number is added to the first id of a block of uniform ids. Past the block's length the
    // sum would name some unrelated uniform.
    if (number < 0 || number >= SHADER_TRANS_TEXCOORD_COUNT)
        return -1;
    return (unit.IsAlphaTexture != 0 ? SUT_Texture0Alpha : SUT_Texture0) + number;
}

// The texture matrix uniform that feeds a stage's transformed coordinate.
int32_t MatrixIdOf(const SPixelStageProperty& stage)
{
    // Starts at 1 because matrix 0 is the fallback: a source that matches none of the higher flags
    // gets SUT_TexMat0. The ids are taken to be consecutive, so n = 2 gives SUT_TexMat0 + 2.
    for (int32_t n = 1; n < SHADER_TRANS_TEXCOORD_COUNT; ++n)
        if (stage.TexCoordSource == SVertexFlagTexMatrix(n))
            return SUT_TexMat0 + n;
    return SUT_TexMat0;
}

// The program's location of uniform `id`, or -1 when it has none.
GLint LocationOf(const SOpenGLES2Program& program, int32_t id)
{
    const auto found = program.GetUniforms().find(static_cast<SShaderUniformType>(id));
    return found != program.GetUniforms().end() ? found->second.Location : -1;
}
} // namespace

// ---- The draw ----

int32_t SOpenGLES2RenderInterface::DrawPrimitive(uint32_t primitiveType, uint32_t firstVertex,
                                                 uint32_t primitiveCount, uint32_t firstIndex,
                                                 uint32_t /*vertexCount*/,
                                                 uint32_t /*lowestVertex*/)
{
    SOpenGLES2SavedState& top = *m_currentSnapshot;
    // A draw needs exactly one material state in the snapshot; with none or several it reports 0
    // before any state is touched.
    if (top.MaterialStateCount != 1 || top.MaterialStates[0] == nullptr)
        return 0;
    const int32_t result =
        DrawPasses(top.MaterialStates[0], primitiveType, firstVertex, primitiveCount, firstIndex);
    // Every draw leaves all four channels wanted, also one that failed half-way through the
    // alpha pass: the next draw must not write alpha alone.
    uint8_t* mask = m_adapter->GetPendingDeviceState().ColorMask;
    std::fill(mask, mask + 4, uint8_t(1));
    return result;
}

// Draws once, or twice when depth of field is on and the material blends: the first pass blends
// colour with alpha masked off, the second writes the depth blur to alpha alone. Returns 1 when
// the wanted passes were issued. A failed second pass gives 0 although the colour is already
// drawn.
int32_t SOpenGLES2RenderInterface::DrawPasses(SOpenGLES2MaterialState* state,
                                              uint32_t primitiveType, uint32_t firstVertex,
                                              uint32_t primitiveCount, uint32_t firstIndex)
{
    // Both passes get the snapshot's own mode. PrepareDraw swaps its private copy for a
    // reflection, so handing an already swapped mode to the second pass would swap it back.
    const uint32_t cullMode = m_currentSnapshot->CullMode;
    if (PrepareDraw(state, cullMode, 1) == 0 || ApplyState(state) == 0)
        return 0;
    IssueDraw(primitiveType, firstVertex, primitiveCount, firstIndex);
    if (m_depthOfField == 0 || state->BlendEnable == 0 ||
        SkipsDepthOfFieldPass(state->ShaderConfig.VertexType))
        return 1;

    // The alpha pass changes the state for itself only: the next draw of the state finds it
    // as the first pass left it.
    const uint32_t alphaTestEnable = state->AlphaTestEnable;
    const uint8_t alphaRef = state->AlphaRef;
    // Copied after the first PrepareDraw, so it keeps what PrepareKey wrote, but before the second
    // adds the depth blur and alpha test flags. Left in the key, those flags would select the
    // alpha pass's program for the next colour pass.
    const SPreShaderConfig key = state->ShaderConfig;
    int32_t result = 0;
    if (PrepareDraw(state, cullMode, 0) != 0 && ApplyState(state) != 0)
    {
        IssueDraw(primitiveType, firstVertex, primitiveCount, firstIndex);
        result = 1;
    }
    // Restored on failure too: PrepareBlend changes the material before PrepareDraw looks up the
    // program, so a 0 from there still leaves altered fields behind.
    state->AlphaTestEnable = alphaTestEnable;
    state->AlphaRef = alphaRef;
    state->ShaderConfig = key;
    return result;
}

// Relies on ApplyState having just succeeded, since it uses the buffers, attributes and program
// then bound. The snapshot decides between a plain and an indexed draw; the offsets come from the
// pending state.
void SOpenGLES2RenderInterface::IssueDraw(uint32_t primitiveType, uint32_t firstVertex,
                                          uint32_t primitiveCount, uint32_t firstIndex) const
{
    const SGLDispatch& gl = SGLGetDispatch();
    const PrimitiveDraw draw = PrimitivesOf(primitiveType, primitiveCount);
    const SOpenGLES2DeviceState& pending = m_adapter->GetPendingDeviceState();
    if (m_currentSnapshot->IndexBuffer == nullptr)
    {
        gl.DrawArrays(draw.Mode, static_cast<GLint>(std::min<uint32_t>(firstVertex, INT32_MAX)),
                      GLCount(draw.Count));
        return;
    }
    // An index buffer without GL storage has nothing to draw from; without a bound element
    // buffer GL would read the offset as an address.
    if (pending.IndexBuffer == 0)
        return;
    // A byte offset into the bound element buffer, with two bytes per index. IndexOffset 100,
    // firstIndex 6 and IndexBase 4096 give 100 + 12 + 4096 = 4208. Widening first keeps the sum
    // from wrapping at 32 bits.
    const uint64_t offset =
        uint64_t(pending.IndexOffset) + uint64_t(firstIndex) * 2 + pending.IndexBase;
    gl.DrawElements(draw.Mode, GLCount(draw.Count), GL_UNSIGNED_SHORT,
                    reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
    // The mirror is not told of this unbind. That works because ApplyState binds the element
    // buffer on every draw without comparing it with current.IndexBuffer.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// ---- Preparing the pending state ----

int32_t SOpenGLES2RenderInterface::PrepareDraw(SOpenGLES2MaterialState* state, uint32_t cullMode,
                                               uint32_t firstPass)
{
    // Fills the pending state and makes no GL state calls of its own; ApplyState does that. The
    // order matters: PrepareKey and PrepareBlend both edit the shader key, so they must finish
    // before GetProgram picks a program by it.
    const SOpenGLES2SavedState& top = *m_currentSnapshot;
    if (state == nullptr || top.StreamCount == 0 || top.Streams[0] == nullptr)
        return 0;
    // A reflection is drawn mirrored: the faces that turn away swap.
    if (m_mirror != 0 && (cullMode == CULL_BACK || cullMode == CULL_FRONT))
        cullMode = cullMode == CULL_BACK ? CULL_FRONT : CULL_BACK;
    PrepareKey(state);

    SOpenGLES2DeviceState& pending = m_adapter->GetPendingDeviceState();
    pending.DepthFunc =
        m_depthFuncOverride != 0 ? DepthCompare(m_depthFuncOverrideIndex) : state->DepthFunc;
    // Brought to 0 or 1 so that two nonzero values do not look like a change to
    // ApplyFixedFunction. It must come before PrepareBlend, which turns depth writing off for the
    // alpha pass.
    pending.DepthWrite = state->DepthWrite != 0 ? 1 : 0;
    PrepareBindings(pending);
    PrepareBlend(state, firstPass, pending);
    pending.Program = m_adapter->GetProgram(state->ShaderConfig);
    if (pending.Program == nullptr)
        return 0;
    // Culling and units are prepared only once a program exists. On the failing return above,
    // pending keeps those two parts from an earlier draw, and DrawPasses does not go on to apply
    // them.
    PrepareCulling(*state, cullMode, pending);
    PrepareUnits(*state, pending);
    return 1;
}

// Rewrites the material's own key from the snapshot and the interface's settings on each pass, so
// one material can be drawn with different vertex types, fog or lights and get a fitting program
// each time.
void SOpenGLES2RenderInterface::PrepareKey(SOpenGLES2MaterialState* state) const
{
    const SOpenGLES2SavedState& top = *m_currentSnapshot;
    SPreShaderConfig& key = state->ShaderConfig;
    key.VertexType = static_cast<int32_t>(top.VertexType);
    // A depth pass writes no colour: gray, fog and the lighting varyings are not its concern.
    if (key.PixelClass != SPC_DEPTH)
    {
        SetBit(key.PixelFlags, SPF_GRAY, m_grayOutput != 0);
        SetBit(key.PixelFlags, SPF_FOG, top.FogEnable != 0);
        SetBit(key.VertexFlags, SVF_FOG, top.FogEnable != 0);
        // Normals are requested only when the pixel side uses them, for per-pixel lighting or the
        // edge colour. Both bits are read from the key as it stands here.
        SetBit(key.VertexFlags, SVF_NORMAL,
               (key.PixelFlags & (SPF_PIXEL_LIGHTING | SPF_EDGE_COLOR)) != 0);
        SetBit(key.VertexFlags, SVF_POINT_LIGHT, top.LightingEnable != 0 && top.HasPointLight != 0);
    }
    // This test also runs for the depth class, whose flags were left alone above.
    if ((key.PixelFlags & SPF_PIXEL_LIGHTING) != 0)
    {
        key.SpecularEnabled =
            TakesSpecular(key.VertexType) ? m_adapter->GetRenderSettings().SpecularClamp : 0;
    }
    else
    {
        key.SpecularEnabled = 0;
        // Rim lighting is dropped without pixel lighting. Nothing in this function sets the bit
        // again, so the key stays without it until some other code puts it back.
        key.VertexFlags &= ~SVF_RIM_LIGHTING;
    }
}

// Copies buffer names and byte offsets out of the snapshot. Stream 0 is dereferenced unchecked
// because PrepareDraw has already refused a null one; the declaration may be null here and is
// tested in ApplyState.
void SOpenGLES2RenderInterface::PrepareBindings(SOpenGLES2DeviceState& pending) const
{
    const SOpenGLES2SavedState& top = *m_currentSnapshot;
    const SOpenGLES2Buffer& vertices = top.Streams[0]->GetBuffer();
    pending.VertexDecl = top.VertexDecl;
    pending.StreamOffset = top.StreamOffsets[0];
    pending.Stride = top.Strides[0];
    pending.VertexBuffer = vertices.GetBufferName();
    // Kept apart from StreamOffset and added to it in ApplyVertexBinding. A new append offset
    // therefore counts as a changed binding even when buffer, stride and stream offset are the
    // same.
    pending.VertexBase = vertices.GetLastAppendOffset();
    if (top.IndexBuffer != nullptr)
    {
        pending.IndexBuffer = top.IndexBuffer->GetBuffer().GetBufferName();
        pending.IndexOffset = top.IndexOffset;
        pending.IndexBase = top.IndexBuffer->GetBuffer().GetLastAppendOffset();
    }
    else
    {
        pending.IndexBuffer = 0;
        pending.IndexOffset = 0;
        pending.IndexBase = 0;
    }
}

// Chooses colour mask, blending and the key flags that go with them. With depth of field on,
// destination alpha holds a blur value instead of coverage, so a blended material must split its
// output over two passes. Runs after DepthWrite is set and before the program lookup.
void SOpenGLES2RenderInterface::PrepareBlend(SOpenGLES2MaterialState* state, uint32_t firstPass,
                                             SOpenGLES2DeviceState& pending) const
{
    SPreShaderConfig& key = state->ShaderConfig;
    std::fill(pending.ColorMask, pending.ColorMask + 4, uint8_t(1));
    if (state->BlendEnable == 0)
    {
        // Opaque pixels carry their depth blur in destination alpha.
        if (m_depthOfField != 0)
            key.VertexFlags |= SVF_DEPTH_BLUR;
        // The blend factors keep the values of an earlier draw, as they have no effect while
        // blending is off.
        pending.BlendEnable = 0;
        return;
    }
    pending.BlendEnable = 1;
    pending.BlendSrc = state->BlendSrc;
    pending.BlendDst = state->BlendDst;
    // Without depth of field destination alpha has no special use, so one pass blends all four
    // channels.
    if (m_depthOfField == 0)
        return;
    if (firstPass != 0)
    {
        // Colour is blended; destination alpha keeps the depth blur below.
        pending.ColorMask[3] = 0;
        return;
    }
    // Only the depth blur of pixels whose alpha passes the test reaches destination alpha.
    std::fill(pending.ColorMask, pending.ColorMask + 3, uint8_t(0));
    key.VertexFlags |= SVF_DEPTH_BLUR;
    key.PixelFlags |= SPF_ALPHA_TEST;
    // Blending is off so that the blur value replaces destination alpha instead of being mixed
    // with it.
    pending.BlendEnable = 0;
    // Written to the material, not to pending, because the uniform upload reads the material
    // state. DrawPasses puts both fields back afterwards.
    state->AlphaTestEnable = 1;
    state->AlphaRef = DOF_ALPHA_REF;
    pending.DepthWrite = 0;
}

void SOpenGLES2RenderInterface::PrepareCulling(const SOpenGLES2MaterialState& state,
                                               uint32_t cullMode, SOpenGLES2DeviceState& pending)
{
    // A two-sided material falls through to the last branch whatever the mode, and so does any
    // mode other than 1 or 2.
    if (state.TwoSided == 0 && cullMode == CULL_FRONT)
    {
        pending.CullEnable = 1;
        pending.CullFace = GL_FRONT;
    }
    else if (state.TwoSided == 0 && cullMode == CULL_BACK)
    {
        pending.CullEnable = 1;
        pending.CullFace = GL_BACK;
    }
    else
    {
        // While culling is off the face does not matter: GL keeps the one it has.
        pending.CullEnable = 0;
        pending.CullFace = m_adapter->GetCurrentDeviceState().CullFace;
    }
}

// Packs the material's textures into consecutive units and records in each the sampler it came
// from. If sampler 0 has a texture and an alpha texture, sampler 1 is empty and sampler 2 has a
// texture, units 0 and 1 serve sampler 0 and unit 2 serves sampler 2 with TextureStage 2. Textures
// that no longer fit are dropped.
void SOpenGLES2RenderInterface::PrepareUnits(const SOpenGLES2MaterialState& state,
                                             SOpenGLES2DeviceState& pending) const
{
    const uint32_t usable = GetUsableTextureUnits();
    const uint32_t samplers = std::min(state.SamplerCount, SOpenGLES2MaterialState::MAX_SAMPLERS);
    uint32_t u = 0;
    for (uint32_t k = 0; k < samplers && u < usable; ++k)
    {
        const SOpenGLES2Sampler& sampler = state.Samplers[k];
        if (sampler.Texture == nullptr)
        {
            // Written, but the next texture takes the unit.
            pending.Units[u] = DisabledUnit();
            // Leaving u as it is also skips the sampler's alpha, noise and mask textures: without
            // a main texture none of them is used.
            continue;
        }
        SOpenGLES2TextureUnit unit = CarryingUnit(*sampler.Texture);
        unit.TextureStage = k;
        if (state.ShaderConfig.Stages[k].HasTexMatrix != 0)
        {
            unit.HasMatrix = 1;
            std::memcpy(unit.Matrix, sampler.TexMatrix.m, sizeof(unit.Matrix));
        }
        pending.Units[u++] = unit;
        if (u < usable && (sampler.AlphaTexture != nullptr || sampler.NoiseTexture != nullptr))
        {
            SOpenGLES2TextureUnit extra;
            // One extra unit at most for the two: when a sampler has both an alpha and a noise
            // texture, the alpha texture wins.
            if (sampler.AlphaTexture != nullptr)
            {
                extra = CarryingUnit(*sampler.AlphaTexture);
                extra.IsAlphaTexture = 1;
                extra.AlphaStage = k;
            }
            else
            {
                extra = CarryingUnit(*sampler.NoiseTexture);
                extra.IsNoiseTexture = 1;
                extra.NoiseStage = k;
            }
            pending.Units[u++] = extra;
        }
        if (u < usable && sampler.ViewportMaskTexture != nullptr)
        {
            SOpenGLES2TextureUnit mask = CarryingUnit(*sampler.ViewportMaskTexture);
            mask.IsViewportMask = 1;
            mask.MaskStage = k;
            pending.Units[u++] = mask;
        }
    }
    // The remaining units are disabled explicitly, so that ApplyUnit unbinds textures an earlier
    // draw with more units left there.
    for (; u < usable; ++u)
        pending.Units[u] = DisabledUnit();
}

uint32_t SOpenGLES2RenderInterface::GetUsableTextureUnits() const
{
    const uint32_t units = m_adapter->GetDeviceCaps()[SOpenGLES2Adapter::CAP_MAX_TEXTURE_UNITS];
    // The device may report more units than the state structures hold, so the smaller number
    // bounds the loops over Units.
    return std::min(units, SOpenGLES2DeviceState::MAX_UNITS);
}

// ---- Applying it ----

int32_t SOpenGLES2RenderInterface::ApplyState(SOpenGLES2MaterialState* state)
{
    // Sends the differences between pending and current to GL and updates current along the way. A
    // 0 for an unusable program comes after the vertex and fixed-function parts were applied; as
    // the mirror was updated with them, the next draw still compares against what GL holds.
    const SGLDispatch& gl = SGLGetDispatch();
    SOpenGLES2DeviceState& pending = m_adapter->GetPendingDeviceState();
    SOpenGLES2DeviceState& current = m_adapter->GetCurrentDeviceState();
    if (state == nullptr || pending.VertexDecl == nullptr || pending.VertexBuffer == 0)
        return 0;
    ApplyVertexBinding(pending);
    ApplyFixedFunction(pending);

    // Every draw binds its element buffer: an indexed draw unbinds it afterwards.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, pending.IndexBuffer);
    current.IndexBuffer = pending.IndexBuffer;
    current.IndexOffset = pending.IndexOffset;
    current.IndexBase = pending.IndexBase;
    m_adapter->SetIndexBufferDirty(0);

    SOpenGLES2Program* program = pending.Program;
    if (program == nullptr || program->GetName() <= 0)
        return 0;
    if (program == current.Program)
    {
        // The program is still in use, so its uniforms can be compared with what was last sent
        // instead of all being uploaded.
        ApplyUniforms(program, *state, 1);
    }
    else
    {
        // Sampler and matrix uniforms belong to the program: every unit goes again.
        current.Program = program;
        // Must come before the uniform uploads, because glUniform calls write to the program in
        // use.
        gl.UseProgram(static_cast<GLuint>(program->GetName()));
        m_adapter->SetTextureBindingDirty(1);
        ApplyUniforms(program, *state, 0);
    }
    ApplyUnits(*state);
    // Cleared only after ApplyUnits, which reads the flag itself and again through ApplyUnit for
    // every unit.
    m_adapter->SetTextureBindingDirty(0);
    return 1;
}

// Sets the attribute pointers for stream 0. They depend on declaration, buffer, stride and both
// offsets together, so a change in one of them sets all pointers again; if nothing changed and the
// buffer is not marked dirty, the earlier pointers stand.
void SOpenGLES2RenderInterface::ApplyVertexBinding(SOpenGLES2DeviceState& pending)
{
    const SGLDispatch& gl = SGLGetDispatch();
    SOpenGLES2DeviceState& current = m_adapter->GetCurrentDeviceState();
    const uint32_t dirty = m_adapter->GetArrayBufferDirty();
    const bool groupDiffers =
        pending.StreamOffset != current.StreamOffset || pending.Stride != current.Stride ||
        pending.VertexBuffer != current.VertexBuffer || pending.VertexBase != current.VertexBase;
    if (dirty == 0 && !groupDiffers && pending.VertexDecl == current.VertexDecl)
        return;

    // Rebuilt from nothing, so attributes of the previous declaration beyond this one's elements
    // end up disabled below.
    std::fill(std::begin(pending.AttribEnabled), std::end(pending.AttribEnabled), 0u);
    current.VertexDecl = pending.VertexDecl;
    if (dirty != 0 || pending.VertexBuffer != current.VertexBuffer)
    {
        // Has to precede the pointer calls: glVertexAttribPointer records the buffer bound to
        // GL_ARRAY_BUFFER at that moment.
        gl.BindBuffer(GL_ARRAY_BUFFER, pending.VertexBuffer);
        m_adapter->SetArrayBufferDirty(0);
    }
    current.StreamOffset = pending.StreamOffset;
    current.Stride = pending.Stride;
    current.VertexBuffer = pending.VertexBuffer;
    current.VertexBase = pending.VertexBase;

    // Attribute i is element i of stream 0; each starts where the elements before it end.
    const SOpenGLES2VertexDecl::StreamRecord& stream = pending.VertexDecl->GetStream(0);
    const int32_t elements = std::clamp(stream.ElementCount, 0, SVertexStream::MAX_ELEMENTS);
    // In bytes from the start of the buffer. StreamOffset 64 and VertexBase 1024 put element 0 at
    // 1088; if its type size is 12, element 1 starts at 1100.
    uint64_t offset = uint64_t(pending.StreamOffset) + pending.VertexBase;
    for (int32_t i = 0; i < elements; ++i)
    {
        const int32_t type = stream.Elements[i].Type;
        AttributeFormat format{};
        if (FormatOf(type, &format))
        {
            gl.VertexAttribPointer(static_cast<GLuint>(i), format.Components, format.Type,
                                   format.Normalised, static_cast<GLsizei>(pending.Stride),
                                   reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
            pending.AttribEnabled[i] = 1;
        }
        // Advances for a type without a format too. Such an element leaves its attribute disabled
        // but still counts its size towards the elements after it.
        offset += SVertexElement::GetTypeSize(type);
    }
    for (uint32_t a = 0; a < SOpenGLES2DeviceState::MAX_ATTRIBUTES; ++a)
    {
        // Arrays whose state already matches cost no GL call, which relies on
        // current.AttribEnabled being what GL really has.
        if (current.AttribEnabled[a] == pending.AttribEnabled[a])
            continue;
        current.AttribEnabled[a] = pending.AttribEnabled[a];
        if (pending.AttribEnabled[a] != 0)
            gl.EnableVertexAttribArray(a);
        else
            gl.DisableVertexAttribArray(a);
    }
}

void SOpenGLES2RenderInterface::ApplyFixedFunction(const SOpenGLES2DeviceState& pending)
{
    const SGLDispatch& gl = SGLGetDispatch();
    SOpenGLES2DeviceState& current = m_adapter->GetCurrentDeviceState();
    if (pending.DepthFunc != current.DepthFunc)
        gl.DepthFunc(pending.DepthFunc);
    if (pending.DepthWrite != current.DepthWrite)
        gl.DepthMask(pending.DepthWrite != 0 ? GL_TRUE : GL_FALSE);
    current.DepthFunc = pending.DepthFunc;
    current.DepthWrite = pending.DepthWrite;

    if (pending.BlendEnable != current.BlendEnable || pending.BlendSrc != current.BlendSrc ||
        pending.BlendDst != current.BlendDst)
    {
        // The factors are sent even when blending is being switched off, so that GL agrees with
        // the factors stored in the mirror below.
        gl.BlendFunc(pending.BlendSrc, pending.BlendDst);
        // When blending was off and stays off, just the factors differ and GL_BLEND needs no call.
        if (pending.BlendEnable != 0 || current.BlendEnable != 0)
        {
            if (pending.BlendEnable != 0)
                gl.Enable(GL_BLEND);
            else
                gl.Disable(GL_BLEND);
        }
        current.BlendEnable = pending.BlendEnable;
        current.BlendSrc = pending.BlendSrc;
        current.BlendDst = pending.BlendDst;
    }

    if (std::memcmp(pending.ColorMask, current.ColorMask, sizeof(pending.ColorMask)) != 0)
    {
        gl.ColorMask(pending.ColorMask[0], pending.ColorMask[1], pending.ColorMask[2],
                     pending.ColorMask[3]);
        std::memcpy(current.ColorMask, pending.ColorMask, sizeof(current.ColorMask));
    }

    if (pending.CullEnable != current.CullEnable || pending.CullFace != current.CullFace)
    {
        if (pending.CullEnable != 0)
        {
            gl.Enable(GL_CULL_FACE);
            gl.CullFace(pending.CullFace);
        }
        else
        {
            // The face is not sent here, yet it is stored in the mirror below. That holds because
            // PrepareCulling copies the current face into pending whenever culling is off.
            gl.Disable(GL_CULL_FACE);
        }
        current.CullEnable = pending.CullEnable;
        current.CullFace = pending.CullFace;
    }
}

void SOpenGLES2RenderInterface::ApplyUniforms(SOpenGLES2Program* program,
                                              const SOpenGLES2MaterialState& state,
                                              uint32_t compare)
{
    // The map is ordered: ids go in ascending order.
    for (auto& entry : program->GetUniforms())
    {
        if (compare != 0)
            UploadUniformIfChanged(entry.first, entry.second, state);
        else
            UploadUniform(entry.first, entry.second, state);
    }
}

void SOpenGLES2RenderInterface::ApplyUnits(const SOpenGLES2MaterialState& state)
{
    SOpenGLES2DeviceState& pending = m_adapter->GetPendingDeviceState();
    SOpenGLES2DeviceState& current = m_adapter->GetCurrentDeviceState();
    const uint32_t dirty = m_adapter->GetTextureBindingDirty();
    const uint32_t usable = GetUsableTextureUnits();
    for (uint32_t i = 0; i < usable; ++i)
    {
        const SOpenGLES2TextureUnit& wanted = pending.Units[i];
        SOpenGLES2TextureUnit& held = current.Units[i];
        // The whole unit is compared, matrix and stage included, so an animated texture matrix
        // leads to ApplyUnit even though the texture is the same.
        if (dirty == 0 && std::memcmp(&wanted, &held, sizeof(wanted)) == 0)
            continue;
        // ApplyUnit needs the old contents to know what to unbind or may skip, so held is
        // overwritten only afterwards.
        ApplyUnit(i, wanted, held, current.Program, state.ShaderConfig);
        held = wanted;
    }
}

// Brings one unit to its wanted contents: unbinds it, or points the program's sampler at it,
// uploads its matrix and binds the texture. It does not write the mirror; ApplyUnits does.
void SOpenGLES2RenderInterface::ApplyUnit(uint32_t index, const SOpenGLES2TextureUnit& pending,
                                          const SOpenGLES2TextureUnit& current,
                                          SOpenGLES2Program* program,
                                          const SPreShaderConfig& key) const
{
    const SGLDispatch& gl = SGLGetDispatch();
    if (pending.Enabled == 0)
    {
        // The unit was already empty, or its recorded target is not one that could be unbound.
        if (current.Enabled == 0 ||
            (current.Target != GL_TEXTURE_2D && current.Target != GL_TEXTURE_CUBE_MAP))
            return;
        gl.ActiveTexture(GL_TEXTURE0 + index);
        if (current.TextureName != 0)
            gl.BindTexture(current.Target, 0);
        return;
    }
    gl.ActiveTexture(GL_TEXTURE0 + index);
    const int32_t samplerId = SamplerIdOf(pending, key);
    const GLint location = samplerId >= 0 ? LocationOf(*program, samplerId) : -1;
    if (location == -1)
    {
        // The program does not sample this unit.
        gl.BindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    // A sampler uniform takes the unit's index, not the texture's GL name.
    gl.Uniform1i(location, static_cast<GLint>(index));
    // PrepareUnits sets HasMatrix on a sampler's main texture only, so TextureStage is valid here.
    if (pending.HasMatrix != 0)
    {
        const GLint matrix = LocationOf(*program, MatrixIdOf(key.Stages[pending.TextureStage]));
        if (matrix != -1)
            gl.UniformMatrix4fv(matrix, 1, GL_FALSE, pending.Matrix);
    }
    // A matrix-only change ends here without a bind. A set dirty flag forces the bind even for an
    // equal name, since the mirror may then not match GL.
    if (m_adapter->GetTextureBindingDirty() != 0 || current.TextureName != pending.TextureName)
        gl.BindTexture(pending.Target, pending.TextureName);
}

// ---- The mirror's start and what breaks it ----

void SOpenGLES2RenderInterface::ResetDeviceState()
{
    // Puts GL and both state copies on the same known starting point, which the later comparisons
    // depend on.
    const SGLDispatch& gl = SGLGetDispatch();
    // Depth write, blending, colour mask and culling are written out as constants below, so a
    // changed default in the structure needs the matching change here.
    const SOpenGLES2DeviceState initial;
    gl.DepthFunc(initial.DepthFunc);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.BlendFunc(initial.BlendSrc, initial.BlendDst);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(initial.CullFace);
    GLint attributes = 0;
    gl.GetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    // Zero is the floor because a negative value cast to unsigned would become huge and pass as
    // the full MAX_ATTRIBUTES.
    const uint32_t arrays = std::min(static_cast<uint32_t>(std::max(attributes, 0)),
                                     SOpenGLES2DeviceState::MAX_ATTRIBUTES);
    for (uint32_t a = 0; a < arrays; ++a)
        gl.DisableVertexAttribArray(a);
    gl.UseProgram(0);
    const uint32_t units = GetUsableTextureUnits();
    for (uint32_t i = 0; i < units; ++i)
    {
        gl.ActiveTexture(GL_TEXTURE0 + i);
        gl.BindTexture(GL_TEXTURE_2D, 0);
        // A unit holds separate bindings for 2D and cube map textures, so clearing one leaves the
        // other.
        gl.BindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    m_adapter->GetCurrentDeviceState() = initial;
    m_adapter->GetPendingDeviceState() = initial;
    m_adapter->SetArrayBufferDirty(0);
    m_adapter->SetIndexBufferDirty(0);
    m_adapter->SetTextureBindingDirty(0);
}

void SOpenGLES2RenderInterface::ForgetCurrentProgram()
{
    // ApplyState never accepts a null program, so the next draw is sure to differ: it calls
    // UseProgram, uploads every uniform and goes over all units again.
    m_adapter->GetCurrentDeviceState().Program = nullptr;
}

void SOpenGLES2RenderInterface::ForgetDeviceBindings()
{
    SOpenGLES2DeviceState& current = m_adapter->GetCurrentDeviceState();
    SOpenGLES2DeviceState& pending = m_adapter->GetPendingDeviceState();
    // A freed program or declaration may come back at the same address: the mirror must not
    // name it.
    current.Program = nullptr;
    // A null here cannot equal the declaration of a draw that passes ApplyState, so the attribute
    // pointers are set again.
    current.VertexDecl = nullptr;
    pending.Program = nullptr;
    pending.VertexDecl = nullptr;
    // GL buffer and texture names can be reused as well. The flags make the next draw bind them
    // even where the names in the mirror compare equal.
    m_adapter->SetArrayBufferDirty(1);
    m_adapter->SetIndexBufferDirty(1);
    m_adapter->SetTextureBindingDirty(1);
}
