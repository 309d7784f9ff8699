// The shared operations of the material compiles: the records of the pass,
// texture binding with animated textures, render sources and alpha textures,
// texture coordinates and texture matrices, render states and blend modes,
// the textured material, the light-map stage and the viewport mask.
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"

#include <cstdio>

#include "engine/base/math/SMath.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IAniTextureSource.h"
#include "engine/graphic/device/IBitmapMaterialSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/ITextureSource.h"
#include "engine/graphic/device/SFilterInfo.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SMaterialKind.h"
#include "engine/graphic/device/SMaterialRenderFields.h"
#include "engine/graphic/device/SOpenGLES2PixelFormat.h"
#include "engine/graphic/device/SOpenGLES2Texture.h"

namespace
{
// The priority of the loads a compile asks for.
constexpr int32_t LOAD_PRIORITY = 2;

// Vertex types whose textured material is lit per pixel.
bool LitVertexType(uint32_t type)
{
    return type == 6 || type == 12 || type == 13 || type == 18;
}

// Pixel formats without alpha of their own: a texture in one of them takes its alpha from its
// separate alpha texture.
bool TakesAlphaTexture(uint32_t format)
{
    using F = SOpenGLES2PixelFormat;
    switch (format)
    {
    case F::RGB565_A:
    case F::RGB565:
    case F::L8:
    case F::BLOCK8:
    case F::ETC1:
    case F::PVRTC_RGB_4BPP:
    case F::PVRTC_RGB_2BPP:
    case F::RGBA4444_B:
    case F::UNSUPPORTED:
    case F::LA16_B:
    case F::RGB8:
        return true;
    default:
        return false;
    }
}

// Asks for the load of `object` unless one is running; the next compile tries again.
void RequestLoad(SGraphicObject* object)
{
    if (object != nullptr && object->IsPending() == 0)
        object->LoadOverlapped(LOAD_PRIORITY);
}

// The texture an animated texture shows now, or null (its load is asked for when it has none).
IMaterialSource* CurrentFrame(IMaterialSource* animated)
{
    SGraphicObject* object = animated->GetMaterialObject();
    IAniTextureSource* view = animated->AsAniTexture();
    if (object == nullptr || view == nullptr)
        return nullptr;
    if (object->IsLoaded() == 0)
    {
        RequestLoad(object);
        return nullptr;
    }
    IMaterialSource* frame = view->GetCurrentTexture();
    if (frame == nullptr)
        return nullptr;
    ITextureSource* data = frame->AsTextureSource();
    if (data == nullptr || data->HasImageData() == 0)
    {
        RequestLoad(object);
        return nullptr;
    }
    return frame;
}

// The coordinates a generating filter's kind makes, and whether its matrix follows the view.
struct GeneratedKind
{
    int32_t AutoCoordMode;
    bool ViewSpace;
};

bool GeneratedKindOf(uint32_t coordType, GeneratedKind* kind)
{
    static constexpr GeneratedKind KINDS[] = {
        {5, false}, // position, world space
        {2, true},  // position, view space
        {6, false}, // reflection, world space
        {3, true},  // reflection, view space
        {4, false}, // normal, world space
        {1, true},  // normal, view space
    };
    if (coordType >= sizeof(KINDS) / sizeof(KINDS[0]))
        return false;
    *kind = KINDS[coordType];
    return true;
}

// Fog fades additive and subtractive blends towards black and the doubled modulation (mode 1)
// towards middle gray, so that fogged pixels leave the frame as it was.
struct BlendModeEntry
{
    uint32_t Src;
    uint32_t Dst;
    uint32_t Enable;
    uint32_t FogOverride;
    uint32_t FogColor;
};

constexpr BlendModeEntry BLEND_MODES[] = {
    {GL_ONE, GL_ZERO, 0, 0, 0},
    {GL_DST_COLOR, GL_SRC_COLOR, 1, 1, 0x7F7F7F},
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 1, 0, 0},
    {GL_ONE, GL_ONE, 1, 1, 0},
    {GL_ZERO, GL_ONE_MINUS_SRC_COLOR, 1, 1, 0},
    {GL_ONE, GL_ONE_MINUS_SRC_COLOR, 1, 1, 0},
    {GL_ZERO, GL_ONE, 1, 1, 0},
    {GL_DST_COLOR, GL_ZERO, 1, 1, 0},
    {GL_SRC_ALPHA, GL_ONE, 1, 1, 0},
    {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, 1, 1, 0},
    {GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, 1, 1, 0},
};
} // namespace

