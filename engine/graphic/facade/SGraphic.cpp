/*
 * Creates, starts and takes down the engine behind one process-wide facade, and holds a few small
 * services that other parts call through it. CreateGraphic makes the object; Init then sets up the
 * device, the adapter, the display, the engine parts and, when threaded, the two record rings,
 * stopping at the first of the device, adapter or display steps that fails. The initialised flag
 * goes up only at the end of Init, and the destructor uses it to choose between a full TearDown
 * and releasing what a failed Init can leave. Both directions depend on order: parts are made
 * after what they read, and resource holders go before the registry, the registry before the
 * device.
 */
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SUiEffectManager.h"

#include <cmath>
#include <string>

#include "engine/audio/SAudioSystem.h"
#include "engine/base/core/SCRuntime.h"
#include "engine/base/core/SObject.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SMapTrackStore.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SAdapterDisplayMode.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SPreShaderConfigFile.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/graphic/pipeline/SHWStaticMeshRoseVertexStreamBatch.h"
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/INavigation.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/IShadowProject.h"
#include "engine/sceneapi/IViewController.h"

// The one facade. CreateGraphic sets it, the destructor clears it, and callbacks without user
// data, such as DisplayHookProxy, find the object through it.
std::atomic<SGraphic*> g_Graphic{nullptr};

namespace
{
// The test seam's device creator; set before a facade is made.
std::atomic<SGraphic::SAdapterCreator> g_adapterCreator{nullptr};
// The test seam's ring capacities: command size, largest, callback size, largest (0: normal).
std::atomic<uint32_t> g_ringCapacities[4] = {{0}, {0}, {0}, {0}};

constexpr float PI = 3.14159265358979323846f;
// Below this width-to-height ratio the UI scales by width.
constexpr float WIDE_SCREEN_RATIO = 1.6666666f;
// The reference size has the ratio 800 / 480 = 1.6667, which is the threshold above. Scaling by
// width and by height therefore agree there, and the UI scale does not jump when a screen passes
// from one rule to the other.
constexpr float UI_REFERENCE_WIDTH = 800.0f;
constexpr float UI_REFERENCE_HEIGHT = 480.0f;

void Report(const SGraphicInitInfo& info, const char* text)
{
    if (info.progress != nullptr)
        info.progress(text, info.progressData);
}

// An object of the class registered under `className`, holding one reference;
// null when no such class is registered or it cannot be made.
SObject* CreateByClassName(const char* className)
{
    SCRuntime* runtime = SCRuntime::FindClass(className);
    SObject* object = SCRuntime::CreateObject(runtime);
    if (object != nullptr && object->IsKindOf(runtime) == 0)
    {
        // The caller gets null and could not release the object, so its creation reference is
        // dropped here.
        object->Release();
        return nullptr;
    }
    return object;
}

// A creator that was not supplied gives null, so the part it would make is simply absent and its
// member stays null. ReleaseAndClear accepts that at the tear-down.
ITolvek* CreateWith(ITolvek* (*creator)())
{
    return creator != nullptr ? creator() : nullptr;
}

ITolvek* CreateWith(ITolvek* (*creator)(const SSceneHost*), const SSceneHost* host)
{
    return creator != nullptr ? creator(host) : nullptr;
}

// Takes the pointer by reference so that the owner's own member becomes null. A second call then
// does nothing, which lets ReleaseDevice run before each try of Init and again at the end.
template <class T> void ReleaseAndClear(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}
} // namespace

// Later calls return the existing facade: their log argument is ignored and no reference is added.
// Only the call that creates the object hands out a reference, so other users who keep the pointer
// must AddRef it themselves.
SGraphic* CreateGraphic(SOutput* log)
{
    SGraphic* graphic = g_Graphic.load();
    if (graphic != nullptr)
        return graphic;
    graphic = new SGraphic(log);
    g_Graphic.store(graphic);
    // The constructor leaves the count at 0, so this makes it 1 for the caller. Without it the
    // caller's Release would find 0, return early and never delete the facade.
    graphic->AddRef();
    return graphic;
}

