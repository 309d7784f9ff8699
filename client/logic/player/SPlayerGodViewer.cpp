/*
 * Lets the player's hidden body trail another NPC while the camera watches it. Focus only records
 * the serial and hides the body; the once-a-second update then finds the target, points the camera
 * and moves the body, and StopView shows the body again.
 */
#include "client/logic/player/SPlayerGodViewer.h"

#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcRef.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerServices.h"

void SPlayerGodViewer::Attach(int32_t playerIndex)
{
    m_viewing = 0;
    m_targetSerial = 0;
    m_targetIndex = 0;
    m_playerIndex = playerIndex;
}

void SPlayerGodViewer::Detach()
{
    // StopView reaches the body through m_playerIndex, so the index is cleared only afterwards;
    // otherwise the body would stay hidden.
    StopView();
    m_playerIndex = -1;
}

int32_t SPlayerGodViewer::BodyIndex() const
{
    if (m_playerIndex < 0)
        return -1;
    const int32_t body = SGetPlayerServices().GetNpc(m_playerIndex);
    return SGetNpcServices().IsValid(body) ? body : -1;
}

void SPlayerGodViewer::Focus(uint32_t serial)
{
    const int32_t body = BodyIndex();
    if (body < 0)
        return;
    // Must precede the lines below: it clears the target and votes the body visible, which would
    // undo them.
    StopView();
    m_viewing = 1;
    m_targetSerial = serial;
    // -1 makes the next update look the serial up.
    m_targetIndex = -1;
    SNpcRepresent& represent = SNpcPool::Get().GetValidNpc(body)->GetRepresent();
    represent.SetVisible(BODY_VOTE, 0, 0, FADE_MS);
    represent.SetAutoCameraFollow(0);
}

void SPlayerGodViewer::StopView()
{
    if (!m_viewing)
        return;
    const int32_t body = BodyIndex();
    if (body < 0)
        return;
    SNpcPool::Get().GetValidNpc(body)->GetRepresent().SetVisible(BODY_VOTE, 1, 0, FADE_MS);
    m_viewing = 0;
    m_targetSerial = 0;
    m_targetIndex = 0;
}

void SPlayerGodViewer::TimeTrigger1FPS()
{
    const int32_t body = BodyIndex();
    if (body < 0 || m_viewing != 1)
        return;
    INpcServices& npcs = SGetNpcServices();
    if (m_targetIndex == -1)
        m_targetIndex = npcs.FindNpcByID(m_targetSerial);
    if (npcs.IsValid(m_targetIndex))
        SGetRepresentCameraServices().Follow(
            SNpcPool::Get().GetValidNpc(m_targetIndex)->GetRepresent().GetRPID(), FOLLOW_BLEND_MS,
            1, 0, "", "");
    SNpcRef target;
    target.Set(m_targetSerial, m_targetIndex);
    SNpcPool& pool = SNpcPool::Get();
    // The target is dereferenced only once this holds; otherwise -1 forces a new lookup a second
    // later.
    if (target.IsInMapOfNpc(body))
        pool.GetValidNpc(body)->MoveToPos(pool.GetValidNpc(m_targetIndex)->GetPosition(), 0, 1);
    else
        m_targetIndex = -1;
}
