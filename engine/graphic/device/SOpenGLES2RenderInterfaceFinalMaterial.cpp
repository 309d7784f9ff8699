// The final material: the diffuse tree, then opacity, self-illumination,
// detail and specular appended to the same pass. A layer joins either as
// single stages combined with the running colour, or, when that cannot be,
// by saving the result so far in TempA, compiling the layer's own tree and
// combining the two in a last stage (the "MulityPass" of the messages).
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"

#include "engine/graphic/device/IColorArgumentSource.h"
#include "engine/graphic/device/IFilterSource.h"
#include "engine/graphic/device/IFinalMaterialSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/SFilterInfo.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SGetMaterial.h"
#include "engine/graphic/device/SMaterialRenderFields.h"
#include "engine/graphic/device/SStageCode.h"

namespace
{
using namespace SStageCode;

// What weighs a specular stage.
constexpr int32_t LEVEL_NONE = 0;
constexpr int32_t LEVEL_TEXTURE = 1;
constexpr int32_t LEVEL_COLOR = 2;

// The stage operation that tints by a colour filter's operation; others double.
int32_t TintOp(uint32_t filterColorOp)
{
    constexpr uint32_t TINT_CODES =
        CodeBit(2) | CodeBit(3) | CodeBit(4) | CodeBit(6) | CodeBit(7) | CodeBit(8);
    return CombineOp(filterColorOp, TINT_CODES, OP_MODULATE_2X);
}

// The running colour plus TFactor times the texture; the alpha stays.
void WriteMultiplyAdd(SPixelStageProperty& stage)
{
    stage.ColorOp = OP_MULTIPLY_ADD;
    stage.ColorArg0 = ARG_CURRENT;
    stage.ColorArg1 = ARG_TFACTOR;
    stage.ColorArg2 = ARG_TEXTURE;
    stage.AlphaOp = OP_SELECT_ARG1;
    stage.AlphaArg1 = ARG_CURRENT;
}

uint32_t ColorOf(IMaterialSource* argument)
{
    IColorArgumentSource* view = argument != nullptr ? argument->AsColorArgument() : nullptr;
    return view != nullptr ? view->GetColor() : 0;
}

IMaterialSource* InputOf(IMaterialSource* material)
{
    IFilterSource* filter = material->AsFilter();
    return filter != nullptr ? filter->GetInput() : nullptr;
}

// The final material's placement values go into the filters of its diffuse chain, where the
// viewport panner reads them; an operator ends the chain (its inputs are materials of their own).
void HandDownParams(IMaterialSource* material, IMaterialSource* diffuse)
{
    using namespace SMaterialKind;
    if (Is<SFilter>(diffuse) == 0)
        return;
    SMaterialParams params;
    material->GetParams(&params);
    diffuse->SetParams(params);
    for (IMaterialSource* link = InputOf(diffuse);
         Is<SFilter>(link) != 0 && Is<SBlendOperator>(link) == 0 && Is<SBumpOperator>(link) == 0;
         link = InputOf(link))
        link->SetParams(params);
}
} // namespace

// ---- Stage writers ----

SPixelStageProperty* SOpenGLES2RenderInterface::BindNextStage(IMaterialSource* bitmap,
                                                              const SFilterInfo* info)
{
    SOpenGLES2MaterialState& state = CurrentPass();
    SOpenGLES2Sampler* sampler = NextSampler(state);
    SPixelStageProperty* stage = NextStage(state);
    if (sampler == nullptr || stage == nullptr ||
        BindMaterialTexture(*sampler, *stage, bitmap) == 0)
        return nullptr;
    if (info != nullptr && ApplyTexCoordInfo(*sampler, state, *stage, *info) == 0)
        return nullptr;
    return stage;
}

int32_t SOpenGLES2RenderInterface::AddAlphaStage(IMaterialSource* material, const SFilterInfo* info)
{
    IMaterialSource* bitmap = SGetMaterial<SMaterialKind::SBitmapMaterial>(material, nullptr);
    SPixelStageProperty* stage = BindNextStage(bitmap, info);
    if (stage == nullptr)
        return 0;
    // The colour stays; the alpha becomes the texture's.
    WriteStage(*stage, OP_SELECT_ARG2, KEEP, ARG_CURRENT, OP_SELECT_ARG1, ARG_TEXTURE, ARG_CURRENT);
    return 1;
}

