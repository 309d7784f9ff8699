// The material tree of a compile: one node (a texture, a vertex colour, a
// colour argument, a bump or a blend operator, each possibly behind filters)
// into texture stages of the current pass. Blend operators compile their
// first operand first, so a tree becomes one cascade of stages.
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"

#include "engine/base/math/SMath.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/IBlendOperatorSource.h"
#include "engine/graphic/device/IBumpOperatorSource.h"
#include "engine/graphic/device/IColorArgumentSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/SFilterInfo.h"
#include "engine/graphic/device/SGetMaterial.h"
#include "engine/graphic/device/SMaterialRenderFields.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SStageCode.h"

namespace
{
using namespace SStageCode;

// What masks a blend operator's blend stage.
constexpr int32_t MASK_NONE = 0;
constexpr int32_t MASK_TEXTURE_ALPHA = 1;
constexpr int32_t MASK_TFACTOR_ALPHA = 2;
constexpr int32_t MASK_VERTEX_ALPHA = 3;

// A tree of blend operators needs a stage per operator: one nested deeper than the pass has
// stage records could never compile, and a deeper walk would only spend the stack.
constexpr uint32_t MAX_BLEND_DEPTH = SPreShaderConfig::STAGE_COUNT;

// The tree's messages are whole lines of their own.
void NodeLine(const char* line)
{
    IResourceHost* host = SGetResourceHost();
    if (host != nullptr)
        host->OutputLine(line);
}

// 1 when `material` is a texture, a vertex colour or a colour argument: what a blend operand
// or mask may be.
int32_t IsBlendInput(IMaterialSource* material)
{
    return SGetMaterial<SMaterialKind::SBitmapMaterial>(material, nullptr) != nullptr ||
                   SGetMaterial<SMaterialKind::SVertexColor>(material, nullptr) != nullptr ||
                   SGetMaterial<SMaterialKind::SColorArgument>(material, nullptr) != nullptr
               ? 1
               : 0;
}

// The blend stage's colour by the operator's colour operation; 11 blends by the mask.
void WriteBlendColor(SPixelStageProperty& stage, uint32_t colorOp, int32_t maskKind)
{
    // Operations 0 to 8: (ColorOp); the arguments are the operand's texture and the first
    // operand's result.
    static constexpr int32_t COLOR_OPS[] = {2, 1, 6, 7, 8, 9, 3, 4, 5};
    if (colorOp == 9 || colorOp == 10)
        return;
    if (colorOp > 11)
    {
        stage.ColorOp = 0;
        return;
    }
    if (colorOp == 11)
    {
        static constexpr int32_t BLEND_BY_MASK[] = {15, 12, 13, 11};
        stage.ColorOp = BLEND_BY_MASK[maskKind];
    }
    else
    {
        stage.ColorOp = COLOR_OPS[colorOp];
    }
    stage.ColorArg1 = ARG_TEXTURE;
    stage.ColorArg2 = ARG_CURRENT;
}

// The blend stage's alpha by the operator's alpha operation; 2 keeps what the mask set.
void WriteBlendAlpha(SPixelStageProperty& stage, uint32_t alphaOp)
{
    static constexpr int32_t ALPHA_OPS[] = {2, 1, 0, 6, 3};
    if (alphaOp == 2)
        return;
    if (alphaOp > 4)
    {
        stage.AlphaOp = 0;
        return;
    }
    stage.AlphaOp = ALPHA_OPS[alphaOp];
    stage.AlphaArg1 = ARG_TEXTURE;
    stage.AlphaArg2 = ARG_CURRENT;
}
} // namespace

int32_t SOpenGLES2RenderInterface::CompileMaterialNode(IMaterialSource* node, SFilterInfo* info)
{
    return CompileNodeAt(node, info, 0);
}

