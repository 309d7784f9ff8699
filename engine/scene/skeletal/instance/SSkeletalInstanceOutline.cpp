// What the outline (edge) pass and the cover emitter call on a skeletal instance: the outline
// request, the replay of the material pass kept for the outline, the attach groups with their
// skeletal instances and the skins swapped while those are drawn.
#include <algorithm>

#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// A null mesh counts as not loaded, so callers need no null test of their own before using the
// mesh.
int32_t EdgeCallsMeshLoaded(const SSkeletalMesh* mesh)
{
    return mesh != nullptr && mesh->IsLoaded() != 0 ? 1 : 0;
}

// The attach group at `index` in key order, or null.
std::map<uint32_t, SGraphicObject*>* EdgeCallsGroup(SSkeletalInstance& instance, uint32_t index)
{
    // The index is a position in the map, not a group key, so it can point to another group once
    // groups are added or removed.
    if (index >= instance.attachGroups.size())
        return nullptr;
    auto group = instance.attachGroups.begin();
    std::advance(group, index);
    return &group->second;
}

// Looks through the attachment to the node it holds. A null object, another kind of object or a
// node that is not skeletal gives null, which the counting and lookup below treat as not there.
SSkeletalInstance* EdgeCallsSkeletalNode(SGraphicObject* object)
{
    SSkelAttached* attachment = dynamic_cast<SSkelAttached*>(object);
    return attachment != nullptr ? dynamic_cast<SSkeletalInstance*>(attachment->node) : nullptr;
}
} // namespace

int32_t SSkeletalInstance::HasOutline()
{
    return highlight.IsShown();
}

int32_t SSkeletalInstance::IsGPUSkinned()
{
    return 1;
}

// Draws again with the lighting and pass description stored in outlineLighting and outlinePass,
// which may be this instance's own or those taken over in CopyBonePalette.
void SSkeletalInstance::DrawGPUSkinnedPass(IRenderInterface* renderInterface, SViewport* view)
{
    // The sign of lodLevel is tested before the cast, since -1 would turn into a huge unsigned
    // index. The slot itself may also be empty.
    if (EdgeCallsMeshLoaded(mesh) == 0 || (flags & FLAG_SHOWN) == 0 || lodLevel < 0 ||
        static_cast<size_t>(lodLevel) >= mesh->lodModels.size() ||
        mesh->lodModels[static_cast<size_t>(lodLevel)] == nullptr)
        return;
    SSkeletalMeshLODModel* model = mesh->lodModels[static_cast<size_t>(lodLevel)];
    if (!model->GetNormalMapSections().empty())
        DrawHWNormalMapSections(renderInterface, view, outlineLighting, outlinePass, lodLevel);
    else
        DrawHWSections(renderInterface, view, outlineLighting, outlinePass, lodLevel);
}

uint32_t SSkeletalInstance::GetAttachGroupCount()
{
    return static_cast<uint32_t>(attachGroups.size());
}

// Returns 1 for a group that exists, with or without a skin override, and 0 for a bad index or a
// null output.
int32_t SSkeletalInstance::GetAttachGroupSkin(uint32_t group, SAttachGroupSkin* skin)
{
    if (skin == nullptr || group >= attachGroups.size())
        return 0;
    auto entry = attachGroups.begin();
    std::advance(entry, group);
    // A group without a skin override still has its instances drawn, with their own skins.
    *skin = SAttachGroupSkin();
    // An override counts only when it has both a skin name and a class; with just one of them the
    // record keeps its default values.
    const SSectionMaterialOverride* override = FindSectionMaterial(entry->first);
    if (override != nullptr && !override->skinName.empty() && !override->skinClass.empty())
    {
        skin->materialClass = override->skinClass.c_str();
        skin->materialName = override->skinName.c_str();
        skin->section = override->skinIndex;
    }
    return 1;
}

