// The UI manager's start-up: the renderer and the UI system, the resource groups and lists, the
// script packages and the window types.
#include "ui/gameui/manager/SUIManager.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "engine/base/pak/SPakfileMgr.h"
#include "engine/graphic/facade/IGraphic.h"
#include "engine/graphic/ui/IUiRenderer.h"
#include "ui/gameui/config/IXmlConfigs.h"
#include "ui/gameui/config/SUIConfigMgr.h"
#include "ui/gameui/log/IUiLogger.h"
#include "ui/gameui/manager/IUIAppHelper.h"
#include "ui/gameui/manager/SUIAppController.h"
#include "ui/gameui/manager/SUIGuard.h"
#include "ui/gameui/manager/SUILogger.h"
#include "ui/gameui/manager/SUIScriptPackages.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SResourceProvider.h"
#include "ui/gameui/render/SSoundPlayer.h"
#include "ui/gameui/render/SUIEffectCenter.h"
#include "ui/gameui/render/SUIEffectManager.h"
#include "ui/gameui/widgets/frame/SFalModule.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/resource/DefaultResourceGroups.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/script/lua/LuaScriptModule.h"
#include "ui/third/cegui/system/System.h"

namespace
{
// LoadConfig reads this file before any other start-up work, since the font paths, the resolution
// scale and the group folders are all looked up in it.
constexpr const char* CONFIG_FILE = "./ui/configs/uiconfigs.cfg";
constexpr const char* IMAGESET_LIST = "./ui/configs/imagesetlist.cfg";
constexpr const char* FONT_LIST = "./ui/configs/fontlist.cfg";
/// A configured scale this close to 1 means "none": the scale comes from the screen size.
constexpr float SCALE_UNSET_TOLERANCE = 0.0001f;
/// Screens narrower than this aspect scale by width, others by height.
constexpr float WIDE_ASPECT = 1.6666667f;
// The design aspect 800 / 480 is WIDE_ASPECT, so the width rule and the height rule give the same
// scale where they meet.
constexpr float DESIGN_WIDTH = 800.0f;
constexpr float DESIGN_HEIGHT = 480.0f;
/// The resource groups in the order their folders are set.
const char* const GROUPS[] = {"imagesets", "images",     "schemes",     "fonts",
                              "layouts",   "looknfeels", "lua_scripts", "sound_effects"};

IUiLogger* Log()
{
    return GetUiLogger();
}

// Reads from the shared SUIConfigMgr, so LoadConfig must have succeeded before a lookup here can
// mean anything.
std::string Key(const char* group, const char* key)
{
    return SUIConfigMgr::Instance().GetFileIdentifyName(group, key);
}

// The first argument is 0 at every step: the callback learns that a step was reached, not how much
// is done. LoadResourceLists calls it four times, before the image sets, the scheme and the fonts
// and once after them.
void Progress(SUIProgressCallback progress, int32_t userData)
{
    if (progress != nullptr)
        progress(0, userData);
}

// A UI file the start-up could not use is the game's file system's fault record: the host ends
// a failed start naming it.
void NoteUiFault(const std::string& file, const std::string& what)
{
    // Without a file manager the fault is dropped; the caller still reports the failure through
    // its own result.
    if (const SPakfileMgr* files = SPakfileMgr::GetInstance())
        files->NoteFault(file, what);
}
} // namespace

// The unnamed string and the two unnamed integers are accepted for the interface and have no
// effect on the start-up.
int32_t SUIManager::Init(SOutput* log, IUiRenderer* renderer, lua_State* state,
                         int32_t rendererType, IGraphic* graphic, IAudioSystem* audio,
                         int32_t width, int32_t height, const char*, IUIAppHelper* helper,
                         SLogicMath* math, int32_t, int32_t, int32_t computeScale)
{
    // The host hands no progress callback through its interface.
    return InitWithProgress(log, renderer, state, rendererType, graphic, audio, width, height,
                            helper, math, nullptr, 0, computeScale);
}

