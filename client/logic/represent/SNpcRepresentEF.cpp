// The representation's body effects (attached, scripted and over the UI) and
// its cast effects.

#include "client/logic/represent/SNpcRepresent.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcResSet.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/script/IScriptEnv.h"

namespace
{
// Body-effect types.
constexpr int32_t TYPE_ATTACHED = 0;
constexpr int32_t TYPE_SCRIPT = 1;
constexpr int32_t TYPE_UI = 2;
// The position whose effects keep the caller's first value; the others take 1.
constexpr int32_t POS_KEEPS_A = 1;
// Scale percent: the figure height against the standard height.
constexpr int32_t STANDARD_HEIGHT = 170;
constexpr int32_t NO_HEIGHT = -1;
constexpr int32_t FULL_SCALE = 100;
// UI effects: offsets in thousandths of the view, scaled against an 800 x 480 view.
constexpr uint32_t OFFSET_UNIT = 1000;
constexpr uint32_t BASE_WIDTH = 800;
constexpr uint32_t BASE_HEIGHT = 480;
// The play value of a UI effect added as a body effect and of one cast once.
constexpr int32_t UI_VALUE_BODY = 0;
constexpr int32_t UI_VALUE_CAST = 1;
// The position kinds of cast effects: with an offset 3, else 0.
constexpr int32_t CAST_POS_OFFSET = 3;
constexpr int32_t CAST_POS_PLAIN = 0;
constexpr const char* CUR_RP_GLOBAL = "CurNpcRP";

// Null both while the resource set is missing and when the table has no such row, so one null
// check in the callers covers the two cases.
const SNpcBodyEF* BodyEFRow(int32_t id)
{
    const SNpcResSet* res = SGetNpcResSet();
    return res ? res->GetBodyEFRow(id) : nullptr;
}

void LogUiNameTooLong(int32_t id)
{
    SClientLogPrintf("SNpcRepresent: the UI effect name of body effect %d is too long, not played",
                     static_cast<int>(id));
}
} // namespace

// The row is fetched on each call, so the scale follows the current m_figureId. The integer
// division drops the fraction: a height of 200 gives 20000 / 170 = 117, and 85 gives 50.
int32_t SNpcRepresent::GetEFScale() const
{
    SNpcFigureRow row;
    row.Fetch(m_figureId);
    if (!row.IsValid())
        return 0;
    const int32_t height = row.GetInt(SNpcFigureCol::NPC_FIGURE_H);
    return height == NO_HEIGHT ? FULL_SCALE : height * FULL_SCALE / STANDARD_HEIGHT;
}

// Collects what attached and cast effects share: target, scale, shake and the move-to-target
// switch. Callers fill in offsets or a source id afterwards; whatever they leave alone keeps the
// default of SRepresentEFParam. `value` has no influence on the result.
SRepresentEFParam SNpcRepresent::MakeEFParam(int32_t destRepId, int32_t value) const
{
    constexpr float SHAKE_WEAK = 0.3f;
    constexpr float SHAKE_STRONG = 1.0f;
    (void)value;
    SRepresentEFParam param;
    // A destination of -1 turns into 0xFFFFFFFF, the same number that stands for "no node" in
    // GetMainUnitId.
    param.DestRepId = static_cast<uint32_t>(destRepId);
    param.Scale = GetEFScale();
    param.ShakeK = (m_flags & FLAG_STRONG) ? SHAKE_STRONG : SHAKE_WEAK;
    param.MoveToDest = (m_flags & FLAG_EF) ? 1 : 0;
    return param;
}

