// The login module's operations that move the login scene: they reach the
// scene's role models, so they are defined with the scene.

#include "client/logic/login/SClientLoginMgr.h"

#include <cstdio>

#include "client/logic/control/SClientLoginScence.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/login/SLoginEvent.h"
#include "client/logic/login/SLoginScenceCfg.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/movie/SRepresentScence.h"
#include "client/logic/npc/SNpc.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
// The template of a role whose record has not arrived yet.
constexpr int32_t DEFAULT_ROLE_TEMPLATE = 51;
// Roles of one page of the scene.
constexpr int32_t SCENE_PAGE_ROLES = SClientLoginScence::NODE_COUNT;

// Serves the six profession text getters below; without a scene config they give an empty text,
// not null.
const char* ProfText(int32_t prof, int32_t key)
{
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    return cfg != nullptr ? cfg->GetProfStr(prof, key) : "";
}
} // namespace

void SClientLoginMgr::CreateRoleNode(int32_t roleIdx, int32_t slot, int32_t posIndex)
{
    // A full page of positions is required because LoadRolePositions leaves out roles it does not
    // find; a shorter list would no longer line up with posIndex.
    if (m_totalRoles <= 0 || posIndex < 0 || posIndex >= SCENE_PAGE_ROLES ||
        m_rolePos.size() < static_cast<size_t>(SCENE_PAGE_ROLES) || roleIdx < 0 ||
        roleIdx >= static_cast<int32_t>(m_roles.size()))
        return;
    const SClientRoleInfo& role = m_roles[static_cast<size_t>(roleIdx)];
    int32_t templateId = DEFAULT_ROLE_TEMPLATE;
    // Each profession has two templates in a row, chosen by sex: Prof 3 gives 3 * 2 + 1 + 0 = 7
    // for Sex 0 and 8 for Sex 1. A role that is not loaded keeps the default template.
    if (role.bLoad)
        templateId = role.Prof * 2 + 1 + role.Sex;
    else if (m_totalRoles > ROLES_PER_PAGE && roleIdx < m_totalRoles)
    {
        // The role is on a server page not held: fetch it; its arrival rebuilds the page.
        m_pageRequestPending = 1;
        m_state = STATE_WAIT_ROLE_LIST;
        // The division gives a page number from 0, so the first ROLES_PER_PAGE roles are on page
        // 0. The method does not stop after the request: it goes on to build the slot with the
        // default template while the record is awaited.
        SwitchRoleList(roleIdx / ROLES_PER_PAGE);
    }
    SNpcTemplateRow row;
    row.Fetch(templateId);
    if (!row.IsValid())
        return;
    SGetLoginScence()->BuildRoleNode(slot, roleIdx, row.GetInt(SNpcTemplateCol::NPCTA_RES),
                                     role.Figure, role.BodyEffect, m_roleDirs[posIndex],
                                     m_rolePos[static_cast<size_t>(posIndex)]);
}

void SClientLoginMgr::RaiseRoleCountClass() const
{
    // Class 3 means more than one page, the same case in which OnPrepareSelRole takes the paged
    // path.
    int32_t sizeClass = 3;
    if (m_totalRoles <= 0)
        sizeClass = 0;
    else if (m_totalRoles < SCENE_PAGE_ROLES)
        sizeClass = 1;
    else if (m_totalRoles == SCENE_PAGE_ROLES)
        sizeClass = 2;
    RaiseLoginEvent("LoginRoleChange", sizeClass);
}