// Runs the start-up in an order that its steps depend on: the configuration first, then the script
// module, then the renderer, which brings the UI system with it, and only then whatever needs that
// system. The folders must be set before the resource lists load from them. The first step to
// answer 0 ends the start, and the result is 1 only when the end is reached.
int32_t SUIManager::InitWithProgress(SOutput* log, IUiRenderer* renderer, lua_State* state,
                                     int32_t rendererType, IGraphic* graphic, IAudioSystem* audio,
                                     int32_t width, int32_t height, IUIAppHelper* helper,
                                     SLogicMath* math, SUIProgressCallback progress,
                                     int32_t progressData, int32_t computeScale)
{
    // Checked before anything is loaded or created, so a refused call leaves the manager as it
    // was.
    if (renderer == nullptr || rendererType != RENDERER_TYPE_ENGINE)
    {
        Log()->WriteLog("Null point of pInputData. Renderer type = %d", rendererType);
        return 0;
    }
    if (LoadConfig() == 0)
        return 0;
    // CreateScriptModule judges success by this member being set, so it must be null beforehand; a
    // second start on a live manager is refused here.
    if (m_scriptModule != nullptr)
    {
        Log()->WriteLog("Not null point of m_LuaScriptModule.");
        return 0;
    }
    // The order matters: when no script module can be made, the short circuit keeps the renderer
    // and the UI system from being created.
    if (CreateScriptModule(state) == 0 || InitRenderer(renderer, rendererType) == 0)
        return 0;
    // Must not move above InitRenderer, because CreateRenderer is where the System singleton comes
    // into being.
    CEGUI::System& system = CEGUI::System::getSingleton();
    const int32_t fonts = SUIConfigMgr::Instance().GetAlternativeFontCount();
    for (int32_t i = 0; i < fonts; ++i)
        system.setAlternativeFontPath(
            SUIConfigMgr::Instance().GetAlternativeFont(static_cast<uint32_t>(i)).c_str());
    // The renderer step creates the system without a script module, so it is attached here. The
    // guard's answer is not read: an exception at this point does not end the start.
    SUIGuard::Run([this, &system] { system.setScriptingModule(m_scriptModule); });
    if (InitSystemServices(log, helper, math) == 0 ||
        InitResourceGroups(width, height, computeScale) == 0)
        return 0;
    // Uses the module's own Lua state. The openers run after the group folders are set and before
    // any image set, scheme or font is created.
    SUIScriptPackages::OpenAll(m_scriptModule->getLuaState());
    if (LoadResourceLists(progress, progressData) == 0)
        return 0;
    RegisterWindowFactories();
    SUIAppController::Instance()->SetHelper(helper);
    CEGUI::SSoundPlayer::Instance().setAudioSystem(audio);
    m_graphic = graphic;
    SUIEffectCenter::Instance().SetGraphic(graphic);
    // Without a graphic interface there is no render quality to read, so the font quality is left
    // alone; the null has already been stored and passed to the effect centre.
    if (graphic != nullptr)
        SetFontQuality(static_cast<int32_t>(graphic->GetRenderQuality()));
    return 1;
}

// Fills the shared configuration for a full start as well as for ReinitScript and ReinitRenderer,
// each of which stops when it answers 0.
int32_t SUIManager::LoadConfig()
{
    if (SUIConfigMgr::Instance().Load(CONFIG_FILE))
        return 1;
    Log()->WriteLog("Load config file failed.");
    // The log line above is written in any case; the fault record needs the file manager, which
    // may not exist.
    if (const SPakfileMgr* files = SPakfileMgr::GetInstance())
        files->NoteFileFault(CONFIG_FILE, "is not a UI configuration: it holds no XML element");
    return 0;
}

// A null state and a throwing constructor both leave m_scriptModule null, so the single check
// after the guard covers both. That holds only if the member was null on entry, which
// InitWithProgress and ReinitScript check first.
int32_t SUIManager::CreateScriptModule(lua_State* state)
{
    SUIGuard::Run(
        [this, state]
        {
            if (state != nullptr)
                m_scriptModule = new CEGUI::LuaScriptModule(state);
        });
    if (m_scriptModule != nullptr)
        return 1;
    Log()->WriteLog("Null point of m_LuaScriptModule.");
    return 0;
}

// Needs a live System and has to run again for each new one, as the sink is set on the system. If
// the logger is not an SUILogger, the cast yields null and null is set as the sink.
void SUIManager::InstallLogger(SOutput* log)
{
    IUiLogger* logger = Log();
    logger->SetOutput(log);
    CEGUI::System::getSingleton().setLogSink(dynamic_cast<SUILogger*>(logger));
}

