#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigReaderRow.h"
#include "client/logic/core/SLogicVector.h"
#include "client/logic/movie/IRepresentUnitServices.h"

/// One object lying on the ground of the client's map: an item an NPC
/// dropped or an object a script placed. A record of the world-object pool
/// (SObjPool), constructed when its slot is taken and destroyed when the slot
/// is returned; SObjSet fills it, keeps it by id and ages it. It shows itself
/// through four units of the representation layer (its model, the short-lived
/// model of its drop flight, its selection marker and an effect the scripts
/// can fly to the screen) and asks the template row of `./settings/item/obj.txt`
/// for its resources. Scripts see it as user type `SObj`. Logic thread only.
class SObj
{
public:
    static constexpr int32_t NAME_SIZE = 32;
    static constexpr int32_t PARAM_STRING_SIZE = 64;
    static constexpr int32_t EFFECT_NAME_SIZE = 64;
    /// Seconds an object lives unless a script fixes its life.
    static constexpr int32_t LIFE_SECONDS = 3600;
    /// Seconds until G_ItemMgr.NotifyObjRmv when the template gives none.
    static constexpr int32_t DEFAULT_NOTIFY_SECONDS = 60;
    /// The action of the flight and the one that follows the landing.
    static constexpr const char* FLY_ACTION = "ChgFigure2";
    static constexpr const char* LANDED_ACTION = "ChgFigure1";

    /// An empty record: no template row, position (-1, -1, -1), its four units made.
    SObj();
    /// Deletes the four units; the scripts' handles of the object and of its position die.
    ~SObj();
    SObj(const SObj&) = delete;
    SObj& operator=(const SObj&) = delete;

    /// Fills a record of pool slot `poolIndex` for a new object: kind 0, id `serial`, the
    /// template's row, no map, life LIFE_SECONDS and its notify time from the template
    /// (`obj_attr_lifetime`, DEFAULT_NOTIFY_SECONDS when 0 or less or without a row, at most
    /// LIFE_SECONDS), everything else cleared.
    void Init(int32_t poolIndex, uint32_t serial, int32_t templateId);
    /// Creates the model and its bound effect from the template row (a missing row or an
    /// empty cell skips that step).
    void CreateRepresent();
    /// Destroys the four units' nodes; id 0 and pool index -1.
    void Clear();

    // The record.

    const char* GetName() const { return m_name; }
    /// Copies at most NAME_SIZE - 1 bytes of `name` (null: "").
    void SetName(const char* name);
    uint32_t GetID() const { return m_id; }
    void SetID(uint32_t id) { m_id = id; }
    int32_t GetType() const { return m_kind; }
    void SetType(int32_t kind) { m_kind = kind; }
    int32_t GetTemplateId() const { return m_templateId; }
    const STabConfigReaderRow& GetTemplateRow() const { return m_templateRow; }
    int32_t GetPoolIndex() const { return m_poolIndex; }
    int32_t GetMapIndex() const { return m_mapIndex; }
    void SetMapIndex(int32_t mapIndex) { m_mapIndex = mapIndex; }
    int32_t GetCellIndex() const { return m_cellIndex; }
    void SetCellIndex(int32_t cellIndex) { m_cellIndex = cellIndex; }
    int32_t GetLifeLeft() const { return m_lifeLeft; }
    int32_t IsLifeLocked() const { return m_lifeLocked; }
    int32_t IsLanded() const { return m_landed; }
    uint32_t GetFlyStartTime() const { return m_flyStartTime; }
    uint32_t GetBindEffectId() const { return m_bindEffectId; }
    const char* GetCastEffectName() const { return m_castEffectName; }
    /// The units' handles (-1: the representation layer made none).
    int32_t GetModelUnit() const { return m_model.Get(); }
    int32_t GetFlyModelUnit() const { return m_flyModel.Get(); }
    int32_t GetSelectEffectUnit() const { return m_selectEffect.Get(); }
    int32_t GetFlyEffectUnit() const { return m_flyEffect.Get(); }

    // Steps of the object set.

    /// One second of the 1-Hz step: 1 when the life has run out (the caller destroys the
    /// object); otherwise the notify count, with G_ItemMgr.NotifyObjRmv when it runs out.
    int32_t StepSecond();
    /// The 10-Hz step: ends the fly model once its action is done and lands the model when it
    /// has reached its target.
    void StepFlight();
    /// Calls G_ItemMgr.NotifyObjRmv with the object when a notify is pending and clears it.
    void NotifyRmvNow();

    // Script interface.

