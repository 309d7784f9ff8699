/*
 * Starts a timed screen blur through the graphics device when the owner is the scene's focus node
 * and the current quality row allows it. The settings are plain numbers that Serialize, CopyFrom
 * and Reset carry around; Trigger only reads them and keeps no state about a running blur.
 */
#include "engine/scene/trigger/SAnimMoveFuzzyTrigger.h"

#include "engine/base/io/SArchive.h"
#include "engine/graphic/device/SEngineCapabilityTable.h"
#include "engine/scene/trigger/STriggerServices.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// The post processor's timed blur mode the trigger starts.
constexpr int32_t FUZZY_TRIGGER_MODE = 1;
} // namespace

void SAnimMoveFuzzyTrigger::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        // The first and fifth of these seven values are both fuzzyFadeIn. Both places must stay in
        // the writing and reading chains, or the values after them would shift.
        archive.WriteUInt32(fuzzyFadeIn).WriteFloat(fuzzyHoldTime).WriteFloat(fuzzyFadeInTime);
        archive.WriteFloat(fuzzyFadeOutTime).WriteUInt32(fuzzyFadeIn).WriteUInt32(fuzzyFadeOut);
        archive.WriteFloat(fuzzyExtra);
        return;
    }
    archive.ReadUInt32(fuzzyFadeIn).ReadFloat(fuzzyHoldTime).ReadFloat(fuzzyFadeInTime);
    archive.ReadFloat(fuzzyFadeOutTime).ReadUInt32(fuzzyFadeIn).ReadUInt32(fuzzyFadeOut);
    archive.ReadFloat(fuzzyExtra);
}

int32_t SAnimMoveFuzzyTrigger::CopyFrom(SGraphicObject* target)
{
    const int32_t result = SMeshAnimTrigger::CopyFrom(target);
    if (SAnimMoveFuzzyTrigger* copy = STriggerCopyTarget(target, this))
    {
        copy->fuzzyHoldTime = fuzzyHoldTime;
        copy->fuzzyFadeIn = fuzzyFadeIn;
        copy->fuzzyFadeOut = fuzzyFadeOut;
        copy->fuzzyFadeInTime = fuzzyFadeInTime;
        copy->fuzzyFadeOutTime = fuzzyFadeOutTime;
        copy->fuzzyExtra = fuzzyExtra;
    }
    return result;
}

void SAnimMoveFuzzyTrigger::Reset()
{
    SMeshAnimTrigger::Reset();
    fuzzyHoldTime = 0.2f;
    fuzzyFadeIn = 0;
    fuzzyFadeOut = 0;
    fuzzyFadeInTime = 0.0f;
    fuzzyFadeOutTime = 0.0f;
    fuzzyExtra = 1.0f;
}

int32_t SAnimMoveFuzzyTrigger::Trigger(SObject* owner, SMeshAnimChannel* /*channel*/,
                                       float /*prevFrame*/, float /*curFrame*/)
{
    const SSceneHost host = STriggerSceneHost(owner);
    // The test for a null owner is needed besides the comparison: with no focus node, a null owner
    // would compare equal and start the blur.
    if (host.View == nullptr || host.Device == nullptr || owner == nullptr ||
        host.View->GetSceneFocusNode() != dynamic_cast<SGraphicObject*>(owner))
        return 1;
    // Both switches must be on; motion blur alone does nothing when the row draws no post effects.
    const SEngineCapability& row = host.Device->GetQualityTable().Current();
    if (row.UsePostRender == 0 || row.UsePostMotionBlur == 0)
        return 1;
    // The fade-out pair comes before the fade-in pair, each as time and then switch, so the two
    // are easily swapped by mistake.
    host.Device->BeginFuzzy(FUZZY_TRIGGER_MODE, fuzzyHoldTime, fuzzyFadeOutTime,
                            static_cast<int32_t>(fuzzyFadeOut), fuzzyFadeInTime,
                            static_cast<int32_t>(fuzzyFadeIn));
    host.Device->SetSceneFuzzyExtra(fuzzyExtra);
    return 1;
}
