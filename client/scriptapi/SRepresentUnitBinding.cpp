/*
 * Passes script calls on to a representation unit, turning references into pointers and kinds held
 * by pointer into plain values. Move does the most: it picks the description's size from the kind,
 * checks that many bytes of the script's memory, then hands on either the script's own description
 * or, for a flight to the screen, a local copy.
 */
#include "client/scriptapi/SRepresentUnitBinding.h"

#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SRepresentRecords.h"
#include "client/logic/movie/SRepresentUnit.h"
#include "client/scriptapi/SMemoryBinding.h"
#include "engine/graphic/facade/SWorldParameters.h"

#include <cstring>

namespace
{
// The move kind of a flight towards a point of the screen.
constexpr int32_t MOVE_FLY_TO_SCREEN = 3;

// The bytes of a move description of `kind` that the graphics read; 0 for a kind they ignore.
size_t MoveDescSize(int32_t kind)
{
    // These sizes bound what Move checks, so a kind that reads a larger record needs its own case
    // here.
    switch (kind)
    {
    case 0:
        return sizeof(SNodeMoveDesc0);
    case 1:
        return sizeof(SNodeMoveDesc1);
    case 2:
        return sizeof(SNodeMoveDesc2);
    case MOVE_FLY_TO_SCREEN:
        return sizeof(SFlyToScreenDesc);
    default:
        return 0;
    }
}
} // namespace

int32_t SRepresentUnitScriptIsValid(SRepresentUnit* self)
{
    return self->IsValid() ? 1 : 0;
}

int32_t SRepresentUnitScriptGetPickFlag(SRepresentUnit* self)
{
    const uint32_t flags = self->GetPickFlag();
    if (flags <= 0x7FFFFFFFu)
        return static_cast<int32_t>(flags);
    // Rebases flags with the top bit set so that the cast stays in signed range: 0x80000001 gives
    // 1 - 0x7FFFFFFF - 1 = -2147483647, the same bits read as signed.
    return static_cast<int32_t>(flags - 0x80000000u) - 0x7FFFFFFF - 1;
}

int32_t SRepresentUnitScriptGetPosition(SRepresentUnit* self, int32_t& x, int32_t& y, int32_t& z)
{
    return self->GetPosition(&x, &y, &z);
}

void SRepresentUnitScriptGetScreenPos(SRepresentUnit* self, int32_t& x, int32_t& y, int32_t& z)
{
    self->GetScreenPos(&x, &y, &z);
}

void SRepresentUnitScriptGetRotation(SRepresentUnit* self, int32_t& yaw, int32_t& pitch,
                                     int32_t& roll)
{
    self->GetRotation(&yaw, &pitch, &roll);
}

int32_t SRepresentUnitScriptMove(SRepresentUnit* self, lua_State* L, const SMoveScenenodeType* kind,
                                 void* desc)
{
    if (!kind)
        return 0;
    // Null leaves before the memory check, which would otherwise be asked about bytes that do not
    // exist.
    if (desc == nullptr)
        return self->Move(*kind, nullptr);
    SScriptCheckMemory(L, "Move", desc, MoveDescSize(*kind));
    if (*kind != MOVE_FLY_TO_SCREEN)
        return self->Move(*kind, desc);
    // The end function would be called when the flight ends: the flight goes without one.
    SFlyToScreenDesc flight;
    // Copying keeps the script's own record unchanged when the end function is cleared, and memcpy
    // asks no alignment of `desc`.
    std::memcpy(&flight, desc, sizeof(flight));
    flight.done = nullptr;
    return self->Move(*kind, &flight);
}

void SRepresentUnitScriptSetFade(SRepresentUnit* self, const SFadingType* kind, uint32_t time)
{
    if (kind)
        self->SetFade(*kind, static_cast<int32_t>(time));
}

void SRepresentUnitScriptShake(SRepresentUnit* self, const SShakeNodeProperty* property)
{
    if (property)
        self->Shake(*property);
}
