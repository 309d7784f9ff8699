/*
 * Creates indicators and places them by centre: x 50 with width 20 puts the frame at X 40.
 */
#include "platform/web/SPlatformActivityIndicator.h"

SPlatformActivityIndicator* SPlatformActivityIndicator::Alloc(int32_t style)
{
    return new SPlatformActivityIndicator(style);
}

void SPlatformActivityIndicator::SetCenter(float x, float y)
{
    SPlatformRect frame = GetFrame();
    frame.X = x - frame.Width / 2.0f;
    frame.Y = y - frame.Height / 2.0f;
    SetFrame(frame);
}
