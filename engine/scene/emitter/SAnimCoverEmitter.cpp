/*
 * Changes the look of the skeletal model found through its owner instead of drawing particles of
 * its own; a single particle supplies colour and life. An update records the model's id, gives the
 * effect the model's box and, when colour is driven, pushes colour and alpha to the model. The
 * batch step then draws the model again with the cover material. The recorded id lets the
 * destructor find the model and undo the replacement.
 */
#include "engine/scene/emitter/SAnimCoverEmitter.h"

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SDrivenParticleColor.h"
#include "engine/scene/emitter/SDrivenSkeletal.h"
#include "engine/scene/emitter/SDriverMaterial.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/sceneapi/ISkeletalInstance.h"

S_IMPLEMENT_CLASS(SAnimCoverEmitter, SParticleEmitter);

SAnimCoverEmitter::SAnimCoverEmitter()
{
    // One slot is enough: the code below reads only Particles[0].
    MaxParticleCount = 1;
}

SAnimCoverEmitter::~SAnimCoverEmitter()
{
    if (CoverReplacesModel != 0)
    {
        // Looked up by id, since a pointer kept from the last update could outlive the model.
        SSceneNode* node = SSkeletalNode(SFindSkeletalById(m_drivenMaps, Owner, m_drivenId));
        auto* instance = dynamic_cast<ISkeletalInstance*>(node);
        if (node != nullptr && instance != nullptr && node->IsAlphaFrozen() == 0)
        {
            instance->SetAttachFlags(instance->GetAttachFlags() & ~1u);
            // A fade in progress is setting the alpha, so it is left to finish.
            if ((node->GetFade()->flags & (SNodeFade::FADING_IN | SNodeFade::FADING_OUT)) == 0)
                instance->SetVisibleAlpha(1.0f);
        }
    }
    SetCoverMaterial(nullptr);
}

void SAnimCoverEmitter::Serialize(SArchive& archive)
{
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SAnimCoverEmitter");
    body.U32(CoverMode);
    body.U32(CoverReplacesModel);
    body.U32(MaterialPass);
    body.U32(ColorDrive);
    SSerializeDriverMaterial(body, CoverMaterial);
}

int32_t SAnimCoverEmitter::CopyTo(SGraphicObject* target)
{
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SAnimCoverEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SAnimCoverEmitter*>(target);
    to->CoverMode = CoverMode;
    to->CoverReplacesModel = CoverReplacesModel;
    to->MaterialPass = MaterialPass;
    to->ColorDrive = ColorDrive;
    // The material is shared with a reference of its own; a source without one leaves the target's
    // in place.
    if (CoverMaterial != nullptr)
        to->SetCoverMaterial(CoverMaterial);
    return 1;
}

uint32_t SAnimCoverEmitter::GetMemorySize()
{
    uint32_t bytes = SParticleEmitter::GetMemorySize() + sizeof(SAnimCoverEmitter);
    if (CoverMaterial != nullptr)
        bytes += CoverMaterial->GetMemorySize();
    return bytes;
}

void SAnimCoverEmitter::SetCoverMaterial(SMaterial* material)
{
    if (material == CoverMaterial)
        return;
    // The new reference is taken before the old is dropped, in case the old material holds the
    // last one to the new.
    if (material != nullptr)
        material->AddRef();
    if (CoverMaterial != nullptr)
        CoverMaterial->Release();
    CoverMaterial = material;
}

void SAnimCoverEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    SParticleEmitter::Update(dt);
    // Cleared first, so an update that finds no model leaves no stale id for the destructor.
    m_drivenId = -1;
    ISkeletalInstance* instance = SFindDrivenSkeletal(Owner);
    SSceneNode* node = SSkeletalNode(instance);
    if (node == nullptr || UsedSlots <= 0 || Particles.empty())
        return;
    Owner->ReplaceLocalBox(node->GetLocalBox());
    m_drivenId = static_cast<int32_t>(node->GetObjectId());
    m_drivenMaps = SceneHost().Maps;
    if (ColorDrive == 0 || (Particles[0].flags & SParticle::ALIVE) == 0)
        return;
    Cover(instance);
}

void SAnimCoverEmitter::Cover(ISkeletalInstance* instance)
{
    SSceneNode* node = SSkeletalNode(instance);
    float color[4];
    if (CoverReplacesModel != 0)
        SDrivenParticleColor(*this, Particles[0], color);
    else
        for (int c = 0; c < 4; ++c)
            color[c] = Particles[0].color[c];
    // The owner's fade scales all four channels, not just alpha.
    if ((Owner->GetFade()->flags & SNodeFade::FADING) != 0)
        for (float& c : color)
            c *= Owner->GetFade()->value;
    if (node->IsAlphaFrozen() == 0)
    {
        // Only bit 0 changes: flags 5 become 4 without replacement, and 4 become 5 with it.
        const uint32_t flags = instance->GetAttachFlags() & ~1u;
        instance->SetAttachFlags(flags | (CoverReplacesModel != 0 ? 1u : 0u));
        // The model fades as the cover appears: a cover alpha of 0.3 leaves the model 0.7.
        if (CoverReplacesModel != 0)
            instance->SetVisibleAlpha(1.0f - color[3]);
        else if ((node->GetFade()->flags & (SNodeFade::FADING_IN | SNodeFade::FADING_OUT)) == 0)
            instance->SetVisibleAlpha(1.0f);
    }
    instance->SetCoveredRecursive(1);
    instance->SetCoverMode(CoverMode & 1u);
    instance->SetCoverColorRecursive(SPackDriverColor(color));
}

// Does not depend on ColorDrive, so the pass is drawn even when no colour is pushed.
void SAnimCoverEmitter::SubmitBatch(IRenderInterface* renderInterface, SViewport* /*view*/)
{
    if (Disabled != 0 || InRange == 0)
        return;
    ISkeletalInstance* instance = SFindDrivenSkeletal(Owner);
    if (instance == nullptr || MaterialPass == 0 || CoverMaterial == nullptr)
        return;
    // A material that is not ready skips this draw and is tried again at the next.
    if (SDriverMaterialReady(CoverMaterial) != 0)
        instance->DrawMaterialPass(renderInterface, CoverMaterial);
}
