/*
 * Plays an effect frame by frame once its template's contents have been cloned into it. Update
 * drives the rest: it moves the effect, calls Instantiate until the clone has succeeded, turns the
 * frame's seconds into dilated seconds, and passes those to the emitters, the end-of-run check and
 * the node. Stopping, Loop, RepeatsLeft and RestartCountdown decide together whether a finished
 * run ends, repeats or loops. Scale and progress requests may come at other times; they are noted
 * in fields and applied by a later Update.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/base/math/SMath.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/graphic/world/SMotionCurve.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleRandom.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

// The effect's playback: taking over the template, the frame's update, starting, restarting,
// stopping and scaling. Render thread only.

namespace
{
// Seconds an effect without emitters, or with short ones, is given.
constexpr float EFFECT_MIN_LIFETIME = 2.0f;
// A scale request this close to the current scale changes nothing.
constexpr float EFFECT_SCALE_EPSILON = 0.0001f;
// A stop fade at or below this many seconds ends the effect at once.
constexpr float EFFECT_STOP_FADE_MIN = 0.0001f;
// The speed a stop fade's alpha falls at, per second.
constexpr float EFFECT_FADE_SPEED_MIN = 0.1f;
constexpr float EFFECT_FADE_SPEED_MAX = 5.0f;
// The step a prewarm runs its emitter with.
constexpr float EFFECT_PREWARM_STEP = 0.1f;
// Particle density and cull distance of a scene without a facade.
constexpr int32_t EFFECT_FULL_DENSITY = 100;
// The descriptor's move types an effect sets up.
constexpr uint32_t MOVE_TO_TARGET = 1;
constexpr uint32_t MOVE_DRIFT = 4;
constexpr uint32_t MOVE_SCREEN = 6;
constexpr uint32_t MOVE_STRETCH_TO_POINT = 9;
constexpr uint32_t MOVE_STRETCH_BETWEEN = 10;
// A direction shorter than this aims nowhere.
constexpr float EFFECT_AIM_EPSILON = 1e-8f;

// The density is a percentage. StartCount scales pools by it, and Update compares it with
// DensityInUse to notice a quality change during play.
int32_t CurrentDensity(ISceneDevice* device)
{
    return device != nullptr ? device->GetQualityTable().Current().ParticleDensity
                             : EFFECT_FULL_DENSITY;
}

// The pool an emitter starts with: one particle while the frame is over its budget, else its
// maximum count at the current density, never more than any pool holds.
int32_t StartCount(const SSceneHost& host, const SParticleEmitter& emitter)
{
    if (host.DrawLists != nullptr && host.Device != nullptr &&
        host.DrawLists->GetLiveParticles() > host.Device->GetQualityTable().Current().Value20)
        return 1;
    // Adding 0.5 before the cast rounds to the nearest whole particle: a maximum of 33 at density
    // 75 gives 24.75 + 0.5 = 25.25, so 25. Both limits are tested while the value is still a
    // double, so a huge product is capped before it could overflow the int32_t cast.
    const double wanted =
        static_cast<double>(emitter.MaxParticleCount) * 0.01 * CurrentDensity(host.Device) + 0.5;
    if (!(wanted >= 1.0))
        return 1;
    if (wanted >= static_cast<double>(SParticleEmitter::MAX_PARTICLE_COUNT))
        return SParticleEmitter::MAX_PARTICLE_COUNT;
    return static_cast<int32_t>(wanted);
}

// Gives null without a map. The callers pass the result straight to dynamic_cast, which turns a
// null pointer into null, so one check after the cast covers a missing map, a missing node and a
// node of another type.
SGraphicObject* PlayHostNode(ISceneMapSlots* maps, int32_t id)
{
    return maps != nullptr ? maps->FindSceneNode(id) : nullptr;
}

SVector3 BoxCentre(const SBox& box)
{
    return (box.minimum + box.maximum) * 0.5f;
}

// Runs one prewarm step of `emitter`; the particles it updates are not the frame's.
void PrewarmStep(ISceneDrawLists* lists, SParticleEmitter& emitter, float seconds)
{
    // The live count is put back after the step because StartCount compares it with the frame's
    // budget; prewarmed particles left in it could cut other emitters to a single particle.
    const int32_t before = lists != nullptr ? lists->GetLiveParticles() : 0;
    emitter.Update(seconds);
    if (lists != nullptr)
        lists->SetLiveParticles(before);
}
} // namespace

// Instantiation.

int32_t SEffect::Instantiate(float dt)
{
    // The result tells Update whether to go on: 1 once the effect is loaded, 0 while it waits or
    // has just been refused. A successful clone reaches the second IsLoaded check below, so the
    // effect starts playing in the same frame.
    if (IsLoaded() != 0)
        return 1;
    if (Template == nullptr)
    {
        SetEffectRes(GetName());
        if (Template == nullptr)
        {
            SGraphicOutputLine("Warning: Effect Is None !");
            return 0;
        }
    }
    // An effect must not be cloned onto itself. The reference is given back and the pointer
    // cleared, so the next call looks the template up by name again.
    if (Template == this)
    {
        SGraphicOutputLine(std::string("error : Effect is itself") + GetName());
        Template->Release();
        Template = nullptr;
    }
    else if (Template->IsLoaded() != 0)
    {
        if (!MayTakeTemplatesParticles())
            return 0;
        const int32_t cloned = Template->Clone(this);
        // The effect counts as loaded even when the clone failed, which keeps later calls from
        // cloning again; the dead flag is what ends it.
        m_loaded.store(1);
        m_failed.store(0);
        // Age also runs while the file is loading, so an effect that waited longer than it would
        // have played ends here unseen. With short emitters the lifetime is 2 seconds, and a wait
        // of 3 seconds is too long; a looping effect reports infinity and passes this test.
        if (cloned == 0 || GetMaxLifetime() < Age)
        {
            m_nodeFlags |= NODE_DEAD;
            return 0;
        }
        // Runs after the clone because the emitters it sizes are there only from then on.
        SetUpMovement();
        // A stop requested during loading found no emitters to act on, so the loop flags are
        // cleared again on those the clone brought.
        if (Stopping != 0)
            ResetEmitters();
        FitToOwnerBox();
    }
    else if (Template->IsFailed() != 0)
    {
        // The flag belongs to the template, which several effects can share, and exchange lets the
        // first one to see the failure print the message.
        if (Template->m_failureTold.exchange(1) == 0)
            SGraphicOutputLine(std::string("Waring: Effect ") + Template->GetName() +
                               " Load Failed ");
        m_nodeFlags |= NODE_DEAD;
    }
    else if (Template->IsPending() != 0)
    {
        Template->UpdateDownLoadRevision();
    }
    else
    {
        // Reached when the template is neither loaded, failed nor pending, so this is where its
        // load is started.
        Template->LoadOverlapped(2);
    }
    if (IsLoaded() != 0)
        return 1;
    // Until the template is ready the node and its emitters are still updated, so the node does
    // not stand still during the wait.
    if (IsUiEffect != 0)
    {
        PutAtUiOrigin();
        for (SParticleEmitter* emitter : Emitters)
            if (emitter != nullptr)
                emitter->Update(dt);
    }
    else
    {
        UpdateEmitters(dt);
        SSceneNode::Update(dt);
    }
    return 0;
}

// Returns whether the clone may go ahead. The product is formed in 64 bits, so a large number of
// copies cannot wrap round and slip under the limit.
bool SEffect::MayTakeTemplatesParticles()
{
    // The copies of a nested effect share what one effect may ask for: a tree of nested effects
    // never holds more particles on one level than one effect could.
    const int64_t asked = static_cast<int64_t>(NestedCopies) * Template->GetParticleTotal();
    if (asked <= MAX_PARTICLES)
        return true;
    SGraphicOutputLine("SEffect Nested Particle Count " + std::to_string(asked) + " Above " +
                       std::to_string(MAX_PARTICLES) + "! Name : " + Template->GetName());
    // Loaded with no emitters, so that it is refused once: it plays nothing and ends.
    m_loaded.store(1);
    m_failed.store(0);
    m_nodeFlags |= NODE_DEAD;
    return false;
}

// Must run before SetUpMovement's switch, since it sets the PlayKind and HasTarget the switch
// reads. Clearing hasTargetNode makes AimAtTarget use the layer's point instead of a node. The
// launch direction is stored unscaled; kind 7 multiplies it by MoveSpeed later.
void SEffect::TakeUiPlay()
{
    if (UiFields.uiFlag == 0)
        return;
    // The layer played the effect with a kind, a target point and (launched) a first direction:
    // they steer the move the kind sets up.
    PlayKind = static_cast<uint32_t>(UiFields.effectType);
    HasTarget = UiFields.hasTarget != 0 ? 1 : 0;
    SAutoMoveBlend& m = m_moveBlend;
    m.startPoint = UiFields.startPoint;
    m.target = UiFields.targetPoint;
    m.hasTargetNode = 0;
    m.driftVelocity = UiFields.launchDirection;
}

// Runs before Instantiate in the frame, so the move advances even while the file loads.
// SetUpMovement calls it with 0 seconds, which places the effect at its present share of the way
// and switches off the move the kind has just set up.
void SEffect::StepUiMove(float dt)
{
    SUiEffectFields& ui = UiFields;
    if (ui.moving == 0)
        return;
    // The layer's move takes over from a move of the effect's own towards its target.
    m_moveBlend.active = 0;
    ui.moveElapsed += dt * ui.speedFactor;
    // With a duration of 2, a speed factor of 1.5 and one second gone, the share is 1.5 / 2 =
    // 0.75. A duration of 0 or less gives 1, so the move ends on its first step.
    const float share =
        ui.moveDuration > 0.0f ? std::min(ui.moveElapsed / ui.moveDuration, 1.0f) : 1.0f;
    // A share of 1 bypasses the curve, so the effect lands exactly on moveEnd whatever the curve
    // returns at its end.
    const float eased = share < 1.0f && m_moveBlend.curveType != 0
                            ? SGetCurvePercent(share, m_moveBlend.curveType)
                            : share;
    const SVector3 at = ui.moveStart + (ui.moveEnd - ui.moveStart) * eased;
    if (ui.screenSpace != 0)
    {
        ui.spaceOrigin = at;
    }
    else
    {
        m_position = at;
        m_transformChanged = 1;
    }
    if (share < 1.0f)
        return;
    // At its end the effect has done what it was moved for: the layer lets it go and tells the
    // move's callback.
    ui.moving = 0;
    ui.done[0] = 1;
    ui.done[1] = 1;
}

// Turns the play kind into the move blend's mode and start values. Kinds without a case leave the
// blend as it is, and kinds 6 and 7 size their emitters even when there is no target to move to.
void SEffect::SetUpMovement()
{
    TakeUiPlay();
    SAutoMoveBlend& m = m_moveBlend;
    // Stretching between two points needs both bones named; with either one empty the effect
    // stretches to a point instead.
    const uint32_t between =
        !SourceBone.empty() && !TargetBone.empty() ? MOVE_STRETCH_BETWEEN : MOVE_STRETCH_TO_POINT;
    switch (PlayKind)
    {
    case 0:
        if (UseAttachPoints != 0)
        {
            m.active = 1;
            m.mode = MOVE_STRETCH_BETWEEN;
        }
        break;
    case 1:
        if (HasTarget != 0)
        {
            m.active = 1;
            m.aimFlag = UseAttachPoints;
            // Kind 1 travels to its target unless attach points are on and both bones are named.
            // The other branch is therefore reached with both names present, and `between` is then
            // MOVE_STRETCH_BETWEEN.
            if (UseAttachPoints == 0 || SourceBone.empty() || TargetBone.empty())
            {
                m.mode = MOVE_TO_TARGET;
                m.speed = MoveSpeed;
                m.time = MoveParam;
                AimAtTarget(m.startPoint);
            }
            else
            {
                m.mode = between;
            }
        }
        else if (UseAttachPoints != 0)
        {
            m.active = 1;
            m.mode = between;
        }
        break;
    case 3:
    {
        m.mode = MOVE_TO_TARGET;
        m.active = 1;
        m.aimFlag = UseAttachPoints;
        m.speed = MoveSpeed;
        m.time = MoveParam;
        m.continueAfterArrival = KindMoveFlag;
        m.extraTime = KindMoveParam;
        if (StartAtNode != 0)
        {
            // If the linked node is not found, the start point given earlier stays in force.
            if (SSceneNode* source =
                    dynamic_cast<SSceneNode*>(PlayHostNode(SceneHost().Maps, m.linkedNodeId)))
                m.startPoint = BoxCentre(source->GetWorldBox());
            m_position = m.startPoint;
            m_transformChanged = 1;
            // AimAtTarget would also turn the effect, so it is called here only when the effect is
            // to face its movement; the position has already been set.
            if (m.faceMovement != 0)
                AimAtTarget(m.startPoint);
        }
        else
        {
            AimAtTarget(m.startPoint);
        }
        break;
    }
    case 6:
        if (HasTarget != 0)
        {
            m.active = 1;
            if (UseAttachPoints != 0)
            {
                m.mode = MOVE_STRETCH_TO_POINT;
            }
            else
            {
                m.mode = MOVE_TO_TARGET;
                m.speed = MoveSpeed;
                m.time = MoveParam;
                // Kind 6 places the effect at its start without calling AimAtTarget, so its
                // rotation is left as it was.
                m.faceMovement = 0;
                m_position = m.startPoint;
                m_transformChanged = 1;
            }
        }
        SizeUiEmitters(6);
        break;
    case 7:
        if (HasTarget != 0)
        {
            m.active = 1;
            m.mode = MOVE_DRIFT;
            m.speed = MoveSpeed;
            m.time = MoveParam;
            // Turns the stored direction into a velocity in place, so this must run once per
            // TakeUiPlay; a second pass would multiply the speed in again.
            m.driftVelocity *= MoveSpeed;
            m_position = m.startPoint;
            m_transformChanged = 1;
        }
        SizeUiEmitters(7);
        break;
    default:
        break;
    }
    // A timed move its layer began before the file loaded goes on in place of the kind's move.
    if (UiFields.moving != 0)
        StepUiMove(0.0f);
}

// Places the effect at `start` and turns it towards the target, using the target node's current
// position when there is one and the stored point otherwise.
void SEffect::AimAtTarget(const SVector3& start)
{
    const SAutoMoveBlend& m = m_moveBlend;
    SVector3 target = m.target;
    if (m.hasTargetNode != 0)
        if (SSceneNode* node =
                dynamic_cast<SSceneNode*>(PlayHostNode(SceneHost().Maps, m.targetNodeId)))
            target = node->GetPosition();
    SVector3 d = target - start;
    // A target on top of the start gives a zero direction; both angles then come out as 0 and the
    // rotation is the identity, where normalising would divide by almost nothing.
    d = d.Length() < EFFECT_AIM_EPSILON ? SVector3::ZERO : d.Normalised();
    // Yaw turns about y and pitch about x, with +z as the direction of no turn. For d = (1, 0, 0)
    // the yaw is 90 degrees and the pitch 0. The angles are halved below because a quaternion
    // holds the sine and cosine of half its angle.
    const float yaw = std::atan2(d.x, d.z);
    const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    float sy = 0.0f, cy = 1.0f, sp = 0.0f, cp = 1.0f;
    SFastSinCos(yaw * 0.5f, &sy, &cy);
    SFastSinCos(-pitch * 0.5f, &sp, &cp);
    const SQuaternion turn{0.0f, sy, 0.0f, cy};
    const SQuaternion tilt{sp, 0.0f, 0.0f, cp};
    m_rotation = turn * tilt;
    m_position = start;
    m_transformChanged = 1;
}

// Bit 0x1 of InitFlags means that the effect's scale is still to be reset to 1. An emitter that
// takes its size from the UI, or has its range multiplied here, clears the bit, and the reset at
// the end happens only if none did.
void SEffect::SizeUiEmitters(int32_t kind)
{
    if (kind == 7)
    {
        for (SParticleEmitter* emitter : Emitters)
            if (emitter != nullptr)
                emitter->SizeFromUi(*this, 0.0f);
        return;
    }
    float factor = 1.0f;
    if (ISceneDevice* sceneDevice = SceneHost().Device)
        factor = sceneDevice->GetScreenSizeFactor();
    for (SParticleEmitter* emitter : Emitters)
    {
        if (emitter == nullptr)
            continue;
        if (emitter->UIScaling == 0)
        {
            if (emitter->SizeFromUi(*this, 1.0f) != 0)
                InitFlags = static_cast<uint8_t>(InitFlags & ~0x1);
            continue;
        }
        // The range is multiplied in place, so each call enlarges it again; SetUpMovement calls
        // this once, after the clone.
        SRangeVector& size = emitter->SizeRange;
        for (float* value : {&size.xFirst, &size.xSecond, &size.yFirst, &size.ySecond, &size.zFirst,
                             &size.zSecond})
            *value *= factor;
        InitFlags = static_cast<uint8_t>(InitFlags & ~0x1);
    }
    if ((InitFlags & 0x1) != 0)
    {
        // The scale a UI effect layer gave the node is the UI effect's own: it stays (its
        // scale percent and SetUiEffectScale would be lost once the file loads).
        if (UiFields.uiFlag == 0)
        {
            m_scale = SVector3{1.0f, 1.0f, 1.0f};
            m_transformChanged = 1;
        }
        SetScale(0, 1.0f);
    }
}

void SEffect::FitToOwnerBox()
{
    if (FitOwnerBox == 0)
        return;
    SGraphicObject* followed =
        PlayHostNode(SceneHost().Maps, static_cast<int32_t>(GetFollowedId()));
    SSceneNode* node = dynamic_cast<SSceneNode*>(followed);
    if (node == nullptr || dynamic_cast<ISkeletalInstance*>(followed) == nullptr)
        return;
    // A reference width of 0 or less gives no scale: the node keeps its own.
    if (!(FitReferenceWidth > 0.0f))
        return;
    // The box is a copy, so moving it into view space leaves the node's own untouched. In view
    // space its x extent is the width as the camera sees it, whichever way the owner faces.
    SBox box = node->GetWorldBox();
    ISceneView* sceneView = SceneHost().View;
    if (ICamera* camera = sceneView != nullptr ? sceneView->GetSceneCamera() : nullptr)
        box.TransByMatrix(camera->GetViewMatrix());
    // An empty or flat box falls back to a width of 100. With a reference width of 100, an owner
    // 150 wide scales the effect by 1.5.
    float width = box.state == SBox::FINITE ? box.maximum.x - box.minimum.x : 0.0f;
    if (!(width > 0.0f))
        width = 100.0f;
    const float k = width / FitReferenceWidth;
    m_scale = SVector3{k, k, k};
    m_transformChanged = 1;
}

void SEffect::PutAtUiOrigin()
{
    m_position = SVector3::ZERO;
    m_rotation = SQuaternion::IDENTITY;
    m_transformChanged = 1;
}

// The frame.

void SEffect::Update(float seconds)
{
    const float dt = seconds;
    const SSceneHost host = SceneHost();
    // A UI effect moves and fades by the time its layer hands it, never by the scene's (which
    // time dilation slows).
    if (UiFields.uiFlag != 0)
        m_ignoreSceneTime = 1;
    // A running blend gives this frame's step, which goes through SetScale and so is clamped like
    // a direct request.
    if (ScaleBlend.active != 0 && ScaleBlend.Interpolation(dt) != 0)
        SetScale(0, Scale + ScaleBlend.step);
    // A frame of 0 seconds is left out to avoid dividing by zero, and Velocity keeps its last
    // value. The position is read before this frame's move, so Velocity describes the movement
    // since the previous measurement.
    if (dt != 0.0f)
    {
        Velocity = (m_position - PreviousPosition) * (1.0f / dt);
        PreviousPosition = m_position;
        Age += dt;
        if (host.DrawLists != nullptr)
            host.DrawLists->CountSceneEffectUpdate();
    }
    StepUiMove(dt);
    if (Instantiate(dt) == 0)
        return;
    // The far end of a UI line effect follows the target point its layer is given.
    if (UiFields.uiFlag != 0)
        m_moveBlend.target = UiFields.targetPoint;
    ApplyScreenConstant();
    FollowNodeOnScreen();
    // The emitters build the box again from their particles.
    const SBox remembered = m_localBox;
    // Only the state is changed, so that the frame's particles start a new box. If it is still
    // empty when Update leaves, the remembered box is put back and the effect does not lose its
    // bounds.
    SBox empty = m_localBox;
    empty.state = SBox::EMPTY;
    SetLocalBox(empty);
    // EffectTime stays undilated, since the speed keys are placed on it; DilatedTime adds up the
    // scaled steps.
    EffectTime += dt;
    const float t = DilatedStep(dt);
    if (TimeDilationOn != 0 && DilatedTime == 0.0f && t > 0.0f && host.Clock != nullptr)
        host.Clock->AddSceneTimeDilation(TimeDilationTime, TimeDilationScale);
    DilatedTime += t;
    if (Started == 0)
        Play();
    if (ScaleDirty != 0)
        ApplyScale();
    int32_t tookPart = 0;
    // FinishRun is called only when no emitter is left unfinished. If it reports the end of the
    // effect it has already updated the node, so the rest of the frame is skipped.
    if (EmitterPass(t, &tookPart) == 0 && FinishRun(t, tookPart) != 0)
    {
        if (m_localBox.state == SBox::EMPTY)
            SetLocalBox(remembered);
        return;
    }
    RunMovementUpdate(t);
    PrewarmEmitters();
    LastPosition = m_position;
    if (Emitters.empty())
        StopEmit();
    if (MeshEmitterPending != 0)
        for (SParticleEmitter* emitter : Emitters)
            if (emitter != nullptr)
                emitter->SetAnimation(MeshEmitterName.c_str(), MeshEmitterParam);
    MeshEmitterPending = 0;
    // The effect is loaded by now, so SetProgress takes its direct branch and clears the pending
    // flag.
    if (PendingProgressOn != 0)
        SetProgress(static_cast<int32_t>(PendingProgressValue), PendingProgress);
    const int32_t density = CurrentDensity(SceneHost().Device);
    // A density change restarts an effect that still loops. One that is merely playing out is left
    // alone, as a reset would show it again from the start.
    if (DensityInUse != density && IsActive() != 0)
    {
        ResetState();
        DensityInUse = density;
    }
    if (m_localBox.state == SBox::EMPTY)
        SetLocalBox(remembered);
}

void SEffect::RunMovementUpdate(float t)
{
    if (IsUiEffect != 0)
    {
        PutAtUiOrigin();
        UpdateEmitters(t);
        return;
    }
    UpdateEmitters(t);
    SSceneNode::Update(t);
}

// Blends linearly between neighbouring keys, which must be in ascending time. With factor 1 at 0 s
// and 0.5 at 2 s, an EffectTime of 1 s gives 0.75, and a step of 0.04 becomes 0.03. Before the
// first key, from the last key on, or with a single key, the step is returned unchanged.
float SEffect::DilatedStep(float dt) const
{
    if (DilationOn == 0)
        return dt;
    for (size_t i = 0; i + 1 < Dilations.size(); ++i)
    {
        const SEffectDilation& a = Dilations[i];
        const SEffectDilation& b = Dilations[i + 1];
        // A match implies b.time is greater than a.time, so the division below cannot be by zero,
        // even with two keys at the same time.
        if (a.time <= EffectTime && EffectTime < b.time)
        {
            const float f =
                std::min(std::max((EffectTime - a.time) / (b.time - a.time), 0.0f), 1.0f);
            return dt * (a.factor + f * (b.factor - a.factor));
        }
    }
    return dt;
}

void SEffect::ApplyScale()
{
    Scale = ClampScale(Scale);
    // SetScale sets this bit for a nonzero mode: the node is then scaled along with the emitters.
    // It is cleared so that a later change of mode 0 leaves the node alone.
    if ((ScaleFlags & 0x1) != 0)
    {
        ScaleFlags = static_cast<uint8_t>(ScaleFlags & ~0x1);
        m_scale = SVector3{Scale, Scale, Scale};
        m_transformChanged = 1;
    }
    // Beams and trails follow the change with their kinds; a trail's points keep their widths
    // relative to the new scale (a scale of 0 before leaves no ratio to apply).
    for (SParticleEmitter* emitter : Emitters)
    {
        if (emitter == nullptr)
            continue;
        emitter->EmitterScale = Scale;
        // Emitters are given the ratio, not the new scale: going from 1 to 1.5 passes 1.5, and
        // from 2 to 1 passes 0.5.
        if (PreviousScale != 0.0f)
            emitter->FollowEffectScale(Scale / PreviousScale);
    }
    ScaleDirty = 0;
}

// Returns how many emitters still have to finish. `tookPart` is set when at least one was present
// and enabled, which lets FinishRun tell a finished run from an effect with nothing to play.
int32_t SEffect::EmitterPass(float t, int32_t* tookPart)
{
    int32_t unfinished = 0;
    for (SParticleEmitter* emitter : Emitters)
    {
        if (emitter == nullptr || emitter->Disabled != 0)
            continue;
        *tookPart = 1;
        emitter->Owner = this;
        if (emitter->Started == 0)
            emitter->Start(StartCount(SceneHost(), *emitter));
        // With a delay of 0.5 and steps of 0.2 the emitter is held back for two frames, and in the
        // third the remainder falls below 0 and is set to 0. A waiting emitter counts as
        // unfinished, so the effect cannot end before it has begun.
        if (emitter->StartDelayLeft != 0.0f)
        {
            emitter->StartDelayLeft -= t;
            if (emitter->StartDelayLeft > 0.0f)
            {
                ++unfinished;
                continue;
            }
            emitter->StartDelayLeft = 0.0f;
        }
        emitter->EffectOffset = RandomOffset;
        if (emitter->Finished == 0)
        {
            ++unfinished;
            continue;
        }
        // In an effect that does not loop, a looping emitter restarts on its own countdown. When
        // the effect loops, FinishRun restarts the emitters together.
        if (emitter->EmitterLoop != 0 && Loop == 0)
        {
            emitter->RestartDelayLeft -= t;
            if (emitter->RestartDelayLeft <= 0.0f)
                emitter->Reset();
        }
        else if (emitter->HideWhenDone != 0 && Stopping == 0)
        {
            emitter->Disabled = 1;
        }
    }
    return unfinished;
}

int32_t SEffect::FinishRun(float t, int32_t tookPart)
{
    if (Stopping != 0 && Loop == 0)
        Finished = 1;
    // A stopping effect first plays its remaining repeats, waiting RestartCountdown between them,
    // and ends when none are left. Returning 1 makes Update leave at once, so the node gets its
    // last update here.
    if (Stopping != 0 && tookPart != 0)
    {
        if (RepeatsLeft == 0)
        {
            StopEmit();
            if (IsUiEffect != 0)
                PutAtUiOrigin();
            else
                SSceneNode::Update(t);
            return 1;
        }
        if (RepeatsLeft > 0)
        {
            RestartCountdown -= t;
            if (RestartCountdown <= 0.0f)
            {
                ResetState();
                --RepeatsLeft;
            }
        }
    }
    // The countdown runs only in frames where no emitter is unfinished, so the delay is a pause
    // after the run and not part of it.
    if (Loop != 0 && Stopping == 0)
    {
        RestartCountdown -= t;
        if (RestartCountdown <= 0.0f)
            ResetState();
    }
    return 0;
}

void SEffect::UpdateEmitters(float t)
{
    const size_t count = Emitters.size();
    for (size_t i = 0; i < count; ++i)
    {
        SParticleEmitter* emitter = Emitters[i];
        if (emitter == nullptr)
            continue;
        // A link outside the list (negative included) waits for nothing.
        const int32_t link = emitter->LinkIndex;
        // A linked emitter is held until the one it names has finished. A link to itself or to an
        // empty slot holds nothing back, as neither could be waited for usefully.
        const bool waits = emitter->Linked != 0 && link >= 0 && static_cast<size_t>(link) != i &&
                           static_cast<size_t>(link) < count &&
                           Emitters[static_cast<size_t>(link)] != nullptr &&
                           Emitters[static_cast<size_t>(link)]->Finished == 0;
        if (!waits)
            emitter->Update(t);
    }
}

void SEffect::PrewarmEmitters()
{
    for (SParticleEmitter* emitter : Emitters)
    {
        if (emitter == nullptr || emitter->Disabled != 0 || emitter->Prewarm == 0.0f ||
            emitter->PrewarmDone != 0)
            continue;
        // Prewarm counts in mean particle lifetimes: 1 with lifetimes of 2 and 4 runs 3 seconds
        // ahead.
        const float total = emitter->Prewarm * (emitter->LifetimeA + emitter->LifetimeB) * 0.5f;
        float done = 0.0f;
        int32_t steps = 0;
        // A long prewarm is cut to its first minute of particle time: the rest would hold the
        // render thread for as long.
        while (total - EFFECT_PREWARM_STEP > done && steps < PREWARM_MAX_STEPS)
        {
            PrewarmStep(SceneHost().DrawLists, *emitter, EFFECT_PREWARM_STEP);
            done += EFFECT_PREWARM_STEP;
            ++steps;
        }
        if (steps < PREWARM_MAX_STEPS && total - done > 0.0f)
            PrewarmStep(SceneHost().DrawLists, *emitter, total - done);
        emitter->PrewarmDone = 1;
    }
}

void SEffect::ApplyScreenConstant()
{
    if (ScreenConstant == 0)
        return;
    const SSceneHost host = SceneHost();
    ICamera* camera = host.View != nullptr ? host.View->GetSceneCamera() : nullptr;
    if (camera == nullptr)
        return;
    float width = 0.0f, height = 0.0f;
    host.Device->GetSceneScreenSize(&width, &height);
    // Depth is measured along the viewing direction, not as straight distance, because perspective
    // size depends on that part alone.
    const float depth =
        (m_position - camera->GetPosition(0)).Dot(camera->GetDirection(0).Normalised());
    // The focal length in pixels: a height of 1080 and a 90 degree field of view give 540 / 1 =
    // 540. With a size factor of 1, depth 540 then scales by 1 and depth 1080 by 2, which cancels
    // the shrinking with distance.
    const float focal = (height * 0.5f) / std::tan(camera->GetFov() * 0.5f);
    if (!(focal > 0.0f) || !std::isfinite(focal))
        return;
    const float k = depth * host.Device->GetScreenSizeFactor() / focal;
    m_scale = SVector3{k, k, k};
    m_transformChanged = 1;
}

// Starting and restarting.

float SEffect::DrawRestartCountdown() const
{
    return SParticleDrawBetween(RestartDelayA, RestartDelayB);
}

float SEffect::ClampScale(float scale) const
{
    return scale < MinScale ? MinScale : std::min(scale, MaxScale);
}

void SEffect::Play()
{
    DensityInUse = CurrentDensity(SceneHost().Device);
    RestartCountdown = DrawRestartCountdown();
    LastPosition = m_position;
    DilatedTime = 0.0f;
    Started = 1;
    EffectTime = 0.0f;
    // Capped so that a large unsigned count cannot become negative; FinishRun would then neither
    // end the effect nor repeat it.
    RepeatsLeft = static_cast<int32_t>(std::min<uint32_t>(RepeatCount, INT32_MAX));
    if (Scalable == 0)
        return;
    ISceneSettings* sceneSettings = SceneHost().Settings;
    const float worldScale = sceneSettings != nullptr ? sceneSettings->GetWorldScale() : 100.0f;
    if (!(worldScale > 0.0f))
        return;
    // A reference size of 50 in a world scale of 100 gives 0.5 before clamping. This sets the
    // emitters and not Scale, so a scale change still pending is applied by Update right
    // afterwards and replaces it.
    const float s = ClampScale(ReferenceSize / worldScale);
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr)
            emitter->EmitterScale = s;
}

// Rewinds the run but leaves Started, Stopping and RepeatsLeft alone, so FinishRun can use it
// between repeats without losing count.
void SEffect::ResetState()
{
    DilatedTime = 0.0f;
    EffectTime = 0.0f;
    RandomOffset = OffsetRange.GetRand();
    RestartCountdown = DrawRestartCountdown();
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr)
            emitter->Reset();
}

void SEffect::ResetAll()
{
    ResetState();
}

void SEffect::Replay()
{
    if (Started == 0)
    {
        Play();
        return;
    }
    for (SParticleEmitter* emitter : Emitters)
    {
        if (emitter == nullptr)
            continue;
        emitter->Owner = this;
        emitter->Replay();
    }
}

// Stopping.

void SEffect::StopEmit()
{
    for (SParticleEmitter* emitter : Emitters)
    {
        if (emitter == nullptr)
            continue;
        emitter->ParticleLoop = 0;
        emitter->HideWhenDone = 0;
        emitter->EmitterLoop = 0;
        emitter->RateFromCount = 0;
        emitter->Stopped = 1;
    }
    Stopping = 1;
    Loop = 0;
    Finished = 1;
    m_nodeFlags |= NODE_DEAD;
    SAutoMoveBlend& m = m_moveBlend;
    // Only a move of kind 3 is reported as ended. Its active flag is cleared first, so a repeated
    // StopEmit, as Update makes for an effect without emitters, returns here and reports nothing
    // more.
    if (m.active == 0 || PlayKind != 3)
        return;
    m.active = 0;
    if (m.time != 0.0f && m.mode == MOVE_SCREEN)
        NotifyClient();
    m.elapsed = 0.0f;
    if (m.mode == MOVE_TO_TARGET || m.mode == MOVE_DRIFT || m.mode == MOVE_SCREEN)
        NotifyKeyTimes(1, 0.0f);
}

// Ends looping at once and then either kills the effect or lets it fade. In the fading case the
// node is not marked dead here.
void SEffect::Stop()
{
    ResetEmitters();
    if (StopFadeTime <= EFFECT_STOP_FADE_MIN)
    {
        StopEmit();
        return;
    }
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr && emitter->Linked == 0)
            emitter->Fading = 1;
    // A dissolving character gets its own look back as the effect fades.
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr)
            emitter->StopWithEffect();
    if (ISceneSound* sceneSound = SceneHost().Sound)
        sceneSound->StopOwnerSounds(this);
    m_fade.flags |= SNodeFade::FADING | SNodeFade::FADING_OUT;
    m_fade.value = 1.0f;
    // A fade of 0.5 seconds falls at 2 per second. The limits keep the real fade between 0.2 and
    // 10 seconds: 0.05 would ask for 20 and gets 5, while 20 seconds would ask for 0.05 and gets
    // 0.1.
    m_fade.rate =
        std::min(std::max(1.0f / StopFadeTime, EFFECT_FADE_SPEED_MIN), EFFECT_FADE_SPEED_MAX);
}

// Milder than StopEmit: the emitters lose their loops but are not marked stopped, and the node is
// not marked dead, so what is running can finish.
void SEffect::ResetEmitters()
{
    for (SParticleEmitter* emitter : Emitters)
    {
        if (emitter == nullptr)
            continue;
        emitter->ParticleLoop = 0;
        emitter->EmitterLoop = 0;
    }
    Stopping = 1;
    Loop = 0;
}

// Scale and progress.

void SEffect::SetScale(int32_t mode, float scale)
{
    // NaN is refused here because ClampScale would let it through: comparisons with it are false.
    if (Scalable == 0 || std::isnan(scale))
        return;
    const float s = ClampScale(scale);
    if (std::fabs(s - Scale) <= EFFECT_SCALE_EPSILON)
        return;
    // The old value is kept for the ratio ApplyScale gives the emitters. Nothing visible changes
    // until the next Update that finds ScaleDirty set.
    PreviousScale = Scale;
    Scale = s;
    ScaleFlags = static_cast<uint8_t>(mode != 0 ? (ScaleFlags | 0x1) : (ScaleFlags & ~0x1));
    ScaleDirty = 1;
}

void SEffect::ChangeScale(float scale, float seconds)
{
    // No time to blend over: the target at once (it would divide by zero).
    if (!(seconds > 0.0f))
    {
        ScaleBlend.active = 0;
        SetScale(0, scale);
        return;
    }
    // The blend is given the difference, not the target: from 1 to 3 it covers 2, which Update
    // adds in steps.
    ScaleBlend.InitAccModel(scale - Scale, seconds);
}

void SEffect::SetProgress(int32_t value, float progress)
{
    if (IsLoaded() != 0)
    {
        for (SParticleEmitter* emitter : Emitters)
        {
            if (emitter != nullptr)
                emitter->SetEffectProgress(static_cast<uint32_t>(value), progress);
        }
        PendingProgressOn = 0;
        return;
    }
    if (IsFailed() != 0)
        return;
    // Still loading: one request is held, a later one replaces it, and Update delivers it once the
    // effect is loaded.
    PendingProgressOn = 1;
    PendingProgressValue = static_cast<uint32_t>(value);
    PendingProgress = progress;
}

// Queries.

int32_t SEffect::IsActive()
{
    // Tells whether anything would still repeat. ResetEmitters and StopEmit clear the flags read
    // here, so a stopped effect gives 0 even while particles remain.
    if (Loop != 0)
        return 1;
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr && (emitter->ParticleLoop != 0 || emitter->EmitterLoop != 0))
            return 1;
    return 0;
}

float SEffect::GetMaxLifetime()
{
    if (Loop != 0)
        return std::numeric_limits<float>::infinity();
    // The minimum also covers an effect without emitters: lifetimes of 1.2 and 3.5 give 3.5, a
    // single one of 0.5 gives 2.
    float longest = EFFECT_MIN_LIFETIME;
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr)
            longest = std::max(longest, emitter->GetLifetime());
    return longest;
}