int32_t SOpenGLES2RenderInterface::AddSelfIllumStage(IMaterialSource* material,
                                                     const SFilterInfo* info)
{
    IMaterialSource* bitmap = SGetMaterial<SMaterialKind::SBitmapMaterial>(material, nullptr);
    SPixelStageProperty* stage = BindNextStage(bitmap, info);
    if (stage == nullptr)
        return 0;
    // The texture over the running colour by the running alpha (the mask's).
    WriteStage(*stage, OP_BLEND_CURRENT_ALPHA, ARG_TEXTURE, ARG_CURRENT, OP_SELECT_ARG1,
               ARG_CURRENT, KEEP);
    return 1;
}

int32_t SOpenGLES2RenderInterface::AddSpecularStage(IMaterialSource* material,
                                                    const SFilterInfo* info, int32_t levelKind)
{
    IMaterialSource* bitmap = SGetMaterial<SMaterialKind::SBitmapMaterial>(material, nullptr);
    SPixelStageProperty* stage = BindNextStage(bitmap, info);
    if (stage == nullptr)
        return 0;
    if (levelKind == LEVEL_COLOR)
    {
        // The running colour plus TFactor times the texture.
        CurrentPass().ShaderConfig.PixelFlags |= SPF_TFACTOR_IN_STAGES;
        WriteMultiplyAdd(*stage);
        return 1;
    }
    // Added plainly, or weighted by the running alpha (the level texture's).
    WriteStage(*stage, levelKind == LEVEL_TEXTURE ? OP_ADD_BY_CURRENT_ALPHA : OP_ADD, ARG_CURRENT,
               ARG_TEXTURE, OP_SELECT_ARG1, ARG_CURRENT, KEEP);
    return 1;
}

int32_t SOpenGLES2RenderInterface::AddCombineStage(int32_t colorOp)
{
    SPixelStageProperty* stage = NextStage(CurrentPass());
    if (stage == nullptr)
        return 0;
    WriteStage(*stage, colorOp, ARG_TEMP_A, ARG_CURRENT, OP_SELECT_ARG1, ARG_TEMP_A, KEEP);
    return 1;
}

int32_t SOpenGLES2RenderInterface::AddAlphaAndCombine(IMaterialSource* alpha,
                                                      const SFilterInfo& info, int32_t colorOp)
{
    SOpenGLES2MaterialState& state = CurrentPass();
    if (AddAlphaStage(alpha, &info) == 0)
        return 0;
    AdvanceRecords(state);
    if (AddCombineStage(colorOp) == 0)
        return 0;
    AdvanceRecords(state);
    return 1;
}

void SOpenGLES2RenderInterface::SaveResult()
{
    SPreShaderConfig& key = CurrentPass().ShaderConfig;
    // Nothing written yet: there is no result to save.
    if (key.StageCount <= 0 || key.StageCount > static_cast<int32_t>(SPreShaderConfig::STAGE_COUNT))
        return;
    key.Stages[key.StageCount - 1].ResultArg = ARG_TEMP_A;
}

int32_t SOpenGLES2RenderInterface::AddSpecularTint(IMaterialSource* specular,
                                                   const SFilterInfo& specularInfo,
                                                   int32_t colorArg2)
{
    SOpenGLES2MaterialState& state = CurrentPass();
    SPixelStageProperty* stage =
        specular != nullptr ? BindNextStage(specular, &specularInfo) : NextStage(state);
    if (stage == nullptr)
        return 0;
    WriteStage(*stage, TintOp(specularInfo.FilterColorOp), ARG_TFACTOR, colorArg2, OP_SELECT_ARG1,
               ARG_CURRENT, KEEP);
    state.ShaderConfig.PixelFlags |= SPF_TFACTOR_IN_STAGES;
    state.TFactor = specularInfo.FilterColor;
    return 1;
}