// Takes effect at the next CreateDevice, so it must be set before Init. Null brings back
// SCreateAdapter.
void SGraphic::SetAdapterCreator(SAdapterCreator creator)
{
    g_adapterCreator.store(creator);
}

// Sets up only what has to exist before Init. The device and the engine parts wait for Init, and
// Clear gives the remaining state its starting values.
SGraphic::SGraphic(SOutput* log) : m_log(log), m_sceneParts(SSceneHost::Of(this))
{
    m_sceneLock.Init();
    m_frameWake.Init(0, 0);
    m_trackStore = std::make_unique<SMapTrackStore>();
    // The resource layer logs and reads its switches through the facade from
    // now on.
    SSetResourceHost(this);
    Clear();
}

SGraphic::~SGraphic()
{
    if (m_initialised.load())
        TearDown();
    else
    {
        // A failed Init keeps the device it made; nothing else of it exists
        // but the audio system, which may be asked for before Init.
        g_PostProcessor.store(nullptr);
        m_postProcessor.reset();
        ReleaseDevice();
        ReleaseAudioSystem();
    }
    m_commands.Free();
    m_callbacks.Free();
    // After TearDown the pointer is already null and this does nothing. Without a completed Init
    // it frees the store the constructor made, while the resource host is still set.
    m_trackStore.reset();
    // The host is cleared only if it is still this facade, so a host set by someone else in the
    // meantime stays.
    if (SGetResourceHost() == this)
        SSetResourceHost(nullptr);
    SGraphic* self = this;
    // Clears the global only while it points here. A local copy is needed because
    // compare_exchange_strong writes the value it found into its first argument when the two
    // differ.
    g_Graphic.compare_exchange_strong(self, nullptr);
}

// Sets starting values and releases nothing: pointers such as m_device and m_viewController are
// simply overwritten. It may therefore run only while the facade owns nothing, as in the
// constructor; calling it later would leak them and lose the reference count.
void SGraphic::Clear()
{
    m_refCount = 0;
    m_device = nullptr;
    m_worldFactor = WORLD_FACTOR;
    m_frameCounter = 0;
    m_displayMode = 0;
    m_multisample = 0;
    m_totalTime = 0.0f;
    m_cycleTime = 0.0f;
    m_timeScale = 1.0f;
    m_timeDilations.clear();
    m_dilation = 1.0f;
    m_frameDelta = 0.0f;
    m_fps = 0.0f;
    m_postSwitchTimer = 0.0f;
    m_postSwitchCounter0 = 1;
    m_postSwitchCounter1 = 1;
    m_viewport = SGraphicViewport();
    m_clientWidth = 0;
    m_clientHeight = 0;
    m_offscreenWidth = 0;
    m_offscreenHeight = 0;
    m_uiScale = 1.0f;
    m_viewController = nullptr;
    m_sceneRenderEnabled = 1;
    m_scenePaused = 0;
    m_scenePausedUi = 0;
    m_onlyDynamicRender = 0;
    m_onlyDynamicColor = 0;
    m_deferredFocus0 = 0;
    m_deferredFocus1 = 0;
    m_currentSlot = 0;
    for (SGraphicMapSlot& slot : m_mapSlots)
        slot = SGraphicMapSlot();
    // -1 stands for no pending switch, because 0 is a real slot index and is the current slot at
    // the start.
    m_pendingSwitchSlot = -1;
    m_switchShowHeld = 0;
    m_switchShowSince = 0;
    m_openingMapName.clear();
    m_focusNode = nullptr;
    m_frameTimes.clear();
    m_threaded.store(0);
    m_initialised.store(0);
    m_discardCommands.store(0);
    m_renderSuspended = 0;
    m_renderWanted = 1;
    m_restorePending = 0;
    m_resumeTime = 0.0f;
    m_applicationState = 0;
    m_windowTermPending = 0;
    m_deviceReleased = 0;
    m_textureQuality.store(0);
    m_downloadOnDemand.store(0);
    m_resourceDownload.store(1);
    m_uiFrameLimit = 0;
    m_frameInterval = DEFAULT_FRAME_INTERVAL;
    m_directSwitch = 0;
    m_lastFrameStamp = 0;
    m_soundPlayRate = 1.0f;
    m_emitterCount = 0;
    m_effectCount = 0;
    m_graphicCallback = nullptr;
    m_nodeEventCallback = nullptr;
    m_scriptCallback = nullptr;
    m_effectCallback.store(nullptr);
    m_frameCallback = nullptr;
    m_nodeEventQueue.clear();
    m_shadowProject = nullptr;
    m_warningFlags = 0;
    m_screenShotPath.clear();
    m_screenShotRequest = 0;
}

