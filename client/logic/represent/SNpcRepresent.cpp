// The representation's life, its figure parts and its show settings.

#include "client/logic/represent/SNpcRepresent.h"

#include <utility>

#include "client/logic/core/SClientHandles.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcResSet.h"

namespace
{
// The unit's user data kind of an NPC model.
constexpr int32_t USER_KIND_NPC = 1;
// ResetRes takes the mesh kind 2.
constexpr int32_t RES_KIND_MESH = 2;
// The shake of Shake(): duration and two strengths.
constexpr int32_t SHAKE_PROPERTY[3] = {600, 100, 100};
// SetFade modes.
constexpr int32_t FADE_OFF = 0;
} // namespace

// Both units exist from construction on, before Init gives them a figure.
SNpcRepresent::SNpcRepresent()
{
    MakeUnits();
}

SNpcRepresent::~SNpcRepresent()
{
    // An NPC's representation goes with its NPC, a login model's with its scene.
    SClientForgetHandle(this, "SNpcRepresent");
    ReleaseUnits();
}

// Can be called repeatedly: ids already at -1 are skipped, and with nothing held it returns before
// asking for the unit services.
void SNpcRepresent::ReleaseUnits()
{
    if (m_secondUnit == -1 && m_mainUnit == -1)
        return;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    // The exchange puts -1 into the member before DeleteUnit runs, so the same id cannot be
    // deleted twice.
    if (m_secondUnit != -1)
        units.DeleteUnit(std::exchange(m_secondUnit, -1));
    if (m_mainUnit != -1)
        units.DeleteUnit(std::exchange(m_mainUnit, -1));
}

// Fills only ids that are -1, so calling it again neither replaces nor loses a unit that is still
// held.
void SNpcRepresent::MakeUnits()
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    if (m_mainUnit == -1)
        m_mainUnit = units.NewMeshUnit();
    if (m_secondUnit == -1)
        m_secondUnit = units.NewMeshUnit();
}

// Resets only what this object remembers and detaches nothing from the units. That is why Init
// runs Unit first on an initialised representation: its RemoveAllBodyEF has to see the effect
// slots before they are overwritten here.
void SNpcRepresent::ClearState()
{
    m_pos = SLogicVectorBase{0, 0, 0};
    for (int32_t& part : m_parts)
        part = 0;
    for (auto& position : m_bodyEFs)
    {
        for (SBodyEFSlot& slot : position)
            slot = SBodyEFSlot();
    }
    m_direction = -1;
}

// Builds the model for a figure, taking down the previous one first. Returns 0 only when the mesh
// cannot be created; figure 0 counts as success and leaves the representation without a model.
int32_t SNpcRepresent::Init(int32_t figureId, int32_t userValue, int32_t pickFlag, uint32_t flags)
{
    constexpr float SHAKE_WEAK = 0.3f;
    constexpr float SHAKE_STRONG = 1.0f;
    // SetFade modes.
    constexpr int32_t FADE_IN = 1;
    // Released units (ReleaseUnits) are made again.
    MakeUnits();
    if (m_initialised)
        Unit();
    if (figureId == 0)
        return 1;
    m_figureId = figureId;
    // The caller's flags are stored only near the end, so the steps in between, such as SetAction,
    // run with none set.
    m_flags = 0;
    SNpcFigureRow row;
    row.Fetch(figureId);
    const char* res = row.IsValid() ? row.GetStr(SNpcFigureCol::NPC_FIGURE_RES) : "";
    m_pickFlag = pickFlag;
    ClearState();

    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const int32_t main = m_mainUnit;
    SRepresentUserData user;
    user.type = USER_KIND_NPC;
    user.userIndex = userValue;
    // On failure m_initialised is still 0, so the next Init does not take down a model that was
    // never finished.
    if (!units.MeshCreate(main, pickFlag, &user, (flags & FLAG_NO_CREATE_OPTION) == 0 ? 1 : 0))
        return 0;
    if (flags & FLAG_FADE_IN)
        units.SetFade(main, FADE_IN, FADE_MS);
    // With no resource name, from an invalid row or an empty column, the unit is created but
    // hidden.
    if (res && res[0] != '\0')
        units.ResetRes(main, RES_KIND_MESH, res);
    else
        units.ShowHide(main, 0, 0, FADE_MS);
    m_shadowMode = static_cast<int32_t>(flags & FLAG_SHADOW);
    units.SetShadow(main, m_shadowMode);
    units.EnableCallbackTrigger(main, 1);
    SetAction(0, 0, -1, 2, 0, 0, 1.0f);
    m_initialised = 1;
    units.EnableCameraShake(main, (flags & FLAG_STRONG) ? SHAKE_STRONG : SHAKE_WEAK);
    m_flags = flags;
    m_cameraFollow = 0;
    // Each vote starts as 1, since SetVisible hides the units as soon as one of them is 0.
    for (int32_t& vote : m_votes)
        vote = 1;
    SetDir(0, 1);
    const SNpcResSet* resSet = SGetNpcResSet();
    units.SetBaseFace(main, resSet ? resSet->GetCommon().commonNormalFaceName : "");
    return 1;
}

