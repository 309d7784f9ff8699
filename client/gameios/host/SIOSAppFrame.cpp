/*
 * Draws the UI no oftener than the graphics' frame interval and keeps the app running while the
 * client logic waits. The logic's wait callback leads here: it keeps the client alive, steps the
 * UI, then serves the graphics.
 */
#include "client/gameios/host/SIOSApp.h"
#include "client/logic/core/IClientInterface.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"
#include "engine/graphic/facade/IGraphic.h"
#include "ui/gameui/manager/IUiManager.h"

void SIOSApp::StepUI()
{
    IGraphic* graphic = m_pGraphic.load();
    if (m_pUIManager == nullptr || graphic == nullptr)
        return;
    const uint32_t now = SGetMilliSecondes();
    // A clock behind the last step starts the count again rather than giving a huge step.
    if (now < m_nLastUITime)
        m_nLastUITime = now;
    const uint32_t elapsed = now - m_nLastUITime;
    // An early call leaves m_nLastUITime alone, so waits add up: at an interval of 33, calls 20 ms
    // apart draw at 40 with a 0.04 step.
    if (elapsed < graphic->GetFrameInterval())
        return;
    m_pUIManager->Update(static_cast<float>(elapsed) * 0.001f);
    m_pUIManager->Render();
    m_nLastUITime = now;
}

int32_t SIOSApp::OnLogicWait(void* context)
{
    SIOSApp* app = context != nullptr ? static_cast<SIOSApp*>(context) : g_App.load();
    if (app == nullptr || app->m_bQuit.load() != 0)
        return 0;
    if (app->m_bPaused.load() != 0)
    {
        SSleepOneMs();
        return 1;
    }
    if (app->m_Client != nullptr)
        app->m_Client->KeepAlive();
    app->StepUI();
    if (IGraphic* graphic = app->m_pGraphic.load())
    {
        graphic->ProcessCallbacks();
        if (app->m_bMultiThread == 0)
            graphic->Tick();
    }
    return 1;
}
