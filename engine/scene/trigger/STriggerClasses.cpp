// The class registrations of the trigger source: one line per class, in the order the
// registry has always listed them.
// Registry bases are the stored ones: the animation trigger's is the resource base, not the
// common root. The common root, the animation trigger and the notification record are
// declared beside the skeletal instance that fires and reads them, and register here, in their
// place.
#include "engine/scene/skeletal/SClientNotifyObject.h"
#include "engine/scene/skeletal/SMeshAnimTrigger.h"
#include "engine/scene/skeletal/STrigger.h"
#include "engine/scene/trigger/SActionSkilKeyFrames.h"
#include "engine/scene/trigger/SActionSkillMissle.h"
#include "engine/scene/trigger/SAnimEffectTrigger.h"
#include "engine/scene/trigger/SAnimMoveFuzzyTrigger.h"
#include "engine/scene/trigger/SAnimSoundTrigger.h"
#include "engine/scene/trigger/SAttachedEventTrigger.h"
#include "engine/scene/trigger/SCameraFollowControl.h"
#include "engine/scene/trigger/SCameraShakeTrigger.h"
#include "engine/scene/trigger/SCameraStopTrigger.h"
#include "engine/scene/trigger/SClientNotifyTrigger.h"
#include "engine/scene/trigger/SEffectTrigger.h"
#include "engine/scene/trigger/SFaceActionTrigger.h"
#include "engine/scene/trigger/SNotifyLogicTrigger.h"
#include "engine/scene/trigger/SPhontomTrigger.h"
#include "engine/scene/trigger/SSkillRepresentFrame.h"
#include "engine/scene/trigger/SStreamerTrigger.h"
#include "engine/scene/trigger/SVisibleControlTrigger.h"

S_IMPLEMENT_ABSTRACT_CLASS(STrigger, SGraphicObject);
S_IMPLEMENT_ABSTRACT_CLASS(SMeshAnimTrigger, SGraphicObject);
S_IMPLEMENT_CLASS(SAnimSoundTrigger, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SCameraStopTrigger, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SAnimMoveFuzzyTrigger, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SAnimEffectTrigger, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SActionSkillMissle, SGraphicObject);
S_IMPLEMENT_CLASS(SClientNotifyObject, SGraphicObject);
S_IMPLEMENT_CLASS(SClientNotifyTrigger, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SSkillRepresentFrame, SGraphicObject);
S_IMPLEMENT_CLASS(SActionSkilKeyFrames, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SStreamerTrigger, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SPhontomTrigger, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SCameraShakeTrigger, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SAttachedEventTrigger, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SVisibleControlTrigger, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SFaceActionTrigger, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SCameraFollowControl, SMeshAnimTrigger);
S_IMPLEMENT_CLASS(SEffectTrigger, STrigger);
S_IMPLEMENT_CLASS(SNotifyLogicTrigger, SMeshAnimTrigger);
