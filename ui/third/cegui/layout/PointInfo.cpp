/*
 * Look-ups on a point answer a fallback for a missing child or index instead of failing.
 */
#include "ui/third/cegui/layout/PointInfo.h"

#include "ui/third/cegui/script/ScriptModule.h"

namespace CEGUI
{
PointInfo::~PointInfo()
{
    // The children are still alive here; they are destroyed, and notify in turn, after this body.
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::PointInfo");
}

PointInfo* PointInfo::getChild(const String& name) const
{
    const auto found = d_children.find(name);
    return found != d_children.end() ? found->second.get() : nullptr;
}

float PointInfo::getAbsXPosition(float width) const
{
    // With scale 0.5, offset 10 and width 800 this gives 410.
    return d_position.d_x.d_scale * width + d_position.d_x.d_offset;
}

float PointInfo::getAbsYPosition(float height) const
{
    return d_position.d_y.d_scale * height + d_position.d_y.d_offset;
}

String PointInfo::getEffect(uint index) const
{
    return index < d_effects.size() ? d_effects[index] : String();
}

float PointInfo::getEffectScale(uint index) const
{
    return index < d_effectScales.size() ? d_effectScales[index] : 1.0f;
}

PointInfo& PointInfo::addChild(const String& name)
{
    std::unique_ptr<PointInfo>& child = d_children[name];
    // Assigning destroys an earlier child of this name with its whole subtree, so pointers into it
    // become invalid.
    child = std::make_unique<PointInfo>();
    return *child;
}
} // namespace CEGUI
