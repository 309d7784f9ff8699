#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

/// One play of a configured camera curve around a focus NPC (the values the
/// facade's PlayFreeControlCurve takes, in its order).
struct SCameraCurvePlay
{
    const char* resName = "";
    const char* circleName = "";
    int32_t a = 0;
    int32_t b = 1;
    SLogicVectorBase offset{0, 0, 0};
    SLogicVectorBase rotation{0, 0, 0};
    SLogicVectorBase focusPos{0, 0, 0};
    float scale = 1.0f;
    SLogicVectorBase focusRot{0, 0, 0};
    int32_t smooth = 0;
    int32_t ms = 0;
    int32_t c = 1;
    const char* routineName = "";
    const char* endRoutineName = "";
};

/// What the logic modules ask of the scene camera (SRepresentCamera). The
/// composition root installs the one implementation with the engine side,
/// before the client core and its modules exist, and removes it after them.
/// Logic thread only.
class IRepresentCameraServices
{
public:
    virtual ~IRepresentCameraServices() = default;

    /// Stops the camera effect that plays.
    virtual void StopEffect() = 0;

    // The game camera that the player control drives.

    /// The control model the camera returns to by default.
    virtual void SetDefCtrlModel(int32_t model) = 0;
    /// The camera rotation (the facade's GetCameraRotation) into the outs; 0 each without a facade.
    virtual void GetRot(int32_t* a, int32_t* b, int32_t* c) = 0;
    virtual void SetPos(int32_t x, int32_t y, int32_t z) = 0;
    virtual void SetRot(int32_t a, int32_t b, int32_t c) = 0;
    /// Follows the represent unit `unit` (-1: none).
    virtual void Follow(int32_t unit, int32_t a, int32_t b, int32_t c, const char* name1,
                        const char* name2) = 0;
    virtual void CurveMove(const char* name1, const char* name2, const char* name3, int32_t ms) = 0;
    /// Plays a configured camera curve (control model 2 over the play's time).
    virtual void PlayCurve(const SCameraCurvePlay& play) = 0;
    /// Aims at the represent unit over `ms`.
    virtual void Target(int32_t unit, int32_t ms) = 0;
    /// Forgets the unit followed or aimed at: the camera focuses on none.
    virtual void ClearTarget() = 0;
    /// Loads the map curve `name` of scene `scene`; nothing for an empty name.
    virtual void LoadCurve(const char* scene, const char* name) = 0;
    virtual void ChgFreeCtrlScale(const char* name, int32_t ms, float rate) = 0;
    /// The full-screen post effect (0: off).
    virtual void SetCameraParam(int32_t value) = 0;
    /// Turns the camera by `degrees` about the vertical at `rate`.
    virtual void YawCamera(int32_t degrees, float rate) = 0;
    /// Horizontal and vertical turns by a drag of `amount`.
    virtual void ClockWise(int32_t amount) = 0;
    virtual void CounterClockWise(int32_t amount) = 0;
    virtual void Up(int32_t amount) = 0;
    virtual void Down(int32_t amount) = 0;
};

/// The installed services; only while the environment holds them.
IRepresentCameraServices& SGetRepresentCameraServices();
