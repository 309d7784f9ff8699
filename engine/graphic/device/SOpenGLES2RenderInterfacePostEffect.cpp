// The projector (a texture laid onto the scene along a projection, as a
// projected-texture program or as a stage cascade) and the post-effect
// materials, which bind their sources in order and hand their values to the
// full-screen programs.
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/IBloomPostRenderMaterialSource.h"
#include "engine/graphic/device/IBloomPreMaterialSource.h"
#include "engine/graphic/device/IDepthOfFieldMaterialSource.h"
#include "engine/graphic/device/IDistortMaterialSource.h"
#include "engine/graphic/device/IFadeMaterialSource.h"
#include "engine/graphic/device/IFinalMaterialSource.h"
#include "engine/graphic/device/IGaussBlurMaterialSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IMotionBlurFadeMaterialSource.h"
#include "engine/graphic/device/IMotionBlurMaterialSource.h"
#include "engine/graphic/device/IParticleMaterialSource.h"
#include "engine/graphic/device/IProjectMaterialSource.h"
#include "engine/graphic/device/SFilterInfo.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SMaterialKind.h"
#include "engine/graphic/device/SMaterialRenderFields.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2Texture.h"
#include "engine/graphic/device/SStageCode.h"

namespace
{
// The stage arguments and operations these stages use.
using SStageCode::ARG_CURRENT;
using SStageCode::ARG_TEXTURE;
using SStageCode::ARG_TFACTOR;
using SStageCode::OP_MODULATE;
using SStageCode::OP_SELECT_ARG1;
using SStageCode::OP_SELECT_ARG2;

constexpr float RADIANS_PER_DEGREE = 0.017453292f;

// A projector's combine code to the stage operation; other codes (6 among them) modulate.
int32_t ProjectorOp(uint32_t code)
{
    switch (code)
    {
    case 2:
        return 6;
    case 3:
        return 7;
    case 4:
        return 8;
    case 5:
        return 9;
    case 7:
        return 4;
    case 8:
        return 5;
    default:
        return 3;
    }
}

// The projector's colour as 0xAARRGGBB, each component times 255 and truncated.
uint32_t ProjectorColor(const float* rgba)
{
    const auto byteOf = [](float value)
    { return static_cast<uint32_t>(static_cast<int32_t>(value * 255.0f)) & 0xFF; };
    return byteOf(rgba[3]) << 24 | byteOf(rgba[0]) << 16 | byteOf(rgba[1]) << 8 | byteOf(rgba[2]);
}

// The identity with the projected u and v shifted by `d` (homogeneous row 2).
SMatrix4 ProjectedShift(float d)
{
    SMatrix4 shift = SMatrix4::IDENTITY;
    shift.m[8] = d;
    shift.m[9] = d;
    return shift;
}

// The projection matrix, turned by `degrees` about the centre of the projected image.
SMatrix4 TurnedProjection(const SMatrix4& projection, float degrees)
{
    float sine = 0.0f;
    float cosine = 1.0f;
    SFastSinCos(degrees * RADIANS_PER_DEGREE, &sine, &cosine);
    SMatrix4 turn = SMatrix4::IDENTITY;
    turn.m[0] = cosine;
    turn.m[1] = sine;
    turn.m[4] = -sine;
    turn.m[5] = cosine;
    SMatrix4 result = SMatrixMultiply(projection, ProjectedShift(-0.5f));
    result = SMatrixMultiply(result, turn);
    return SMatrixMultiply(result, ProjectedShift(0.5f));
}

SMaterialRenderFields RenderFieldsOf(IMaterialSource* material)
{
    SMaterialRenderFields fields;
    if (material != nullptr)
        material->GetRenderFields(&fields);
    return fields;
}

// The full-screen passes neither test nor write depth.
void FullScreenDepth(SOpenGLES2MaterialState& state)
{
    state.DepthFunc = GL_ALWAYS;
    state.DepthWrite = 0;
}
} // namespace

int32_t SOpenGLES2RenderInterface::AddSourceStage(IMaterialSource* material)
{
    SPixelStageProperty* stage = BindNextStage(material, nullptr);
    if (stage == nullptr)
        return 0;
    AdvanceRecords(CurrentPass());
    return 1;
}

// ---- The projector ----

