/*
 * Stands in for the unit services and the graphics facade that the logic reaches through
 * SLogicEnv, so that a test can see what NPC representation code asks of them. Constructing a
 * recorder installs it; from then on calls that change something go to the journal handed in, and
 * a test that gives both recorders the same journal has unit and graphics calls in one record.
 * Queries answer from containers the test fills, and a recorded call never alters those answers.
 * Callbacks handed over are kept rather than run, and the trigger-keeping variant lets the test
 * run them later. The journal is borrowed, so it has to outlive the recorders' use.
 */
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/movie/IRepresentUnitServices.h"
#include "tests/client/logic/actor/bench/TBenchJournal.h"
#include "tests/client/logic/core/TLogicGraphicRecorder.h"
#include "tests/client/logic/support/TNoRepresentUnitServices.h"

// The representation layer's units for the NPC representation tests: unit
// handles 1, 2, ... in the order they are asked for, each with a scene node
// (represent id 100 + handle) unless listed in `noNode`. Every operation that
// changes a unit goes to the journal as "Unit.Operation(handle, args)";
// floats appear in hundredths. Queries answer from the public maps and are
// not journalled. Installed for the object's life.
class TNpcRepresentUnits : public TNoRepresentUnitServices
{
public:
    // The initialiser list reads the installed services into m_replaced before the body overwrites
    // that slot; the other way round the object would remember itself and the destructor could not
    // put the earlier services back.
    explicit TNpcRepresentUnits(TBenchJournal* journal)
        : m_journal(journal), m_replaced(SLogicEnv::Get().representUnitServices)
    {
        SLogicEnv::Get().representUnitServices = this;
    }
    // Puts back the services it replaced: the objects that outlive it still reach units.
    ~TNpcRepresentUnits() override
    {
        // The slot is given back only while it still holds this object, so services installed
        // later are not pushed out. Because m_replaced may itself point to such a fake, nested
        // ones are to be destroyed in the reverse order of their construction.
        if (SLogicEnv::Get().representUnitServices == this)
            SLogicEnv::Get().representUnitServices = m_replaced;
    }
    // SLogicEnv holds the address of this very object. A copy would be a second set of handles and
    // answers that the logic never reaches, so copying is ruled out.
    TNpcRepresentUnits(const TNpcRepresentUnits&) = delete;
    TNpcRepresentUnits& operator=(const TNpcRepresentUnits&) = delete;

    // Turns a float into a whole number so that journal lines compare exactly. Adding a half
    // before the cast, which cuts off the fraction, rounds non-negative values to the nearest: 1.5
    // gives 150, and 0.666 becomes 66.6, then 67.1, then 67.
    static int32_t Hundredths(float value) { return static_cast<int32_t>(value * 100.0f + 0.5f); }

