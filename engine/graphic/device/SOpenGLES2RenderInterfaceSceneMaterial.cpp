// The special scene materials whose program is fixed by their kind: terrain
// layers, water, the dissolving (corrosion) materials, normal-mapped objects,
// the edge highlight, the depth-only pass and the flat shadow. Several wrap
// another material and compile it first into the same pass.
#include "engine/graphic/device/SOpenGLES2RenderInterface.h"

#include "engine/base/core/SObject.h"
#include "engine/base/math/SMath.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IColorArgumentSource.h"
#include "engine/graphic/device/ICorrosionMaterialSource.h"
#include "engine/graphic/device/ICorrosionParticleMaterialSource.h"
#include "engine/graphic/device/IEdgeMaterialSource.h"
#include "engine/graphic/device/IFinalMaterialSource.h"
#include "engine/graphic/device/IFluidMaterialSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/INormalMapMaterialSource.h"
#include "engine/graphic/device/IShadowMaterialSource.h"
#include "engine/graphic/device/ITerrainMaterialSource.h"
#include "engine/graphic/device/IZPassMaterialSource.h"
#include "engine/graphic/device/SFilterInfo.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SGetMaterial.h"
#include "engine/graphic/device/SMaterialRenderFields.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2Texture.h"
#include "engine/graphic/device/SReadFields.h"
#include "engine/graphic/device/SStageCode.h"

namespace
{
using RI = SOpenGLES2RenderInterface;

using namespace SStageCode;

// The combine codes water takes for its ground; other codes modulate.
constexpr uint32_t WATER_BASE_CODES = CodeBit(2) | CodeBit(7) | CodeBit(8);

// A water material's combine code to the stage's colour operation; 11 blends by the TFactor
// alpha.
int32_t WaterOp(uint32_t code)
{
    // Code 11 is accepted here but not by WaterBaseOp, so the same code 11 blends by the TFactor
    // alpha on a TFactor stage and modulates when it joins the ground.
    return CombineOp(code, WATER_BASE_CODES | CodeBit(11), OP_MODULATE);
}

// How the ground under full-mode water joins it.
int32_t WaterBaseOp(uint32_t code)
{
    // Codes 2, 7 and 8 keep their own operation; every other code, 11 included, ends as
    // OP_MODULATE.
    return CombineOp(code, WATER_BASE_CODES, OP_MODULATE);
}

// Texture coordinates scaled by (u, v) and turned by `degrees` about the third axis.
SMatrix4 LayerMatrix(float scaleU, float scaleV, float degrees)
{
    // Only the two diagonal entries for u and v differ from identity, so the third and fourth
    // coordinates pass through unchanged. With scaleU 4, a u of 0.25 becomes 1.0 and the texture
    // repeats four times over one unit of u.
    SMatrix4 scale = SMatrix4::IDENTITY;
    scale.m[0] = scaleU;
    scale.m[5] = scaleV;
    // An unturned layer needs no second matrix, so the multiplication is skipped for exactly 0
    // degrees.
    if (degrees == 0.0f)
        return scale;
    // The scale stands on the left, as World does in World * View, so coordinates are scaled first
    // and the scaled result is turned. Swapping the factors would skew layers whose two scales
    // differ.
    return SMatrixMultiply(scale, SMatrixTurnZ(degrees));
}

// Terrain layers and corrosion noise accept nothing but bitmap materials; their compiles use this
// test to reject an input before binding it.
int32_t IsBitmap(IMaterialSource* material)
{
    return SMaterialKind::Is<SMaterialKind::SBitmapMaterial>(material);
}

// The texture a full-mode water input stands for: a final material's diffuse, else the input.
IMaterialSource* WaterTexture(IMaterialSource* input, SFilterInfo* info)
{
    if (SMaterialKind::Is<SMaterialKind::SFinalMaterial>(input) != 0)
    {
        // Only one level is opened: the diffuse is what goes on to the texture lookup, and the
        // final material's opacity and other inputs play no part in full-mode water. The caller
        // must bind the result with the same info that was passed here, since the lookup receives
        // it along with the input.
        IFinalMaterialSource* final = input->AsFinalMaterial();
        input = final != nullptr ? final->GetDiffuse() : nullptr;
    }
    return SGetMaterial<SMaterialKind::STexture>(input, info);
}

// The final material a shadow draws the outline of: the source itself, or the base of a
// normal-mapped source; null for any other source.
IMaterialSource* ShadowFinal(IMaterialSource* source)
{
    using namespace SMaterialKind;
    if (Is<SFinalMaterial>(source) != 0)
        return source;
    // A normal-mapped source counts only when its base is itself a final material. Any other base
    // returns null, and CompileShadowMaterial then unwraps that base itself and looks for a
    // texture in it.
    SNormalMapMaterialFields normalMap;
    if (Is<SNormalMapMaterial>(source) == 0 ||
        SReadFields(source->AsNormalMapMaterial(), &normalMap) == 0)
        return nullptr;
    return Is<SFinalMaterial>(normalMap.Base) != 0 ? normalMap.Base : nullptr;
}

// A null material yields default-constructed fields, so callers can read the alpha test or blend
// mode without a null check of their own.
SMaterialRenderFields FieldsOf(IMaterialSource* material)
{
    SMaterialRenderFields fields;
    if (material != nullptr)
        material->GetRenderFields(&fields);
    return fields;
}

// Drops the reference a material was made with.
void ReleaseMaterial(IMaterialSource* material)
{
    // Accepts null, so the failure path of CompileCorrosionParticleMaterial can call it whether or
    // not the creation succeeded.
    if (material != nullptr && material->GetMaterialObject() != nullptr)
        material->GetMaterialObject()->Release();
}

// A new material of the registered class `className` with one reference, or null when the
// class is unknown, cannot be created or is not a material.
IMaterialSource* CreateMaterial(const char* className)
{
    // The caller owns the one reference. ShadowScratch keeps it in a member slot for reuse, while
    // CompileCorrosionParticleMaterial gives it back through ReleaseMaterial in the same call.
    SObject* object = SCRuntime::CreateObjectByName(className);
    if (object == nullptr)
        return nullptr;
    // The object may be of a class that is no material; it is then released here, because the
    // caller gets null and has nothing left to release.
    IMaterialSource* material = dynamic_cast<IMaterialSource*>(object);
    if (material == nullptr)
        object->Release();
    return material;
}
} // namespace