uint32_t SGraphic::AddRef()
{
    return ++m_refCount;
}

// The first check keeps a surplus call on an unreferenced facade from wrapping the unsigned count
// from 0 to 4294967295. After the delete no member may be read, which is why a literal 0 is
// returned.
uint32_t SGraphic::Release()
{
    if (m_refCount == 0)
        return 0;
    if (--m_refCount != 0)
        return m_refCount;
    delete this;
    return 0;
}

int32_t SGraphic::Init(const SGraphicInitInfo* info)
{
    if (m_initialised.load())
        return 1;
    if (info == nullptr)
        return 0;
    // Stored first because SetDisplay passes it to the device and LoadQualityTable puts it into
    // the card's context.
    m_threaded.store(info->threaded != 0 ? 1 : 0);
    if (!CreateDevice(*info) || !InitAdapter(*info) || !SetDisplay(*info))
        return 0;
    InitEngine(*info);
    if (m_threaded.load())
        CreateRings();
    // Set after the rings exist, so that whoever sees the flag in a threaded facade also finds the
    // rings. A failed step above returns before this line, which leaves the facade open to another
    // try.
    m_initialised.store(1);
    // Has to follow CreateRings, since a threaded facade posts the size as a callback record.
    ReportDisplaySize(info->width, info->height);
    return 1;
}

int32_t SGraphic::CreateDevice(const SGraphicInitInfo& info)
{
    // A failed Init kept the device of its try: a second try starts with a
    // device of its own, holding one reference as the first would have.
    ReleaseDevice();
    // Read once into a local, so the null check and the call see the same creator even if it is
    // changed in between.
    SAdapterCreator creator = g_adapterCreator.load();
    m_device = creator != nullptr ? creator() : SCreateAdapter();
    if (m_device == nullptr)
    {
        SGraphicOutputLine("SCreateAdapter Failed");
        return 0;
    }
    m_lowDensityScreen = info.lowDensityScreen;
    m_loaderQueryHook = info.loaderQueryHook;
    m_loaderNotifyHook = info.loaderNotifyHook;
    m_downloadOnDemand.store(info.downloadOnDemand != 0 ? 1 : 0);
    return 1;
}

int32_t SGraphic::InitAdapter(const SGraphicInitInfo& info)
{
    Report(info, "Adapter Init");
    // The device keeps its own copies of the listed keys.
    SPreShaderConfigList* shaders = LoadPreShaderConfig();
    int32_t initialised = m_device->Init(shaders);
    // Freed before the result is looked at, so the failing path does not leak the list.
    FreePreShaderConfig(shaders);
    if (initialised == 0)
    {
        SGraphicOutputLine("Adapter init Failed ");
        return 0;
    }
    return 1;
}

