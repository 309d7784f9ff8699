#pragma once

#include <atomic>
#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/pipeline/SPostEffectDistortIndexStream.h"
#include "engine/graphic/pipeline/SPostEffectDistortVertexStream.h"
#include "engine/graphic/pipeline/SPostRenderVertexStream.h"

class IBloomMaterial;
class IBloomPostRenderMaterialSource;
class IDepthOfFieldMaterialSource;
class IEmitter;
class IMaterialSource;
class IMotionBlurFadeMaterialSource;
class IMotionBlurMaterialSource;
class IRenderInterface;
class IRenderTarget;
class ITextureSource;
class IPostProcessHost;
class SObject;
class SVertexStream;
class SViewport;

/// One distortion emitter listed for the frame, with where its geometry lies
/// in the distortion streams once they are filled.
struct SDistortEmitterEntry
{
    IEmitter* Emitter = nullptr; ///< borrowed for the frame
    uint32_t PrimitiveCount = 0;
    uint32_t FirstIndex = 0;
    uint32_t VertexCount = 0;
    uint32_t FirstVertex = 0;
};

/// Draws the 3-D scene into an off-screen target instead of the frame buffer
/// and composes it onto the screen through a short chain of full-screen passes:
/// motion-blur accumulation, the timed screen blur ("fuzzy"), bloom and depth of
/// field; it also stretches a scene drawn at half size (down-sampling) to the
/// client size. One instance lives as long as the graphics facade
/// (g_PostProcessor).
///
/// Its targets and materials are the scene module's classes, made by class
/// name once and reused every frame; without them (the scene module not linked)
/// no target is ever made and the scene goes straight to the frame buffer.
///
/// Threads: everything on the render thread, except SetPostEffect, which any
/// thread may store.
class SRenderPostProcessor
{
public:
    /// Distortion emitters listed per frame at most.
    static constexpr uint32_t MAX_DISTORT_EMITTERS = 64;
    /// Render-resource type codes of vertex and index streams.
    static constexpr uint16_t VERTEX_STREAM_KEY_TYPE = 15;
    static constexpr uint16_t INDEX_STREAM_KEY_TYPE = 16;
    /// The device's vertex type of position and texture coordinate.
    static constexpr uint32_t QUAD_VERTEX_TYPE = 4;
    /// The log line of a refused target creation (after "Tolvek Graphic ").
    static constexpr const char* CREATE_FAILED_LINE =
        "Warning: PostRenderCreate Failed! Texture Size Does Not Surpport!!";

    /// `host` (borrowed; null: nothing is sized or composed) is the owner the processor reads
    /// the device, the quality and the view sizes of; it outlives the processor.
    explicit SRenderPostProcessor(IPostProcessHost* host);
    /// Releases the targets' GPU objects, then the targets and materials.
    ~SRenderPostProcessor();
    SRenderPostProcessor(const SRenderPostProcessor&) = delete;
    SRenderPostProcessor& operator=(const SRenderPostProcessor&) = delete;

    /// Created, fuzzy mode, distortion count, post effect, held flag, the two indices, motion
    /// blur on and the first-frame flag to their values after construction.
    void ResetState();

    /// Sizes the scene targets, the accumulation target and the bloom material for an
    /// off-screen size of `width` x `height`, when the quality row or the down-sample setting
    /// wants them; logs CREATE_FAILED_LINE when they exist already or the device forbids them.
    void CreateTargets(uint32_t width, uint32_t height);
    /// Drops the GPU objects of both scene targets and the accumulation target; not created.
    void ReleaseTargets();

    /// Clears the frame buffer and, with post-processing on, binds scene target [current] and
    /// clears it: 1 when the scene now goes into that target, 0 when it goes to the frame
    /// buffer (post-processing off, or the target refused).
    uint32_t BeginScene(IRenderInterface* renderInterface);
    /// BeginScene for a frame whose scene may draw nothing (`sceneDraws` 0): a target is bound
    /// and cleared only when the chain changes the picture (NeedsChain); otherwise the scene
    /// goes straight to the frame buffer and no pass runs.
    uint32_t BeginScene(IRenderInterface* renderInterface, uint32_t sceneDraws);
    /// 1 when the chain changes the frame: post-processing on and a scene that draws
    /// (`sceneDraws`), or an effect that changes any picture, even an empty one
    /// (HasPictureEffect). Over a scene that draws nothing the chain would only lay the clear
    /// colour over itself.
    uint32_t NeedsChain(uint32_t sceneDraws) const;
    /// 1 while the post effect switch, a timed or held blur, motion blur (the last frames fade
    /// out) or a clear colour other than transparent black (bloom and saturation lift it) is on.
    uint32_t HasPictureEffect() const;
    /// Returns to the frame buffer after a scene drawn into a target; the finished scene is then
    /// scene target [other].
    void EndScene(IRenderInterface* renderInterface, SViewport* view);
    /// Composes the chain into the frame buffer, then empties the distortion list.
    void Render(IRenderInterface* renderInterface, SViewport* view);

