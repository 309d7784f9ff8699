/*
 * Runs the three-dimensional login scene: three slots of role models, the movie behind them and
 * the choice of a role or a profession. m_mode decides whether a pick or SelRole lands on a role
 * model or on a profession, and m_active gates the Enter and Start steps, Leave and
 * RefreshSelRoles. A page turn goes from TurnPage through ChangeRoleList to RefreshSelRoles, which
 * empties the slots, asks the login module for new models and selects the first. The new-role
 * characters are looked up by name in the current movie, so a step that needs them must follow the
 * loading of their movie.
 */
#include "client/logic/control/SClientLoginScence.h"

#include <cstdint>
#include <cstdio>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/login/SLoginEvent.h"
#include "client/logic/login/SLoginScenceCfg.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/movie/SRepresentScence.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "client/logic/movie/SRepresentUnitMap.h"
#include "client/logic/npc/SNpc.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
// Arguments of Init for a role model: pick flag and model flags.
constexpr int32_t MODEL_PICK_FLAG = 2;
constexpr uint32_t MODEL_FLAGS = 6;
// Body effects and figures of a role model.
constexpr int32_t MODEL_FIGURES = 4;
// The arrays handed to BuildRoleNode need at least this many entries; it reads them without a
// length.
constexpr int32_t MODEL_BODY_EFS = 4;
// The movie's characters of the professions: "NewRole<n>".
constexpr const char* NEW_ROLE_NAME = "NewRole%d";

// The name of the movie's new-role character `n`.
void NewRoleName(int32_t n, char (&name)[32])
{
    // Taking the array by reference keeps sizeof(name) at 32; a pointer parameter would give the
    // pointer's size. An n of 2 gives NewRole2.
    snprintf(name, sizeof(name), NEW_ROLE_NAME, n);
}

// The two option sets of the login movies differ only in the start flag and in keeping the
// preloads: the start movie stays the background of the whole login.
void LoadLoginMovie(SMovieSceneMgr& movies, int32_t id, uint32_t start)
{
    movies.Load(static_cast<uint32_t>(id), 0, 0, 0, 0, 0, 0, 0, start, 1, 0, 0, 0, start);
}

// Gives -1 when there is no configuration; with one, the result of GetInt is passed on unchanged.
int32_t MapInt(int32_t key)
{
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    return cfg != nullptr ? cfg->GetInt(SLoginScenceCfg::SECTION_MAP, key) : -1;
}

// Like MapInt for one profession's section. The profession is not range-checked here, and
// SelNewRole can pass -1 for none.
int32_t ProfInt(int32_t prof, int32_t key)
{
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    return cfg != nullptr ? cfg->GetProfInt(prof, key) : -1;
}

// Turns the scene's camera to the scene's own control (flag 1) or the default one.
void RestoreCamera(int32_t sceneControl)
{
    SGetGRepresentScence()->GetCamera().RestoreCtrlModel(sceneControl);
}

// Moves the movie to `frame` and shows that frame at once.
void GotoFrame(int32_t frame)
{
    if (SMovieSceneMgr* movies = SGetMovieSceneMgr())
    {
        movies->Goto(frame, 1);
        movies->TimeTrigger20FPS();
    }
}

// Without a login module the count is 0, which makes ChangeRoleList keep its page.
int32_t TotalRoles()
{
    const SClientLoginMgr* login = SGetLoginMgr();
    return login != nullptr ? login->GetTotalRoleCnt() : 0;
}

// Nonzero while a server page of roles has been asked for; page turns and model building wait for
// it.
int32_t PageRequested()
{
    const SClientLoginMgr* login = SGetLoginMgr();
    return login != nullptr ? login->IsRolePageRequested() : 0;
}
} // namespace

// Leaves m_active, m_curPage and the nodes as they are; EnterSelectMode is what returns to page 0.
void SClientLoginScence::Init()
{
    m_mode = MODE_NONE;
    m_curRole = -1;
    m_selProf = -1;
    m_lastPageTurn = 0;
}