// Has no failing path: it answers 1 whatever the helper, the log or the math object is.
int32_t SUIManager::InitSystemServices(SOutput* log, IUIAppHelper* helper, SLogicMath* math)
{
    CEGUI::System& system = CEGUI::System::getSingleton();
    // The pointer from new is not kept because the object is reached through its singleton, as the
    // setUIEffectManager call below does. An existing manager is reused.
    if (CEGUI::SUIEffectManager::getSingletonPtr() == nullptr)
        new CEGUI::SUIEffectManager();
    // Without a helper the system keeps the DPI it already has.
    if (helper != nullptr)
        system.setDPI(CEGUI::Vector2(static_cast<float>(helper->GetDpiX()),
                                     static_cast<float>(helper->GetDpiY())));
    system.setUIEffectManager(CEGUI::SUIEffectManager::getSingletonPtr());
    InstallLogger(log);
    system.setLogicMath(math);
    return 1;
}

// The range check guards the index into s_rendererFactories, and a null entry there marks a type
// without a factory. m_rendererType changes only after the factory has succeeded, so a failed
// attempt does not alter it.
int32_t SUIManager::InitRenderer(IUiRenderer* renderer, int32_t rendererType)
{
    if (renderer == nullptr || rendererType < 0 || rendererType >= RENDERER_TYPE_COUNT)
        return 0;
    // A second renderer would replace the UI system under the windows of the first.
    if (m_renderer != nullptr)
    {
        Log()->WriteLog("Not null point of m_Renderer.");
        return 0;
    }
    const SRendererFactory factory = s_rendererFactories[rendererType];
    if (factory == nullptr)
    {
        Log()->WriteLog("No init renderer function.");
        return 0;
    }
    if (factory(*this, renderer) == 0)
        return 0;
    m_rendererType = rendererType;
    return 1;
}

// Both members are set before System::create runs, so the code after the catch can free them
// whichever step threw. Setting them back to null matters as much as the deletes: InitRenderer
// takes a non-null m_renderer for a live one and would refuse another try.
int32_t SUIManager::CreateRenderer(IUiRenderer* renderer)
{
    try
    {
        m_renderer = new CEGUI::SCEGUIRenderer(renderer);
        m_resourceProvider = new CEGUI::SResourceProvider();
        CEGUI::System::create(m_renderer, m_resourceProvider, nullptr, nullptr, nullptr, "", "",
                              GetFalModule(), &CEGUI::SSoundPlayer::Instance(), nullptr, nullptr);
        // The engine never calls them; they are handed over as the engine's table expects.
        renderer->ReservedSlot3(reinterpret_cast<void*>(&SUIManager::OnDeviceLost));
        renderer->ReservedSlot4(&SUIManager::OnDisplaySizeChanged);
        return 1;
    }
    catch (const CEGUI::Exception& exception)
    {
        // Messages carry names from downloaded files: text, never a format.
        Log()->WriteLog("%s", exception.getMessage().c_str());
    }
    delete m_renderer;
    m_renderer = nullptr;
    delete m_resourceProvider;
    m_resourceProvider = nullptr;
    return 0;
}

// Sets the UI scale and the folder of every resource group. It needs a loaded configuration and a
// resource provider. With computeScale 0 the scale is untouched and the size is never read, which
// lets ReinitScript pass 0 for both sides.
int32_t SUIManager::InitResourceGroups(int32_t width, int32_t height, int32_t computeScale)
{
    SUIConfigMgr& config = SUIConfigMgr::Instance();
    if (!config.IsLoaded())
    {
        Log()->WriteLog("SUIConfigMgr is not loaded.");
        return 0;
    }
    if (m_resourceProvider == nullptr)
    {
        Log()->WriteLog("Null point of m_ReourceProvider.");
        return 0;
    }
    // A failure here is logged and the start-up goes on.
    SUIGuard::Run(
        [this, &config, width, height, computeScale]
        {
            if (computeScale != 0)
            {
                // A scale configured for this screen size wins; the screen is measured only when
                // the answer is about 1.
                float scale = config.GetResolutionValue(width, height);
                if (std::fabs(1.0f - scale) <= SCALE_UNSET_TOLERANCE)
                {
                    const float w = static_cast<float>(width);
                    const float h = static_cast<float>(height);
                    // This takes the smaller of the two ratios, so the 800 x 480 design fits on
                    // both axes. A 1024 x 768 screen has aspect 1.33 and gets 1024 / 800 = 1.28; a
                    // 1280 x 720 screen has aspect 1.78 and gets 720 / 480 = 1.5.
                    scale = w / h < WIDE_ASPECT ? w / DESIGN_WIDTH : h / DESIGN_HEIGHT;
                }
                CEGUI::System::getSingleton().setSystemScale(scale);
            }
            for (const char* group : GROUPS)
                m_resourceProvider->setResourceGroupDirectory(group, Key(group, "FileDir").c_str());
        });
    return 1;
}

