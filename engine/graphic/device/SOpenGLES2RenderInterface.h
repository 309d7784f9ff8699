#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SOpenGLES2MaterialState.h"
#include "engine/graphic/device/SOpenGLES2MaterialStatePool.h"
#include "engine/graphic/device/SOpenGLES2SavedState.h"

class SOpenGLES2Adapter;
class SOpenGLES2Program;
class SOpenGLES2Resource;
class SOpenGLES2Texture;
class IFinalMaterialSource;
struct SParticleMaterialFields;
struct SFilterInfo;
struct SMaterialRenderFields;
struct SOpenGLES2DeviceState;
struct SOpenGLES2TextureUnit;
struct SUniformLocaltion;

/// The OpenGL ES 2 render interface. The adapter holds the one instance,
/// resets it at the start of each frame and hands it out from BeginRender.
/// Render state lives in a stack of 32 snapshots whose base is the frame's
/// own; setters only write the top snapshot, and GL render state waits for
/// the draw, except where an operation says it acts at once. Material states
/// come from a pool and are held by the snapshots by reference count. Render
/// thread only; no locks.
class SOpenGLES2RenderInterface : public IRenderInterface
{
public:
    /// Entries of the snapshot stack.
    static constexpr uint32_t STACK_SIZE = 32;
    /// Most skinning matrices a draw takes.
    static constexpr uint32_t MAX_BONES = 24;
    /// Lights a set may hold (indices 0..7).
    static constexpr uint32_t MAX_LIGHTS = 8;

    /// The snapshots and the template state constructed, every field at its default.
    explicit SOpenGLES2RenderInterface(SOpenGLES2Adapter* adapter);
    /// Deletes every material state, releases the viewport mask.
    ~SOpenGLES2RenderInterface();
    SOpenGLES2RenderInterface(const SOpenGLES2RenderInterface&) = delete;
    SOpenGLES2RenderInterface& operator=(const SOpenGLES2RenderInterface&) = delete;

