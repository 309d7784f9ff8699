#pragma once

#include <cstdint>

#include "client/logic/movie/IRepresentUnitServices.h"
#include "engine/base/math/SLogicVectorBase.h"

/// The animation triggers of the NPC code are those of the representation units.
using SNpcActionTriggerRecord = SRepresentTriggerRecord;
using SNpcActionTriggerCallback = SRepresentTriggerCallback;

/// What the NPC code asks of an NPC's representation (its model on the
/// scene), NPCs named by pool index. The composition root installs the one
/// implementation with the NPC pool, so it is there whenever an NPC is; a query
/// about an NPC without a model answers as for no model, whose position is its
/// logic position. Logic thread only.
class INpcRepresentServices
{
public:
    virtual ~INpcRepresentServices() = default;

    /// Stores `pos` as the representation's position and moves the model by `mode`: 1 at once,
    /// 2 over 136 ms, 3 over 100 ms, 4 at `speed` + 20, 5 forced with the animation of
    /// `actionId` and `e`; any other mode only stores it. `a` is not used.
    virtual void SetPos(int32_t npcIndex, const SLogicVectorBase& pos, int32_t mode, int32_t a,
                        int32_t speed, int32_t actionId, int32_t e) = 0;
    /// Turns the model to the 16-bit `direction` (at once when `instant` is set) and stores it;
    /// returns the direction given.
    virtual int32_t SetDir(int32_t npcIndex, int32_t direction, int32_t instant,
                           int32_t checkRestore, int32_t time, int32_t mode) = 0;
    /// The model's position into `out`; 0, `out` unchanged, when the NPC has no model: the
    /// caller takes the logic position then.
    virtual int32_t GetPosition(int32_t npcIndex, SLogicVectorBase* out) = 0;

    /// Takes the NPC's models off the scene and gives back what the representation holds.
    virtual void Release(int32_t npcIndex) = 0;
    /// Visibility vote `vote` (0 to 10) of the NPC's models: `show` 1 or 0, faded over `fadeMs`.
    virtual void SetVisible(int32_t npcIndex, int32_t vote, int32_t show, int32_t fadeMs) = 0;
    /// The represent-unit id of the NPC's active model, -1 when it has none.
    virtual int32_t GetRPID(int32_t npcIndex) = 0;
    /// Hands the summed motion to the NPC's active model, which then moves by itself: velocity
    /// in units per second, acceleration in units per second squared, per axis.
    virtual void SetModelMovement(int32_t npcIndex, const SLogicVectorBase& velocity,
                                  const SLogicVectorBase& acceleration) = 0;
    /// Adds the body effect `effectId` to the NPC's model.
    virtual void AddBodyEF(int32_t npcIndex, int32_t effectId, int32_t a, int32_t b) = 0;
    /// Removes the body effect `effectId` from the NPC's model.
    virtual void RmvBodyEF(int32_t npcIndex, int32_t effectId) = 0;

    // State, target and combat copies.
    /// The effect id in body-effect slot `slot` (0 to 7) of position `pos` (0 to 4); 0 when the
    /// slot is free, outside the ranges or the NPC has no representation.
    virtual int32_t GetBodyEF(int32_t npcIndex, int32_t pos, int32_t slot) = 0;
    /// The rate at which the NPC's model plays its actions (1 the normal pace).
    virtual void SetActRate(int32_t npcIndex, float rate) = 0;
    /// Shows (1) or hides (0) the selection effect on the NPC's model.
    virtual void EnableSelEF(int32_t npcIndex, int32_t on) = 0;

    // Combat.
    /// Freezes the NPC's animation for `ms` (-1: until ResumeAction).
    virtual void PauseAction(int32_t npcIndex, int32_t ms) = 0;
    /// Lets a frozen animation go on.
    virtual void ResumeAction(int32_t npcIndex) = 0;
    /// Plays the animation of `actionId` with the given play parameters.
    virtual void ExportSetAction(int32_t npcIndex, int32_t actionId, int32_t a, int32_t b,
                                 int32_t c, int32_t d, int32_t e, int32_t f) = 0;
    /// Turns the fading of the NPC's models on (1) or off (0).
    virtual void EnableFade(int32_t npcIndex, int32_t on) = 0;

    // A bare scene node: a model of the UI that is no NPC's, named by its represent id.

