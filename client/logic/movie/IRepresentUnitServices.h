#pragma once

#include <cstdint>

// The logic positions of the representation records are the facade's SPosParameter.
#include "engine/graphic/facade/SWorldParameters.h"

/// The user data a unit takes at its creation: its type and user index.
struct SRepresentUserData
{
    int32_t type = 0;
    int32_t userIndex = 0;
};

/// The horizontal placement of an effect. Stored from any 32-bit value a script gives and read
/// back unsigned, so the type is fixed to 32 unsigned bits.
enum SEffectOffSetX : uint32_t
{
    TVK_EffectOffSetX_Left = 0,
    TVK_EffectOffSetX_Center = 1,
    TVK_EffectOffSetX_Right = 2,
};

/// The vertical placement of an effect; scripts only copy it from record to record.
using SEffectOffSetY = int32_t;

/// The parameters of an effect request; the defaults are those of a new
/// record of the scripts.
struct SRepresentEFParam
{
    static constexpr uint32_t NO_UNIT = 0xFFFFFFFFu;

    uint32_t DestRepId = NO_UNIT;
    SPosParameter Offset;
    SPosParameter DestPos;
    int32_t Scale = 100;
    float ShakeK = 1.0f;
    uint32_t MoveToDest = 0;
    uint32_t Syn = 0;
    SEffectOffSetX OffSetX = TVK_EffectOffSetX_Center;
    SEffectOffSetY OffSetY = 1;
    uint32_t ForceSrcRpId = NO_UNIT;
};

/// Move type 1 of a unit: a move to a logic position (the facade's 44-byte
/// descriptor, in its order).
struct SMoveToPosDesc
{
    int32_t targetId = -1;
    int32_t pointCode = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t timed = 0;
    uint32_t timeMs = 0;
    uint32_t speed = 0;
    int32_t value = 0;
    /// Stored by the facade as a float.
    uint32_t floatValue = 0;
    int32_t unused = 0;
};

/// What an animation trigger hands its callback when it fires: the first
/// cookie, the group index installed with the trigger and the second cookie
/// (the receiver's serial id for a damage trigger).
struct SRepresentTriggerRecord
{
    uint32_t cookieA = 0;
    int32_t groupIdx = 0;
    uint32_t cookieB = 0;
};

/// An animation trigger's callback, called on the logic thread: (trigger type, cookie A, the
/// fired record) -> 1 when handled.
using SRepresentTriggerCallback = uint32_t (*)(int32_t type, uint32_t cookie,
                                               const SRepresentTriggerRecord* fired);

/// The action-done notification's callback: (trigger type, user pointer, second pointer,
/// value) -> u32. Logic thread.
using SActDoneCallback = uint32_t (*)(int32_t type, void* user, void* second, uint32_t value);

/// Called on the logic thread with the descriptor's user data when a move of
/// type 3 has ended.
using SMoveDoneFunc = void (*)(uint64_t userData);

/// Move type 3 of a unit: a flight towards a point of the screen.
struct SFlyToScreenDesc
{
    uint32_t screenX = 0;
    uint32_t screenY = 0;
    uint32_t timeMs = 0;
    /// The screen height that sizes the flight's curve.
    uint32_t screenHeight = 0;
    int32_t value = 0;
    SMoveDoneFunc done = nullptr;
    uint64_t userData = 0;
};

class SRepresentUnit;

/// What the logic modules ask of the representation layer's units
/// (SRepresentUnit and its kinds SMeshUnit and SEffectUnit), each unit named
/// by the handle the layer gave when it constructed the unit object. The
/// composition root installs the representation layer's implementation
/// (SRepresentUnitServices) with the engine side, before the first module
/// starts, and removes it after the last one went. Logic thread only.

class IRepresentUnitServices
{
public:
    virtual ~IRepresentUnitServices() = default;

    // Unit objects.

    /// Constructs a mesh unit without a node; its handle, -1 when none was made.
    virtual int32_t NewMeshUnit() = 0;
    /// Constructs an effect unit without a node; its handle, -1 when none was made.
    virtual int32_t NewEffectUnit() = 0;
    /// Destroys the unit object (giving its node back first); nothing for -1.
    virtual void DeleteUnit(int32_t unit) = 0;