// ---- The compile ----

int32_t SOpenGLES2RenderInterface::CompileFinalMaterial(IMaterialSource* material,
                                                        SFilterInfo* info)
{
    IFinalMaterialSource* final = material->AsFinalMaterial();
    if (final == nullptr)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    const SOpenGLES2SavedState& top = *m_currentSnapshot;
    if (top.LightingEnable != 0)
        key.PixelFlags |= SPF_PIXEL_LIGHTING;
    ApplyVertexColor(state);
    key.PixelClass = SPC_STAGE_COMBINER;

    SMaterialRenderFields fields;
    material->GetRenderFields(&fields);
    uint32_t hasLightMap = top.LightMap != nullptr ? 1 : 0;
    uint32_t selfIllumStep = fields.MultiPass;
    IMaterialSource* base = final->GetDiffuse();
    HandDownParams(material, base);
    IMaterialSource* selfIllum = final->GetSelfIllum();
    if (selfIllum != nullptr && final->GetSelfIllumMask() == nullptr)
    {
        // Without a mask the material is its self-illumination alone, unlit by the light map.
        base = selfIllum;
        selfIllumStep = 0;
        hasLightMap = 0;
    }
    // Each later layer starts from the record the material was found with, so the coordinate
    // matrices of one layer's filters do not reach the next layer's texture.
    const SFilterInfo found = *info;
    if (CompileMaterialNode(base, info) == 0)
        return 0;

    uint32_t alphaBlend = 0;
    IMaterialSource* opacity = final->GetOpacity();
    if (opacity != nullptr)
    {
        if (hasLightMap != 0 && AddFinalLightMap() == 0)
            return 0;
        if (opacity != base && AddOpacity(opacity) == 0)
            return 0;
        SFilterInfo layer = found;
        if (selfIllumStep != 0 && selfIllum != nullptr &&
            AddSelfIllumWithOpacity(final, &layer) == 0)
            return 0;
    }
    else
    {
        if (hasLightMap != 0 && state.TextureUnitsUsed < MaxTextureUnits() &&
            AddFinalLightMap() == 0)
            return 0;
        SFilterInfo layer = found;
        if (selfIllumStep != 0 && selfIllum != nullptr &&
            AddSelfIllumAlone(final, &layer, &alphaBlend) == 0)
            return 0;
        if (final->GetDetail() != nullptr && AddDetail(final->GetDetail()) == 0)
            return 0;
    }
    if (final->GetSpecular() != nullptr &&
        AddSpecular(final, base, opacity != nullptr ? 1 : 0, fields.BlendMode, found) == 0)
        return 0;
    FinishFinalMaterial(material, *info, alphaBlend);
    return 1;
}

int32_t SOpenGLES2RenderInterface::AddFinalLightMap()
{
    SOpenGLES2MaterialState& state = CurrentPass();
    SOpenGLES2Sampler* sampler = NextSampler(state);
    SPixelStageProperty* stage = NextStage(state);
    if (sampler == nullptr || stage == nullptr)
        return 0;
    // A light map that cannot be bound leaves the stage as the template has it: it passes the
    // colour on.
    AddLightMapStage(state, *stage, *sampler);
    AdvanceRecords(state);
    return 1;
}

int32_t SOpenGLES2RenderInterface::AddOpacity(IMaterialSource* opacity)
{
    using namespace SMaterialKind;
    SOpenGLES2MaterialState& state = CurrentPass();
    SFilterInfo opacityInfo;
    if (IMaterialSource* bitmap = SGetMaterial<SBitmapMaterial>(opacity, &opacityInfo))
    {
        if (HasFreeUnit("No Stage Left For OpacityTex! ") == 0 ||
            AddAlphaStage(bitmap, &opacityInfo) == 0)
            return 0;
        AdvanceRecords(state);
        return 1;
    }
    IMaterialSource* argument = SGetMaterial<SColorArgument>(opacity, &opacityInfo);
    if (argument == nullptr)
        return 1;
    // The pass's one TFactor is taken, even by the same colour: the opacity stage would read
    // its alpha as the opacity.
    if (state.TFactor != 0)
    {
        GraphicLine("No Stage Left For Opacity TFactor! ");
        return 0;
    }
    SPixelStageProperty* stage = NextStage(state);
    if (stage == nullptr)
        return 0;
    state.ShaderConfig.PixelFlags |= SPF_TFACTOR_IN_STAGES;
    state.TFactor = ColorOf(argument);
    WriteStage(*stage, OP_SELECT_ARG1, ARG_CURRENT, KEEP, OP_SELECT_ARG1, ARG_TFACTOR, KEEP);
    AdvanceRecords(state);
    return 1;
}