int32_t SOpenGLES2RenderInterface::CompileProjectMaterial(IMaterialSource* material,
                                                          SFilterInfo* info)
{
    (void)info;
    IProjectMaterialSource* view = material->AsProjectMaterial();
    if (view == nullptr)
        return 0;
    SProjectMaterialFields projector;
    view->GetFields(&projector);
    return projector.ProjectedTexture != 0 ? CompileProjectedTexture(material)
                                           : CompileProjectCascade(material);
}

int32_t SOpenGLES2RenderInterface::CompileProjectedTexture(IMaterialSource* material)
{
    SProjectMaterialFields projector;
    material->AsProjectMaterial()->GetFields(&projector);
    if (SMaterialKind::Is<SMaterialKind::SBitmapMaterial>(projector.Material) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    SOpenGLES2Sampler* sampler = NextSampler(state);
    SPixelStageProperty* stage = NextStage(state);
    if (sampler == nullptr || stage == nullptr)
        return 0;
    // A texture that cannot be had now leaves its unit disabled; the pass still draws.
    sampler->Texture = GetMaterialTexture(ResolveRenderSource(projector.Material));
    state.AutoCoordMatrix = SMatrixMultiply(m_currentSnapshot->World, projector.ProjMatrix);
    const int32_t bit = AllocTexMatrixBit(key);
    if (bit == 0)
        return 0;
    stage->TexCoordSource = bit;
    key.AutoCoordTarget = bit;
    key.AutoCoordMode = 5;
    key.AutoCoordProjected = 1;
    key.AutoCoordDivideW = sampler->Texture != nullptr && sampler->Texture->IsCubeMap() != 0;
    // The draw binds a stage's texture to the program's sampler only when the stage says it
    // has one; without this the program samples an empty unit (opaque black).
    stage->HasTexture = sampler->Texture != nullptr ? 1 : 0;
    stage->IsCubeMap = key.AutoCoordDivideW;
    stage->AlphaOp = OP_MODULATE;
    ++state.TextureUnitsUsed;
    AdvanceRecords(state);
    state.AlphaTestEnable = 0;
    state.DepthFunc = GL_LEQUAL;
    state.DepthWrite = 0;
    ApplyAlphaBlend(state);
    key.PixelClass = SPC_PROJECTED;
    return 1;
}

int32_t SOpenGLES2RenderInterface::CompileProjectCascade(IMaterialSource* material)
{
    using namespace SMaterialKind;
    SProjectMaterialFields projector;
    material->AsProjectMaterial()->GetFields(&projector);
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    key.PixelClass = SPC_STAGE_COMBINER;

    // The coordinates are the position, in world or view space, through the projection.
    SFilterInfo projected;
    projected.HasTransform = 1;
    projected.GeneratedCoords = 1;
    projected.CoordType = projector.WorldSpace != 0 ? 0 : 1;
    projected.FilterColorOp = SFilterInfo::DEFAULT_COLOR_OP;
    projected.TexMatrix = projector.Rotate != 0
                              ? TurnedProjection(projector.ProjMatrix, projector.Angle)
                              : projector.ProjMatrix;
    const uint32_t color = ProjectorColor(projector.Color);

    if (Is<SBitmapMaterial>(projector.Material) != 0)
    {
        SPixelStageProperty* stage = BindNextStage(projector.Material, &projected);
        if (stage == nullptr)
            return 0;
        stage->AlphaArg1 = ARG_TEXTURE;
        if (projector.UseColor != 0)
        {
            stage->AlphaArg2 = ARG_TFACTOR;
            stage->ColorArg1 = ARG_TEXTURE;
            stage->ColorArg2 = ARG_TFACTOR;
            key.PixelFlags |= SPF_TFACTOR_IN_STAGES;
            state.TFactor = color;
            stage->ColorOp = ProjectorOp(projector.ColorCombine);
            stage->AlphaOp = ProjectorOp(projector.AlphaCombine);
        }
        else
        {
            stage->ColorOp = OP_SELECT_ARG1;
            stage->ColorArg1 = ARG_TEXTURE;
            stage->AlphaOp = OP_SELECT_ARG1;
        }
        AdvanceRecords(state);
    }
    else if (Is<SFinalMaterial>(projector.Material) != 0 &&
             projector.Material->AsFinalMaterial() != nullptr)
    {
        if (CompileTexturedMaterial(projector.Material->AsFinalMaterial()->GetDiffuse(),
                                    &projected) == 0)
            return 0;
        if (m_currentSnapshot->MaterialStateCount > 1)
        {
            GraphicLine(" Projector Material not allowed multi passes");
            return 0;
        }
        if (projector.UseColor != 0)
        {
            SPixelStageProperty* stage = NextStage(state);
            if (state.TextureUnitsUsed >= MaxTextureUnits() || stage == nullptr)
            {
                GraphicLine("No Stage Left For STexture! SetProjectTexture Failed");
                return 0;
            }
            WriteStage(*stage, ProjectorOp(projector.ColorCombine), ARG_CURRENT, ARG_TFACTOR,
                       ProjectorOp(projector.AlphaCombine), ARG_CURRENT, ARG_TFACTOR);
            key.PixelFlags |= SPF_TFACTOR_IN_STAGES;
            state.TFactor = color;
            AdvanceRecords(state);
        }
    }
    else
    {
        GraphicLine("Project Material allowed just a Texture or a FinalMaterial");
        return 0;
    }

    SMaterialRenderFields own;
    material->GetRenderFields(&own);
    const SMaterialRenderFields laid = RenderFieldsOf(projector.Material);
    ApplyBlendMode(state, projector.BlendMode);
    state.TwoSided = own.TwoSided;
    state.DepthFunc = GL_LEQUAL;
    state.DepthWrite = 0;
    state.AlphaRef = static_cast<uint8_t>(laid.AlphaRef & 0xFF);
    state.AlphaTestEnable = laid.AlphaTest;
    if (laid.AlphaTest != 0)
        key.PixelFlags |= SPF_ALPHA_TEST;
    else
        key.PixelFlags &= ~SPF_ALPHA_TEST;
    return 1;
}

// ---- Blur, bloom and depth of field ----

int32_t SOpenGLES2RenderInterface::CompileMotionBlurMaterial(IMaterialSource* material,
                                                             SFilterInfo* info)
{
    (void)info;
    IMotionBlurMaterialSource* view = material->AsMotionBlurMaterial();
    if (view == nullptr)
        return 0;
    SMotionBlurMaterialFields blur;
    view->GetFields(&blur);
    if (AddSourceStage(blur.Source) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    state.ShaderConfig.PixelClass = SPC_RADIAL_BLUR;
    state.TexCoordSpeed[0] = blur.SpeedU;
    state.TexCoordSpeed[1] = blur.SpeedV;
    state.BlurTapCount = blur.TapCount;
    return 1;
}

int32_t SOpenGLES2RenderInterface::CompileBloomPreMaterial(IMaterialSource* material,
                                                           SFilterInfo* info)
{
    (void)info;
    IBloomPreMaterialSource* view = material->AsBloomPreMaterial();
    if (view == nullptr)
        return 0;
    SBloomPreMaterialFields bloom;
    view->GetFields(&bloom);
    if (bloom.Source == nullptr)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    FullScreenDepth(state);
    if (AddSourceStage(bloom.Source) == 0)
        return 0;
    state.BloomLuminance = bloom.Luminance;
    state.ShaderConfig.PixelClass = SPC_BLOOM_BRIGHT;
    return 1;
}

int32_t SOpenGLES2RenderInterface::CompileGaussBlurMaterial(IMaterialSource* material,
                                                            SFilterInfo* info)
{
    (void)info;
    IGaussBlurMaterialSource* view = material->AsGaussBlurMaterial();
    if (view == nullptr)
        return 0;
    SGaussBlurMaterialFields blur;
    view->GetFields(&blur);
    if (blur.Source == nullptr || AddSourceStage(blur.Source) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    state.ShaderConfig.PixelClass = blur.Vertical != 0 ? SPC_BLUR_V : SPC_BLUR_H;
    for (int32_t i = 0; i < 16; ++i)
    {
        state.TexCoordOffsets[i] = blur.Offsets[i];
        state.TexCoordWeights[i] = blur.Weights[i];
    }
    state.BlurTapCount = blur.TapCount;
    FullScreenDepth(state);
    return 1;
}

int32_t SOpenGLES2RenderInterface::CompileBloomPostRenderMaterial(IMaterialSource* material,
                                                                  SFilterInfo* info)
{
    (void)info;
    IBloomPostRenderMaterialSource* view = material->AsBloomPostRenderMaterial();
    if (view == nullptr)
        return 0;
    SBloomPostRenderMaterialFields bloom;
    view->GetFields(&bloom);
    // The combine's program samples the bloom image at unit 0 and the scene at unit 1: bound
    // the other way round, the frame would show the blurred bright pass in the scene's place.
    if (bloom.Scene == nullptr || bloom.Bloom == nullptr || AddSourceStage(bloom.Bloom) == 0 ||
        AddSourceStage(bloom.Scene) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    state.ShaderConfig.PixelClass = SPC_BLOOM_COMBINE;
    state.BloomIntensity = bloom.BloomIntensity;
    state.BaseIntensity = bloom.BaseIntensity;
    state.BloomSaturation = bloom.BloomSaturation;
    state.BaseSaturation = bloom.BaseSaturation;
    FullScreenDepth(state);
    return 1;
}

int32_t SOpenGLES2RenderInterface::CompileDepthOfFieldMaterial(IMaterialSource* material,
                                                               SFilterInfo* info)
{
    (void)info;
    IDepthOfFieldMaterialSource* view = material->AsDepthOfFieldMaterial();
    if (view == nullptr)
        return 0;
    SDepthOfFieldMaterialFields dof;
    view->GetFields(&dof);
    if (dof.Scene == nullptr || dof.Blurred == nullptr || AddSourceStage(dof.Scene) == 0 ||
        AddSourceStage(dof.Blurred) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    state.ShaderConfig.PixelClass = SPC_DEPTH_OF_FIELD;
    for (int32_t i = 0; i < 4; ++i)
    {
        state.PrePixelPercent[i] = dof.PrePixelPercent[i];
        state.BasePixelPercent[i] = dof.BasePixelPercent[i];
    }
    for (int32_t i = 0; i < 12; ++i)
        for (int32_t j = 0; j < 4; ++j)
            state.DofCoCFilter[i][j] = dof.CoCFilter[i][j];
    state.BlendSrc = GL_ONE;
    state.BlendDst = GL_ZERO;
    state.BlendEnable = 0;
    state.FogColorOverride = 0;
    state.DepthWrite = 0;
    state.AlphaTestEnable = 0;
    return 1;
}

int32_t SOpenGLES2RenderInterface::CompileMotionBlurFadeMaterial(IMaterialSource* material,
                                                                 SFilterInfo* info)
{
    (void)info;
    IMotionBlurFadeMaterialSource* view = material->AsMotionBlurFadeMaterial();
    if (view == nullptr)
        return 0;
    SMotionBlurFadeMaterialFields fade;
    view->GetFields(&fade);
    if (fade.Current == nullptr || fade.Previous == nullptr || AddSourceStage(fade.Current) == 0 ||
        AddSourceStage(fade.Previous) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    state.ShaderConfig.PixelClass = SPC_BLUR_FADE;
    state.BlurFadePower = fade.FadePower;
    return 1;
}

// ---- Fade and distortion ----

int32_t SOpenGLES2RenderInterface::CompileFadeMaterial(IMaterialSource* material, SFilterInfo* info)
{
    IFadeMaterialSource* view = material->AsFadeMaterial();
    if (view == nullptr)
        return 0;
    SFadeMaterialFields fade;
    view->GetFields(&fade);
    if (CompileByKind(fade.Base, info, WRAP_FINAL | WRAP_PARTICLE | WRAP_NORMAL_MAP) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    const uint32_t alpha = static_cast<uint32_t>(fade.FadeAlpha) << 24;
    if ((key.PixelFlags & SPF_TFACTOR) != 0)
    {
        // The final modulation carries the fade in its alpha.
        state.TFactor = (state.TFactor & 0x00FFFFFF) | alpha;
    }
    else
    {
        SPixelStageProperty* stage = NextStage(state);
        if (stage == nullptr)
            return 0;
        key.PixelClass = SPC_STAGE_COMBINER;
        state.TFactor = (state.TFactor & 0x00FFFFFF) | alpha;
        key.PixelFlags |= SPF_TFACTOR_IN_STAGES;
        WriteStage(*stage, OP_SELECT_ARG1, ARG_CURRENT, KEEP, OP_SELECT_ARG2, ARG_CURRENT,
                   ARG_TFACTOR);
        AdvanceRecords(state);
    }
    const SMaterialRenderFields base = RenderFieldsOf(fade.Base);
    if (state.AlphaTestEnable != 0)
    {
        // The reference fades with the alpha, so that the same texels stay.
        state.AlphaRef =
            static_cast<uint8_t>(((base.AlphaRef & 0xFF) * fade.FadeAlpha / 255 + 1) & 0xFF);
    }
    ApplyAlphaBlend(state);
    if (base.AlphaBlendOverride != 0)
        key.PixelFlags |= SPF_COLOR_MASK;
    return 1;
}

int32_t SOpenGLES2RenderInterface::CompileDistortMaterial(IMaterialSource* material,
                                                          SFilterInfo* info)
{
    (void)info;
    IDistortMaterialSource* view = material->AsDistortMaterial();
    if (view == nullptr)
        return 0;
    SDistortMaterialFields distort;
    view->GetFields(&distort);
    IParticleMaterialSource* particleView =
        distort.Particle != nullptr ? distort.Particle->AsParticleMaterial() : nullptr;
    if (particleView == nullptr || distort.Scene == nullptr)
        return 0;
    SParticleMaterialFields particle;
    particleView->GetFields(&particle);
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    key.PixelClass = SPC_STAGE_COMBINER;

    if (SMaterialKind::Is<SMaterialKind::STexture>(particle.DistortTexture) != 0)
    {
        // The distortion turns with the square of the time here, unlike the particle's own.
        float bump[4] = {distort.Strength, 0.0f, 0.0f, distort.Strength};
        if (particle.Rotate != 0)
        {
            const float time = m_adapter->GetTotalTime();
            SMatrix4 turning = SMatrix4::IDENTITY;
            SetTurningBumpMatrix(turning, 9.0f * time * time, particle.RotateScale);
            bump[0] = turning.m[0];
            bump[1] = turning.m[1];
            bump[2] = turning.m[4];
            bump[3] = turning.m[5];
        }
        SFilterInfo frameInfo;
        if (AddDistortionStage(particle, particle.DistortTexture, bump, &frameInfo) == 0)
            return 0;
    }

    // The scene behind, sampled where each pixel lands on the screen (0..1).
    const SOpenGLES2SavedState& top = *m_currentSnapshot;
    const float* p = top.Projection.m;
    SMatrix4 screen = top.Projection;
    screen.m[0] = p[0] * 0.5f;
    screen.m[5] = p[5] * 0.5f;
    screen.m[8] = p[11] * 0.5f;
    screen.m[9] = p[11] * 0.5f;
    screen.m[10] = 1.0f;
    screen.m[11] = 0.0f;
    screen.m[12] = p[12];
    screen.m[13] = p[13];
    screen.m[14] = 0.0f;
    screen.m[15] = 0.0f;
    SOpenGLES2Sampler* sampler = NextSampler(state);
    SPixelStageProperty* stage = NextStage(state);
    if (sampler == nullptr || stage == nullptr)
        return 0;
    state.AutoCoordMatrix = SMatrixMultiply(SMatrixMultiply(top.World, top.View), screen);
    const int32_t bit = AllocTexMatrixBit(key);
    if (bit == 0)
        return 0;
    stage->TexCoordSource = bit;
    key.AutoCoordTarget = bit;
    key.AutoCoordMode = 5;
    key.AutoCoordProjected = 1;
    sampler->Texture = GetMaterialTexture(distort.Scene);
    key.AutoCoordDivideW = sampler->Texture != nullptr && sampler->Texture->IsCubeMap() != 0;
    WriteStage(*stage, OP_SELECT_ARG1, ARG_TEXTURE, KEEP, OP_SELECT_ARG1, ARG_TEXTURE, KEEP);
    stage->HasTexture = 1;
    ++state.TextureUnitsUsed;
    AdvanceRecords(state);

    SMaterialRenderFields particleFields;
    distort.Particle->GetRenderFields(&particleFields);
    if (particleFields.BlendMode == 2)
    {
        ApplyAlphaBlend(state);
    }
    else
    {
        state.BlendSrc = GL_ONE;
        state.BlendDst = GL_ZERO;
        state.BlendEnable = 0;
    }
    state.FogColorOverride = 0;
    state.DepthWrite = 0;
    state.AlphaTestEnable = 0;
    state.DepthFunc = GL_ALWAYS;
    state.TwoSided = 0;
    return 1;
}
