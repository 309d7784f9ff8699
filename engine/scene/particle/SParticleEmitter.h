#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/particle/SParticle.h"
#include "engine/scene/particle/SParticleCurves.h"
#include "engine/scene/particle/SRangeVector.h"
#include "engine/sceneapi/IEmitter.h"
#include "engine/sceneapi/SSceneHost.h"

class IRenderInterface;
class ISkeletalInstance;
class SEffect;
class SEmitterBatch;
class SParticleOwner;
class SParticleBodyArchive;
class SParticleMaterial;
class SParticleIndexStream;
class SParticleSound;
class SParticleVertexStream;
class SViewport;
struct SVertexElement;

/// The base of every particle emitter kind: the whole description of how particles are born,
/// move, turn, grow, change colour and die, the pool of live particles and the run-time state
/// of the common simulation. An emitter lives inside an effect, stored inline in the effect's
/// body; this class reads and writes the base part of that body, which every kind writes
/// first, and copies its settings into the emitters of an effect instance. Every field is
/// public to the kinds and to the effect. Bounds A and B are two floats a value is drawn
/// between (B + (A - B) * u); angles are degrees, times seconds, rates per second.
///
/// Threads: the render thread; Serialize where the loader reads the effect.
class SParticleEmitter : public SGraphicObject, public IEmitter
{
    S_DECLARE_CLASS(SParticleEmitter)

public:
    /// The largest maximum particle count a body may give an emitter, and the largest pool an
    /// emitter makes at any particle density. No kind draws more than 65,536 vertices of one
    /// emitter (its 16-bit indices), one at least per particle, so a larger pool would only hold
    /// particles that are never drawn; the game's emitters ask for tens to a few thousand.
    static constexpr int32_t MAX_PARTICLE_COUNT = 65536;
    /// The most points a kind keeps for all its particles together (trail rings, beam control and
    /// render points), 32 times the 32,768 points of two vertices each that one draw of an
    /// emitter can show: a body asking for more fails to load, and at a density that makes the
    /// pool larger than the body asked for, the kinds keep fewer points per particle or give
    /// fewer particles their points.
    static constexpr int64_t MAX_KEPT_POINTS = int64_t{1} << 20;

    SParticleEmitter();

    /// Reads or writes the base body. Reading accepts every version from 300 on; an embedded
    /// material of another class is dropped, a spawn mesh of another class reads as none, a
    /// list count that cannot fit in the bytes left fails the archive, and so does a maximum
    /// particle count above MAX_PARTICLE_COUNT (logged with the count).
    void Serialize(SArchive& archive) override;
    /// Copies every stored setting but shake word A into `target`, and the disabled flag, the
    /// capacity, the burst and the rest speed; copies the curves and scripts; shares the
    /// material, the spawn mesh and the sounds (one more reference each). 1, or 0 with nothing
    /// copied when the target is not an emitter. Kinds copy this base part first, then refuse
    /// a target that is not of their own class.
    virtual int32_t CopyTo(SGraphicObject* target);
    /// Result 0 logs the emitter's load line; any other result is handed to the material's own
    /// completion.
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;
    /// The pool, the path points, the curve lists, each sound object and the material's figure.
    uint32_t GetMemorySize() override;
    /// 0 here; a kind with extra geometry per particle answers its own count.
    virtual int32_t GetExtraCount();
    /// The blend mode in use without a material: 2 here; a kind with a blend setting of its own
    /// answers that.
    virtual uint32_t GetOwnBlendMode() const { return 2; }

    /// Takes one reference to `material` (null: none) and drops the one held.
    void SetMaterial(SParticleMaterial* material);

    // The common simulation (render thread). Every random value comes from the engine's random
    // source, one draw per value, in a fixed order; a value between bounds A and B is
    // B + (A - B) * u.

