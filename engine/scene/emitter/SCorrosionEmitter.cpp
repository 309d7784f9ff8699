/*
 * Applies a corrosion pass to a skeletal instance instead of drawing particles. Each Update waits
 * for the material, runs the base simulation, looks up the instance through the owner and lets
 * Drive send it a record built from particle 0 and the clock. Drive also remembers the instance's
 * id and node map, which ReleaseDriven later uses to find it again and switch the pass off.
 */
#include "engine/scene/emitter/SCorrosionEmitter.h"

#include <algorithm>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SDrivenParticleColor.h"
#include "engine/scene/emitter/SDrivenSkeletal.h"
#include "engine/scene/emitter/SDriverMaterial.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/particle/SParticleBodyArchive.h"

S_IMPLEMENT_CLASS(SCorrosionEmitter, SParticleEmitter);

SCorrosionEmitter::SCorrosionEmitter() = default;

SCorrosionEmitter::~SCorrosionEmitter()
{
    // The instance is told to drop the pass while this emitter still holds its reference to the
    // material.
    ReleaseDriven();
    SetCorrosionMaterial(nullptr);
}

void SCorrosionEmitter::Serialize(SArchive& archive)
{
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SCorrosionEmitter");
    // WordB is read before WorldA's counterpart WordA, and ValueA comes last; this sequence is the
    // file layout and must stay.
    body.U32(CorrosionMode);
    body.U32(WordB);
    body.U32(WordA);
    body.F32(ScrollSpeedU);
    body.F32(ScrollSpeedV);
    body.F32(ValueB);
    body.F32(ValueC);
    body.F32(ValueA);
    SSerializeDriverMaterial(body, CorrosionMaterial);
}

int32_t SCorrosionEmitter::CopyTo(SGraphicObject* target)
{
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SCorrosionEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SCorrosionEmitter*>(target);
    to->CorrosionMode = CorrosionMode;
    to->WordB = WordB;
    to->WordA = WordA;
    to->ScrollSpeedU = ScrollSpeedU;
    to->ScrollSpeedV = ScrollSpeedV;
    to->ValueB = ValueB;
    to->ValueC = ValueC;
    to->ValueA = ValueA;
    if (CorrosionMaterial != nullptr)
        to->SetCorrosionMaterial(CorrosionMaterial);
    return 1;
}

uint32_t SCorrosionEmitter::GetMemorySize()
{
    return SParticleEmitter::GetMemorySize() + static_cast<uint32_t>(sizeof(SCorrosionEmitter));
}

void SCorrosionEmitter::SetCorrosionMaterial(SMaterial* material)
{
    if (material == CorrosionMaterial)
        return;
    // The new reference is taken before the old one is dropped, so destroying the old material
    // cannot take the new one with it.
    if (material != nullptr)
        material->AddRef();
    if (CorrosionMaterial != nullptr)
        CorrosionMaterial->Release();
    CorrosionMaterial = material;
}

void SCorrosionEmitter::Start(int32_t /*count*/)
{
    // Drive reads only particle 0, so one is enough.
    SParticleEmitter::Start(1);
}

bool SCorrosionEmitter::MaterialSettled()
{
    SMaterial* m = CorrosionMaterial;
    // A failed load counts as settled, otherwise the emitter would wait forever.
    if (m == nullptr || m->IsLoaded() != 0 || m->IsFailed() != 0)
        return true;
    if (m->IsPending() == 0)
        m->LoadOverlapped(2);
    return false;
}

void SCorrosionEmitter::Update(float dt)
{
    // Returning here also holds the clock, so neither particle nor scroll advances during loading.
    if (Disabled != 0 || !MaterialSettled())
        return;
    SParticleEmitter::Update(dt);
    ISkeletalInstance* instance = SFindDrivenSkeletal(Owner);
    if (instance != nullptr)
        Drive(instance);
    else
        ReleaseDriven();
    m_clock += dt;
    // One period is taken off and the remainder kept: 9.9 + 0.25 becomes 0.15.
    if (m_clock >= CLOCK_PERIOD)
        m_clock -= CLOCK_PERIOD;
}

void SCorrosionEmitter::Drive(ISkeletalInstance* instance)
{
    SSceneNode* node = SSkeletalNode(instance);
    if (UsedSlots <= 0 || Particles.empty() || node == nullptr)
    {
        instance->SetCorrosionMaterial(0, SCorrosionRecord(), nullptr);
        // The pass has just been switched off, so ReleaseDriven has nothing left to undo.
        m_drivenId = -1;
        return;
    }
    // Owner cannot be null here, because the lookup in Update finds no instance without one.
    Owner->ReplaceLocalBox(node->GetLocalBox());
    m_drivenId = static_cast<int32_t>(node->GetObjectId());
    m_drivenMaps = SceneHost().Maps;
    // With a slot in use but its particle not alive, the instance keeps the last record sent.
    if ((Particles[0].flags & SParticle::ALIVE) == 0)
        return;
    SCorrosionRecord record;
    record.mode = CorrosionMode;
    record.wordA = WordA;
    record.wordB = WordB;
    SDrivenParticleColor(*this, Particles[0], record.color);
    record.alpha = record.color[3];
    record.offsetU = ScrollSpeedU * m_clock;
    record.offsetV = ScrollSpeedV * m_clock;
    record.valueA = ValueA;
    record.valueB = ValueB;
    record.valueC = ValueC;
    instance->SetCorrosionMaterial(1, record, CorrosionMaterial);
}

void SCorrosionEmitter::ReleaseDriven()
{
    if (m_drivenId == -1)
        return;
    // If the instance no longer exists, the lookup gives null and only the id is cleared.
    if (ISkeletalInstance* instance = SFindSkeletalById(m_drivenMaps, Owner, m_drivenId))
        instance->SetCorrosionMaterial(0, SCorrosionRecord(), nullptr);
    m_drivenId = -1;
}

void SCorrosionEmitter::StopWithEffect()
{
    Stop();
    if (ISkeletalInstance* instance = SFindDrivenSkeletal(Owner))
        instance->SetCorrosionMaterial(0, SCorrosionRecord(), nullptr);
}

// Nothing is drawn here; the visible result comes from the instance's own pass.
void SCorrosionEmitter::SubmitBatch(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
}
