/*
 * Opens, closes and switches maps held in a small set of slots, and converts positions between the
 * world and the current map's logic grid. Requests are posted as records holding the map name, and
 * the Exec functions pass that name to the underscore methods that change the slots. A switch has
 * two steps: _SwitchMap detaches the nodes from the old map and marks a pending slot, then
 * ApplyPendingSwitch attaches them once the new map has loaded. Until loads settle or a time limit
 * passes, MayShowFrame holds frames back. The end of a load is reported through PostGraphicEvent.
 */
#include <cstring>
#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/SFileAsynLoader.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SMapTrackStore.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/world/SLogicAngles.h"
#include "engine/graphic/world/SWorldNames.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/INavigation.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/IShadowProject.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "engine/sceneapi/IViewController.h"
#include "engine/sceneapi/IVolume.h"

namespace
{
// The map records carry the name in 64 bytes: at most 63 characters cross the ring.
struct SMapNameArgs
{
    char name[64];
};

// The flag bit of a skeletal instance that its focus role clears.
constexpr uint64_t FOCUS_FLAG = 0x4000;

void OpenMapExec(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<SMapNameArgs> r;
    if (SReadRecord(record, size, &r) == 0)
        return;
    // Forces a terminator, so that the string reads and compares further on cannot run past the 64
    // bytes whatever the record held.
    r.args.name[sizeof(r.args.name) - 1] = '\0';
    // OpenMap answered 1 for the logic already: a map refused here starts no load, so no load
    // will end; its failure is the end the logic's load wait hears instead.
    if (graphic->_OpenMap(r.args.name) == 0)
        graphic->PostGraphicEvent(SGraphic::GRAPHIC_EVENT_MAP_FAILED, "OpenMapRefused");
}

void CloseMapExec(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<SMapNameArgs> r;
    if (SReadRecord(record, size, &r) == 0)
        return;
    r.args.name[sizeof(r.args.name) - 1] = '\0';
    graphic->_CloseMap(r.args.name);
}

void SwitchMapExec(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<SMapNameArgs> r;
    if (SReadRecord(record, size, &r) == 0)
        return;
    r.args.name[sizeof(r.args.name) - 1] = '\0';
    graphic->_SwitchMap(r.args.name);
}

// Accepts null and objects that are not skeletal instances: the cast then gives null and nothing
// happens.
void ClearFocusFlag(SGraphicObject* focus)
{
    if (ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(focus))
        instance->SetFlagBits(FOCUS_FLAG, 0);
}

// Adds no separator, so the class folder has to end in one. With no folder registered, the name
// "Town" gives "Map/Town.Nav".
std::string NavigationPath(const char* name)
{
    const char* folder = SGraphicObject::GetResFolderByClass(SCRuntime::FindClass("SMap"));
    return std::string(folder != nullptr ? folder : "Map/") + name + ".Nav";
}
} // namespace

// Without threading the map is opened on the spot and the result is the real one. With threading,
// 1 means only that the request was posted, and a later refusal comes as GRAPHIC_EVENT_MAP_FAILED.
int32_t SGraphic::OpenMap(const char* name)
{
    if (name == nullptr || SWorldNames::Accept(name, "Map") == 0)
        return 0;
    if (!m_threaded.load())
        return _OpenMap(name);
    SMapNameArgs args;
    SCopyRecordText(args.name, name);
    PostCommand(&OpenMapExec, args, 1, "OpenMap");
    return 1;
}

void SGraphic::CloseMap(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    SMapNameArgs args;
    SCopyRecordText(args.name, name);
    PostCommand(&CloseMapExec, args, 0, "CloseMap");
}

void SGraphic::SwitchMap(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    SMapNameArgs args;
    SCopyRecordText(args.name, name);
    PostCommand(&SwitchMapExec, args, 1, "SwitchMap");
}