int32_t SGraphic::SetDisplay(const SGraphicInitInfo& info)
{
    Report(info, "Display Init");
    SAdapterDisplayMode mode;
    mode.Kind = 1;
    mode.DisplayMode = info.displayMode;
    mode.Multisample = info.multisample;
    mode.DeviceValue = info.deviceValue;
    mode.Reserved0 = 0;
    mode.Threaded = m_threaded.load() != 0 ? 1 : 0;
    mode.Reserved1 = 0;
    mode.Reserved2 = 2;
    mode.Width = info.width;
    mode.Height = info.height;
    mode.View = info.view;
    SAdapterProgress progress;
    progress.TextCallback = info.progress;
    progress.CountCallback = &SGraphic::DisplayHookProxy;
    progress.UserData = info.progressData;
    m_displayMode = info.displayMode;
    m_multisample = info.multisample;
    m_scriptCallback.store(info.scriptCallback);
    // Stored before SetDisplayMode, which receives DisplayHookProxy as its count callback; the
    // proxy reads this member and would drop the progress if it were still null.
    m_displayHook = info.displayHook;
    if (m_device->SetDisplayMode(&mode, &progress) == 0)
    {
        SGraphicOutputLine("SetDisplayMode Failed! ");
        return 0;
    }
    return 1;
}

// The count callback carries no user data, so the facade is found through g_Graphic. Progress is
// dropped when there is no facade, no hook or no data.
void SGraphic::DisplayHookProxy(const int32_t* doneAndTotal)
{
    SGraphic* graphic = g_Graphic.load();
    if (graphic == nullptr || graphic->m_displayHook == nullptr || doneAndTotal == nullptr)
        return;
    const uint32_t counts[2] = {static_cast<uint32_t>(doneAndTotal[0]),
                                static_cast<uint32_t>(doneAndTotal[1])};
    graphic->m_displayHook(counts);
}

// Runs once the device has its display. The quality table is loaded first because the offscreen
// size depends on its down-sampling; the engine parts come next because the calls after them use
// the UI effects, the post processor and the edge pass. The render level and the warm-up come
// last, when the views and the controller exist.
void SGraphic::InitEngine(const SGraphicInitInfo& info)
{
    m_textureQuality.store(info.textureQuality);
    m_lowDensityScreen = info.lowDensityScreen;
    if (info.textureQuality != 0)
        m_device->SetLowMemState(info.textureQuality, 0);

    Report(info, "Engine Init");
    m_viewport.X = 0;
    m_viewport.Y = 0;
    m_viewport.Width = info.width;
    m_viewport.Height = info.height;
    m_viewport.MinZ = 0.0f;
    m_viewport.MaxZ = 1.0f;
    m_mainView =
        std::make_unique<SViewport>(info.view, info.width, info.height, SViewport::SCENE_FLAGS,
                                    SViewport::AspectOf(info.width, info.height));
    if (ICamera* camera = m_mainView->GetCamera())
        camera->SetSceneHost(&m_sceneParts);

    LoadQualityTable(info);
    CreateEngineSingletons(info);

    m_uiEffects->SetScreenSize(info.width, info.height);
    // The client size must be in place before UpdateOffscreenView, which derives the offscreen
    // size from it. The edge pass is then given the view made there.
    m_clientWidth = info.width;
    m_clientHeight = info.height;
    UpdateOffscreenView();
    SetEdgePassViewport();

    const float ratio = SViewport::AspectOf(info.width, info.height);
    // Worked examples: 1024 x 768 has the ratio 1.33, below the threshold, and scales by width to
    // 1024 / 800 = 1.28. 1280 x 720 has 1.78 and scales by height to 720 / 480 = 1.5.
    m_uiScale = ratio < WIDE_SCREEN_RATIO ? static_cast<float>(info.width) / UI_REFERENCE_WIDTH
                                          : static_cast<float>(info.height) / UI_REFERENCE_HEIGHT;

    CreateViewController();
    ClearFirstFrame();

    // A projector whose shadow map has size 0 cannot supply shadows, so the main view stops asking
    // for them. With no projector at all the cast gives null and the flag is left as it is.
    IShadowProject* shadows = dynamic_cast<IShadowProject*>(m_shadowProject);
    if (shadows != nullptr && shadows->GetShadowMapSize() == 0)
        m_mainView->Flags &= ~SViewport::FLAG_SHADOWS;

    SetRenderLevel(m_quality.GetMaxRenderLevel(), 1);
    WarmUpRender();
}

