// The material pass of a skeletal instance: its own sections at the current level of detail (or
// the request kept for the outline pass, which draws them later) and the objects hung on it.
// An attached instance is drawn with its carrier's lights and, per attach group, a colour and a
// skin standing in for one of its sections for this one draw.
#include <algorithm>
#include <array>

#include "engine/base/resource/IResourceHost.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// Most attached instances, and most other attached objects, a draw-on-top mesh draws.
constexpr size_t ATTACH_DRAW_MAX = 128;

// An attached instance of a draw-on-top mesh, with the draw order of its mesh.
struct AttachDrawEntry
{
    SSkeletalInstance* instance = nullptr;
    float order = 0.0f;
    uint32_t groupKey = 0;
};

int32_t AttachDrawLowMemory(const SSkeletalInstance& instance)
{
    IResourceHost* host = instance.SceneHost().Resources;
    return host != nullptr && host->IsLowMemState() != 0 ? 1 : 0;
}

int32_t AttachDrawIsLoaded(const SSkeletalInstance& instance)
{
    return instance.mesh != nullptr && instance.mesh->IsLoaded() != 0 ? 1 : 0;
}

// The attached skeletal instance a pass may draw: renderable this frame and not hidden.
SSkeletalInstance* AttachDrawInstance(const SSkelAttached& attachment)
{
    if (attachment.renderable == 0 || attachment.visible == 0)
        return nullptr;
    return dynamic_cast<SSkeletalInstance*>(attachment.node);
}

// The socket's skin material (one reference for the caller), or null when the registry has no
// material of that class and name.
SMaterial* AttachDrawFindSkin(const SSkeletalInstance& carrier, const std::string& className,
                              const std::string& name)
{
    SResourceRegistry* registry = carrier.SceneHost().Registry();
    if (registry == nullptr || name.empty())
        return nullptr;
    SGraphicObject* found = SResourceFindOrCreate(registry, className.c_str(), name.c_str(), 1);
    SMaterial* material = dynamic_cast<SMaterial*>(found);
    if (material == nullptr && found != nullptr)
        found->Release();
    return material;
}

// A skin that stands in for one section of an attached instance for one draw, and puts the
// instance's own skin list back as it was when it goes.
class AttachDrawSkinSwap
{
public:
    AttachDrawSkinSwap(SSkeletalInstance& instance, SMaterial* skin, uint32_t section)
        : m_instance(instance), m_skin(skin), m_section(section), m_size(instance.skins.size())
    {
        if (m_skin == nullptr)
            return;
        if (m_section >= m_instance.skins.size())
            m_instance.skins.resize(static_cast<size_t>(m_section) + 1);
        m_kept = m_instance.skins[m_section].material;
        m_instance.skins[m_section].material = m_skin;
    }
    ~AttachDrawSkinSwap()
    {
        if (m_skin == nullptr)
            return;
        m_instance.skins[m_section].material = m_kept;
        m_instance.skins.resize(m_size);
        m_skin->Release();
    }
    AttachDrawSkinSwap(const AttachDrawSkinSwap&) = delete;
    AttachDrawSkinSwap& operator=(const AttachDrawSkinSwap&) = delete;

private:
    SSkeletalInstance& m_instance;
    SMaterial* m_skin;           // one reference, or null
    SMaterial* m_kept = nullptr; // the instance's own, its reference still the skin list's
    uint32_t m_section;
    size_t m_size;
};

// Draws `attached`, hung in the attach group of `groupKey` on `carrier`, in the carrier's pass.
void AttachDrawAttached(SSkeletalInstance& carrier, SSkeletalInstance& attached, uint32_t groupKey,
                        IRenderInterface* renderInterface, SViewport* view, int32_t lighting,
                        const SHWPassDesc& pass)
{
    SHWPassDesc attachedPass = pass;
    SMaterial* skin = nullptr;
    uint32_t section = 0;
    if (const SSectionMaterialOverride* socket = carrier.FindSectionMaterial(groupKey))
    {
        if (socket->colorFlag != 0)
        {
            // The colour word takes the socket's blue, green and red; its alpha stays.
            attachedPass.flags |= SHWPassDesc::SOCKET_COLOR;
            attachedPass.blue = static_cast<uint8_t>(socket->color);
            attachedPass.green = static_cast<uint8_t>(socket->color >> 8);
            attachedPass.red = static_cast<uint8_t>(socket->color >> 16);
        }
        skin = AttachDrawFindSkin(carrier, socket->skinClass, socket->skinName);
        section = socket->skinIndex;
    }
    ISceneClock* sceneClock = attached.SceneHost().Clock;
    attached.drawLights.SetFrame(sceneClock != nullptr ? sceneClock->GetSceneFrameCounter() : 0);
    attached.PrepareAttachments(renderInterface, view);
    attached.drawLights.CopyFrom(carrier.drawLights);
    {
        AttachDrawSkinSwap swap(attached, skin, section);
        attached.DrawHWMaterialPass(renderInterface, view, lighting, attachedPass);
    }
    if ((pass.flags & SHWPassDesc::DEPTH_ONLY) == 0)
        attached.RenderLinkedNodes(renderInterface, view);
}

