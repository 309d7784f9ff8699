#include "client/logic/actor/SNpcAction.h"

#include "engine/base/system/STime.h"

void SNpcAction::Init(int32_t npcIndex)
{
    m_npcIndex = npcIndex;
    m_interruptible = 1;
    m_pauseFrames = 0;
    m_tickRemainderMs = 0;
    m_runBlockFrames = 0;
    m_prevCmd = SNpcActionCmd{};
    m_curCmd = SNpcActionCmd{};
    m_newCmd = SNpcActionCmd{};
    m_motion.Init(npcIndex);
    m_initTime = SGetMilliSecondes();
    m_supportCheckTime = m_initTime;
    m_supportDirty = 0;
    m_frameDivisor = 1;
    m_deathStarted = 0;
    m_turnLockUntilMs = 0;
}

void SNpcAction::Reset(int32_t unused)
{
    (void)unused;
    m_npcIndex = -1;
    m_motion.Unbind();
}
