#pragma once

#include "ui/third/cegui/base/PropertyHelper.h"

namespace CEGUI
{
/// Points the active load scale at a value for the life of the object and restores the previous
/// one afterwards, so nested loads (a scheme loading a look'n'feel) and a loader's unscaled
/// stretches (null) share one mechanism. UI thread only.
class LoadScaleScope
{
public:
    /// `scale` must outlive the object; null suspends scaling.
    explicit LoadScaleScope(const float* scale) : d_previous(PropertyHelper::getActiveLoadScale())
    {
        PropertyHelper::setActiveLoadScale(scale);
    }
    ~LoadScaleScope() { PropertyHelper::setActiveLoadScale(d_previous); }
    LoadScaleScope(const LoadScaleScope&) = delete;
    LoadScaleScope& operator=(const LoadScaleScope&) = delete;

private:
    const float* d_previous;
};
} // namespace CEGUI