// Loads the image sets, then the scheme, then the fonts, all inside one guard: the first exception
// skips the remaining steps and turns the result into 0. What was created before it is not undone
// here.
int32_t SUIManager::LoadResourceLists(SUIProgressCallback progress, int32_t progressData)
{
    // The file each step starts from, for the fault of the step that throws (the toolkit's
    // message names the file within it that failed).
    std::string current;
    // The guard fills this with the exception's text, which is joined to the fault below.
    std::string message;
    const bool loaded = SUIGuard::Run(
        [this, progress, progressData, &current]
        {
            // ReloadResources comes through here again, so the cache is created only when none
            // exists yet.
            if (CEGUI::GlyphTextureCache::getSingletonPtr() == nullptr)
                new CEGUI::GlyphTextureCache("fonts");
            using Groups = CEGUI::DefaultResourceGroups;
            // These names must match entries of GROUPS, whose folders InitResourceGroups has set.
            // Imageset defaults to "images", while the image set files themselves are created in
            // the group that the configuration names under "imagesets".
            Groups::set(Groups::Imageset, "images");
            Groups::set(Groups::Scheme, "schemes");
            Groups::set(Groups::Font, "fonts");
            Groups::set(Groups::WindowManager, "layouts");
            Groups::set(Groups::WidgetLookManager, "looknfeels");
            Groups::set(Groups::ScriptModule, "lua_scripts");
            if (m_scriptModule != nullptr)
                m_scriptModule->setDefaultResourceGroup("lua_scripts");
            Progress(progress, progressData);
            // Set before the step begins, not after: if the step throws, the fault must name this
            // file and not the one before it.
            current = IMAGESET_LIST;
            CreateListed(IMAGESET_LIST, "Imageset", false, "imagesets");
            Progress(progress, progressData);
            // Folder and name are joined without a separator, so the fault shows a proper path
            // when the configured folder ends in a slash. The create call below uses only the name
            // and its group.
            current = Key("schemes", "FileDir") + Key("schemes", "FileName");
            CEGUI::SchemeManager::getSingleton().create(Key("schemes", "FileName").c_str(),
                                                        Key("schemes", "ResourceGroup").c_str());
            Progress(progress, progressData);
            current = FONT_LIST;
            CreateListed(FONT_LIST, "Font", true, "fonts");
            Progress(progress, progressData);
        },
        &message);
    if (!loaded)
        NoteUiFault(current, "the UI's resources did not load from it: " + message);
    return loaded ? 1 : 0;
}

// Creates the fonts or image sets named in a list file, or all files of the group when the list
// cannot be loaded. An exception from a create call passes through to the guard in
// LoadResourceLists.
void SUIManager::CreateListed(const char* listFile, const char* section, bool fonts,
                              const char* groupKey)
{
    const CEGUI::String group(Key(groupKey, "ResourceGroup").c_str());
    // The deleter calls Release instead of delete, and it also runs when a create call below
    // throws.
    std::unique_ptr<IXmlConfigs, void (*)(IXmlConfigs*)> list(
        CreateXmlConfigs(), [](IXmlConfigs* configs) { configs->Release(); });
    if (list->Load(listFile, 0) != 0)
    {
        // Only the values are used, as file names. The map sorts by key, so files are created in
        // key order, not in the order they stand in the list.
        std::map<std::string, std::string> files;
        list->GetSection(section, &files);
        for (const auto& entry : files)
        {
            if (fonts)
                CEGUI::FontManager::getSingleton().create(entry.second.c_str(), group);
            else
                CEGUI::ImagesetManager::getSingleton().create(entry.second.c_str(), group);
        }
        // A list that loads but has nothing in the section ends here too: it creates nothing and
        // does not fall back to the whole folder.
        return;
    }
    // Without a list every file of the group's folder is made; a list that is there but cannot
    // be read is damage the log tells of, though the start goes on.
    const SPakfileMgr* files = SPakfileMgr::GetInstance();
    const std::string fault = files != nullptr ? files->GetReadFault(listFile) : "";
    // Compares the exact wording of GetReadFault, so a change of that text would make every absent
    // list show up in the log. The path is logged without its leading "./", as in
    // "ui/configs/fontlist.cfg". An empty fault means no read error is known, and the message then
    // blames the content.
    if (fault != "is missing")
        Log()->WriteLog("%s: %s; every %s of the group %s is loaded instead",
                        listFile + (std::strncmp(listFile, "./", 2) == 0 ? 2 : 0),
                        fault.empty() ? "is not a list: it holds no XML element" : fault.c_str(),
                        fonts ? "*.font" : "*.imageset", group.c_str());
    if (fonts)
        CEGUI::FontManager::getSingleton().createAll("*.font", group);
    else
        CEGUI::ImagesetManager::getSingleton().createAll("*.imageset", group);
}