// ---- The records of the pass ----

SOpenGLES2MaterialState& SOpenGLES2RenderInterface::CurrentPass()
{
    // SetMaterial puts one state into the top snapshot before any compile runs.
    SOpenGLES2SavedState& top = *m_currentSnapshot;
    return *top.MaterialStates[top.MaterialStateCount - 1];
}

int32_t SOpenGLES2RenderInterface::HasFreeRecord(const SOpenGLES2MaterialState& state)
{
    return state.SamplerCount < SOpenGLES2MaterialState::MAX_SAMPLERS &&
                   state.ShaderConfig.StageCount >= 0 &&
                   state.ShaderConfig.StageCount <
                       static_cast<int32_t>(SPreShaderConfig::STAGE_COUNT)
               ? 1
               : 0;
}

void SOpenGLES2RenderInterface::AdvanceRecords(SOpenGLES2MaterialState& state)
{
    ++state.SamplerCount;
    ++state.ShaderConfig.StageCount;
}

SOpenGLES2Sampler* SOpenGLES2RenderInterface::NextSampler(SOpenGLES2MaterialState& state)
{
    return HasFreeRecord(state) != 0 ? &state.Samplers[state.SamplerCount] : nullptr;
}

SPixelStageProperty* SOpenGLES2RenderInterface::NextStage(SOpenGLES2MaterialState& state)
{
    return HasFreeRecord(state) != 0 ? &state.ShaderConfig.Stages[state.ShaderConfig.StageCount]
                                     : nullptr;
}

// ---- Texture binding ----

int32_t SOpenGLES2RenderInterface::BindMaterialTexture(SOpenGLES2Sampler& sampler,
                                                       SPixelStageProperty& stage,
                                                       IMaterialSource* material)
{
    using namespace SMaterialKind;
    if (material == nullptr)
    {
        sampler.Texture = nullptr;
        return 0;
    }
    if (Is<SAniTexture>(material) != 0)
    {
        material = CurrentFrame(material);
        if (material == nullptr)
            return 0;
    }

    IBitmapMaterialSource* bitmap = material->AsBitmapMaterial();
    SOpenGLES2Texture* texture = GetMaterialTexture(ResolveRenderSource(material));
    sampler.Texture = texture;
    if (texture == nullptr)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    stage.HasTexture = 1;
    stage.IsCubeMap = texture->IsCubeMap() != 0 ? 1 : 0;
    ++state.TextureUnitsUsed;

    IMaterialSource* alpha =
        bitmap != nullptr && Is<STexture>(material) != 0 ? bitmap->GetAlphaTexture() : nullptr;
    if (alpha != nullptr && TakesAlphaTexture(bitmap->GetPixelFormat()))
    {
        sampler.AlphaTexture = GetMaterialTexture(alpha);
        if (sampler.AlphaTexture == nullptr)
            return 0;
        stage.HasAlphaTexture = 1;
        ++state.TextureUnitsUsed;
    }
    return 1;
}

IMaterialSource* SOpenGLES2RenderInterface::ResolveRenderSource(IMaterialSource* material)
{
    // A material drawn from a render target lets the target draw its content first.
    IBitmapMaterialSource* bitmap = material != nullptr ? material->AsBitmapMaterial() : nullptr;
    IMaterialSource* source = bitmap != nullptr ? bitmap->GetRenderSource() : nullptr;
    if (source == nullptr)
        return material;
    if (SMaterialKind::Is<SMaterialKind::SRenderTargetTexture>(source) != 0)
        UpdateRenderSource(source);
    bitmap->RenderContent(this);
    return bitmap->GetRenderSource();
}

void SOpenGLES2RenderInterface::UpdateRenderSource(IMaterialSource* renderTarget)
{
    if (renderTarget == nullptr)
        return;
    SOpenGLES2Texture* texture = GetMaterialTexture(renderTarget);
    IBitmapMaterialSource* bitmap = renderTarget->AsBitmapMaterial();
    if (texture != nullptr && texture->GetFrameBufferName() != 0 && bitmap != nullptr)
        bitmap->RenderContent(this);
}

