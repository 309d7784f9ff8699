#include "client/logic/npc/SNpcPendingDrops.h"

#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcMotion.h"
#include "client/logic/world/SObj.h"
#include "client/logic/world/SObjSet.h"

void SNpcPendingDrops::Release(const SNpc& holder)
{
    SObjSet* objects = SGetObjSet();
    while (!m_ids.empty())
    {
        // Taken off first: an object's calls may hand the NPC another drop.
        const uint32_t id = m_ids.front();
        m_ids.pop_front();
        SObj* obj = objects ? objects->FindObjByID(id) : nullptr;
        if (!obj)
            continue;
        // The object's stored position is where its flight lands.
        const SLogicVectorBase landing = obj->GetPos();
        const SLogicVectorBase& from = holder.GetPosition();
        obj->ExportSetPos(from.x, from.y, SNpcMotion::Saturate(int64_t{from.z} + holder.GetH() / 2),
                          1);
        obj->ExportFlyTo(landing.x, landing.y, landing.z);
        obj->SetVisible(1, 0);
    }
}