    /// Back to the state before the first birth: counters cleared, the delays drawn, and the
    /// pool sized from the maximum particle count and the quality's particle density (at least
    /// one slot, at most MAX_PARTICLE_COUNT). The only place the pool is allocated.
    virtual void Reset();
    /// With replay on: a reset or a toggle of the disabled flag as set, and a burst drawn.
    virtual void Replay();
    /// Writes where the emitter's births start in the effect: the origin here.
    virtual void GetEmitOrigin(SVector3* origin);
    /// Reset, then starts with `count` slots in use (1 at least, the pool size at most).
    virtual void Start(int32_t count);
    /// No pool and nothing started.
    virtual void Stop();
    /// Marks the emitter finished and stops it.
    virtual void Finish();
    /// Multiplies the box, size, velocity and ring radius ranges and the velocity limit by `k`.
    virtual void Scale(float k);
    /// The instance whose bones the emitter samples (non-owning; the instance clears it on
    /// detach): kept by the kinds that follow bones, ignored here.
    virtual void SetSkeletalInstance(ISkeletalInstance* /*instance*/) {}

    // What the owner effect asks of each of its emitters; the kinds concerned answer, the base
    // does nothing.

    /// Sizes the emitter from the UI box (its screen-box setting, `plus` added to each half)
    /// or from the effect's own UI size (its effect-box setting); 1 when the UI box sized it.
    virtual int32_t SizeFromUi(const SEffect& /*effect*/, float /*plus*/) { return 0; }
    /// The effect's request to play `name` with `loop` on the emitter's instances.
    virtual void SetAnimation(const char* /*name*/, uint32_t /*loop*/) {}
    /// The effect's scale changed by `ratio` (new / old, never from a scale of 0).
    virtual void FollowEffectScale(float /*ratio*/) {}
    /// The effect stops with a fade.
    virtual void StopWithEffect() {}
    /// The effect's progress: moves to `progress` over `milliseconds` where the kind's settings
    /// let the effect drive it.
    virtual void SetEffectProgress(uint32_t /*milliseconds*/, float /*progress*/) {}
    /// Births of one frame at `rate` per second over `dt`, the fraction left over carried in
    /// `accumulator`; the new accumulator (0 when nothing can be born).
    float Emit(float accumulator, float rate, float dt);
    /// The birth of one particle in `slot`: placed, given its ranges, velocity, rotation and
    /// frame; sounds and scripts run. Flags bit 0 adds no effect offset, bit 1 no effect
    /// position; `timeOffset` ages it (a birth during the frame). Abandoned (the slot not alive)
    /// when a face cull refuses the vertex.
    void SpawnParticle(int32_t slot, uint32_t flags, const SVector3& positionOffset,
                       float timeOffset);
    /// Called at the start of every birth and after every live particle's update: a kind keeps
    /// per-particle data of its own there. Nothing here.
    virtual void ResetSpawned(int32_t slot);
    /// Called after a birth through SpawnParticle: a kind adds what it draws per particle.
    /// Nothing here.
    virtual void OnParticleSpawned(int32_t slot);
    virtual void UpdateSpawned(int32_t slot, float dt);
    /// 1 with the value at which the colour curve is read for every particle (a kind that runs
    /// a progress of its own), 0 to read it at each particle's life fraction. 0 here.
    virtual int32_t GetColourCurveProgress(float* /*progress*/) const { return 0; }
    /// One frame of the simulation: emission, ageing, motion, curves, fades, shakes and the
    /// owner's box.
    virtual void Update(float dt);
    /// How long the emitter runs once started: +infinity with a loop; else the emission time
    /// plus the longest lifetime and start delay.
    float GetLifetime() const;

    // Drawing (render thread). The base draws nothing; a kind hands its geometry to an effect
    // batch or draws it itself, its streams reading the pool through the batch operations.

    /// The frame's submission with the view the fills read: nothing here.
    virtual void SubmitBatch(IRenderInterface* renderInterface, SViewport* view);
    /// Draws the last submission's geometry through the dynamic buffers of the given slots (an
    /// effect drawn on its own): nothing here.
    virtual void Render(IRenderInterface* renderInterface, uint32_t vertexSlot, uint32_t indexSlot);
    /// The vertices the distortion pass gathers: the batch vertices here.
    virtual uint32_t FillPostVertices(void* destination, uint32_t capacity);
    /// Hands the emitter's run-time values to `material`: the noise offsets to a noise particle
    /// material, the noise time and the alpha-test value to a corrosion one.
    void ApplyMaterialParameters(SGraphicObject* material);
    /// Grows the owner effect's local box by `box` (in world space unless the emitter draws in
    /// the effect's space); an empty box counts as a cube of half-size `emptyHalf`.
    void MergeIntoOwnerBox(SBox box, float emptyHalf) const;
    /// Live particles among the used slots.
    uint32_t CountLiveParticles() const;