    /// The id of the model's scene node, 0xFFFFFFFF when it has none.
    uint32_t GetSceneNodeId() const;
    /// The handle of the model unit (the bindings hand it to the scripts as `SMeshUnit`).
    int32_t GetRepresent() const { return m_model.Get(); }
    /// The stored position (during a drop flight the landing point).
    SLogicVector GetPos() const { return m_pos; }
    /// The stored position itself (the scripts write it directly, without the model following).
    SLogicVector& GetPosRef() { return m_pos; }
    int32_t GetPosX() const { return m_pos.x; }
    int32_t GetPosY() const { return m_pos.y; }
    int32_t GetPosZ() const { return m_pos.z; }
    /// Stores the position; the model is placed there (`immediate` non-zero) or moved there.
    void ExportSetPos(int32_t x, int32_t y, int32_t z, int32_t immediate = 1);
    /// Starts the drop flight from the current position to (x, y, z); nothing unless the
    /// object is in a map in use.
    void ExportFlyTo(int32_t x, int32_t y, int32_t z);
    /// Plays the destroy effect and flies the fly effect (`toFlyEffect` non-zero) or the model
    /// to the screen point that G_CombatMgr.ObjTryMove gives; G_ItemMgr.ObjFlyCallback follows
    /// when the flight ends and the object still exists.
    void FlyToScreen(uint32_t toFlyEffect);
    /// `show` 0 destroys the selection marker; else plays it at (x, y, z), or at the model's
    /// position when any of them is -1.
    void ShowSelectEF(int32_t show, int32_t x = -1, int32_t y = -1, int32_t z = -1);
    void SetVisible(int32_t show = 1, int32_t mode = 0);
    /// Unless the life is fixed already: life = `seconds` clamped to 0 .. LIFE_SECONDS and
    /// fixed.
    void DlyRmv(int32_t seconds = 3);
    void Fadeout(int32_t milliseconds = 1000);
    /// Stores the effect the model plays when it lands (EFFECT_NAME_SIZE - 1 bytes kept).
    void CastEF(const char* name);
    void DetachBindEf();
    void CreateFlyEf(const char* name, int32_t x, int32_t y, int32_t z, int32_t scale = 100);
    void DestoryFlyEf();
    /// Plays `obj_attr_picksound` when it is not empty.
    void PlayPickSound();
    /// Always 0.
    int32_t CanPick() const { return 0; }
    void SetParamNumber(int32_t n) { m_paramNumber = n; }
    int32_t GetParamNumber() const { return m_paramNumber; }
    /// Copies at most PARAM_STRING_SIZE - 1 bytes of `text` (null: "").
    void SetParamString(const char* text);
    const char* GetParamString() const { return m_paramString; }
    void SetNotifyRmvTime(int32_t seconds) { m_notifyLeft = seconds; }
    int32_t GetNotifyRmvTime() const { return m_notifyLeft; }
    void SetCachePosX(int32_t x) { m_cachePosX = x; }
    int32_t GetCachePosX() const { return m_cachePosX; }
    void SetCachePosY(int32_t y) { m_cachePosY = y; }
    int32_t GetCachePosY() const { return m_cachePosY; }
    void SetFlying(int32_t flying) { m_flying = flying; }
    int32_t IsFlying() const { return m_flying; }

    /// The end of a FlyToScreen flight: `userData` is the object's id.
    static void OnFlyToScreenDone(uint64_t userData);

private:
    /// 1 when the map index names a map of the pool that is in use.
    bool IsInLiveMap() const;
    /// The template's string cell `col`, "" without a row.
    const char* TemplateStr(int32_t col) const;
    /// Plays a two-dimensional sound once; nothing without an audio system.
    static void PlaySound(const char* name);
    /// Calls G_ItemMgr:<function>(this object).
    void CallItemMgr(const char* function);

    int32_t m_kind = 0;
    uint32_t m_id = 0;
    int32_t m_templateId = 0;
    STabConfigReaderRow m_templateRow;
    int32_t m_poolIndex = -1;
    char m_name[NAME_SIZE] = {};
    int32_t m_mapIndex = -1;
    int32_t m_cellIndex = -1;
    SLogicVector m_pos{-1, -1, -1};
    int32_t m_lifeLeft = 0;
    int32_t m_notifyLeft = -1;
    int32_t m_paramNumber = 0;
    char m_paramString[PARAM_STRING_SIZE] = {};
    SRepresentUnitHolder m_model{SRepresentUnitHolder::MESH_UNIT};
    uint32_t m_bindEffectId = 0;
    SRepresentUnitHolder m_flyModel{SRepresentUnitHolder::MESH_UNIT};
    SRepresentUnitHolder m_selectEffect{SRepresentUnitHolder::EFFECT_UNIT};
    SRepresentUnitHolder m_flyEffect{SRepresentUnitHolder::EFFECT_UNIT};
    char m_castEffectName[EFFECT_NAME_SIZE] = {};
    int32_t m_lifeLocked = 0;
    int32_t m_landed = 1;
    uint32_t m_flyStartTime = 0;
    int32_t m_cachePosX = 0;
    int32_t m_cachePosY = 0;
    int32_t m_flying = 0;
};
