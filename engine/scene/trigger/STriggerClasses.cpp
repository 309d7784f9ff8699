// The class registrations of the trigger source: one line per class, in the order the
// registry has always listed them (the trigger kinds follow in place as they are built).
// Registry bases are the stored ones: the animation trigger's is the resource base, not the
// common root.
#include "engine/scene/trigger/SMeshAnimTrigger.h"
#include "engine/scene/trigger/STrigger.h"

S_IMPLEMENT_ABSTRACT_CLASS(STrigger, SGraphicObject);
S_IMPLEMENT_ABSTRACT_CLASS(SMeshAnimTrigger, SGraphicObject);
