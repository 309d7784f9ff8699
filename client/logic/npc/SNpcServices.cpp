/*
 * Answers calls about NPCs for code that holds only a pool slot number. The slot is looked up anew
 * for a call, so an index that no longer names a valid NPC gets a neutral answer (0, -1, an empty
 * string or null) and a command on it does nothing. Questions about a template read its row
 * instead. Creation, destruction, searches and the models by slot go through the NPC set, and a
 * missing set is treated like a failed lookup. Callers therefore need no check before a call, but
 * must know which neutral answer it uses.
 */
#include "client/logic/npc/SNpcServices.h"

#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"

namespace
{
SNpcServices g_services;

// Nothing is cached, because a slot can be emptied or reused between two calls.
SNpc* Npc(int32_t npcIndex)
{
    return SNpcPool::Get().GetValidNpc(npcIndex);
}

// The NPC's own answer to `ask` (with `args`), in the type of `none`, which stands for no NPC.
template <typename Answer, typename Ask, typename... Args>
Answer AskNpc(Answer none, int32_t npcIndex, Ask ask, Args... args)
{
    // The type of `none` fixes the answer type: -1 or 0 gives an integer, a string literal gives a
    // const char*. Since `npc` is const here, `ask` has to be a const member.
    const SNpc* npc = Npc(npcIndex);
    return npc ? static_cast<Answer>((npc->*ask)(args...)) : none;
}

// The position of no NPC.
constexpr SLogicVectorBase NO_POS{-1, -1, -1};

SNpcTemplateRow Row(int32_t templateId)
{
    // The row is invalid when the template is unknown, so callers test IsValid before they read a
    // column.
    SNpcTemplateRow row;
    row.Fetch(templateId);
    return row;
}
} // namespace

SNpcServices& SNpcServices::Get()
{
    return g_services;
}

SNpc* SNpcServices::GetNpc(int32_t npcIndex)
{
    return Npc(npcIndex);
}

int32_t SNpcServices::IsValid(int32_t npcIndex)
{
    return Npc(npcIndex) ? 1 : 0;
}

int32_t SNpcServices::IsClientPlayer(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::IsClientPlayer);
}

int32_t SNpcServices::IsDead(int32_t npcIndex)
{
    // 0 covers both a living NPC and an empty slot; IsValid tells them apart.
    const SNpc* npc = Npc(npcIndex);
    return npc && npc->IsDead() ? 1 : 0;
}

int32_t SNpcServices::GetKind(int32_t npcIndex)
{
    return AskNpc(-1, npcIndex, &SNpc::GetKind);
}

int32_t SNpcServices::GetSerialId(int32_t npcIndex)
{
    // The unsigned serial comes out signed: 3000000000 reads as -1294967296, and casting it back
    // to uint32_t for FindNpcByID restores it.
    return AskNpc(0, npcIndex, &SNpc::GetSerial);
}

int32_t SNpcServices::GetTemplateId(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::GetTemplateId);
}

int32_t SNpcServices::GetPlayer(int32_t npcIndex)
{
    const SNpc* npc = Npc(npcIndex);
    // The player index is handed out only for player NPCs; another kind gives -1 even when the
    // slot is valid.
    return npc && npc->GetKind() == npc_type_player ? npc->GetPlayerIndex() : -1;
}

int32_t SNpcServices::GetMapIndex(int32_t npcIndex)
{
    return AskNpc(-1, npcIndex, &SNpc::GetMapIndex);
}

void SNpcServices::SetMapIndex(int32_t npcIndex, int32_t mapIndex)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->SetMapIndex(mapIndex);
}

int32_t SNpcServices::GetCellIndex(int32_t npcIndex)
{
    return AskNpc(-1, npcIndex, &SNpc::GetCellIndex);
}

void SNpcServices::SetCellIndex(int32_t npcIndex, int32_t cellIndex)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->SetCellIndex(cellIndex);
}

int32_t SNpcServices::GetSyncState(int32_t npcIndex, int32_t state)
{
    return AskNpc(-1, npcIndex, &SNpc::GetSyncState, state);
}

const char* SNpcServices::GetSpawnGroupName(int32_t npcIndex)
{
    const SNpc* npc = Npc(npcIndex);
    // The pointer leads into the NPC's own string; copy the text if it must outlast a rename or
    // the NPC.
    return npc ? npc->GetSpawnGroupName().c_str() : "";
}

