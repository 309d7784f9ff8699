/*
 * Answers the graphics facade's calls in a test without drawing anything. Each override except the
 * three reference-count methods turns its arguments into one line of text through Call, which
 * appends it to Calls. Arguments that cannot be streamed directly first pass through Bytes,
 * Address, Fn or Pos, and the Put overloads write the rest. A test sets the answer fields, such as
 * NewNode or MapOpened, before running the code under test, then compares Calls and can use the
 * stored callbacks and Request. No operation depends on an earlier one, since an answer comes only
 * from a constant, a field or the arguments.
 */
#pragma once

// A graphics facade that journals every operation it is called with, in order, as
// "Operation(arg, arg, ...)": integers and floats as numbers, texts as themselves (null as
// null), positions and rotations as {x, y, z}, records as the hex of the bytes the real facade
// reads, callbacks as fn or null, addresses as numbers. Its answers are fixed values the tests
// know. The test owns it; the reference count only counts.
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphic/facade/IGraphic.h"

// Nothing here takes a lock and each journaled operation appends to the same vector, so one
// recorder must be used from one thread at a time. The members are public so that a test can
// change answers halfway through and read or clear the journal directly.
class TGraphicRecorder : public IGraphic
{
public:
    /// The hex of `size` bytes at `bytes` ("null" for a null pointer).
    static std::string Bytes(const void* bytes, size_t size)
    {
        // Null is tested before the size matters, so a null pointer reads "null" even with size 0,
        // while a real pointer with size 0 gives an empty text. The journal therefore keeps the
        // two cases apart.
        if (bytes == nullptr)
            return "null";
        static const char* digits = "0123456789abcdef";
        std::string text;
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        // Bytes are written in memory order, not as a number. An int32_t of 41 on a little-endian
        // machine has the bytes 29 00 00 00 and gives "29000000".
        for (size_t i = 0; i < size; ++i)
        {
            // The high half comes first, so the byte 0x2a gives '2' and then 'a'. Reading through
            // uint8_t keeps the shifted value between 0 and 15; a signed char could give a
            // negative index into the digits.
            text += digits[p[i] >> 4];
            text += digits[p[i] & 15];
        }
        return text;
    }
    // The number is decimal: address 0x10 reads "16". Addresses change from run to run, so
    // expected text should be built from the same pointer and not written out as a constant.
    static std::string Address(const void* address)
    {
        return address == nullptr ? "null" : std::to_string(reinterpret_cast<uintptr_t>(address));
    }
    // A template because the callback setters take different function pointer types. Only set or
    // not set reaches the journal; a test that needs the pointer itself finds it in
    // GraphicCallback or NodeCallback, for the two setters that keep it.
    template <typename F> static std::string Fn(F function)
    {
        return function == nullptr ? "null" : "fn";
    }
    // Returns the text instead of streaming it, so PickSceneNodes can choose between a position
    // and "null" within a single argument.
    static std::string Pos(const SPosParameter& p)
    {
        return "{" + std::to_string(p.nX) + ", " + std::to_string(p.nY) + ", " +
               std::to_string(p.nZ) + "}";
    }

    // Streaming a null char pointer is undefined, so it is replaced here. A null text and the
    // literal text "null" look the same in the journal. These overloads are what Call accepts: a
    // pointer to anything other than text must be converted with Address, Bytes or Fn first.
    static void Put(std::ostringstream& out, const char* text) { out << (text ? text : "null"); }
    static void Put(std::ostringstream& out, const std::string& text) { out << text; }
    static void Put(std::ostringstream& out, int32_t value) { out << value; }
    static void Put(std::ostringstream& out, uint32_t value) { out << value; }
    // Needed for the 64-bit argument of PlayCameraAction. Without this overload the value could
    // convert equally well to int32_t, uint32_t or float, and the call would be ambiguous.
    static void Put(std::ostringstream& out, int64_t value) { out << value; }
    // Uses the stream's default format of six significant digits: 12.5f reads "12.5", 1.0f reads
    // "1" and 1234567.0f reads "1.23457e+06". Floats that differ only beyond the sixth digit give
    // the same text.
    static void Put(std::ostringstream& out, float value) { out << value; }
    static void Put(std::ostringstream& out, const SPosParameter& p) { out << Pos(p); }
    static void Put(std::ostringstream& out, const SRotParameter& r)
    {
        out << "{" << r.nPitch << ", " << r.nYaw << ", " << r.nRoll << "}";
    }
    // A pair passed straight to Call, as MoveUiEffect does, gives the same hex as one passed
    // through Bytes, as PlayEffect does.
    static void Put(std::ostringstream& out, const SCallbackPair& pair)
    {
        out << Bytes(&pair, sizeof(pair));
    }
    // Const because queries such as GetRenderQuality and IsRenderEnabled are const and are
    // journaled too; that is also why Calls is mutable.
    template <typename... Args> void Call(const char* op, const Args&... args) const
    {
        std::ostringstream out;
        out << op << "(";
        // Empty before the first argument and ", " after it. The comma fold runs left to right, so
        // Call("PauseSceneNode", 3, 7) writes "PauseSceneNode(", "3", ", 7" and ")". With no
        // arguments the fold expands to nothing, giving "Tick()", and the cast to void then still
        // counts as a use of the variable.
        const char* separator = "";
        ((out << separator, Put(out, args), separator = ", "), ...);
        (void)separator;
        out << ")";
        Calls.push_back(out.str());
    }

