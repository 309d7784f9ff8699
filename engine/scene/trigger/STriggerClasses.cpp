// The class registrations of the trigger source: one line per class, in the order the
// registry has always listed them (the trigger kinds follow in place as they are built).
// Registry bases are the stored ones: the animation trigger's is the resource base, not the
// common root.
#include "engine/scene/trigger/SActionSkilKeyFrames.h"
#include "engine/scene/trigger/SActionSkillMissle.h"
#include "engine/scene/trigger/SClientNotifyObject.h"
#include "engine/scene/trigger/SClientNotifyTrigger.h"
#include "engine/scene/trigger/SMeshAnimTrigger.h"
#include "engine/scene/trigger/SSkillRepresentFrame.h"
#include "engine/scene/trigger/STrigger.h"

S_IMPLEMENT_ABSTRACT_CLASS(STrigger, SGraphicObject);
S_IMPLEMENT_ABSTRACT_CLASS(SMeshAnimTrigger, SGraphicObject);
S_IMPLEMENT_CLASS(SActionSkillMissle, SGraphicObject);
S_IMPLEMENT_CLASS(SClientNotifyObject, SGraphicObject);
S_IMPLEMENT_CLASS(SClientNotifyTrigger, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SSkillRepresentFrame, SGraphicObject);
S_IMPLEMENT_CLASS(SActionSkilKeyFrames, SMeshAnimTrigger);