    /// Advances the timed blur's envelope by `seconds`.
    void UpdateFuzzy(float seconds);
    /// Mode 1 starts a timed blur envelope from its beginning; mode 0 ends it.
    void BeginFuzzy(uint32_t mode);
    void SetFuzzyHoldTime(float seconds) { m_fuzzyHoldTime = seconds; }
    void SetFuzzyFadeIn(uint32_t on, float seconds);
    void SetFuzzyFadeOut(uint32_t on, float seconds);
    /// Accepts four floats; no effect.
    void SetFuzzyExtra(const float* /*values*/) {}
    /// The blur is held at full strength while `held` is nonzero (StartFuzzy / StopFuzzy).
    void SetFuzzyHeld(uint32_t held) { m_fuzzyHeld = held; }

    /// Any thread: the post effect switch of the screen pass.
    void SetPostEffect(uint32_t value) { m_postEffect.store(value); }
    uint32_t GetPostEffect() const { return m_postEffect.load(); }

    /// A motion-blur emitter with a live particle of colour alpha `alpha` (already scaled by
    /// its visibility): motion blur on with that blend factor, at most 0.95; the first such
    /// frame only fills the accumulation target.
    void ApplyMotionBlur(float alpha);
    /// The motion-blur emitter is gone: motion blur off.
    void StopMotionBlur();

    /// Lists a distortion emitter for this frame and counts its geometry; ignored for null, an
    /// emitter without geometry, no targets, the quality row's post or noise effect off, or a
    /// full list.
    void AddDistortEmitter(IEmitter* emitter);
    /// The distortion streams' data: the listed emitters' vertices, and their indices counted
    /// from each emitter's first vertex (which also fills the entries' positions); nothing
    /// for a null destination. The destination holds the stream's data size.
    void FillDistortVertices(void* destination);
    void FillDistortIndices(void* destination);

    /// P(width, height): x from 0 to width onto -1 to 1, y from 0 (top) to height onto 1 to -1,
    /// z onto -z; the projection of every full-screen pass in pixel units.
    static SMatrix4 PixelProjection(float width, float height);
    /// The set-up of a full-screen pass: identity world and view, `projection`, no index
    /// stream, fog off and `stream` as the vertex format of `vertexType`; 1 when the device
    /// took the format.
    static int32_t SetFullScreenPass(IRenderInterface* renderInterface, const SMatrix4& projection,
                                     uint32_t vertexType, SVertexStream* stream);

    // State read by the facade, the UI renderer, the bloom material and tests.

    /// 1 when the targets are sized.
    uint32_t IsCreated() const { return m_created; }
    /// 1 when the targets exist and the quality row or the down-sample setting wants them.
    uint32_t IsPostOn() const;
    /// 1 when the last BeginScene bound scene target [current].
    uint32_t IsSceneBound() const { return m_sceneBound; }
    uint32_t GetFuzzyMode() const { return m_fuzzyMode; }
    uint32_t GetFuzzyHeld() const { return m_fuzzyHeld; }
    float GetFuzzyStrength() const { return m_fuzzyStrength; }
    float GetFuzzyElapsed() const { return m_fuzzyElapsed; }
    uint32_t IsMotionBlurOn() const { return m_motionBlurOn; }
    float GetMotionBlurFactor() const { return m_motionBlurFactor; }
    uint32_t IsMotionBlurFirstFrame() const { return m_motionBlurFirstFrame; }
    uint32_t GetCurrentIndex() const { return m_currentIndex; }
    /// Scene target `index` (0 or 1) and the accumulation target (borrowed), or null.
    IMaterialSource* GetSceneTarget(uint32_t index) const;
    IMaterialSource* GetAccumulationTarget() const { return m_accumulation.Material; }
    /// The finished scene: scene target [other] (borrowed), or null.
    IMaterialSource* GetFinishedScene() const { return GetSceneTarget(m_otherIndex); }
    /// The bloom material (borrowed), or null.
    IMaterialSource* GetBloomMaterial() const { return m_bloom.Material; }
    /// The target that UI models shown rotated are drawn into before the UI lays them out
    /// (borrowed; sized with the scene targets, in the device's small-target format, with a
    /// depth buffer), or null while the targets are not created.
    IMaterialSource* GetUiTarget() const;
    /// The UI target's size in pixels (0 while the targets are not created).
    uint32_t GetUiTargetWidth() const { return m_created != 0 ? m_uiTargetWidth : 0; }
    uint32_t GetUiTargetHeight() const { return m_created != 0 ? m_uiTargetHeight : 0; }
    uint32_t GetDistortCount() const { return m_distortCount; }
    const SDistortEmitterEntry& GetDistortEntry(uint32_t index) const;
    SPostEffectDistortVertexStream& GetDistortVertexStream() { return m_distortVertices; }
    SPostEffectDistortIndexStream& GetDistortIndexStream() { return m_distortIndices; }
    SPostRenderVertexStream& GetTargetQuad() { return m_targetQuad; }
    SPostRenderVertexStream& GetClientQuad() { return m_clientQuad; }

private:
    // A render target made by class name, with the views the chain uses.
    struct STarget
    {
        SObject* Object = nullptr;
        IMaterialSource* Material = nullptr;
        ITextureSource* Texture = nullptr;
        IRenderTarget* Target = nullptr;
    };
    // A material made by class name, with its object for the release.
    struct SMaterialRef
    {
        SObject* Object = nullptr;
        IMaterialSource* Material = nullptr;
    };