    // The three count methods do not call Call, so taking or dropping references leaves the
    // journal unchanged and a test can compare Calls exactly.
    uint32_t AddRef() override { return ++Refs; }
    // Reaching 0 deletes nothing. Refs starts at 1, so an AddRef answers 2 and two Releases then
    // answer 1 and 0; one more would wrap the unsigned count to 4294967295.
    uint32_t Release() override { return --Refs; }
    uint32_t GetRefCount() override { return Refs; }
    int32_t Init(const SGraphicInitInfo* a0) override
    {
        // Only the address is recorded. The init record is not read, so its contents cannot be
        // checked from the journal.
        Call("Init", Address(a0));
        // Empty braces give the zero value of the return type: 0 for numbers, null for pointers.
        // The overrides that return them have no field through which a test could change the
        // answer.
        return {};
    }
    IUiRenderer* GetUiRenderer() override
    {
        Call("GetUiRenderer");
        // A null renderer, whatever the test sets up, so code run against the recorder must cope
        // without one.
        return {};
    }
    void* ReservedSlot5() override
    {
        Call("ReservedSlot5");
        return {};
    }
    IAudioSystem* GetAudioSystem() override
    {
        Call("GetAudioSystem");
        // Null until the test assigns Audio. The recorder does not delete the object, so the test
        // must keep it alive for as long as callers may use it.
        return Audio;
    }
    int32_t SetRenderQuality(int32_t a0) override
    {
        Call("SetRenderQuality", a0);
        return {};
    }
    void Tick() override { Call("Tick"); }
    int32_t ResetDisplaySetting(const SGraphicDisplaySetting* a0) override
    {
        Call("ResetDisplaySetting", Address(a0));
        return {};
    }
    int32_t OpenMap(const char* a0) override
    {
        Call("OpenMap", a0);
        // The attempt is journaled whatever the answer is, so a test that sets MapOpened to 0
        // still sees the OpenMap line.
        return MapOpened;
    }
    void CloseMap(const char* a0) override { Call("CloseMap", a0); }
    void SwitchMap(const char* a0) override { Call("SwitchMap", a0); }
    void SetViewFocus(int32_t a0) override { Call("SetViewFocus", a0); }
    void ChangeViewRotationByAngle(int32_t a0, int32_t a1, int32_t a2) override
    {
        Call("ChangeViewRotationByAngle", a0, a1, a2);
    }
    void SetViewDistance(int32_t a0) override { Call("SetViewDistance", a0); }
    void ChangeViewDistance(int32_t a0, int32_t a1) override { Call("ChangeViewDistance", a0, a1); }
    void SetViewDistanceModel(int32_t a0) override { Call("SetViewDistanceModel", a0); }
    int32_t PlayCameraAction(const char* a0, int32_t a1, int32_t a2, const SPosParameter& a3,
                             const SRotParameter& a4, const SPosParameter& a5,
                             const SRotParameter& a6, int64_t a7, const char* a8) override
    {
        Call("PlayCameraAction", a0, a1, a2, a3, a4, a5, a6, a7, a8);
        return 1;
    }
    void MoveSceneNodeByCameraAction(const char* a0, int32_t a1, int32_t a2, int32_t a3,
                                     int32_t a4) override
    {
        Call("MoveSceneNodeByCameraAction", a0, a1, a2, a3, a4);
    }
    void StopCameraAction() override { Call("StopCameraAction"); }
    void ShakeCamera(const SShakeCameraProperty& a0) override
    {
        // The whole record is dumped, including any padding between its fields. The text is
        // repeatable only if the caller gives each of those bytes a definite value, for example by
        // clearing the record first.
        Call("ShakeCamera", Bytes(&a0, sizeof(a0)));
    }
    void ShakeNode(int32_t a0, const SShakeNodeProperty& a1) override
    {
        Call("ShakeNode", a0, Bytes(&a1, sizeof(a1)));
    }
    void StopShakeCamera() override { Call("StopShakeCamera"); }
    int32_t CreateAnimation(int32_t a0) override
    {
        Call("CreateAnimation", a0);
        // CreateAnimation, PlayEffect and PlayUiEffect all answer this same field. Two nodes made
        // in a row both get 41 unless the test changes NewNode in between, which it must do to
        // tell them apart in later lines.
        return NewNode;
    }
    void SetSceneNodePos(int32_t a0, const SPosParameter& a1) override
    {
        Call("SetSceneNodePos", a0, a1);
    }
    void MoveSceneNode(int32_t a0, const SPosParameter& a1, int32_t a2) override
    {
        Call("MoveSceneNode", a0, a1, a2);
    }
    void EnableUseInputSpeed(int32_t a0, int32_t a1) override
    {
        Call("EnableUseInputSpeed", a0, a1);
    }
    void MoveSceneNodeByDesc(int32_t a0, int32_t a1, const void* a2) override
    {
        // Byte counts for movement kinds 0 to 3, needed because the description arrives as an
        // untyped pointer. Kind 1 reads 44 bytes and gives 88 hex digits. A kind outside the range
        // reads 0 bytes, so the range test also keeps the index inside the array. The caller's
        // buffer must hold at least the listed size.
        const size_t sizes[4] = {36, 44, 40, 40};
        Call("MoveSceneNodeByDesc", a0, a1, Bytes(a2, a1 >= 0 && a1 < 4 ? sizes[a1] : 0));
    }
    void SetSceneNodeRotation(int32_t a0, const SRotParameter& a1) override
    {
        Call("SetSceneNodeRotation", a0, a1);
    }
    void RotateSceneNode(int32_t a0, const SRotParameter& a1, int32_t a2) override
    {
        Call("RotateSceneNode", a0, a1, a2);
    }
    void SetSceneNodeScale(int32_t a0, float a1) override { Call("SetSceneNodeScale", a0, a1); }
    void SetSceneNodeVisible(int32_t a0, int32_t a1, int32_t a2, int32_t a3) override
    {
        Call("SetSceneNodeVisible", a0, a1, a2, a3);
    }
    void SetSceneNodeProperty(int32_t a0, int32_t a1, const void* a2) override
    {
        // The bytes the facade reads for the type.
        const size_t size = a1 == 3 || a1 == 5 || a1 == 7 ? 8 : 4;
        // Type 5 gives 16 hex digits and type 2 gives 8. Unlike MoveSceneNodeByDesc there is no
        // zero-size case: an unlisted type still reads 4 bytes, so a non-null pointer must have at
        // least that many behind it.
        Call("SetSceneNodeProperty", a0, a1, Bytes(a2, size));
    }
    void SetSceneNodePickFlags(int32_t a0, uint32_t a1) override
    {
        Call("SetSceneNodePickFlags", a0, a1);
    }
    void SetAnimationRes(int32_t a0, const char* a1) override { Call("SetAnimationRes", a0, a1); }
    void DestroySceneNode(int32_t a0) override { Call("DestroySceneNode", a0); }
    void StopPlayEffect(int32_t a0) override { Call("StopPlayEffect", a0); }
    void PlaySceneNodeAction(const SSceneNodeActionDesc& a0) override
    {
        Call("PlaySceneNodeAction", Bytes(&a0, sizeof(a0)));
    }
    void SetSceneNodeActionRotation(int32_t a0, const SRotParameter& a1, int32_t a2,
                                    int32_t a3) override
    {
        Call("SetSceneNodeActionRotation", a0, a1, a2, a3);
    }
    void ChangeSceneNodeActionRotation(int32_t a0, const SRotParameter& a1, int32_t a2, int32_t a3,
                                       int32_t a4) override
    {
        Call("ChangeSceneNodeActionRotation", a0, a1, a2, a3, a4);
    }
    void SetSceneNodeActionRate(int32_t a0, const char* a1, int32_t a2, float a3) override
    {
        Call("SetSceneNodeActionRate", a0, a1, a2, a3);
    }
    void StopSceneNodeAction(int32_t a0, const char* a1, int32_t a2) override
    {
        Call("StopSceneNodeAction", a0, a1, a2);
    }
    // The callback pair is recorded but not invoked. A test that wants the effect to report back
    // has to make that call itself.
    int32_t PlayEffect(const SPlayEffectDesc& a0, const SCallbackPair& a1) override
    {
        Call("PlayEffect", Bytes(&a0, sizeof(a0)), Bytes(&a1, sizeof(a1)));
        return NewNode;
    }
    void StopAttachedEffect(int32_t a0, int32_t a1, int32_t a2) override
    {
        Call("StopAttachedEffect", a0, a1, a2);
    }
    INavigation* LoadNavigation(const char* a0) override
    {
        Call("LoadNavigation", a0);
        // Null by default, which lets a test run the path where no navigation is available; assign
        // Navigation for the other path.
        return Navigation;
    }
    // The object is neither dereferenced nor released, so its owner in the test still has to
    // dispose of it.
    void ReleaseObject(SObject* a0) override { Call("ReleaseObject", Address(a0)); }
    SPickResult PickSceneNodes(const char* a0, int32_t a1, int32_t a2, uint32_t a3, uint32_t a4,
                               const SPosParameter* a5, const void* const* a6, int32_t a7) override
    {
        // The node list becomes one argument, with addresses separated by spaces: nodes at 16 and
        // 32 read "16 32", followed by the count 2. With a count of 0 the array is not touched, so
        // it may be null, and the list is an empty text.
        std::ostringstream nodes;
        for (int32_t i = 0; i < a7; ++i)
            nodes << (i ? " " : "") << Address(a6[i]);
        Call("PickSceneNodes", a0, a1, a2, a3, a4, a5 ? Pos(*a5) : std::string("null"), nodes.str(),
             a7);
        // The same hit comes back whatever was asked, including when the node list is empty. The
        // four numbers differ, so a caller that mixes up coordinates or the node id produces a
        // visibly wrong value.
        SPickResult result;
        result.kind = SPickResult::KIND_GROUND;
        result.point[0] = 31;
        result.point[1] = 32;
        result.point[2] = 33;
        result.nodeId = 34;
        return result;
    }
    void WakeUpSceneNodeTrigger(int32_t a0, int32_t a1, const char* a2, const char* a3) override
    {
        Call("WakeUpSceneNodeTrigger", a0, a1, a2, a3);
    }
    void SleepSceneNodeTrigger(int32_t a0, int32_t a1, const char* a2, const char* a3) override
    {
        Call("SleepSceneNodeTrigger", a0, a1, a2, a3);
    }
    void SetTriggerProperty(int32_t a0, int32_t a1, const void* a2) override
    {
        // The size depends on the type: 320 bytes for 1, 88 for 3. Other types print nothing for a
        // non-null pointer, since their size is taken as 0.
        Call("SetTriggerProperty", a0, a1, Bytes(a2, a1 == 1 ? 320 : a1 == 3 ? 88 : 0));
        // Copies the bytes, so a test can read the fields after the caller's buffer is gone. The
        // sizes must match those in the journal line above. A null pointer or another type leaves
        // the previous request in place.
        if (a2 != nullptr && (a1 == 1 || a1 == 3))
            Request.assign(static_cast<const uint8_t*>(a2),
                           static_cast<const uint8_t*>(a2) + (a1 == 1 ? 320 : 88));
    }
    int32_t SceneNodeAttach(int32_t a0, const char* a1, const char* a2) override
    {
        Call("SceneNodeAttach", a0, a1, a2);
        return {};
    }
    void SceneNodeDetach(int32_t a0, const char* a1) override { Call("SceneNodeDetach", a0, a1); }
    void AttachSceneNodeTo(int32_t a0, int32_t a1, const char* a2, int32_t a3,
                           const char* a4) override
    {
        Call("AttachSceneNodeTo", a0, a1, a2, a3, a4);
    }
    void DetachSceneNodeFrom(int32_t a0, int32_t a1, int32_t a2) override
    {
        Call("DetachSceneNodeFrom", a0, a1, a2);
    }
    SRotParameter GetCameraVector(int32_t a0, SRotParameter* a1) override
    {
        // The output pointer is only noted, not written through, so the caller's variable keeps
        // its old value; the answer is the returned, value-initialised rotation.
        Call("GetCameraVector", a0, Address(a1));
        return {};
    }
    void SetCameraPosition(const SPosParameter& a0, const char* a1) override
    {
        Call("SetCameraPosition", a0, a1);
    }
    void SetCameraRotation(const SRotParameter& a0, const char* a1) override
    {
        Call("SetCameraRotation", a0, a1);
    }
    void MoveCameraTo(const SPosParameter& a0, int32_t a1) override
    {
        Call("MoveCameraTo", a0, a1);
    }
    void RotCameraTo(const SRotParameter& a0, int32_t a1) override { Call("RotCameraTo", a0, a1); }
    void PauseSceneNode(int32_t a0, int32_t a1) override { Call("PauseSceneNode", a0, a1); }
    void GoOnSceneNode(int32_t a0, int32_t a1) override { Call("GoOnSceneNode", a0, a1); }
    void SeekSceneNode(int32_t a0, int32_t a1) override { Call("SeekSceneNode", a0, a1); }
    void PauseScene(int32_t a0) override { Call("PauseScene", a0); }
    void SeekScene(int32_t a0) override { Call("SeekScene", a0); }
    void GoOnScene() override { Call("GoOnScene"); }
    void PauseCamera() override { Call("PauseCamera"); }
    void GoOnMoveCamera() override { Call("GoOnMoveCamera"); }
    void SeekCamera(int32_t a0) override { Call("SeekCamera", a0); }
    void StopMapMusic(int32_t a0, int32_t a1) override { Call("StopMapMusic", a0, a1); }
    void PlayMapMusic(int32_t a0, int32_t a1) override { Call("PlayMapMusic", a0, a1); }
    SPosParameter GetSceneNodePos(const void* a0) override
    {
        Call("GetSceneNodePos", Address(a0));
        // The same position for any node, null included, because the pointer is only printed.
        // Earlier SetSceneNodePos or MoveSceneNode calls do not change it.
        return SPosParameter{7, 8, 9};
    }
    SRotParameter GetSceneNodeRotation(const void* a0) override
    {
        Call("GetSceneNodeRotation", Address(a0));
        return SRotParameter{1, 2, 3};
    }
    // Fires nothing. Effects and moves journaled earlier do not complete here; a test can call the
    // stored GraphicCallback or NodeCallback itself at the moment it needs.
    void ProcessCallbacks() override { Call("ProcessCallbacks"); }
    int32_t PlayUiEffect(const SUiEffectDesc& a0, const SCallbackPair& a1) override
    {
        Call("PlayUiEffect", Bytes(&a0, sizeof(a0)), Bytes(&a1, sizeof(a1)));
        return NewNode;
    }
    void StopUiEffect(int32_t a0) override { Call("StopUiEffect", a0); }
    void SetUiEffectPos(int32_t a0, int32_t a1, int32_t a2) override
    {
        Call("SetUiEffectPos", a0, a1, a2);
    }
    void MoveUiEffect(int32_t a0, int32_t a1, int32_t a2, uint32_t a3, int32_t a4,
                      const SCallbackPair& a5) override
    {
        Call("MoveUiEffect", a0, a1, a2, a3, a4, a5);
    }
    void SetUiEffectScale(int32_t a0, uint32_t a1) override { Call("SetUiEffectScale", a0, a1); }
    void SetHideUiEffect(int32_t a0, int32_t a1) override { Call("SetHideUiEffect", a0, a1); }
    void EnableSceneFog(int32_t a0) override { Call("EnableSceneFog", a0); }
    void SetTimeDeltaDilation(float a0) override { Call("SetTimeDeltaDilation", a0); }
    void EnableAmbientEffect(int32_t a0) override { Call("EnableAmbientEffect", a0); }
    void EnableRender(int32_t a0) override { Call("EnableRender", a0); }
    void ResetSceneNodeCollision(int32_t a0, int32_t a1, int32_t a2) override
    {
        Call("ResetSceneNodeCollision", a0, a1, a2);
    }
    void SetSceneNodeKinematics(int32_t a0, const int32_t* a1) override
    {
        // 24 bytes are six int32_t values, giving 48 hex digits. The pointer carries no length, so
        // a non-null array must hold at least six.
        Call("SetSceneNodeKinematics", a0, Bytes(a1, 24));
    }
    void SetSceneNodeKinematicsTimeK(int32_t a0, float a1) override
    {
        Call("SetSceneNodeKinematicsTimeK", a0, a1);
    }
    void ForceNodePosition(int32_t a0, const SNodeMoveTypeDesc& a1) override
    {
        Call("ForceNodePosition", a0, Bytes(&a1, sizeof(a1)));
    }
    void SeekControlAction(int32_t a0, const char* a1, int32_t a2, int32_t a3, int32_t a4) override
    {
        Call("SeekControlAction", a0, a1, a2, a3, a4);
    }
    // The size is written out because the argument is an untyped pointer and sizeof cannot supply
    // it. If the record's layout changes, this number has to change with it; the same goes for the
    // 76 in SeekActionByFrame.
    void PlayCallBackEffect(const void* a0) override { Call("PlayCallBackEffect", Bytes(a0, 92)); }
    void SetSceneNodeCollisionState(int32_t a0, const void* a1) override
    {
        // Only the address is kept here, while SetSceneNodeCollisionFlag dumps 64 bytes of what it
        // is given.
        Call("SetSceneNodeCollisionState", a0, Address(a1));
    }
    void SetSceneNodeMoveType(int32_t a0, const SNodeMoveTypeDesc& a1) override
    {
        Call("SetSceneNodeMoveType", a0, Bytes(&a1, sizeof(a1)));
    }
    void EndNodeActionLooping(int32_t a0, const SNodeActionLoop& a1) override
    {
        Call("EndNodeActionLooping", a0, Bytes(&a1, sizeof(a1)));
    }
    void ReservedSlot93() override { Call("ReservedSlot93"); }
    void SetCameraControlModel(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4) override
    {
        Call("SetCameraControlModel", a0, a1, a2, a3, a4);
    }
    void YawCamera(float a0, float a1) override { Call("YawCamera", a0, a1); }
    void PitchCamera(int32_t a0, float a1) override { Call("PitchCamera", a0, a1); }
    int32_t CreateImageUnit(const char* a0) override
    {
        Call("CreateImageUnit", a0);
        // Answers 0 and not NewNode, so later image unit calls that pass on this id show 0 as
        // their first argument.
        return {};
    }
    void SetImageUnitType(int32_t a0, int32_t a1) override { Call("SetImageUnitType", a0, a1); }
    void SetImageUnitPos(int32_t a0, int32_t a1, int32_t a2, int32_t a3) override
    {
        Call("SetImageUnitPos", a0, a1, a2, a3);
    }
    void ChangeImageUnitPos(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                            int32_t a5) override
    {
        Call("ChangeImageUnitPos", a0, a1, a2, a3, a4, a5);
    }
    void SetImageUnitRot(int32_t a0, int32_t a1) override { Call("SetImageUnitRot", a0, a1); }
    void ChangeImageUnitRot(int32_t a0, int32_t a1, int32_t a2) override
    {
        Call("ChangeImageUnitRot", a0, a1, a2);
    }
    void SetImageUnitAlpha(int32_t a0, float a1) override { Call("SetImageUnitAlpha", a0, a1); }
    void ChangeImageUnitAlpha(int32_t a0, int32_t a1, float a2) override
    {
        Call("ChangeImageUnitAlpha", a0, a1, a2);
    }
    void DestoryImageUnit(int32_t a0) override { Call("DestoryImageUnit", a0); }
    void SetImageUnitScale(int32_t a0, float a1, float a2) override
    {
        Call("SetImageUnitScale", a0, a1, a2);
    }
    void ChangeImageUnitScale(int32_t a0, int32_t a1, float a2, float a3) override
    {
        Call("ChangeImageUnitScale", a0, a1, a2, a3);
    }
    void SetImageUnitPivot(int32_t a0, int32_t a1) override { Call("SetImageUnitPivot", a0, a1); }
    void SeekImageUnitImage(int32_t a0, int32_t a1) override { Call("SeekImageUnitImage", a0, a1); }
    void PauseImageUnit(int32_t a0, int32_t a1) override { Call("PauseImageUnit", a0, a1); }
    void SetImageUnitBaseCoordinate(int32_t a0, int32_t a1) override
    {
        Call("SetImageUnitBaseCoordinate", a0, a1);
    }
    void GetViewportSize(int32_t* a0, int32_t* a1) override
    {
        // The output pointers are left out of the journal line. Each is checked on its own, so a
        // caller may ask for just the width or just the height.
        Call("GetViewportSize");
        if (a0 != nullptr)
            *a0 = 640;
        if (a1 != nullptr)
            *a1 = 480;
    }
    void SetPostEffect(int32_t a0) override { Call("SetPostEffect", a0); }
    float GetViewAngleToTarget(const SPosParameter& a0, const SPosParameter& a1) override
    {
        Call("GetViewAngleToTarget", a0, a1);
        // Nothing is computed from the two positions; the test chooses the angle through
        // ViewAngle, which starts at 0.
        return ViewAngle;
    }
    void StartFuzzy() override { Call("StartFuzzy"); }
    void StopFuzzy() override { Call("StopFuzzy"); }
    void LoadMapCurve(const char* a0, const char* a1) override { Call("LoadMapCurve", a0, a1); }
    void UnLoadMapCurve(const char* a0, const char* a1) override { Call("UnLoadMapCurve", a0, a1); }
    void UseVolumeFogImmediately(const void* a0) override
    {
        Call("UseVolumeFogImmediately", Address(a0));
    }
    void SetScreenShotsPath(const char* a0) override { Call("SetScreenShotsPath", a0); }
    void ScreenShots() override { Call("ScreenShots"); }
    void SeekActionByFrame(int32_t a0, const void* a1) override
    {
        Call("SeekActionByFrame", a0, Bytes(a1, 76));
    }
    void SetCameraFocus(int32_t a0, const void* a1, int32_t a2) override
    {
        // Mode 1 reads 264 bytes and mode 2 reads 12, giving 24 hex digits. For another mode a
        // non-null pointer prints as empty text, so mode 0 with a last argument of 5 reads
        // "SetCameraFocus(0, , 5)", while a null pointer reads "SetCameraFocus(0, null, 5)".
        Call("SetCameraFocus", a0, Bytes(a1, a0 == 1 ? 264 : a0 == 2 ? 12 : 0), a2);
    }
    void SeekCameraFocusInterpolation(int32_t a0) override
    {
        Call("SeekCameraFocusInterpolation", a0);
    }
    void DisableAmbientSound(int32_t a0) override { Call("DisableAmbientSound", a0); }
    void SetAttachColorByName(int32_t a0, const char* a1, const char* a2) override
    {
        Call("SetAttachColorByName", a0, a1, a2);
    }
    void SetAttachColorByValue(int32_t a0, const char* a1, uint32_t a2) override
    {
        Call("SetAttachColorByValue", a0, a1, a2);
    }
    void DisableAttachColor(int32_t a0, const char* a1) override
    {
        Call("DisableAttachColor", a0, a1);
    }
    void SetBeatenEffectName(int32_t a0, const char* a1) override
    {
        Call("SetBeatenEffectName", a0, a1);
    }
    void EnableSceneNodeActionLoop(int32_t a0, const char* a1, int32_t a2) override
    {
        Call("EnableSceneNodeActionLoop", a0, a1, a2);
    }
    void EnableViewFocusRotByCamera(int32_t a0) override { Call("EnableViewFocusRotByCamera", a0); }
    int32_t ReservedSlot132() override
    {
        Call("ReservedSlot132");
        return {};
    }
    void ForceNodeRotation(int32_t a0, int32_t a1, const SRotParameter& a2, int32_t a3) override
    {
        Call("ForceNodeRotation", a0, a1, a2, a3);
    }
    void ReservedSlot134(int32_t a0, void* a1) override
    {
        // The output pointer is not journaled. Read as four 32-bit integers, the pattern written
        // below is 286331153 in each.
        Call("ReservedSlot134", a0);
        // The facade writes 16 bytes; the answer here is a pattern the caller must pass on.
        if (a1 != nullptr)
            std::memset(a1, 0x11, 16);
    }
    void EnableSceneNodeVisibleAlpha(int32_t a0, int32_t a1, float a2) override
    {
        Call("EnableSceneNodeVisibleAlpha", a0, a1, a2);
    }
    void SetMouseControlSensitivity(float a0) override { Call("SetMouseControlSensitivity", a0); }
    void EnableSceneNodeSound(int32_t a0, int32_t a1) override
    {
        Call("EnableSceneNodeSound", a0, a1);
    }
    void PlayFacialAction(int32_t a0, const char* a1, int32_t a2, int32_t a3, float a4) override
    {
        Call("PlayFacialAction", a0, a1, a2, a3, a4);
    }
    void StopFacialAction(int32_t a0, const char* a1) override { Call("StopFacialAction", a0, a1); }
    void SetDefaultFaceAction(int32_t a0, const char* a1) override
    {
        Call("SetDefaultFaceAction", a0, a1);
    }
    void SetGraphicCallBackFun(SGraphicCallBack a0) override
    {
        Call("SetGraphicCallBackFun", Fn(a0));
        // The journal says only "fn", so the pointer is kept here for a test to call. Setting null
        // clears it, as the field holds just the latest value.
        GraphicCallback = a0;
    }
    void EnableFullScreenDialogMode(int32_t a0) override { Call("EnableFullScreenDialogMode", a0); }
    uint32_t GetRenderQuality() const override
    {
        Call("GetRenderQuality");
        // The level given to SetRenderQuality is not stored: after SetRenderQuality(3) this still
        // answers 0.
        return {};
    }
    SVector3 ReservedSlot144() override
    {
        Call("ReservedSlot144");
        return {};
    }
    void StopCameraInterpolation() override { Call("StopCameraInterpolation"); }
    void ReservedSlot146(int32_t a0) override { Call("ReservedSlot146", a0); }
    void SetSceneNodeLogicCollsion(int32_t a0, int32_t a1, int32_t a2) override
    {
        Call("SetSceneNodeLogicCollsion", a0, a1, a2);
    }
    void EnableSceneNodeSoundRollOff(int32_t a0, int32_t a1) override
    {
        Call("EnableSceneNodeSoundRollOff", a0, a1);
    }
    void SetSceneNodeSoundVolume(int32_t a0, float a1) override
    {
        Call("SetSceneNodeSoundVolume", a0, a1);
    }
    void SetNodeEventCallBackFun(SGraphicNodeEventCallBack a0) override
    {
        Call("SetNodeEventCallBackFun", Fn(a0));
        NodeCallback = a0;
    }
    int32_t HasSceneNodeSequence(const void* a0, const char* a1, int32_t a2) override
    {
        Call("HasSceneNodeSequence", Address(a0), a1, a2);
        return {};
    }
    void GetCameraRotation(SRotParameter* a0) override
    {
        // Writes its fixed rotation even when HasCamera is 0; only GetCameraLogicPos looks at that
        // field.
        Call("GetCameraRotation");
        if (a0 != nullptr)
            *a0 = SRotParameter{101, 202, 303};
    }
    void GetCameraLogicPos(SPosParameter* a0) override
    {
        Call("GetCameraLogicPos");
        // With HasCamera at 0 the output is left as the caller had it, so a test can check what
        // the caller does when no position is delivered.
        if (a0 != nullptr && HasCamera)
            *a0 = SPosParameter{11, 22, 33};
    }
    int32_t IsRenderEnabled() const override
    {
        Call("IsRenderEnabled");
        // Stays 0 even after EnableRender(1), because that call is only journaled.
        return {};
    }
    void SetSceneNodeCollisionFlag(int32_t a0, const void* a1) override
    {
        Call("SetSceneNodeCollisionFlag", a0, Bytes(a1, 64));
    }
    void SetScreenLog(int32_t a0, int32_t a1) override { Call("SetScreenLog", a0, a1); }
    void ClearScreenLog() override { Call("ClearScreenLog"); }
    void SetAmbientWeather(const char* a0, const char* a1) override
    {
        Call("SetAmbientWeather", a0, a1);
    }
    void SetWeatherEffect(const char* a0, const char* a1) override
    {
        Call("SetWeatherEffect", a0, a1);
    }
    void SetLightingPower(const char* a0, float a1, float a2) override
    {
        Call("SetLightingPower", a0, a1, a2);
    }
    float GetViewDistance() override
    {
        Call("GetViewDistance");
        // 12.5 is exact in binary, so a test can compare it for equality. SetViewDistance and
        // ChangeViewDistance have no effect on it.
        return 12.5f;
    }
    void ChangeSceneNodeScale(int32_t a0, float a1, int32_t a2) override
    {
        Call("ChangeSceneNodeScale", a0, a1, a2);
    }
    void SetCurrentViewDistance(int32_t a0, float a1) override
    {
        Call("SetCurrentViewDistance", a0, a1);
    }
    void SetCameraFollowCurve(const char* a0, const char* a1, const char* a2, float a3) override
    {
        Call("SetCameraFollowCurve", a0, a1, a2, a3);
    }
    void SetCurCameraFollowCurveLeftTime(float a0) override
    {
        Call("SetCurCameraFollowCurveLeftTime", a0);
    }
    void SetCameraCurveModelMaxOffsetAngle(int32_t a0, int32_t a1, int32_t a2, int32_t a3) override
    {
        Call("SetCameraCurveModelMaxOffsetAngle", a0, a1, a2, a3);
    }
    void PlayFreeControlCurve(const SFreeControlCurveDesc& a0) override
    {
        Call("PlayFreeControlCurve", Bytes(&a0, sizeof(a0)));
    }
    void StopCurrentCurve() override { Call("StopCurrentCurve"); }
    void SetCurCurveRelative(int32_t a0, int32_t a1, int32_t a2, const SPosParameter& a3,
                             const SRotParameter& a4, const SPosParameter& a5,
                             const SRotParameter& a6) override
    {
        Call("SetCurCurveRelative", a0, a1, a2, a3, a4, a5, a6);
    }
    void CacheFreeCotorlCurve() override { Call("CacheFreeCotorlCurve"); }
    void ChangeFreeModeCurveScale(int32_t a0, float a1) override
    {
        Call("ChangeFreeModeCurveScale", a0, a1);
    }
    void RestoreFreeControlCurve(int32_t a0) override { Call("RestoreFreeControlCurve", a0); }
    void ClearFreeControlOffsetAngle(float a0) override { Call("ClearFreeControlOffsetAngle", a0); }
    void SetSceneNodeOffsetHeight(int32_t a0, int32_t a1) override
    {
        Call("SetSceneNodeOffsetHeight", a0, a1);
    }
    void SetApplicationState(int32_t a0) override { Call("SetApplicationState", a0); }
    void ClearAttackBillboard() override { Call("ClearAttackBillboard"); }
    void ClearAllUiPlayOneceEffect() override { Call("ClearAllUiPlayOneceEffect"); }
    void ReservedSlot178(int32_t a0, const char* a1) override { Call("ReservedSlot178", a0, a1); }
    void ReservedSlot179() override { Call("ReservedSlot179"); }
    void ReservedSlot180() override { Call("ReservedSlot180"); }
    uint32_t GetMaxRenderQuality() const override
    {
        Call("GetMaxRenderQuality");
        return {};
    }
    void EnableSavePowerRender(int32_t a0) override { Call("EnableSavePowerRender", a0); }
    void ForceLoadResource(const char* a0, int32_t a1) override
    {
        Call("ForceLoadResource", a0, a1);
    }
    void SetSceneNodeFigureSimpleRes(int32_t a0, const char* a1) override
    {
        Call("SetSceneNodeFigureSimpleRes", a0, a1);
    }
    // Leaves Calls alone: earlier lines stay in the journal and this call adds one more.
    void DiscardCommands() override { Call("DiscardCommands"); }
    // Unlike the graphic and node event callbacks, this pointer is not kept, so a test can check
    // that it was set but cannot call it from here. SetEffectCallBackFun works the same way.
    void SetFrameCallBackFun(SFrameCallBack a0) override { Call("SetFrameCallBackFun", Fn(a0)); }
    void UpdateClientViewport(uint32_t a0, uint32_t a1) override
    {
        Call("UpdateClientViewport", a0, a1);
    }
    void EnableRenderDirect(int32_t a0) override { Call("EnableRenderDirect", a0); }
    void HandleWindowTerm() override { Call("HandleWindowTerm"); }
    void EnableLowMemState(int32_t a0) override { Call("EnableLowMemState", a0); }
    void SetSceneRenderEnable(int32_t a0) override { Call("SetSceneRenderEnable", a0); }
    void SetSceneNodeFixedHeadInfoHeight(int32_t a0, int32_t a1, int32_t a2) override
    {
        Call("SetSceneNodeFixedHeadInfoHeight", a0, a1, a2);
    }
    void SetOnlyDynamicObjRender(int32_t a0, uint32_t a1) override
    {
        Call("SetOnlyDynamicObjRender", a0, a1);
    }
    void FollowCurve(const char* a0, const SPosParameter& a1, const SPosParameter& a2,
                     const int32_t* a3, const SRotParameter& a4, int32_t a5) override
    {
        // The plain int32_t pointer is dumped as 12 bytes, so the values 1, 2, 3 read
        // "010000000200000003000000" on a little-endian machine, while the positions beside it
        // read as {x, y, z}. ChangeRelativePos and AddMovement treat their arrays the same way.
        Call("FollowCurve", a0, a1, a2, Bytes(a3, 12), a4, a5);
    }
    void ShortDistanceMove(const SShortDistanceMoveDesc& a0) override
    {
        Call("ShortDistanceMove", Bytes(&a0, sizeof(a0)));
    }
    void ChangeRelativeRot(const SRotParameter& a0, int32_t a1) override
    {
        Call("ChangeRelativeRot", a0, a1);
    }
    void ChangeRelativePos(const int32_t* a0, int32_t a1) override
    {
        Call("ChangeRelativePos", Bytes(a0, 12), a1);
    }
    void SetCameraShakeEnable(int32_t a0) override { Call("SetCameraShakeEnable", a0); }
    void AddMovement(int32_t a0, const int32_t* a1, int32_t a2) override
    {
        Call("AddMovement", a0, Bytes(a1, 12), a2);
    }
    void SetEffectCallBackFun(SEffectCallBack a0) override { Call("SetEffectCallBackFun", Fn(a0)); }
    void ChangeEffectProgress(int32_t a0, int32_t a1, float a2) override
    {
        Call("ChangeEffectProgress", a0, a1, a2);
    }
    void UpdateUiLineEffect(int32_t a0, int32_t a1, int32_t a2) override
    {
        Call("UpdateUiLineEffect", a0, a1, a2);
    }
    void PreLoadResource(const char* a0) override { Call("PreLoadResource", a0); }
    void ClearPreLoadResource() override { Call("ClearPreLoadResource"); }
    void SetSceneNodeForceReleaseResource(int32_t a0, int32_t a1) override
    {
        Call("SetSceneNodeForceReleaseResource", a0, a1);
    }
    void EnableUiFrameLimit(int32_t a0) override { Call("EnableUiFrameLimit", a0); }
    uint32_t GetFrameInterval() const override
    {
        Call("GetFrameInterval");
        return {};
    }
    float SquareRoot(float a0) override
    {
        Call("SquareRoot", a0);
        // No mathematics is done: SquareRoot(4) is journaled and 0 comes back. SafeAcos behaves
        // alike, so results that depend on either are not meaningful under the recorder.
        return {};
    }
    float SafeAcos(float a0) override
    {
        Call("SafeAcos", a0);
        return {};
    }
    void SetSoundPlayRate(float a0) override { Call("SetSoundPlayRate", a0); }
    int32_t GetSceneNodeScreenPos(const void* a0, int32_t* a1, int32_t* a2, int32_t* a3) override
    {
        Call("GetSceneNodeScreenPos", Address(a0));
        // All three outputs are required. If one is null the answer is 0 and none is written,
        // unlike GetViewportSize, which fills whichever it is given. The call is journaled in both
        // cases.
        if (a1 == nullptr || a2 == nullptr || a3 == nullptr)
            return 0;
        *a1 = 4;
        *a2 = 5;
        *a3 = 6;
        return 1;
    }
    void ReservedSlot212(int32_t a0) override { Call("ReservedSlot212", a0); }
    void SetUiEffectExactScale(int32_t a0, float a1) override
    {
        Call("SetUiEffectExactScale", a0, a1);
    }
    void ReservedSlot214(uint32_t a0) override { Call("ReservedSlot214", a0); }
    int32_t GetSceneNodeModelState(const void* a0) override
    {
        Call("GetSceneNodeModelState", Address(a0));
        // One answer for all nodes; a test that needs nodes in different states must change
        // ModelState between the queries.
        return ModelState;
    }

    // One entry per journaled call, oldest first. Nothing here empties it, so a test that checks
    // step by step clears it between steps.
    mutable std::vector<std::string> Calls;
    int32_t ModelState = 1; // the answer of GetSceneNodeModelState
    uint32_t Refs = 1;
    /// What the operations that make something answer.
    int32_t NewNode = 41;
    // Returned by OpenMap as it stands.
    int32_t MapOpened = 1;
    INavigation* Navigation = nullptr;
    IAudioSystem* Audio = nullptr;
    float ViewAngle = 0.0f;
    // Read only by GetCameraLogicPos; 0 makes it leave the output untouched.
    int32_t HasCamera = 1;
    /// The callbacks last set, and the last trigger request's bytes.
    SGraphicCallBack GraphicCallback = nullptr;
    SGraphicNodeEventCallBack NodeCallback = nullptr;
    // Empty until SetTriggerProperty gets type 1 or 3 with data. Its size then tells which type
    // came last: 320 bytes for type 1, 88 for type 3.
    std::vector<uint8_t> Request;
};