// A return of 1 means the load has started, not that the map is usable. A refused name, a map
// already open under the same name, a full set of slots or a failed creation gives 0 and leaves
// the slots unchanged.
int32_t SGraphic::_OpenMap(const char* name)
{
    if (name == nullptr || SWorldNames::Accept(name, "Map") == 0)
        return 0;
    if (FindMapByName(name) != nullptr)
    {
        SGraphicOutputLine(std::string("Error: The Map Has Load. Name : ") + name);
        return 0;
    }
    // A slot is free when its map pointer is null, which is also how _CloseMap leaves it; the
    // first free one is taken.
    SGraphicMapSlot* slot = nullptr;
    for (SGraphicMapSlot& candidate : m_mapSlots)
        if (candidate.map == nullptr)
        {
            slot = &candidate;
            break;
        }
    if (slot == nullptr)
    {
        SGraphicOutputLine(std::string("Error: Load Map Out Number Max : ") + name);
        return 0;
    }
    SObject* object = SCRuntime::CreateObjectByName("SMap");
    SGraphicObject* map = dynamic_cast<SGraphicObject*>(object);
    if (map == nullptr)
    {
        // An object of an unexpected type still has to be released here, as no slot takes it over.
        if (object != nullptr)
            object->Release();
        SGraphicOutputLine(std::string("Error: The Map Can Not Be Made. Name : ") + name);
        return 0;
    }
    // FindMapByName compares this name, so it is set before the map enters its slot.
    map->SetName(name);
    if (IMap* sceneMap = dynamic_cast<IMap*>(map))
        sceneMap->SetSceneHost(&m_sceneParts);
    slot->map = map;
    slot->awaitingSwitch = 1;
    slot->navigation = LoadNavigation(name);
    const SSceneCreators creators = SGetSceneCreators();
    // The scene manager can stay null when no creator is registered, which is why its users test
    // it first.
    if (slot->sceneManager == nullptr && creators.CreateSceneManager != nullptr)
        slot->sceneManager = creators.CreateSceneManager(&m_sceneParts);
    if (slot->navigation != nullptr)
        slot->navigation->PrepareLoad();
    // The name is stored before the load starts: CheckMapLoaded reports nothing while it is empty,
    // so a completion that came first would go unreported.
    if (m_downloadOnDemand.load() != 0)
    {
        if (m_loader)
            m_loader->CancelDownLoad();
        m_openingMapName = name;
    }
    map->LoadOverlapped(1);
    return 1;
}

// Takes the map out of its slot in a fixed order: tell the controller, wait for the load, release
// the objects under the scene lock, then reset the controller and drop shared drawing state. A
// name that matches no slot skips all of that.
void SGraphic::_CloseMap(const char* name)
{
    SGraphicMapSlot* slot = FindMapByName(name);
    if (slot != nullptr && slot->map != nullptr)
    {
        IViewController* controller = ViewController();
        if (controller != nullptr)
            controller->OnMapClose();
        // The map's load finishes before its objects go: its completion must not find them
        // half released.
        while (slot->map->IsPending() && m_loader)
        {
            // This wait blocks the calling thread, so it has to run the loader's tasks itself. It
            // sleeps only if the map is still pending afterwards.
            m_loader->ProcessTasks(0);
            if (slot->map->IsPending())
                SSleepOneMs();
        }
        ClearFocusFlag(m_focusNode);
        {
            // Releasing the objects and nulling their pointers happen under one lock, so other
            // holders of m_sceneLock do not meet a slot that points at released objects.
            SScopedLock lock(m_sceneLock);
            if (IMap* map = dynamic_cast<IMap*>(slot->map))
                map->Unload();
            if (slot->navigation != nullptr)
                slot->navigation->Release();
            slot->map->Release();
            if (slot->sceneManager != nullptr)
                slot->sceneManager->Destroy();
            slot->navigation = nullptr;
            slot->map = nullptr;
            slot->sceneManager = nullptr;
            slot->awaitingSwitch = 0;
        }
        if (controller != nullptr)
            controller->ResetForMapClose();
        slot->id = -1;
        // The terrains' shared drawing state points into the terrain that just went (its
        // streams, passes and layer textures); the next terrain drawn makes it again.
        ReleaseSceneDrawState();
        if (m_registry)
            SResourcePurge(m_registry.get());
        if (m_device != nullptr)
            m_device->Reserved5();
    }
    if (m_downloadOnDemand.load() != 0)
        m_openingMapName.clear();
}

// The release function comes from the creator table, and the call does nothing if none is
// registered there.
void SGraphic::ReleaseSceneDrawState()
{
    const SSceneCreators creators = SGetSceneCreators();
    if (creators.ReleaseTerrainDrawState != nullptr)
        creators.ReleaseTerrainDrawState();
}

