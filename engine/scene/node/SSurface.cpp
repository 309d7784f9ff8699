/*
 * Keeps a surface's local box, its saved fields and its one material reference. UpdateLocalBox
 * derives the box from width and depth, and picks go through AcceptCheckFlags to LineCheck, which
 * tests only the world box.
 */
#include "engine/scene/node/SSurface.h"

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"

S_IMPLEMENT_CLASS(SSurface, SSceneNode);

SSurface::SSurface()
{
    UpdateLocalBox();
}

SSurface::~SSurface()
{
    if (m_material != nullptr)
        m_material->Release();
}

void SSurface::UpdateLocalBox()
{
    // Halving after the cast keeps the half of an odd size: the default 256 by 1 spans -128 to 128
    // in x and -0.5 to 0.5 in z.
    const float halfWidth = static_cast<float>(m_width) * 0.5f;
    const float halfDepth = static_cast<float>(m_depth) * 0.5f;
    SetLocalBox(SBox{SVector3{-halfWidth, 0.0f, -halfDepth}, SVector3{halfWidth, 0.0f, halfDepth},
                     SBox::FINITE});
}

void SSurface::SetSize(uint32_t width, uint32_t depth)
{
    m_width = width;
    m_depth = depth;
    UpdateLocalBox();
}

void SSurface::Serialize(SArchive& archive)
{
    SSceneNode::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(m_value);
        archive.WriteUInt32(m_width);
        archive.WriteUInt32(m_depth);
        SWriteObjectRef(archive, m_material);
        return;
    }
    archive.ReadUInt32(m_value);
    archive.ReadUInt32(m_width);
    archive.ReadUInt32(m_depth);
    SGraphicObject* material = nullptr;
    SReadObjectRef(archive, material);
    const SCRuntime* bitmap = SCRuntime::FindClass("SBitmapMaterial");
    if (material != nullptr && (bitmap == nullptr || material->IsKindOf(bitmap) == 0))
    {
        material->Release();
        material = nullptr;
    }
    // The old reference is dropped only once the new one is in hand, so an object that is both
    // stays alive.
    if (m_material != nullptr)
        m_material->Release();
    m_material = material;
}

void SSurface::Render(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
}

int32_t SSurface::LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result)
{
    return LineCheckWorldBox(start, end, result);
}

uint32_t SSurface::AcceptCheckFlags(uint32_t flags)
{
    // Flags of 0x1100 give 0x1000 and the surface is tested; 0x100 gives 0, and PickNodes skips
    // it.
    return flags & SURFACE_CHECK_FLAG;
}
