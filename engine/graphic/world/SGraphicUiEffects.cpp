/*
 * Carries UI-effect requests from callers to the SUiEffectManager as argument structs copied by
 * value. Most public methods pack their arguments and give PostCommand an SWorldExec
 * instantiation, which unpacks the struct and calls the matching UiRun function; that function
 * drops the request when the graphic has no manager. PlayUiEffect allocates the id that the
 * steering and stopping calls take. The slot query and the post-processor calls skip the records
 * and act directly on the calling thread.
 */
#include <cstring>

#include "engine/base/core/SObject.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/graphic/ui/SUiEffectManager.h"
#include "engine/graphic/world/SWorldRecord.h"

// The facade's UI-effect operations: each posts its record (or runs at once unthreaded) and the
// render side hands it to the UI effect manager.
namespace
{
struct UiPlayArgs
{
    uint32_t id;
    SUiEffectDesc desc;
    SCallbackPair callback;
};
// Adding or resizing a field changes the record's size and stops the build here, so the number has
// to be updated together with the struct.
static_assert(sizeof(SGraphicRecord<UiPlayArgs>) == 168, "PlayUiEffect's record is 168 bytes");
struct UiIdArgs
{
    int32_t id;
};
static_assert(sizeof(SGraphicRecord<UiIdArgs>) == 24, "StopUiEffect's record is 24 bytes");
struct UiPointArgs
{
    int32_t id;
    int32_t x;
    int32_t y;
};
static_assert(sizeof(SGraphicRecord<UiPointArgs>) == 32, "a point record is 32 bytes");
struct UiMoveArgs
{
    int32_t id;
    int32_t dx;
    int32_t dy;
    uint32_t time;
    int32_t speed;
    SCallbackPair callback;
};
static_assert(sizeof(SGraphicRecord<UiMoveArgs>) == 56, "MoveUiEffect's record is 56 bytes");
struct UiPercentArgs
{
    int32_t id;
    uint32_t percent;
};
// The scale comes before the id, unlike in the other argument structs, so brace initialisation
// must list it first.
struct UiExactScaleArgs
{
    float scale;
    int32_t id;
};
struct UiHideArgs
{
    int32_t id;
    int32_t hide;
};

SUiEffectManager* UiManager(SGraphic* g)
{
    return g->GetUiEffectManager();
}

void UiRunPlay(SGraphic* g, const UiPlayArgs& a)
{
    if (SUiEffectManager* manager = UiManager(g))
    {
        // The arguments arrive const while SWorldText writes into the name, so the terminator is
        // set on a local copy before the manager reads the name.
        UiPlayArgs copy = a;
        SWorldText(copy.desc.name);
        manager->PlayUiEffect(copy.id, copy.desc, copy.callback);
    }
}

void UiRunStop(SGraphic* g, const UiIdArgs& a)
{
    // The manager is also told whether the graphic runs threaded; no other step here passes that
    // on.
    if (SUiEffectManager* manager = UiManager(g))
        manager->StopUiEffect(static_cast<uint32_t>(a.id), g->IsThreaded());
}

void UiRunPos(SGraphic* g, const UiPointArgs& a)
{
    if (SUiEffectManager* manager = UiManager(g))
        manager->SetUiEffectPos(static_cast<uint32_t>(a.id), a.x, a.y);
}

void UiRunMove(SGraphic* g, const UiMoveArgs& a)
{
    if (SUiEffectManager* manager = UiManager(g))
        manager->MoveUiEffect(static_cast<uint32_t>(a.id), a.dx, a.dy, a.time, a.speed, a.callback);
}

void UiRunScale(SGraphic* g, const UiPercentArgs& a)
{
    if (SUiEffectManager* manager = UiManager(g))
        manager->SetUiEffectScale(static_cast<uint32_t>(a.id), a.percent);
}

void UiRunExactScale(SGraphic* g, const UiExactScaleArgs& a)
{
    if (SUiEffectManager* manager = UiManager(g))
        manager->SetUiEffectExactScale(static_cast<uint32_t>(a.id), a.scale);
}

void UiRunHide(SGraphic* g, const UiHideArgs& a)
{
    if (SUiEffectManager* manager = UiManager(g))
        manager->SetHideUiEffect(static_cast<uint32_t>(a.id), a.hide);
}

void UiRunLine(SGraphic* g, const UiPointArgs& a)
{
    if (SUiEffectManager* manager = UiManager(g))
        manager->UpdateUiLineEffect(static_cast<uint32_t>(a.id), a.x, a.y);
}

void UiRunClearAll(SGraphic* g)
{
    if (SUiEffectManager* manager = UiManager(g))
        manager->ClearAllUiPlayOneceEffect();
}
} // namespace

