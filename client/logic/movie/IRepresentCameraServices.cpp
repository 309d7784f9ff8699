#include "client/logic/movie/IRepresentCameraServices.h"

#include "client/logic/core/SLogicEnv.h"

void IRepresentCameraServices::StopEffect()
{
}

void IRepresentCameraServices::SetDefCtrlModel(int32_t)
{
}

void IRepresentCameraServices::GetRot(int32_t* a, int32_t* b, int32_t* c)
{
    *a = 0;
    *b = 0;
    *c = 0;
}

void IRepresentCameraServices::SetPos(int32_t, int32_t, int32_t)
{
}

void IRepresentCameraServices::SetRot(int32_t, int32_t, int32_t)
{
}

void IRepresentCameraServices::Follow(int32_t, int32_t, int32_t, int32_t, const char*, const char*)
{
}

void IRepresentCameraServices::CurveMove(const char*, const char*, const char*, int32_t)
{
}

void IRepresentCameraServices::PlayCurve(const SCameraCurvePlay&)
{
}

void IRepresentCameraServices::Target(int32_t, int32_t)
{
}

void IRepresentCameraServices::LoadCurve(const char*, const char*)
{
}

void IRepresentCameraServices::ChgFreeCtrlScale(const char*, int32_t, float)
{
}

void IRepresentCameraServices::SetCameraParam(int32_t)
{
}

void IRepresentCameraServices::YawCamera(int32_t, float)
{
}

void IRepresentCameraServices::ClockWise(int32_t)
{
}

void IRepresentCameraServices::CounterClockWise(int32_t)
{
}

void IRepresentCameraServices::Up(int32_t)
{
}

void IRepresentCameraServices::Down(int32_t)
{
}

IRepresentCameraServices& SGetRepresentCameraServices()
{
    static IRepresentCameraServices none;
    IRepresentCameraServices* installed = SLogicEnv::Get().representCameraServices;
    return installed != nullptr ? *installed : none;
}