// ---- Texture coordinates ----

int32_t SOpenGLES2RenderInterface::AllocTexMatrixBit(SPreShaderConfig& key)
{
    for (int32_t n = 0; n < SHADER_TRANS_TEXCOORD_COUNT; ++n)
    {
        const int32_t bit = SVertexFlagTexMatrix(n);
        if ((key.VertexFlags & bit) == 0)
        {
            key.VertexFlags |= bit;
            return bit;
        }
    }
    return 0;
}

int32_t SOpenGLES2RenderInterface::ApplyTexCoordInfo(SOpenGLES2Sampler& sampler,
                                                     SOpenGLES2MaterialState& state,
                                                     SPixelStageProperty& stage,
                                                     const SFilterInfo& info)
{
    if (info.HasTransform == 0)
        return 1;
    SPreShaderConfig& key = state.ShaderConfig;
    if (info.GeneratedCoords == 0)
    {
        stage.HasTexMatrix = 1;
        const int32_t bit = AllocTexMatrixBit(key);
        stage.TexCoordSource = bit;
        if (bit == 0)
            return 0;
        sampler.TexMatrix = info.TexMatrix;
        return 1;
    }

    key.AutoCoordProjected = static_cast<int32_t>(info.Projected);
    key.AutoCoordDivideW = sampler.Texture != nullptr && sampler.Texture->IsCubeMap() != 0 ? 1 : 0;
    GeneratedKind kind{};
    if (!GeneratedKindOf(info.CoordType, &kind))
    {
        key.AutoCoordMode = 0;
        return 1;
    }
    key.AutoCoordMode = kind.AutoCoordMode;
    const SOpenGLES2SavedState& top = *m_currentSnapshot;
    const SMatrix4 space = kind.ViewSpace ? SMatrixMultiply(top.World, top.View) : top.World;
    state.AutoCoordMatrix = SMatrixMultiply(space, info.TexMatrix);
    const int32_t bit = AllocTexMatrixBit(key);
    if (bit == 0)
        return 0;
    stage.TexCoordSource = bit;
    key.AutoCoordTarget = bit;
    return 1;
}

// ---- Stages, blending and messages ----

void SOpenGLES2RenderInterface::WriteStage(SPixelStageProperty& stage, int32_t colorOp,
                                           int32_t colorArg1, int32_t colorArg2, int32_t alphaOp,
                                           int32_t alphaArg1, int32_t alphaArg2)
{
    const auto write = [](int32_t& field, int32_t value)
    {
        if (value != KEEP)
            field = value;
    };
    write(stage.ColorOp, colorOp);
    write(stage.ColorArg1, colorArg1);
    write(stage.ColorArg2, colorArg2);
    write(stage.AlphaOp, alphaOp);
    write(stage.AlphaArg1, alphaArg1);
    write(stage.AlphaArg2, alphaArg2);
}

void SOpenGLES2RenderInterface::ApplyAlphaBlend(SOpenGLES2MaterialState& state)
{
    state.BlendSrc = GL_SRC_ALPHA;
    state.BlendDst = GL_ONE_MINUS_SRC_ALPHA;
    state.BlendEnable = 1;
    state.FogColorOverride = 0;
}

void SOpenGLES2RenderInterface::ApplyAdditiveBlend(SOpenGLES2MaterialState& state)
{
    // Fog fades an added colour towards black, which leaves the frame as it was.
    state.BlendSrc = GL_ONE;
    state.BlendDst = GL_ONE;
    state.BlendEnable = 1;
    state.FogColorOverride = 1;
    state.FogColor = 0;
}

void SOpenGLES2RenderInterface::ApplyOpaqueBlend(SOpenGLES2MaterialState& state)
{
    state.BlendSrc = GL_ONE;
    state.BlendDst = GL_ZERO;
    state.BlendEnable = 0;
    state.FogColorOverride = 0;
}

void SOpenGLES2RenderInterface::ApplyAlphaBlendOverride(SOpenGLES2MaterialState& state,
                                                        const SMaterialRenderFields& fields)
{
    if (fields.AlphaBlendOverride == 0)
        return;
    state.ShaderConfig.PixelFlags |= SPF_COLOR_MASK;
    ApplyAlphaBlend(state);
}