// Setting m_active opens the steps that return early on an inactive scene. Models already in the
// slots are kept.
void SClientLoginScence::Reset()
{
    m_mode = MODE_NONE;
    m_active = 1;
    m_curRole = -1;
    m_selProf = -1;
}

// The destroy events go out before m_mode and m_active change, so a handler reading them still
// sees the old screen. A second call does nothing.
void SClientLoginScence::Leave()
{
    if (!m_active)
        return;
    ClearRoles();
    m_mode = MODE_NONE;
    m_active = 0;
}

// Raises no destroy events and leaves RoleIdx, bSel and DoneAct alone, unlike a removal through
// DestroyRoleNode.
void SClientLoginScence::ReleaseUnits()
{
    for (SRoleTWayDsply& node : m_nodes)
        node.Rp.ReleaseUnits();
}

// The old model goes first, so scripts get its destroy event before the create event of the new
// one. bSel is not touched here; the caller clears it when the slot is to count as unselected.
void SClientLoginScence::BuildRoleNode(int32_t slot, int32_t roleIdx, int32_t modelFlags,
                                       const int32_t* figures, const int32_t* bodyEFs,
                                       int32_t direction, const SLogicVectorBase& pos)
{
    if (!IsSlot(slot))
        return;
    DestroyRoleNode(slot);
    SRoleTWayDsply& node = m_nodes[slot];
    SNpcRepresent& model = node.Rp;
    node.RoleIdx = roleIdx;
    model.Init(modelFlags, slot, MODEL_PICK_FLAG, MODEL_FLAGS);
    // A component of 0 marks a place the movie did not give: the model stays where it was made.
    if (pos.x != 0 && pos.y != 0 && pos.z != 0)
        model.SetPos(pos, 1, 1, 0, -1, -1);
    model.SetDir(direction, 1, 0, -1, 0);
    SGetRepresentUnitServices().SetRotation(model.GetMainUnit(), direction, 0, 0);
    // Values below 1 become 1: figures 0, 5, -2, 3 are set as 1, 5, 1, 3.
    for (int32_t part = 0; part < MODEL_FIGURES; ++part)
        model.SetFigure(part, figures[part] < 1 ? 1 : figures[part]);
    // Entries of 0 or less are empty places: 12, 0, 0, 7 adds two effects.
    for (int32_t i = 0; i < MODEL_BODY_EFS; ++i)
        if (bodyEFs[i] > 0)
            model.AddBodyEF(bodyEFs[i], 1, 1);
    // Raised last, because the table is keyed by the main unit id and a handler should find the
    // model fully dressed.
    RaiseRoleTable("OnRoleNodeCret", slot, roleIdx);
}

// The event must precede Unit(), while the model still has the id that scripts know it by. An
// empty slot raises nothing, so repeated calls are harmless to the scripts. bSel outlives the
// model.
void SClientLoginScence::DestroyRoleNode(int32_t slot)
{
    if (!IsSlot(slot) || !m_nodes[slot].Rp.IsValid())
        return;
    SNpcRepresent& model = m_nodes[slot].Rp;
    RaiseLoginEvent("OnRoleNodeDestroy", model.GetMainUnitId());
    model.Unit();
}

// The page number and the bSel flags stay; EnterSelectMode resets them itself.
void SClientLoginScence::ClearRoles()
{
    for (int32_t slot = 0; slot < NODE_COUNT; ++slot)
        DestroyRoleNode(slot);
    ShowNewRoleModels(0);
    m_curRole = -1;
}

// Unlike ClearRoles, this keeps the role models and the current role.
void SClientLoginScence::CleanCreateModel()
{
    ShowNewRoleModels(0);
}