int32_t SOpenGLES2RenderInterface::CompileNodeAt(IMaterialSource* node, SFilterInfo* info,
                                                 uint32_t depth)
{
    using namespace SMaterialKind;
    if (node == nullptr)
        return 1;
    if (IMaterialSource* bitmap = SGetMaterial<SBitmapMaterial>(node, info))
        return CompileBitmapNode(bitmap, *info);
    if (SGetMaterial<SVertexColor>(node, info) != nullptr)
        return CompileVertexColorNode();
    if (IMaterialSource* argument = SGetMaterial<SColorArgument>(node, info))
        return CompileColorArgumentNode(argument);
    if (IMaterialSource* bump = SGetMaterial<SBumpOperator>(node, info))
        return CompileBumpNode(bump);
    if (IMaterialSource* blend = SGetMaterial<SBlendOperator>(node, info))
        return CompileBlendNode(blend, info, depth);
    // Nothing this compile draws.
    return 1;
}

int32_t SOpenGLES2RenderInterface::CompileBitmapNode(IMaterialSource* bitmap,
                                                     const SFilterInfo& info)
{
    SOpenGLES2MaterialState& state = CurrentPass();
    if (state.TextureUnitsUsed >= MaxTextureUnits())
    {
        NodeLine("No Stage Left For STexture! ");
        return 0;
    }
    SPixelStageProperty* stage = BindNextStage(bitmap, &info);
    if (stage == nullptr)
        return 0;
    WriteStage(*stage, OP_SELECT_ARG1, ARG_TEXTURE, KEEP, OP_SELECT_ARG1, ARG_TEXTURE, KEEP);
    SMaterialRenderFields fields;
    bitmap->GetRenderFields(&fields);
    ApplyRenderStates(state, fields);
    AdvanceRecords(state);
    return 1;
}

int32_t SOpenGLES2RenderInterface::CompileVertexColorNode()
{
    SOpenGLES2MaterialState& state = CurrentPass();
    // The stage takes no texture unit: it fits while every unit is taken.
    if (state.TextureUnitsUsed > MaxTextureUnits())
    {
        NodeLine("No Stage Left For SVertexColor! ");
        return 0;
    }
    SPixelStageProperty* stage = NextStage(state);
    if (stage == nullptr)
        return 0;
    WriteStage(*stage, OP_SELECT_ARG1, ARG_VERTEX, KEEP, OP_SELECT_ARG2, KEEP, ARG_CURRENT);
    AdvanceRecords(state);
    return 1;
}

int32_t SOpenGLES2RenderInterface::CompileColorArgumentNode(IMaterialSource* argument)
{
    SOpenGLES2MaterialState& state = CurrentPass();
    IColorArgumentSource* view = argument->AsColorArgument();
    const uint32_t color = view != nullptr ? view->GetColor() : 0;
    // A pass has one TFactor; 0 counts as unset, and the same colour again is no conflict.
    if (state.TFactor != 0 && state.TFactor != color)
    {
        NodeLine("Only One TFactor is permission! ");
        return 0;
    }
    if (state.TextureUnitsUsed > MaxTextureUnits())
    {
        NodeLine("No Stage Left For SColorFilter! ");
        return 0;
    }
    SPixelStageProperty* stage = NextStage(state);
    if (stage == nullptr)
        return 0;
    state.ShaderConfig.PixelFlags |= SPF_TFACTOR_IN_STAGES;
    state.TFactor = color;
    WriteStage(*stage, OP_SELECT_ARG1, ARG_TFACTOR, KEEP, OP_SELECT_ARG1, ARG_TFACTOR, KEEP);
    AdvanceRecords(state);
    return 1;
}

// ---- Bump operators ----

int32_t SOpenGLES2RenderInterface::AddBumpInputStage(IMaterialSource* texture,
                                                     const SFilterInfo& info, uint32_t checkUnits)
{
    SOpenGLES2MaterialState& state = CurrentPass();
    if (checkUnits != 0 && state.TextureUnitsUsed >= MaxTextureUnits())
    {
        NodeLine("No Stage Left For SBumpOperator! ");
        return 0;
    }
    return BindNextStage(texture, &info) != nullptr ? 1 : 0;
}