// Takes the model down but keeps both unit ids, so a later Init can build on the same units; only
// ReleaseUnits gives the ids up. The effects are removed before the units they belong to are
// destroyed.
void SNpcRepresent::Unit()
{
    // SetFade modes.
    constexpr int32_t FADE_OUT = 2;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const int32_t main = m_mainUnit;
    units.DettachFrom(main);
    RemoveAllBodyEF();
    // The main unit is hidden with a fade only under FLAG_FADE_OUT, which EnableFade switches; the
    // second unit is given the fade-out mode in either case.
    if (m_flags & FLAG_FADE_OUT)
        units.ShowHide(main, 0, 1, FADE_MS);
    units.Destory(main);
    units.SetFade(m_secondUnit, FADE_OUT, FADE_MS);
    units.Destory(m_secondUnit);
    m_initialised = 0;
    m_figureId = 0;
}

uint32_t SNpcRepresent::GetMainUnitId() const
{
    return SGetRepresentUnitServices().GetRepresentID(m_mainUnit);
}

// Follows the active unit, so the result can change with the body effects, whereas GetMainUnitId
// stays with the main unit.
int32_t SNpcRepresent::GetRPID() const
{
    return static_cast<int32_t>(SGetRepresentUnitServices().GetRepresentID(GetActiveUnit()));
}

// Bypasses the votes and the stored position: the next SetVisible decides again from the votes
// alone.
void SNpcRepresent::ShowMainUnitAt(const SLogicVectorBase& pos, int32_t fadeMs)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.ShowHide(m_mainUnit, 1, 0, fadeMs);
    units.SetPosition(m_mainUnit, pos.x, pos.y, pos.z);
}

// The first effect slot decides: an id of 2 or more selects the second unit, while 0 or 1 stays
// with the main unit.
int32_t SNpcRepresent::GetActiveUnit() const
{
    return m_bodyEFs[0][0].id >= 2 ? m_secondUnit : m_mainUnit;
}

// A vote outside the range reads as 0, the same as a vote to hide.
int32_t SNpcRepresent::GetVote(int32_t vote) const
{
    return vote >= 0 && vote < VOTE_COUNT ? m_votes[vote] : 0;
}

int32_t SNpcRepresent::GetFigurePart(int32_t part) const
{
    return part >= 0 && part < PART_COUNT ? m_parts[part] : 0;
}

// A missing resource set, a missing name and an empty name all become null, so callers need just
// one test.
const char* SNpcRepresent::GetPartName(int32_t part)
{
    const SNpcResSet* res = SGetNpcResSet();
    const char* name = res ? res->GetPartName(part) : nullptr;
    return name && name[0] != '\0' ? name : nullptr;
}

