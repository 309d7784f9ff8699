// The creature summoned to follow an NPC.

#include "client/logic/npc/SNpcSet.h"

#include <cstdint>

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/creature/SCreatureTemplateSet.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcMotion.h"
#include "client/logic/npc/SNpcPool.h"

namespace
{
// The follower's visibility vote while a cut-scene plays.
constexpr int32_t MOVIE_VOTE = 1;
} // namespace

// Every check runs before the random draws and the summon, so a null owner, an owner in no map or
// an unknown creature consumes no random number and creates nothing.
SNpc* SNpcSet::SummonFollowCreature(int32_t creatureId, SNpc* owner)
{
    const SCreatureTemplateSet* creatures = SGetCreatureTemplateSet();
    STabConfigRow row;
    if (!owner || !owner->GetMap() || !creatures || !creatures->GetRow(&row, creatureId))
        return nullptr;
    // The creature row names the NPC template its follower is made of.
    const int32_t templateId = row.GetInt(SCreatureTemplateSet::COL_NPC_TMP_ID);
    const SLogicVectorBase& at = owner->GetPosition();
    // Taking off half the spread centres the offset on the owner: a draw of 0 gives -150, a draw
    // of 200 gives 50.
    const int32_t dx = SLogicRand(SUMMON_SPREAD) - SUMMON_SPREAD / 2;
    const int32_t dy = SLogicRand(SUMMON_SPREAD) - SUMMON_SPREAD / 2;
    // Widening to 64 bits before adding keeps the sum from overflowing for an owner near the
    // coordinate limits; z stays the owner's own height.
    const SLogicVectorBase pos{SNpcMotion::Saturate(int64_t{at.x} + dx),
                               SNpcMotion::Saturate(int64_t{at.y} + dy), at.z};
    const int32_t index = owner->SummonNpc(templateId, 1, pos, 0, -1, 1);
    // Index 0 counts as a failure here, just as a negative one does.
    SNpc* follower = index > 0 ? SNpcPool::Get().GetValidNpc(index) : nullptr;
    // Hiding does not cancel the summon: the caller still gets the follower.
    if (follower && SGetMovieSceneServices().IsPlaying())
        follower->SetVisible(0, MOVIE_VOTE);
    return follower;
}