    // Meshes and effects draw on one counter: asking for a mesh, an effect and a mesh gives 1, 2
    // and 3. Creation leaves no journal line, so a test works out a handle by counting both kinds
    // of request.
    int32_t NewMeshUnit() override { return ++m_next; }
    int32_t NewEffectUnit() override { return ++m_next; }
    uint32_t GetRepresentID(int32_t unit) override
    {
        // The set is looked up on each call, so a test can take a unit's node away or give it back
        // midway. Handle 3 answers 103, or 0xFFFFFFFF once 3 is in `noNode`; handles below 1 have
        // no node either. A handle that was never given out still gets an id.
        return unit < 1 || noNode.count(unit) ? 0xFFFFFFFFu : static_cast<uint32_t>(100 + unit);
    }
    // Reports success but leaves `positions` alone: a later GetPosition sees the move only if the
    // test enters it there.
    int32_t SetPosition(int32_t unit, int32_t x, int32_t y, int32_t z) override
    {
        m_journal->Call("Unit.SetPosition", unit, x, y, z);
        return 1;
    }
    int32_t ChgPosition(int32_t unit, int32_t x, int32_t y, int32_t z, int32_t time) override
    {
        m_journal->Call("Unit.ChgPosition", unit, x, y, z, time);
        return 1;
    }
    int32_t GetPosition(int32_t unit, int32_t* x, int32_t* y, int32_t* z) override
    {
        auto found = positions.find(unit);
        // For a unit without an entry the three outputs stay untouched, so the caller has to check
        // the result before it reads them. An entry of (0, 0, 0) is a real position and answers 1.
        if (found == positions.end())
            return 0;
        *x = found->second.x;
        *y = found->second.y;
        *z = found->second.z;
        return 1;
    }
    int32_t GetRotation(int32_t unit, int32_t* yaw, int32_t* pitch, int32_t* roll) override
    {
        auto found = yaws.find(unit);
        // Works like GetPosition: without an entry it answers 0 and writes nothing. With one, only
        // the yaw comes from the test, while pitch and roll are written as 0.
        if (found == yaws.end())
            return 0;
        *yaw = found->second;
        *pitch = 0;
        *roll = 0;
        return 1;
    }
    void SetRotation(int32_t unit, int32_t yaw, int32_t pitch, int32_t roll) override
    {
        m_journal->Call("Unit.SetRotation", unit, yaw, pitch, roll);
    }
    void ChgRotation(int32_t unit, int32_t yaw, int32_t pitch, int32_t roll, int32_t time) override
    {
        m_journal->Call("Unit.ChgRotation", unit, yaw, pitch, roll, time);
    }
    // "Unit.ChgEnv(unit, (velocity), (acceleration))".
    void ChgEnv(int32_t unit, const SPosParameter& velocity,
                const SPosParameter& acceleration) override
    {
        // Each triple is repacked as a logic vector so that the journal shows it as one bracketed
        // group, which keeps the velocity's numbers apart from the acceleration's.
        m_journal->Call("Unit.ChgEnv", unit,
                        SLogicVectorBase{velocity.nX, velocity.nY, velocity.nZ},
                        SLogicVectorBase{acceleration.nX, acceleration.nY, acceleration.nZ});
    }
    void CurveMove(int32_t unit, const char* curve, int32_t time) override
    {
        m_journal->Call("Unit.CurveMove", unit, curve, time);
    }
    void ChgScale(int32_t unit, int32_t first, float scale) override
    {
        m_journal->Call("Unit.ChgScale", unit, first, Hundredths(scale));
    }
    void SetFade(int32_t unit, int32_t a, int32_t time) override
    {
        m_journal->Call("Unit.SetFade", unit, a, time);
    }
    // Depends on `shown` alone. ShowHide is recorded without touching that set, so a test of code
    // that hides a unit and then asks about it has to update the set in between.
    int32_t IsVisible(int32_t unit) override { return shown.count(unit) ? 1 : 0; }
    void ShowHide(int32_t unit, int32_t visible, int32_t mode, int32_t time) override
    {
        m_journal->Call("Unit.ShowHide", unit, visible, mode, time);
    }
    // Only recorded: the handle keeps answering queries afterwards, and since the counter never
    // goes back, no later unit receives the same number.
    void Destory(int32_t unit) override { m_journal->Call("Unit.Destory", unit); }
    void ForcePosition(int32_t unit, int32_t x, int32_t y, int32_t z, const char* action,
                       int32_t value) override
    {
        m_journal->Call("Unit.ForcePosition", unit, x, y, z, action, value);
    }
    int32_t MeshCreate(int32_t unit, int32_t pickFlags, const SRepresentUserData* userData,
                       int32_t report) override
    {
        // User data is optional here. When it is null, -9 fills both of its places, so the line
        // keeps five arguments and the absence can be seen in it.
        m_journal->Call("Unit.MeshCreate", unit, pickFlags, userData ? userData->type : -9,
                        userData ? userData->userIndex : -9, report);
        // The same answer goes to every creation until the test changes the field. The call is
        // recorded first, so a refused creation shows in the journal too.
        return createResult;
    }
    void ResetRes(int32_t unit, int32_t kind, const char* name) override
    {
        m_journal->Call("Unit.ResetRes", unit, kind, name);
    }
    void ExportSetAction(int32_t unit, const char* name, int32_t playKind, int32_t loop,
                         int32_t part, int32_t value, int32_t option, int32_t extra, float rate,
                         int32_t direction) override
    {
        m_journal->Call("Unit.ExportSetAction", unit, name, playKind, loop, part, value, option,
                        extra, Hundredths(rate), direction);
    }
    // "Unit.PlayAttachedEF(unit, pos, name, oneShot, dest, (offset), scale, shake, move, x, y,
    // src)"; answers handles 501, 502, ...
    uint32_t PlayAttachedEF(int32_t unit, int32_t posKind, const char* name, int32_t oneShot,
                            const SRepresentEFParam* p) override
    {
        // The parameter block is read without a check, so callers must pass one. The represent ids
        // are cast to signed, which makes 0xFFFFFFFF, the id of a unit without a node, read as -1.
        // Scale is recorded as it is, while ShakeK goes in as hundredths.
        m_journal->Call("Unit.PlayAttachedEF", unit, posKind, name, oneShot,
                        static_cast<int32_t>(p->DestRepId),
                        SLogicVectorBase{p->Offset.nX, p->Offset.nY, p->Offset.nZ}, p->Scale,
                        Hundredths(p->ShakeK), p->MoveToDest, p->OffSetX, p->OffSetY,
                        static_cast<int32_t>(p->ForceSrcRpId));
        // One counter serves all units: the first effect is 501 and the next 502, even on another
        // unit. This is the number to expect when the code under test later names the effect in
        // StopAttachedEF or SeekAttachedEF.
        return static_cast<uint32_t>(++m_handle);
    }
    void StopAttachedEF(int32_t unit, int32_t kind, uint32_t effectId) override
    {
        m_journal->Call("Unit.StopAttachedEF", unit, kind, effectId);
    }
    int32_t IsActionInSlot(int32_t, const char* name, int32_t) override
    {
        // A listed name answers 0 and any other 1, the opposite sense to IsActionPlayed, so with
        // the set left empty every name answers 1. A null name is looked up as the empty string,
        // because a std::string must not be built from null. Unit and slot play no part.
        return actionsInSlot.count(name ? name : "") ? 0 : 1;
    }
    int32_t PlayOneTimeEffect(const char* name, int32_t x, int32_t y, int32_t z, int32_t r1,
                              int32_t r2, int32_t r3, const SRepresentEFParam* p) override
    {
        // Of the parameter block only the source id is recorded, so a test cannot see the other
        // fields. The block must not be null. The result is a plain 1, not a handle that could be
        // stopped later.
        m_journal->Call("Unit.PlayOneTimeEffect", name, x, y, z, r1, r2, r3,
                        static_cast<int32_t>(p->ForceSrcRpId));
        return 1;
    }
    void SetScale(int32_t unit, int32_t a, float b, float c) override
    {
        m_journal->Call("Unit.SetScale", unit, a, Hundredths(b), Hundredths(c));
    }
    void SetShadow(int32_t unit, int32_t mode) override
    {
        m_journal->Call("Unit.SetShadow", unit, mode);
    }
    void DettachFrom(int32_t unit) override { m_journal->Call("Unit.DettachFrom", unit); }
    void EnableSelEF(int32_t unit, int32_t on) override
    {
        m_journal->Call("Unit.EnableSelEF", unit, on);
    }
    void ResetPickFlag(int32_t unit, int32_t value) override
    {
        m_journal->Call("Unit.ResetPickFlag", unit, value);
    }
    void SetBaseFace(int32_t unit, const char* name) override
    {
        m_journal->Call("Unit.SetBaseFace", unit, name);
    }
    void Pause(int32_t unit, int32_t value) override { m_journal->Call("Unit.Pause", unit, value); }
    void GoOn(int32_t unit) override { m_journal->Call("Unit.GoOn", unit); }
    void Seek(int32_t unit, int32_t time) override { m_journal->Call("Unit.Seek", unit, time); }
    void SetBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b, int32_t c,
                         int32_t d) override
    {
        m_journal->Call("Unit.SetBodyRotation", unit, part, a, b, c, d);
    }
    void ChgBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b, int32_t c, int32_t time,
                         int32_t d) override
    {
        m_journal->Call("Unit.ChgBodyRotation", unit, part, a, b, c, time, d);
    }
    void ForceBodyRotation(int32_t unit, int32_t part, int32_t a, int32_t b, int32_t c,
                           int32_t time, int32_t d) override
    {
        m_journal->Call("Unit.ForceBodyRotation", unit, part, a, b, c, time, d);
    }
    int32_t GetBodyRotation(int32_t unit, int32_t part) override
    {
        auto found = storedRotations.find({unit, part});
        // With no entry for the pair the answer is -1, so a stored rotation of -1 cannot be told
        // from none. SetBodyRotation and its relatives do not fill this map.
        return found == storedRotations.end() ? -1 : found->second;
    }
    int32_t IsActionRestoreDir(int32_t unit, int32_t direction) override
    {
        return restoreDirs.count({unit, direction}) ? 1 : 0;
    }
    const char* GetActionPartName(int32_t, int32_t part) override
    {
        // Listed parts all share the literal name "part", whichever unit is asked, so journal
        // lines built from it do not tell parts apart. Unlisted parts give null, which lets a test
        // cover the path for a model without that part.
        return partNames.count(part) ? "part" : nullptr;
    }
    void QueryNodePoint(int32_t unit, int32_t node, SPosParameter* out) override
    {
        // The angle travels in the middle component, with the other two at 0: an entry of 64 gives
        // (0, 64, 0). Unlike GetPosition this always writes the output, and a missing entry reads
        // the same as an angle of 0.
        auto found = currentAngles.find({unit, node});
        *out = SPosParameter{0, found == currentAngles.end() ? 0 : found->second, 0};
    }
    void Attach(int32_t unit, const char* partName, const char* res) override
    {
        m_journal->Call("Unit.Attach", unit, partName, res);
    }
    void Dettach(int32_t unit, const char* partName) override
    {
        m_journal->Call("Unit.Dettach", unit, partName);
    }
    void SeekAttachedEF(int32_t unit, uint32_t effectId, int32_t time) override
    {
        m_journal->Call("Unit.SeekAttachedEF", unit, effectId, time);
    }
    void EnableCallbackTrigger(int32_t unit, int32_t on) override
    {
        m_journal->Call("Unit.EnableCallbackTrigger", unit, on);
    }
    void EnableCameraShake(int32_t unit, float factor) override
    {
        m_journal->Call("Unit.EnableCameraShake", unit, Hundredths(factor));
    }
    void ForceReleaseRes(int32_t unit, int32_t value) override
    {
        m_journal->Call("Unit.ForceReleaseRes", unit, value);
    }
    void AttachTo(int32_t unit, const char* tag, uint32_t targetId, int32_t a,
                  const char* seat) override
    {
        m_journal->Call("Unit.AttachTo", unit, tag, targetId, a, seat);
    }
    void PlayFaceAct(int32_t unit, const char* name, int32_t value) override
    {
        m_journal->Call("Unit.PlayFaceAct", unit, name, value);
    }
    void ResetSoundScale(int32_t unit, float value) override
    {
        m_journal->Call("Unit.ResetSoundScale", unit, Hundredths(value));
    }
    void ResetSoundType(int32_t unit, int32_t value) override
    {
        m_journal->Call("Unit.ResetSoundType", unit, value);
    }
    void ResetAlpha(int32_t unit, int32_t a, float b) override
    {
        m_journal->Call("Unit.ResetAlpha", unit, a, Hundredths(b));
    }
    void SetActionRate(int32_t unit, const char* name, float rate) override
    {
        m_journal->Call("Unit.SetActionRate", unit, name, Hundredths(rate));
    }
    void SetActionDeltaRate(int32_t unit, float rate) override
    {
        m_journal->Call("Unit.SetActionDeltaRate", unit, Hundredths(rate));
    }
    void EnableMoveRPCtrl(int32_t unit, int32_t value) override
    {
        m_journal->Call("Unit.EnableMoveRPCtrl", unit, value);
    }
    void EnalbeActLoop(int32_t unit, const char* name, int32_t on) override
    {
        m_journal->Call("Unit.EnalbeActLoop", unit, name, on);
    }
    int32_t IsActionPlayed(int32_t, const char* name) override
    {
        // A listed name answers 1 for every unit. Null is looked up as the empty string, as in
        // IsActionInSlot.
        return actionsPlayed.count(name ? name : "") ? 1 : 0;
    }
    void ShowHitEF(int32_t unit, const char* name, const int32_t (&v)[7]) override
    {
        m_journal->Call("Unit.ShowHitEF", unit, name, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    }
    // "Unit.SetActionTrigger(unit, name, cookieA, cookieB, i1, i2, i3, name1, name2, name3)";
    // the callback is kept in `lastTrigger`.
    void SetActionTrigger(int32_t unit, const char* name, SRepresentTriggerCallback callback,
                          uint32_t cookieA, uint32_t cookieB, int32_t i1, int32_t i2, int32_t i3,
                          const char* name1, const char* name2, const char* name3) override
    {
        m_journal->Call("Unit.SetActionTrigger", unit, name, cookieA, cookieB, i1, i2, i3, name1,
                        name2, name3);
        // Each installation overwrites the last, so only the newest callback is left here. Its
        // cookies appear in the journal but are not stored; TTriggerUnits keeps them with the
        // callback for tests that need to fire it.
        lastTrigger = callback;
    }
    void EnableCommonTrigger(int32_t unit, const char* aniName, const char* trigger,
                             int32_t on) override
    {
        m_journal->Call("Unit.EnableCommonTrigger", unit, aniName, trigger, on);
    }
    // "Unit.SetActDoneCallback(unit, name)"; the callback and its user pointer are kept in
    // `lastActDone` and `lastActDoneUser`.
    void SetActDoneCallback(int32_t unit, const char* aniName, SActDoneCallback callback,
                            void* user) override
    {
        m_journal->Call("Unit.SetActDoneCallback", unit, aniName);
        // Callback and user pointer are replaced together and belong together: a test that calls
        // the one passes the other. Neither is in the journal line, which shows only the unit and
        // the animation.
        lastActDone = callback;
        lastActDoneUser = user;
    }

    // What MeshCreate returns; set it before the code under test creates its mesh.
    int32_t createResult = 1;
    std::set<int32_t> noNode;
    // The units that answer as shown on the screen.
    std::set<int32_t> shown;
    std::map<int32_t, SLogicVectorBase> positions;
    // unit -> the model's yaw; a unit without one answers no rotation.
    std::map<int32_t, int32_t> yaws;
    // (unit, part) -> stored rotation; (unit, direction) pairs that are restored; (unit, part) ->
    // the node point's angle.
    std::map<std::pair<int32_t, int32_t>, int32_t> storedRotations;
    std::set<std::pair<int32_t, int32_t>> restoreDirs;
    std::map<std::pair<int32_t, int32_t>, int32_t> currentAngles;
    // Keyed by part alone, so a part listed here has a name on every unit.
    std::set<int32_t> partNames;
    std::set<std::string> actionsInSlot;
    std::set<std::string> actionsPlayed;
    SRepresentTriggerCallback lastTrigger = nullptr;
    SActDoneCallback lastActDone = nullptr;
    void* lastActDoneUser = nullptr;

private:
    TBenchJournal* m_journal;
    IRepresentUnitServices* m_replaced;
    // The last unit handle given out. It is raised before use, so 0 is never a unit's handle.
    int32_t m_next = 0;
    // The last attached-effect handle given out. Starting at 500 keeps effects apart from the low
    // unit handles in the journal.
    int32_t m_handle = 500;
};