void SGraphic::LoadQualityTable(const SGraphicInitInfo& info)
{
    char name[256] = {};
    char vendor[256] = {};
    m_device->GetDeviceName(name, vendor);
    // Ends the name within its buffer even if the device filled all 256 bytes, since
    // LoadGpuCardInfo gets it as a plain string.
    name[sizeof(name) - 1] = '\0';
    SGpuCardContext context;
    context.threaded = m_threaded.load();
    context.width = info.width;
    context.height = info.height;
    context.lowDensityScreen = info.lowDensityScreen;
    // Passed by address so that the table can replace the host's wish. An int32_t local is needed
    // because the member is atomic, and the result is stored back afterwards.
    int32_t download = m_downloadOnDemand.load();
    m_quality.LoadGpuCardInfo(name, context, &download);
    m_downloadOnDemand.store(download);
}

void SGraphic::CreateEngineSingletons(const SGraphicInitInfo& info)
{
    const SSceneCreators creators = SGetSceneCreators();
    CreateVegetationBatches();
    m_loader = std::make_unique<SFileAsynLoader>();
    m_registry = std::make_unique<SResourceRegistry>();
    SResourceRegistryInit(m_registry.get());
    m_fontGlyphTable = CreateWith(creators.CreateFontGlyphTable, &m_sceneParts);
    // Started only after the registry has been made and initialised, since the completions of
    // loads need it. TearDown keeps the mirrored order and stops the loader before the registry
    // goes.
    m_loader->Start();

    m_staticMeshTree = CreateWith(creators.CreateStaticMeshTree, &m_sceneParts);
    m_uiEffects = std::make_unique<SUiEffectManager>(this);
    // The global is set once the manager is fully built, and TearDown clears it before destroying
    // the manager, so readers do not find a half-made or dying object. The post processor below is
    // handled alike.
    g_UiEffectManager.store(m_uiEffects.get());
    m_imageUnit = CreateWith(creators.CreateImageUnit, &m_sceneParts);
    m_postProcessor = std::make_unique<SRenderPostProcessor>(this);
    g_PostProcessor.store(m_postProcessor.get());
    m_shadowProject = CreateByClassName("SShadowProject");
    if (IShadowProject* projector = dynamic_cast<IShadowProject*>(m_shadowProject))
        projector->SetSceneHost(&m_sceneParts);
    CreateEmitterBatches();
    // Tests what the host asked for and not m_downloadOnDemand, which LoadQualityTable may have
    // changed by now.
    if (info.downloadOnDemand != 0)
        m_casualDrawList = CreateWith(creators.CreateCasualDrawList);
    m_edgePass = CreateWith(creators.CreateEdgePass, &m_sceneParts);
}

// Needs the main view, whose camera the controller is given. If the class is not registered the
// member stays null and the facade runs without a controller.
void SGraphic::CreateViewController()
{
    m_viewController = CreateByClassName("SViewController");
    IViewController* controller = dynamic_cast<IViewController*>(m_viewController);
    if (controller != nullptr)
    {
        controller->SetSceneHost(&m_sceneParts);
        controller->SetCamera(m_mainView->GetCamera());
    }
}

// Presents one black frame so that the window shows a defined picture while the rest of Init runs.
// When the device cannot begin rendering there is nothing to end or present, and the frame is
// skipped.
void SGraphic::ClearFirstFrame()
{
    IRenderInterface* renderInterface = m_device->BeginRender(&m_viewport);
    if (renderInterface == nullptr)
        return;
    renderInterface->SetViewport(
        static_cast<int32_t>(m_viewport.X), static_cast<int32_t>(m_viewport.Y),
        static_cast<int32_t>(m_viewport.Width), static_cast<int32_t>(m_viewport.Height));
    const uint32_t black = 0;
    renderInterface->Clear(1, &black, 1, 1, 0, 1.0f);
    m_device->EndRender(renderInterface);
    m_device->Present(&m_viewport);
}

