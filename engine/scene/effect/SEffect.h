#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/core/SQuadraticInterpolation.h"
#include "engine/scene/effect/SEffectDilation.h"
#include "engine/scene/effect/SEffectLogicVector.h"
#include "engine/scene/effect/SWeatherBlock.h"
#include "engine/scene/particle/SParticleOwner.h"
#include "engine/scene/particle/SRangeVector.h"
#include "engine/sceneapi/IEffect.h"

class SParticleBodyArchive;
class SParticleEmitter;

/// A particle effect: a scene node that owns a list of particle emitters and plays them together
/// (a spell flash, a hit spark, a trail behind a missile, a glow over a UI button). The same class
/// has two roles. As an effect resource ("Effect/<name>.SEffect") it is read from its file and
/// shared through the resource registry; it is a template and never drawn. As an instance placed
/// in a scene or over the UI it names its template, which clones its settings and a fresh copy of
/// every emitter into it (Clone); stored inside another object's body an instance keeps only its
/// node fields and the name of its template (SerializeEffectRes).
///
/// The effect holds one reference on each emitter, trigger and material of its lists and on its
/// template; list entries may be empty (null). Triggers are stored, read, written and released,
/// never fired here. Every field is public to the effect's playback and to the scene.
///
/// Threads: the render thread; Serialize also on the resource loader's thread, before the load
/// completes on the render thread.
class SEffect : public SParticleOwner, public IEffect
{
    S_DECLARE_CLASS(SEffect)

public:
    /// The render bucket of effects.
    static constexpr uint32_t RENDER_LAYER = 6;
    /// The check-flag bit of effects.
    static constexpr uint32_t CHECK_FLAG_EFFECT = 0x8;
    /// File versions from which the versioned fields of the body are stored.
    static constexpr uint32_t SNAP_TO_GROUND_VERSION = 332;
    static constexpr uint32_t KIND_MOVE_VERSION = 356;
    static constexpr uint32_t SCREEN_CONSTANT_VERSION = 359;
    static constexpr uint32_t FIT_OWNER_BOX_VERSION = 360;
    static constexpr uint32_t UI_LAYER_VERSION = 363;
    /// Values of FileParams.
    static constexpr uint32_t FILE_PARAM_COUNT = 15;
    /// The class the entries of the trigger list must be of.
    static constexpr const char* TRIGGER_CLASS = "SEffectTrigger";
    /// The most particles the emitters of one effect may ask for together (their maximum counts
    /// added up): four emitters at their largest count (SParticleEmitter::MAX_PARTICLE_COUNT),
    /// 66 MB of pools, where the game's richest effects (weather) ask for some ten thousand. A
    /// body beyond it fails to load, and an effect that effect emitters make NestedCopies copies
    /// of may ask for that share of it only.
    static constexpr int64_t MAX_PARTICLES = 262144;

    SEffect();

    /// The node body, then the effect's own fields; the world box is empty afterwards. Reading
    /// accepts every version from 300 on. A count that cannot fit in the bytes left, a trigger that
    /// is not an SEffectTrigger, an emitter of an unknown class or one whose body asks for too
    /// much, and emitters asking for more than MAX_PARTICLES in all fail the archive (logged); an
    /// emitter of another known class and a reference that is no material leave empty entries.
    void Serialize(SArchive& archive) override;
    /// Result 0 logs the effect's load line and fails the load; -1 leaves it neither loaded nor
    /// failed; any other value loads it. Every emitter's owner becomes this effect in each case.
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;
    /// The node's figure, the object's own size, the six names, the lists and every emitter's own
    /// figure.
    uint32_t GetMemorySize() override;

    // Scene node operations.