int32_t SOpenGLES2RenderInterface::AddSelfIllumWithOpacity(IFinalMaterialSource* final,
                                                           SFilterInfo* layerInfo)
{
    using SMaterialKind::SBitmapMaterial;
    SaveResult();
    SFilterInfo opacityInfo;
    SFilterInfo maskInfo;
    IMaterialSource* opacity = SGetMaterial<SBitmapMaterial>(final->GetOpacity(), &opacityInfo);
    IMaterialSource* mask = SGetMaterial<SBitmapMaterial>(final->GetSelfIllumMask(), &maskInfo);
    if (opacity == nullptr)
    {
        GraphicLine("Opacity Must be Texture On MulityPass! ");
        return 0;
    }
    if (CompileMaterialNode(final->GetSelfIllum(), layerInfo) == 0)
        return 0;
    if (mask == nullptr)
    {
        GraphicLine("SelfIllumMask Error! ");
        return 0;
    }
    if (HasFreeUnit("No Stage Left For SelfIllumMask MulityPass! ") == 0 ||
        AddAlphaStage(mask, &maskInfo) == 0)
        return 0;
    AdvanceRecords(CurrentPass());
    return AddAlphaAndCombine(opacity, opacityInfo, OP_BLEND_CURRENT_ALPHA);
}

int32_t SOpenGLES2RenderInterface::AddSelfIllumAlone(IFinalMaterialSource* final,
                                                     SFilterInfo* layerInfo, uint32_t* alphaBlend)
{
    using SMaterialKind::SBitmapMaterial;
    SOpenGLES2MaterialState& state = CurrentPass();
    SFilterInfo selfIllumInfo;
    SFilterInfo maskInfo;
    IMaterialSource* selfIllum =
        SGetMaterial<SBitmapMaterial>(final->GetSelfIllum(), &selfIllumInfo);
    IMaterialSource* mask = SGetMaterial<SBitmapMaterial>(final->GetSelfIllumMask(), &maskInfo);
    if (state.TextureUnitsUsed + 1 < MaxTextureUnits() && selfIllum != nullptr && mask != nullptr)
    {
        // The mask's alpha becomes the running alpha, by which the texture covers the diffuse.
        if (AddAlphaStage(mask, &maskInfo) == 0)
            return 0;
        AdvanceRecords(state);
        if (AddSelfIllumStage(selfIllum, &selfIllumInfo) == 0)
            return 0;
        AdvanceRecords(state);
        return 1;
    }
    SaveResult();
    if (CompileMaterialNode(final->GetSelfIllum(), layerInfo) == 0)
        return 0;
    if (final->GetSelfIllumMask() == final->GetSelfIllum())
    {
        // The self-illumination's own alpha blends it over the frame.
        *alphaBlend = 1;
        return 1;
    }
    if (mask == nullptr)
    {
        GraphicLine("SelfIllumMask Error! ");
        return 0;
    }
    if (HasFreeUnit("No Stage Left For SelfIllumMask MulityPass! ") == 0)
        return 0;
    return AddAlphaAndCombine(mask, maskInfo, OP_BLEND_CURRENT_ALPHA);
}

