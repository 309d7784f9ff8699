/*
 * Carries out the login module's screen steps on the login scene and raises the matching script
 * events. For selection, PrepareSelRole enters the screen, reads the role positions from the
 * movie, has the models created and selects the first. If a role's record is not loaded,
 * CreateRoleNode may request its server page; a later PrepareSelRole finds the request flag,
 * clears it and has the scene rebuild its page. For creation, PrepareCreateRole starts the movie
 * and CreateRoleShow then makes its characters selectable.
 */
#include "client/logic/control/SClientLoginScreens.h"

#include <cstdio>
#include <vector>

#include "client/logic/control/SClientLoginScence.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/login/SLoginEvent.h"
#include "client/logic/login/SLoginScenceCfg.h"
#include "client/logic/movie/SMovieSceneMgr.h"
#include "client/logic/movie/SRepresentScence.h"
#include "client/logic/npc/SNpc.h"

namespace
{
// The template of a role whose record has not arrived yet.
constexpr int32_t DEFAULT_ROLE_TEMPLATE = 51;
// Roles of one page of the scene.
constexpr int32_t SCENE_PAGE_ROLES = SClientLoginScence::NODE_COUNT;
// One constant bounds the slots, the role positions and the first page's loop, so the module and
// the scene must agree on it.
static_assert(SCENE_PAGE_ROLES == SClientLoginMgr::ROLES_PER_SCREEN, "one page of the scene");
} // namespace

SClientLoginScreens& SClientLoginScreens::Get()
{
    static SClientLoginScreens screens;
    return screens;
}

// The positions must have been loaded before, or nothing is built. `slot` is not checked here;
// BuildRoleNode does that.
void SClientLoginScreens::CreateRoleNode(SClientLoginMgr& login, int32_t roleIdx, int32_t slot,
                                         int32_t posIndex)
{
    const int32_t total = login.GetTotalRoleCnt();
    const std::vector<SLogicVector>& positions = login.GetRolePositions();
    const SClientRoleInfo* role = login.GetRoleListById(roleIdx);
    if (total <= 0 || posIndex < 0 || posIndex >= SCENE_PAGE_ROLES ||
        positions.size() < static_cast<size_t>(SCENE_PAGE_ROLES) || role == nullptr)
        return;
    int32_t templateId = DEFAULT_ROLE_TEMPLATE;
    // Each profession has two consecutive templates, told apart by Sex: Prof 0 with Sex 0 gives 1,
    // Prof 2 with Sex 1 gives 2 * 2 + 1 + 1 = 6.
    if (role->bLoad)
        templateId = role->Prof * 2 + 1 + role->Sex;
    else if (total > SClientLoginMgr::ROLES_PER_PAGE && roleIdx < total)
    {
        // The role is on a server page not held: fetch it; its arrival rebuilds the page.
        login.SetRolePageRequested(1);
        login.SetLoginState(SClientLoginMgr::STATE_WAIT_ROLE_LIST);
        // The division turns the role index into a server page, which is larger than or different
        // from the scene's page of three and must not be mixed up with m_curPage.
        login.SwitchRoleList(roleIdx / SClientLoginMgr::ROLES_PER_PAGE);
    }
    SNpcTemplateRow row;
    row.Fetch(templateId);
    if (!row.IsValid())
        return;
    SGetLoginScence()->BuildRoleNode(slot, roleIdx, row.GetInt(SNpcTemplateCol::NPCTA_RES),
                                     role->Figure, role->BodyEffect, login.GetRoleDir(posIndex),
                                     positions[static_cast<size_t>(posIndex)]);
}

// No roles give 0, one or two give 1, exactly three give 2, and four or more give 3. Only in class
// 3 does the scene turn pages.
void SClientLoginScreens::RaiseRoleCountClass(const SClientLoginMgr& login)
{
    const int32_t total = login.GetTotalRoleCnt();
    int32_t sizeClass = 3;
    if (total <= 0)
        sizeClass = 0;
    else if (total < SCENE_PAGE_ROLES)
        sizeClass = 1;
    else if (total == SCENE_PAGE_ROLES)
        sizeClass = 2;
    RaiseLoginEvent("LoginRoleChange", sizeClass);
}

// Needs the movie with the predefined roles to be current. Old positions are dropped first, so a
// reload does not add to them.
void SClientLoginScreens::LoadRolePositions(SClientLoginMgr& login)
{
    login.ClearRolePositions();
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    SMovieSceneMgr* movies = SGetMovieSceneMgr();
    const char* predef = cfg != nullptr ? cfg->GetStr(SLoginScenceCfg::SECTION_ROLE,
                                                      SLoginScenceCfg::KEY_MOVIEROLE_PREDEF)
                                        : "";
    int32_t found = 0;
    for (int32_t i = 0; i < SCENE_PAGE_ROLES; ++i)
    {
        char name[96];
        snprintf(name, sizeof(name), "%s%d", predef, i);
        const SNpc* npc = movies != nullptr ? movies->FindNpcRole(name) : nullptr;
        if (npc == nullptr)
            continue;
        login.AddRolePosition(i, npc->GetDirection(), SLogicVector(npc->GetPosition()));
        ++found;
    }
    // Only a full set counts as loaded: with two of three found the flag stays 0, and the next
    // PrepareSelRole that gets this far reads them again.
    login.SetRolePosLoaded(found == SCENE_PAGE_ROLES ? 1 : 0);
}