// First half of a switch: empties the old scene manager of nodes and records the slot to go to.
// The name must not be null, since it is joined to a string and compared.
void SGraphic::_SwitchMap(const char* name)
{
    m_onlyDynamicRender = 0;
    m_onlyDynamicColor = 0;
    SGraphicOutputLine(std::string("Switch ") + name);
    // The mask keeps the index within the four slots; 6, for example, becomes 2.
    SGraphicMapSlot& current = m_mapSlots[m_currentSlot & 3];
    if (current.map != nullptr)
    {
        // The iterator moves on in two ways: erase returns the next entry for a node that is
        // dropped, and the increment at the end serves those that stay.
        for (auto it = m_nodes.begin(); it != m_nodes.end();)
        {
            SGraphicObject* node = it->second;
            if (current.sceneManager != nullptr && node != nullptr)
                current.sceneManager->RemoveSceneNode(node);
            // Marked effects belong to the old map: they end with it.
            if (node != nullptr && node->IsKindOf(SCRuntime::FindClass("SEffect")) &&
                node->IsMarked())
            {
                // Cleared before the release, so that the ClearFocusFlag call further down gets
                // null and not a released node.
                if (m_focusNode == node)
                    m_focusNode = nullptr;
                node->Release();
                it = m_nodes.erase(it);
                continue;
            }
            ++it;
        }
    }
    if (IShadowProject* projector = dynamic_cast<IShadowProject*>(m_shadowProject))
        projector->ResetForMap();
    // Billboards belong to the map being left, every kind of them.
    if (SUiRenderer* ui = g_UiRenderer.load())
        ui->ClearAttackInfos(1);
    ClearFocusFlag(m_focusNode);
    // The loop needs no break: _OpenMap refuses a name that is already open, so at most one slot
    // matches.
    for (uint32_t index = 0; index < 4; ++index)
    {
        SGraphicObject* map = m_mapSlots[index].map;
        if (map == nullptr || std::strcmp(map->GetName(), name) != 0)
            continue;
        m_currentSlot = index;
        m_pendingSwitchSlot = static_cast<int32_t>(index);
        m_mapSlots[index].awaitingSwitch = 0;
        // From here MayShowFrame holds frames back, measuring its time limit from the moment
        // stored next.
        m_switchShowHeld = 1;
        m_switchShowSince = SGetMilliSecondes();
        if (IViewController* controller = ViewController())
            controller->Update(0.0f);
    }
}

// Second half of a switch, meant to be called repeatedly: it returns early until the pending map
// has loaded, then attaches the nodes, runs the frame callback and sets up the camera once.
void SGraphic::ApplyPendingSwitch()
{
    if (m_pendingSwitchSlot < 0 || m_pendingSwitchSlot > 3)
        return;
    // Set ahead of the loaded test, so every call made while the switch waits puts these back to
    // their starting values.
    m_postSwitchCounter0 = -3;
    m_postSwitchCounter1 = -25;
    m_postSwitchTimer = 0.5f;
    SGraphicMapSlot& slot = m_mapSlots[m_pendingSwitchSlot];
    if (slot.map == nullptr || slot.map->IsLoaded() == 0)
        return;
    for (auto& entry : m_nodes)
    {
        // A move begun in the old map makes no sense in the new one.
        if (ISceneNode* node = dynamic_cast<ISceneNode*>(entry.second))
            node->StopMove();
        // Counterpart of the RemoveSceneNode call in _SwitchMap; without it the surviving nodes
        // would be missing from the new map's scene manager.
        if (slot.sceneManager != nullptr && entry.second != nullptr)
            slot.sceneManager->AddSceneNode(entry.second);
    }
    // Cleared before the callback runs: clearing it afterwards would wipe out a switch that the
    // callback itself had started.
    m_pendingSwitchSlot = -1;
    if (SFrameCallBack callback = m_frameCallback.load())
        callback();

    // Without a focus node the volume is looked up at the world origin.
    SVector3 point = SVector3::ZERO;
    ISceneNode* focus = dynamic_cast<ISceneNode*>(m_focusNode);
    if (focus != nullptr)
    {
        float logic[3] = {0.0f, 0.0f, 0.0f};
        focus->GetLogicPosition(logic);
        LogicToWorldPosF(logic, &point);
    }
    IVolume* volume =
        slot.sceneManager != nullptr ? slot.sceneManager->UpdateVolumeAt(point) : nullptr;
    IViewController* controller = ViewController();
    // With no volume at the point, no controller, or control model 2, the camera stays as it is.
    if (volume == nullptr || controller == nullptr || controller->GetControlModel() == 2)
        return;
    if (focus != nullptr)
    {
        // A position blend in progress is left to run, so neither the control state nor the angles
        // are touched.
        if (controller->IsPositionBlending())
            return;
        controller->ResetControlState();
    }
    else
    {
        controller->ResetControlState();
        SVector3 position = volume->GetPosition();
        // With no focus node to follow, the camera is placed above the volume: a volume at height
        // 100 puts it at 650.
        position.y += 550.0f;
        controller->SetPosition(position);
    }
    // This is the factor from degrees to radians: a yaw of 90 becomes about 1.5708 before it is
    // wrapped.
    const float degrees = 3.14159265358979323846f / 180.0f;
    controller->SetYawPitch(SLogicAngles::Wrap(volume->GetCameraYaw() * degrees),
                            SLogicAngles::Wrap(volume->GetCameraPitch() * degrees));
}