// Derives the offscreen size from the client size, halved when the quality level down-samples:
// 1280 x 720 becomes 640 x 360, and an odd width of 1281 also gives 640. The first call makes the
// view. Later calls change it in place, so the pointer that SetEdgePassViewport handed out stays
// valid.
void SGraphic::UpdateOffscreenView()
{
    // Before Init there is no view to follow.
    if (!m_mainView)
        return;
    const uint32_t shift = m_quality.GetDownSample() != 0 ? 1 : 0;
    m_offscreenWidth = m_clientWidth >> shift;
    m_offscreenHeight = m_clientHeight >> shift;
    const float aspect = SViewport::AspectOf(m_offscreenWidth, m_offscreenHeight);
    if (!m_offscreenView)
    {
        m_offscreenView =
            std::make_unique<SViewport>(m_mainView ? m_mainView->View : nullptr, m_offscreenWidth,
                                        m_offscreenHeight, SViewport::SCENE_FLAGS, aspect);
        if (ICamera* camera = m_offscreenView->GetCamera())
            camera->SetSceneHost(&m_sceneParts);
    }
    else
    {
        m_offscreenView->Width = m_offscreenWidth;
        m_offscreenView->Height = m_offscreenHeight;
        if (ICamera* camera = m_offscreenView->GetCamera())
            camera->SetAspect(aspect);
    }
    // While nothing is drawn the targets wait; Render makes them at the next frame's size.
    if (m_postProcessor && m_renderSuspended.load() == 0 && m_applicationState.load() != 2 &&
        m_windowTermPending.load() == 0)
    {
        // The old targets go before the new ones are made, because they have the former size.
        m_postProcessor->ReleaseTargets();
        m_postProcessor->CreateTargets(m_offscreenWidth, m_offscreenHeight);
        m_postProcessor->BeginFuzzy(0);
    }
}

// Prefers the offscreen view and falls back to the main one. The pass gets a plain pointer and the
// facade keeps ownership, so TearDown must release the pass before it resets the views.
void SGraphic::SetEdgePassViewport()
{
    IMeshEdgePass* pass = GetSceneEdgePass();
    SViewport* view = m_offscreenView ? m_offscreenView.get() : m_mainView.get();
    if (pass != nullptr && view != nullptr)
        pass->SetViewport(view);
}

// Read when Init creates the rings, so a change after that has no effect on a running facade.
void SGraphic::SetRingCapacities(uint32_t commandSize, uint32_t commandLargest,
                                 uint32_t callbackSize, uint32_t callbackLargest)
{
    g_ringCapacities[0].store(commandSize);
    g_ringCapacities[1].store(commandLargest);
    g_ringCapacities[2].store(callbackSize);
    g_ringCapacities[3].store(callbackLargest);
}

void SGraphic::CreateRings()
{
    // One nonzero value of a pair switches both to the test values. With a command size of 4096
    // and a largest record of 0 the ring is created with (4096, 0) and not with the normal largest
    // record, so give both values of a pair.
    const bool ownCommand = g_ringCapacities[0].load() != 0 || g_ringCapacities[1].load() != 0;
    const bool ownCallback = g_ringCapacities[2].load() != 0 || g_ringCapacities[3].load() != 0;
    m_commands.Create(ownCommand ? g_ringCapacities[0].load() : COMMAND_RING_SIZE,
                      ownCommand ? g_ringCapacities[1].load() : COMMAND_LARGEST_RECORD);
    m_callbacks.Create(ownCallback ? g_ringCapacities[2].load() : CALLBACK_RING_SIZE,
                       ownCallback ? g_ringCapacities[3].load() : CALLBACK_LARGEST_RECORD);
    SGraphicOutputLine("Thread Data Init : Command " + std::to_string(m_commands.GetBufferSize()) +
                       " Callback " + std::to_string(m_callbacks.GetBufferSize()));
}

void SGraphic::ReportDisplaySize(uint32_t width, uint32_t height)
{
    ReportSize(width, height, "Init");
}