    void PushState() override;
    void PopState() override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    /// Colour: scissor off, all channels written, then the colour cleared; depth: writes on
    /// and the depth test enabled; stencil: every bit written. The device-state records take
    /// the masks forced here. One glClear, also with no flag set.
    void Clear(uint32_t colorFlag, const uint32_t* color, uint32_t depthFlag, uint32_t stencilFlag,
               uint32_t stencilValue, float depth) override;
    /// Binds the target's frame buffer and sets the viewport to the target's size (3/2 of it
    /// when the quality row enlarges render targets); 1 also when it has no frame buffer or is
    /// bound already (nothing changes then). 0 with a warning when it has no GPU texture.
    int32_t SetRenderTarget(IMaterialSource* target) override;
    void SetCullMode(uint32_t mode) override;
    void SetAmbientColor(const uint32_t* color) override;
    void SetLighting(uint32_t enable, uint32_t doubleModulate, uint32_t vertexColorModulate,
                     uint32_t doubleIntensity, IMaterialSource* lightMap,
                     uint32_t lightMapTexCoord) override;
    /// Index 0 drops the lights set before. The one point light is the first after that; a
    /// later directional light replaces an earlier one. Ignored: an index above 7, a kind of 2
    /// or above, a kind other than directional while the quality row has no point lights. A
    /// null record drops both lights.
    void SetLight(uint32_t index, const SRenderLight* light) override;
    void SetFog(uint32_t enable, const uint32_t* color, float start, float end) override;
    void Reserved1() override {}
    void SetTransform(uint32_t kind, const SMatrix4* matrix) override;
    void SetDepthBias(uint32_t flag, float factor, float units) override;
    void Reserved2() override {}
    void Reserved3() override {}
    void SetGrayOutput(uint32_t flag) override { m_grayOutput = flag; }
    /// With a vertex type of 12 or 18 and lighting on, the current material state is marked
    /// lit first.
    int32_t SetVertexFormat(uint32_t vertexType, SVertexStream* const* streams) override;
    /// The stream's data is appended to the slot's buffer, unless the slot holds a flushed
    /// batch: the stream is then drawn from its recorded offset.
    int32_t SetVertexStream(uint32_t vertexType, SVertexStream* stream, uint32_t slot) override;
    /// Dynamic streams are appended to dynamic slot 0. The declaration, offsets and vertex
    /// type of the last single-stream binding stay.
    int32_t SetVertexStreams(uint32_t vertexType, SVertexStream* const* streams,
                             uint32_t count) override;
    /// Also sets the stream's start offset to 0.
    int32_t SetIndexStream(SIndexStream* stream) override;
    int32_t SetDynamicIndexStream(SIndexStream* stream, uint32_t slot) override;
    /// The top snapshot's states are released and one copy of the template takes their
    /// place, into which the material's kind compiles (a textured or a final material); after
    /// a success the viewport mask joins the last sampler. The compile's result, or 0 when no
    /// kind is found (the template copy stays); a failed compile leaves its partial pass.
    int32_t SetMaterial(IMaterialSource* material) override;
    /// Draws with the top snapshot's one material state: the state is prepared and applied,
    /// then points (type 0), lines (1), triangles (3), a strip (4) or a fan (5) are drawn,
    /// indexed when an index buffer is bound; other types draw nothing and succeed. With
    /// depth of field on, a blending state is drawn again into destination alpha only. 0
    /// without drawing when the snapshot holds no state or several, or preparing or applying
    /// fails. The last two values are not read.
    int32_t DrawPrimitive(uint32_t primitiveType, uint32_t firstVertex, uint32_t primitiveCount,
                          uint32_t firstIndex, uint32_t vertexCount,
                          uint32_t lowestVertex) override;
    /// A count below 0 counts as 0; a null array keeps none.
    void SetBoneMatrices(int32_t count, const SMatrix4* matrices) override;
    void SetDepthFuncOverride(uint32_t flag, int32_t compareIndex) override;
    int32_t SetScissor(uint32_t flag, int32_t top, int32_t bottom, int32_t left,
                       int32_t right) override;
    int32_t Reserved4() override { return 1; }
    int32_t Reserved5() override { return 0; }
    void SetDepthOfField(uint32_t flag, float nearDistance, float focusDistance,
                         float farDistance) override;
    void SetVertexStreamUsage(uint32_t mode, uint32_t slot) override;
    void UpdateVertexStream(SVertexStream* stream, uint32_t slot) override;
    void SetIndexStreamUsage(uint32_t mode, uint32_t slot) override;
    void UpdateIndexStream(SIndexStream* stream, uint32_t slot) override;
    void SetMirror(uint32_t flag) override { m_mirror = flag; }
    void SetViewportMask(IMaterialSource* mask) override;

    /// Starts a frame on a target of `width` x `height` pixels: the base snapshot renders into
    /// the adapter's default frame buffer with that viewport, and the frame works in a copy of
    /// it pushed on top. No GL call: the adapter binds the frame buffer.
    void BeginFrame(int32_t width, int32_t height);
    /// Ends the frame: pops back to the base.
    void EndFrame();

    /// Writes the GL state a draw of `state` wants into the adapter's pending record and
    /// finishes the state's shader key (vertex type, gray, fog, lighting bits); `cullMode` is
    /// the snapshot's, `firstPass` 0 for the depth-of-field alpha pass. 1, or 0 when no stream
    /// is bound or the key has no program.
    int32_t PrepareDraw(SOpenGLES2MaterialState* state, uint32_t cullMode, uint32_t firstPass);
    /// Brings GL to the pending record, sending only what differs from the mirror of GL (the
    /// element-array binding always), binds the program with its uniforms and the textures of
    /// up to eight units. 1, or 0 without a vertex binding or a program; what was changed by
    /// then stays changed and recorded.
    int32_t ApplyState(SOpenGLES2MaterialState* state);
    /// Computes uniform `id` of a draw of `state`, sends it to `entry`'s location and keeps it
    /// in the entry's cache. Sampler and texture-matrix ids (the units' own), 1, 2 and ids
    /// beyond 72 are ignored.
    void UploadUniform(int32_t id, SUniformLocaltion& entry, const SOpenGLES2MaterialState& state);
    /// UploadUniform, except that a value kept for comparison is not sent when it equals the
    /// entry's cache.
    void UploadUniformIfChanged(int32_t id, SUniformLocaltion& entry,
                                const SOpenGLES2MaterialState& state);
    /// Sets GL to the initial values of the device-state mirror and resets both records and
    /// the dirty flags; run at every context creation, so that the mirror and GL agree.
    void ResetDeviceState();
    /// A program was made current outside the draw: the next draw binds its own.
    void ForgetCurrentProgram();
    /// Programs, array buffers or textures were bound outside the draw, or programs and
    /// declarations freed: the next draw binds the program, the vertex binding and every
    /// texture unit again and sends every uniform.
    void ForgetDeviceBindings();
    /// Texture units a draw may use: the device's count, at most 8.
    uint32_t GetUsableTextureUnits() const;

