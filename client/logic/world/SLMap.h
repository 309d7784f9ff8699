#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "client/logic/world/SLMapHandle.h"
#include "client/logic/world/SMapGeometry.h"
#include "client/logic/world/SMapSpawner.h"
#include "engine/base/math/SLogicVectorBase.h"

class IMapCombatMgr;
class SLMapCell;
class SNpc;
class SObj;
class STabConfigRow;
struct SNavContext;

/// One loaded map on the logic side (the client map, a combat map or a movie
/// map): made from its row of the map template table, cut into square cells
/// of CELL_SIZE logic units in which the NPCs, world objects and missiles
/// standing there are listed, with its collision geometry, its spawn points
/// and the state the scripts keep on it. A position is on the map when x, y
/// and z are all 0 or more; cells are counted from x and y only.
///
/// Lives in a slot of the map pool (SLMapPool), which constructs it when the
/// slot is taken; the map module destroys it when the slot is returned.
/// Other modules (NPCs, missiles, the own player, cut-scenes) are reached
/// through their services. Member operations check their indices and answer
/// false, null or nothing for a bad one. Logic thread only.
class SLMap
{
public:
    /// The side of a square cell in logic units.
    static constexpr int32_t CELL_SIZE = 40960;
    /// The most cells of a map; with the 8 map slots exactly the cell pool.
    static constexpr int32_t MAX_CELLS = 64;
    static constexpr int32_t USER_DATA_COUNT = 15;
    static constexpr int32_t CHAR_DATA_COUNT = 4;
    /// Bytes of a char-data text and of the owner name, the end byte included.
    static constexpr int32_t TEXT_SIZE = 256;
    /// The world-object pool's slots: object indices run from 0 to OBJ_COUNT - 1.
    static constexpr int32_t OBJ_COUNT = 1000;
    /// Special flag bits the system reads.
    static constexpr int32_t FLAG_USER_REVIVE = 0x4;
    static constexpr int32_t FLAG_REPLAY = 0x100;
    static constexpr int32_t FLAG_NO_CREATURE = 0x400;
    static constexpr int32_t FLAG_14 = 0x4000;

    /// Free: no template, no cells, empty resource name, geometry without navigation, no spawn
    /// points; with a combat manager from the installed combat factory (none without one).
    SLMap();
    /// Hands its cells back; the scripts' handles of the map die.
    ~SLMap();
    SLMap(const SLMap&) = delete;
    SLMap& operator=(const SLMap&) = delete;

    // Life cycle and identity.

    /// Loads the map of template `templateId` into pool slot `poolIndex` at instance `level`
    /// and `mode`, with scene resource `resName` (the template's `map_res_name` when empty).
    /// false for a missing template row, a width or height below 1, more than MAX_CELLS cells,
    /// too few free cells in the cell pool or a failed geometry load; the map then holds no
    /// cells and is not valid (template id 0), keeping its pool index.
    bool Init(int32_t poolIndex, int32_t templateId, int32_t level, int32_t mode,
              const char* resName);
    /// Empties the cells (destroying their NPCs and missiles), ends the director, clears the
    /// spawn points, detaches the geometry and returns the cells; the map is free again.
    void Unload();
    bool IsValid() const { return m_templateId != 0; }
    int32_t GetIndex() const { return m_poolIndex; }
    int32_t GetTemplateID() const { return m_templateId; }
    const char* GetCurResName() const { return m_resName.c_str(); }
    /// `map_name`; "" without a template row.
    const char* GetName() const;
    void SetInstanceId(int32_t id) { m_instanceId = id; }
    int32_t GetInstanceId() const { return m_instanceId; }
    int32_t GetInstanceLv() const { return m_instanceLevel; }
    int32_t GetInstanceMode() const { return m_instanceMode; }
    int32_t GetSeconds() const { return m_seconds; }
    SMapGeometry& GetGeometry() { return m_geometry; }
    const SLMapHandle& GetHandle() const { return m_handle; }
    SMapSpawner& GetSpawner() { return m_spawner; }
    /// The map's combat manager (reset by Init, stopped and released by Unload); null for a
    /// map made while no combat factory was installed.
    IMapCombatMgr* GetCombatMgr() const { return m_combatMgr.get(); }
    /// Runs one tick of the map's combat manager.
    void TickCombat();
    /// Releases the map's combat manager: the combat scripts' farewell, a loaded combat unloaded
    /// and the manager's focus NPC destroyed. The map itself stays loaded.
    void UnloadCombat();
    void OnMapOpen() {}
    void ToClose() {}
    int32_t QueryStub() const { return 0; }
    /// Asked by the spawn points; always 1.
    int32_t IsSpawnAllowed() const { return 1; }

