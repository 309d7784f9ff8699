// The NPC set's dressing of bare scene nodes: models of the UI that show an
// NPC's or a player's figure without an NPC behind them.

#include "client/logic/npc/SNpcSet.h"

#include <cstring>

#include "client/logic/creature/SNpcResSet.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/creature/SProfToSex.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "client/logic/services/IPlayerServices.h"

namespace
{
constexpr int32_t PART_COUNT = SNpc::FIGURE_COUNT;
// Parts 1 to 5 of a player model dressed by profession wear their first record.
constexpr int32_t DEFAULT_PART_RECORD = 1;
// The node starts the standing action 0, looping.
constexpr int32_t NODE_ACTION = 0;
constexpr int32_t NODE_ACTION_VALUE = 1;
constexpr int32_t NODE_ACTION_LOOP = -1;

// The model resource (`npcta_res`) of a template into `res`; false without its row.
bool TemplateRes(int32_t templateId, int32_t* res)
{
    SNpcTemplateRow row;
    row.Fetch(templateId);
    if (!row.IsValid())
        return false;
    *res = row.GetInt(SNpcTemplateCol::NPCTA_RES);
    return true;
}

// The player template of a profession: two per profession, by sex.
int32_t PlayerTemplate(int32_t prof)
{
    return SProfToSex(prof) + 2 * prof + 1;
}

// Dresses the node as a player of profession `prof` wearing part records `records`.
void DressAsPlayer(uint32_t unit, int32_t prof, const int32_t (&records)[PART_COUNT])
{
    int32_t res = 0;
    if (!TemplateRes(PlayerTemplate(prof), &res))
        return;
    SNpcRepresent::SetNodeFigureRes(unit, res);
    SNpcRepresent::ShowNode(unit, 0);
    for (int32_t part = 0; part < PART_COUNT; ++part)
    {
        SNpcRepresent::DetachNodePart(unit, part);
        SNpcRepresent::AttachNodePart(unit, res, part, records[part]);
    }
    const SNpcResSet* resSet = SGetNpcResSet();
    SNpcRepresent::PlayNodeFacialAction(unit,
                                        resSet ? resSet->GetCommon().commonNormalFaceName : "");
    SNpcRepresent::PlayNodeAction(unit, NODE_ACTION, NODE_ACTION_VALUE, NODE_ACTION_LOOP);
}

// Dresses the node from an NPC's profession and its six figures.
void DressAsNpcPlayer(uint32_t unit, const SNpc& npc)
{
    int32_t records[PART_COUNT] = {};
    for (int32_t part = 0; part < PART_COUNT; ++part)
        records[part] = static_cast<int32_t>(npc.GetFigure(part));
    DressAsPlayer(unit, npc.GetProfession(), records);
}

// The own player's index while it exists, else -1.
int32_t OwnPlayer()
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t player = players.GetClientPlayer();
    return player >= 0 && players.IsValid(player) ? player : -1;
}

// The NPC of the own player, null while either is missing.
const SNpc* OwnPlayerNpc(int32_t player)
{
    return player >= 0 ? SNpcPool::Get().GetValidNpc(SGetPlayerServices().GetNpc(player)) : nullptr;
}
} // namespace

void SNpcSet::SwitchRPByNpcTemplateID(uint32_t unit, int32_t templateId)
{
    int32_t res = 0;
    if (!TemplateRes(templateId, &res))
        return;
    SNpcRepresent::SetNodeFigureRes(unit, res);
    for (int32_t part = 0; part < PART_COUNT; ++part)
        SNpcRepresent::DetachNodePart(unit, part);
    SNpcRepresent::PlayNodeAction(unit, NODE_ACTION, NODE_ACTION_VALUE, NODE_ACTION_LOOP);
}

void SNpcSet::SwitchRPByProfAndHeadFigure(uint32_t unit, int32_t prof, int32_t headFigure)
{
    int32_t records[PART_COUNT] = {};
    records[0] = headFigure;
    for (int32_t part = 1; part < PART_COUNT; ++part)
        records[part] = DEFAULT_PART_RECORD;
    DressAsPlayer(unit, prof, records);
}

void SNpcSet::SwitchRPByPlayerID(uint32_t unit, uint32_t playerId)
{
    const int32_t player = OwnPlayer();
    if (player < 0 || SGetPlayerServices().GetID(player) != playerId)
        return;
    if (const SNpc* npc = OwnPlayerNpc(player))
        DressAsNpcPlayer(unit, *npc);
}

void SNpcSet::SwitchRPByPlayerName(uint32_t unit, const char* name)
{
    const int32_t player = OwnPlayer();
    const char* own = player >= 0 ? SGetPlayerServices().GetName(player) : nullptr;
    if (!name || !own || std::strcmp(own, name) != 0)
        return;
    if (const SNpc* npc = OwnPlayerNpc(player))
        DressAsNpcPlayer(unit, *npc);
}

void SNpcSet::OnLocalInfoLoaded(SNpc* npc, uint32_t unit)
{
    if (!npc || !npc->IsValid() || OwnPlayer() < 0)
        return;
    DressAsNpcPlayer(unit, *npc);
}
