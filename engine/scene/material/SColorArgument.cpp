/*
 * Reports a failed load of a colour filter, naming the object's run-time class, and passes every
 * result on to the filter base, so that a failure still completes the load.
 */
#include "engine/scene/material/SColorArgument.h"

#include <string>

#include "engine/base/resource/IResourceHost.h"

S_IMPLEMENT_ABSTRACT_CLASS(SColorArgument, SFilter);

void SColorArgument::FileOverlapAsynComplete(void* reserved, int32_t result)
{
    if (result == 0)
        SGraphicOutputLine(std::string(GetRuntimeClass()->className) +
                           " Load Failed! Name : " + GetName());
    SFilter::FileOverlapAsynComplete(reserved, result);
}