// Call this before setting m_mode to MODE_SELECT: with that mode already set it returns without
// loading anything.
void SClientLoginScence::PlayStartMovie()
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    const int32_t start = MapInt(SLoginScenceCfg::KEY_START_MOVIE_ID);
    if (movies == nullptr || m_mode == MODE_SELECT || movies->GetCurMovieId() == start)
        return;
    LoadLoginMovie(*movies, start, 1);
    movies->Play(1);
    movies->TimeTrigger20FPS();
}

// ClearRoles comes first, so that the new-role characters are hidden in the movie still current,
// and m_mode comes after PlayStartMovie, which tests it. No model is built here; PrepareSelRole of
// the screens does that next.
void SClientLoginScence::EnterSelectMode()
{
    if (!m_active)
        return;
    ClearRoles();
    PlayStartMovie();
    RestoreCamera(1);
    for (SRoleTWayDsply& node : m_nodes)
        node.bSel = 0;
    m_mode = MODE_SELECT;
    m_curRole = -1;
    m_curPage = 0;
}

// Keeps the models, the page and the selection, so that ShowAllRoles can bring existing models
// back without rebuilding them.
void SClientLoginScence::EnterSelectModeSinglePage()
{
    if (!m_active)
        return;
    PlayStartMovie();
    RestoreCamera(1);
    m_mode = MODE_SELECT;
}

// Clearing bSel matters for the SelRole that follows: it ignores a slot still marked as selected.
void SClientLoginScence::ShowAllRoles()
{
    for (SRoleTWayDsply& node : m_nodes)
    {
        node.Rp.SetVisible(SCENE_VOTE, 1, 1, FADE_MS);
        node.bSel = 0;
    }
    m_curRole = -1;
}

// The models stay built and bSel stays set; ShowAllRoles undoes the hiding and resets the flags.
void SClientLoginScence::FadeOutRoles()
{
    for (SRoleTWayDsply& node : m_nodes)
    {
        node.Rp.RmvBodyEF(SELECT_BODY_EF);
        node.Rp.SetVisible(SCENE_VOTE, 0, 1, FADE_MS);
    }
}

// Leaves m_mode alone, so picks are still treated as before until EnterCreateMode switches it.
void SClientLoginScence::StartNewRoleMovie()
{
    if (!m_active)
        return;
    if (m_mode == MODE_SELECT)
    {
        for (SRoleTWayDsply& node : m_nodes)
        {
            node.Rp.RmvBodyEF(SELECT_BODY_EF);
            node.Rp.SetVisible(SCENE_VOTE, 0, 0, FADE_MS);
        }
    }
    if (SMovieSceneMgr* movies = SGetMovieSceneMgr())
    {
        LoadLoginMovie(*movies, MapInt(SLoginScenceCfg::KEY_NEWROLE_MOVIE), 0);
        movies->Play(1);
    }
}

// Destroys the models rather than hiding them, and does so before the load, while the characters
// of the outgoing movie can still be found. m_mode is unchanged.
void SClientLoginScence::StartStoryMovie()
{
    if (!m_active)
        return;
    ClearRoles();
    if (SMovieSceneMgr* movies = SGetMovieSceneMgr())
    {
        LoadLoginMovie(*movies, MapInt(SLoginScenceCfg::KEY_STORY_MOVIE), 0);
        movies->Play(1);
    }
    RestoreCamera(0);
}

