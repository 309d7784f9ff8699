// The lights of a skeletal instance's draws: gathered in the scene's order up to eight, or
// taken whole from the carrier.
#include "engine/scene/skeletal/instance/render/SSkelDrawLights.h"

void SSkelDrawLights::Begin(uint32_t frame)
{
    m_count = 0;
    m_ambientColor = DEFAULT_AMBIENT;
    m_frame = frame;
}

int32_t SSkelDrawLights::Add(SLight* light, float intensity)
{
    if (IsFull() != 0)
        return 0;
    m_lights[m_count] = light;
    m_intensity[m_count] = intensity;
    ++m_count;
    return 1;
}

void SSkelDrawLights::SetOnly(SLight* light, float intensity)
{
    m_count = 1;
    m_lights[0] = light;
    m_intensity[0] = intensity;
}

void SSkelDrawLights::CopyFrom(const SSkelDrawLights& source)
{
    m_count = source.m_count;
    for (uint32_t i = 0; i < MAX_LIGHTS; ++i)
    {
        m_lights[i] = source.m_lights[i];
        m_intensity[i] = source.m_intensity[i];
    }
    m_ambientColor = source.m_ambientColor;
}
