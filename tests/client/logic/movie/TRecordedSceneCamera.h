#pragma once

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/SRepresentCamera.h"
#include "client/logic/movie/SRepresentCameraServices.h"
#include "tests/client/logic/movie/TSceneRecorder.h"

// The scene camera of the client over a facade that records its calls, installed for the
// object's life in place of the bench's camera and graphics.
class TRecordedSceneCamera
{
public:
    TRecordedSceneCamera()
        : m_graphic(SLogicEnv::Get().logicGraphic),
          m_cameraServices(SLogicEnv::Get().representCameraServices)
    {
        SLogicEnv::Get().logicGraphic = &graphic;
        SLogicEnv::Get().representCameraServices = &services;
    }
    ~TRecordedSceneCamera()
    {
        SLogicEnv::Get().representCameraServices = m_cameraServices;
        SLogicEnv::Get().logicGraphic = m_graphic;
    }
    TRecordedSceneCamera(const TRecordedSceneCamera&) = delete;
    TRecordedSceneCamera& operator=(const TRecordedSceneCamera&) = delete;

    TSceneRecorder graphic;
    SRepresentCamera camera;
    SRepresentCameraServices services{camera};

private:
    ILogicGraphic* m_graphic;
    IRepresentCameraServices* m_cameraServices;
};