    /// The material's GPU texture (borrowed), made on first use and uploaded again when the
    /// material's revision differs, stamped as used in this frame; null when the material has
    /// no texture or the upload fails.
    SOpenGLES2Texture* GetMaterialTexture(IMaterialSource* material);

    /// Drops every reference to `resource` (to every GPU object and vertex declaration when
    /// null) from the snapshots and the material states they hold, before the adapter destroys
    /// it: a snapshot that loses a bound buffer has no streams until they are bound again, and
    /// a sampler that loses its texture has none.
    void ForgetResource(const SOpenGLES2Resource* resource);

    /// The adapter that owns the interface (non-owning).
    SOpenGLES2Adapter* GetAdapter() const { return m_adapter; }
    /// The top snapshot, which every setter writes.
    SOpenGLES2SavedState* GetCurrentSnapshot() { return m_currentSnapshot; }
    const SOpenGLES2SavedState* GetCurrentSnapshot() const { return m_currentSnapshot; }
    /// Snapshot `index` (0..31); entry 0 is the frame's base.
    const SOpenGLES2SavedState& GetSnapshot(uint32_t index) const { return m_snapshots[index]; }
    /// The index of the top snapshot.
    uint32_t GetStackDepth() const { return m_stackDepth; }
    /// The template every new material state copies.
    const SOpenGLES2MaterialState& GetBaseMaterialState() const { return m_baseMaterialState; }
    /// The pool of free material states.
    const SOpenGLES2MaterialStatePool& GetStatePool() const { return m_statePool; }
    /// The skinning matrices waiting for the next draw, and how many.
    const SMatrix4* GetBonePalette() const { return m_bonePalette; }
    uint32_t GetBoneCount() const { return m_boneCount; }
    uint32_t GetDepthFuncOverride() const { return m_depthFuncOverride; }
    int32_t GetDepthFuncOverrideIndex() const { return m_depthFuncOverrideIndex; }
    uint32_t GetGrayOutput() const { return m_grayOutput; }
    /// Near, focus and far distances and the largest blur.
    const float* GetDofParams() const { return m_dofParams; }
    uint32_t GetDepthOfField() const { return m_depthOfField; }
    const float* GetNoiseSpeed() const { return m_noiseSpeed; }
    float GetNoiseDistortionPower() const { return m_noiseDistortionPower; }
    const float* GetNoiseHeightPower() const { return m_noiseHeightPower; }
    const float* GetNoiseTime2() const { return m_noiseTime2; }
    uint32_t GetMirror() const { return m_mirror; }
    /// The viewport mask material (borrowed; the interface holds a reference), or null.
    IMaterialSource* GetViewportMask() const { return m_viewportMask; }

private:
    // Drops the snapshot's material states (one reference each) and clears its entries.
    void ReleaseMaterialStates(SOpenGLES2SavedState& snapshot);
    // ForgetResource for one snapshot and the states it holds.
    void ForgetResource(SOpenGLES2SavedState& snapshot, const SOpenGLES2Resource* resource);
    // Tries the material kinds in order and compiles the first found; 0 when none is found.
    int32_t CompileFoundKind(IMaterialSource* material, SFilterInfo* info);
    // ---- Material compiles: every SetMaterial compiles afresh into the current pass, the
    // top snapshot's one state; nothing is allocated and nothing kept between compiles. ----
    friend class TMaterialCompilerProbe;