// Returns 1 when the frame may be shown. Releasing the hold early takes a finished switch, a
// loaded current map and zero for both pending counts, so pendingBefore at 2 still holds the frame
// even if nothing is pending now.
int32_t SGraphic::MayShowFrame(uint32_t pendingBefore)
{
    if (m_switchShowHeld == 0)
        return 1;
    const uint32_t pending = SGraphicObject::GetPendingLoadCount();
    if (m_pendingSwitchSlot < 0 && IsCurrentMapLoaded() != 0 && pendingBefore == 0 && pending == 0)
    {
        m_switchShowHeld = 0;
        return 1;
    }
    // The limit ends the hold even if the switch is still pending. Clearing the flag below lets
    // later frames through and keeps the warning to one per hold.
    if (SGetMilliSecondes() - m_switchShowSince < SWITCH_SHOW_LIMIT_MS)
        return 0;
    m_switchShowHeld = 0;
    SGraphicOutputLine("Warning: map shown before its loads ended, " + std::to_string(pending) +
                       " still loading");
    return 1;
}

// Works only with download on demand, where a map counts as loaded once its resources are ready
// too. A non-empty m_openingMapName means that a report is still owed.
void SGraphic::CheckMapLoaded()
{
    if (m_downloadOnDemand.load() == 0 || m_openingMapName.empty())
        return;
    SGraphicMapSlot* slot = FindMapByName(m_openingMapName.c_str());
    IMap* map = slot != nullptr ? dynamic_cast<IMap*>(slot->map) : nullptr;
    SGraphicObject* object = slot != nullptr ? dynamic_cast<SGraphicObject*>(slot->map) : nullptr;
    // A map whose own load failed never has its resources ready: it is reported at once.
    const int32_t failed = object != nullptr && object->IsFailed() != 0 ? 1 : 0;
    if (map == nullptr || (failed == 0 && map->IsResourcesReady() == 0))
        return;
    // Cleared before posting, so each opening is reported once. Without threading the callback
    // runs inside the post, and a name stored by a new opening there must survive.
    m_openingMapName.clear();
    PostGraphicEvent(failed != 0 ? GRAPHIC_EVENT_MAP_FAILED : GRAPHIC_EVENT_MAP_LOADED,
                     "MapResourcesReady");
}

// With download on demand the map argument plays no part: CheckMapLoaded finds the map by its
// stored name and may put the report off. Otherwise the event goes out at once, and a null map
// counts as loaded.
void SGraphic::ReportSceneMapLoaded(SGraphicObject* map)
{
    if (m_downloadOnDemand.load() != 0)
    {
        if (m_loader)
            m_loader->CancelDownLoad();
        CheckMapLoaded();
        return;
    }
    const int32_t failed = map != nullptr && map->IsFailed() != 0 ? 1 : 0;
    PostGraphicEvent(failed != 0 ? GRAPHIC_EVENT_MAP_FAILED : GRAPHIC_EVENT_MAP_LOADED,
                     "FileOverlapAsynComplete");
}

// The threaded record carries no event number; the function chosen stands for it. Anything other
// than GRAPHIC_EVENT_MAP_FAILED therefore goes through ExecGraphicEvent, while the direct callback
// receives the number itself.
void SGraphic::PostGraphicEvent(int32_t event, const char* name)
{
    if (m_threaded.load())
    {
        const SRecordHeader record{event == GRAPHIC_EVENT_MAP_FAILED
                                       ? &SGraphic::ExecGraphicFailEvent
                                       : &SGraphic::ExecGraphicEvent,
                                   0};
        PostCallbackRecord(&record, static_cast<uint32_t>(sizeof(record)), name);
    }
    else if (SGraphicCallBack callback = m_graphicCallback.load())
        callback(event, 0, 0);
}

void SGraphic::BindSceneMapCurves()
{
    // The tracks bind their camera at their post-load: they work with the facade's parts.
    if (m_trackStore)
        m_trackStore->ForEachAction(
            [this](SGraphicObject* object)
            {
                if (ICameraAction* action = dynamic_cast<ICameraAction*>(object))
                    action->SetSceneHost(&m_sceneParts);
            });
    PostLoadMapMatinee(this);
}