int32_t SNpcRepresent::AddBodyEF(int32_t id, int32_t a, int32_t b)
{
    const SNpcBodyEF* row = BodyEFRow(id);
    // An empty name rules out only type 0, which has nothing else to play; a script row does its
    // work through its texts and may leave the name empty.
    if (!row || (row->resName[0] == '\0' && row->type == 0))
        return -1;
    // The position comes from the table and indexes m_bodyEFs, so it has to be in range before the
    // loop below.
    if (row->pos < 0 || row->pos >= BODY_EF_POSITIONS)
        return -1;
    SBodyEFSlot* free = nullptr;
    // The loop does not stop at a free slot, because the same id may sit in a later one. `free`
    // therefore ends on the last free slot: in an empty position the first effect takes slot 7,
    // and slot 0 is filled only when the other seven are taken.
    for (SBodyEFSlot& slot : m_bodyEFs[row->pos])
    {
        if (slot.id == id)
            return -1;
        if (slot.id == 0)
            free = &slot;
    }
    if (!free)
        return -1;
    if (row->type != TYPE_ATTACHED && row->type != TYPE_SCRIPT && row->type != TYPE_UI)
        return -1;
    // The name must leave room for its terminator in the fixed record, so NAME_SIZE - 1 characters
    // is the longest that passes. Checking before the slot is taken means a refused effect leaves
    // no trace.
    if (row->type == TYPE_UI &&
        std::strlen(row->resName) >= static_cast<size_t>(SUiEffectRecord::NAME_SIZE))
    {
        LogUiNameTooLong(id);
        return -1;
    }
    // The slot is taken before the effect plays: an add script may add effects of its own.
    free->id = id;
    free->handle = -1;
    const int32_t handle = PlayBodyEF(*row, a, b);
    free->handle = handle;
    // A script effect gives -1 here as well although its slot is now taken; GetBodyEF tells
    // whether an effect is on.
    return handle;
}

// AddBodyEF has already limited the type to the three known ones, so what is neither script nor UI
// is treated as attached.
int32_t SNpcRepresent::PlayBodyEF(const SNpcBodyEF& row, int32_t a, int32_t b)
{
    if (row.type == TYPE_SCRIPT)
    {
        // A script has no handle of its own; the -1 stored for it is not needed later, since
        // StopBodyEF works from the row's remove text.
        RunBodyEFScript(row.scriptAdd);
        return -1;
    }
    if (row.type == TYPE_UI)
        return PlayUiEF(row, UI_VALUE_BODY);
    SRepresentEFParam param = MakeEFParam(-1, 0);
    param.Offset = SPosParameter{row.offsetX, row.offsetY, row.offsetZ};
    // Only effects of position 1 follow the caller's `a`; for another position the value is
    // dropped and the effect is centred. `b` is passed on for every position.
    param.OffSetX =
        row.pos == POS_KEEPS_A ? static_cast<SEffectOffSetX>(a) : TVK_EffectOffSetX_Center;
    param.OffSetY = b;
    return static_cast<int32_t>(
        SGetRepresentUnitServices().PlayAttachedEF(m_mainUnit, row.pos, row.resName, 0, &param));
}

// The counterpart of PlayBodyEF, chosen by the same row type: an attached effect is stopped by
// position and handle, a script effect by running its remove text, a UI effect through the
// graphics facade.
void SNpcRepresent::StopBodyEF(const SNpcBodyEF& row, int32_t id, int32_t handle)
{
    (void)id;
    if (row.type == TYPE_ATTACHED)
    {
        SGetRepresentUnitServices().StopAttachedEF(m_mainUnit, row.pos,
                                                   static_cast<uint32_t>(handle));
    }
    else if (row.type == TYPE_SCRIPT)
    {
        RunBodyEFScript(row.scriptRmv);
    }
    else if (row.type == TYPE_UI && handle != 0)
    {
        if (ILogicGraphic* graphic = SGetLogicGraphic())
            graphic->StopUiEffect(handle);
    }
}

