/*
 * Turns the engine's millisecond clock into fractional seconds: 1500 becomes 1.5.
 */
#include "ui/third/cegui/input/ClickTracker.h"

#include "engine/base/system/STime.h"

namespace CEGUI
{
double ClickTracker::now()
{
    return static_cast<double>(SGetMilliSecondes()) / 1000.0;
}
} // namespace CEGUI
