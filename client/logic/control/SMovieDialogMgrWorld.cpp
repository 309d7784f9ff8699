// The members of the movie-dialogue module (client/logic/movie) that reach the NPCs and the
// own player, defined in the layer of the modules they call, as the layer order requires.

#include "client/logic/movie/SMovieDialogMgr.h"

#include "client/logic/creature/SProfToSex.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayer.h"

namespace
{
// The model slot the dialogue dresses like the own player.
constexpr int32_t DIALOG_MODEL_SLOT = 4;
constexpr int32_t FIGURE_PARTS = 4;
} // namespace

void SMovieDialogMgr::Speak(int32_t templateId, int32_t action)
{
    SNpc* speaker = nullptr;
    if (templateId < 1)
        speaker = SGetClientNpc();
    else if (SNpcSet* set = SGetNpcSet())
        speaker = set->FindNpcByTemplateID(templateId);
    if (speaker && action >= 0)
        speaker->StartSpecial(action, 0, 1, 1, 1, 0, -1, 1, 1);
}

int32_t SMovieDialogMgr::OwnProfession()
{
    if (const SPlayer* player = SGetClientPlayer())
        return player->GetProf();
    // The role selected at login stands in for a player who is not in the world.
    const SClientLoginMgr* login = SGetLoginMgr();
    return login ? login->GetCurSelIdx() : -1;
}

int32_t SMovieDialogMgr::GetClientDlgModelID()
{
    const SNpc* own = SGetClientNpc();
    SNpcSet* set = SGetNpcSet();
    if (!own || !set)
        return -1;
    const int32_t profession = own->GetProfession();
    set->UnitModel(DIALOG_MODEL_SLOT);
    set->InitModel(DIALOG_MODEL_SLOT, profession * 2 + SProfToSex(profession) + 1);
    SNpc* model = set->GetModelNpc(DIALOG_MODEL_SLOT);
    if (!model)
        return -1;
    for (int32_t part = 0; part < FIGURE_PARTS; ++part)
        model->ChgFigure(part, static_cast<int32_t>(own->GetFigure(part)));
    return static_cast<int32_t>(model->GetRepresent().GetMainUnitId());
}
