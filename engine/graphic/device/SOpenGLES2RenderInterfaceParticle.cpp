// Particles: the plain particle with its colour modes, two-frame animation,
// premultiplied alpha and distortion stage, and the noise particle, whose
// three textures the noise program distorts.
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/IFrameFilterSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/INoiseParticleMaterialSource.h"
#include "engine/graphic/device/IParticleMaterialSource.h"
#include "engine/graphic/device/ITextureSource.h"
#include "engine/graphic/device/SFilterInfo.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SGetMaterial.h"
#include "engine/graphic/device/SMaterialRenderFields.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SReadFields.h"
#include "engine/graphic/device/SStageCode.h"

namespace
{
using namespace SStageCode;

// The combine codes a particle takes (2 to 8).
constexpr uint32_t PARTICLE_CODES =
    CodeBit(2) | CodeBit(3) | CodeBit(4) | CodeBit(5) | CodeBit(6) | CodeBit(7) | CodeBit(8);
// The add signed operation, the second frame's for the codes without one of their own.
constexpr int32_t OP_ADD_SIGNED = 7;

// The second argument is the set of accepted codes and the third the fallback, so a code outside 2
// to 8 multiplies the stage's two arguments.
int32_t StandardOp(uint32_t code)
{
    return CombineOp(code, PARTICLE_CODES, OP_MODULATE);
}

// Accepts the same codes as StandardOp but falls back to add signed: code 9, say, multiplies on a
// one-frame particle and adds signed on a two-frame one.
int32_t TwoFrameOp(uint32_t code)
{
    return CombineOp(code, PARTICLE_CODES, OP_ADD_SIGNED);
}

// The noise particle's vertex-colour combine: the adding codes modulate, except subtract.
int32_t NoiseOp(uint32_t code)
{
    // Codes 3, 4 and 6 are accepted for the plain particle but not here, so the same combine code
    // can give the two particle kinds different operations.
    constexpr uint32_t NOISE_CODES = CodeBit(2) | CodeBit(5) | CodeBit(7) | CodeBit(8);
    return CombineOp(code, NOISE_CODES, OP_MODULATE);
}

// The frame filter's matrix for a texture of the given size, or null.
const SMatrix4* FrameMatrix(IMaterialSource* filter, uint32_t width, uint32_t height)
{
    // A missing filter and a filter that is no frame filter both end as null, which FrameInfo
    // takes as "leave the matrix alone".
    IFrameFilterSource* view = filter != nullptr ? filter->AsFrameFilter() : nullptr;
    return view != nullptr ? view->GetFrameMatrix(width, height) : nullptr;
}

// The record of the particle's frame filters for `texture`: the first filter's matrix times
// the second's.
SFilterInfo FrameInfo(const SParticleMaterialFields& particle, IMaterialSource* texture)
{
    // The filters get the texture's size to work out their frames; a material that is no texture
    // source counts as 0 by 0.
    ITextureSource* data = texture != nullptr ? texture->AsTextureSource() : nullptr;
    const uint32_t width = data != nullptr ? data->GetWidthInt() : 0;
    const uint32_t height = data != nullptr ? data->GetHeightInt() : 0;
    SFilterInfo info;
    info.HasTransform = 1;
    if (const SMatrix4* first = FrameMatrix(particle.FrameFilter, width, height))
        info.TexMatrix = *first;
    // Coordinates are row vectors here, so they pass through the first filter and then the second;
    // swapping the factors would give other frames.
    if (const SMatrix4* second = FrameMatrix(particle.SecondFrameFilter, width, height))
        info.TexMatrix = SMatrixMultiply(info.TexMatrix, *second);
    return info;
}
} // namespace

// ---- The particle ----