    static STarget MakeTarget();
    static SMaterialRef MakeMaterial(const char* className);
    static void ReleaseObject(SObject*& object);
    void SizeTarget(STarget& target, uint32_t width, uint32_t height, uint32_t format);
    void ReleaseTargetGpu(const STarget& target) const;
    int32_t IsTargetForbidden() const;
    void Swap();
    void EmptyDistortList();
    void ClearBound(IRenderInterface* renderInterface, uint32_t colorOnly);
    static void ResetLights(IRenderInterface* renderInterface);
    static void DrawQuad(IRenderInterface* renderInterface);
    void AccumulateMotionBlur(IRenderInterface* renderInterface, const SMatrix4& projection);
    void ComposeBloomAndDepth(IRenderInterface* renderInterface, SViewport* view,
                              const SMatrix4& clientProjection, const SMatrix4& offProjection);
    int32_t WantsBlurPass() const;
    void DrawScreenPass(IRenderInterface* renderInterface, const SMatrix4& projection,
                        SPostRenderVertexStream* quad);
    void DrawBloomComposite(IRenderInterface* renderInterface, const SMatrix4& projection,
                            SPostRenderVertexStream* quad);
    void DrawDepthOfField(IRenderInterface* renderInterface, SViewport* view,
                          const SMatrix4& projection, SPostRenderVertexStream* quad);

    IPostProcessHost* m_host; // not owned: the owner hands itself in
    uint32_t m_created = 0;
    uint32_t m_fuzzyMode = 0;
    SDistortEmitterEntry m_distortList[MAX_DISTORT_EMITTERS];
    uint16_t m_distortCount = 0;
    SPostEffectDistortVertexStream m_distortVertices;
    SPostEffectDistortIndexStream m_distortIndices;
    std::atomic<uint32_t> m_postEffect{0};
    uint32_t m_fuzzyHeld = 0;
    STarget m_sceneTargets[2];
    uint32_t m_currentIndex = 0;
    uint32_t m_otherIndex = 1;
    SPostRenderVertexStream m_targetQuad;
    SPostRenderVertexStream m_clientQuad;
    SMaterialRef m_bloom;
    IBloomMaterial* m_bloomSetup = nullptr;
    // The blur envelope.
    float m_fuzzyHoldTime = 1.0f;
    float m_fuzzyElapsed = 0.0f;
    uint32_t m_fuzzyFadeInOn = 0;
    uint32_t m_fuzzyFadeOutOn = 0;
    float m_fuzzyFadeInTime = 0.3f;
    float m_fuzzyFadeOutTime = 0.3f;
    uint32_t m_fuzzyActive = 0;
    float m_fuzzyStrength = 0.0f;
    STarget m_accumulation;
    uint32_t m_motionBlurOn = 0;
    float m_motionBlurFactor = 0.0f;
    uint32_t m_motionBlurFirstFrame = 0;
    uint32_t m_sceneBound = 0;
    // The UI's model target and its size.
    STarget m_uiTarget;
    uint32_t m_uiTargetWidth = 0;
    uint32_t m_uiTargetHeight = 0;
    // The draw materials, made once and refilled for each draw.
    SMaterialRef m_fadeMaterial;
    IMotionBlurFadeMaterialSource* m_fade = nullptr;
    SMaterialRef m_radialMaterial;
    IMotionBlurMaterialSource* m_radial = nullptr;
    SMaterialRef m_combineMaterial;
    IBloomPostRenderMaterialSource* m_combine = nullptr;
    // Made on the first depth-of-field composite.
    SMaterialRef m_depthMaterial;
    IDepthOfFieldMaterialSource* m_depth = nullptr;
};

/// The facade's post processor (borrowed), or null outside its life.
extern std::atomic<SRenderPostProcessor*> g_PostProcessor;