// A draw-on-top mesh: the attached instances in the draw order of their meshes, then the other
// attached objects (the first ATTACH_DRAW_MAX of each found).
void AttachDrawOnTop(SSkeletalInstance& carrier, IRenderInterface* renderInterface, SViewport* view,
                     int32_t lighting, const SHWPassDesc& pass)
{
    std::array<AttachDrawEntry, ATTACH_DRAW_MAX> instances;
    std::array<SSkelAttached*, ATTACH_DRAW_MAX> others{};
    size_t instanceCount = 0;
    size_t otherCount = 0;
    for (auto& group : carrier.attachGroups)
        for (auto& entry : group.second)
        {
            SSkelAttached* attachment = dynamic_cast<SSkelAttached*>(entry.second);
            if (attachment == nullptr)
                continue;
            if (dynamic_cast<SSkeletalInstance*>(attachment->node) == nullptr)
            {
                if (attachment->visible != 0 && otherCount < ATTACH_DRAW_MAX)
                    others[otherCount++] = attachment;
                continue;
            }
            SSkeletalInstance* attached = AttachDrawInstance(*attachment);
            if (attached != nullptr && AttachDrawIsLoaded(*attached) != 0 &&
                instanceCount < ATTACH_DRAW_MAX)
                instances[instanceCount++] = {attached, attached->mesh->extraPassValue,
                                              group.first};
        }
    std::stable_sort(instances.begin(), instances.begin() + instanceCount,
                     [](const AttachDrawEntry& a, const AttachDrawEntry& b)
                     { return a.order < b.order; });
    for (size_t i = 0; i < instanceCount; ++i)
        AttachDrawAttached(carrier, *instances[i].instance, instances[i].groupKey, renderInterface,
                           view, lighting, pass);
    if ((pass.flags & SHWPassDesc::DEPTH_ONLY) != 0)
        return;
    for (size_t i = 0; i < otherCount; ++i)
        others[i]->Render(renderInterface, view);
}

// The attachments in the order of their groups and points; the attached instances only when
// `instancesToo` is set.
void AttachDrawInOrder(SSkeletalInstance& carrier, IRenderInterface* renderInterface,
                       SViewport* view, int32_t lighting, const SHWPassDesc& pass,
                       int32_t instancesToo)
{
    for (auto& group : carrier.attachGroups)
        for (auto& entry : group.second)
        {
            SSkelAttached* attachment = dynamic_cast<SSkelAttached*>(entry.second);
            if (attachment == nullptr)
                continue;
            if (dynamic_cast<SSkeletalInstance*>(attachment->node) == nullptr)
            {
                if (attachment->visible != 0 && (pass.flags & SHWPassDesc::DEPTH_ONLY) == 0)
                    attachment->Render(renderInterface, view);
                continue;
            }
            SSkeletalInstance* attached = AttachDrawInstance(*attachment);
            if (attached != nullptr && instancesToo != 0)
                AttachDrawAttached(carrier, *attached, group.first, renderInterface, view, lighting,
                                   pass);
        }
}

// The sections of the current level of detail: its normal-mapped ones when it has them.
void AttachDrawSections(SSkeletalInstance& instance, IRenderInterface* renderInterface,
                        SViewport* view, int32_t lighting, const SHWPassDesc& pass)
{
    const std::vector<SSkeletalMeshLODModel*>& models = instance.mesh->lodModels;
    const int32_t level = instance.lodLevel;
    SSkeletalMeshLODModel* model = level >= 0 && static_cast<size_t>(level) < models.size()
                                       ? models[static_cast<size_t>(level)]
                                       : nullptr;
    if (model != nullptr && !model->GetNormalMapSections().empty())
        instance.DrawHWNormalMapSections(renderInterface, view, lighting, pass, level);
    else
        instance.DrawHWSections(renderInterface, view, lighting, pass, level);
}
} // namespace

void SSkeletalInstance::DrawHWMaterialPass(IRenderInterface* renderInterface, SViewport* view,
                                           int32_t lighting, const SHWPassDesc& pass)
{
    if (AttachDrawIsLoaded(*this) == 0)
        return;
    const int32_t shown = (flags & FLAG_SHOWN) != 0 ? 1 : 0;
    const int32_t outline = HasOutline() != 0 ? 1 : 0;
    // With memory to spare the outline pass draws the outlined instance itself, later.
    const int32_t deferred = outline != 0 && AttachDrawLowMemory(*this) == 0 ? 1 : 0;
    if (deferred != 0 || (shown == 0 && outline != 0))
    {
        outlineLighting = lighting;
        outlinePass = pass;
    }
    else if (shown != 0)
    {
        AttachDrawSections(*this, renderInterface, view, lighting, pass);
    }
    if (mesh->extraPassEnabled != 0)
        AttachDrawOnTop(*this, renderInterface, view, lighting, pass);
    else
        AttachDrawInOrder(*this, renderInterface, view, lighting, pass,
                          shown != 0 && deferred == 0 ? 1 : 0);
}

void SSkeletalInstance::DrawHWLatePass(IRenderInterface* renderInterface, SViewport* view,
                                       int32_t lighting, const SHWPassDesc& pass)
{
    if (AttachDrawIsLoaded(*this) == 0)
        return;
    if ((flags & FLAG_SHOWN) != 0)
        AttachDrawSections(*this, renderInterface, view, lighting, pass);
    for (auto& group : attachGroups)
        for (auto& entry : group.second)
        {
            SSkelAttached* attachment = dynamic_cast<SSkelAttached*>(entry.second);
            SSkeletalInstance* attached =
                attachment != nullptr ? AttachDrawInstance(*attachment) : nullptr;
            if (attached != nullptr)
                AttachDrawAttached(*this, *attached, group.first, renderInterface, view, lighting,
                                   pass);
        }
}
