/*
 * Draws each live particle as a single point whose size comes from the particle. SubmitBatch
 * counts the live particles into Stream, then queues the emitter in the effect batch or goes
 * through DrawPoints, and FillBatchVertices later writes no more points than were counted. The
 * emitter's settings reach the device through a point-sprite material: DrawPoints builds a
 * temporary one per draw, while GetPointSpriteMaterial keeps one for the emitter's lifetime. Both
 * are filled by CopySettingsTo, so a new setting has to be added there as well as in Serialize and
 * CopyTo.
 */
#include "engine/scene/emitter/SSpriteEmitter.h"

#include <cstring>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/material/SPointSpriteMaterial.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SSpriteEmitter, SParticleEmitter);

namespace
{
constexpr uint32_t WORLD_TRANSFORM = 0;
constexpr uint32_t POINT_SPRITE_FORMAT = 9;
constexpr uint32_t POINT_LIST = 0;
} // namespace

int32_t SSpriteEmitterVertexStream::GetVertexDecl(SVertexElement* destination)
{
    // Forwards to the static function so that GetBatchVertexDecl can describe the same layout
    // without a stream object.
    return WritePointDecl(destination);
}

int32_t SSpriteEmitterVertexStream::WritePointDecl(SVertexElement* destination)
{
    if (destination == nullptr)
        return 0;
    // The elements follow the field order of SSpritePoint: 12 bytes of position, 4 of colour and 4
    // of size make its 20 bytes. A change to the struct needs a matching change here.
    destination[0] = SVertexElement{SVertexElement::TYPE_FLOAT3, 0, 0, 0, 0};
    destination[1] = SVertexElement{SVertexElement::TYPE_COLOR, 10, 0, 0, 0};
    destination[2] = SVertexElement{SVertexElement::TYPE_FLOAT1, 4, 0, 0, 0};
    return 3;
}

SSpriteEmitter::SSpriteEmitter() = default;

SSpriteEmitter::~SSpriteEmitter()
{
    // Gives up the reference taken in GetPointSpriteMaterial. The pointer stays null if that
    // function never had to create a material.
    if (m_batchMaterial != nullptr)
        m_batchMaterial->Release();
}

void SSpriteEmitter::Serialize(SArchive& archive)
{
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SSpriteEmitter");
    // The calls fix the field order in the archive, so the switch must stay ahead of the values.
    body.U32(PointSpriteSwitch);
    body.Floats(PointSpriteValues, 4);
    body.F32(PointSpriteValue5);
    body.F32(PointSpriteValue6);
}

int32_t SSpriteEmitter::CopyTo(SGraphicObject* target)
{
    // The base copy must succeed before the target's class is examined. The cached material is
    // left out on purpose of ownership: each emitter makes and releases its own.
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SSpriteEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SSpriteEmitter*>(target);
    to->PointSpriteSwitch = PointSpriteSwitch;
    std::memcpy(to->PointSpriteValues, PointSpriteValues, sizeof(PointSpriteValues));
    to->PointSpriteValue5 = PointSpriteValue5;
    to->PointSpriteValue6 = PointSpriteValue6;
    return 1;
}

uint32_t SSpriteEmitter::GetMemorySize()
{
    return SParticleEmitter::GetMemorySize() + static_cast<uint32_t>(sizeof(SSpriteEmitter));
}

void SSpriteEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    SParticleEmitter::Update(dt);
}

void SSpriteEmitter::SubmitBatch(IRenderInterface* renderInterface, SViewport* view)
{
    // Cleared first, so a frame that is not drawable or has no live particles leaves a count of
    // zero behind.
    BatchCount = 0;
    // The count is set again every frame, so a batch never reads a stale one.
    Stream.Prepare(this, view, 0);
    if (!IsDrawable())
        return;
    const uint32_t count = CountLiveParticles();
    if (count == 0)
        return;
    BatchCount = count;
    Stream.Prepare(this, view, count);

    SEmitterBatch* batch = ChooseBatchList();
    if (batch != nullptr && batch->IsBatching() != 0)
    {
        batch->AddEmitter(SEmitterBatch::KIND_SPRITE, this, view);
        return;
    }
    // Only the direct draw needs the interface, so a null one does not prevent batching above.
    if (renderInterface == nullptr)
        return;
    renderInterface->SetTransform(WORLD_TRANSFORM, &SMatrix4::IDENTITY);
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    if (drawLists != nullptr && drawLists->IsStreamUpdateOnly() != 0)
    {
        // In this mode the vertices are only uploaded to the stream slot, and no draw call is
        // made.
        renderInterface->UpdateVertexStream(&Stream, drawLists->GetUiEffectStreamSlot(0));
        return;
    }
    Stream.MarkForDraw();
    DrawPoints(renderInterface, count);
}

