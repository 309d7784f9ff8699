#include "client/logic/services/IPlayerServices.h"

#include "client/logic/core/SLogicEnv.h"

int32_t IPlayerServices::GetClientPlayer()
{
    return -1;
}

SPlayer* IPlayerServices::GetPlayer(int32_t)
{
    return nullptr;
}

int32_t IPlayerServices::GetPoolIndex(const SPlayer*)
{
    return -1;
}

int32_t IPlayerServices::IsValid(int32_t)
{
    return 0;
}

int32_t IPlayerServices::GetNpc(int32_t)
{
    return -1;
}

int32_t IPlayerServices::GetProf(int32_t)
{
    return -1;
}

int32_t IPlayerServices::GetSeries(int32_t)
{
    return 0;
}

int32_t IPlayerServices::GetTotalFatigue(int32_t)
{
    return 0;
}

int32_t IPlayerServices::GetTaskCompletedFlag(int32_t, int32_t)
{
    return 0;
}

int32_t IPlayerServices::GetLastDlger(int32_t)
{
    return -1;
}

void IPlayerServices::RegUIPos(int32_t)
{
}

void IPlayerServices::ResetTarget(int32_t)
{
}

void IPlayerServices::ReqInstStep(int32_t, int32_t, int32_t)
{
}

SPlayerTask* IPlayerServices::GetPlayerTask(int32_t)
{
    return nullptr;
}

int32_t IPlayerServices::GetLevel(int32_t)
{
    return 0;
}

uint32_t IPlayerServices::GetTeamId(int32_t)
{
    return 0;
}

void IPlayerServices::OnNewroleFlagExChged(int32_t)
{
}

int32_t IPlayerServices::GetTaskValNum()
{
    return -1;
}

void IPlayerServices::MergeRewardInfo(SDefPlayerRwder*, const SDefPlayerRwder&)
{
}

void IPlayerServices::SetPoint(int32_t, int32_t, int32_t)
{
}

uint32_t IPlayerServices::GetID(int32_t)
{
    return 0;
}

const char* IPlayerServices::GetName(int32_t)
{
    return "";
}

void IPlayerServices::SetTeamId(int32_t, uint32_t)
{
}

void IPlayerServices::ChgMapChnl(int32_t, int32_t)
{
}

uint32_t IPlayerServices::GetSyncAttr(int32_t, int32_t)
{
    return 0;
}

void IPlayerServices::OnLevelUp(int32_t, int32_t, int32_t)
{
}

void IPlayerServices::OnDeath(int32_t)
{
}

int32_t IPlayerServices::ChkFlags(int32_t, uint32_t)
{
    return 0;
}

int32_t IPlayerServices::GetUIPos(int32_t, SLogicVectorBase*)
{
    return 0;
}

void IPlayerServices::ClearUIPos(int32_t)
{
}

void IPlayerServices::OnBodyMoved(int32_t)
{
}

void IPlayerServices::OnNpcEnterMap(int32_t, int32_t, int32_t)
{
}

void IPlayerServices::OnNpcLeaveMap(int32_t, int32_t)
{
}

IPlayerServices& SGetPlayerServices()
{
    static IPlayerServices none;
    IPlayerServices* installed = SLogicEnv::Get().playerServices;
    return installed != nullptr ? *installed : none;
}