    // The pass a compile writes: the top snapshot's last state.
    SOpenGLES2MaterialState& CurrentPass();
    // Texture units a compile may fill: the units a draw can bind.
    uint32_t MaxTextureUnits() const { return GetUsableTextureUnits(); }
    // 1 while the pass has a free sampler record and a free stage record.
    static int32_t HasFreeRecord(const SOpenGLES2MaterialState& state);
    // The stage just written and its sampler become part of the pass.
    static void AdvanceRecords(SOpenGLES2MaterialState& state);
    // The sampler and stage records a stage is written into; null when all are taken.
    static SOpenGLES2Sampler* NextSampler(SOpenGLES2MaterialState& state);
    static SPixelStageProperty* NextStage(SOpenGLES2MaterialState& state);

    // Shared operations (SOpenGLES2RenderInterfaceMaterial.cpp).
    int32_t BindMaterialTexture(SOpenGLES2Sampler& sampler, SPixelStageProperty& stage,
                                IMaterialSource* material);
    void UpdateRenderSource(IMaterialSource* renderTarget);
    int32_t ApplyTexCoordInfo(SOpenGLES2Sampler& sampler, SOpenGLES2MaterialState& state,
                              SPixelStageProperty& stage, const SFilterInfo& info);
    static int32_t AllocTexMatrixBit(SPreShaderConfig& key);
    static void ApplyBlendMode(SOpenGLES2MaterialState& state, uint32_t blendMode);
    static uint32_t DepthFuncOf(uint32_t index);
    static void ApplyRenderStates(SOpenGLES2MaterialState& state,
                                  const SMaterialRenderFields& fields);
    int32_t CompileTexturedMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t AddLightMapStage(SOpenGLES2MaterialState& state, SPixelStageProperty& stage,
                             SOpenGLES2Sampler& sampler);
    void ApplyViewportMask();
    // The material a bitmap material is sampled from: its render source, brought up to date and
    // drawn, when it has one; else the material itself.
    IMaterialSource* ResolveRenderSource(IMaterialSource* material);
    // One line after the device's prefix, through the resource host.
    static void GraphicLine(const char* text);
    // Stage fields left as the template has them.
    static constexpr int32_t KEEP = -1;
    // Writes the colour operation and arguments and the alpha operation and arguments of a
    // stage; KEEP leaves a field alone.
    static void WriteStage(SPixelStageProperty& stage, int32_t colorOp, int32_t colorArg1,
                           int32_t colorArg2, int32_t alphaOp, int32_t alphaArg1,
                           int32_t alphaArg2);
    // Alpha blending: source alpha over the frame, fog as it is.
    static void ApplyAlphaBlend(SOpenGLES2MaterialState& state);
    // Additive blending with black fog.
    static void ApplyAdditiveBlend(SOpenGLES2MaterialState& state);
    // No blending: the pass replaces the frame, fog as it is.
    static void ApplyOpaqueBlend(SOpenGLES2MaterialState& state);
    // Alpha blending with the colour mask, when the fields override the blend for alpha.
    static void ApplyAlphaBlendOverride(SOpenGLES2MaterialState& state,
                                        const SMaterialRenderFields& fields);
    // The alpha test on or off, in the state and in the program's key.
    static void SetAlphaTest(SOpenGLES2MaterialState& state, uint32_t enable);
    // Culling, depth write and compare, and the alpha test and its reference from the fields.
    static void ApplySurfaceStates(SOpenGLES2MaterialState& state,
                                   const SMaterialRenderFields& fields);
    // The bump matrix turned by `angle` radians and scaled by `scale`.
    static void SetTurningBumpMatrix(SMatrix4& matrix, float angle, float scale);
    // The same four values (m00, m01, m10, m11) into `bump`.
    static void TurningBump(float angle, float scale, float* bump);
    // The bump matrix's four values (m00, m01, m10, m11) from `bump`.
    static void SetBumpMatrix(SMatrix4& matrix, const float* bump);
    // The stage samples at the pass's projected position (the automatic-coordinate matrix the
    // caller sets), divided by w when the sampler's texture is a cube map; 0 when no
    // coordinate matrix is free.
    static int32_t SetProjectedCoords(SPreShaderConfig& key, SPixelStageProperty& stage,
                                      const SOpenGLES2Sampler& sampler);
    // The pass's next stage, its sampler holding the texture of `material` (its render source
    // first when `resolve` is 1) sampled at the projected position `coordMatrix` gives, marked
    // as having a texture when there is one; null when the pass has no texture unit or
    // coordinate matrix left.
    SPixelStageProperty* OpenProjectedStage(SOpenGLES2MaterialState& state,
                                            IMaterialSource* material, int32_t resolve,
                                            const SMatrix4& coordMatrix);
    // The vertex colour modulates the pass when the snapshot asks for it, doubled with double
    // intensity.
    void ApplyVertexColor(SOpenGLES2MaterialState& state) const;
    // 1 while the pass has a texture unit left; else 0 after `line`.
    int32_t HasFreeUnit(const char* line);