// Expects the new-role movie to be current, since the characters are searched there by name. A
// character that is not found is skipped. Setting m_firstSelNewRole makes the next choice use the
// focus frame of the chosen profession itself.
void SClientLoginScence::EnterCreateMode()
{
    if (!m_active)
        return;
    m_firstSelNewRole = 1;
    RestoreCamera(1);
    if (SMovieSceneMgr* movies = SGetMovieSceneMgr())
    {
        for (int32_t i = 0; i < NODE_COUNT; ++i)
        {
            char name[32];
            NewRoleName(i, name);
            if (SNpc* npc = movies->FindNpcRole(name))
            {
                SNpcRepresent& model = npc->GetRepresent();
                IRepresentUnitServices& units = SGetRepresentUnitServices();
                // PickNewRole reads this index back as the profession: touching NewRole1 yields 1
                // and selects profession 1.
                if (SRepresentUnit* unit = units.GetUnitObject(model.GetMainUnit()))
                    unit->SetUserIndex(i);
                model.ResetPickFlag(static_cast<int32_t>(PICK_NEW_ROLES));
            }
            // A separate lookup from the one above, so the character is shown even if no NPC was
            // found under the name.
            if (SMovieRole* role = movies->FindRole(name))
                role->ForceVisible(1, 1);
        }
    }
    m_mode = MODE_CREATE;
    m_selProf = -1;
}

// Differs from PlayStartMovie in that it ignores the mode and runs no tick. ClearRoles comes last
// and so works on the movie that is current by then.
void SClientLoginScence::ShowStartMovie()
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    const int32_t start = MapInt(SLoginScenceCfg::KEY_START_MOVIE_ID);
    if (movies != nullptr && movies->GetCurMovieId() != start)
    {
        LoadLoginMovie(*movies, start, 1);
        movies->Play(1);
    }
    ClearRoles();
}

// In creation mode `slot` is a profession and `flag` a frame number, 0 leaving the frame to the
// configuration. In selection mode `flag` is not used. Choosing the slot that is already selected
// does nothing and raises no event.
void SClientLoginScence::SelRole(int32_t slot, int32_t flag)
{
    if (m_mode == MODE_CREATE)
    {
        SelNewRole(slot, flag);
        return;
    }
    if (m_mode != MODE_SELECT || !IsSlot(slot) || m_nodes[slot].bSel)
        return;
    m_curRole = slot;
    // Slot 2 on page 1 is role 2 + 1 * 3 = 5; with five roles, 0 to 4, no model is marked and no
    // event is raised.
    const int32_t roleIdx = slot + m_curPage * NODE_COUNT;
    if (roleIdx >= TotalRoles())
        return;
    // Only the previously marked model loses its effect and goes back to idle; the new slot cannot
    // be marked yet, having passed the check above.
    for (SRoleTWayDsply& node : m_nodes)
    {
        if (!node.bSel)
            continue;
        node.bSel = 0;
        node.Rp.RmvBodyEF(SELECT_BODY_EF);
        node.Rp.ExportSetAction(IDLE_ACTION, 0, -1, 2, 0, 0, 1);
    }
    SRoleTWayDsply& node = m_nodes[slot];
    node.bSel = 1;
    node.Rp.AddBodyEF(SELECT_BODY_EF, 1, 1);
    // This may decline to start the action, but the selection and its event stand all the same.
    PlaySelAction(slot, SELECT_ACTION, IDLE_ACTION);
    RaiseRoleTable("OnSelRole", slot, roleIdx);
}

void SClientLoginScence::SelNewRole(int32_t prof, int32_t frame)
{
    // Kept because m_selProf is overwritten next, while the frame choice below may need the old
    // profession.
    const int32_t previous = m_selProf;
    m_selProf = prof;
    // The first choice uses the new profession's focus frame. Later ones use the second focus
    // frame of the profession being left: going from 0 to 2 reads the entry of 0.
    if (frame == 0)
        frame = m_firstSelNewRole ? ProfInt(prof, SLoginScenceCfg::PROF_FOCUSEFRAME)
                                  : ProfInt(previous, SLoginScenceCfg::PROF_SECONDFOCUSFRAME);
    GotoFrame(frame);
    RaiseLoginEvent("OnNewRoleSel", prof);
    // Clearing the selection with -1 does not use up the first choice.
    if (prof != -1)
        m_firstSelNewRole = 0;
}