void SClientLoginMgr::LoadRolePositions()
{
    m_rolePos.clear();
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    const char* predef = cfg != nullptr ? cfg->GetStr(SLoginScenceCfg::SECTION_ROLE,
                                                      SLoginScenceCfg::KEY_MOVIEROLE_PREDEF)
                                        : "";
    int32_t found = 0;
    for (int32_t i = 0; i < SCENE_PAGE_ROLES; ++i)
    {
        char name[96];
        // The names are the configured prefix plus the index: a prefix of "role" gives "role0",
        // "role1" and so on.
        snprintf(name, sizeof(name), "%s%d", predef, i);
        const SNpc* npc = movies != nullptr ? movies->FindNpcRole(name) : nullptr;
        // A missing role leaves no gap in m_rolePos, while m_roleDirs keeps index i. The two match
        // only when all roles are found; otherwise m_rolePosLoaded stays 0 and the positions are
        // read again the next time PrepareSelRole builds the page.
        if (npc == nullptr)
            continue;
        m_roleDirs[i] = npc->GetDirection();
        m_rolePos.push_back(SLogicVector(npc->GetPosition()));
        ++found;
    }
    m_rolePosLoaded = found == SCENE_PAGE_ROLES ? 1 : 0;
}

void SClientLoginMgr::PrepareSelRole()
{
    SClientLoginScence* scene = SGetLoginScence();
    // An option of 1 means the selection is already up, so the mode change and its event are
    // skipped. On a fresh entry the positions are marked as not loaded, which makes the code below
    // read them again.
    if (m_curOption != 1)
    {
        scene->EnterSelectMode();
        RaiseLoginEvent("OnSelectRoleShow");
        m_rolePosLoaded = 0;
    }
    RaiseRoleCountClass();
    // CreateRoleNode sets this flag when it asks for a role page, so this call is taken as the
    // answer. The early return keeps the first page from being built again and the selection from
    // jumping back to role 0.
    if (m_pageRequestPending)
    {
        // Cleared before the refresh, so that a request made during it would stay pending.
        m_pageRequestPending = 0;
        scene->RefreshSelRoles();
        return;
    }
    if (!m_rolePosLoaded)
        LoadRolePositions();
    // Opens on the first page, where one index serves as role, slot and position. CreateRoleNode
    // ignores an index beyond the role list, so a short list needs no check here.
    for (int32_t i = 0; i < SCENE_PAGE_ROLES; ++i)
        CreateRoleNode(i, i, i);
    m_curOption = 1;
    scene->SelRole(0, 0);
}

void SClientLoginMgr::OnPrepareSelRole()
{
    // Exactly one full page still takes the single-page path below; one role more takes the paged
    // one. The single-page path uses ShowAllRoles and neither loads positions nor calls
    // CreateRoleNode here.
    if (m_totalRoles > SCENE_PAGE_ROLES)
    {
        PrepareSelRole();
        return;
    }
    SClientLoginScence* scene = SGetLoginScence();
    scene->EnterSelectModeSinglePage();
    RaiseLoginEvent("OnSelectRoleShow");
    RaiseRoleCountClass();
    scene->ShowAllRoles();
    scene->SelRole(0, 0);
    m_curOption = 1;
}

void SClientLoginMgr::FadeOutSelRole()
{
    SGetLoginScence()->FadeOutRoles();
}

void SClientLoginMgr::PreCreateRole()
{
    SGetLoginScence()->StartStoryMovie();
}

void SClientLoginMgr::PrepareCreateRole()
{
    // With the option no longer 1, the next PrepareSelRole enters the selection mode afresh and
    // marks the positions for reloading.
    m_curOption = 2;
    RaiseLoginEvent("OnPreCreateRoleShow");
    SGetLoginScence()->StartNewRoleMovie();
}

void SClientLoginMgr::CreateRoleShow()
{
    // m_curOption is left alone here; PrepareCreateRole is the method that sets it to 2.
    SGetLoginScence()->EnterCreateMode();
    RaiseLoginEvent("OnCreateRoleShow");
}

