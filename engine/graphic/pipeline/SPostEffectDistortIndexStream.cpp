/*
 * Passes a request for index data on to the global post processor; the size returned is the one
 * counted while the emitters were listed, not a tally of what was written.
 */
#include "engine/graphic/pipeline/SPostEffectDistortIndexStream.h"

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"

SPostEffectDistortIndexStream::SPostEffectDistortIndexStream()
    : m_resourceKey(SNewResourceKey(SRenderPostProcessor::INDEX_STREAM_KEY_TYPE))
{
}

int32_t SPostEffectDistortIndexStream::GetData(void* destination)
{
    SRenderPostProcessor* processor = g_PostProcessor.load();
    if (destination == nullptr || processor == nullptr)
        return 0;
    processor->FillDistortIndices(destination);
    return GetDataSize();
}