    // Material trees (SOpenGLES2RenderInterfaceMaterialNode.cpp).
    int32_t CompileMaterialNode(IMaterialSource* node, SFilterInfo* info);
    int32_t CompileNodeAt(IMaterialSource* node, SFilterInfo* info, uint32_t depth);
    int32_t CompileBitmapNode(IMaterialSource* bitmap, const SFilterInfo& info);
    int32_t CompileVertexColorNode();
    int32_t CompileColorArgumentNode(IMaterialSource* argument);
    int32_t CompileBumpNode(IMaterialSource* bump);
    int32_t AddBumpInputStage(IMaterialSource* texture, const SFilterInfo& info,
                              uint32_t checkUnits);
    int32_t CompileBlendNode(IMaterialSource* blend, SFilterInfo* info, uint32_t depth);
    int32_t ApplyBlendMask(IMaterialSource* blend, int32_t* maskKind);

    // The final material (SOpenGLES2RenderInterfaceFinalMaterial.cpp).
    int32_t CompileFinalMaterial(IMaterialSource* material, SFilterInfo* info);
    // Binds the bitmap into the pass's next records and applies `info` when given; the stage
    // record, or null when the records are taken or binding or coordinates fail.
    SPixelStageProperty* BindNextStage(IMaterialSource* bitmap, const SFilterInfo* info);
    // Stage writers: each fills the pass's next sampler and stage records and leaves the
    // counters to the caller; 0 when the records are taken or the texture cannot be bound.
    int32_t AddAlphaStage(IMaterialSource* material, const SFilterInfo* info);
    int32_t AddSelfIllumStage(IMaterialSource* material, const SFilterInfo* info);
    int32_t AddSpecularStage(IMaterialSource* material, const SFilterInfo* info, int32_t levelKind);
    int32_t AddCombineStage(int32_t colorOp);
    // An alpha stage of `alpha`, then the combine stage by `colorOp` with the saved result; the
    // counters advanced after each.
    int32_t AddAlphaAndCombine(IMaterialSource* alpha, const SFilterInfo& info, int32_t colorOp);
    // The saved-result method: the result so far also goes to TempA.
    void SaveResult();
    // The final material's layers (0 fails the compile).
    int32_t AddFinalLightMap();
    int32_t AddOpacity(IMaterialSource* opacity);
    int32_t AddSelfIllumWithOpacity(IFinalMaterialSource* final, SFilterInfo* layerInfo);
    int32_t AddSelfIllumAlone(IFinalMaterialSource* final, SFilterInfo* layerInfo,
                              uint32_t* alphaBlend);
    int32_t AddDetail(IMaterialSource* detail);
    int32_t AddSpecular(IFinalMaterialSource* final, IMaterialSource* base, uint32_t withOpacity,
                        uint32_t blendMode, const SFilterInfo& found);
    int32_t AddSpecularTwoTextures(IFinalMaterialSource* final, IMaterialSource* base,
                                   uint32_t blendMode, const SFilterInfo& found,
                                   const SFilterInfo& specularInfo, const SFilterInfo& levelInfo);
    int32_t AddSpecularSaved(IMaterialSource* specular, IMaterialSource* level,
                             const SFilterInfo& levelInfo, SFilterInfo* layerInfo);
    int32_t AddSpecularLevelStages(IMaterialSource* levelTexture, const SFilterInfo& levelInfo);
    int32_t AddSpecularTint(IMaterialSource* specular, const SFilterInfo& specularInfo,
                            int32_t colorArg2);
    void FinishFinalMaterial(IMaterialSource* material, const SFilterInfo& info,
                             uint32_t alphaBlend);

