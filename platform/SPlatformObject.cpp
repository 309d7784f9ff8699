/*
 * Changes the retain count atomically, so only one Release sees the last retain go.
 */
#include "platform/SPlatformObject.h"

void SPlatformObject::Retain()
{
    m_retainCount.fetch_add(1);
}

void SPlatformObject::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means none is left.
    if (m_retainCount.fetch_sub(1) == 1)
        delete this;
}