void SNpcServices::SetSpawnGroupName(int32_t npcIndex, const char* name)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->SetSpawnGroupName(name);
}

int32_t SNpcServices::GetTemplateFlags(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::GetTemplateFlags);
}

int32_t SNpcServices::HasCombatUnit(int32_t npcIndex)
{
    const SNpc* npc = Npc(npcIndex);
    return npc && npc->GetCombatUnit() ? 1 : 0;
}

SNavContext* SNpcServices::GetNavContext(int32_t npcIndex)
{
    SNpc* npc = Npc(npcIndex);
    // Points into the NPC itself, so it must not be kept beyond that NPC's life.
    return npc ? &npc->GetMapBody().nav : nullptr;
}

void SNpcServices::SetBirthPos(int32_t npcIndex, const SLogicVectorBase& pos)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->SetSpawnPos(pos);
}

void SNpcServices::SetCamp(int32_t npcIndex, int32_t camp)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->SetCamp(camp);
}

void SNpcServices::PlaceAt(int32_t npcIndex, const SLogicVectorBase& pos, int32_t moveFlag,
                           int32_t speedKind, int32_t withHooks)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->PlaceAt(pos, moveFlag, speedKind, withHooks);
}

// Uses fixed arguments of PlaceAt: move flag 1, speed kind 0 and hooks on.
void SNpcServices::PlaceAtOnEnter(int32_t npcIndex, const SLogicVectorBase& pos)
{
    // The placement itself moves the model (SNpc::PlaceAt): the entry needs no refresh of its
    // own.
    if (SNpc* npc = Npc(npcIndex))
        npc->PlaceAt(pos, 1, 0, 1);
}

void SNpcServices::LeaveMap(int32_t npcIndex)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->LeaveMap();
}

void SNpcServices::Turn(int32_t npcIndex, int32_t direction, int32_t mode, int32_t now,
                        int32_t keep, int32_t c)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->Turn(direction, mode, now, keep, c);
}

void SNpcServices::AddPendingDrop(int32_t npcIndex, uint32_t objectId)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->AddPendingDrop(objectId);
}

void SNpcServices::RepresentSetVisible(int32_t npcIndex, int32_t vote, int32_t show, int32_t,
                                       int32_t fadeMs)
{
    // The unnamed fourth parameter is ignored; the representation gets 0 in its place.
    if (SNpc* npc = Npc(npcIndex))
        npc->GetRepresent().SetVisible(vote, show, 0, fadeMs);
}

int32_t SNpcServices::CreateNpcInMap(int32_t templateId, int32_t level, int32_t mapIndex,
                                     const SLogicVectorBase& pos, int32_t flag, int32_t direction,
                                     int32_t extra)
{
    SNpcSet* set = SGetNpcSet();
    // Mind the order: `extra` comes last in this method's parameters but goes before `flag` and
    // `direction` in the set's call. The remaining arguments are fixed here and cannot be chosen
    // by the caller.
    return set ? set->CreateNpcInMap(templateId, level, mapIndex, pos, 0, 0, 1, extra, "", 0, flag,
                                     direction, 1)
               : -1;
}

void SNpcServices::Destroy(int32_t npcIndex)
{
    if (SNpcSet* set = SGetNpcSet())
        set->Destroy(npcIndex);
}

void SNpcServices::RemoveScriptNpc(int32_t npcIndex)
{
    if (SNpcSet* set = SGetNpcSet())
        set->RemoveScriptNpc(npcIndex);
}

int32_t SNpcServices::FindNpcByTemplateID(int32_t templateId)
{
    SNpcSet* set = SGetNpcSet();
    // Without a set the search counts as no match, so -1 covers both cases.
    const SNpc* npc = set ? set->FindNpcByTemplateID(templateId) : nullptr;
    return npc ? npc->GetPoolIndex() : -1;
}

int32_t SNpcServices::FindNpcByID(uint32_t serial)
{
    SNpcSet* set = SGetNpcSet();
    const SNpc* npc = set ? set->FindNpcByID(serial) : nullptr;
    return npc ? npc->GetPoolIndex() : -1;
}

SLogicVectorBase SNpcServices::GetPos(int32_t npcIndex)
{
    // Returned by value, so the result does not follow the NPC as it moves; an empty slot gives
    // (-1, -1, -1), which must not be measured from.
    return AskNpc(NO_POS, npcIndex, &SNpc::GetPosition);
}