// Replaces what is attached for one part. A change from record 5 to 7 detaches by the part's name,
// looks up record 7 for the current figure and attaches its resource under that name. If the
// record is not found, the old one is still gone and the part stays bare. Returns 0 only for a
// part out of range.
int32_t SNpcRepresent::SetFigure(int32_t part, int32_t record)
{
    if (part < 0 || part >= PART_COUNT)
        return 0;
    if (m_parts[part] == record)
        return 1;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    const char* name = GetPartName(part);
    // Old and new share the part's name, so the old one has to come off first; 0 means that
    // nothing was set before.
    if (m_parts[part] != 0 && name)
        units.Dettach(m_mainUnit, name);
    const SNpcResSet* resSet = SGetNpcResSet();
    const SNpcFigurePart* found =
        resSet ? resSet->GetFigurePart(static_cast<uint32_t>(m_figureId), part, record) : nullptr;
    if (found && name)
        units.Attach(m_mainUnit, name, found->resName);
    // The number is kept even without its record, so that asking again does nothing.
    m_parts[part] = record;
    return 1;
}

// The color is not remembered here, so SetFigure does not apply it again when it changes the part.
void SNpcRepresent::ChgFigureColor(int32_t part, uint32_t color)
{
    if (part < 0 || part >= PART_COUNT)
        return;
    if (const char* name = GetPartName(part))
        SGetRepresentUnitServices().SetPartColor(m_mainUnit, name, color);
}

// Stores one vote and then counts them all: the units are shown only while no vote is 0. If two
// votes are 0, setting one of them back to 1 still leaves the units hidden.
void SNpcRepresent::SetVisible(int32_t vote, int32_t value, int32_t a, int32_t b)
{
    if (vote < 0 || vote >= VOTE_COUNT)
        return;
    m_votes[vote] = value;
    int32_t shown = 1;
    for (int32_t each : m_votes)
    {
        if (each == 0)
            shown = 0;
    }
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.ShowHide(m_mainUnit, shown, a, b);
    units.ShowHide(m_secondUnit, shown, a, b);
}

// Asks the main unit itself instead of working the answer out from the votes.
int32_t SNpcRepresent::IsVisible() const
{
    return SGetRepresentUnitServices().IsVisible(m_mainUnit);
}

// Switching on only sets the flag, which takes effect when Unit hides the model. Switching off
// also ends the fade of both units at once.
void SNpcRepresent::EnableFade(int32_t on)
{
    if (on)
    {
        m_flags |= FLAG_FADE_OUT;
        return;
    }
    m_flags &= ~FLAG_FADE_OUT;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.SetFade(m_mainUnit, FADE_OFF, FADE_MS);
    units.SetFade(m_secondUnit, FADE_OFF, FADE_MS);
}

void SNpcRepresent::EnableSelEF(int32_t on)
{
    SGetRepresentUnitServices().EnableSelEF(m_mainUnit, on);
}

// Acts on the main unit directly and leaves the flag kept by EnableFade as it is.
void SNpcRepresent::Fade(int32_t mode, int32_t ms)
{
    SGetRepresentUnitServices().SetFade(m_mainUnit, mode, ms);
}

void SNpcRepresent::EnableCommonTrigger(const char* aniName, const char* trigger, int32_t on)
{
    SGetRepresentUnitServices().EnableCommonTrigger(m_mainUnit, aniName, trigger, on);
}

void SNpcRepresent::ResetAlpha(int32_t a, float b)
{
    SGetRepresentUnitServices().ResetAlpha(m_mainUnit, a, b);
}

void SNpcRepresent::ResetPickFlag(int32_t value)
{
    m_pickFlag = value;
    SGetRepresentUnitServices().ResetPickFlag(m_mainUnit, value);
}

void SNpcRepresent::EnableSound(int32_t on)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.EnableSound(m_mainUnit, on);
    units.EnableSound(m_secondUnit, on);
}

void SNpcRepresent::ForceReleaseRes(int32_t value)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.ForceReleaseRes(m_mainUnit, value);
    units.ForceReleaseRes(m_secondUnit, value);
}

