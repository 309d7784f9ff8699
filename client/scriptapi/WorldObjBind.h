#pragma once

#include <cstdint>

class SLogicVector;
class SMeshUnit;
class SObj;
class SObjSet;

// The world object's script methods whose script form differs from the
// object's own: its look and its position handed out as parts of the object,
// and the template id the scripts pass unsigned. The bindings check self
// before calling, so `self` is never null here. Main thread only.

/// The object's model as a mesh unit of the representation layer; null when it has none.
SMeshUnit* SObjScriptGetRepresent(SObj* self);
/// The object's position record itself: a script writing it moves the record only.
SLogicVector* SObjScriptGetPos(SObj* self);
/// The template id as the scripts read it (unsigned, same bits).
uint32_t SObjScriptGetTemplateId(SObj* self);
/// Places the object at (x, y, z) at once (`direct` not 0) or moves it there.
void SObjScriptExportSetPos(SObj* self, int32_t x, int32_t y, int32_t z, uint32_t direct);

/// Creates a script object; the fourth number is not used. Its id, 0 on failure.
uint32_t SObjSetScriptClientCreateObj(SObjSet* self, int32_t kind, const char* name,
                                      uint32_t templateId, int32_t ignored, int32_t x, int32_t y,
                                      int32_t z);