    /// 6: the effect bucket.
    uint32_t GetRenderLayer() override;
    /// 0: effects are never hit by line checks.
    int32_t LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result) override;
    /// 1 while the node was seen last frame, or while there is no template or it has not loaded
    /// (so that the instance keeps trying to take its template's settings).
    uint32_t IsAlwaysUpdate() override;
    /// The flags masked with the effect bit (8).
    uint32_t AcceptCheckFlags(uint32_t flags) override;
    /// The two other checks of picks take the effect bit alone as well.
    virtual uint32_t AcceptCheckFlagsA(uint32_t flags);
    virtual uint32_t AcceptCheckFlagsB(uint32_t flags);
    /// Three queries of the node table that an effect answers with 0.
    virtual int32_t ReservedQueryA();
    virtual int32_t ReservedQueryB();
    virtual int32_t ReservedQueryC();
    /// Does nothing: a paused effect simply is not updated.
    virtual void OnPause();
    /// The node's own draws, then (loaded, in a pass that draws effects) the emitters' batches;
    /// a UI effect goes to the UI effect layer instead. Starts an effect not yet started.
    void Render(IRenderInterface* renderInterface, SViewport* view) override;
    /// The emitters' batches as Render draws them (loaded, in a pass that draws effects), a UI
    /// effect among them: the UI effect layer's own draw.
    void RenderInUiLayer(IRenderInterface* renderInterface, SViewport* view) override;

    // Playback (render thread).

    /// One frame: the template taken over once loaded, then speed keys, scale, emitters,
    /// restarts, repeats and the end.
    void Update(float seconds) override;
    /// Turns the instance into a copy of its loaded template and sets up its movement; 1 once
    /// the instance is ready, 0 while it waits (or when it died).
    int32_t Instantiate(float dt);
    /// Updates every emitter that does not wait for a linked emitter still running.
    void UpdateEmitters(float t);
    /// Starts the run: density in use, the restart countdown drawn, repeats, effect time.
    virtual void Play();
    /// Back to the start of a run: times cleared, offset and countdown drawn, emitters reset.
    virtual void ResetState();
    virtual void ResetAll();
    /// Stops every emitter at once and marks the node dead.
    virtual void StopEmit();
    /// Places a UI effect over the screen point of the node it follows on screen (a screen-space
    /// one by its space); a node that is gone, or at or behind the eye, leaves it where it is.
    void FollowNodeOnScreen();
    /// Whether the effect runs for ever: it loops, or an emitter respawns or loops.
    int32_t IsActive();
    /// Seconds the effect runs: +infinity with a loop, else the longest emitter lifetime, and at
    /// least 2.
    float GetMaxLifetime();
    /// The light at the effect's position (white without lights), four components.
    void GetLightColor(float* rgba);
    /// The UI effect's end, to the node's client callback.
    void UINotifyCall();
    /// A key (or, with `isEnd`, the end) notification with index `index`; always 1.
    int32_t NotifyClientCall(int32_t isEnd, int32_t index);
    /// The notify keys passed since the last call at movement time `time` (`isEnd` 0), or the
    /// end; 1 while no end was reached, 0 for the end or a type-6 movement.
    int32_t NotifyKeyTimes(int32_t isEnd, float time) override;
    /// The most 0.1 s steps one emitter's prewarm runs (60 s of particle time).
    static constexpr int32_t PREWARM_MAX_STEPS = 600;

    // The emitter list.

    /// The first emitter whose object name equals `name` (borrowed), or null.
    virtual SParticleEmitter* FindEmitter(const char* name);
    /// The first emitter whose object id equals `id` (borrowed), or null.
    virtual SParticleEmitter* FindEmitterById(uint32_t id);
    /// The emitter at `index` (borrowed), or null past the end or for an empty entry.
    SParticleEmitter* GetParticleEmitter(int32_t index);
    /// Removes the entry at `index`: the emitter's owner is cleared and it is released, later
    /// entries move down; 1, or 0 with nothing changed for an index outside the list.
    virtual int32_t RemoveEmitterAt(int32_t index);
    /// Releases every emitter and empties the list.
    virtual void RemoveAllEmitters();
    /// Appends `emitter` (one reference taken, its owner set to this effect) unless it is listed
    /// already; 1, or 0 for null.
    int32_t AddEmitter(SParticleEmitter* emitter);
    /// The maximum particle counts of the emitters added up (negative counts as 0).
    int64_t GetParticleTotal() const;

    // The template and the copy.

    /// Stores `TargetId`.
    virtual void SetTargetId(int32_t id);
    /// Copies the settings of this effect (a template) into `target`: the copied fields (the
    /// attach point names and kinds only with UseAttachPoints), copies of the notify times and
    /// dilation keys, and one new emitter of each emitter's own class with the emitter's settings;
    /// marks `target` cloned. 1, or 0 (logged) with nothing copied when `target` is not an effect.
    virtual int32_t Clone(SGraphicObject* target);
    /// The template (borrowed), or null.
    SEffect* GetTemplate() const { return Template; }
    /// Writes `Template` as an object reference, or reads one and keeps it only when it is an
    /// effect (its load asked for when it has not loaded).
    void SerializeEffectRes(SArchive& archive);
    /// SerializeEffectRes of `effect` when it is an effect; marks the archive failed for another
    /// object. The program installs it at start-up (SSetEffectResSerializeFunc), so that an effect
    /// embedded in another body is stored as its node fields and its template reference.
    static void SerializeEffectResPart(SGraphicObject* effect, SArchive& archive);

    // What the graphics facade stores.

    void SetAttachName(const char* text);
    void SetAttachGroupName(const char* text);
    void SetLogicVector(const SEffectLogicVector& record) { LogicVector = record; }

    // IEffect.

    int32_t GetEmitterCount() override;
    /// The emitter of the index as the batches see it (borrowed), or null.
    IEmitter* GetEmitter(int32_t index) override;
    /// The texture of the emitter's particle material and its device key, or null.
    SGraphicObject* GetEmitterTexture(int32_t index, uint64_t* deviceKey) override;
    /// Releases the template, then takes the effect resource of the name from the resource
    /// registry (created and its load asked for when absent); it becomes the template when it is
    /// an effect, else the template stays empty.
    void SetEffectRes(const char* name) override;
    /// The template's object name, or null.
    const char* GetEffectResName() override;
    void SetPlayMode(int32_t mode) override { PlayMode = static_cast<uint32_t>(mode); }
    /// The target node id (SetTargetId).
    void SetPlayCount(int32_t value) override { SetTargetId(value); }
    /// The object's mark: the facade lets marked effects end with their map.
    void SetUpdateMark(int32_t marked) override { m_marked = static_cast<uint32_t>(marked); }
    void SetOwnerId(int32_t id) override { OwnNodeId = id; }
    void SetFollowNodeId(int32_t id) override { SetFollowedId(static_cast<uint32_t>(id)); }
    void SetAttachMode(int32_t mode, const SVector3& offset, const SQuaternion& rotation) override;
    void SetSize(float size) override { ReferenceSize = size; }
    void SetStoredFloat(float value) override { ShakeStrength = value; }
    void SetStoredIntegers(int32_t first, int32_t second) override;
    /// 1 free, 2 bound: the play mode.
    void SetKind(int32_t kind) override { PlayMode = static_cast<uint32_t>(kind); }
    float GetFadeTime() override { return StopFadeTime; }
    int32_t IsFinished() override { return Finished != 0 ? 1 : 0; }
    int32_t HasDied() override { return Finished == 0 && IsDead() != 0 ? 1 : 0; }
    uint8_t GetStateFlags() override { return StateFlags; }
    void SetStateFlags(uint8_t flags) override { StateFlags = flags; }
    SUiEffectFields* GetUiEffectFields() override { return &UiFields; }
    int32_t HasUpdateMark() override { return m_marked != 0 ? 1 : 0; }
    /// 1 from its making until it finishes or dies: an effect whose template still loads plays
    /// too, so that the updates that take the template over and start it reach it.
    int32_t IsPlaying() override { return Finished == 0 && IsDead() == 0 ? 1 : 0; }
    // Playback: scaling, stopping, progress, the local transform and the emitters' draws do
    // nothing until effects play.
    void SetScale(int32_t mode, float scale) override;
    void ChangeScale(float scale, float seconds) override;
    void ResetLocalTransform(int32_t flag) override;
    void Stop() override;
    void ResetEmitters() override;
    void SetProgress(int32_t value, float progress) override;
    /// Marks the effect a UI effect (`IsUiEffect`) and puts it at the origin of its space.
    void PlayAsUiEffect() override;
    void SetUiRotation(const SQuaternion& rotation) override { UiRotation = rotation; }
    /// Sets `FollowUiNode` and `FollowUiNodeId`, then FollowNodeOnScreen.
    void SetFollowUiNode(int32_t nodeId) override;
    void SubmitEmitters(IRenderInterface* renderInterface, SViewport* view, int32_t value1,
                        int32_t value2) override;
    void SetStopping(uint32_t stopping) override { Stopping = stopping; }
    void Replay() override;
    int32_t IsSnapToGround() override { return SnapToGround != 0 ? 1 : 0; }
    float GetAttachParam() override { return AttachParam; }
    const char* GetAttachBone(int32_t target) override
    {
        return target != 0 ? TargetBone.c_str() : SourceBone.c_str();
    }
    uint32_t GetAttachKind(int32_t target) override
    {
        return target != 0 ? TargetAttachKind : SourceAttachKind;
    }
    /// Once the template's settings are taken over.
    int32_t IsEffectLoaded() override { return Cloned != 0 ? 1 : 0; }

    // What the scene's render walk asks of the map mark and the stop.
    int32_t IsPlacedByMap() override { return IsMapEffect != 0 ? 1 : 0; }
    int32_t IsStopping() override { return Stopping != 0 ? 1 : 0; }

    // Fields, in declaration order, besides those its emitters read (SParticleOwner). Stored
    // fields are in the body.
    uint32_t Stopping = 0;
    uint32_t Loop = 0;
    uint32_t KeepVolumeFog = 0;
    SRangeVector OffsetRange = SRangeVector::Uniform(0.0f);
    float RestartDelayA = 0.0f;
    float RestartDelayB = 0.0f;
    SEffectLogicVector LogicVector;
    float AttachParam = 1000.0f;
    std::vector<SGraphicObject*> Triggers; ///< SEffectTrigger objects, one reference each
    uint32_t Started = 0;
    uint32_t FileWord0 = 0; ///< stored and copied only
    float FileParams[FILE_PARAM_COUNT] = {0.0f,  0.0f,  0.0f,  10.0f, 10.0f,  10.0f, 10.0f, 10.0f,
                                          10.0f, 10.0f, 10.0f, 10.0f, 100.0f, 1.0f,  10.0f};
    uint32_t FileFlagA = 0; ///< stored and copied only
    uint32_t FileFlagB = 1;
    uint32_t FileFlagC = 1;
    uint32_t NotifyValue = 0;
    int32_t NotifyId0 = -1;
    int32_t NotifyIdBase = -1;
    int32_t NotifyId2 = 0;
    int32_t NotifyNodeId = -1;
    float MoveSpeed = 10.0f;
    float MoveParam = 0.0f;
    uint32_t StartAtNode = 0;
    float ReferenceSize = 100.0f;
    uint32_t RepeatCount = 0;
    uint32_t HasTarget = 0;
    std::vector<float> NotifyTimes{0.0f};
    float LastNotifyTime = 0.0f;
    uint32_t FileWord1 = 0; ///< stored and copied only
    uint32_t FileWord2 = 0;
    uint32_t FileWord3 = 0;
    uint32_t AttachWords[8] = {0, 0, 0, 0, 0, 0, 0, 0}; ///< the skeletal attachment's record
    float LightInfluence = 0.6f;
    uint32_t FileWord4 = 0; ///< stored only
    uint32_t TimeDilationOn = 0;
    float TimeDilationScale = 0.0f;
    float TimeDilationTime = 1.0f;
    uint32_t DilationOn = 0;
    std::vector<SEffectDilation> Dilations;
    float EffectTime = 0.0f;
    uint32_t FileWord5 = 0; ///< stored and copied only
    uint32_t FileWord6 = 0;
    uint32_t Scalable = 1;
    float MaxScale = 4.0f;
    float MinScale = 0.0f;
    float StopFadeTime = 0.5f;
    uint32_t UiWidth = 0;
    uint32_t UiHeight = 0;
    uint32_t UiFlag = 1;
    uint32_t MeshEmitterParam = 0;
    uint32_t MeshEmitterPending = 0;
    int32_t DensityInUse = 100;
    std::string NotifyChannel;
    std::string MeshEmitterName;
    std::string SourceBone;
    std::string TargetBone;
    uint32_t Reserved3 = 1;
    uint32_t FitOwnerBox = 0;
    float FitReferenceWidth = 100.0f;
    SQuadraticInterpolation<float> ScaleBlend;
    uint32_t Cloned = 0;
    uint32_t Finished = 0;
    SVector3 RandomOffset{0.0f, 0.0f, 0.0f};
    float RestartCountdown = 0.0f;
    int32_t RepeatsLeft = 0;
    SEffect* Template = nullptr; ///< one reference
    uint32_t ScaleDirty = 0;
    uint8_t ScaleFlags = 0;
    float Scale = 1.0f;
    float PreviousScale = 1.0f;
    uint32_t IsOwn = 0;
    uint32_t Reserved5 = 0;
    uint32_t SourceAttachKind = 15;
    uint32_t TargetAttachKind = 15;
    float Age = 0.0f;
    uint32_t SnapToGround = 0;
    uint32_t ScreenConstant = 0;
    SVector3 PreviousPosition{0.0f, 0.0f, 0.0f};
    std::vector<SGraphicObject*> Materials; ///< materials, one reference each; may be null
    SWeatherBlock WeatherBlock;
    uint32_t PendingProgressOn = 0;
    float PendingProgress = 0.0f;
    uint32_t PendingProgressValue = 0;
    uint32_t KindMoveFlag = 0;
    float KindMoveParam = 0.1f;
    uint32_t FollowUiNode = 0;
    int32_t FollowUiNodeId = -1;
    uint32_t UiLayerFlag = 0;
    uint8_t InitFlags = 0x1;
    // What the facade's effect operations set besides the fields above.
    uint8_t StateFlags = 0;
    SUiEffectFields UiFields;

