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
#include "engine/graphic/device/SReadFields.h"
#include "engine/graphic/device/SStageCode.h"

namespace
{
using namespace SStageCode;

// A projector's combine code to the stage operation; other codes modulate.
int32_t ProjectorOp(uint32_t code)
{
    // Code 6 is left out, unlike in the particle's set, so it modulates here.
    constexpr uint32_t PROJECTOR_CODES =
        CodeBit(2) | CodeBit(3) | CodeBit(4) | CodeBit(5) | CodeBit(7) | CodeBit(8);
    return CombineOp(code, PROJECTOR_CODES, OP_MODULATE);
}

// The projector's colour as 0xAARRGGBB, each component times 255 and truncated.
uint32_t ProjectorColor(const float* rgba)
{
    // The mask wraps instead of clamping, so components belong in 0 to 1: 1.01 would come out as
    // 257 and then 1. Red 1, green 0.5, blue 0 and alpha 1 give 0xFFFF7F00.
    const auto byteOf = [](float value)
    { return static_cast<uint32_t>(static_cast<int32_t>(value * 255.0f)) & 0xFF; };
    return byteOf(rgba[3]) << 24 | byteOf(rgba[0]) << 16 | byteOf(rgba[1]) << 8 | byteOf(rgba[2]);
}

// The identity with the projected u and v shifted by `d` (homogeneous row 2).
SMatrix4 ProjectedShift(float d)
{
    // Row 2 multiplies the third coordinate q, so u becomes u + d * q. After the division by q
    // that is u / q + d, a shift of the finished image whatever the depth.
    SMatrix4 shift = SMatrix4::IDENTITY;
    shift.m[8] = d;
    shift.m[9] = d;
    return shift;
}

// The projection matrix, turned by `degrees` about the centre of the projected image.
SMatrix4 TurnedProjection(const SMatrix4& projection, float degrees)
{
    // The image spans 0 to 1, so its centre (0.5, 0.5) is first moved to the origin, turned there
    // and moved back. Without the shifts the image would swing about its corner.
    SMatrix4 result = SMatrixMultiply(projection, ProjectedShift(-0.5f));
    result = SMatrixMultiply(result, SMatrixTurnZ(degrees));
    return SMatrixMultiply(result, ProjectedShift(0.5f));
}

SMaterialRenderFields RenderFieldsOf(IMaterialSource* material)
{
    // A null material gives the record's default values, so callers need no check of their own.
    SMaterialRenderFields fields;
    if (material != nullptr)
        material->GetRenderFields(&fields);
    return fields;
}

// The full-screen passes neither test nor write depth.
void FullScreenDepth(SOpenGLES2MaterialState& state)
{
    // A full-screen pass has to reach each pixel whatever depth the scene left there, and must
    // leave that depth as it was.
    state.DepthFunc = GL_ALWAYS;
    state.DepthWrite = 0;
}
} // namespace

// Binds one source and closes its stage at once, so the next source lands on the following unit.
// The material is passed on unchecked; callers that may hold a null test it first.
int32_t SOpenGLES2RenderInterface::AddSourceStage(IMaterialSource* material)
{
    SPixelStageProperty* stage = BindNextStage(material, nullptr);
    if (stage == nullptr)
        return 0;
    AdvanceRecords(CurrentPass());
    return 1;
}

// The order of the arguments is part of the contract with the programs: `first` gets the lower
// unit. If the second source fails, the first one's stage is already in the pass's records, so a 0
// here has to fail the whole material.
int32_t SOpenGLES2RenderInterface::AddSourceStages(IMaterialSource* first, IMaterialSource* second)
{
    return first != nullptr && second != nullptr && AddSourceStage(first) != 0 &&
                   AddSourceStage(second) != 0
               ? 1
               : 0;
}

// ---- The projector ----

int32_t SOpenGLES2RenderInterface::CompileProjectMaterial(IMaterialSource* material,
                                                          SFilterInfo* info)
{
    (void)info;
    SProjectMaterialFields projector;
    if (SReadFields(material->AsProjectMaterial(), &projector) == 0)
        return 0;
    // Both ways read the fields again without a check of their own, relying on the read above
    // having succeeded; they are not meant to be called directly.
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
    // Positions go through the world matrix and then the projector's matrix, so the texture is
    // fixed by where the surface lies in the world and not by its own coordinates.
    SPixelStageProperty* stage =
        OpenProjectedStage(state, projector.Material, 1,
                           SMatrixMultiply(m_currentSnapshot->World, projector.ProjMatrix));
    if (stage == nullptr)
        return 0;
    stage->IsCubeMap = key.AutoCoordDivideW;
    stage->AlphaOp = OP_MODULATE;
    // The unit is counted by hand after OpenProjectedStage, which CompileDistortMaterial does too;
    // the stages from BindNextStage need no such step here.
    ++state.TextureUnitsUsed;
    AdvanceRecords(state);
    state.AlphaTestEnable = 0;
    // The projector draws over surfaces whose depth is already in the buffer, so equal depths must
    // pass and nothing new needs writing.
    state.DepthFunc = GL_LEQUAL;
    state.DepthWrite = 0;
    ApplyAlphaBlend(state);
    key.PixelClass = SPC_PROJECTED;
    return 1;
}