// ---- Wrapped materials ----

int32_t SOpenGLES2RenderInterface::CompileByKind(IMaterialSource* material, SFilterInfo* info,
                                                 uint32_t wrapKinds)
{
    using namespace SMaterialKind;
    // Picks the compile for a wrapped material. `wrapKinds` lists the kinds the wrapper lets
    // through with their own compile; a kind whose bit is missing is not refused but handled as a
    // plain textured material.
    if (material == nullptr)
        return 0;
    if ((wrapKinds & WRAP_FINAL) != 0 && Is<SFinalMaterial>(material) != 0)
    {
        // A final material starts from a filter info of its own, so a transform the wrapper's
        // caller left in `info` does not reach it. The other kinds are given the caller's info.
        SFilterInfo fresh;
        return CompileFinalMaterial(material, &fresh);
    }
    if ((wrapKinds & WRAP_NORMAL_MAP) != 0 && Is<SNormalMapMaterial>(material) != 0)
        return CompileNormalMapMaterial(material, info);
    if ((wrapKinds & WRAP_PARTICLE) != 0 && Is<SParticleMaterial>(material) != 0)
        return CompileParticleMaterial(material, info);
    return CompileTexturedMaterial(material, info);
}

// ---- Terrain ----

int32_t SOpenGLES2RenderInterface::CompileTerrainMaterial(IMaterialSource* material,
                                                          SFilterInfo* info)
{
    // Each layer takes two stages, its texture and then its mask, and the optional light map takes
    // one more after them. Three layers with a light map therefore use seven stages, in an order
    // the pixel class and flags must agree with.
    ITerrainMaterialSource* terrain = material->AsTerrainMaterial();
    if (terrain == nullptr)
        return 0;
    // The first layer is checked before the pass is touched, so a terrain without layers or
    // without a bitmap texture and mask fails with the state unchanged. Later layers are checked
    // only when they are added, after blend and shader key are already set.
    STerrainLayer first;
    const uint32_t count = terrain->GetLayerCount();
    if (count == 0 || terrain->GetLayer(0, &first) == 0 || IsBitmap(first.Texture) == 0 ||
        IsBitmap(first.Mask) == 0)
        return 0;

    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    if (terrain->GetOpaque() != 0)
        ApplyOpaqueBlend(state);
    else
        ApplyAdditiveBlend(state);
    state.TwoSided = 0;
    state.DepthWrite = 1;

    // The programs blend at most three layers; more than three draw the first two.
    const uint32_t layers = count > 3 ? 2 : count;
    // A count of 3 selects SPC_TERRAIN3, while a count of 5 has become 2 above and selects
    // SPC_TERRAIN2. The class must be chosen from `layers`, not from `count`, since the loop below
    // binds exactly that many texture and mask pairs.
    key.PixelClass = layers == 3 ? SPC_TERRAIN3 : layers == 2 ? SPC_TERRAIN2 : SPC_TERRAIN1;
    // The flag applies to a single layer only, and changes the shader key alone: AddTerrainLayer
    // still binds the mask, so the stage order stays the same with or without it.
    if (layers == 1 && terrain->GetNoMask() != 0)
        key.PixelFlags |= SPF_NO_BASE_MASK;
    const SOpenGLES2SavedState& top = *m_currentSnapshot;
    if (top.LightingEnable != 0)
        key.PixelFlags |= SPF_PIXEL_LIGHTING;

    // Layer 0 is fetched again here, so the loop treats all layers alike. A failure part of the
    // way returns 0 with the earlier layers' stages already in the pass.
    for (uint32_t n = 0; n < layers; ++n)
    {
        STerrainLayer layer;
        if (terrain->GetLayer(n, &layer) == 0 ||
            AddTerrainLayer(layer.Texture, layer.Mask, info, layer.ScaleU, layer.ScaleV,
                            layer.Rotation) == 0)
            return 0;
    }
    // The light map comes from the snapshot, not from the terrain material, and has to follow the
    // layers so that their stage positions do not shift. The flag is set only once its stage has
    // been bound.
    if (top.LightMap != nullptr)
    {
        SPixelStageProperty* stage = BindNextStage(top.LightMap, nullptr);
        if (stage == nullptr)
            return 0;
        stage->HasTexMatrix = 0;
        AdvanceRecords(state);
        key.PixelFlags |= SPF_LIGHT_MAP;
    }
    return 1;
}

