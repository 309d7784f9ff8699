/*
 * Drives the UI toolkit for the host: per-frame update and drawing, script calls, the root sheet
 * and start-up logo, and the ordered shut-down. Most operations fetch the CEGUI system singleton
 * afresh and do nothing when it is missing, so they can be called before start-up or after the
 * system is destroyed. Bodies that may throw run inside SUIGuard::Run, which calls them at once on
 * the same thread. CreateDefaultSheet has to come before LoadLogoLayout, which hangs the logo on
 * that sheet and reads the logo mode stored there; SwitchLogoWindows then works from the window
 * names the load recorded.
 */
#include "ui/gameui/manager/SUIManager.h"

#include <exception>
#include <new>

#include "engine/audio/IAudioSystem.h"
#include "engine/graphic/facade/IGraphic.h"
#include "engine/graphic/ui/IUiRenderer.h"
#include "ui/gameui/config/SUIConfigMgr.h"
#include "ui/gameui/log/IUiLogger.h"
#include "ui/gameui/manager/IUIAppHelper.h"
#include "ui/gameui/manager/SUIAppController.h"
#include "ui/gameui/manager/SUIChatMsgCenter.h"
#include "ui/gameui/manager/SUIEditorData.h"
#include "ui/gameui/manager/SUIGuard.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SResourceProvider.h"
#include "ui/gameui/render/SSoundPlayer.h"
#include "ui/gameui/render/SUIEffectCenter.h"
#include "ui/gameui/render/SUIEffectManager.h"
#include "ui/gameui/render/SUISelectTracker.h"
#include "ui/gameui/widgets/frame/SFalModule.h"
#include "ui/gameui/widgets/scene/SBillBoard.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/script/lua/LuaScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

SUIManager* g_UIMgr = nullptr;

// Indexed by renderer type, in step with the release table below. Type 1 has a null entry in both,
// so an entry must be tested before it is called.
const SUIManager::SRendererFactory SUIManager::s_rendererFactories[RENDERER_TYPE_COUNT] = {
    &SUIManager::CreateEngineRenderer, nullptr};
const SUIManager::SRendererRelease SUIManager::s_rendererReleases[RENDERER_TYPE_COUNT] = {
    &SUIManager::DestroyRenderer, nullptr};

namespace
{
constexpr const char* CODE_PAGE_DEFAULT = "gbk";
constexpr const char* LOGO_LAYOUT = "tvk_logo.layout";
constexpr const char* LOGO_CHILD = "slogo_durnwicklogo";
constexpr const char* COMPANY_LOGO_CHILD = "slogo_companylogo";
} // namespace

SUIManager::SUIManager()
    : m_selectTracker(new SUISelectTracker()), m_editorData(new SUIEditorData())
{
    g_UIMgr = this;
}

// Clears the global only while it still points here, so destroying an older manager does not
// unhook a newer one that has replaced it.
SUIManager::~SUIManager()
{
    if (g_UIMgr == this)
        g_UIMgr = nullptr;
}

IUiManager* SUIManager::Create()
{
    // Null when the memory for the manager object cannot be had.
    return new (std::nothrow) SUIManager();
}

void SUIManager::Render()
{
    SUIGuard::Run(
        []
        {
            if (CEGUI::System* system = CEGUI::System::getSingletonPtr())
                system->renderGUI();
        });
}

void SUIManager::RenderSelected(int32_t drawFrames)
{
    SUIGuard::Run(
        [this, drawFrames]
        {
            CEGUI::System* system = CEGUI::System::getSingletonPtr();
            if (system == nullptr)
                return;
            // The order matters: the redraw is requested and the GUI brought up to date before it
            // is drawn, and the tracker's frames come after the GUI but before endRendering, so
            // they lie on top within the same frame.
            system->signalRedraw();
            system->forceUpdateGUI();
            system->renderGUIForEditor();
            if (drawFrames != 0 && m_selectTracker != nullptr)
                m_selectTracker->Draw();
            system->endRendering();
        });
}

void SUIManager::ExecuteScriptFile(const char* file)
{
    if (file == nullptr)
        return;
    const CEGUI::String group(
        SUIConfigMgr::Instance().GetFileIdentifyName("lua_scripts", "ResourceGroup").c_str());
    // Capturing the local group by reference is sound because the guard runs the body before it
    // returns.
    SUIGuard::Run(
        [file, &group]
        {
            if (CEGUI::System* system = CEGUI::System::getSingletonPtr())
                system->executeScriptFile(file, group);
        });
}

void SUIManager::ExecuteScriptString(const char* text)
{
    if (text == nullptr)
        return;
    SUIGuard::Run(
        [text]
        {
            if (CEGUI::System* system = CEGUI::System::getSingletonPtr())
                system->executeScriptString(text);
        });
}