// The unthreaded facade calls the size callback directly. The threaded one posts a record that
// names ExecDisplaySize, so the callback does not run on the thread that reports the size.
void SGraphic::ReportSize(uint32_t width, uint32_t height, const char* name)
{
    if (!m_threaded.load())
    {
        NotifyUiRendererSize(width, height);
        return;
    }
    struct SDisplaySizeArgs
    {
        uint32_t width;
        uint32_t height;
    };
    const SGraphicRecord<SDisplaySizeArgs> record{{&SGraphic::ExecDisplaySize, 0}, {width, height}};
    PostCallbackRecord(&record, static_cast<uint32_t>(sizeof(record)), name);
}

void SGraphic::NotifyUiRendererSize(uint32_t width, uint32_t height)
{
    // Until a renderer and its callback exist there is nobody to tell.
    SUiRenderer* renderer = g_UiRenderer.load();
    SUiDisplaySizeCallBack callback = renderer != nullptr ? renderer->GetSizeCallback() : nullptr;
    if (callback != nullptr)
        callback(width, height);
}

SUiRenderer* SGraphic::GetUiRenderer()
{
    if (!m_initialised.load())
        return nullptr;
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer == nullptr)
    {
        renderer = new SUiRenderer(this);
        renderer->AddRef(); // the facade's, dropped at the tear-down
        // Published after the facade's own reference is taken, so nobody can find the renderer
        // unreferenced.
        g_UiRenderer.store(renderer);
    }
    renderer->AddRef();
    return renderer;
}

void SGraphic::DestroyUiRenderer()
{
    // Posted records that still run find no renderer from here on. Its textures go now, while
    // the resource registry they belong to still exists.
    SUiRenderer* renderer = g_UiRenderer.exchange(nullptr);
    if (renderer == nullptr)
        return;
    // Callers may still hold references, in which case Release does not end the renderer. Its
    // textures are therefore released explicitly instead of being left to the destructor.
    renderer->ReleaseTextures();
    renderer->Release();
}

// The camera's shakes blur the screen through the post processor; like the rest of the
// camera's work this runs on the render thread, where the processor lives.
void SGraphic::BeginFuzzy(int32_t mode, float holdTime, float fadeOutTime, int32_t fadeOut,
                          float fadeInTime, int32_t fadeIn)
{
    // A negative mode means no blur. It must be caught before the cast at the end, where -1 would
    // become mode 4294967295.
    if (m_postProcessor == nullptr || mode < 0)
        return;
    // The times and fades are set before the blur is begun, so that it starts with these values
    // and not with those of the previous one.
    m_postProcessor->SetFuzzyHoldTime(holdTime);
    m_postProcessor->SetFuzzyFadeOut(fadeOut != 0 ? 1u : 0u, fadeOutTime);
    m_postProcessor->SetFuzzyFadeIn(fadeIn != 0 ? 1u : 0u, fadeInTime);
    m_postProcessor->BeginFuzzy(static_cast<uint32_t>(mode));
}

void SGraphic::SetSceneFuzzyExtra(float value)
{
    if (m_postProcessor != nullptr)
        m_postProcessor->SetFuzzyExtra(&value);
}

// Answers 0 without a device, without a table of capabilities or for an index beyond it, so a
// caller cannot tell these cases from a capability whose value is 0.
uint32_t SGraphic::GetSceneDeviceCap(uint32_t index)
{
    const uint32_t* caps = m_device != nullptr ? m_device->GetDeviceCaps() : nullptr;
    return caps != nullptr && index < SOpenGLES2Adapter::CAP_COUNT ? caps[index] : 0;
}

// With restore set, argb is ignored and the stored m_globalColor is applied again. A color given
// without restore is not stored, so a later restore returns to the earlier one.
void SGraphic::SetSceneGlobalColor(uint32_t argb, int32_t restore)
{
    if (m_device != nullptr)
        m_device->SetGlobalColor(restore != 0 ? m_globalColor : argb);
}

