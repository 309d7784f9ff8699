#include "client/gameios/program/SClientProgram.h"

#include <memory>

#include "client/gameios/host/DecodeImageFile.h"
#include "client/gameios/host/SAppDelegate.h"
#include "client/gameios/launcher/SPushService.h"
#include "client/gameios/view/SViewController.h"
#include "client/logic/assembly/SClientInterface.h"
#include "client/logic/assembly/SClientScriptOpeners.h"
#include "client/scriptapi/CfgToolOpen.h"
#include "client/scriptapi/ClientAllOpen.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SMapTrackStore.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/camera/SCameraAction.h"
#include "engine/scene/core/SFontGlyphTable.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/map/SNavigation.h"
#include "engine/scene/material/SMeshEdgeMateiral.h"
#include "engine/scene/mesh/SStaticMeshTree.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/overlay/SCasualDrawList.h"
#include "engine/scene/overlay/SImageUnit.h"
#include "engine/scene/terrain/STerrain.h"
#include "platform/audio/SPlatformSoundOutput.h"
#include "platform/driver/SPlatformSdlDriver.h"
#include "ui/gameui/config/SUIGameConfigs.h"
#include "ui/gameui/manager/SUIManager.h"
#include "ui/gameui/manager/SUIScriptPackages.h"
#include "ui/gameui/scriptapi/GameUIOpen.h"
#include "ui/gameui/scriptapi/layout/LayoutScriptApi.h"

namespace
{
SPlatformHeadlessDriver* MakeWindowDriver()
{
    SPlatformSdlDriver* driver = new SPlatformSdlDriver();
    // The window draws the launcher's and the logo's pictures with the host's decoder.
    driver->GetCompositor()->SetImageDecoder(&DecodeImageFile, &FreeImageData);
    return driver;
}

// The run's push service: the launcher builds its state, the delegate runs it. Made with the
// root view controller, once the driver exists; it lives as long as the process.
std::unique_ptr<SPushService> g_pushService;

IRootViewController* MakeRootViewController(SAppDelegate* delegate, const char* nibName)
{
    SViewController* controller =
        static_cast<SViewController*>(SViewController::Make(delegate, nibName));
    if (g_pushService == nullptr)
        g_pushService.reset(new SPushService(delegate->driver()));
    controller->SetPushSetup(g_pushService.get());
    delegate->setPushHooks(g_pushService.get());
    return controller;
}

// The scene module's objects that the graphics facade makes through its creators: the views'
// camera, the bitmap font's glyph table, the scene of each open map and its navigation, the
// screen images, the outline pass; the terrains' shared drawing state it frees when a map closes;
// the camera tracks learn the name of the map they were read for.
void InstallSceneCreators()
{
    SSceneCreators creators = SGetSceneCreators();
    creators.CreateCamera = &SCamera::Create;
    creators.CreateFontGlyphTable = &SFontGlyphTable::Create;
    creators.CreateStaticMeshTree = &SStaticMeshTree::Create;
    creators.CreateCasualDrawList = &SCasualDrawList::Create;
    creators.CreateSceneManager = &SOctreeSceneManager::Create;
    creators.CreateImageUnit = &SImageUnit::Create;
    creators.LoadNavigation = &SNavigation::LoadNavigation;
    creators.CreateEdgePass = &SMeshEdgeMateiral::CreatePass;
    creators.ReleaseTerrainDrawState = &STerrain::ReleaseSharedDrawState;
    SSetSceneCreators(&creators);
    SSetSceneNodeSerializeFunc(&SSceneNode::SerializeNodePart);
    SSetEffectResSerializeFunc(&SEffect::SerializeEffectResPart);
    SSetCameraActionMapNameFunc(&SCameraAction::SetMapNameFunc);
}

// The game logic the host runs: its interface and the script packages its core opens.
void InstallClientLogic()
{
    SClientScriptOpeners openers;
    openers.ClientAllOpen = &tolua_client_all_open;
    openers.CfgToolOpen = &tolua_cfgtool_open;
    SSetClientScriptOpeners(&openers);
    const SClientInterfaceCreators creators = SClientInterface::GetCreators();
    SSetClientInterfaceCreators(&creators);
}
} // namespace

void SClientProgram::Install()
{
    // Before OpenAL Soft starts: without a sound device it plays into its null output.
    SPlatformSoundOutput::ChooseOutput();
    SAppDelegate::SetRootViewControllerMaker(&MakeRootViewController);
    SAppDelegate::SetWindowDriverMaker(&MakeWindowDriver);
    InstallSceneCreators();
    InstallClientLogic();
    // The host's start-up loads and reads the common store.
    SSetGameCommonConfigs(&SUIGameConfigs::GetCommonConfigs());
    // The host starts the whole UI through the UI manager it makes with this.
    SSetUiManagerCreator(&SUIManager::Create);
    // The UI's script packages, opened after the toolkit's in this order.
    SUIScriptPackages::Add(&tolua_GameUI_open);
    SUIScriptPackages::Add(&RegisterLayoutScriptApi);
}