bool SUIManager::SetDisplaySize(int32_t width, int32_t height, int32_t)
{
    if (CEGUI::System::getSingletonPtr() == nullptr)
        return false;
    // The result only says that a UI system was there: the handler returns nothing, and an
    // exception in it ends in the guard's log.
    OnDisplaySizeChanged(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    return true;
}

void SUIManager::Update(float seconds)
{
    SUIGuard::Run(
        [seconds]
        {
            if (CEGUI::System* system = CEGUI::System::getSingletonPtr())
                system->injectTimePulse(seconds);
        });
    // A guard of its own, so a throw from the time pulse does not cost the chat centre its update;
    // this step also runs without a UI system.
    SUIGuard::Run([seconds] { SUIChatMsgCenter::Instance().Update(seconds); });
}

ISelectTracker* SUIManager::GetSelectTracker()
{
    return m_selectTracker;
}

IUiData* SUIManager::GetUiData()
{
    return m_editorData;
}

void SUIManager::Deactivate(int32_t)
{
    SUIGuard::Run(
        []
        {
            CEGUI::System* system = CEGUI::System::getSingletonPtr();
            if (system == nullptr)
                return;
            system->resetSystemKeys();
            system->executeScriptString("MainUI.Deactivate( )");
        });
}

void SUIManager::CreateDefaultSheet(int32_t logoMode)
{
    // Stored ahead of the guard, so the mode is kept even when no sheet can be made.
    m_logoMode = logoMode;
    SUIGuard::Run(
        [this]
        {
            if (CEGUI::System::getSingletonPtr() == nullptr)
                return;
            CEGUI::Window* sheet =
                CEGUI::WindowManager::getSingleton().createWindow("DefaultGUISheet", "Root");
            if (sheet == nullptr)
                return;
            // Touches on empty parts of the sheet belong to the game.
            sheet->setMousePassThroughEnabled(true);
            CEGUI::System::getSingleton().setGUISheet(sheet);
            // Set last: an exception or a null sheet above leaves the flag as it was.
            m_sheetCreated = 1;
        });
}

void SUIManager::LoadLogoLayout()
{
    SUIGuard::Run(
        [this]
        {
            if (CEGUI::System::getSingletonPtr() == nullptr)
                return;
            CEGUI::System& system = CEGUI::System::getSingleton();
            CEGUI::Window* logo =
                CEGUI::WindowManager::getSingleton().loadWindowLayoutUnique(LOGO_LAYOUT);
            if (logo == nullptr)
            {
                system.logMessage("load logo layout failed. ");
                return;
            }
            // Without a sheet the layout stays loaded but is attached to nothing.
            if (CEGUI::Window* sheet = system.getGUISheet())
                sheet->addChildWindow(logo);
            // Two flags come from the mode: 0 hides both the layout's root and the picture, 1
            // shows both, and 2 sets the root hidden and the picture visible.
            logo->setVisible(m_logoMode == 1);
            // Emptied before the lookups, so a child that is not found leaves an empty name, which
            // FindNamedWindow answers with null, and not one from an earlier load.
            m_logoWindowName.clear();
            m_companyLogoWindowName.clear();
            if (CEGUI::Window* picture = logo->getChild(LOGO_CHILD))
            {
                picture->setVisible(m_logoMode != 0);
                // Keeps the name the window itself reports, since FindNamedWindow later asks the
                // window manager for exactly that.
                m_logoWindowName = picture->getName().c_str();
            }
            if (CEGUI::Window* company = logo->getChild(COMPANY_LOGO_CHILD))
            {
                company->setVisible(false);
                m_companyLogoWindowName = company->getName().c_str();
            }
        });
}

CEGUI::Window* SUIManager::FindNamedWindow(const std::string& name)
{
    if (name.empty() || CEGUI::WindowManager::getSingletonPtr() == nullptr)
        return nullptr;
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    // CEGUI's getWindow throws for an unknown name, so presence is asked first and a destroyed
    // window comes back as null.
    return windows.isWindowPresent(name.c_str()) ? windows.getWindow(name.c_str()) : nullptr;
}

CEGUI::Window* SUIManager::GetLogoWindow() const
{
    return FindNamedWindow(m_logoWindowName);
}

CEGUI::Window* SUIManager::GetCompanyLogoWindow() const
{
    return FindNamedWindow(m_companyLogoWindowName);
}

void SUIManager::SwitchLogoWindows()
{
    CEGUI::Window* logo = GetLogoWindow();
    CEGUI::Window* company = GetCompanyLogoWindow();
    // The swap is all or nothing: if either window is gone, both keep their visibility and nothing
    // is drawn.
    if (logo == nullptr || company == nullptr)
        return;
    SUIGuard::Run(
        [logo, company]
        {
            logo->setVisible(false);
            company->setVisible(true);
        });
    // Draws at once, so the swap shows without waiting for the host's next frame. Render has its
    // own guard and so stays outside the one above.
    Render();
}

int32_t SUIManager::IsSystemCreated() const
{
    return CEGUI::System::getSingletonPtr() != nullptr ? 1 : 0;
}

void SUIManager::SetResourceLanguage(const char* language)
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    if (system == nullptr || language == nullptr)
        return;
    // An empty text selects the default code page, while null has already returned and leaves the
    // current one.
    system->setCodePage(*language != '\0' ? language : CODE_PAGE_DEFAULT);
}