    /// The indexed streams of a kind that draws strips of its own (trails, rings, ribbons,
    /// beams), or null: the batch counts, sizes, declaration and base vertex read them.
    virtual SParticleVertexStream* GetOwnVertexStream() { return nullptr; }
    virtual SParticleIndexStream* GetOwnIndexStream() { return nullptr; }

    // IEmitter: the base has no geometry but its own streams. Every emitter draws in order and
    // batches (flags 0); its distortion is listed by its own submission.
    uint32_t GetBatchFlags() override { return 0; }
    SGraphicObject* GetBatchMaterial() override;
    int32_t GetBatchVertexDecl(int32_t* records) override;
    uint32_t GetBatchVertexCount() override;
    uint32_t GetBatchVertexStride() override { return 0; }
    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override;
    uint32_t GetBatchVertexDataSize() override;
    uint32_t GetBatchIndexDataSize() override;
    uint32_t GetBatchIndexCount() override;
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override;
    void SetBatchOwner(uint32_t baseVertex) override;
    int32_t IsMeshEmitter() override { return 0; }
    SGraphicObject* GetPointSpriteMaterial() override { return nullptr; }
    void ApplyBatchParameters(SGraphicObject* material) override;
    /// The facade's parts of the effect that plays the emitter; none without one.
    SSceneHost SceneHost() const;
    /// Ignored: no kind places its particles by the screen's centre.
    void SetScreenSpaceCentre(float /*x*/, float /*y*/) override {}