    // Every kind (SRepresentUnit).

    /// The id of the unit's scene node, 0xFFFFFFFF when it has none.
    virtual uint32_t GetRepresentID(int32_t unit) = 0;
    /// Places the node at once; 1, or 0 without a node.
    virtual int32_t SetPosition(int32_t unit, int32_t x, int32_t y, int32_t z) = 0;
    /// Moves the node over `time` ms; 1, or 0 without a node.
    virtual int32_t ChgPosition(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t time) = 0;
    /// The node's current position into the outs; 0 (outs untouched) while the node is not
    /// known on the render side.
    virtual int32_t GetPosition(int32_t unit, int32_t* x, int32_t* y, int32_t* z) = 0;
    virtual void ChgScale(int32_t unit, int32_t first, float scale) = 0;
    virtual void SetFade(int32_t unit, int32_t a, int32_t time) = 0;
    /// Shows or hides the node when `visible` differs from the unit's stored visibility.
    virtual void ShowHide(int32_t unit, int32_t visible, int32_t mode, int32_t time) = 0;
    /// Move type 1; 1, or 0 without a node.
    virtual int32_t Move(int32_t unit, const SMoveToPosDesc& desc) = 0;
    /// Move type 3; 1, or 0 without a node (the done function is then never called).
    virtual int32_t Move(int32_t unit, const SFlyToScreenDesc& desc) = 0;
    /// Gives the node back; the unit object stays and can be created again.
    virtual void Destory(int32_t unit) = 0;
    /// Turns the node to the 16-bit angles at once; nothing without a node.
    virtual void SetRotation(int32_t unit, int32_t yaw, int32_t pitch, int32_t roll) = 0;
    /// Turns the node to the 16-bit angles over `time` ms; nothing without a node.
    virtual void ChgRotation(int32_t unit, int32_t yaw, int32_t pitch, int32_t roll,
                             int32_t time) = 0;
    /// Moves the node along the map curve `curve` over `time` ms; nothing without a node.
    virtual void CurveMove(int32_t unit, const char* curve, int32_t time) = 0;
    /// The unit object of `unit` itself (for the scripts), null for a handle that names none.
    virtual SRepresentUnit* GetUnitObject(int32_t unit) = 0;
    /// Places the node at once with the animation `action` (may be null) and `value`; nothing
    /// without a node.
    virtual void ForcePosition(int32_t unit, int32_t x, int32_t y, int32_t z, const char* action,
                               int32_t value) = 0;
    /// Lets an effect unit's node fade out (SEffectUnit); nothing without a node.
    virtual void Vanish(int32_t unit) = 0;

    // Mesh units (SMeshUnit).

    /// Creates the unit's animated node (an existing one is destroyed first); 1, or 0 when no
    /// node was made. `userData` may be null.
    virtual int32_t MeshCreate(int32_t unit, int32_t pickFlags, const SRepresentUserData* userData,
                               int32_t report) = 0;
    /// Sets the node's mesh resource `name`.
    virtual void ResetRes(int32_t unit, int32_t ignored, const char* name) = 0;
    /// Plays action `name` (the full form of the operation).
    virtual void ExportSetAction(int32_t unit, const char* name, int32_t playKind, int32_t loop,
                                 int32_t part, int32_t value, int32_t option, int32_t extra,
                                 float rate, int32_t direction) = 0;
    /// Plays effect `name` carried by the node; the effect id, 0xFFFFFFFF without a node.
    /// `param` may be null.
    virtual uint32_t PlayAttachedEF(int32_t unit, int32_t posKind, const char* name,
                                    int32_t oneShot, const SRepresentEFParam* param) = 0;
    /// Stops an effect the node carries.
    virtual void StopAttachedEF(int32_t unit, int32_t kind, uint32_t effectId) = 0;
    /// The second form of IsActionDone: 0 only while a non-empty `name` is recorded in one of
    /// the unit's action slots with `value`; 1 otherwise and without a node.
    virtual int32_t IsActionInSlot(int32_t unit, const char* name, int32_t value) = 0;

    // Effect units (SEffectUnit).

