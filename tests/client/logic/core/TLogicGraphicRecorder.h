/*
 * Stands in for the graphics side of the logic, so that tests can check which operations were
 * requested, with which arguments and in which order. Most overrides pass their arguments to
 * `Call`, which formats them through the `Put` overloads and appends one text to `Calls`. Reads
 * and creations also return values that a test sets beforehand in public fields such as `Answer`
 * or `NextEffect`. Callbacks handed in are kept, so a test can fire them later. Time dilation,
 * sound rate, debug lines and navigation loads go to lists of their own, so their order relative
 * to `Calls` is not kept.
 */
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/movie/SRepresentRecords.h"
#include "engine/sceneapi/INavigation.h"
#include "tests/client/logic/support/TNoLogicGraphic.h"

// Records the graphics calls of the logic in their order. The scene-node and image-unit
// operations are journalled in `Calls` as "Operation(arg, arg, ...)": names and null pointers
// print as text and null, records as {members}, addresses as numbers.
class TLogicGraphicRecorder : public TNoLogicGraphic
{
public:
    // One argument as the journal prints it.
    static void Put(std::ostringstream& out, const char* text) { out << (text ? text : "null"); }
    static void Put(std::ostringstream& out, const std::string& text) { out << text; }
    // Addresses differ from run to run, so an expected text has to be built from the same pointer
    // converted to a number; only null has a fixed form.
    static void Put(std::ostringstream& out, const void* address)
    {
        if (address)
            out << reinterpret_cast<uintptr_t>(address);
        else
            out << "null";
    }
    static void Put(std::ostringstream& out, void* address)
    {
        Put(out, static_cast<const void*>(address));
    }
    static void Put(std::ostringstream& out, int32_t value) { out << value; }
    static void Put(std::ostringstream& out, uint32_t value) { out << value; }
    // Uses the stream's default of six significant digits: 0.5 prints as 0.5, 1.0 as 1, and
    // 1234567.0 as 1.23457e+06. Expected texts must follow this rounding.
    static void Put(std::ostringstream& out, float value) { out << value; }
    // The braces keep a position together as one argument: x 1, y 2, z 3 prints as {1, 2, 3}.
    static void Put(std::ostringstream& out, const SPosParameter& p)
    {
        out << "{" << p.nX << ", " << p.nY << ", " << p.nZ << "}";
    }
    // The order is pitch, yaw, roll, whatever order the record declares them in.
    static void Put(std::ostringstream& out, const SRotParameter& r)
    {
        out << "{" << r.nPitch << ", " << r.nYaw << ", " << r.nRoll << "}";
    }
    // Prints the first argument bare and puts a separator before each later one, so no comma
    // trails. The comma fold runs left to right, which keeps the argument order: 7, 250 becomes
    // "7, 250".
    template <typename First, typename... Rest>
    static void PutAll(std::ostringstream& out, const First& first, const Rest&... rest)
    {
        Put(out, first);
        ((out << ", ", Put(out, rest)), ...);
    }
    // Builds the whole entry before storing it: `Call("SeekSceneNode", node, time)` with 7 and 250
    // appends "SeekSceneNode(7, 250)". An argument type without a fitting `Put` overload fails to
    // compile.
    template <typename... Args> void Call(const char* op, const Args&... args)
    {
        // A new stream for each call, so no text or format setting carries over from the previous
        // entry.
        std::ostringstream out;
        out << op << "(";
        // `PutAll` needs at least one argument, so for an empty pack the call must be left out at
        // compile time, not merely skipped at run time.
        if constexpr (sizeof...(Args) > 0)
            PutAll(out, args...);
        out << ")";
        Calls.push_back(out.str());
    }
    // The journalled calls of operation `op`.
    std::vector<std::string> CallsOf(const std::string& op) const
    {
        std::vector<std::string> found;
        for (const auto& call : Calls)
        {
            // The opening parenthesis is part of the comparison, so that "MoveSceneNode" does not
            // also find "MoveSceneNodeByDesc": 14 characters are compared, the name's 13 and the
            // parenthesis.
            if (call.compare(0, op.size() + 1, op + "(") == 0)
                found.push_back(call);
        }
        return found;
    }

