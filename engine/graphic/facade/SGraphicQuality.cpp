/*
 * Changes the render level through a command and passes the new row of the quality table on to
 * what depends on it: the offscreen view, the shadow maps and the device. The down-sample mode is
 * set directly and touches only the offscreen view.
 */
#include "engine/graphic/facade/SGraphic.h"

#include "engine/base/core/SObject.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/sceneapi/IShadowProject.h"

namespace
{
struct SLevelArgs
{
    int32_t level;
};
} // namespace

int32_t SGraphic::SetRenderQuality(int32_t level)
{
    return PostCommand(&SGraphic::ExecSetRenderQuality, SLevelArgs{level}, 0, "SetRenderQuality");
}

void SGraphic::ExecSetRenderQuality(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<SLevelArgs> r;
    if (SReadRecord(record, size, &r))
        graphic->SetRenderLevel(static_cast<uint32_t>(r.args.level), 0);
}

void SGraphic::SetRenderLevel(uint32_t level, int32_t force)
{
    const uint32_t current = m_quality.GetCurrentLevel();
    // A negative level arrives here as a huge unsigned number, -1 as 4294967295, and fails the
    // range test. Force repeats the steps for the current level but does not lift the range limit.
    if ((level == current && force == 0) || level > SEngineCapabilityTable::LEVEL_LOWEST)
        return;
    const int32_t oldBloom = m_quality.Row(current).UsePostBloom;
    m_quality.SetCurrentLevel(level);
    const SEngineCapability& row = m_quality.Row(level);
    // The offscreen view is updated only when the bloom flag differs between the two rows.
    if (row.UsePostBloom != oldBloom)
        UpdateOffscreenView();
    if (IShadowProject* shadows = dynamic_cast<IShadowProject*>(m_shadowProject))
        shadows->SetShadowMapSize(row.ShadowMapSize);
    if (m_device != nullptr)
        m_device->SetRenderSettings(&row);
}

void SGraphic::SetDownSample(uint32_t mode)
{
    if (m_quality.StoreDownSample(mode))
        UpdateOffscreenView();
}