    /// Plays effect `name` as the unit's node at (x, y, z) (an existing node is destroyed
    /// first); 1, or 0 for an empty name or when no node was made. `param` and `userData` may
    /// be null.
    virtual int32_t EffectCreate(int32_t unit, const char* name, int32_t x, int32_t y, int32_t z,
                                 const SRepresentEFParam* param, int32_t pickFlags,
                                 const SRepresentUserData* userData, int32_t e) = 0;
    /// Plays a one-shot effect that no unit keeps; 1 when it started, else 0. `param` may be
    /// null.
    virtual int32_t PlayOneTimeEffect(const char* name, int32_t x, int32_t y, int32_t z, int32_t r1,
                                      int32_t r2, int32_t r3, const SRepresentEFParam* param) = 0;

    // What an NPC's representation (SNpcRepresent) asks of its units besides the above; each
    // does nothing (a query answers 0, null or -1) without a scene node.

    virtual void SetScale(int32_t unit, int32_t a, float b, float c) = 0;
    virtual void SetShadow(int32_t unit, int32_t mode) = 0;
    /// Takes the node off the unit it is attached to.
    virtual void DettachFrom(int32_t unit) = 0;
    virtual void ChgMovement(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t value) = 0;
    /// The node's kinematics: velocity and acceleration per axis.
    virtual void ChgEnv(int32_t unit, const SPosParameter& velocity,
                        const SPosParameter& acceleration) = 0;
    /// The node's yaw, pitch and roll into the outs; 0 (outs untouched) without a node.
    virtual int32_t GetRotation(int32_t unit, int32_t* yaw, int32_t* pitch, int32_t* roll) = 0;
    /// The node's screen position into the outs; 0 (outs untouched) without a node.
    virtual int32_t GetScreenPos(int32_t unit, int32_t* x, int32_t* y) = 0;
    virtual int32_t IsVisible(int32_t unit) = 0;
    virtual void ResetPickFlag(int32_t unit, int32_t value) = 0;
    virtual void Shake(int32_t unit, int32_t a, int32_t b, int32_t c) = 0;
    virtual void Seek(int32_t unit, int32_t time) = 0;
    virtual void EnableSelEF(int32_t unit, int32_t on) = 0;
    virtual void SetBaseFace(int32_t unit, const char* name) = 0;
    virtual void Pause(int32_t unit, int32_t value) = 0;
    virtual void GoOn(int32_t unit) = 0;
    virtual void ResetSoundScale(int32_t unit, float value) = 0;
    virtual void ResetSoundType(int32_t unit, int32_t value) = 0;
    virtual void ForceReleaseRes(int32_t unit, int32_t value) = 0;
    virtual void EnableSound(int32_t unit, int32_t on) = 0;
    virtual void SetAutoCameraFollow(int32_t unit, int32_t value) = 0;
    /// Attaches the node to the node `targetId` at tag `tag` and seat `seat`.
    virtual void AttachTo(int32_t unit, const char* tag, uint32_t targetId, int32_t a,
                          const char* seat) = 0;
    virtual void PlayFaceAct(int32_t unit, const char* name, int32_t value) = 0;
    virtual void StopSlotAction(int32_t unit, int32_t slot, int32_t flag) = 0;
    virtual void SetActionRate(int32_t unit, const char* name, float rate) = 0;
    virtual void SetActionDeltaRate(int32_t unit, float rate) = 0;
    virtual void EnableMoveRPCtrl(int32_t unit, int32_t value) = 0;
    virtual void SetLogicCollision(int32_t unit, int32_t a, int32_t b) = 0;
    virtual void SetCollisionFlag(int32_t unit, int32_t value) = 0;
    /// Body rotations of model part `part`; the unit keeps the last angles given per part.
    virtual void SetBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b, int32_t c,
                                 int32_t d) = 0;
    virtual void ChgBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b, int32_t c,
                                 int32_t time, int32_t d) = 0;
    virtual void ForceBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b, int32_t c,
                                   int32_t time, int32_t d) = 0;
    /// The unit's stored rotation of a part: the part-0 value for part 0, the part-1/2 value for
    /// parts 1 and 2; -1 for other parts or without a node.
    virtual int32_t GetBodyRotation(int32_t unit, int32_t part) = 0;
    /// 1 when both body rotation records equal each other and `direction`, else 0.
    virtual int32_t IsActionRestoreDir(int32_t unit, int32_t direction) = 0;
    /// The name of action channel `part`, null when the unit has none.
    virtual const char* GetActionPartName(int32_t unit, int32_t part) = 0;
    /// A point of the node (for a part: its current angles) into `out`; zero without a node.
    virtual void QueryNodePoint(int32_t unit, int32_t node, SPosParameter* out) = 0;
    virtual int32_t IsActionPlayed(int32_t unit, const char* name) = 0;
    virtual void SeekCtrlAction(int32_t unit, const char* name, int32_t a, int32_t b,
                                const SPosParameter& pos, int32_t c, int32_t d) = 0;
    virtual void EnalbeActLoop(int32_t unit, const char* name, int32_t on) = 0;
    virtual int32_t IsActLooping(int32_t unit, const char* name) = 0;
    virtual int32_t IsActionDone(int32_t unit) = 0;
    virtual void SeekActFrame(int32_t unit, const char* name, int32_t a, int32_t b, int32_t c) = 0;
    /// Attaches the model `res` as the part named `partName`.
    virtual void Attach(int32_t unit, const char* partName, const char* res) = 0;
    virtual void Dettach(int32_t unit, const char* partName) = 0;
    /// The colour of the part named `partName`; a colour whose top byte is 0 removes it.
    virtual void SetPartColor(int32_t unit, const char* partName, uint32_t color) = 0;
    virtual void ChgAttachedEFRot(int32_t unit, uint32_t effectId, int32_t a, int32_t b, int32_t c,
                                  int32_t d) = 0;
    virtual void SeekAttachedEF(int32_t unit, uint32_t effectId, int32_t time) = 0;
    virtual void CoverBeatEF(int32_t unit, const char* name) = 0;
    virtual void ResetAlpha(int32_t unit, int32_t a, float b) = 0;
    virtual void EnableCallbackTrigger(int32_t unit, int32_t on) = 0;
    virtual void EnableCameraShake(int32_t unit, float factor) = 0;
    virtual void ShowHitEF(int32_t unit, const char* name, const int32_t (&values)[7]) = 0;
    /// Installs on the node a trigger of the animation `name` (empty or null: the current
    /// one) that calls `callback` with the cookies; the integers and the three effect names
    /// (hit, beaten, callback; each may be null) travel with it.
    virtual void SetActionTrigger(int32_t unit, const char* name,
                                  SRepresentTriggerCallback callback, uint32_t cookieA,
                                  uint32_t cookieB, int32_t i1, int32_t i2, int32_t i3,
                                  const char* name1, const char* name2, const char* name3) = 0;
    /// Wakes (`on` non-zero) or puts to sleep the trigger `trigger` of animation `aniName`.
    virtual void EnableCommonTrigger(int32_t unit, const char* aniName, const char* trigger,
                                     int32_t on) = 0;
    /// Calls `callback` with `user` when the mesh unit's action `aniName` ends (replacing the
    /// unit's previous one); nothing without a node or the graphics facade.
    virtual void SetActDoneCallback(int32_t unit, const char* aniName, SActDoneCallback callback,
                                    void* user) = 0;
};

/// The installed services; only while the environment holds them.
IRepresentUnitServices& SGetRepresentUnitServices();

/// A unit object of the representation layer held for its owner's lifetime:
/// made when the holder is constructed, deleted when it is destroyed.
/// Not copyable. Logic thread only.
class SRepresentUnitHolder
{
public:
    enum SKind
    {
        MESH_UNIT,
        EFFECT_UNIT,
    };

    explicit SRepresentUnitHolder(SKind kind);
    ~SRepresentUnitHolder();
    SRepresentUnitHolder(const SRepresentUnitHolder&) = delete;
    SRepresentUnitHolder& operator=(const SRepresentUnitHolder&) = delete;

    /// The unit's handle, -1 when the layer made none.
    int32_t Get() const { return m_unit; }

private:
    int32_t m_unit;
};
