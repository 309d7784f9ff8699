// SMovieWorld: the own player and the world around it: the visibility of all NPCs and of the
// combat, the professions, the dialogue model, the server's stop and the login account.

#include "client/logic/control/SMovieWorld.h"

#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/control/SMovieWorldShared.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/creature/SProfToSex.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/world/SLMap.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
// The model slot the dialogue dresses like the own player.
constexpr int32_t DIALOG_MODEL_SLOT = 4;
constexpr int32_t FIGURE_PARTS = 4;

// The combat of `map`, null without a map or a loaded combat.
SCombatMgr* CombatOf(SLMap* map)
{
    SCombatMgr* combat = SCombatMgr::Of(map);
    return combat && !combat->IsNull() ? combat : nullptr;
}
} // namespace

void SMovieWorld::SetAllNpcsVisible(int32_t visible)
{
    if (SNpcSet* set = SGetNpcSet())
        set->SetAllVisible(visible, 1);
}

void SMovieWorld::SetCombatUnitsVisible(int32_t visible)
{
    if (SCombatMgr* combat = CombatOf(SMovieWorldShared::CurClientMap()))
        combat->SetAllUnitsVisible(visible);
}

int32_t SMovieWorld::HasClientCombat()
{
    return CombatOf(SMovieWorldShared::CurClientMap()) ? 1 : 0;
}

void SMovieWorld::RestoreCombat()
{
    if (SCombatMgr* combat = CombatOf(SMovieWorldShared::CurClientMap()))
    {
        combat->SetAllUnitsVisible(1);
        combat->EnableMusic(1);
    }
}

void SMovieWorld::FadeOutOwnNpc()
{
    if (SNpc* own = SGetClientNpc())
        own->GetRepresent().SetVisible(SMovieWorldShared::MOVIE_VOTE, 0, 1,
                                       SMovieWorldShared::MOVIE_FADE_MS);
}

int32_t SMovieWorld::GetOwnNpcProfession()
{
    const SNpc* own = SGetClientNpc();
    int32_t profession = own ? own->GetProfession() : -1;
    // The role selected at login stands in for a player without a body (the login scene's
    // movies play before any role enters the world).
    if (profession == -1)
        if (const SClientLoginMgr* login = SGetLoginMgr())
            profession = login->GetCurSelIdx();
    return profession;
}

int32_t SMovieWorld::GetOwnPlayerProfession()
{
    if (const SPlayer* player = SGetClientPlayer())
        return player->GetProf();
    // The role selected at login stands in for a player who is not in the world.
    const SClientLoginMgr* login = SGetLoginMgr();
    return login ? login->GetCurSelIdx() : -1;
}

void SMovieWorld::NpcSpeak(int32_t templateId, int32_t action)
{
    SNpc* speaker = nullptr;
    if (templateId < 1)
        speaker = SGetClientNpc();
    else if (SNpcSet* set = SGetNpcSet())
        speaker = set->FindNpcByTemplateID(templateId);
    if (speaker && action >= 0)
        speaker->StartSpecial(action, 0, 1, 1, 1, 0, -1, 1, 1);
}

int32_t SMovieWorld::DressDialogModel()
{
    const SNpc* own = SGetClientNpc();
    SNpcSet* set = SGetNpcSet();
    if (!own || !set)
        return -1;
    const int32_t profession = own->GetProfession();
    set->UnitModel(DIALOG_MODEL_SLOT);
    set->InitModel(DIALOG_MODEL_SLOT, profession * 2 + SProfToSex(profession) + 1);
    SNpc* model = set->GetModelNpc(DIALOG_MODEL_SLOT);
    if (!model)
        return -1;
    for (int32_t part = 0; part < FIGURE_PARTS; ++part)
        model->ChgFigure(part, static_cast<int32_t>(own->GetFigure(part)));
    return static_cast<int32_t>(model->GetRepresent().GetMainUnitId());
}

void SMovieWorld::ShowHidePlayerUnRlNpc(int32_t flag)
{
    if (SLMap* map = SMovieWorldShared::CurClientMap())
        map->ShowHidePlayerUnRlNpc(flag);
}

void SMovieWorld::RequestServerStop()
{
    if (SPlayer* player = SGetClientPlayer())
        player->GetMovieState().ReqStopOnce();
}

void SMovieWorld::ChkShowAccount(int32_t value)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    int32_t answer = 0;
    {
        SScriptCallHelper call(env, SScriptPath("UIHelper", "WhetherFirstPlays"), 0);
        if (!call.IsPrepared() || !call.Call() || !call.GetResult(answer))
            return;
    }
    if (answer != value)
        return;
    if (SClientLoginMgr* login = SGetLoginMgr())
        login->ShowLoginAccount();
}