    // The special scene materials (SOpenGLES2RenderInterfaceSceneMaterial.cpp).
    // Kinds a wrapped material may compile as, besides a textured material.
    static constexpr uint32_t WRAP_FINAL = 0x1;
    static constexpr uint32_t WRAP_NORMAL_MAP = 0x2;
    static constexpr uint32_t WRAP_PARTICLE = 0x4;
    // Compiles a wrapped material as the first of the kinds `wrapKinds` allows that it is, else
    // as a textured material with `info`; 0 for no material.
    int32_t CompileByKind(IMaterialSource* material, SFilterInfo* info, uint32_t wrapKinds);
    int32_t CompileTerrainMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t AddTerrainLayer(IMaterialSource* texture, IMaterialSource* mask, SFilterInfo* info,
                            float scaleU, float scaleV, float rotation);
    int32_t CompileFluidMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileSimpleFluid(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileFullFluid(IMaterialSource* material);
    int32_t AddFluidReflection(IMaterialSource* material);
    // The surface's stage, bound and written; the caller advances. Null as BindNextStage.
    SPixelStageProperty* BindFluidSurface(IMaterialSource* surface);
    int32_t CompileCorrosionMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileCorrosionParticleMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileNormalMapMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t AddSamplerOnly(IMaterialSource* material, int32_t* index);
    int32_t CompileEdgeMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileZPassMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileShadowMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileFinalShadow(IMaterialSource* final, uint32_t shadowColor);
    int32_t CompileTextureShadow(IMaterialSource* texture, const SFilterInfo& info,
                                 uint32_t shadowColor);
    int32_t CompileColorShadow(uint32_t shadowColor);
    // A scratch material of the shadow compile: made by class name on first use, then kept.
    IMaterialSource* ShadowScratch(IMaterialSource** slot, const char* className);

    // Particles (SOpenGLES2RenderInterfaceParticle.cpp).
    int32_t CompileParticleMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t AddParticleMainStages(const SParticleMaterialFields& particle, IMaterialSource* main,
                                  SFilterInfo* info, const SFilterInfo* frameInfo);
    int32_t AddParticleColorStages(const SParticleMaterialFields& particle);
    int32_t AddPremultiplyStage();
    // The bump stage of a particle's distortion texture, with `bumpMatrix` (m00, m01, m10,
    // m11); `frameInfo` gets the frame filters' record when the particle has frame filters.
    int32_t AddDistortionStage(const SParticleMaterialFields& particle, IMaterialSource* texture,
                               const float* bumpMatrix, SFilterInfo* frameInfo);
    int32_t CompileNoiseParticleMaterial(IMaterialSource* material);
    // The noise particle in the dispatch, which hands every kind its record.
    int32_t CompileNoiseParticleKind(IMaterialSource* material, SFilterInfo* info);

    // The projector and the post effects (SOpenGLES2RenderInterfacePostEffect.cpp).
    int32_t CompileProjectMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileProjectedTexture(IMaterialSource* material);
    int32_t CompileProjectCascade(IMaterialSource* material);
    int32_t CompileMotionBlurMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileDistortMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileBloomPreMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileGaussBlurMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileBloomPostRenderMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileFadeMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileDepthOfFieldMaterial(IMaterialSource* material, SFilterInfo* info);
    int32_t CompileMotionBlurFadeMaterial(IMaterialSource* material, SFilterInfo* info);
    // Binds `material` into the pass's next records as a plain texture stage and advances;
    // 0 for no material or when it cannot be bound.
    int32_t AddSourceStage(IMaterialSource* material);
    // Both sources as source stages, the first first; 0 when either is missing or fails.
    int32_t AddSourceStages(IMaterialSource* first, IMaterialSource* second);

    // Clears stream entries `first` and above.
    void ClearStreams(uint32_t first);
    // The adapter's vertex buffer for a stream's key, filled again when its revision differs;
    // null when the key holds another kind of object.
    SOpenGLES2VertexStream_VBO* GetStaticVertexBuffer(SVertexStream* stream);
    // Marks a GPU object as used in this frame.
    void Touch(SOpenGLES2Resource* resource) const;

    // DrawPrimitive's passes for the top snapshot's state; the pending colour mask is reset
    // by the caller whatever they return.
    int32_t DrawPasses(SOpenGLES2MaterialState* state, uint32_t primitiveType, uint32_t firstVertex,
                       uint32_t primitiveCount, uint32_t firstIndex);
    // The GL draw of the prepared primitives.
    void IssueDraw(uint32_t primitiveType, uint32_t firstVertex, uint32_t primitiveCount,
                   uint32_t firstIndex) const;
    // PrepareDraw's steps.
    void PrepareKey(SOpenGLES2MaterialState* state) const;
    void PrepareBindings(SOpenGLES2DeviceState& pending) const;
    void PrepareBlend(SOpenGLES2MaterialState* state, uint32_t firstPass,
                      SOpenGLES2DeviceState& pending) const;
    void PrepareCulling(const SOpenGLES2MaterialState& state, uint32_t cullMode,
                        SOpenGLES2DeviceState& pending);
    void PrepareUnits(const SOpenGLES2MaterialState& state, SOpenGLES2DeviceState& pending) const;
    // ApplyState's steps.
    void ApplyVertexBinding(SOpenGLES2DeviceState& pending);
    void ApplyFixedFunction(const SOpenGLES2DeviceState& pending);
    void ApplyUniforms(SOpenGLES2Program* program, const SOpenGLES2MaterialState& state,
                       uint32_t compare);
    void ApplyUnits(const SOpenGLES2MaterialState& state);
    void ApplyUnit(uint32_t index, const SOpenGLES2TextureUnit& pending,
                   const SOpenGLES2TextureUnit& current, SOpenGLES2Program* program,
                   const SPreShaderConfig& key) const;
    // UploadUniform and UploadUniformIfChanged; `compare` 1 for the latter.
    void SendUniform(int32_t id, SUniformLocaltion& entry, const SOpenGLES2MaterialState& state,
                     uint32_t compare);

    SOpenGLES2Adapter* m_adapter; // non-owning: the adapter owns the interface
    SOpenGLES2SavedState m_snapshots[STACK_SIZE];
    SOpenGLES2SavedState* m_currentSnapshot = &m_snapshots[0];
    uint32_t m_stackDepth = 0;
    const SOpenGLES2MaterialState m_baseMaterialState;
    SOpenGLES2MaterialStatePool m_statePool;
    SMatrix4 m_bonePalette[MAX_BONES] = {};
    uint32_t m_boneCount = 0;
    uint32_t m_depthFuncOverride = 0;
    uint32_t m_grayOutput = 0;
    int32_t m_depthFuncOverrideIndex = 3;
    float m_dofParams[4] = {50.0f, 50.0f, 10000.0f, 1.0f};
    uint32_t m_depthOfField = 0;
    float m_noiseSpeed[2] = {0.68f, 0.75f};
    float m_noiseDistortionPower = 0.1f;
    float m_noiseHeightPower[4] = {0.44f, 0.0f, 0.29f, 0.0f};
    float m_noiseTime2[2] = {};
    uint32_t m_mirror = 0;
    IMaterialSource* m_viewportMask = nullptr; // one reference held
    // The shadow compile's scratch materials, one reference each; the final material holds no
    // input between compiles.
    IMaterialSource* m_shadowFinal = nullptr;
    IMaterialSource* m_shadowDiffuseColor = nullptr;
    IMaterialSource* m_shadowColor = nullptr;
};