    /// Shows (1) or hides (0) the node, faded over 1250 ms.
    virtual void ShowNode(uint32_t node, int32_t visible) = 0;
    /// Gives the node the model resource of figure row `figureId` (nothing without that row).
    virtual void SetNodeFigureRes(uint32_t node, int32_t figureId) = 0;
    /// Plays the animation of `actionId` on the node (looping when `loop` is -1).
    virtual void PlayNodeAction(uint32_t node, int32_t actionId, int32_t value, int32_t loop) = 0;
    /// Plays the facial animation `name` on the node.
    virtual void PlayNodeFacialAction(uint32_t node, const char* name) = 0;
    /// Attaches record `record` of part `part` of figure `figureId` to the node.
    virtual void AttachNodePart(uint32_t node, int32_t figureId, int32_t part, int32_t record) = 0;
    /// Takes part `part` off the node.
    virtual void DetachNodePart(uint32_t node, int32_t part) = 0;

    // The own player's body and the scene camera.

    /// Stores the pick flag of the NPC's model (SNpcRepresent::ResetPickFlag).
    virtual void ResetPickFlag(int32_t npcIndex, int32_t value) = 0;
    /// Switches the camera's automatic follow of the NPC's model on (non-zero) or off.
    virtual void SetAutoCameraFollow(int32_t npcIndex, int32_t on) = 0;
    /// 1 while the NPC's main model is shown; 0 without a model.
    virtual int32_t IsVisible(int32_t npcIndex) = 0;
    /// Plays effect `effectId` on the NPC's model once (SNpcRepresent::CastImdEF).
    virtual void CastImdEF(int32_t npcIndex, int32_t effectId, int32_t value, int32_t flag) = 0;
    /// The scene camera follows the NPC's main model (SRepresentCamera::Follow with 500, 1, 0).
    virtual void CameraFollowNpc(int32_t npcIndex) = 0;
    /// The scene camera follows no unit.
    virtual void ClearCameraFollow() = 0;
    /// Sets the scene camera's parameter (SRepresentCamera::SetCameraParam).
    virtual void SetCameraParam(int32_t value) = 0;

    // Placement and turning.

    /// The yaw of the NPC's model (a 16-bit direction) into `yaw`; 0, `yaw` unchanged, when the
    /// NPC has no model.
    virtual int32_t GetRotation(int32_t npcIndex, int32_t* yaw) = 0;

    // The action component's animations, turns and model controls.

    /// Plays the animation of `actionId` with the play parameters and the rate.
    virtual void ExportSetActionRate(int32_t npcIndex, int32_t actionId, int32_t a, int32_t b,
                                     int32_t c, int32_t d, int32_t e, float rate) = 0;
    /// 1 while the model plays the animation of `actionId`; 0 without a model.
    virtual int32_t IsActionPlaying(int32_t npcIndex, int32_t actionId) = 0;
    /// Switches the looping of the animation of `actionId` on (1) or off (0).
    virtual void EnableActLoop(int32_t npcIndex, int32_t actionId, int32_t on) = 0;
    /// The rate of the model's animation of `actionId` (1 the normal pace).
    virtual void SetActionRate(int32_t npcIndex, int32_t actionId, float rate) = 0;
    /// Turns body part `part` of the model to the 16-bit `angle` over `ms` (0: at once).
    virtual void TurnBodyPart(int32_t npcIndex, int32_t part, int32_t angle, int32_t ms) = 0;
    /// The model moves with its animation's own translation (1) or not (0).
    virtual void EnableMoveRPCtrl(int32_t npcIndex, int32_t on) = 0;
    // The model moves of cast and hurt key frames.
    /// Moves the model by `delta` over `ms` (SNpcRepresent::ChgMovement).
    virtual void ChgMovement(int32_t npcIndex, const SLogicVectorBase& delta, int32_t ms) = 0;
    /// 1 once the model's current action has played out (also without a model).
    virtual int32_t IsActionDone(int32_t npcIndex) = 0;

    // The combat display and the client-side commands.

