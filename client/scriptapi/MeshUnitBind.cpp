/*
 * Forwards script calls to a mesh unit, turning the pointers a script may leave nil into the
 * references and values the unit's methods take. A missing kind or record ends the call before the
 * unit is touched.
 */
#include "client/scriptapi/MeshUnitBind.h"

#include "client/logic/movie/SMeshUnit.h"
#include "client/logic/movie/SRepresentRecords.h"

void SMeshUnitScriptSeekCtrlAction(SMeshUnit* self, const char* name, uint32_t time,
                                   const SActionControlSeekType* kind, const SPosParameter* pos,
                                   uint32_t a, uint32_t b, uint32_t c)
{
    if (!kind)
        return;
    // The position is never read, so a nil one stands for none.
    const SPosParameter unused;
    self->SeekCtrlAction(name, static_cast<int32_t>(time), *kind, pos ? *pos : unused,
                         static_cast<int32_t>(a), static_cast<int32_t>(b), static_cast<int32_t>(c));
}

void SMeshUnitScriptSetActionMoveType(SMeshUnit* self, const SNodeMoveTypeDesc* desc)
{
    if (desc)
        self->SetActionMoveType(*desc);
}

void SMeshUnitScriptEndActionLooping(SMeshUnit* self, const SNodeActionLoop* loop)
{
    if (loop)
        self->EndActionLooping(*loop);
}

void SMeshUnitScriptSeekActFrame(SMeshUnit* self, const char* name, const SSeekFrameType* kind,
                                 int32_t frame, uint32_t n)
{
    // The cast makes a large `n` negative: 4294967295 arrives as -1.
    if (kind)
        self->SeekActFrame(name, *kind, frame, static_cast<int32_t>(n));
}
