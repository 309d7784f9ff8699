// The NPC's hooks that keep its representation in step with its resource id,
// figures and head info, and the effects and statuses it casts on others.

#include "client/logic/npc/SNpc.h"

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcResSet.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "engine/base/system/STime.h"

namespace
{
constexpr int32_t STATE_RES = 3;
// Bits of the flag word that a resource change keeps, and what each clear one adds to the load.
constexpr uint32_t RP_NO_FADE_IN = SNpc::RP_NO_FADE_IN;
constexpr uint32_t RP_NO_FADE_OUT = SNpc::RP_NO_FADE_OUT;
constexpr uint32_t RP_KEPT = RP_NO_FADE_IN | RP_NO_FADE_OUT;
constexpr uint32_t LOAD_FADE_OUT = 0x20;
constexpr uint32_t LOAD_FADE_IN = 0x40;
constexpr uint32_t LOAD_SHADOW_OWN = 0x6;
constexpr uint32_t LOAD_SHADOW = 0x2;
constexpr uint32_t LOAD_OWN = 0x9;
constexpr uint32_t LOAD_NO_OPTION = 0x80;
// The collision mode of the model units of an NPC in a map.
constexpr int32_t COLLISION_MODE = 3;
// Display dirty bits of the ministun display.
constexpr uint32_t DIRTY_MINISTUN = 0x70;
// The figure slot whose change the own player's scripts are not told of.
constexpr int32_t FIGURE_SLOT_QUIET = 2;
constexpr int32_t UI_MODEL_SLOT = 0;

// The representation flag word of the resource: the template's own when it forces it, else
// the figure row's.
uint32_t FigureFlagWord(int32_t templateId, uint32_t resId)
{
    SNpcTemplateRow row;
    row.Fetch(templateId);
    if (row.IsValid() && row.GetInt(SNpcTemplateCol::NPCTA_FORCE_USE_FIGUREFLAG) != 0)
        return static_cast<uint32_t>(row.GetInt(SNpcTemplateCol::NPCTA_FIGURE_FLAG));
    SNpcFigureRow figure;
    figure.Fetch(static_cast<int32_t>(resId));
    return figure.IsValid() ? static_cast<uint32_t>(figure.GetInt(SNpcFigureCol::NPC_FIGURE_FLAG))
                            : 0;
}

// 1 while the pool slot still holds the NPC of that serial id (scripts may destroy it).
bool StillHere(const SNpc* npc, int32_t poolIndex, uint32_t serial)
{
    // The pool is asked first, so `npc` is read only while the slot still holds that record; the
    // serial then tells a new NPC in the same record from the old one.
    return SNpcPool::Get().GetValidNpc(poolIndex) == npc && npc->GetSerial() == serial;
}
} // namespace

// Clear fade bits in `word` add load flags, while a set shadow bit adds its own. Word 0 with `own`
// 0 and `flag` 1 gives 0x60; with `own` 1 and `flag` 0 it gives 0x60 | 0x9 | 0x80 = 0xE9, and
// RP_LOAD_SHADOW would raise that to 0xEF.
uint32_t SNpc::CalcResLoadFlags(uint32_t word, int32_t own, int32_t flag)
{
    uint32_t flags = 0;
    if ((word & RP_NO_FADE_OUT) == 0)
        flags |= LOAD_FADE_OUT;
    if ((word & RP_NO_FADE_IN) == 0)
        flags |= LOAD_FADE_IN;
    if (word & RP_LOAD_SHADOW)
        flags |= own ? LOAD_SHADOW_OWN : LOAD_SHADOW;
    if (own)
        flags |= LOAD_OWN;
    if (flag == 0)
        flags |= LOAD_NO_OPTION;
    return flags;
}

void SNpc::OnResChged(int32_t unused, int32_t flag)
{
    constexpr float UNIT_SCALE = 1000.0f;
    (void)unused;
    // Saved before the first script call: a script may destroy this NPC, and these copies tell
    // afterwards whether the slot still holds the same one.
    const int32_t poolIndex = m_poolIndex;
    const uint32_t serial = m_serial;
    const uint32_t resId = m_syncStates[STATE_RES];
    // Only the two fade bits outlive a resource change; the others come afresh from the new
    // resource or template.
    m_rpFlag = FigureFlagWord(m_templateId, resId) | (m_rpFlag & RP_KEPT);
    RmvHeadInfo();
    SClientCallScript("OnRepresentEvent", "OnNpcRPDestroy", 0, SSCRIPTOBJARG(this, "SNpc"));
    if (!StillHere(this, poolIndex, serial))
        return;

    const int32_t own = IsClientPlayer();
    const int32_t option = own ? 0 : static_cast<int32_t>((m_rpFlag & RP_LOAD_OPTION) != 0);
    m_represent.Init(static_cast<int32_t>(resId), poolIndex, option,
                     CalcResLoadFlags(m_rpFlag, own, flag));
    if (own)
    {
        // The own player has a second NPC, the model of slot 0, made from the same template.
        // ChgFigure mirrors figures onto it, so it has to exist before the figures are put back
        // below.
        if (SNpcSet* set = SGetNpcSet())
        {
            set->InitModel(UI_MODEL_SLOT, m_templateId);
            if (SNpc* model = set->GetModelNpc(UI_MODEL_SLOT))
                SClientCallScript("OnRepresentEvent", "CreateModel", 0,
                                  SSCRIPTOBJARG(model, "SNpc"));
            if (!StillHere(this, poolIndex, serial))
                return;
        }
    }

    // The representation was started anew, so place, direction and scale have to be pushed into it
    // again.
    m_represent.SetPos(m_pos, 1, 0, 0, -1, -1);
    m_represent.SetDir(static_cast<int32_t>(m_direction), 1, 0, -1, 0);
    // The scale is in thousandths: 1500 is passed on both as 1500 and as 1.5.
    const int32_t scale = GetScaleP();
    m_represent.SetScale(scale, static_cast<float>(scale) / UNIT_SCALE, UNIT_SCALE);
    if (GetMap())
        m_represent.SetLogicCollision(COLLISION_MODE, COLLISION_MODE);

    // Raised after RmvHeadInfo, which zeroes the dirty flags; set any earlier, these would be
    // lost.
    m_dirtyFlags |= DIRTY_ATTRS | DIRTY_LIFE | DIRTY_MANA;
    m_head.MarkBloodTime(SGetMilliSecondes());
    if (own)
        NotifySelfAttrChged();

    // The new model is dressed again: each figure is taken off, then put back on.
    for (int32_t slot = 0; slot < FIGURE_COMMON_COUNT; ++slot)
    {
        // ChgFigure ignores a value equal to the stored one, so putting the figure back directly
        // would never reach the new model. Going through 0 forces it: 7 becomes 0, then 7 again. A
        // slot already at 0 is left alone.
        const int32_t value = static_cast<int32_t>(m_figures[slot]);
        ChgFigure(slot, 0);
        ChgFigure(slot, value);
        if (!StillHere(this, poolIndex, serial))
            return;
    }

    if (own)
    {
        SGetPlayerCtrServices().OnFightChged();
        if (!StillHere(this, poolIndex, serial))
            return;
        if (!SGetMovieSceneServices().IsPlaying())
            SGetRepresentCameraServices().Target(m_represent.GetRPID(), 0);
    }
    m_action->StandIfAlive();
}