    // Settings and state, in declaration order. "Stored" fields are in the body.
    SVector3 EmitterPosition{0.0f, 0.0f, 0.0f}; ///< origin in the effect, counted into its box
    SQuaternion EmitterRotation{0.0f, 0.0f, 0.0f, 1.0f};
    SVector3 Acceleration{0.0f, 0.0f, 0.0f};
    uint32_t StoredWordA = 0;      ///< kept, copied and written; nothing reads it
    uint32_t Space = 0;            ///< 0 world, 1 the effect's local space, other values mixed
    int32_t MaxParticleCount = 10; ///< pool size at full particle density
    uint32_t ParticleLoop = 0;
    uint32_t HideWhenDone = 0;
    uint32_t EmitterLoop = 1;
    uint32_t Disabled = 0; ///< run time
    float RestartDelayA = 0.0f;
    float RestartDelayB = 0.0f;
    uint32_t StoredWordB = 1; ///< kept, copied and written; nothing reads it
    SVector3 SpawnOffset{0.0f, 0.0f, 0.0f};
    SRangeVector BoxRange = SRangeVector::Uniform(0.0f);
    int32_t SourceEmitter = -1; ///< emitter of the effect giving birth positions, -1 none
    uint32_t FollowSource = 0;
    uint32_t FollowAxes = 0;
    uint32_t SourceIndexMode = 0;
    uint32_t Shape = 0; ///< 0 box, 1 sphere shell, 2 ring, 3 all three
    float SphereRadiusA = 0.0f;
    float SphereRadiusB = 0.0f;
    SRangeVector RingRange = SRangeVector::Uniform(0.0f); ///< yaw, pitch, radius
    uint32_t RingSequential = 0;
    SVector3 RingStart{0.0f, 0.0f, 0.0f};
    SVector3 RingStep{0.0f, 0.0f, 0.0f};
    uint32_t NoPathSpread = 0;
    uint32_t RingHeightMode = 0;
    float RingHeightStep = 0.0f;
    uint32_t Collide = 0;
    uint32_t BounceLimit = 0;
    uint32_t CollisionPush = 0;
    SVector3 CollisionExtent{1.0f, 1.0f, 1.0f};
    SRangeVector BounceDamping = SRangeVector::Uniform(0.0f);
    float BounceCountA = 0.0f;
    float BounceCountB = 0.0f;
    int32_t CollisionEmitter = -1;
    int32_t CollisionSpawnCount = 0;
    SRangeVector CollisionPushRange = SRangeVector::Uniform(0.0f);
    uint32_t ColorCurveOn = 0;
    float ColorCurveRepeat = 0.0f;
    SRangeVector ColorRandom = SRangeVector::Uniform(1.0f);
    float Brightness = 1.0f;
    float FadeOutColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float FadeOutStart = 0.0f;
    uint32_t FadeOutOn = 0;
    float FadeInColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float FadeInTime = 0.0f;
    uint32_t FadeInOn = 0;
    uint32_t Lighting = 0;
    uint32_t SmoothColorCurve = 0;
    uint32_t SpawnOnOwnerMesh = 0;
    uint32_t SpawnOnSection = 0;
    uint32_t SpawnSection = 0;
    SGraphicObject* SpawnMesh = nullptr; ///< a static mesh, one reference
    uint32_t VertexPick = 0;
    uint32_t UseVertexNormal = 0;
    SRangeVector NormalSpeedRange = SRangeVector::Uniform(1.0f);
    SRangeVector VertexOffsetRange = SRangeVector::Uniform(1.0f);
    uint32_t UniformVertexOffset = 0;
    uint32_t UniformNormalSpeed = 0;
    uint32_t FaceCull = 0;
    SVector3 FacingDirection{0.0f, 1.0f, 0.0f};
    float FaceThresholdA = 0.0f;
    float FaceThresholdB = 0.0f;
    uint32_t Revolve = 0;
    uint32_t RevolveLocalAxes = 0;
    uint32_t RevolveSpeedCurveOn = 0;
    SRangeVector RevolveCentreRange = SRangeVector::Uniform(0.0f);
    SRangeVector RevolveSpeedRange = SRangeVector::Uniform(0.0f);
    float RevolveSpeedCurveRepeat = 0.0f;
    float RevolveRadialSpeed = 0.0f;
    uint32_t RevolveRadiusCurveOn = 0;
    float RevolveRadiusCurveRepeat = 0.0f;
    uint32_t Spin = 0;
    uint32_t SpinRandomSign = 0;
    SVector3 SpinSignChance{0.5f, 0.5f, 0.5f};
    SRangeVector SpinSpeedRange = SRangeVector::Uniform(0.0f);
    SRangeVector StartRotationRange = SRangeVector::Uniform(0.0f);
    SRangeVector StartRotationStepRange = SRangeVector::Uniform(0.0f);
    uint32_t StartRotationAccumulate = 0;
    uint32_t FirstRotation = 1;                     ///< run time
    SVector3 RotationAccumulator{0.0f, 0.0f, 0.0f}; ///< run time
    uint32_t BounceSpinDampingOn = 0;
    SRangeVector BounceSpinDamping = SRangeVector::Uniform(0.0f);
    uint32_t SpinCurveOn = 0;
    float SpinCurveRepeat = 0.0f;
    uint32_t RelativeStartRotation = 0;
    uint32_t KeepRotation = 0;
    uint32_t SizeCurveOn = 0;
    uint32_t SizeByAge = 0;
    uint32_t SizeCurveEase = 0;
    float SizeCurveRepeat = 0.0f;
    SRangeVector SizeRange = SRangeVector::Uniform(5.0f);
    uint32_t UniformSize = 0;
    float EmitterScale = 1.0f; ///< run time: the effect's scale
    float StretchSpeedLimit = 1.0f;
    uint32_t StretchX = 0;
    uint32_t StretchY = 0;
    uint32_t StretchZ = 0;
    SVector3 StretchFactor{1.0f, 1.0f, 1.0f};
    uint32_t SizeCurveByAge = 0;
    uint32_t StretchByDisplacement = 0;
    float MinSize = 0.0f;
    float MaxSize = 0.0f;
    uint32_t SmoothSizeCurve = 0;
    uint32_t SizeByIndex = 0;
    float SizeIndexStep = 0.0f;
    uint32_t SpawnOnPath = 0;
    SVector3 PathScale{0.0f, 0.0f, 0.0f};
    float PathPositionA = 0.0f;
    float PathPositionB = 0.0f;
    uint32_t IgnoreEffectTransform = 0;
    float StoredValueC = 10.0f; ///< kept, copied and written; nothing reads it
    uint32_t IgnoreEffectMotion = 0;
    float EmissionRate = 1000.0f;
    uint32_t RateFromCount = 0;
    SParticleMaterial* Material = nullptr; ///< owned (one reference), stored inline
    int32_t TextureColumns = 0;
    int32_t TextureRows = 0;
    uint32_t FrameBlend = 0;
    int32_t FirstFrame = 0;
    int32_t LastFrame = 0;
    uint32_t RandomStartFrame = 0;
    int32_t LoopsPerLife = 0;
    int32_t ExtraQuads = 0;
    float RestSpeedSquared = 0.0f; ///< run time
    float AgeOffsetA = 0.0f;
    float AgeOffsetB = 0.0f;
    float LifetimeA = 4.0f;
    float LifetimeB = 4.0f;
    float StartDelayA = 0.0f;
    float StartDelayB = 0.0f;
    uint32_t ReplayOn = 0;
    uint32_t ReplayToggles = 0;
    uint32_t ReplayResets = 1;
    float BurstA = 1.0f;
    float BurstB = 1.0f;
    int32_t Burst = 0; ///< run time: particles still to emit at once
    uint32_t StartDisabled = 0;
    uint32_t VelocityCurveOn = 0;
    uint32_t InheritEffectVelocity = 0;
    SRangeVector VelocityRange = SRangeVector::Uniform(0.0f);
    float SpeedA = 0.0f;
    float SpeedB = 0.0f;
    uint32_t VelocityClamp = 0;
    SVector3 VelocityLimit{50000.0f, 50000.0f, 50000.0f};
    SRangeVector DragRange = SRangeVector::Uniform(0.0f);
    uint32_t DragInLocalAxes = 0;
    int32_t VelocitySourceEmitter = -1;
    SRangeVector InheritRange = SRangeVector::Uniform(1.0f);
    uint32_t DirectionMode = 0;
    float VelocityCurveRepeat = 0.0f;
    uint32_t Turbulence = 0;
    SRangeVector TurbulenceRange{-1.0f, 1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    uint32_t SmoothVelocityCurve = 0;
    uint32_t SoundPick = 0; ///< 0 none, 1 or 2 in turn, 3 random
    float SoundIndexA = 1.0f;
    float SoundIndexB = 1.0f;
    float SoundChanceA = 1.0f;
    float SoundChanceB = 1.0f;
    float Prewarm = 0.0f;
    uint32_t PrewarmDone = 0;         ///< run time
    SParticleOwner* Owner = nullptr;  ///< run time: the effect playing it (non-owning)
    uint32_t Started = 0;             ///< run time
    uint32_t PoolSize = 0;            ///< run time
    std::vector<SParticle> Particles; ///< run time
    uint32_t NextSlot = 0;            ///< run time
    int32_t Capacity = 0;             ///< run time: slots in use at most
    int32_t UsedSlots = 0;            ///< run time: highest slot used + 1
    float EmissionAccumulator = 0.0f; ///< run time
    SVector3 CollisionExtentInUse{1.0f, 1.0f, 1.0f};         ///< run time
    uint32_t Finished = 0;                                   ///< run time
    int32_t BirthCount = -1;                                 ///< run time
    float StartDelayLeft = 0.0f;                             ///< run time
    SVector3 EffectOffset{0.0f, 0.0f, 0.0f};                 ///< run time
    float RestartDelayLeft = 0.0f;                           ///< run time
    int32_t VertexCounter = -1;                              ///< run time
    int32_t SoundCounter = 0;                                ///< run time
    SVector3 SizeScale{0.0f, 0.0f, 0.0f};                    ///< run time
    uint32_t Stopped = 0;                                    ///< run time
    SVector3 FacingDirectionInUse{0.0f, 0.0f, 1.0f};         ///< run time
    std::vector<SVector3> PathPoints;                        ///< run time, filled by the kinds
    float DragBox[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}; ///< run time
    float StoredValueD = 0.0f; ///< the simple kinds' quad offset along the camera's forward axis
    SVector3 LastEffectPosition{0.0f, 0.0f, 0.0f}; ///< run time
    uint32_t FirstFrameFlag = 1;                   ///< run time
    uint32_t ShakeOn = 0;
    uint32_t ShakeKind = 0; ///< 0 camera, 1 the followed node
    float ShakeTime = 0.0f; ///< life fraction at which a particle fires the shake
    SVector3 ShakeVectorA{0.0f, 0.0f, 0.0f};
    SVector3 ShakeVectorB{10.0f, 10.0f, 10.0f};
    SVector3 ShakeVectorC{10.0f, 10.0f, 10.0f};
    SVector3 ShakeVectorD{10.0f, 10.0f, 10.0f};
    float ShakeDistance = 3000.0f;
    float ShakeDuration = 1.0f;
    float ShakeFrequency = 10.0f;
    uint32_t ShakeWordA = 0; ///< handed to the camera shake; never copied
    uint32_t ShakeByDistance = 1;
    uint32_t ShakeWordB = 0;
    uint32_t ShakeOwnOnly = 0;
    float ShakeValueD = 0.0f;
    float ShakeValueE = 0.0f;
    float ShakeValueF = 0.0f;
    float ShakeValueG = 1.0f; ///< strength
    uint32_t InRange = 1;     ///< run time
    uint32_t ShakeFollowedOnly = 0;
    uint32_t AlphaOnlyFades = 0;
    uint32_t ColorModeB = 0;
    uint32_t BlendModeInUse = 2; ///< run time
    std::vector<SParticleColorScale> ColorCurve;
    std::vector<SParticleAlphaTest> AlphaTestCurve;
    uint32_t AlphaTestCurveOn = 0;
    float AlphaTestValue = 0.0f; ///< run time
    float EmitterTime = 0.0f;    ///< run time
    std::vector<SRotSpeedMultiplier> RevolveSpeedCurve;
    std::vector<SRevolutionRadius> RevolveRadiusCurve;
    std::vector<SRotSpeedMultiplier> SpinCurve;
    std::vector<SParticleSound*> Sounds; ///< owned, one reference each; an entry may be null
    std::vector<SShellScript> Scripts;
    std::vector<SVector3Scale> SizeCurve;
    std::vector<SVector3Scale> VelocityCurve;
    uint32_t Fading = 0;                  ///< run time
    uint32_t StoredWordE = 0;             ///< kept, copied and written; nothing reads it
    float NoiseOffsets[2] = {0.0f, 0.0f}; ///< run time
    float NoiseTime = 0.0f;               ///< run time
    uint32_t StoredWordF = 0;             ///< kept, copied and written; nothing reads it
    uint32_t Linked = 0;
    int32_t LinkIndex = -1;
    uint32_t FollowOrigin = 0;
    int32_t FollowOriginIndex = -1;
    uint32_t UIScaling = 0;
    uint32_t BatchCount = 0; ///< run time

protected:
    /// Releases the material, the spawn mesh and every sound.
    ~SParticleEmitter() override;

    /// Whether the emitter draws this frame: enabled, in range and with a pool.
    bool IsDrawable() const;
    /// Whole particles of `verticesPerParticle` vertices each, out of the live ones, whose
    /// vertices stay within one emitter's 16-bit index range.
    uint32_t CountDrawnParticles(uint32_t verticesPerParticle) const;
    /// The effect batch list of the owner: the first for map effects, else the second (null
    /// without host or owner).
    SEmitterBatch* ChooseBatchList() const;
    /// Writes the vertex layout as the batch's five-value records; their count.
    static int32_t WriteBatchDecl(const SVertexElement* elements, int32_t count, int32_t* records);
    /// The common submission of the indexed kinds after their counts (at most 65,536 vertices):
    /// streams prepared, the distortion listed, then an effect batch under `batchKind` or a draw
    /// of the emitter's own (identity world, streams, lighting off, material parameters,
    /// material, triangle list). A count of 0 prepares empty streams and ends there.
    void SubmitStreams(IRenderInterface* renderInterface, SViewport* view,
                       SParticleVertexStream& vertices, SParticleIndexStream& indices,
                       uint32_t vertexCount, uint32_t indexCount, uint32_t batchKind);
    /// After the streams are prepared: the distortion listed, then the emitter handed to an
    /// effect batch under `batchKind`, or the identity world set and, when the host only
    /// updates streams, the streams updated into its slots. True when the emitter is to draw
    /// its streams itself now (not with a distortion only, not batched, not an update only,
    /// with a render interface).
    bool HandOverStreams(IRenderInterface* renderInterface, SViewport* view,
                         SParticleVertexStream& vertices, SParticleIndexStream& indices,
                         uint32_t batchKind);
    /// Whether the emitter only feeds the distortion pass (alpha-only fades with colour mode B
    /// 0): its submissions hand nothing to a batch or to the shared buffers.
    bool FeedsDistortionOnly() const { return AlphaOnlyFades != 0 && ColorModeB == 0; }
    /// The direct draw of the indexed kinds through the dynamic buffers of the slots; nothing
    /// for an emitter that feeds the distortion pass only, whose streams lie nowhere there.
    void DrawStreams(IRenderInterface* renderInterface, SParticleVertexStream& vertices,
                     SParticleIndexStream& indices, uint32_t vertexSlot, uint32_t indexSlot);

private:
    /// Walks the stored fields in body order through `io`: an SParticleBodyArchive reads or
    /// writes them; another visitor sees the same fields (and ignores lists and objects).
    // A birth; a particle reborn in it (lifetime run out by its time offset) is born again
    // only when `mayRebirth` is set, so one birth is at most two.
    void Birth(int32_t slot, uint32_t flags, const SVector3& positionOffset, float timeOffset,
               bool mayRebirth);
    // Birth steps that draw or look elsewhere (shapes, mesh, path, source, velocity, rotation,
    // sounds); each returns what it changed through its arguments.
    void PlaceByShapes(SParticle& particle, int32_t slot, float scale, SVector3& position);
    bool PlaceOnMesh(SParticle& particle, SVector3& position, SVector3& velocity);
    int64_t NextVertexInTurn();
    void PlaceOnPath(SParticle& particle, SVector3& position);
    void PlaceBySource(int32_t slot, SVector3& position);
    void ApplyDirectionMode(const SVector3& position, SVector3& velocity);
    void InheritVelocities(SVector3& velocity);
    void DrawStartRotation(SParticle& particle, const SQuaternion& orientation);
    void PlaySpawnSound(int32_t slot);
    // The index in the source emitter of a particle of this emitter's slot, or -1.
    int32_t SourceSlot(const SParticleEmitter& source, int32_t slot) const;
    SParticleEmitter* OwnerEmitter(int32_t index) const;
    // Update parts.
    void UpdateMaterialTime(float dt);
    struct FrameState;
    void UpdateParticle(SParticle& particle, int32_t slot, float dt, FrameState& frame);
    bool MoveParticle(SParticle& particle, int32_t slot, float dt, const FrameState& frame);
    bool CollideParticle(SParticle& particle, int32_t slot, float dt);
    void SpawnAtCollision(const SVector3& point, const SVector3& normal);
    void ShakeCamera(const SParticle& particle, float lifeFraction, float dt);
    void SizeParticle(SParticle& particle, float lifeFraction, FrameState& frame);
    void ColourParticle(SParticle& particle, float lifeFraction);
    void DragParticle(SParticle& particle, float dt, const FrameState& frame);
    void FollowSourceParticle(SParticle& particle, int32_t slot);
    void UpdateBounds(const SBox& particleBox);
    void UpdateAlphaTest(float dt);

    template <class Visitor> void VisitBody(Visitor& io);
    void SerializeSounds(SParticleBodyArchive& body);
    void SerializeMaterialAndMesh(SParticleBodyArchive& body);
    void ReleaseSounds();
};