int32_t SOpenGLES2RenderInterface::CompileBumpNode(IMaterialSource* bump)
{
    using SMaterialKind::SBitmapMaterial;
    SOpenGLES2MaterialState& state = CurrentPass();
    IBumpOperatorSource* view = bump->AsBumpOperator();
    if (state.TextureUnitsUsed >= MaxTextureUnits())
    {
        NodeLine("No Stage Left For SBumpOperator! ");
        return 0;
    }
    if (view == nullptr)
        return 0;
    SFilterInfo baseInfo;
    SFilterInfo bumpInfo;
    SFilterInfo envInfo;
    IMaterialSource* base = SGetMaterial<SBitmapMaterial>(view->GetBaseMaterial(), &baseInfo);
    IMaterialSource* bumpMap = SGetMaterial<SBitmapMaterial>(view->GetBumpMap(), &bumpInfo);
    IMaterialSource* env = SGetMaterial<SBitmapMaterial>(view->GetEnvMaterial(), &envInfo);

    SPreShaderConfig& key = state.ShaderConfig;
    if (base != nullptr)
    {
        if (AddBumpInputStage(base, baseInfo, 0) == 0)
            return 0;
        WriteStage(key.Stages[key.StageCount], OP_SELECT_ARG1, ARG_TEXTURE, KEEP, OP_MODULATE,
                   ARG_TEXTURE, ARG_CURRENT);
        AdvanceRecords(state);
    }
    if (bumpMap != nullptr)
    {
        if (AddBumpInputStage(bumpMap, bumpInfo, 1) == 0)
            return 0;
        SPixelStageProperty& stage = key.Stages[key.StageCount];
        WriteStage(stage, view->GetBumpMode() != 0 ? OP_BUMP_LUMINANCE : OP_BUMP, ARG_TEXTURE,
                   ARG_CURRENT, OP_SELECT_ARG1, ARG_CURRENT, KEEP);
        stage.IsBumpStage = 1;
        state.BumpOffset = view->GetBumpOffset();
        state.BumpScale = view->GetBumpScale();
        if (view->GetAnimateBump() != 0)
            SetTurningBumpMatrix(state.BumpMatrix, 9.0f * m_adapter->GetTotalTime(),
                                 view->GetBumpAnimAmount());
        else if (const float* matrix = view->GetBumpMatrix())
            SetBumpMatrix(state.BumpMatrix, matrix);
        AdvanceRecords(state);
    }
    if (env == nullptr)
        return 1;
    // The bump stage shifts the coordinates of this stage.
    if (AddBumpInputStage(env, envInfo, 1) == 0)
        return 0;
    WriteStage(key.Stages[key.StageCount], base != nullptr ? OP_ADD : OP_SELECT_ARG1, ARG_TEXTURE,
               ARG_CURRENT, OP_MODULATE, ARG_TEXTURE, ARG_CURRENT);
    AdvanceRecords(state);
    return 1;
}

// ---- Blend operators ----

int32_t SOpenGLES2RenderInterface::CompileBlendNode(IMaterialSource* blend, SFilterInfo* info,
                                                    uint32_t depth)
{
    using SMaterialKind::SBitmapMaterial;
    IBlendOperatorSource* view = blend->AsBlendOperator();
    if (CurrentPass().TextureUnitsUsed >= MaxTextureUnits())
    {
        NodeLine("No Stage Left For SBumpOperator! ");
        return 0;
    }
    if (view == nullptr || depth >= MAX_BLEND_DEPTH)
        return 0;
    IMaterialSource* material1 = view->GetMaterial1();
    IMaterialSource* material2 = view->GetMaterial2();
    IMaterialSource* mask = view->GetMask();
    if (material1 == nullptr || (material2 != nullptr && IsBlendInput(material2) == 0) ||
        (mask != nullptr && IsBlendInput(mask) == 0))
        return 0;
    // The first operand's result becomes the current colour.
    if (CompileNodeAt(material1, info, depth + 1) == 0)
        return 0;

    SOpenGLES2MaterialState& state = CurrentPass();
    if (state.TextureUnitsUsed >= MaxTextureUnits())
    {
        NodeLine("No Stage Left For SBumpOperator! ");
        return 0;
    }
    int32_t maskKind = MASK_NONE;
    if (ApplyBlendMask(blend, &maskKind) == 0)
        return 0;

    SFilterInfo info2;
    IMaterialSource* texture2 = SGetMaterial<SBitmapMaterial>(material2, &info2);
    SPixelStageProperty* stage = BindNextStage(texture2, &info2);
    if (stage == nullptr)
        return 0;
    WriteBlendColor(*stage, view->GetColorOp(), maskKind);
    const uint32_t alphaOp = view->GetAlphaOp();
    if (alphaOp != 2 && alphaOp <= 4 && mask != nullptr && mask != material1 && mask != material2)
    {
        NodeLine("Alpha Operator Must be Mat1 or Mat2 Or None! ");
        return 0;
    }
    WriteBlendAlpha(*stage, alphaOp);
    AdvanceRecords(state);
    return 1;
}