    // Template values; 0 or "" without a template row.

    int32_t GetTemplateInt(int32_t col) const;
    const char* GetTemplateStr(int32_t col) const;
    /// `map_type`.
    int32_t GetType() const;
    /// `map_isinstance` is 1.
    bool IsInstance() const;
    /// `map_cate` is `cate`.
    bool IsCate(int32_t cate) const;
    /// An instance whose `map_type` is 1, 2 or 3.
    bool IsGamingInstance() const;
    /// Template 175.
    bool IsBattle() const;
    /// A gaming instance with special flag FLAG_REPLAY.
    bool CanReplay() const;
    /// The leading positive fight ids (0 to 5) of the instance level's fight columns.
    int32_t GetCombatCnt() const;
    /// `map_activity_autochg_id`.
    int32_t GetMapActivityId() const;
    /// `map_parent_id`, or the own template id when that is 0.
    int32_t GetParentTemplateId() const;
    /// `map_skill_limit_cate_<n>`.
    int32_t GetSkillLimitCate(int32_t n) const;
    /// `map_user_revive_detail`.
    int32_t GetUserReviveDetail() const;
    /// 1 for `map_type` 3, else special flag FLAG_USER_REVIVE.
    int32_t AllowUserRevive() const;

    // Flags and script state.

    /// Stores new flags and raises OnMapEvent.OnSpecialFlagsChg(); nothing when they are equal.
    void SetSpecialFlags(int32_t flags);
    int32_t GetSpecialFlags() const { return m_specialFlags; }
    int32_t HaveSpecialFlagBit(int32_t mask) const { return (m_specialFlags & mask) != 0 ? 1 : 0; }
    int32_t CanUseCreature() const { return (m_specialFlags & FLAG_NO_CREATURE) == 0 ? 1 : 0; }
    int32_t IsSpecialFlag14() const { return (m_specialFlags & FLAG_14) != 0 ? 1 : 0; }
    /// User value `i` (0 to 14); 0 outside.
    int32_t GetUserData(int32_t i) const;
    /// Nothing outside 0 to 14.
    void SetUserData(int32_t i, int32_t value);
    /// Adds `delta` (wrapping); nothing outside 0 to 14.
    void ModUserData(int32_t i, int32_t delta);
    /// Text `i` (0 to 3); "" outside.
    const char* GetCharData(int32_t i) const;
    /// Copies at most TEXT_SIZE - 1 bytes of `text`; nothing for a null text or `i` outside 0 to
    /// 3.
    void SetCharData(int32_t i, const char* text);
    /// Copies at most TEXT_SIZE - 1 bytes of `text` (null: "").
    void SetOwnerName(const char* text);
    const char* GetOwnerName() const { return m_ownerName; }
    int32_t GetCurGameStep() const { return m_gameStep; }
    void SetCurGameStep(int32_t step) { m_gameStep = step; }
    int32_t GetGameGiftSeed() const { return m_giftSeed; }
    int32_t IsGameEnd() const { return m_gameEnd; }
    int32_t IsBossDead() const { return m_bossDead; }
    /// Marks the boss dead and raises OnMapEvent.OnBossDead(); nothing for a null NPC.
    void OnBossDead(SNpc* npc);
    /// The pool index of the director NPC, -1 when none.
    int32_t GetDirectorNpc() const { return m_directorNpc; }

    // Media and scene.