std::string SUIManager::GetImagesetsFolder() const
{
    return GroupFolder("imagesets");
}

std::string SUIManager::GetLayoutsFolder() const
{
    return GroupFolder("layouts");
}

std::string SUIManager::GroupFolder(const char* group) const
{
    if (m_resourceProvider == nullptr)
        return std::string();
    // The text is copied into the returned string, so the caller holds nothing of the provider's.
    return m_resourceProvider->getResourceGroupDirectory(group).c_str();
}

int32_t SUIManager::GetViewUpPos()
{
    // The script call returns no value here; the answer is read from the app controller
    // afterwards. If the script fails, the caller gets whatever the controller held before.
    ExecuteScriptString("MainUI:GetViewUpPos( )");
    return SUIAppController::Instance()->GetViewUpPos();
}

void SUIManager::SetAlternativeFontPath(const char* path)
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    if (system != nullptr && path != nullptr)
        system->setAlternativeFontPath(path);
}

void SUIManager::SetFontQuality(int32_t level)
{
    // Out-of-range levels are not clamped to the nearest end: 4 stays 4, but 5 and -1 both become
    // 1.
    if (CEGUI::System* system = CEGUI::System::getSingletonPtr())
        system->setUIQualityLevel(level >= 0 && level <= 4 ? static_cast<CEGUI::uint>(level) : 1);
}

void SUIManager::OnDeviceLost()
{
    SUIGuard::Run(
        []
        {
            CEGUI::System* system = CEGUI::System::getSingletonPtr();
            if (system == nullptr)
                return;
            // Cached rendering is dropped first, so the script's handler runs with the old caches
            // already invalid.
            system->invalidateAllCachedRendering();
            system->executeScriptString("MainUI.NotifyDeviceLost()");
        });
}

void SUIManager::OnDisplaySizeChanged(uint32_t width, uint32_t height)
{
    SUIGuard::Run(
        [width, height]
        {
            if (CEGUI::System* system = CEGUI::System::getSingletonPtr())
                system->notifyDisplaySizeChanged(
                    CEGUI::Size(static_cast<float>(width), static_cast<float>(height)));
        });
}

// Takes down the UI system before the renderer and resource provider it works with. The manager
// deletes itself at the end, so the caller's pointer is dead after this one call, whatever AddRef
// was called before.
int32_t SUIManager::Release()
{
    DestroySystem();
    delete CEGUI::SUIEffectManager::getSingletonPtr();
    // The type starts at -1, so a manager that never got a renderer skips this. Type 0 calls
    // DestroyRenderer, and type 1 stops at the null entry.
    if (m_rendererType >= 0 && m_rendererType < RENDERER_TYPE_COUNT &&
        s_rendererReleases[m_rendererType] != nullptr)
        s_rendererReleases[m_rendererType](*this);
    delete m_resourceProvider;
    m_resourceProvider = nullptr;
    delete this;
    return 0;
}

// Each toolkit step has its own guard, so a throw in one does not keep the later ones from
// running. Pointers and names are reset along the way, so the getters answer null from then on.
void SUIManager::DestroySystem()
{
    // The billboard lends textures and buffers of the UI system's renderer: they go first.
    if (CEGUI::System::getSingletonPtr() != nullptr)
        SUIGuard::Run(
            []
            {
                CEGUI::SBillBoard::Instance()->Release();
                CEGUI::SBillBoard::Instance()->EmptyTexturePool();
            });
    if (m_selectTracker != nullptr)
    {
        m_selectTracker->Release();
        delete m_selectTracker;
        m_selectTracker = nullptr;
    }
    delete m_editorData;
    m_editorData = nullptr;
    m_logoWindowName.clear();
    m_companyLogoWindowName.clear();
    SUIGuard::Run([] { CEGUI::System::destroy(); });
    // The script module goes after the system, which holds a pointer to it and must not outlive
    // it.
    SUIGuard::Run(
        [this]
        {
            delete m_scriptModule;
            m_scriptModule = nullptr;
        });
}

// The table holds plain function pointers, so this static step passes the call on to the member
// function.
int32_t SUIManager::CreateEngineRenderer(SUIManager& manager, IUiRenderer* renderer)
{
    return manager.CreateRenderer(renderer);
}

void SUIManager::DestroyRenderer(SUIManager& manager)
{
    delete manager.m_renderer;
    // Nulled so that GetRenderer hands out no dangling pointer and a second call deletes nothing.
    manager.m_renderer = nullptr;
}