// The models' units with every animation trigger the representation installs kept, so that a
// test can fire one on the logic thread as the graphics layer would: the fired record carries
// the trigger's cookies and, as its group, the second of its integers.
class TTriggerUnits : public TNpcRepresentUnits
{
public:
    // What Fire needs to replay one installation. The unit is not passed to the callback; it is
    // there for the test to find the entry it wants.
    struct Trigger
    {
        int32_t unit;
        SRepresentTriggerCallback callback;
        uint32_t cookieA;
        uint32_t cookieB;
        int32_t group;
    };

    using TNpcRepresentUnits::TNpcRepresentUnits;

    void SetActionTrigger(int32_t unit, const char* name, SRepresentTriggerCallback callback,
                          uint32_t cookieA, uint32_t cookieB, int32_t i1, int32_t i2, int32_t i3,
                          const char* name1, const char* name2, const char* name3) override
    {
        // The base call keeps the journal line and `lastTrigger` the same as with the plain fake,
        // so expectations written for one hold for the other.
        TNpcRepresentUnits::SetActionTrigger(unit, name, callback, cookieA, cookieB, i1, i2, i3,
                                             name1, name2, name3);
        // Installing again for the same unit and name adds another entry instead of replacing the
        // first. Of the three integers only the second is kept: with 4, 7 and 9 the group is 7.
        triggers.push_back({unit, callback, cookieA, cookieB, i2});
    }

