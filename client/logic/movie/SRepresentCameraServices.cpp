/*
 * Passes each camera request of the logic modules on to one operation of a borrowed
 * SRepresentCamera, within the same call and without state of its own. The one instance borrows
 * the scene's camera, so requests made through it and the control model reset in
 * SRepresentScence::OpenScene act on the same object. The work done on the way is small: arguments
 * change places, vectors become position and rotation records, and GetRot clears its outs first.
 */
#include "client/logic/movie/SRepresentCameraServices.h"

#include "client/logic/movie/SRepresentCamera.h"
#include "client/logic/movie/SRepresentScence.h"

namespace
{
SRepresentCameraServices& TheCameraServices()
{
    // Built on the first call, not at static initialisation: the scene is a static object of
    // another source file, and the language fixes no order between the two.
    static SRepresentCameraServices services(SGetGRepresentScence()->GetCamera());
    return services;
}

SPosParameter ToPos(const SLogicVectorBase& v)
{
    return SPosParameter{v.x, v.y, v.z};
}

SRotParameter ToRot(const SLogicVectorBase& v)
{
    return SRotParameter{v.x, v.y, v.z};
}
} // namespace

SRepresentCameraServices& SRepresentCameraServices::Get()
{
    return TheCameraServices();
}

void SRepresentCameraServices::StopEffect()
{
    m_camera.StopEffect();
}

void SRepresentCameraServices::SetDefCtrlModel(int32_t model)
{
    m_camera.SetDefCtrlModel(model);
}

void SRepresentCameraServices::GetRot(int32_t* a, int32_t* b, int32_t* c)
{
    // Callers read zeros when no facade answers.
    *a = 0;
    *b = 0;
    *c = 0;
    m_camera.GetRot(a, b, c);
}

void SRepresentCameraServices::SetPos(int32_t x, int32_t y, int32_t z)
{
    m_camera.SetPos(x, y, z);
}

void SRepresentCameraServices::SetRot(int32_t a, int32_t b, int32_t c)
{
    m_camera.SetRot(a, b, c);
}

void SRepresentCameraServices::Follow(int32_t unit, int32_t a, int32_t b, int32_t c,
                                      const char* name1, const char* name2)
{
    m_camera.FollowId(unit, a, b, c, name1, name2);
}

void SRepresentCameraServices::CurveMove(const char* name1, const char* name2, const char* name3,
                                         int32_t ms)
{
    m_camera.CurveMove(name1, name2, name3, ms);
}

void SRepresentCameraServices::PlayCurve(const SCameraCurvePlay& play)
{
    // The letters of the record and of the parameters differ: play.a and play.b land in time and
    // relative, smooth in c, ms in d (the play time) and play.c in e.
    m_camera.PlayFreeControlCurve(play.resName, play.circleName, play.a, play.b, ToPos(play.offset),
                                  ToRot(play.rotation), ToPos(play.focusPos), ToRot(play.focusRot),
                                  play.smooth, play.ms, play.c, play.scale, play.routineName,
                                  play.endRoutineName);
}

void SRepresentCameraServices::Target(int32_t unit, int32_t ms)
{
    m_camera.TargetId(unit, ms);
}

void SRepresentCameraServices::ClearTarget()
{
    m_camera.ClearTarget();
}

void SRepresentCameraServices::LoadCurve(const char* scene, const char* name)
{
    m_camera.LoadCurve(scene, name);
}

void SRepresentCameraServices::ChgFreeCtrlScale(const char* name, int32_t ms, float rate)
{
    // The rate and the integer change places here, so swapping them at a call site would still
    // compile through implicit conversion.
    m_camera.ChgFreeCtrlScale(name, rate, ms);
}

void SRepresentCameraServices::SetCameraParam(int32_t value)
{
    m_camera.SetCameraParam(value);
}

void SRepresentCameraServices::YawCamera(int32_t degrees, float)
{
    // The turn back always runs at the camera's own speed.
    m_camera.TurnBack(degrees);
}

void SRepresentCameraServices::ClockWise(int32_t amount)
{
    // This and the next three use the camera's Touch operations, which take an angle alone, not
    // the script operations that also take a time.
    m_camera.TouchClockWise(amount);
}

void SRepresentCameraServices::CounterClockWise(int32_t amount)
{
    m_camera.TouchCounterClockWise(amount);
}

void SRepresentCameraServices::Up(int32_t amount)
{
    m_camera.TouchUp(amount);
}

void SRepresentCameraServices::Down(int32_t amount)
{
    m_camera.TouchDown(amount);
}