void SNpc::ChgRes(int32_t resId)
{
    if (m_syncStates[STATE_RES] == static_cast<uint32_t>(resId))
        return;
    // Stored before the call, since OnResChged reads the resource id from this state.
    m_syncStates[STATE_RES] = static_cast<uint32_t>(resId);
    OnResChged(0, 1);
}

void SNpc::ChgTemplateId(int32_t templateId)
{
    SNpcTemplateRow row;
    row.Fetch(templateId);
    if (!row.IsValid())
        return;
    // Set before ChgRes, since the rebuild looks up the flag word and the slot 0 model by template
    // id. If the new template has the same resource, no rebuild follows.
    m_templateId = templateId;
    ChgRes(row.GetInt(SNpcTemplateCol::NPCTA_RES));
}

void SNpc::ChgFigure(int32_t slot, int32_t value)
{
    if (slot < 0 || slot >= FIGURE_COMMON_COUNT || m_figures[slot] == static_cast<uint32_t>(value))
        return;
    const int32_t poolIndex = m_poolIndex;
    const uint32_t serial = m_serial;
    // Taken before the slot is written, so that the end of the method can tell whether the figure
    // value changed and the run needs refreshing.
    const int32_t figureValue = GetFigureValue();
    m_figures[slot] = static_cast<uint32_t>(value);
    m_represent.SetFigure(slot, value);
    if (IsClientPlayer())
    {
        SNpcSet* set = SGetNpcSet();
        // The model of slot 0 gets the same figure; the test against `this` keeps that model from
        // forwarding to itself.
        SNpc* model = set ? set->GetModelNpc(UI_MODEL_SLOT) : nullptr;
        if (model && model != this)
            model->ChgFigure(slot, value);
        IMovieSceneServices& movies = SGetMovieSceneServices();
        if (movies.IsPlaying())
            movies.OnNpcFigureChged(poolIndex, slot, value);
        if (slot != FIGURE_SLOT_QUIET)
        {
            SClientCallScript("OnRepresentEvent", "SelfRPChged", 0);
            if (!StillHere(this, poolIndex, serial))
                return;
        }
    }
    if (GetFigureValue() != figureValue)
        m_action->RefreshRun();
}

void SNpc::RmvHeadInfo()
{
    constexpr int32_t FUNC_BOSS = 0x100;
    if (ChkFunctionType(FUNC_BOSS))
    {
        if (SNpcSet* set = SGetNpcSet())
            set->ClearBoss(this);
    }
    m_head.HideHead(this, "RmvHeadInfo");
    // Pending display updates go with the head, so code that wants it drawn again must mark the
    // flags afterwards, as OnResChged does.
    m_dirtyFlags = 0;
}

void SNpc::OnMinistunLStateChged()
{
    RaiseHeadEvent("MinistunLStateChged");
    m_dirtyFlags |= DIRTY_MINISTUN;
}

void SNpc::CastEF(int32_t effectId, int32_t unused, SNpc* target, int32_t immediate)
{
    (void)unused;
    const SNpcResSet* res = SGetNpcResSet();
    const SNpcBodyEF* row = res ? res->GetBodyEFRow(effectId) : nullptr;
    if (!row)
        return;
    // -1 stands for no target unit, used when the target is null or no longer valid.
    const int32_t aim = target && target->IsValid() ? target->GetRepresent().GetRPID() : -1;
    if (immediate)
    {
        m_represent.CastImdEF(effectId, aim, 1);
        return;
    }
    // Half the height by integer division: a height of 181 gives 90.
    const SLogicVectorBase offset{-1, -1, GetH() / 2};
    m_represent.CastEF(row->resName, 1, &offset, aim);
}

uint32_t SNpc::AddStatusTo(SNpc* target, int32_t statusId, int32_t b, int32_t c, int32_t d,
                           int32_t e, int32_t f)
{
    if (!target || !target->IsValid())
        return 0;
    // The status is kept in the target's list; this NPC only passes its own index along.
    return target->m_statusList->AddStatus(m_poolIndex, statusId, b, c, d, e, f, 0,
                                           INpcStatusList::KEEP_PERSIST, nullptr);
}
