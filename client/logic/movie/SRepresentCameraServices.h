#pragma once

#include <cstdint>

#include "client/logic/movie/IRepresentCameraServices.h"

class SRepresentCamera;

/// The camera services of the logic modules over a camera (the installed instance: the camera
/// of the one scene, SGetGRepresentScence): each call maps onto the camera's own operation.
/// Logic thread only.
class SRepresentCameraServices : public IRepresentCameraServices
{
public:
    /// Over `camera` (borrowed; it outlives the services).
    explicit SRepresentCameraServices(SRepresentCamera& camera) : m_camera(camera) {}

    /// The process's one instance, which the composition root installs.
    static SRepresentCameraServices& Get();

    void StopEffect() override;
    void SetDefCtrlModel(int32_t model) override;
    void GetRot(int32_t* a, int32_t* b, int32_t* c) override;
    void SetPos(int32_t x, int32_t y, int32_t z) override;
    void SetRot(int32_t a, int32_t b, int32_t c) override;
    void Follow(int32_t unit, int32_t a, int32_t b, int32_t c, const char* name1,
                const char* name2) override;
    void CurveMove(const char* name1, const char* name2, const char* name3, int32_t ms) override;
    void PlayCurve(const SCameraCurvePlay& play) override;
    void Target(int32_t unit, int32_t ms) override;
    void ClearTarget() override;
    void LoadCurve(const char* scene, const char* name) override;
    void ChgFreeCtrlScale(const char* name, int32_t ms, float rate) override;
    void SetCameraParam(int32_t value) override;
    void YawCamera(int32_t degrees, float rate) override;
    void ClockWise(int32_t amount) override;
    void CounterClockWise(int32_t amount) override;
    void Up(int32_t amount) override;
    void Down(int32_t amount) override;

private:
    SRepresentCamera& m_camera;
};