// An action not yet done is left to run, and its DoneAct stays. Otherwise DoneAct is stored before
// the trigger is set, since the callback reads it from the node.
void SClientLoginScence::PlaySelAction(int32_t slot, int32_t action, int32_t doneAct)
{
    if (!IsSlot(slot))
        return;
    SRoleTWayDsply& node = m_nodes[slot];
    if (!node.Rp.IsExportActDone(action))
        return;
    node.Rp.ExportSetAction(action, 1, 1, 2, 0, 0, 1);
    node.DoneAct = doneAct;
    node.Rp.ResetActDoneTriggerProp(action, &SClientLoginScence::OnSelActionDone, slot);
}

// `user` is the slot number itself carried in a pointer, not an address, so it must not be
// dereferenced. The node is looked up when the action ends, and the DoneAct held at that moment is
// played.
uint32_t SClientLoginScence::OnSelActionDone(int32_t, void* user, void*, uint32_t)
{
    const auto slot = static_cast<int32_t>(reinterpret_cast<intptr_t>(user));
    SRoleTWayDsply* node = SGetLoginScence()->GetRoleTWayDsply(slot);
    if (node != nullptr)
        node->Rp.ExportSetAction(node->DoneAct, 1, -1, 2, 0, 0, 1);
    return 1;
}

int32_t SClientLoginScence::ChangeRoleList(int32_t direction)
{
    // With the last turn at 4294967200 and the clock now at 300, the difference is 396, so this
    // turn is still too early.
    const uint32_t now = SGetMilliSecondes();
    // Unsigned difference: the clock may wrap between two turns.
    if (now - m_lastPageTurn < PAGE_TURN_GAP_MS)
        return m_curRole;
    // Stamped before the checks below, so a turn refused by them also starts the 500 ms gap.
    m_lastPageTurn = now;
    const int32_t total = TotalRoles();
    if (PageRequested() || total <= NODE_COUNT)
        return m_curRole;
    // Seven roles give (7 - 1) / 3 = 2, pages 0 to 2; six give 1. Turning wraps at both ends: next
    // from 2 is 0, previous from 0 is 2.
    const int32_t last = (total - 1) / NODE_COUNT;
    if (direction == TURN_NEXT)
        m_curPage = m_curPage >= last ? 0 : m_curPage + 1;
    else if (direction == TURN_PREVIOUS)
        m_curPage = m_curPage <= 0 ? last : m_curPage - 1;
    else
        return m_curRole;
    RefreshSelRoles();
    return m_curRole;
}

// Only the sign counts: -3 and -300 both turn one page, and 0 turns none.
void SClientLoginScence::TurnPage(int32_t move)
{
    if (move < 0)
        ChangeRoleList(TURN_NEXT);
    else if (move > 0)
        ChangeRoleList(TURN_PREVIOUS);
}

// All slots are emptied before any is filled, so a short last page leaves no models of the old
// page behind: with seven roles, page 2 asks for roles 6, 7 and 8, and only role 6 exists.
void SClientLoginScence::RefreshSelRoles()
{
    if (!m_active)
        return;
    for (int32_t slot = 0; slot < NODE_COUNT; ++slot)
        DestroyRoleNode(slot);
    SClientLoginMgr* login = SGetLoginMgr();
    for (int32_t slot = 0; slot < NODE_COUNT; ++slot)
    {
        // Creating a node can itself request a server page. The next pass then stops here, and the
        // rebuild is run again once the roles have arrived.
        if (login == nullptr || login->IsRolePageRequested())
            return;
        login->CreateRoleNode(slot + m_curPage * NODE_COUNT, slot, slot);
        SRoleTWayDsply& node = m_nodes[slot];
        // Hidden first and then shown, so that the fade-in starts from an invisible model.
        node.Rp.SetVisible(SCENE_VOTE, 0, 0, FADE_MS);
        node.Rp.SetVisible(SCENE_VOTE, 1, 1, FADE_MS);
        node.bSel = 0;
    }
    // Works because bSel was cleared in the loop; a marked slot would be ignored.
    SelRole(0, 0);
}