// Builds one record of generated coordinates and hands it to the bitmap, or to the diffuse of a
// final material. An optional stage or argument then brings in the projector's colour, and the
// depth, blend and alpha states close the pass.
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
    // Type 0 takes the position in world space, type 1 in view space; the projection matrix has to
    // be made for the same space.
    projected.CoordType = projector.WorldSpace != 0 ? 0 : 1;
    projected.FilterColorOp = SFilterInfo::DEFAULT_COLOR_OP;
    // Angle counts only with Rotate set; otherwise the matrix goes in unchanged.
    projected.TexMatrix = projector.Rotate != 0
                              ? TurnedProjection(projector.ProjMatrix, projector.Angle)
                              : projector.ProjMatrix;
    const uint32_t color = ProjectorColor(projector.Color);

    if (Is<SBitmapMaterial>(projector.Material) != 0)
    {
        SPixelStageProperty* stage = BindNextStage(projector.Material, &projected);
        if (stage == nullptr)
            return 0;
        // With a colour, the texture and the constant factor are combined in this one stage,
        // colour and alpha each by their own code. Without one the texture passes through as it is
        // and TFactor is left alone.
        if (projector.UseColor != 0)
        {
            WriteStage(*stage, ProjectorOp(projector.ColorCombine), ARG_TEXTURE, ARG_TFACTOR,
                       ProjectorOp(projector.AlphaCombine), ARG_TEXTURE, ARG_TFACTOR);
            key.PixelFlags |= SPF_TFACTOR_IN_STAGES;
            state.TFactor = color;
        }
        else
        {
            WriteStage(*stage, OP_SELECT_ARG1, ARG_TEXTURE, KEEP, OP_SELECT_ARG1, ARG_TEXTURE,
                       KEEP);
        }
        AdvanceRecords(state);
    }
    else if (Is<SFinalMaterial>(projector.Material) != 0 &&
             projector.Material->AsFinalMaterial() != nullptr)
    {
        // Only the diffuse of the final material is laid onto the scene; its other layers are not
        // compiled here.
        if (CompileTexturedMaterial(projector.Material->AsFinalMaterial()->GetDiffuse(),
                                    &projected) == 0)
            return 0;
        // The colour stage and the states below go into a single pass, so a diffuse that needed
        // more than one cannot be projected.
        if (m_currentSnapshot->MaterialStateCount > 1)
        {
            GraphicLine(" Projector Material not allowed multi passes");
            return 0;
        }
        if (projector.UseColor != 0)
        {
            SPixelStageProperty* stage = NextStage(state);
            // The colour stage samples nothing, yet it still asks for a free texture unit: on a
            // device with 8 units, a diffuse that took all 8 is refused once UseColor is set.
            if (state.TextureUnitsUsed >= MaxTextureUnits() || stage == nullptr)
            {
                GraphicLine("No Stage Left For STexture! SetProjectTexture Failed");
                return 0;
            }
            // The diffuse's stages have already produced a colour, so the factor is combined with
            // the current result and not with a texture.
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
    // The pass mixes two sets of fields: the blend mode and two-sidedness are the projector's,
    // while the alpha test and its reference come from the material being projected, whose alpha
    // is what gets tested.
    const SMaterialRenderFields laid = RenderFieldsOf(projector.Material);
    ApplyBlendMode(state, projector.BlendMode);
    state.TwoSided = own.TwoSided;
    state.DepthFunc = GL_LEQUAL;
    state.DepthWrite = 0;
    // Only the low byte is kept, so a reference of 256 would become 0.
    state.AlphaRef = static_cast<uint8_t>(laid.AlphaRef & 0xFF);
    SetAlphaTest(state, laid.AlphaTest);
    return 1;
}

// ---- Blur, bloom and depth of field ----

int32_t SOpenGLES2RenderInterface::CompileMotionBlurMaterial(IMaterialSource* material,
                                                             SFilterInfo* info)
{
    (void)info;
    SMotionBlurMaterialFields blur;
    // The fields are read before the source is bound, and a failure of either leaves the pixel
    // class and blur values of the pass unset.
    if (SReadFields(material->AsMotionBlurMaterial(), &blur) == 0 ||
        AddSourceStage(blur.Source) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    // Only the program and its values are set here; depth and blending stay as the pass already
    // has them.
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
    SBloomPreMaterialFields bloom;
    // The source is tested here because AddSourceStage passes its material straight on to the
    // binding.
    if (SReadFields(material->AsBloomPreMaterial(), &bloom) == 0 || bloom.Source == nullptr)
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
    SGaussBlurMaterialFields blur;
    if (SReadFields(material->AsGaussBlurMaterial(), &blur) == 0 || blur.Source == nullptr ||
        AddSourceStage(blur.Source) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    // One material blurs in one direction only, so a full blur takes two, the second reading the
    // first's result. With 9 taps each that is 18 lookups per pixel instead of the 81 of a square
    // kernel.
    state.ShaderConfig.PixelClass = blur.Vertical != 0 ? SPC_BLUR_V : SPC_BLUR_H;
    // All 16 offsets and weights are copied whatever the tap count, so TapCount must not exceed
    // 16; entries past it are simply carried along.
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
    SBloomPostRenderMaterialFields bloom;
    // The combine's program samples the bloom image at unit 0 and the scene at unit 1: bound
    // the other way round, the frame would show the blurred bright pass in the scene's place.
    if (SReadFields(material->AsBloomPostRenderMaterial(), &bloom) == 0 ||
        AddSourceStages(bloom.Bloom, bloom.Scene) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    state.ShaderConfig.PixelClass = SPC_BLOOM_COMBINE;
    // Each image has its own intensity and saturation, so the bloom can be tuned without touching
    // the scene.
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
    SDepthOfFieldMaterialFields dof;
    // The sharp scene is bound first and the blurred copy second, the order in which the program
    // finds them.
    if (SReadFields(material->AsDepthOfFieldMaterial(), &dof) == 0 ||
        AddSourceStages(dof.Scene, dof.Blurred) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    state.ShaderConfig.PixelClass = SPC_DEPTH_OF_FIELD;
    for (int32_t i = 0; i < 4; ++i)
    {
        state.PrePixelPercent[i] = dof.PrePixelPercent[i];
        state.BasePixelPercent[i] = dof.BasePixelPercent[i];
    }
    // The filter holds 12 entries of four floats each, copied whole into the pass.
    for (int32_t i = 0; i < 12; ++i)
        for (int32_t j = 0; j < 4; ++j)
            state.DofCoCFilter[i][j] = dof.CoCFilter[i][j];
    // The program's output already combines both images, so it replaces the frame instead of
    // blending with it. Unlike FullScreenDepth, the lines below leave the depth function as it is.
    ApplyOpaqueBlend(state);
    state.DepthWrite = 0;
    state.AlphaTestEnable = 0;
    return 1;
}

int32_t SOpenGLES2RenderInterface::CompileMotionBlurFadeMaterial(IMaterialSource* material,
                                                                 SFilterInfo* info)
{
    (void)info;
    SMotionBlurFadeMaterialFields fade;
    // The current frame takes the first unit and the previous one the second; swapping them would
    // turn the weighting of the fade around.
    if (SReadFields(material->AsMotionBlurFadeMaterial(), &fade) == 0 ||
        AddSourceStages(fade.Current, fade.Previous) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    state.ShaderConfig.PixelClass = SPC_BLUR_FADE;
    state.BlurFadePower = fade.FadePower;
    return 1;
}

// ---- Fade and distortion ----

int32_t SOpenGLES2RenderInterface::CompileFadeMaterial(IMaterialSource* material, SFilterInfo* info)
{
    SFadeMaterialFields fade;
    // The base has to be compiled first, because the fade works by changing the pass it leaves
    // behind. The mask names the kinds of material a fade may wrap.
    if (SReadFields(material->AsFadeMaterial(), &fade) == 0 ||
        CompileByKind(fade.Base, info, WRAP_FINAL | WRAP_PARTICLE | WRAP_NORMAL_MAP) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    // FadeAlpha counts from 0 to 255 and lands in the top byte of the factor: 128 gives
    // 0x80000000.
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
        // The added stage has an effect only in the stage combiner, so the pixel class is set to
        // it whatever the base chose.
        key.PixelClass = SPC_STAGE_COMBINER;
        // Just the top byte changes. The colour bits stay for base stages that read the factor,
        // such as the black of a premultiplied particle.
        state.TFactor = (state.TFactor & 0x00FFFFFF) | alpha;
        key.PixelFlags |= SPF_TFACTOR_IN_STAGES;
        // Colour passes through unchanged, while alpha is taken from the factor alone.
        WriteStage(*stage, OP_SELECT_ARG1, ARG_CURRENT, KEEP, OP_SELECT_ARG2, ARG_CURRENT,
                   ARG_TFACTOR);
        AdvanceRecords(state);
    }
    const SMaterialRenderFields base = RenderFieldsOf(fade.Base);
    // The reference is scaled from the base's own fields, rounded down and raised by one: 100 at a
    // fade of 128 gives 12800 / 255 = 50, then 51.
    if (state.AlphaTestEnable != 0)
    {
        // The reference fades with the alpha, so that the same texels stay.
        state.AlphaRef =
            static_cast<uint8_t>(((base.AlphaRef & 0xFF) * fade.FadeAlpha / 255 + 1) & 0xFF);
    }
    // A fade shows only when blended, so this comes after the base is compiled and takes the place
    // of its blend state.
    ApplyAlphaBlend(state);
    if (base.AlphaBlendOverride != 0)
        key.PixelFlags |= SPF_COLOR_MASK;
    return 1;
}

// Compiles the distortion texture as a bump stage and then the scene as the stage it displaces, so
// the particle shows the picture behind it bent. The particle lends its distortion settings and
// blend mode; its base texture is not drawn.
int32_t SOpenGLES2RenderInterface::CompileDistortMaterial(IMaterialSource* material,
                                                          SFilterInfo* info)
{
    (void)info;
    SDistortMaterialFields distort;
    SParticleMaterialFields particle;
    if (SReadFields(material->AsDistortMaterial(), &distort) == 0 || distort.Particle == nullptr ||
        distort.Scene == nullptr ||
        SReadFields(distort.Particle->AsParticleMaterial(), &particle) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    key.PixelClass = SPC_STAGE_COMBINER;

    // Without a distortion texture the scene is still drawn, just unbent. Strength on the diagonal
    // stands in for the particle's own bump matrix, while offset, scale, luminance and frame
    // filters still come from the particle.
    if (SMaterialKind::Is<SMaterialKind::STexture>(particle.DistortTexture) != 0)
    {
        // The distortion turns with the square of the time here, unlike the particle's own.
        float bump[4] = {distort.Strength, 0.0f, 0.0f, distort.Strength};
        if (particle.Rotate != 0)
        {
            // At a time of 2 the angle is 9 * 2 * 2 = 36, where the particle's own distortion
            // would be at 18, so the turn keeps speeding up.
            const float time = m_adapter->GetTotalTime();
            TurningBump(9.0f * time * time, particle.RotateScale, bump);
        }
        // Needed only for the call: the scene's stage below does not follow the particle's frames.
        SFilterInfo frameInfo;
        if (AddDistortionStage(particle, particle.DistortTexture, bump, &frameInfo) == 0)
            return 0;
    }

    // The scene behind, sampled where each pixel lands on the screen (0..1).
    const SOpenGLES2SavedState& top = *m_currentSnapshot;
    const float* p = top.Projection.m;
    SMatrix4 screen = top.Projection;
    // Halving the scale and adding half of p[11] times the depth maps the projected range -1..1 to
    // 0..1. With p[11] = 1, u is 0.5 * (p[0] * x / z) + 0.5, so the left edge gives 0, the middle
    // 0.5 and the right edge 1.
    screen.m[0] = p[0] * 0.5f;
    screen.m[5] = p[5] * 0.5f;
    screen.m[8] = p[11] * 0.5f;
    screen.m[9] = p[11] * 0.5f;
    // The third coordinate becomes the plain view depth, without the projection's depth scale and
    // offset; it is the divisor that turns u and v into screen positions.
    screen.m[10] = 1.0f;
    screen.m[11] = 0.0f;
    screen.m[12] = p[12];
    screen.m[13] = p[13];
    screen.m[14] = 0.0f;
    screen.m[15] = 0.0f;
    // Opened after the distortion stage, so that the bump displaces this lookup. World, view and
    // screen are multiplied in the order a position passes through them.
    SPixelStageProperty* stage = OpenProjectedStage(
        state, distort.Scene, 0, SMatrixMultiply(SMatrixMultiply(top.World, top.View), screen));
    if (stage == nullptr)
        return 0;
    WriteStage(*stage, OP_SELECT_ARG1, ARG_TEXTURE, KEEP, OP_SELECT_ARG1, ARG_TEXTURE, KEEP);
    stage->HasTexture = 1;
    // Counted by hand, as in CompileProjectedTexture, so that the unit taken by the scene is not
    // given out again.
    ++state.TextureUnitsUsed;
    AdvanceRecords(state);

    SMaterialRenderFields particleFields;
    distort.Particle->GetRenderFields(&particleFields);
    // The sampled scene already holds what lies behind the particle, so it can replace the pixels
    // outright; only blend mode 2 mixes it in by its alpha.
    if (particleFields.BlendMode == 2)
    {
        ApplyAlphaBlend(state);
    }
    else
    {
        ApplyOpaqueBlend(state);
    }
    state.FogColorOverride = 0;
    // With the depth function at always, the distortion also draws over nearer geometry, and it
    // leaves the depth buffer untouched.
    state.DepthWrite = 0;
    state.AlphaTestEnable = 0;
    state.DepthFunc = GL_ALWAYS;
    state.TwoSided = 0;
    return 1;
}