// Serves both the first entry and the arrival of a requested page; option 1 means the selection
// screen is already up.
void SClientLoginScreens::PrepareSelRole(SClientLoginMgr& login)
{
    SClientLoginScence* scene = SGetLoginScence();
    if (login.GetCurOption() != 1)
    {
        scene->EnterSelectMode();
        RaiseLoginEvent("OnSelectRoleShow");
        // EnterSelectMode may have changed the movie, so the positions are read afresh.
        login.SetRolePosLoaded(0);
    }
    RaiseRoleCountClass(login);
    if (login.IsRolePageRequested())
    {
        // The flag must be cleared before the refresh, which stops at its first slot while a
        // request is pending. The scene keeps its current page this way.
        login.SetRolePageRequested(0);
        scene->RefreshSelRoles();
        return;
    }
    if (!login.IsRolePosLoaded())
        LoadRolePositions(login);
    // On the first page the role index, the slot and the position are the same number.
    for (int32_t i = 0; i < SCENE_PAGE_ROLES; ++i)
        login.CreateRoleNode(i, i, i);
    login.SetCurOption(1);
    scene->SelRole(0, 0);
}

// With three roles or fewer no model is built here: those already in the slots are faded back in.
// More roles take the full path through PrepareSelRole.
void SClientLoginScreens::OnPrepareSelRole(SClientLoginMgr& login)
{
    if (login.GetTotalRoleCnt() > SCENE_PAGE_ROLES)
    {
        login.PrepareSelRole();
        return;
    }
    SClientLoginScence* scene = SGetLoginScence();
    scene->EnterSelectModeSinglePage();
    RaiseLoginEvent("OnSelectRoleShow");
    RaiseRoleCountClass(login);
    // Must come before SelRole, as it clears the marks that would make SelRole ignore slot 0.
    scene->ShowAllRoles();
    scene->SelRole(0, 0);
    login.SetCurOption(1);
}

void SClientLoginScreens::FadeOutSelRole()
{
    SGetLoginScence()->FadeOutRoles();
}

// On an active scene this destroys the role models, whereas FadeOutSelRole only hides them.
void SClientLoginScreens::PreCreateRole()
{
    SGetLoginScence()->StartStoryMovie();
}

// With option 2 set, the next PrepareSelRole enters the selection screen anew instead of taking it
// as already up.
void SClientLoginScreens::PrepareCreateRole(SClientLoginMgr& login)
{
    login.SetCurOption(2);
    RaiseLoginEvent("OnPreCreateRoleShow");
    SGetLoginScence()->StartNewRoleMovie();
}

// The event follows the scene's switch, so that a handler finds the characters ready. It is raised
// even if the inactive scene ignored the call.
void SClientLoginScreens::CreateRoleShow()
{
    SGetLoginScence()->EnterCreateMode();
    RaiseLoginEvent("OnCreateRoleShow");
}

// SelNewRole moves the movie to a frame of its own, so the jump to the return frame has to come
// after it.
void SClientLoginScreens::ReturnNewRole()
{
    SGetLoginScence()->SelNewRole(-1, 0);
    SGetGRepresentScence()->GetCamera().RestoreCtrlModel(1);
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    // The web build of the application has its own return frame in the configuration.
    const int32_t key = SGAppType() == TVK_APP_WEB ? SLoginScenceCfg::KEY_WEBNEWROLERET_FRAME
                                                   : SLoginScenceCfg::KEY_NEWROLERET_FRAME;
    const int32_t frame = cfg != nullptr ? cfg->GetInt(SLoginScenceCfg::SECTION_MAP, key) : -1;
    if (SMovieSceneMgr* movies = SGetMovieSceneMgr())
    {
        movies->Goto(frame, 1);
        movies->TimeTrigger20FPS();
    }
}

void SClientLoginScreens::ShowRole(int32_t slot, int32_t flag)
{
    SGetLoginScence()->SelRole(slot, flag);
}

// Frame 0 leaves the choice of the frame to the profession's configuration.
void SClientLoginScreens::ShowNewRole(int32_t prof)
{
    SGetLoginScence()->SelNewRole(prof, 0);
}

int32_t SClientLoginScreens::TouchClick(int32_t x, int32_t y)
{
    return SGetLoginScence()->PickRole(x, y);
}

void SClientLoginScreens::TouchMove(int32_t move)
{
    SGetLoginScence()->TurnPage(move);
}

// Other directions are dropped here because the scene would still stamp the time for them and hold
// off the next real turn.
void SClientLoginScreens::ChangeRoleList(int32_t direction)
{
    if (direction == SClientLoginScence::TURN_NEXT ||
        direction == SClientLoginScence::TURN_PREVIOUS)
        SGetLoginScence()->ChangeRoleList(direction);
}

int32_t SClientLoginScreens::GetCurPage()
{
    return SGetLoginScence()->GetCurPage();
}

int32_t SClientLoginScreens::IsFirstSelNewRole()
{
    return SGetLoginScence()->IsFirstSelNewRole();
}

// Setting 1 makes the next choice with frame 0 start from the chosen profession's own focus frame
// again.
void SClientLoginScreens::SetFirstSelNewRole(int32_t first)
{
    SGetLoginScence()->SetFirstSelNewRole(first);
}
