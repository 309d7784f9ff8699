#include "client/scriptapi/SRepresentUnitBinding.h"

#include "client/logic/movie/SRepresentRecords.h"
#include "client/logic/movie/SRepresentUnit.h"

int32_t SRepresentUnitScriptIsValid(SRepresentUnit* self)
{
    return self->IsValid() ? 1 : 0;
}

int32_t SRepresentUnitScriptGetPickFlag(SRepresentUnit* self)
{
    const uint32_t flags = self->GetPickFlag();
    if (flags <= 0x7FFFFFFFu)
        return static_cast<int32_t>(flags);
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

int32_t SRepresentUnitScriptMove(SRepresentUnit* self, const SMoveScenenodeType* kind, void* desc)
{
    if (!kind)
        return 0;
    return self->Move(*kind, desc);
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
