/*
 * Adapts script calls to the camera's own signatures by reordering angles, packing loose numbers
 * into an array and turning record pointers into references. Each function makes at most one
 * camera call and keeps no state between calls. Record pointers are tested before they are
 * dereferenced, while strings and numbers go on unchecked here.
 */
#include "client/scriptapi/RepresentCameraBind.h"

#include "client/logic/movie/SRepresentCamera.h"
#include "client/logic/movie/SRepresentRecords.h"

namespace
{
// The facade takes the follow curve's second and third positions in rotation records; their
// values go over unchanged, in the order the script gave them.
SRotParameter AsRotationRecord(const SPosParameter& pos)
{
    SRotParameter record;
    // Copied by position, not by meaning: (10, 20, 30) becomes pitch 10, yaw 20, roll 30, without
    // the roll-first reordering of SetRot.
    record.nPitch = pos.nX;
    record.nYaw = pos.nY;
    record.nRoll = pos.nZ;
    return record;
}
} // namespace

void SRepresentCameraScriptSetRot(SRepresentCamera* self, int32_t roll, int32_t pitch, int32_t yaw)
{
    // Roll moves from first to last: a script's (10, 20, 30) arrives as pitch 20, yaw 30, roll 10.
    // All three are int32_t, so a swapped pair would still compile.
    self->SetRot(pitch, yaw, roll);
}

void SRepresentCameraScriptChgRot(SRepresentCamera* self, int32_t roll, int32_t pitch, int32_t yaw,
                                  int32_t time)
{
    self->ChgRot(pitch, yaw, roll, time);
}

void SRepresentCameraScriptCurveMove(SRepresentCamera* self, const char* map, const char* action,
                                     int32_t x1, int32_t y1, int32_t z1, int32_t roll1,
                                     int32_t pitch1, int32_t yaw1, int32_t x2, int32_t y2,
                                     int32_t z2, int32_t roll2, int32_t pitch2, int32_t yaw2,
                                     uint32_t use, uint32_t n)
{
    // The camera takes the script's numbers in their order and turns the rotations itself;
    // `use` and `n` keep their 32 bits.
    const int32_t numbers[14] = {x1,
                                 y1,
                                 z1,
                                 roll1,
                                 pitch1,
                                 yaw1,
                                 x2,
                                 y2,
                                 z2,
                                 roll2,
                                 pitch2,
                                 yaw2,
                                 static_cast<int32_t>(use),
                                 static_cast<int32_t>(n)};
    // The array lives in this stack frame and is valid only until this function returns.
    self->CurveMove(map, action, numbers);
}

void SRepresentCameraScriptFollowCurve(SRepresentCamera* self, const char* curve,
                                       const SPosParameter* p1, const SPosParameter* p2,
                                       const SPosParameter* p3, const SRotParameter* rot,
                                       uint32_t n)
{
    // One missing record drops the whole call, since all four are dereferenced below.
    if (!p1 || !p2 || !p3 || !rot)
        return;
    self->FollowCurve(curve, *p1, AsRotationRecord(*p2), AsRotationRecord(*p3), *rot,
                      static_cast<int32_t>(n));
}

void SRepresentCameraScriptShortDistMove(SRepresentCamera* self, const SShortDistanceMoveDesc* desc)
{
    if (desc)
        self->ShortDistMove(*desc);
}
