/*
 * Loads resources the logic names by path, either ahead of use or at once with a wait, and
 * switches forced release on scene nodes. The public methods put their arguments in a fixed-size
 * record and hand it to PostCommand with a Run function, which calls the underscore method that
 * does the work. Preloaded resources stay referenced in m_preloadResources until that list is
 * cleared; a force-loaded one stays referenced in m_keptResources only if the caller asked to keep
 * it.
 */
#include <algorithm>
#include <string>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/world/SWorldNames.h"
#include "engine/graphic/world/SWorldRecord.h"
#include "engine/sceneapi/IEffect.h"
#include "engine/sceneapi/ISceneNode.h"

namespace
{
struct SPathArgs
{
    char path[256];
};
struct SForceLoadArgs
{
    char path[256];
    int32_t keep;
};
struct SForceReleaseArgs
{
    int32_t id;
    int32_t on;
};

void RunPreLoad(SGraphic* g, const SPathArgs& a)
{
    // The record arrives const, so SWorldText works on a local copy, which lives until the call
    // returns.
    SPathArgs copy = a;
    g->_PreLoadResource(SWorldText(copy.path));
}
void RunClear(SGraphic* g)
{
    g->_ClearPreLoadResource();
}
void RunForceLoad(SGraphic* g, const SForceLoadArgs& a)
{
    SForceLoadArgs copy = a;
    g->_ForceLoadResource(SWorldText(copy.path), a.keep);
}
void RunForceRelease(SGraphic* g, const SForceReleaseArgs& a)
{
    g->_SetSceneNodeForceReleaseResource(a.id, a.on);
}

// A path the logic names: not empty, short enough for the record and inside the game folder.
int32_t Accept(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return 0;
    // The terminator needs the last byte, so 255 characters is the longest path accepted. A path
    // of 256 is logged and refused, since a shortened one would name something else.
    if (std::char_traits<char>::length(path) >= sizeof(SPathArgs::path))
    {
        SGraphicOutputLine(std::string("Warning: ForceLoad Res ") + path + " Invalid");
        return 0;
    }
    return SWorldNames::Accept(path, "Resource");
}

void LogInvalid(const char* path)
{
    SGraphicOutputLine(std::string("Warning: ForceLoad Res ") + path + " Invalid");
}

int32_t Contains(const std::vector<SGraphicObject*>& list, SGraphicObject* object)
{
    return std::find(list.begin(), list.end(), object) != list.end() ? 1 : 0;
}
} // namespace

void SGraphic::PreLoadResource(const char* path)
{
    if (Accept(path) == 0)
        return;
    SPathArgs args;
    SCopyRecordText(args.path, path);
    PostCommand(&SWorldExec<SPathArgs, &RunPreLoad>, args, 0, "PreLoadResource");
}

void SGraphic::ClearPreLoadResource()
{
    SWorldPostBare<&RunClear>(this, "ClearPreLoadResource");
}

void SGraphic::ForceLoadResource(const char* path, int32_t keep)
{
    if (Accept(path) == 0)
        return;
    SForceLoadArgs args;
    SCopyRecordText(args.path, path);
    args.keep = keep;
    PostCommand(&SWorldExec<SForceLoadArgs, &RunForceLoad>, args, 0, "ForceLoadResource");
}

void SGraphic::SetSceneNodeForceReleaseResource(int32_t id, int32_t on)
{
    PostCommand(&SWorldExec<SForceReleaseArgs, &RunForceRelease>, SForceReleaseArgs{id, on}, 0,
                "SetSceneNodeForceReleaseResource");
}

void SGraphic::_PreLoadResource(const char* path)
{
    char extension[64];
    char name[256];
    if (SSplitFileExt(path, extension, sizeof(extension), name, sizeof(name)) == 0)
    {
        LogInvalid(path);
        return;
    }
    // The lookup goes by extension and name, and the reference it returns must be either kept or
    // released on each way out.
    SGraphicObject* resource = SResourceFindOrCreate(m_registry.get(), extension, name, 1);
    if (resource == nullptr)
    {
        LogInvalid(path);
        return;
    }
    // The list holds one reference per resource. A second request for the same path gives its
    // reference back here; otherwise the clear, which releases each entry once, would leave one
    // over.
    if (Contains(m_preloadResources, resource))
    {
        resource->Release();
        return;
    }
    m_preloadResources.push_back(resource);
    // Loading starts only if it is neither done nor under way, and nothing here waits for it.
    if (resource->IsLoaded() == 0 && resource->IsPending() == 0)
        resource->LoadOverlapped(2);
}

void SGraphic::_ClearPreLoadResource()
{
    for (SGraphicObject* resource : m_preloadResources)
        if (resource != nullptr)
            resource->Release();
    m_preloadResources.clear();
}

void SGraphic::_ForceLoadResource(const char* path, int32_t keep)
{
    char extension[64];
    char name[256];
    if (SSplitFileExt(path, extension, sizeof(extension), name, sizeof(name)) == 0)
    {
        LogInvalid(path);
        return;
    }
    SGraphicObject* resource = SResourceFindOrCreate(m_registry.get(), extension, name, 1);
    if (resource == nullptr)
    {
        LogInvalid(path);
        return;
    }
    // A failed load is only logged: the steps below still run and the reference is still released.
    if (SGraphicObject::WaitLoaded(resource) == 0)
        SGraphicOutputLine(std::string("Warning: ForceLoad Res ") + path + " Failed!");
    // The kept list takes a reference of its own, because the one from the lookup is released at
    // the end. Asking twice to keep the same resource changes nothing.
    if (keep != 0 && Contains(m_keptResources, resource) == 0)
    {
        resource->AddRef();
        m_keptResources.push_back(resource);
    }
    if (IEffect* effect = dynamic_cast<IEffect*>(resource))
    {
        // The textures of an effect's emitters are waited for one by one, and emitters without a
        // texture are skipped.
        const int32_t count = effect->GetEmitterCount();
        for (int32_t index = 0; index < count; ++index)
        {
            uint64_t key = 0;
            SGraphicObject* texture = effect->GetEmitterTexture(index, &key);
            if (texture == nullptr)
                continue;
            // A texture whose device object went away loads again before it is waited for.
            if (texture->IsLoaded() && texture->IsPending() == 0 && m_device != nullptr &&
                m_device->HasResource(key) == 0)
                texture->LoadOverlapped(1);
            SGraphicObject::WaitLoaded(texture);
        }
    }
    resource->Release();
}

void SGraphic::_SetSceneNodeForceReleaseResource(int32_t id, int32_t on)
{
    auto found = m_nodes.find(static_cast<uint32_t>(id));
    if (found == m_nodes.end())
        return;
    // Only the lowest bit counts: 1 and 3 switch it on, 0 and 2 switch it off.
    if (ISceneNode* node = dynamic_cast<ISceneNode*>(found->second))
        node->SetForceReleaseResource(on & 1);
}