int32_t SNpcServices::GetH(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::GetH);
}

int32_t SNpcServices::CheckPlacement(int32_t templateId, int32_t mapIndex,
                                     const SLogicVectorBase& centre, SLogicVectorBase* candidate)
{
    SNpcSet* set = SGetNpcSet();
    if (!set || !candidate)
        return 0;
    // The candidate is both input and output: the wished position is copied first, so that writing
    // the result cannot change the position still being read.
    const SLogicVectorBase to = *candidate;
    return set->ClampMovePos(templateId, mapIndex, centre, to, candidate);
}

int32_t SNpcServices::GetTemplateCol39(int32_t templateId)
{
    SNpcSet* set = SGetNpcSet();
    return set ? set->GetTemplateCol39(templateId) : 0;
}

void SNpcServices::MarkMapReload()
{
    if (SNpcSet* set = SGetNpcSet())
        set->OnClientMapChecked();
}

int32_t SNpcServices::HasTemplate(int32_t templateId)
{
    return Row(templateId).IsValid();
}

int32_t SNpcServices::GetTemplateType(int32_t templateId)
{
    SNpcTemplateRow row = Row(templateId);
    // -1 rather than 0 keeps a template of type 0 distinct from a missing one;
    // GetTemplateSpecialFlag makes no such difference.
    return row.IsValid() ? row.GetInt(SNpcTemplateCol::NPCTA_TYPE) : -1;
}

int32_t SNpcServices::GetTemplateSpecialFlag(int32_t templateId)
{
    SNpcTemplateRow row = Row(templateId);
    return row.IsValid() ? row.GetInt(SNpcTemplateCol::NPCTA_SPECIAL_FLAG) : 0;
}

const char* SNpcServices::GetTemplateIntroduce(int32_t templateId)
{
    SNpcTemplateRow row = Row(templateId);
    return row.IsValid() ? row.GetStr(SNpcTemplateCol::NPCTA_INTRODUCE) : "";
}

void SNpcServices::SetSyncState(int32_t npcIndex, int32_t state, int32_t value)
{
    // A negative value is passed on as its unsigned pattern: -1 becomes 4294967295.
    if (SNpc* npc = Npc(npcIndex))
        npc->SetSyncState(state, static_cast<uint32_t>(value));
}

int32_t SNpcServices::GetMarkState(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::GetMarkState);
}

int32_t SNpcServices::GetFuncMask(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::GetFuncMask);
}

uint32_t SNpcServices::GetPlayerId(int32_t npcIndex)
{
    const SNpc* npc = Npc(npcIndex);
    // As in GetPlayer, only player NPCs answer, but here the failure value is 0, not -1.
    return npc && npc->GetKind() == npc_type_player ? npc->GetPlayerRoleId() : 0;
}

int32_t SNpcServices::GetDoing(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::GetDoing);
}

void SNpcServices::StopRun(int32_t npcIndex, int32_t flag)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->StopRun(flag);
}

void SNpcServices::PosReact(int32_t npcIndex)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->PosReact();
}

int32_t SNpcServices::IsRunning(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::IsRunning);
}

int32_t SNpcServices::IsCasting(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::IsCasting);
}

int32_t SNpcServices::HasMotion(int32_t npcIndex, int32_t motion)
{
    const SNpc* npc = Npc(npcIndex);
    return npc && npc->GetMotion(motion) ? 1 : 0;
}

void SNpcServices::FaceLastDlger(int32_t npcIndex)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->FaceLastDlger();
}

void SNpcServices::ReqSwFight(int32_t npcIndex)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->ReqSwFight();
}

int32_t SNpcServices::GetSyncFlags(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::GetSyncFlags);
}

void SNpcServices::Revive(int32_t npcIndex, int32_t silent)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->Revive(silent);
}

void SNpcServices::OnDamaged(int32_t npcIndex, int32_t attackerIndex, int32_t damage,
                             int32_t unread, int32_t skillId, int32_t d, int32_t e, int32_t f,
                             int32_t g1, int32_t g2, int32_t h)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->OnDamaged(attackerIndex, damage, unread, skillId, d, e, f, g1, g2, h);
}