    // Fires kept trigger `n`; the callback's result.
    uint32_t Fire(size_t n)
    {
        // An index past the end throws std::out_of_range, so a trigger that was never installed
        // fails the test at this point.
        const Trigger& trigger = triggers.at(n);
        SRepresentTriggerRecord fired;
        fired.cookieA = trigger.cookieA;
        fired.groupIdx = trigger.group;
        fired.cookieB = trigger.cookieB;
        // The callback runs at once on the calling thread and receives the first cookie twice, as
        // an argument and inside the record. The entry stays in the list, so the same trigger can
        // be fired again.
        return trigger.callback(0, trigger.cookieA, &fired);
    }

    // In order of installation over all units, which is the order Fire's index follows: the first
    // trigger installed is 0.
    std::vector<Trigger> triggers;
};

// The graphics facade's calls of the NPC representation, journalled as
// "Graphic.Operation(args)"; UI effects answer handles 901, 902, ... and the
// view is `width` x `height`. Installed as the logic's graphics for the
// object's life.
class TNpcRepresentGraphic : public TLogicGraphicRecorder
{
public:
    explicit TNpcRepresentGraphic(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().logicGraphic = this;
    }
    // Leaves the logic without graphics, where TNpcRepresentUnits restores what it replaced. Code
    // that still needs the graphics has to finish before this object goes.
    ~TNpcRepresentGraphic() override { SLogicEnv::Get().logicGraphic = nullptr; }
    TNpcRepresentGraphic(const TNpcRepresentGraphic&) = delete;
    TNpcRepresentGraphic& operator=(const TNpcRepresentGraphic&) = delete;

