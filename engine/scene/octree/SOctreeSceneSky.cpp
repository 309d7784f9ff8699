/*
 * Keeps the scene's reference to the current sky, registers coronas within range of the camera,
 * and stores the fog values.
 */
#include "engine/scene/env/SSky.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/ICamera.h"

void SOctreeSceneManager::SetCurrentSky(SSky* sky)
{
    if (sky == m_currentSky)
        return;
    // The new sky gains its reference before the old one loses its own; the same sky returned
    // above, its count unchanged.
    if (sky != nullptr)
    {
        sky->AddRef();
        sky->SetSceneHost(m_host);
    }
    if (m_currentSky != nullptr)
        m_currentSky->Release();
    m_currentSky = sky;
}

void SOctreeSceneManager::RegisterCorona(SSceneNode* node, ICamera* camera)
{
    if (node == nullptr || camera == nullptr || node->GetCoronaEnabled() == 0)
        return;
    const float range = node->GetCoronaDistance();
    // Written this way round so that NaN is refused along with zero and negative distances.
    if (!(range > 0.0f))
        return;
    const SVector3 d = node->GetPosition() - camera->GetPosition(1);
    if (d.x * d.x + d.y * d.y + d.z * d.z <= range * range)
        m_corona.Register(node);
}

void SOctreeSceneManager::SetFogState(uint32_t on, uint32_t color, float start, float end)
{
    m_fogOn = on;
    m_fogColor = color;
    m_fogStart = start;
    m_fogEnd = end;
}