void SOpenGLES2RenderInterface::SetAlphaTest(SOpenGLES2MaterialState& state, uint32_t enable)
{
    state.AlphaTestEnable = enable;
    if (enable != 0)
        state.ShaderConfig.PixelFlags |= SPF_ALPHA_TEST;
    else
        state.ShaderConfig.PixelFlags &= ~SPF_ALPHA_TEST;
}

void SOpenGLES2RenderInterface::ApplySurfaceStates(SOpenGLES2MaterialState& state,
                                                   const SMaterialRenderFields& fields)
{
    state.TwoSided = fields.TwoSided;
    state.DepthWrite = fields.DepthWrite;
    state.DepthFunc = DepthFuncOf(fields.DepthFunc);
    state.AlphaRef = static_cast<uint8_t>(fields.AlphaRef & 0xFF);
    SetAlphaTest(state, fields.AlphaTest);
}

void SOpenGLES2RenderInterface::SetTurningBumpMatrix(SMatrix4& matrix, float angle, float scale)
{
    float bump[4];
    TurningBump(angle, scale, bump);
    SetBumpMatrix(matrix, bump);
}

void SOpenGLES2RenderInterface::TurningBump(float angle, float scale, float* bump)
{
    // The cosine is the sine a quarter turn on, as the sine table gives it.
    constexpr float QUARTER_TURN = 1.5707964f;
    const float sine = SFastSin(angle);
    const float cosine = SFastSin(angle + QUARTER_TURN);
    bump[0] = scale * cosine;
    bump[1] = -(scale * sine);
    bump[2] = scale * sine;
    bump[3] = scale * cosine;
}

void SOpenGLES2RenderInterface::SetBumpMatrix(SMatrix4& matrix, const float* bump)
{
    matrix.m[0] = bump[0];
    matrix.m[1] = bump[1];
    matrix.m[4] = bump[2];
    matrix.m[5] = bump[3];
}

int32_t SOpenGLES2RenderInterface::SetProjectedCoords(SPreShaderConfig& key,
                                                      SPixelStageProperty& stage,
                                                      const SOpenGLES2Sampler& sampler)
{
    const int32_t bit = AllocTexMatrixBit(key);
    if (bit == 0)
        return 0;
    stage.TexCoordSource = bit;
    key.AutoCoordTarget = bit;
    key.AutoCoordMode = 5;
    key.AutoCoordProjected = 1;
    key.AutoCoordDivideW = sampler.Texture != nullptr && sampler.Texture->IsCubeMap() != 0;
    return 1;
}

SPixelStageProperty* SOpenGLES2RenderInterface::OpenProjectedStage(SOpenGLES2MaterialState& state,
                                                                   IMaterialSource* material,
                                                                   int32_t resolve,
                                                                   const SMatrix4& coordMatrix)
{
    SOpenGLES2Sampler* sampler = NextSampler(state);
    SPixelStageProperty* stage = NextStage(state);
    if (sampler == nullptr || stage == nullptr)
        return nullptr;
    // A texture that cannot be had now leaves its unit disabled; the pass still draws.
    sampler->Texture = GetMaterialTexture(resolve != 0 ? ResolveRenderSource(material) : material);
    state.AutoCoordMatrix = coordMatrix;
    if (SetProjectedCoords(state.ShaderConfig, *stage, *sampler) == 0)
        return nullptr;
    // The draw binds a stage's texture to the program's sampler only when the stage says it
    // has one; without this the program samples an empty unit (opaque black).
    stage->HasTexture = sampler->Texture != nullptr ? 1 : 0;
    return stage;
}

void SOpenGLES2RenderInterface::ApplyVertexColor(SOpenGLES2MaterialState& state) const
{
    const SOpenGLES2SavedState& top = *m_currentSnapshot;
    if (top.VertexColorModulate == 0)
        return;
    state.ShaderConfig.PixelFlags |= SPF_VERTEX_COLOR;
    state.VertexColorScale = top.DoubleIntensity != 0 ? 2.0f : 1.0f;
}

int32_t SOpenGLES2RenderInterface::HasFreeUnit(const char* line)
{
    if (CurrentPass().TextureUnitsUsed < MaxTextureUnits())
        return 1;
    GraphicLine(line);
    return 0;
}