int32_t SOpenGLES2RenderInterface::AddDetail(IMaterialSource* detail)
{
    SMaterialRenderFields detailFields;
    detail->GetRenderFields(&detailFields);
    SFilterInfo detailInfo;
    detailInfo.SetTexScale(detailFields.TexScale);
    IMaterialSource* bitmap = SGetMaterial<SMaterialKind::SBitmapMaterial>(detail, &detailInfo);
    if (bitmap == nullptr)
        return 1;
    SPixelStageProperty* stage = BindNextStage(bitmap, &detailInfo);
    if (stage == nullptr)
        return 0;
    WriteStage(*stage, OP_MODULATE_2X, ARG_TEXTURE, ARG_CURRENT, OP_SELECT_ARG1, ARG_CURRENT, KEEP);
    AdvanceRecords(CurrentPass());
    return 1;
}

// ---- Specular ----

int32_t SOpenGLES2RenderInterface::AddSpecular(IFinalMaterialSource* final, IMaterialSource* base,
                                               uint32_t withOpacity, uint32_t blendMode,
                                               const SFilterInfo& found)
{
    using namespace SMaterialKind;
    SOpenGLES2MaterialState& state = CurrentPass();
    IMaterialSource* specular = final->GetSpecular();
    IMaterialSource* level = final->GetSpecularMask();
    SFilterInfo specularInfo;
    SFilterInfo levelInfo;
    IMaterialSource* specularTexture = SGetMaterial<SBitmapMaterial>(specular, &specularInfo);
    IMaterialSource* levelTexture = SGetMaterial<SBitmapMaterial>(level, &levelInfo);
    IMaterialSource* levelColor = SGetMaterial<SColorArgument>(level, &levelInfo);

    if (withOpacity == 0 && state.TextureUnitsUsed < MaxTextureUnits() &&
        specularTexture != nullptr &&
        (levelTexture == nullptr || levelTexture == specularTexture || levelColor != nullptr))
    {
        // The single-stage method.
        if (levelColor != nullptr)
            state.TFactor = ColorOf(levelColor);
        if (specularInfo.HasFilterColor != 0)
        {
            SPixelStageProperty* stage = BindNextStage(specularTexture, &specularInfo);
            if (stage == nullptr)
                return 0;
            state.ShaderConfig.PixelFlags |= SPF_TFACTOR_IN_STAGES;
            WriteMultiplyAdd(*stage);
            state.TFactor = specularInfo.FilterColor;
        }
        else
        {
            const int32_t levelKind = levelTexture != nullptr ? LEVEL_TEXTURE
                                      : levelColor != nullptr ? LEVEL_COLOR
                                                              : LEVEL_NONE;
            if (AddSpecularStage(specularTexture, &specularInfo, levelKind) == 0)
                return 0;
        }
        AdvanceRecords(state);
        return 1;
    }
    if (withOpacity == 0 && state.TextureUnitsUsed + 1 < MaxTextureUnits() &&
        specularTexture != nullptr && levelTexture != nullptr)
        return AddSpecularTwoTextures(final, base, blendMode, found, specularInfo, levelInfo);

    SFilterInfo layer = found;
    return AddSpecularSaved(specular, level, levelInfo, &layer);
}

