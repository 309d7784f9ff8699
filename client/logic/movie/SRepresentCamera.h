#pragma once

#include <cstdint>

#include "client/logic/movie/SRepresentRecords.h"

class SRepresentUnit;

/// The game logic's handle on the world camera. It owns no camera: every operation is a call
/// of the graphics facade (SGetLogicGraphic), which queues it for the render thread, and does
/// nothing while no facade exists. It remembers only the last shake, the control model it last
/// chose and the represent id it follows or aims at. Logic thread only.
class SRepresentCamera
{
public:
    /// The control models: following a unit, free, following a curve.
    static constexpr uint32_t MODEL_FOLLOW = 1;
    static constexpr uint32_t MODEL_FREE = 2;
    static constexpr uint32_t MODEL_CURVE = 4;
    /// Shakes closer together than this are dropped unless forced.
    static constexpr uint32_t SHAKE_GAP_MS = 300;
    /// The represent id of no unit.
    static constexpr int32_t NO_TARGET = -1;

    SRepresentCamera() = default;

    // The scripts' operations.

    /// Aims at `unit` (null: none) over `time` ms, as the control model asks.
    void Target(const SRepresentUnit* unit, int32_t time);
    /// Target by represent id; NO_TARGET stands for no unit.
    void TargetId(int32_t id, int32_t time);
    /// Follows `unit` (null: none), or the curve `curve` when it is not empty.
    void Follow(const SRepresentUnit* unit, int32_t a, int32_t b, int32_t c, const char* curve,
                const char* curve2);
    /// Follow by represent id; NO_TARGET stands for no unit.
    void FollowId(int32_t id, int32_t a, int32_t b, int32_t c, const char* curve,
                  const char* curve2);
    void Forword(int32_t d);
    void Backword(int32_t d);
    void Up(int32_t angle, int32_t time);
    void Down(int32_t angle, int32_t time);
    void ClockWise(int32_t angle, int32_t time);
    void CounterClockWise(int32_t angle, int32_t time);
    void StopEffect();
    void ClearFreeControlOffsetAngle(float value);
    /// Places the camera and lets the volume fog catch up at once.
    void SetPos(int32_t x, int32_t y, int32_t z);
    void ChgPos(int32_t x, int32_t y, int32_t z, int32_t time);
    void SetRot(int32_t a, int32_t b, int32_t c);
    void ChgRot(int32_t a, int32_t b, int32_t c, int32_t time);
    void Seek(int32_t time);
    /// Plays the camera action `name2` of the map curves `name1`; `n` are the script's 14
    /// numbers N1..N14. Nothing for an empty `name2`.
    void CurveMove(const char* name1, const char* name2, const int32_t (&n)[14]);
    /// Follows the curve `name1` between the keys `name2` and `name3`, blending over `ms`.
    /// Nothing for an empty `name1`.
    void CurveMove(const char* name1, const char* name2, const char* name3, int32_t ms);
    /// Nothing for an empty name.
    void FollowCurve(const char* name, const SPosParameter& pos, const SRotParameter& a,
                     const SRotParameter& b, const SRotParameter& c, int32_t value);
    void ShortDistMove(const SShortDistanceMoveDesc& desc);
    /// `n` has no effect.
    void SetViewDistance(float distance, int32_t n);
    void ChangeViewDistance(int32_t a, int32_t b);
    /// The facade's view distance as an integer; 0 without a facade.
    int32_t GetViewDistance() const;
    void SetViewFocus(int32_t id);
    void SetCtrlModel(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    /// Loads the curve set `set` of map `map`; nothing for an empty set name.
    void LoadCurve(const char* map, const char* set);
    /// `name` has no effect.
    void ChgFreeCtrlScale(const char* name, float scale, int32_t n);
    int32_t GetYaw() const;
    int32_t GetPitch() const;
    int32_t GetRol() const;
    int32_t GetPosX() const;
    int32_t GetPosY() const;
    int32_t GetPosZ() const;

    // The operations of the logic modules.

    /// Makes `model` the control model and applies it.
    void SetDefCtrlModel(int32_t model);
    /// Applies the free model (flag set) or the stored control model again.
    void RestoreCtrlModel(int32_t flag);
    /// Makes the free model the stored one without telling the facade.
    void ResetControlModel();
    void ClearTarget();
    void StopFocus();
    void LockFocusPos(int32_t x, int32_t y, int32_t z, int32_t time);
    /// Focuses node `id`; `name` is cut to 255 characters.
    void LockFocusNode(uint32_t id, int32_t time, int32_t value, const char* name);
    void SeekFocus(int32_t time);
    void ResetViewDistance();
    void TouchUp(int32_t angle);
    void TouchDown(int32_t angle);
    void TouchClockWise(int32_t angle);
    void TouchCounterClockWise(int32_t angle);
    void TurnBack(int32_t yaw);
    /// Shakes the camera; without `force` a shake within SHAKE_GAP_MS of the last is dropped.
    void ShakeScreen(int32_t force, const SShakeCameraProperty& desc);
    void StopInterpolation();
    void SetCameraParam(int32_t value);
    /// Plays the free-control curve `actionName` of the map curves `mapName` in the free model
    /// for `d` ms; names are cut to 255 characters.
    void PlayFreeControlCurve(const char* mapName, const char* actionName, int32_t time,
                              int32_t relative, const SPosParameter& startPos,
                              const SRotParameter& startRot, const SPosParameter& endPos,
                              const SRotParameter& endRot, int32_t c, int32_t d, int32_t e,
                              float scale, const char* startName, const char* stopName);
    /// The camera position in logic coordinates into the outs; untouched without a facade.
    void GetPos(int32_t* x, int32_t* y, int32_t* z) const;
    /// The camera rotation (pitch, yaw, roll) into the outs; untouched without a facade.
    void GetRot(int32_t* pitch, int32_t* yaw, int32_t* roll) const;

    uint32_t GetControlModel() const { return m_controlModel; }
    int32_t GetTarget() const { return m_target; }

private:
    void DoTarget(bool hasUnit, int32_t id, int32_t time);
    void DoFollow(bool hasUnit, int32_t id, int32_t a, int32_t b, int32_t c, const char* curve,
                  const char* curve2);

    uint32_t m_lastShake = 0;
    uint32_t m_controlModel = 0;
    int32_t m_target = NO_TARGET;
};