    void GetViewportSize(int32_t* w, int32_t* h) override
    {
        *w = width;
        *h = height;
    }
    void SetSceneNodeVisible(uint32_t node, int32_t visible, int32_t a, int32_t ms) override
    {
        m_journal->Call("Graphic.SetSceneNodeVisible", node, visible, a, ms);
    }
    void SetAnimationRes(uint32_t node, const char* res) override
    {
        m_journal->Call("Graphic.SetAnimationRes", node, res);
    }
    void PlaySceneNodeAction(const SSceneNodeActionRecord& r) override
    {
        // Rate and blend go through the units' rounding, so a rate of 1.0 reads 100 in Graphic
        // lines just as in Unit lines.
        m_journal->Call("Graphic.PlaySceneNodeAction", r.node, r.name, r.loop, r.value, r.kind,
                        TNpcRepresentUnits::Hundredths(r.rate), r.slot,
                        TNpcRepresentUnits::Hundredths(r.blend));
    }
    void PlayFacialAction(uint32_t node, const char* name, int32_t a, int32_t b,
                          float rate) override
    {
        m_journal->Call("Graphic.PlayFacialAction", node, name, a, b,
                        TNpcRepresentUnits::Hundredths(rate));
    }
    void SceneNodeAttach(uint32_t node, const char* part, const char* res) override
    {
        m_journal->Call("Graphic.SceneNodeAttach", node, part, res);
    }
    void SceneNodeDetach(uint32_t node, const char* part) override
    {
        m_journal->Call("Graphic.SceneNodeDetach", node, part);
    }
    int32_t PlayUiEffectRecord(const SUiEffectRecord& r) override
    {
        m_journal->Call("Graphic.PlayUiEffect", r.name, r.x, r.y, r.flag, r.value);
        // Counts apart from the attached effects, so 901 is the first UI effect however many
        // effects units have played. StopUiEffect and SetUiEffectScale record the handle they are
        // given without checking that it was ever handed out.
        return ++m_handle;
    }
    void StopUiEffect(int32_t handle) override { m_journal->Call("Graphic.StopUiEffect", handle); }
    void SetUiEffectScale(int32_t handle, int32_t percent) override
    {
        m_journal->Call("Graphic.SetUiEffectScale", handle, percent);
    }

    // Read anew on each GetViewportSize call, so a test can change the view's size midway.
    int32_t width = 1600;
    int32_t height = 960;

private:
    TBenchJournal* m_journal;
    int32_t m_handle = 900;
};
