#include "client/logic/services/INpcServices.h"

#include "client/logic/core/SLogicEnv.h"

SNpc* INpcServices::GetNpc(int32_t)
{
    return nullptr;
}

int32_t INpcServices::IsValid(int32_t)
{
    return 0;
}

int32_t INpcServices::IsClientPlayer(int32_t)
{
    return 0;
}

int32_t INpcServices::IsDead(int32_t)
{
    return 0;
}

int32_t INpcServices::GetKind(int32_t)
{
    return -1;
}

int32_t INpcServices::GetSerialId(int32_t)
{
    return 0;
}

int32_t INpcServices::GetTemplateId(int32_t)
{
    return 0;
}

int32_t INpcServices::GetPlayer(int32_t)
{
    return -1;
}

int32_t INpcServices::GetMapIndex(int32_t)
{
    return -1;
}

void INpcServices::SetMapIndex(int32_t, int32_t)
{
}

int32_t INpcServices::GetCellIndex(int32_t)
{
    return -1;
}

void INpcServices::SetCellIndex(int32_t, int32_t)
{
}

int32_t INpcServices::GetSyncState(int32_t, int32_t)
{
    return -1;
}

void INpcServices::SetSyncState(int32_t, int32_t, int32_t)
{
}

const char* INpcServices::GetSpawnGroupName(int32_t)
{
    return "";
}

void INpcServices::SetSpawnGroupName(int32_t, const char*)
{
}

int32_t INpcServices::GetTemplateFlags(int32_t)
{
    return 0;
}

int32_t INpcServices::HasCombatUnit(int32_t)
{
    return 0;
}

SNavContext* INpcServices::GetNavContext(int32_t)
{
    return nullptr;
}

int32_t INpcServices::GetMarkState(int32_t)
{
    return 0;
}

int32_t INpcServices::GetFuncMask(int32_t)
{
    return 0;
}

void INpcServices::SetBirthPos(int32_t, const SLogicVectorBase&)
{
}

void INpcServices::SetCamp(int32_t, int32_t)
{
}

void INpcServices::PlaceAt(int32_t, const SLogicVectorBase&, int32_t, int32_t, int32_t)
{
}

void INpcServices::PlaceAtOnEnter(int32_t, const SLogicVectorBase&)
{
}

void INpcServices::RefreshOnLeave(int32_t)
{
}

void INpcServices::LeaveMap(int32_t)
{
}

void INpcServices::Turn(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
}

void INpcServices::SetVisible(int32_t, int32_t, int32_t)
{
}

void INpcServices::PlayDeathEF(int32_t)
{
}

void INpcServices::RepresentSetVisible(int32_t, int32_t, int32_t, int32_t, int32_t)
{
}

int32_t INpcServices::CreateNpcInMap(int32_t, int32_t, int32_t, const SLogicVectorBase&, int32_t,
                                     int32_t, int32_t)
{
    return -1;
}

void INpcServices::Destroy(int32_t)
{
}

void INpcServices::RemoveScriptNpc(int32_t)
{
}

int32_t INpcServices::FindNpcByTemplateID(int32_t)
{
    return -1;
}

int32_t INpcServices::CheckPlacement(int32_t, int32_t, const SLogicVectorBase&, SLogicVectorBase*)
{
    return 0;
}

int32_t INpcServices::GetTemplateCol39(int32_t)
{
    return 0;
}

void INpcServices::MarkMapReload()
{
}

int32_t INpcServices::HasTemplate(int32_t)
{
    return 0;
}

int32_t INpcServices::GetTemplateType(int32_t)
{
    return -1;
}

int32_t INpcServices::GetTemplateSpecialFlag(int32_t)
{
    return 0;
}

const char* INpcServices::GetTemplateIntroduce(int32_t)
{
    return "";
}

int32_t INpcServices::InitModel(int32_t, int32_t)
{
    return -1;
}

void INpcServices::UnitModel(int32_t)
{
}

int32_t INpcServices::GetFigure(int32_t, int32_t)
{
    return 0;
}

void INpcServices::ChgFigure(int32_t, int32_t, int32_t)
{
}

int32_t INpcServices::GetLevel(int32_t)
{
    return 0;
}

int32_t INpcServices::GetLifePercent(int32_t)
{
    return 0;
}

int32_t INpcServices::GetManaPercent(int32_t)
{
    return 0;
}

SLogicVectorBase INpcServices::GetPos(int32_t)
{
    SLogicVectorBase none;
    none.x = -1;
    none.y = -1;
    none.z = -1;
    return none;
}

const char* INpcServices::GetName(int32_t)
{
    return "";
}

int32_t INpcServices::GetProf(int32_t)
{
    return 0;
}

int32_t INpcServices::GetSex(int32_t)
{
    return 0;
}

uint32_t INpcServices::GetPlayerId(int32_t)
{
    return 0;
}

int32_t INpcServices::GetSyncFlags(int32_t)
{
    return 0;
}

int32_t INpcServices::FindPlayerNpc(uint32_t)
{
    return -1;
}

int32_t INpcServices::FindNpcByID(uint32_t)
{
    return -1;
}

int32_t INpcServices::GetH(int32_t)
{
    return 0;
}

void INpcServices::AddPendingDrop(int32_t, uint32_t)
{
}

void INpcServices::TurnTo(int32_t, const SLogicVectorBase&, int32_t, int32_t)
{
}

void INpcServices::Revive(int32_t, int32_t)
{
}

int32_t INpcServices::GetDoing(int32_t)
{
    return 0;
}

void INpcServices::StopRun(int32_t, int32_t)
{
}

void INpcServices::PlaySpecial(int32_t, int32_t, int32_t)
{
}

void INpcServices::PosReact(int32_t)
{
}

void INpcServices::OnDamaged(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                             int32_t, int32_t, int32_t)
{
}

int32_t INpcServices::GetRunDist(int32_t, int32_t, int32_t)
{
    return 0;
}

int32_t INpcServices::IsRunning(int32_t)
{
    return 0;
}

int32_t INpcServices::IsCasting(int32_t)
{
    return 0;
}

int32_t INpcServices::HasMotion(int32_t, int32_t)
{
    return 0;
}

void INpcServices::FaceLastDlger(int32_t)
{
}

void INpcServices::ReqSwFight(int32_t)
{
}

INpcServices& SGetNpcServices()
{
    static INpcServices none;
    INpcServices* installed = SLogicEnv::Get().npcServices;
    return installed != nullptr ? *installed : none;
}