// Without a device nothing is stored either, so the remembered values do not run ahead of what was
// sent. The mode is only stored here, while the colour and the vector go to the device.
void SGraphic::ApplySceneMapGlobalLight(uint32_t mode, uint32_t colour, const SVector3& vector)
{
    if (m_device == nullptr)
        return;
    m_globalLightMode = mode;
    m_globalColor = colour;
    m_device->SetGlobalColor(colour);
    const float values[4] = {vector.x, vector.y, vector.z, 0.0f};
    m_device->SetGlobalParam(values);
}

// Null is an ordinary result: the map still opens, and the position methods below each handle a
// slot without navigation. The slot keeps the object until _CloseMap releases it.
INavigation* SGraphic::LoadNavigation(const char* name)
{
    if (name == nullptr || SWorldNames::Accept(name, "Navigation") == 0)
        return nullptr;
    const SSceneCreators creators = SGetSceneCreators();
    if (creators.LoadNavigation == nullptr)
        return nullptr;
    INavigation* navigation = creators.LoadNavigation(NavigationPath(name).c_str());
    if (navigation != nullptr)
        navigation->SetSceneHost(&m_sceneParts);
    return navigation;
}

// The comparison is exact, including upper and lower case. The result points into m_mapSlots, so
// it stays valid as an address while its contents change on close.
SGraphicMapSlot* SGraphic::FindMapByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (SGraphicMapSlot& slot : m_mapSlots)
        if (slot.map != nullptr && std::strcmp(slot.map->GetName(), name) == 0)
            return &slot;
    return nullptr;
}

IMap* SGraphic::GetLoadedCurrentMap()
{
    SGraphicObject* map = m_mapSlots[m_currentSlot & 3].map;
    if (map == nullptr || map->IsLoaded() == 0)
        return nullptr;
    return dynamic_cast<IMap*>(map);
}

// Uses the single height of the navigation's logic origin, not the ground height under the given x
// and z, which stay unchanged.
void SGraphic::SnapToGround(SVector3* position)
{
    INavigation* navigation = m_mapSlots[m_currentSlot & 3].navigation;
    if (position != nullptr && navigation != nullptr)
        position->y = navigation->GetLogicOrigin().y;
}

// Writes three integers to logic, all zero when the current slot has no navigation.
void SGraphic::WorldToLogicPos(const SVector3& world, int32_t* logic)
{
    INavigation* navigation = m_mapSlots[m_currentSlot & 3].navigation;
    if (navigation != nullptr)
    {
        navigation->WorldToLogic(world, logic);
        return;
    }
    logic[0] = 0;
    logic[1] = 0;
    logic[2] = 0;
}

// Without navigation the output is left untouched, unlike the integer form, so the caller should
// fill it beforehand.
void SGraphic::WorldToLogicPosF(const SVector3& world, float* logic)
{
    if (INavigation* navigation = m_mapSlots[m_currentSlot & 3].navigation)
        navigation->WorldToLogicF(world, logic);
}

// Leaves world as it was when there is no navigation; LogicToWorldOrZero builds on that.
void SGraphic::LogicToWorldPos(const int32_t* logic, SVector3* world)
{
    if (INavigation* navigation = m_mapSlots[m_currentSlot & 3].navigation)
        *world = navigation->LogicToWorld(logic);
}

// Falls back to taking the logic coordinates as world ones, so without navigation (1, 2, 3) stays
// (1, 2, 3).
void SGraphic::LogicToWorldPosF(const float* logic, SVector3* world)
{
    if (INavigation* navigation = m_mapSlots[m_currentSlot & 3].navigation)
    {
        *world = navigation->LogicToWorldF(logic);
        return;
    }
    *world = {logic[0], logic[1], logic[2]};
}

SVector3 SGraphic::LogicToWorldOrZero(const SPosParameter& position)
{
    const int32_t logic[3] = {position.nX, position.nY, position.nZ};
    // This preset is the result when LogicToWorldPos finds no navigation and writes nothing.
    SVector3 world = SVector3::ZERO;
    LogicToWorldPos(logic, &world);
    return world;
}

int32_t SGraphic::IsCurrentMapLoaded()
{
    SGraphicObject* map = m_mapSlots[m_currentSlot & 3].map;
    return map != nullptr && map->IsLoaded() != 0 ? 1 : 0;
}

// Prefers the offscreen view, but only while it uses the active camera; otherwise the main view is
// returned.
SViewport* SGraphic::GetSceneView()
{
    SViewport* view = GetOffscreenView();
    if (view == nullptr || view->GetCamera() != ActiveCamera())
        view = GetMainView();
    return view;
}

void SGraphic::CallCollisionCallback(const int32_t* record)
{
    // The pointer is loaded once and kept, so a callback cleared between the test and the call
    // cannot turn it into a null call.
    if (SCollisionCallBack callback = m_collisionCallback.load())
        callback(record);
}
