#include "client/logic/player/SPlayerMovieDialog.h"

#include "client/logic/movie/IMovieDialogServices.h"
#include "client/logic/movie/SMovieDialogCfg.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/player/SPlayerSet.h"

namespace
{
// The dialogue that plays for profession `prof` instead of `id`; -1 when the table names none
// (only the first professions have a column of their own; ids below 1 have no row).
int32_t ProfessionVariant(int32_t id, int32_t prof)
{
    const SMovieDialogCfg* table = SGetMovieDialogCfg();
    if (table == nullptr || id < 1 || prof < 0 || prof >= SMovieDialogCfg::PROF_COUNT)
        return -1;
    return table->GetInt(id - 1, SMovieDialogCfg::COL_PROF_TRANS0 + prof);
}
} // namespace

void SPlayerMovieDialog::PlayMovieDialog(int32_t id)
{
    SPlayerSet* players = SGetPlayerSet();
    if (players == nullptr || m_playerIndex < 0 || m_playerIndex >= SPlayerSet::POOL_SIZE)
        return;
    const SPlayer* player = players->GetPlayer(m_playerIndex);
    if (player == nullptr)
        return;
    const int32_t variant = ProfessionVariant(id, player->GetProf());
    SGetMovieDialogServices().PlayMovieDialog(variant >= 1 ? variant : id);
}