int32_t SOpenGLES2RenderInterface::CompileParticleMaterial(IMaterialSource* material,
                                                           SFilterInfo* info)
{
    SParticleMaterialFields particle;
    if (SReadFields(material->AsParticleMaterial(), &particle) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    key.PixelClass = SPC_STAGE_COMBINER;
    // A final material as base is compiled on its own: the particle's colours, frames and
    // distortion are not used, and the fresh record keeps the caller's `info` out of it.
    if (SMaterialKind::Is<SMaterialKind::SFinalMaterial>(particle.Base) != 0)
    {
        SFilterInfo fresh;
        return CompileFinalMaterial(particle.Base, &fresh);
    }
    SMaterialRenderFields fields;
    material->GetRenderFields(&fields);
    ApplyBlendMode(state, fields.BlendMode);

    SFilterInfo frameInfo;
    // Stays null unless a distortion stage has really filled frameInfo; AddParticleMainStages then
    // measures the frames from the main texture itself.
    const SFilterInfo* builtFrameInfo = nullptr;
    if (SMaterialKind::Is<SMaterialKind::SBitmapMaterial>(particle.DistortTexture) != 0)
    {
        float bump[4] = {particle.BumpMatrix[0], particle.BumpMatrix[1], particle.BumpMatrix[2],
                         particle.BumpMatrix[3]};
        // The angle grows by 9 for each unit of time, so a total time of 10 gives 90. Without
        // Rotate the particle's own bump matrix goes in as it stands.
        if (particle.Rotate != 0)
            TurningBump(9.0f * m_adapter->GetTotalTime(), particle.RotateScale, bump);
        // A bump stage displaces the lookup of the stage after it, so the distortion has to be
        // added before the main texture.
        if (AddDistortionStage(particle, particle.DistortTexture, bump, &frameInfo) == 0)
            return 0;
        if (particle.FrameFilter != nullptr)
            builtFrameInfo = &frameInfo;
    }

    // May come back null, in which case the particle shows its vertex colour alone. The lookup
    // gets `info` first because the main stages then use it as their coordinate record.
    IMaterialSource* main = SGetMaterial<SMaterialKind::SBitmapMaterial>(particle.Base, info);
    if (AddParticleMainStages(particle, main, info, builtFrameInfo) == 0)
        return 0;

    // A particle is never alpha-tested, whatever its fields say.
    ApplySurfaceStates(state, fields);
    // Has to follow ApplySurfaceStates, which works from the same fields and would otherwise have
    // the last word on the alpha test.
    SetAlphaTest(state, 0);
    ApplyAlphaBlendOverride(state, fields);
    return 1;
}

// Shared with CompileDistortMaterial, which is why the bump matrix comes in apart from the
// particle: each caller works out its own. `frameInfo` is written only when the particle has a
// frame filter, so callers must not rely on it otherwise.
int32_t SOpenGLES2RenderInterface::AddDistortionStage(const SParticleMaterialFields& particle,
                                                      IMaterialSource* texture,
                                                      const float* bumpMatrix,
                                                      SFilterInfo* frameInfo)
{
    SOpenGLES2MaterialState& state = CurrentPass();
    SPixelStageProperty* stage = BindNextStage(texture, nullptr);
    if (stage == nullptr)
        return 0;
    if (particle.FrameFilter != nullptr)
    {
        *frameInfo = FrameInfo(particle, texture);
        // SamplerCount still points at the sampler of the stage just bound, since the records move
        // on only at AdvanceRecords below.
        if (ApplyTexCoordInfo(state.Samplers[state.SamplerCount], state, *stage, *frameInfo) == 0)
            return 0;
    }
    // Alpha just passes through from the stage before; the colour operation is the one that
    // distorts.
    WriteStage(*stage, particle.Luminance != 0 ? OP_BUMP_LUMINANCE : OP_BUMP, ARG_TEXTURE,
               ARG_CURRENT, OP_SELECT_ARG1, ARG_CURRENT, KEEP);
    stage->IsBumpStage = 1;
    // Offset, scale and matrix belong to the pass and not to the stage, so one pass can hold a
    // single distortion.
    state.BumpOffset = particle.BumpOffset;
    state.BumpScale = particle.BumpScale;
    SetBumpMatrix(state.BumpMatrix, bumpMatrix);
    AdvanceRecords(state);
    return 1;
}

// Takes one of three ways: no texture, one frame or two frames. The one-frame way leaves its stage
// open for AddParticleColorStages to finish; the other two close all their stages here.
int32_t SOpenGLES2RenderInterface::AddParticleMainStages(const SParticleMaterialFields& particle,
                                                         IMaterialSource* main, SFilterInfo* info,
                                                         const SFilterInfo* frameInfo)
{
    SOpenGLES2MaterialState& state = CurrentPass();
    if (main == nullptr)
    {
        // No texture: the vertex colour alone.
        SPixelStageProperty* stage = NextStage(state);
        if (stage == nullptr)
            return 0;
        WriteStage(*stage, OP_SELECT_ARG1, ARG_VERTEX, KEEP, OP_SELECT_ARG1, ARG_VERTEX, KEEP);
        // AddPremultiplyStage closes the vertex colour stage and opens its own, so the single
        // AdvanceRecords below closes whichever stage is last.
        if (particle.Premultiply != 0 && AddPremultiplyStage() == 0)
            return 0;
        AdvanceRecords(state);
        return 1;
    }

    SPixelStageProperty* stage = BindNextStage(main, nullptr);
    if (stage == nullptr)
        return 0;
    // Animated frames move the main texture as they move the distortion.
    SFilterInfo animated;
    const SFilterInfo* coordinates = info;
    if (particle.Animated != 0 && particle.FrameFilter != nullptr)
    {
        // Reusing the distortion's record keeps both textures on the same frame, even when their
        // sizes differ. Only without one are the frames measured from the main texture.
        animated = frameInfo != nullptr ? *frameInfo : FrameInfo(particle, main);
        coordinates = &animated;
    }
    if (ApplyTexCoordInfo(state.Samplers[state.SamplerCount], state, *stage, *coordinates) == 0)
        return 0;
    // Alpha replication changes the colour argument only; the alpha argument reads the texture's
    // alpha either way.
    const int32_t textureArg =
        particle.AlphaReplicate != 0 ? ARG_TEXTURE_ALPHA_REPLICATE : ARG_TEXTURE;
    stage->ColorArg1 = textureArg;
    stage->AlphaArg1 = ARG_TEXTURE;
    if (particle.TwoFrame == 0)
        return AddParticleColorStages(particle);

    // The second frame: the same texture at the second coordinates, blended over the first by
    // the vertex alpha, then the vertex colour.
    AdvanceRecords(state);
    // Binding the texture a second time takes another stage and sampler, so a two-frame particle
    // needs room for two lookups and a colour stage.
    stage = BindNextStage(main, nullptr);
    if (stage == nullptr)
        return 0;
    // The vertex alpha is the weight of the second frame: at 0.25 the result is a quarter of the
    // second frame and three quarters of the first.
    WriteStage(*stage, OP_BLEND_VERTEX_ALPHA, textureArg, ARG_CURRENT, OP_BLEND_VERTEX_ALPHA, KEEP,
               ARG_CURRENT);
    stage->TexCoordSource = 1;
    AdvanceRecords(state);
    stage = NextStage(state);
    if (stage == nullptr)
        return 0;
    // The two-frame way ends with this stage and reads neither ColorMode, VertexAlphaBlend nor
    // Premultiply.
    WriteStage(*stage, TwoFrameOp(particle.ColorCombine), ARG_VERTEX, ARG_CURRENT, OP_MODULATE,
               KEEP, ARG_CURRENT);
    AdvanceRecords(state);
    return 1;
}

// Call it while the main texture's stage is still open: it fills in that stage's second arguments
// and operations, and then closes it.
int32_t SOpenGLES2RenderInterface::AddParticleColorStages(const SParticleMaterialFields& particle)
{
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    SPixelStageProperty& stage = key.Stages[key.StageCount];
    // The mode picks what the texture is combined with: the vertex colour (0), the constant factor
    // (1), or the factor's colour with the vertex alpha (2). The flags record which inputs the
    // stages read. Another mode keeps the arguments the stage was opened with.
    switch (particle.ColorMode)
    {
    case 2:
        key.PixelFlags |= SPF_TFACTOR_IN_STAGES | SPF_VERTEX_COLOR_IN_STAGES;
        stage.ColorArg2 = ARG_TFACTOR;
        stage.AlphaArg2 = ARG_VERTEX;
        state.TFactor = particle.TFactorColor;
        break;
    case 1:
        key.PixelFlags |= SPF_TFACTOR_IN_STAGES;
        stage.ColorArg2 = ARG_TFACTOR;
        stage.AlphaArg2 = ARG_TFACTOR;
        state.TFactor = particle.TFactorColor;
        break;
    case 0:
        key.PixelFlags |= SPF_VERTEX_COLOR_IN_STAGES;
        stage.ColorArg2 = ARG_VERTEX;
        stage.AlphaArg2 = ARG_VERTEX;
        break;
    default:
        break;
    }
    // The blend takes precedence over ColorCombine. A vertex alpha of 1 leaves only the texture, 0
    // only the second argument.
    if (particle.VertexAlphaBlend != 0)
    {
        stage.ColorOp = OP_BLEND_VERTEX_ALPHA;
        stage.AlphaOp = OP_BLEND_VERTEX_ALPHA;
    }
    else
    {
        stage.AlphaOp = OP_MODULATE;
        stage.ColorOp = StandardOp(particle.ColorCombine);
    }
    if (particle.Premultiply != 0 && AddPremultiplyStage() == 0)
        return 0;
    AdvanceRecords(state);

    const SOpenGLES2SavedState& top = *m_currentSnapshot;
    // In mode 0 the vertex colour is already in the texture's stage. In the other modes the colour
    // came from elsewhere, so lighting needs this extra multiplication to reach it.
    if (top.LightingEnable != 0 && particle.ColorMode != 0)
    {
        SPixelStageProperty* light = NextStage(state);
        if (light == nullptr)
            return 0;
        // With the doubled form a vertex colour of 0.5 leaves the colour as it was, and brighter
        // values can lift it above the texture.
        WriteStage(*light, top.DoubleModulate != 0 ? OP_MODULATE_2X : OP_MODULATE, ARG_CURRENT,
                   ARG_VERTEX, OP_MODULATE, ARG_CURRENT, ARG_VERTEX);
        AdvanceRecords(state);
    }
    return 1;
}

// Returns with its new stage open, so that callers advance once afterwards whether or not they
// asked for premultiplying.
int32_t SOpenGLES2RenderInterface::AddPremultiplyStage()
{
    // The stage so far is done; the next one weighs its colour by its alpha against black.
    SOpenGLES2MaterialState& state = CurrentPass();
    AdvanceRecords(state);
    SPixelStageProperty* stage = NextStage(state);
    if (stage == nullptr)
        return 0;
    // The colour becomes colour * alpha + factor * (1 - alpha), and the zero factor drops the
    // second term: 0.8 at alpha 0.5 gives 0.4. Alpha itself passes through.
    WriteStage(*stage, OP_BLEND_CURRENT_ALPHA, ARG_CURRENT, ARG_TFACTOR, OP_SELECT_ARG1,
               ARG_CURRENT, KEEP);
    state.ShaderConfig.PixelFlags |= SPF_TFACTOR_IN_STAGES;
    state.TFactor = 0;
    return 1;
}

// ---- The noise particle ----

int32_t SOpenGLES2RenderInterface::CompileNoiseParticleKind(IMaterialSource* material,
                                                            SFilterInfo* info)
{
    (void)info;
    // The wrapper only brings the noise particle to the same parameters as the other compile
    // methods; the record is not used.
    return CompileNoiseParticleMaterial(material);
}

int32_t SOpenGLES2RenderInterface::CompileNoiseParticleMaterial(IMaterialSource* material)
{
    SNoiseParticleMaterialFields noise;
    if (SReadFields(material->AsNoiseParticleMaterial(), &noise) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    SPixelStageProperty* stage = nullptr;
    IMaterialSource* const textures[3] = {noise.Texture0, noise.Texture1, noise.Texture2};
    for (int32_t n = 0; n < 3; ++n)
    {
        // Advancing before each texture but the first leaves the third stage open after the loop,
        // so that the vertex colour operation below lands on it.
        if (n > 0)
            AdvanceRecords(state);
        stage = BindNextStage(textures[n], nullptr);
        if (stage == nullptr)
            return 0;
    }
    if (noise.VertexColor != 0)
    {
        key.PixelFlags |= SPF_NOISE_VERTEX_COLOR;
        stage->ColorOp = NoiseOp(noise.ColorCombine);
    }
    AdvanceRecords(state);

    // m_noiseSpeed means different things by mode: the plain speed in mode 1, the distance already
    // travelled in mode 0. Its reader has to go by the pixel class set alongside.
    if (noise.Mode == 1)
    {
        m_noiseSpeed[0] = noise.SpeedU;
        m_noiseSpeed[1] = noise.SpeedV;
        m_noiseTime2[0] = noise.Time2[0];
        m_noiseTime2[1] = noise.Time2[1];
        key.PixelClass = SPC_NOISE_RADIAL;
    }
    else if (noise.Mode == 0)
    {
        // Only the fraction of the travelled distance matters to a repeating noise.
        const float time = m_adapter->GetTotalTime() + noise.TimeOffset;
        const float u = noise.SpeedU * time;
        const float v = noise.SpeedV * time;
        // The cast truncates towards zero: 3.75 becomes 0.75 and -3.75 becomes -0.75, the same
        // place in a repeating texture. The 64-bit integer leaves room for long running times.
        m_noiseSpeed[0] = u - static_cast<float>(static_cast<int64_t>(u));
        m_noiseSpeed[1] = v - static_cast<float>(static_cast<int64_t>(v));
        key.PixelClass = SPC_NOISE;
        key.VertexFlags |= SVF_NOISE;
    }
    else
    {
        return 0;
    }

    SMaterialRenderFields fields;
    material->GetRenderFields(&fields);
    ApplySurfaceStates(state, fields);
    ApplyAlphaBlendOverride(state, fields);
    // The noise values live on the render interface and not in the pass, so the next noise
    // particle compiled replaces them.
    m_noiseDistortionPower = noise.DistortionPower;
    for (int32_t i = 0; i < 4; ++i)
        m_noiseHeightPower[i] = noise.HeightPower[i];
    // The blend mode goes in after the alpha blend override here, but before it in
    // CompileParticleMaterial; where both write the same state, the later call wins.
    ApplyBlendMode(state, fields.BlendMode);
    return 1;
}
