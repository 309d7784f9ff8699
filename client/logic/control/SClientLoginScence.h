#pragma once

#include <cstdint>

#include "client/logic/represent/SNpcRepresent.h"
#include "engine/base/math/SLogicVectorBase.h"

/// One role model slot of the login scene: the character model and the role it shows.
struct SRoleTWayDsply
{
    SNpcRepresent Rp;    ///< the character model
    int32_t RoleIdx = 0; ///< index of the shown role in the login module's role array
    int32_t bSel = 0;    ///< the node is the selected one
    int32_t DoneAct = 0; ///< action played when the selection action has ended
};

/// The three-dimensional scene between login and game: a cut-scene movie as
/// the background, up to three of the account's roles as models standing at
/// the movie's predefined places, paged three at a time, and on the creation
/// screen the professions as the movie's "NewRole<n>" characters. The login
/// module drives it; every step is reported to the scripts in `OnLoginEvent`.
/// One object for the program's life (SGetLoginScence). Logic thread only.
class SClientLoginScence
{
public:
    /// Modes.
    static constexpr int32_t MODE_NONE = 0;
    static constexpr int32_t MODE_SELECT = 1;
    static constexpr int32_t MODE_CREATE = 2;
    /// Role model slots, which are also the roles of one page.
    static constexpr int32_t NODE_COUNT = 3;
    /// Page turns closer together than this are ignored.
    static constexpr uint32_t PAGE_TURN_GAP_MS = 500;
    /// The body effect marking the selected model.
    static constexpr int32_t SELECT_BODY_EF = 4;
    /// The action a model plays when selected, and the one it returns to.
    static constexpr int32_t SELECT_ACTION = 75;
    static constexpr int32_t IDLE_ACTION = 0;
    /// Fades of the models, and the visibility vote the scene uses.
    static constexpr int32_t FADE_MS = 1250;
    static constexpr int32_t SCENE_VOTE = 1;
    /// Pick flags of the role models and of the new-role models.
    static constexpr uint32_t PICK_ROLES = 7;
    static constexpr uint32_t PICK_NEW_ROLES = 2;
    /// Page turn directions.
    static constexpr int32_t TURN_NEXT = 1;
    static constexpr int32_t TURN_PREVIOUS = 2;

    SClientLoginScence() = default;
    SClientLoginScence(const SClientLoginScence&) = delete;
    SClientLoginScence& operator=(const SClientLoginScence&) = delete;

    /// Mode none, nothing selected, no page turn yet.
    void Init();
    /// Mode none, active, nothing selected.
    void Reset();
    /// An active scene: its role models go, mode none, inactive.
    void Leave();
    /// The role models give their units back to the representation layer, which is going;
    /// a role node built later makes new ones.
    void ReleaseUnits();

    /// Replaces the model of `slot` (0-2; nothing for another slot) by one of `modelFlags`
    /// showing role `roleIdx` with its first four figures and four body effects, turned to
    /// `direction` and placed at `pos` when no component is 0; raises OnRoleNodeCret.
    void BuildRoleNode(int32_t slot, int32_t roleIdx, int32_t modelFlags, const int32_t* figures,
                       const int32_t* bodyEFs, int32_t direction, const SLogicVectorBase& pos);
    /// Raises OnRoleNodeDestroy and releases the model of `slot`; nothing without one.
    void DestroyRoleNode(int32_t slot);
    /// Every role model goes, the new-role characters are hidden, no role selected.
    void ClearRoles();
    /// Hides the movie's new-role characters.
    void CleanCreateModel();
    /// (Active only) the selection screen from its first page, the start movie playing.
    void EnterSelectMode();
    /// (Active only) the selection screen for accounts whose roles fit one page.
    void EnterSelectModeSinglePage();
    /// Fades every model in; no role selected.
    void ShowAllRoles();
    /// Fades every model out.
    void FadeOutRoles();
    /// (Active only) hides the role models and plays the new-role movie.
    void StartNewRoleMovie();
    /// (Active only) clears the roles and plays the story movie on the default camera.
    void StartStoryMovie();
    /// (Active only) the creation screen: the new-role characters shown and pickable.
    void EnterCreateMode();
    /// Plays the start movie unless it is the current one; clears the roles.
    void ShowStartMovie();

    /// Selects the model of `slot` (mode 1) or profession `slot` (mode 2).
    void SelRole(int32_t slot, int32_t flag);
    /// Selects profession `prof` (-1 none) and moves the movie to `frame`, or with frame 0 to
    /// the profession's focus frame.
    void SelNewRole(int32_t prof, int32_t frame);
    /// Plays `action` on the model of `slot` when it can, then `doneAct` when it ends.
    void PlaySelAction(int32_t slot, int32_t action, int32_t doneAct);
    /// The end of a selection action: the node of the slot in `user` plays its done action.
    static uint32_t OnSelActionDone(int32_t type, void* user, void* second, uint32_t value);
    /// Turns to the next (1) or previous (2) page; returns the current role.
    int32_t ChangeRoleList(int32_t direction);
    /// A horizontal swipe: a negative move turns to the next page, a positive one back.
    void TurnPage(int32_t move);
    /// (Active only) rebuilds the models of the current page, fading them in, and selects the
    /// first.
    void RefreshSelRoles();
    /// Selects what is at screen point (x, y): the current role (mode 1) or the selected
    /// profession (mode 2), -1 when nothing was picked.
    int32_t PickRole(int32_t x, int32_t y);
    int32_t PickNewRole(int32_t x, int32_t y);
    /// SetFigure(part, value) on the model of `slot`; nothing for a slot outside 0-2.
    void ResetRoleFigure(int32_t slot, int32_t part, int32_t value);
    /// The node of `slot`, null outside 0-2.
    SRoleTWayDsply* GetRoleTWayDsply(int32_t slot);

    int32_t GetCurSelType() const { return m_mode; }
    void SetCurSelType(int32_t mode) { m_mode = mode; }
    int32_t IsLogining() const { return m_active; }
    void SetLogining(int32_t active) { m_active = active; }
    int32_t GetCurSelRole() const { return m_selProf; }
    void SetCurSelRole(int32_t prof) { m_selProf = prof; }
    int32_t GetCurRole() const { return m_curRole; }
    void SetCurRole(int32_t slot) { m_curRole = slot; }
    int32_t GetCurPage() const { return m_curPage; }
    void SetCurPage(int32_t page) { m_curPage = page; }
    int32_t IsFirstSelNewRole() const { return m_firstSelNewRole; }
    void SetFirstSelNewRole(int32_t first) { m_firstSelNewRole = first; }

private:
    static bool IsSlot(int32_t slot) { return slot >= 0 && slot < NODE_COUNT; }
    /// The start movie step of the selection screens: unless the scene is selecting already or
    /// the start movie is the current one, load and play it and run one tick.
    void PlayStartMovie();
    /// Raises `event` with {represent id of `slot`'s model -> role `roleIdx`}.
    void RaiseRoleTable(const char* event, int32_t slot, int32_t roleIdx);
    /// Shows (1) or hides (0) the movie's "NewRole<n>" characters.
    static void ShowNewRoleModels(int32_t visible);

    int32_t m_mode = MODE_NONE;
    int32_t m_active = 0;
    SRoleTWayDsply m_nodes[NODE_COUNT];
    int32_t m_firstSelNewRole = 0;
    int32_t m_curRole = -1;
    int32_t m_curPage = 0;
    int32_t m_selProf = -1;
    uint32_t m_lastPageTurn = 0;
};

/// The login scene.
SClientLoginScence* SGetLoginScence();
