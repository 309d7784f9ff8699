#pragma once

#include <cstdint>

#include "client/logic/movie/IRepresentUnitServices.h"
#include "engine/base/math/SLogicVectorBase.h"

struct SNpcBodyEF;

/// The visible side of one NPC (a member of SNpc; the scripts can also make
/// free-standing ones): its two model units, the animations it plays by
/// action id, its turns and moves, its body effects, cast effects and the
/// show, shadow, fade, pick and sound settings of the model. Everything it
/// shows goes through the representation layer's unit services; names of
/// animations, parts and effects come from the NPC resource tables
/// ("Anicfgs", "NpcRes") and the figure table ("NpcFigure"). The second unit
/// never gets a model here, yet every operation on "both units" addresses it
/// too. A unit without a scene node does nothing, so neither does a
/// representation without one. Logic thread only.
class SNpcRepresent
{
public:
    static constexpr int32_t VOTE_COUNT = 11;
    static constexpr int32_t PART_COUNT = 4;
    static constexpr int32_t BODY_EF_POSITIONS = 5;
    static constexpr int32_t BODY_EF_SLOTS = 8;
    static constexpr int32_t FADE_MS = 1250;

    /// Flag bits of Init.
    static constexpr uint32_t FLAG_STRONG = 0x1;
    static constexpr uint32_t FLAG_SHADOW = 0x2;
    static constexpr uint32_t FLAG_SHOW_MODE2 = 0x4;
    static constexpr uint32_t FLAG_NO_EFFECT = 0x8;
    static constexpr uint32_t FLAG_EF = 0x10;
    static constexpr uint32_t FLAG_FADE_OUT = 0x20;
    static constexpr uint32_t FLAG_FADE_IN = 0x40;
    static constexpr uint32_t FLAG_NO_CREATE_OPTION = 0x80;

    /// One body-effect slot: effect id 0 marks a free slot; handle -1 when none.
    struct SBodyEFSlot
    {
        int32_t id = 0;
        int32_t handle = -1;
    };

    /// Both units constructed without models; not initialised.
    SNpcRepresent();
    /// Releases its units (ReleaseUnits).
    ~SNpcRepresent();
    SNpcRepresent(const SNpcRepresent&) = delete;
    SNpcRepresent& operator=(const SNpcRepresent&) = delete;

    // Life.
    /// Makes the main model of figure `figureId`; 1 (also for figure 0, which makes nothing),
    /// 0 when the main unit cannot be created.
    int32_t Init(int32_t figureId, int32_t userValue = -1, int32_t pickFlag = 0,
                 uint32_t flags = 0);
    /// Takes the models off the scene: body effects removed, both units destroyed.
    void Unit();
    /// Gives both units back to the representation layer, the second unit first; Init makes
    /// new ones. An owner that outlives the layer releases them before the layer goes.
    void ReleaseUnits();
    int32_t IsValid() const { return m_initialised; }
    int32_t GetRes() const { return m_figureId; }
    int32_t GetMainUnit() const { return m_mainUnit; }
    int32_t GetSecondUnit() const { return m_secondUnit; }
    /// The main unit's represent id, 0xFFFFFFFF without a node.
    uint32_t GetMainUnitId() const;
    /// The active unit's represent id, -1 without a node.
    int32_t GetRPID() const;
    /// The second unit while body-effect position 0, slot 0 holds an id of 2 or more, else the
    /// main unit.
    int32_t GetActiveUnit() const;
    uint32_t GetFlags() const { return m_flags; }
    int32_t GetDirection() const { return m_direction; }
    const SLogicVectorBase& GetStoredPos() const { return m_pos; }
    int32_t GetVote(int32_t vote) const;
    int32_t GetFigurePart(int32_t part) const;
    int32_t GetPickFlag() const { return m_pickFlag; }

    // Figure.
    /// The name of model part `part` (figuredesc.txt); null for another part or an empty name.
    static const char* GetPartName(int32_t part);
    /// Attaches record `record` of part `part` (0 to 3); 1, or 0 for another part.
    int32_t SetFigure(int32_t part, int32_t record);
    void ChgFigureColor(int32_t part, uint32_t color);

