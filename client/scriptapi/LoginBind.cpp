#include "client/scriptapi/LoginBind.h"

#include "client/logic/control/SClientLoginScence.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/represent/SNpcRepresent.h"

namespace
{
// The user value of a slot's model: the scene names its role by the slot's RoleIdx.
constexpr int32_t NO_USER_VALUE = -1;
// A visibility vote that lets the model show.
constexpr int32_t VOTE_SHOWN = 1;
} // namespace

void SClientLoginMgrScriptRoltateRole(SClientLoginMgr* self, int32_t)
{
    self->RoltateRole();
}

void SClientLoginMgrScriptReplyCreatePwd(SClientLoginMgr* self, const char*)
{
    self->ReplyCreatePwd();
}

void SRoleTWayDsplyScriptSetRp(SRoleTWayDsply* self, const SNpcRepresent& source)
{
    SNpcRepresent& target = self->Rp;
    if (&target == &source)
        return;
    if (target.IsValid())
        target.Unit();
    if (!source.IsValid())
        return;
    target.Init(source.GetRes(), NO_USER_VALUE, source.GetPickFlag(), source.GetFlags());
    for (int32_t part = 0; part < SNpcRepresent::PART_COUNT; ++part)
    {
        if (source.GetFigurePart(part) != 0)
            target.SetFigure(part, source.GetFigurePart(part));
    }
    for (int32_t vote = 0; vote < SNpcRepresent::VOTE_COUNT; ++vote)
    {
        if (source.GetVote(vote) != VOTE_SHOWN)
            target.SetVisible(vote, source.GetVote(vote));
    }
}