// Returns the new effect's id, or -1 without posting when the name is empty. The id is allocated
// before the post, so the caller has it at once, even if the effect has not started yet. It does
// not prove that the effect exists: UiRunPlay silently does nothing without a manager.
int32_t SGraphic::PlayUiEffect(const SUiEffectDesc& desc, const SCallbackPair& callback)
{
    if (desc.name[0] == '\0')
        return -1;
    UiPlayArgs args{SObject::NewObjectId(), desc, callback};
    // Terminates the name in the record's own copy, since the caller's descriptor is const; a name
    // that fills the whole field loses its last character.
    SWorldText(args.desc.name);
    PostCommand(&SWorldExec<UiPlayArgs, &UiRunPlay>, args, 0, "PlayUiEffect");
    return static_cast<int32_t>(args.id);
}

// Ids are signed in this interface and cast to unsigned in the UiRun step, so the -1 of a refused
// PlayUiEffect would arrive as 4294967295.
void SGraphic::StopUiEffect(int32_t id)
{
    PostCommand(&SWorldExec<UiIdArgs, &UiRunStop>, UiIdArgs{id}, 0, "StopUiEffect");
}

void SGraphic::SetUiEffectPos(int32_t id, int32_t x, int32_t y)
{
    PostCommand(&SWorldExec<UiPointArgs, &UiRunPos>, UiPointArgs{id, x, y}, 0, "SetUiEffectPos");
}

void SGraphic::MoveUiEffect(int32_t id, int32_t dx, int32_t dy, uint32_t time, int32_t speed,
                            const SCallbackPair& callback)
{
    PostCommand(&SWorldExec<UiMoveArgs, &UiRunMove>, UiMoveArgs{id, dx, dy, time, speed, callback},
                0, "MoveUiEffect");
}

void SGraphic::SetUiEffectScale(int32_t id, uint32_t percent)
{
    PostCommand(&SWorldExec<UiPercentArgs, &UiRunScale>, UiPercentArgs{id, percent}, 0,
                "SetUiEffectScale");
}

void SGraphic::SetUiEffectExactScale(int32_t id, float scale)
{
    PostCommand(&SWorldExec<UiExactScaleArgs, &UiRunExactScale>, UiExactScaleArgs{scale, id}, 0,
                "SetUiEffectExactScale");
}

void SGraphic::SetHideUiEffect(int32_t id, int32_t hide)
{
    PostCommand(&SWorldExec<UiHideArgs, &UiRunHide>, UiHideArgs{id, hide}, 0, "SetHideUiEffect");
}

void SGraphic::UpdateUiLineEffect(int32_t id, int32_t x, int32_t y)
{
    // Shares UiPointArgs with SetUiEffectPos; only the UiRunLine template argument makes the
    // record a line update.
    PostCommand(&SWorldExec<UiPointArgs, &UiRunLine>, UiPointArgs{id, x, y}, 0,
                "UpdateUiLineEffect");
}

void SGraphic::ClearAllUiPlayOneceEffect()
{
    // With no arguments to unpack, the record is a bare header and goes through SWorldExecBare,
    // which checks only the graphic pointer.
    SWorldPostBare<&UiRunClearAll>(this, "ClearAllUiPlayOneceEffect");
}

// Reads the manager directly because the result is needed at once. Without a manager it returns 0,
// which looks the same as a layer value of 0.
uint32_t SGraphic::GetUiEffectStreamSlot(uint32_t index)
{
    const SUiEffectManager* manager = m_uiEffects.get();
    return manager != nullptr ? static_cast<uint32_t>(manager->GetLayerValue(index)) : 0;
}

void SGraphic::AddSceneDistortEmitter(IEmitter* emitter)
{
    // The shared pointer is loaded once into a local, so the null test and the call use the same
    // value even if it changes in between.
    if (SRenderPostProcessor* processor = g_PostProcessor.load())
        processor->AddDistortEmitter(emitter);
}

void SGraphic::ApplySceneMotionBlur(float strength)
{
    if (SRenderPostProcessor* processor = g_PostProcessor.load())
        processor->ApplyMotionBlur(strength);
}

void SGraphic::StopSceneMotionBlur()
{
    if (SRenderPostProcessor* processor = g_PostProcessor.load())
        processor->StopMotionBlur();
}