    /// Loads cut-scene `movieId` at (0, 0, 0) and plays it.
    void PlaySceneMovie(int32_t movieId);
    void StopSceneMovie();
    /// Audio of the own player's control.
    void PlayAudio(int32_t id, int32_t channel);
    void StopAudio(int32_t id);
    /// Visibility vote 4 of every NPC of the map without a combat unit.
    void ShowHideCombatUnrlNpc(int32_t show);
    /// Visibility vote 3 of every NPC but the own player's and those of kind 4; hiding spares
    /// the own player's last dialogue partner. Nothing without an own player.
    void ShowHidePlayerUnRlNpc(int32_t show);

    // Packed positions of server messages.

    /// The 6-byte form: x bits 0-16, y bits 17-33, z bits 34-47 of the little-endian number.
    static void UnpackPos(const uint8_t* bytes, int32_t* x, int32_t* y, int32_t* z);
    /// The 5-byte form: as UnpackPos with z from bits 34-39.
    static void UnpackPosShort(const uint8_t* bytes, int32_t* x, int32_t* y, int32_t* z);

    // Traps, floors and revive points.

    /// NPC `npcIndex` (in a map that is no gaming instance) entered trap `trapId` of this map:
    /// the trap's user function, or for a player's NPC without one a request for the next
    /// instance step.
    void OnNpcEnterTrap(int32_t npcIndex, int32_t trapId);
    void OnNpcLeaveTrap(int32_t npcIndex, int32_t trapId);
    /// The position of revive point `reviveId` into `out`; true when all its coordinates are 0
    /// or more; false without a revive table or for an id outside its rows.
    bool GetRevivePos(int32_t reviveId, SLogicVectorBase* out) const;
    /// `out` = pos with z the geometry's floor height under it; 0 when a floor was found or the
    /// map has no navigation, 1 when none was found.
    int32_t GetFloorHeight(const SLogicVectorBase& pos, SLogicVectorBase* out, SNavContext* ctx,
                           int32_t value, void** hitObj, int32_t navValue);
    /// `out` = pos, z dropped to the floor with the NPC's navigation context unless its template
    /// keeps the height. false for an invalid NPC, a position without a cell or no floor.
    bool SnapNpcToFloor(int32_t npcIndex, const SLogicVectorBase& pos, SLogicVectorBase* out);

    // Director and seconds.

    /// Creates and hides the director NPC of an instance whose template asks for one.
    void InitDirector();
    /// Tells the scripts the director ends; the NPC goes with the cells.
    void UnitDirector();
    /// One second more, then the spawn points' update.
    void OnSecond();
    /// The spawn points' update without counting a second.
    void RefreshSpawns();
    /// Switches the named group of spawn points (see SMapSpawner::EnableSpawn).
    void EnableSpawn(const char* group, int32_t enable, int32_t extra, int32_t level);

    // Cells and positions.