    /// Installs on the active model unit, for the animation of client action `action`, a
    /// trigger that calls `callback` with the cookies, the integers and the effect names
    /// (SNpcRepresent::ResetDmgTriggerBase); nothing without an active unit.
    virtual void ResetDmgTriggerBase(int32_t npcIndex, int32_t action,
                                     SNpcActionTriggerCallback callback, uint32_t cookieA,
                                     uint32_t cookieB, int32_t i1, int32_t i2, int32_t i3,
                                     const char* name1, const char* name2, const char* name3) = 0;
    /// Casts effect `name` on the model (`attach` 1: attached to it) with `value`.
    virtual void CastEF(int32_t npcIndex, const char* name, int32_t attach, int32_t value) = 0;
    /// Casts the hit effect `name` at (x, y, z) for a body of `height` and `radius`.
    virtual void CastHitEF(int32_t npcIndex, const char* name, int32_t x, int32_t y, int32_t z,
                           int32_t height, int32_t radius, int32_t value, int32_t weakness) = 0;
    /// Moves the model's animation on by `ms`.
    virtual void Seek(int32_t npcIndex, int32_t ms) = 0;
    /// Lets the model's resources go (`flag` 1: at once).
    virtual void ForceReleaseRes(int32_t npcIndex, int32_t flag) = 0;
    /// Attaches the model at tag `tag` and seat `seat` to the represent unit `targetId`.
    virtual void AttachTo(int32_t npcIndex, int32_t targetId, const char* tag,
                          const char* seat) = 0;
    /// Takes the model off whatever it is attached to (SNpcRepresent::DettachFrom).
    virtual void DettachFrom(int32_t npcIndex) = 0;
    /// Attaches the model at tag `tag` and seat `seat` to the scene node of represent id
    /// `nodeId` (a cut-scene's node role).
    virtual void AttachToNode(int32_t npcIndex, int32_t nodeId, const char* tag,
                              const char* seat) = 0;
    /// Plays the facial animation `name` on the main model unit.
    virtual void PlayFaceAct(int32_t npcIndex, const char* name, int32_t value) = 0;
    /// Scales the model: `scale` in thousandths, `factor` its float, `base` the unit scale.
    virtual void SetScale(int32_t npcIndex, int32_t scale, float factor, float base) = 0;
    /// Fades the main model unit in (mode 1) or out (mode 2) over `ms`.
    virtual void Fade(int32_t npcIndex, int32_t mode, int32_t ms) = 0;
    virtual void ResetSoundScale(int32_t npcIndex, float scale) = 0;
    virtual void ResetSoundType(int32_t npcIndex, int32_t type) = 0;
    /// Mode 0: the model's own alpha; mode 1: `alpha` (0 to 1).
    virtual void ResetAlpha(int32_t npcIndex, int32_t mode, float alpha) = 0;
    /// Turns trigger `trigger` of animation `aniName` of the model unit on or off.
    virtual void EnableCommonTrigger(int32_t npcIndex, const char* aniName, const char* trigger,
                                     int32_t on) = 0;
    /// The animation name of client action `actionId` for the NPC's model, "" when none.
    virtual const char* GetAniName(int32_t npcIndex, int32_t actionId) = 0;
    /// The second component of the node point of model part `part`; 0 without a scene node.
    virtual int32_t GetPartRotation(int32_t npcIndex, int32_t part) = 0;
    /// Shows the main model unit, faded in over `fadeMs`, and sets it at `pos`.
    virtual void ShowUnitAt(int32_t npcIndex, const SLogicVectorBase& pos, int32_t fadeMs) = 0;

    // The NPC's resource, figure and effect changes.

    /// Makes the NPC's model of figure `figureId` anew (SNpcRepresent::Init with the user value,
    /// pick flag and load flags); 1, or 0 when the model cannot be made.
    virtual int32_t Init(int32_t npcIndex, int32_t figureId, int32_t userValue, int32_t pickFlag,
                         uint32_t flags) = 0;
    /// Attaches record `record` of model part `part` (0 to 3); 1, or 0 for another part.
    virtual int32_t SetFigure(int32_t npcIndex, int32_t part, int32_t record) = 0;
    /// The logic collision of the NPC's model units (SNpcRepresent::SetLogicCollision).
    virtual void SetLogicCollision(int32_t npcIndex, int32_t a, int32_t b) = 0;
    /// Plays effect `name` attached to the model at `offset` from it, aimed with `value`
    /// (SNpcRepresent::CastEF with attach and an offset).
    virtual void CastEFAt(int32_t npcIndex, const char* name, const SLogicVectorBase& offset,
                          int32_t value) = 0;
};

/// The installed services; only while the environment holds them.
INpcRepresentServices& SGetNpcRepresentServices();