// Mode 0 clears the shadow flag, 2 sets it together with FLAG_SHOW_MODE2, and any other value sets
// it and clears FLAG_SHOW_MODE2. The units receive the mode as given, not the flags.
void SNpcRepresent::SetShowMode(int32_t mode)
{
    if (mode == 0)
        m_flags &= ~FLAG_SHADOW;
    else if (mode == 2)
        m_flags |= FLAG_SHADOW | FLAG_SHOW_MODE2;
    else
        m_flags = (m_flags | FLAG_SHADOW) & ~FLAG_SHOW_MODE2;
    m_shadowMode = mode;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.SetShadow(m_mainUnit, mode);
    units.SetShadow(m_secondUnit, mode);
}

// Changes only the stored flag; nothing is sent to the units here.
void SNpcRepresent::SetFlag10(int32_t on)
{
    if (on)
        m_flags |= FLAG_EF;
    else
        m_flags &= ~FLAG_EF;
}

void SNpcRepresent::SetAutoCameraFollow(int32_t value)
{
    // A repeated value is not sent again. Init sets the stored value back to 0, so a nonzero value
    // after it reaches the unit even if it was in use before.
    if (value == m_cameraFollow)
        return;
    SGetRepresentUnitServices().SetAutoCameraFollow(m_mainUnit, value);
    m_cameraFollow = value;
}

// Both units get the value, so it holds whichever one GetActiveUnit picks.
void SNpcRepresent::SetCollisionFlag(int32_t value)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.SetCollisionFlag(m_mainUnit, value);
    units.SetCollisionFlag(m_secondUnit, value);
}

void SNpcRepresent::SetLogicCollision(int32_t a, int32_t b)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.SetLogicCollision(m_mainUnit, a, b);
    units.SetLogicCollision(m_secondUnit, a, b);
}

void SNpcRepresent::EnableMoveRPCtrl(int32_t value)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.EnableMoveRPCtrl(m_mainUnit, value);
    units.EnableMoveRPCtrl(m_secondUnit, value);
}

void SNpcRepresent::SetScale(int32_t a, float b, float c)
{
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.SetScale(m_secondUnit, a, b, c);
    units.SetScale(m_mainUnit, a, b, c);
}

void SNpcRepresent::ChgScale(int32_t a, float b, float c)
{
    // The units' change of scale takes no third value.
    (void)c;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    units.ChgScale(m_secondUnit, a, b);
    units.ChgScale(m_mainUnit, a, b);
}

void SNpcRepresent::Shake()
{
    ExportShake(SHAKE_PROPERTY[0], SHAKE_PROPERTY[1], SHAKE_PROPERTY[2]);
}

void SNpcRepresent::ExportShake(int32_t a, int32_t b, int32_t c)
{
    SGetRepresentUnitServices().Shake(m_mainUnit, a, b, c);
}

// Turns a unit into its representation id and leaves the check for a missing one to AttachToNode.
void SNpcRepresent::AttachTo(const char* pointName, const char* text, int32_t unit)
{
    AttachToNode(pointName, text, SGetRepresentUnitServices().GetRepresentID(unit));
}

void SNpcRepresent::AttachToNode(const char* pointName, const char* text, uint32_t targetId)
{
    // Without a target the call ends here and an existing attachment stays as it is.
    if (targetId == SRepresentEFParam::NO_UNIT)
        return;
    SGetRepresentUnitServices().AttachTo(m_mainUnit, pointName, targetId, 1, text);
}

void SNpcRepresent::DettachFrom()
{
    SGetRepresentUnitServices().DettachFrom(m_mainUnit);
}

// Goes to the main unit only, like the base face that Init sets.
void SNpcRepresent::PlayFaceAct(const char* name, int32_t value)
{
    SGetRepresentUnitServices().PlayFaceAct(m_mainUnit, name, value);
}

void SNpcRepresent::ResetSoundType(int32_t value)
{
    SGetRepresentUnitServices().ResetSoundType(m_mainUnit, value);
}

// Reaches the main unit only, while EnableSound switches both.
void SNpcRepresent::ResetSoundScale(float value)
{
    SGetRepresentUnitServices().ResetSoundScale(m_mainUnit, value);
}