// Counts with the same filter GetAttachedInstance uses, so the indices from 0 to this count less
// one each find an instance while the group stays unchanged.
uint32_t SSkeletalInstance::GetAttachedInstanceCount(uint32_t group)
{
    std::map<uint32_t, SGraphicObject*>* entries = EdgeCallsGroup(*this, group);
    if (entries == nullptr)
        return 0;
    return static_cast<uint32_t>(std::count_if(
        entries->begin(), entries->end(),
        [](const auto& entry) { return EdgeCallsSkeletalNode(entry.second) != nullptr; }));
}

ISkeletalInstance* SSkeletalInstance::GetAttachedInstance(uint32_t group, uint32_t index)
{
    std::map<uint32_t, SGraphicObject*>* entries = EdgeCallsGroup(*this, group);
    if (entries == nullptr)
        return nullptr;
    for (auto& entry : *entries)
        if (SSkeletalInstance* skeletal = EdgeCallsSkeletalNode(entry.second))
        {
            // The index counts skeletal instances, not map entries. In a group holding an effect,
            // instance A and instance B, index 1 passes the effect without counting it, drops to 0
            // at A and returns B.
            if (index == 0)
                return skeletal;
            --index;
        }
    return nullptr;
}

// The flags that decide this belong to the carrier's attachment entry, so the carrier's groups are
// searched for the entry whose node is this instance. The first match decides, and both its
// visible and renderable flags must be set. An instance without a carrier, or not found in one,
// gives 0.
int32_t SSkeletalInstance::IsAttachmentDrawn()
{
    SSkeletalInstance* carrier = dynamic_cast<SSkeletalInstance*>(attachOwner);
    if (carrier == nullptr || EdgeCallsMeshLoaded(mesh) == 0 || (flags & FLAG_SHOWN) == 0)
        return 0;
    for (auto& group : carrier->attachGroups)
        for (auto& entry : group.second)
        {
            SSkelAttached* attachment = dynamic_cast<SSkelAttached*>(entry.second);
            if (attachment != nullptr && attachment->node == this)
                return attachment->visible != 0 && attachment->renderable != 0 ? 1 : 0;
        }
    return 0;
}

SSkinRecord SSkeletalInstance::GetSkin(uint32_t section)
{
    // A section beyond the skins returns the record with its default values.
    SSkinRecord record;
    if (section < skins.size())
        record.material = skins[section].material;
    return record;
}

void SSkeletalInstance::SetSkin(const SSkinRecord& skin, uint32_t section)
{
    // Starts from the current entry so that just the material changes and its other fields are
    // kept. A material that is not an SMaterial is stored as null.
    SSkelMeshMaterial entry = section < skins.size() ? skins[section] : SSkelMeshMaterial();
    entry.material = dynamic_cast<SMaterial*>(skin.material);
    SetSkin(entry, section);
}

// Takes over the carrier's draw lights and stored outline pass, not bone matrices. It has to run
// before DrawGPUSkinnedPass or the replaying DrawHWMaterialPass if those are to draw in the
// carrier's state. Copying from itself is skipped.
void SSkeletalInstance::CopyBonePalette(ISkeletalInstance* parent)
{
    SSkeletalInstance* carrier = dynamic_cast<SSkeletalInstance*>(parent);
    if (carrier == nullptr || carrier == this)
        return;
    drawLights.CopyFrom(carrier->drawLights);
    outlineLighting = carrier->outlineLighting;
    outlinePass = carrier->outlinePass;
}

void SSkeletalInstance::DrawHWMaterialPass(IRenderInterface* renderInterface, SViewport* view)
{
    DrawHWMaterialPass(renderInterface, view, outlineLighting, outlinePass);
}

// Reads the stored outline pass, so the answer changes when CopyBonePalette replaces it. A
// depth-only pass leaves the linked nodes out.
int32_t SSkeletalInstance::DrawsLinkedNodes()
{
    return (outlinePass.flags & SHWPassDesc::DEPTH_ONLY) == 0 ? 1 : 0;
}

void SSkeletalInstance::DrawMaterialPass(IRenderInterface* renderInterface,
                                         SGraphicObject* material)
{
    // Without a scene view the draw still goes ahead, with a null view.
    ISceneView* sceneView = SceneHost().View;
    DrawHWWithMaterial(renderInterface, sceneView != nullptr ? sceneView->GetSceneView() : nullptr,
                       material);
}