void SOpenGLES2RenderInterface::GraphicLine(const char* text)
{
    // Written from the stack: a compile allocates nothing.
    IResourceHost* host = SGetResourceHost();
    if (host == nullptr)
        return;
    char line[128];
    std::snprintf(line, sizeof(line), "Tolvek Graphic %s", text);
    host->OutputLine(line);
}

// ---- Render states ----

void SOpenGLES2RenderInterface::ApplyBlendMode(SOpenGLES2MaterialState& state, uint32_t blendMode)
{
    // Modes beyond the table leave the blend state as the caller set it.
    if (blendMode >= sizeof(BLEND_MODES) / sizeof(BLEND_MODES[0]))
        return;
    const auto& mode = BLEND_MODES[blendMode];
    state.BlendSrc = mode.Src;
    state.BlendDst = mode.Dst;
    state.BlendEnable = mode.Enable;
    state.FogColorOverride = mode.FogOverride;
    if (mode.FogOverride != 0)
        state.FogColor = mode.FogColor;
}

uint32_t SOpenGLES2RenderInterface::DepthFuncOf(uint32_t index)
{
    static constexpr uint32_t COMPARES[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                            GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return index < 8 ? COMPARES[index] : GL_LEQUAL;
}

void SOpenGLES2RenderInterface::ApplyRenderStates(SOpenGLES2MaterialState& state,
                                                  const SMaterialRenderFields& fields)
{
    ApplySurfaceStates(state, fields);
    state.BlendEnable = fields.Transparent;
    ApplyBlendMode(state, fields.BlendMode);
}

// ---- The textured material ----

int32_t SOpenGLES2RenderInterface::CompileTexturedMaterial(IMaterialSource* material,
                                                           SFilterInfo* info)
{
    // A wrapping kind may hand over no material: there is nothing to draw.
    if (material == nullptr || CompileMaterialNode(material, info) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    const SOpenGLES2SavedState& top = *m_currentSnapshot;
    ApplyVertexColor(state);
    if (top.LightingEnable != 0 && LitVertexType(top.VertexType))
        key.PixelFlags |= SPF_PIXEL_LIGHTING;
    if (top.LightMap != nullptr)
    {
        SOpenGLES2Sampler* sampler = NextSampler(state);
        SPixelStageProperty* stage = NextStage(state);
        if (sampler == nullptr || stage == nullptr ||
            AddLightMapStage(state, *stage, *sampler) == 0)
            return 0;
        AdvanceRecords(state);
    }
    // A colour filter over the texture tints the result, unless a colour is in use already.
    if (state.TFactor == 0 && info->HasFilterColor != 0)
    {
        state.TFactor = info->FilterColor;
        key.PixelFlags |= SPF_TFACTOR;
        state.ColorScale = 1.0f;
    }
    SMaterialRenderFields fields;
    material->GetRenderFields(&fields);
    ApplyAlphaBlendOverride(state, fields);
    // The program stays the one chosen by the vertex type.
    return 1;
}

int32_t SOpenGLES2RenderInterface::AddLightMapStage(SOpenGLES2MaterialState& state,
                                                    SPixelStageProperty& stage,
                                                    SOpenGLES2Sampler& sampler)
{
    const SOpenGLES2SavedState& top = *m_currentSnapshot;
    if (BindMaterialTexture(sampler, stage, top.LightMap) == 0)
        return 0;
    stage.TexCoordSource = static_cast<int32_t>(top.LightMapTexCoord);
    state.ShaderConfig.PixelFlags |= SPF_LIGHT_MAP;
    stage.IsLightMapStage = 1;
    return 1;
}

void SOpenGLES2RenderInterface::ApplyViewportMask()
{
    SOpenGLES2MaterialState& state = CurrentPass();
    if (m_viewportMask == nullptr || state.SamplerCount == 0 ||
        state.SamplerCount > SOpenGLES2MaterialState::MAX_SAMPLERS)
        return;
    SOpenGLES2Sampler& last = state.Samplers[state.SamplerCount - 1];
    last.ViewportMaskTexture = GetMaterialTexture(m_viewportMask);
    if (last.ViewportMaskTexture != nullptr)
        state.ShaderConfig.VertexFlags |= SVF_SCREEN;
}