int32_t SOpenGLES2RenderInterface::AddSpecularTwoTextures(IFinalMaterialSource* final,
                                                          IMaterialSource* base, uint32_t blendMode,
                                                          const SFilterInfo& found,
                                                          const SFilterInfo& specularInfo,
                                                          const SFilterInfo& levelInfo)
{
    using SMaterialKind::SBitmapMaterial;
    SOpenGLES2MaterialState& state = CurrentPass();
    IMaterialSource* specular = final->GetSpecular();
    IMaterialSource* levelTexture =
        SGetMaterial<SBitmapMaterial>(final->GetSpecularMask(), nullptr);
    SMaterialRenderFields baseFields;
    if (base != nullptr)
        base->GetRenderFields(&baseFields);
    if (baseFields.AlphaTest == 1 && blendMode == 0)
    {
        // An alpha-tested opaque surface keeps its alpha for the test: the specular tree is
        // compiled on its own and added by the level's alpha.
        SaveResult();
        SFilterInfo layer = found;
        if (CompileMaterialNode(specular, &layer) == 0)
            return 0;
        if (specularInfo.HasFilterColor != 0)
        {
            if (AddSpecularTint(nullptr, specularInfo, ARG_CURRENT) == 0)
                return 0;
            AdvanceRecords(state);
        }
        return AddSpecularLevelStages(levelTexture, levelInfo);
    }

    if (AddAlphaStage(levelTexture, &levelInfo) == 0)
        return 0;
    if (specularInfo.HasFilterColor == 0)
    {
        AdvanceRecords(state);
        if (AddSpecularStage(specular, &specularInfo, LEVEL_TEXTURE) == 0)
            return 0;
        AdvanceRecords(state);
        return 1;
    }
    // The level waits in Temp while the tinted specular texture is made.
    state.ShaderConfig.Stages[state.ShaderConfig.StageCount].ResultArg = ARG_TEMP;
    AdvanceRecords(state);
    IMaterialSource* specularTexture = SGetMaterial<SBitmapMaterial>(specular, nullptr);
    if (AddSpecularTint(specularTexture, specularInfo, ARG_TEXTURE) == 0)
        return 0;
    AdvanceRecords(state);
    SPixelStageProperty* stage = NextStage(state);
    if (stage == nullptr)
        return 0;
    WriteStage(*stage, OP_ADD_BY_CURRENT_ALPHA, ARG_TEMP, ARG_CURRENT, OP_SELECT_ARG1, ARG_TEMP,
               KEEP);
    AdvanceRecords(state);
    return 1;
}

int32_t SOpenGLES2RenderInterface::AddSpecularSaved(IMaterialSource* specular,
                                                    IMaterialSource* level,
                                                    const SFilterInfo& levelInfo,
                                                    SFilterInfo* layerInfo)
{
    using namespace SMaterialKind;
    SaveResult();
    if (CompileMaterialNode(specular, layerInfo) == 0)
        return 0;
    if (level == nullptr)
    {
        if (AddCombineStage(OP_ADD) == 0)
            return 0;
        AdvanceRecords(CurrentPass());
        return 1;
    }
    // A colour cannot weigh a saved result: there is no texture alpha to add it by.
    if (SGetMaterial<SColorArgument>(level, nullptr) != nullptr)
        return 0;
    IMaterialSource* levelTexture = SGetMaterial<SBitmapMaterial>(level, nullptr);
    if (levelTexture == nullptr)
    {
        GraphicLine("Specular MulityPass Error! ");
        return 0;
    }
    return AddSpecularLevelStages(levelTexture, levelInfo);
}

int32_t SOpenGLES2RenderInterface::AddSpecularLevelStages(IMaterialSource* levelTexture,
                                                          const SFilterInfo& levelInfo)
{
    if (HasFreeUnit("No Stage Left For Specular MulityPass! ") == 0)
        return 0;
    // The saved result plus the specular weighted by the level's alpha.
    return AddAlphaAndCombine(levelTexture, levelInfo, OP_ADD_BY_OWN_ALPHA);
}

// ---- The finish ----

void SOpenGLES2RenderInterface::FinishFinalMaterial(IMaterialSource* material,
                                                    const SFilterInfo& info, uint32_t alphaBlend)
{
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    SMaterialRenderFields fields;
    material->GetRenderFields(&fields);
    ApplyBlendMode(state, fields.BlendMode);
    // A self-illumination that is its own mask blends by its alpha whatever the blend mode
    // says: the mode would otherwise turn the blending off again.
    if (alphaBlend != 0)
        ApplyAlphaBlend(state);
    ApplySurfaceStates(state, fields);
    // A colour filter over the material tints the result, unless a colour is in use already.
    if (info.HasFilterColor != 0 && state.TFactor == 0)
    {
        key.PixelFlags |= SPF_TFACTOR;
        state.TFactor = info.FilterColor;
        state.ColorScale = info.FilterColorOp == 7 ? 2.0f : info.FilterColorOp == 8 ? 4.0f : 1.0f;
    }
    ApplyAlphaBlendOverride(state, fields);
}