// Runs in dependency order: first what holds resources or draws the scene, then the shared engine
// parts, then the loader, the tracks and the registry, then the device. Moving a step later than
// the registry or the device would leave it releasing into something already gone.
void SGraphic::TearDown()
{
    for (SGraphicObject* resource : m_keptResources)
        if (resource != nullptr)
            resource->Release();
    m_keptResources.clear();

    for (SGraphicMapSlot& slot : m_mapSlots)
    {
        if (slot.map == nullptr)
            continue;
        // The scene manager is emptied and destroyed before its map is released below, while the
        // map is still there. Slots without a map have been skipped already.
        if (slot.sceneManager != nullptr)
        {
            slot.sceneManager->Clear();
            slot.sceneManager->Destroy();
            slot.sceneManager = nullptr;
        }
        ReleaseAndClear(slot.map);
        ReleaseAndClear(slot.navigation);
    }

    for (auto& entry : m_nodes)
        if (entry.second != nullptr)
            entry.second->Release();
    m_nodes.clear();
    for (auto& entry : m_dyingNodes)
        if (entry.second != nullptr)
            entry.second->Release();
    m_dyingNodes.clear();
    // A plain pointer into the nodes released above: it is dropped without a Release of its own.
    m_focusNode = nullptr;
    // With the maps gone no terrain draws any more: what they shared for drawing goes before
    // the registry and the device.
    ReleaseSceneDrawState();

    DestroyVegetationBatches();
    ReleaseAndClear(m_fontGlyphTable);
    DestroyUiRenderer();
    ReleaseAndClear(m_staticMeshTree);
    ReleaseAndClear(m_imageUnit);
    g_UiEffectManager.store(nullptr);
    m_uiEffects.reset();
    g_PostProcessor.store(nullptr);
    m_postProcessor.reset();
    ReleaseAndClear(m_edgePass);
    ReleaseAndClear(m_shadowProject);
    DestroyEmitterBatches();
    ReleaseAndClear(m_casualDrawList);
    ReleaseAndClear(m_viewController);

    // The loader stops (its last completions run) before the registry goes;
    // the stored camera tracks hold registry resources, so they go first.
    m_loader.reset();
    m_trackStore.reset();
    // The registry is shut down through its own function before the object is deleted, the
    // counterpart of SResourceRegistryInit.
    if (m_registry)
        SResourceRegistryDestroy(m_registry.get());
    m_registry.reset();

    ReleaseDevice();
    ReleaseAudioSystem();
    // The views go last because the edge pass was given a view and the view controller the main
    // view's camera; both users have been released by now.
    m_mainView.reset();
    m_offscreenView.reset();
}

void SGraphic::ReleaseDevice()
{
    ReleaseAndClear(m_device);
}

float SGraphic::SquareRoot(float value)
{
    return std::sqrt(value);
}

float SGraphic::SafeAcos(float value)
{
    // Rounding can push the dot product of two unit vectors slightly past the range, for example
    // to 1.0000001, and std::acos would then return NaN. Such values give the angle of the nearer
    // end instead.
    if (value <= -1.0f)
        return PI;
    if (value >= 1.0f)
        return 0.0f;
    return std::acos(value);
}

// The loader stays owned by the facade, so the pointer must not be deleted or kept past TearDown.
// It is null before Init.
IResourceLoader* SGraphic::GetResourceLoader()
{
    return m_loader.get();
}

// Computes the key of each open map from its class name and its name and compares it, so two maps
// differ here only if their keys do. Empty slots are skipped. The map is returned without an added
// reference, and null means that no open map has the key.
SGraphicObject* SGraphic::FindOpenMap(uint32_t key)
{
    for (SGraphicMapSlot& slot : m_mapSlots)
    {
        SGraphicObject* map = slot.map;
        if (map != nullptr && SResourceKey(m_registry.get(), map->GetRuntimeClass()->className,
                                           map->GetName()) == key)
            return map;
    }
    return nullptr;
}

void SGraphic::OutputLine(const char* line)
{
    if (m_log == nullptr || line == nullptr)
        return;
    // The lock covers both the text and the line end, so lines written from several threads do not
    // run into one another.
    std::lock_guard<std::mutex> guard(m_logLock);
    m_log->WriteCString(line);
    m_log->EndLine(0);
}
