/*
 * Gives scripts a world object's model, position, template id and placement, and lets them create
 * objects through the set. Template ids change between signed and unsigned by plain casts.
 */
#include "client/scriptapi/WorldObjBind.h"

#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SMeshUnit.h"
#include "client/logic/world/SObj.h"
#include "client/logic/world/SObjSet.h"

SMeshUnit* SObjScriptGetRepresent(SObj* self)
{
    SRepresentUnit* unit = SGetRepresentUnitServices().GetUnitObject(self->GetRepresent());
    // The cast gives null for a unit of another kind as well as for a null unit, so callers cannot
    // tell the two apart.
    return dynamic_cast<SMeshUnit*>(unit);
}

SLogicVector* SObjScriptGetPos(SObj* self)
{
    return &self->GetPosRef();
}

uint32_t SObjScriptGetTemplateId(SObj* self)
{
    return static_cast<uint32_t>(self->GetTemplateId());
}

void SObjScriptExportSetPos(SObj* self, int32_t x, int32_t y, int32_t z, uint32_t direct)
{
    // Any non-zero number counts as direct: 2 is passed on as 1.
    self->ExportSetPos(x, y, z, direct != 0 ? 1 : 0);
}

uint32_t SObjSetScriptClientCreateObj(SObjSet* self, int32_t kind, const char* name,
                                      uint32_t templateId, int32_t ignored, int32_t x, int32_t y,
                                      int32_t z)
{
    return self->ClientCreateObj(kind, name, static_cast<int32_t>(templateId), ignored, x, y, z);
}