int32_t SOpenGLES2RenderInterface::ApplyBlendMask(IMaterialSource* blend, int32_t* maskKind)
{
    using namespace SMaterialKind;
    IBlendOperatorSource* view = blend->AsBlendOperator();
    IMaterialSource* material1 = view->GetMaterial1();
    IMaterialSource* material2 = view->GetMaterial2();
    IMaterialSource* mask = view->GetMask();
    SOpenGLES2MaterialState& state = CurrentPass();
    *maskKind = MASK_NONE;
    // The mask goes into the coming blend stage; an inverted one takes a stage of its own.
    SPixelStageProperty* stage = NextStage(state);
    if (stage == nullptr)
        return 0;
    if (mask == nullptr)
        return 1;
    if (mask == material2 && view->GetInvertMask() == 0)
    {
        stage->AlphaOp = OP_SELECT_ARG1;
        stage->AlphaArg1 = ARG_TEXTURE;
        *maskKind = MASK_TEXTURE_ALPHA;
        return 1;
    }
    if (mask == material2)
    {
        if (state.TextureUnitsUsed > MaxTextureUnits())
        {
            NodeLine("No Stage Left For SBlendOperator Inv Mask! ");
            return 0;
        }
        SFilterInfo maskInfo;
        IMaterialSource* texture = SGetMaterial<SBitmapMaterial>(material2, &maskInfo);
        SOpenGLES2Sampler* sampler = NextSampler(state);
        if (BindMaterialTexture(*sampler, *stage, texture) == 0 ||
            ApplyTexCoordInfo(*sampler, state, *stage, maskInfo) == 0)
            return 0;
        WriteStage(*stage, OP_SELECT_ARG1, ARG_CURRENT, KEEP, OP_SELECT_ARG1, ARG_TEXTURE, KEEP);
        AdvanceRecords(state);
        *maskKind = MASK_TEXTURE_ALPHA;
        // The blend stage follows in the next records.
        return NextStage(state) != nullptr ? 1 : 0;
    }
    // The first operand's alpha is the current alpha already.
    if (mask == material1)
        return 1;
    if (SGetMaterial<SBitmapMaterial>(mask, nullptr) != nullptr)
    {
        NodeLine("Mask Texture Must Be Material Texture Or Vertex Color etc.!");
        return 0;
    }
    if (state.TextureUnitsUsed >= MaxTextureUnits())
    {
        NodeLine("No Stage Left For SBumpOperator! ");
        return 0;
    }
    if (SGetMaterial<SVertexColor>(mask, nullptr) != nullptr)
    {
        stage->AlphaOp = OP_SELECT_ARG1;
        stage->AlphaArg1 = ARG_VERTEX;
        *maskKind = MASK_VERTEX_ALPHA;
    }
    else if (IMaterialSource* argument = SGetMaterial<SColorArgument>(mask, nullptr))
    {
        IColorArgumentSource* color = argument->AsColorArgument();
        state.TFactor = color != nullptr ? color->GetColor() : 0;
        state.ShaderConfig.PixelFlags |= SPF_TFACTOR_IN_STAGES;
        stage->AlphaOp = OP_SELECT_ARG1;
        stage->AlphaArg1 = ARG_TFACTOR;
        *maskKind = MASK_TFACTOR_ALPHA;
    }
    return 1;
}