    void SetTimeDeltaDilation(float scale) override { Dilations.push_back(scale); }
    void SetSoundPlayRate(float rate) override { PlayRates.push_back(rate); }
    void ReservedSlot178(int32_t line, const char* text) override
    {
        // A null text is stored as "(null)" here, unlike the plain "null" of the journal.
        Lines.emplace_back(line, text ? text : "(null)");
    }
    // Records the call and hands out `Navigation` (one more reference), null when unset.
    INavigation* LoadNavigation(const char* resName, int32_t* out, uint64_t size,
                                int32_t flags) override
    {
        // Reads the value the caller put behind `out` before the call and writes nothing back. A
        // recorded -1 can therefore mean either a null pointer or a real -1.
        NavigationLoads.push_back({resName ? resName : "(null)", out ? *out : -1, size, flags});
        // The caller receives a reference of its own to release, while the recorder's pointer
        // stays borrowed. Without this the caller's release would use up the owner's reference.
        if (Navigation)
            Navigation->AddRef();
        return Navigation;
    }

    // The texts sent as debug line `line`, in order.
    std::vector<std::string> TextsOf(int32_t line) const
    {
        std::vector<std::string> texts;
        for (const auto& entry : Lines)
        {
            // Compares the line number only; repeated texts on the same line are all kept.
            if (entry.first == line)
                texts.push_back(entry.second);
        }
        return texts;
    }