// The row tells which position to search, so an id without a row is not found even if a slot holds
// it. An effect that is not on is ignored and its remove script does not run.
void SNpcRepresent::RmvBodyEF(int32_t id)
{
    const SNpcBodyEF* row = BodyEFRow(id);
    if (!row || row->pos < 0 || row->pos >= BODY_EF_POSITIONS)
        return;
    for (SBodyEFSlot& slot : m_bodyEFs[row->pos])
    {
        if (slot.id != id)
            continue;
        // Copied out because resetting the slot wipes the handle that StopBodyEF still needs.
        const int32_t handle = slot.handle;
        // The slot is freed first: a remove script may add effects again.
        slot = SBodyEFSlot();
        StopBodyEF(*row, id, handle);
        return;
    }
}

void SNpcRepresent::RemoveAllBodyEF()
{
    for (auto& position : m_bodyEFs)
    {
        for (SBodyEFSlot& slot : position)
        {
            // Going through RmvBodyEF stops the effect properly and runs its remove script, which
            // clearing the slot alone would not do.
            if (slot.id >= 1)
                RmvBodyEF(slot.id);
            // RmvBodyEF leaves the slot as it was when the row cannot be found, so the slot is
            // cleared here in any case.
            slot = SBodyEFSlot();
        }
    }
}

int32_t SNpcRepresent::GetBodyEF(int32_t pos, int32_t slot) const
{
    if (pos < 0 || pos >= BODY_EF_POSITIONS || slot < 0 || slot >= BODY_EF_SLOTS)
        return 0;
    return m_bodyEFs[pos][slot].id;
}

// Works only on an effect that is on, because the handle kept in its slot is what names it to the
// unit services.
void SNpcRepresent::ChgBodyEFDir(int32_t id, int32_t a, int32_t b)
{
    const SNpcBodyEF* row = BodyEFRow(id);
    if (!row || row->pos < 0 || row->pos >= BODY_EF_POSITIONS)
        return;
    for (const SBodyEFSlot& slot : m_bodyEFs[row->pos])
    {
        if (slot.id == id)
        {
            SGetRepresentUnitServices().ChgAttachedEFRot(
                m_mainUnit, static_cast<uint32_t>(slot.handle), 0, 0, a, b);
            return;
        }
    }
}

// Takes no slot and keeps no handle, so RmvBodyEF cannot end what is started here. `flag` matters
// only for attached effects.
void SNpcRepresent::CastImdEF(int32_t id, int32_t value, int32_t flag)
{
    const SNpcBodyEF* row = BodyEFRow(id);
    if (!row)
        return;
    if (row->type == TYPE_UI)
    {
        if (std::strlen(row->resName) >= static_cast<size_t>(SUiEffectRecord::NAME_SIZE))
            LogUiNameTooLong(id);
        else
            PlayUiEF(*row, UI_VALUE_CAST);
    }
    else if (row->type == TYPE_SCRIPT)
    {
        // Only the add text runs; with no slot taken, nothing runs the remove text later.
        RunBodyEFScript(row->scriptAdd);
    }
    else if (row->type == TYPE_ATTACHED && row->resName[0] != '\0')
    {
        // `value` serves as the represent id of the target. Unlike PlayBodyEF, the row's offsets
        // are not applied here.
        const SRepresentEFParam param = MakeEFParam(value, value);
        SGetRepresentUnitServices().PlayAttachedEF(m_mainUnit, row->pos, row->resName, flag,
                                                   &param);
    }
}

void SNpcRepresent::CastEF(const char* name, int32_t attach, const SLogicVectorBase* offset,
                           int32_t value)
{
    if (!name || name[0] == '\0')
        return;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    SRepresentEFParam param = MakeEFParam(value, value);
    const SLogicVectorBase delta = offset ? *offset : SLogicVectorBase{0, 0, 0};
    if (attach)
    {
        param.Offset = SPosParameter{delta.x, delta.y, delta.z};
        // The kind depends on the pointer, not on the numbers: an offset of 0, 0, 0 still selects
        // kind 3.
        units.PlayAttachedEF(m_mainUnit, offset ? CAST_POS_OFFSET : CAST_POS_PLAIN, name, 1,
                             &param);
        return;
    }
    // An effect played in the world is not tied to a unit, so its source is named here. It starts
    // from m_pos, the point last stored, not from where the model stands in the scene.
    param.ForceSrcRpId = GetMainUnitId();
    units.PlayOneTimeEffect(name, m_pos.x + delta.x, m_pos.y + delta.y, m_pos.z + delta.z, 0, 0, 0,
                            &param);
}