    // Place and turn.
    /// Stores the point and moves the active unit by `mode` (1 at once, 2 over 136, 3 over 100,
    /// 4 at speed + 20, 5 forced with the action's animation); `a` is not used.
    void SetPos(const SLogicVectorBase& pos, int32_t mode = 1, int32_t a = 0, int32_t speed = 0,
                int32_t actionId = -1, int32_t e = -1);
    void ChgMovement(const SLogicVectorBase& pos, int32_t value);
    /// Turns the active unit to the 16-bit direction; returns the direction given.
    int32_t SetDir(int32_t direction, int32_t instant = 1, int32_t checkRestore = 0,
                   int32_t time = -1, int32_t mode = 0);
    void TurnPart(int32_t part, int32_t angle, int32_t instant, int32_t skipIfSame, int32_t time,
                  int32_t mode);
    void RotatePart(int32_t part, int32_t angle, int32_t instant, int32_t mode);
    /// The second component of the active unit's node point of `part`.
    int32_t GetPartRotation(int32_t part) const;
    /// The active unit's position into `out`; 0 (out untouched) without a node.
    int32_t GetPosition(SLogicVectorBase* out) const;
    /// The active unit's yaw into `yaw`; 0 (yaw untouched) without a node.
    int32_t GetRotation(int32_t* yaw) const;
    /// The active unit's screen position; 0 without a node.
    int32_t GetExportScreenPos(SLogicVectorBase* out) const;
    void SetKinematics(const SLogicVectorBase& velocity, const SLogicVectorBase& acceleration);

    // Actions.
    /// The animation name of an action id; "" for none.
    static const char* GetAniName(int32_t actionId);
    void ExportSetAction(int32_t actionId, int32_t a, int32_t b = -1, int32_t percent = 100,
                         int32_t c = 2, int32_t d = 0, int32_t e = 0);
    /// ExportSetAction with the rate itself.
    void SetAction(int32_t actionId, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                   float rate);
    int32_t IsExportActDone(int32_t actionId) const;
    void SetActionDeltaRate(float rate = 1.0f);
    void SetActionRate(int32_t actionId, float rate);
    void Seek(int32_t time);
    void ExportSeekAct(int32_t actionId, int32_t a, int32_t b, int32_t c = 0);
    void SetUnitParam(int32_t slot, int32_t flag);
    void PauseAction(int32_t value);
    void ResumeAction();
    void EnableActLoop(int32_t actionId, int32_t value);
    int32_t IsActLooping(int32_t actionId) const;
    int32_t IsActionPlayed(int32_t actionId) const;
    int32_t IsActionDone() const;
    void SeekActFrame(int32_t actionId, int32_t a, int32_t b, int32_t c);
    /// Installs on the active unit a trigger of the animation of `action` that calls
    /// `callback` with the cookies, the integers and the names; nothing without an active unit.
    void ResetDmgTriggerBase(int32_t action, SRepresentTriggerCallback callback, uint32_t cookieA,
                             uint32_t cookieB, int32_t i1, int32_t i2, int32_t i3,
                             const char* name1, const char* name2, const char* name3);
    /// Calls `callback` with the slot (as its user pointer) when the animation of `action` ends
    /// on the active unit; nothing without an active unit or the graphics facade.
    void ResetActDoneTriggerProp(int32_t action, SActDoneCallback callback, int32_t slot);
    /// Installs on the active unit a trigger of the animation of its action channel 0 whose
    /// callback does nothing; the integers and the texts (each may be null) travel with it.
    /// Switches the main unit's common trigger `trigger` of animation `aniName`.
    void EnableCommonTrigger(const char* aniName, const char* trigger, int32_t on);
    void NotifyCurActTrigger(int32_t a = -1, int32_t b = -1, int32_t c = 0,
                             const char* text1 = nullptr, const char* text2 = nullptr,
                             const char* text3 = nullptr);

    // Body and cast effects.
    /// Adds body effect `id` (a 1-based row of bodyef.txt); its handle, or -1 when the row is
    /// missing or empty, the effect is already on, its position is full or its type unknown.
    int32_t AddBodyEF(int32_t id, int32_t a = 1, int32_t b = 1);
    void RmvBodyEF(int32_t id);
    void RemoveAllBodyEF();
    /// The effect id in a slot; 0 outside the ranges.
    int32_t GetBodyEF(int32_t pos, int32_t slot) const;
    void ChgBodyEFDir(int32_t id, int32_t a, int32_t b = 200);
    /// Plays body effect `id` once without storing it.
    void CastImdEF(int32_t id, int32_t value = -1, int32_t flag = 1);
    /// Plays effect `name`: on the model with `attach`, else once in the world at the stored
    /// position plus the offset (null: none).
    void CastEF(const char* name, int32_t attach, const SLogicVectorBase* offset, int32_t value);
    /// CastEF with the offset turned by the stored direction first.
    void ExportCastImdEF(const char* name, int32_t attach = 1, int32_t dx = 0, int32_t dy = 0,
                         int32_t dz = 0, int32_t value = -1);
    void CastHitEF(const char* name, const int32_t (&values)[7]);
    void CoverBeatEF(const char* name);
    /// The scale percent of the body effects: `npc_figure_h` * 100 / 170; 100 for a height of
    /// -1; 0 without a figure row.
    int32_t GetEFScale() const;

