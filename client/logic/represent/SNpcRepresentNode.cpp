// The representation's operations on bare scene nodes: models of the UI
// that show an NPC's figure without an NPC behind them.

#include "client/logic/represent/SNpcRepresent.h"

#include <cstdio>
#include <cstring>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcResSet.h"
#include "engine/base/io/SOutput.h"

namespace
{
constexpr int32_t NODE_FADE_MS = 1250;
// The facial action plays once, from its start, at the normal rate.
constexpr int32_t FACIAL_A = 1;
constexpr int32_t FACIAL_B = 1;
constexpr float FACIAL_RATE = 1.0f;
// Parts that DetachNodePart takes off.
constexpr int32_t DETACH_PARTS = 4;
} // namespace

void SNpcRepresent::ShowNode(uint32_t node, int32_t visible)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetSceneNodeVisible(node, visible, 0, NODE_FADE_MS);
}

void SNpcRepresent::SetNodeFigureRes(uint32_t node, int32_t figureId)
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    if (!graphic)
        return;
    SNpcFigureRow row;
    row.Fetch(figureId);
    if (row.IsValid())
        graphic->SetAnimationRes(node, row.GetStr(SNpcFigureCol::NPC_FIGURE_RES));
}

void SNpcRepresent::PlayNodeAction(uint32_t node, int32_t actionId, int32_t value, int32_t loop)
{
    constexpr int32_t LOOP_FOREVER = -1;
    ILogicGraphic* graphic = SGetLogicGraphic();
    const char* name = GetAniName(actionId);
    if (!graphic || !name || name[0] == '\0')
        return;
    SSceneNodeActionRecord record;
    // Animation names may be longer than the record holds; a cut name would play another
    // animation or none, so such a name plays nothing.
    if (std::strlen(name) >= sizeof(record.name))
    {
        SClientLogPrintf("SNpcRepresent: the animation name of action %d is too long, not played",
                         static_cast<int>(actionId));
        return;
    }
    record.node = node;
    std::memcpy(record.name, name, std::strlen(name) + 1);
    record.loop = loop == LOOP_FOREVER ? 1 : 0;
    record.value = value;
    graphic->PlaySceneNodeAction(record);
}

void SNpcRepresent::PlayNodeFacialAction(uint32_t node, const char* name)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->PlayFacialAction(node, name, FACIAL_A, FACIAL_B, FACIAL_RATE);
}

void SNpcRepresent::AttachNodePart(uint32_t node, int32_t figureId, int32_t part, int32_t record)
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    const SNpcResSet* res = SGetNpcResSet();
    const char* name = GetPartName(part);
    if (!graphic || !res || !name)
        return;
    if (const SNpcFigurePart* found =
            res->GetFigurePart(static_cast<uint32_t>(figureId), part, record))
        graphic->SceneNodeAttach(node, name, found->resName);
}

void SNpcRepresent::DetachNodePart(uint32_t node, int32_t part)
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    const char* name = part < DETACH_PARTS ? GetPartName(part) : nullptr;
    if (graphic && name)
        graphic->SceneNodeDetach(node, name);
}