    void SetSceneNodeVisible(uint32_t node, int32_t visible, int32_t a, int32_t ms) override
    {
        Call("SetSceneNodeVisible", node, visible, a, ms);
    }
    // The id is signed here, while most node operations take an unsigned one. An id with all bits
    // set prints as -1 in this entry but as 4294967295 in theirs.
    void DestroySceneNode(int32_t id) override { Call("DestroySceneNode", id); }
    void PlayFacialAction(uint32_t node, const char* name, int32_t a, int32_t b,
                          float rate) override
    {
        Call("PlayFacialAction", node, name, a, b, rate);
    }
    void SetNodeEventCallBackFun(SNodeEventCallBack callback) override
    {
        // Kept so that a test can raise node events itself; a later call replaces it, also with
        // null. The journal shows only whether one was set, since an address would make the text
        // unstable.
        NodeCallback = callback;
        Call("SetNodeEventCallBackFun", callback ? "set" : "null");
    }
    void SetSceneNodePos(uint32_t node, const SPosParameter& pos) override
    {
        Call("SetSceneNodePos", node, pos);
    }
    // Only the queried address is journalled. All three outputs are written unconditionally, so
    // the caller must pass valid pointers.
    void GetSceneNodePos(void* address, int32_t* x, int32_t* y, int32_t* z) override
    {
        Call("GetSceneNodePos", address);
        *x = Answer[0], *y = Answer[1], *z = Answer[2];
    }
    // Answers from the same `Answer` as the position read, so a test that needs the two to differ
    // must change the field between the calls.
    void GetSceneNodeScreenPos(void* address, int32_t* x, int32_t* y, int32_t* z) override
    {
        Call("GetSceneNodeScreenPos", address);
        *x = Answer[0], *y = Answer[1], *z = Answer[2];
    }
    // The three answers are handed out in parameter order, so `Answer[0]` goes to `p`, whatever
    // the address.
    void GetSceneNodeRotation(void* address, int32_t* p, int32_t* q, int32_t* r) override
    {
        Call("GetSceneNodeRotation", address);
        *p = Answer[0], *q = Answer[1], *r = Answer[2];
    }
    void AddMovement(uint32_t node, const SPosParameter& pos, int32_t mode) override
    {
        Call("AddMovement", node, pos, mode);
    }
    void MoveSceneNode(uint32_t node, const SPosParameter& pos, int32_t time) override
    {
        Call("MoveSceneNode", node, pos, time);
    }
    // The descriptor's layout depends on `type`, so only its address is printed; its contents
    // cannot be checked from the journal.
    void MoveSceneNodeByDesc(uint32_t node, int32_t type, const void* desc) override
    {
        Call("MoveSceneNodeByDesc", node, type, desc);
    }
    void MoveSceneNodeByCameraAction(const char* curve, uint32_t node, int32_t a, int32_t b,
                                     int32_t c) override
    {
        Call("MoveSceneNodeByCameraAction", curve, node, a, b, c);
    }
    // The record is flattened into separate arguments without braces, so the entry has six
    // arguments with the node.
    void ForceNodePosition(uint32_t node, const SForceNodePosRecord& r) override
    {
        Call("ForceNodePosition", node, r.name, r.x, r.y, r.z, r.mode);
    }
    // The array reference fixes the length at six, so the indexes below are always in range and
    // each value becomes an argument of its own.
    void SetSceneNodeKinematics(uint32_t node, const int32_t (&v)[6]) override
    {
        Call("SetSceneNodeKinematics", node, v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    void EnableSceneNodeSound(uint32_t node, int32_t on) override
    {
        Call("EnableSceneNodeSound", node, on);
    }
    void SetSceneNodeRotation(uint32_t node, const SRotParameter& rot) override
    {
        Call("SetSceneNodeRotation", node, rot);
    }
    void RotateSceneNode(uint32_t node, const SRotParameter& rot, int32_t time) override
    {
        Call("RotateSceneNode", node, rot, time);
    }
    void SetSceneNodeScale(uint32_t node, float scale) override
    {
        Call("SetSceneNodeScale", node, scale);
    }
    // `time` is a float here, unlike the integer time of the move and rotate operations, so a
    // fraction such as 1.5 shows up in the journal.
    void ChangeSceneNodeScale(uint32_t node, float scale, float time) override
    {
        Call("ChangeSceneNodeScale", node, scale, time);
    }
    void SetSceneNodeProperty(uint32_t node, int32_t kind,
                              const SSceneNodePropertyValues& v) override
    {
        Call("SetSceneNodeProperty", node, kind, v.values[0], v.values[1], v.values[2], v.factor);
    }
    void SetSceneNodePickFlags(uint32_t node, uint32_t flags) override
    {
        Call("SetSceneNodePickFlags", node, flags);
    }
    // Geometry and data are printed as addresses only and are never read, so a test may pass any
    // pointer values it can recognise later.
    void ResetSceneNodeCollision(uint32_t node, ILogicGeometry* geometry, void* data) override
    {
        Call("ResetSceneNodeCollision", node, static_cast<const void*>(geometry), data);
    }
    void EnableViewFocusRotByCamera(int32_t on) override { Call("EnableViewFocusRotByCamera", on); }
    void AttachSceneNodeTo(uint32_t first, uint32_t second, const char* point, int32_t tag,
                           const char* extra) override
    {
        Call("AttachSceneNodeTo", first, second, point, tag, extra);
    }
    void DetachSceneNodeFrom(uint32_t first, uint32_t second, int32_t destroy) override
    {
        Call("DetachSceneNodeFrom", first, second, destroy);
    }
    void ShakeNode(uint32_t node, const SShakeNodeProperty& p) override
    {
        Call("ShakeNode", node, p.uDuration, p.Power, p.FreqPower);
    }
    void SeekSceneNode(uint32_t node, int32_t time) override { Call("SeekSceneNode", node, time); }
    void SetDefaultFaceAction(uint32_t node, const char* name) override
    {
        Call("SetDefaultFaceAction", node, name);
    }
    void PauseSceneNode(uint32_t node, int32_t time) override
    {
        Call("PauseSceneNode", node, time);
    }
    void GoOnSceneNode(uint32_t node, int32_t value) override
    {
        Call("GoOnSceneNode", node, value);
    }
    void EnableSceneNodeSoundRollOff(uint32_t node, int32_t value) override
    {
        Call("EnableSceneNodeSoundRollOff", node, value);
    }
    void SetSceneNodeSoundVolume(uint32_t node, float volume) override
    {
        Call("SetSceneNodeSoundVolume", node, volume);
    }
    void SetSceneNodeForceReleaseResource(uint32_t node, int32_t value) override
    {
        Call("SetSceneNodeForceReleaseResource", node, value);
    }
    // The result pointer and the candidate nodes do not appear in the journal text; the nodes are
    // found in `PickedNodes` and only their count is printed.
    void PickSceneNodes(const char* mapName, int32_t x, int32_t y, uint32_t mask, int32_t options,
                        const SLogicVectorBase* extra, void* const* nodes, int32_t count,
                        SScenePickResult* result) override
    {
        Call("PickSceneNodes", mapName, x, y, mask, options, static_cast<const void*>(extra),
             count);
        // Replaces the list of the previous pick, so only the latest candidates can be inspected.
        // `nodes` must hold at least `count` pointers; a count of 0 leaves the list empty.
        PickedNodes.assign(nodes, nodes + count);
        *result = PickAnswer;
    }
    // The record is written out field by field in a fixed order, and also when no effect will be
    // handed out, so the attempt itself stays visible.
    uint32_t PlayEffect(const SPlayEffectRecord& r) override
    {
        Call("PlayEffect", r.name, r.attachMode, r.oneShot, r.node, r.posKind, r.x, r.y, r.z,
             r.moveToDest, r.destId, r.destX, r.destY, r.destZ, r.scale, r.shakeK, r.offsetX,
             r.offsetY, r.last);
        // Starting from 500, the first effect gets 500 and the next 501. The no-node value is
        // returned without counting on, so every later effect fails too until a test sets another
        // id.
        return NextEffect == SRepresentUnitNoNode ? NextEffect : NextEffect++;
    }
    void StopPlayEffect(uint32_t node) override { Call("StopPlayEffect", node); }
    int32_t CreateImageUnit(const char* name) override
    {
        Call("CreateImageUnit", name);
        // Counts like the effects: 70, then 71. At -1 it stays at -1, because counting on would
        // make 0 look like a valid image.
        return NextImage == -1 ? -1 : NextImage++;
    }
    void DestoryImageUnit(int32_t image) override { Call("DestoryImageUnit", image); }
    void SetImageUnitType(int32_t image, int32_t type) override
    {
        Call("SetImageUnitType", image, type);
    }
    void SetImageUnitPos(int32_t image, int32_t x, int32_t y, int32_t z) override
    {
        Call("SetImageUnitPos", image, x, y, z);
    }
    void ChangeImageUnitPos(int32_t image, int32_t x, int32_t y, int32_t z, int32_t time,
                            int32_t accelerated) override
    {
        Call("ChangeImageUnitPos", image, x, y, z, time, accelerated);
    }
    void SetImageUnitRot(int32_t image, float rot) override { Call("SetImageUnitRot", image, rot); }
    void ChangeImageUnitRot(int32_t image, float rot, int32_t time) override
    {
        Call("ChangeImageUnitRot", image, rot, time);
    }
    void SetImageUnitAlpha(int32_t image, float alpha) override
    {
        Call("SetImageUnitAlpha", image, alpha);
    }
    void ChangeImageUnitAlpha(int32_t image, float a, float b, int32_t time) override
    {
        Call("ChangeImageUnitAlpha", image, a, b, time);
    }
    void SetImageUnitScale(int32_t image, float sx, float sy) override
    {
        Call("SetImageUnitScale", image, sx, sy);
    }
    // The time stands before the two scales, unlike in the other timed image changes, and the
    // journal keeps that order.
    void ChangeImageUnitScale(int32_t image, int32_t time, float sx, float sy) override
    {
        Call("ChangeImageUnitScale", image, time, sx, sy);
    }
    void SeekImageUnitImage(int32_t image, int32_t time) override
    {
        Call("SeekImageUnitImage", image, time);
    }

    int32_t CreateAnimation(int32_t flags) override
    {
        Call("CreateAnimation", flags);
        // With the default of -1 no node is made, so a test that needs animated nodes must set
        // `NextAnimation` first; effects and image units succeed without such a step.
        return NextAnimation == -1 ? -1 : NextAnimation++;
    }
    void SetAnimationRes(uint32_t node, const char* res) override
    {
        Call("SetAnimationRes", node, res);
    }
    // The node comes from the record, yet it is printed first so that the entry reads like those
    // of the other operations. The three rotation values end the line without braces.
    void PlaySceneNodeAction(const SSceneNodeActionRecord& r) override
    {
        Call("PlaySceneNodeAction", r.node, r.name, r.loop, r.kind, r.slot, r.rate, r.value,
             r.blend, r.option, r.flags, r.rotation[0], r.rotation[1], r.rotation[2]);
    }
    void SceneNodeAttach(uint32_t node, const char* part, const char* res) override
    {
        Call("SceneNodeAttach", node, part, res);
    }
    void SceneNodeDetach(uint32_t node, const char* part) override
    {
        Call("SceneNodeDetach", node, part);
    }
    void StopSceneNodeAction(uint32_t node, const char* name, uint32_t value) override
    {
        Call("StopSceneNodeAction", node, name, value);
    }
    void SetSceneNodeActionRate(uint32_t node, const char* name, float rate,
                                uint32_t value) override
    {
        Call("SetSceneNodeActionRate", node, name, rate, value);
    }
    void SetSceneNodeKinematicsTimeK(uint32_t node, float factor) override
    {
        Call("SetSceneNodeKinematicsTimeK", node, factor);
    }
    void SetSceneNodeActionRotation(uint32_t node, const SRotParameter& rot, int32_t part,
                                    int32_t mask) override
    {
        Call("SetSceneNodeActionRotation", node, rot, part, mask);
    }
    // The part stands before the rotation here, while the action rotation calls print it after.
    void ForceNodeRotation(uint32_t node, int32_t part, const SRotParameter& rot,
                           int32_t time) override
    {
        Call("ForceNodeRotation", node, part, rot, time);
    }
    void ChangeSceneNodeActionRotation(uint32_t node, const SRotParameter& rot, int32_t time,
                                       int32_t part, int32_t mask) override
    {
        Call("ChangeSceneNodeActionRotation", node, rot, time, part, mask);
    }
    void EnableUseInputSpeed(uint32_t node, int32_t on) override
    {
        Call("EnableUseInputSpeed", node, on);
    }
    void SetSceneNodeOffsetHeight(uint32_t node, int32_t h) override
    {
        Call("SetSceneNodeOffsetHeight", node, h);
    }
    void SeekControlAction(uint32_t node, const char* name, int32_t time, int32_t seekType,
                           int32_t d) override
    {
        Call("SeekControlAction", node, name, time, seekType, d);
    }
    // The node is followed by the descriptor's action name, position, frame and move type, as
    // plain arguments.
    void SetSceneNodeMoveType(uint32_t node, const SNodeMoveTypeDesc& d) override
    {
        Call("SetSceneNodeMoveType", node, d.ActionName, d.Position, d.Frame, d.MoveType);
    }
    void EndNodeActionLooping(uint32_t node, const SNodeActionLoop& d) override
    {
        Call("EndNodeActionLooping", node, d.ActionName, d.uLoopTriggerIdx);
    }
    void EnableSceneNodeActionLoop(uint32_t node, const char* name, int32_t loop) override
    {
        Call("EnableSceneNodeActionLoop", node, name, loop);
    }
    void StopAttachedEffect(uint32_t node, uint32_t effectId, int32_t kind) override
    {
        Call("StopAttachedEffect", node, effectId, kind);
    }
    void SetBeatenEffectName(uint32_t node, const char* name) override
    {
        Call("SetBeatenEffectName", node, name);
    }
    void EnableSceneNodeVisibleAlpha(uint32_t node, int32_t on, float alpha) override
    {
        Call("EnableSceneNodeVisibleAlpha", node, on, alpha);
    }
    void WakeUpSceneNodeTrigger(uint32_t node, int32_t flag, const char* trigger,
                                const char* action) override
    {
        Call("WakeUpSceneNodeTrigger", node, flag, trigger, action);
    }
    void SleepSceneNodeTrigger(uint32_t node, int32_t flag, const char* trigger,
                               const char* action) override
    {
        Call("SleepSceneNodeTrigger", node, flag, trigger, action);
    }
    // The name is printed last, after the six values, while the node from the record leads the
    // entry.
    void PlayCallBackEffect(const SCallBackEffectRecord& r) override
    {
        Call("PlayCallBackEffect", r.node, r.values[0], r.values[1], r.values[2], r.values[3],
             r.values[4], r.values[5], r.name);
    }
    // The seek type stands between `a` and `b` in the text, so an expected entry must keep that
    // order.
    void SeekActionByFrame(uint32_t node, const SSeekFrameRecord& r) override
    {
        Call("SeekActionByFrame", node, r.name, r.a, r.seekType, r.b);
    }
    // Kind 3 records keep their callback for EndAction; kind 1 records print their values.
    void SetTriggerProperty(uint32_t node, int32_t kind, const void* record) override
    {
        // `kind` alone decides how the untyped record is read, so a caller must pair 3 with an end
        // trigger and 1 with a notify trigger; a mismatch would read foreign memory.
        if (kind == 3)
        {
            const auto* end = static_cast<const SActionEndTrigger*>(record);
            // One callback is kept for all nodes. A later end trigger replaces it, and one without
            // a callback clears it.
            EndCallback = end->callback;
            Call("SetTriggerProperty", node, kind, end->callback ? "end" : "null", end->node,
                 end->action);
        }
        else if (kind == 1)
        {
            const auto* r = static_cast<const SNotifyTriggerProperty*>(record);
            // Kept apart from the end callback, so setting one kind of trigger does not disturb
            // the other.
            NotifyCallback = r->callback;
            Call("SetTriggerProperty", node, kind, r->callback ? "callback" : "null", r->userA,
                 r->userB, r->action, r->values[0], r->values[1], r->values[2], r->name1, r->name2,
                 r->name3);
        }
        else
        {
            // The record of any other kind is neither read nor printed; only the node and the kind
            // can be checked.
            Call("SetTriggerProperty", node, kind);
        }
    }
    // Ends action `action` of `node` as the facade's end trigger does.
    void EndAction(uint32_t node, const char* action) const
    {
        // Does nothing while no end trigger is set. The callback runs before this returns and gets
        // the arguments as passed; they are not compared with the node or action the trigger was
        // set for.
        if (EndCallback)
            EndCallback(node, action);
    }
    // Neither the address nor the selector affects the answer, which comes from the shared
    // `Answer`; both are journalled so that a test can check what was asked.
    void QuerySceneNodePoint(void* address, int32_t selector, SPosParameter* out) override
    {
        Call("QuerySceneNodePoint", address, selector);
        out->nX = Answer[0], out->nY = Answer[1], out->nZ = Answer[2];
    }
    void SetAttachColorByValue(uint32_t node, const char* name, uint32_t colour) override
    {
        Call("SetAttachColorByValue", node, name, colour);
    }
    void DisableAttachColor(uint32_t node, const char* name) override
    {
        Call("DisableAttachColor", node, name);
    }
    void SetSceneNodeLogicCollsion(uint32_t node, int32_t a, int32_t b) override
    {
        Call("SetSceneNodeLogicCollsion", node, a, b);
    }
    void SetSceneNodeCollisionFlag(uint32_t node, int32_t flags) override
    {
        Call("SetSceneNodeCollisionFlag", node, flags);
    }

    // The id the next animated node gets (counting up); -1: none is made.
    int32_t NextAnimation = -1;
    // Set by the kind 3 triggers and called through `EndAction`.
    SActionEndCallBack EndCallback = nullptr;
    // Not called by the recorder itself; a test takes it from here to play the notification.
    SRepresentTriggerCallback NotifyCallback = nullptr;
    // Has all bits set, the value 4294967295, and marks that no effect was created.
    static constexpr uint32_t SRepresentUnitNoNode = 0xFFFFFFFFu;
    // Grows with each journalled call and is never emptied here; a test that wants only the calls
    // of one step clears it before that step.
    std::vector<std::string> Calls;
    // What the position, screen-position and rotation reads answer.
    int32_t Answer[3] = {0, 0, 0};
    // The id the next effect gets (counting up); SRepresentUnitNoNode: none plays.
    uint32_t NextEffect = 500;
    // The id the next image unit gets (counting up); -1: none is made.
    int32_t NextImage = 70;
    SNodeEventCallBack NodeCallback = nullptr;
    std::vector<void*> PickedNodes;
    // Copied to the caller on each pick, so it has to be filled before the code under test picks.
    SScenePickResult PickAnswer;

    std::vector<float> Dilations;
    std::vector<float> PlayRates;
    // Line number and text of each debug line in the order sent; `TextsOf` filters them by number.
    std::vector<std::pair<int32_t, std::string>> Lines;
    // Filled by position from a braced list in `LoadNavigation`, so the order of the members must
    // match that list.
    struct NavigationLoad
    {
        std::string name;
        int32_t out; // the value behind the integer output, -1 for none
        uint64_t size;
        int32_t flags;
    };
    std::vector<NavigationLoad> NavigationLoads;
    // A test that sets this must keep the object alive for as long as loads may happen, as the
    // recorder never releases it.
    INavigation* Navigation = nullptr; // borrowed
};