    // Show settings.
    /// Visibility vote 0 to 10; the units show only while all eleven votes are non-zero.
    void SetVisible(int32_t vote, int32_t value, int32_t a = 0, int32_t b = FADE_MS);
    int32_t IsVisible() const;
    void EnableFade(int32_t on);
    /// The main unit fades by `mode` (1 in, 2 out) over `ms`.
    void Fade(int32_t mode, int32_t ms);
    void EnableSelEF(int32_t on);
    /// Mode `a` 0: the model's own alpha; 1: alpha `b` (0 to 1).
    void ResetAlpha(int32_t a, float b);
    void ResetPickFlag(int32_t value);
    void EnableSound(int32_t on);
    void ForceReleaseRes(int32_t value);
    void SetShowMode(int32_t mode);
    void SetFlag10(int32_t on);
    void SetAutoCameraFollow(int32_t value);
    void SetCollisionFlag(int32_t value);
    void SetLogicCollision(int32_t a, int32_t b);
    void EnableMoveRPCtrl(int32_t value);
    void SetScale(int32_t a, float b, float c);
    void ChgScale(int32_t a, float b, float c);
    void Shake();
    void ExportShake(int32_t a, int32_t b, int32_t c);
    void AttachTo(const char* pointName, const char* text, int32_t unit);
    /// AttachTo with the target's represent id itself; nothing for 0xFFFFFFFF.
    void AttachToNode(const char* pointName, const char* text, uint32_t targetId);
    void DettachFrom();
    /// The main unit shown (faded in over `fadeMs`), then placed at `pos`.
    void ShowMainUnitAt(const SLogicVectorBase& pos, int32_t fadeMs);
    void PlayFaceAct(const char* name, int32_t value);
    void ResetSoundType(int32_t value);
    void ResetSoundScale(float value);

    // Bare scene nodes (models of the UI that are no NPC's), named by represent id; nothing
    // without the graphics facade.
    static void ShowNode(uint32_t node, int32_t visible);
    static void SetNodeFigureRes(uint32_t node, int32_t figureId);
    /// Plays the action's animation on the node; a name longer than the record holds plays
    /// nothing (logged).
    static void PlayNodeAction(uint32_t node, int32_t actionId, int32_t value, int32_t loop);
    static void PlayNodeFacialAction(uint32_t node, const char* name);
    static void AttachNodePart(uint32_t node, int32_t figureId, int32_t part, int32_t record);
    static void DetachNodePart(uint32_t node, int32_t part);

private:
    /// The effect parameters of the attached body and cast effects.
    SRepresentEFParam MakeEFParam(int32_t destRepId, int32_t value) const;
    int32_t PlayBodyEF(const SNpcBodyEF& row, int32_t a, int32_t b);
    void StopBodyEF(const SNpcBodyEF& row, int32_t id, int32_t handle);
    /// Runs a body effect's script with this representation as CurNpcRP.
    void RunBodyEFScript(const char* text);
    /// Plays a body effect of type 2 over the UI; its handle, -1 when none plays.
    static int32_t PlayUiEF(const SNpcBodyEF& row, int32_t value);
    /// The turn time of a difference between `angle` and `current`: difference / 13 in 20 .. 300.
    static int32_t TurnTime(int32_t angle, int32_t current);
    void ClearState();
    void MakeUnits();

    int32_t m_initialised = 0;
    int32_t m_figureId = 0;
    SLogicVectorBase m_pos{0, 0, 0};
    int32_t m_direction = -1;
    /// The units' handles (-1 none): asked for at construction and again by Init while the
    /// representation layer had none to give.
    int32_t m_mainUnit = -1;
    int32_t m_secondUnit = -1;
    int32_t m_votes[VOTE_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int32_t m_parts[PART_COUNT] = {};
    SBodyEFSlot m_bodyEFs[BODY_EF_POSITIONS][BODY_EF_SLOTS];
    int32_t m_pickFlag = 0;
    int32_t m_shadowMode = 0;
    uint32_t m_flags = 0;
    int32_t m_cameraFollow = 0;
};