    /// The cell position of `pos` into the outs; (-1, -1) for a free map or a position off the
    /// map.
    void PosToCell(const SLogicVectorBase& pos, int32_t* cellX, int32_t* cellY) const;
    /// The index of the cell of `pos`, -1 when it has none.
    int32_t PosToCellIdx(const SLogicVectorBase& pos) const;
    /// On the map, inside its width and height and in a cell.
    bool IsPosInMap(const SLogicVectorBase& pos) const;
    /// Cell `i`, null outside 0 to the cell count - 1.
    SLMapCell* GetCell(int32_t i) const;
    /// The neighbour of cell `i` in direction `dir` (0 to 7), null at the border or for a bad
    /// cell or direction.
    SLMapCell* GetNeighbourCell(int32_t i, int32_t dir) const;
    /// The cell of `pos` and then those neighbours that a circle of `radius` around it reaches
    /// (directions 0, 4, 2, 6, 1, 7, 3, 5) into `out`, at most `capacity`; their number.
    int32_t ObjAround(const SLogicVectorBase& pos, SLMapCell** out, int32_t capacity,
                      int32_t radius) const;
    int32_t GetCellCount() const { return m_cellCount; }
    int32_t GetCellsPerRow() const { return m_cellsPerRow; }
    int32_t GetRows() const { return m_rows; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

    // Members.

    /// Enters a valid NPC into the cell of `pos` and places it there.
    bool AddNpc(int32_t npcIndex, const SLogicVectorBase& pos);
    /// The NPC leaves its map, then DetachNpc.
    void RmvNpc(int32_t npcIndex);
    /// Takes an NPC of this map out of its cell: its spawn point learns it is gone, a dead NPC
    /// shows its death effect, and it leaves the world.
    void DetachNpc(int32_t npcIndex);
    bool AddNpcToCell(int32_t npcIndex, int32_t cell);
    bool RemoveNpcFromCell(int32_t npcIndex, int32_t cell);
    /// Moves an NPC from cell `from` to cell `to` (both must exist).
    bool MoveNpcCell(int32_t npcIndex, int32_t from, int32_t to);
    bool AddMissile(int32_t index, const SLogicVectorBase& pos);
    void RmvMissile(int32_t index);
    bool MoveMissileCell(int32_t index, int32_t from, int32_t to);
    /// Lists the live world object `index` in the cell of `pos`; the object then names this map
    /// and the cell and is placed at `pos` at once. false for no such object or cell.
    bool AddObj(int32_t index, const SLogicVectorBase& pos);
    /// Takes world object `index` out of the cell it names; it then names no map or cell and
    /// stands at (-1, -1, -1).
    void RmvObj(int32_t index);
    /// The first valid NPC with that serial id (cells in index order), null when none.
    SNpc* FindNpcById(int32_t serial) const;
    /// The first valid NPC of the template; `group` is not read.
    SNpc* FindNpcByTemplateId(int32_t templateId, const char* group) const;
    /// Starts the NPC iteration at cell 0.
    void RestartIterNpc();
    /// The next valid NPC of spawn group `group` (any for a null or empty group) across the
    /// cells, null at the end.
    SNpc* IterNpc(const char* group);

private:
    /// Binds the handle to this map's template row; false when it does not exist.
    bool GetTemplateRow(STabConfigRow* row) const;
    /// Takes the cells of the grid from the pool and links their neighbours; false (none held)
    /// when the pool runs out.
    bool TakeCells();
    /// Returns every cell to the pool.
    void ReturnCells();
    /// What a failed Init leaves: no cells, no grid, no template, no spawn points.
    void FailInit();
    /// Resets the combat manager to this map (Init's last step).
    void ResetCombat(int32_t poolIndex);
    /// Stops a loaded combat and releases the manager (Unload's first step).
    void EndCombat();
    /// Calls OnMapEvent.<function>() in the client script environment.
    void RaiseMapEvent(const char* function) const;
    /// Calls G_MapSet:<function>(this map).
    void CallMapSet(const char* function);
    /// The index of the valid NPC with that serial id, -1 when none.
    int32_t FindNpcIndexById(int32_t serial) const;
    /// The live world object of pool index `index`, null when none.
    static SObj* ObjAt(int32_t index);

    int32_t m_poolIndex = -1;
    int32_t m_templateId = 0;
    int32_t m_seconds = 0;
    int32_t m_instanceLevel = 0;
    int32_t m_instanceMode = 0;
    int32_t m_specialFlags = 0;
    std::string m_resName;
    SLMapCell* m_cells[MAX_CELLS] = {}; // from the cell pool
    int32_t m_cellsPerRow = 0;
    int32_t m_rows = 0;
    int32_t m_cellCount = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_instanceId = 0;
    int32_t m_iterCell = -1;
    int32_t m_userData[USER_DATA_COUNT] = {};
    char m_charData[CHAR_DATA_COUNT][TEXT_SIZE] = {};
    SMapGeometry m_geometry;
    SLMapHandle m_handle;
    SMapSpawner m_spawner;
    int32_t m_gameStep = 0;
    int32_t m_giftSeed = 0;
    int32_t m_directorNpc = -1;
    int32_t m_gameEnd = 0;
    int32_t m_bossDead = 0;
    char m_ownerName[TEXT_SIZE] = {};
    // Made by the installed combat factory: the manager's type lives above the maps.
    std::unique_ptr<IMapCombatMgr> m_combatMgr;
};
