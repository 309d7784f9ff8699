#pragma once

#include <cstdint>

#include "client/logic/movie/IRepresentCameraServices.h"

// The scene camera of a client without a graphics facade: nothing moves and the rotation reads
// zeros. The tests' camera fakes derive from it and answer or record what their test asks.
class TNoRepresentCameraServices : public IRepresentCameraServices
{
public:
    void StopEffect() override {}
    void SetDefCtrlModel(int32_t) override {}
    void GetRot(int32_t* a, int32_t* b, int32_t* c) override { *a = *b = *c = 0; }
    void SetPos(int32_t, int32_t, int32_t) override {}
    void SetRot(int32_t, int32_t, int32_t) override {}
    void Follow(int32_t, int32_t, int32_t, int32_t, const char*, const char*) override {}
    void CurveMove(const char*, const char*, const char*, int32_t) override {}
    void PlayCurve(const SCameraCurvePlay&) override {}
    void Target(int32_t, int32_t) override {}
    void ClearTarget() override {}
    void LoadCurve(const char*, const char*) override {}
    void ChgFreeCtrlScale(const char*, int32_t, float) override {}
    void SetCameraParam(int32_t) override {}
    void YawCamera(int32_t, float) override {}
    void ClockWise(int32_t) override {}
    void CounterClockWise(int32_t) override {}
    void Up(int32_t) override {}
    void Down(int32_t) override {}
};