// The pick yields a unit, the unit map its object, and the object's user index the slot.
int32_t SClientLoginScence::PickRole(int32_t x, int32_t y)
{
    if (m_mode == MODE_CREATE)
        return PickNewRole(x, y);
    if (m_mode != MODE_SELECT)
        return -1;
    SScenePickResult hit;
    if (!SGetGRepresentScence()->PickUnits(PICK_ROLES, x, y, &hit, 0, 0, nullptr) || hit.kind != 0)
        return -1;
    const SRepresentUnit* unit = SRepresentUnitMap::Find(hit.unit);
    // A user index outside 0-2 belongs to no role slot, so the hit counts as a miss.
    if (unit == nullptr || !IsSlot(unit->GetUserIndex()))
        return -1;
    SelRole(unit->GetUserIndex(), 0);
    return m_curRole;
}

// Relies on MODE_CREATE, in which SelRole passes the user index on to SelNewRole as the
// profession. The indexes were set by EnterCreateMode.
int32_t SClientLoginScence::PickNewRole(int32_t x, int32_t y)
{
    SScenePickResult hit;
    if (!SGetGRepresentScence()->PickUnits(PICK_NEW_ROLES, x, y, &hit, 0, 0, nullptr) ||
        hit.kind != 0)
        return -1;
    const SRepresentUnit* unit = SRepresentUnitMap::Find(hit.unit);
    if (unit == nullptr || !IsSlot(unit->GetUserIndex()))
        return -1;
    SelRole(unit->GetUserIndex(), 0);
    return m_selProf;
}

// Passes `value` on as given; the minimum of 1 that BuildRoleNode applies is not applied here.
void SClientLoginScence::ResetRoleFigure(int32_t slot, int32_t part, int32_t value)
{
    if (IsSlot(slot))
        m_nodes[slot].Rp.SetFigure(part, value);
}

// Points into the scene's own array, so the node stays in place while the model inside it may be
// replaced.
SRoleTWayDsply* SClientLoginScence::GetRoleTWayDsply(int32_t slot)
{
    return IsSlot(slot) ? &m_nodes[slot] : nullptr;
}

// `slot` indexes m_nodes directly, so callers must have checked it, as BuildRoleNode and SelRole
// do.
void SClientLoginScence::RaiseRoleTable(const char* event, int32_t slot, int32_t roleIdx)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (env == nullptr)
        return;
    // The helper has to put the function on the stack before the table is made, because the table
    // is its argument and must lie above it. Index -1 below then means that table.
    SScriptCallHelper call(env, SScriptPath("OnLoginEvent", event), 0);
    if (!call.IsPrepared() || !env->NewTable()) // ... function table
        return;
    SClientLoginMgr* login = SGetLoginMgr();
    SClientRoleInfo* role = nullptr;
    if (login != nullptr && roleIdx < login->GetTotalRoleCnt())
        role = login->GetRoleListById(roleIdx);
    // A role outside the array is pushed as nil: the key stays, its value is absent.
    if (!env->SetTabelField(-1, m_nodes[slot].Rp.GetMainUnitId(),
                            SSCRIPTOBJARG(role, "SClientRoleInfo")))
        return;
    call.Call();
}

// A movie without these characters is left untouched, which lets ClearRoles call this whatever
// movie is playing.
void SClientLoginScence::ShowNewRoleModels(int32_t visible)
{
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    if (movies == nullptr)
        return;
    for (int32_t i = 0; i < NODE_COUNT; ++i)
    {
        char name[32];
        NewRoleName(i, name);
        if (SMovieRole* role = movies->FindRole(name))
            role->ForceVisible(visible, visible);
    }
}

SClientLoginScence* SGetLoginScence()
{
    // Made on first use, while the representation layer is installed; its models give their
    // units back when that layer goes (ReleaseUnits), so nothing is left for the exit.
    static SClientLoginScence scene;
    return &scene;
}