void SSpriteEmitter::DrawPoints(IRenderInterface* renderInterface, uint32_t count)
{
    SVertexStream* const streams[] = {&Stream, nullptr};
    // Tested before the material is created, so this return has nothing to release.
    if (renderInterface->SetVertexFormat(POINT_SPRITE_FORMAT, streams) == 0)
        return;
    renderInterface->SetIndexStream(nullptr);
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
    SPointSpriteMaterial* material = NewPointSpriteMaterial();
    if (renderInterface->SetMaterial(material) != 0)
        renderInterface->DrawPrimitive(POINT_LIST, 0, count, 0, count, 0);
    // Balances the reference from NewPointSpriteMaterial, and runs whether or not the material
    // could be set.
    material->Release();
}

int32_t SSpriteEmitter::GetBatchVertexDecl(int32_t* records)
{
    SVertexElement elements[3];
    const int32_t count = SSpriteEmitterVertexStream::WritePointDecl(elements);
    return WriteBatchDecl(elements, count, records);
}

uint32_t SSpriteEmitter::GetBatchVertexCount()
{
    return static_cast<uint32_t>(Stream.GetVertexCount());
}

uint32_t SSpriteEmitter::GetBatchVertexDataSize()
{
    return static_cast<uint32_t>(Stream.GetDataSize());
}

uint32_t SSpriteEmitter::FillBatchVertices(void* destination, uint32_t capacity)
{
    if (destination == nullptr || Stream.GetView() == nullptr || Particles.empty())
        return 0;
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    const bool uiRotation = drawLists != nullptr && drawLists->IsUiEffect3D() != 0;
    const SMatrix4 m = SParticleDrawTransform(*this, uiRotation);
    // Never more points than the submission counted, nor than the destination holds.
    uint32_t room = capacity / sizeof(SSpritePoint);
    const uint32_t counted = static_cast<uint32_t>(Stream.GetVertexCount());
    // Takes the smaller limit: 100 bytes hold 5 points, but if the submission counted 3, only 3
    // are written.
    room = room < counted ? room : counted;
    auto* out = static_cast<SSpritePoint*>(destination);
    uint32_t written = 0;
    // A negative count is turned into zero before the cast, which would otherwise make it a huge
    // unsigned number.
    const size_t used = UsedSlots > 0 ? static_cast<size_t>(UsedSlots) : 0;
    for (size_t i = 0; i < used && i < Particles.size() && written < room; ++i)
    {
        const SParticle& particle = Particles[i];
        if ((particle.flags & SParticle::ALIVE) == 0)
            continue;
        const SVector3 p = SParticleTransformPoint(m, particle.position);
        // The output index advances only for live particles, so the points are packed without gaps
        // even when dead slots lie between them.
        SSpritePoint& point = out[written++];
        point.x = p.x;
        point.y = p.y;
        point.z = p.z;
        point.color = SParticleOutputColor(*this, particle);
        point.size = particle.size.x;
    }
    return written * static_cast<uint32_t>(sizeof(SSpritePoint));
}

SGraphicObject* SSpriteEmitter::GetPointSpriteMaterial()
{
    if (Material == nullptr)
        return nullptr;
    if (m_batchMaterial == nullptr)
        m_batchMaterial = new SPointSpriteMaterial();
    // Refreshed on each call, so changed settings show up although the object is reused. The
    // emitter keeps its reference, and a caller must not release it.
    CopySettingsTo(*m_batchMaterial);
    return m_batchMaterial;
}

SPointSpriteMaterial* SSpriteEmitter::NewPointSpriteMaterial() const
{
    auto* material = new SPointSpriteMaterial();
    CopySettingsTo(*material);
    return material;
}

void SSpriteEmitter::CopySettingsTo(SPointSpriteMaterial& material) const
{
    material.PointSpriteSwitch = PointSpriteSwitch;
    for (int i = 0; i < 4; ++i)
        material.PointSpriteValues[i] = PointSpriteValues[i];
    // The material holds all six values in one array, so the two separate fields go to indices 4
    // and 5, behind the four copied by the loop.
    material.PointSpriteValues[4] = PointSpriteValue5;
    material.PointSpriteValues[5] = PointSpriteValue6;
    material.Material = Material;
}
