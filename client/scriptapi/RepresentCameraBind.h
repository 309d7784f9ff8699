#pragma once

#include <cstdint>

class SRepresentCamera;
struct SPosParameter;
struct SRotParameter;
struct SShortDistanceMoveDesc;

// The camera's script methods that adapt a call to the camera's own signature. Scripts give and
// read the camera's angles as roll, pitch, yaw; the camera takes them in the order of the
// facade's rotation record (pitch, yaw, roll). The bindings check self before calling, so `self`
// is never null here. A record given as nil carries nothing to read: the call then does nothing.
// Main thread only.

/// SetRot with the script's (roll, pitch, yaw).
void SRepresentCameraScriptSetRot(SRepresentCamera* self, int32_t roll, int32_t pitch, int32_t yaw);
/// ChgRot with the script's (roll, pitch, yaw) over `time` ms.
void SRepresentCameraScriptChgRot(SRepresentCamera* self, int32_t roll, int32_t pitch, int32_t yaw,
                                  int32_t time);

/// Plays the camera action `action` of the map `map`; when `use` is non-zero it is laid out by
/// the frames (x1, y1, z1, roll1, pitch1, yaw1) and (x2, y2, z2, roll2, pitch2, yaw2); `n` is
/// handed on. Nothing for an empty action.
void SRepresentCameraScriptCurveMove(SRepresentCamera* self, const char* map, const char* action,
                                     int32_t x1, int32_t y1, int32_t z1, int32_t roll1,
                                     int32_t pitch1, int32_t yaw1, int32_t x2, int32_t y2,
                                     int32_t z2, int32_t roll2, int32_t pitch2, int32_t yaw2,
                                     uint32_t use, uint32_t n);
/// Follows the curve `curve` with the three positions, the rotation and `n`, handed to the
/// facade value by value in the order the script gives them.
void SRepresentCameraScriptFollowCurve(SRepresentCamera* self, const char* curve,
                                       const SPosParameter* p1, const SPosParameter* p2,
                                       const SPosParameter* p3, const SRotParameter* rot,
                                       uint32_t n);
/// A short camera move described by `desc`.
void SRepresentCameraScriptShortDistMove(SRepresentCamera* self,
                                         const SShortDistanceMoveDesc* desc);