protected:
    /// Detaches from the skeletal instance, stops the effect's sounds, releases the emitters,
    /// the template, the materials and the triggers, then the node goes.
    ~SEffect() override;

private:
    // Playback helpers (SEffectPlay.cpp, SEffectRender.cpp).
    float DrawRestartCountdown() const;
    float ClampScale(float scale) const;
    void SetUpMovement();
    /// A UI effect's play kind, target and launch, as its layer played it.
    void TakeUiPlay();
    /// The UI effect layer's timed move, one step of `dt` seconds of the layer's clock.
    void StepUiMove(float dt);
    /// Whether the template's particles times NestedCopies stay within MAX_PARTICLES; else
    /// logged, and the instance ends loaded without emitters and dead.
    bool MayTakeTemplatesParticles();
    void AimAtTarget(const SVector3& start);
    void SizeUiEmitters(int32_t kind);
    void FitToOwnerBox();
    void PutAtUiOrigin();
    // Render's checks: loaded, a pass that draws effects, not on a hidden node it follows.
    bool DrawsInPass(SViewport* view);
    // Render's draw of the emitters: started, lit, in range, their batches.
    void DrawEmitters(IRenderInterface* renderInterface, SViewport* view);
    float DilatedStep(float dt) const;
    void ApplyScale();
    int32_t EmitterPass(float t, int32_t* tookPart);
    int32_t FinishRun(float t, int32_t tookPart);
    void PrewarmEmitters();
    void ApplyScreenConstant();
    void RunMovementUpdate(float t);
    void SerializeTriggers(SParticleBodyArchive& body);
    int32_t ReadTrigger(SArchive& archive, SGraphicObject*& trigger);
    void SerializeEmitters(SParticleBodyArchive& body);
    void SerializeMaterials(SParticleBodyArchive& body);
    void SerializeWeather(SParticleBodyArchive& body);
    void CopySettingsTo(SEffect& target) const;
    void CopyEmittersTo(SEffect& target) const;
    void ReleaseTriggers();
    void ReleaseEffectMaterials();

    /// Set on a template once an instance said it failed: every instance that finds it failed
    /// dies, and the line is written once, not once for each (a UI window plays its effect again
    /// each time the last one ends).
    std::atomic<uint32_t> m_failureTold{0};
};