// Adds one texture and mask pair to the current pass. In both halves the stage's matrix flag is
// set between BindNextStage and AdvanceRecords, because the latter moves on from that stage.
int32_t SOpenGLES2RenderInterface::AddTerrainLayer(IMaterialSource* texture, IMaterialSource* mask,
                                                   SFilterInfo* info, float scaleU, float scaleV,
                                                   float rotation)
{
    if (IsBitmap(texture) == 0 || IsBitmap(mask) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    // This overwrites the transform in the caller's info, so each layer replaces the one before it
    // and the info leaves with the last layer's matrix.
    info->HasTransform = 1;
    info->TexMatrix = LayerMatrix(scaleU, scaleV, rotation);
    SPixelStageProperty* stage = BindNextStage(texture, info);
    if (stage == nullptr)
        return 0;
    stage->HasTexMatrix = 1;
    AdvanceRecords(state);
    // The mask covers the whole terrain: untransformed coordinates.
    stage = BindNextStage(mask, nullptr);
    if (stage == nullptr)
        return 0;
    stage->HasTexMatrix = 0;
    AdvanceRecords(state);
    return 1;
}

// ---- Water ----

int32_t SOpenGLES2RenderInterface::CompileFluidMaterial(IMaterialSource* material,
                                                        SFilterInfo* info)
{
    // Common entry of both water modes. It checks the kind and reads the fields first, which is
    // what allows CompileSimpleFluid, CompileFullFluid and AddFluidReflection to use
    // AsFluidMaterial() without a null check; they must not be called with another kind of
    // material.
    SFluidMaterialFields fluid;
    if (SMaterialKind::Is<SMaterialKind::SFluidMaterial>(material) == 0 ||
        SReadFields(material->AsFluidMaterial(), &fluid) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    state.ShaderConfig.PixelClass = SPC_STAGE_COMBINER;
    const int32_t result =
        fluid.FullMode != 0 ? CompileFullFluid(material) : CompileSimpleFluid(material, info);
    if (result == 0)
        return 0;
    SMaterialRenderFields fields;
    material->GetRenderFields(&fields);
    // The shared settings come after the mode's compile on purpose: they replace what it left.
    // Full mode, for instance, sets DepthWrite to 0, and the material's own DepthWrite field then
    // decides the final value.
    ApplyAlphaBlendOverride(state, fields);
    state.AlphaTestEnable = 1;
    state.DepthWrite = fluid.DepthWrite;
    state.DepthFunc = GL_LEQUAL;
    return 1;
}

// Draws ground and surface in one pass: the ground's compile fills the first stages and the
// surface is appended as one more. The ground may be a final material or anything
// CompileTexturedMaterial accepts.
int32_t SOpenGLES2RenderInterface::CompileSimpleFluid(IMaterialSource* material, SFilterInfo* info)
{
    SFluidMaterialFields fluid;
    material->AsFluidMaterial()->GetFields(&fluid);
    // The ground is drawn first; the surface lays its alpha over it.
    const int32_t ground = SMaterialKind::Is<SMaterialKind::SFinalMaterial>(fluid.Ground) != 0
                               ? CompileFinalMaterial(fluid.Ground, info)
                               : CompileTexturedMaterial(fluid.Ground, info);
    if (ground == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    // The surface can only join the ground if the ground compiled to exactly one material state
    // and left a texture unit free; otherwise the water fails as a whole. This is tested before
    // the missing-surface case, so it binds even when there is only ground.
    if (m_currentSnapshot->MaterialStateCount != 1 || state.TextureUnitsUsed >= MaxTextureUnits())
        return 0;
    if (fluid.Surface == nullptr)
        return 1;
    SPixelStageProperty* stage = BindFluidSurface(fluid.Surface);
    if (stage == nullptr)
        return 0;
    // BindFluidSurface left the colour operation passing the current colour through. With a
    // TFactor that operation is replaced by one between the current colour and the TFactor, while
    // the alpha part of the stage stays as it was. This must happen before AdvanceRecords.
    if (fluid.UseTFactor != 0)
    {
        stage->ColorArg2 = ARG_TFACTOR;
        state.TFactor = fluid.TFactorColor;
        stage->ColorOp = WaterOp(fluid.TFactorOp);
    }
    AdvanceRecords(state);
    ApplyAlphaBlend(state);
    return 1;
}

// Builds up to four stages in a fixed order: bump, reflection, ground, surface. Each works on the
// result of those before it, so they cannot be reordered. Bump, reflection and surface are
// optional and skipped when absent, whereas a ground that is present but cannot be bound fails the
// compile.
int32_t SOpenGLES2RenderInterface::CompileFullFluid(IMaterialSource* material)
{
    SFluidMaterialFields fluid;
    material->AsFluidMaterial()->GetFields(&fluid);
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;

    SFilterInfo bumpInfo;
    if (IMaterialSource* bump = WaterTexture(fluid.Bump, &bumpInfo))
    {
        SPixelStageProperty* stage = BindNextStage(bump, &bumpInfo);
        if (stage == nullptr)
            return 0;
        // The bump stage passes the current alpha through and works only on the colour side; the
        // shader finds its offset, scale and matrix in the pass state, not in the stage.
        WriteStage(*stage, OP_BUMP, ARG_TEXTURE, ARG_CURRENT, OP_SELECT_ARG1, ARG_CURRENT, KEEP);
        stage->IsBumpStage = 1;
        state.BumpOffset = fluid.BumpOffset;
        state.BumpScale = fluid.BumpScale;
        static constexpr float UNTURNED[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        // The turn is the product of time and speed, so time 2 with a RotateSpeed of 0.5 gives 1.
        // Without Rotate the identity 2x2 matrix leaves the bump directions as sampled.
        if (fluid.Rotate != 0)
            SetTurningBumpMatrix(state.BumpMatrix, fluid.Time * fluid.RotateSpeed,
                                 fluid.RotateScale);
        else
            SetBumpMatrix(state.BumpMatrix, UNTURNED);
        AdvanceRecords(state);
    }
    if (fluid.Reflection != nullptr && AddFluidReflection(material) == 0)
        return 0;
    // The ground is combined with what bump and reflection produced. The last finished stage is
    // redirected to Temp so that the ground's stage can read that result as its first argument.
    if (fluid.Ground != nullptr)
    {
        // What the stages so far made waits in Temp while the ground is sampled.
        if (key.StageCount > 0 &&
            key.StageCount <= static_cast<int32_t>(SPreShaderConfig::STAGE_COUNT))
            key.Stages[key.StageCount - 1].ResultArg = ARG_TEMP;
        SFilterInfo groundInfo;
        SPixelStageProperty* stage =
            BindNextStage(WaterTexture(fluid.Ground, &groundInfo), &groundInfo);
        if (stage == nullptr)
            return 0;
        WriteStage(*stage, WaterBaseOp(fluid.GroundOp), ARG_TEMP, ARG_TEXTURE, OP_MODULATE,
                   ARG_TEMP, ARG_TEXTURE);
        // The ground reads the first coordinate set, while the surface, through BindFluidSurface,
        // reads the second.
        stage->TexCoordSource = 0;
        AdvanceRecords(state);
    }
    SFilterInfo surfaceInfo;
    if (IMaterialSource* surface = WaterTexture(fluid.Surface, &surfaceInfo))
    {
        if (BindFluidSurface(surface) == nullptr)
            return 0;
        AdvanceRecords(state);
    }
    // These run last so that they hold over whatever binding the stages set up.
    // CompileFluidMaterial then writes its own depth and alpha-test values over some of them.
    state.DepthWrite = 0;
    state.TwoSided = 0;
    SetAlphaTest(state, 0);
    state.AlphaRef = 0;
    ApplyAlphaBlend(state);
    return 1;
}

// Returns the stage still open, or null if it could not be bound. The caller has to call
// AdvanceRecords itself, which gives CompileSimpleFluid the chance to change the colour operation
// first.
SPixelStageProperty* SOpenGLES2RenderInterface::BindFluidSurface(IMaterialSource* surface)
{
    SPixelStageProperty* stage = BindNextStage(surface, nullptr);
    if (stage == nullptr)
        return nullptr;
    // The colour so far, with the surface's alpha laid over it, at the second coordinates.
    WriteStage(*stage, OP_SELECT_ARG1, ARG_CURRENT, KEEP, OP_MODULATE, ARG_CURRENT, ARG_TEXTURE);
    stage->TexCoordSource = 1;
    return stage;
}

// Adds the reflection as a stage whose coordinates come from a projection. World stands left of
// the reflection matrix, so a local position is taken to world space first and projected from
// there.
int32_t SOpenGLES2RenderInterface::AddFluidReflection(IMaterialSource* material)
{
    SFluidMaterialFields fluid;
    material->AsFluidMaterial()->GetFields(&fluid);
    SOpenGLES2MaterialState& state = CurrentPass();
    // The reflection is sampled at the projected position, not bound as a material texture.
    SPixelStageProperty* stage =
        OpenProjectedStage(state, fluid.Reflection, 1,
                           SMatrixMultiply(m_currentSnapshot->World, fluid.ReflectionMatrix));
    if (stage == nullptr)
        return 0;
    WriteStage(*stage, OP_SELECT_ARG1, ARG_TEXTURE, KEEP, OP_SELECT_ARG1, ARG_TEXTURE, KEEP);
    // OpenProjectedStage is used in place of BindNextStage, so the texture flag and the unit count
    // are set here by hand. Without the count, later checks against MaxTextureUnits would see one
    // unit too few.
    stage->HasTexture = 1;
    ++state.TextureUnitsUsed;
    // The stage starts as the plain reflection colour; a TFactor turns it into a combination of
    // reflection and TFactor, with the reflection's alpha untouched. TFactorOp 2, 7, 8 or 11
    // choose their own operation, others multiply.
    if (fluid.UseTFactor != 0)
    {
        stage->ColorArg2 = ARG_TFACTOR;
        state.ShaderConfig.PixelFlags |= SPF_TFACTOR_IN_STAGES;
        state.TFactor = fluid.TFactorColor;
        stage->ColorOp = WaterOp(fluid.TFactorOp);
    }
    AdvanceRecords(state);
    return 1;
}

// ---- Dissolving materials ----

int32_t SOpenGLES2RenderInterface::CompileCorrosionMaterial(IMaterialSource* material,
                                                            SFilterInfo* info)
{
    // Compiles the base material into the pass first and then adds the dissolve to it: shader
    // flags, parameters and the noise texture. The order matters because the noise is attached to
    // the last sampler the base made.
    SCorrosionMaterialFields corrosion;
    if (SReadFields(material->AsCorrosionMaterial(), &corrosion) == 0 ||
        corrosion.Base == nullptr || IsBitmap(corrosion.NoiseTexture) == 0)
        return 0;
    if (CompileByKind(corrosion.Base, info, WRAP_FINAL | WRAP_PARTICLE) == 0)
        return 0;

    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    // Submodes 1 to 3 have flags of their own; 0 and every value above 3 mean adding. The noise
    // modes below follow the same scheme with a separate set of flags.
    const auto colorFlag = [](uint32_t subMode)
    {
        switch (subMode)
        {
        case 1:
            return SPF_CORROSION_COLOR_BLEND;
        case 2:
            return SPF_CORROSION_COLOR_BRIGHTEN;
        case 3:
            return SPF_CORROSION_COLOR_DARKEN;
        default:
            return SPF_CORROSION_COLOR_ADD;
        }
    };
    const auto noiseFlag = [](uint32_t noiseMode)
    {
        switch (noiseMode)
        {
        case 1:
            return SPF_CORROSION_NOISE_BLEND;
        case 2:
            return SPF_CORROSION_NOISE_BRIGHTEN;
        case 3:
            return SPF_CORROSION_NOISE_DARKEN;
        default:
            return SPF_CORROSION_NOISE_ADD;
        }
    };
    // ColorMode 1 uses the colour alone, 2 the noise alone, 3 both, and other values neither. In
    // mode 3 with ColorSubMode 3 and NoiseMode 3, the noise darkens and the colour is given the
    // brighten flag.
    switch (corrosion.ColorMode)
    {
    case 1:
        key.PixelFlags |= colorFlag(corrosion.ColorSubMode);
        break;
    case 2:
        key.PixelFlags |= noiseFlag(corrosion.NoiseMode);
        break;
    case 3:
        // With the noise as well, the darkening colour mode brightens like mode 2.
        key.PixelFlags |= noiseFlag(corrosion.NoiseMode);
        key.PixelFlags |= colorFlag(corrosion.ColorSubMode == 3 ? 2 : corrosion.ColorSubMode);
        break;
    default:
        break;
    }
    // The parameters are copied into the pass, so the corrosion material need not outlive this
    // compile; CompileCorrosionParticleMaterial depends on that when it releases its temporary
    // one.
    state.CorrosionThreshold = corrosion.Threshold;
    for (int32_t i = 0; i < 4; ++i)
        state.CorrosionColor[i] = corrosion.Color[i];
    for (int32_t i = 0; i < 2; ++i)
    {
        state.CorrosionUVOffset[i] = corrosion.UVOffset[i];
        state.CorrosionUVScale[i] = corrosion.UVScale[i];
    }
    state.CorrosionParamY = corrosion.ParamY;

    // The noise has no sampler entry of its own but rides on the last one, so a base that made
    // none cannot dissolve. With two samplers it goes to Samplers[1]; the upper bound keeps the
    // index inside the array.
    if (state.SamplerCount == 0 || state.SamplerCount > SOpenGLES2MaterialState::MAX_SAMPLERS)
        return 0;
    SOpenGLES2Sampler& last = state.Samplers[state.SamplerCount - 1];
    last.NoiseTexture = GetMaterialTexture(corrosion.NoiseTexture);
    if (last.NoiseTexture == nullptr)
        return 0;
    key.VertexFlags |= SVF_CORROSION;
    return 1;
}

// Builds a temporary corrosion material around the particle and compiles that.
// CompileCorrosionMaterial passes WRAP_PARTICLE, so the base is compiled as a particle and does
// not come back to this method.
int32_t SOpenGLES2RenderInterface::CompileCorrosionParticleMaterial(IMaterialSource* material,
                                                                    SFilterInfo* info)
{
    SCorrosionParticleMaterialFields particle;
    if (SReadFields(material->AsCorrosionParticleMaterial(), &particle) == 0 ||
        particle.NoiseTexture == nullptr)
        return 0;
    // The particle dissolves as a corrosion material over itself, which compiles it as the
    // particle it also is.
    IMaterialSource* corrosion = CreateMaterial("SCorrosionMaterial");
    ICorrosionMaterialSource* corrosionView =
        corrosion != nullptr ? corrosion->AsCorrosionMaterial() : nullptr;
    if (corrosionView == nullptr)
    {
        ReleaseMaterial(corrosion);
        return 0;
    }
    SCorrosionMaterialFields fields;
    // Mode 2 takes the noise flag only, so the colour and its submode can stay at their defaults.
    fields.ColorMode = 2;
    fields.NoiseMode = particle.NoiseMode;
    fields.Base = material;
    fields.NoiseTexture = particle.NoiseTexture;
    // The offset is given as a direction and a common scale: OffsetU 0.5 with OffsetScale 2 gives
    // a u offset of 1.0. The UV scale is passed on as it is.
    fields.UVOffset[0] = particle.OffsetU * particle.OffsetScale;
    fields.UVOffset[1] = particle.OffsetV * particle.OffsetScale;
    fields.UVScale[0] = particle.UVScale[0];
    fields.UVScale[1] = particle.UVScale[1];
    fields.Threshold = particle.Threshold;
    fields.ParamY = particle.ParamY;
    corrosionView->SetFields(fields);
    const int32_t result = CompileCorrosionMaterial(corrosion, info);
    // The reference is dropped only after the compile has read the fields, and on success and
    // failure alike.
    ReleaseMaterial(corrosion);
    return result;
}

// ---- Normal maps ----

int32_t SOpenGLES2RenderInterface::AddSamplerOnly(IMaterialSource* material, int32_t* index)
{
    // Gives a texture a sampler without opening a stage, and reports the sampler's position for
    // the shader key. On failure neither the counts nor `*index` change, so the entry is free for
    // the next attempt.
    SOpenGLES2MaterialState& state = CurrentPass();
    if (state.SamplerCount >= SOpenGLES2MaterialState::MAX_SAMPLERS)
        return 0;
    SOpenGLES2Sampler& sampler = state.Samplers[state.SamplerCount];
    sampler.Texture = GetMaterialTexture(material);
    if (sampler.Texture == nullptr)
        return 0;
    ++state.TextureUnitsUsed;
    *index = static_cast<int32_t>(state.SamplerCount);
    ++state.SamplerCount;
    return 1;
}

// Compiles the base and then adds normal and optional specular map. A map that cannot be added
// fails the compile even if the base succeeded, and a base that failed still has its maps added
// before its 0 is returned.
int32_t SOpenGLES2RenderInterface::CompileNormalMapMaterial(IMaterialSource* material,
                                                            SFilterInfo* info)
{
    SNormalMapMaterialFields normalMap;
    if (SReadFields(material->AsNormalMapMaterial(), &normalMap) == 0 ||
        normalMap.Base == nullptr || normalMap.NormalMap == nullptr)
        return 0;
    // The maps are added whatever the base's compile gave; its result is the compile's.
    const int32_t result = SMaterialKind::Is<SMaterialKind::SFinalMaterial>(normalMap.Base) != 0
                               ? CompileFinalMaterial(normalMap.Base, info)
                               : CompileTexturedMaterial(normalMap.Base, info);
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    // The maps take samplers of their own, outside the stages.
    if (AddSamplerOnly(normalMap.NormalMap, &key.NormalMapTexture) == 0)
        return 0;
    // LightParams travel through the snapshot, not the material state: the CameraPos uniform is
    // read from the top snapshot at draw time, so this replaces whatever camera position stood
    // there.
    for (int32_t i = 0; i < 3; ++i)
        m_currentSnapshot->CameraPos[i] = normalMap.LightParams[i];
    // Rim light and tangent frame are requested only together with a specular map. A RimLight
    // setting without that map sets no flag here.
    if (normalMap.SpecularMap != nullptr)
    {
        if (AddSamplerOnly(normalMap.SpecularMap, &key.SpecularMapTexture) == 0)
            return 0;
        state.SpecularPower[0] = normalMap.SpecularPower[0];
        state.SpecularPower[1] = normalMap.SpecularPower[1];
        if (normalMap.RimLight != 0)
            key.VertexFlags |= SVF_RIM_LIGHTING;
        key.VertexFlags |= SVF_TANGENT_FRAME;
    }
    return result;
}

// ---- Edge, depth pass and shadow ----

int32_t SOpenGLES2RenderInterface::CompileEdgeMaterial(IMaterialSource* material, SFilterInfo* info)
{
    // Puts the edge colour over any source it can wrap. Its flag, colour and eye direction are
    // written before the source is compiled into the same pass; a missing source returns 0 with
    // those values already set.
    SEdgeMaterialFields edge;
    if (SReadFields(material->AsEdgeMaterial(), &edge) == 0)
        return 0;
    SOpenGLES2MaterialState& state = CurrentPass();
    state.ShaderConfig.PixelFlags |= SPF_EDGE_COLOR;
    state.EdgeColor = edge.EdgeColor;
    for (int32_t i = 0; i < 3; ++i)
        state.EyeDir[i] = edge.EyeDir[i];
    if (edge.Source == nullptr)
        return 0;
    const int32_t result =
        CompileByKind(edge.Source, info, WRAP_FINAL | WRAP_NORMAL_MAP | WRAP_PARTICLE);
    // The blend follows the source's compile, which sets up the same pass and could otherwise
    // replace it. It is applied whatever the compile returned.
    if (edge.Blend != 0)
        ApplyAlphaBlend(state);
    return result;
}

// Writes depth with as little shading as possible. The source's colour is ignored; only its alpha
// test, reference and sidedness are taken over, and without a source those three stay as the pass
// had them.
int32_t SOpenGLES2RenderInterface::CompileZPassMaterial(IMaterialSource* material,
                                                        SFilterInfo* info)
{
    (void)info;
    SZPassMaterialFields zpass;
    if (SReadFields(material->AsZPassMaterial(), &zpass) == 0)
        return 0;
    const SMaterialRenderFields source = FieldsOf(zpass.Source);
    // An alpha-tested source keeps its holes: its texture is sampled for the test.
    SFilterInfo textureInfo;
    // The texture is compiled only for an alpha-tested source. A solid source needs no sampling,
    // even when it has a texture.
    IMaterialSource* texture = SGetMaterial<SMaterialKind::STexture>(zpass.Source, &textureInfo);
    if (texture != nullptr && source.AlphaTest != 0 &&
        CompileTexturedMaterial(texture, &textureInfo) == 0)
        return 0;

    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    // The flags are assigned, not added, after the texture's compile, so that none of the shading
    // flags it may have set reach the depth program. The alpha-test flag is put back below when
    // the source needs it.
    key.PixelFlags = 0;
    key.PixelClass = SPC_DEPTH;
    state.DepthWrite = 1;
    if (zpass.Source != nullptr)
    {
        state.AlphaTestEnable = source.AlphaTest;
        if (source.AlphaTest != 0)
            key.PixelFlags = SPF_ALPHA_TEST;
        // Only the low byte is kept: a reference of 300 would become 44.
        state.AlphaRef = static_cast<uint8_t>(source.AlphaRef & 0xFF);
        state.TwoSided = source.TwoSided;
    }
    ApplyAdditiveBlend(state);
    return 1;
}

// Creates a scratch material on first use and keeps it in the slot for later shadows. A failed
// creation leaves the slot null, so the next call tries again.
IMaterialSource* SOpenGLES2RenderInterface::ShadowScratch(IMaterialSource** slot,
                                                          const char* className)
{
    if (*slot == nullptr)
        *slot = CreateMaterial(className);
    return *slot;
}

int32_t SOpenGLES2RenderInterface::CompileShadowMaterial(IMaterialSource* material,
                                                         SFilterInfo* info)
{
    (void)info;
    SShadowMaterialFields shadow;
    if (SReadFields(material->AsShadowMaterial(), &shadow) == 0)
        return 0;
    CurrentPass().ShaderConfig.PixelFlags |= SPF_UNUSED_10;
    // Shadows are tried from most to least detailed: the outline of a final material, then a
    // texture's alpha, then a flat colour. The first that fits is used, and its failure is
    // returned without trying the next.
    if (IMaterialSource* final = ShadowFinal(shadow.Source))
        return CompileFinalShadow(final, shadow.ShadowColor);

    IMaterialSource* source = shadow.Source;
    SNormalMapMaterialFields normalMap;
    // A normal-mapped source with a final base was handled above, so this unwraps the remaining
    // ones. The normal map itself has no influence on the shadow.
    if (SMaterialKind::Is<SMaterialKind::SNormalMapMaterial>(source) != 0 &&
        SReadFields(source->AsNormalMapMaterial(), &normalMap) != 0)
        source = normalMap.Base;
    SFilterInfo textureInfo;
    IMaterialSource* texture = SGetMaterial<SMaterialKind::STexture>(source, &textureInfo);
    const SMaterialRenderFields fields = FieldsOf(texture);
    // The texture matters only if its alpha cuts or blends. An opaque texture falls through to the
    // flat colour, which needs no sampling.
    if (texture != nullptr && (fields.AlphaTest != 0 || fields.BlendMode == 2))
        return CompileTextureShadow(texture, textureInfo, shadow.ShadowColor);
    return CompileColorShadow(shadow.ShadowColor);
}

// Borrows the shared scratch material, gives it the shadow colour and the source's opacity,
// compiles it and empties it again. Since all final shadows share this scratch, it must not be in
// use by another compile at the same time.
int32_t SOpenGLES2RenderInterface::CompileFinalShadow(IMaterialSource* final, uint32_t shadowColor)
{
    IMaterialSource* scratch = ShadowScratch(&m_shadowFinal, "SFinalMaterial");
    IMaterialSource* color = ShadowScratch(&m_shadowDiffuseColor, "SConstColor");
    IFinalMaterialSource* scratchView = scratch != nullptr ? scratch->AsFinalMaterial() : nullptr;
    IColorArgumentSource* colorView = color != nullptr ? color->AsColorArgument() : nullptr;
    IFinalMaterialSource* source = final->AsFinalMaterial();
    if (scratchView == nullptr || colorView == nullptr || source == nullptr)
        return 0;

    // The outline in the shadow colour, with the holes of the source's opacity or of its
    // alpha-tested diffuse.
    colorView->SetColor(shadowColor);
    scratchView->SetDiffuse(color);
    SMaterialRenderFields scratchFields;
    // An explicit opacity takes precedence and leaves the render fields at their defaults. Only
    // without one does an alpha-tested diffuse serve as opacity, bringing its alpha reference
    // along; otherwise the shadow is solid.
    if (source->GetOpacity() != nullptr)
    {
        scratchView->SetOpacity(source->GetOpacity());
    }
    else
    {
        const SMaterialRenderFields diffuse = FieldsOf(source->GetDiffuse());
        if (source->GetDiffuse() != nullptr && diffuse.AlphaTest != 0)
        {
            scratchView->SetOpacity(source->GetDiffuse());
            scratchFields.AlphaTest = 1;
            scratchFields.AlphaRef = diffuse.AlphaRef;
        }
    }
    scratch->SetRenderFields(scratchFields);
    SFilterInfo identity;
    const int32_t result = CompileFinalMaterial(scratch, &identity);
    SOpenGLES2MaterialState& state = CurrentPass();
    if (result != 0)
        state.TwoSided = 1;
    // Every shadow compile starts from the same scratch: no inputs, the base's render fields.
    scratchView->SetDiffuse(nullptr);
    scratchView->SetOpacity(nullptr);
    scratch->SetRenderFields(SMaterialRenderFields());

    // Set after the compile, which would otherwise leave the final material's own blend, depth
    // test and pixel class in the pass.
    ApplyAdditiveBlend(state);
    state.DepthFunc = GL_ALWAYS;
    state.ShaderConfig.PixelClass = SPC_STAGE_COMBINER;
    return result;
}

int32_t SOpenGLES2RenderInterface::CompileTextureShadow(IMaterialSource* texture,
                                                        const SFilterInfo& info,
                                                        uint32_t shadowColor)
{
    SOpenGLES2MaterialState& state = CurrentPass();
    SPreShaderConfig& key = state.ShaderConfig;
    SPixelStageProperty* stage = BindNextStage(texture, &info);
    if (stage == nullptr)
        return 0;
    // The shadow colour with the texture's alpha.
    state.TFactor = shadowColor;
    // Colour comes from the TFactor and alpha from the texture, so the texture's own colours never
    // show in the shadow.
    WriteStage(*stage, OP_SELECT_ARG1, ARG_TFACTOR, KEEP, OP_SELECT_ARG1, ARG_TEXTURE, KEEP);
    // Alpha test, reference and depth write follow the texture, so the shadow has the same holes
    // as the drawn object; sidedness, depth test and blend are fixed for shadows.
    const SMaterialRenderFields fields = FieldsOf(texture);
    state.TwoSided = 1;
    state.DepthWrite = fields.DepthWrite;
    SetAlphaTest(state, fields.AlphaTest);
    key.PixelFlags |= SPF_TFACTOR_IN_STAGES;
    state.AlphaRef = static_cast<uint8_t>(fields.AlphaRef & 0xFF);
    state.DepthFunc = GL_ALWAYS;
    ApplyAdditiveBlend(state);
    AdvanceRecords(state);
    key.PixelClass = SPC_STAGE_COMBINER;
    return 1;
}

// The fallback for sources without usable alpha. It uses a scratch colour separate from the one
// CompileFinalShadow plugs into its scratch, and sets the colour anew each time, so nothing
// carries over from an earlier shadow.
int32_t SOpenGLES2RenderInterface::CompileColorShadow(uint32_t shadowColor)
{
    IMaterialSource* color = ShadowScratch(&m_shadowColor, "SConstColor");
    IColorArgumentSource* colorView = color != nullptr ? color->AsColorArgument() : nullptr;
    if (colorView == nullptr)
        return 0;
    colorView->SetColor(shadowColor);
    SFilterInfo info;
    if (CompileTexturedMaterial(color, &info) == 0)
        return 0;
    // As with the other shadows, the state is adjusted only after the compile, so that these
    // values are the ones that remain.
    SOpenGLES2MaterialState& state = CurrentPass();
    state.TwoSided = 1;
    state.DepthFunc = GL_ALWAYS;
    ApplyAdditiveBlend(state);
    state.ShaderConfig.PixelClass = SPC_STAGE_COMBINER;
    return 1;
}