int32_t SNpcServices::InitModel(int32_t slot, int32_t templateId)
{
    SNpcSet* set = SGetNpcSet();
    if (!set)
        return -1;
    // The model is made first and then looked up in its slot; a slot still empty afterwards gives
    // -1, as does a missing set.
    set->InitModel(slot, templateId);
    const SNpc* model = set->GetModelNpc(slot);
    return model ? model->GetPoolIndex() : -1;
}

void SNpcServices::UnitModel(int32_t slot)
{
    if (SNpcSet* set = SGetNpcSet())
        set->UnitModel(slot);
}

int32_t SNpcServices::GetFigure(int32_t npcIndex, int32_t part)
{
    const SNpc* npc = Npc(npcIndex);
    // The bounds are tested before GetFigure is called, so a part outside 0 to FIGURE_COMMON_COUNT
    // - 1 reads 0, the same as an undressed part or no NPC.
    return npc && part >= 0 && part < SNpc::FIGURE_COMMON_COUNT
               ? static_cast<int32_t>(npc->GetFigure(part))
               : 0;
}

void SNpcServices::ChgFigure(int32_t npcIndex, int32_t part, int32_t resourceId)
{
    // No bounds test is needed here: SNpc::ChgFigure itself ignores a slot out of range or a value
    // already set.
    if (SNpc* npc = Npc(npcIndex))
        npc->ChgFigure(part, resourceId);
}

void SNpcServices::RefreshOnLeave(int32_t)
{
}

void SNpcServices::SetVisible(int32_t npcIndex, int32_t a, int32_t b)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->SetVisible(a, b);
}

void SNpcServices::PlayDeathEF(int32_t npcIndex)
{
    // Played on the model, where it stands: the place the representation stores starts again
    // at the origin whenever its model is made anew, so it need not be where the NPC is.
    constexpr int32_t ON_MODEL = 1;
    // Passed as the aim, where SNpc::CastEF also uses -1 when it has no valid target.
    constexpr int32_t NO_VALUE = -1;
    if (SNpc* npc = Npc(npcIndex))
        npc->GetRepresent().CastEF(npc->GetDeathEF(), ON_MODEL, nullptr, NO_VALUE);
}

int32_t SNpcServices::GetLevel(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::GetLevel);
}

int32_t SNpcServices::GetLifePercent(int32_t npcIndex)
{
    // 0 means either an empty slot or a share of 0; ask IsValid where the difference matters.
    return AskNpc(0, npcIndex, &SNpc::GetLifePercent);
}

int32_t SNpcServices::GetManaPercent(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::GetManaPercent);
}

const char* SNpcServices::GetName(int32_t npcIndex)
{
    // The literal makes the answer type const char*, so an empty slot reads as an empty name, not
    // null.
    return AskNpc("", npcIndex, &SNpc::GetName);
}

int32_t SNpcServices::GetProf(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::GetProfession);
}

int32_t SNpcServices::GetSex(int32_t npcIndex)
{
    return AskNpc(0, npcIndex, &SNpc::GetSex);
}

int32_t SNpcServices::FindPlayerNpc(uint32_t playerId)
{
    const SNpcSet* set = SGetNpcSet();
    // The id searched for belongs to the player, not to a pool slot; the slot found is the answer,
    // and -1 means none was.
    const SNpc* npc = set ? set->FindPlayerNpc(playerId) : nullptr;
    return npc ? npc->GetPoolIndex() : -1;
}

void SNpcServices::TurnTo(int32_t npcIndex, const SLogicVectorBase& pos, int32_t mode, int32_t c)
{
    if (SNpc* npc = Npc(npcIndex))
        npc->TurnTo(pos, mode, c);
}

void SNpcServices::PlaySpecial(int32_t npcIndex, int32_t specialId, int32_t actionId)
{
    // Played once toward the NPC's own heading, breakable, at normal speed; `actionId` is the
    // chained action, and ANI_NONE chains none.
    if (SNpc* npc = Npc(npcIndex))
        npc->GetActionPart().Special(specialId, 0, 1, -1, 0, 1, 100, 1, 1, actionId, 0);
}

int32_t SNpcServices::GetRunDist(int32_t npcIndex, int32_t forward, int32_t raw)
{
    // Both arguments reach the NPC unchanged; an empty slot has a distance of 0.
    return AskNpc(0, npcIndex, &SNpc::GetRunDist, forward, raw);
}