void SClientLoginMgr::ReturnNewRole()
{
    SGetLoginScence()->SelNewRole(-1, 0);
    SGetGRepresentScence()->GetCamera().RestoreCtrlModel(1);
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    // The web app type has its own key for the movie frame to return to; the other types share
    // one.
    const int32_t key = SGAppType() == TVK_APP_WEB ? SLoginScenceCfg::KEY_WEBNEWROLERET_FRAME
                                                   : SLoginScenceCfg::KEY_NEWROLERET_FRAME;
    const int32_t frame = cfg != nullptr ? cfg->GetInt(SLoginScenceCfg::SECTION_MAP, key) : -1;
    if (SMovieSceneMgr* movies = SGetMovieSceneMgr())
    {
        movies->Goto(frame, 1);
        movies->TimeTrigger20FPS();
    }
}

void SClientLoginMgr::ShowRole(int32_t slot, int32_t flag)
{
    SGetLoginScence()->SelRole(slot, flag);
}

void SClientLoginMgr::ShowNewRole(int32_t prof, int32_t)
{
    // The caller's second argument has no effect; the scene gets 0 in its place.
    SGetLoginScence()->SelNewRole(prof, 0);
}

int32_t SClientLoginMgr::TouchClick(int32_t x, int32_t y)
{
    return SGetLoginScence()->PickRole(x, y);
}

void SClientLoginMgr::TouchMove(int32_t move, int32_t)
{
    SGetLoginScence()->TurnPage(move);
}

void SClientLoginMgr::ChangeRoleList(int32_t direction)
{
    // Values other than the two turn constants are dropped, whereas TouchMove passes its value on
    // as it is.
    if (direction == SClientLoginScence::TURN_NEXT ||
        direction == SClientLoginScence::TURN_PREVIOUS)
        SGetLoginScence()->ChangeRoleList(direction);
}

int32_t SClientLoginMgr::GetTotalPage() const
{
    // Rounds up to whole pages. If a page held 4 roles, 4 roles would give (4 - 1) / 4 + 1 = 1 and
    // 5 would give 2; subtracting 1 first keeps a full page from counting as two.
    return m_totalRoles <= 0 ? 0 : (m_totalRoles - 1) / SCENE_PAGE_ROLES + 1;
}

int32_t SClientLoginMgr::GetCurPage() const
{
    // The scene counts pages from 0 and this result from 1, in line with GetTotalPage; 0 means
    // there are no roles.
    return m_totalRoles <= 0 ? 0 : SGetLoginScence()->GetCurPage() + 1;
}

int32_t SClientLoginMgr::IsFirstSelNewRole() const
{
    return SGetLoginScence()->IsFirstSelNewRole();
}

void SClientLoginMgr::SetFirstSelNewRole(int32_t first)
{
    SGetLoginScence()->SetFirstSelNewRole(first);
}

const char* SClientLoginMgr::GetProfGameTrick(int32_t prof) const
{
    return ProfText(prof, SLoginScenceCfg::PROF_GAMEMETHORD);
}

const char* SClientLoginMgr::GetProfHistroy(int32_t prof) const
{
    return ProfText(prof, SLoginScenceCfg::PROF_HISTROY);
}

const char* SClientLoginMgr::GetProfNickName(int32_t prof) const
{
    return ProfText(prof, SLoginScenceCfg::PROF_PROFNAME);
}

const char* SClientLoginMgr::GetProfIntro(int32_t prof) const
{
    return ProfText(prof, SLoginScenceCfg::PROF_BASICINTRO);
}

const char* SClientLoginMgr::GetProfSkillDesc(int32_t prof) const
{
    return ProfText(prof, SLoginScenceCfg::PROF_SKILLDESC);
}

const char* SClientLoginMgr::GetProfDef(int32_t prof) const
{
    return ProfText(prof, SLoginScenceCfg::PROF_POS);
}

int32_t SClientLoginMgr::GetProfDiff(int32_t prof) const
{
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    // A missing config gives -1 here, where the text getters give an empty string.
    return cfg != nullptr ? cfg->GetProfInt(prof, SLoginScenceCfg::PROF_DIFFICULT) : -1;
}