void SUIManager::RegisterWindowFactories()
{
    // The leading :: selects the global function and not this member of the same name. The guard's
    // answer is dropped, so an exception here does not fail the start.
    SUIGuard::Run([] { ::RegisterWindowFactories(); });
}

// Brings up the UI system with a script module and a resource provider but no renderer, sound or
// progress callback. Once the module exists, each failure path frees what was made and nulls the
// members, so the call can be repeated.
int32_t SUIManager::ReinitScript(lua_State* state)
{
    if (LoadConfig() == 0)
        return 0;
    // A second module would leave the first one's system and bindings behind.
    if (m_scriptModule != nullptr)
    {
        Log()->WriteLog("Not null point of m_LuaScriptModule.");
        return 0;
    }
    if (CreateScriptModule(state) == 0)
        return 0;
    try
    {
        m_resourceProvider = new CEGUI::SResourceProvider();
        CEGUI::System::create(m_resourceProvider, m_scriptModule);
    }
    catch (const CEGUI::Exception& exception)
    {
        Log()->WriteLog("%s", exception.getMessage().c_str());
        // System::create threw, so unlike the failure path at the end there is no system to
        // destroy first.
        delete m_scriptModule;
        m_scriptModule = nullptr;
        delete m_resourceProvider;
        m_resourceProvider = nullptr;
        return 0;
    }
    // The zero for computeScale keeps the zero width and height from being used in a division.
    if (InitResourceGroups(0, 0, 0) != 0)
    {
        SUIScriptPackages::OpenAll(m_scriptModule->getLuaState());
        if (LoadResourceLists(nullptr, 0) != 0)
        {
            RegisterWindowFactories();
            return 1;
        }
    }
    // The system goes first because it was created with pointers to the module and the provider.
    // The guard keeps an exception in destroy from skipping the deletes.
    SUIGuard::Run([] { CEGUI::System::destroy(); });
    delete m_scriptModule;
    m_scriptModule = nullptr;
    delete m_resourceProvider;
    m_resourceProvider = nullptr;
    return 0;
}

// Creates a renderer and its UI system anew. InitRenderer refuses while m_renderer is set, so the
// former renderer must be gone before this call. No lists are loaded and no window types
// registered; ReloadResources does both.
int32_t SUIManager::ReinitRenderer(SOutput* log, IUiRenderer* renderer, int32_t rendererType,
                                   int32_t width, int32_t height)
{
    if (renderer == nullptr || rendererType != RENDERER_TYPE_ENGINE)
    {
        Log()->WriteLog("Null point of pInputData. Renderer type = %d", rendererType);
        return 0;
    }
    if (LoadConfig() == 0 || InitRenderer(renderer, rendererType) == 0)
        return 0;
    // The sink belongs to the system that was just created, so it has to be set again.
    InstallLogger(log);
    return InitResourceGroups(width, height, 1);
}

// Relies on an earlier start for the configuration, the UI system and the group folders, since it
// sets up none of them itself.
int32_t SUIManager::ReloadResources()
{
    if (LoadResourceLists(nullptr, 0) == 0)
        return 0;
    RegisterWindowFactories();
    return 1;
}