void SNpcRepresent::ExportCastImdEF(const char* name, int32_t attach, int32_t dx, int32_t dy,
                                    int32_t dz, int32_t value)
{
    // Starts with the unturned offset, which is what CastEF gets when the math helper is missing.
    SLogicVectorBase offset{dx, dy, dz};
    if (const SLogicMath* math = SGetMathUtil())
        math->TransDeltaLocalToWorld(dx, dy, dz, m_direction, 0, 0, &offset.x, &offset.y,
                                     &offset.z);
    CastEF(name, attach, &offset, value);
}

void SNpcRepresent::CastHitEF(const char* name, const int32_t (&values)[7])
{
    SGetRepresentUnitServices().ShowHitEF(m_mainUnit, name, values);
}

void SNpcRepresent::CoverBeatEF(const char* name)
{
    SGetRepresentUnitServices().CoverBeatEF(m_mainUnit, name);
}

// Order matters: the global must be set before the text runs and is set back to nil afterwards, so
// that it does not keep naming a representation that may be destroyed later. The modification mode
// stays on across both writes and the script.
void SNpcRepresent::RunBodyEFScript(const char* text)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (!text || text[0] == '\0' || !env)
        return;
    // Remembered so that the final SetTop drops whatever the script leaves on the stack.
    const int32_t top = env->GetTop();
    env->SetGlobalModiMode(1);
    env->PushObject(SSCRIPTOBJARG(this, "SNpcRepresent")); // representation
    env->SetGlobalByPath(CUR_RP_GLOBAL);                   //
    env->DoString(text);
    env->PushNil();                      // nil
    env->SetGlobalByPath(CUR_RP_GLOBAL); //
    env->SetGlobalModiMode(0);
    env->SetTop(top);
}

// Callers check the name's length first, because the copy into the record would cut a longer one
// short. Being static, it uses neither the figure's scale nor the flags.
int32_t SNpcRepresent::PlayUiEF(const SNpcBodyEF& row, int32_t value)
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    if (!graphic)
        return -1;
    int32_t width = 0;
    int32_t height = 0;
    graphic->GetViewportSize(&width, &height);
    // The view's size and the offsets are taken as unsigned numbers, as the effect's record
    // holds them.
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t h = static_cast<uint32_t>(height);
    SUiEffectRecord record;
    std::snprintf(record.name, sizeof(record.name), "%s", row.resName);
    // With a view 1600 wide, an offset of 250 gives 1600 * 250 / 1000 = 400. Multiplying before
    // dividing keeps the precision.
    record.x = static_cast<int32_t>(w * static_cast<uint32_t>(row.offsetX) / OFFSET_UNIT);
    record.y = static_cast<int32_t>(h * static_cast<uint32_t>(row.offsetY) / OFFSET_UNIT);
    // The third offset is no depth here; any value but 0 just clears the record's flag.
    if (row.offsetZ != 0)
        record.flag = 0;
    record.value = value;
    const int32_t handle = graphic->PlayUiEffectRecord(record);
    // The smaller ratio wins, so the effect fits both ways: a 1280 x 960 view gives min(160, 200)
    // = 160 percent.
    const uint32_t scale = std::min(w * 100u / BASE_WIDTH, h * 100u / BASE_HEIGHT);
    graphic->SetUiEffectScale(handle, static_cast<int32_t>(scale));
    return handle;
}
