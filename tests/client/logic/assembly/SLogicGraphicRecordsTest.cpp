// The layouts of the representation's records that reach the logic's graphics interface as
// addresses, and of the scene records the facade receives from the logic as they are: the
// interface's byte-offset requests and the facade's posted records rely on them, so a change
// here must change those too, or the build stops.
#include <cstddef>

#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/movie/SRepresentRecords.h"

namespace
{

static_assert(sizeof(SActionEndTrigger) == 80, "the end-of-action trigger");
static_assert(offsetof(SActionEndTrigger, callback) == 0, "the end callback");
static_assert(offsetof(SActionEndTrigger, node) == 8, "the end trigger's node");
static_assert(offsetof(SActionEndTrigger, action) == 12, "the end trigger's action");

static_assert(sizeof(SNotifyTriggerProperty) == 288, "the notify trigger");
static_assert(offsetof(SNotifyTriggerProperty, callback) == 0, "the notify callback");
static_assert(offsetof(SNotifyTriggerProperty, userA) == 8, "the first cookie");
static_assert(offsetof(SNotifyTriggerProperty, userB) == 12, "the second cookie");
static_assert(offsetof(SNotifyTriggerProperty, action) == 16, "the notify's action");
static_assert(offsetof(SNotifyTriggerProperty, values) == 80, "the notify's values");
static_assert(offsetof(SNotifyTriggerProperty, name1) == 92, "the first name");
static_assert(offsetof(SNotifyTriggerProperty, name2) == 156, "the second name");
static_assert(offsetof(SNotifyTriggerProperty, name3) == 220, "the third name");

static_assert(sizeof(SRepresentTriggerRecord) == 12, "the fired record");
static_assert(offsetof(SRepresentTriggerRecord, groupIdx) == 4, "the group index");
static_assert(offsetof(SRepresentTriggerRecord, cookieB) == 8, "the second cookie");

static_assert(sizeof(SFlyToScreenDesc) == 40, "the flight");
static_assert(offsetof(SFlyToScreenDesc, value) == 16, "the flight's value");
static_assert(offsetof(SFlyToScreenDesc, done) == 24, "the flight's end function");
static_assert(offsetof(SFlyToScreenDesc, userData) == 32, "the flight's user data");

static_assert(sizeof(SMoveToPosDesc) == 44, "move type 1 is the facade's 44 bytes");
static_assert(sizeof(SCameraFocusNode) == 264, "the node focus is the facade's 264 bytes");
static_assert(sizeof(SFreeControlCurveDesc) == 1096, "the free-control curve");
static_assert(sizeof(SNodeMoveTypeDesc) == 84, "the move type");
static_assert(sizeof(SNodeActionLoop) == 68, "the loop's end");
static_assert(sizeof(SShakeNodeProperty) == 12, "the node shake");

} // namespace
